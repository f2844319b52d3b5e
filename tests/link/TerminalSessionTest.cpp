// The modem terminal: what goes on the wire for each send field, the pages
// of both directions, and the per-language AT-command file.
#include "LinkFixture.h"

#include "common/Win1251.h"
#include "link/ModemLine.h"
#include "link/TerminalSession.h"

// Runs a terminal session on an open line with the modem handlers installed. What the session
// sends is read from the far end of the terminal, and what the far end replies turns up on the
// session's receive page.
class Terminal : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        St().LanguageIndex = 2;
        ASSERT_TRUE(openLink(1000, 1));
        InstallModemHandlers();
        // While this is set, received bytes go to the terminal.
        St().RxToTerminal = true;
        // With both hex and characters on and the time off, a send normally adds two lines to the
        // transmit page.
        session.transmitView = {.hex = true, .chars = true, .time = false};
    }
    void TearDown() override
    {
        // A port reset still pending must not fire after the hooks are cleared and the fixture is
        // gone.
        ResetInipRSTimer().stop();
        ModemHook() = {};
        LinkTest::TearDown();
    }

    TerminalSession session;
};

TEST_F(Terminal, HexFieldSendsExactlyItsBytes)
{
    EXPECT_TRUE(session.sendHex("41 54 0D"));
    EXPECT_EQ(frame(3), "AT\r");
    // One send, two views: the count with all three bytes, then the characters, where the carriage
    // return is left out.
    EXPECT_EQ(session.writePage(), (QStringList{"кол.б-т=3 :: 41 54 0D ", "AT"}));
    EXPECT_TRUE(pty.readFor(50).isEmpty());

    EXPECT_TRUE(session.sendHex("0a1"));   // a last single digit is a byte by itself
    // Digits are paired from the left, so 0a1 becomes 0A and then 01.
    EXPECT_EQ(frame(2), QByteArray("\x0A\x01", 2));
}

TEST_F(Terminal, HexFieldWithAPairThatIsNoHexIsRefused)
{
    // The first field starts with a good pair, 41, yet nothing of it may go out: the whole field
    // is checked before the first byte is sent.
    for (const char* field : {"41 5G", "0x41", "4-1"}) {
        EXPECT_FALSE(session.sendHex(field)) << field;
    }
    EXPECT_EQ(msgs.texts(), QStringList(3, "Ошибка формата HEX: нужны пары шестнадцатеричных цифр"));
    EXPECT_TRUE(session.sendHex("   "));   // empty: nothing to send, nothing to say
    EXPECT_EQ(msgs.boxes.size(), 3u);
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    EXPECT_TRUE(session.writePage().isEmpty());
}

TEST_F(Terminal, TextFieldsAndTheEscape)
{
    session.sendAt("I");
    session.sendAt("");      // an empty AT field sends nothing
    session.sendText("+++");
    session.send("+++", true);
    session.sendText("Привет");
    // ATI with its carriage return is 4 bytes, the two escapes 3 each and the Russian word 6 in
    // code page 1251, 16 in all. Only the AT field adds a prefix and a carriage return; text and
    // escape go out as they are.
    EXPECT_EQ(frame(16), "ATI\r+++" "+++" + ToCp1251("Привет"));
    EXPECT_FALSE(session.sendGridCommand("   "));
    EXPECT_TRUE(session.sendGridCommand(" AT &F "));
    // The space inside the command is dropped as well as those around it, and a carriage return is
    // added.
    EXPECT_EQ(frame(5), "AT&F\r");
    session.sendTestBlock();
    EXPECT_EQ(pty.read(551, 2000), QByteArray(550, 'S') + '\r');
}

TEST_F(Terminal, MissingPortAbandonsTheSends)
{
    linkMissing(2);
    PortSetName(QStringLiteral("COM2"));
    session.sendAt("Z");
    EXPECT_TRUE(St().ExchAbort);
    // The hex line and the character line of the command, just as for a send that succeeded.
    EXPECT_EQ(session.writePage().size(), 2);   // shown all the same
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(Terminal, ReceivePageSplitsAtLineFeeds)
{
    // Empty lines and the control byte are dropped, and the last piece is shown although no line
    // feed has followed it yet. The escape \x01 ends before the r, since r is not a hex digit.
    reply("\r\nOK\r\n\r\nRING\r\n\x01rest");
    ASSERT_TRUE(WaitUntil([&] { return session.readPage().size() == 3; }));
    EXPECT_EQ(session.readPage(), (QStringList{"OK", "RING", "rest"}));
    EXPECT_TRUE(St().RxBuf.isEmpty());

    session.receiveView = {.hex = true, .chars = false, .time = true};
    session.receive("A\n");
    // The three lines from before plus two new ones, time and hex. With characters off, the A gets
    // no line of its own.
    ASSERT_EQ(session.readPage().size(), 5);
    EXPECT_EQ(session.readPage()[3].size(), 12);   // HH:mm:ss.zzz
    EXPECT_EQ(session.readPage()[4], "кол.б-т=2 :: 41 0A ");
}

TEST_F(Terminal, TransmitCharactersLeaveOutLineAndControlBytes)
{
    session.transmitView = {.hex = false, .chars = true, .time = false};
    // The length is given because the literal has a zero byte inside, which would otherwise end it
    // after two bytes.
    session.send(QByteArray("A\x1A\x00\x01\x02T\n", 7), true);
    EXPECT_EQ(session.writePage(), QStringList{"AT"});
}

TEST_F(Terminal, PagesAreClearedPastTheirLimit)
{
    // The loop runs one time more than the limit. The page is checked before a line is added, so
    // it may stand one line over the limit, and the next arrival clears it and begins anew.
    for (int i = 0; i <= kTerminalPageLimit; ++i)
        session.receive(QByteArray::number(i) + "\n");
    EXPECT_EQ(session.readPage().size(), kTerminalPageLimit + 1);
    session.receive("next\n");
    EXPECT_EQ(session.readPage(), QStringList{"next"});
}

TEST_F(Terminal, CommEventSetsThePortUpAgain)
{
    ResetInipRSTimer().setInterval(5);
    // Left-over input that the port reset must discard.
    St().RxBuf = "old";
    const int before = portInitWindows;
    reply("Comm Event\r\n");
    ASSERT_TRUE(WaitUntil([&] { return portInitWindows == before + 1; }));
    EXPECT_TRUE(session.readPage().isEmpty());
    EXPECT_TRUE(St().RxBuf.isEmpty());
    // The timer is shared with the other tests, so the shortened interval must not stay behind.
    ResetInipRSTimer().setInterval(200);
}

TEST_F(Terminal, SettingsAreReadAgainAfterTheirWindow)
{
    int shown = 0;
    // Plays the user who changes the speed and saves it. The 9600 found on the reopened port shows
    // that the settings were read again and not kept from before.
    ModemHook().ShowLinkSettings = [&] {
        ++shown;
        LinkCfg().ComboBox1 = QStringLiteral("9600");
        SaveSettings(false);
    };
    session.tResetRS.setInterval(5);
    St().RxToTerminal = false;
    session.showSettings();
    EXPECT_EQ(shown, 1);
    // The port stays closed until the session's own timer, shortened above, opens it again.
    EXPECT_FALSE(PortIsOpen());
    ASSERT_TRUE(WaitUntil([] { return PortIsOpen(); }));
    EXPECT_TRUE(St().RxToTerminal);
    EXPECT_EQ(ActivePort().baudRate(), 9600);

    session.close();
    EXPECT_FALSE(St().RxToTerminal);
    EXPECT_FALSE(PortIsOpen());
}

TEST_F(Terminal, OpeningFromTheCorrectorWindow)
{
    St().RxToTerminal = false;
    const int before = portInitWindows;
    PrepareModemTerminal();
    EXPECT_TRUE(St().RxToTerminal);
    EXPECT_TRUE(St().ModemUsed);
    EXPECT_EQ(portInitWindows, before + 1);

    LinkCfg().ComboBox_nRS232 = QStringLiteral("COM2");
    PrepareModemTerminal();
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка открытия порта COM2"});
}

// --- the command file ---

TEST(TerminalCommands, LinesArePaddedToTwentyBeforeTheNote)
{
    // The command is filled up to 20 characters so that the notes line up: ATZ gets 17 spaces. The
    // next one has 21 characters and is not cut; its note follows directly.
    EXPECT_EQ(CommandFileLine({"ATZ", "сброс"}), "ATZ                 //сброс");
    EXPECT_EQ(CommandFileLine({"AT+CBST=71,0,1&W;+CSQ", "long"}), "AT+CBST=71,0,1&W;+CSQ//long");
    EXPECT_EQ(CommandFileLine({"", ""}), QString(20, u' ') + "//");
}

TEST(TerminalCommands, ReadingSkipsHeaderAndComments)
{
    const QStringList lines = {
        "//файл \"AT\" команд модема", "ATZ                 //сброс", "   // comment",
        "  AT&F  // заводские // настройки", "ATI3", "", "AT+X//",
    };
    // A line is split at its first double slash. The command loses the spaces around it, while the
    // note keeps its leading space and any further slashes; a line without slashes is a command
    // with an empty note.
    EXPECT_EQ(ParseCommandLines(lines),
              (QList<TerminalCommand>{{"ATZ", "сброс"}, {"AT&F", " заводские // настройки"},
                                      {"ATI3", ""}, {"AT+X", ""}}));
}

TEST(TerminalCommands, FileByLanguage)
{
    EXPECT_EQ(CommandFileRel(1), "Work/uaFlATcom.000");
    EXPECT_EQ(CommandFileRel(2), "Work/FlATcom.000");
    EXPECT_EQ(CommandFileRel(3), "Work/enFlATcom.000");
    // An index outside the known languages falls back to the file of language 1.
    EXPECT_EQ(CommandFileRel(0), "Work/uaFlATcom.000");
}

class TerminalFile : public SornTest {};

TEST_F(TerminalFile, SavedFileReadsBack)
{
    St().LanguageIndex = 2;
    const QList<TerminalCommand> commands = {{"ATZ", "сброс"}, {"AT+CBST=71,0,1&W;+CSQ", "long"}};
    EXPECT_TRUE(SaveTerminalCommands(commands));
    EXPECT_EQ(folder.read("Work/FlATcom.000"),
              ToCp1251("//файл \"AT\" команд модема\r\nATZ                 //сброс\r\n"
                       "AT+CBST=71,0,1&W;+CSQ//long\r\n"));
    EXPECT_EQ(msgs.texts(), QStringList{"\"AT\" команды сохранены"});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
    // The round trip works because reading skips the header line and trims the padding that saving
    // put in.
    EXPECT_EQ(LoadTerminalCommands(), commands);
}

TEST_F(TerminalFile, MissingFileOfTheLanguageIsCreatedEmpty)
{
    folder.write("Work/FlATcom.000", ToCp1251("ATZ //ru\r\n"));
    St().LanguageIndex = 3;
    EXPECT_TRUE(LoadTerminalCommands().isEmpty());
    EXPECT_TRUE(folder.exists("Work/enFlATcom.000"));
    // Created without even the header, which is written only on saving, as the last check below
    // shows for an empty list.
    EXPECT_EQ(folder.read("Work/enFlATcom.000"), QByteArray());
    // The commands of another language are neither copied nor changed.
    EXPECT_EQ(folder.read("Work/FlATcom.000"), ToCp1251("ATZ //ru\r\n"));
    St().LanguageIndex = 1;
    SaveTerminalCommands({});
    EXPECT_EQ(folder.read("Work/uaFlATcom.000"), ToCp1251("//файл \"AT\" команд модему\r\n"));
}
