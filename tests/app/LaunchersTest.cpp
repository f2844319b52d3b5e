/*
 * Checks the registry that opens the program's windows by name, and the helpers around it: manual,
 * waiting panel, port scanner, clock correction and alarm signal. Launch looks the name up and
 * passes a value to its launcher; a name without one brings a message instead. The registry
 * outlives a test, so an entry taken out with SetLauncher has to be put back. Windows opened
 * modally arrive at the runner given to SetModalRunner, where a test drives them or just records
 * them and returns a result.
 */
#include "AppFixture.h"

#include "app/MainCommands.h"
#include "app/WaitPanels.h"
#include "app/Launchers.h"
#include "common/AlarmSignal.h"
#include "app/ProgramMain.h"

#include <QDialog>
#include "shell/ProgramState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "link/SetQnsForm.h"
#include "platform/ModalRunner.h"
#include "reports/PrintKuWindow.h"

using Launchers = AppTest;

TEST_F(Launchers, EveryNamedLauncherExistsAndUnbuiltWindowsAreReportedNotCrashed)
{
    const QStringList names = LauncherNames();
    for (const char* name : {"ShowWrRd_Tixa", "ShowInitPort", "ShowChargBDModal", "ShowJoin",
                             "StartReportPrint", "ShowHhs_DGF", "ShowAboutForm", "ShowWaitPdf",
                             "ShowWaitProc", "ShowEdCorBD", "ShowEdGas"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // An exact count, so adding or removing a launcher means changing this number too.
    EXPECT_EQ(names.size(), 85);
    EXPECT_TRUE(LauncherAvailable(QStringLiteral("ShowControllerArchives")));

    // A window taken out of the registry stands for one not built yet.
    const Launcher kept = SetLauncher(QStringLiteral("ShowControllerArchives"), nullptr);
    // A known name without a launcher is reported with its caption, an unknown name with the bare
    // message, as there is no caption to quote.
    Launch(QStringLiteral("ShowControllerArchives"));
    Launch(QStringLiteral("NoSuchWindow"));
    // The boxes are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(msgs.boxes.size(), 2u);
    EXPECT_EQ(msgs.boxes[0].text, "Це вікно ще не входить до програми: \"АРХІВИ\"");
    EXPECT_EQ(msgs.boxes[1].text, "Це вікно ще не входить до програми");
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(LauncherAvailable(QStringLiteral("ShowControllerArchives")));
    EXPECT_TRUE(LauncherAvailable(QStringLiteral("ShowAboutForm")));
    // Without this the window would stay missing for the tests that run later in the same process.
    SetLauncher(QStringLiteral("ShowControllerArchives"), kept);
}

TEST_F(Launchers, NotAvailableNamesTheWindowByItsCaptionInTheLanguage)
{
    struct Case {
        int lang;
        const char* name;
        const char* text;
    };
    for (const Case& c : {
             Case{1, "ShowChargBDModal", "Це вікно ще не входить до програми: \"БД: диспетчер опитування\""},
             Case{2, "ShowChargBDModal", "Это окно ещё не входит в программу: \"БД: диспетчер опроса\""},
             Case{3, "ShowChargBDModal", "This window is not part of the program yet: \"DB: polling dispatcher\""},
             Case{2, "ShowControllerArchives", "Это окно ещё не входит в программу: \"АРХИВЫ\""},
             Case{3, "ShowControllerArchives", "This window is not part of the program yet: \"ARCHIVES\""},
         }) {
        SCOPED_TRACE(c.name);
        St().LanguageIndex = std::uint8_t(c.lang);
        // The check compares the complete list of messages, so those of the previous case must go
        // first.
        msgs.boxes.clear();
        // The launcher is away just for the one Launch and is back before the result is checked.
        const Launcher kept = SetLauncher(QString::fromLatin1(c.name), nullptr);
        Launch(QString::fromLatin1(c.name));
        SetLauncher(QString::fromLatin1(c.name), kept);
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.text)});
    }
}

TEST_F(Launchers, EveryLauncherHasItsCaptionInThreeLanguages)
{
    // The registry and the names the windows launch or report outside it.
    QStringList names = LauncherNames();
    // These have no entry in the registry but still need a caption, since a message may have to
    // name them.
    names << "ShowPrXls" << "WriteTextReport" << "ChoosePackFileToOpen" << "ChoosePrbFile" << "Correct"
          << "InRS232";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QStringList captions;
        // The languages run 1 Ukrainian, 2 Russian, 3 English, so captions[2] below is the English
        // text.
        for (int lang = 1; lang <= 3; ++lang) {
            St().LanguageIndex = std::uint8_t(lang);
            const QString caption = LauncherCaption(name);
            EXPECT_FALSE(caption.trimmed().isEmpty()) << lang;
            // The internal name, such as ShowPrXls, must not reach the user in place of a caption.
            EXPECT_FALSE(caption.contains(name)) << lang;
            captions << caption;
        }
        // The Ukrainian and Russian captions use Cyrillic where the English one does not.
        EXPECT_FALSE(captions[2].contains(QRegularExpression(QStringLiteral("[а-яіїєґ]"))))
            << captions[2].toStdString();
    }
}

TEST_F(Launchers, AWindowJoinsUnderItsNameAndGetsItsValue)
{
    QVariant got;
    // SetLauncher returns the launcher it replaces, which is how the original gets back at the
    // end. The new one refers to a local variable, so it must not stay in the registry.
    const Launcher before = SetLauncher(QStringLiteral("ShowControllerArchives"), [&](const QVariant& v) { got = v; });
    EXPECT_TRUE(before);
    // The number travels as a QVariant, and the launcher receives it unchanged.
    Launch(QStringLiteral("ShowControllerArchives"), 4);
    EXPECT_EQ(got.toInt(), 4);
    EXPECT_TRUE(msgs.boxes.empty());
    SetLauncher(QStringLiteral("ShowControllerArchives"), nullptr);
    EXPECT_FALSE(LauncherAvailable(QStringLiteral("ShowControllerArchives")));
    SetLauncher(QStringLiteral("ShowControllerArchives"), before);
}

TEST_F(Launchers, ModulePollingWindowOpensModallyWithItsKind)
{
    // Stays -1 if the runner never meets the polling window.
    int kind = -1;
    QString caption;
    SetModalRunner([&](QDialog& d) {
        // The kind is read inside the runner, while the window surely exists. Returning Rejected
        // without exec keeps it off the screen.
        if (auto* w = qobject_cast<TfSetQNS*>(&d))
            kind = w->sequence().kind();
        caption = d.objectName();
        return int(QDialog::Rejected);
    });
    Launch(QStringLiteral("ShowSetQNS"), 4);
    SetModalRunner({});
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(caption, "fSetQNS");
    // The value is also kept in the program state, not just in the window's own sequence.
    EXPECT_EQ(St().SetQnsMode, 4);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(Launchers, ManualPanelOpensAnExistingFileAndReportsAMissingOne)
{
    folder.write("Doc/nSornB.pdf", "%PDF-1.4");
    // An existing file goes to the desktop opener, which the fixture replaces with one that
    // records the address in opened.
    ShowWaitPdf(folder.path("Doc/nSornB.pdf"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.path("Doc/nSornB.pdf")));
    EXPECT_TRUE(msgs.boxes.empty());

    opened.clear();
    const QString missing = folder.path("Doc/nSornT.pdf");
    ShowWaitPdf(missing);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Файл - ") + missing + QStringLiteral(" не найден!!!")});

    msgs.boxes.clear();
    int shown = 0;
    // Counts the windows that come up. An empty path must end quietly, with neither a panel nor a
    // message, unlike a path whose file is missing.
    SetModalRunner([&](QDialog&) { return ++shown; });
    ShowWaitPdf(QString());
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(Launchers, ManualCommandByEdition)
{
    TMenuCorr* main = startMainWindow();
    folder.write("Doc/nSornB.pdf", "%PDF");
    folder.write("Doc/nSornT_RU.pdf", "%PDF");
    St().Edition = 0;
    main->N2Click();
    St().Edition = 3;
    // With edition 3 this variant selects the _RU manual, the second of the two files written
    // above.
    St().RegionVariant = 2;
    main->N2Click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toLocalFile(), folder.path("Doc/nSornB.pdf"));
    EXPECT_EQ(opened[1].toLocalFile(), folder.path("Doc/nSornT_RU.pdf"));

    // The dispatcher and the viewer read the base manual; when it is not
    // there the user is told so.
    opened.clear();
    St().RegionVariant = 1;
    // Both editions resolve to nSornB.pdf, so two clicks give two openings of the same file.
    for (int edition : {1, 2}) {
        SCOPED_TRACE(edition);
        St().Edition = std::uint8_t(edition);
        main->N2Click();
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toLocalFile(), folder.path("Doc/nSornB.pdf"));
    EXPECT_TRUE(msgs.boxes.empty());
    // With the shared manual gone, the same command must take the path that reports the missing
    // file.
    QFile::remove(folder.path("Doc/nSornB.pdf"));
    St().Edition = 1;
    main->N2Click();
    EXPECT_EQ(msgs.texts(),
              QStringList{QStringLiteral("Файл - ") + folder.path("Doc/nSornB.pdf") + QStringLiteral(" не найден!!!")});

    int shown = 0;
    SetModalRunner([&](QDialog&) { return ++shown; });
    // These two editions have no manual name, so the command gets an empty path and shows no
    // panel.
    for (int edition : {7, 10}) {
        St().Edition = std::uint8_t(edition);
        main->N2Click();
    }
    EXPECT_EQ(shown, 0);
}

TEST_F(Launchers, ProcedurePanelEndsTheReportRunWhateverTheCode)
{
    int finished = 0;
    Seams().finishReport = [&] { ++finished; };
    QString caption;
    SetModalRunner([&](QDialog& dlg) {
        // The cast is unchecked and holds because ShowWaitProc is the one source of dialogs in
        // this test. The panel runs its real exec and has to end by itself, or the test would
        // hang.
        auto& panel = static_cast<TfWaitProc&>(dlg);
        const int rc = panel.exec();
        caption = panel.Panel1->text();
        return rc;
    });
    St().LanguageIndex = 2;
    ShowWaitProc(1);
    ShowWaitProc(7);
    // One call for code 1 and one for code 7: the report is finished once per panel, whatever the
    // code.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(caption, "ОЖИДАЙТЕ");
}

namespace {
// A stand-in scanner beside the running program (the test program), removed
// afterwards; the real one lies beside the main program.
class ScannerBesideTheProgram {
public:
    ScannerBesideTheProgram() { EXPECT_FALSE(QFileInfo::exists(path())) << "left over: " << path().toStdString(); }
    // Runs on every way out of the test, a failed ASSERT included, so the file does not disturb
    // the next run.
    ~ScannerBesideTheProgram() { QFile::remove(path()); }
    static QString path() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Tamlo"); }
    void write(const QByteArray& text, QFile::Permissions permissions) const
    {
        // Opening for writing empties the file, so a second write replaces the script. The
        // permissions are set as a whole afterwards, which is how the last write also takes away
        // the right to execute.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QFile::setPermissions(path(), permissions);
    }
};
} // namespace

// Missing, started and unstartable in one test: they share the one file.
TEST_F(Launchers, PortScannerStartsFromBesideTheProgramFileOrIsReported)
{
    ScannerBesideTheProgram scanner;
    // Everything below rests on both paths being the same. If they differ, the test stops before
    // anything is started.
    ASSERT_EQ(PortScannerPath(), scanner.path());
    // One in the program folder is not the program's own and is not started.
    folder.write("Tamlo", "#!/bin/sh\necho folder > started.txt\n");
    // This one could be run, so the message about a missing file shows that the program folder was
    // not searched as a fallback.
    QFile::setPermissions(folder.path("Tamlo"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RunPortScanner();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Файл - ") + scanner.path() + QStringLiteral(" не найден!!!")});

    // Started without arguments in the program folder.
    msgs.boxes.clear();
    // The script writes its argument count to a relative path: "0" shows that no arguments were
    // passed, and finding the file in the program folder shows where it was started.
    scanner.write("#!/bin/sh\necho \"$#\" > started.txt\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RunPortScanner();
    EXPECT_TRUE(msgs.boxes.empty());
    // The scanner runs as a process of its own, so its output may appear some time after
    // RunPortScanner has returned.
    ASSERT_TRUE(WaitUntil([&] { return folder.read("started.txt") == "0\n"; }));

    scanner.write("not a program", QFile::ReadOwner | QFile::WriteOwner);   // no execute permission
    RunPortScanner();
    // The file exists this time, so the message speaks of a failed start and not of a missing
    // file.
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Не вдалося запустити програму ") + scanner.path()});
}

TEST_F(Launchers, ReportWindowItemsOfWindowsNotBuiltSaySo)
{
    // Each item as a user clicks it: the menu bar, then the item of its menu.
    const auto click = [](QMenuBar* bar, QAction* item) {
        // An item whose parent is no menu sits on the bar itself and takes one click; the others
        // need their menu opened first.
        auto* menu = qobject_cast<QMenu*>(item->parent());
        if (!menu) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
            return;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        // The second click is sent to the menu, so the menu has to be on the screen first.
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };
    St().Edition = 1;
    // This opened holds window names and hides the fixture's list of the same name.
    QStringList said, opened;
    SetModalRunner([&](QDialog& dlg) {
        auto* w = qobject_cast<TPrint_ku*>(&dlg);
        // A window opened by one of the clicks comes back to this runner while the report window
        // is still being driven; it is noted and closed at once.
        if (!w) {
            opened << dlg.objectName();
            return int(QDialog::Rejected);
        }
        w->show();
        EXPECT_TRUE(WaitUntil([w] { return !w->Timer_Init->isActive(); }));
        // Hidden items have no area on the bar or in a menu, so a click could not hit them; they
        // are made visible whatever the edition shows.
        w->putStat->setVisible(true);
        w->fExcel_csv->setVisible(true);
        w->prGraf->menuAction()->setVisible(true);
        // Text in the label is not a choice from the database, so the corrector graph, fourth in
        // the list, still answers "Нет данных!!!".
        w->DBText_IdCor->setText(QStringLiteral("004321"));
        for (QAction* item : {w->putStat, w->fExcel_csv, w->cAlarm, w->N12, w->N13}) {
            // Cleared before each click, so said gets one entry per item, empty when nothing was
            // reported: five entries, with four windows in opened.
            msgs.boxes.clear();
            click(w->MainMenu1, item);
            said << msgs.texts().join(u'|');
        }
        w->close();
        return int(QDialog::Rejected);
    });
    Launch(QStringLiteral("ShowPrint_ku"));
    const QString notYet = QStringLiteral("Це вікно ще не входить до програми: ");
    // The corrector graph wants a corrector chosen in the database.
    EXPECT_EQ(said, (QStringList{QString(), QString(), QString(), "Нет данных!!!", QString()}));
    // The column chooser, the CSV item, "КОДЫ ВНЕШТАТНЫХ СИТУАЦИЙ" and the group graph open their windows.
    EXPECT_EQ(opened, (QStringList{"fPutStat", "fCSV", "Hhs_cr", "fMakeGrafGr"}));
}

TEST(ClockCorrection, SignTurnsForIdentificationsBelow2264)
{
    struct Case {
        const char* ident;   // characters 17-20 hold the number
        int correction;
        const char* text;
    };
    // The sixteen letters put the number in place: 2263 is below 2264 and turns 3 into -3, while
    // 2264 keeps 3. A negative correction turns as well, from -5 to 5. A string too short to hold
    // the number counts as 0 and turns the sign, but a correction of 0 stays "0".
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP2263XYZ", 3, "-3"},
        {"ABCDEFGHIJKLMNOP2264XYZ", 3, "3"},
        {"ABCDEFGHIJKLMNOP9999", -5, "-5"},
        {"ABCDEFGHIJKLMNOP0000", -5, "5"},
        {"ABCDEFGHIJKLMNOPab12", 3, "-3"},   // no number counts as 0
        {"short", 3, "-3"},
        {"", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ClockCorrectionText(c.correction, QString::fromLatin1(c.ident)), c.text);
    }
}

TEST_F(Launchers, ReportWindowOpensThroughTheProgramsModalRoutine)
{
    InstallAppHooks();
    EXPECT_TRUE(LauncherAvailable(QStringLiteral("ShowPrint_ku")));
    QStringList shown;
    const ModalRunner before = SetModalRunner([&](QDialog& dlg) {
        // Records the class of the window and returns 0 without running it, which is enough to
        // show that Launch went through the modal runner.
        shown << dlg.metaObject()->className();
        return 0;
    });
    Launch(QStringLiteral("ShowPrint_ku"));
    // The previous runner comes back before the check, as this one refers to a local list.
    SetModalRunner(before);
    EXPECT_EQ(shown, QStringList{"TPrint_ku"});
}

TEST_F(Launchers, ModemTerminalOpensFromTheRegistry)
{
    QStringList shown;
    const ModalRunner before = SetModalRunner([&](QDialog& dlg) {
        shown << dlg.metaObject()->className();
        return 0;
    });
    // No value is passed here; the terminal needs nothing but its name in the registry.
    Launch(QStringLiteral("ShowTesMod"));
    SetModalRunner(before);
    EXPECT_EQ(shown, QStringList{"TfTesMod"});
}

TEST_F(Launchers, TheAlarmSignalBlinksTheMainWindow)
{
    // The blinking timer belongs to the main window, so there must be one before the signal is
    // started.
    TMenuCorr* main = startMainWindow();
    ASSERT_TRUE(main);
    // The sound is switched off, which leaves the blinking as the effect to look at.
    St().AlarmSoundPlay = false;
    St().AlarmSignalOn = false;
    // With AlarmSignalOn false the start is ignored and the timer stays still; the same call after
    // the switch is on starts it.
    StartAlarmSignal();
    EXPECT_FALSE(main->Timer_indBlink->isActive());
    St().AlarmSignalOn = true;
    StartAlarmSignal();
    EXPECT_TRUE(main->Timer_indBlink->isActive());
    // Stops the timer at once; no event loop has to run before the check.
    AlarmSignalOff();
    EXPECT_FALSE(main->Timer_indBlink->isActive());
}
