// The corrector window's menu: every item has its command, the items hand
// over to the windows named, and the commands with logic of their own check
// the port, the modem line and the data first.
#include "CorrectWindowFixture.h"
#include "platform/ModalRunner.h"

#include "classic/ClassicArchiveGaps.h"
#include "classic/CorrectMenu.h"
#include "classic/InitPort.h"
#include "classic/QvuImage.h"
#include "link/LinkPort.h"
#include "link/ModemLine.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "support/Files.h"
#include "support/Pty.h"
#include "platform/Parport.h"
#include "sim/lib/I2cBusSim.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <functional>

namespace {

// Runs menu commands without opening their windows. Dialogs end up in `opened` through the modal
// runner, launched windows in `launched` and `values` through the launch hook, and a test can add
// its own step to either with onOpen or onLaunch. The base constructor clears the hooks and the
// runner and builds the window, so this constructor sets its own afterwards. COM7 is the link port
// and COM8 the adapter port; neither can be opened until a test calls providePort.
class CorrectMenu : public CorrectWindowTest {
protected:
    CorrectMenu()
    {
        // The dialog is not shown, only named, and 0 is the result of a rejected dialog, so a file
        // choice counts as cancelled unless a test sets another runner.
        SetModalRunner([this](QDialog& d) {
            opened << d.objectName();
            if (onOpen)
                onOpen(d);
            return 0;
        });
        CorrHook().launch = [this](const QString& name, const QVariant& v) {
            launched << name;
            values << v;
            if (onLaunch)
                onLaunch(name);
        };
        LinkHook().ShowInitPort = [] { ShowInitPort(); };
        // The modem state is shared by the whole program, so it is reset here to keep an earlier
        // test's hang-up out of this one.
        ModemLine() = ModemLineState{};
        LinkCfg().ComboBox_nRS232 = QStringLiteral("COM7");
        LinkCfg().ComboBox_RS_USB = QStringLiteral("COM8");
    }
    // Triggers the action by name without opening its menu; a test that depends on the menu being
    // opened has to call popup itself.
    void pick(const char* item) { window->action(QString::fromLatin1(item))->trigger(); }
    // A port COMn that exists (a pseudo-terminal behind Ports/COMn).
    void providePort(int n) { pty.linkAs(St().ExeDir, n); }

    QStringList opened, launched;
    QVariantList values;
    std::function<void(QDialog&)> onOpen;
    std::function<void(const QString&)> onLaunch;
    PtyPair pty;
};

// Collects the names of the items that can be picked, in menu order. Separators are skipped, and
// an action that carries a submenu is replaced by the items inside it, to any depth.
void collectItems(const QList<QAction*>& actions, QStringList& items)
{
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        if (QMenu* m = a->menu())
            collectItems(m->actions(), items);
        else
            items << a->objectName();
    }
}

TEST_F(CorrectMenu, EveryItemHasItsCommand)
{
    QStringList items;
    collectItems(window->MainMenu1->actions(), items);
    ASSERT_EQ(items.size(), 44);
    QStringList commands;
    for (const CorrMenuCommand& c : CorrectMenuCommands())
        commands << QString::fromLatin1(c.item);
    // This loop finds items without a command. The equal sizes checked after it also rule out a
    // command without an item, as long as no name occurs twice.
    for (const QString& item : items)
        EXPECT_TRUE(commands.contains(item)) << item.toStdString();
    EXPECT_EQ(commands.size(), items.size());
}

// Items that open a window of their own, with the name of its launcher.
struct Handover {
    const char* item;
    const char* launcher;
};

TEST_F(CorrectMenu, ItemsHandOverToTheirWindows)
{
    // A serial number in StaticText1 stands for a corrector that has been read; with the "X" of an
    // empty window some of these commands only show a message.
    CorrWin().setText("StaticText1", "004321");
    for (const Handover& h : {Handover{"N7", "ShowViewDir"}, Handover{"N14", "ShowPrint_ku"},
                              Handover{"N111", "ShowFlash"}, Handover{"K3001", "ShowMet_K300"},
                              Handover{"N28", "ShowAboutForm"}, Handover{"N27", "ShowHhs_cr"},
                              Handover{"FZL", "ShowFZL"}, Handover{"LPT_rdArc", "ShowZag_Lpt"},
                              Handover{"newCorr", "ShowRS_NewC"}, Handover{"fBD", "ChoosePackFileToOpen"},
                              Handover{"fPrb", "ChoosePrbFile"}}) {
        // Emptied for each item, so the comparison proves exactly one launch per pick.
        launched.clear();
        pick(h.item);
        EXPECT_EQ(launched, QStringList{h.launcher}) << h.item;
    }
    // Set again because opening a file's window can empty the corrector window, and both report
    // commands need a corrector.
    CorrWin().setText("StaticText1", "004321");
    for (const Handover& h : {Handover{"txt1", "WriteTextReport"}, Handover{"xls1", "ShowPrXls"}}) {
        launched.clear();
        pick(h.item);
        EXPECT_EQ(launched, QStringList{h.launcher}) << h.item;
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(CorrectMenu, WindowsOfTheEditionAndTheNewerCorrectors)
{
    // With edition 3, N27 leads to ShowHhs_DGF instead of ShowHhs_cr. The edition then goes back
    // to 0, so that the other launcher for FZL is due to IsNewCor alone.
    St().Edition = 3;
    pick("N27");
    St().Edition = 0;
    St().IsNewCor = true;
    CorrWin().setText("StaticText1", "000017");
    pick("FZL");
    EXPECT_EQ(launched, (QStringList{"ShowHhs_DGF", "ShowPassFZL"}));
}

// The printer-port unit's items are off, with the reason as their hint,
// while no printer port can be had; they come on with one.
TEST_F(CorrectMenu, PrinterPortItemsNeedAPort)
{
    setLanguage(2);
    SetQvuBytePort(nullptr);
    // Neither source of a port is left: no byte port is set, and the device path names a file that
    // does not exist. The hint must quote that very path.
    SetParportDevicePath(folder.path("parport9"));
    auto* lpt = window->findChild<QMenu*>(QStringLiteral("rdLPT"));
    ASSERT_NE(lpt, nullptr);
    const auto items = [&] {
        return std::array<QAction*, 2>{part<QAction>("LPT_rdArc"), part<QAction>("N111")};
    };
    lpt->popup(QPoint(0, 0));
    for (QAction* a : items()) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_EQ(a->toolTip(), "Нет файла для работы LPT порта - " + folder.path("parport9"));
    }
    lpt->hide();
    sim::I2cBusSim unit;
    // The simulated unit now serves as the port while the device path still leads nowhere, so one
    // of the two sources is enough.
    SetQvuBytePort(&unit);
    lpt->popup(QPoint(0, 0));
    for (QAction* a : items())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    lpt->hide();
    // The unit is a local object, so its address must not stay behind when the test ends.
    SetQvuBytePort(nullptr);
    SetParportDevicePath(QString());
}

TEST_F(CorrectMenu, DataCommandsWantACorrectorFirst)
{
    // The reset puts "X" in StaticText1, which these commands take as no corrector read.
    ResetCorrectWindow();
    for (const char* item : {"txt1", "xls1", "wrFilOld"})
        pick(item);
    // FZL has a message of its own, hence the fourth text differs from the three before it.
    pick("FZL");
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(msgs.texts(), (QStringList{"Нет данных !!!", "Нет данных !!!", "Нет данных !!!",
                                         "прочитайте параметры корректора!!!"}));
}

TEST_F(CorrectMenu, PasswordNeedsTheLinkPort)
{
    setLanguage(2);
    // COM7 does not exist yet, so the command stops at the message and launches nothing.
    pick("N30");
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка открытия порта COM7"});
    EXPECT_TRUE(launched.isEmpty());

    providePort(7);
    pick("N30");
    EXPECT_EQ(launched, QStringList{"ShowParolCr"});
    // Still the one message of the first try: the second pick, with the port there, adds none.
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(CorrectMenu, ExitWithAModemLineUpStartsTheHangUpAndStays)
{
    providePort(7);
    // The port has to be open, since the hang-up characters are read from the far end of the line
    // below.
    ASSERT_TRUE(OpenLinkFromSettings());
    setLanguage(2);
    St().ModemLinked = true;
    window->show();
    pick("N5");
    EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!! Модем отключается от линии."});
    EXPECT_TRUE(ModemLine().ModemHungUp);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_TRUE(window->isVisible());
    // The escape sequence really goes out on the line; the read waits up to two seconds for its
    // three characters.
    EXPECT_EQ(pty.read(3, 2000), "+++");
    // The hang-up is still under way here. Timer, modem state and port are put back by hand so
    // that none of it runs on into another test.
    window->Timer1->stop();
    ModemLine() = ModemLineState{};
    PortClose();
}

TEST_F(CorrectMenu, ModemConnectionWhileLinkedOnlyWarns)
{
    St().ModemLinked = true;
    pick("N110");
    // While linked, the command ends at the warning; the connection dialog must not have been run
    // even once.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Необхідно розірвати з’єднання \"СКИД МОД\"");
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);

    // The same command without the link opens the dialog and marks the modem as used.
    St().ModemLinked = false;
    pick("N110");
    EXPECT_EQ(opened, QStringList{"ModC"});
    EXPECT_TRUE(St().ModemUsed);
}

TEST_F(CorrectMenu, ModemInitialisationOpensTheTerminalEvenWithoutThePort)
{
    setLanguage(2);
    // A missing port costs only the port set-up window: the message appears, but the terminal is
    // launched and both flags are set all the same.
    pick("mTestM");
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка открытия порта COM7"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(launched, QStringList{"ShowTesMod"});
    EXPECT_TRUE(St().RxToTerminal);
    EXPECT_TRUE(St().ModemUsed);

    providePort(7);
    // Only `launched` needs emptying, as no dialog was opened in the first run.
    launched.clear();
    pick("mTestM");
    EXPECT_EQ(opened, QStringList{"fInitPort"});
    EXPECT_EQ(launched, QStringList{"ShowTesMod"});
}

TEST_F(CorrectMenu, DatabaseIsRefusedWhileTheModemIndicatorShows)
{
    // Shown first, because the check at the end that the window is still visible would otherwise
    // mean nothing.
    window->show();
    ModemHook().ShowModemConnected(QStringLiteral("СОЕДИНЕНИЕ"));
    pick("BD");
    EXPECT_EQ(msgs.texts(), QStringList{"Занято !!!"});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(window->isVisible());
    ModemHook().HideModemConnected();
}

TEST_F(CorrectMenu, DatabaseWindowOpensOverTheHiddenCorrectorWindow)
{
    providePort(7);
    // Opened beforehand so that the closed port at the end is the work of the command.
    ASSERT_TRUE(OpenLinkFromSettings());
    int resets = 0;
    CorrHook().resetPollAttempts = [&] { ++resets; };
    bool hiddenMeanwhile = false;
    // The window is hidden only while the database window is up, so its visibility is sampled
    // inside the launch itself.
    onLaunch = [&](const QString&) { hiddenMeanwhile = !window->isVisible(); };
    window->show();
    pick("BD");
    EXPECT_EQ(launched, QStringList{"ShowChargBDModal"});
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(window->isVisible()) << "back when the database window closes";
    EXPECT_FALSE(PortIsOpen());
    EXPECT_EQ(resets, 1);

    // Without the database window the corrector window is never hidden.
    launched.clear();
    // The launch is still attempted and its name recorded, but the poll attempts are not reset a
    // second time: the count stays at 1.
    CorrHook().canLaunch = [](const QString&) { return false; };
    pick("BD");
    EXPECT_EQ(launched, QStringList{"ShowChargBDModal"});
    EXPECT_EQ(resets, 1);
}

TEST_F(CorrectMenu, DatabaseCommandInTheModalShowingComesBackModal)
{
    int shows = 0;
    // Replaces the fixture's runner and acts as the user would. In the first showing it picks the
    // database, in the second, which must follow by itself, it picks the exit. Two showings in all
    // prove that the window came back modal and then closed.
    SetModalRunner([&](QDialog& d) {
        ++shows;
        d.show();
        if (shows == 1)
            window->action("BD")->trigger();
        else
            window->action("N5")->trigger();
        return 0;
    });
    window->ShowModal(0);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(launched, QStringList{"ShowChargBDModal"});
    EXPECT_FALSE(window->isVisible());
}

// What was read stays in the window until a file has been chosen and its
// window opens: a cancelled choice, or a window not there yet, changes nothing.
TEST_F(CorrectMenu, OpeningKeepsWhatWasReadUntilAFileIsChosenAndItsWindowOpens)
{
    const auto readSomething = [] {
        CorrWin().setText("StaticText1", "004321");
        fill(ArchiveKind::Daily, 3);
    };
    // Looks at a text field and at a grid, so that emptying either of them is noticed.
    const auto kept = [] {
        return CorrWin().text("StaticText1") == "004321" &&
               CorrectGrids().grid(ArchiveKind::Daily).recordCount() == 3;
    };
    readSomething();
    // The fixture's runner rejects the dialog, which counts as a cancelled choice.
    pick("N20");   // the open dialog is cancelled
    EXPECT_EQ(opened, QStringList{"OpenDialog1"});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(kept());
    pick("N21");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();

    // Windows with nothing behind them: their launch says so, nothing is emptied.
    CorrHook().canLaunch = [](const QString&) { return false; };
    for (const char* item : {"fPrb", "N81"}) {
        launched.clear();
        pick(item);
        // The launch is attempted once even though the window cannot open; what was read must
        // survive the attempt.
        EXPECT_EQ(launched.size(), 1) << item;
        EXPECT_TRUE(kept()) << item;
    }
    // No port set-up may run for a window that cannot open. The list still holds the earlier file
    // dialog, so it is searched for the one name.
    EXPECT_TRUE(opened.filter("fInitPort").isEmpty());

    // A chosen protocol file: kept while its window is missing, emptied once it opens.
    const QString file = folder.path("Report/a.prt");
    folder.write("Report/a.prt", "protocol");
    // From here on the file dialog is answered with the protocol file, and other dialogs are still
    // rejected.
    SetModalRunner([&](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        if (!dlg)
            return 0;
        return TypeIntoFileDialog(*dlg, file);
    });
    launched.clear();
    // canLaunch still refuses, so the file is chosen and the launch attempted, yet the data stays.
    pick("N20");
    EXPECT_EQ(launched, QStringList{"ShowZagrFile"});
    EXPECT_TRUE(kept());
    // An empty function puts no obstacle in the way, so the same pick now opens the window and
    // empties fields and grids.
    CorrHook().canLaunch = nullptr;
    launched.clear();
    pick("N20");
    EXPECT_EQ(launched, QStringList{"ShowZagrFile"});
    EXPECT_EQ(CorrWin().text("StaticText1"), "X");
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Daily).recordCount(), 0);
}

TEST_F(CorrectMenu, TransferUnitWithoutItsAdapterPortOpensItsWindowAlone)
{
    // COM8 is missing, so the port set-up is skipped, the absence is noted in QvuPortAbsent and
    // the window is launched all the same.
    pick("N81");
    EXPECT_TRUE(Corr().QvuPortAbsent);
    EXPECT_FALSE(St().PortInitOpen);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(launched, QStringList{"ShowQVU_8_16"});

    // With COM8 there, the flag is cleared again and the port set-up window is run first.
    providePort(8);
    launched.clear();
    pick("N81");
    EXPECT_FALSE(Corr().QvuPortAbsent);
    EXPECT_EQ(opened, QStringList{"fInitPort"});
    EXPECT_TRUE(Corr().InitPortFromCorr);
    EXPECT_FALSE(St().PortInitOpen);

    // The port still exists, but with this setting on its set-up is left out and the window is
    // launched directly.
    LinkCfg().CheckBox_ErUSB = true;
    opened.clear();
    launched.clear();
    pick("N81");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(launched, QStringList{"ShowQVU_8_16"});
}

TEST_F(CorrectMenu, ProgrammedParametersSetThePortUpFirst)
{
    int reloads = 0;
    CorrHook().reloadDbViews = [&] { ++reloads; };
    providePort(7);
    pick("N_WrProgParam");
    EXPECT_EQ(opened, QStringList{"fInitPort"});
    EXPECT_EQ(launched, QStringList{"ShowPrPar"});
    // The database views are not reloaded in the first run; with edition 1 the same command
    // reloads them once.
    EXPECT_EQ(reloads, 0);
    St().Edition = 1;
    pick("N_WrProgParam");
    EXPECT_EQ(reloads, 1);
}

TEST_F(CorrectMenu, GapCheckWritesItsReport)
{
    // No records were filled in, so the report must be written for empty grids too.
    pick("N1");
    EXPECT_TRUE(folder.exists(GapReportRel));
}

TEST_F(CorrectMenu, ManualIsTheMainWindowsCommand)
{
    int manuals = 0;
    // The command only calls this hook; the counter shows that it does so once per pick.
    CorrHook().showManual = [&] { ++manuals; };
    pick("N9");
    EXPECT_EQ(manuals, 1);
}

} // namespace
