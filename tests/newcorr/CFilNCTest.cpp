// The list of stored newer devices: rows from a folder of page files made by
// the simulator's image builder, what bad files give, the selection by
// identifier, the search panel, and the "WAIT" window's two runs.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectState.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "support/Pty.h"
#include "classic/OldCopies.h"
#include "link/NewCorLine.h"
#include "newcorr/CFilNC.h"
#include "newcorr/CFilNCWindow.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "common/StrUtil.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"
#include "sim/lib/NewCorrImage.h"
#include "support/Fit.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {
// Checks the path from page files on disk to a device in the corrector window. ScanPageFiles fills
// two parallel lists, Files and Rows; a selection sets Index and Nc().SelectedFile from them, and
// loading the selected file fills the corrector window. ShowCFil_NC does all this behind the
// "WAIT" window, as run 1 on opening and run 2 after a read. Lists, hooks, selection and window
// texts are global, so SetUp and TearDown reset them, and a test must install its modal runner
// before it opens a window.
class DeviceList : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        St().Edition = 1;
        CorrWin().clear();
        DeviceLists() = {};
        DeviceListHook() = {};
        WinDefaults().ListRowIndex = -1;
        QDir().mkpath(folder.path("EEx_NewC"));
    }
    void TearDown() override
    {
        // The runner and the hooks can hold lambdas that refer to a finished test's local
        // variables, so they must go before anything else can call them.
        SetModalRunner({});
        WrRdEEpHook() = {};
        DeviceListHook() = {};
        DeviceLists() = {};
        NcTest::TearDown();
    }

    // A page file of a plain corrector with this serial, under this name.
    QString writeImage(const QString& name, quint32 serial, bool withPage1 = true)
    {
        sim::NewCorrImageOptions o;
        o.serial = serial;
        o.days = 1;
        sim::NewCorrImage img = sim::BuildNewCorrImage(o);
        // Without page 1 the file still names its device by serial number but holds no parameters.
        if (!withPage1)
            img.clearPage(1);
        const QString path = folder.path("EEx_NewC/" + name);
        EXPECT_TRUE(img.writePrb(path));
        return path;
    }
    // The folder as the file system lists it.
    QStringList listed() const
    {
        QStringList paths;
        const QDir dir(folder.path("EEx_NewC"));
        // Unsorted on purpose: the scan is expected to keep the directory's own order, so sorting
        // here would break the comparison.
        for (const QString& n : dir.entryList({"pb_*.prb"}, QDir::Files, QDir::Unsorted))
            paths << dir.filePath(n);
        return paths;
    }
};

TEST_F(DeviceList, EveryPageFileGivesItsDeviceRowInFileSystemOrder)
{
    writeImage("pb_N004321.prb", 4321);
    writeImage("pb_N000012.prb", 12);
    folder.write("EEx_NewC/other.prb", "not listed");

    ASSERT_TRUE(ScanPageFiles());
    const DeviceListModel& m = DeviceLists();
    EXPECT_EQ(m.Files, listed());
    ASSERT_EQ(m.Rows.size(), 2);
    // The builder's device names a model of 12 characters: it stays whole.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const QString serial = m.Files[k].contains("004321") ? "004321" : "000012";
        // The model has 12 characters and is followed by " №" and six digits. Then come 34 blanks,
        // two as a gap and 32 for the empty enterprise, and the identifier right-aligned in 15,
        // which makes 69 characters in all.
        EXPECT_EQ(m.Rows[k], "СОРН-1.01НВЧ №" + serial + QString(2 + 32, ' ') + QString("N" + serial).rightJustified(15));
        EXPECT_EQ(DeviceLineSerial(k), serial);
        EXPECT_EQ(DeviceLineModel(k), "СОРН-1.01НВЧ");
    }
    // Choosing is a separate step, because the caller decides between the first row and the device
    // just read.
    EXPECT_EQ(m.Index, -1) << "the scan alone chooses no row";
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_EQ(St().CleanupFlags[2], 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(DeviceList, AFileThatDescribesNoDeviceGetsNoRowAndNoOldIdentity)
{
    // What the corrector window showed before: no row may carry it.
    CorrWin().setText("StaticText1", "999999");
    CorrWin().setText("LabeledEdit29", "Старое предприятие");
    const QString good = writeImage("pb_N004321.prb", 4321);
    const QString noParams = writeImage("pb_N000055.prb", 55, false);
    QByteArray blankImage;
    for (int n = 0; n < kImagePages; ++n)
        blankImage += MakeBlankPage(n);
    folder.write("EEx_NewC/pb_short.prb", QByteArray(100, '\x11'));
    folder.write("EEx_NewC/pb_empty.prb", QByteArray());
    folder.write("EEx_NewC/pb_junk.prb", QByteArray(int(kImageBytes), '\x5A'));
    // The right size and well-formed blank pages, yet no device: size alone must not earn a row.
    folder.write("EEx_NewC/pb_blank.prb", blankImage);
    // gone.bin is never created, so the link has a matching name but nothing to open.
    ASSERT_TRUE(QFile::link(folder.path("EEx_NewC/gone.bin"), folder.path("EEx_NewC/pb_gone.prb")));

    EXPECT_TRUE(ScanPageFiles());
    const DeviceListModel& m = DeviceLists();
    // Seven names match the pattern, and only the two that identify a device may stay. Files and
    // Rows must skip the same entries, or a row would open another device's file.
    ASSERT_EQ(m.Files.size(), 2) << m.Files.join('\n').toStdString();
    EXPECT_TRUE(m.Files.contains(good));
    EXPECT_TRUE(m.Files.contains(noParams));
    for (const QString& row : m.Rows) {
        EXPECT_FALSE(row.contains("999999")) << row.toStdString();
        EXPECT_FALSE(row.contains("Старое")) << row.toStdString();
    }
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();

    // A device without its parameter page keeps no enterprise of another.
    ASSERT_TRUE(QFile::remove(good));
    // Planted again with the complete file removed: pb_N000055 is now the only device, so no other
    // file can overwrite the old enterprise and hide a leftover.
    CorrWin().setText("LabeledEdit29", "Старое предприятие");
    ScanPageFiles();
    ASSERT_EQ(m.Rows.size(), 1);
    EXPECT_TRUE(m.Rows[0].contains("№000055")) << m.Rows[0].toStdString();
    EXPECT_FALSE(m.Rows[0].contains("Старое")) << m.Rows[0].toStdString();
}

TEST_F(DeviceList, TwoFilesOfOneDeviceGiveTwoRowsAndTheFirstIsChosenAfterARead)
{
    writeImage("pb_N004321.prb", 4321);
    writeImage("pb_copy.prb", 4321);
    ASSERT_TRUE(ScanPageFiles());
    ASSERT_EQ(DeviceLists().Rows.size(), 2);
    EXPECT_EQ(DeviceLists().Rows[0], DeviceLists().Rows[1]);

    // Rows of three devices, the one just read twice after another one.
    const QString other = DeviceLists().Rows[0].left(DeviceLists().Rows[0].size() - 15) + QString("N000012").rightJustified(15);
    const QString read = DeviceLists().Rows[0];
    DeviceLists().Rows = {other, read, read};
    DeviceLists().Files = {"a", "b", "c"};
    // Only the identifier in the last 15 characters decides. In the last case the final ten
    // characters become "  N0043 21"; with the blanks dropped this is N004321 again, so row 1 is
    // found. Of the two equal rows 1 and 2, the first wins.
    const std::pair<QString, int> cases[] = {
        {read, 1},
        {other, 0},
        {QString("N999999").rightJustified(70), 0},   // not listed: the first row
        {read.left(read.size() - 10) + "  N0043 21", 1},   // blanks do not count
    };
    for (const auto& [line, row] : cases) {
        // Starts from row 2, which no case expects, so a call that changes nothing cannot pass.
        SelectDeviceRow(2);
        SelectDeviceInLists(line);
        EXPECT_EQ(DeviceLists().Index, row) << line.toStdString();
        EXPECT_EQ(Nc().SelectedFile, DeviceLists().Files[row]);
    }
    DeviceLists() = {};
    SelectDeviceInLists(read);
    EXPECT_EQ(DeviceLists().Index, -1) << "an empty list has no row to choose";
}

TEST_F(DeviceList, SearchPanelFindsByModelAndSerialAndContinuesAfterTheLastHit)
{
    // Rows as the scan writes them, one model longer than 11 characters.
    const std::pair<const char*, const char*> devices[] = {
        {"СОРН-1.01Н", "004321"}, {"ФЗЛ-1.01Н", "432100"}, {"СОРН-1.01Н", "000432"}, {"СОРН-2.01НВЧ", "123456"}};
    // The rows come from DeviceListLine itself, fed through the same global fields that the scan
    // uses, so the search is tested on the real row layout.
    for (const auto& [model, serial] : devices) {
        St().ModelName = QString::fromUtf8(model);
        CorrWin().setText("StaticText1", serial);
        CorrWin().setText("LabeledEdit29", "Облгаз");
        DeviceLists().Rows << DeviceListLine();
        DeviceLists().Files << QString("f") + serial;
    }
    // A shorter model is padded to 11, the enterprise to 32.
    EXPECT_EQ(DeviceLists().Rows[0].left(53), "СОРН-1.01Н  №004321  " + QString("Облгаз").leftJustified(32));
    struct Press {
        const char* type;
        const char* serial;
        int row;   // -1: "нет данных!!!"
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
    };
    // The rows are 0: 004321, 1: 432100, 2: 000432 and 3: 123456. Pressing with "432" therefore
    // walks through 0, 1 and 2, then reports no data, and the next press starts again at 0. The
    // full number 123456 hits row 3 once and then misses. Blanks inside a filter are dropped, and
    // a filter of blanks alone counts as empty.
    const Case cases[] = {
        {"six digits are exact", {{"", "123456", 3}, {"", "123456", -1}}},
        {"three digits with and without leading zeros, then again from the top",
         {{"", "432", 0}, {"", "432", 1}, {"", "432", 2}, {"", "432", -1}, {"", "432", 0}}},
        {"model only", {{"СОРН-1.01Н", "", 0}, {"СОРН-1.01Н", "", 2}, {"СОРН-1.01Н", "", -1}}},
        {"blanks in the filters", {{" СОРН-1.01 Н ", " 4 3 2 1 ", 0}}},
        {"both filters must hold", {{"ФЗЛ-1.01Н", "4321", 1}, {"ФЗЛ-1.01Н", "9", -1}}},
        {"a model longer than 11", {{"СОРН-2.01НВЧ", "", 3}}},
        {"no filter finds nothing", {{"", "", -1}, {"  ", " ", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A search continues from where the last one stopped, so both the stored position and the
        // selection are reset before each case.
        WinDefaults().ListRowIndex = -1;
        SelectDeviceRow(-1);
        int n = 0;
        for (const Press& p : c.presses) {
            SCOPED_TRACE(++n);
            msgs.boxes.clear();
            // A miss must leave the user's current choice as it was; only the message tells of it.
            const int before = DeviceLists().Index;
            LookUpDevice(QString::fromUtf8(p.type), QString::fromUtf8(p.serial));
            if (p.row < 0) {
                EXPECT_EQ(msgs.texts(), QStringList{"нет данных!!!"});
                EXPECT_EQ(DeviceLists().Index, before);
            } else {
                EXPECT_TRUE(msgs.boxes.empty());
                EXPECT_EQ(DeviceLists().Index, p.row);
            }
        }
    }
    DeviceLists() = {};
    EXPECT_EQ(FindDeviceInList("", "432"), -1);
}

TEST_F(DeviceList, WithoutPageFilesTheListsStayEmptyAndActionsSayNoCorrectorChosen)
{
    // A file name left from an earlier selection must be cleared by the run, or later actions
    // would work on a file that is not in the list.
    Nc().SelectedFile = "stale";
    int panels = 0;
    DeviceListHook().ShowPanels = [&](bool) { ++panels; };
    EXPECT_FALSE(ScanPageFiles());
    // Nothing in the test closes the window: exec returns only because the window ends itself when
    // its work is done.
    SetModalRunner([](QDialog& d) { return d.exec(); });
    ShowCFil_NC(1);
    EXPECT_TRUE(DeviceLists().Rows.isEmpty());
    EXPECT_EQ(DeviceLists().Index, -1);
    EXPECT_TRUE(Nc().SelectedFile.isEmpty());
    // The panels are updated once even when there is nothing to list.
    EXPECT_EQ(panels, 1);
    // Loading without a selection stays silent; the message comes from CheckFileSelected, which
    // actions ask first.
    LoadSelectedDeviceFile();
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_FALSE(CheckFileSelected());
    EXPECT_EQ(msgs.texts(), QStringList{"Не выбран корректор!"});
}

TEST_F(DeviceList, OpeningTheExchangeWindowBuildsTheListsAndLoadsTheFirstDevice)
{
    writeImage("pb_N004321.prb", 4321);
    writeImage("pb_N000012.prb", 12);
    QStringList events;
    DeviceListHook().ApplySelection = [&] { events << "selection"; };
    // Records the number of rows at the moment of the call, so "prepare 2" proves that the scan
    // was complete by then.
    DeviceListHook().PrepareAfterScan = [&] { events << QString("prepare %1").arg(DeviceLists().Rows.size()); };
    DeviceListHook().ShowPanels = [&](bool show) { events << QString("panels %1").arg(show); };
    int shown = 0;
    SetModalRunner([&](QDialog& d) {
        auto* w = qobject_cast<TfCFil_NC*>(&d);
        EXPECT_TRUE(w);
        ++shown;
        EXPECT_EQ(w->lWait->text(), "WAIT");
        return d.exec();
    });
    ShowCFil_NC(1);

    EXPECT_EQ(shown, 1);
    // The order matters: the selection is applied, then the lists are prepared, and the panels are
    // shown last.
    EXPECT_EQ(events, (QStringList{"selection", "prepare 2", "panels 1"}));
    const DeviceListModel& m = DeviceLists();
    ASSERT_EQ(m.Index, 0);
    EXPECT_EQ(Nc().SelectedFile, m.Files[0]);
    EXPECT_EQ(CorrWin().text("StaticText1"), DeviceLineSerial(0)) << "the chosen device is in the corrector window";
    // The name is the row without its last ten characters. Of the 15 for the identifier these are
    // three blanks and "N004321", so five blanks stay at the end of the name.
    EXPECT_EQ(m.NameCorr, m.Rows[0].chopped(10));
    EXPECT_TRUE(St().IsNewCor);
    EXPECT_TRUE(Nc().NewCIdentified);
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(DeviceList, AfterAReadTheListIsRebuiltOnTheDeviceJustRead)
{
    const QString a = writeImage("pb_N004321.prb", 4321);
    const QString b = writeImage("pb_N000012.prb", 12);
    QStringList panels;
    DeviceListHook().ShowPanels = [&](bool show) { panels << QString::number(show); };
    // Both files take a turn as the device just read. One of them is in row 1, so always choosing
    // the first row would fail.
    for (const QString& read : {a, b}) {
        SCOPED_TRACE(read.toStdString());
        // The device just read is the one the corrector window shows.
        DescribeStoredFile(read);
        // Run 2 must keep this line, since it describes the read that has just ended.
        DeviceLists().Telemetry = "current mode";
        panels.clear();
        SetModalRunner([](QDialog& d) { return d.exec(); });
        ShowCFil_NC(2);
        const DeviceListModel& m = DeviceLists();
        ASSERT_EQ(m.Files.size(), 2);
        ASSERT_GE(m.Index, 0);
        EXPECT_EQ(m.Files[m.Index], read);
        EXPECT_EQ(CorrWin().text("StaticText1"), read == a ? "004321" : "000012");
        EXPECT_EQ(m.Telemetry, "current mode") << "the read's line stays";
        // After a read the panels are hidden first and shown again at the end; the run on opening
        // only shows them.
        EXPECT_EQ(panels, (QStringList{"0", "1"}));
        EXPECT_FALSE(Nc().PrbFileOpen);
    }
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(DeviceList, AReadThatEndsInTheProgressWindowRebuildsTheList)
{
    writeImage("pb_N004321.prb", 4321);
    // Installs the program's own hooks in place of test ones, so the end of the progress window
    // itself leads to the list window.
    RegisterDeviceListHooks();
    QStringList windows;
    SetModalRunner([&](QDialog& d) {
        windows << d.objectName();
        return d.exec();
    });
    // No port for the transfer unit: the read ends at once with its error.
    ShowWrRdEEp(EEpModes::Qvu);
    EXPECT_EQ(windows, (QStringList{"fWrRdEEp", "fCFil_NC"}));
    ASSERT_EQ(DeviceLists().Files.size(), 1);
    EXPECT_EQ(DeviceLists().Index, 0);
    EXPECT_FALSE(Nc().PrbFileOpen);
    // The single message belongs to the failed read; rebuilding the list must add none.
    EXPECT_EQ(msgs.boxes.size(), 1u) << msgs.texts().join('\n').toStdString();
}

TEST_F(DeviceList, ACorrectorReadEndsOnTheChosenDeviceWithItsNameAndNoModeLine)
{
    writeImage("pb_N004321.prb", 4321);
    RegisterDeviceListHooks();
    SetModalRunner([](QDialog& d) { return d.exec(); });
    // Both values are left over from another device. A read of the programmable parameters has to
    // replace the name and drop the mode line, even when the read itself fails.
    DeviceLists().Telemetry = "current mode";
    DeviceLists().NameCorr = "another device";
    // No corrector line: the read ends at once with its error.
    ShowWrRdEEp(EEpModes::ProgParams);
    ASSERT_EQ(DeviceLists().Index, 0);
    EXPECT_EQ(DeviceLists().NameCorr, DeviceLists().Rows[0].chopped(10));
    EXPECT_TRUE(DeviceLists().Telemetry.isEmpty());
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
}

// The device just read is chosen in the list and named with the read's mode,
// in the interface language; an empty list is left alone.
TEST_F(DeviceList, TheDeviceJustReadIsChosenAndNamedWithTheReadsMode)
{
    ShowRegimeLine(3);
    EXPECT_TRUE(DeviceLists().Telemetry.isEmpty());

    writeImage("pb_N004321.prb", 4321);
    writeImage("pb_N000012.prb", 12);
    ASSERT_TRUE(ScanPageFiles());
    // The file system decides the order of the rows, so the row is looked up by its serial number.
    const int row12 = DeviceLists().Rows[0].contains(QStringLiteral("№000012")) ? 0 : 1;
    SelectDeviceRow(row12);
    LoadSelectedDeviceFile();
    // The corrector window now holds device 12 while the list points to the other row.
    // ShowRegimeLine has to go by the window's device and move the selection back.
    SelectDeviceRow(1 - row12);
    const QString name = DeviceLists().Rows[row12].chopped(10);
    struct Case {
        int lang, mode;
        QString text;
    };
    // Each case pairs another language with another mode, and the line is the mode's text followed
    // directly by the device name.
    for (const Case& c : {Case{2, 3, QStringLiteral("текущий режим \"чтения по RS прибора - \" ")},
                          Case{1, 1, QStringLiteral("поточний режим \"режим читання ОКЛ приладу - \" ")},
                          Case{3, 2, QStringLiteral("current mode \"device file loaded - \" ")}}) {
        SCOPED_TRACE(c.mode);
        St().LanguageIndex = std::uint8_t(c.lang);
        ShowRegimeLine(c.mode);
        EXPECT_EQ(DeviceLists().Index, row12);
        EXPECT_EQ(DeviceLists().NameCorr, name);
        EXPECT_EQ(DeviceLists().Telemetry, c.text + name);
    }
}

// Every read opens with the parameter fields closed to editing; a read of the
// programmable parameters starts from an emptied corrector window.
TEST_F(DeviceList, AReadClosesTheFieldsAndAParameterReadEmptiesTheWindowFirst)
{
    SetModalRunner([](QDialog& d) { return d.exec(); });
    for (const int mode : {int(EEpModes::ProgParams), int(EEpModes::HeadRead)}) {
        SCOPED_TRACE(int(mode));
        Cls().AccessLevel = 2;
        CorrWin().setText("StaticText1", "777777");
        // No line and no stored devices: the read ends at once, nothing is replayed.
        ShowWrRdEEp(std::uint8_t(mode));
        EXPECT_EQ(Cls().AccessLevel, 0);
        // The old serial number must be gone exactly when the mode is ProgParams; the other read
        // leaves the window's contents alone.
        EXPECT_EQ(CorrWin().text("StaticText1") == "777777", mode != EEpModes::ProgParams);
    }
}

TEST_F(DeviceList, AfterAReadTheCorrectorPortStaysOpenOnlyOnAModemLine)
{
    writeImage("pb_N004321.prb", 4321);
    ResetCorrectState();
    auto window = std::make_unique<TCorrect>();
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    // The pseudo-terminal is linked as port 1 in the program's folder, which is where the name
    // COM1 set below leads.
    pty.linkAs(St().ExeDir, 1);
    LinkCfg().pRSV_nRS = QStringLiteral("COM1");
    // Stays true in both passes, so the running timer alone tells a modem line from a direct one.
    LinkCfg().cbModem_MB = true;
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    SetModalRunner([](QDialog& d) { return d.exec(); });
    for (const bool modem : {true, false}) {
        SCOPED_TRACE(modem);
        // In the second pass the port is still open from the first, and opening must succeed then
        // too.
        ASSERT_TRUE(OpenCorrLine());
        ASSERT_TRUE(PortIsOpen());
        if (modem)
            window->Timer_LineYes->start();
        else
            window->Timer_LineYes->stop();
        ShowCFil_NC(2);
        EXPECT_EQ(PortIsOpen(), modem);
        EXPECT_EQ(DeviceLists().Index, 0);
    }
    // DeviceList::TearDown does not touch the port, the delays or the link settings, so they are
    // put back here for the tests that follow.
    window->Timer_LineYes->stop();
    CloseCorrPort();
    NcDelays() = {};
    LinkCfg() = {};
}

TEST_F(DeviceList, TheWaitWindowFitsInTheThreeLanguages)
{
    for (int lang = 1; lang <= 3; ++lang) {
        St().LanguageIndex = std::uint8_t(lang);
        St().CFilMode = 0;
        TfCFil_NC w;
        // The window is built without ShowCFil_NC. Stopping its start timer before show keeps it
        // from beginning its run while it is measured.
        w.tInit->stop();
        w.show();
        const QStringList problems = FitProblems(&w);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        SaveShot(&w, QString("CFil_NC_%1").arg(lang));
    }
}

} // namespace
