// Connect and identify against the classic simulator: the identification is
// read twice and compared, then the model letter and firmware decide.
#include "CorrectSimFixture.h"

namespace {

using Identify = CorrectSimTest;

TEST_F(Identify, IdentificationIsReadTwiceThenTheReadWindowOpens)
{
    // The hook runs for each dialog that opens, so it picks out the read window by address and
    // leaves the port and identify windows alone.
    onOpen = [this](QDialog& d) {
        if (&d == readWindow.get()) {
            EXPECT_EQ(readWindow->Label1->text(), "ЧТЕНИЕ ПАРАМЕТРОВ");
            EXPECT_TRUE(readWindow->SpeedButton1->isEnabled());
            EXPECT_FALSE(readWindow->SpeedButton2->isEnabled());
            QTest::mouseClick(readWindow->SpeedButton3, Qt::LeftButton);   // НЕТ
        }
    };
    pick("N18");
    EXPECT_EQ(opened, (QStringList{"fInitPort", "fVersRS", "RdWrCor"}));
    EXPECT_EQ(identRequests(), 2);
    EXPECT_EQ(requests.size(), 2u) << "nothing read after НЕТ";
    EXPECT_EQ(St().CorVersion, "V47b");
    // The flag stays set after a successful identification, even when the user declines the read.
    // SilentDeviceEndsTheIdentification expects it cleared after a failure.
    EXPECT_TRUE(St().IdentInProgress);
    EXPECT_FALSE(St().IsNewCor);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_TRUE(dbWrites.empty()) << "no corrector number was read";
}

TEST_F(Identify, OneDifferingByteStartsTheIdentificationAgain)
{
    // With times = 1 only one reply is spoiled. The first pair differs, the second agrees: two
    // pairs make four requests and one restart.
    simulator().addFault({.fault = sim::Fault::FlipByte, .value = 20, .times = 1, .when = isIdentRequest});
    onOpen = [this](QDialog& d) {
        if (&d == readWindow.get())
            QTest::mouseClick(readWindow->SpeedButton3, Qt::LeftButton);
    };
    pick("N18");
    EXPECT_EQ(identRequests(), 4);
    EXPECT_EQ(Corr().IdentRestarts, 1);
    EXPECT_TRUE(opened.contains("RdWrCor"));
    EXPECT_EQ(St().CorVersion, "V47b");
}

TEST_F(Identify, CopiesThatKeepDifferingEndWithAnExchangeError)
{
    // Every other identification reply is spoiled, so no two copies agree.
    simulator().addFault({.fault = sim::Fault::FlipByte,
                       .value = 3,
                       .when = [n = 0](const QByteArray& r) mutable { return isIdentRequest(r) && n++ % 2 == 0; }});
    pick("N17");
    // Each attempt reads two copies, and the first attempt is followed by MaxIdentRestarts more,
    // hence 2 * (MaxIdentRestarts + 1). The limit keeps a bad line from repeating the
    // identification forever.
    EXPECT_EQ(identRequests(), 2 * (MaxIdentRestarts + 1));
    EXPECT_FALSE(opened.contains("RdWrCor"));
    EXPECT_EQ(msgs.texts(), QStringList{IdentMismatchText()});
    EXPECT_EQ(IdentMismatchText(), "Ідентифікація коректора не збігається: помилка обміну");
}

TEST_F(Identify, WhilePollingTheMismatchGoesToThePollLogAndItsFailureStep)
{
    // The && counts identification requests only, so n stays in step with the pairs: replies 0, 2,
    // 4 are spoiled and 1, 3, 5 are good, and the two copies of a pair differ every time.
    simulator().addFault({.fault = sim::Fault::FlipByte,
                       .when = [n = 0](const QByteArray& r) mutable { return isIdentRequest(r) && n++ % 2 == 0; }});
    // ShowVersRS is called directly here, without the menu command that would open the port first,
    // so the test opens the line itself.
    ASSERT_TRUE(OpenLinkFromSettings());
    St().PollRegime = 3;
    ShowVersRS(3);
    EXPECT_EQ(St().PollStep, 70);
    // While polling, the mismatch is written as a poll line and the poll moves to its failure
    // step; no message box may appear.
    EXPECT_TRUE(msgs.boxes.empty());
    ASSERT_FALSE(msgs.pollLines.empty());
    EXPECT_EQ(msgs.pollLines.back().first, IdentMismatchText());
    EXPECT_TRUE(msgs.pollLines.back().second);
}

TEST_F(Identify, NewerFamilyLeavesTheClassicReadSilently)
{
    // Padded with blanks to 48 characters. "V47b" starts at offset 13 here, while
    // SimParamViewTest.cpp takes the version of a classic block from offset 11.
    device().image().ident = QByteArray("SORN-N1 Sorn V47b 2264 N004321").leftJustified(48, ' ');
    int newer = 0;
    CorrHook().startNewCorReader = [&] { ++newer; };
    pick("N17");
    EXPECT_TRUE(St().IsNewCor);
    EXPECT_FALSE(opened.contains("RdWrCor"));
    EXPECT_TRUE(msgs.boxes.empty());
    // The newer reader may start only after pick() has returned, so its start is waited for. The
    // count must be exactly one.
    EXPECT_TRUE(WaitUntil([&] { return newer == 1; }));
}

TEST_F(Identify, UnknownLetterMessagesByFirmware)
{
    struct Case {
        const char* firmware;
        const char* message;
    };
    // The letter X is unknown in all three cases, so the firmware alone selects the message.
    // Letter case matters: "41B" names another program, while "41y" gets the general error.
    for (const Case& c : {Case{"40z", "Данная версия ПО корректора работает с программой \"Zept\" !!!"},
                          Case{"41B", "Данная версия ПО корректора работает с программой \"ZeptR\" !!!"},
                          Case{"41y", "Ошибка! Версия не определена!!!"}}) {
        SCOPED_TRACE(c.firmware);
        // The checks below compare the whole message list, so what the previous firmware left must
        // go first.
        msgs.boxes.clear();
        opened.clear();
        device().image().ident = sim::ClassicIdent('X', c.firmware, "2264", 4321);
        pick("N3");
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(msgs.boxes.at(0).icon, MsgIcon::Error);
        EXPECT_FALSE(opened.contains("RdWrCor"));
        EXPECT_EQ(CorrWin().text("StaticText2"), "X") << "the window is reset";
    }
}

TEST_F(Identify, SilentDeviceEndsTheIdentification)
{
    simulator().addFault({.fault = sim::Fault::Silent, .when = {}});
    pick("N12");
    EXPECT_FALSE(opened.contains("RdWrCor"));
    EXPECT_EQ(identRequests(), 2) << "the first request and its one repeat";
    // A failed identification must clear the flag; otherwise the program would still count itself
    // as identifying.
    EXPECT_FALSE(St().IdentInProgress);
}

TEST_F(Identify, StopKeyEndsTheIdentificationAtOnce)
{
    simulator().addFault({.fault = sim::Fault::Silent, .when = {}});
    // A long reply wait keeps the identify window open, so that F10 and not the timeout ends it.
    LinkCfg().SpinEdit4 = QStringLiteral("5000");
    onOpen = [](QDialog& d) {
        if (d.objectName() == "fVersRS")
            QTest::keyClick(&d, Qt::Key_F10);
    };
    pick("N18");
    EXPECT_EQ(opened, (QStringList{"fInitPort", "fVersRS"}));
    // Both the wait and its timer must be gone after the stop, or a late timeout would act on an
    // exchange that has already ended.
    EXPECT_EQ(St().ReplyWait, 0);
    EXPECT_FALSE(ReplyTimer().isActive());
}

TEST_F(Identify, ReadsRefusedWhilePollingOrWithoutThePort)
{
    // Pretends that a poll is running. The read is refused before the port is touched.
    LinkHook().PollStepTimerRunning = [] { return true; };
    pick("N18");
    EXPECT_EQ(msgs.texts(), QStringList{"Увага!!! Порт зайнятий"});
    // Without this reset the next pick would be refused as busy and never reach the port error.
    LinkHook().PollStepTimerRunning = nullptr;

    msgs.boxes.clear();
    LinkCfg().ComboBox_nRS232 = QStringLiteral("COM7");
    pick("N18");
    EXPECT_EQ(msgs.texts(), QStringList{"Помилка відкриття порту COM7"});
    // The open fails before any dialog is shown, so not even the port window appears in the list.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(requests.empty());

    // The port name stands apart from the text in every language.
    const std::pair<int, const char*> languages[] = {{2, "Ошибка открытия порта COM7"}, {3, "Port open error COM7"}};
    for (const auto& [lang, text] : languages) {
        msgs.boxes.clear();
        setLanguage(lang);
        pick("N18");
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(text)});
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Identify, ReadsWithoutIdentificationNeverShowTheIdentifyWindow)
{
    QTest::mouseClick(window->widget("Button1"), Qt::LeftButton);   // "Опрос"
    EXPECT_EQ(opened, QStringList{"fInitPort"});
    // The request may leave after the click has returned. Waiting for it first gives the zero
    // count below its meaning: a read did take place, and without identification.
    EXPECT_TRUE(WaitUntil([this] { return requestsLike(0x00, 3, 46) == 1; }));
    EXPECT_EQ(identRequests(), 0);
}

} // namespace
