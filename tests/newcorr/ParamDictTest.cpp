/*
 * Checks the parameter dictionary: how a code or register leads to an entry number, what an entry
 * holds, and which name it shows. Entry numbers start at 1, and 0 is the answer for nothing found,
 * so the other look-ups can be given that result and yield zeros. Names and small texts depend on
 * edition, language and pressure unit, which the tests set in the shared program state and the
 * fixture resets afterwards. The last test runs the table's generator and compares its output with
 * the source file.
 */
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "newcorr/ParamDict.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class ParamDictTest : public NcTest {
protected:
    // The state outlives a test, so a language or unit left behind would change the texts that
    // later tests expect.
    void TearDown() override
    {
        St().Edition = 0;
        St().LanguageIndex = 1;
        Cls().MbAddrDefault = 1;
        Cls().PressUnitText.clear();
        NcTest::TearDown();
    }
};

TEST_F(ParamDictTest, LookUpsTakeTheFirstMatch)
{
    // Code 0 is a real code and finds entry 1, while the unknown code 200 gives 0. A zero result
    // therefore means not found and must not be used as an entry.
    struct Case {
        int code, index;
    };
    // Code 22 belongs to entries 43 and 122; 111 and 112 are the valve.
    for (const Case c : {Case{111, 119}, {112, 120}, {22, 43}, {200, 0}, {16, 41}, {48, 78}, {54, 82}, {113, 121},
                         {161, 163}, {0, 1}})
        EXPECT_EQ(FindParamByCode(c.code), c.index) << c.code;

    // Register 0 is likewise valid and belongs to entry 1; register 1 starts no entry and gives 0.
    // Where a register occurs twice, the entry with the lower number wins.
    struct RegCase {
        int reg, index;
    };
    // 880, 1024 and 2560 occur twice; 1296 is first the zeroing entry.
    for (const RegCase c : {RegCase{880, 44}, {1024, 51}, {2560, 107}, {1296, 121}, {2816, 119}, {2800, 163},
                            {1, 0}, {0, 1}})
        EXPECT_EQ(FindParamByRegister(c.reg), c.index) << c.reg;
}

TEST_F(ParamDictTest, FieldsOfAnEntryInOrder)
{
    // Entry 120: register 2832, 6 registers, type 19, code 112, no decimals.
    const int expected[] = {0, 2832, 6, 19, 112, 0};
    // Fields count from 1, so the leading 0 of the list is a filler that lets k index it directly.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(ParamDictField(120, k), expected[k]) << k;
    // A field number past the fifth, entry 0 and entry 164 beyond the table's end read as 0
    // instead of reaching outside the table.
    EXPECT_EQ(ParamDictField(120, 6), 0);
    EXPECT_EQ(ParamDictField(0, 1), 0);
    EXPECT_EQ(ParamDictField(164, 1), 0);
    EXPECT_EQ(DictDecimals(21), 6);
    EXPECT_EQ(ParamValueType(27), 15);
}

TEST_F(ParamDictTest, DisplayNameByEditionAndLanguage)
{
    struct Case {
        int edition, lang, n;
        const char* name;
    };
    // The same entry can have another name in later editions: 119 is a gate valve control in
    // edition 0 and a valve control in 5. Edition 3 has its own wording for 120. Entry 110 has a
    // name in edition 2 but an empty one in 6, so callers must be ready for an empty text.
    const Case cases[] = {
        {5, 3, 119, "Valve / valve control"},
        {0, 3, 119, "Gate valve control"},
        {4, 1, 119, "Керування кранами/засувками"},
        {9, 2, 120, "Состояние кранов/задвижек"},
        {3, 2, 120, "Сост.кранов/задвижек по маске"},
        {8, 3, 95, "S2 min"},
        {6, 3, 110, ""},
        {2, 3, 110, "Correction factor, Kq10"},
        // Below 89 the later editions keep the main names.
        {5, 3, 88, "Changing the administrator password"},
        // Entries the second table does not list keep their main names.
        {5, 3, 123, "K1 - slope"},
        {5, 1, 122, "Автопереведення зима/літо"},
        {0, 1, 122, "Автопереведення З\\Л"},
        {0, 2, 1, "Заводской номер прибора \"Сорн\""},
    };
    for (const Case& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        St().LanguageIndex = std::uint8_t(c.lang);
        EXPECT_EQ(ParamDisplayName(c.n), QString::fromUtf8(c.name)) << c.edition << " " << c.lang << " " << c.n;
    }
}

TEST_F(ParamDictTest, PressureEntriesNameTheirUnit)
{
    St().LanguageIndex = 3;
    Cls().PressUnitText = QStringLiteral("MPa");
    // The unit is appended in brackets to the stored name. Entry 45 below already names a unit in
    // its text and so shows it twice.
    EXPECT_EQ(ParamDisplayName(55), QStringLiteral("Minimum pressure(MPa)"));
    Cls().PressUnitText = QStringLiteral("kgf/cm2");
    EXPECT_EQ(ParamDisplayName(45), QStringLiteral("Write interval P, kgf/cm2(kgf/cm2)"));
    // The Russian megapascal name is not the English interface's.
    Cls().PressUnitText = QStringLiteral("МПа");
    // An unrecognised unit text falls back to kgf/cm2. The Cyrillic letters look the same but do
    // not compare equal to the Latin ones.
    EXPECT_EQ(ParamDisplayName(57), QStringLiteral("Gas pressure constant(kgf/cm2)"));
    EXPECT_EQ(ParamDisplayName(56), QStringLiteral("Pressure maximum(kgf/cm2)"));
}

TEST_F(ParamDictTest, DeviceAddressKeepsOnly2To249)
{
    struct Case {
        int configured, used;
    };
    // Both ends of the range are tried from either side: 2 and 249 are used as configured, while 1
    // and 250 become address 1, as do 0 and 255.
    for (const Case c : {Case{250, 1}, {1, 1}, {0, 1}, {255, 1}, {2, 2}, {249, 249}, {17, 17}}) {
        Cls().MbAddrDefault = std::uint8_t(c.configured);
        EXPECT_EQ(DeviceAddress(), c.used) << c.configured;
    }
}

TEST_F(ParamDictTest, SmallTextsFollowTheLanguage)
{
    St().LanguageIndex = 1;
    EXPECT_EQ(OnOffName(false), QStringLiteral("ВИМК."));
    EXPECT_EQ(PulseOutText(2), QStringLiteral("10iмп/м\\3 роб."));
    St().LanguageIndex = 2;
    EXPECT_EQ(PulseOutText(0), QStringLiteral("Откл. "));
    // A number outside the list reads like 0, the switched-off output.
    EXPECT_EQ(PulseOutText(9), QStringLiteral("Откл. "));
    EXPECT_EQ(HeatUnitName(true), QStringLiteral("ГДж"));
    EXPECT_EQ(RussianLanguageName(), QStringLiteral("русский"));
    St().LanguageIndex = 3;
    EXPECT_EQ(OnOffName(true), QStringLiteral("ON"));
    // True picks the second unit of a pair, megapascals or gigajoules; false picks kgf/cm2 or
    // gigacalories.
    EXPECT_EQ(PressUnitName(true), QStringLiteral("MPa"));
    EXPECT_EQ(HeatUnitName(false), QStringLiteral("Gcal"));
    EXPECT_EQ(PulseOutText(5), QStringLiteral("1 imp/cubic std."));
    EXPECT_EQ(UkrainianLanguageName(), QStringLiteral("ukrainian"));
}

// The committed table is what the generator makes of the description.
TEST(ParamDictGenerator, ReproducesTheCommittedTable)
{
    const QString description = qEnvironmentVariable("SORN_DICT_DESCRIPTION");
    // The description is optional on a machine that only runs the tests, so without it the test is
    // skipped and not failed.
    if (description.isEmpty() || !QFile::exists(description))
        GTEST_SKIP() << "SORN_DICT_DESCRIPTION names no dictionary description";
    QProcess gen;
    gen.start(QStringLiteral("python3"), {QStringLiteral(SORN_SOURCE_DIR "/tools/gen_param_dict.py"), description});
    // A python3 that cannot be started also ends here as a failure, because waitForFinished then
    // answers false.
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    QFile committed(QStringLiteral(SORN_SOURCE_DIR "/src/newcorr/ParamDictTable.cpp"));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a hand edit of the table, even in its spacing, fails until the
    // description or generator gives the same text.
    EXPECT_EQ(gen.readAllStandardOutput(), committed.readAll());
}

} // namespace
