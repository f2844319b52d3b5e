/*
 * Checks the link settings file and the printer-port set-up that uses its values. LoadSettings()
 * turns the numbered lines into LinkCfg() and SaveSettings() writes them back, with hooks telling
 * the forms what to refresh. SetupLptPort() then derives the port base, the delays and the visible
 * menus from LinkCfg(), and looks for the matching kernel device. The edition in St() affects both
 * the defaults and the reading, so tests set it before they reset or load.
 */
#include "ShellFixture.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <functional>

namespace {
QStringList defaultLines(const char* line16)
{
    return {"Sorn-3.70", "COM1",   "COM1", "LPT1", "19200",  "6000", "6", "1111100000000",
            "0",         "0",      "30",   "ATE0", "0378",   "0",    "0", "0",
            line16,      "0",      "",     "COM1", "115200", "700",  "6", "COM1",
            "0",         "0",      "0",    "0",    "20",     "1",    "0", "0",
            "COM1",      "115200", "6000", "6"};
}
} // namespace

class LinkSettingsTest : public ShellTest {
protected:
    // Default lines with line n replaced.
    QByteArray fileWith(int n, const QString& text, int total = 36)
    {
        // n must be below total: the list is padded with empty lines or cut down to total before
        // line n is replaced.
        QStringList lines = defaultLines("1");
        while (lines.size() < total)
            lines << QString();
        lines = lines.mid(0, total);
        lines[n] = text;
        return fileOf(lines);
    }
};

TEST_F(LinkSettingsTest, WithoutAFileTheDefaultsAreWrittenPerEdition)
{
    const std::pair<int, const char*> editions[] = {
        {0, "1"}, {1, "0"}, {2, "0"}, {3, "1"}, {7, "1"}};
    for (const auto& [edition, line16] : editions) {
        St().Edition = std::uint8_t(edition);
        ResetLinkSettings();
        // Finding no file counts as success and leaves the defaults in LinkCfg() for SaveSettings
        // to write.
        ASSERT_TRUE(LoadSettings());
        SaveSettings(false);
        EXPECT_EQ(folder.read(LinkSettingsFile), fileOf(defaultLines(line16))) << edition;
        // The next edition has to start without a file again, or LoadSettings would read this one.
        QFile::remove(folder.path(LinkSettingsFile));
    }
}

TEST_F(LinkSettingsTest, AWrittenFileReadsBackIntoTheSameValues)
{
    St().Edition = 2; // the only edition that reads the synchronisation box back
    ResetLinkSettings();
    // The values set below differ from the defaults, so a line that is not read back shows up in
    // the comparison.
    LinkSettings& s = LinkCfg();
    s.ComboBox_nRS232 = "COM12";
    s.ComboBox_RS_USB = "COM3";
    s.LptChoice = 3;
    s.ComboBox1 = "9600";
    s.SpinEdit4 = "2500";
    s.SpinEdit1 = "3";
    s.ReadAllChoices = {false, true,  false, true,  false, true, false,
                        true,  false, true,  false, true,  true};
    s.SpinEdit6 = 17;
    s.CheckBox_ModemYes = true;
    s.Edit_Break = "45";
    s.Edit_InitMod = "AT&F E0";
    s.Edit_AdrLPT = "02BC";
    s.CheckBox_EraseCOM = s.CheckBox_ErUSB = s.CheckBox_EraseLPT = true;
    s.CheckBox_SynchBD = true;
    s.StaticText_DirSynch = QString::fromUtf8("/srv/спільна тека");
    s.pRSV_nRS = "COM4";
    s.pRSV_Speed = "57600";
    s.pRSV_Tout = "900";
    s.pRSV_Repeat = "2";
    s.pQvuV_nRS = "COM5";
    s.chSornRS = s.chSornQVU = s.cbModem_MB = s.chSpRS_On = true;
    s.eTM_WaitWr = "100";
    s.chInitPort = false;
    s.eTM_WaitWrNewP = "5";
    s.chStopMod = true;
    s.cbNameRS_GPRS = "COM6";
    s.cbSpeedGPRS = "921000";
    s.seToutRd = "1234";
    s.seRepeatGPRS = "9";
    // Taken before the reset, because s refers to the live settings that ResetLinkSettings is
    // about to overwrite.
    const QStringList written = LinkSettingsLines(s);
    SaveSettings(false);

    ResetLinkSettings();
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(LinkSettingsLines(LinkCfg()), written);
    // SynchDir is the folder with a closing slash added, while the setting itself keeps the text
    // as typed.
    EXPECT_EQ(St().SynchDir, QString::fromUtf8("/srv/спільна тека/"));
}

TEST_F(LinkSettingsTest, ReadingRules)
{
    using Check = std::function<bool(const LinkSettings&)>;
    // The check receives the settings but may look at St() as well, as the folder rows do. The
    // defaults at the end let a row name an edition or a file length only when it matters.
    struct Case {
        const char* what;
        int line;
        QString text;
        Check check;
        int edition = 0;
        int total = 36;
    };
    const Case cases[] = {
        {"blank runs collapse", 1, "COM   7", [](auto& s) { return s.ComboBox_nRS232 == "COM 7"; }},
        {"printer-port word", 3, "LPT2", [](auto& s) { return s.LptChoice == 1; }},
        {"printer-port word is exact", 3, "lpt2", [](auto& s) { return s.LptChoice == 0; }},
        {"printer-port user address", 3, "LPT?", [](auto& s) { return s.LptChoice == 3; }},
        {"line 7 short", 7, "11",
         [](auto& s) {
             // The first two boxes are set and the other eleven cleared, including boxes 2 to 4,
             // which are on by default.
             return s.ReadAllChoices == std::array<bool, 13>{true, true};
         }},
        {"line 7 any other character clears", 7, "1x0100000000111",
         [](auto& s) {
             // The text has 15 characters for 13 boxes. Positions 0, 3 and 12 hold a 1 and set
             // their boxes, the x at position 1 clears its box like a 0, and the last two
             // characters are ignored.
             return s.ReadAllChoices == std::array<bool, 13>{true,  false, false, true,  false,
                                                             false, false, false, false, false,
                                                             false, false, true};
         }},
        {"line 7 empty clears all", 7, "",
         [](auto& s) { return s.ReadAllChoices == std::array<bool, 13>{}; }},
        {"line 8 number", 8, "12", [](auto& s) { return s.SpinEdit6 == 12; }},
        {"line 8 not a number keeps the value", 8, "1x", [](auto& s) { return s.SpinEdit6 == 0; }},
        {"flag with blanks", 9, " 1 ", [](auto& s) { return s.CheckBox_ModemYes; }},
        {"flag of two ones is off", 29, "1 1", [](auto& s) { return !s.chInitPort; }},
        {"flag other text is off", 29, "yes", [](auto& s) { return !s.chInitPort; }},
        {"address blanks removed", 12, " 02 BC ", [](auto& s) { return s.Edit_AdrLPT == "02BC"; }},
        {"forbid-database line ignored", 16, "0", [](auto& s) { return s.CheckBox_PermitBD; }},
        {"synchronisation off in the base edition", 17, "1",
         [](auto& s) { return !s.CheckBox_SynchBD; }},
        {"synchronisation on in the viewer", 17, " 1", [](auto& s) { return s.CheckBox_SynchBD; },
         2},
        {"synchronisation folder", 18, "/srv/sync",
         [](auto& s) {
             return s.StaticText_DirSynch == "/srv/sync" && St().SynchDir == "/srv/sync/";
         }},
        {"empty synchronisation folder is no root folder", 18, "",
         [](auto& s) { return s.StaticText_DirSynch.isEmpty() && St().SynchDir.isEmpty(); }},
        {"extra functions", 27, "1", [](auto& s) { return s.chSpRS_On; }},
        {"last line", 35, "9", [](auto& s) { return s.seRepeatGPRS == "9"; }},
        {"lines past 35 ignored", 36, "junk",
         [](auto& s) { return LinkSettingsLines(s) == LinkSettingsLines(DefaultLinkSettings(0)); },
         0, 38},
        {"a short file keeps the rest", 2, "COM2",
         [](auto& s) {
             return s.ComboBox_RS_USB == "COM2" && s.SpinEdit4 == "6000" && s.seRepeatGPRS == "6";
         },
         0, 3},
    };
    for (const auto& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        ResetLinkSettings();
        folder.write(LinkSettingsFile, fileWith(c.line, c.text, c.total));
        EXPECT_TRUE(LoadSettings()) << c.what;
        EXPECT_TRUE(c.check(LinkCfg())) << c.what;
    }
}

TEST_F(LinkSettingsTest, HooksRunAroundReading)
{
    QStringList calls;
    Hooks().FillNewCorrSpeedList = [&] { calls << "speeds"; };
    Hooks().LayoutLinkSettingsForm = [&] { calls << "layout"; };
    Hooks().ApplyTmModemOptions = [&] { calls << "tm"; };
    Hooks().CloseLinkSettingsForm = [&] { calls << "close"; };

    EXPECT_TRUE(LoadSettings());
    EXPECT_EQ(calls, QStringList({"speeds", "layout"})); // no file
    calls.clear();
    // Besides checking the hooks, this creates the file that the second load reads. The options
    // are applied before the form is closed.
    SaveSettings(true);
    EXPECT_EQ(calls, QStringList({"tm", "close"}));
    calls.clear();
    EXPECT_TRUE(LoadSettings());
    // line 27 refills the speed list once more
    EXPECT_EQ(calls, QStringList({"speeds", "speeds", "layout", "tm"}));
}

TEST_F(LinkSettingsTest, MissingFileRemovesTheProgramSettings)
{
    folder.write(TuningFile, "x.wav\r\n");
    // Differs from the default of 19200, so the check below shows that a missing file leaves the
    // settings in memory as they are, and does not reset them.
    LinkCfg().ComboBox1 = "4800";
    EXPECT_TRUE(LoadSettings());
    EXPECT_FALSE(folder.exists(TuningFile));
    EXPECT_EQ(LinkCfg().ComboBox1, "4800");
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(LinkSettingsTest, ForeignTagRemovesTheOldFiles)
{
    struct Case {
        const char* tag;
        bool bookQGoes;
    };
    // The tag must match Sorn-3.70 exactly: other case, trailing text or an empty line make the
    // file foreign. The two 1.0x tags also cost the .db and .VAL files in BookQ, while other files
    // there stay.
    const Case cases[] = {
        {"Sorn-1.01", true},  {"Sorn-1.00", true},    {"Sorn-2.00", false},
        {"sorn-3.70", false}, {"Sorn-3.70 x", false}, {"", false},
    };
    for (const auto& c : cases) {
        ResetLinkSettings();
        // COM9 follows the tag so that the last check can tell whether reading went on; COM1 is
        // the default. The files are written anew for each tag, as the previous round deleted
        // them.
        folder.write(LinkSettingsFile, fileOf({c.tag, "COM9"}));
        folder.write(TuningFile, "x\r\n");
        folder.write(CurrentReportFile, "r\r\n");
        folder.write("BookQ/a.db", "t");
        folder.write("BookQ/b.VAL", "t");
        folder.write("BookQ/keep.txt", "t");
        EXPECT_FALSE(LoadSettings()) << c.tag;
        EXPECT_FALSE(folder.exists(LinkSettingsFile)) << c.tag;
        EXPECT_FALSE(folder.exists(TuningFile)) << c.tag;
        EXPECT_FALSE(folder.exists(CurrentReportFile)) << c.tag;
        EXPECT_EQ(folder.exists("BookQ/a.db"), !c.bookQGoes) << c.tag;
        EXPECT_EQ(folder.exists("BookQ/b.VAL"), !c.bookQGoes) << c.tag;
        EXPECT_TRUE(folder.exists("BookQ/keep.txt")) << c.tag;
        EXPECT_EQ(LinkCfg().ComboBox_nRS232, "COM1") << c.tag; // nothing past the tag is read
    }
}

TEST_F(LinkSettingsTest, CloseRequestHonouredWhenWritingFails)
{
    // A plain file in place of the folder makes both saves fail. The form is closed on the
    // argument alone, so true and then false give one call.
    folder.write("Work", "not a folder");
    int closed = 0;
    Hooks().CloseLinkSettingsForm = [&] { ++closed; };
    SaveSettings(true);
    SaveSettings(false);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(folder.read("Work"), "not a folder");
}

TEST_F(LinkSettingsTest, PortLimit)
{
    struct Case {
        const char* file;
        int max;
    };
    // The last acceptable line wins, and unacceptable ones are skipped: 99 followed by 100 gives
    // 99, and 7 followed by blanks and letters gives 7. Blanks inside a number are dropped, so 1 2
    // is read as 12. With no acceptable line the limit is 50.
    const Case cases[] = {
        {nullptr, 50},
        {"0\r\n120\r\n12\r\n", 12},
        {"300\r\n", 50},
        {"7\r\n\r\n  \r\nabc\r\n", 7},
        {"99\r\n100\r\n", 99},
        {"5\r\n1", 1},
        {" 1 2 \r\n", 12},
        {"-3\r\n", 50},
        {"", 50},
    };
    for (const auto& c : cases) {
        QFile::remove(folder.path(PortLimitFile));
        if (c.file)
            folder.write(PortLimitFile, c.file);
        // 3 is not an expected result, so a limit of 50 must have been set by the call and not
        // left over.
        St().MaxComPort = 3;
        ReadMaxComPort();
        EXPECT_EQ(St().MaxComPort, c.max) << (c.file ? c.file : "(missing)");
    }
}

TEST_F(LinkSettingsTest, SpinBoxValue)
{
    // Numbers are held within the two bounds, and text that is no number gives the lower one: abc
    // gives 1 here, and an empty text gives 0 when the range starts at 0.
    EXPECT_EQ(SpinValue("6", 1, 250), 6);
    EXPECT_EQ(SpinValue("0", 1, 250), 1);
    EXPECT_EQ(SpinValue("999", 1, 250), 250);
    EXPECT_EQ(SpinValue("abc", 1, 250), 1);
    EXPECT_EQ(SpinValue("", 0, 10000), 0);
}

class LptSetupTest : public LinkSettingsTest {};

TEST_F(LptSetupTest, PortBaseFromTheChoice)
{
    struct Case {
        int choice;
        const char* address;
        int base;
    };
    // The typed address counts only for choice 3, where it is read as hexadecimal in either case.
    // Text that is not hexadecimal, a negative number and 12345, which is more than 16 bits can
    // hold, all fall back to 0x378.
    const Case cases[] = {
        {0, "02BC", 0x378}, {1, "", 0x278},      {2, "", 0x3BC},
        {3, "02BC", 0x2BC}, {3, "3bc", 0x3BC},   {3, "zz", 0x378},
        {3, "", 0x378},     {3, "12345", 0x378}, {3, "-1", 0x378},
    };
    St().Edition = 3; // no driver check in this edition
    for (const auto& c : cases) {
        LinkCfg().LptChoice = c.choice;
        LinkCfg().Edit_AdrLPT = c.address;
        LinkCfg().SpinEdit6 = 7;
        // 0 is none of the expected bases, so a set-up that left the base alone would be noticed.
        St().LptPortBase = 0;
        SetupLptPort();
        EXPECT_EQ(St().LptPortBase, c.base) << c.choice << ' ' << c.address;
        EXPECT_EQ(St().LptBitDelay, 7);
        EXPECT_EQ(St().LptAckDelay, 7);
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(LptSetupTest, MissingPortIsNoMessageAtSetUp)
{
    St().LanguageIndex = 2;
    QStringList calls;
    Hooks().ShowReadMenus = [&](bool on) { calls << (on ? "read+" : "read-"); };
    St().Edition = 0;
    LinkCfg().LptChoice = 1;
    // This box makes the set-up turn on CheckBox_ModemYes, which is off by default and is checked
    // below.
    LinkCfg().cbModem_MB = true;
    SetupLptPort();
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(St().LptPortBase, 0x278);
    EXPECT_EQ(calls, QStringList{"read+"});
    EXPECT_TRUE(LinkCfg().CheckBox_ModemYes);
    // The set-up stays quiet, but the text for the later message is already available, in the
    // language of St() and ending with the device path in use.
    EXPECT_EQ(LptMissingText(),
              QString::fromUtf8("Нет файла для работы LPT порта - ") + folder.path("no-parport"));
}

TEST_F(LptSetupTest, SwitchedOffLinks)
{
    QStringList calls;
    Hooks().HideLptMenu = [&] { calls << "lpt-"; };
    Hooks().ShowReadMenus = [&](bool on) { calls << (on ? "read+" : "read-"); };
    Hooks().ShowRs232Menu = [&](bool on) { calls << (on ? "rs+" : "rs-"); };
    Hooks().ShowModemMenu = [&](bool on) { calls << (on ? "modem+" : "modem-"); };

    // Only the printer port is switched off, so the read menus stay: the serial link still needs
    // them.
    LinkCfg().CheckBox_EraseLPT = true;
    LinkCfg().cbModem_MB = true;
    SetupLptPort();
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(calls, QStringList({"lpt-", "read+", "rs+", "modem+"}));
    EXPECT_TRUE(LinkCfg().CheckBox_ModemYes);

    calls.clear();
    // Now both links are off, so the read menus go as well. The modem menu hook is not called at
    // all in this state, which is why the list ends with rs-.
    LinkCfg().CheckBox_EraseCOM = true;
    LinkCfg().cbModem_MB = false;
    SetupLptPort();
    EXPECT_EQ(calls, QStringList({"lpt-", "read-", "rs-"}));
    EXPECT_TRUE(LinkCfg().CheckBox_ModemYes); // left as it was
}

// The kernel numbers its ports in the order it finds them; the configured
// base picks the one whose base-addr names it.
TEST_F(LptSetupTest, PortDeviceByTheKernelsBaseAddress)
{
    St().LanguageIndex = 2;
    // Without a fixed path the set-up has to search for the device, and the next line turns that
    // search to a folder the test fills itself.
    SetParportDevicePath(QString());
    SetParportProcRoot(folder.path("proc"));
    auto port = [&](const char* name, int base) {
        // The two numbers are decimal with a tab between them, so base 0x278 is written as 632 and
        // 1656. The configured base must match the first.
        folder.write(QStringLiteral("proc/sys/dev/parport/%1/base-addr").arg(QLatin1String(name)),
                     QByteArray::number(base) + "\t" + QByteArray::number(base + 0x400) + "\n");
    };
    struct Case {
        const char* what;
        std::function<void()> machine;
        int choice;
        const char* typed;
        QString device;
    } cases[] = {
        {"LPT2's base on the only port", [&] { port("parport0", 0x278); }, 1, "", "/dev/parport0"},
        {"a PCI card's typed base", [&] { port("parport0", 0x378); port("parport1", 0xD010); }, 3, "D010",
         "/dev/parport1"},
        {"LPT1 not on this machine", [&] { port("parport0", 0xD010); }, 0, "", ""},
        {"no printer port at all", [] {}, 2, "", ""},
    };
    for (const Case& c : cases) {
        // Removes the ports of the previous case, which could otherwise match the base of this
        // one.
        QDir(folder.path("proc")).removeRecursively();
        c.machine();
        LinkCfg().LptChoice = c.choice;
        LinkCfg().Edit_AdrLPT = c.typed;
        SetupLptPort();
        EXPECT_EQ(ParportDevicePath(), c.device) << c.what;
        // With no matching device the text names the base instead of a path, in upper-case
        // hexadecimal: choice 2 ends in 0x3BC.
        if (c.device.isEmpty()) {
            EXPECT_FALSE(ParportAvailable()) << c.what;
            EXPECT_EQ(LptMissingText(), QString::fromUtf8("Нет файла для работы LPT порта - 0x")
                                            + QString::number(St().LptPortBase, 16).toUpper())
                << c.what;
        }
    }
    EXPECT_TRUE(msgs.boxes.empty());
    // Ends the redirection, since the root still points into this test's temporary folder.
    SetParportProcRoot(QString());
}
