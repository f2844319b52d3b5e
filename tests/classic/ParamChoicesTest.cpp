/*
 * Checks the translation between the texts shown for corrector parameters and their numeric codes,
 * in both directions. Encoders look a text up in a list and give a four-byte value, or NoChoice
 * when it is absent; the text functions turn a code back into words and give an empty text or a
 * fallback for many unknown codes. Which list applies depends on the language and on the model
 * flags in the shared state. Flags set by one line therefore stay in force for the following ones,
 * and the order of the checks matters. Some text functions also record a flag or a unit name in
 * that state, which the tests read back.
 */
#include "classic/ParamChoices.h"
#include "ClassicFixture.h"

namespace {

// Expected encoding of a code: first byte the code, the other three zero, so value(3) is 03 00 00
// 00. NoChoice with its four FF bytes cannot be mistaken for one, since even 255 would give FF 00
// 00 00.
QByteArray value(int code)
{
    QByteArray v(4, '\0');
    v[0] = char(code);
    return v;
}

TEST_F(ClassicTest, ChoiceMatchingNoItemIsNeverAValue)
{
    EXPECT_EQ(NoChoice, QByteArray::fromHex("FFFFFFFF"));
    EXPECT_EQ(EncodeSpeedChoice(QStringLiteral("9601")), NoChoice);
    EXPECT_EQ(EncodeOnOffChoice(QString()), NoChoice);
    EXPECT_EQ(EncodeMethodChoice(QStringLiteral("NX-19")), NoChoice);
    // Items of another language do not match.
    setLanguage(3);
    // A text has to be encoded under the language it was shown in: the Cyrillic unit misses while
    // language 3 is set, and "GJ" is found with code 1.
    EXPECT_EQ(EncodeHeatUnitChoice(QStringLiteral("ГДж")), NoChoice);
    EXPECT_EQ(EncodeHeatUnitChoice(QStringLiteral("GJ")), value(1));
}

TEST_F(ClassicTest, LastEqualItemWinsAndBlanksDoNotCount)
{
    // Blanks are put around the items as well as around the texts searched for. Trimmed, "a"
    // equals items 0 and 2, and the later one gives the code.
    const QStringList items{QStringLiteral("a"), QStringLiteral(" b"), QStringLiteral("a "), QStringLiteral("c")};
    EXPECT_EQ(EncodeChoice(items, QStringLiteral("a")), value(2));
    EXPECT_EQ(EncodeChoice(items, QStringLiteral("  b  ")), value(1));
    EXPECT_EQ(EncodeChoice(items, QStringLiteral("d")), NoChoice);
    EXPECT_EQ(EncodeChoice({}, QStringLiteral("a")), NoChoice);
}

TEST_F(ClassicTest, EncodersTakeTheListOfTheLanguageAndModel)
{
    setLanguage(2);
    // A code is not necessarily the position in the list: "ON" stands first in the on/off list of
    // language 3, yet on is encoded as 1 and off as 0.
    EXPECT_EQ(EncodeOnOffChoice(QStringLiteral("ВКЛ.")), value(1));
    EXPECT_EQ(EncodeOnOffChoice(QStringLiteral("ВЫКЛ.")), value(0));
    EXPECT_EQ(EncodePressureUnitChoice(QStringLiteral("кгс/см2")), value(0));
    EXPECT_EQ(EncodePressureUnitChoice(QStringLiteral("МПа")), value(1));
    EXPECT_EQ(EncodeVolMassChoice(QStringLiteral("по_массе(кг)")), value(1));
    // One text, two codes: the full list starts with "выключено" as 0, which moves the ten-minute
    // interval from 4 to 5. Using the wrong encoder would pick a neighbouring interval.
    EXPECT_EQ(EncodeWriteIntervalChoice(QStringLiteral("интер.зап.10мин.")), value(4));
    EXPECT_EQ(EncodeFullWriteIntervalChoice(QStringLiteral("интер.зап.10мин.")), value(5));
    EXPECT_EQ(EncodeFullWriteIntervalChoice(QStringLiteral("выключено")), value(0));
    EXPECT_EQ(EncodeMethodChoice(QStringLiteral("Фиксир. Kсжим")), value(3));
    EXPECT_EQ(EncodeSpeedChoice(QStringLiteral("115200")), value(7));
    EXPECT_EQ(EncodeSensorsChoice(QStringLiteral("Выкл. Q+T")), value(6));
    EXPECT_EQ(EncodeK300SizeChoice(QStringLiteral("300")), value(6));
    EXPECT_EQ(EncodeMeterSizeChoice(QStringLiteral("G650-150")), value(11));

    // T and 2.01 lines of the classic correctors: short method and sensor lists.
    St().ModelT = true;
    // The short lists renumber what they keep: the fixed method drops from 3 to 1 and "Выкл. Q+T"
    // from 6 to 3, while "Выкл. P" is missing altogether.
    EXPECT_EQ(EncodeMethodChoice(QStringLiteral("Фиксир. Kсжим")), value(1));
    EXPECT_EQ(EncodeSensorsChoice(QStringLiteral("Выкл. Q+T")), value(3));
    EXPECT_EQ(EncodeSensorsChoice(QStringLiteral("Выкл. P")), NoChoice);
    St().IsNewCor = true;
    // ModelT is still set here, so IsNewCor takes precedence and brings the long method list back.
    EXPECT_EQ(EncodeMethodChoice(QStringLiteral("Фиксир. Kсжим")), value(3));
    // Code 7 meant 115200 on the classic list above; the newer list has 921000 in that place.
    EXPECT_EQ(EncodeSpeedChoice(QStringLiteral("921000")), value(7));
    EXPECT_EQ(EncodePulseFactorChoice(QStringLiteral("1000")), value(0));

    // The 1.01 and 2.01 lines encode pulse factors with the classic list.
    St().IsNewCor = false;
    St().Model101 = true;
    // With IsNewCor cleared again, "0.1" is found and "1000", which the newer list has as 0, is
    // not.
    EXPECT_EQ(EncodePulseFactorChoice(QStringLiteral("0.1")), value(3));
    EXPECT_EQ(EncodePulseFactorChoice(QStringLiteral("1000")), NoChoice);
    St().ModelR = true;
    EXPECT_EQ(EncodeMeterSizeChoice(QString::fromUtf8("G650-150-А")), value(18));
}

TEST_F(ClassicTest, CodeTexts)
{
    // Code 3 reads as "0.1", "1" or "1000" in the lines below, depending on the flags. Each flag
    // is cleared after use, because later checks expect the plain classic state.
    EXPECT_EQ(PulseFactorText(3), QStringLiteral("0.1"));
    EXPECT_EQ(PulseFactorText(5), QStringLiteral("1"));
    St().IsNewCor = true;
    EXPECT_EQ(PulseFactorText(3), QStringLiteral("1"));
    St().IsNewCor = false;
    St().Model201 = true;
    EXPECT_EQ(PulseFactorText(3), QStringLiteral("1000"));
    St().Model201 = false;

    EXPECT_EQ(DeviceLanguageText(1), QStringLiteral("українська"));
    EXPECT_EQ(DeviceLanguageText(2), QString());
    EXPECT_EQ(MethodText(3), QString::fromUtf8("Фiксов.Kстис"));
    // MethodText also records whether the method it names is the one with fixed Kстис. Code 3 sets
    // the flag, code 0 clears it.
    EXPECT_TRUE(Cls().FixedKsg);
    EXPECT_EQ(MethodText(0), QStringLiteral("РД50-213"));
    EXPECT_FALSE(Cls().FixedKsg);
    EXPECT_EQ(MethodText(4), QString());
    St().ModelT = true;
    // With ModelT the fixed method is code 1, so the flag follows the method meant and not a
    // particular number.
    EXPECT_EQ(MethodText(1), QString::fromUtf8("Фiксов.Kстис"));
    EXPECT_TRUE(Cls().FixedKsg);
    // Recording code 0 would have cleared the flag; passing false gives the text and leaves the
    // flag as code 1 set it.
    EXPECT_EQ(MethodText(0, false), QStringLiteral("NX-19мод."));
    EXPECT_TRUE(Cls().FixedKsg);   // unchanged without recording
    EXPECT_EQ(MethodText(2), QString());
    St().ModelT = false;

    EXPECT_EQ(GasNameText(9), QStringLiteral("природний"));
    EXPECT_EQ(GasCodeOfText(QStringLiteral(" кисень ")), 3);
    // An unknown gas gives 0, unlike the encoders that answer NoChoice.
    EXPECT_EQ(GasCodeOfText(QStringLiteral("helium")), 0);
    // The second argument is a bit mask: 0x05 has bit 0x04 set and bit 0x02 clear.
    EXPECT_EQ(OnOffText(0x05, 0x04), QStringLiteral("ВКЛ."));
    EXPECT_EQ(OnOffText(0x05, 0x02), QStringLiteral("ВИМК."));
    EXPECT_EQ(InterfaceTypeText(3, QStringLiteral("old")), QStringLiteral("ТЕРМИНАЛ-GSM"));
    // Code 4 has no text, so the text passed in comes back and the old display is kept.
    EXPECT_EQ(InterfaceTypeText(4, QStringLiteral("old")), QStringLiteral("old"));
    // Code 8 lies one past 115200, the code 7 of the classic list.
    EXPECT_EQ(SpeedText(8), QString());

    setLanguage(3);
    EXPECT_EQ(MeterOutputText(1), QStringLiteral("optocoupler"));
    EXPECT_EQ(MeterOutputText(2), QStringLiteral("magnetic switch"));
    St().Model101 = true;
    EXPECT_EQ(MeterOutputText(5), QStringLiteral("1imp/m.cub."));
    EXPECT_EQ(MeterOutputText(6), QString());
    St().Model101 = false;
    St().IsNewCor = true;
    // For newer correctors the higher codes are handed to this seam renumbered: output code 6
    // arrives as 2.
    ClassicSeam().pulseSensorText = [](int code) { return QStringLiteral("sensor %1").arg(code); };
    EXPECT_EQ(MeterOutputText(6), QStringLiteral("sensor 2"));
    St().IsNewCor = false;

    // Edition changes the wording of code 0 from recording by change to recording turned off.
    St().Edition = 8;
    EXPECT_EQ(WriteIntervalText(0), QStringLiteral("turned off"));
    St().Edition = 0;
    EXPECT_EQ(WriteIntervalText(0), QStringLiteral("write_by_change"));
    EXPECT_EQ(WriteIntervalText(5), QString());
}

TEST_F(ClassicTest, VolumeOrMassSetsTheQuantityUnit)
{
    setLanguage(3);
    EXPECT_EQ(SetVolMassUnit(0x02), QStringLiteral("by_mass(kg)"));
    EXPECT_EQ(St().QtyUnitName, QStringLiteral("kg"));
    // 0xFD has each bit set but 0x02, which shows that this bit alone decides between mass and
    // volume. The unit name changes along with the returned text.
    EXPECT_EQ(SetVolMassUnit(0xFD), QStringLiteral("by_volume (m.cube)"));
    EXPECT_EQ(St().QtyUnitName, QStringLiteral("m.cube"));
}

TEST_F(ClassicTest, HeatUnitFlagFollowsTheFlagsByte)
{
    EXPECT_EQ(SetHeatUnitFromFlags(0x10), QStringLiteral("ГДж"));
    EXPECT_TRUE(St().EnergyFromFile);
    EXPECT_EQ(SetHeatUnitFromFlags(0x02), QStringLiteral("Гкал"));
    EXPECT_FALSE(St().EnergyFromFile);
    // The flag is already false after the previous check, so it is set again to give the clearing
    // something to undo.
    SetHeatUnitGJ();
    ClearParRowTexts();   // a window reset forgets the previous corrector's unit
    EXPECT_FALSE(St().EnergyFromFile);
}

TEST_F(ClassicTest, ChoiceListsFollowTheLanguage)
{
    setLanguage(3);
    FillParamChoiceLists();
    // A reference to the live window, so the refill further down shows through it.
    const CorrView& v = CorrWin();
    EXPECT_EQ(v.field(QStringLiteral("ComboBox3")).items, (QStringList{"ON", "OFF"}));
    EXPECT_EQ(v.field(QStringLiteral("ComboBox1")).items->size(), 4);
    EXPECT_EQ(v.field(QStringLiteral("ComboBox10")).items->size(), 8);
    EXPECT_EQ(v.field(QStringLiteral("ComboBox4")).items->last(), QStringLiteral("interv.write_10min."));
    EXPECT_EQ(v.field(QStringLiteral("ComboBox_RS2")).items->first(), QStringLiteral("1200"));
    St().IsNewCor = true;
    // The speed list is refilled after the model flag changes; the newer one begins at 9600.
    FillSpeedList();
    EXPECT_EQ(v.field(QStringLiteral("ComboBox6")).items->first(), QStringLiteral("9600"));
}

} // namespace

TEST_F(ClassicTest, MakerAndCategoryTablesReadAndCodeEveryRow)
{
    // Index past the table, unknown text: row 0.
    const struct {
        int language, index;
        const char *maker, *category;
    } texts[] = {
        {2, 0, "Сорн", "население"},
        {2, 4, "Холла дискретный", "население"},
        {2, 6, "Сорн", "население"},
        {2, 3, "Itron Cyble", "население"},
        {2, 2, "Metrix/Itron/Elster", "комбыт"},
        {2, -1, "Сорн", "население"},
        {1, 5, "Холла аналоговий", "населення"},
        {1, 1, "Самгаз", "загальнобудинковий"},
        {3, 4, "Hall discrete", "population"},
        {3, 1, "Samgaz", "general building"},
    };
    // The language is set anew for each row, since both lookups read it from the shared state.
    for (const auto& t : texts) {
        setLanguage(t.language);
        EXPECT_EQ(MeterMakerText(t.index), QString::fromUtf8(t.maker)) << t.language << ' ' << t.index;
        EXPECT_EQ(ConsumerCategoryText(t.index), QString::fromUtf8(t.category)) << t.language << ' ' << t.index;
    }

    // Round trip: the text of row i must encode to i again. Two rows with the same text in one
    // language would fail here.
    for (int language : {1, 2, 3}) {
        setLanguage(language);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(MeterMakerCode(MeterMakerText(i)), value(i)) << language << ' ' << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ConsumerCategoryCode(ConsumerCategoryText(i)), value(i)) << language << ' ' << i;
    }

    // The loop above ends on language 3, while the texts below are Russian.
    setLanguage(2);
    const struct {
        const char* text;
        int maker, category;
    } codes[] = {
        {"ItronCyble", 3, 0},
        {" Itron  Cyble ", 3, 0},
        {"Elster", 0, 0},
        {"", 0, 0},
        {"Холладискретный", 4, 0},
        {" комбыт", 0, 2},
        {"Комбыт", 0, 0},
    };
    for (const auto& c : codes) {
        // Both functions get the same text, and one that misses gives row 0, not NoChoice. Blanks
        // inside a maker name do not count, but "Elster" as a part of "Metrix/Itron/Elster" is no
        // match, and "Комбыт" fails by its capital letter.
        EXPECT_EQ(MeterMakerCode(QString::fromUtf8(c.text)), value(c.maker)) << c.text;
        EXPECT_EQ(ConsumerCategoryCode(QString::fromUtf8(c.text)), value(c.category)) << c.text;
    }
}
