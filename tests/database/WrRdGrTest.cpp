// The group pack window, the one-or-group chooser and the corrector action
// chooser, driven from the polling window as the dispatcher does it.

#include "PackJobFixture.h"
#include "PackFormat.h"

#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/GroupPoll.h"
#include "database/EdCorBD.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "database/PollMachine.h"
#include "database/SelRegC.h"
#include "database/SelectCGr.h"
#include "database/WrRdGr.h"
#include "classic/CorrectHooks.h"
#include "common/TextFile.h"
#include "shell/LinkSettings.h"
#include "support/Fit.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Runs the group windows on three correctors. Modal windows are operated through the drive map: a
// handler stored under a window's name works on the window while the Show call is still blocking.
class GroupPackTest : public PackJobTest {
protected:
    TfChargBD* w = nullptr;
    QStringList ids;

    void SetUp() override
    {
        PackJobTest::SetUp();
        QDir().mkpath(folder.path("Group"));
        ResetGroupState();
        for (const char* n : {"000001", "000002", "000003"})
            ids << makeCorrector(QString::fromLatin1(n), {Kind::Hour, Kind::Day});
        // The window belongs to MakeChargBD and DestroyChargBD; w only points to it and must not
        // be used after the latter.
        w = &MakeChargBD();
        QStringList lines;
        FillCorrectorChecklist(&lines);
        // One false per corrector: nothing is ticked at the start.
        w->FillCorrectorList(lines, QList<bool>(3, false));
        // The program block's launchers of these windows.
        CorrHook().canLaunch = [](const QString&) { return true; };
        // Opens the real windows by name, with the job or mode carried as an integer. Other names
        // are ignored.
        CorrHook().launch = [](const QString& name, const QVariant& v) {
            if (name == "ShowWrRd_Gr")
                ShowWrRd_Gr(v.toInt());
            else if (name == "ShowSelect_C_Gr")
                ShowSelect_C_Gr(v.toInt());
        };
    }
    void TearDown() override
    {
        // The launchers go first, so nothing can open a window while the windows are being
        // destroyed.
        CorrHook().canLaunch = nullptr;
        CorrHook().launch = nullptr;
        DestroyListGrCor();
        DestroyChargBD();
        ResetGroupState();
        // A global setting that one of the tests switches on; it is put back for the tests that
        // follow.
        LinkCfg().CheckBox_SynchBD = false;
        PackJobTest::TearDown();
    }
    // A group of the correctors `members` (indexes into ids), selected in the polling window.
    void makeGroup(const QString& name, std::initializer_list<int> members)
    {
        // The checklist need not follow the order of ids, so each member is found by its key and
        // the tick is set at the row where it really stands.
        QStringList lines;
        FillCorrectorChecklist(&lines);
        QList<bool> ticks(lines.size(), false);
        for (int m : members)
            for (int i = 0; i < lines.size(); ++i)
                if (CorrectorKeyOf(lines[i]) == ids[m])
                    ticks[i] = true;
        ASSERT_TRUE(WriteGroupFileData("240320100000", name, {{"08:00", "09:00", "00:00"}}, "01100000000", lines,
                                       ticks));
        // The entry must carry the same key and name as the group file written above, otherwise
        // the list would point to another file. The group then stands in row 0, as each test makes
        // just one.
        ASSERT_TRUE(AppendGroupEntry(true, "240320100000", name));
        FillGroupList();
        w->CheckListBox_ChGroup->setCurrentRow(0);
    }
    // The group window's log once the run has ended, the window then closed.
    QStringList runGroupWindow(int job, const std::function<void(TfWrRd_Gr&)>& during = {})
    {
        // ShowWrRd_Gr blocks until the window closes, so the log is collected by a handler that
        // runs while it is open. The steps are the handler's: speed up the timers, let the test
        // act through during, wait for the end, copy the text.
        QStringList log;
        drive["fWrRd_Gr"] = [&](QDialog& d) {
            auto& g = static_cast<TfWrRd_Gr&>(d);
            // Without pauses between the steps a run takes only as long as its packs.
            for (QTimer* t : {g.tInit_WrRdGr, g.tStepWrGr, g.tStepRdGr})
                t->setInterval(0);
            if (during)
                during(g);
            // Both the normal closing lines and the emergency stop end in "!!!", so this one mark
            // ends the wait in either case. If it does not come within 30 seconds, the log is
            // taken as it stands and the caller's checks fail.
            WaitUntil([&g] {
                const QString text = g.winStep->toPlainText();
                return text.contains(QStringLiteral("!!!"));
            }, 30000);
            log = g.winStep->toPlainText().split(u'\n');
        };
        ShowWrRd_Gr(job);
        // The handler refers to local variables of this call, so it must not stay registered after
        // the return.
        drive.erase("fWrRd_Gr");
        return log;
    }
    // For example "10:15:30*1* старт" becomes "*1* старт", which makes member lines comparable
    // whatever the time of the run.
    static QString stamp(const QString& line) { return line.mid(8); }   // without "HH:mm:ss"
};

}   // namespace

TEST_F(GroupPackTest, AnEmptyGroupLogsItsHeaderAndEndsAtOnce)
{
    makeGroup(QStringLiteral("Пусто"), {});
    const QStringList log = runGroupWindow(1);
    const QString dir = folder.path(QStringLiteral("Mail_BD/Пусто/"));
    // Two header lines and the closing line, with no member line between them. The folder is
    // created even though nothing is put into it.
    EXPECT_EQ(log, QStringList({"СОХРАНИТЬ ДАННЫЕ ГРУППЫ ПРИБОРОВ: \"Пусто\"", "ДИРЕКТОРИЯ: \"" + dir + "\"",
                                "ДАННЫЕ ПРИБОРОВ ГРУППЫ СОХРАНЕНЫ!!!"}));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_FALSE(St().GroupFileWinOpen);
}

TEST_F(GroupPackTest, SavingAGroupTwiceReplacesItsPacksWithoutAsking)
{
    makeGroup(QStringLiteral("Север"), {0, 2});
    // The second round finds the packs of the first. It must give the same log and the same two
    // files, with no question about overwriting.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        msgs.boxes.clear();
        const QStringList log = runGroupWindow(1);
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
        const QString dir = folder.path(QStringLiteral("Mail_BD/Север/"));
        // Two header lines, a start and a result line for each of the two members, and the closing
        // line.
        ASSERT_EQ(log.size(), 7) << log.join(u'\n').toStdString();
        EXPECT_TRUE(stamp(log[2]).startsWith("*1* старт: \"")) << log[2].toStdString();
        // The stamped-off line has a fixed length of 69: 11 characters of "*1* старт: ", the two
        // quotation marks and 56 characters between them.
        EXPECT_EQ(stamp(log[2]).size(), 11 + 1 + 12 + 2 + 9 + 1 + 32 + 1);
        EXPECT_TRUE(stamp(log[4]).startsWith("*2* старт: \"")) << log[4].toStdString();
        EXPECT_EQ(stamp(log[3]), "*1* норма: \"" + dir + ids[0] + ".ybd\"");
        // Saving numbers the members of the group, so ids[2] is the second here although it is the
        // third corrector.
        EXPECT_EQ(stamp(log[5]), "*2* норма: \"" + dir + ids[2] + ".ybd\"");
        EXPECT_EQ(log[6], "ДАННЫЕ ПРИБОРОВ ГРУППЫ СОХРАНЕНЫ!!!");
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({ids[0] + ".ybd", ids[2] + ".ybd"}));
    }
}

TEST_F(GroupPackTest, AGroupNameStaysOneFolderUnderMailBD)
{
    struct Case {
        const char* group;
        const char* folder;
    };
    // Separators and control characters become "_", and so does a leading dot: "../x" turns into
    // "_._x" and ".." into "_.". The last literal is split in two because "\x01b" would be read as
    // one longer hex escape.
    for (const Case& c : {Case{"../x", "Mail_BD/_._x/"}, Case{"..", "Mail_BD/_./"}, Case{"a\\b", "Mail_BD/a_b/"},
                          Case{"a\x01" "b", "Mail_BD/a_b/"}}) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(GroupMailFolder(QString::fromLatin1(c.group)), folder.path(c.folder));
    }
    makeGroup(QStringLiteral("../x"), {1});
    runGroupWindow(1);
    // This is where Mail_BD/../x would have landed had the name been used as a path.
    EXPECT_FALSE(QFileInfo::exists(folder.path("x")));
    EXPECT_EQ(QDir(folder.path("Mail_BD")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(GroupPackTest, OpeningTheTickedPacksOfAFolderOpensExactlyThose)
{
    makeGroup(QStringLiteral("Все"), {0, 1, 2});
    runGroupWindow(1);
    const QString dir = folder.path(QStringLiteral("Mail_BD/Все"));
    // The window takes its folder from this file, so writing it beforehand replaces the choice by
    // hand.
    WriteTextLines(folder.path(DirRdGrRel), {dir});
    msgs.boxes.clear();
    QStringList entries;
    const QStringList log = runGroupWindow(2, [&](TfWrRd_Gr& g) {
        // A failed ASSERT here leaves only the handler, not the test. The list has to be filled
        // before its items are touched.
        ASSERT_TRUE(WaitUntil([&g] { return g.chRD_GR->count() == 3; }));
        EXPECT_EQ(g.stDirRd_Gr->text(), dir);
        for (int i = 0; i < 3; ++i) {
            entries << g.chRD_GR->item(i)->text();
            EXPECT_EQ(g.chRD_GR->item(i)->checkState(), Qt::Checked);
        }
        // The middle pack is unticked, so a run that merely took the first two or the last two
        // entries would be noticed.
        g.chRD_GR->item(1)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(g.tbRd_GR, Qt::LeftButton);
    });
    ASSERT_GE(log.size(), 6) << log.join(u'\n').toStdString();
    // The header is searched for, as the log may hold other lines before the run starts.
    const int base = log.indexOf("ОТКРЫТЬ ДАННЫЕ ГРУППЫ ПРИБОРОВ ИЗ:");
    ASSERT_GE(base, 0);
    EXPECT_EQ(log[base + 1], dir);
    EXPECT_EQ(stamp(log[base + 2]), "*1* старт: \"" + entries[0] + "\"");
    EXPECT_EQ(stamp(log[base + 3]), "*1* норма: \"" + entries[0] + "\"");
    // Opening keeps the position in the list: with the second entry unticked the numbers go from
    // *1* to *3*.
    EXPECT_EQ(stamp(log[base + 4]), "*3* старт: \"" + entries[2] + "\"");
    EXPECT_EQ(stamp(log[base + 5]), "*3* норма: \"" + entries[2] + "\"");
    EXPECT_EQ(log.last(), "ДАННЫЕ ПРИБОРОВ ГРУППЫ ОТКРЫТЫ!!!");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(ReadTextLines(folder.path(DirRdGrRel)).value_or(QStringList()), QStringList({dir}));
}

TEST_F(GroupPackTest, F10EndsTheRunAfterTheMemberInWork)
{
    makeGroup(QStringLiteral("Север"), {0, 1, 2});
    // F10 in the pack window of the first member.
    drive["fWR_fBD"] = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_F10); };
    const QStringList log = runGroupWindow(1);
    drive.erase("fWR_fBD");
    // Two header lines, the start of the first member and the stop line. Members two and three are
    // never begun.
    ASSERT_EQ(log.size(), 4) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[2].contains("*1* старт: "));
    EXPECT_EQ(log[3], "АВАРИЙНЫЙ ОСТАНОВ!!!");

    // Space in the group window's log while the first member's pack runs:
    // that member is finished first.
    drive["fWR_fBD"] = [](QDialog&) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<TfWrRd_Gr*>(top))
                QTest::keyClick(g->winStep, Qt::Key_Space);
    };
    const QStringList second = runGroupWindow(1);
    drive.erase("fWR_fBD");
    // One line more than above: the result of the first member, which was allowed to finish before
    // the stop took effect.
    ASSERT_EQ(second.size(), 5) << second.join(u'\n').toStdString();
    EXPECT_TRUE(stamp(second[3]).startsWith("*1* норма: "));
    EXPECT_EQ(second[4], "АВАРИЙНЫЙ ОСТАНОВ!!!");
}

TEST_F(GroupPackTest, NothingTickedOrNoGroupIsSaid)
{
    makeGroup(QStringLiteral("Север"), {0});
    // An existing folder without packs leaves the list empty, so the click below finds nothing
    // ticked.
    QDir().mkpath(folder.path("empty"));
    WriteTextLines(folder.path(DirRdGrRel), {folder.path("empty")});
    runGroupWindow(2, [](TfWrRd_Gr& g) {
        QTest::mouseClick(g.tbRd_GR, Qt::LeftButton);
        g.winStep->append("!!!");   // nothing ran: let the wait end
    });
    EXPECT_EQ(msgs.texts(), QStringList({"ОШИБКА!!! нет данных"}));

    // The one-or-group chooser: nothing selected.
    msgs.boxes.clear();
    // Row -1 clears the selection in both lists, so each of the chooser's two buttons lacks what
    // it needs.
    w->CheckListBox_ChGroup->setCurrentRow(-1);
    w->CheckListBox_ChCor->setCurrentRow(-1);
    drive["fSelect_C_Gr"] = [](QDialog& d) {
        QTest::mouseClick(static_cast<TfSelect_C_Gr&>(d).bWrRd_Gr, Qt::LeftButton);
    };
    ShowSelect_C_Gr(1);
    // Assigning to the same name replaces the handler for the second opening.
    drive["fSelect_C_Gr"] = [](QDialog& d) {
        QTest::mouseClick(static_cast<TfSelect_C_Gr&>(d).bWrRd_C, Qt::LeftButton);
    };
    ShowSelect_C_Gr(1);
    // The group button was pressed first and the corrector button second; each reports its own
    // missing selection.
    EXPECT_EQ(msgs.texts(), QStringList({"Не выбрана группа!!!", "Не выбран прибор!!!"}));
}

TEST_F(GroupPackTest, TheChooserSavesTheSelectedCorrectorThroughTheSaveDialog)
{
    w->CheckListBox_ChCor->setCurrentRow(1);
    const QString id = CorrectorKeyOf(w->CheckListBox_ChCor->item(1)->text());
    // Typed without a suffix; the file is expected as chosen.ybd.
    typed = folder.path("Mail_BD/chosen");
    drive["fSelect_C_Gr"] = [](QDialog& d) {
        QTest::mouseClick(static_cast<TfSelect_C_Gr&>(d).bWrRd_C, Qt::LeftButton);
    };
    // The polling window's tool button opens the chooser in its mode.
    QTest::mouseClick(w->ToolButton_wrFileBD, Qt::LeftButton);
    // This click returns only when the chooser, the save dialog and the pack window have all been
    // passed, so the results can be checked straight after it.
    EXPECT_EQ(shown, QStringList({"fSelect_C_Gr", "fWR_fBD"}));
    EXPECT_EQ(dialogs, QStringList({"SaveDialog_fBD"}));
    EXPECT_EQ(Pack().PackCorrectorId, id);
    ASSERT_TRUE(folder.exists("Mail_BD/chosen.ybd"));
    QFile f(folder.path("Mail_BD/chosen.ybd"));
    f.open(QIODevice::ReadOnly);
    const auto members = packfmt::read(f.readAll());
    ASSERT_TRUE(members.has_value());
    // Looked up by name, so the test does not depend on the member's place in the pack.
    const auto idMember = std::find_if(members->begin(), members->end(),
                                       [](const packfmt::Member& m) { return m.name == "id.000"; });
    ASSERT_NE(idMember, members->end());
    // The selection in the list, the identifier in the pack state and the one inside the file must
    // all be the same corrector.
    EXPECT_EQ(idMember->data, (id + "\r\n").toLatin1());
}

TEST_F(GroupPackTest, TheActionChooserWithoutASelection)
{
    w->CheckListBox_ChCor->setCurrentRow(-1);
    struct Case {
        bool synch;
        QStringList messages;
        bool stays;
    };
    // Without synchronisation the window stays open and silent with most buttons off. With it, a
    // missing selection is reported and the window closes.
    for (const Case& c : {Case{false, {}, true}, Case{true, {"Не выбран корректор!!!"}, false}}) {
        SCOPED_TRACE(c.synch);
        LinkCfg().CheckBox_SynchBD = c.synch;
        msgs.boxes.clear();
        std::map<QString, bool> enabled;
        bool visible = false;
        drive["fSelRegC"] = [&](QDialog& d) {
            auto& s = static_cast<TfSelRegC&>(d);
            // The buttons get their state when the initial timer fires, so they are read only
            // after that.
            WaitUntil([&s] { return !s.Timer_Init->isActive(); });
            for (QPushButton* b : s.findChildren<QPushButton*>())
                enabled[b->objectName()] = b->isEnabled();
            // Noted while the window is still there; after ShowSelRegC has returned there would be
            // nothing to ask.
            visible = s.isVisible();
        };
        ShowSelRegC();
        EXPECT_EQ(msgs.texts(), c.messages);
        EXPECT_EQ(visible, c.stays);
        if (c.stays) {
            // Without a corrector only leaving and reading a file remain possible, as neither
            // needs a selection.
            const std::map<QString, bool> expected = {
                {"BitBtn_Esc", true},     {"BitBtn_SelCor", false}, {"BitBtn_Graf", false},
                {"BitBtn_Edit", false},   {"BitBtn_rdFile", true},  {"BitBtn_wrFile", false},
                {"BitBtn_RepC", false},   {"BitBtn_LastWr", false}};
            EXPECT_EQ(enabled, expected);
        }
    }
    // With a selection and synchronisation on, poll and configurator stay off.
    w->CheckListBox_ChCor->setCurrentRow(0);
    std::map<QString, bool> enabled;
    // The earlier handler refers to variables of the loop above, which no longer exist, so it has
    // to be replaced before the window opens again.
    drive["fSelRegC"] = [&](QDialog& d) {
        auto& s = static_cast<TfSelRegC&>(d);
        WaitUntil([&s] { return !s.Timer_Init->isActive(); });
        for (QPushButton* b : s.findChildren<QPushButton*>())
            enabled[b->objectName()] = b->isEnabled();
    };
    ShowSelRegC();
    EXPECT_FALSE(enabled["BitBtn_SelCor"]);
    EXPECT_FALSE(enabled["BitBtn_Edit"]);
    EXPECT_TRUE(enabled["BitBtn_wrFile"]);
    // Opening the chooser already makes the selected corrector the one to be packed, without a
    // button being pressed.
    EXPECT_EQ(Pack().PackCorrectorId, CorrectorKeyOf(w->CheckListBox_ChCor->item(0)->text()));
}

TEST_F(GroupPackTest, TheActionChooserPollsTheSelectedCorrectorAfterAsking)
{
    w->CheckListBox_ChCor->setCurrentRow(0);
    // With No the choice is still recorded as action 1, but the poll must not start, which the
    // idle step timer shows.
    msgs.answer = MsgResult::No;
    drive["fSelRegC"] = [](QDialog& d) {
        auto& s = static_cast<TfSelRegC&>(d);
        WaitUntil([&s] { return !s.Timer_Init->isActive(); });
        QTest::mouseClick(s.BitBtn_SelCor, Qt::LeftButton);
    };
    ShowSelRegC();
    // Asserted, because the next line reads the first box.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith("запустить опрос корректора - "));
    EXPECT_EQ(Pack().SelRegAction, 1);
    EXPECT_FALSE(PollStepTimer().isActive());
}

TEST_F(GroupPackTest, TheWindowsFitInEveryLanguage)
{
    makeGroup(QStringLiteral("Север"), {0});
    for (int lang = 1; lang <= 3; ++lang) {
        St().LanguageIndex = std::uint8_t(lang);
        TfWrRd_Gr g(2);
        // The initial timer is stopped here, and for the action chooser below, so that the window
        // is measured as built and does no work.
        g.tInit_WrRdGr->stop();
        g.show();
        EXPECT_EQ(FitProblems(&g), QStringList()) << lang;
        SaveShot(&g, QStringLiteral("WrRd_Gr_%1").arg(lang));
        TfSelect_C_Gr s(1);
        s.show();
        EXPECT_EQ(FitProblems(&s), QStringList()) << lang;
        SaveShot(&s, QStringLiteral("Select_C_Gr_%1").arg(lang));
        TfSelRegC c;
        c.Timer_Init->stop();
        c.show();
        EXPECT_EQ(FitProblems(&c), QStringList()) << lang;
        SaveShot(&c, QStringLiteral("SelRegC_%1").arg(lang));
    }
}

// Each member new to the other folder is registered once by the configurator;
// no archive write follows that would take the next member for its own.
TEST_F(GroupPackTest, AGroupSavedHereOpensInAnotherProgramFolderWithTheSameRecords)
{
    // A few hourly records of the two members.
    const QDateTime first(QDate(2024, 3, 1), QTime(0, 0));
    // Different numbers of rows, 5 for the first member and 7 for the third, so that mixed-up
    // tables would show in the comparison.
    for (int m : {0, 2}) {
        ASSERT_TRUE(BindCorrectorTable(Kind::Hour, ids[m]));
        std::vector<RecordValues> rows;
        for (int i = 0; i < 5 + m; ++i) {
            // One slot more than there are fields, so that a field number can be used as the index
            // directly.
            RecordValues r(std::size_t(LoadedFieldCount(Kind::Hour) + 1));
            r[2] = ids[m];
            // Rows are numbered from 1 and lie one hour apart, starting at midnight: i = 4 has
            // number 5 and the time 04:00.
            r[6] = QString::number(i + 1);
            r[7] = first.addSecs(3600LL * i).date();
            r[8] = first.addSecs(3600LL * i).time();
            rows.push_back(std::move(r));
        }
        ASSERT_TRUE(AppendRecords(Kind::Hour, rows));
    }
    // The tables are closed before their files are packed.
    CloseAllTables();
    makeGroup(QStringLiteral("Север"), {0, 2});
    runGroupWindow(1);
    // What the other workplace must end with: the directory records and the hourly rows.
    const auto snapshot = [this] {
        // Reads through the current program folder at the time of the call, so the same function
        // serves here and, later, in the other folder.
        QStringList out;
        for (int m : {0, 2}) {
            const auto dir = RawRows(St().ExeDir + DirectoryTableRel,
                                     QStringLiteral("SELECT * FROM Bd_Zept WHERE \"%1\" = '%2'")
                                         .arg(FieldName(Kind::Zept, 2), ids[m]));
            for (const QSqlRecord& r : dir)
                // Not the model (field 4): these synthetic parameter files carry
                // no device identity to take it from.
                out << QStringLiteral("%1|%2").arg(r.value(FieldName(Kind::Zept, 3)).toString(),
                                                   r.value(FieldName(Kind::Zept, 9)).toString());
            for (const QSqlRecord& r : CorrectorRows(Kind::Hour, ids[m]))
                out << ids[m] + u'|' + r.value(FieldName(Kind::Hour, 6)).toString() + u'|' +
                           r.value(FieldName(Kind::Hour, 7)).toString();
        }
        return out;
    };
    const QStringList before = snapshot();
    // Two directory records and 5 + 7 hourly rows. The fixed number keeps two equally empty
    // snapshots from passing as equal.
    ASSERT_EQ(before.size(), 2 + 5 + 7);
    QTemporaryDir carried;
    for (const QString& f : QDir(folder.path(QStringLiteral("Mail_BD/Север"))).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(folder.path(QStringLiteral("Mail_BD/Север/")) + f, carried.path() + u'/' + f));
    // The windows go before the store they work on is closed, and w is cleared because its window
    // no longer exists.
    DestroyListGrCor();
    DestroyChargBD();
    w = nullptr;
    CloseTestStore();
    DbHook() = DbHooks{};

    // From here on the paths come from other; the fixture's folder plays no further part.
    ProgramFolder other;
    OpenTestStore(keyDir.path());
    ASSERT_TRUE(BindDirectoryTable());
    CloseAllTables();
    ResetWindowDefaults();
    QDir().mkpath(other.path("Current"));
    // Emptied so that the count of configurator windows at the end covers only this folder.
    shown.clear();
    St().LanguageIndex = 2;
    St().IsNewCor = true;
    St().Model201 = true;
    // The corrector window shows the number of the parameter file it loaded;
    // this fixture's files carry no parameter rows to show it from.
    DbHook().ShownCorrectorNumber = [] { return Pack().PackCorrectorId.right(6); };
    // The real configurator window is used here, as the registration it performs is what the test
    // is about.
    DbHook().ShowEdCorBD = ShowEdCorBDWindow;
    // The configurator registers by itself while the group window is open.
    drive["fEdCorBD"] = [](QDialog& d) { WaitUntil([&d] { return !d.isVisible(); }, 10000); };
    WriteTextLines(other.path(DirRdGrRel), {carried.path()});
    msgs.boxes.clear();
    const QStringList log = runGroupWindow(2, [](TfWrRd_Gr& g) {
        // Both packs must be listed before the click, or the run would start on an incomplete
        // list.
        ASSERT_TRUE(WaitUntil([&g] { return g.chRD_GR->count() == 2; }));
        QTest::mouseClick(g.tbRd_GR, Qt::LeftButton);
    });
    EXPECT_EQ(log.last(), "ДАННЫЕ ПРИБОРОВ ГРУППЫ ОТКРЫТЫ!!!") << log.join(u'\n').toStdString();
    // Compared as joined text, so a failure prints the two lists line by line.
    EXPECT_EQ(snapshot().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown.count("fEdCorBD"), 2) << shown.join(u' ').toStdString();
    // The store must be closed while the folder still exists: other is a local and is destroyed
    // before TearDown runs.
    CloseTestStore();
}
