/*
 * Drives the report window and its page set-up window through their menus, buttons and date
 * fields, and checks the preview, the files written, the message boxes and the PDF. A test first
 * sets program state, grid rows, seams and dialog answers, then calls open(), and only then
 * clicks. That order matters because the opening window takes up the edition, the language and the
 * stored choices. The report's archive lines come from replaced grid printers, so a test decides
 * them itself. Dialogs are answered by functions or by a modal runner, so no test waits for a
 * user.
 */
#include "ReportFixture.h"

#include "common/DateUtil.h"
#include "support/Fit.h"
#include "support/Fonts.h"

#include "classic/ArchiveGrid.h"
#include "common/TextFile.h"
#include "reports/PagePrintWindow.h"
#include "reports/PrintKuWindow.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Shared ground for the window tests: a known language and model, grid printers with fixed output,
// and one report window owned by the fixture. The window is not built in the constructor, because
// tests still have to change the state it opens with.
class WindowTest : public ReportTest {
protected:
    WindowTest()
    {
        // The message and title texts the tests compare are those of language 2, so both language
        // fields are set before a window or a report exists.
        St().RepLanguage = 2;
        St().LanguageIndex = 2;
        St().ModelName = QStringLiteral("СОРН");
        // Gives the monthly section one known row instead of reading the grid. A test that needs
        // other rows registers the same name again in its body, after this constructor has run,
        // and its function then takes the place of this one.
        SetReportSeam(QStringLiteral("PrintMonthlyFromGrid"), [] {
            WriteReportLine(QStringLiteral("| 01.03.2024 | 12.5 |"));
            return true;
        });
        // The grids carry no corrector parameters: no period for the interventions
        // nor for the parameters in force at the period start.
        SetReportSeam(QStringLiteral("PrintChangesFromGrid"), [] { return true; });
        SetReportSeam(QStringLiteral("PrintReportIntroFromGrid"), [] { return true; });
    }
    // The report window as ShowPrint_ku opens it, after its start tick.
    TPrint_ku& open()
    {
        // make_unique builds the new window before the assignment destroys the old one. A test
        // that opens twice must call window.reset() in between, or two report windows exist for a
        // moment.
        window = std::make_unique<TPrint_ku>();
        window->show();
        // The start work hangs on Timer_Init, so controls checked earlier would still show their
        // initial state. EXPECT is used because ASSERT returns void and cannot stand in a function
        // that returns a reference; after a timeout the test therefore goes on with a recorded
        // failure.
        EXPECT_TRUE(WaitUntil([this] { return !window->Timer_Init->isActive(); }));
        QTest::qWait(1);
        return *window;
    }
    void rightClickPreview()
    {
        // The click goes to the viewport because a scrolling text widget receives its mouse events
        // there and not on its outer frame. open() must have run, since the window pointer is used
        // unchecked.
        QTest::mouseClick(window->RichEdit1->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    }
    // Being a member of the derived class, the window is destroyed before the base fixture's own
    // members. References returned by open() end with it, or earlier with a reset().
    std::unique_ptr<TPrint_ku> window;
};

} // namespace

// The choices file is written before open(), as the window reads it while starting. Six lines are
// enough for that, although closing writes fourteen; the first line gives the begin date.
TEST_F(WindowTest, BaseEditionHidesAndUnticksTheDatabaseBox)
{
    ASSERT_TRUE(WriteTextLines(folder.path("Current/report.000"),
                               {"01.03.2024", "00:00:00", "01.03.2024", "00:00:00", "1", "3"}));
    St().Edition = 0;
    TPrint_ku& w = open();
    // isHidden() tells whether the box itself was hidden, whatever its parents do, whereas
    // isVisible() would also be false inside a hidden panel. The tick is checked separately
    // because a hidden box could still be ticked and steer the report.
    EXPECT_TRUE(w.CheckBox_PrintBD->isHidden());
    EXPECT_FALSE(w.CheckBox_PrintBD->isChecked());
    EXPECT_FALSE(w.putStat->isVisible());
    EXPECT_TRUE(w.RadioButton1->isChecked());   // "Сутки" from the file
    EXPECT_EQ(w.DatePickerBeg->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ОТЧЕТ"));
    EXPECT_TRUE(St().PrintWinOpen);
}

TEST_F(WindowTest, ViewerEditionTicksTheDatabaseBoxAndLocksIt)
{
    St().Edition = 2;
    St().DBEnabled = true;
    // The drop-down takes its group names from this hook, so two names must give a count of 2. The
    // hook has to be in place before the window opens.
    RepHooks().groupNames = [] { return QStringList{QStringLiteral("Север"), QStringLiteral("Юг")}; };
    TPrint_ku& w = open();
    EXPECT_FALSE(w.CheckBox_PrintBD->isHidden());
    EXPECT_TRUE(w.CheckBox_PrintBD->isChecked());
    EXPECT_FALSE(w.CheckBox_PrintBD->isEnabled());
    EXPECT_TRUE(w.Panel_PrintBD->isVisible());
    EXPECT_EQ(w.ComboBox_Group->count(), 2);
    // A disabled Qt widget does not act on the mouse, so this click must leave the tick standing.
    // The stored choice printBD has to agree with the box, as the tick alone is only its display.
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    EXPECT_TRUE(w.CheckBox_PrintBD->isChecked());
    EXPECT_TRUE(RepChoices().printBD);
}

TEST_F(WindowTest, EditionsOfTheNewerDevicesHideTheClassicOptions)
{
    St().Edition = 5;
    TPrint_ku& w = open();
    // The object name goes into the failure text, because one loop checks seven controls and the
    // line number would not tell which one stayed visible.
    for (QWidget* hidden : std::initializer_list<QWidget*>{(QWidget*)w.CheckBox1, w.CheckBox_ShortAl, w.chItogVmVstd, w.CheckBox_Es,
                                                           w.dimen_Es, w.RadioButton2, w.CheckBox_Parameter})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
}

// Follows one report from the grid to the screen. The begin date of 1 March 2024 becomes "03.2024"
// in the title, and the seam's row must turn up below it. The view command also leaves the page
// settings in Work/FilePrn.000, where the second line is the font name.
TEST_F(WindowTest, ViewCommandShowsTheReportFromTheGrids)
{
    fillGrid(int(ArchiveKind::Monthly), 3);
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    w.DatePickerBeg->setDate(QDate(2024, 3, 1));
    ClickMenu(w.MainMenu1, w.N2);
    // The wait is an ASSERT, so that the text checks below do not run against a preview that never
    // filled.
    ASSERT_TRUE(WaitUntil([&] { return !Preview().isEmpty(); }));
    EXPECT_TRUE(w.RichEdit1->toPlainText().startsWith(QStringLiteral("/месячный отчет *данные* за 03.2024 Составлен:")));
    EXPECT_TRUE(w.RichEdit1->toPlainText().contains(QStringLiteral("| 01.03.2024 | 12.5 |")));
    EXPECT_EQ(fileLines("Work/FilePrn.000").at(1), QStringLiteral("Courier New"));
    EXPECT_TRUE(msgs.boxes.empty());
}

// No fillGrid() here: with empty grids the view command stops at a message and leaves the preview
// untouched.
TEST_F(WindowTest, ViewWithoutGridDataWarnsAndShowsNothing)
{
    TPrint_ku& w = open();
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("В АРХИВЕ НЕТ ИНФОРМАЦИИ")});
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
}

TEST_F(WindowTest, EnergyWithoutTheFirmwareFieldsAsksFirst)
{
    fillGrid(int(ArchiveKind::Monthly), 1);
    TPrint_ku& w = open();
    QTest::mouseClick(w.CheckBox_Es, Qt::LeftButton);
    // The answer must be set before the menu click, because the question is answered while the
    // command runs. A single box afterwards shows that No ends the command without a second
    // message.
    msgs.answer = MsgResult::No;
    ClickMenu(w.MainMenu1, w.N2);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text,
              QStringLiteral("Версия корректора не поддерживает режим учета тепл.энергии. Продолжить?"));
    EXPECT_TRUE(Preview().isEmpty());
}

TEST_F(WindowTest, PagedViewWithoutPrinterTellsAndRunsNothing)
{
    // The corrector's parameters are read: the alarm section's period needs its contract hour.
    CorrectorFieldsHook fields;
    fields.contractHour = [] { return QStringLiteral("10:00"); };
    fields.contractDay = [] { return QStringLiteral("1"); };
    fields.paramsAreRead = [] { return true; };
    SetCorrectorFieldsHook(fields);
    // With no printer there is nothing to measure a page on, so the paged view stops at its
    // message. The plain view at the end of the test needs no page size and still fills the
    // preview.
    SetPrinterBackend(NoPrinterBackend());
    fillGrid(int(ArchiveKind::Monthly), 1);
    TPrint_ku& w = open();
    ClickMenu(w.MainMenu1, w.N6);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Нет установленных принтеров !!!")});
    // The message list only grows, so it is emptied here; otherwise the first command's box would
    // be counted against the second one.
    msgs.boxes.clear();
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_FALSE(Preview().isEmpty());
}

TEST_F(WindowTest, PrintCommandPagesAndPrintsTheChosenRange)
{
    fillGrid(int(ArchiveKind::Monthly), 1);
    std::optional<int> offered;
    // The second argument is the number of the last page, the highest the user could ask for.
    // Returning (1, 1) prints one sheet however many were paged, which is why the PDF below must
    // have exactly one page.
    RepDialogs().printRange = [&](QWidget*, int last) -> std::optional<std::pair<int, int>> {
        offered = last;
        return std::make_pair(1, 1);
    };
    TPrint_ku& w = open();
    ClickMenu(w.MainMenu1, w.N5);
    ASSERT_TRUE(WaitUntil([&] { return offered.has_value(); }));
    EXPECT_GE(*offered, 1);
    EXPECT_TRUE(folder.exists("RpList1"));
    // The size is polled because the file can exist before anything has been written to it;
    // PdfPages() is called only once it holds data.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdfPath()).size() > 0; }));
    EXPECT_EQ(PdfPages(pdfPath()).size(), 1);
}

TEST_F(WindowTest, SavingThePreviewReplacesTheExtensionAndAsksAboutThatFile)
{
    open();
    Preview().appendLine(QStringLiteral("Коректор № 1"));
    QString startDir;
    // The name comes back with the extension .doc to show that it is replaced and not added to:
    // report.doc becomes report.txt, never report.doc.txt. The messages and the overwrite question
    // must name the file really written.
    RepDialogs().saveFileName = [&](QWidget*, const QString& dir, const QString&) {
        startDir = dir;
        return folder.path("Text/report.doc");
    };
    rightClickPreview();
    EXPECT_EQ(startDir, folder.path("Text/"));
    // The file is Windows-1251 with CR LF line ends: the twelve characters of the line take one
    // byte each, \xB9 being the number sign, and the line end adds two, so the file has 14 bytes.
    EXPECT_EQ(folder.read("Text/report.txt"), QByteArray("\xCA\xEE\xF0\xE5\xEA\xF2\xEE\xF0 \xB9 1\r\n"));
    EXPECT_FALSE(folder.exists("Text/report.doc.txt"));
    EXPECT_EQ(msgs.texts(), QStringList{"Файл \"" + folder.path("Text/report.txt") + "\" ЗАПИСАН"});

    msgs.boxes.clear();
    // The second save meets the file written by the first. After No the file must still hold its
    // one line, although the preview has two by now, and no "written" message may follow the
    // question.
    msgs.answer = MsgResult::No;
    Preview().appendLine(QStringLiteral("вторая"));
    rightClickPreview();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Файл \"" + folder.path("Text/report.txt") + "\"уже существует, перезаписать?");
    EXPECT_EQ(fileLines("Text/report.txt").size(), 1);
}

TEST_F(WindowTest, FileThatCannotBeCreatedGivesAnErrorBox)
{
    open();
    Preview().appendLine(QStringLiteral("x"));
    // A folder that already bears the target name makes the creation fail whatever rights the test
    // runs with. The name is chosen as "busy" and gets its .txt on saving, so the folder must be
    // called busy.txt.
    QDir().mkpath(folder.path("Text/busy.txt"));
    RepDialogs().saveFileName = [&](QWidget*, const QString&, const QString&) { return folder.path("Text/busy"); };
    // Yes lets the save past the overwrite question, which the existing path raises as well. The
    // error is therefore the second box, and the size check must come before boxes[1] is read.
    msgs.answer = MsgResult::Yes;
    rightClickPreview();
    ASSERT_EQ(msgs.boxes.size(), 2u);
    EXPECT_EQ(msgs.boxes[1].text, "Невозможно создать файл \"" + folder.path("Text/busy.txt") + "\"");
    EXPECT_EQ(msgs.boxes[1].icon, MsgIcon::Error);
}

TEST_F(WindowTest, SaveDialogIsDrivenThroughTheModalRunner)
{
    open();
    Preview().appendLine(QStringLiteral("x"));
    // Here the program's own file dialog is built, and only its modal run is replaced: a name is
    // selected as if typed, then the dialog counts as accepted. A dialog of another type is
    // rejected, so the test fails at the last check and does not hang.
    SetReportModalRunner([&](QDialog& dlg) {
        auto* files = qobject_cast<QFileDialog*>(&dlg);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(folder.path("Text/typed"));
        return int(QDialog::Accepted);
    });
    rightClickPreview();
    EXPECT_TRUE(folder.exists("Text/typed.txt"));
}

TEST_F(WindowTest, EmptyPreviewSavesNothing)
{
    open();
    bool asked = false;
    // Returns an empty name, as a cancelled dialog would, but the flag is what counts: with
    // nothing to save, the question must not even be asked.
    RepDialogs().saveFileName = [&](QWidget*, const QString&, const QString&) {
        asked = true;
        return QString();
    };
    rightClickPreview();
    EXPECT_FALSE(asked);
}

// Checks both halves of closing, the choices written out and the work files removed. The choices
// are made through clicks and dates alone, so the test also covers the way from control to file.
TEST_F(WindowTest, ClosingWritesTheChoices)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton6, Qt::LeftButton);   // "Период"
    EXPECT_TRUE(w.DatePickerEnd->isVisible());
    QTest::mouseClick(w.RadioButton4, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox_ShortAl, Qt::LeftButton);
    w.DatePickerBeg->setDate(QDate(2024, 2, 3));
    w.DatePickerEnd->setDate(QDate(2024, 2, 9));
    // A page file is put there by hand, so that its absence after closing proves the deletion; no
    // report was run that could have made one.
    folder.write("RpList1", "x");
    ClickMenu(w.MainMenu1, w.N8);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(folder.exists("RpList1"));
    EXPECT_FALSE(St().PrintWinOpen);
    const QStringList lines = fileLines("Current/report.000");
    // The count is asserted first because the reads below go up to index 11. Index 0 is the begin
    // date and index 2 the end date, so 3 February 2024 is stored as "03.02.2024".
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.at(0), QStringLiteral("03.02.2024"));
    EXPECT_EQ(lines.at(2), QStringLiteral("09.02.2024"));
    EXPECT_EQ(lines.at(5), QStringLiteral("2"));
    EXPECT_EQ(lines.at(11), QStringLiteral("1"));
}

TEST_F(WindowTest, EnlargeFoldsTheChoicePanels)
{
    TPrint_ku& w = open();
    ClickMenu(w.MainMenu1, w.stepWin);
    EXPECT_TRUE(w.Panel_Report->isHidden());
    // The menu text names what the next click will do, not the present state: while the window is
    // enlarged it offers to reduce it. The second click must bring back both panel and text.
    EXPECT_EQ(w.stepWin->text(), QStringLiteral("УМЕНЬШИТЬ ОКНО"));
    ClickMenu(w.MainMenu1, w.stepWin);
    EXPECT_FALSE(w.Panel_Report->isHidden());
    EXPECT_EQ(w.stepWin->text(), QStringLiteral("УВЕЛИЧИТЬ ОКНО"));
}

TEST_F(WindowTest, CsvItemNeedsACorrectorOrAGroup)
{
    bool opened = false;
    // The lambda sets the flag and returns it as true, so one expression both records the call and
    // reports success.
    SetReportSeam(QStringLiteral("ShowCSV"), [&] { return opened = true; });
    TPrint_ku& w = open();
    // The CSV file belongs to the statistics; the corrector report keeps its corrector.
    w.RadioButton_StatD->setChecked(true);
    w.fExcel_csv->setVisible(true);
    // setChecked() emits toggled but not clicked, so the stored object is set beside the radio
    // button. The same test later switches only the radio button to the corrector, and the message
    // must follow it.
    RepChoices().object = RepObject::Group;
    w.RadioButton_Group->setChecked(true);
    ClickMenu(w.MainMenu1, w.fExcel_csv);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("НЕ ОПРЕДЕЛЕНА ГРУППА")});
    EXPECT_FALSE(opened);
    w.RadioButton_Cor->setChecked(true);
    ClickMenu(w.MainMenu1, w.fExcel_csv);
    // The list is not cleared between the attempts, so last() picks the message of this click.
    // Once a corrector number is in the field, the third click passes and reaches the seam.
    EXPECT_EQ(msgs.texts().last(), QStringLiteral("НЕ ОПРЕДЕЛЕН КОРРЕКТОР"));
    w.DBText_IdCor->setText(QStringLiteral("123456"));
    ClickMenu(w.MainMenu1, w.fExcel_csv);
    EXPECT_TRUE(opened);
}

TEST_F(WindowTest, EnergyUnitFollowsTheDropDown)
{
    TPrint_ku& w = open();
    EXPECT_EQ(w.dimen_Es->currentText(), QStringLiteral("Гкал"));
    w.dimen_Es->setCurrentIndex(1);
    // Changing the index in code does not emit textActivated, which Qt sends only for a choice by
    // the user, so the signal is sent by hand. The stored unit counts from one: index 1 is stored
    // as 2.
    emit w.dimen_Es->textActivated(w.dimen_Es->currentText());
    EXPECT_EQ(St().EnergyUnit, 2);
}

TEST_F(WindowTest, PrinterSetupMeasuresAnotherPrinter)
{
    // Returns the printer that was already set, as when the user just confirms. Even then the page
    // is measured, and the printer's name goes to the ninth line of the settings file.
    RepDialogs().choosePrinter = [](QWidget*, const QString& current) -> std::optional<QString> { return current; };
    TPrint_ku& w = open();
    ClickMenu(w.MainMenu1, w.N3);
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("Test PDF"));
    EXPECT_GT(St().MeasuredLinesPerPage, 0);
    EXPECT_EQ(fileLines("Work/FilePrn.000").at(8), QStringLiteral("Test PDF"));
}

TEST_F(WindowTest, PageSetupWindowTakesItsValuesOnYes)
{
    TPrint_ku& w = open();
    // The runner takes the place of the modal loop: it shows the window, waits for its start tick,
    // works the controls and returns the result the window set itself. EXPECT is needed here too,
    // as the lambda returns an int.
    SetReportModalRunner([](QDialog& dlg) {
        auto* page = qobject_cast<TPagePrint*>(&dlg);
        if (!page)
            return int(QDialog::Rejected);
        page->show();
        EXPECT_TRUE(WaitUntil([page] { return !page->tInit->isActive(); }));
        EXPECT_EQ(page->windowTitle(), QStringLiteral("УСТАНОВКИ ОТЧЕТОВ"));
        EXPECT_EQ(page->SpinEdit3->value(), 5);
        EXPECT_EQ(page->StaticText1->text(), QStringLiteral("Courier New"));
        page->SpinEdit3->setValue(9);
        // Zero is a real margin and must arrive as 0, not be taken for an unset value.
        page->SpinEdit2->setValue(0);
        QTest::mouseClick(page->RadioButton2, Qt::LeftButton);
        // Nothing is taken over until this command accepts the window, so the state is checked
        // only after the runner has returned. The left indent then also stands in the third line
        // of the settings file.
        ClickMenu(page->MainMenu1, page->N1);
        return page->result();
    });
    ClickMenu(w.MainMenu1, w.N4);
    EXPECT_EQ(St().LeftIndent, 9);
    EXPECT_EQ(St().TopMargin, 0);
    EXPECT_TRUE(St().TotalsFromHourly);
    EXPECT_EQ(fileLines("Work/FilePrn.000").at(2), QStringLiteral("9"));
}

// The page set-up window is used alone here, without the report window. The chosen font must reach
// the program state, the window's label and the preview at once, before the window is closed.
TEST_F(WindowTest, PageSetupFontChangeMeasuresAgain)
{
    RepDialogs().chooseFont = [](QWidget*, const QFont&) -> std::optional<QFont> {
        return QFont(QStringLiteral("DejaVu Sans Mono"), 11);
    };
    TPagePrint page;
    page.show();
    ASSERT_TRUE(WaitUntil([&] { return !page.tInit->isActive(); }));
    QTest::mouseClick(page.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(St().ReportFontName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(St().ReportFontSize, 11);
    EXPECT_EQ(page.StaticText2->text(), QStringLiteral("11"));
    EXPECT_EQ(Preview().fontSize(), 11);
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("Test PDF"));
    // Leaving by this item gives Rejected. It comes last, so the font checks above show that the
    // choice does not wait for an accepted window.
    ClickMenu(page.MainMenu1, page.N2);
    EXPECT_EQ(page.result(), QDialog::Rejected);
}

TEST_F(WindowTest, LauncherShowsTheWindowModally)
{
    QStringList shown;
    SetReportModalRunner([&](QDialog& dlg) {
        // Only the name is kept, not the dialog's address, because the launcher has given up its
        // window by the time it returns; PrintKuWindow() must then be null.
        shown << dlg.objectName();
        return int(QDialog::Rejected);
    });
    ShowPrint_ku();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Print_ku")});
    EXPECT_EQ(St().PrintRepName, folder.path("RepDay"));
    EXPECT_EQ(PrintKuWindow(), nullptr);
}

TEST_F(WindowTest, ThePdfPrinterIsInstalledEverywhereSoPagedViewAndPrintWorkWithoutAPrinter)
{
    // The corrector's parameters are read: the alarm section's period needs its contract hour.
    CorrectorFieldsHook fields;
    fields.contractHour = [] { return QStringLiteral("10:00"); };
    fields.contractDay = [] { return QStringLiteral("1"); };
    fields.paramsAreRead = [] { return true; };
    SetCorrectorFieldsHook(fields);
    SetPrinterBackend({});   // the system's printers, whatever this machine has
    EXPECT_TRUE(InstalledPrinters().contains(QStringLiteral("PDF")));
    fillGrid(int(ArchiveKind::Monthly), 1);
    // Picks the printer by the name that must be in the list even on a machine without printers.
    // The set-up command has to run before the paged view, which needs a measured page.
    RepDialogs().choosePrinter = [](QWidget*, const QString&) -> std::optional<QString> {
        return QStringLiteral("PDF");
    };
    RepDialogs().printRange = [](QWidget*, int) -> std::optional<std::pair<int, int>> { return std::make_pair(1, 1); };
    QString askedIn;
    RepDialogs().saveFileName = [&](QWidget*, const QString& dir, const QString&) {
        askedIn = dir;
        // The name is given without an extension, and the print has to write report.pdf.
        return folder.path("report");
    };
    TPrint_ku& w = open();
    ClickMenu(w.MainMenu1, w.N3);   // printer set-up: the PDF printer
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("PDF"));

    ClickMenu(w.MainMenu1, w.N6);   // paged view
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_FALSE(Preview().isEmpty());
    EXPECT_GT(St().MeasuredLinesPerPage, 0);

    ClickMenu(w.MainMenu1, w.N5);   // print: the PDF printer asks for its file
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(folder.path("report.pdf")).size() > 0; }));
    // Both folders are compared in canonical form, since the same folder may be spelled with a
    // closing slash or through a link.
    EXPECT_EQ(QDir(askedIn).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(PdfPages(folder.path("report.pdf")).size(), 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

TEST_F(WindowTest, AReportEndingOnAFullPagePrintsNoBlankSheet)
{
    // 20 lines a page measured on the PDF printer: page 1 holds 10 report
    // lines, page 2 holds 9.
    ASSERT_TRUE(WriteTextLines(folder.path("Work/FilePrn.000"),
                               {"8", "Courier New", "5", "3", "3", "2", "20", "200", "Test PDF"}));
    fillGrid(int(ArchiveKind::Monthly), 1);
    // The seam below holds this by reference: the first run adds no filler, the second adds as
    // many lines as are needed to end exactly at the foot of a page.
    int extra = 0;
    SetReportSeam(QStringLiteral("PrintMonthlyFromGrid"), [&] {
        for (int i = 0; i < extra; ++i)
            WriteReportLine(QStringLiteral("| строка %1 |").arg(i));
        return true;
    });
    std::optional<int> offered;
    RepDialogs().printRange = [&](QWidget*, int last) -> std::optional<std::pair<int, int>> {
        offered = last;
        return std::make_pair(1, last);
    };
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    ClickMenu(w.MainMenu1, w.N2);
    const int written = int(fileLines("RepDay").size()) - 1;   // the title line is no page line
    // Rounds up to whole pages, then fills the last one. With 14 lines, 4 are beyond page 1, (4 +
    // 8) / 9 is 1, so there are 2 pages, and the filler is 10 + 9 - 14 = 5 lines. With exactly 10
    // or 19 lines the filler is 0.
    const int pages = 1 + (std::max(written - 10, 0) + 8) / 9;
    extra = 10 + 9 * (pages - 1) - written;

    ClickMenu(w.MainMenu1, w.N5);
    ASSERT_TRUE(WaitUntil([&] { return offered.has_value(); }));
    EXPECT_EQ(fileLines("RepDay").size(), 1 + 10 + 9 * (pages - 1));
    EXPECT_EQ(*offered, pages);
    // The sharp check of the test: with the last page just full, there must be no further page
    // file, and the range offered, the preview's sheet count and the PDF must all give the same
    // number.
    EXPECT_FALSE(folder.exists(QStringLiteral("RpList%1").arg(pages + 1)));
    EXPECT_TRUE(w.RichEdit1->toPlainText().startsWith(QStringLiteral("     Всего листов: %1").arg(pages)));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdfPath()).size() > 0; }));
    EXPECT_EQ(PdfPages(pdfPath()).size(), pages);
}

// The window maximised on a 1280 x 800 screen, in each language, with the
// grid source and with every choice panel of the database source shown: each
// control inside the window and its text whole.
TEST_F(WindowTest, FitsASmallScreenInEachLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        St().RepLanguage = std::uint8_t(lang);
        TPrint_ku& w = open();
        w.resize(SmallScreen - QSize(8, 40));
        // The grid source has to come first: the database pass only shows panels and never hides
        // them again.
        for (bool database : {false, true}) {
            if (database)
                for (QWidget* p : std::initializer_list<QWidget*>{w.Panel_PrintBD, w.Panel_CorBD, w.Panel_TypeRep,
                                                                  w.Panel_Index, w.Panel_StatD, w.Panel_Full,
                                                                  w.Panel_Quest, w.pTablCor, w.Panel_SelBD})
                    p->show();
            const QString shot = QStringLiteral("report-%1-%2").arg(lang).arg(database ? "db" : "grid");
            SaveShot(&w, shot);
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
        }
        // The window goes before the next language is set, so that the new one is built from
        // scratch and never beside the old one.
        window.reset();
    }
}

namespace {

// A text line as pdftotext and the page files both give it: blanks collapsed.
QStringList TextWithoutBlankRuns(const QStringList& lines)
{
    QStringList out;
    // A line of blanks alone is dropped and "  a   b " becomes "a b", because spacing and empty
    // lines may differ between the PDF's text and a page file without the report being different.
    for (const QString& line : lines)
        if (!line.simplified().isEmpty())
            out << line.simplified();
    return out;
}

// The widest report line that Courier New of 8 points takes on an A4 sheet:
// with the indent of 5 and the margin of 3 it stays below 119 characters.
const QString WideLine = u'|' + QString(108, u'7') + u'|';

} // namespace

// The report is previewed, paged and printed to PDF with the page set-up's
// "Courier New": lines up to the sheet's width are taken, and the PDF holds
// the page files' text, page by page.  The font-set test runs it once per
// font set and compares what each run wrote into SORN_TEST_FONT_OUT.
TEST_F(WindowTest, PreviewPagedViewAndPdfHoldTheWholeReport)
{
    fillGrid(int(ArchiveKind::Monthly), 1);
    // 151 lines in all: the widest line first, then enough numbered ones to spread over several
    // pages, so that a lost or doubled line at a page break would show.
    SetReportSeam(QStringLiteral("PrintMonthlyFromGrid"), [] {
        WriteReportLine(WideLine);
        for (int i = 1; i <= 150; ++i)
            WriteReportLine(QStringLiteral("| строка %1 | 12.5 |").arg(i));
        return true;
    });
    RepDialogs().printRange = [](QWidget*, int last) -> std::optional<std::pair<int, int>> {
        return std::make_pair(1, last);
    };
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    ClickMenu(w.MainMenu1, w.N2);
    EXPECT_TRUE(Preview().lines().contains(WideLine));

    ClickMenu(w.MainMenu1, w.N6);
    ASSERT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    // The measured width for this font and sheet. The wide line has 110 characters; with the
    // indent of 5 and the margin of 3 that makes 118, which just fits.
    EXPECT_EQ(St().CharsPerLine, 119);
    const int pages = pageFileCount();
    // With a single page the comparison would prove nothing about page breaks.
    ASSERT_GE(pages, 2);
    QStringList paged;
    for (int n = 1; n <= pages; ++n)
        paged << fileLines(QStringLiteral("RpList%1").arg(n));
    // The paged view shows the page files one after another, so their lines joined in page order
    // must equal the preview exactly, blanks included.
    EXPECT_EQ(Preview().lines(), paged);

    ClickMenu(w.MainMenu1, w.N5);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdfPath()).size() > 0; }));
    const QStringList pdf = PdfPages(pdfPath());
    // Asserted, because the loop reads the PDF's pages by index. Page files count from 1 and the
    // list from 0, hence n - 1.
    ASSERT_EQ(pdf.size(), pages);
    QString written = QStringLiteral("chars per line %1\n").arg(St().CharsPerLine);
    for (int n = 1; n <= pages; ++n) {
        const QStringList page = TextWithoutBlankRuns(fileLines(QStringLiteral("RpList%1").arg(n)));
        EXPECT_EQ(TextWithoutBlankRuns(pdf.at(n - 1).split(u'\n')), page) << "page " << n;
        written += QStringLiteral("-- page %1\n").arg(n) + page.join(u'\n') + u'\n';
    }
    // The wide line holds no blanks, so finding it in the PDF's text shows that it was neither cut
    // nor broken in two.
    EXPECT_TRUE(pdf.join(u'\n').contains(WideLine));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    // Unset in an ordinary run, which then writes nothing. The run for a font set gets a file name
    // here and leaves the width and the page texts for comparison.
    const QString out = qEnvironmentVariable("SORN_TEST_FONT_OUT");
    if (!out.isEmpty()) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written.toUtf8());
    }
}

// Fontconfig is read once per process: each font set runs the report above
// in a process of its own, with only its font folders and no family rules,
// so that "Courier New" resolves to whatever face fontconfig offers first.
TEST_F(WindowTest, EveryFontSetGivesTheSamePagesAndPdfText)
{
    const std::pair<const char*, QStringList> sets[] = {
        {"DejaVu", {DejaVuFontDir}},
        {"DejaVu and Noto Sans Mono", {DejaVuFontDir, NotoFontDir}},
        {"DejaVu and the URW base fonts", {DejaVuFontDir, UrwFontDir}},
    };
    QStringList results;
    for (const auto& [name, dirs] : sets) {
        for (const QString& dir : dirs)
            ASSERT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString() << " is missing: tools/deps.sh installs it";
        // Numbered by the results so far, fonts-0.txt, fonts-1.txt and so on, so a set cannot pick
        // up the file of the one before.
        const QString out = folder.path(QStringLiteral("fonts-%1.txt").arg(results.size()));
        QProcess child;
        // Starts from the present environment and adds two variables, so the child keeps whatever
        // else it needs to run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(TestFontDirsVar), dirs.join(u':'));
        env.insert(QStringLiteral("SORN_TEST_FONT_OUT"), out);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program again, limited to one other test. The filter must not
        // match the present test, or each child would start children of its own.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowTest.PreviewPagedViewAndPdfHoldTheWholeReport")});
        // Waits up to two minutes. The call also returns false when the program could not be
        // started.
        ASSERT_TRUE(child.waitForFinished(120000)) << name;
        EXPECT_EQ(child.exitCode(), 0) << name << "\n" << child.readAll().toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        results << QString::fromUtf8(file.readAll());
    }
    // Each run has already checked its PDF against its own pages; this compares the runs with each
    // other, the first set serving as the measure.
    for (const QString& result : results)
        EXPECT_EQ(result, results.first());
}

TEST_F(WindowTest, ARefusedReportLeavesThePreviewAsItWas)
{
    // A measurement of 60 characters a line, stored for the PDF printer.
    ASSERT_TRUE(WriteTextLines(folder.path("Work/FilePrn.000"),
                               {"8", "Courier New", "5", "3", "3", "2", "60", "60", "Test PDF"}));
    fillGrid(int(ArchiveKind::Monthly), 1);
    SetReportSeam(QStringLiteral("PrintMonthlyFromGrid"), [] {
        WriteReportLine(WideLine);
        return true;
    });
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    ClickMenu(w.MainMenu1, w.N2);
    const QString shown = w.RichEdit1->toPlainText();
    // The plain view takes the line of 110 characters although the stored width is 60. It gives
    // the commands below a filled preview that they could spoil.
    ASSERT_TRUE(shown.contains(WideLine));
    // Both commands need pages and must refuse before touching anything: one message, the old
    // preview, and no first page file left behind.
    for (QAction* paged : {w.N6, w.N5}) {
        msgs.boxes.clear();
        ClickMenu(w.MainMenu1, paged);
        EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("ДЛИНА СТРОКИ БОЛЬШЕ - УМЕНЬШИТЕ РАЗМЕР ШРИФТА")});
        EXPECT_EQ(w.RichEdit1->toPlainText(), shown);
        EXPECT_FALSE(folder.exists("RpList1"));
    }
}

// The printer set-up's own dialog: "Print to File (PDF)" with a file name
// typed there; printing then writes that file without asking again.
TEST_F(WindowTest, PrintToFileChosenInThePrinterSetupWritesThatPdf)
{
    SetPrinterBackend({});   // the system's printers, whatever this machine has
    fillGrid(int(ArchiveKind::Monthly), 1);
    const QString chosen = folder.path("chosen.pdf");
    SetReportModalRunner([&](QDialog& dlg) {
        // Other dialogs run as usual. The return types must agree for the lambda, hence the int()
        // around the enum value below.
        if (!qobject_cast<QPrintDialog*>(&dlg))
            return dlg.exec();
        dlg.show();
        // These object names belong to Qt's print dialog and not to this program. If either
        // control is not found, the dialog is rejected and the checks after the set-up fail.
        auto* printers = dlg.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !file)
            return int(QDialog::Rejected);
        const int pdf = printers->findText(QStringLiteral("Print to File (PDF)"));
        QStringList items;
        for (int i = 0; i < printers->count(); ++i)
            items << printers->itemText(i);
        // findText() gives -1 when the entry is missing; the list of entries goes into the failure
        // text to show what was offered instead.
        EXPECT_GE(pdf, 0) << items.join(u'|').toStdString();
        printers->setCurrentIndex(pdf);
        file->setText(chosen);
        dlg.accept();
        return dlg.result();
    });
    bool askedForAFile = false;
    // A usable name is returned even though the question should not come, so that a wrong question
    // fails the flag check and does not cancel the print.
    RepDialogs().saveFileName = [&](QWidget*, const QString&, const QString&) {
        askedForAFile = true;
        return folder.path("asked.pdf");
    };
    RepDialogs().printRange = [](QWidget*, int) -> std::optional<std::pair<int, int>> { return std::make_pair(1, 1); };
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);   // "Данные отчета"
    ClickMenu(w.MainMenu1, w.N3);
    // The program stores its own short name for the printer, not the entry text shown in the
    // dialog.
    EXPECT_EQ(St().StoredPrinterName, QStringLiteral("PDF"));
    ClickMenu(w.MainMenu1, w.N5);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(chosen).size() > 0; }));
    EXPECT_FALSE(askedForAFile);
    EXPECT_EQ(PdfPages(chosen).size(), 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}
