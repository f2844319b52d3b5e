// The CSV files: one cell rule for the poll CSV and the report CSV, the
// report CSV window run from the report window, and the poll CSV's file.
#include "ReportFixture.h"
#include "support/Fit.h"

#include "classic/ArchiveGrid.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "database/ReportHooksPoll.h"
#include "platform/ModalRunner.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

using ReportCsv = ReportTest;

// The leading bar of a table line is dropped and each later bar becomes a separator, so a line
// that ends in a bar ends in a separator too. A line with no bars is taken as one single cell.
TEST_F(ReportCsv, ReportLinesBecomeCsvLines)
{
    // The separator is shared program state, not an argument, so it has to be set before any line
    // is converted.
    St().ListSep = u',';
    struct Case {
        const char* line;
        const char* csv;
    };
    // Blanks inside a cell are kept. A cell that holds the separator is put in quotes, and quotes
    // inside it are doubled; this holds for plain text as well, so "a, b" comes out quoted while
    // "plain text" does not.
    const Case cases[] = {
        {"|a|b|", "a,b,"},
        {"plain text", "plain text"},
        {"", ""},
        {"| 12.5 | x y |", " 12.5 , x y ,"},
        {"|ООО \"Газ\", филиал|7|", "\"ООО \"\"Газ\"\", филиал\",7,"},
        {"a, b", "\"a, b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportLineToCsv(QString::fromUtf8(c.line)), QString::fromUtf8(c.csv)) << c.line;
}

TEST_F(ReportCsv, APollCsvRowAndAReportCsvLineQuoteACellAlike)
{
    St().ListSep = u';';
    ArchiveGrid grid(12, 60);
    const int row = grid.beginRecordRow(0);
    for (int c = 0; c < 12; ++c)
        grid.setCell(row, c, QString::number(c));
    // A separator follows every cell, the last one included: 12 cells give 12 semicolons, not 11.
    EXPECT_EQ(PollTrack::GridRowCsvLine(grid, row).count(u';'), 12);
    const QString owner = QStringLiteral("ООО \"Газ\"; филиал");
    // The owner holds both quotes and the current separator, so both parts of the quoting rule
    // apply in a single cell.
    grid.setCell(row, 3, owner);
    const QString pollLine = PollTrack::GridRowCsvLine(grid, row);
    const QString reportLine = ReportLineToCsv(QStringLiteral("|0|1|2|") + owner + u'|');
    const QString quoted = QStringLiteral("\"ООО \"\"Газ\"\"; филиал\"");
    // Only the start is compared, because the grid row goes on with cells 4 to 11 while the report
    // line ends after the owner.
    EXPECT_TRUE(pollLine.startsWith(QStringLiteral("0;1;2;") + quoted + u';')) << pollLine.toStdString();
    EXPECT_EQ(reportLine, QStringLiteral("0;1;2;") + quoted + u';');
}

TEST_F(ReportCsv, ABlankFirstLineOfTheDelimiterFileKeepsTheComma)
{
    // Only the first line counts: the semicolon on the second is not picked up, and the separator
    // set beforehand survives.
    folder.write(QStringLiteral("Current/Delim.000"), "   \r\n;\r\n");
    St().ListSep = u',';
    LoadCsvDelimiter();
    EXPECT_EQ(St().ListSep, u',');
    // The blanks around the character are trimmed before it is taken as the separator.
    folder.write(QStringLiteral("Current/Delim.000"), " ; \r\n");
    LoadCsvDelimiter();
    EXPECT_EQ(St().ListSep, u';');
}

TEST_F(ReportCsv, TwoPollsInOneMinuteKeepBothPollsRows)
{
    // File names carry the time only to the minute. With the clock held at 10:15 both polls get
    // h2403051015_pb_004321.csv, so the second opening must add to the file and not start it
    // afresh.
    FixedClock clock(QStringLiteral("05.03.2024 10:15:00"));
    St().CsvFlags.fill(1);
    St().ListSep = u',';
    for (const char* line : {"first poll", "second poll"}) {
        PollTrack::OpenPollCsv(u'h', QStringLiteral("pb_004321"));
        ASSERT_TRUE(PollTrack::CsvOn());
        PollTrack::WritePollCsvLine(QString::fromLatin1(line));
        PollTrack::ClosePollCsv();
    }
    EXPECT_EQ(fileLines(QStringLiteral("Ques_CSV/h2403051015_pb_004321.csv")),
              (QStringList{"first poll", "second poll"}));
}

TEST_F(ReportCsv, APollCsvThatCannotBeMadeIsARedPollLogLineDuringAPoll)
{
    St().CsvFlags.fill(1);
    // A plain file under the folder's name makes it impossible to create the folder or anything in
    // it.
    folder.write(QStringLiteral("Ques_CSV"), "a file where the folder should be");
    // While PollRegime is 1 the failure goes to the poll log and no message box appears, so a
    // running poll is not held up by a window. It is put back to 0 right after the opening.
    St().PollRegime = 1;
    PollTrack::OpenPollCsv(u'd', QStringLiteral("pb_004321"));
    St().PollRegime = 0;
    EXPECT_FALSE(PollTrack::CsvOn());
    ASSERT_EQ(msgs.pollLines.size(), 1u);
    EXPECT_TRUE(msgs.pollLines[0].first.startsWith(QStringLiteral("Не вдалося створити файл CSV: ")));
    EXPECT_TRUE(msgs.pollLines[0].second);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ReportCsv, EveryReportWriterIsCopiedWhileTheReportCsvIsOpen)
{
    // The report file has to be open as well: the writers send each line there and copy it to the
    // CSV only while that is open. "|after|", written once the CSV is closed, therefore does not
    // reach it.
    ASSERT_TRUE(OpenReportFile());
    CreateStatCsv(folder.path(QStringLiteral("Stat_CSV/x.csv")));
    ASSERT_TRUE(StatCsvOpen());
    WriteReportLine(QStringLiteral("|a|b|"));
    WriteCharLine(u'-', 3);
    EXPECT_TRUE(CloseStatCsv());
    WriteReportLine(QStringLiteral("|after|"));
    EXPECT_EQ(fileLines(QStringLiteral("Stat_CSV/x.csv")), (QStringList{"a,b,", "---"}));
}

TEST_F(ReportCsv, TheCsvWindowNamesTheFileRunsTheReportAndSaysItIsWritten)
{
    RepChoices().object = RepObject::Cor;
    RepChoices().corIdent = QStringLiteral("pb_004321");
    RepChoices().statArchive = StatArchive::Hour;
    QString proposed;
    RepDialogs().saveFileName = [&](QWidget*, const QString& start, const QString&) {
        proposed = start;
        return folder.path(QStringLiteral("Stat_CSV/mine.txt"));
    };
    bool cancelledOnce = false;
    // ShowCSV opens the window through this runner, which presses its buttons in place of a user.
    // Any other dialog runs as usual.
    SetModalRunner([&](QDialog& d) {
        auto* w = dynamic_cast<TfCSV*>(&d);
        if (!w)
            return d.exec();
        d.show();
        w->CheckBox_Result->setChecked(false);
        QTest::mouseClick(w->BitBtn_Yes, Qt::LeftButton);
        // The window may close some time after the click, once the report has run, so the result
        // is read only when it is hidden or 20 seconds have passed.
        EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 20000));
        // Despite its name, this records that the CSV window was reached. Without it, a ShowCSV
        // that opened nothing would be harder to tell from a failed report.
        cancelledOnce = true;
        return d.result();
    });
    ShowCSV();
    ASSERT_TRUE(cancelledOnce);
    // The offered name is the identifier, a letter for the archive (h for Hour) and today's date.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Stat_CSV/pb_004321_h") + TodayYYMMDD())) << proposed.toStdString();
    EXPECT_FALSE(StatCsvTotals());
    EXPECT_TRUE(folder.exists(QStringLiteral("Stat_CSV/mine.csv")));
    EXPECT_TRUE(msgs.texts().contains(QStringLiteral("Файл \"") + QDir::toNativeSeparators(folder.path("Stat_CSV/mine.csv"))
                                      + QStringLiteral("\" ЗАПИСАНИЙ")))
        << msgs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(StatCsvOpen());
}

// A full disk (/dev/full under the chosen name) cuts the file: the window
// says the write failed instead of "ЗАПИСАН".
TEST_F(ReportCsv, AFileThatTheReportCannotFillIsAWriteError)
{
    // A report from the grids whose lines go to the CSV file too.
    fillGrid(int(ArchiveKind::Monthly), 1);
    // Replaces the monthly grid writer with one that makes about 40 KB of CSV and returns true.
    // The report itself thus counts as successful, and the error can come only from writing the
    // file.
    SetReportSeam(QStringLiteral("PrintMonthlyFromGrid"), [] {
        for (int i = 0; i < 2000; ++i)
            WriteReportLine(QStringLiteral("| 01.03.2024 | %1 |").arg(i));
        return true;
    });
    RepChoices().content = RepContent::Data;
    RepChoices().period = RepPeriod::Month;
    RepChoices().begDate = RepChoices().endDate = QDate(2024, 3, 1);
    RepChoices().object = RepObject::Cor;
    RepChoices().corIdent = QStringLiteral("004321");
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("Stat_CSV"))));
    // On Linux /dev/full can be opened but refuses every write for lack of space. The folder is
    // made first because a link cannot be created in a missing one.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder.path(QStringLiteral("Stat_CSV/full.csv"))));
    RepDialogs().saveFileName = [&](QWidget*, const QString&, const QString&) {
        // Given without an extension; .csv is added, which leads to the link made above.
        return folder.path(QStringLiteral("Stat_CSV/full"));
    };
    SetModalRunner([&](QDialog& d) {
        auto* w = dynamic_cast<TfCSV*>(&d);
        if (!w)
            return d.exec();
        d.show();
        QTest::mouseClick(w->BitBtn_Yes, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 20000));
        return d.result();
    });
    ShowCSV();
    const QString path = QDir::toNativeSeparators(folder.path("Stat_CSV/full.csv"));
    // This shorter word is also the beginning of "ЗАПИСАНИЙ", so the check rules out the success
    // message in either form.
    EXPECT_FALSE(msgs.texts().join(u'\n').contains(QStringLiteral("ЗАПИСАН"))) << msgs.texts().join(u'\n').toStdString();
    ASSERT_FALSE(msgs.boxes.empty());
    EXPECT_EQ(msgs.boxes.back().text, QStringLiteral("Помилка запису файлу: ") + path);
    EXPECT_EQ(msgs.boxes.back().icon, MsgIcon::Error);
}

TEST_F(ReportCsv, APollCsvOnAFullDiskIsAWriteError)
{
    // The fixed time makes the file name predictable, so the link can be in place before the poll
    // CSV is opened.
    FixedClock clock(QStringLiteral("05.03.2024 10:15:00"));
    St().CsvFlags.fill(1);
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("Ques_CSV"))));
    const QString name = folder.path(QStringLiteral("Ques_CSV/h2403051015_004321.csv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), name));
    PollTrack::OpenPollCsv(u'h', QStringLiteral("004321"));
    ASSERT_TRUE(PollTrack::CsvOn());
    PollTrack::WritePollCsvLine(QStringLiteral("a row"));
    PollTrack::ClosePollCsv();
    // Opening succeeds and the failure shows up only in writing or closing. No poll is running, so
    // it is told in a box, and just once.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.endsWith(QDir::toNativeSeparators(name))) << msgs.boxes[0].text.toStdString();
    EXPECT_TRUE(msgs.boxes[0].text.contains(QStringLiteral("CSV"))) << msgs.boxes[0].text.toStdString();
}

// The identifier pasted into the poll CSV's name keeps only what a file
// name may hold: the file stays in Ques_CSV whatever a table held.
TEST_F(ReportCsv, APollCsvNameStaysInItsFolder)
{
    FixedClock clock(QStringLiteral("05.03.2024 10:15:00"));
    St().CsvFlags.fill(1);
    // Slashes and the dots of "../" are dropped while letters and digits stay, so "/etc/passwd"
    // becomes etcpasswd and cannot lead to another folder.
    for (const auto& [id, file] : {std::pair{"../../004321", "h2403051015_004321.csv"},
                                   std::pair{"/etc/passwd", "h2403051015_etcpasswd.csv"},
                                   std::pair{"Nw004321", "h2403051015_Nw004321.csv"}}) {
        PollTrack::OpenPollCsv(u'h', QString::fromLatin1(id));
        ASSERT_TRUE(PollTrack::CsvOn()) << id;
        PollTrack::WritePollCsvLine(QStringLiteral("a row"));
        PollTrack::ClosePollCsv();
        EXPECT_TRUE(folder.exists(QStringLiteral("Ques_CSV/") + QString::fromLatin1(file))) << id;
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ReportCsv, CancellingTheCsvWindowWritesNoFile)
{
    SetModalRunner([](QDialog& d) {
        auto* w = dynamic_cast<TfCSV*>(&d);
        d.show();
        QTest::mouseClick(w->BitBtn_No, Qt::LeftButton);
        return d.result();
    });
    ShowCSV();
    // The folder itself may exist; the check fails only if something is in it.
    EXPECT_FALSE(QDir(folder.path(QStringLiteral("Stat_CSV"))).exists()
                 && !QDir(folder.path(QStringLiteral("Stat_CSV"))).isEmpty());
    EXPECT_TRUE(msgs.boxes.empty());
}

} // namespace

namespace {

TEST_F(ReportCsv, TheCsvWindowFitsInEveryLanguage)
{
    for (int lang : {1, 2, 3}) {
        // Set before the window is built, and each language gets a new window, so no caption is
        // carried over from the previous one.
        St().LanguageIndex = std::uint8_t(lang);
        TfCSV w;
        w.show();
        const QString shot = QStringLiteral("csv-%1").arg(lang);
        SaveShot(&w, shot);
        const QStringList problems = FitProblems(&w);
        EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
    }
}

} // namespace
