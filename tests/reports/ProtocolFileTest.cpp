// The report protocol file: a corrector window written and loaded back, the
// refusals of foreign or broken files, the text file, and the load/save
// window the corrector window's file menu opens.
#include "support/Fit.h"
#include "support/Support.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "common/Win1251.h"
#include "database/ParamFile.h"
#include "platform/ModalRunner.h"
#include "reports/ProtocolFile.h"
#include "reports/ZagrFileWindow.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QListView>
#include <QProgressBar>
#include <QUrl>
#include <QTimer>

namespace {

// Starts each test with the same filled corrector window and with empty archive grids. Tests add
// rows, write or forge Report/a.prt in the test folder, and compare what the program loads from
// it. The window, the grids and the hooks are shared by the whole program, hence the clearing
// before and after.
class ProtocolFileTest : public SornTest {
protected:
    // Counts the calls that reset the corrector window, which a refused load must make and a good
    // one must not; dbWrites collects the kinds of the database writes started.
    int resets = 0;
    std::vector<std::uint8_t> dbWrites;

    void SetUp() override
    {
        CorrWin().clear();
        ResetClassicState();
        CorrectGrids().SetArchiveGridHeaders(2);
        // Rows left by another test would end up in the file written here, so each grid is emptied
        // first.
        for (int k = 0; k < ArchiveKindCount; ++k)
            CorrectGrids().grid(ArchiveKind(k)).clearRecords();
        CorrView& v = CorrWin();
        v.setText("StaticText1", "004321");
        v.setText("LabeledEdit29", "Облгаз");
        v.setText("LabeledEdit28", "Дільниця 3");
        v.setText("ComboBox2", "G65");
        v.setText("LabeledEdit12", "заметка");
        v.setText("StaticText2", "Корректор  W44s 2264");
        v.setText("MaskEdit1", "01.03.2024");
        v.setText("MaskEdit2", "10:00");
        v.setText("StaticText37", "12:34");
        v.setText("StaticText13", "3.61");
        // Each parameter row gets a text with its own number, so a row that comes back in the
        // wrong place is noticed.
        for (int k = 0; k < ParamRowCount; ++k)
            Cls().ParRowTexts[std::size_t(k)] = ToCp1251(QStringLiteral("ряд%1").arg(k));
        St().ReadItemFlags.fill(0);
        // Flags 0, 2, 3 and 26 are written as 27 characters that begin with 1011 and end with 1.
        // The gap at 1 and the last place would show a shift by one.
        for (int k : {0, 2, 3, 26})
            St().ReadItemFlags[std::size_t(k)] = 1;
        ParamFileHook().ResetCorrectWindow = [this] { ++resets; };
        CorrHook().startDbWrite = [this](std::uint8_t kind) { dbWrites.push_back(kind); };
    }
    // The hooks hold a pointer to this fixture, so they must be replaced before it is destroyed.
    void TearDown() override
    {
        ParamFileHook() = ParamFileHooks{};
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
        CorrWin().clear();
        ResetClassicState();
    }

    static ArchiveGrid& grid(ArchiveKind k) { return CorrectGrids().grid(k); }
    static void addRow(ArchiveKind k, const QStringList& cells)
    {
        ArchiveGrid& g = grid(k);
        // Asking for the row after the present count appends. Records begin at row 1, so the first
        // added row is read back as cell(1, c).
        const int row = g.beginRecordRow(g.recordCount());
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(row, c, cells[c]);
    }
    QString prt(const QString& name = QStringLiteral("a.prt")) const { return folder.path("Report/" + name); }
    // The record texts of a file.
    static QStringList records(const QByteArray& file)
    {
        QStringList out;
        // Steps through whole records and drops an incomplete one at the end, so a test that cares
        // about the length has to check it separately.
        for (qsizetype pos = 0; pos + ParamRecordSize <= file.size(); pos += ParamRecordSize)
            out << FromCp1251(DecodeParamRecordText(file.mid(pos, ParamRecordSize)));
        return out;
    }
    // The reverse of records(): one record for each text, with nothing added or checked. That lets
    // a test build files with missing or misplaced parts.
    static QByteArray encode(const QStringList& texts)
    {
        QByteArray bytes;
        for (const QString& t : texts)
            bytes += EncodeParamRecord(ToCp1251(t));
        return bytes;
    }
    // The ten header records of the window above.
    QStringList header() const
    {
        QStringList texts;
        const QString items[] = {"004321", "Облгаз", "Дільниця 3", "G65", "заметка",
                                 "Корректор  W44s 2264", "01.03.2024", "10:00", "12:34"};
        for (const QString& t : items)
            texts << QChar(0x0B) + t;
        // The tenth record has all 27 flags set, unlike the window from SetUp(). Tests comparing
        // with a written file therefore take the first nine and add the real flags.
        texts << QChar(0x0B) + QString(27, u'1');
        return texts;
    }
};

TEST_F(ProtocolFileTest, AWindowWrittenAndLoadedBackIsTheSameWindow)
{
    addRow(ArchiveKind::Hourly, {"00001", "01.03.2024", "09:00", "1.5", "2 5", "0", "0", "1.2"});
    addRow(ArchiveKind::Hourly, {"00002", "01.03.2024", "10:00", "1.75"});
    // Columns 3 to 13 get their own number as text, which brings the row to 14 cells; the next two
    // are then columns 14 and 15.
    QStringList day{"00001", "29.02.2024", "10:00"};
    while (day.size() < 14)
        day << QString::number(day.size());
    day << "1234567890" << "";   // a full-width energy cell, an empty column 15
    addRow(ArchiveKind::Daily, day);
    addRow(ArchiveKind::Monthly, {"00001", "01.02.2024", "10:00", "99"});
    addRow(ArchiveKind::Alarm, {"00001", "01.03.2024", "08:15", "0001"});
    addRow(ArchiveKind::Interventions, {"00001", "01.03.2024", "08:16", "x"});
    addRow(ArchiveKind::Operative, {"00001", "01.03.2024", "08:17", "y"});
    addRow(ArchiveKind::Service, {"00001", "01.03.2024", "08:18", "z"});

    int maximum = 0, steps = 0;
    // The two callbacks get the expected maximum and one call per step. The steps must equal the
    // number of records written.
    ASSERT_TRUE(SaveProtocolFile(prt(), {[&](int m) { maximum = m; }, [&] { ++steps; }}));
    const QByteArray file = folder.read("Report/a.prt");
    EXPECT_EQ(file.size() % ParamRecordSize, 0);
    EXPECT_EQ(steps, file.size() / ParamRecordSize);
    // A grid counts its records plus two: 2 + 2 for the hourly one and 1 + 2 for each of the other
    // five, 19 in all, so the maximum is 163. Seven archives got rows, but only six count here.
    EXPECT_EQ(maximum, 4 + 3 + 3 + 3 + 3 + 3 + 144);   // rows of the six main grids + 144
    const QStringList recs = records(file);
    EXPECT_EQ(recs.mid(0, 10), header().mid(0, 9) << QChar(0x0B) + QStringLiteral("101100000000000000000000001"));
    EXPECT_EQ(recs[10], QChar(0x0C) + QStringLiteral("3.61"));
    EXPECT_EQ(recs[11], QChar(0x0C) + QStringLiteral("0"));
    EXPECT_EQ(recs[14], QString(51, u'-'));
    EXPECT_EQ(recs[15], QStringLiteral("часовой архив"));
    // A row record starts with its marker, then come cells filled up to ten characters, each
    // closed by a bar. The blank in "2 5" is still in the file; it is lost only on loading.
    EXPECT_TRUE(recs[17].startsWith(QChar(0x01) + QStringLiteral("00001     |01.03.2024|09:00     |1.5       |2 5")));
    // Column 14 of the daily row goes into a record of its own, without filling and without a
    // closing bar.
    EXPECT_TRUE(recs.contains(QChar(0x0E) + QStringLiteral("1234567890")));

    // Another window in between: everything comes from the file.
    CorrWin().clear();
    ResetClassicState();
    for (int k = 0; k < ArchiveKindCount; ++k)
        grid(ArchiveKind(k)).clearRecords();
    // All flags are set, not cleared, so that flag 1 being 0 after the load proves the file's
    // flags replaced them.
    St().ReadItemFlags.fill(1);
    ASSERT_TRUE(LoadProtocolFile(prt()));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('\n').toStdString();
    // The window is then filled from the parameter texts, which all came back.
    EXPECT_EQ(CorrWin().text("StaticText13"), "3.61");
    for (int k = 0; k < ParamRowCount; ++k)
        EXPECT_EQ(Cls().ParRowTexts[std::size_t(k)], ToCp1251(QStringLiteral("ряд%1").arg(k))) << k;
    // The file's flags, then every archive whose grid holds rows.
    for (int k : {0, 2, 3, 4, 5, 6, 8, 9, 26})
        EXPECT_EQ(St().ReadItemFlags[std::size_t(k)], 1) << k;
    EXPECT_EQ(St().ReadItemFlags[1], 0);

    EXPECT_EQ(grid(ArchiveKind::Hourly).recordCount(), 2);
    EXPECT_EQ(grid(ArchiveKind::Hourly).cell(1, 4), "25");   // blanks inside cells do not survive
    EXPECT_EQ(grid(ArchiveKind::Hourly).cell(2, 3), "1.75");
    EXPECT_EQ(grid(ArchiveKind::Daily).recordCount(), 1);
    EXPECT_EQ(grid(ArchiveKind::Daily).cell(1, 14), "1234567890");   // the last character kept
    // The empty cell does not come back empty: the loaded grid shows two dashes.
    EXPECT_EQ(grid(ArchiveKind::Daily).cell(1, 15), "--");
    for (ArchiveKind k : {ArchiveKind::Monthly, ArchiveKind::Alarm, ArchiveKind::Interventions,
                          ArchiveKind::Operative, ArchiveKind::Service})
        EXPECT_EQ(grid(k).recordCount(), 1) << int(k);
    EXPECT_EQ(grid(ArchiveKind::Service).cell(1, 3), "z");
    EXPECT_EQ(resets, 0);
}

TEST_F(ProtocolFileTest, NextCellTakesTheLastCellToTheEndOfTheText)
{
    struct Case {
        QString text;
        QStringList cells;
    };
    // In the first case the leading marker and the blanks go, giving "ab" and "c", and the
    // exhausted text then gives "". In the second no bar follows, so the cell must reach the end
    // of the text with its last 0 kept.
    const Case cases[] = {
        {QChar(0x01) + QStringLiteral("a b       |c         |"), {"ab", "c", ""}},
        {QChar(0x0E) + QStringLiteral("1234567890"), {"1234567890", ""}},
        {QString(), {"", ""}},
    };
    for (const Case& c : cases) {
        // NextPrtCell() takes the cell off the text it is given, so it works on a copy and the
        // case stays whole for the failure message.
        QString text = c.text;
        QStringList got;
        for (int i = 0; i < c.cells.size(); ++i)
            got << NextPrtCell(text);
        EXPECT_EQ(got, c.cells) << c.text.toStdString();
    }
}

TEST_F(ProtocolFileTest, BrokenAndForeignFilesAreRefusedWithTheirMessage)
{
    const QString hourlyCaption = QStringLiteral("N         |Дата      |Время     |a|b|c|Vсч       |");
    // A complete header and one parameter record. The first two cases spoil only what follows, so
    // their refusal cannot come from the header.
    const QStringList good = header() << QChar(0x0C) + QStringLiteral("3.6");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
        int resets;
    };
    const QString path = prt();
    // Each case breaks one rule and expects one message. The garbage is 1000 bytes, five whole
    // records of 200, so its length is right and only the content can give it away. The empty file
    // has no odd bytes either and must still be refused.
    const Case cases[] = {
        {"a length of 200 n + 7", encode(good) + QByteArray(7, 'x'),
         QStringLiteral("ОШИБКА!!! ФОРМАТА ФАЙЛА :") + path, 1},
        {"the hourly captions of the second program",
         encode(QStringList(good) << QString(51, u'-') << QStringLiteral("часовой архив") << hourlyCaption),
         QStringLiteral("Ошибка формата !!! Попробуйте прочитать файл прогр. \"ZeptR\""), 1},
        {"an hourly row before the ninth header field",
         encode(header().mid(0, 6) << QChar(0x01) + QStringLiteral("00001     |")),
         QStringLiteral("Ошибка формата !!! Попробуйте прочитать файл прогр. \"Zept\""), 1},
        {"a parameter block before the ninth header field",
         encode(header().mid(0, 8) << QChar(0x0C) + QStringLiteral("3.6")),
         QStringLiteral("Ошибка формата !!! Попробуйте прочитать файл прогр. \"Zept\""), 1},
        {"a version that names no model",
         encode(header().mid(0, 5) << QChar(0x0B) + QStringLiteral("???")),
         QStringLiteral("Ошибка! Версия не определена!!!"), 1},
        {"garbage", QByteArray(1000, 'x'), QStringLiteral("ОШИБКА!!! ФОРМАТА ФАЙЛА :") + path, 1},
        {"an empty file", QByteArray(), QStringLiteral("ОШИБКА!!! ФОРМАТА ФАЙЛА :") + path, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("Report/a.prt", c.bytes);
        msgs.boxes.clear();
        // Set back in each round, since the hook keeps adding to the same counter; each refusal
        // must reset the window exactly once.
        resets = 0;
        EXPECT_FALSE(LoadProtocolFile(path));
        EXPECT_EQ(msgs.texts(), QStringList{c.message});
        EXPECT_EQ(resets, c.resets);
    }
    // A missing file has its own message, that of a failed opening and not that of a bad format.
    msgs.boxes.clear();
    EXPECT_FALSE(LoadProtocolFile(folder.path("Report/none.prt")));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("ОШИБКА!!! ОТКРЫТИЯ ФАЙЛА :") + folder.path("Report/none.prt")});
}

TEST_F(ProtocolFileTest, ALongParameterTextWarnsAndIsStillUsed)
{
    const QString longText(40, u'п');
    // Two parameter records, the short one at index 0 and the long one at index 1. The warning
    // counts from zero too, so it says 1, and the text is still stored uncut.
    folder.write("Report/a.prt", encode(header() << QChar(0x07) + QStringLiteral("ok") << QChar(0x07) + longText));
    EXPECT_TRUE(LoadProtocolFile(prt()));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("ОШИБКА!!! длины строки :1: ") + longText});
    EXPECT_EQ(FromCp1251(Cls().ParRowTexts[1]), longText);
}

TEST_F(ProtocolFileTest, ARowPastTheRecordIsCutAndNamedInAWarning)
{
    ArchiveGrid& g = grid(ArchiveKind::Operative);
    // At the eleven characters a cell takes in the hourly rows, 25 cells come to 275, more than a
    // record of 200. The save still succeeds, warns once with the archive and row number, and the
    // file stays a whole number of records.
    g.setColCount(25);
    QStringList cells;
    for (int c = 0; c < 25; ++c)
        cells << QString::number(c);
    addRow(ArchiveKind::Operative, cells);
    ASSERT_TRUE(SaveProtocolFile(prt()));
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.endsWith(QStringLiteral("оперативный архив 1"))) << msgs.boxes[0].text.toStdString();
    EXPECT_EQ(folder.read("Report/a.prt").size() % ParamRecordSize, 0);
}

TEST_F(ProtocolFileTest, TheTextFileHoldsTheHeaderTheParametersAndTheGrids)
{
    addRow(ArchiveKind::Hourly, {"00001", "01.03.2024", "09:00", "1.5"});
    ASSERT_TRUE(WriteTextReportFile(folder.path("Text/t.txt")));
    const QByteArray bytes = folder.read("Text/t.txt");
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QStringList lines = FromCp1251(bytes).split(QStringLiteral("\r\n"));
    // A label is filled up to 25 characters and parted from its value by a tab, so a changed label
    // keeps the column only up to that length.
    EXPECT_EQ(lines[0], QStringLiteral("Номер корректора").leftJustified(25) + u'\t' + "004321");
    EXPECT_EQ(lines[8], QStringLiteral("Vбат. кор. ").leftJustified(25) + u'\t' + "3.61");
    const int params = int(lines.indexOf(QStringLiteral("параметры корректора")));
    // indexOf() gives -1 for a missing caption, and the positions below would then point at wrong
    // lines.
    ASSERT_GT(params, 0);
    // 49 parameter lines stand between the caption and the dashes. They are not simply the stored
    // rows in order: the first shows row 45 and the last row 100, each matched together with its
    // tab.
    EXPECT_EQ(lines.indexOf(QString(51, u'-'), params), params + 1 + 49);
    EXPECT_TRUE(lines[params + 1].endsWith(QStringLiteral("\tряд45")));
    EXPECT_TRUE(lines[params + 49].endsWith(QStringLiteral("\tряд100")));
    // The first row stands two lines below the archive's name. Cells are filled to ten characters
    // as in the protocol file, but a tab parts them.
    const int hourly = int(lines.indexOf(QStringLiteral("часовой архив")));
    EXPECT_TRUE(lines[hourly + 2].startsWith(QStringLiteral("00001     \t01.03.2024\t09:00     \t1.5       \t")))
        << lines[hourly + 2].toStdString();
}

TEST_F(ProtocolFileTest, TheLoadWindowLoadsShowsProgressAndHandsTheReadToTheDatabase)
{
    ASSERT_TRUE(SaveProtocolFile(prt()));
    CorrWin().clear();
    St().DBEnabled = true;
    // ReadSource decides what the window does with the file: 1 loads it here, and 2 saves it in
    // the next test.
    Corr().ReadSource = 1;
    Corr().PrtFilePath = prt();
    int gaugeMax = 0;
    // The window works from its own timer and closes itself, so the runner only shows it and waits
    // until it is gone. The progress bar's maximum is read here, while the dialog still exists.
    SetModalRunner([&](QDialog& d) {
        d.show();
        EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }));
        gaugeMax = d.findChild<QProgressBar*>("Gauge1")->maximum();
        return d.result();
    });
    // The texts set by SetUp() are wiped, so that row 5 can only have come from the file.
    Cls().ParRowTexts.fill({});
    ShowZagrFile(QStringLiteral("Файл:") + prt());
    EXPECT_EQ(Cls().ParRowTexts[5], ToCp1251("ряд5"));
    // The maximum is the file size divided by 150 and rounded: a file of 6000 bytes would give 40.
    EXPECT_EQ(gaugeMax, int(std::lround(double(QFileInfo(prt()).size()) / 150.0)));
    EXPECT_EQ(dbWrites, std::vector<std::uint8_t>{4});
}

TEST_F(ProtocolFileTest, ASaveThatCannotBeWrittenSaysSo)
{
    // A folder of that name makes the writing fail whatever the rights. Exactly one message may
    // follow, and no database write may start.
    QDir().mkpath(prt());   // a folder where the file should be
    Corr().ReadSource = 2;
    Corr().PrtFilePath = prt();
    SetModalRunner([](QDialog& d) {
        d.show();
        EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }));
        return d.result();
    });
    ShowZagrFile(QStringLiteral("Файл:") + prt());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("ОШИБКА ЗАПИСИ ФАЙЛА ОТЧЕТА")});
    EXPECT_TRUE(dbWrites.empty());
}

} // namespace

namespace {

TEST_F(ProtocolFileTest, TheLoadWindowAndTheFolderBrowserFitInEveryLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        TZagrFile load(QStringLiteral("Файл:") + folder.path("Report/a_very_long_protocol_file_name_004321.prt"));
        load.show();   // as the modal showing does, before its first tick
        ASSERT_TRUE(WaitUntil([&load] { return !load.Label1->text().isEmpty(); }));
        // The file named above is not there, so the timer is stopped before it starts the load;
        // otherwise messages could come up and the window could close before its picture is taken.
        load.Timer_Start->stop();
        folder.write("Excel/k1.xlsx", "x");
        TViewDir browser;
        browser.findChild<QAction*>("xls1")->trigger();
        QListView* list = browser.ShellListView1;
        // The file list is filled in the background, so the rows have to be awaited before
        // index(0, 0) is valid. The same file is written again for each language, so the count
        // stays 1.
        ASSERT_TRUE(WaitUntil([list] { return list->model()->rowCount(list->rootIndex()) == 1; }));
        // Opening a file does not depend on the language, so one round is enough.
        if (lang == 1) {
            std::vector<QUrl> opened;
            SetDesktopOpener([&opened](const QUrl& url) {
                opened.push_back(url);
                return true;
            });
            emit list->activated(list->model()->index(0, 0, list->rootIndex()));
            // The opener holds the local list by reference and must be taken out before this block
            // ends.
            SetDesktopOpener({});
            EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(folder.path("Excel/k1.xlsx"))});
        }
        for (QWidget* w : std::initializer_list<QWidget*>{&load, &browser}) {
            w->show();
            const QString shot = QStringLiteral("%1-%2").arg(w->objectName()).arg(lang);
            SaveShot(w, shot);
            const QStringList problems = FitProblems(w);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
        }
    }
}

} // namespace
