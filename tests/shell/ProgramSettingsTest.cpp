/*
 * Checks the loading of the line-based settings file and its side effects: alarm, hint and CSV
 * flags, the clock style hook, and an autostart entry created or removed on disk. Further tests
 * cover the CSV delimiter file and the viewer's synchronisation wait, which reads its own file,
 * computes two countdowns and drives the screen through hooks. The configuration folder is
 * redirected into the test folder, so autostart entries land there. The edition number decides
 * much of the outcome: 1 acts as the dispatcher and 2 as the viewer.
 */
#include "ShellFixture.h"
#include "common/DateUtil.h"
#include "platform/Autostart.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"

#include <optional>

class ProgramSettingsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_prevXdg = qgetenv("XDG_CONFIG_HOME");
        // Autostart entries are written below this variable's folder, so without the redirect the
        // tests would change the real user's session settings. The old value is kept for
        // `TearDown`.
        qputenv("XDG_CONFIG_HOME", folder.path("config").toLocal8Bit());
        // The path contains a blank on purpose, because the entry must then quote it in its Exec
        // line.
        SetAutostartProgramPath("/opt/sorn gas/nSorn_D");
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_prevXdg);
        SetAutostartProgramPath(QString());
        ShellTest::TearDown();
    }
    void writeTuning(const QStringList& lines) { folder.write(TuningFile, fileOf(lines)); }
    QByteArray entry(const char* name) const
    {
        return folder.read(QStringLiteral("config/autostart/%1.desktop").arg(name));
    }

private:
    QByteArray m_prevXdg;
};

TEST_F(ProgramSettingsTest, TuningFile)
{
    struct Flags {
        QString sound;
        bool hints, signal, play, autostart, analog, repair;
        std::array<bool, 6> csv;
        bool line14;
    };
    const auto flags = [] {
        const ProgramState& s = St();
        return Flags{s.AlarmSoundFile, s.ShowHintsOn, s.AlarmSignalOn,
                     s.AlarmSoundPlay, s.AutostartOn, s.AnalogClockOn,
                     s.TableRepairOn,  s.CsvFlags,    s.TuningLine14};
    };
    const auto same = [](const Flags& a, const Flags& b) {
        return a.sound == b.sound && a.hints == b.hints && a.signal == b.signal &&
               a.play == b.play && a.autostart == b.autostart && a.analog == b.analog &&
               a.repair == b.repair && a.csv == b.csv && a.line14 == b.line14;
    };
    const std::array<bool, 6> noCsv{};
    const QStringList allOn = {"Alarm2.wav", "1", "1", "1", "0", "1", "1",
                               "1",          "1", "1", "1", "1", "1", "1"};
    struct Case {
        const char* what;
        std::optional<QStringList> lines;
        int edition;
        Flags expected;
    };
    const Case cases[] = {
        {"missing file: defaults",
         std::nullopt,
         0,
         {"Alarm1.wav", true, true, true, false, false, false, noCsv, false}},
        {"missing file in the viewer",
         std::nullopt,
         2,
         {"Alarm1.wav", true, false, false, false, false, false, noCsv, false}},
        {"only the sound line: every flag off",
         QStringList{"Alarm2.wav"},
         0,
         {"Alarm2.wav", false, false, false, false, false, false, noCsv, false}},
        {"blanks removed from the file name",
         QStringList{" Alarm  3.wav "},
         0,
         {"Alarm3.wav", false, false, false, false, false, false, noCsv, false}},
        {"one with blanks is on, two ones are off",
         QStringList{"a", " 1 ", "1 1", "11", "0", "", "1"},
         0,
         {"a", true, false, false, false, false, true, noCsv, false}},
        {"every line on",
         allOn,
         0,
         {"Alarm2.wav",
          true,
          true,
          true,
          false,
          true,
          true,
          {true, true, true, true, true, true},
          true}},
        {"the viewer never signals or writes CSV",
         allOn,
         2,
         {"Alarm2.wav", true, false, false, false, true, true, noCsv, false}},
        {"lines after 14 ignored",
         QStringList{"a", "", "", "", "", "", "", "", "", "", "", "", "", "", "1"},
         0,
         {"a", false, false, false, false, false, false, noCsv, false}},
    };
    for (const auto& c : cases) {
        ResetProgramState();
        St().Edition = std::uint8_t(c.edition);
        QFile::remove(folder.path(TuningFile));
        if (c.lines)
            writeTuning(*c.lines);
        LoadTuning();
        EXPECT_TRUE(same(flags(), c.expected)) << c.what;
    }
}

TEST_F(ProgramSettingsTest, MissingLinesKeepTheirValues)
{
    St().ShowHintsOn = true;
    St().CsvFlags[5] = true;
    writeTuning({"s.wav", "0"});
    LoadTuning();
    EXPECT_FALSE(St().ShowHintsOn);
    EXPECT_TRUE(St().CsvFlags[5]);
}

TEST_F(ProgramSettingsTest, ClockStyleFollowsTheFileOnly)
{
    std::vector<bool> styles;
    Hooks().SetPollClockStyle = [&](bool analog) { styles.push_back(analog); };
    LoadTuning(); // missing: not touched
    writeTuning({"a", "0", "0", "0", "0", "1"});
    LoadTuning();
    writeTuning({"a", "0", "0", "0", "0", " 0"});
    LoadTuning();
    // Three loads give only two calls, since the load without a file must not reach the hook.
    EXPECT_EQ(styles, std::vector<bool>({true, false}));
}

TEST_F(ProgramSettingsTest, CsvArchiveFlags)
{
    struct Case {
        QStringList csvLines;
        QChar letter;
        bool on;
    }; // lines 8..13
    // The first CSV line is a master switch and the others select an archive: the second is
    // hourly, the third answers to "d", the fourth to "m", the fifth to "o" and the sixth to "i".
    // Both must be on, so "0,1,1,1,1,1" is off for "m" and "1,0,0,1" is on. A null letter is
    // treated like an unknown one.
    const Case cases[] = {
        {{"1", "0", "0", "1"}, u'm', true},
        {{"0", "1", "1", "1", "1", "1"}, u'm', false},
        {{"1", "1", "1", "0", "1", "1"}, u'm', false},
        {{"1", "1"}, u'x', true}, // an unknown letter follows the hourly flag
        {{"1", "0", "1", "1", "1", "1"}, u'x', false},
        {{"1", "0", "0", "0", "0", "1"}, u'i', true},
        {{"1", "0", "0", "0", "1"}, u'o', true},
        {{"1", "0", "1"}, u'd', true},
        {{"1", "1"}, QChar(), true},
    };
    for (const auto& c : cases) {
        ResetProgramState();
        writeTuning(QStringList{"a", "", "", "", "", "", ""} + c.csvLines);
        LoadTuning();
        EXPECT_EQ(IsCsvArchiveOn(c.letter), c.on)
            << c.csvLines.join(',').toStdString() << ' ' << QString(c.letter).toStdString();
    }
}

TEST_F(ProgramSettingsTest, AutostartEntryOfTheDispatcher)
{
    St().Edition = 1;
    writeTuning({"a", "1", "1", "1", "1"});
    LoadTuning();
    const QByteArray text = entry("Sorn_D");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nName=Sorn_D\n"));
    // The file holds two backslashes before the dollar sign. The desktop entry format unescapes
    // twice, once for the string value and once inside the quotes, so the program receives the
    // plain argument $d.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/sorn gas/nSorn_D\" \"\\\\$d\"\n"))
        << text.toStdString();

    // an entry already there is left alone, whatever it runs
    folder.write("config/autostart/Sorn_D.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
    LoadTuning();
    EXPECT_EQ(entry("Sorn_D"), "[Desktop Entry]\nExec=/usr/bin/other\n");

    writeTuning({"a", "1", "1", "1", "0"});
    LoadTuning();
    EXPECT_FALSE(folder.exists("config/autostart/Sorn_D.desktop"));
    LoadTuning(); // removing what is not there is no error
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ProgramSettingsTest, AutostartEntryOfTheViewerAndNoOther)
{
    writeTuning({"a", "1", "1", "1", "1"});
    // These editions have autostart switched on in the file and still must not create an entry or
    // even its folder.
    for (int edition : {0, 3, 7, 10}) {
        St().Edition = std::uint8_t(edition);
        LoadTuning();
    }
    EXPECT_FALSE(folder.exists("config/autostart"));

    St().Edition = 2;
    // This flag alone stops the viewer from writing its entry; clearing it below makes the same
    // file produce one.
    St().IsWin8OrLater = true;
    LoadTuning();
    EXPECT_FALSE(folder.exists("config/autostart"));

    St().IsWin8OrLater = false;
    LoadTuning();
    EXPECT_TRUE(entry("Sorn_V").contains("\nExec=\"/opt/sorn gas/nSorn_D\" \"\\\\$v\"\n"));
    EXPECT_FALSE(folder.exists("config/autostart/Sorn_D.desktop"));

    // a missing settings file touches no entry
    QFile::remove(folder.path(TuningFile));
    LoadTuning();
    EXPECT_TRUE(folder.exists("config/autostart/Sorn_V.desktop"));
}

TEST_F(ProgramSettingsTest, AutostartFailureIsReportedAndTheProgramGoesOn)
{
    // A plain file where the folder belongs makes creating the entry impossible.
    folder.write("config/autostart", "a file where the folder should be");
    bool clockSet = false;
    Hooks().SetPollClockStyle = [&](bool) { clockSet = true; };
    St().Edition = 1;
    St().LanguageIndex = 3;
    writeTuning({"a", "1", "1", "1", "1"});
    LoadTuning();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith("Cannot write the autostart file "))
        << msgs.boxes[0].text.toStdString();
    // The settings file has no sixth line, yet the clock hook must still run, so neither a short
    // file nor the failed autostart write cuts the load off.
    EXPECT_TRUE(clockSet);
}

TEST_F(ProgramSettingsTest, CsvDelimiter)
{
    struct Case {
        const char* file;
        QChar sep;
    };
    // Only the first line counts, and from it the first character that is not a blank. A tab is a
    // valid delimiter and is not trimmed away. An empty first line keeps the current separator,
    // even if the second line holds one.
    const Case cases[] = {
        {nullptr, u','},     {";\r\n", u';'}, {"  ;  \r\n", u';'}, {"\t\r\n", u'\t'},
        {"\r\n;\r\n", u','}, {"", u','},      {"|;\r\n", u'|'},
    };
    for (const auto& c : cases) {
        QFile::remove(folder.path(DelimFile));
        if (c.file)
            folder.write(DelimFile, c.file);
        St().ListSep = u',';
        LoadCsvDelimiter();
        EXPECT_EQ(St().ListSep, c.sep) << (c.file ? c.file : "(missing)");
    }
}

// Runs as the viewer, the edition that waits for synchronisation, and logs the hook calls in
// order. The elapsed text is kept apart from the log, so the call order can be compared without
// it.
class SyncMarksTest : public ProgramSettingsTest {
protected:
    void SetUp() override
    {
        ProgramSettingsTest::SetUp();
        St().Edition = 2;
        Hooks().ShowSyncStateFields = [this](bool on) { calls << QString("state%1").arg(on); };
        Hooks().ShowSyncCountdownFields = [this](bool on) {
            calls << QString("countdown%1").arg(on);
        };
        Hooks().EnableCycleButton = [this](bool on) { calls << QString("cycle%1").arg(on); };
        Hooks().ShowSyncElapsed = [this](const QString& t) {
            elapsedText = t;
            calls << "elapsed";
        };
        Hooks().StartSyncTimer = [this] { calls << "timer"; };
    }
    QStringList calls;
    QString elapsedText;
};

TEST_F(SyncMarksTest, InstFile)
{
    struct Case {
        const char* file;
        bool on;
        int start, wait;
    };
    // Blank lines are skipped, so the values are the first three lines with content: in the third
    // case "0" is the switch and "7" the start minutes. The switch is on for text other than "0",
    // even "abc". Minutes that are no number become 0, and a large number keeps its low 16 bits,
    // so 70000 becomes 4464.
    const Case cases[] = {
        {nullptr, false, 30, 25},
        {"1\r\n10\r\n5\r\n", true, 10, 5},
        {"\r\n0\r\n\r\n7\r\n", false, 7, 25},
        {"abc\r\n", true, 30, 25},
        {"1\r\nx\r\n", true, 0, 25},
        {"1\r\n70000\r\n", true, 70000 & 0xFFFF, 25},
    };
    for (const auto& c : cases) {
        QFile::remove(folder.path(SyncInstFile));
        if (c.file)
            folder.write(SyncInstFile, c.file);
        // Only the switch is reset here. The minutes still hold the previous case's values, so the
        // expected 30 and 25 must come from the loader itself.
        St().SynchOn = false;
        calls.clear();
        LoadSyncInstFile();
        EXPECT_EQ(St().SynchOn, c.on) << (c.file ? c.file : "(missing)");
        EXPECT_EQ(St().SynchStartMin, c.start);
        EXPECT_EQ(St().SynchWaitMin, c.wait);
        EXPECT_EQ(calls,
                  QStringList({QString("countdown%1").arg(c.on), QString("cycle%1").arg(!c.on)}));
    }
}

TEST_F(SyncMarksTest, CountdownsFromTheLastSynchronisation)
{
    struct Case {
        const char* started;
        const char* now;
        int elapsed, start, wait;
    };
    // The file sets 30 and 25 minutes, which are 1800 and 1500 seconds, and the elapsed time is
    // subtracted from each. After 1560 seconds the start countdown is 240 and the wait countdown
    // stops at 0. After 2400 seconds the start mark has passed too, so that countdown begins again
    // at 1800. A start time in the future counts as no time elapsed.
    const Case cases[] = {
        {nullptr, "01.02.2024 11:01:00", 0, 1800, 1500},
        {"01.02.2024 10:59:00", "01.02.2024 11:01:00", 120, 1680, 1380}, // across an hour
        {"31.01.2024 23:50:00", "01.02.2024 00:01:00", 660, 1140, 840},  // across midnight
        {"01.02.2024 10:35:00", "01.02.2024 11:01:00", 1560, 240, 0},    // past the wait mark
        {"01.02.2024 10:21:00", "01.02.2024 11:01:00", 2400, 1800, 0},   // past the start mark
        {"01.02.2024 11:05:00", "01.02.2024 11:01:00", 0, 1800, 1500},   // clock put back
    };
    folder.write(SyncInstFile, "1\r\n30\r\n25\r\n");
    for (const auto& c : cases) {
        // A named object keeps the clock fixed until the end of the iteration, which covers the
        // call below.
        FixedClock now(c.now);
        St().SynchStartTime =
            c.started ? QDateTime::fromString(c.started, "dd.MM.yyyy HH:mm:ss") : QDateTime();
        calls.clear();
        StartSyncWait();
        const std::string at = std::string(c.started ? c.started : "-") + " / " + c.now;
        EXPECT_EQ(elapsedText, SecondsToDurationText(std::uint16_t(c.elapsed))) << at;
        EXPECT_EQ(St().SynchStartCountdown, c.start) << at;
        EXPECT_EQ(St().SynchWaitCountdown, c.wait) << at;
    }
    // The list is from the last case only. With synchronisation on, the cycle button is disabled a
    // second time just before the timer starts; the test below shows the shorter sequence with it
    // off.
    EXPECT_EQ(calls, QStringList({"state0", "countdown1", "cycle0", "elapsed", "cycle0", "timer"}));
}

TEST_F(SyncMarksTest, OldMarksAreRemoved)
{
    folder.write(SyncStartFile, "x");
    folder.write(SyncWaitFile, "x");
    StartSyncWait();
    EXPECT_FALSE(folder.exists(SyncStartFile));
    EXPECT_FALSE(folder.exists(SyncWaitFile));
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(calls, QStringList({"state0", "countdown0", "cycle1", "elapsed", "timer"}));

    // a mark that cannot be removed is reported and the start goes on
    folder.write(QString(SyncWaitFile) + "/inner", "x");
    calls.clear();
    StartSyncWait();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text,
              QString::fromUtf8("ошибка удаления файла ") + St().ExeDir + SyncWaitFile);
    EXPECT_TRUE(calls.contains("timer"));
}

TEST_F(SyncMarksTest, OnlyTheViewerWaits)
{
    St().Edition = 1;
    folder.write(SyncStartFile, "x");
    StartSyncWait();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(folder.exists(SyncStartFile));
}

TEST_F(SyncMarksTest, MarkFiles)
{
    EXPECT_TRUE(CreateSyncStartFile());
    EXPECT_TRUE(CreateSyncWaitFile());
    EXPECT_EQ(folder.read(SyncStartFile), ToCp1251(QString::fromUtf8("СТАРТ\r\n")));
    EXPECT_EQ(folder.read(SyncWaitFile), ToCp1251(QString::fromUtf8("ОЖИДАЙТЕ\r\n")));

    // With the folder replaced by a file, both creations must return false and report to the poll
    // log instead of opening a message box.
    QDir(folder.path("Synchr")).removeRecursively();
    folder.write("Synchr", "a file");
    EXPECT_FALSE(CreateSyncStartFile());
    EXPECT_FALSE(CreateSyncWaitFile());
    ASSERT_EQ(msgs.pollLines.size(), 2u);
    EXPECT_EQ(msgs.pollLines[0],
              std::make_pair(QString::fromUtf8("Ошибка создания файла \"Start.000\""), true));
    EXPECT_EQ(msgs.pollLines[1],
              std::make_pair(QString::fromUtf8("Ошибка создания файла \"Wait.000\""), true));
    EXPECT_TRUE(msgs.boxes.empty());
}
