// The corrector window's protocol-file commands as a user clicks them: save
// as *.prt, open *.prt, save as *.txt, each through its file dialog and the
// load/save window of the whole program.
#include "AppFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "common/Win1251.h"
#include "database/TableWriters.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

namespace {

using ProtocolMenu = AppTest;

// Puts known content into the corrector window's texts, the parameter rows and one hourly record,
// so that a save has something to write and a later open something to compare.
void fillWindow()
{
    CorrView& v = CorrWin();
    v.setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
    v.setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
    // Fills indexes 0 to 144 with distinct texts, "ряд0" to "ряд144", held as Windows-1251 bytes
    // rather than QString.
    for (int k = 0; k < 145; ++k)
        Cls().ParRowTexts[std::size_t(k)] = ToCp1251(QStringLiteral("ряд%1").arg(k));
    ArchiveGrid& g = CorrectGrids().grid(ArchiveKind::Hourly);
    const int row = g.beginRecordRow(0);
    g.setCell(row, 0, QStringLiteral("00001"));
    g.setCell(row, 1, QStringLiteral("01.03.2024"));
    g.setCell(row, 2, QStringLiteral("09:00"));
    g.setCell(row, 3, QStringLiteral("1.5"));
}

TEST_F(ProtocolMenu, ASavedProtocolOpensAgainAndTheTextFileIsWritten)
{
    TMenuCorr* main = startMainWindow();
    QString nextFile;
    QStringList shown;
    bool driven = false;
    int hourlyAfterOpen = 0;
    QString cellAfterOpen;
    // The runner is re-entered: the actions triggered in the corrector branch open further
    // dialogs, which come back here while that branch is still running.
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            // Reads nextFile by reference, so each command's path must be set before its action is
            // triggered.
            fd->selectFile(nextFile);
            return int(QDialog::Accepted);
        }
        if (&d != Correct()) {
            d.show();
            // show() returns at once, so the runner waits up to 10 seconds for the window to close
            // itself before reading its result.
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 10000)) << d.objectName().toStdString();
            return d.result();
        }
        driven = true;
        fillWindow();
        nextFile = folder.path(QStringLiteral("Report/k1"));
        Correct()->action(QStringLiteral("N21"))->trigger();   // СОХРАНИТЬ КАК *.prt
        EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("Report/k1.prt"))));

        // Emptying the grid first means the record found after opening can only have come from the
        // file.
        CorrectGrids().grid(ArchiveKind::Hourly).clearRecords();
        nextFile = folder.path(QStringLiteral("Report/k1.prt"));
        Correct()->action(QStringLiteral("N20"))->trigger();   // ОТКРЫТЬ ФАЙЛ *.prt
        hourlyAfterOpen = CorrectGrids().grid(ArchiveKind::Hourly).recordCount();
        cellAfterOpen = CorrectGrids().grid(ArchiveKind::Hourly).cell(1, 3);
        // The poll book of the stored read names the file.
        EXPECT_EQ(WriterHook().ProtocolFileName(), nextFile);

        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
        nextFile = folder.path(QStringLiteral("Text/k1"));
        // Drops earlier messages so the comparison sees only those of the text save.
        msgs.boxes.clear();
        Correct()->action(QStringLiteral("txt1"))->trigger();   // СОХРАНИТЬ КАК *.txt
        EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("ФАЙЛ ОТЧЕТА ЗАПИСАН")});
        Correct()->action(QStringLiteral("N5"))->trigger();
        return d.result();
    });
    St().Edition = 0;
    main->noTuningClick();
    // The checks inside the runner count only if the corrector window was really reached.
    ASSERT_TRUE(driven);
    EXPECT_EQ(shown.count(QStringLiteral("ZagrFile")), 2) << shown.join(u' ').toStdString();
    EXPECT_EQ(hourlyAfterOpen, 1);
    // Column 3 of the record, as fillWindow set it, after the round trip through the file.
    EXPECT_EQ(cellAfterOpen, "1.5");
    EXPECT_TRUE(folder.exists(QStringLiteral("Text/k1.txt")));
}

} // namespace
