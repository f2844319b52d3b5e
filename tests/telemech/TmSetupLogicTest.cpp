// The sensor dialog's computations without its window: sensor strings and
// grid normalisation, the household discrete sensor, EIC, current-loop
// ranges, meter CSV fields and the template and settings line formats.

#include "TmFixture.h"

#include "common/StrUtil.h"
#include "shell/ProgramState.h"
#include "telemech/TmSetupLogic.h"
#include "telemech/TmTables.h"

#include <gtest/gtest.h>

namespace {

// Data rows of a grid from its cells, row 0 and column 0 left as titles.
TmGrid gridOf(int cols, const std::vector<QStringList>& rows, int rowCount)
{
    // Cell c of data row r goes to grid row r + 1, column c + 1. `rowCount` includes the title
    // row, and rows not given stay as the grid creates them.
    TmGrid g(rowCount, cols);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setCell(int(r) + 1, c + 1, rows[r].at(c));
    return g;
}

class TmSetupLogicTest : public TmTest {};

} // namespace

TEST_F(TmSetupLogicTest, GridRowsMakeTheTwoSensorStrings)
{
    struct Case {
        const char* what;
        std::vector<QStringList> analog, discrete;
        const char *analogString, *discreteString;
    };
    // Both strings have 32 characters: the letters start at character 1 and the action codes at
    // character 17, one per row. "SMS/база" is 1, "GPRS/база" is 2 and "SMS/GPRS/база" is 3. An
    // action is kept even where its letter is refused: the discrete "T" leaves "0" as its letter
    // but "1" as its action.
    const Case cases[] = {
        {"letters and actions in row order, padded with zeros",
         {{"A", "Pабс1", "SMS/база"}, {"K", "T2", "SMS/GPRS/база"}},
         {{"C", "вскрытия  \"0\"", "GPRS/база"}},
         "AK00000000000000" "1300000000000000", "C000000000000000" "2000000000000000"},
        {"an empty letter, a letter outside the table and an unknown action count as none",
         {{"", "x", "?"}, {"b", "x", "база"}, {"Z", "x", "SMS/база"}},
         {{"T", "x", "SMS/база"}, {"S", "x", "SMS/база"}},
         "00Z0000000000000" "0010000000000000", "0S00000000000000" "1100000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TmSensorStrings s = BuildSensorStrings(gridOf(7, c.analog, 7), gridOf(5, c.discrete, 9));
        EXPECT_EQ(s.analog, QString::fromUtf8(c.analogString));
        EXPECT_EQ(s.discrete, QString::fromUtf8(c.discreteString));
    }
}

TEST_F(TmSetupLogicTest, NormalisationFollowsTheKindNameAndResetsRowsWithoutOne)
{
    // The lookup goes from the name to the letter, so "T2" turns "A" into "K" and the other cells
    // stay. A name that is unknown, empty or the ditto mark resets the row whatever its letter:
    // "B" in row 3 is lost although it is a valid letter.
    TmGrid g = gridOf(7, {{"A", "T2", "база", "1", "2", "3"},   // the name decides the letter
                          {"K", "нет такого", "база", "1", "2", "3"},
                          {"B", "", "SMS/база", "1", "2", "3"},
                          {"0", DittoMark, "", "", "", ""}},
                      7);
    NormaliseAnalogGrid(g);
    EXPECT_EQ(g.row(1).mid(1), (QStringList{"K", "T2", "база", "1", "2", "3"}));
    for (int r : {2, 3, 4})
        EXPECT_EQ(g.row(r).mid(1), (QStringList{"0", DittoMark, DittoMark, DittoMark, DittoMark, DittoMark})) << r;

    St().Edition = 4;   // names A
    TmGrid d = gridOf(5, {{"0", TmKindName(TmDiscreteNamesA, 2), "база", "1"}, {"A", "вскрытия  \"0\"", "база", ""}}, 9);
    NormaliseDiscreteGrid(d, TmDiscreteNamesA);
    EXPECT_EQ(d.cell(1, 1), QStringLiteral("B"));
    EXPECT_EQ(d.row(2).mid(1), (QStringList{"0", DittoMark, DittoMark, DittoMark}));
}

TEST_F(TmSetupLogicTest, HouseholdDiscreteSensorIsFoundAndSetAtItsPosition)
{
    // "G" takes place 1 and leaves the first free one at 2; item 0 says that no household sensor
    // is set there yet.
    const QString start = PadRight(u'0', QStringLiteral("G0"), 32);
    const std::optional<TmHouseholdSensor> found = FindHouseholdSensor(start);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->position, 2);
    EXPECT_EQ(found->item, 0);
    // Characters 7 and 8 are "0" here, yet neither is offered as a free place.
    EXPECT_EQ(FindHouseholdSensor(QStringLiteral("GHIJKL00")), std::nullopt);

    struct Case {
        int item;
        QChar at2, at10, at18;
    };
    // A sensor at position p owns the characters p, p + 8 and p + 16; for position 2 these are
    // indexes 1, 9 and 17. Items 3 and 6 give the letters "C" and "F" with the same two digits,
    // and item 0 puts "0" in all three.
    for (const Case& c : {Case{3, u'C', u'7', u'2'}, Case{6, u'F', u'7', u'2'}, Case{0, u'0', u'0', u'0'}}) {
        SCOPED_TRACE(c.item);
        // Item 1 is set first so that the second call has an entry to overwrite; without it the
        // item 0 case would clear nothing.
        const QString s = SetHouseholdSensor(SetHouseholdSensor(start, 2, 1), 2, c.item);
        ASSERT_EQ(s.size(), 32);
        EXPECT_EQ(s.at(1), c.at2);
        EXPECT_EQ(s.at(9), c.at10);
        EXPECT_EQ(s.at(17), c.at18);
        EXPECT_EQ(s.at(0), u'G');
    }
}

TEST_F(TmSetupLogicTest, EicIsComposedOfThreeTenCharacterPartsAndSplitBack)
{
    // Each part is padded or cut to ten characters, and two slashes bring the length to 32.
    // "12345" gains five blanks and the second part loses "KL". Splitting keeps the padding
    // blanks.
    const QString eic = ComposeEic(QStringLiteral("12345"), QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("Лічильник"));
    EXPECT_EQ(eic, QStringLiteral("12345     /ABCDEFGHIJ/Лічильник "));
    EXPECT_EQ(eic.size(), 32);
    const std::array<QString, 3> parts = SplitEic(eic);
    EXPECT_EQ(parts[0], QStringLiteral("12345     "));
    EXPECT_EQ(parts[1], QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(parts[2], QStringLiteral("Лічильник "));

    EXPECT_EQ(CutToLength(false, QStringLiteral("12345678901"), 10), QStringLiteral("1234567890"));
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(CutToLength(true, QStringLiteral("1234567890"), 10), QStringLiteral("1234567890"));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TmSetupLogicTest, LoopRangesAreStoredAsFourDigitsAndReadBack)
{
    struct Case {
        char letter;
        double min, max;
        const char* digits;
        double readMin, readMax;
    };
    // The four digits depend on the kind. For "K" they are two numbers in steps of 5 degrees, the
    // minimum counted from -250: (-20 + 250) / 5 = 46 and 40 / 5 = 8 give "4608". For the other
    // letters here they are the maximum times 100, so 1.6 gives "0160" and 99.99 fills all four
    // digits.
    const Case cases[] = {
        {'K', -20, 40, "4608", -20, 40},
        {'K', -250, 245, "0049", -250, 245},
        {'B', 0, 1.6, "0160", 0, 1.6},
        {'E', 0, 2.5, "0250", 0, 2.5},
        {'H', 0, 99.99, "9999", 0, 99.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        std::array<std::uint8_t, 17> kinds{};
        kinds[3] = std::uint8_t(TmAnalogKindOf(QChar(c.letter)));
        const std::vector<TmLoopSlot> found = FindLoopSlots(kinds);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].sensor, 3);
        const QString digits = EncodeLoopRange(found[0], c.min, c.max);
        EXPECT_EQ(digits, QLatin1String(c.digits));
        const TmLoopRange back = DecodeLoopRange(found[0], digits);
        EXPECT_DOUBLE_EQ(back.max, c.readMax);
        // The other kinds store the maximum alone, so only a temperature range has a minimum to
        // compare.
        if (found[0].temperature()) {
            EXPECT_DOUBLE_EQ(back.min, c.readMin);
        }
    }
}

TEST_F(TmSetupLogicTest, OnlyTheFirstTwoLoopSensorsAmongTheFirstSixCount)
{
    std::array<std::uint8_t, 17> kinds{};
    // "K", "B", "E" and "H" are loop sensors while "A" and "C" are not, so places 2 and 4 are
    // found first and 5 and 6 come too late.
    const QString letters = QStringLiteral("AKCBEHK");   // sensor 7 is past the six
    for (int n = 1; n <= letters.size(); ++n)
        kinds[std::size_t(n)] = std::uint8_t(TmAnalogKindOf(letters.at(n - 1)));
    const std::vector<TmLoopSlot> found = FindLoopSlots(kinds);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].sensor, 2);
    EXPECT_EQ(found[0].unit, QStringLiteral("гр.C"));
    EXPECT_EQ(found[1].sensor, 4);
    EXPECT_EQ(found[1].unit, QStringLiteral("МПа"));
    // The letters are padded to 24 characters before the two ranges of four digits make 32.
    EXPECT_EQ(AnalogStringWithRanges(QStringLiteral("AKCB"), {"4608", "0160"}),
              QStringLiteral("AKCB00000000000000000000" "46080160"));
}

TEST_F(TmSetupLogicTest, CsvFieldsCountOnlyBeforeASeparatorExceptTheEighth)
{
    EXPECT_EQ(CsvSeparator(QStringLiteral(" , ")), u',');
    EXPECT_EQ(CsvSeparator(QStringLiteral("   ")), u';');
    EXPECT_EQ(CsvSeparator(QString()), u';');
    struct Case {
        const char* line;
        QStringList fields;
    };
    // A field counts once its separator is read, so "1;G1.6;T1" loses "T1". The eighth counts even
    // at the end of the line. A ninth needs its separator again, which is why "x" is in and "y" is
    // not.
    const Case cases[] = {
        {"1;G1.6;T1;1;2.5;0.016;0.25;0.01", {"1", "G1.6", "T1", "1", "2.5", "0.016", "0.25", "0.01"}},
        {"1;G1.6;T1;1;2.5;0.016;0.25;0.01;", {"1", "G1.6", "T1", "1", "2.5", "0.016", "0.25", "0.01"}},
        {"1;G1.6;T1;1;2.5;0.016;0.25;0.01;x;y", {"1", "G1.6", "T1", "1", "2.5", "0.016", "0.25", "0.01", "x"}},
        {"1;G1.6;T1", {"1", "G1.6"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvFields(QString::fromUtf8(c.line), u';'), c.fields) << c.line;
}

TEST_F(TmSetupLogicTest, TemplateLinesCarryTaggedValuesAndParseBack)
{
    QStringList scalars;
    // The blank in each value shows later which scalars are parsed as texts ("v 9") and which as
    // numbers ("v8").
    for (int i = 0; i < TmwScalarCount; ++i)
        scalars << QStringLiteral("v %1").arg(i);
    TmGrid an(7, 7), di(9, 5);
    an.fillData(QStringLiteral("a"));
    di.fillData(QStringLiteral("d"));
    const QStringList lines = TmwLines(scalars, an, di);
    // There are 21 scalars, then 6 x 6 analog and 8 x 4 discrete cells, as titles are not written.
    // The first analog line therefore has index 21.
    EXPECT_EQ(lines.size(), 21 + 36 + 32);
    EXPECT_EQ(lines.first(), QStringLiteral("1$v 0"));
    EXPECT_EQ(lines.at(21), QStringLiteral("2$a"));
    EXPECT_EQ(lines.last(), QStringLiteral("3$d"));

    // Extra scalar lines are ignored; numbers lose their blanks, texts keep
    // one blank of each run; untagged lines are skipped.
    const TmwTemplate t = ParseTmwLines(lines + QStringList{"1$extra", "x$y", "", "2$  b   c"});
    ASSERT_EQ(t.scalars.size(), TmwScalarCount);
    EXPECT_EQ(t.scalars.at(TmwOrg), QStringLiteral("v 0"));
    EXPECT_EQ(t.scalars.at(TmwMeterReading), QStringLiteral("v 9"));
    EXPECT_EQ(t.scalars.at(TmwPulseFactor), QStringLiteral("v8"));
    EXPECT_EQ(t.scalars.at(TmwDelta1 + 5), QStringLiteral("v20"));
    EXPECT_EQ(t.analogCells.size(), 37);
    EXPECT_EQ(t.analogCells.last(), QStringLiteral(" b c"));
    EXPECT_EQ(t.discreteCells.size(), 32);

    TmGrid small(3, 3);
    // Cells are filled row by row; this grid has room for four, so "5" and "6" are dropped.
    PutGridCells(small, {"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(small.row(1).mid(1), (QStringList{"1", "2"}));
    EXPECT_EQ(small.row(2).mid(1), (QStringList{"3", "4"}));
}

TEST_F(TmSetupLogicTest, SettingsLinesRoundTripAndMissingLinesKeepTheDefaults)
{
    const TmInitSettings s{true, QStringLiteral(","), QStringLiteral("/x/Лічильники.csv")};
    const TmInitSettings back = ParseInitTmLines(InitTmLines(s), {});
    EXPECT_TRUE(back.setClock);
    EXPECT_EQ(back.csvSeparator, s.csvSeparator);
    EXPECT_EQ(back.meterFile, s.meterFile);

    // The two lines replace the clock flag and the separator, both trimmed of blanks; the missing
    // third line leaves the meter file of the defaults.
    const TmInitSettings partial = ParseInitTmLines({QStringLiteral(" 1 "), QStringLiteral(" ; ")}, s);
    EXPECT_TRUE(partial.setClock);
    EXPECT_EQ(partial.csvSeparator, QStringLiteral(";"));
    EXPECT_EQ(partial.meterFile, s.meterFile);
    EXPECT_FALSE(ParseInitTmLines({QStringLiteral("0")}, s).setClock);
}
