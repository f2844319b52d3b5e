// The telemechanics parameter tables and sensor kind tables: look-ups by
// register, row names in the three languages, and the kind letters.
#include "support/Support.h"

#include "common/Win1251.h"
#include "shell/ProgramState.h"
#include "telemech/TmTables.h"

#include <set>

using TmTables = SornTest;

// Both look-ups answer with a row number counted from 1 and use 0 for a register that is not in
// their table. The two variants number their rows separately, so one register can give two
// numbers: 0x0FFF is row 39 for G but row 65 for TMAS, and a number from one look-up must not
// index the other table.
TEST_F(TmTables, LookUpsByRegister)
{
    struct Case {
        const char* what;
        std::uint8_t found, expected;
    };
    const Case cases[] = {
        {"G end row", FindGParamByReg(0x0FFF), 39},
        {"TMAS end row", FindTsParamByReg(0x0FFF), 65},
        {"G has no pre-thresholds", FindGParamByReg(0x0A00), 0},
        {"TMAS pre-threshold S1min", FindTsParamByReg(0x0A00), 6},
        {"G contract hour", FindGParamByReg(0x0300), 1},
        {"G serial number at register 0", FindGParamByReg(0x0000), 23},
        {"TMAS serial number at register 0", FindTsParamByReg(0x0000), 45},
        {"G bias B6", FindGParamByReg(0x05B0), 38},
        {"G has no sensor 7", FindGParamByReg(0x09C0), 0},
        {"TMAS threshold S7min", FindTsParamByReg(0x09C0), 28},
        {"TMAS pre-threshold S8max", FindTsParamByReg(0x0AF0), 35},
        {"TMAS bias B8", FindTsParamByReg(0x05F0), 64},
        {"unknown register", FindTsParamByReg(0x1234), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(TmTables, RowNamesFollowTheInterfaceLanguage)
{
    struct Case {
        int lang;
        QString g1, g39, g0, ts6, ts0, ts62;
    };
    const Case cases[] = {
        {1, "Контрактний час(година)", "", "???", "перед-поріг S1min", "???", "зміщення B7"},
        {2, "Контрактный время(час)", "", "???", "пред-порог S1min", "???", "смещение B7"},
        {3, "Contract time (hours)", "", "???", "pre-threshold S1min", "???", "bias B7"},
    };
    for (const Case& c : cases) {
        St().LanguageIndex = std::uint8_t(c.lang);
        EXPECT_EQ(GParamName(1), c.g1) << c.lang;
        EXPECT_EQ(GParamName(39), c.g39) << c.lang;
        EXPECT_EQ(GParamName(0), c.g0) << c.lang;
        EXPECT_EQ(TsParamName(6), c.ts6) << c.lang;
        EXPECT_EQ(TsParamName(0), c.ts0) << c.lang;
        EXPECT_EQ(TsParamName(62), c.ts62) << c.lang;
    }
    EXPECT_EQ(GParamName(40), "");
    EXPECT_EQ(TsParamName(200), "");
}

// Every G row reappears in the TMAS table with the same code, sensor, kind
// and names, so an intervention record names its parameter alike in both
// variants; no register is keyed twice, or the look-up would hide a row.
TEST_F(TmTables, TheTmasTableHoldsEveryGRowUnchanged)
{
    std::set<std::uint16_t> gRegs, tsRegs;
    // The second member of the insert result is false when the register was already in the set,
    // which is how a duplicate key shows up.
    for (const TmParamRow& r : TmTsParamTable)
        EXPECT_TRUE(tsRegs.insert(r.Register).second) << std::hex << r.Register;
    for (std::size_t i = 0; i < TmGParamTable.size(); ++i) {
        const TmParamRow& g = TmGParamTable[i];
        EXPECT_TRUE(gRegs.insert(g.Register).second) << std::hex << g.Register;
        const std::uint8_t ts = FindTsParamByReg(g.Register);
        // This has to stop the test and not merely record a failure: with ts at 0 the next line
        // would index the table with -1.
        ASSERT_NE(ts, 0) << "G row " << i + 1;
        const TmParamRow& t = TmTsParamTable[ts - 1];
        EXPECT_EQ(t.Code, g.Code) << "G row " << i + 1;
        EXPECT_EQ(t.Sensor, g.Sensor) << "G row " << i + 1;
        EXPECT_EQ(t.Kind, g.Kind) << "G row " << i + 1;
        // The names are compared through each table's own row number, ts for TMAS and i + 1 for G,
        // since the same parameter sits at different places in the two tables.
        for (int lang = 1; lang <= 3; ++lang) {
            St().LanguageIndex = std::uint8_t(lang);
            EXPECT_EQ(TsParamName(ts), GParamName(std::uint8_t(i + 1))) << "G row " << i + 1;
        }
    }
    // The eight-sensor table's own rows: sensors 7 and 8 and the pre-thresholds.
    EXPECT_EQ(tsRegs.size() - gRegs.size(), 26u);
}

// One letter can mean different kinds. As an analogue letter A to Z runs from 1 to 26; as a
// discrete letter J is 10 and R and S go on with 11 and 12, so K is 11 in the first reading and 0
// in the second. Whatever a reading doesn't know, such as a lower-case letter, a blank or the
// digit 4 as an action, comes back as 0.
TEST_F(TmTables, KindLettersAndDigits)
{
    struct Case {
        QChar c;
        int analog, discrete, action;
    };
    const Case cases[] = {
        {u'0', 0, 0, 0}, {u'A', 1, 1, 0}, {u'J', 10, 10, 0}, {u'K', 11, 0, 0},
        {u'R', 18, 11, 0}, {u'S', 19, 12, 0}, {u'Z', 26, 0, 0}, {u'a', 0, 0, 0},
        {u'1', 0, 0, 1}, {u'3', 0, 0, 3}, {u'4', 0, 0, 0}, {u' ', 0, 0, 0},
        {QChar(0x0410), 0, 0, 0},   // Cyrillic А looks like the Latin letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TmAnalogKindOf(c.c), c.analog) << QString(c.c).toStdString();
        EXPECT_EQ(TmDiscreteKindOf(c.c), c.discrete) << QString(c.c).toStdString();
        EXPECT_EQ(TmAlarmActionOf(c.c), c.action) << QString(c.c).toStdString();
    }
    // The loops include the count itself because kind 0 is a valid value that the count leaves
    // out. Each kind must survive the way to its letter and back.
    for (int kind = 0; kind <= TmAnalogKindCount; ++kind)
        EXPECT_EQ(TmAnalogKindOf(TmAnalogLetter(kind)), kind);
    for (int kind = 0; kind <= TmDiscreteKindCount; ++kind)
        EXPECT_EQ(TmDiscreteKindOf(TmDiscreteLetter(kind)), kind);
    EXPECT_EQ(TmDiscreteLetter(11), u'R');
    // One step past the last kind, 13 after S and 27 after Z, falls back to the character for kind
    // 0 and never yields a neighbouring letter.
    EXPECT_EQ(TmDiscreteLetter(13), u'0');
    EXPECT_EQ(TmAnalogLetter(27), u'0');
}

// Kinds index the name tables from 0, and 0 has a text of its own. A kind outside the table, 27
// for the analogue names or -1 for the actions, gives an empty string.
TEST_F(TmTables, KindAndActionNames)
{
    struct Case {
        int lang;
        TextTable table;
        int kind;
        QString name;
    };
    const Case cases[] = {
        {2, TmAnalogKindNames, 0, "-\"\"-"},
        {2, TmAnalogKindNames, 4, "Pизб1"},
        {1, TmAnalogKindNames, 4, "Pнад1"},
        {3, TmAnalogKindNames, 4, "Pexc1"},
        {1, TmAnalogKindNames, 13, "Q1-витрата"},
        {3, TmAnalogKindNames, 21, "Ucontr."},
        {2, TmAnalogKindNames, 22, "Uext"},
        {2, TmAnalogKindNames, 26, "*"},
        {2, TmAnalogKindNames, 27, ""},
        {2, TmDiscreteNamesA, 3, "Предохранительно-запорный клапан 0"},
        {3, TmDiscreteNamesA, 6, "Instrument door contact 1"},
        {2, TmDiscreteNamesB, 2, "затопления  \"1\""},
        {1, TmDiscreteNamesB, 5, "магнітний вплив \"0\""},
        {3, TmDiscreteNamesB, 12, "Faucet closed"},
        {2, TmasDiscreteNames, 12, "сработал ПЗК"},
        {1, TmasDiscreteNames, 14, "забруд.фільтр"},
        {2, TmAlarmActionNames, 3, "SMS/GPRS/база"},
        {3, TmAlarmActionNames, 0, "base"},
        {3, TmAlarmActionNames, -1, ""},
    };
    for (const Case& c : cases) {
        St().LanguageIndex = std::uint8_t(c.lang);
        EXPECT_EQ(TmKindName(c.table, c.kind), c.name) << c.lang << " " << c.kind;
    }
    // The pressure names begin with the Latin P, as the devices print them.
    St().LanguageIndex = 2;
    // Cyrillic Р looks the same on screen but is another character, so the comparison is by code.
    // QString::at needs a non-empty string, so an empty name among kinds 1 to 9 would break this
    // loop too.
    for (int kind = 1; kind <= 9; ++kind)
        EXPECT_EQ(TmKindName(TmAnalogKindNames, kind).at(0), u'P') << kind;
}

// The page and the editor may use different tables. The TMAS flag changes only the page table of
// edition 8; in edition 5 a set flag does not bring in the TMAS names, and edition 9 shows table A
// on the page but table B in the editor. Comparing data pointers identifies the table itself, even
// if two tables shared some texts.
TEST_F(TmTables, DiscreteNameTableByEditionAndVariant)
{
    struct Case {
        int edition;
        bool tmas;
        const char* const* page;
        const char* const* editor;
    };
    const Case cases[] = {
        {8, true, TmasDiscreteNames.data(), TmDiscreteNamesB.data()},
        {8, false, TmDiscreteNamesB.data(), TmDiscreteNamesB.data()},
        {5, true, TmDiscreteNamesB.data(), TmDiscreteNamesB.data()},
        {9, false, TmDiscreteNamesA.data(), TmDiscreteNamesB.data()},
        {4, false, TmDiscreteNamesA.data(), TmDiscreteNamesA.data()},
        {6, false, TmDiscreteNamesA.data(), TmDiscreteNamesA.data()},
    };
    for (const Case& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        St().TmModel = c.tmas;
        EXPECT_EQ(TmPageDiscreteNames().data(), c.page) << c.edition << c.tmas;
        EXPECT_EQ(TmEditorDiscreteNames().data(), c.editor) << c.edition << c.tmas;
    }
}

// The names go into report and template files in Windows-1251.
TEST_F(TmTables, EveryNameHasAWindows1251Form)
{
    // The label goes into the failure message, because an entry number alone would not tell which
    // table holds the bad text.
    const std::pair<const char*, TextTable> tables[] = {
        {"G", TmGParamNames}, {"TMAS", TmTsParamNames}, {"analog", TmAnalogKindNames},
        {"discrete A", TmDiscreteNamesA}, {"discrete B", TmDiscreteNamesB},
        {"TMAS discrete", TmasDiscreteNames}, {"actions", TmAlarmActionNames},
    };
    for (const auto& [name, rows] : tables)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString t = TxAt(rows, int(i));
            // A character without a Windows-1251 code cannot come back from the conversion, so any
            // loss makes the two strings differ.
            EXPECT_EQ(FromCp1251(ToCp1251(t)), t) << name << " entry " << i;
        }
}
