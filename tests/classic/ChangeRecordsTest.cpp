/*
 * Builds change records as hexadecimal text, decodes them and compares the parameter name and the
 * old and new values with fixed texts. The helper record() packs the bytes, while decode() runs
 * the decoder and picks its results out of the shared Cls() state. How a value reads also depends
 * on settings held in St(), Cls() and CorrWin(), such as the model, the pressure unit and the
 * pulse factor, so a test sets what it needs before it decodes. The last test reaches the same
 * decoder through the decode context that the archive decoder works with.
 */
#include "classic/ChangeRecords.h"
#include "ClassicFixture.h"

namespace {

// Record bytes: address, kind << 4 | who, old value, new value.
QString record(int address, int kind, int who, const char* oldHex, const char* newHex)
{
    QByteArray b;
    b.append(char(address));
    b.append(char((kind << 4) | who));
    // Each value is brought to exactly four bytes, padded with zeros or cut, so short table
    // entries work: record(4, 0, 2, "0A", "0F") gives 04020A0000000F000000.
    b.append(QByteArray::fromHex(oldHex).leftJustified(4, '\0', true));
    b.append(QByteArray::fromHex(newHex).leftJustified(4, '\0', true));
    return QString::fromLatin1(b.toHex().toUpper());
}

struct Decoded {
    QString name, oldText, newText;
};

Decoded decode(const QString& hex)
{
    // The texts come back through Cls(), so they are copied out right after the call, before
    // another decode replaces them.
    DecodeChangeRecord(hex);
    return {Cls().ChangeParamName, Cls().ChangeOldText, Cls().ChangeNewText};
}

TEST_F(ClassicTest, WhoMadeTheChange)
{
    // The low half of the second byte gives the source: 4 and 7 have names, while 0 and F both
    // read as UNKNOWN. Two bytes are enough, since the values play no part.
    setLanguage(3);
    EXPECT_EQ(ChangeSourceText(QStringLiteral("052F")), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(ChangeSourceText(QStringLiteral("0500")), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(ChangeSourceText(QStringLiteral("0504")), QStringLiteral("MASTER_E"));
    EXPECT_EQ(ChangeSourceText(QStringLiteral("0507")), QStringLiteral("VERIFIER"));
    setLanguage(1);
    EXPECT_EQ(ChangeSourceText(QStringLiteral("0506")), QStringLiteral("Конфігур."));
    EXPECT_EQ(ChangeRecordParam(QStringLiteral("8C2F")), 0x8C);
    EXPECT_EQ(ChangeRecordKind(QStringLiteral("8C2F")), 2);
}

TEST_F(ClassicTest, UnknownSourceStillDecodesA32BitValue)
{
    // Address and kind together choose the name: address 99 has one as kind 2, but an empty one as
    // kind 0 in the table below.
    const Decoded d = decode(record(99, 2, 0x0F, "01000000", "02000000"));
    EXPECT_EQ(d.name, QStringLiteral("завод.номер_корректора"));
    EXPECT_EQ(d.oldText, QStringLiteral("1"));
    EXPECT_EQ(d.newText, QStringLiteral("2"));
}

TEST_F(ClassicTest, PasswordDigitsAreNeverShown)
{
    // Low byte first, these are 1234 and 5678; neither number may reach the texts.
    const Decoded d = decode(record(140, 2, 4, "D2040000", "2E160000"));
    EXPECT_EQ(d.name, QStringLiteral("Смена_пароля"));
    EXPECT_EQ(d.oldText, QStringLiteral("XXXX"));
    EXPECT_EQ(d.newText, QStringLiteral("XXXX"));
}

// One record with the model and unit it is decoded under; a null text is not checked.
struct RecordCase {
    const char* line;       // "T", "1.02" or "" for a plain classic corrector
    const char* pressUnit;
    int address, kind;
    const char* oldHex;
    const char* newHex;
    const char* name;
    const char* oldText;
    const char* newText;
};

class ChangeRecordTable : public ClassicTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ChangeRecordTable, Decodes)
{
    const RecordCase& c = GetParam();
    const QByteArray line(c.line);
    // An empty line clears both flags, which selects the plain classic corrector.
    St().ModelT = line == "T";
    St().Model102 = line == "1.02";
    Cls().PressUnitText = QString::fromUtf8(c.pressUnit);
    const Decoded d = decode(record(c.address, c.kind, 1, c.oldHex, c.newHex));
    const std::string where = "address " + std::to_string(c.address) + " kind " + std::to_string(c.kind);
    EXPECT_EQ(d.name, QString::fromUtf8(c.name)) << where;
    // QString::fromUtf8 turns a null pointer into a null string, which equals an empty one, so
    // without this test such a row would demand an empty text.
    if (c.oldText) {
        EXPECT_EQ(d.oldText, QString::fromUtf8(c.oldText)) << where;
    }
    if (c.newText) {
        EXPECT_EQ(d.newText, QString::fromUtf8(c.newText)) << where;
    }
}

// 10.19716 kgf/cm2, 0.5, 100, 50, NaN and 1 as IEEE singles, little-endian.
#define KGF "8E272341"
// 0x3F000000, low byte first. On the plain line address 66 shows it as a bare 0.5; on the T line
// it is a pressure, 0.5 / 10.19716 = 0.0490 MPa.
#define HALF "0000003F"

// Bytes are signed where the parameter needs it: F5 at address 7 reads -11. In a flags value the
// second byte selects the bit and the first holds its state, so at address 8 0002 is bit 1 clear
// (кгс/см2) and 0202 is bit 1 set (МПа). Address 20 is known only on the 1.02 line and otherwise
// leaves all three texts empty. A NaN real shows as 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChangeRecordTable,
    ::testing::Values(
        // bytes
        RecordCase{"", "", 4, 0, "0A", "0F", "время_индикации", "10", "15"},
        RecordCase{"", "", 16, 0, "04", "05", "время_усреднения", "10(сек)", "12(сек)"},
        RecordCase{"", "", 26, 0, "10", "20", "новая_батарея", "16(A*час)", "32(A*час)"},
        RecordCase{"", "", 21, 0, "FF", "03", "коррекция_времени", "-1", "3"},
        RecordCase{"", "", 7, 0, "F5", "05", "контрактн.сутки", "-11", "5"},
        RecordCase{"", "", 6, 0, "09", "0A", "контрактн.время", "9", "10"},
        RecordCase{"", "", 99, 0, "01", "02", "", "1", "2"},
        // codes
        RecordCase{"", "", 31, 6, "01", "09", "название_газа", "аргон", "природний"},
        RecordCase{"", "", 12, 6, "00", "04", "адрес_в_системе", "1", "5"},
        RecordCase{"", "", 9, 6, "00", "03", "коэф._преобраз.(имп./м.куб.)", "1", "0.1"},
        RecordCase{"1.02", "", 20, 6, "00", "06", "Диам.условн.прохода", "50", "300"},
        RecordCase{"", "", 20, 6, "00", "06", "", "", ""},
        // flags: flags byte and mask
        RecordCase{"", "", 8, 5, "0002", "0202", "единица_изм.", "кгс/см2", "МПа"},
        RecordCase{"", "", 8, 5, "0001", "0101", "автоперевод_З/Л", "ВИМК.", "ВКЛ."},
        RecordCase{"", "", 8, 5, "0080", "8080", "Тип_термопреобр.", "W100=1.391", "W100=1.385"},
        RecordCase{"", "", 25, 5, "0010", "1010", "един.теплоты_сгорания", "Гкал", "ГДж"},
        // reals
        RecordCase{"", "кгс/см2", 46, 3, KGF, KGF, "давлен.max_раб.", nullptr, "10.197 (кгс/см2)"},
        RecordCase{"", "МПа", 46, 3, KGF, KGF, "давлен.max_раб.", nullptr, "1.0000 (МПа)"},
        RecordCase{"", "", 101, 3, "0000C842", "00004842", "Ресурс_батареи", "100.0%", "50.0%"},
        RecordCase{"", "", 51, 3, "0000C07F", "0000803F", "плотность_газа(кг./м.куб.)", "0", "1"},
        RecordCase{"", "МПа", 66, 3, HALF, HALF, "калибров.преоб.Рk", nullptr, "0.5"},
        RecordCase{"T", "МПа", 66, 3, HALF, HALF, "Давл. избыточное", nullptr, "0.0490 (МПа)"}));

#undef KGF
#undef HALF

TEST_F(ClassicTest, MethodOfAChangeRecordLeavesTheFixedFactorFlag)
{
    // Starts false because the new value 0300 decodes to the fixed-factor text: a record tells of
    // a past change and must not switch the present setting.
    Cls().FixedKsg = false;
    const Decoded d = decode(record(10, 5, 1, "0000", "0300"));
    EXPECT_EQ(d.name, QStringLiteral("метод_расч.Kсжим"));
    EXPECT_EQ(d.newText, QString::fromUtf8("Фiксов.Kстис"));
    EXPECT_FALSE(Cls().FixedKsg);
}

TEST_F(ClassicTest, TotalsByPulseFactorAndHeatUnit)
{
    // The pulse factor is taken from this box's text and divides the count: 12345 / 10 = 1234.50.
    CorrWin().setText(QStringLiteral("ComboBox9"), QStringLiteral("10"));
    Decoded d = decode(record(97, 2, 1, "39300000", "3A300000"));   // 12345, 12346
    EXPECT_EQ(d.oldText, QStringLiteral("1234.50"));
    EXPECT_EQ(d.newText, QStringLiteral("1234.60"));

    CorrWin().setText(QStringLiteral("ComboBox9"), QString());
    d = decode(record(97, 2, 1, "39300000", "3A300000"));
    EXPECT_EQ(d.oldText, QStringLiteral("12345"));   // no factor: the count itself

    // The energy is expected in GJ: 1000 thousandths are 1 Gcal, times 4.1868 gives 4.19, and 2000
    // give 8.37.
    St().EnergyFromFile = true;
    d = decode(record(104, 2, 1, "E8030000", "D0070000"));   // 1000, 2000 thousandths
    EXPECT_EQ(d.name, QStringLiteral("сумм.тепловая_энергия(ГДж)"));
    EXPECT_EQ(d.oldText, QStringLiteral("4.19"));
    EXPECT_EQ(d.newText, QStringLiteral("8.37"));
}

TEST_F(ClassicTest, TextsDatesAndUnknownKinds)
{
    // The control byte 01 between B and C is dropped, while the trailing space of the second value
    // is kept.
    Decoded d = decode(record(113, 7, 1, "41420143", "58595A20"));
    EXPECT_EQ(d.name, QStringLiteral("Организация"));
    EXPECT_EQ(d.oldText, QStringLiteral("ABC..."));
    EXPECT_EQ(d.newText, QStringLiteral("XYZ ..."));

    // 0x05A1 is 1441 minutes, one day and one minute after 01.01.2000 00:00. A zero stamp gives an
    // empty text instead of the start date.
    d = decode(record(0, 4, 1, "A1050000", "00000000"));
    EXPECT_EQ(d.name, QStringLiteral("Дата/Время"));
    EXPECT_EQ(d.oldText, QStringLiteral("02.01.2000/00:01"));
    EXPECT_EQ(d.newText, QString());

    // Kind 1 is a 16-bit word shown as hexadecimal digits, so the bytes 34 12 read 1234.
    d = decode(record(52, 1, 1, "3412", "FFFF"));
    EXPECT_EQ(d.name, QStringLiteral("Сигнал_изм.аварии"));
    EXPECT_EQ(d.oldText, QStringLiteral("1234"));

    // The decode before this one left texts in Cls(), so an unknown kind has to clear them, not
    // just return.
    d = decode(record(52, 9, 1, "3412", "FFFF"));
    EXPECT_TRUE(d.name.isEmpty() && d.oldText.isEmpty() && d.newText.isEmpty());
    d = decode(QStringLiteral("zz"));   // short or broken text: nothing, no crash
    EXPECT_TRUE(d.name.isEmpty());
}

} // namespace

#include "classic/ClassicDecodeSetup.h"

namespace {

TEST_F(ClassicTest, InterventionRowsComeFromTheChangeRecordDecoder)
{
    setLanguage(3);
    // The unit is in Latin letters here, unlike the Cyrillic one in the table, and must still be
    // recognised as MPa.
    Cls().PressUnitText = QStringLiteral("MPa");
    Cls().ServiceRecordLimit = 751;
    CorrWin().setText(QStringLiteral("ComboBox9"), QStringLiteral("0.1"));
    ClassicDecodeContext ctx;
    // Reads the settings made above, so they have to be in place before this call.
    FillDecodeContextFromParams(ctx);
    EXPECT_TRUE(ctx.pressureInMPa);
    EXPECT_DOUBLE_EQ(ctx.pulseFactor, 0.1);
    EXPECT_EQ(ctx.serviceRecordLimit, 751);
    // Both hooks are called below, so the test stops here if either is empty.
    ASSERT_TRUE(ctx.decodeChangeRecord && ctx.applyMassFactor);
    const ChangeRecordTexts t = ctx.decodeChangeRecord(record(4, 0, 2, "0A", "0F"));
    EXPECT_EQ(t.source, QStringLiteral("OPERATOR_B"));
    EXPECT_EQ(t.name, QStringLiteral("время_индикации"));
    EXPECT_EQ(t.newText, QStringLiteral("15"));
    EXPECT_FLOAT_EQ(ctx.applyMassFactor(2.5f), 2.5f);
}

} // namespace
