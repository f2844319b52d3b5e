/*
 * Checks what the program's start leaves in its shared settings: formats, window defaults, service
 * mode, the viewer's link options and the start flags. Where it matters a test first sets the
 * opposite value, so that the value found afterwards must come from the call under test. Effects
 * on menus and windows are watched through callbacks placed in Seams().
 */
#include "AppFixture.h"

#include "app/DbJob.h"
#include "app/InitProgram.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramFormats.h"
#include "shell/ProgramState.h"
#include "shell/ServiceCodes.h"
#include "shell/WindowDefaults.h"

#include <QLocale>

using Initialisation = AppTest;

TEST_F(Initialisation, SystemLine)
{
    EXPECT_EQ(SystemLineText("Debian GNU/Linux 12", "1920 x 1080"),
              "тек.сост.: \"Debian GNU/Linux 12\",  \"1920 x 1080\" / мин.треб.: \"Win98SE\", \"1280x720\"");
    EXPECT_TRUE(GetScreenSizeText().contains(" x "));
    EXPECT_GE(St().WinLeft, 0);
}

TEST_F(Initialisation, KeepsTheBuildEditionUnderAnotherFileNameAndSetsTheProgramsOwnFormats)
{
    // The test program's own file name selects no edition.
    St().Edition = 0;
    // A slash here and a German locale below are the opposite of what is expected, so the dots
    // found later can only have been set by InitProgram.
    St().DateSep = u'/';
    WinDefaults() = WindowDefaults{};
    QLocale::setDefault(QLocale(QLocale::German));
    InitProgram();
    EXPECT_EQ(St().Edition, 0);
    EXPECT_TRUE(St().SavedDecimalSep.isNull());
    EXPECT_EQ(Formats().DecimalSeparator, u'.');
    EXPECT_EQ(Formats().ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(Formats().LongTimeFormat, "HH:mm:ss");
    EXPECT_EQ(Formats().ShortTimeFormat, "HH:mm");
    EXPECT_EQ(St().DateSep, u'.');
    EXPECT_EQ(St().TimeSep, u':');
    // The German default would write 1.234,5; the program's own locale has a decimal dot and no
    // thousands separator.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1234.5");
    const WindowDefaults& d = WinDefaults();
    // The directories are built on the program folder, which in a test is the fixture's temporary
    // one.
    EXPECT_EQ(d.PackDir, folder.path("pack/"));
    EXPECT_EQ(d.PackTempName, folder.path("Current/2E57E7D74DA44E659614C6E556BCB790.dat"));
    EXPECT_EQ(d.ChSplitPos, 220);
    EXPECT_EQ(d.QSplitPos, 250);
    EXPECT_EQ(d.BDWinHeight, 250);
    EXPECT_EQ(d.ListRowIndex, -1);
    EXPECT_EQ(d.GraphSaveOpt, 50);
    EXPECT_TRUE(St().IsWinNT);
    EXPECT_FALSE(St().IsWin8OrLater);
}

TEST_F(Initialisation, ServiceCodesComeFromTheInstallationFile)
{
    struct Case {
        const char* password;
        int mode;
    };
    // A code must match as a whole: "94" is only a part of 947, and " 947" shows that blanks are
    // not trimmed. Both leave mode 0.
    for (const Case c : {Case{"738", 1}, Case{"947", 5}, Case{"94", 0}, Case{" 947", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.password);
        LinkCfg().LabeledEdit1 = QString::fromLatin1(c.password);
        // Set on every pass, so that finding it off shows that a mode other than 5 clears it.
        LinkCfg().chB_Deb = true;
        CheckOptionsPassword();
        EXPECT_EQ(St().LptKind, c.mode);
        EXPECT_EQ(LinkCfg().chB_Deb, c.mode == 5);
    }
    // The file holds one code per line, and the line decides the mode: the first opens mode 1 and
    // the second mode 5.
    EXPECT_EQ(folder.read(ServiceCodesFile), "738\r\n947\r\n");

    // An installation with codes of its own; an empty code opens nothing.
    folder.write(ServiceCodesFile, "\r\n123\r\n");
    // Now the first line is empty and 123 is the second, so 123 gives mode 5. The former codes
    // stop working, and an empty password does not match the empty line.
    for (const Case c : {Case{"738", 0}, Case{"947", 0}, Case{"", 0}, Case{"123", 5}}) {
        SCOPED_TRACE(c.password);
        LinkCfg().LabeledEdit1 = QString::fromLatin1(c.password);
        CheckOptionsPassword();
        EXPECT_EQ(St().LptKind, c.mode);
    }
}

TEST_F(Initialisation, ModeFiveOpensTheDebugMenus)
{
    // Keeps the calls in order with their flags, so the sequence is checked as well as the fact
    // that they were made.
    std::vector<std::pair<const char*, bool>> calls;
    Seams().showDebugMenu = [&](bool on) { calls.emplace_back("N15", on); };
    Seams().showWrProgParamMenu = [&](bool on) { calls.emplace_back("N_WrProgParam", on); };
    Seams().showDebuggerBox = [&](bool on) { calls.emplace_back("chB_Deb", on); };
    LinkCfg().LabeledEdit1 = QStringLiteral("738");
    CheckOptionsPassword();
    // 738 gives mode 1, which must leave the debug menus alone.
    EXPECT_TRUE(calls.empty());
    LinkCfg().LabeledEdit1 = QStringLiteral("947");
    CheckOptionsPassword();
    const std::vector<std::pair<const char*, bool>> expected = {
        {"N15", true}, {"N_WrProgParam", true}, {"chB_Deb", true}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Initialisation, ViewerSetUp)
{
    int viewerSeams = 0;
    Seams().viewerLinkForm = [&] { ++viewerSeams; };
    Seams().viewerCorrectorMenus = [&] { ++viewerSeams; };
    Seams().viewerPollingWindow = [&] { ++viewerSeams; };
    LinkSettings& l = LinkCfg();
    // Both options are switched on first, so finding them off shows that the viewer set-up clears
    // them and does not merely leave the defaults.
    l.CheckBox_ModemYes = true;
    l.CheckBox_PermitBD = true;
    SetupViewerEdition();
    EXPECT_FALSE(l.CheckBox_ModemYes);
    EXPECT_TRUE(l.CheckBox_EraseCOM);
    EXPECT_TRUE(l.CheckBox_ErUSB);
    EXPECT_TRUE(l.CheckBox_EraseLPT);
    EXPECT_FALSE(l.CheckBox_PermitBD);
    EXPECT_TRUE(l.CheckBox_SynchBD);
    EXPECT_EQ(viewerSeams, 3);
}

TEST(StartArguments, OnlyDollarDAndDollarVInAnyCase)
{
    struct Case {
        QStringList args;   // after the program
        bool d, v;
    };
    // The whole argument is compared, with the letter case ignored: "$V" counts, while "$vx" and "
    // $v" do not. The empty list stands for a start without arguments.
    const Case cases[] = {
        {{"$v"}, false, true},   {{"$V"}, false, true},   {{"$d"}, true, false},
        {{"$D"}, true, false},   {{"v"}, false, false},   {{"$vx"}, false, false},
        {{"d"}, false, false},   {{" $v"}, false, false}, {{}, false, false},
        {{"x", "$v"}, false, false},   // only the first argument counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Both flags start as true, so a false afterwards shows that the call also clears them.
        St().StartedD = true;
        St().StartedV = true;
        // The program's name takes the first place in the list, so the argument that counts is the
        // second entry.
        ReadStartArguments(QStringList{QStringLiteral("nSorn_B")} + c.args);
        EXPECT_EQ(St().StartedD, c.d);
        EXPECT_EQ(St().StartedV, c.v);
    }
}
