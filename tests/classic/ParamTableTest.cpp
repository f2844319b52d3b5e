/*
 * Checks the rules for editing parameters: whether a typed value is in range, whether a password,
 * time or date has the right form, and which fields an access level opens. Range checks go by
 * parameter number and depend on the pressure unit text in Cls(), which has to be set first. Locks
 * start from a table by number and level, the model line flags in St() override it for some
 * fields, and SetParamEditability() shows the result as colours, read-only flags and combo box
 * styles in the window.
 */
#include "classic/ParamTable.h"
#include "ClassicFixture.h"

namespace {

// A verdict is the text colour itself, so a check can be shown in the field without translation.
// Below and Above mean a readable number outside its range, Bad a text that cannot be read.
constexpr TColor Ok = TColor::clWindowText;
constexpr TColor Bad = TColor::clRed;
constexpr TColor Below = TColor::clBlue;
constexpr TColor Above = TColor::clLime;

// One row is a typed text with its expected verdict; n selects both the range and the kind of the
// parameter.
struct LimitCase {
    int n;
    const char* text;
    const char* pressUnit;   // the corrector's pressure unit text
    TColor verdict;
};

class ParamLimits : public ClassicTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ParamLimits, VerdictOfTypedValue)
{
    const LimitCase& c = GetParam();
    Cls().PressUnitText = QString::fromUtf8(c.pressUnit);
    const ParKind kind = ParamInfo(c.n).kind;
    // Both integer kinds go to the integer check. The rest, including parameters that take names
    // such as number 5, go through CheckFloatParam, which has to let such texts pass.
    const bool integer = kind == ParKind::Integer || kind == ParKind::Long;
    const TColor got = integer ? CheckIntParam(QString::fromUtf8(c.text), c.n)
                               : CheckFloatParam(QString::fromUtf8(c.text), c.n);
    EXPECT_EQ(got, c.verdict) << "n " << c.n << " text '" << c.text << "'";
}

// Spaces around a number are ignored, but a comma is refused both as decimal point and as
// thousands separator. Limits are inclusive: for number 18, -9 and 9 pass while -10 and 10 do not.
// An integer too long for 32 bits, such as 99999999999, is Bad and not Above.
INSTANTIATE_TEST_SUITE_P(
    Table, ParamLimits,
    ::testing::Values(
        // density: both limits inclusive although the device keeps them as singles
        LimitCase{1, "0.54", "кгс/см2", Ok}, LimitCase{1, "1.051", "кгс/см2", Ok},
        LimitCase{1, "0.539", "кгс/см2", Below}, LimitCase{1, "1.052", "кгс/см2", Above},
        LimitCase{1, " 0.7 ", "кгс/см2", Ok},
        // bad input for a real
        LimitCase{1, "", "кгс/см2", Bad}, LimitCase{1, "-", "кгс/см2", Bad},
        LimitCase{1, "1,5", "кгс/см2", Bad}, LimitCase{1, "0.6x", "кгс/см2", Bad},
        LimitCase{1, "1.2.3", "кгс/см2", Bad}, LimitCase{1, "1,000", "кгс/см2", Bad},
        // maximum working pressure in MPa: 65 / 10.19716
        LimitCase{31, "70", "МПа", Above}, LimitCase{31, "6.37", "МПа", Ok},
        LimitCase{31, "6.38", "МПа", Above}, LimitCase{31, "65", "кгс/см2", Ok},
        LimitCase{31, "65.1", "кгс/см2", Above}, LimitCase{39, "1.5", "МПа", Above}, LimitCase{39, "0.15", "МПа", Ok},
        // the temperature limits do not change with the pressure unit
        LimitCase{32, "70", "МПа", Ok},
        // numbers 83..100 have no range, other kinds pass here
        LimitCase{90, "123456789", "кгс/см2", Ok}, LimitCase{90, "x", "кгс/см2", Bad},
        LimitCase{5, "NX-19мод.", "кгс/см2", Ok}, LimitCase{5, "-", "кгс/см2", Bad},
        // clock correction and other integers
        LimitCase{18, "-9", "кгс/см2", Ok}, LimitCase{18, "9", "кгс/см2", Ok},
        LimitCase{18, "10", "кгс/см2", Above}, LimitCase{18, "-10", "кгс/см2", Below},
        LimitCase{18, "1a", "кгс/см2", Bad}, LimitCase{18, "", "кгс/см2", Bad},
        LimitCase{18, "--1", "кгс/см2", Bad}, LimitCase{19, "4", "кгс/см2", Below},
        LimitCase{14, "99999999999", "кгс/см2", Bad}, LimitCase{14, "0", "кгс/см2", Below}));

TEST_F(ClassicTest, EnglishMegapascalNameCountsAsMPa)
{
    setLanguage(3);
    Cls().PressUnitText = QStringLiteral("MPa");
    EXPECT_EQ(CheckFloatParam(QStringLiteral("70"), 31), Above);
    // 70 is also over the undivided limit of 65, so Above is right for a name that is not taken as
    // MPa.
    Cls().PressUnitText = QStringLiteral("МПа");   // the Ukrainian name is not the English one
    EXPECT_EQ(CheckFloatParam(QStringLiteral("70"), 31), Above);
    Cls().PressUnitText = QStringLiteral("kgf/cm2");
    // 65 passes only because the limit is not divided here; in MPa it would be about 6.37.
    EXPECT_EQ(CheckFloatParam(QStringLiteral("65"), 31), Ok);
}

TEST_F(ClassicTest, RangeMessagesAreRussianErrorBoxes)
{
    setLanguage(3);
    // An Ok verdict returns true without a box; the others return false and show one box each. The
    // limits are passed as texts and printed unchanged, except for Bad, whose message has no
    // range. The messages stay Russian although language 3 is set.
    EXPECT_TRUE(ReportParamRange(Ok, QStringLiteral("0.54"), QStringLiteral("1.051")));
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_FALSE(ReportParamRange(Below, QStringLiteral("0.54"), QStringLiteral("1.051")));
    EXPECT_FALSE(ReportParamRange(Above, QStringLiteral("0.54"), QStringLiteral("1.051")));
    EXPECT_FALSE(ReportParamRange(Bad, QStringLiteral("0.54"), QStringLiteral("1.051")));
    // Stops the test here if a box is missing, since the lines below index the list.
    ASSERT_EQ(msgs.boxes.size(), 3u);
    EXPECT_EQ(msgs.boxes[0].text, QStringLiteral("Переменная  меньше допуска!!! 0.54..1.051"));
    EXPECT_EQ(msgs.boxes[1].text, QStringLiteral("Переменная  больше допуска!!! 0.54..1.051"));
    EXPECT_EQ(msgs.boxes[2].text, QStringLiteral("Ошибка набора переменной !!!"));
    for (const auto& b : msgs.boxes)
        EXPECT_EQ(b.icon, MsgIcon::Error);
}

TEST_F(ClassicTest, PasswordTimeAndDateTexts)
{
    EXPECT_TRUE(IsPasswordText(QStringLiteral("0000")));
    EXPECT_TRUE(IsPasswordText(QStringLiteral("9371")));
    // A password is exactly four digits. " 123" has the right length but fails on the space, so
    // the text is not trimmed.
    for (const char* t : {"123", "12345", "12a4", " 123", ""})
        EXPECT_FALSE(IsPasswordText(QString::fromLatin1(t))) << t;
    // The form is fixed by position: two-digit parts with leading zeros and the exact separator, a
    // colon for times and dots for dates.
    EXPECT_TRUE(IsTimeText(QStringLiteral("09:00")));
    EXPECT_FALSE(IsTimeText(QStringLiteral("9:00")));
    EXPECT_FALSE(IsTimeText(QStringLiteral("09-00")));
    EXPECT_TRUE(IsDateText(QStringLiteral("01.02.2025")));
    EXPECT_FALSE(IsDateText(QStringLiteral("1.02.2025")));
    EXPECT_FALSE(IsDateText(QStringLiteral("01/02/2025")));
}

TEST_F(ClassicTest, LevelZeroLocksEveryParameter)
{
    for (int n = 1; n <= ParamCount; ++n)
        EXPECT_EQ(ParamLockFlag(n, 0), 1) << n;
    // Numbers 0 and 101 and level 5 are outside the table, and the answer for them is locked, so a
    // wrong number or level never opens a field.
    EXPECT_EQ(ParamLockFlag(0, 4), 1);
    EXPECT_EQ(ParamLockFlag(101, 4), 1);
    EXPECT_EQ(ParamLockFlag(1, 5), 1);
}

TEST_F(ClassicTest, LockTableFollowsTheEditableLevels)
{
    // locked is indexed by access level 0 to 4, where 1 means locked.
    struct Row {
        int n;
        std::array<int, 5> locked;
    };
    // A higher level does not include the rights of a lower one: number 55 is open at levels 1 and
    // 4 but locked at 2 and 3, and 59 is open at 2 and 4 only. Numbers 4 and 66 are locked at
    // every level.
    const Row rows[] = {
        {1, {1, 0, 0, 0, 0}},  {4, {1, 1, 1, 1, 1}},  {5, {1, 1, 1, 0, 0}},
        {39, {1, 1, 1, 1, 0}}, {55, {1, 0, 1, 1, 0}}, {59, {1, 1, 0, 1, 0}},
        {61, {1, 1, 1, 0, 0}}, {66, {1, 1, 1, 1, 1}}, {75, {1, 1, 0, 0, 0}},
    };
    for (const Row& r : rows)
        for (int level = 0; level <= 4; ++level)
            EXPECT_EQ(ParamLockFlag(r.n, level), r.locked[level]) << "n " << r.n << " level " << level;
}

// Both the field name and the table row are given because two fields can share a row and still
// differ, as ComboBox_TypeR and ComboBox13 do for row 65.
struct OverrideCase {
    const char* line;
    const char* field;
    int row;
    int level;
    int locked;
};

class ModelOverrides : public ClassicTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(ModelOverrides, LockOfField)
{
    const OverrideCase& c = GetParam();
    const QByteArray line(c.line);
    // All three flags are assigned, so at most one is set; "classic" matches none and leaves the
    // plain table in force.
    St().Model101 = line == "1.01";
    St().Model201 = line == "2.01";
    St().Model102 = line == "1.02";
    EXPECT_EQ(FieldLockFlag(QString::fromLatin1(c.field), c.row, c.level), c.locked)
        << c.line << " " << c.field << " level " << c.level;
}

// An override can lock or open. At level 3 LabeledEdit5 is open on the classic line and locked on
// 1.01, while at level 4 it is open on 1.01 and locked on 1.02.
INSTANTIATE_TEST_SUITE_P(
    Lines, ModelOverrides,
    ::testing::Values(
        // Qmin and the meter serial: the 1.01 and 2.01 lines leave them to the verifier
        OverrideCase{"1.01", "LabeledEdit5", 9, 4, 0}, OverrideCase{"1.01", "LabeledEdit5", 9, 3, 1},
        OverrideCase{"2.01", "LabeledEdit10", 14, 4, 0}, OverrideCase{"1.01", "LabeledEdit10", 14, 3, 1},
        OverrideCase{"classic", "LabeledEdit5", 9, 3, 0}, OverrideCase{"1.02", "LabeledEdit5", 9, 4, 1},
        // Qmax, Qtrn, Qtrs and the meter name are fixed on the three lines
        OverrideCase{"1.02", "LabeledEdit6", 10, 4, 1}, OverrideCase{"2.01", "LabeledEdit9", 13, 4, 1},
        OverrideCase{"1.01", "ComboBox2", 46, 3, 1}, OverrideCase{"classic", "ComboBox2", 46, 3, 0},
        // the meter reading only on the 1.01 and 2.01 lines
        OverrideCase{"1.01", "LabeledEdit7", 11, 4, 1}, OverrideCase{"1.02", "LabeledEdit7", 11, 4, 0},
        // row 65: the meter size follows the line, the nominal diameter the table
        OverrideCase{"1.01", "ComboBox_TypeR", 65, 3, 1}, OverrideCase{"1.01", "ComboBox_TypeR", 65, 4, 0},
        OverrideCase{"1.01", "ComboBox13", 65, 3, 0}));

TEST_F(ClassicTest, SetParamEditabilityColoursAndLocksTheFields)
{
    // The flags are set to true first, so that finding them false afterwards proves that level 0
    // cleared them. The hook is replaced by a counter to see how often it is called.
    St().ParTableRead = true;
    Cls().OpenLevelFlags.fill(true);
    int newCorFlagsCleared = 0;
    ClassicSeam().clearNewCorPasswordFlags = [&] { ++newCorFlagsCleared; };

    SetParamEditability(0);
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_FALSE(St().ParTableRead);
    EXPECT_EQ(newCorFlagsCleared, 1);
    for (bool f : Cls().OpenLevelFlags)
        EXPECT_FALSE(f);
    const CorrView& v = CorrWin();
    // Edit fields are locked by the read-only flag and a grey background.
    for (const char* f : {"LabeledEdit1", "MaskEdit1", "SpinEdit2", "leEIC", "e_dP"}) {
        EXPECT_EQ(v.field(QString::fromLatin1(f)).color, TColor::clBtnFace) << f;
        EXPECT_EQ(v.field(QString::fromLatin1(f)).readOnly, true) << f;
    }
    // Combo boxes are locked by their style instead: csSimple when locked, csDropDown when open.
    for (const char* f : {"ComboBox1", "ComboBox_TypeR", "Fl_Pconst"})
        EXPECT_EQ(v.field(QString::fromLatin1(f)).comboStyle, TComboStyle::csSimple) << f;

    SetParamEditability(2);
    // The counter stays at 1, so raising the level does not clear the password flags again.
    EXPECT_EQ(newCorFlagsCleared, 1);
    EXPECT_EQ(v.field(QStringLiteral("LabeledEdit1")).color, TColor::clWindow);
    EXPECT_EQ(v.field(QStringLiteral("LabeledEdit1")).readOnly, false);
    EXPECT_EQ(v.field(QStringLiteral("ComboBox5")).comboStyle, TComboStyle::csSimple);   // 3, 4 only
    EXPECT_EQ(v.field(QStringLiteral("ComboBox4")).comboStyle, TComboStyle::csDropDown);
    EXPECT_EQ(v.field(QStringLiteral("ComboBox_Lang")).color, TColor::clBtnFace);          // never
}

TEST_F(ClassicTest, TotalVolumeAndPulseNumberTakeTheLevelOnlyWhereTheyApply)
{
    St().IsNewCor = true;
    SetParamEditability(3);
    // An empty colour means that the call left the field alone, neither locking nor opening it.
    // This has to be checked before the second call, which does give both fields a colour.
    EXPECT_FALSE(CorrWin().field(QStringLiteral("LabeledEdit16")).color.has_value());
    EXPECT_FALSE(CorrWin().field(QStringLiteral("Edit_ImpRot")).color.has_value());

    St().IsNewCor = false;
    St().Model201 = true;
    // With IsNewCor off and the 2.01 flag on, the level now applies to both fields, and level 4
    // opens them.
    SetParamEditability(4);
    EXPECT_EQ(CorrWin().field(QStringLiteral("LabeledEdit16")).color, TColor::clWindow);
    EXPECT_EQ(CorrWin().field(QStringLiteral("Edit_ImpRot")).color, TColor::clWindow);
}

} // namespace
