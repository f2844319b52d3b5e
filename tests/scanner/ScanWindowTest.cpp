// The scanner's window as the user sees it: captions by language, the
// device choice, the speed, the presence pass, stop and restart, the port
// list of the fast unit and the about box.
#include "ScannerFixture.h"

#include "scanner/ScannerTexts.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

TEST_F(ScannerTest, EnglishCaptionsAndLog)
{
    startScan(1, tamlo::ScanKind::Corrector, "EN");
    EXPECT_EQ(win().windowTitle(), "RS-232 Port Scanner");
    EXPECT_EQ(win().N1->text(), "ABOUT THE PROGRAM");
    EXPECT_EQ(win().N2->text(), "EXIT");
    EXPECT_EQ(win().kStart->text(), "START");
    EXPECT_EQ(win().kStop->text(), "STOP");
    EXPECT_EQ(win().sb_Clear->text(), "CLEANING");
    EXPECT_EQ(win().rModem->text(), "modem");
    EXPECT_EQ(win().rCorr->text(), "corrector");
    EXPECT_EQ(win().rUSB_QVU->text(), "USB to QVU adapter");
    EXPECT_EQ(win().rbQVU_7KS->text(), "QVU-7Ks");

    // A limit of 1 tests no port: the start line, then the end at once.
    ASSERT_TRUE(scanEnds("stop!!!"));
    // No COM lines stand between the start line and the device line, since the presence pass had
    // no port to look at.
    const std::vector<LogEntry> expected = {
        {"control of working ports RS-232", 0},
        {"*Start connection control - \"corrector\"", 3},
        {"stop!!!", 0},
    };
    EXPECT_EQ(log(), expected);
}

TEST_F(ScannerTest, LanguageFileByCode)
{
    // Codes are matched exactly: "en" in small letters is not English and gets the Ukrainian
    // caption, just as an empty code does.
    struct Case {
        QString code;
        const char* caption;
    };
    const Case cases[] = {{"", "Сканер портів RS-232"}, {"UA", "Сканер портів RS-232"},
                          {"RU", "Сканер портов RS-232"}, {"en", "Сканер портів RS-232"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Each round begins without a language file and with the same index, so that one case
        // cannot colour the next.
        QFile::remove(folder.path("Work/Type_Leng.000"));
        St().LanguageIndex = 1;
        openWindow(50, c.code);
        EXPECT_EQ(win().windowTitle(), QString::fromUtf8(c.caption));
        // The limit handed over at opening must arrive whatever the language code is.
        EXPECT_EQ(scan().st().ScanPortLimit, 50);
        TearDown();
    }
}

TEST_F(ScannerTest, DeviceChoiceShowsItsControls)
{
    openWindow(50);
    // Speed box for the corrector and the modem, port box with its list button for the fast unit.
    // The adapter shows neither, as it runs at a fixed speed.
    struct Case {
        QRadioButton* button;
        bool speed, portBox;
        tamlo::ScanKind kind;
    };
    const Case cases[] = {
        {win().rbQVU_7KS, false, true, tamlo::ScanKind::Qvu7KS},
        {win().rUSB_QVU, false, false, tamlo::ScanKind::Adapter},
        {win().rCorr, true, false, tamlo::ScanKind::Corrector},
        {win().rModem, true, false, tamlo::ScanKind::Modem},
    };
    // The state before the first click, with neither of the fast unit's controls in view.
    EXPECT_FALSE(win().sStepRS->isVisible());
    EXPECT_FALSE(win().cbQVU_NEW->isVisible());
    EXPECT_EQ(win().cbFixedlSp->currentText(), "9600");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        c.button->click();
        EXPECT_EQ(win().cbFixedlSp->isVisible(), c.speed);
        EXPECT_EQ(win().sStepRS->isVisible(), c.portBox);
        EXPECT_EQ(win().cbQVU_NEW->isVisible(), c.portBox);
        EXPECT_EQ(scan().kind(), c.kind);
    }
}

TEST_F(ScannerTest, TypedSpeedTakesEffectWhenKnown)
{
    // With a limit of 1 no port is opened, so the speed read below comes from pressing Start
    // alone.
    openWindow(1);
    win().cbFixedlSp->setEditText("1200");
    win().kStart->click();
    ASSERT_TRUE(scanEnds());
    EXPECT_EQ(scan().BComPort_Cont.baudRate(), 1200);
    win().cbFixedlSp->setEditText("300");
    win().kStart->click();
    // The log still holds the first run's end line, so the wait has to be for a second one.
    ASSERT_TRUE(WaitUntil([&] { return logTexts().count("стоп!!!") == 2; }));
    EXPECT_EQ(scan().BComPort_Cont.baudRate(), 1200) << "an unknown speed leaves the last one";
}

TEST_F(ScannerTest, PortsAreProbedInTheirOrder)
{
    // Two silent ports with a gap between them. Missing ports leave no line in the log, and the
    // order follows the port numbers.
    PtyPair com3, com7;
    com3.linkAs(folder.path(), 3);
    com7.linkAs(folder.path(), 7);
    startScan(50, tamlo::ScanKind::Modem);
    ASSERT_TRUE(scanEnds());
    const std::vector<LogEntry> expected = {
        {"контроль рабочих портов RS-232", 0},
        {"COM3", 0},
        {"COM7", 0},
        {"*Старт контроль соединения - \"модем\"", 3},
        {"контроль-COM3", 0},
        {"модема нет - COM3", 0},
        {"контроль-COM7", 0},
        {"модема нет - COM7", 0},
        {"стоп!!!", 0},
    };
    EXPECT_EQ(log(), expected);
    // A silent modem port gets one command and no repeat, unlike the corrector's three requests.
    EXPECT_EQ(com3.readFor(0), "AT&F\r");
    EXPECT_EQ(com7.readFor(0), "AT&F\r");
}

TEST_F(ScannerTest, StopClosesThePortAndStartRebuildsThePresenceTable)
{
    PtyPair line;
    line.linkAs(folder.path(), 2);
    startScan(3, tamlo::ScanKind::Corrector);
    // The probe line shows that the scan is under way, so the stop hits an open port with its
    // timers running.
    ASSERT_TRUE(waitForLine("контроль-COM2"));
    ASSERT_TRUE(scan().BComPort_Cont.isOpen());
    win().kStop->click();
    EXPECT_EQ(log().back(), (LogEntry{"стоп!!!", 2}));
    EXPECT_FALSE(anyTimerActive());
    EXPECT_FALSE(scan().BComPort_Cont.isOpen());
    EXPECT_TRUE(win().pBar_COM->isVisible()) << "the bar stays as it was";

    // Nothing more happens after the stop.
    const int lines = int(log().size());
    // The wait is meant to fail: 300 ms must pass without a new line.
    EXPECT_FALSE(WaitUntil([&] { return int(log().size()) > lines; }, 300));

    // Without clearing, the wait below would be met by the probe line of the first run.
    win().sb_Clear->click();
    EXPECT_TRUE(win().winContr->toPlainText().isEmpty());
    win().kStart->click();
    ASSERT_TRUE(waitForLine("контроль-COM2"));
    // The presence pass runs again on restart, ahead of the device line.
    EXPECT_EQ(logTexts().mid(0, 3), QStringList({"контроль рабочих портов RS-232", "COM2",
                                                 "*Старт контроль соединения - \"корректор\""}));
}

TEST_F(ScannerTest, PortListOfTheFastUnitGoesUpTo100)
{
    PtyPair a, b;
    a.linkAs(folder.path(), 2);
    b.linkAs(folder.path(), 77);
    // The limit of 5 does not bind this list: COM77 must still appear.
    openWindow(5);
    choose(tamlo::ScanKind::Qvu7KS);
    // A stale entry; the click must rebuild the list, not add to it.
    win().cbQVU_NEW->addItem("COM9");
    win().sStepRS->click();
    QStringList items;
    for (int i = 0; i < win().cbQVU_NEW->count(); ++i)
        items << win().cbQVU_NEW->itemText(i);
    EXPECT_EQ(items, QStringList({"COM2", "COM77"}));
}

TEST_F(ScannerTest, AboutBoxShowsItsTextsAndClosesOnEscape)
{
    openWindow(50, "EN");
    bool seen = false;
    // Queued before the menu action, because the modal box holds up trigger() until it closes. The
    // lambda therefore runs inside the box's own event loop, while the locals it captures are
    // still alive.
    QTimer::singleShot(0, [&] {
        tamlo::TAboutForm* box = nullptr;
        WaitUntil([&] { return (box = qobject_cast<tamlo::TAboutForm*>(QApplication::activeModalWidget())); });
        if (!box) {
            // If the box is not found, open dialogs are closed so that trigger() can return. The
            // test then fails on seen instead of hanging.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            return;
        }
        // Waits for the button's caption before the other texts are read.
        seen = WaitUntil([&] { return box->OKButton->text() == "YES"; });
        EXPECT_EQ(box->windowTitle(), "About the program");
        EXPECT_EQ(box->Label6->text(), "Port Scanner \nRS-232");
        EXPECT_EQ(box->Label_versPr->text(), "Version 1.08");
        EXPECT_EQ(box->Label1->text(), "WinXP, Win8, Win10");
        // The box closes on the release of Escape, sent here straight to its button. Without it
        // the modal loop would go on.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box->OKButton, &release);
    });
    win().N1->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(ScannerTest, TextTablesAreWhole)
{
    // A table row left without a text would be a null pointer.
    for (const char* t : tamlo::ScannerTexts)
        EXPECT_NE(t, nullptr);
    // The last argument is the language: 2 gives the Russian text, 3 the English one.
    EXPECT_EQ(Tx(tamlo::ScannerTexts, tamlo::ScanRow::NoQvuPort, 2), "не определен порт RS");
    EXPECT_EQ(Tx(tamlo::AboutTexts, tamlo::AboutRow::Button, 3), "YES");
}
