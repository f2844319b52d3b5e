// The spreadsheet export: the workbook read back as a spreadsheet program
// reads it (the zip, the sheet list, the cells), the parameter sheet of each
// model line, and the export window as the user drives it: the archives
// ticked, the save dialog, the overwrite question, "Стоп" and a failed write.
#include "ReportFixture.h"
#include "support/Fit.h"
#include "support/Xlsx.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/MeterCoefs.h"
#include "common/NumConv.h"
#include "platform/ModalRunner.h"
#include "reports/ExcelExport.h"
#include "reports/PrXlsWindow.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// The modal runner is entered twice during an export: first for the export window, then again for
// the save dialog that the window opens while drive is clicking in it. Every test that shows the
// window must set drive first, because calling an empty std::function throws.
class ExcelExport : public ReportTest {
protected:
    QStringList opened;         // files handed to the desktop
    QString nextFile;           // what the save dialog answers; empty cancels it
    // Counts cancelled save dialogs as well as accepted ones.
    int dialogs = 0;
    // Called from inside the modal runner, so it finishes before ShowPrXls returns. It usually
    // captures locals by reference and must therefore be set anew before each ShowPrXls.
    std::function<void(TPrXls&)> drive;

    ExcelExport()
    {
        St().LanguageIndex = 2;
        // The captions are row 0 of a grid and take part in the comparison of sheets with grids,
        // so they are filled before any test adds records.
        CorrectGrids().SetArchiveGridHeaders(2);
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
        CorrWin().setText(QStringLiteral("LabeledEdit29"), QStringLiteral("Облгаз"));
        // Keeps the path instead of starting a desktop program, so a test can tell which file was
        // opened and how often.
        SetDesktopOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // The file dialog is tested for first and is never executed: its answer is set from
        // nextFile. Any dialog that is neither a file dialog nor the export window runs its own
        // loop as usual.
        SetModalRunner([this](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                ++dialogs;
                if (nextFile.isEmpty())
                    return int(QDialog::Rejected);
                fd->selectFile(nextFile);
                return int(QDialog::Accepted);
            }
            auto* w = dynamic_cast<TPrXls*>(&d);
            if (!w)
                return d.exec();
            // Shown without exec, so control comes straight back and drive can click. Whether the
            // window closed itself is then read from isVisible, and its result is passed on as
            // exec would do.
            d.show();
            drive(*w);
            return d.result();
        });
    }
    ~ExcelExport() override
    {
        // Both hooks hold this, so they must be emptied before the fixture goes away.
        SetModalRunner({});
        SetDesktopOpener({});
    }

    // Appends to whatever the grid already holds; it doesn't clear it. Record n = 0 becomes
    // "00001", "00:00", "1.25", and n = 29 becomes "00030", "05:00", "30.25": the hour wraps at 24
    // while the date stays the same.
    static void fill(ArchiveKind kind, int records)
    {
        ArchiveGrid& g = CorrectGrids().grid(kind);
        for (int n = 0; n < records; ++n) {
            // The current record count is the index of the next record, so it has to be read again
            // on each pass.
            const int row = g.beginRecordRow(g.recordCount());
            g.setCell(row, 0, QStringLiteral("%1").arg(n + 1, 5, 10, QChar(u'0')));
            g.setCell(row, 1, QStringLiteral("01.03.2024"));
            g.setCell(row, 2, QStringLiteral("%1:00").arg(n % 24, 2, 10, QChar(u'0')));
            g.setCell(row, 3, QString::number(1.25 + n));
            g.setCell(row, 4, QStringLiteral("0001"));   // a code that must stay text
        }
    }
    // Rows 0 .. rowCount − 2 of a grid, trailing empty cells dropped, as a
    // sheet shows them.
    static QList<QStringList> shown(const ArchiveGrid& g)
    {
        QList<QStringList> rows;
        // The last grid row is left out. For 30 records the sheet is expected to have 31 rows, the
        // captions and the records, which means a grid of 32 rows with one spare at the end.
        for (int r = 0; r + 1 < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.colCount(); ++c)
                cells << g.cell(r, c);
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            rows << cells;
        }
        return rows;
    }
    // Cells are trimmed before rows, because a row of empty strings counts as empty only once its
    // cells are gone. An empty row between filled ones stays, so a shifted record still shows up
    // as a difference.
    static QList<QStringList> trimmed(QList<QStringList> rows)
    {
        for (QStringList& cells : rows)
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
        while (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast();
        return rows;
    }
    QString excel(const QString& name) const { return folder.path(QStringLiteral("Excel/") + name); }
    // Shows the window with only the given archives ticked and clicks "Запись".
    void exportWith(const std::array<bool, XlsArchiveSheets>& ticked, bool& closed)
    {
        // The reference captures hold because drive runs within the ShowPrXls call below. If drive
        // were not reached, closed would keep the caller's value.
        drive = [&](TPrXls& w) {
            QCheckBox* boxes[] = {w.CheckBox1, w.CheckBox2, w.CheckBox3, w.CheckBox4, w.CheckBox5, w.CheckBox6};
            for (int k = 0; k < XlsArchiveSheets; ++k)
                boxes[k]->setChecked(ticked[std::size_t(k)]);
            QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
            // The click returns after its handler has finished, so a window still visible here has
            // refused or failed the export.
            closed = !w.isVisible();
        };
        ShowPrXls();
    }
};

// The labels (column A) of the parameter sheet and the value beside one.
QStringList labels(const XlsxSheet& s)
{
    QStringList out;
    // An empty row gives an empty label instead of being skipped, so index i in the result is row
    // i of the sheet.
    for (const QStringList& row : s.rows)
        out << row.value(0);
    return out;
}
// Takes the first row with this label. A missing row gives "<no row>", while a row without a
// second cell gives an empty string, which is what the heading rows are expected to have.
QString valueOf(const XlsxSheet& s, const QString& label)
{
    for (const QStringList& row : s.rows)
        if (row.value(0) == label)
            return row.value(1);
    return QStringLiteral("<no row>");
}

TEST_F(ExcelExport, TheWorkbookHoldsTheParametersAndTheTickedArchivesAsText)
{
    // Thirty hourly records run past midnight, so the clock column repeats while the record number
    // goes on.
    fill(ArchiveKind::Hourly, 30);
    fill(ArchiveKind::Alarm, 2);
    fill(ArchiveKind::Operative, 1);
    // The daily grid keeps only its captions.
    struct Case {
        const char* file;
        // In the order of the six check boxes, which is also the order of the archive sheets.
        // Left-out entries are false, so {} ticks nothing.
        std::array<bool, XlsArchiveSheets> ticked;
        // The parameter sheet comes first whatever is ticked, and is the whole workbook when
        // nothing is.
        QStringList sheets;
    };
    const Case cases[] = {
        {"hour", {true, false, false, false, false, false}, {"Параметры", "Часовой"}},
        {"all", {true, true, true, true, true, true},
         {"Параметры", "Часовой", "Суточный", "Месячный", "Аварийный", "Вмешательств", "Оперативный"}},
        {"none", {}, {"Параметры"}},
        {"two", {false, false, false, true, false, true}, {"Параметры", "Аварийный", "Оперативный"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each case, so the check below also catches a file opened twice.
        opened.clear();
        nextFile = excel(QString::fromLatin1(c.file));
        bool closed = false;
        exportWith(c.ticked, closed);
        EXPECT_TRUE(closed);
        // The name is typed without a suffix and the export is expected to add it.
        const QString path = nextFile + QStringLiteral(".xlsx");
        EXPECT_EQ(opened, QStringList{path});
        const XlsxBook book = ReadXlsx(path);
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        EXPECT_EQ(book.names(), c.sheets);
        // A code such as "0001" would come back as the number 1 if its cell were stored as a
        // number.
        for (const XlsxSheet& s : book.sheets)
            EXPECT_EQ(s.nonTextCells, 0) << s.name.toStdString();
        for (int k = 0; k < XlsArchiveSheets; ++k) {
            // Name 0 belongs to the parameter sheet, so archive k is looked up as k + 1. An
            // unticked archive has no sheet and is passed over; the list of names above has
            // already checked that it is absent.
            if (const XlsxSheet* s = book.sheet(XlsSheetName(k + 1))) {
                EXPECT_EQ(trimmed(s->rows), shown(CorrectGrids().grid(XlsSheetGrids[std::size_t(k)])))
                    << s->name.toStdString();
            }
        }
    }
    const XlsxBook all = ReadXlsx(excel(QStringLiteral("all.xlsx")));
    ASSERT_NE(all.sheet(QStringLiteral("Суточный")), nullptr);
    EXPECT_EQ(all.sheet(QStringLiteral("Суточный"))->rows.size(), 1);   // the captions alone
    // One caption row and 30 records.
    EXPECT_EQ(all.sheet(QStringLiteral("Часовой"))->rows.size(), 31);
    EXPECT_EQ(all.sheet(QStringLiteral("Часовой"))->rows[1].value(4), "0001");
    // Each case writes a new file name, so not even the overwrite question may appear.
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

// BuildParamSheet and the writer are called directly, without the window. Each case sets the model
// flags, then checks which rows must be there, with what value, and which must not.
TEST_F(ExcelExport, TheParameterSheetHasTheRowsOfTheModelLine)
{
    St().ModelName = QStringLiteral("W44s");
    CorrWin().setText(QStringLiteral("ComboBox2"), QStringLiteral("G65"));
    CorrWin().setText(QStringLiteral("StaticText_FZL"), QStringLiteral("F123"));
    CorrWin().setText(QStringLiteral("ComboBox9"), QStringLiteral("0.1"));
    CorrWin().setText(QStringLiteral("Edit_ImpRot"), QStringLiteral("7.5"));
    CorrWin().setText(QStringLiteral("LabeledEdit8"), QStringLiteral("3.2"));
    // The value tells which word was read: word k holds k + 0.5, so "1.5" is word 1, "8.5" is word
    // 8, and the factor pairs run from words 13 and 14 to words 39 and 40.
    for (int k = 1; k <= 40; ++k)
        St().ParWords102[std::size_t(k)] = SingleToBytes(float(k) + 0.5f);
    // Here word k holds 2k: the pair "2", "4" is words 1 and 2, and "54", "56" is words 27 and 28.
    for (int k = 1; k <= 28; ++k)
        St().ParWords[std::size_t(k)] = SingleToBytes(float(k) * 2);

    // These labels are padded with spaces to 58 characters, and the comparison includes the
    // padding.
    const auto meter = [](const char* name) { return QString::fromUtf8(name).leftJustified(58); };
    using Rows = std::vector<std::pair<QString, QString>>;   // label, value ("*": any)
    struct Case {
        const char* line;
        std::function<void(ProgramState&)> set;
        Rows present;
        // Matched by the start of the label, so a forbidden row is found whatever unit or padding
        // follows.
        QStringList absentPrefixes;
    };
    const Case cases[] = {
        {"1.02", [](ProgramState& s) { s.Model102 = true; },
         Rows{{"Корректор  W44s", "004321"},
              {"Счетчик  газа    G65", "*"},
              {"Диаметр усл. прохода ", "*"},
              {"КОЭФФИЦИЕНТЫ СЧЕТЧИКА ИРВИС-К-300 ", ""},
              {meter("Размер тела обтекания - d20(м)"), "1.5"},
              {meter("Коэффициент предварительного делителя"), "8.5"},
              {"Поправочные коэффициенты, учитывающие вязкость газа", ""},
              {"Ref", "Kq"},
              {"13.5", "14.5"},
              {"39.5", "40.5"}},
         {"Qtrn", "Qmin, при Q<Qmin ?", "Количество имп", "Учет Qmin<Q<Qtrn"}},
        {"classic", [](ProgramState&) {},
         Rows{{"Количество имп/м.куб ", "0.1"},
              {"Qtrn р.у.(м.куб/час) ", "3.2"},
              {"Qmin, при Q<Qmin ?", "ВЫКЛЮЧЕНО"},
              {"Pmin(кгс/см2)", "*"},
              {"Pconst (кгс/см2)", "*"}},
         {"Диаметр", "КОЭФФИЦИЕНТЫ", "Pбар", "Комплекс", "Vстд.", "Поправочные"}},
        {"1.01 read", [](ProgramState& s) { s.Model101 = s.ParViewDone = true; },
         Rows{{"Комплекс  G65", "F123"},
              {"Количество имп/м.куб ", "7.5"},
              {"Pmin(кгс/см2)", "*"},
              {"Vстд. ОБЩИЙ        (м.куб)", "*"},
              {"Поправочные коэффициенты комплекса ФЗЛ", ""},
              {"Qw", "Kq"},
              {"2", "4"},
              {"54", "56"}},
         {"Корректор", "Счетчик", "Pбар", "КОЭФФИЦИЕНТЫ"}},
        // Without a parameter view the factors are not known.
        {"2.01 unread", [](ProgramState& s) { s.Model201 = true; },
         Rows{{"Комплекс  G65", "F123"}, {"Pбар(кгс/см2)", "*"}, {"Pизб(кгс/см2)", "*"}},
         {"Поправочные", "Qw", "Pmin", "Pmax", "Pconst"}},
    };
    // The unit becomes part of the pressure labels, for example "Pmin(кгс/см2)", so it must be set
    // before the sheets are built.
    Cls().PressUnitText = QStringLiteral("кгс/см2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ProgramState& s = St();
        // St() is shared by all cases; without this a flag set by one case would still hold in the
        // next.
        s.Model101 = s.Model201 = s.Model102 = s.ParViewDone = false;
        c.set(s);
        ArchiveGrid params(2, 64);
        BuildParamSheet(params);
        const QString path = excel(QString::fromLatin1(c.line) + QStringLiteral(".xlsx"));
        // The empty third argument means no archives, so the parameter sheet stands alone.
        ASSERT_EQ(WriteExcelWorkbook(path, params, {}).outcome, XlsOutcome::Written);
        const XlsxBook book = ReadXlsx(path);
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        const XlsxSheet* sheet = book.sheet(QStringLiteral("Параметры"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->rows.value(0).value(0), "ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ");
        const QStringList names = labels(*sheet);
        for (const auto& [label, value] : c.present) {
            EXPECT_TRUE(names.contains(label)) << label.toStdString();
            // "*" asks for the row to exist and leaves its value open.
            if (value != u"*") {
                EXPECT_EQ(valueOf(*sheet, label), value) << label.toStdString();
            }
        }
        for (const QString& prefix : c.absentPrefixes)
            for (const QString& name : names)
                EXPECT_FALSE(name.startsWith(prefix)) << name.toStdString();
    }
}

// The combo is read in the interface language; the workbook is Russian in
// every language: its sheet names, its labels and the Qmin value.
TEST_F(ExcelExport, TheWorkbookIsRussianWhateverTheInterfaceLanguage)
{
    fill(ArchiveKind::Hourly, 2);
    struct Case {
        int lang;
        const char* combo;
        const char* value;
    };
    // The same text means different things by language: "ВКЛ." is on in languages 1 and 2 but is
    // not recognised in 3, where "ON" is. An unrecognised text counts as off.
    for (const Case& c : {Case{3, "ON", "ВКЛЮЧЕНО"}, Case{3, "ВКЛ.", "ВЫКЛЮЧЕНО"}, Case{2, "ВКЛ.", "ВКЛЮЧЕНО"},
                          Case{2, "ON", "ВЫКЛЮЧЕНО"}, Case{1, "ВКЛ.", "ВКЛЮЧЕНО"}}) {
        SCOPED_TRACE(std::to_string(c.lang) + c.combo);
        St().LanguageIndex = std::uint8_t(c.lang);
        CorrWin().setText(QStringLiteral("ComboBox8"), QString::fromUtf8(c.combo));
        // opened grows with each export, so the names differ: "lang30", "lang31", "lang22",
        // "lang23", "lang14". A repeated name would bring up the overwrite question.
        nextFile = excel(QStringLiteral("lang%1%2").arg(c.lang).arg(msgs.boxes.size() + opened.size()));
        bool closed = false;
        exportWith({true, false, false, false, false, false}, closed);
        const XlsxBook book = ReadXlsx(nextFile + QStringLiteral(".xlsx"));
        ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        EXPECT_EQ(book.names(), (QStringList{QStringLiteral("Параметры"), QStringLiteral("Часовой")}));
        const XlsxSheet* params = book.sheet(QStringLiteral("Параметры"));
        ASSERT_NE(params, nullptr);
        const QStringList names = labels(*params);
        EXPECT_EQ(names.value(0), QStringLiteral("ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ"));
        EXPECT_TRUE(names.contains(QStringLiteral("Контрактные сутки  "))) << names.join(u'|').toStdString();
        EXPECT_EQ(valueOf(*params, QStringLiteral("Qmin, при Q<Qmin ?")), QString::fromUtf8(c.value));
    }
}

// The stop is pressed from inside a running export, then the message, the opened file and the
// sheets are checked.
TEST_F(ExcelExport, StopMidwayLeavesAWholeButIncompleteWorkbookAndSaysSo)
{
    fill(ArchiveKind::Hourly, 400);
    fill(ArchiveKind::Daily, 5);
    nextFile = excel(QStringLiteral("a"));
    bool stopEnabled = false, writeDisabled = false, exitDisabled = false;
    drive = [&](TPrXls& w) {
        // The user's click arrives while the hourly archive is being copied.
        bool clicked = false;
        // valueChanged fires again and again during the copy; clicked lets the first value of 100
        // or more through and no other.
        QObject::connect(w.Gauge1, &QProgressBar::valueChanged, &w, [&](int value) {
            if (clicked || value < 100)
                return;
            clicked = true;
            stopEnabled = w.BitBtn1->isEnabled();
            writeDisabled = !w.BitBtn2->isEnabled();
            exitDisabled = !w.BitBtn3->isEnabled();
            // The click is queued rather than made inside the signal, so it arrives when the
            // export processes events. An export that never did so would run to its end.
            QTimer::singleShot(0, w.BitBtn1, [&w] { QTest::mouseClick(w.BitBtn1, Qt::LeftButton); });
        });
        // Returns once the export has ended, by itself or by the stop.
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    };
    ShowPrXls();
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(writeDisabled);
    EXPECT_TRUE(exitDisabled);
    const QString path = excel(QStringLiteral("a.xlsx"));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Процесс прерван, файл - \"") + path
                                        + QStringLiteral("\" записан неполный")});
    // The shortened workbook is still opened for the user.
    EXPECT_EQ(opened, QStringList{path});
    const XlsxBook book = ReadXlsx(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // The parameter sheet and six archive sheets: the check boxes were left as the window sets
    // them.
    EXPECT_EQ(book.names().size(), 7);
    EXPECT_EQ(book.sheet(QStringLiteral("Параметры"))->rows.value(0).value(0), "ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ");
    // The archive being copied and those after it are left out whole.
    EXPECT_TRUE(book.sheet(QStringLiteral("Часовой"))->rows.isEmpty());
    EXPECT_TRUE(book.sheet(QStringLiteral("Суточный"))->rows.isEmpty());
    // The writer's ".part" file must not outlive a stopped export.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".part")));
}

// The overwrite question must concern the final name, with its suffix settled, not the name as
// typed. "a.xls" therefore asks about a.xlsx, and "b" asks nothing although b.xls exists.
TEST_F(ExcelExport, TheFileWrittenIsTheOneAskedAbout)
{
    fill(ArchiveKind::Hourly, 3);
    folder.write(QStringLiteral("Excel/a.xlsx"), "old workbook");
    folder.write(QStringLiteral("Excel/b.xls"), "old sheet");
    struct Case {
        const char* typed;
        const char* written;
        bool asked;
    };
    for (const Case& c : {Case{"a", "a.xlsx", true}, Case{"a.xls", "a.xlsx", true}, Case{"a.xlsx", "a.xlsx", true},
                          Case{"b", "b.xlsx", false}}) {
        SCOPED_TRACE(c.typed);
        const QString rel = QStringLiteral("Excel/") + QLatin1String(c.written);
        const QString target = folder.path(rel);
        const QByteArray before = folder.exists(rel) ? folder.read(rel) : QByteArray();
        nextFile = excel(QString::fromLatin1(c.typed));
        msgs.boxes.clear();
        opened.clear();
        msgs.answer = MsgResult::No;
        // The starting values are the failing ones, so an asked case whose drive returns early
        // cannot pass by accident.
        bool stayed = false, keptAfterNo = false, openedAfterNo = true;
        drive = [&](TPrXls& w) {
            QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
            stayed = w.isVisible() && w.BitBtn2->isEnabled();
            // No question was asked: the first click has already written the file and closed the
            // window.
            if (!stayed)
                return;
            keptAfterNo = folder.read(rel) == before;
            openedAfterNo = !opened.isEmpty();
            // A second try, agreeing this time.
            msgs.answer = MsgResult::Yes;
            // Goes through the save dialog again, which gives the same name, so an asked case ends
            // with two boxes.
            QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        };
        ShowPrXls();
        if (c.asked) {
            ASSERT_EQ(msgs.boxes.size(), 2u);
            for (const auto& box : msgs.boxes) {
                EXPECT_EQ(box.text, QStringLiteral("Файл \"") + target + QStringLiteral("\" уже существует, перезаписать?"));
                EXPECT_EQ(box.buttons, MsgButtons::YesNo);
            }
            EXPECT_TRUE(stayed);
            EXPECT_TRUE(keptAfterNo);
            EXPECT_FALSE(openedAfterNo);
        } else {
            EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
            EXPECT_FALSE(stayed);
        }
        // One path after two clicks: the refused attempt opened nothing.
        EXPECT_EQ(opened, QStringList{target});
        EXPECT_TRUE(ReadXlsx(target).error.isEmpty());
    }
    EXPECT_EQ(folder.read(QStringLiteral("Excel/b.xls")), "old sheet");
}

TEST_F(ExcelExport, ACancelledDialogOrAnUnwritableFolderWritesNothing)
{
    // The save dialog cancelled: the window closes.
    bool closed = false;
    // nextFile is still empty, which makes the save dialog answer with a cancel.
    exportWith({true}, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QDir(folder.path(QStringLiteral("Excel"))).isEmpty());

    // A file where the folder should be: the user is told, the window stays.
    QDir(folder.path(QStringLiteral("Excel"))).removeRecursively();
    folder.write(QStringLiteral("Excel"), "not a folder");
    nextFile = excel(QStringLiteral("a"));
    exportWith({true}, closed);
    // closed was true after the first export, so false here also shows that drive ran again.
    EXPECT_FALSE(closed);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith(QStringLiteral("Не удалось записать файл: ")))
        << msgs.boxes[0].text.toStdString();
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("Excel")), "not a folder");
}

TEST_F(ExcelExport, TheWindowFitsInEveryLanguage)
{
    for (int lang : {1, 2, 3}) {
        // Set before the window is built, so each pass gets a new window in its own language.
        St().LanguageIndex = std::uint8_t(lang);
        TPrXls w;
        w.show();
        SaveShot(&w, QStringLiteral("prxls-%1").arg(lang));
        const QStringList problems = FitProblems(&w);
        EXPECT_TRUE(problems.isEmpty()) << lang << ": " << problems.join(u'\n').toStdString();
        // The idle state: writing is possible and there is nothing to stop.
        EXPECT_TRUE(w.BitBtn2->isEnabled());
        EXPECT_FALSE(w.BitBtn1->isEnabled());
    }
}

} // namespace
