// The poll journal of the day and the image entries of the directory.
#include "ArcWriteFixture.h"

#include "database/DbQueries.h"
#include "database/EdCorBDRecord.h"
#include "database/Journal.h"

#include <QDir>

namespace {

// Writes poll journal rows through WriteJournalRow() and reads the day's table back raw, so that
// the stored fields are checked and not a view of them. What a row holds depends on
// St().PollRegime and JournalSt().context, which a test sets before the write. Later tests rework
// stored rows after a schedule change, look up schedule rows by time window and recognise image
// entries by their comment. The journal state and the hooks outlive a test, so TearDown() resets
// them.
class JournalTest : public ArcWriteTest {
protected:
    // Built with the object, before SetUp() runs, so St().ExeDir must already be set by then. The
    // name follows the test clock, which stands at 20.03.2024 12:00.
    const QString path = St().ExeDir + QStringLiteral("Join/j_2403/j_240320.db");

    void SetUp() override
    {
        ArcWriteTest::SetUp();
        JournalSt() = JournalState{};
        St().PollRegime = 1;
    }
    void TearDown() override
    {
        JournalSt() = JournalState{};
        EdCorHook() = EdCorHooks{};
        PrbReplayName().clear();
        ArcWriteTest::TearDown();
    }
    std::vector<QSqlRecord> rows() const { return RawRows(St().ExeDir + "Join/j_2403/j_240320.db"); }
    static QString F(const QSqlRecord& r, int n) { return r.value(FieldName(Kind::Join, n)).toString(); }
    // Both ends are included: 2 to 5 gives four strings.
    static QStringList Fields(const QSqlRecord& r, int from, int to)
    {
        QStringList out;
        for (int n = from; n <= to; ++n)
            out << F(r, n);
        return out;
    }
};

}   // namespace

TEST_F(JournalTest, TheFirstRowOfADayCreatesTheTableWithItsPlaceholder)
{
    ASSERT_FALSE(QFileInfo::exists(path));
    WriteJournalRow(id, QStringLiteral("норма"), false);
    ASSERT_TRUE(QFileInfo::exists(path));
    const auto r = rows();
    // One write gives two rows, since a new table starts with its placeholder; the entry itself is
    // r[1].
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Fields(r[0], 2, 5), QStringList({"--", "--", "--", "--"}));
    EXPECT_EQ(Fields(r[0], 7, 16),
              QStringList({"0", "--", "00:00:00", "00:00:00", "0", "0", "00:00:00", "--", "0", "--"}));
    // Outside the schedule: flag "2" and row number "0".
    EXPECT_EQ(Fields(r[1], 2, 5), QStringList({"--", "123456", "СОРН-1.02", "123456"}));
    EXPECT_EQ(F(r[1], 6), "2024-03-20T12:00:00");
    EXPECT_EQ(Fields(r[1], 7, 16), QStringList({"1", "выборочный опрос - прибора", "00:00:00", "00:00:00", "0",
                                                "2", "12:00:00", "норма", "1", "0"}));
    EXPECT_FALSE(JournalSt().JournalHasErrors);
}

TEST_F(JournalTest, ACorrectorRowNeedsItsDirectoryRecordAGeneralRowDoesNot)
{
    WriteJournalRow(QStringLiteral("654321"), QStringLiteral("ошибка обмена с прибором"), false);
    WriteJournalRow(QString(), QStringLiteral("норма"), false);
    // The table may already exist with its placeholder, so one row is allowed, but no entry.
    EXPECT_TRUE(rows().size() <= 1u) << "no corrector row for an unknown identifier";

    St().PollRegime = 2;
    JournalSt().context.group = QStringLiteral("Север");
    WriteJournalRow(QString(), QStringLiteral("норма"), true);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Fields(r[1], 2, 5), QStringList({"Север", "--", "--", "--"}));
    EXPECT_EQ(Fields(r[1], 11, 12), QStringList({"0", "2"}));
    // Field 15 tells the two sorts of row apart: "2" for a general row, "1" for a corrector's.
    EXPECT_EQ(F(r[1], 15), "2");
}

TEST_F(JournalTest, AScheduledRowCarriesItsScheduleRow)
{
    St().PollRegime = 3;
    JournalSt().context = {QStringLiteral("Юг"), QStringLiteral("10:00"), QStringLiteral("11:00"), QStringLiteral("4")};
    WriteJournalRow(id, QStringLiteral("норма"), false);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    // The times are stored with seconds, "10:00" as "10:00:00", and flag "0" marks a row that
    // belongs to the schedule.
    EXPECT_EQ(Fields(r[1], 7, 12), QStringList({"3", "опрос по времени", "10:00:00", "11:00:00", "4", "0"}));
}

TEST_F(JournalTest, AnyResultButNormMarksTheJournal)
{
    // The comparison is exact: even "Норма" with a capital letter counts as an error.
    const std::pair<const char*, bool> cases[] = {
        {"норма", false}, {"ошибка", true}, {"нет связи с модемом", true}, {"Норма", true}};
    for (const auto& [result, marked] : cases) {
        SCOPED_TRACE(result);
        // Cleared in each round, or a mark left by the case before would pass for this one's.
        JournalSt().JournalHasErrors = false;
        WriteJournalRow(id, QString::fromUtf8(result), false);
        EXPECT_EQ(JournalSt().JournalHasErrors, marked);
    }
}

TEST_F(JournalTest, TheBindClosesATableTheViewerKeepsOpen)
{
    ASSERT_TRUE(BindJournalTable("240320"));
    ASSERT_TRUE(OpenTable(Kind::Join));
    int ticks = 0;
    // Counts the calls that switch the timer off, not its ticks; those go to ToutJoinTicks.
    JournalSt().runToutJoin = [&](bool on) { ticks += on ? 0 : 1; };
    // The wait counts the window's timer ticks; this test is the timer.
    QTimer tout;
    QObject::connect(&tout, &QTimer::timeout, [] { ++JournalSt().ToutJoinTicks; });
    tout.start(1);
    ASSERT_TRUE(BindJournalTable("240320"));
    EXPECT_FALSE(IsTableOpen(Kind::Join));
    EXPECT_GE(JournalSt().ToutJoinTicks, 10);
    EXPECT_EQ(ticks, 1) << "the timer is switched off again";
    EXPECT_EQ(JournalSt().JournalPath, path);
}

TEST_F(JournalTest, AJournalFolderThatCannotBeMadeWritesNothing)
{
    QDir().mkpath(St().ExeDir + "Join");
    QFile blocker(St().ExeDir + "Join/j_2403");
    // A plain file takes the folder's name, so the folder cannot be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(BindJournalTable("240320"));
    // The result is still noted in JournalHasErrors although no row can be stored.
    WriteJournalRow(QString(), QStringLiteral("ошибка"), true);
    EXPECT_TRUE(JournalSt().JournalHasErrors);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(JournalTest, AScheduleChangeMarksAndRenumbersTodaysRows)
{
    St().PollRegime = 3;
    const JournalContext rowsWritten[] = {{"A", "10:00", "12:00", "1"}, {"B", "10:00", "12:00", "2"},
                                          {"A", "13:00", "15:00", "3"}};
    for (const JournalContext& c : rowsWritten) {
        JournalSt().context = c;
        WriteJournalRow(QString(), QStringLiteral("норма"), true);
    }
    St().PollRegime = 1;
    // The context last assigned was group A's, yet outside the schedule the row gets group "--"
    // and row number "0".
    WriteJournalRow(QString(), QStringLiteral("норма"), true);   // flag "2": never touched
    // The schedule now: group A's first window moved to row 7.
    const std::vector<ScheduleRowRef> schedule = {
        {"7", "A", "10:30", "11:30"}, {"8", "B", "10:00", "11:00"}, {"9", "A", "13:00", "14:00"}};
    // A row takes the number of its group's schedule row that lies within its stored window: A
    // 10:00-12:00 holds 10:30-11:30 and becomes 7, A 13:00-15:00 holds 13:00-14:00 and becomes 9.
    RenumberGeneralJournalRows(schedule);
    MarkGroupJournalRowsChanged("B");
    const auto r = rows();
    ASSERT_EQ(r.size(), 5u);
    QStringList got;
    // Starts at 1 to skip the placeholder; each string is group/row number/flag.
    for (std::size_t i = 1; i < r.size(); ++i)
        got << F(r[i], 2) + "/" + F(r[i], 11) + "/" + F(r[i], 12);
    EXPECT_EQ(got, QStringList({"A/7/0", "B/8/1", "A/9/0", "--/0/2"}));
}

TEST_F(JournalTest, ScheduleRowLookUp)
{
    const std::vector<ScheduleRowRef> schedule = {
        {"1", "A", "08:00", "09:00"}, {"2", "A", "08:30", "09:30"}, {"3", "B", "08:00", "09:00"},
        {"4", "D", "08:50", "09:15"}, {"5", "D", "09:00", "09:10"}, {"6", "D", "23:00", "24:00"}};
    struct Case {
        const char *group, *beg, *end, *row;
    };
    // A schedule row matches if it lies wholly within the window, and the last match wins: A
    // 08:00-10:00 holds rows 1 and 2 and gives "2", while an end of 09:15 leaves out row 2 and
    // gives "1". No match gives "0".
    const Case cases[] = {{"A", "08:00:00", "10:00:00", "2"}, {"A", "08:00:00", "09:15:00", "1"},
                          {"A", "08:45:00", "10:00:00", "0"}, {"B", "07:00:00", "09:01:00", "3"},
                          {"C", "00:00:00", "23:59:00", "0"},
                          // A row is its own, also when the next window's row lies within it.
                          {"B", "08:00:00", "09:00:00", "3"}, {"D", "08:50:00", "09:15:00", "4"},
                          {"D", "23:00:00", "24:00:00", "6"}};
    for (const Case& c : cases)
        EXPECT_EQ(FindScheduleRow(schedule, c.group, c.beg, c.end), c.row) << c.group << c.beg << c.end;
}

TEST_F(JournalTest, ImageEntriesByTheirComment)
{
    int replays = 0;
    EdCorHook().ReplayEntryImage = [&] { ++replays; };
    struct Case {
        const char* comment;
        bool entry;
    };
    const Case cases[] = {{"0", false}, {"", false}, {"N_pb_Nr123456.prb", true}, {"n_pb_x.prb", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        WriteDirectoryField(id, QString::fromUtf8(c.comment), 26);
        ASSERT_TRUE(IsCorrectorInDb(id));
        // Set to false first, so that a true afterwards can come only from replaying the entry.
        St().IsNewCor = false;
        EXPECT_EQ(IsImageEntry(), c.entry);
        EXPECT_EQ(ReplayEntryImage(), c.entry);
        EXPECT_EQ(St().IsNewCor, c.entry);
    }
    EXPECT_EQ(replays, 1);
    // The "N_" prefix is dropped and the rest is the file name within EEx_NewC/.
    EXPECT_EQ(PrbReplayName(), St().ExeDir + "EEx_NewC/pb_Nr123456.prb");

    // A comment naming a path out of EEx_NewC/ is an image entry with nothing to replay.
    for (const char* comment : {"N_../../Work/x.prb", "N_sub\\x.prb", "N_"}) {
        SCOPED_TRACE(comment);
        WriteDirectoryField(id, QString::fromUtf8(comment), 26);
        ASSERT_TRUE(IsCorrectorInDb(id));
        // The entry is still answered as an image entry, but the replay name is emptied and the
        // hook is not called, so replays stays at 1.
        EXPECT_TRUE(ReplayEntryImage());
        EXPECT_TRUE(PrbReplayName().isEmpty());
    }
    EXPECT_EQ(replays, 1);
}
