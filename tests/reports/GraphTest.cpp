/*
 * Checks the graphs from the calculations beneath them up to the windows the user works with. The
 * plain tests need no database: they cover parameter slots, ranges, legend text, flow codes and
 * times. The others store records for one corrector, fill the shared request and call a Show
 * function; the fixture's modal runner then passes the window to onGraph or onDialog. Checks on a
 * window belong inside those callbacks, while it is open, and graphsShown tells afterwards whether
 * a graph appeared at all. Settings and hooks are global, so they have to be put back after each
 * test.
 */
#include "ReportSelectFixture.h"

#include "database/DbJob.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/WrBD.h"
#include "platform/ModalRunner.h"
#include "reports/GraphModel.h"
#include "reports/GraphWindow.h"
#include "reports/MakeGrafWindows.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"
#include "support/Files.h"
#include "support/Fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineSeries>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimeZone>
#include <QValueAxis>
#include <cstdlib>
#include <ctime>

namespace {

// Takes minutes but no seconds; text in another form gives an invalid time.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy HH:mm")); }

// The form with seconds in which the tests store record times.
QString dt(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// The x of a wall-clock time, built with the same NaiveX that the graph's points are compared
// against.
double X(const char* text) { return NaiveX(at(text)); }

QList<double> ys(const QLineSeries* s)
{
    QList<double> out;
    for (const QPointF& p : s->points())
        out << p.y();
    return out;
}

} // namespace

// One corrector in the directory with its archive tables; the graph hooks
// and a modal runner that lets the windows do their work and hands each
// to the test.
class GraphTest : public TableTest {
protected:
    GraphTest()
    {
        // Graph settings outlive a test, so they are reset both here and in the destructor.
        ResetGraphSettings();
        InstallGraphHooks();
        // EXPECT and not ASSERT, because a constructor cannot use the fatal checks, which return
        // from the function.
        EXPECT_TRUE(BindDirectoryTable());
        EXPECT_TRUE(OpenTable(Kind::Zept));
        EXPECT_TRUE(InsertRecord(Kind::Zept));
        // Field 2 ties the tables together: append() writes the same id into field 2 of each
        // archive record.
        SetFieldText(Kind::Zept, 2, id);
        SetFieldText(Kind::Zept, 3, QStringLiteral("004321"));
        SetFieldText(Kind::Zept, 4, QStringLiteral("СОРН-1"));
        SetFieldText(Kind::Zept, 6, QStringLiteral("Облгаз"));
        EXPECT_TRUE(PostRecord(Kind::Zept));
        EXPECT_TRUE(SelectDirectory());
        // Makes the corrector the current directory record; the request form is expected to show
        // its number, 004321.
        NavFirst(Kind::Zept);
        // A test may install its own runner and still pass dialogs on to run().
        SetModalRunner([this](QDialog& d) { return run(d); });
    }
    ~GraphTest() override
    {
        SetModalRunner({});
        // Tests put lambdas into these hooks that refer to their own locals, which are gone by
        // now.
        DbJobHook() = DbJobHooks{};
        RepDialogs() = ReportDialogHooks{};
        SetGroupSlotSource({});
        ResetGraphSettings();
    }

    // Stands in for exec. The wait window does run its own loop, because the work happens in it. A
    // graph window is shown and handed over once drawn, and other dialogs go straight to onDialog,
    // which has to show them itself. With no callback set, a dialog is dismissed at once with 0.
    int run(QDialog& d)
    {
        if (qobject_cast<TWr_BD*>(&d))
            return d.exec();
        if (auto* g = dynamic_cast<TfGraf*>(&d)) {
            ++graphsShown;
            g->show();
            // The legend is written after the drawing, so text in it is the sign that the series
            // are complete.
            EXPECT_TRUE(WaitUntil([g] { return !g->RichEdit_Legend->toPlainText().isEmpty(); }));
            if (onGraph)
                onGraph(*g);
            return 0;
        }
        if (onDialog)
            onDialog(d);
        return 0;
    }

    // Records of the corrector's table of `kind`: field -> text per record.
    void append(int kind, const std::vector<QMap<int, QString>>& rows)
    {
        // A failed ASSERT in this helper leaves append() but not the test that called it.
        ASSERT_TRUE(BindCorrectorTable(kind, id));
        std::vector<RecordValues> records;
        for (const auto& row : rows) {
            // Indexed by field number starting at 1, hence one element more than there are fields.
            // Fields not named in the row stay at their default.
            RecordValues v(std::size_t(KindInfo(kind)->fieldCount + 1));
            v[2] = id;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                v[std::size_t(it.key())] = it.value();
            records.push_back(v);
        }
        ASSERT_TRUE(AppendRecords(kind, records));
        // The rows were added behind the queries' backs, so those that read this kind are reset.
        ResetQueriesByMask(KindMask(kind));
    }

    // `n` hourly records from `start`, Vраб = i, P = 1 + i % 10 / 10, T = i % 20 − 5.
    void hours(const QDateTime& start, int n)
    {
        std::vector<QMap<int, QString>> rows;
        // Record 0 has volume 0, P 1 and T −5; record 9 has P 1.9 and T 4; record 719 has P 1.9
        // and T 14. The volume equals the record's index, which lets a test tell from a value
        // which record was drawn.
        for (int i = 0; i < n; ++i)
            rows.push_back({{18, dt(start.addSecs(3600 * i))},
                            {9, QString::number(i)},
                            {13, QString::number(1 + (i % 10) / 10.0)},
                            {14, QString::number(i % 20 - 5)}});
        append(Kind::Hour, rows);
    }

    // Puts a request together as the form would, but split in two places: the archive kind goes to
    // Db(), the period and ticks to Graphs(). A colour file must be written before this call,
    // because the colours are loaded here.
    void request(const char* begin, const char* end, std::initializer_list<int> params, int kind = GraphKind::Hourly)
    {
        Db().GraphArcKind = std::uint8_t(kind);
        GraphRequest& r = Graphs().request;
        r.begDate = at(begin).date();
        r.begTime = at(begin).time();
        r.endDate = at(end).date();
        r.endTime = at(end).time();
        // Ticks from an earlier request would otherwise add series.
        r.ticked.fill(false);
        for (int s : params)
            r.ticked[std::size_t(s)] = true;
        LoadGraphColours();
    }

    int graphsShown = 0;
    // Both callbacks run inside the Show call, so they may capture the test's locals by reference.
    std::function<void(TfGraf&)> onGraph;
    std::function<void(QDialog&)> onDialog;
};

// ---- logic ---------------------------------------------------------------------------

TEST(GraphParams, SlotsNamesAndFieldsPerKind)
{
    struct Case {
        int kind, count;
        int slot, field, decimals;
        const char* name;
        int colourSlot;
    };
    // The colour slot need not equal the parameter slot: hourly slot 9 uses colour 11. The flow
    // kind has no parameters, and asking for its slot 1 must give zeros and an empty name.
    for (const Case& c : {
             Case{GraphKind::Hourly, 10, 9, 19, 1, "Vсум.раб", 11},
             Case{GraphKind::Daily, 11, 9, 17, 1, "Vобщ", 9},
             Case{GraphKind::Monthly, 11, 11, 22, 1, "Vсум.ст.", 12},
             Case{GraphKind::Oper, 5, 4, 12, 3, "Q раб.", 10},
             Case{GraphKind::Moment, 7, 3, 8, 4, "Ккорр", 7},
             Case{GraphKind::Moment, 7, 4, 9, 4, "Ксжим", 8},
             Case{GraphKind::Flow, 0, 1, 0, 0, "", 0},
         }) {
        // Joins kind and slot into one number for the trace; slots stay below 100, so it is
        // unique.
        SCOPED_TRACE(c.kind * 100 + c.slot);
        EXPECT_EQ(GraphParamCount(c.kind), c.count);
        const GraphParam p = GraphParamOf(c.kind, c.slot);
        EXPECT_EQ(p.field, c.field);
        EXPECT_EQ(p.decimals, c.decimals);
        EXPECT_EQ(GraphParamNameAt(p.name), QString::fromUtf8(c.name));
        EXPECT_EQ(p.colourSlot, c.colourSlot);
    }
}

// UpdateMinMax is fed one value at a time with its x, and PercentOfRange then places values in the
// finished range: for −2 .. 6 the value 0 gives (0 + 2) / 8 = 25 %. Equal values make a range of
// zero width, which must give 0 and not a division by zero. The all-negative case would fail if
// the extremes started from 0.
TEST(GraphParams, MinMaxAndPercent)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        double min, max;
        int minAt, maxAt;               // record of the minimum and maximum
        std::vector<double> percent;    // drawn values against the range
    };
    for (const Case& c : {
             Case{"all equal", {4, 4, 4}, 4, 4, 0, 0, {0, 0, 0}},
             Case{"negative minimum", {-2, 0, 6}, -2, 6, 0, 2, {0, 25, 100}},
             Case{"all negative", {-3, -9, -6}, -9, -3, 1, 0, {100, 0, 50}},
             Case{"ties keep the earlier", {5, 1, 5, 1}, 1, 5, 1, 0, {100, 0, 100, 0}},
         }) {
        SCOPED_TRACE(c.what);
        GraphExtreme e;
        // The record index serves as x, so minAt and maxAt come out as record numbers.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            UpdateMinMax(e, c.values[i], double(i));
        EXPECT_EQ(e.min, c.min);
        EXPECT_EQ(e.max, c.max);
        EXPECT_EQ(e.minAt, c.minAt);
        EXPECT_EQ(e.maxAt, c.maxAt);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(PercentOfRange(e, c.values[i]), c.percent[i]);
    }
    // A value of a later drawing outside the first range falls outside 0..100.
    GraphExtreme e;
    // Nothing is clamped: in the range 10 .. 20 the value 25 is 15 / 10 = 150 % and 5 is −5 / 10 =
    // −50 %.
    UpdateMinMax(e, 10, 0);
    UpdateMinMax(e, 20, 1);
    EXPECT_DOUBLE_EQ(PercentOfRange(e, 25), 150);
    EXPECT_DOUBLE_EQ(PercentOfRange(e, 5), -50);
}

// The legend is a table of fixed-width columns, so the spaces in these strings are part of what is
// checked.
TEST(GraphParams, LegendLinesPatternsAndHeight)
{
    GraphExtreme e;
    UpdateMinMax(e, 1.23456, X("01.03.2024 05:00"));
    UpdateMinMax(e, 101.5, X("02.03.2024 17:00"));
    EXPECT_EQ(GraphLegendHead(false), "|имя       |min                           |max                           |");
    EXPECT_EQ(GraphLegendHead(true), "|имя       |min                           |max                           |% ");
    // Four decimals are asked for: 1.23456 is rounded to 1.2346 and 101.5 is filled up to
    // 101.5000.
    EXPECT_EQ(GraphLegendLine("P", e, 4, false, QString()),
              "|P         |01.03.2024 05:00 * 1.2346     |02.03.2024 17:00 * 101.5000   |");
    // The last column is what one percent stands for: (101.5 − 1.23456) / 100 = 1.00265. The line
    // pattern follows it directly.
    EXPECT_EQ(GraphLegendLine("P", e, 4, true, LinePatternText(2, false)),
              "|P         |01.03.2024 05:00 * 1.2346     |02.03.2024 17:00 * 101.5000   |1.00265 _ _ _ _ _ _ _ _");
    // Five patterns exist; the sixth and seventh series are solid again like the first.
    const QStringList patterns = {" _______________", " _ _ _ _ _ _ _ _", " ___ _ ___ _ ___", " ___ _ _ ___ _ _",
                                  " ___ ___ ___ ___", " _______________", " _______________"};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(LinePatternText(k, false), patterns[k - 1]) << k;
        EXPECT_EQ(LinePatternText(k, true), QString()) << k;
    }
    // Two gives the bare 63, while five gives 63 + 14 · 5 = 133. The window test below expects the
    // same sum for three series, 63 + 14 · 3 = 105.
    EXPECT_EQ(SetLegendHeight(2), 63);
    EXPECT_EQ(SetLegendHeight(5), 133);
}

// The first four characters are skipped and the next twelve are read as codes: x is 0, a point
// 0.5, o 1.5, O 2.5, and an unknown character 0. Anything after the sixteenth character is
// ignored. With eleven codes or fewer the result is empty, not a shortened list.
TEST(GraphParams, FlowCodes)
{
    struct Case {
        const char* reference;
        std::vector<double> values;
    };
    for (const Case& c : {
             Case{"abcdx.oO?x.oO?x.", {0, 0.5, 1.5, 2.5, 0, 0, 0.5, 1.5, 2.5, 0, 0, 0.5}},
             Case{"1234OOOOOOOOOOOOxxxx", {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5}},
             Case{"1234OOOOOOOOOOO", {}},
             Case{"", {}},
         }) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(FlowCodeValues(QString::fromLatin1(c.reference)), c.values);
    }
}

// Times are taken as written, with no time zone. 03:30 on 31.03.2024 does not exist in Kyiv, where
// the clock jumps from 03:00 to 04:00, so a conversion through local time would move it.
TEST(GraphParams, NaiveTimesAndPictureNames)
{
    EXPECT_EQ(DateTimeTextX("31.03.2024 03:30:00"), X("31.03.2024 03:30"));
    EXPECT_EQ(DateTimeTextX("2024-03-31T03:30:00"), X("31.03.2024 03:30"));
    EXPECT_EQ(DateTimeTextX("31.03.2024"), X("31.03.2024 00:00"));
    // Empty or unreadable text gives 0 instead of an error.
    EXPECT_EQ(DateTimeTextX(""), 0);
    EXPECT_EQ(DateTimeTextX("junk"), 0);
    EXPECT_EQ(NaiveXText(X("31.03.2024 03:30")), "31.03.2024 03:30");
    // The name is cut at its first point and given ".jpg", so "chart.1.jpg" becomes "chart.jpg".
    // The point in the folder "a.b" is left alone.
    EXPECT_EQ(JpegFileName("/tmp/a.b/chart.1.jpg"), "/tmp/a.b/chart.jpg");
    EXPECT_EQ(JpegFileName("/tmp/a.b/chart"), "/tmp/a.b/chart.jpg");
    EXPECT_EQ(JpegFileName("/tmp/a.b/chart.png"), "/tmp/a.b/chart.jpg");
    // At most ten ticks fit into 4 h 50 min. Half-hour steps on round times, from 00:30 to 05:00,
    // give exactly ten.
    const auto ticks = TimeAxisTicks(X("01.03.2024 00:10"), X("01.03.2024 05:00"), 10);
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks.front().second, "01.03.2024 00:30");
    EXPECT_EQ(ticks.back().second, "01.03.2024 05:00");
}

// ---- files -------------------------------------------------------------------------

TEST_F(GraphTest, ColourFileOfTenLinesChangesParametersOneToTen)
{
    // Line i holds i − 1, apart from the sixth, which is not a number and is read as 0.
    folder.write(GraphColoursRel, "0\r\n1\r\n2\r\n3\r\n4\r\nx\r\n6\r\n7\r\n8\r\n9\r\n");
    LoadGraphColours();
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(Graphs().colourIndex[std::size_t(i)], i == 6 ? 0 : i - 1) << i;
    // The file ends after ten lines, so these parameters stay at their defaults.
    for (int i = 11; i <= 14; ++i)
        EXPECT_EQ(Graphs().colourIndex[std::size_t(i)], DefaultColourIndex(i)) << i;
    EXPECT_EQ(GraphColour(2), QColor(0x800000));
    // Group parameter 5 takes its colour from slot 11, beyond the ten lines of the file.
    EXPECT_EQ(GroupGraphColour(5), ColourListAt(DefaultColourIndex(11)));
    // Black and white is applied when a colour is asked for, so the colours need not be loaded
    // again.
    Graphs().style.blackWhite = true;
    EXPECT_EQ(GraphColour(2), QColor(Qt::black));
    EXPECT_EQ(GroupGraphColour(5), QColor(Qt::black));
}

// Parameters without a line keep the value loaded before, not the default. The first file
// therefore gives each slot its own number, and 11 to 14 must survive the second file.
TEST_F(GraphTest, AShorterColourFileKeepsTheColoursAlreadyHeld)
{
    folder.write(GraphColoursRel, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n");
    LoadGraphColours();
    folder.write(GraphColoursRel, "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    LoadGraphColours();
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(Graphs().colourIndex[std::size_t(i)], i <= 10 ? 0 : i) << i;
    EXPECT_EQ(GraphColour(12), ColourListAt(12));
}

TEST_F(GraphTest, ColourWindowStoresASystemColourByItsIndex)
{
    onDialog = [](QDialog& d) {
        auto& w = dynamic_cast<TfColorG&>(d);
        w.show();
        // The boxes are filled when this timer fires, so neither reading nor setting them makes
        // sense earlier.
        ASSERT_TRUE(WaitUntil([&] { return !w.Timer_Init->isActive(); }));
        EXPECT_EQ(w.ColorBoxes[1]->currentIndex(), DefaultColourIndex(1));
        w.ColorBoxes[3]->setCurrentIndex(22);
        // Closing is what saves; no button is pressed.
        w.close();
    };
    ShowColorG();
    const QStringList lines = fileLines(GraphColoursRel);
    // One line for each of the 14 parameters, with parameter i on lines[i − 1].
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[2], "22");
    EXPECT_EQ(lines[0], QString::number(DefaultColourIndex(1)));
    EXPECT_EQ(Graphs().colours[3], ColourListAt(22));
}

TEST_F(GraphTest, QualityStyleAndPeriodFiles)
{
    struct Case {
        const char* text;
        int quality;
    };
    // "0" and "101" are out of range and "x" is not a number, so each leaves the held 50. Blanks
    // are dropped even between digits, which makes " 7 0 " into 70.
    for (const Case& c : {Case{"5", 5}, Case{"0", 50}, Case{"101", 50}, Case{" 7 0 ", 70}, Case{"x", 50}}) {
        // Set again on each pass, since an accepted value would otherwise carry over into the next
        // case.
        WinDefaults().GraphSaveOpt = 50;
        folder.write(JpegQualityRel, QByteArray(c.text) + "\r\n");
        LoadJpegQuality();
        EXPECT_EQ(WinDefaults().GraphSaveOpt, c.quality) << c.text;
    }

    // Two lines for a style that has more: the first is read as 0, the second is not a number and
    // switches its setting off, and the missing ones keep their defaults.
    folder.write(GraphStyleRel, "0\r\nx\r\n");
    LoadGraphStyle();
    EXPECT_FALSE(Graphs().style.solid);
    EXPECT_FALSE(Graphs().style.verticalGrid);   // not a number
    EXPECT_TRUE(Graphs().style.horizontalGrid);  // missing: the default
    EXPECT_EQ(Graphs().style.width, 1);

    GraphRequest r;
    r.begDate = QDate(2024, 1, 2);
    // The third line is not a date. The whole file is refused with one message, and even the valid
    // begin date before it is not taken over.
    folder.write(GraphPeriodRel, "01.03.2024\r\n10:00:00\r\n3x.03.2024\r\n11:00:00\r\n");
    EXPECT_FALSE(LoadGraphPeriod(r));
    EXPECT_EQ(r.begDate, QDate(2024, 1, 2));
    EXPECT_EQ(msgs.boxes.size(), 1u);
    folder.write(GraphPeriodRel, "01.03.2024\r\n10:00:00\r\n03.03.2024\r\n11:00:00\r\nignored\r\n");
    EXPECT_TRUE(LoadGraphPeriod(r));
    EXPECT_EQ(r.endDate, QDate(2024, 3, 3));
    EXPECT_EQ(r.begTime, QTime(10, 0));
    // Saving writes four lines, so the extra fifth line of the file just read disappears.
    EXPECT_TRUE(SaveGraphPeriod(r));
    EXPECT_EQ(fileLines(GraphPeriodRel), (QStringList{"01.03.2024", "10:00:00", "03.03.2024", "11:00:00"}));
}

TEST_F(GraphTest, UnwritableFileShowsAnErrorAndKeepsTheValues)
{
    // A file named Graph makes it impossible to create the folder the colours are saved in.
    folder.write("Graph", "a file where the folder should be");
    Graphs().colourIndex[1] = 5;
    EXPECT_FALSE(SaveGraphColours());
    EXPECT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(Graphs().colourIndex[1], 5);
}

// ---- request form ---------------------------------------------------------------

TEST_F(GraphTest, RequestFormListsTheParametersOfTheChosenArchive)
{
    // The form must open on the archive kind chosen last: Daily is kind 2 and therefore button 1.
    Db().GraphArcKind = GraphKind::Daily;
    QStringList seen;
    onDialog = [&](QDialog& d) {
        auto* form = dynamic_cast<TfMakeGrafMK*>(&d);
        if (!form)
            return;
        form->show();
        ASSERT_TRUE(WaitUntil([&] { return form->CheckListBox_Par->count() > 0; }));
        EXPECT_TRUE(form->RadioGroup_SelArc->button(1)->isChecked());
        EXPECT_EQ(form->DBText_SerNum->text(), "004321");
        // Button k − 1 stands for kind k. Each click refills the list, so the counts are collected
        // here and compared after the form has closed.
        for (int kind = 1; kind <= 6; ++kind) {
            form->RadioGroup_SelArc->button(kind - 1)->click();
            seen << QString::number(form->CheckListBox_Par->count());
        }
        EXPECT_EQ(form->CheckListBox_Par->count(), 0);   // the flow graph
        form->RadioGroup_SelArc->button(4)->click();
        EXPECT_EQ(form->CheckListBox_Par->item(6)->text(), "Батарея");
        // Nothing is ticked, so the form warns and stays open for the steps that follow.
        QTest::mouseClick(form->BitBtn_View, Qt::LeftButton);
        EXPECT_EQ(msgs.texts(), QStringList{"Не выбран график!"});
        EXPECT_EQ(msgs.boxes.back().icon, MsgIcon::Warning);
        // The new date reaches the period file when the form is closed, without a graph having
        // been drawn.
        form->Pickers.DateTimePicker_BegDate->setDate(QDate(2024, 2, 1));
        form->close();
    };
    ShowMakeGrafMK();
    EXPECT_EQ(seen, (QStringList{"10", "11", "11", "5", "7", "0"}));
    EXPECT_EQ(fileLines(GraphPeriodRel).value(0), "01.02.2024");
}

// The flow kind has an empty parameter list, so the request must go through without a tick.
TEST_F(GraphTest, FlowGraphNeedsNoTick)
{
    // These three records have no flow codes and are expected to add no points; the twelve points
    // below come from the fourth record alone.
    hours(at("01.03.2024 00:00"), 3);
    // Field 17 holds the codes: "ref:" is skipped and the twelve characters after it are drawn.
    append(Kind::Hour, {{{18, "01.03.2024 03:00:00"}, {17, "ref:x.oOx.oOx.oO"}}});
    onDialog = [&](QDialog& d) {
        if (auto* form = dynamic_cast<TfMakeGrafMK*>(&d)) {
            form->show();
            ASSERT_TRUE(WaitUntil([&] { return !form->Timer_InitParam->isActive(); }));
            form->RadioGroup_SelArc->button(5)->click();
            form->Pickers.DateTimePicker_BegDate->setDate(QDate(2024, 3, 1));
            form->Pickers.DateTimePicker_BegTime->setTime(QTime(0, 0));
            form->Pickers.DateTimePicker_EndDate->setDate(QDate(2024, 3, 1));
            form->Pickers.DateTimePicker_EndTime->setTime(QTime(23, 0));
            // Return in the list has to act like the view button.
            QTest::keyClick(form->CheckListBox_Par, Qt::Key_Return);
            WaitUntil([&] { return graphsShown > 0; });
            form->close();
        }
    };
    onGraph = [](TfGraf& g) {
        EXPECT_FALSE(g.CaliberGr->isVisible());
        EXPECT_EQ(ys(g.Series[1]), (QList<double>{0, 0.5, 1.5, 2.5, 0, 0.5, 1.5, 2.5, 0, 0.5, 1.5, 2.5}));
        // Twelve codes share the hour, five minutes each, so the second one lies at 03:05.
        EXPECT_EQ(g.Series[1]->points().value(1).x(), X("01.03.2024 03:05"));
        // Two level lines, at 3 and −0.5, frame codes that range from 0 to 2.5; each has as many
        // points as the codes.
        EXPECT_EQ(ys(g.Series[2]), QList<double>(12, 3));
        EXPECT_EQ(ys(g.Series[7]), QList<double>(12, -0.5));
        EXPECT_EQ(g.RichEdit_Legend->toPlainText().split(u'\n').size(), 5);
    };
    ShowMakeGrafMK();
    EXPECT_EQ(graphsShown, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

// ---- selection --------------------------------------------------------------------

TEST_F(GraphTest, OneRecordInThePeriodIsNoData)
{
    hours(at("01.03.2024 00:00"), 5);
    // Of the five records just 02:00 falls into this half hour, and a single point makes no line.
    request("01.03.2024 02:00", "01.03.2024 02:30", {1});
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 0);
    EXPECT_EQ(msgs.texts(), QStringList{"В БД нет данных!"});
    EXPECT_EQ(msgs.boxes.back().icon, MsgIcon::Error);
}

// The days are picked by date alone, but each point is drawn at the record's own time from field
// 20, here 10:00.
TEST_F(GraphTest, DailyGraphSelectsByDates)
{
    std::vector<QMap<int, QString>> days;
    for (int d = 1; d <= 4; ++d) {
        // Field 7 gets the date and field 20 the date with the time, so the two can be told apart
        // in the checks.
        const QDateTime t = at("01.03.2024 10:00").addDays(d - 1);
        days.push_back({{7, t.toString("dd.MM.yyyy")}, {20, dt(t)}, {9, QString::number(d * 10)}});
    }
    append(Kind::Day, days);
    // The begin and end times of the pickers play no part for days.
    request("02.03.2024 23:00", "03.03.2024 01:00", {1}, GraphKind::Daily);
    onGraph = [](TfGraf& g) {
        EXPECT_EQ(ys(g.Series[1]), (QList<double>{20, 30}));
        EXPECT_EQ(g.Series[1]->points().value(0).x(), X("02.03.2024 10:00"));
        EXPECT_TRUE(g.Chart->title().startsWith("суточный архив  с 02.03.2024 по 03.03.2024")) << g.Chart->title().toStdString();
    };
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 1);
}

// ---- the window --------------------------------------------------------------------

TEST_F(GraphTest, MonthOfHourlyRecordsDrawsThreeSeriesThenPercent)
{
    // 30 days of 24 hours make 720 records, the last at index 719, which is 30.03 at 23:00.
    hours(at("01.03.2024 00:00"), 30 * 24);
    // The ticked slots are packed into the first series in order: slot 1 goes to series 1, slot 5
    // to series 2 and slot 6 to series 3.
    request("01.03.2024 00:00", "30.03.2024 23:00", {1, 5, 6});
    onGraph = [this](TfGraf& g) {
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(g.Series[n]->isVisible()) << n;
            EXPECT_EQ(g.Series[n]->count(), 720) << n;
        }
        EXPECT_FALSE(g.Series[4]->isVisible());
        // Series 12 and 13 are the frame of the percent view and stay hidden until it is chosen.
        EXPECT_FALSE(g.Series[12]->isVisible());
        EXPECT_EQ(g.Series[1]->at(0), QPointF(X("01.03.2024 00:00"), 0));
        EXPECT_EQ(g.Series[1]->at(719), QPointF(X("30.03.2024 23:00"), 719));
        EXPECT_DOUBLE_EQ(g.Series[2]->at(9).y(), 1.9);
        EXPECT_EQ(g.Series[3]->at(0).y(), -5);
        EXPECT_EQ(g.Series[1]->color(), QColor(0xFF00FF));
        EXPECT_EQ(g.Series[2]->color(), QColor(0x0000FF));
        EXPECT_EQ(g.Series[3]->color(), QColor(0xFF0000));
        auto* x = static_cast<QCategoryAxis*>(g.Chart->axes(Qt::Horizontal).first());
        // Whole days, each label at the naive time it names.
        ASSERT_GE(x->categoriesLabels().size(), 3);
        for (const QString& label : x->categoriesLabels()) {
            EXPECT_TRUE(label.endsWith(" 00:00")) << label.toStdString();
            // The label and its position are derived separately here; a time zone shift in either
            // would pull them apart.
            EXPECT_EQ(x->endValue(label), DateTimeTextX(label)) << label.toStdString();
        }
        EXPECT_EQ(g.Panel_Legend->height(), 63 + 14 * 3);
        ExpectGolden("graph_legend_absolute.txt", g.RichEdit_Legend->toPlainText().split(u'\n'));
        EXPECT_TRUE(g.CaliberGr->isVisible());
        g.resize(1280, 800);
        // Gives the resized window time for its layout before the fit is measured.
        QTest::qWait(50);
        EXPECT_EQ(FitProblems(&g), QStringList());
        SaveShot(&g, QStringLiteral("graph_hourly"));

        // "МАСШТАБ": every value in percent of its own range, the frame at −10 and 110.
        g.CaliberGr->trigger();
        // The percent column appears in the legend when the second drawing is finished, so the
        // series may be read from here on.
        ASSERT_TRUE(WaitUntil([&] { return g.RichEdit_Legend->toPlainText().contains("% "); }));
        for (int n = 1; n <= 3; ++n)
            for (const double y : ys(g.Series[n]))
                ASSERT_TRUE(y >= 0 && y <= 100) << n << " " << y;
        // The volume rises with the index, so the last record is the maximum and must land on
        // exactly 100.
        EXPECT_DOUBLE_EQ(g.Series[1]->at(719).y(), 100);
        // The frame has one point for each of the 720 records, like the series it encloses.
        EXPECT_EQ(ys(g.Series[12]), QList<double>(720, 110));
        EXPECT_EQ(ys(g.Series[13]), QList<double>(720, -10));
        EXPECT_TRUE(g.Series[12]->isVisible());
        // The action is used up: the window offers no way back to absolute values.
        EXPECT_FALSE(g.CaliberGr->isVisible());
        const auto* y = static_cast<QValueAxis*>(g.Chart->axes(Qt::Vertical).first());
        EXPECT_EQ(y->min(), -10);
        EXPECT_EQ(y->max(), 110);
        ExpectGolden("graph_legend_percent.txt", g.RichEdit_Legend->toPlainText().split(u'\n'));
    };
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

// The key is queued before the drawing starts and takes effect when the drawing processes events,
// so the exact stopping point is not fixed. The test accepts any count between 100 and 400.
TEST_F(GraphTest, StopWithF10KeepsWhatWasDrawnAndWritesTheLegend)
{
    hours(at("01.03.2024 00:00"), 400);
    request("01.03.2024 00:00", "31.03.2024 23:00", {1});
    // The user presses F10 in the wait window while it draws.
    const auto plot = DbJobHook().PlotCorrectorGraph;
    DbJobHook().PlotCorrectorGraph = [plot] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TWr_BD*>(w))
                QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier));
        plot();
    };
    onGraph = [](TfGraf& g) {
        const int drawn = int(g.Series[1]->count());
        EXPECT_GT(drawn, 100);
        EXPECT_LT(drawn, 400);
        const QStringList legend = g.RichEdit_Legend->toPlainText().split(u'\n');
        ASSERT_EQ(legend.size(), 2);
        // The maximum must belong to what was drawn, not to what was selected. Volumes equal the
        // index, so 200 points drawn would give "199.0".
        EXPECT_TRUE(legend[1].contains(QStringLiteral("* %1.0 ").arg(drawn - 1))) << legend[1].toStdString();
    };
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 1);
}

// Three of the five values cannot be converted. Each is drawn as 0 at its own time, so no point is
// lost, but the user gets one message for the whole drawing and not one per value.
TEST_F(GraphTest, EmptyAndNonNumericValuesDrawZeroWithOneConversionError)
{
    append(Kind::Hour, {{{18, "01.03.2024 00:00:00"}, {9, "5"}},
                        {{18, "01.03.2024 01:00:00"}, {9, ""}},
                        {{18, "01.03.2024 02:00:00"}, {9, "abc"}},
                        {{18, "01.03.2024 03:00:00"}, {9, ""}},
                        {{18, "01.03.2024 04:00:00"}, {9, "-2"}}});
    request("01.03.2024 00:00", "01.03.2024 23:00", {1});
    onGraph = [](TfGraf& g) { EXPECT_EQ(ys(g.Series[1]), (QList<double>{5, 0, 0, 0, -2})); };
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 1);
    EXPECT_EQ(msgs.boxes.size(), 1u) << msgs.texts().join(u'|').toStdString();
}

TEST_F(GraphTest, DashedBlackAndWhiteStyle)
{
    // The first four lines switch solid lines off, the vertical grid on, the horizontal grid off
    // and black and white on. Without colours, the pen style has to tell the lines apart.
    folder.write(GraphStyleRel, "0\r\n1\r\n0\r\n1\r\n3\r\n");
    hours(at("01.03.2024 00:00"), 24);
    request("01.03.2024 00:00", "01.03.2024 23:00", {1, 2, 3, 4, 5, 6, 7});
    onGraph = [](TfGraf& g) {
        const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine,
                                       Qt::DashLine, Qt::SolidLine, Qt::SolidLine};
        for (int n = 1; n <= 7; ++n) {
            EXPECT_EQ(g.Series[n]->pen().style(), styles[n - 1]) << n;
            EXPECT_EQ(g.Series[n]->color(), QColor(Qt::black)) << n;
        }
        const QStringList legend = g.RichEdit_Legend->toPlainText().split(u'\n');
        // One heading and seven series, so series n is described on legend[n].
        ASSERT_EQ(legend.size(), 8);
        EXPECT_TRUE(legend[2].endsWith(" _ _ _ _ _ _ _ _"));
        EXPECT_TRUE(legend[6].endsWith(" _______________"));
        EXPECT_TRUE(legend[7].endsWith(" _______________"));
        // The horizontal grid lines belong to the vertical axis, which is why switching them off
        // shows on that axis.
        EXPECT_FALSE(g.Chart->axes(Qt::Vertical).first()->isGridLineVisible());
        EXPECT_TRUE(g.Chart->axes(Qt::Horizontal).first()->isGridLineVisible());
        // "Маркер" shows each point's value.
        QTest::mouseClick(g.CheckBox_Marks, Qt::LeftButton);
        // All eleven value series are marked, even the four that have nothing drawn.
        for (int n = 1; n <= 11; ++n)
            EXPECT_TRUE(g.Series[n]->pointLabelsVisible()) << n;
    };
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 1);
}

TEST_F(GraphTest, PictureIsAJpegOfTheWindowSizeAndTheQualityCounts)
{
    hours(at("01.03.2024 00:00"), 48);
    request("01.03.2024 00:00", "02.03.2024 23:00", {1, 5});
    QString answer;
    int quality = 0;
    // Returns answer at the time of the call, so onGraph can choose a new file before each save.
    RepDialogs().saveFileName = [&](QWidget*, const QString& dir, const QString& filter) {
        EXPECT_EQ(dir, folder.path("Graph/"));
        EXPECT_EQ(filter, "Файл в формате (*.jpg)");
        return answer;
    };
    onDialog = [&](QDialog& d) {
        auto& w = dynamic_cast<TfSaveG&>(d);
        w.show();
        ASSERT_TRUE(WaitUntil([&] { return !w.Timer_Init->isActive(); }));
        // quality is read when the window opens, so each trigger below must set it first.
        w.SpinEdit_Compr->setValue(quality);
        QTest::mouseClick(w.BitBtn_Save, Qt::LeftButton);
    };
    QSize windowSize;
    onGraph = [&](TfGraf& g) {
        windowSize = g.size();
        for (const int q : {10, 90}) {
            quality = q;
            // The answer has a second point in its name, for example "q10.1.jpg"; the file must
            // appear as q10.jpg.
            answer = folder.path(QStringLiteral("Graph/q%1.1.jpg").arg(q));
            g.FileGraf->trigger();
            ASSERT_TRUE(WaitUntil([&] { return folder.exists(QStringLiteral("Graph/q%1.jpg").arg(q)); }));
            EXPECT_EQ(WinDefaults().GraphSaveOpt, q);
            // An accepted save also stores its quality as the setting for the next one.
            EXPECT_EQ(fileLines(JpegQualityRel), QStringList{QString::number(q)});
        }
        // An existing picture is asked about; No keeps it.
        msgs.answer = MsgResult::No;
        const QByteArray before = folder.read("Graph/q90.jpg");
        quality = 5;
        g.FileGraf->trigger();
        // A fixed wait, because a refused save leaves no event to wait for.
        QTest::qWait(400);
        EXPECT_EQ(folder.read("Graph/q90.jpg"), before);
        // The quality of 5 was chosen but not used, so the setting must remain at the last saved
        // 90.
        EXPECT_EQ(WinDefaults().GraphSaveOpt, 90);
        EXPECT_TRUE(g.Panel_Marks->isVisible());
    };
    ShowGraphWindow();
    ASSERT_EQ(graphsShown, 1);
    QImageReader reader(folder.path("Graph/q90.jpg"));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), windowSize);
    // Two pictures of the same graph: the smaller size of the first shows that the quality reaches
    // the encoder.
    EXPECT_LT(QFileInfo(folder.path("Graph/q10.jpg")).size(), QFileInfo(folder.path("Graph/q90.jpg")).size());
    ASSERT_EQ(msgs.boxes.size(), 1u);
    // The question names the file that would be replaced, q90.jpg, not the typed q90.1.jpg.
    EXPECT_EQ(msgs.boxes[0].text, "Файл \"" + folder.path("Graph/q90.jpg") + "\"уже существует, перезаписать?");
}

// The program's own save dialog, before any picture was saved: it opens in
// the program's Graph folder, and a bare name is saved there.
TEST_F(GraphTest, TheFirstPictureGoesToTheGraphFolder)
{
    hours(at("01.03.2024 00:00"), 48);
    request("01.03.2024 00:00", "02.03.2024 23:00", {1});
    // Makes sure the folder is absent at the start, so the save itself has to provide it.
    ASSERT_FALSE(QFileInfo::exists(folder.path("Graph")));
    QString shownFolder;
    // Takes the place of the fixture's runner to catch the real file dialog, and leaves other
    // dialogs to run().
    SetModalRunner([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            shownFolder = files->directory().absolutePath();
            return TypeIntoFileDialog(*files, QStringLiteral("first"));
        }
        return run(d);
    });
    onDialog = [&](QDialog& d) {
        auto& w = dynamic_cast<TfSaveG&>(d);
        w.show();
        ASSERT_TRUE(WaitUntil([&] { return !w.Timer_Init->isActive(); }));
        QTest::mouseClick(w.BitBtn_Save, Qt::LeftButton);
    };
    onGraph = [&](TfGraf& g) {
        g.FileGraf->trigger();
        EXPECT_TRUE(WaitUntil([&] { return folder.exists("Graph/first.jpg"); })) << shownFolder.toStdString();
    };
    ShowGraphWindow();
    // The dialog must already have opened in the Graph folder, or the bare name would end up
    // elsewhere.
    EXPECT_EQ(shownFolder, QDir(folder.path("Graph")).absolutePath());
}

// Prints twice from one window, the second time without a printer. The PDF must still have one
// page, and the failure must show as a message.
TEST_F(GraphTest, PrintingGivesOnePageWithTheLegend)
{
    hours(at("01.03.2024 00:00"), 48);
    request("01.03.2024 00:00", "02.03.2024 23:00", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // An empty answer does not cancel the print here: the page checked below still comes out.
    RepDialogs().choosePrinter = [](QWidget*, const QString&) -> std::optional<QString> { return std::nullopt; };
    onGraph = [](TfGraf& g) {
        g.printGraph->trigger();
        // Without a printer: the message, and the window stays.
        const PrinterBackend pdf = SetPrinterBackend(NoPrinterBackend());
        g.printGraph->trigger();
        SetPrinterBackend(pdf);
    };
    ShowGraphWindow();
    ASSERT_EQ(graphsShown, 1);
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 1);
    // This is slot 9, the last one ticked, so finding it shows that the legend was not cut off on
    // paper.
    EXPECT_TRUE(pages[0].contains("Vсум.раб")) << pages[0].toStdString();
    // The empty fields of the fixture: one conversion error for the whole drawing.
    EXPECT_EQ(msgs.texts(), (QStringList{"ОШИБКА ПРЕОБРАЗОВАНИЯ \"Str->Real\"", "Нет установленных принтеров !!!"}));
}

// Runs in a zone where 03:30 on this day is skipped. The record must keep the time it was stored
// with, both on the axis and in the legend.
TEST_F(GraphTest, SpringChangeHourIsPlottedAsStored)
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Europe/Kyiv");
    // The C library takes over a changed TZ after this call, so it is needed here and again once
    // the old value is restored.
    tzset();
    ASSERT_TRUE(QTimeZone(QByteArrayLiteral("Europe/Kyiv")).isValid());
    // Confirms that Qt sees the new zone too; otherwise the test could pass without testing
    // anything.
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), "Europe/Kyiv");
    append(Kind::Hour, {{{18, "31.03.2024 02:30:00"}, {9, "1"}},
                        {{18, "31.03.2024 03:30:00"}, {9, "2"}},
                        {{18, "31.03.2024 04:30:00"}, {9, "3"}}});
    request("31.03.2024 00:00", "31.03.2024 23:00", {1});
    onGraph = [](TfGraf& g) {
        ASSERT_EQ(g.Series[1]->count(), 3);
        EXPECT_EQ(g.Series[1]->at(1), QPointF(X("31.03.2024 03:30"), 2));
        EXPECT_TRUE(g.RichEdit_Legend->toPlainText().contains("31.03.2024 04:30 * 3.0 "));
    };
    ShowGraphWindow();
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    EXPECT_EQ(graphsShown, 1);
}

// ---- group graph ----------------------------------------------------------------------

TEST_F(GraphTest, GroupGraphFromTheSlotTable)
{
    // The row with "--" as its date is left out entirely, though it has values. A "--" in a value
    // column of a dated row is drawn as 0 at that row's time, so four rows make three points.
    SetGroupSlotSource([] {
        std::vector<GroupSlotRow> rows(4);
        rows[0] = {"01.03.2024", "10:00", {"1.5", "2", "3", "4", "5", "6"}, ""};
        rows[1] = {"01.03.2024", "11:00", {"--", "2", "3", "4", "--", "6"}, ""};
        rows[2] = {"--", "", {"9", "9", "9", "9", "9", "9"}, ""};
        rows[3] = {"01.03.2024", "12:00", {"4", "2", "3", "4", "7.5", "6"}, ""};
        return rows;
    });
    Graphs().forGroup = true;
    Db().GraphArcKind = GraphKind::Hourly;
    GraphRequest& r = Graphs().request;
    r.groupName = "Київ-Схід";
    r.begDate = r.endDate = QDate(2024, 3, 1);
    r.begTime = QTime(10, 0);
    r.endTime = QTime(12, 0);
    // Ticks 1 and 5 select the first and the fifth value column, drawn as series 1 and 2.
    r.groupTicked[1] = r.groupTicked[5] = true;
    folder.write(GraphColoursRel, "9\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n12\r\n");
    LoadGraphColours();
    onGraph = [](TfGraf& g) {
        EXPECT_FALSE(g.CaliberGr->isVisible());
        EXPECT_EQ(ys(g.Series[1]), (QList<double>{1.5, 0, 4}));
        EXPECT_EQ(ys(g.Series[2]), (QList<double>{5, 0, 7.5}));
        EXPECT_EQ(g.Series[1]->at(1).x(), X("01.03.2024 11:00"));
        EXPECT_FALSE(g.Series[3]->isVisible());
        EXPECT_EQ(g.Series[1]->color(), QColor(0xFF0000));
        EXPECT_EQ(g.Series[2]->color(), QColor(0x0000FF));
        EXPECT_EQ(g.Chart->title(), "график группы \"Київ-Схід\" часовой архив с 01.03.2024 10:00 по 01.03.2024 12:00");
        const QStringList legend = g.RichEdit_Legend->toPlainText().split(u'\n');
        ASSERT_EQ(legend.size(), 3);
        // The minimum of 0.0 at 11:00 comes from the "--", so missing values do take part in the
        // range.
        EXPECT_TRUE(legend[2].startsWith("|Vсум.раб  |01.03.2024 11:00 * 0.0        |01.03.2024 12:00 * 7.5        |"))
            << legend[2].toStdString();
    };
    ShowGraphWindow();
    EXPECT_EQ(graphsShown, 1);
}

// Presses the view button three times: without a group, with a group but no tick, and with both.
// Only the third press may go on to the selection.
TEST_F(GraphTest, GroupRequestRefusesNoGroupAndNoTick)
{
    // Starts at −1 because 0 is the value the hook is expected to be called with.
    int prepared = -1;
    GraphHook().showSelectBD = [&](int purpose) { prepared = purpose; };
    onDialog = [&](QDialog& d) {
        auto& form = dynamic_cast<TfMakeGrafGr&>(d);
        form.show();
        ASSERT_TRUE(WaitUntil([&] { return !form.Timer_InitPar->isActive(); }));
        EXPECT_TRUE(Graphs().forGroup);
        EXPECT_EQ(Db().GraphArcKind, GraphKind::Daily);
        QTest::mouseClick(form.BitBtn_View, Qt::LeftButton);
        form.ComboBox_NameGr->setEditText("Група 1");
        QTest::mouseClick(form.BitBtn_View, Qt::LeftButton);
        // List items count from 0 and ticks from 1, so item 4 must come back as groupTicked[5].
        form.CheckListBox_Par->item(4)->setCheckState(Qt::Checked);
        QTest::mouseClick(form.BitBtn_View, Qt::LeftButton);
        // The selection may start after the click has returned, so the test waits for it.
        ASSERT_TRUE(WaitUntil([&] { return prepared == 0; }));
        EXPECT_TRUE(Graphs().request.groupTicked[5]);
        EXPECT_EQ(Graphs().request.groupName, "Група 1");
        form.close();
    };
    ShowMakeGrafGr();
    EXPECT_EQ(msgs.texts(), (QStringList{"Не выбрана группа!", "Не выбран график!"}));
    EXPECT_EQ(prepared, 0);
    // The fixture's destructor does not reset this hook, and it refers to the local prepared, so
    // it has to be emptied here.
    GraphHook() = GraphHooks{};
}

// ---- report window items ---------------------------------------------------------------

TEST_F(GraphTest, ReportSeamsOpenTheRequests)
{
    int corrector = 0;
    int group = 0;
    // Counters replace the two request windows, so the menu wiring is tested without opening
    // anything.
    DbHook().ShowMakeGrafMK = [&] { ++corrector; };
    DbHook().ShowMakeGrafGr = [&] { ++group; };
    EXPECT_TRUE(RunSeam("ShowCorrectorGraph"));
    EXPECT_TRUE(RunSeam("ShowGroupGraph"));
    EXPECT_EQ(corrector, 1);
    EXPECT_EQ(group, 1);
    // Opening the group graph also has to set the group mode to 2 and the archive kind to hourly.
    EXPECT_EQ(Db().GroupGraphMode, 2);
    EXPECT_EQ(Db().GraphArcKind, GraphKind::Hourly);
}

// ---- windows fit -------------------------------------------------------------------------

TEST_F(GraphTest, OptionAndRequestWindowsFitInEveryLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        // Must come before the windows below are built, so that each pass gets new ones in its
        // language.
        St().LanguageIndex = std::uint8_t(lang);
        TfMakeGrafMK mk;
        TfMakeGrafGr gr;
        TfColorG colours;
        TfSet_Gr style;
        TfSaveG save;
        TfGraf graph;
        // Stops the delayed start of the drawing, since no request has been prepared here.
        graph.Timer_InstGr->stop();
        graph.resize(1280, 800);
        // The same order as names, because the index links a window to the name of its picture.
        QWidget* windows[] = {&mk, &gr, &colours, &style, &save, &graph};
        const char* names[] = {"makegrafmk", "makegrafgr", "colorg", "set_gr", "saveg", "graf"};
        for (int i = 0; i < 6; ++i) {
            windows[i]->show();
            // Lets the window settle and its start timers run before the fit is measured.
            QTest::qWait(80);
            EXPECT_EQ(FitProblems(windows[i]), QStringList()) << names[i] << lang;
            SaveShot(windows[i], QStringLiteral("%1_%2").arg(QLatin1String(names[i])).arg(lang));
            windows[i]->hide();
        }
    }
}
