// The polling window of the communication module run as its callers run it,
// against a scripted module on a pseudo-terminal: which requests go out in
// which order, the version gates, the failure messages and the stop key.
#include "ModuleFixture.h"

#include "link/SetQnsForm.h"
#include "platform/ModalRunner.h"
#include "shell/ModuleMakerData.h"
#include "sim/lib/ModuleSim.h"
#include "support/ModulePeer.h"

#include <QFile>
#include <QLabel>
#include <QTest>

namespace {
using Answers = std::map<int, QByteArray>;

// Answers each command with its entry, every time; silence for the rest.
ModulePeer::Script always(const Answers& answers)
{
    // The answers are captured by value, so the script keeps its own copy after the caller's map
    // is gone. The second argument is ignored: a repeated request meets the same answer, or the
    // same silence, as the first one.
    return [answers](std::uint8_t cmd, int) {
        const auto it = answers.find(cmd);
        return it == answers.end() ? QByteArray() : it->second;
    };
}

// Gives the answers of a module that cooperates at every step the tests take, with the caller's
// text in the answer to 155. Tests that need one step to go differently copy the map and replace
// or erase a single entry, so the rest of the sequence stays valid.
Answers identifiedAs(const QByteArray& ident)
{
    return {{200, ModAnswer(200)}, {155, ModAnswer(155, ident)}, {132, ModAnswer(132, QByteArray(48, '\0'))},
            {133, ModAnswer(133, QByteArray(51, '\0'))}, {113, ModAnswer(113)}, {107, ModAnswer(107)},
            {122, ModAnswer(122)}, {207, ModAnswer(207)}, {101, ModAnswer(101)}};
}
} // namespace

// Runs the window without a real modal loop and without a module. SetUp installs a runner that
// shows the dialog and waits for it to hide; run() and runBy() put a scripted peer on the other
// end of the terminal and return the commands it received, in order.
class SetQns : public ModuleLineTest {
protected:
    void SetUp() override
    {
        ModuleLineTest::SetUp();
        LinkCfg().pRSV_Repeat = QStringLiteral("2");
        // Takes the place of the modal loop. The order matters: the window is shown before
        // duringRun acts on it, and the wait comes last, so a test can press keys or close the
        // port while the exchange is going on.
        SetModalRunner([this](QDialog& d) {
            window = qobject_cast<TfSetQNS*>(&d);
            EXPECT_NE(window, nullptr);
            d.show();
            if (duringRun)
                duringRun(*window);
            // The window has to hide itself when its sequence ends. One that never does fails here
            // after ten seconds instead of hanging the test run.
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 10000));
            // Copied while the dialog is still there, because the tests look at the caption after
            // run() has returned and the window pointer is null again.
            caption = window ? window->lReg->text() : QString();
            window = nullptr;
            return d.result();
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        SetModalRunner({});
        ModuleLineTest::TearDown();
    }

    // Runs the kind against a module that answers as scripted.
    QList<int> run(std::uint8_t kind, ModulePeer::Script script)
    {
        return runBy([kind] { ShowSetQNS(kind); }, std::move(script));
    }
    // A new peer replaces the last one, so the returned list holds the requests of this run alone,
    // even in tests that loop over cases. The peer stays alive afterwards, which lets a test look
    // into the frames through peer->requests. It has to exist before start(), since the whole
    // exchange happens inside that call.
    QList<int> runBy(const std::function<void()>& start, ModulePeer::Script script)
    {
        peer = std::make_unique<ModulePeer>(pty.masterFd(), std::move(script));
        start();
        return peer->commands();
    }

    std::unique_ptr<ModulePeer> peer;
    // Optional step taken while the window is up. It must be set before run() and stays in force
    // for later runs of the same test.
    std::function<void(TfSetQNS&)> duringRun;
    TfSetQNS* window = nullptr;
    QString caption;
};

TEST_F(SetQns, FlagsRequestIdentifiesTheModuleAndGatesTheExtendedFlags)
{
    struct Case {
        const char* ident;
        bool extended;
    };
    // The two texts differ only in the last number, so the pair pins the gate: 57 leaves the
    // extended flags off and 58 turns them on, while the requests sent are the same.
    for (const Case& c : {Case{"TixA-01-58", true}, Case{"TixA-01-57", false}}) {
        SCOPED_TRACE(c.ident);
        // Declared inside the loop, so each identification has to bring exactly one row setup and
        // one decoding of its own.
        int rows = 0, decoded = 0;
        ModHook().SetFlagRows = [&] { ++rows; };
        ModHook().DecodeFlagAnswer = [&] { ++decoded; };
        EXPECT_EQ(run(1, always(identifiedAs(c.ident))), (QList<int>{200, 155, 132}));
        EXPECT_EQ(caption, "запрос флагов модема");
        EXPECT_EQ(St().ModExtendedFlags, c.extended);
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(decoded, 1);
        EXPECT_TRUE(msgs.boxes.empty());
        EXPECT_FALSE(St().RxToModule);
    }
}

TEST_F(SetQns, ShortOrForeignIdentificationIsAVersionError)
{
    // The first text has the known tag but lacks the last part; the second has the full shape but
    // another tag. Either must stop the run after 155, before the 133 that kind 0 would send next.
    for (const char* ident : {"TixA-01", "Abcd-01-58"}) {
        SCOPED_TRACE(ident);
        // The messages pile up over the passes, and the comparison below expects exactly one.
        msgs.boxes.clear();
        EXPECT_EQ(run(0, always(identifiedAs(ident))), (QList<int>{200, 155}));
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА ВЕРСИИ"});
    }
}

TEST_F(SetQns, TelemetryRequestShowsThePhoneNumber)
{
    std::uint32_t shown = 0;
    ModHook().ShowPhoneNumber = [&](std::uint32_t n) { shown = n; };
    Answers a = identifiedAs("TixA-01-58");
    ModEcho echo;
    echo.task = QByteArray::fromHex("01000000");
    // Both fields go low byte first: 15CD5B07 reads as hex 075BCD15, which is 123456789, and
    // 01000000 in the task field reads as 1.
    echo.phone = QByteArray::fromHex("15CD5B07");
    a[133] = ModAnswer(133, QByteArray(51, '\0'), echo);
    EXPECT_EQ(run(0, always(a)), (QList<int>{200, 155, 133}));
    EXPECT_EQ(shown, 123456789u);
    // The echo of that answer went nowhere yet: the next request carries it.
    EXPECT_EQ(St().ModTaskValue, 1u);
}

TEST_F(SetQns, RestartEndsOneTickAfterTheConfirmationAnsweredOrNot)
{
    folder.write(ModMakerFile, "G=90\r\n");
    for (bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        msgs.boxes.clear();
        Answers a = identifiedAs("TixA-01-58");
        if (!answered)
            a.erase(107);
        // With 107 left out of the script the peer is silent on it, yet 107 must appear just once
        // and the run must still report success: here a missing answer leads neither to a repeat
        // nor to an error.
        EXPECT_EQ(run(2, always(a)), (QList<int>{200, 155, 113, 107}));
        EXPECT_EQ(msgs.texts(), QStringList{"ВЫПОЛНЕНО! -> Перезапуск модема с очисткой текущего задания"});
        // Request 2 is the one with command 113. Its command byte is at index 31, so the
        // parameters begin at 32: G=90 is hex 5a, and the byte after it is its complement, ff - 5a
        // = a5.
        EXPECT_EQ(peer->requests.at(2).mid(32, 2).toHex(), QByteArray("5aa5"));
    }
}

TEST_F(SetQns, RestartWithoutMakerDataStopsBeforeTheRestartCommand)
{
    // No maker data is written in this test, so neither 113 nor 107 may go out. Two messages are
    // expected: the first names the file, the second the operation that failed.
    EXPECT_EQ(run(2, always(identifiedAs("TixA-01-58"))), (QList<int>{200, 155}));
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts().at(0).contains("Work/TixVar.000"));
    EXPECT_EQ(msgs.texts().at(1), "Err!!! перезапуск модема с очисткой текущего задания");
}

TEST_F(SetQns, ModemStopStartsTheCountdownBetweenTwoZeroEchoStarts)
{
    std::vector<int> countdowns;
    LinkHook().StartModemStopCountdown = [&](int s) { countdowns.push_back(s); };
    // The echo is deliberately not zero. If the program carried it into its next request, as the
    // telemetry exchange does, the zero check on the frames below would fail.
    ModEcho echo;
    echo.code = 5;
    echo.task = QByteArray::fromHex("01020304");
    Answers a = identifiedAs("TixA-01-58");
    a[200] = ModAnswer(200, {}, echo);
    a[207] = ModAnswer(207, {}, echo);
    // Set beforehand so that finding it false afterwards shows that the successful stop cleared
    // it.
    St().TmParSaved = true;
    // A line left open by the caller is closed first.
    ASSERT_TRUE(OpenCorrLine());
    // Started through StopModuleModem rather than by a kind number, so the mode 4 expected below
    // is the one that function chose.
    EXPECT_EQ(runBy(StopModuleModem, always(a)), (QList<int>{200, 207, 200}));
    EXPECT_EQ(St().SetQnsMode, 4);
    for (const QByteArray& r : peer->requests)
        EXPECT_EQ(r.mid(8, 7), QByteArray(7, '\0'));
    EXPECT_EQ(countdowns, std::vector<int>{33});
    EXPECT_EQ(St().ModRepeat, 33);
    EXPECT_FALSE(St().TmParSaved);
    EXPECT_TRUE(St().SettingsSaved);
    EXPECT_EQ(caption, "временный останов модема");
}

TEST_F(SetQns, ModemStopWithAnUnansweredSecondStartFails)
{
    // The same command needs two different outcomes, which always() cannot give. nth is 0 for the
    // first request, so the opening 200 is answered and the later ones meet silence.
    auto script = [](std::uint8_t cmd, int nth) {
        if (cmd == 200 && nth == 0)
            return ModAnswer(200);
        return cmd == 207 ? ModAnswer(207) : QByteArray();
    };
    const QList<int> sent = run(4, script);
    EXPECT_EQ(sent.mid(0, 3), (QList<int>{200, 207, 200}));
    EXPECT_EQ(sent.size(), 4);   // the second start and its one repeat
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА ОБМЕНА"});
    // After the failure the flag must be set, the opposite of what the completed stop leaves.
    EXPECT_TRUE(St().TmParSaved);
}

TEST_F(SetQns, LogStopSendsOneRequestWithoutLinkCheck)
{
    // The scheduled polling holds the port: every other kind is refused.
    LinkHook().PollStepTimerRunning = [] { return true; };
    // Kind 8 goes straight to its command, with neither the 200 start nor the 155 identification
    // before it.
    EXPECT_EQ(run(8, always(identifiedAs("TixA-01-58"))), QList<int>{101});
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(peer->requests.at(0).mid(32, 5).toHex(), QByteArray("0300000000"));
}

TEST_F(SetQns, LinkNotReadyEndsBeforeAnythingIsSent)
{
    struct Case {
        const char* what;
        // Puts exactly one obstacle in the way. The loop takes all of them away again after each
        // case.
        std::function<void()> arrange;
        const char* message;
    };
    for (const Case& c : {
             Case{"polling holds the port", [] { LinkHook().PollStepTimerRunning = [] { return true; }; },
                  "Внимание!!!  Порт занят"},
             Case{"missing port",
                  [this] {
                      QFile::remove(folder.path("Ports/COM1"));
                      linkMissing(1);
                  },
                  "Ошибка открытия порта COM1"},
             Case{"modem not connected", [] { LinkCfg().CheckBox_ModemYes = true; }, "Нет соединения с модемом!"},
         }) {
        SCOPED_TRACE(c.what);
        msgs.boxes.clear();
        c.arrange();
        // An empty list means the checks come before the first frame, so a refused run leaves the
        // line untouched.
        EXPECT_TRUE(run(1, always(identifiedAs("TixA-01-58"))).isEmpty());
        EXPECT_EQ(msgs.texts(), QStringList{c.message});
        EXPECT_FALSE(St().RxToModule);
        // Hook, check box and port link outlive a pass, so all three are put back whichever case
        // ran. Otherwise the next case could stop at the obstacle of the previous one and show the
        // wrong message.
        LinkHook().PollStepTimerRunning = nullptr;
        LinkCfg().CheckBox_ModemYes = false;
        pty.linkAs(St().ExeDir, 1);
    }
}

TEST_F(SetQns, StopKeyDuringAResendEndsTheExchange)
{
    for (int key : {int(Qt::Key_F10), int(Qt::Key_Space)}) {
        SCOPED_TRACE(key);
        // Runs between showing the window and waiting for it to hide. As the key closes the window
        // at once, the wait that follows ends immediately.
        duringRun = [this, key](TfSetQNS& w) {
            // The identification goes unanswered: the stop comes while it is repeated.
            ASSERT_TRUE(WaitUntil([this] { return peer->commands().contains(155); }));
            QTest::keyClick(&w, Qt::Key(key));
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.StopKey, key);
        };
        Answers a = identifiedAs("TixA-01-58");
        // Without an answer to 155 the exchange stays in its resend phase, which gives the key
        // something to interrupt.
        a.erase(155);
        EXPECT_EQ(run(1, always(a)), (QList<int>{200, 155}));
        // Time for a resend that was still pending to reach the peer. The command list must not
        // grow, and the resend timer must be idle.
        QTest::qWait(900);
        EXPECT_EQ(peer->commands(), (QList<int>{200, 155}));
        EXPECT_FALSE(ModResendTimer().isActive());
        EXPECT_TRUE(msgs.boxes.empty());
    }
}

TEST_F(SetQns, RefusingPortEndsTheSequence)
{
    duringRun = [](TfSetQNS& w) {
        // Slow steps, so that the port goes away between the start's answer and the next request.
        w.tStep->setInterval(300);
        // Closing only after the start was answered makes the next request the one that meets the
        // closed port. Hence 200 alone is on the line, and the port message comes before the
        // exchange message.
        ASSERT_TRUE(WaitUntil([] { return St().ModAnswerOk; }));
        PortClose();
    };
    EXPECT_EQ(run(1, always(identifiedAs("TixA-01-58"))), QList<int>{200});
    EXPECT_EQ(msgs.texts(), (QStringList{"ОШИБКА COM порта", "ОШИБКА ОБМЕНА"}));
}

TEST_F(SetQns, MakerDataNamesTheVariantTags)
{
    // Malformed lines are passed over; the well-formed tag is found.
    folder.write(ModMakerFile, "; variant tags\r\nAB=5\r\nABCDE=6\r\nQrsT=16\r\nQrsT=x\r\nQrsT = 7\r\nG=300\r\n");
    // IdentifyModule() works from this text and the maker file, so no exchange is needed here.
    St().ModIdentText = "QrsT-01-50";
    EXPECT_TRUE(IdentifyModule());
    EXPECT_TRUE(St().ModVariantFound);
    // The lines QrsT=16 and QrsT=x carry the right tag but an unusable value and are passed over;
    // the 7 comes from the last line, where the spaces around the equals sign do no harm.
    EXPECT_EQ(St().ModModelCode, 7);
    // 300 is more than a byte can hold (255), so the value is left unset rather than cut down.
    EXPECT_FALSE(LoadModMakerData().guardByte.has_value());

    // The failed lookup has to wipe what the successful one left, so that an old model code is not
    // taken for the present module's.
    folder.write(ModMakerFile, "");
    EXPECT_FALSE(IdentifyModule());
    EXPECT_FALSE(St().ModVariantFound);
    EXPECT_EQ(St().ModModelCode, 0);
}

// The same window against the module simulator (`sorn-sim module`): written
// from the frame layout alone, it checks the program's frames as a module does.
TEST_F(SetQns, TheSimulatedModuleIsIdentified)
{
    sim::ModuleSim module;
    module.setIdentification("TixA-01-58 simulated module");
    QString error;
    ASSERT_TRUE(module.start(&error)) << error.toStdString();
    // The name COM1 is still taken by the fixture's own terminal; it has to be freed before it can
    // lead to the simulator.
    QFile::remove(folder.path("Ports/COM1"));
    ASSERT_TRUE(QFile::link(module.portPath(), folder.path("Ports/COM1")));
    QList<int> commands;
    QObject::connect(&module, &sim::ModuleSim::exchanged, [&commands](const QByteArray& req, const QByteArray&,
                                                                       const QStringList&) {
        // The command is at index 31, so a frame needs at least 32 bytes before it may be read.
        // Without the cast to quint8, a command above 127, such as 200, could come out negative
        // where char is signed.
        if (req.size() > 31)
            commands << quint8(req[31]);
    });
    ShowSetQNS(1);
    EXPECT_EQ(commands, (QList<int>{200, 155, 132}));
    EXPECT_TRUE(St().ModExtendedFlags);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
