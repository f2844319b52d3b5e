// The synchronisation script and its window: which lines copy what, the
// questions and their outcomes, and that no local file is ever lost to a
// folder that has gone or a torn table.
#include "DbFixture.h"

#include "common/TextFile.h"
#include "database/DbTables.h"
#include "database/DbJob.h"
#include "database/DbRebuild.h"
#include "database/DirSynch.h"
#include "database/DirSynchLogic.h"
#include "database/FileSetAside.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ShellHooks.h"
#include "support/Fit.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

const QString kOne = QStringLiteral("Nr123456");
const QString kTwo = QStringLiteral("Nr654321");

// Stands two workplaces side by side: syncDir is the other one, folder our own. The source tables
// hold two raw rows and the local ones one, so the row count alone tells whether a table was
// copied. Run() drives DirSyncRun directly, without its window.
class DirSynchTest : public DbTest {
public:
    QTemporaryDir syncDir;
    int gaugeMax = -1, steps = 0;

    QString sync(const QString& rel = QString()) const { return syncDir.path() + u'/' + rel; }
    QString local(const QString& rel) const { return folder.path(rel); }

    void SetUp() override
    {
        DbTest::SetUp();
        St().LanguageIndex = 2;
        // The other workplace: the program, its corrector list, a directory
        // and each corrector's hourly table with one record more than ours.
        QFile(sync("nSorn_B")).open(QIODevice::WriteOnly);
        for (const QString& id : {kOne, kTwo}) {
            // The source table is made under its local name, copied over and then made anew here.
            // It is closed before the copy, so that the file is complete and no open connection
            // keeps the one that is removed.
            ASSERT_TRUE(BindCorrectorTable(Kind::Hour, id));
            RecordValues v(3);
            v[2] = id;
            ASSERT_TRUE(AppendRecords(Kind::Hour, {v}));
            CloseTableFile(KindTablePath(Kind::Hour, id));
            put("nHour/nh_" + id + ".db", KindTablePath(Kind::Hour, id));
            ASSERT_TRUE(QFile::remove(KindTablePath(Kind::Hour, id)));
            ASSERT_TRUE(BindCorrectorTable(Kind::Hour, id));   // ours: the placeholder alone
            CloseTableFile(KindTablePath(Kind::Hour, id));
        }
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        CloseTableFile(local(DirectoryTableRel));
        put("Data/Bd_Zept.DB", local(DirectoryTableRel));
        ASSERT_TRUE(QFile::remove(local(DirectoryTableRel)));
        // Empty still counts as one raw row, the placeholder; the copy in the other folder has
        // two.
        ASSERT_TRUE(BindDirectoryTable());   // ours: empty
        // The run replaces these files on disk, so no connection may still hold the old ones.
        CloseAllStoreTables();
        CloseIdleTableFiles();
        // Three lines carry text, one of them no identifier, and the blanks round the second must
        // be trimmed before it can name a table. The empty line counts for nothing.
        ASSERT_TRUE(WriteTextLines(sync(CorrectorListRel), {kOne, " " + kTwo + " ", "../x", ""}));
        OpenSyncErrorLog();
    }

    void put(const QString& rel, const QString& from)
    {
        QDir().mkpath(QFileInfo(sync(rel)).absolutePath());
        QFile::remove(sync(rel));
        ASSERT_TRUE(QFile::copy(from, sync(rel)));
    }

    // Writes the script where the run looks for it and hands back the result; with no window here,
    // the two callbacks take the place of the gauge.
    DirSyncRun::Result Run(const QStringList& script)
    {
        EXPECT_TRUE(WriteTextLines(local(SyncScriptRel), script));
        DirSyncRun run(sync());
        run.gaugeMax = [this](int max) { gaugeMax = max; };
        run.gaugeStep = [this] { ++steps; };
        return run.runScript();
    }

    std::size_t Rows(const QString& path) const { return RawRows(path).size(); }
    // A log that cannot be read gives (none), so it is not mistaken for an empty one.
    QStringList Log() const { return ReadTextLines(local(SyncErrorLogRel)).value_or(QStringList{"(none)"}); }
};

}   // namespace

TEST_F(DirSynchTest, TheScriptCopiesWhatItsLinesName)
{
    // The leading digit chooses how a line is handled: 1 names one file, 3 a table without its
    // extension, and 4 a prefix completed with the identifiers of the list, as in
    // nHour/nh_Nr123456.db. The list must therefore come over before the 4 line. Lines beginning
    // with 7 or x are passed over without a log entry, while paths with .. or a drive letter are
    // refused and logged.
    const auto result = Run({
        "/ a comment line",
        "",
        "1*Current\\SynCor.000* / the corrector list first",
        "7*Data\\*Bd_Zept",
        "x*Data\\*Bd_Zept",
        "4*nHour\\*nh_",
        "3*Data\\*Bd_Zept/ the directory, named in another case",
        "3*..\\*secret",
        "1*Work\\*..",
        "1*C:\\*boot.ini",
        "1*Data\\*Bd_Zept.DB*extra*fields",
    });
    EXPECT_EQ(result, DirSyncRun::Result::Done);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    // Three lines with text times ten: the refused ../x still counts towards the maximum, the
    // empty line does not.
    EXPECT_EQ(gaugeMax, 30);   // ten per line of the list as it came over
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kOne)), 2u);
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kTwo)), 2u);
    EXPECT_EQ(Rows(local(DirectoryTableRel)), 2u);
    // The refused lines and the list line that is no identifier are logged;
    // the ".val" parts that neither side has are not.
    EXPECT_EQ(Log(), (QStringList{"../x", "3*..\\*secret", "1*Work\\*..", "1*C:\\*boot.ini"}));
    EXPECT_FALSE(QFileInfo::exists(folder.path("secret.db")));
    // Nothing is left beside the tables.
    EXPECT_EQ(QDir(local("nHour")).entryList(QDir::Files).size(), 2);
}

TEST_F(DirSynchTest, AFileTheRunMadeIsFoundAgainInAnotherCase)
{
    // The corrector list is new here; the second line names it in capitals
    // after the first line's look-up had listed its folder.
    QFile::remove(local(CorrectorListRel));
    EXPECT_EQ(Run({"1*Current\\SynCor.000", "1*CURRENT\\SYNCOR.000"}), DirSyncRun::Result::Done);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(local(CorrectorListRel)));
    // On a file system that tells capitals apart, a failed look-up would have made this second
    // folder.
    EXPECT_FALSE(QFileInfo::exists(local("CURRENT")));
}

// Because the folder itself can still be read, the missing table counts as withdrawn there: the
// local one goes too, without a question. The next test has the opposite case, where the folder is
// gone and nothing may be deleted.
TEST_F(DirSynchTest, ASourceMissingInAPresentFolderRemovesTheLocalFileAndLogsIt)
{
    ASSERT_TRUE(QFile::remove(sync("nHour/nh_" + kTwo + ".db")));
    EXPECT_EQ(Run({"1*Current\\SynCor.000", "4*nHour\\*nh_"}), DirSyncRun::Result::Done);
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kOne)), 2u);
    EXPECT_FALSE(QFileInfo::exists(KindTablePath(Kind::Hour, kTwo)));
    EXPECT_TRUE(Log().contains(QDir::toNativeSeparators(sync("nHour/nh_" + kTwo + ".db"))))
        << Log().join(u'\n').toStdString();
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DirSynchTest, AFolderThatHasGoneOrATornTableKeepsEveryLocalFile)
{
    struct Case {
        const char* name;
        std::function<void(DirSynchTest&)> spoil;
        DirSyncRun::Result result;
    };
    // The order matters: the second case deletes the source folder for good, and both need it for
    // fetching the list.
    const Case cases[] = {
        {"torn table in the source",
         [](DirSynchTest& t) {
             QFile f(t.sync("nHour/nh_" + kOne + ".db"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Keeps the beginning and cuts the end, so a file of 8192 bytes would shrink to 4196:
             // it is still there and can be opened, but its content is not whole. The run refuses
             // it, reports it in a box and still ends as Done.
             f.resize(f.size() / 2 + 100);
         },
         DirSyncRun::Result::Done},
        {"folder removed mid-run", [](DirSynchTest& t) { t.syncDir.remove(); }, DirSyncRun::Result::FolderGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.boxes.clear();
        const QByteArray before = folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Hour, kOne)));
        // The list comes over first; then the folder is spoilt.
        ASSERT_EQ(Run({"1*Current\\SynCor.000"}), DirSyncRun::Result::Done);
        c.spoil(*this);
        EXPECT_EQ(Run({"4*nHour\\*nh_", "3*Data\\*Bd_Zept"}), c.result);
        EXPECT_EQ(folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Hour, kOne))), before);
        EXPECT_TRUE(QFileInfo::exists(KindTablePath(Kind::Hour, kTwo)));
        EXPECT_TRUE(QFileInfo::exists(local(DirectoryTableRel)));
        ASSERT_FALSE(msgs.texts().isEmpty());
        EXPECT_TRUE(msgs.texts()[0].startsWith("Ошибка! при копировании файла ")) << msgs.texts()[0].toStdString();
    }
}

// The program killed after a local table went aside and before the new copy
// took its place: the next start puts the local table back and drops the copy.
TEST_F(DirSynchTest, ALocalTableSetAsideByASynchronisationThatWasKilledIsBackAtTheNextStart)
{
    const QString table = local(DirectoryTableRel);
    const QByteArray before = folder.read(DirectoryTableRel);
    // The run goes on in a child process, which is killed at that point.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The fast style forks and goes on in the child with the same temporary folders, so the parent
    // finds the files exactly as the killed run left them. The threadsafe style would start the
    // test again in a fresh process with folders of its own.
    EXPECT_EXIT(
        {
            SetRenameFailureForTest([](const QString& from, const QString&) {
                // At this rename the local name is already vacant and its new file not yet in
                // place. SIGKILL cannot be caught, so no destructor or clean-up runs in the child;
                // false lets the other renames go ahead.
                if (from.endsWith(QStringLiteral(".syn")))
                    ::kill(::getpid(), SIGKILL);
                return false;
            });
            Run({"3*Data\\*Bd_Zept"});
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_FALSE(QFileInfo::exists(table)) << "the run was not killed between the two renames";
    ASSERT_TRUE(QFileInfo::exists(table + ".syn"));

    EXPECT_EQ(DbStartupStep(1), 2);
    EXPECT_EQ(folder.read(DirectoryTableRel), before);
    EXPECT_FALSE(QFileInfo::exists(table + ".syn"));
    EXPECT_TRUE(QDir(local("Current")).entryList({"sync.*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    // The next synchronisation runs as ever.
    EXPECT_EQ(Run({"3*Data\\*Bd_Zept"}), DirSyncRun::Result::Done);
    EXPECT_EQ(Rows(table), 2u);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

// ---- the window ----------------------------------------------------------------

namespace {

// Runs the real window through its own event loop. The modal runner presses Stop when a test asks
// for it and copies what the window showed, while the hooks log in calls what it did to the rest
// of the program.
class DirSynchWindowTest : public DirSynchTest {
public:
    QStringList calls;   // what the window did to the polling window and the program
    bool stopAtFirstFile = false;
    int shownGaugeMax = -1;
    QString shownSyncLabel;

    void SetUp() override
    {
        DirSynchTest::SetUp();
        LinkCfg().StaticText_DirSynch = syncDir.path();
        Hooks().ShowSyncCountdownFields = [this](bool on) { calls << QStringLiteral("countdown%1").arg(on); };
        Hooks().EnableCycleButton = [this](bool on) { calls << QStringLiteral("cycle%1").arg(on); };
        DbJobHook().CloseMainWindow = [this] { calls << QStringLiteral("close"); };
        PutMarker();
        SetModalRunner([this](QDialog& d) {
            auto& w = static_cast<TfDirSynch&>(d);
            if (stopAtFirstFile)
                QObject::connect(w.Gauge_DirSynch, &QProgressBar::valueChanged, w.BitBtn_Stop, &QPushButton::click);
            QTimer::singleShot(20000, &d, &QDialog::reject);   // a window that never ends fails, not hangs
            const int r = d.exec();
            // Read here, while the reference to the dialog is still valid; the tests check the
            // copies after ShowDirSynch has returned.
            shownGaugeMax = w.Gauge_DirSynch->maximum();
            shownSyncLabel = w.Label_syn->text();
            return r;
        });
    }
    void TearDown() override
    {
        SetModalRunner({});
        Hooks() = ShellHooks{};
        DbJobHook() = DbJobHooks{};
        DirSynchTest::TearDown();
    }

    // The dispatcher's version marker in its folder, as its corrector command leaves it.
    void PutMarker()
    {
        // WriteRebuildMarker works below ExeDir, so that points at the other workplace for this
        // one call.
        const QString home = St().ExeDir;
        St().ExeDir = sync();
        ASSERT_TRUE(WriteRebuildMarker());
        St().ExeDir = home;
    }
};

}   // namespace

TEST_F(DirSynchWindowTest, TheWindowCopiesByTheScriptAndLetsTheStartUpGoOn)
{
    ASSERT_TRUE(WriteTextLines(local(SyncScriptRel), {"1*Current\\SynCor.000", "4*nHour\\*nh_", "3*Data\\*Bd_Zept"}));
    ASSERT_TRUE(WriteTextLines(local(SyncErrorLogRel), {"from the run before"}));
    St().Edition = 2;
    folder.write("Synchr/Start.000", "x");
    // Starts from the opposite value, so the true expected below must come from the window.
    SynchGoOn() = false;
    const FixedClock clock(QStringLiteral("17.12.2026 10:20:30"));

    ShowDirSynch(nullptr);

    EXPECT_TRUE(SynchGoOn());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kOne)), 2u);
    EXPECT_EQ(Rows(KindTablePath(Kind::Hour, kTwo)), 2u);
    EXPECT_EQ(Rows(local(DirectoryTableRel)), 2u);
    EXPECT_EQ(shownGaugeMax, 30);
    EXPECT_EQ(shownSyncLabel, "д.син.- " + QDir::toNativeSeparators(sync()));
    EXPECT_EQ(Log(), QStringList({"../x"})) << "the log of the run before was not emptied";
    EXPECT_EQ(St().SynchStartTime, QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30)));
    // The close prepared the next wait: the old marks are gone.
    EXPECT_FALSE(folder.exists("Synchr/Start.000"));
}

TEST_F(DirSynchWindowTest, TheQuestionsLeaveTheChoiceAndNeverTouchALocalFile)
{
    struct Case {
        const char* name;
        std::function<void(DirSynchWindowTest&)> spoil;
        MsgResult answer;
        const char* question;
        bool goOn;
        QStringList calls;
    };
    const QString checkPath = "Проверьте \"путь синхронизации\"!!! Загрузку без синхронизации продолжить?";
    const QString version = "Ошибка версии !!! Загрузку без синхронизации продолжить?";
    const QString stopped = "Останов синхронизации. Загрузку программы продолжить?";
    // Without a program or a matching marker nothing has been copied yet: Yes hides the countdown
    // fields and frees the cycle button, No closes the main window. After a stop none of these
    // hooks is called and the answer just sets SynchGoOn.
    const Case cases[] = {
        {"no program in the folder, go on", [](DirSynchWindowTest& t) { QFile::remove(t.sync("nSorn_B")); },
         MsgResult::Yes, "check", true, {"countdown0", "cycle1"}},
        {"no program in the folder, end", [](DirSynchWindowTest& t) { QFile::remove(t.sync("nSorn_B")); },
         MsgResult::No, "check", false, {"close"}},
        {"no version marker, go on", [](DirSynchWindowTest& t) { QFile::remove(t.sync(RebuildMarkerRel)); },
         MsgResult::Yes, "version", true, {"countdown0", "cycle1"}},
        {"a marker of another build, end",
         [](DirSynchWindowTest& t) {
             QFile f(t.sync(RebuildMarkerRel));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The right length with wrong content, so the marker must be compared and not just
             // measured.
             f.write(QByteArray(RebuildMarkerSize, '\0'));
         },
         MsgResult::No, "version", false, {"close"}},
        {"stopped, end", [](DirSynchWindowTest& t) { t.stopAtFirstFile = true; }, MsgResult::No, "stopped", false, {}},
        {"stopped, go on", [](DirSynchWindowTest& t) { t.stopAtFirstFile = true; }, MsgResult::Yes, "stopped", true,
         {}},
    };
    ASSERT_TRUE(WriteTextLines(local(SyncScriptRel), {"1*Current\\SynCor.000", "4*nHour\\*nh_", "3*Data\\*Bd_Zept"}));
    St().Edition = 1;   // the dispatcher: no wait marks at the close
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile(sync("nSorn_B")).open(QIODevice::WriteOnly);
        PutMarker();
        stopAtFirstFile = false;
        c.spoil(*this);
        calls.clear();
        msgs.boxes.clear();
        msgs.answer = c.answer;
        St().SynchOn = true;
        SynchGoOn() = !c.goOn;
        const QByteArray before = folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Hour, kOne)));

        ShowDirSynch(nullptr);

        const QString question = QString::fromLatin1(c.question) == "check" ? checkPath
                                 : QString::fromLatin1(c.question) == "version" ? version
                                                                                 : stopped;
        EXPECT_EQ(msgs.texts(), QStringList{question});
        EXPECT_EQ(SynchGoOn(), c.goOn);
        EXPECT_EQ(calls, c.calls);
        if (c.calls.contains("cycle1")) {
            EXPECT_FALSE(St().SynchOn);
        }
        // The script never ran past its first line.
        EXPECT_EQ(folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Hour, kOne))), before);
        // One row is the placeholder of the local table; a copied one would show two.
        EXPECT_EQ(Rows(local(DirectoryTableRel)), 1u);
    }
}

TEST_F(DirSynchWindowTest, TheWindowFitsInEachLanguage)
{
    // A long path with blanks, to strain the label's width; it need not exist, since no run is
    // started.
    LinkCfg().StaticText_DirSynch = QStringLiteral("/srv/dispatcher/share/Sorn_D/program folder of the other workplace");
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        TfDirSynch w;
        w.Timer_InitTimer();
        w.Gauge_DirSynch->setValue(12);
        w.show();
        EXPECT_EQ(FitProblems(&w).join(u'\n').toStdString(), "");
        SaveShot(&w, QStringLiteral("dirsynch_%1").arg(lang));
        w.Timer_Start->stop();
    }
}
