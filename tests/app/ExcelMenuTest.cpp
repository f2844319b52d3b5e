// The corrector window's "СОХРАНИТЬ КАК *.xls" as a user clicks it: the
// export window of the whole program, its save dialog, the workbook.
#include "AppFixture.h"
#include "support/Xlsx.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "platform/ModalRunner.h"
#include "reports/PrXlsWindow.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

using ExcelMenu = AppTest;

// One call of noTuningClick carries the whole scenario: the corrector window reaches the modal
// runner, which fills a record and triggers the menu item, and the export window and its save
// dialog then come back to the same runner, nested inside the first call.
TEST_F(ExcelMenu, TheFileMenuWritesTheWorkbookThroughTheExportWindow)
{
    TMenuCorr* main = startMainWindow();
    QStringList shown, opened;
    QWidget* exportOwner = nullptr;
    bool driven = false;
    // Catches the path of the finished workbook instead of starting a desktop program.
    SetDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            // The name is given without an extension; the workbook is expected under k1.xlsx.
            fd->selectFile(folder.path(QStringLiteral("Excel/k1")));
            return int(QDialog::Accepted);
        }
        if (auto* w = dynamic_cast<TPrXls*>(&d)) {
            exportOwner = w->parentWidget();
            // The window is driven by hand and not through exec, so it must be shown before the
            // mouse click; the button leaves the result that is returned.
            w->show();
            // Leaves out one sheet, which is why six are expected and none under the Russian or
            // Ukrainian name of the daily archive.
            w->CheckBox2->setChecked(false);
            QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
            return w->result();
        }
        // Other dialogs run as usual; the corrector window alone goes on to the steps below.
        if (&d != Correct())
            return d.exec();
        driven = true;
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
        ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
        const int row = g.beginRecordRow(0);
        // This row must exist before the export is triggered: its 1.5 in column 3 is the value
        // looked up in the saved workbook.
        g.setCell(row, 0, QStringLiteral("00001"));
        g.setCell(row, 3, QStringLiteral("1.5"));
        Correct()->action(QStringLiteral("xls1"))->trigger();   // СОХРАНИТЬ КАК *.xls
        Correct()->action(QStringLiteral("N5"))->trigger();
        return d.result();
    });
    St().Edition = 0;
    main->noTuningClick();
    // The opener holds a reference to the local list, so it is taken out before that list goes
    // away.
    SetDesktopOpener({});
    ASSERT_TRUE(driven);
    EXPECT_TRUE(shown.contains(QStringLiteral("PrXls"))) << shown.join(u' ').toStdString();
    EXPECT_EQ(exportOwner, static_cast<QWidget*>(Correct()));
    const QString path = folder.path(QStringLiteral("Excel/k1.xlsx"));
    EXPECT_EQ(opened, QStringList{path});
    const XlsxBook book = ReadXlsx(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.names().size(), 6);   // the daily archive unticked
    EXPECT_FALSE(book.names().contains(QStringLiteral("Суточный")));
    EXPECT_FALSE(book.names().contains(QStringLiteral("Добовий")));
    EXPECT_EQ(book.sheets.value(1).rows.value(1).value(3), "1.5");   // the hourly record
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

} // namespace
