// The port interface over the two component kinds, the classic link port and
// the getters of the newer-device line.
#include "LinkFixture.h"

#include "link/LinkTexts.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Hangs up the line under an open port: the master side goes away, so the
// program's writes fail.  The fd number stays valid for the pair's own close.
void hangUp(PtyPair& pty)
{
    // dup2 closes the master side and puts /dev/null under the same number in one step. Closing
    // the descriptor directly would free the number, and the pair's own close might then hit an
    // unrelated file.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // An ASSERT in a helper leaves the helper alone; the calling test goes on.
    ASSERT_GE(null, 0);
    ::dup2(null, pty.masterFd());
    ::close(null);
}
} // namespace

TEST(SpeedTexts, StandardAndCustomRatesByKind)
{
    // The text must match exactly, and anything else falls back to 9600, including a leading or
    // trailing space and an empty text. The custom rates exist for XComm alone and are matched by
    // their label, not by the number: "230000" gives 9600, and so does the label spelt with a
    // Latin K.
    struct Case {
        const char* text;
        qint32 xcomm, bcport;
    } cases[] = {
        {"1200", 1200, 1200},       {"2400", 2400, 2400},         {"4800", 4800, 4800},
        {"9600", 9600, 9600},       {"19200", 19200, 19200},      {"38400", 38400, 38400},
        {"57600", 57600, 57600},    {"115200", 115200, 115200},   {"230Кбод", 230000, 9600},
        {"460Кбод", 460000, 9600},  {"921Кбод", 921000, 9600},    {"230Kбод", 9600, 9600},
        {"300", 9600, 9600},        {"230000", 9600, 9600},       {"460000", 9600, 9600},
        {"921000", 9600, 9600},     {" 9600", 9600, 9600},        {"19200 ", 9600, 9600},
        {"", 9600, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The labels hold Cyrillic letters, so the bytes are decoded as UTF-8 explicitly before
        // the comparison.
        EXPECT_EQ(SpeedFromText(PortKind::XComm, QString::fromUtf8(c.text)), c.xcomm);
        EXPECT_EQ(SpeedFromText(PortKind::BCPort, QString::fromUtf8(c.text)), c.bcport);
    }
}

TEST(SpeedTexts, NewerDeviceListsByKind)
{
    const QStringList five{"9600", "19200", "38400", "57600", "115200"};
    // The lists follow the same split as the parsing: the custom labels are offered just where
    // SpeedFromText understands them, after the five standard ones.
    EXPECT_EQ(NewCorrSpeedItems(PortKind::BCPort), five);
    const QStringList custom{"230Кбод", "460Кбод", "921Кбод"};
    EXPECT_EQ(NewCorrSpeedItems(PortKind::XComm), five + custom);
}

class SerialLayer : public LinkTest {};

// The check box is read at each call and nothing is cached, so flipping it redirects the port
// functions at once. It does not close the component used before; a caller who switches with a
// port open must deal with that one itself.
TEST_F(SerialLayer, TheBoxChoosesTheComponentAtEveryCall)
{
    LinkCfg().chSpRS_On = false;
    EXPECT_EQ(&ActivePort(), &XComm_SpCab());
    PortSetName(QStringLiteral("COM1"));
    PortSetSpeed(QStringLiteral("921Кбод"));
    EXPECT_EQ(XComm_SpCab().baudRate(), 921000);
    ASSERT_TRUE(OpenLinkPort(true));
    EXPECT_TRUE(PortIsOpen());
    EXPECT_EQ(NewCorrSpeedList().size(), 8);

    LinkCfg().chSpRS_On = true;
    EXPECT_EQ(&ActivePort(), &BComPort_Corr());
    EXPECT_FALSE(PortIsOpen());
    EXPECT_TRUE(XComm_SpCab().isOpen()) << "the other component stays open";
    EXPECT_EQ(PortGetName(), QString("COM2"));
    // The same label that gave 921000 on the first component falls back to 9600 here, because the
    // kind is taken from the component now chosen.
    PortSetSpeed(QStringLiteral("921Кбод"));
    EXPECT_EQ(BComPort_Corr().baudRate(), 9600);
    EXPECT_EQ(NewCorrSpeedList().size(), 5);
}

TEST_F(SerialLayer, SpeedOfAnOpenPortChangesAtOnce)
{
    ASSERT_TRUE(openLink(1000, 1));
    PortSetSpeed(QStringLiteral("57600"));
    EXPECT_EQ(XComm_SpCab().baudRate(), 57600);
    // Sending a byte after the change shows that the port is still open and usable, not merely
    // that the stored rate is new.
    EXPECT_TRUE(PortSend(hex("55")));
    EXPECT_EQ(pty.read(1), hex("55"));
}

TEST_F(SerialLayer, OpenFromSettingsTakesRepeatsTimeOutSpeedAndPort)
{
    // Spaces inside the setting are removed on opening, so " 38 400" becomes 38400. SpeedFromText
    // itself does not do this, and would give 9600 for the raw text.
    LinkCfg().ComboBox1 = QStringLiteral(" 38 400");
    ASSERT_TRUE(openLink(1234, 7));
    EXPECT_EQ(St().Retries, 7);
    EXPECT_EQ(ReplyTimer().interval(), 1234);
    EXPECT_EQ(XComm_SpCab().baudRate(), 38400);
    EXPECT_EQ(PortGetName(), QString("COM1"));
    EXPECT_FALSE(St().ExchAbort);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(SerialLayer, ModemLinesArePseudoTerminalSafe)
{
    // A pseudo-terminal has no DTR or RTS; dropping them is no error.
    ASSERT_TRUE(openLink(1000, 1));
    PortSetDtr(true);
    PortSetRts(true);
    EXPECT_TRUE(PortSend(hex("0102")));
    EXPECT_EQ(pty.read(2), hex("0102"));
}

TEST_F(SerialLayer, BothKindsDeliverBytesInArrivalOrder)
{
    for (bool bcport : {false, true}) {
        SCOPED_TRACE(bcport ? "BCPort" : "XComm");
        QByteArray got;
        // The handler refers to this round's buffer and is replaced in the next round, before the
        // port is opened again.
        RxHandler().Terminal = [&](const QByteArray& b) { got += b; };
        St().RxToTerminal = true;
        LinkCfg().chSpRS_On = bcport;
        ASSERT_TRUE(openLink(1000, 1));
        QByteArray sent;
        // Sends 40 pieces of 1 to 7 bytes, 155 in all, each filled with its own number, so lost,
        // doubled or swapped pieces change the result.
        for (int i = 0; i < 40; ++i) {
            const QByteArray part(1 + i % 7, char(i));
            sent += part;
            reply(part);
        }
        // The wait ends at "at least" the sent size, so surplus bytes do not cause a time-out but
        // fail the exact comparison that follows.
        ASSERT_TRUE(WaitUntil([&] { return got.size() >= sent.size(); }));
        EXPECT_EQ(got, sent);
        PortClose();
    }
}

TEST_F(SerialLayer, MissingPortFailsWithTheMessageAndAbortsTheExchange)
{
    // Index 2 selects the Russian texts that the test compares with.
    St().LanguageIndex = 2;
    LinkCfg().ComboBox_nRS232 = QStringLiteral("COM7");
    linkMissing(7);
    EXPECT_FALSE(OpenLinkFromSettings());
    EXPECT_TRUE(St().ExchAbort);
    EXPECT_FALSE(PortIsOpen());
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка инициализации порта COM7"});
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);

    // The exchange that follows is skipped quietly.
    SendReadRequest({.kind = 0, .start = 4, .count = 32, .retries = 6});
    EXPECT_FALSE(ReplyTimer().isActive());
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(SerialLayer, MissingPortDuringPollingGoesToThePollingLog)
{
    // With a polling regime set, a message box would hold up an unattended run, so the text goes
    // to the polling log and no box appears. The abort flag is set all the same.
    St().PollRegime = 3;
    LinkCfg().ComboBox_nRS232 = QStringLiteral("COM9");
    linkMissing(9);
    EXPECT_FALSE(OpenLinkFromSettings());
    EXPECT_TRUE(St().ExchAbort);
    EXPECT_TRUE(msgs.boxes.empty());
    ASSERT_EQ(msgs.pollLines.size(), 1u);
    EXPECT_TRUE(msgs.pollLines[0].first.endsWith("COM9"));
    EXPECT_TRUE(msgs.pollLines[0].second);
}

TEST_F(SerialLayer, MissingPortWithoutShowErrorIsQuiet)
{
    linkMissing(9);
    PortSetName(QStringLiteral("COM9"));
    // The argument silences the message but not the failure: callers still get false, and
    // ExchAbort still stops the exchange that would follow.
    EXPECT_FALSE(OpenLinkPort(false));
    EXPECT_TRUE(St().ExchAbort);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(SerialLayer, OpenPortCountsAsOpenedAndShowsTheWorkPortInTheDispatcherEdition)
{
    QStringList shown;
    LinkHook().ShowWorkPort = [&](const QString& t) { shown << t; };
    St().Edition = 1;
    ASSERT_TRUE(openLink(1000, 1));
    // Opening a port that is already open succeeds and clears the abort flag. The closing below
    // depends on that, because CloseLinkPort leaves the port open while the flag is set. The name
    // is shown again on the second opening, hence "COM1" twice before "--".
    St().ExchAbort = true;
    EXPECT_TRUE(OpenLinkPort(true));
    EXPECT_FALSE(St().ExchAbort);
    CloseLinkPort();
    EXPECT_FALSE(PortIsOpen());
    EXPECT_EQ(shown, (QStringList{"COM1", "COM1", "--"}));
}

TEST_F(SerialLayer, CloseAfterAnAbandonedExchangeLeavesThePortOpen)
{
    ASSERT_TRUE(openLink(1000, 1));
    // Raising the flag by hand after a good opening isolates its effect: the port is in order, and
    // the flag alone keeps CloseLinkPort from closing it.
    St().ExchAbort = true;
    CloseLinkPort();
    EXPECT_TRUE(PortIsOpen());
}

TEST_F(SerialLayer, FailedSendIsReportedByBothKinds)
{
    St().LanguageIndex = 2;
    for (bool bcport : {false, true}) {
        SCOPED_TRACE(bcport ? "BCPort" : "XComm");
        LinkCfg().chSpRS_On = bcport;
        {
            // A separate pair is used because hanging up ruins the line; the fixture's own line is
            // needed intact for the second half. The port is closed inside the block, before the
            // pair goes away.
            PtyPair line;
            line.linkAs(St().ExeDir, 2);
            LinkCfg().ComboBox_nRS232 = QStringLiteral("COM2");
            ASSERT_TRUE(openLink(1000, 1));
            hangUp(line);
            EXPECT_FALSE(PortSend(hex("020420D9")));
            PortClose();
        }

        // A port that is there but will not take the frame.
        LinkCfg().ComboBox_nRS232 = QStringLiteral("COM1");
        // Opening first clears the abort flag left by earlier steps, without which the request
        // would be skipped silently. Closing directly afterwards makes the send itself fail, which
        // is the case under test.
        ASSERT_TRUE(openLink(1000, 1));
        PortClose();
        msgs.boxes.clear();
        SendReadRequest({.kind = 0, .start = 4, .count = 32, .retries = 6});
        EXPECT_TRUE(St().ExchAbort);
        EXPECT_FALSE(ReplyTimer().isActive());
        EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА COM порта"});
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        // A frame that could not be sent must not appear in the log of sent frames.
        EXPECT_TRUE(txFrames.empty());
    }
}

TEST_F(SerialLayer, SendWaitsThePauseOfTheChosenPanel)
{
    // Spaces are removed, so " 2 5" becomes 25, and a text that is no number gives a pause of 0.
    // The argument selects which of the two settings is read.
    LinkCfg().eTM_WaitWr = QStringLiteral(" 2 5");
    LinkCfg().eTM_WaitWrNewP = QStringLiteral("x");
    SetSendDelay(false);
    EXPECT_EQ(St().SendPauseMs, 25);
    SetSendDelay(true);
    EXPECT_EQ(St().SendPauseMs, 0);
    LinkCfg().eTM_WaitWrNewP = QStringLiteral("7");
    SetSendDelay(true);
    EXPECT_EQ(St().SendPauseMs, 7);
}

TEST_F(SerialLayer, PortListsTakeThePresentPorts)
{
    PtyPair third;
    third.linkAs(St().ExeDir, 3);
    std::vector<std::pair<int, QStringList>> lists;
    LinkHook().AppendPortNames = [&](int target, const QStringList& names) {
        lists.emplace_back(target, names);
    };
    // The highest number to look for is 3, so the extra line must be found, and COM1 must come
    // first. The target number 6 is handed through to the hook unchanged.
    St().MaxComPort = 3;
    EnumComPorts(6);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].first, 6);
    EXPECT_TRUE(lists[0].second.contains("COM1"));
    EXPECT_TRUE(lists[0].second.contains("COM3"));
    EXPECT_EQ(lists[0].second.indexOf("COM1"), 0);

    // With a limit of 0 the hook is not called at all, so the count stays at one list and no empty
    // list is delivered.
    St().MaxComPort = 0;
    EnumComPorts(1);
    EXPECT_EQ(lists.size(), 1u);
}

TEST_F(SerialLayer, ResetAfterFailureDependsOnLineAndPolling)
{
    // Outside polling the modem box decides: no port window for a modem. During polling the box is
    // ignored and the polled corrector's own line counts, so "poll over cable" shows the window
    // although the box is set, and "poll over telephone" shows none although it is clear.
    struct Case {
        const char* name;
        bool modem;
        int pollRegime;
        bool phone;
        int windows;
    } cases[] = {
        {"cable", false, 0, false, 1},
        {"modem", true, 0, false, 0},
        {"poll over cable", true, 3, false, 1},
        {"poll over telephone", false, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portInitWindows = 0;
        LinkCfg().CheckBox_ModemYes = c.modem;
        St().PollRegime = c.pollRegime;
        LinkHook().PolledCorrIsPhone = [&] { return c.phone; };
        ResetPortAfterFailure();
        EXPECT_EQ(portInitWindows, c.windows);
    }
}

TEST_F(SerialLayer, NewerDeviceGettersFollowTheGprsLink)
{
    LinkSettings& cfg = LinkCfg();
    // Every setting has a value of its own, so a getter that reads the wrong panel returns a
    // visibly wrong result.
    cfg.pRSV_nRS = "COM4";
    cfg.pRSV_Speed = "57600";
    cfg.pRSV_Tout = "6000";
    cfg.pRSV_Repeat = "4";
    cfg.cbNameRS_GPRS = "COM8";
    cfg.cbSpeedGPRS = "921000";
    cfg.seToutRd = "9000";
    cfg.seRepeatGPRS = "2";
    cfg.ComboBox_nRS232 = "COM5";

    EXPECT_EQ(GetLinkPortName(), QString("COM5"));
    St().IsNewCor = true;
    EXPECT_EQ(GetLinkPortName(), QString("COM4"));
    EXPECT_EQ(GetNewCorrSpeed(), QString("57600"));
    EXPECT_EQ(GetNewCorrTimeout(), 6000);
    EXPECT_EQ(GetNewCorrRepeats(), 4);
    // The read time-out is 700 until cbModem_MB is set; after that it equals the full time-out of
    // the panel, 6000.
    EXPECT_EQ(GetNewCorrReadTimeout(), 700);
    cfg.cbModem_MB = true;
    EXPECT_EQ(GetNewCorrReadTimeout(), 6000);

    St().GprsLink = true;   // without the modem box the GPRS panel is not used
    EXPECT_EQ(GetNewCorrPortName(), QString("COM4"));
    // Both conditions are now met, the GPRS link and the modem box, and all four getters switch to
    // the GPRS panel together.
    cfg.CheckBox_ModemYes = true;
    EXPECT_EQ(GetLinkPortName(), QString("COM8"));
    EXPECT_EQ(GetNewCorrSpeed(), QString("921000"));
    EXPECT_EQ(GetNewCorrTimeout(), 9000);
    EXPECT_EQ(GetNewCorrRepeats(), 2);
}

TEST_F(SerialLayer, GprsLinkFromThePhoneBookLine)
{
    // The mark counts when $G directly follows the first "//", with spaces allowed between them.
    // Other text in front of it, a small g, a missing "//" or a mark behind a second "//" all give
    // false; what follows $G does not matter.
    struct Case {
        const char* line;
        bool gprs;
    } cases[] = {
        {"0441234567 // $GPRS server", true},
        {"0441234567//$G", true},
        {"0441234567 //   $Gx", true},
        {"0441234567 // $g", false},
        {"0441234567 // main $G", false},
        {"0441234567 $G", false},
        {"0441234567 // x // $G", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DetectGprsLink(QString::fromUtf8(c.line));
        EXPECT_EQ(St().GprsLink, c.gprs);
    }
    // In this edition the link counts as GPRS without any mark in the line.
    St().Edition = 3;
    DetectGprsLink(QStringLiteral("0441234567"));
    EXPECT_TRUE(St().GprsLink);
}
