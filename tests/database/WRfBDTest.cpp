// Packing one corrector's database into a pack file and unpacking it again,
// as the dispatcher does it through the save and open dialogs and the pack
// window: what travels, what is asked, and that a bad pack changes nothing.

#include "PackJobFixture.h"
#include "PackFormat.h"

#include "database/FileSetAside.h"
#include "database/PackFile.h"
#include "database/TableFileCheck.h"
#include "support/Fit.h"

#include <QKeyEvent>
#include <sys/stat.h>
#include <unistd.h>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

namespace {

// Reads a pack back through packfmt::read and returns its members as a map from name to content.
// Bytes that packfmt::read does not accept give an empty map instead of a failure, so a caller has
// to compare names or contents to notice a broken pack. If two members shared a name, the later
// one would win.
std::map<QString, QByteArray> Members(const QString& pack)
{
    QFile f(pack);
    f.open(QIODevice::ReadOnly);
    std::map<QString, QByteArray> out;
    if (const auto members = packfmt::read(f.readAll()))
        for (const auto& m : *members)
            out[m.name] = m.data;
    return out;
}

// The names come out in the map's key order, not in the order the members have in the file, so an
// expected list has to be sorted before it is compared.
QStringList Names(const std::map<QString, QByteArray>& members)
{
    QStringList out;
    for (const auto& [name, data] : members)
        out << name;
    return out;
}

}   // namespace

TEST_F(PackJobTest, APackHoldsTheIdentifierAndTheCorrectorsFilesThatExist)
{
    const QString id = makeCorrector("123456", {Kind::Hour, Kind::Day, Kind::Ed});
    // A second corrector with an hourly table of its own: if packing took files by kind alone, its
    // nh_ table would turn up among the members below.
    const QString other = makeCorrector("654321", {Kind::Hour, Kind::Mon});
    const QString pack = packCorrector(id, "Mail_BD/one.ybd");
    const auto members = Members(pack);
    QStringList expected = {"id.000", PackMemberName(1, id), "nh_" + id + ".db", "nd_" + id + ".db",
                            "e_" + id + ".db"};
    // Members returns a sorted map, so the expected names are sorted the same way.
    expected.sort();
    EXPECT_EQ(Names(members), expected);
    // The identifier member is plain text: the identifier followed by CR and LF.
    EXPECT_EQ(members.at("id.000"), (id + "\r\n").toLatin1());
    EXPECT_EQ(members.at("nh_" + id + ".db"), folder.read("nHour/nh_" + id + ".db"));
    EXPECT_EQ(msgs.texts(), QStringList({"ФАЙЛ  \"" + pack + "\" ЗАПИСАН"}));
    // Both the working folder and the temporary pack must be gone once the job has ended.
    EXPECT_FALSE(folder.exists("pack"));
    EXPECT_FALSE(QFileInfo::exists(WinDefaults().PackTempName));
    EXPECT_EQ(shown, QStringList({"fWR_fBD"}));
    (void)other;
}

// Runs the save dialog with several typed names. The suffix is forced to .ybd, and an existing
// file of the final name is replaced only after a Yes.
TEST_F(PackJobTest, TheSaveDialogWritesAYbdFileAndAsksBeforeReplacingOne)
{
    const QString id = makeCorrector("123456", {Kind::Hour});
    Pack().PackCorrectorId = id;
    struct Case {
        const char* typed;
        const char* written;
        const char* before;   // an earlier file of that name, or nullptr
        MsgResult answer;
        bool replaced;
    };
    // a.txt shows that another suffix is replaced, not extended to a.txt.ybd. v1.2/d shows that a
    // dot in the folder part is not taken for a suffix: the result is v1.2/d.ybd, not v1.ybd. The
    // two c.ybd rows differ only in the answer.
    const Case cases[] = {
        {"a.txt", "Mail_BD/a.ybd", nullptr, MsgResult::Yes, true},
        {"b", "Mail_BD/b.ybd", nullptr, MsgResult::Yes, true},
        {"c.ybd", "Mail_BD/c.ybd", "old", MsgResult::No, false},
        {"c.ybd", "Mail_BD/c.ybd", "old", MsgResult::Yes, true},
        {"v1.2/d", "Mail_BD/v1.2/d.ybd", nullptr, MsgResult::Yes, true},
    };
    QDir().mkpath(folder.path("Mail_BD/v1.2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.before)
            folder.write(c.written, c.before);
        msgs.boxes.clear();
        msgs.answer = c.answer;
        dialogs.clear();
        typed = folder.path("Mail_BD/") + c.typed;
        ChoosePackFileToSave();
        EXPECT_EQ(dialogs, QStringList({"SaveDialog_fBD"}));
        const QString path = folder.path(c.written);
        // The question is looked for at the front because a Yes lets the job run on, and that job
        // adds its own message about the written file.
        if (c.before) {
            ASSERT_FALSE(msgs.boxes.empty());
            EXPECT_EQ(msgs.boxes.front().text, "Файл \"" + path + "\" уже существует, перезаписать?");
        }
        // value(0) yields an empty string for an empty list, so an unreadable pack fails the
        // comparison instead of stopping the test run.
        if (c.replaced)
            EXPECT_EQ(Names(Members(path)).value(0), "id.000");
        else
            EXPECT_EQ(folder.read(c.written), "old");
    }
    // Cancel ends quietly.
    msgs.boxes.clear();
    // An empty typed path makes the dialog behave as cancelled.
    typed.clear();
    ChoosePackFileToSave();
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(PackJobTest, OpeningAKnownCorrectorAsksAndNoLeavesEveryFile)
{
    const QString id = makeCorrector("123456", {Kind::Hour, Kind::Day});
    const QString pack = packCorrector(id, "Mail_BD/p.ybd");
    // Taken after packing, so the new pack cannot count as a change made by the open dialog.
    const auto before = ProgramFiles(folder.path());
    msgs.boxes.clear();
    msgs.answer = MsgResult::No;
    typed = pack;
    ChoosePackFileToOpen();
    EXPECT_EQ(dialogs, QStringList({"OpenDialog_fBD"}));
    EXPECT_EQ(msgs.texts(), QStringList({"в БД есть данные на корректор СОРН-2.01 №123456 переписать?"}));
    EXPECT_EQ(ProgramFiles(folder.path()), before);
    EXPECT_EQ(St().DataSourceKind, 6);

    // Yes replaces the set as a whole: a kind the pack lacks is gone after.
    ASSERT_TRUE(BindAndCreate(Kind::Mon, KindTablePath(Kind::Mon, id)));
    // The monthly table was created after the pack was made, so the pack has no counterpart for
    // it. The tables are closed before their files get replaced.
    CloseAllTables();
    msgs.boxes.clear();
    msgs.answer = MsgResult::Yes;
    unpack(pack);
    // Only the last message is checked, since the question about overwriting comes before it.
    EXPECT_EQ(msgs.texts().last(), "В БД ЗАПИСАНО");
    QStringList expected = {PackMemberName(1, id), "nh_" + id + ".db", "nd_" + id + ".db"};
    EXPECT_EQ(tableFiles(id), expected);
    // A corrector the directory already knows needs no registration, so the configurator stays
    // closed.
    EXPECT_TRUE(configurators.empty());
    EXPECT_FALSE(folder.exists("pack"));
    EXPECT_TRUE(IsProgramTableFile(KindTablePath(Kind::Hour, id), Kind::Hour));
}

TEST_F(PackJobTest, AnUnknownCorrectorEndsInTheConfiguratorWithItsParametersLoaded)
{
    const QString id = makeCorrector("123456", {Kind::Hour});
    const QString pack = packCorrector(id, "Mail_BD/p.ybd");
    // Another workplace: the same program without that corrector.
    ASSERT_TRUE(LocateCorrector(id));
    CloseAllTables();
    // Binding the directory table further down builds a new one without the corrector, and the
    // loop removes its files of every member kind, 1 to PackMemberKinds.
    QFile::remove(folder.path("Data/Bd_Zept.DB"));
    for (int k = 1; k <= PackMemberKinds; ++k)
        QFile::remove(PackMemberPath(k, id));
    ASSERT_TRUE(BindDirectoryTable());
    CloseAllTables();
    // With the fields emptied, the date and time checked below can only come from the unpacked
    // parameters.
    CorrWin().clear();
    msgs.boxes.clear();
    unpack(pack);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    // One element with the value 0: the configurator was opened exactly once.
    EXPECT_EQ(configurators, std::vector<int>{0});
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "01.03.2024");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "10:00");
    EXPECT_EQ(tableFiles(id), QStringList({PackMemberName(1, id), "nh_" + id + ".db"}));
}

// Feeds damaged or foreign packs to the unpacking job. Each must end in the single error message,
// with the program's files as they were and no configurator opened.
TEST_F(PackJobTest, ABadPackChangesNothing)
{
    const QString id = makeCorrector("123456", {Kind::Hour, Kind::Day});
    const QString good = packCorrector(id, "Mail_BD/good.ybd");
    const auto members = Members(good);
    // Copies the good pack with the content of one named member exchanged. All other members stay
    // valid, so a refusal can only be due to that one.
    const auto rebuilt = [&](const QString& name, const QByteArray& data) {
        std::vector<packfmt::Member> out;
        for (const auto& [n, d] : members)
            out.push_back({n, n == name ? data : d});
        return packfmt::write(out);
    };
    QFile goodFile(good);
    goodFile.open(QIODevice::ReadOnly);
    const QByteArray goodBytes = goodFile.readAll();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The second case is a real table under the wrong name: it shows that the kind is compared
    // too, not just whether the file is a table. The last one carries a valid identifier next to a
    // member name that leads out of the folder.
    const Case cases[] = {
        {"a member that is no table", rebuilt("nh_" + id + ".db", "this is no table")},
        {"a table of another kind", rebuilt("nh_" + id + ".db", folder.read("nDay/nd_" + id + ".db"))},
        {"an identifier that is none", rebuilt("id.000", "../../etc\r\n")},
        {"truncated", goodBytes.left(goodBytes.size() / 2)},
        {"wrong magic", QByteArray("\x89\x19\x06\x18", 4) + goodBytes.mid(4)},
        {"garbage", QByteArray(300, '\x5A')},
        {"hostile name", packfmt::write({{"id.000", (id + "\r\n").toLatin1()}, {"..\\..\\Data\\Bd_Zept.DB", "x"}})},
    };
    // Yes to everything, so that an unchanged folder cannot be the result of a declined question.
    msgs.answer = MsgResult::Yes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("Mail_BD/bad.ybd", c.bytes);
        const auto before = ProgramFiles(folder.path());
        msgs.boxes.clear();
        unpack(folder.path("Mail_BD/bad.ybd"));
        // The error is the only message although the corrector is known, so the pack is refused
        // before the overwrite question is asked.
        EXPECT_EQ(msgs.texts(), QStringList({"Ошибка"}));
        EXPECT_EQ(ProgramFiles(folder.path()), before);
        EXPECT_TRUE(configurators.empty());
    }
}

TEST_F(PackJobTest, AFailedRenameWhileReplacingPutsTheOldSetBack)
{
    const QString id = makeCorrector("123456", {Kind::Hour});
    const QString pack = packCorrector(id, "Mail_BD/p.ybd");
    // The daily and monthly tables are not in the pack. Putting the old set back must therefore
    // restore files that have no new counterpart as well as the replaced ones.
    ASSERT_TRUE(BindAndCreate(Kind::Day, KindTablePath(Kind::Day, id)));
    ASSERT_TRUE(BindAndCreate(Kind::Mon, KindTablePath(Kind::Mon, id)));
    CloseAllTables();
    const auto before = ProgramFiles(folder.path());
    int renames = 0;
    // The second file renamed in from the pack folder fails.
    SetRenameFailureForTest([&](const QString& from, const QString&) {
        // The counter moves only for sources inside the pack folder, because && skips it for other
        // renames. Setting the old files aside and bringing them back is neither counted nor
        // disturbed. With the second one failing, one new file is already in place and has to be
        // undone.
        return from.contains(QLatin1String("/pack/")) && ++renames == 2;
    });
    msgs.answer = MsgResult::Yes;
    msgs.boxes.clear();
    unpack(pack);
    // Removed before the checks, so the failure cannot reach a later test.
    SetRenameFailureForTest({});
    EXPECT_EQ(renames, 2);
    EXPECT_EQ(msgs.texts().last(), "Ошибка");
    EXPECT_EQ(ProgramFiles(folder.path()), before);
}

TEST_F(PackJobTest, TheWindowStopsOnF10OrSpaceAndAsksOnItsButton)
{
    const QString id = makeCorrector("123456", {Kind::Hour});
    // Sets directly what the save dialog would have chosen, so the window can be built without it.
    Pack().PackCorrectorId = id;
    Pack().YbdFileName = folder.path("Mail_BD/s.ybd");
    QDir().mkpath(folder.path("Mail_BD"));
    for (int key : {Qt::Key_F10, Qt::Key_Space}) {
        Pack().PackStopFlag = false;
        TfWR_fBD w(PackJobKind::Pack);
        w.show();
        QTest::keyClick(&w, Qt::Key(key));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(Pack().PackStopFlag);
    }
    // The button differs from the keys: it asks first, and a No leaves both the window and the
    // flag as they were.
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        Pack().PackStopFlag = false;
        msgs.answer = answer;
        msgs.boxes.clear();
        TfWR_fBD w(PackJobKind::Unpack);
        w.show();
        QTest::mouseClick(w.sbExit, Qt::LeftButton);
        EXPECT_EQ(msgs.texts(), QStringList({"Остановить?"}));
        EXPECT_EQ(w.isVisible(), answer == MsgResult::No);
        EXPECT_EQ(Pack().PackStopFlag, answer == MsgResult::Yes);
    }
    EXPECT_FALSE(folder.exists("Mail_BD/s.ybd"));
}

TEST_F(PackJobTest, TheWindowFitsInEveryLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        St().LanguageIndex = std::uint8_t(lang);
        for (int job : {PackJobKind::Pack, PackJobKind::Unpack}) {
            TfWR_fBD w(job);
            w.show();
            w.Timer_InitTimer();
            // Stopped so that only the first look of the window is checked and no job step runs.
            w.Timer_StepPack->stop();
            EXPECT_EQ(w.Label_stepPackBD->text(), w.job().title());
            EXPECT_EQ(w.Gauge_stepPackBD->maximum(), 25);
            EXPECT_EQ(FitProblems(&w), QStringList()) << lang;
            SaveShot(&w, QStringLiteral("WR_fBD_%1_%2").arg(job).arg(lang));
        }
    }
}

TEST_F(PackJobTest, AReadOnlyMailFolderEndsInTheWriteErrorAndKeepsTheEarlierPack)
{
    const QString id = makeCorrector("123456", {Kind::Hour});
    folder.write("Mail_BD/ro/p.ybd", "earlier");
    const QString dir = folder.path("Mail_BD/ro");
    // Root ignores modes: the immutable flag stops it too.
    const bool root = ::geteuid() == 0;
    // Either way the folder refuses new and renamed entries. If the file system allows neither,
    // the test is skipped, not failed.
    const bool locked = root ? SetImmutable(dir, true) : ::chmod(QFile::encodeName(dir).constData(), 0555) == 0;
    if (!locked)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    msgs.boxes.clear();
    const QString pack = packCorrector(id, "Mail_BD/ro/p.ybd");
    // Unlocked before the checks, as a locked folder could not be cleaned up afterwards.
    if (root)
        SetImmutable(dir, false);
    else
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    EXPECT_EQ(msgs.texts(), QStringList({"ОШИБКА ПРИ ЗАПИСИ ФАЙЛА - \"" + pack + "\""}));
    EXPECT_EQ(folder.read("Mail_BD/ro/p.ybd"), "earlier");
    // Hidden files are listed too, so a half-written file left beside the earlier pack would show.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"p.ybd"}));
    EXPECT_FALSE(folder.exists("pack"));
    EXPECT_FALSE(QFileInfo::exists(WinDefaults().PackTempName));
}
