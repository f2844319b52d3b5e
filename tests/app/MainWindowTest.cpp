/*
 * Drives the program's main window through its start, menu commands, tray handling and exit, and
 * checks the files, texts and shared state each leaves behind. Most tests call startMainWindow,
 * which hands back the window with its first tick already run; those that must set the edition
 * before that tick create the forms themselves and call the timer handler directly. Edition,
 * language and link settings live in the globals behind St() and LinkCfg(), which the window reads
 * when a command runs, so tests set them just before the call. Modal windows pass through the
 * runner given to SetModalRunner, and message boxes are collected in msgs.
 */
#include "AppFixture.h"

#include "app/DbJob.h"
#include "classic/ArchiveGrid.h"
#include "classic/CorrectForm.h"
#include "database/BDzept.h"
#include "database/ChargBD.h"
#include "link/InRS232.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>

using MainWindow = AppTest;

TEST_F(MainWindow, FirstTickSetsCaptionSizeAndUkrainianMenus)
{
    TMenuCorr* main = startMainWindow();
    EXPECT_EQ(main->windowTitle(), "nSorn (b)");
    EXPECT_EQ(main->size(), QSize(730, 210));
    EXPECT_EQ(main->noTuning->text(), "КОРЕКТОР");
    EXPECT_EQ(main->rs232->text(), "НАЛАШТУВАННЯ");
    EXPECT_EQ(main->N3->title(), "ДОВІДКА");
    EXPECT_EQ(main->N5->text(), "ПРО ПРОГРАМУ ...");
    EXPECT_EQ(main->N2->text(), "ІНСТРУКЦІЯ ПЗ");
    EXPECT_EQ(main->N1->text(), "ВИХІД");
    EXPECT_FALSE(main->N4->isVisible());
    EXPECT_FALSE(main->HelpBD->isVisible());
    // The tick stops its own timer, so an inactive timer here means the start-up has run and its
    // results below can be checked.
    EXPECT_FALSE(main->Timer_InitProg->isActive());
    EXPECT_FALSE(main->itRestore->isEnabled());
    // The program initialisation ran inside the first tick.
    EXPECT_TRUE(main->StaticText_SysInf->text().startsWith("тек.сост.: \""));
    EXPECT_TRUE(folder.exists("Work/ServCode.000"));
    EXPECT_FALSE(St().DBEnabled);
    // True means the database is forbidden, despite the name, which is why it goes together with
    // DBEnabled being false.
    EXPECT_TRUE(LinkCfg().CheckBox_PermitBD);
}

// The caption is set in FormShow, called here directly with no first tick. Editions 0 and 7 have
// no device name of their own and get the general one.
TEST_F(MainWindow, DeviceEditionsNameTheCorrectorMenuAfterTheirDevice)
{
    struct Case {
        int edition;
        const char* menu;
    };
    for (const Case c : {Case{3, "ДГФ"}, Case{4, "СОРН-ТСГ"}, Case{5, "ДГФ-W"}, Case{6, "СОРН-ТСД"},
                         Case{8, "СОРН-TM/ДТ"}, Case{9, "СОРН-TM-C"}, Case{0, "КОРЕКТОР"},
                         Case{7, "КОРЕКТОР"}}) {
        SCOPED_TRACE(c.edition);
        // New forms for each case, so a caption left by the previous edition cannot satisfy the
        // check.
        ASSERT_TRUE(CreateLongLivedForms());
        St().Edition = std::uint8_t(c.edition);
        Forms().MenuCorr->FormShow();
        EXPECT_EQ(Forms().MenuCorr->noTuning->text(), QString::fromUtf8(c.menu));
        FreeLongLivedForms();
    }
}

TEST_F(MainWindow, ExitWritesTheLinkSettingsOnlyWhenMissing)
{
    TMenuCorr* main = startMainWindow();
    // The exit writes the file only when it is absent, so a file already made by the start would
    // leave the check below proving nothing.
    ASSERT_FALSE(folder.exists("Work/FileInRS.000"));
    main->N1Click();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(folder.read("Work/FileInRS.000").startsWith("Sorn-3.70\r\n"));
}

TEST_F(MainWindow, ExitKeepsAPresentLinkSettingsFile)
{
    // Differs from the defaults in its port and has no final line break, so any rewriting at exit
    // would change the bytes.
    const QByteArray own = "Sorn-3.70\r\nCOM9";
    folder.write("Work/FileInRS.000", own);
    startMainWindow()->N1Click();
    EXPECT_EQ(folder.read("Work/FileInRS.000"), own);
}

// The first line of the settings file must carry the version the program itself writes. With
// another one the start discards the file, so COM4 becomes COM1, removes Tuning.000 as well and
// closes the window.
TEST_F(MainWindow, ForeignSettingsFileIsReplacedByFreshDefaultsAndTheWindowCloses)
{
    folder.write("Work/FileInRS.000", "Sorn-1.00\r\nCOM4\r\n");
    folder.write("Work/Tuning.000", "old\r\n");
    TMenuCorr* main = startMainWindow();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(folder.read("Work/FileInRS.000").startsWith("Sorn-3.70\r\nCOM1\r\n"));
    EXPECT_FALSE(folder.exists("Work/Tuning.000"));
    EXPECT_EQ(LinkCfg().ComboBox_nRS232, "COM1");
}

TEST_F(MainWindow, SecondMainWindowOfTheSameBuildIsRefusedAndWritesNothing)
{
    startMainWindow();
    // Built while the first window still exists and holds the lock. The refusal is known right
    // after construction, and the start-up timer is left stopped.
    TMenuCorr second;
    EXPECT_TRUE(second.Refused());
    EXPECT_FALSE(second.Timer_InitProg->isActive());
    second.close();
    // A missing file is just the case in which a normal exit writes one, so its absence shows that
    // a refused window skips that step.
    EXPECT_FALSE(folder.exists("Work/FileInRS.000"));
}

TEST_F(MainWindow, LockIsFreeAgainAfterTheFirstWindowEnds)
{
    ASSERT_TRUE(CreateLongLivedForms());
    // Destroying the main window releases the lock; without that, the next window in the same
    // process would be refused.
    FreeLongLivedForms();
    TMenuCorr again;
    EXPECT_FALSE(again.Refused());
}

TEST_F(MainWindow, RightClickOnTheIconNamesTheEdition)
{
    TMenuCorr* main = startMainWindow();
    // Drops whatever the start may have reported, so that only boxes raised by the icon are
    // counted.
    msgs.boxes.clear();
    struct Case {
        int edition;
        const char* text;   // empty: no box
    };
    for (const Case c : {Case{0, "Программа \"Sorn_B\" базовая"}, Case{1, "Программа \"Sorn_D\" диспетчер"},
                         Case{7, ""}, Case{10, ""}}) {
        SCOPED_TRACE(c.edition);
        msgs.boxes.clear();
        St().Edition = std::uint8_t(c.edition);
        main->TrayMessage(TMenuCorr::WM_RBUTTONUP);
        // An empty text marks an edition for which the click must stay silent.
        if (*c.text) {
            ASSERT_EQ(msgs.boxes.size(), 1u);
            EXPECT_EQ(msgs.boxes[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::Ok);
        } else {
            EXPECT_TRUE(msgs.boxes.empty());
        }
    }
    main->TrayMessage(0x201);   // button pressed, not released: ignored
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(MainWindow, MinimisingWithoutANotificationAreaKeepsTheWindowReachable)
{
    TMenuCorr* main = startMainWindow();
    main->HideToTray();
    // Compared with what the system reports, so the test holds both on a desktop with a
    // notification area and on one without. Without an icon the window must stay visible, or the
    // user would have no way back to it.
    EXPECT_EQ(main->TrayIcon == nullptr, !QSystemTrayIcon::isSystemTrayAvailable());
    if (!main->TrayIcon) {
        EXPECT_TRUE(main->isVisible());
    }
    // Restore is enabled by the hide command whether or not an icon exists, and RestoreFromTray
    // disables it again.
    EXPECT_TRUE(main->itRestore->isEnabled());
    main->RestoreFromTray();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized());
    EXPECT_FALSE(main->itRestore->isEnabled());
    EXPECT_FALSE(main->itHide->isVisible());   // the menu never offers it
}

TEST_F(MainWindow, FirstTickInTheModuleEditionHidesHelpAndTheStopModemBox)
{
    // Starts as true, like chStopMod below, so a false at the end can only come from the tick.
    bool stopModShown = true;
    Seams().showStopModBox = [&](bool on) { stopModShown = on; };
    LinkCfg().chStopMod = true;
    ASSERT_TRUE(CreateLongLivedForms());
    TMenuCorr* main = Forms().MenuCorr;
    // Must be set between creating the forms and the tick, because the tick picks title, menus and
    // the modem box by edition.
    St().Edition = 10;
    main->Timer_InitProgTimer();
    EXPECT_EQ(main->windowTitle(), "Tixa");
    EXPECT_EQ(main->noTuning->text(), "TIXA");
    EXPECT_FALSE(main->N3->menuAction()->isVisible());
    EXPECT_FALSE(LinkCfg().chStopMod);
    EXPECT_FALSE(stopModShown);
}

TEST_F(MainWindow, ForbidDatabaseBoxFollowsTheEditionAtTheFirstTick)
{
    ASSERT_TRUE(CreateLongLivedForms());
    for (int edition : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(edition);
        St().Edition = std::uint8_t(edition);
        // Seeding the wrong value forces the tick to write the box in each case: edition 1 starts
        // at true and must end at false, edition 0 starts at false and must end at true.
        LinkCfg().CheckBox_PermitBD = edition == 1 || edition == 2;   // the opposite
        SetModalRunner([](QDialog&) { return 0; });   // the start-up job is not the point here
        Forms().MenuCorr->Timer_InitProgTimer();
        EXPECT_EQ(LinkCfg().CheckBox_PermitBD, edition != 1 && edition != 2);
    }
}

TEST_F(MainWindow, RebuildWaitEndsAtItsTick)
{
    TMenuCorr* main = startMainWindow();
    main->Timer_contEXE->start();
    // The handler is called directly instead of waiting for the interval. It has to stop the timer
    // itself, as the timer is running at this point.
    main->Timer_contEXETimer();
    EXPECT_FALSE(main->Timer_contEXE->isActive());
    EXPECT_EQ(St().CleanupFlags[3], 1);
}

TEST_F(MainWindow, LongLivedFormsInTheirOrder)
{
    EXPECT_EQ(LongLivedFormNames(),
              (QStringList{"MenuCorr", "Debug_RS", "InRS232", "RdWrCor", "Correct", "InReadCor", "BDzept", "fChargBD",
                           "fListGrCor", "fJoin"}));
    startMainWindow();
    // The forms exist from the start but stay hidden until a command shows them. Once they are
    // freed the accessors must return null, not a dangling pointer.
    EXPECT_NE(BDzept(), nullptr);
    EXPECT_FALSE(BDzept()->isVisible());
    ASSERT_NE(ChargBDWindow(), nullptr);
    EXPECT_FALSE(ChargBDWindow()->isVisible());
    FreeLongLivedForms();
    EXPECT_EQ(BDzept(), nullptr);
    EXPECT_EQ(ChargBDWindow(), nullptr);
    EXPECT_EQ(Forms().MenuCorr, nullptr);
}

TEST_F(MainWindow, CorrectorCommandWithoutTheCorrectorWindowKeepsTheMainWindow)
{
    TMenuCorr* main = startMainWindow();
    // With no function to show the corrector, the command reports it in a box and leaves the main
    // window open; hiding it first would leave the user with no window.
    Seams().showCorrectorModal = nullptr;   // as before the corrector window joins
    msgs.boxes.clear();
    main->noTuningClick();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(msgs.texts(), QStringList{"Це вікно ще не входить до програми: \"КОРЕКТОР\""});
}

TEST_F(MainWindow, CorrectorCommandOpensTheCorrectorWindowAndLeavingItEndsTheProgram)
{
    TMenuCorr* main = startMainWindow();
    QStringList shown;
    // The runner takes the place of the modal loop: it gets the dialog already prepared for the
    // edition, so the menu can be checked here, and its return value becomes the dialog's result.
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        EXPECT_EQ(&d, Correct());
        EXPECT_FALSE(main->isVisible());
        // The base edition's dressing.
        EXPECT_TRUE(Correct()->action("rdFilOld")->isVisible());
        EXPECT_FALSE(Correct()->action("N20")->isVisible());
        EXPECT_FALSE(Correct()->action("N15")->isVisible());
        EXPECT_TRUE(Correct()->action("N17")->isVisible());
        EXPECT_FALSE(CorrectGrids().statusList().visible());
        // Leaves the corrector through its own menu item, so the code after the modal call goes on
        // as it would for a user.
        Correct()->action("N5")->trigger();
        return d.result();
    });
    St().Edition = 0;
    main->noTuningClick();
    EXPECT_EQ(shown, QStringList{"Correct"});
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(Correct()->isVisible());
}

TEST_F(MainWindow, HouseholdEditionNamesTheCorrectorCommandAfterItsDevice)
{
    TMenuCorr* main = startMainWindow();
    SetModalRunner([](QDialog& d) { return d.result(); });
    St().Edition = 3;
    // The caption is renewed by the click itself: the window was dressed at the start, and edition
    // 3 with language 3 now gives the Latin "DGF" in place of "ДГФ".
    St().LanguageIndex = 3;
    main->noTuningClick();
    EXPECT_EQ(main->noTuning->text(), "DGF");
    EXPECT_FALSE(CorrectGrids().grid(ArchiveKind::Hourly).visible());
}

TEST_F(MainWindow, CorrectorCommandHidesTheMainWindowAndShowsTheCorrectorOfTheEdition)
{
    TMenuCorr* main = startMainWindow();
    std::vector<std::string> order;
    Seams().editionSetup = [&](std::uint8_t e) { order.push_back("setup" + std::to_string(e)); };
    Seams().setSendPause = [&](bool newer) { order.push_back(newer ? "newer" : "classic"); };
    Seams().showCorrectorModal = [&](std::uint8_t e) {
        // Visibility is sampled at the moment of the call, which proves the main window is hidden
        // before the corrector appears and not after.
        order.push_back(std::string(main->isVisible() ? "shown" : "hidden") + std::to_string(e));
    };
    St().Edition = 5;
    St().DBEnabled = true;
    LinkCfg().chStopMod = true;
    main->noTuningClick();
    // Edition set-up comes first, then the send pause, then the window. Edition 5 takes the
    // classic pause.
    const std::vector<std::string> expected = {"setup5", "classic", "hidden5"};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(St().DBEnabled);
    EXPECT_TRUE(St().SettingsSaved);
}

TEST_F(MainWindow, SettingsCommandKeepsTheDatabaseOnlyForTheDispatcher)
{
    TMenuCorr* main = startMainWindow();
    int shown = 0;
    Seams().showLinkSettings = [&] { ++shown; };
    for (int edition : {1, 2}) {
        SCOPED_TRACE(edition);
        St().Edition = std::uint8_t(edition);
        // Set again on each pass, since edition 2 clears it while edition 1 keeps it.
        St().DBEnabled = true;
        St().LanguageIndex = 3;
        main->rs232Click();
        EXPECT_EQ(St().DBEnabled, edition == 1);
        EXPECT_EQ(St().LangAtPortInit, 3);
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(MainWindow, QtsOwnButtonsFollowTheLanguageAtStartAndWhenItChanges)
{
    // Builds a new button box on each call, because Qt picks the button text when the button is
    // made. The ampersand marking the shortcut key is removed before comparing.
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
    };
    // Written before the start, which reads the language from it.
    folder.write("Work/Type_Leng.000", "RU\r\n");
    TMenuCorr* main = startMainWindow();
    EXPECT_EQ(cancelText(), "Отмена");

    // The settings window's language choice.
    for (const auto& [code, text] : {std::pair{"UA", "Скасувати"}, std::pair{"EN", "Cancel"},
                                     std::pair{"RU", "Отмена"}}) {
        SCOPED_TRACE(code);
        // Only the settings window is operated; other dialogs return at once. The run starts in
        // Russian and goes UA, EN, RU, so each choice differs from the language in force and a
        // change that failed to reach Qt would show.
        SetModalRunner([code = QString::fromLatin1(code)](QDialog& d) {
            if (auto* form = qobject_cast<TInRS232*>(&d)) {
                form->show();
                form->CB_LANGUAGE->setCurrentText(code);
                form->accept();
            }
            return d.result();
        });
        main->rs232Click();
        EXPECT_EQ(cancelText(), QString::fromUtf8(text));
    }
}

// A fresh program folder has no language file: the interface is Ukrainian,
// and so are Qt's own file and print dialogs.
TEST_F(MainWindow, QtsOwnDialogsAreUkrainianInAFreshProgramFolder)
{
    // Qt speaks English until the program gives it a language.
    St().LanguageIndex = 3;
    // Puts Qt into English, after which the index goes back to 1 without being applied. Ukrainian
    // texts can then only come from the program's start.
    ApplyQtTranslation();
    St().LanguageIndex = 1;
    ASSERT_FALSE(folder.exists("Work/Type_Leng.000"));
    startMainWindow();
    QFileDialog files(nullptr, QString(), folder.path(""));
    // A native dialog has no Qt child widgets, so the label looked up below would not be found.
    files.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), "Перегляд в:");
    struct Text {
        const char* context;
        const char* english;
        const char* ukrainian;
    };
    // Looks the texts up directly, without opening the dialogs. A missing translation returns the
    // English source and fails the comparison.
    for (const Text& t : {Text{"QFileDialog", "Open", "Відкрити"}, Text{"QFileDialog", "Save As", "Зберегти як"},
                          Text{"QPrintDialog", "Print", "Друк"}, Text{"QPlatformTheme", "Cancel", "Скасувати"}})
        EXPECT_EQ(QCoreApplication::translate(t.context, t.english), QString::fromUtf8(t.ukrainian)) << t.english;
}

TEST_F(MainWindow, NoToTheSynchronisationQuestionEndsTheProgramWithoutTheCorrectorWindow)
{
    TMenuCorr* main = startMainWindow();
    QTemporaryDir noProgram;   // the synchronisation folder holds no program: the window asks
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << d.objectName();
        // Only the synchronisation window runs its real event loop, as it has to ask its question
        // and end by itself. Any other dialog would still be recorded in shown and fail the check
        // below.
        if (d.objectName() != "fDirSynch")
            return d.result();
        QTimer::singleShot(20000, &d, &QDialog::reject);   // a window that never ends fails, not hangs
        return d.exec();
    });
    St().Edition = 1;
    St().DBEnabled = true;
    LinkCfg().CheckBox_SynchBD = true;
    LinkCfg().StaticText_DirSynch = noProgram.path();
    // Answers the question about the missing program. The command must then stop before the
    // corrector window, yet leave the main window closed.
    msgs.answer = MsgResult::No;
    main->noTuningClick();
    EXPECT_EQ(shown, QStringList{"fDirSynch"});
    EXPECT_FALSE(main->isVisible());
    // The runner refers to locals of this test, so it is removed before they go out of scope.
    SetModalRunner({});
}
