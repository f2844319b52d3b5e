// The controller window as its user meets it: the captions in each language,
// the sensor table's titles, hiding the table, the legend on a right-button
// release, the archive go-to buttons, the range hint while typing, and the
// ways of closing it, each of which ends the program.

#include "YmcWindowFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrectGridView.h"
#include "classic/CorrectHooks.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "telemech/SornTmC.h"
#include "newcorr/PageFile.h"
#include "support/Files.h"
#include "telemech/ControllerView.h"
#include "telemech/SostYmc.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QString cell(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* i = g->item(row, col);
    return i ? i->text() : QStringLiteral("<none>");
}

using SornTmCWindowTest = YmcWindowTest;

TEST_F(SornTmCWindowTest, CaptionsFollowTheLanguageAndTheWindowFitsASmallScreen)
{
    struct Case {
        int lang;
        const char* time;
        const char* adapter;
        const char* gasRow;
        const char* exitMenu;
        const char* on;
        const char* hide;
    };
    const Case cases[] = {
        {1, "Час", "адаптер", "Загазованість", "ВИХІД", "ВКЛ.", "Таблиця датчиків - \"сховати\""},
        {2, "Время", "адаптер", "Загазованность", "ВЫХОД", "ВКЛ.", "Таблица датчиков - \"спрятать\""},
        {3, "Time", "adapter", "Gas contamination", "EXIT", "ON", "Sensor table - \"hide\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        St().LanguageIndex = std::uint8_t(c.lang);
        // Put to false so that the check inside the window proves the flag was set while the
        // window was starting, and not left over from the language before.
        St().IsNewCor = false;
        openWindow([&](TfSornTM_C& w) {
            EXPECT_EQ(w.lTime->text(), U(c.time));
            EXPECT_EQ(cell(w.sgCurParam, 0, 25), U(c.adapter));
            EXPECT_EQ(cell(w.sgCurParam, 10, 0), U(c.gasRow));
            EXPECT_EQ(w.N3->text(), U(c.exitMenu));
            EXPECT_EQ(w.cbWinterSummer->itemText(0), U(c.on));
            EXPECT_EQ(w.cbTablSens->text(), U(c.hide));
            EXPECT_EQ(w.TN_Arc->tabText(3), U("-\"\"-"));
            // No parameters have been read yet, so the error label and the serial number still
            // show their starting texts "..." and "X".
            EXPECT_EQ(w.lErr->text(), QStringLiteral("..."));
            EXPECT_EQ(w.eSerNum->text(), QStringLiteral("X"));
            // The state reset's echo comes back as a new-protocol reply.
            EXPECT_TRUE(St().IsNewCor);
            SaveShot(&w, QStringLiteral("controller-window-%1").arg(c.lang));
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            // Page 0 is left out because the shot and the fit check above were made before the
            // page was switched. Each further page is brought to the front before it is checked;
            // the archive pages below are handled the same way.
            for (int page = 1; page < w.PageControl1->count(); ++page) {
                w.PageControl1->setCurrentIndex(page);
                SaveShot(&w, QStringLiteral("controller-window-%1-tab%2").arg(c.lang).arg(page));
                const QStringList more = FitProblems(&w);
                EXPECT_TRUE(more.isEmpty()) << "tab " << page << ": " << more.join(u'\n').toStdString();
            }
            for (int page = 1; page < w.TN_Arc->count(); ++page) {
                w.TN_Arc->setCurrentIndex(page);
                SaveShot(&w, QStringLiteral("controller-window-%1-archive%2").arg(c.lang).arg(page));
                const QStringList more = FitProblems(&w);
                EXPECT_TRUE(more.isEmpty()) << "archive page " << page << ": " << more.join(u'\n').toStdString();
            }
        });
    }
}

TEST_F(SornTmCWindowTest, TheSensorTableHasItsTitlesAndTheAdapterColumnsStartEmpty)
{
    openWindow([](TfSornTM_C& w) {
        const QTableWidget* g = w.sgCurParam;
        ASSERT_EQ(g->columnCount(), 33);
        ASSERT_EQ(g->rowCount(), 11);
        const char* titles[] = {"№", "Адрес", "Состояние", "Уровень", "Температура", "Плотность",
                                "Объём", "Масса", "% заполнения", "Давление", "Загазованность"};
        // Row r of the title column has to carry the r-th entry, so the order of this list is the
        // order of the rows.
        for (int r = 0; r < 11; ++r)
            EXPECT_EQ(cell(g, r, 0), U(titles[r])) << "row " << r;
        for (int c = 1; c < 33; ++c) {
            SCOPED_TRACE(c);
            // Column 0 is taken by the row titles, so sensor n is in column n + 1: column 1 shows
            // 0 and column 24 shows 23. Column 25 shows the adapter's title in place of 24, and
            // the numbering goes on with 25 in column 26.
            EXPECT_EQ(cell(g, 0, c), c == 25 ? U("адаптер") : QString::number(c - 1));
            for (int r = 1; r < 11; ++r) {
                // The address row of the adapter columns is the user's to fill.
                const bool ditto = c >= 25 && r >= 2;
                // Compares two yes-or-no answers, so it fails both when a ditto mark is missing in
                // columns 25 to 32 and when one appears where it does not belong.
                EXPECT_EQ(cell(g, r, c) == U("--\"\"--"), ditto) << "row " << r;
            }
        }
        // The index grid names its columns and the four archives.
        EXPECT_EQ(cell(w.sgArc, 0, 1), U("номер последней записи"));
        EXPECT_EQ(cell(w.sgArc, 1, 0), U("Оперативный архив"));
        EXPECT_EQ(cell(w.sgArc, 4, 0), U("аварийный"));
    });
}

TEST_F(SornTmCWindowTest, TickingTheBoxHidesTheSensorTableAndUntickingShowsIt)
{
    openWindow([](TfSornTM_C& w) {
        // Checked first, because a table that was hidden from the start would make the hiding
        // below prove nothing.
        ASSERT_TRUE(w.pCurParam->isVisible());
        QTest::mouseClick(w.cbTablSens, Qt::LeftButton);
        EXPECT_TRUE(w.cbTablSens->isChecked());
        EXPECT_FALSE(w.pCurParam->isVisible());
        QTest::mouseClick(w.cbTablSens, Qt::LeftButton);
        EXPECT_TRUE(w.pCurParam->isVisible());
    });
}

TEST_F(SornTmCWindowTest, OnlyARightButtonReleaseOverTheSensorTableOpensTheLegend)
{
    QStringList lines;
    // Shows the legend without running it as a modal dialog, waits for the tInit timer to end and
    // copies the text. It then answers Rejected, so the click that opened the legend can return to
    // the test.
    other = [&](QDialog& dlg) {
        if (auto* legend = qobject_cast<TfSost_YMC*>(&dlg)) {
            dlg.show();
            EXPECT_TRUE(WaitUntil([legend] { return !legend->tInit->isActive(); }));
            lines = legend->Memo1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        }
        return int(QDialog::Rejected);
    };
    openWindow([&](TfSornTM_C& w) {
        // In a Qt item view the mouse events go to the viewport, so the clicks are sent there and
        // not to the table itself.
        QWidget* vp = w.sgCurParam->viewport();
        // The left click comes first: `lines` can only still be empty here if the legend has not
        // opened yet.
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(30, 30));
        EXPECT_TRUE(lines.isEmpty());
        QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(30, 30));
    });
    // Has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.first(), U("0x01 - датчик отключен (адрес = 0)"));
}

TEST_F(SornTmCWindowTest, TheGoToButtonsSelectTheirRows)
{
    openWindow([&](TfSornTM_C& w) {
        struct Case {
            QToolButton* button;
            // Null for the buttons that jump to an end of the archive and take no number; `typed`
            // is null along with it.
            QLineEdit* number;
            const char* typed;
            ArchiveGridView* grid;
            int row;   // expected selected row of the grid
        };
        // Row 0 holds the titles and pages count from 0, so page 5 is in row 6 and record 100 in
        // row 101. The Beg buttons go to the last row, the End buttons to row 1. The cases share
        // one window and depend on their order: after a refused number, the row chosen by the case
        // before is expected.
        const Case cases[] = {
            {w.sAlBeg, nullptr, nullptr, w.sgAlArc, 128},
            {w.sAlEnd, nullptr, nullptr, w.sgAlArc, 1},
            {w.sArdAl, w.eAlarm, "5", w.sgAlArc, 6},
            // No such page: the selection stays where it was.
            {w.sArdAl, w.eAlarm, "128", w.sgAlArc, 6},
            {w.sArdAl, w.eAlarm, "-1", w.sgAlArc, 6},
            {w.sArdAl, w.eAlarm, "x", w.sgAlArc, 6},
            {w.sCurBeg, nullptr, nullptr, w.sgCurArc, 16384},
            {w.sCurEnd, nullptr, nullptr, w.sgCurArc, 1},
            {w.sArdCur, w.eAdrCur, "100", w.sgCurArc, 101},
            {w.sArdCur, w.eAdrCur, "16384", w.sgCurArc, 101},
            {w.sChgBeg, nullptr, nullptr, w.sgChgArc, 1024},
            {w.sAdrChg, w.eChg, "3", w.sgChgArc, 4},
        };
        for (const Case& c : cases) {
            // The test for null is needed because a null pointer may not be appended to a
            // std::string.
            SCOPED_TRACE(c.button->objectName().toStdString() + " " + (c.typed ? c.typed : ""));
            if (c.number)
                c.number->setText(QString::fromLatin1(c.typed));
            c.button->click();
            EXPECT_EQ(c.grid->grid().row(), c.row);
            // The selection is kept in two places that must agree. The grid counts its title row
            // and the view does not, so grid row 6 is row 5 in the view, and 1 is added.
            EXPECT_EQ(c.grid->currentIndex().row() + 1, c.row);
        }
    });
}

TEST_F(SornTmCWindowTest, TheAlarmGoToButtonAndAClickOnAPageShowItsSensors)
{
    openWindow([&](TfSornTM_C& w) {
        // The serial number decides whose pages have their sensors shown. ShowView carries it from
        // the view data into the window.
        YmcView().eSerNum = QStringLiteral("4512");
        w.ShowView();
        ArchiveGrid& pages = YmcArc().sgAlArc;
        const ArchiveGrid& sensors = YmcArc().sgAlSensArc;
        // Page 5 of this controller and page 2 of another one, first sensor only.
        pages.setCell(6, 2, QStringLiteral("4512"));
        pages.setCell(6, 6, QStringLiteral("00 80 01 00 10 00 03 00 03 21 05 00 00 00 00 00 "));
        pages.setCell(3, 2, QStringLiteral("777"));
        pages.setCell(3, 6, QStringLiteral("01 00 01 00 01 00 01 00 01 01 01 00 00 00 00 00 "));
        const QStringList page5 = {"65536", "2", "32", "3", "3", "33", "5"};
        // Reads the seven value columns of row 1, the first sensor, straight from the sensor grid.
        const auto firstSensor = [&] {
            QStringList row;
            for (int c = 1; c < 8; ++c)
                row << sensors.cell(1, c);
            return row;
        };

        // The button gets a real mouse click, so its page has to be in front first.
        w.TN_Arc->setCurrentIndex(1);
        w.eAlarm->setText(QStringLiteral("5"));
        QTest::mouseClick(w.sArdAl, Qt::LeftButton);
        EXPECT_EQ(pages.row(), 6);
        EXPECT_EQ(firstSensor(), page5);

        // Another controller's page is selected, its sensors not shown.
        const auto clickRow = [&](int row) {
            // clickRow takes a row of the grid, where the titles are row 0. The view's model
            // starts at the first page, hence the minus 1.
            const QRect cell = w.sgAlArc->visualRect(w.sgAlArc->model()->index(row - 1, 0));
            QTest::mouseClick(w.sgAlArc->viewport(), Qt::LeftButton, {}, cell.center());
        };
        clickRow(3);
        EXPECT_EQ(pages.row(), 3);
        // The values of page 5 are still there: selecting another controller's page moves the row
        // but leaves the sensor grid as it was.
        EXPECT_EQ(firstSensor(), page5);

        // The sensor grid still holds page 5, so clicking row 6 would pass even if it did nothing.
        // Emptying one cell makes the check depend on the grid being filled again.
        YmcArc().sgAlSensArc.setCell(1, 1, QString());
        clickRow(6);
        EXPECT_EQ(pages.row(), 6);
        EXPECT_EQ(firstSensor(), page5);
    });
}

TEST_F(SornTmCWindowTest, TheFileMenuMakesANewFileOnlyWhileASerialNumberIsShownAndKeepsItOpen)
{
    struct Case {
        const char* serial;
        const char* typed;
        const char* made;   // the file then open, or none
        const char* said;
    };
    const Case cases[] = {
        {"X", "000777.ymc", nullptr, "прочитайте параметры!"},
        {"4512", "000777.ymc", "000777.ymc", nullptr},
        // A name typed without its extension gets it.
        {"4512", "mine", "mine.ymc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.serial) + " " + c.typed);
        QStringList dialogs;
        // Answers the file dialog by typing a path in the YMC folder, and lets other dialogs run
        // until they close. The object names are kept to show which file dialog was used, and that
        // it appeared once.
        other = [&](QDialog& d) {
            auto* fd = qobject_cast<QFileDialog*>(&d);
            if (!fd)
                return runUntilClosed(d);
            dialogs << fd->objectName();
            return TypeIntoFileDialog(*fd, folder.path(QStringLiteral("YMC/") + QString::fromLatin1(c.typed)));
        };
        msgs.boxes.clear();
        bool open = false;
        openWindow([&](TfSornTM_C& w) {
            YmcView().eSerNum = QString::fromLatin1(c.serial);
            w.ShowView();
            w.N5->trigger();
            // Noted while the controller window is still open, since ending the window could
            // change the answer.
            open = ControllerFileOpen();
        });
        // The menu leaves the new file open, so it is closed here before its size and contents are
        // read and before it is removed.
        ClosePageFile();
        // The dialog appears for serial number "X" too; the message about reading the parameters
        // comes in addition to it.
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("OD_YMC")});
        EXPECT_EQ(msgs.texts(), c.said ? QStringList{U(c.said)} : QStringList{});
        EXPECT_EQ(open, c.made != nullptr);
        const QStringList made = QDir(folder.path(QStringLiteral("YMC"))).entryList(QDir::Files);
        // The folder must hold this one file and no other, or be empty. For that reason each case
        // removes its file at the end.
        EXPECT_EQ(made, c.made ? QStringList{QString::fromLatin1(c.made)} : QStringList{});
        if (c.made) {
            const QString path = folder.path(QStringLiteral("YMC/") + QString::fromLatin1(c.made));
            EXPECT_EQ(St().YmcFileName, path);
            EXPECT_EQ(QFileInfo(path).size(), kYmcNewFileBytes);
            // The start of the file carries the controller's serial number in six digits, even
            // where the file itself is called 000777 or mine.
            EXPECT_TRUE(folder.read(QStringLiteral("YMC/") + QString::fromLatin1(c.made)).left(32).contains("/004512/"));
            QFile::remove(path);
        }
    }
}

TEST_F(SornTmCWindowTest, ANumberOutsideZeroToSixWhileTypingShowsTheHintAndStays)
{
    openWindow([this](TfSornTM_C& w) {
        struct Case {
            QSpinBox* box;
            int value;
            Qt::Key key;
            int boxes;
        };
        // 7 and -1 lie just outside the allowed range, and 6 is its upper end, which must pass.
        // The last two cases keep the bad value 9, so only the key can be the reason why no hint
        // appears.
        const Case cases[] = {
            {w.seOperUexx, 7, Qt::Key_7, 1}, {w.seOperUbat, -1, Qt::Key_1, 1}, {w.seTmExx, 6, Qt::Key_6, 0},
            {w.seTmEbat, 9, Qt::Key_9, 1},
            // Esc and Enter leave the field without the hint.
            {w.seTmEbat, 9, Qt::Key_Escape, 0}, {w.seTmEbat, 9, Qt::Key_Return, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box->objectName().toStdString() + " " + std::to_string(c.value));
            // setValue cuts a number to the limits of the spin box. The box therefore has to
            // accept more than 0..6 itself, otherwise 7 or -1 would never reach the check. The
            // last line of the loop proves that the number was kept.
            c.box->setValue(c.value);
            msgs.boxes.clear();
            // Only the release is sent: the number is already in the box, and the hint is tied to
            // the key being let go.
            QTest::keyRelease(c.box, c.key);
            // An ASSERT, because the line below reads the first box of the list and needs it to
            // exist.
            ASSERT_EQ(int(msgs.boxes.size()), c.boxes);
            if (c.boxes) {
                EXPECT_EQ(msgs.boxes[0].text, U("допустимый набор 0..6!"));
            }
            EXPECT_EQ(c.box->value(), c.value);
        }
    });
}

TEST_F(SornTmCWindowTest, EveryWayOfClosingTheWindowEndsTheProgram)
{
    const char* ways[] = {"Esc", "menu", "close button"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        int ended = 0;
        // Replaces the real ending of the program with a counter, so the test can go on and can
        // also notice a second call.
        CorrHook().closeMainWindow = [&] { ++ended; };
        const bool closed = openWindow([&](TfSornTM_C& w) {
            const QString how = QString::fromLatin1(way);
            if (how == QStringLiteral("Esc"))
                QTest::keyClick(&w, Qt::Key_Escape);
            else if (how == QStringLiteral("menu"))
                w.N3->trigger();
            else
                w.close();
        });
        EXPECT_TRUE(closed);
        // Exactly one call is wanted for each way. The menu and the keys may pass through the same
        // closing code as the close button, and must not end the program twice.
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(SornTmCWindowTest, TheModemMenuOpensTheModuleFlagsOverTheWindow)
{
    QStringList opened;
    // Records which dialog was asked for and rejects it at once without showing it, since only its
    // identity matters here.
    other = [&](QDialog& dlg) {
        opened << dlg.objectName();
        return int(QDialog::Rejected);
    };
    openWindow([](TfSornTM_C& w) { w.MODEM1->trigger(); });
    EXPECT_EQ(opened, QStringList{QStringLiteral("fDiagFlags")});
}

TEST_F(SornTmCWindowTest, EditionNineOpensTheControllerWindowInPlaceOfTheCorrectorWindow)
{
    // Calling an empty std::function throws, so the hook is checked before it is used.
    ASSERT_TRUE(CorrHook().showModbusController);
    bool opened = false;
    // Says what to do with the controller window once it appears. It has to be set before the hook
    // below is called, because the hook is what opens the window.
    runOn([&](TfSornTM_C&) { opened = true; });
    CorrHook().showModbusController();
    EXPECT_TRUE(opened);
}

} // namespace
