/*
 * Checks how a model letter, a firmware code, a corrector number and an edition become the layout
 * of the corrector window. ComputeModelLayout() returns the result as a value with model flags,
 * the name, the service archive limits and the visibility and lists of the controls, and most
 * tests look only at that. ApplyModelLayout() carries an accepted layout into the shared state and
 * the window. The last tests call the routines that work on that state directly, so they set the
 * flags and the parameter image first.
 */
#include "classic/ModelLayout.h"
#include "ClassicFixture.h"

namespace {

// Firmware codes are compared as numbers, so the tests write them as the three characters and
// convert here.
std::uint32_t fw(const char* three) { return VersionCode(QString::fromLatin1(three)); }

// A control the layout does not mention is neither shown nor hidden: the defaults make both
// helpers return false for it. Each therefore demands an explicit entry.
bool shown(const ModelLayout& l, const char* component)
{
    return l.view.visible.value(QString::fromLatin1(component), false);
}
bool hidden(const ModelLayout& l, const char* component)
{
    return !l.view.visible.value(QString::fromLatin1(component), true);
}

TEST(VersionCodeTest, CharacterCodesAsHexDigits)
{
    // Each character adds its code as two hex digits: '4' is 0x34 and 's' is 0x73, so "44s" gives
    // 0x343473. That keeps versions in order, with "46z" before "47a".
    EXPECT_EQ(VersionCode(QStringLiteral("44s")), 0x343473u);
    EXPECT_LT(VersionCode(QStringLiteral("44r")), VersionCode(QStringLiteral("44s")));
    EXPECT_LT(VersionCode(QStringLiteral("46z")), VersionCode(QStringLiteral("47a")));
    EXPECT_EQ(VersionCode(QStringLiteral("47")), 0x3437u);
}

TEST_F(ClassicTest, OldFirmware44r)
{
    const ModelLayout l = ComputeModelLayout(u'V', fw("44r"), 5000, 0, false);
    EXPECT_TRUE(l.accepted);
    EXPECT_TRUE(l.OldFirmware);
    EXPECT_EQ(l.ModelName, QStringLiteral("ЗЕПТ-1.01 "));
    EXPECT_EQ(l.ServiceRecordLimit, 759);
    // The field holds the number of pages after the first, so 23 stands for 24 pages.
    EXPECT_EQ(l.ServicePagesMore + 1, 24);   // service pages
    EXPECT_FALSE(l.Model102Mode);
    EXPECT_TRUE(hidden(l, "ComboBox_RS2"));
    EXPECT_TRUE(hidden(l, "LabeledEdit16"));
    EXPECT_TRUE(hidden(l, "ComboBox_Lang"));
    EXPECT_TRUE(shown(l, "Label52"));
    EXPECT_FALSE(l.Fw47aFeatures || l.Fw47bFeatures);
}

TEST_F(ClassicTest, SecondPortFrom44s)
{
    // 44s is the next code after 44r and already leaves the old firmware: the second port appears
    // and the limit falls from 759 to 751.
    const ModelLayout l = ComputeModelLayout(u'V', fw("44s"), 5000, 0, false);
    EXPECT_FALSE(l.OldFirmware);
    EXPECT_TRUE(l.Model102Mode);
    EXPECT_EQ(l.ServiceRecordLimit, 751);
    EXPECT_TRUE(shown(l, "ComboBox_RS2"));
    EXPECT_TRUE(shown(l, "LabeledEdit16"));
}

TEST_F(ClassicTest, LetterTWith46a)
{
    const ModelLayout l = ComputeModelLayout(u'T', fw("46a"), 5000, 0, false);
    EXPECT_TRUE(l.ModelT);
    EXPECT_EQ(l.ModelName, QStringLiteral("СОРН-2.01  "));
    EXPECT_EQ(l.ServiceRecordLimit, 495);
    EXPECT_EQ(l.ServicePagesMore + 1, 16);
    EXPECT_TRUE(shown(l, "Panel2"));
    EXPECT_TRUE(hidden(l, "Fl_Pconst"));
    EXPECT_TRUE(hidden(l, "Label62"));
    EXPECT_EQ(l.view.items.value(QStringLiteral("ComboBox10")).size(), 4);
    EXPECT_EQ(l.view.items.value(QStringLiteral("ComboBox1")).size(), 2);
    EXPECT_EQ(l.view.items.value(QStringLiteral("ComboBox9")), (QStringList{"1", "10", "100"}));

    // The T line takes the short service archive whatever its firmware.
    const ModelLayout old = ComputeModelLayout(u'T', fw("44r"), 5000, 0, false);
    // With the same 44r the letter V gets 759 records; T keeps 495 although the firmware still
    // counts as old.
    EXPECT_EQ(old.ServiceRecordLimit, 495);
    EXPECT_TRUE(old.OldFirmware);
}

TEST_F(ClassicTest, LettersRAndFWithOldFirmwareKeepTheLongServiceArchive)
{
    // The 2.01 flag of r is set after the firmware rules ran.
    const ModelLayout r = ComputeModelLayout(u'r', fw("44s"), 5000, 0, false);
    // Model201 is set here, yet the limit is the 751 that V gets with 44s and not the 495 of the T
    // line.
    EXPECT_TRUE(r.Model201);
    EXPECT_EQ(r.ServiceRecordLimit, 751);
    EXPECT_EQ(r.ModelName, QStringLiteral("СОРН-2.01  "));

    const ModelLayout f = ComputeModelLayout(u'F', fw("47b"), 5000, 0, false);
    EXPECT_TRUE(f.ModelHF && f.Model101);
    EXPECT_EQ(f.ModelName, QStringLiteral("СОРН-1.01ВЧ"));
    EXPECT_TRUE(hidden(f, "LabeledEdit_OutMeter"));
    EXPECT_TRUE(hidden(f, "ComboBox_TypeR"));
    // V with 47b does set ModelFzl, so the letter F is what keeps it off here.
    EXPECT_FALSE(f.ModelFzl);
    EXPECT_FALSE(f.Model102Mode);

    // The case of the letter matters: F is the 1.01 model and f the 2.01.
    const ModelLayout hf201 = ComputeModelLayout(u'f', fw("47b"), 5000, 0, false);
    EXPECT_EQ(hf201.ModelName, QStringLiteral("СОРН-2.01ВЧ"));
}

TEST_F(ClassicTest, GasTypeAndEnergyFeaturesByFirmware)
{
    struct Case {
        const char* firmware;
        bool fw47a, fw47b, energyShown, gasTypeShown, heatValueShown;
    };
    // The last character decides odd or even: 'a' is 0x61, 'b' 0x62, 'c' 0x63. The heat value
    // shows only where the energy field does and the gas fields do not, which leaves 47b alone.
    const Case cases[] = {
        {"47a", true, false, false, true, false},
        {"47b", false, true, true, false, true},   // even code: energy only
        {"47c", true, true, true, true, false},    // odd code: both; the gas fields hide the heat value
        {"46z", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ModelLayout l = ComputeModelLayout(u'V', fw(c.firmware), 5000, 0, false);
        EXPECT_EQ(l.Fw47aFeatures, c.fw47a) << c.firmware;
        EXPECT_EQ(l.Fw47bFeatures, c.fw47b) << c.firmware;
        EXPECT_EQ(shown(l, "LabeledEdit_EsAl"), c.energyShown) << c.firmware;
        EXPECT_EQ(shown(l, "ComboBox_TypeGas") && shown(l, "ComboBox_KgV"), c.gasTypeShown) << c.firmware;
        EXPECT_EQ(shown(l, "LabeledEdit_HvGc"), c.heatValueShown) << c.firmware;
        EXPECT_TRUE(l.ModelFzl) << c.firmware;
        // 46z has none of the new fields but already the short archive, so the two do not start
        // with the same firmware.
        EXPECT_EQ(l.ServiceRecordLimit, 495) << c.firmware;
    }
}

TEST_F(ClassicTest, CorrectorNumberChoosesTheFamilyName)
{
    struct Case {
        QChar letter;
        const char* firmware;
        std::uint32_t serial;
        const char* name;
    };
    // The pairs differ only in the corrector number: 4000 is the last of one family and 4001 the
    // first of the other. The trailing blanks belong to the names and are compared too.
    const Case cases[] = {
        {u'W', "45a", 4000, "ЗЕПТ-1.02РВ"}, {u'W', "45a", 4001, "СОРН-1.02  "},
        {u'T', "47b", 4000, "ЗЕПТ-2.01Р "}, {u'T', "47b", 4001, "СОРН-2.01  "},
        {u'V', "46b", 4000, "ЗЕПТ-1.02Р"},  {u'V', "46b", 4001, "СОРН-1.01  "},
        {u'V', "45a", 4000, "ЗЕПТ-1.02Р "}, {u'R', "45a", 4000, "ФЗЛ-1.01  "},
    };
    for (const Case& c : cases) {
        const ModelLayout l = ComputeModelLayout(c.letter, fw(c.firmware), c.serial, 0, false);
        EXPECT_EQ(l.ModelName, QString::fromUtf8(c.name)) << c.firmware << " " << c.serial;
    }
}

TEST_F(ClassicTest, Line102ShowsItsOwnFields)
{
    const ModelLayout l = ComputeModelLayout(u'W', fw("45a"), 5000, 0, false);
    EXPECT_TRUE(l.Model102 && l.Model102Mode);
    EXPECT_TRUE(shown(l, "K3001"));
    EXPECT_TRUE(shown(l, "ComboBox13"));
    // ComboBox13 with its seven entries takes the place of ComboBox9 on this line.
    EXPECT_TRUE(hidden(l, "ComboBox9"));
    EXPECT_TRUE(hidden(l, "LabeledEdit8"));
    EXPECT_EQ(l.view.items.value(QStringLiteral("ComboBox13")).size(), 7);
}

TEST_F(ClassicTest, Edition8LeavesTheLangLayoutAlone)
{
    const ModelLayout l = ComputeModelLayout(u'V', fw("46b"), 5000, 8, false);
    EXPECT_TRUE(l.ModelName.isEmpty());
    EXPECT_FALSE(l.ModelFzl);
    // The entry must be missing altogether, which hidden() could not tell; a missing entry leaves
    // the control as it was.
    EXPECT_FALSE(l.view.visible.contains(QStringLiteral("ComboBox_Lang")));
    // The firmware rules still apply with edition 8, so the archive limit is set even though the
    // name is not.
    EXPECT_EQ(l.ServiceRecordLimit, 495);

    // The same corrector with edition 0, to show that the edition alone makes the difference.
    const ModelLayout base = ComputeModelLayout(u'V', fw("46b"), 5000, 0, false);
    EXPECT_TRUE(base.ModelFzl);
    EXPECT_TRUE(shown(base, "ComboBox_Lang"));
}

TEST_F(ClassicTest, UnknownLetterIsRefusedAndChangesNothing)
{
    St().ModelName = QStringLiteral("before");
    const ModelLayout l = ComputeModelLayout(u'Z', fw("47b"), 5000, 0, false);
    EXPECT_FALSE(l.accepted);
    // Applying a refused layout must do nothing, so the name set above stays.
    ApplyModelLayout(l);
    EXPECT_EQ(St().ModelName, QStringLiteral("before"));
}

TEST_F(ClassicTest, ApplyingALayoutReachesStateAndWindow)
{
    St().EnergyFromFile = true;   // left by the previous corrector
    ApplyModelLayout(ComputeModelLayout(u'V', fw("47c"), 5000, 0, false));
    EXPECT_TRUE(St().Fw47aFeatures);
    EXPECT_TRUE(St().Fw47bFeatures);
    EXPECT_EQ(Cls().ServiceRecordLimit, 495);
    // No argument asks for this: applying a layout clears the flag so that it does not carry over
    // to the next corrector.
    EXPECT_FALSE(St().EnergyFromFile);
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("ComboBox_TypeGas"), false));
    // V with 47c offers eight entries here, where T with 46a has four.
    EXPECT_EQ(CorrWin().field(QStringLiteral("ComboBox10")).items->size(), 8);
}

TEST_F(ClassicTest, RoutinesOnTheCorrectorInWork)
{
    ParamImage img;
    // Parameter 99 holds the corrector number. 4001 is just past the limit of 4000, so the СОРН
    // name is expected; decode() has to run before the layout routine can use the number.
    img.u32(99, 4001);
    img.decode();
    St().Model102 = true;
    SetLayout102();
    EXPECT_EQ(St().ModelName, QStringLiteral("СОРН-1.02  "));
    EXPECT_TRUE(St().Model102Mode);
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("K3001"), false));

    // Before an identification the window goes back to the non-1.02 controls.
    St().Model102 = false;
    // The second call has to undo the first: K3001 goes and ComboBox9 comes back.
    SetLayout102();
    EXPECT_FALSE(CorrWin().isVisible(QStringLiteral("K3001")));
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("ComboBox9"), false));

    St().EnergyFromFile = true;
    // The version alone must give the same name and old-firmware flag as the full computation for
    // V with 44r.
    SetLayoutByVersion(fw("44r"));
    EXPECT_FALSE(St().EnergyFromFile);
    EXPECT_TRUE(St().OldFirmware);
    EXPECT_EQ(St().ModelName, QStringLiteral("ЗЕПТ-1.01 "));
}

TEST_F(ClassicTest, ConstantSubstitutionLayout)
{
    St().ModelUnitMode = 1;
    SetConstModeLayout(true);
    // A reference to the live window, so the checks after the second call see its changes as well.
    const CorrView& v = CorrWin();
    EXPECT_TRUE(v.isVisible(QStringLiteral("e_dPmin"), false));
    EXPECT_EQ(v.text(QStringLiteral("e_dPmin")), QStringLiteral("X"));
    EXPECT_TRUE(v.isVisible(QStringLiteral("Fl_Qconst"), false));
    EXPECT_FALSE(v.isVisible(QStringLiteral("ComboBox10")));
    EXPECT_EQ(v.field(QStringLiteral("Fl_Pconst")).color, TColor::clBtnFace);   // level 0

    // Switching off also resets ModelUnitMode from 1 to 0, hides the constant fields and brings
    // ComboBox10 back.
    SetConstModeLayout(false);
    EXPECT_EQ(St().ModelUnitMode, 0);
    EXPECT_FALSE(v.isVisible(QStringLiteral("e_dPmin")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("Fl_Qconst")));
    EXPECT_TRUE(v.isVisible(QStringLiteral("ComboBox10"), false));
}

} // namespace
