// The modem terminal window driven as a user would: the command grid, the
// send buttons and the pages.
#include "LinkFixture.h"

#include "common/Win1251.h"
#include "link/ModemLine.h"
#include "link/TerminalWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// Opens the real window on a prepared command file, with the port already set up for the terminal.
// The tests click its controls and compare the grid, the pages, the line and the saved file.
class TerminalWindow : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        St().LanguageIndex = 2;
        // Written before the window is made, because the grid is expected to hold these two
        // commands from the start.
        folder.write("Work/FlATcom.000", ToCp1251("//файл \"AT\" команд модема\r\n"
                                                  "ATZ                 //сброс\r\nATI3 //версия\r\n"));
        InstallModemHandlers();
        PrepareModemTerminal();
        win = std::make_unique<TfTesMod>();
        // Shortened to keep the tests quick.
        win->Timer_StartAT.setInterval(20);
        win->show();
        ASSERT_TRUE(WaitUntil([&] { return win->windowTitle() == "ИНИЦИАЛИЗАЦИЯ МОДЕМА"; }));
    }
    void TearDown() override
    {
        // The window goes first, while the port and the program folder of the base fixture are
        // still there.
        win.reset();
        LinkTest::TearDown();
    }

    // The rectangle is in viewport coordinates, so clicks have to be sent to the grid's viewport
    // and not to the grid itself.
    QRect cell(int row, int col) const
    {
        return win->StringGrid_ATcom->visualRect(win->StringGrid_ATcom->model()->index(row, col));
    }

    std::unique_ptr<TfTesMod> win;
};

TEST_F(TerminalWindow, GridHoldsTheCommandFileAndOneFreeRow)
{
    QTableWidget* g = win->StringGrid_ATcom;
    // Two commands from the file and the free row.
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(0, 1)->text(), "ATZ");
    EXPECT_EQ(g->item(1, 2)->text(), "версия");
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "Пуск");
    QTest::mouseClick(win->bAdd, Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 4);
}

TEST_F(TerminalWindow, ClickInTheStartColumnSendsThatRow)
{
    QTableWidget* g = win->StringGrid_ATcom;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(1, 0).center());
    EXPECT_EQ(frame(5), "ATI3\r");
    EXPECT_EQ(g->item(1, 0)->text(), "Пуск");
    // The grid is locked while the start mark stands in the row, so a second click cannot send
    // another command in between.
    EXPECT_FALSE(g->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return g->isEnabled(); }));
    EXPECT_EQ(g->item(1, 0)->text(), "");

    // The free row has no command: nothing happens.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(2, 0).center());
    EXPECT_TRUE(g->isEnabled());
    // A click on the command itself edits, it does not send.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(0, 1).center());
    // Covers both clicks above: neither the free row nor the command column put a byte on the
    // line.
    EXPECT_TRUE(pty.readFor(60).isEmpty());
}

TEST_F(TerminalWindow, ButtonsSendAndThePagesShowBothWays)
{
    win->Edit_Hex->setText("41 54 0D");
    QTest::mouseClick(win->bHex, Qt::LeftButton);
    EXPECT_EQ(frame(3), "AT\r");
    win->CheckBox_InHex->setChecked(true);
    reply("\r\nOK\r\n");
    ASSERT_TRUE(WaitUntil([&] { return win->Memo_Read->toPlainText().contains("OK"); }));
    // Six bytes arrived: 0D 0A, then O and K as 4F 4B, then 0D 0A. The hex line counts them all,
    // while the character line shows only OK.
    EXPECT_EQ(win->Memo_Read->toPlainText(), "кол.б-т=6 :: 0D 0A 4F 4B 0D 0A \nOK");
    // The hex box ticked above is the one for input, so the transmit page shows characters only.
    EXPECT_EQ(win->Memo_Write->toPlainText(), "AT");
    win->N_Clear->trigger();
    EXPECT_TRUE(win->Memo_Read->toPlainText().isEmpty());
}

TEST_F(TerminalWindow, SavingWritesTheGrid)
{
    QTableWidget* g = win->StringGrid_ATcom;
    // Fills the free row and leaves its note cell empty. The file then gets the command padded to
    // 20 with bare slashes after it, and ATI3, loosely spaced in the prepared file, comes back
    // aligned.
    g->setItem(2, 1, new QTableWidgetItem("AT&W"));
    QTest::mouseClick(win->bSave, Qt::LeftButton);
    EXPECT_EQ(folder.read("Work/FlATcom.000"),
              ToCp1251("//файл \"AT\" команд модема\r\nATZ                 //сброс\r\n"
                       "ATI3                //версия\r\n"
                       "AT&W                //\r\n"));
}

TEST_F(TerminalWindow, ClosingReleasesThePort)
{
    // Leaving by the menu must do more than hide the window: input no longer goes to the terminal,
    // and the port is free for others.
    win->N_Exit->trigger();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(St().RxToTerminal);
    EXPECT_FALSE(PortIsOpen());
}
