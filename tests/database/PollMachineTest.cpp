// The polling step machine against the classic simulator, directly on COM1
// and through the modem simulator: what it reads, what it logs, what the
// journal and the poll book keep, and how each corrector ends.
#include "SimStoreFixture.h"

#include "common/AlarmSignal.h"
#include "common/Clock.h"
#include "common/Wait.h"
#include "classic/CorrectForm.h"
#include "database/ChargBD.h"
#include "database/DbQueries.h"
#include "database/DbJob.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/Journal.h"
#include "database/PollBook.h"
#include "database/PollMachine.h"
#include "database/StopQ.h"
#include "database/WRfBD.h"
#include "database/WrRdGr.h"
#include "common/TextFile.h"
#include "link/ModemDispatcher.h"
#include "link/ModemLine.h"
#include "link/SerialPort.h"
#include "platform/Sound.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "link/ReceiveDispatch.h"
#include "shell/ModelFlags.h"
#include "shell/WindowDefaults.h"
#include "sim/lib/ModemSim.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTextEdit>
#include <QTimer>
#include <iostream>

namespace {

const QString kDirect = QStringLiteral("прямое соединение");
const QString kPhone = QStringLiteral("телефон");
// The simulators take this as a number and the directory as text, so it has to match the default
// password of DirEntry.
const QString kPassword = QStringLiteral("1111");

// The defaults describe a corrector that can be polled: direct link on COM1, hourly and daily
// archives asked for. In the mask, position 1 is group membership, position 2 the hourly archive
// and position 3 the daily one, so a test usually changes just the mask or the link.
struct DirEntry {
    QString number = QStringLiteral("004321");
    QString link = QStringLiteral("прямое соединение");
    QString mask = QStringLiteral("011000000000");
    QString telephone = QStringLiteral("0441234567");
    QString modemRepeats = QStringLiteral("1");
    QString redialPause = QStringLiteral("0");
    QString password = QStringLiteral("1111");
    QString gas;
    QString port = QStringLiteral("COM1");
};

// Hands a default entry to the callable and returns the result, so each call names only what
// differs from a corrector that can be polled.
template <typename F>
DirEntry entry(F change)
{
    DirEntry e;
    change(e);
    return e;
}

// Runs the step machine without its window. Filling the checklist puts the correctors into lines
// and ticks, the view hooks hand these back to the machine, and what it reports lands in sequence,
// the message lines, the journal and the poll book, where the tests look for it.
class PollMachineTest : public SimStoreTest {
protected:
    QStringList lines;
    QList<bool> ticks;
    QStringList sequence;   // the sequence log
    QString simId;          // the identifier the simulator's corrector reads as

    void SetUp() override
    {
        SimStoreTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        RegisterPollMachineHooks();
        ResetPollState();
        JournalSt() = JournalState{};
        PollViewHooks& v = PollView();
        // v refers to the shared hooks, so this clears whatever was set before, and the
        // assignments below take effect at once.
        v = PollViewHooks{};
        v.correctorLines = [this] { return lines; };
        // value() answers false for an index past the end, so a line without a tick entry counts
        // as not ticked.
        v.isTicked = [this](int i) { return ticks.value(i); };
        v.logStep = [this](int, const QString& line) { sequence << line; };
        // Lines and ticks are replaced together, which keeps index i of one list matched to index
        // i of the other.
        DbHook().SetCorrectorChecklist = [this](const QStringList& l, const QList<bool>& t) {
            lines = l;
            ticks = t;
        };
        device().setPassword(0, kPassword.toUInt());
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(BindGasTable());
        // The identifier the corrector of the simulator reads as: the model
        // flags of its identification with its number.
        simId = DeviceFilePrefix() + QStringLiteral("004321");
    }
    void TearDown() override
    {
        // Printed only for a failed test: the message lines tell how far the poll got, with "! "
        // in front of the red ones.
        if (HasFailure())
            for (const auto& [line, red] : msgs.pollLines)
                std::cerr << (red ? "! " : "  ") << line.toStdString() << '\n';
        // The timers stop before the hooks and the state are cleared. A step that fired later
        // would find no hooks and a reset state.
        PollStepTimer().stop();
        RedialTimer().stop();
        WaitBDTimer().stop();
        // The hooks hold this fixture's address and must be gone before it is destroyed.
        PollView() = PollViewHooks{};
        ResetPollState();
        DispModem() = DispatcherModemState{};
        DispModemHook() = DispModemHooks{};
        St().PollRegime = 0;
        St().PollStep = 0;
        JournalSt() = JournalState{};
        SimStoreTest::TearDown();
    }

    // A directory record with the given identifier and polling fields.
    void addCorrector(const QString& id, const DirEntry& e)
    {
        // The snapshot is positional: sixteen values, with the link at index 2, the port at 3 and
        // the mask last at 15. A value added or left out in the middle shifts every later one into
        // the wrong field.
        Db().EdCorSnapshot = {QStringLiteral("Газсеть"), QString(), e.link, e.port, e.password,
                              e.telephone, QStringLiteral("19200"), QStringLiteral("400"), QStringLiteral("0"),
                              QStringLiteral("2"), QStringLiteral("5"), e.redialPause, e.modemRepeats,
                              QStringLiteral("AT&FE0S0=0"), e.gas, e.mask};
        // The number comes to AddDirectoryRecord through this hook, so it is replaced for the one
        // call and then put back. The lambda keeps its own copy of the number.
        const auto shown = DbHook().ShownCorrectorNumber;
        DbHook().ShownCorrectorNumber = [n = e.number] { return n; };
        ASSERT_TRUE(AddDirectoryRecord());
        const QString added = CurrentCorrectorId();
        DbHook().ShownCorrectorNumber = shown;
        // The new record gets an identifier that need not be the one the test wants. Field 2
        // serves both as the key that finds the record and as the field rewritten, so the lookup
        // uses the old identifier.
        if (added != id) {
            ASSERT_TRUE(WriteKeyedField(Kind::Zept, 2, added, 2, id));
        }
        // Refreshes lines and ticks; lineOf could not find the new corrector without it.
        FillCorrectorChecklist();
    }
    // The simulator's corrector and a second one, numbered 004322, behind
    // `second` on COM2, both in the directory with the read mask `mask`.
    // Answers the second one's identifier.
    QString addTwoCorrectors(sim::ClassicSim& second, const QString& mask)
    {
        second.device().setPassword(0, kPassword.toUInt());
        QString error;
        // The port link is attempted only after the simulator has started. A failure is recorded
        // and an empty identifier returned, because a fatal assertion cannot be used in a function
        // that returns a value; callers therefore check that the answer is not empty.
        if (!second.start(&error) || !LinkSimulatorAs(folder, second, QStringLiteral("COM2"))) {
            ADD_FAILURE() << "second simulator: " << error.toStdString();
            return {};
        }
        const QString secondId = DeviceFilePrefix() + QStringLiteral("004322");
        addCorrector(simId, entry([&](DirEntry& e) { e.mask = mask; }));
        addCorrector(secondId, entry([&](DirEntry& e) {
                         e.mask = mask;
                         e.number = QStringLiteral("004322");
                         e.port = QStringLiteral("COM2");
                     }));
        return secondId;
    }
    // The position found here is the one StartPollRun takes as its corrector index. The answer is
    // -1 when the checklist does not show the identifier, so callers need a filled list first.
    int lineOf(const QString& id) const
    {
        for (int i = 0; i < lines.size(); ++i)
            if (CorrectorKeyOf(lines[i]) == id)
                return i;
        return -1;
    }
    // Starts a poll of the hourly archive and stops it with the stop
    // button's routine once data has come in.
    void stopHalfWay(const QString& id, const std::function<void()>& beforeStop = {})
    {
        // Hourly pages come from bank 0. Slowing them keeps the archive read running long enough
        // for the stop to arrive in the middle of it.
        delayBankZeroPages();
        StartPollRun(1, lineOf(id));
        // Both conditions matter: something has been read, so there is data to store, and the
        // machine is still at step 5, so there is still a poll to stop.
        ASSERT_TRUE(WaitUntil([] { return St().PollDataRead && St().PollStep == 5; }, 30000))
            << "step " << St().PollStep;
        if (beforeStop)
            beforeStop();
        StopPolling(1);
        // What was read is still being stored after the stop, so the tables may be examined only
        // once no write is pending.
        ASSERT_TRUE(WaitUntil([] { return !St().DbWritePending; }, 30000));
    }
    // A selective poll of one corrector, to its end.
    void poll(const QString& id, int regime = 1)
    {
        // Only a selective poll, regime 1, starts from a given corrector. Any other regime starts
        // at index 0 and ignores id, which is why the group test passes an empty string.
        const int index = regime == 1 ? lineOf(id) : 0;
        ASSERT_GE(index, 0);
        StartPollRun(regime, index);
        // An idle step timer alone is not the end, since a database write may still be pending;
        // the journal and the tables are read after both have finished.
        ASSERT_TRUE(WaitUntil([] { return !PollStepTimer().isActive() && !St().DbWritePending; }, 60000))
            << "step " << St().PollStep;
    }
    QStringList journalResults() const
    {
        QStringList out;
        const auto rows = RawRows(JournalSt().JournalPath);
        // Starts at 1, so the journal's first row is left out. An empty journal gives an empty
        // list. Each entry reads as identifier:result, and a group's closing row has -- in place
        // of the identifier.
        for (std::size_t i = 1; i < rows.size(); ++i)
            out << rows[i].value(FieldName(Kind::Join, 3)).toString() + ":" +
                       rows[i].value(FieldName(Kind::Join, 14)).toString();
        return out;
    }
    // A current-messages line holds the text; "!" in front asks for a red one.
    bool logged(QString text) const
    {
        // The marker is cut off before the search, which is why the text is taken by value.
        // Without the marker a line of either colour matches.
        const bool red = text.startsWith(u'!');
        if (red)
            text.remove(0, 1);
        return std::any_of(msgs.pollLines.begin(), msgs.pollLines.end(),
                           [&](const auto& l) { return l.first.contains(text) && (!red || l.second); });
    }
    // The bank decides the request code: 0x20 asks for a page of bank 0, which holds the hourly
    // archive, and 0x21 for a page of bank 1 with the other archives.
    int pageRequests(int bank) const { return requestsLike(bank == 0 ? 0x20 : 0x21); }
    // The dispatcher's way: the polling window, the corrector's line chosen,
    // "опрос выбранного прибора" clicked and its question answered yes; then
    // the poll runs to its end on the window's own timers.
    void pollFromTheWindowsButton(const QString& id)
    {
        TfChargBD& w = MakeChargBD();
        // The window comes first, then its hooks, then the list, so that the checklist is filled
        // while the window is there to show it.
        RegisterChargBDHooks();
        FillCorrectorChecklist();
        w.show();
        // The index comes from the fixture's lines but is used as a row of the window's list, so
        // both have to be in the same order.
        const int row = lineOf(id);
        ASSERT_GE(row, 0);
        w.CheckListBox_ChCor->setCurrentRow(row);
        w.ToolButton_SelCor->click();
        // Checked before waiting: if the click started nothing, the wait below would succeed at
        // once, as the timer is idle and no write is pending.
        ASSERT_TRUE(St().PollBusy || PollStepTimer().isActive()) << "the button started no poll";
        ASSERT_TRUE(WaitUntil([] { return !PollStepTimer().isActive() && !St().DbWritePending; }, 60000))
            << "step " << St().PollStep;
        // Taken while the window still exists; DestroyChargBD removes the step log with it.
        const QString steps = w.RichEdit_StepQuest->toPlainText();
        EXPECT_TRUE(steps.contains(QStringLiteral("*СТАРТ*")) && steps.contains(QStringLiteral("*НОРМА*")))
            << steps.toStdString();
        DestroyChargBD();
    }
};

}   // namespace

TEST_F(PollMachineTest, AMaskReadsTheIdentityTheParametersAndItsArchivesOnly)
{
    // Position 3 (daily) is the mask's last character: never a task.
    addCorrector(simId, entry([](DirEntry& e) { e.mask = QStringLiteral("011"); }));
    poll(simId);
    EXPECT_GE(identRequests(), 1);
    EXPECT_GT(requestsLike(0x40), 0) << "the parameter memory";
    EXPECT_GT(pageRequests(0), 0) << "hourly pages";
    EXPECT_EQ(pageRequests(1), 0) << "no daily, monthly or other bank-1 page";
    EXPECT_EQ(journalResults(), QStringList({simId + ":норма"}));
    EXPECT_EQ(StoredHours(simId), ExpectedHours(expected));
    const auto book = CorrectorRows(Kind::BookQ, simId);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "2") << "a direct poll";
    // The book keeps the mask as asked for, filled up to eleven characters. The daily position
    // shows 1 here although no daily page was requested.
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 8)).toString(), "01100000000");
    EXPECT_TRUE(logged("*СТАРТ*") || sequence.join('\n').contains("*СТАРТ* прибора"));
    EXPECT_TRUE(sequence.join('\n').contains("*НОРМА* прибора"));
    EXPECT_EQ(St().PollRegime, 0) << "a selective poll ends the polling";

    // The second poll starts from the stored record: only its page onwards.
    requests.clear();
    poll(simId);
    // The requests were cleared before this poll, so the count covers only the second run. Fewer
    // than three pages means that it did not start from the beginning of the archive again.
    EXPECT_LT(pageRequests(0), 3);
    EXPECT_EQ(StoredHours(simId), ExpectedHours(expected)) << "nothing stored twice";
}

TEST_F(PollMachineTest, CorrectorsThatCannotBePolledAreSkippedAndTheRunGoesOn)
{
    // Group poll: both ticked; the first has a link kind the machine does not
    // know, the second no task (position 1 is group membership only).
    addCorrector(QStringLiteral("111111"), entry([](DirEntry& e) { e.number = "111111"; e.link = "радио"; e.mask = "100000000000"; }));
    addCorrector(QStringLiteral("222222"), entry([](DirEntry& e) { e.number = "222222"; e.mask = "100000000000"; }));
    // The group's mask also has only the membership position set, so it brings in no task that the
    // second corrector lacks.
    DbHook().GroupTaskMask = [] { return QStringLiteral("100000000000"); };
    // A group poll visits ticked correctors, so the test depends on both being ticked by the
    // filled checklist.
    ASSERT_EQ(ticks, QList<bool>({true, true}));
    poll(QString(), 2);
    EXPECT_TRUE(requests.empty()) << "nothing sent";
    EXPECT_FALSE(opened.contains("fInitPort")) << "the port was never opened";
    EXPECT_TRUE(logged("!с прибором - > "));
    EXPECT_TRUE(logged("!прибор -> "));
    // Each skipped corrector gets its own row with its reason, and the group closes with one error
    // row. The second row proves that the run went on after the first corrector.
    EXPECT_EQ(journalResults(), QStringList({"111111:не определен вид связи", "222222:нет заданий", "--:ошибка"}));
    EXPECT_TRUE(JournalSt().JournalHasErrors);
}

TEST_F(PollMachineTest, AnIdentifierMismatchReadsNoArchive)
{
    // The simulator behind COM1 answers with simId, so a directory entry under 999999 is certain
    // to mismatch once the identification has been read.
    addCorrector(QStringLiteral("999999"), entry([](DirEntry& e) { e.number = "999999"; }));
    poll(QStringLiteral("999999"));
    EXPECT_GE(identRequests(), 1);
    EXPECT_EQ(pageRequests(0) + pageRequests(1), 0);
    EXPECT_TRUE(logged("!Err: номер корр. в БД "));
    EXPECT_EQ(journalResults(), QStringList({"999999:ошибка обмена с прибором"}));
    // Differs from a telephone poll, where the same mismatch does leave a book record.
    EXPECT_TRUE(CorrectorRows(Kind::BookQ, QStringLiteral("999999")).empty()) << "a direct poll leaves no book";
}

TEST_F(PollMachineTest, AStopRequestEndsTheRunAfterTheCurrentStep)
{
    addCorrector(simId, entry([](DirEntry& e) { e.mask = QStringLiteral("011"); }));
    // Started directly instead of through poll(), which would wait for the end and leave no chance
    // to interrupt.
    StartPollRun(1, lineOf(simId));
    ASSERT_TRUE(WaitUntil([] { return St().PollStep >= 4; }, 20000));
    // Only the flag is set here. The machine has to notice it by itself and stop its step timer
    // within five seconds.
    Poll().PollInterrupted = true;
    ASSERT_TRUE(WaitUntil([] { return !PollStepTimer().isActive(); }, 5000));
    EXPECT_TRUE(logged("!прерванный режим чтения"));
}

// A corrector the machine cannot reach writes a red sequence line: the alarm
// signal goes on (the main window blinks, the alarm sound loops, the sound
// button shows it) and the sound button stops it.  A good poll raises none.
TEST_F(PollMachineTest, ARedSequenceLineStartsTheAlarmAndTheSoundButtonStopsIt)
{
    // All three settings are given before the polls, so the silence after the good poll is a
    // result and not the effect of a switched-off alarm.
    St().AlarmSignalOn = true;
    St().AlarmSoundPlay = true;
    St().AlarmSoundFile = QStringLiteral("alarm.wav");
    QStringList sound;
    // Replaces real playback with two callables that note their calls in order. Only the file name
    // is kept, so the check does not depend on the folder the path has.
    SetSoundBackend({[&sound](const QString& path) { sound << QStringLiteral("loop ") + QFileInfo(path).fileName(); },
                     [&sound] { sound << QStringLiteral("stop"); }});
    bool blinking = false;
    AlarmSignalHook().blink = [&blinking](bool on) { blinking = on; };
    // The backend and the blink hook refer to local variables. The guard removes them on every way
    // out, including an assertion that returns early.
    const auto restore = qScopeGuard([] {
        SetSoundBackend({});
        AlarmSignalHook().blink = nullptr;
        St().AlarmSignalOn = St().AlarmSoundPlay = false;
    });

    addCorrector(simId, entry([](DirEntry& e) { e.mask = QStringLiteral("011"); }));
    pollFromTheWindowsButton(simId);
    EXPECT_FALSE(blinking) << "a good poll";
    EXPECT_TRUE(sound.isEmpty()) << sound.join(u'|').toStdString();

    addCorrector(QStringLiteral("111111"), entry([](DirEntry& e) {
                     e.number = QStringLiteral("111111");
                     e.link = QStringLiteral("радио");
                 }));
    TfChargBD& w = MakeChargBD();
    RegisterChargBDHooks();
    FillCorrectorChecklist();
    w.show();
    const QStringList shown = w.CorrectorLines();
    // Two correctors are listed by now, so the row is looked up in the lines this window shows.
    // Chosen by mistake, the good corrector would raise no alarm.
    const auto row = std::find_if(shown.begin(), shown.end(),
                                  [](const QString& l) { return CorrectorKeyOf(l) == QStringLiteral("111111"); });
    ASSERT_NE(row, shown.end());
    w.CheckListBox_ChCor->setCurrentRow(int(row - shown.begin()));
    w.ToolButton_SelCor->click();
    ASSERT_TRUE(WaitUntil([] { return !PollStepTimer().isActive() && !St().DbWritePending; }, 60000));
    EXPECT_TRUE(w.RichEdit_StepQuest->toPlainText().contains(QStringLiteral("не определен вид связи!!!")));
    EXPECT_TRUE(blinking);
    EXPECT_TRUE(w.ToolButton_Sound->isChecked());
    // Exactly one entry: the loop was started once and has not been stopped yet.
    EXPECT_EQ(sound, QStringList{QStringLiteral("loop alarm.wav")});

    // The red line left the button checked, so this click unchecks it, and that must end the
    // blinking and the sound together.
    w.ToolButton_Sound->click();
    EXPECT_FALSE(blinking);
    EXPECT_FALSE(w.ToolButton_Sound->isChecked());
    EXPECT_EQ(sound, (QStringList{QStringLiteral("loop alarm.wav"), QStringLiteral("stop")}));
    DestroyChargBD();
}

// ---- tasks ------------------------------------------------------------------

class PollTaskTest : public PollMachineTest {
protected:
    void SetUp() override
    {
        PollMachineTest::SetUp();
        RegisterParamCmdHooks();
        InstallParamCmdDialog();
    }
    void TearDown() override
    {
        // Undone before the base TearDown, in the reverse order of SetUp.
        ParamCmdDialog() = {};
        ParCmd() = {};
        PollMachineTest::TearDown();
    }
    void runTask(const QString& mask, const DirEntry& e = {})
    {
        // The mask argument replaces the one in the entry, so a mask set in e has no effect here.
        DirEntry d = e;
        d.mask = mask;
        // Adds a directory record on every call. A test that runs more than one task this way has
        // to empty the directory between the calls, or switch the fields of the existing record.
        addCorrector(simId, d);
        poll(simId);
    }
    // Writes of a parameter code the simulator took, by their first data byte order.
    int writesOf(std::uint8_t code) const { return requestsLike(0x80, code); }
};

TEST_F(PollTaskTest, TheClockIsCorrectedByNineMinutesAtMost)
{
    struct Case {
        // Negative when the device clock runs ahead.
        int deviceMinutesBehind;
        int shift;          // minutes the device clock moved
        bool error;
    };
    // A device 15 minutes behind is moved forward by 9 and stays 6 behind; 15 minutes ahead it is
    // moved back by 9. One minute is left alone, and a whole day is reported as a date error
    // without touching the clock.
    const Case cases[] = {{15, 9, false}, {-15, -9, false}, {1, 0, false}, {24 * 60, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceMinutesBehind);
        const QDateTime now(QDate(2025, 2, 1), QTime(12, 30), Qt::UTC);
        SetClock(now);
        // The program's clock is fixed and the device's is set from the same moment, so the only
        // difference between the two is the one in the case.
        device().setClock(now.addSecs(-60LL * c.deviceMinutesBehind));
        requests.clear();
        msgs.pollLines.clear();
        runTask(QStringLiteral("000000010000"));
        // Positive while the device is behind, matching the sign used in the cases: 15 - 9 leaves
        // 6. The division drops the seconds, which the tolerance of one minute below makes up for.
        const qint64 drift = device().clock().secsTo(QDateTime(now.date(), now.time(), Qt::UTC)) / 60;
        EXPECT_NEAR(double(c.deviceMinutesBehind - c.shift), double(drift), 1.0);
        EXPECT_EQ(logged("!ошибка даты"), c.error);
        ClearClock();
        // Each pass adds simId again, so the directory file is removed and bound anew. The tables
        // are closed before the file goes, and the old bindings are dropped before new ones are
        // made.
        CloseAllStoreTables();
        QFile::remove(St().ExeDir + DirectoryTableRel);
        UnbindAllTables();
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(BindGasTable());
    }
}

TEST_F(PollTaskTest, MomentaryValuesAreOneCommand)
{
    runTask(QStringLiteral("000000000100"));
    EXPECT_EQ(requestsLike(0x00, 3, 46), 1);
    EXPECT_TRUE(PollBookIn().MomentaryReadTime.isValid());
    // A valid time is not enough, because the device epoch is valid too and stands for a time that
    // was never set.
    EXPECT_NE(PollBookIn().MomentaryReadTime, DeviceEpoch());
}

TEST_F(PollTaskTest, OnlyTheGasValueThatDiffersIsWritten)
{
    // A first poll shows what the device holds.
    runTask(QStringLiteral("000000000100"));
    const QString density = CorrWin().text("LabeledEdit1"), co2 = CorrWin().text("LabeledEdit2"),
                  n2 = CorrWin().text("LabeledEdit3");
    ASSERT_FALSE(co2.isEmpty());
    const QString newCo2 = QString::number(co2.toDouble() + 0.25, 'f', 2);
    // Density and nitrogen are handed back exactly as the window shows them, so only the CO2
    // value, raised by 0.25, differs from the device.
    ASSERT_TRUE(AddGasRecord({QStringLiteral("Газ-1"), density, newCo2, n2}));
    WriteDirectoryField(simId, QStringLiteral("Газ-1"), 23);
    // Switches the stored record from the momentary values to the gas task at position 7. Adding
    // the corrector once more would leave two records with the same identifier.
    WriteDirectoryField(simId, QStringLiteral("000000100000"), 24);
    msgs.pollLines.clear();
    poll(simId);
    QStringList gasSteps;
    for (const auto& [line, red] : msgs.pollLines)
        if (line.startsWith("параметры газа - ") || line == "параметры прибора")
            gasSteps << line;
    // One password and one write, between two reads of the parameters. A density or nitrogen step
    // in the list would mean that an unchanged value had been written too.
    EXPECT_EQ(gasSteps, QStringList({"параметры прибора", "параметры газа - ввод пароля",
                                     "параметры газа - зап. концентрация CO2", "параметры прибора"}));
    EXPECT_DOUBLE_EQ(CorrWin().text("LabeledEdit2").toDouble(), newCo2.toDouble()) << "read back after the write";
    EXPECT_EQ(journalResults().last(), simId + ":норма");
}

// The page plan of an archive task, as the block log shows it.
TEST(PollBlocks, PagesFromTheStoredRecordToTheDevicePointer)
{
    struct Case {
        const char* name;
        int task;
        // The stored record number is text, as the table of last records keeps it; an empty string
        // means that nothing is stored yet.
        const char* stored;
        int device;
        bool tuning;
        std::vector<int> offsets;   // block numbers logged; empty: no page
    };
    std::vector<int> all204(204);
    for (int i = 0; i < 204; ++i)
        all204[std::size_t(i)] = i;
    // A page holds 8 hourly or 4 daily records. Stored 1600 is page 200 and device number 10 is
    // page 1, so the plan runs from 200 to 203 and wraps to 0 and 1. Daily 10 to 50 gives pages 2
    // to 12. The hourly area has 204 pages, or 1632 records, so a stored 5000 lies outside it and
    // the whole area is read.
    const Case cases[] = {
        {"hourly wrapped", 2, "1600", 10, false, {200, 201, 202, 203, 0, 1}},
        {"equal numbers", 2, "300", 300, false, {}},
        {"equal numbers, checked", 2, "300", 300, true, {37}},
        {"daily ahead", 3, "10", 50, false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"interventions, nothing stored", 9, "", 0, false, {}},
        {"beyond the area", 2, "5000", 10, false, all204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No fixture stands behind this test, so each case clears the shared state itself;
        // otherwise pointers and record numbers of the previous case would remain.
        ResetProgramState();
        ResetDbState();
        ResetPollState();
        QStringList log;
        SetPollLogHandler([&](const QString& line, bool) { log << line; });
        const PollTaskArea* a = AreaOfTask(c.task);
        ASSERT_NE(a, nullptr);
        Poll().PollTaskIndex = c.task;
        // The task's area says which row of last records and which pointer word belong to it. Both
        // have to be filled through the area for the plan to see the numbers of the case.
        Db().LastRecordTable[std::size_t(a->lastRow)][1] = QString::fromLatin1(c.stored);
        St().PageIndex12[std::size_t(a->pointerWord)] = std::uint16_t(c.device);
        St().TuningLine14 = c.tuning;
        // A false answer means that there is no page to read. Otherwise NextArchiveBlock moves on
        // until it returns true; the limit of 300 is above the 204 blocks of the largest case, so
        // a plan that never ends fails the comparison instead of hanging.
        if (StartArchiveBlocks())
            for (int guard = 0; guard < 300 && !NextArchiveBlock(); ++guard) {
            }
        std::vector<int> offsets;
        for (const QString& line : log)
            if (const int at = line.indexOf(QStringLiteral(" бл. №")); at >= 0)
                offsets.push_back(line.mid(at + 6).toInt());
        EXPECT_EQ(offsets, c.offsets);
        if (c.offsets.empty()) {
            EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith("чт. "); }));
        }
        // The handler refers to the local log and has to be removed before the log goes out of
        // scope.
        SetPollLogHandler({});
    }
}

// ---- through the dispatcher's modem ----------------------------------------------

namespace {

// Puts the modem simulator in the place of COM1 and joins it to the corrector's simulator. The
// same polls then run through dialling, an answered call and hanging up, and dials keeps each dial
// command the modem received.
class PollPhoneTest : public PollMachineTest {
protected:
    sim::ModemSim modem;
    QStringList dials;

    void SetUp() override
    {
        PollMachineTest::SetUp();
        if (HasFatalFailure())
            return;
        // The corrector's simulator gives up its port and the old COM1 entry is removed first; the
        // link to the modem could not be made while that name is taken.
        simulator().stop();
        QFile::remove(folder.path("Ports/COM1"));
        modem.setGuardTime(40);
        modem.setDialDelay(20);
        QString error;
        ASSERT_TRUE(modem.start(&error)) << error.toStdString();
        ASSERT_TRUE(QFile::link(modem.portPath(), folder.path("Ports/COM1")));
        // Needed because the corrector's own port is stopped: the bridge is now the one way for a
        // call to reach it.
        sim::BridgeToClassic(modem, simulator());
        // Saved before the modem handlers are installed, so that TearDown can put back the earlier
        // ones.
        m_rx = RxHandler();
        InstallModemHandlers();
        QObject::connect(&modem, &sim::ModemSim::command, [this](const QByteArray& line) {
            if (line.toUpper().startsWith("ATD"))
                dials << QString::fromLatin1(line);
        });
    }
    void TearDown() override
    {
        // The base goes first and stops the poll timers, so no step is left to talk to the modem
        // when it stops. The receive handlers are put back last.
        PollMachineTest::TearDown();
        modem.stop();
        RxHandler() = m_rx;
    }

private:
    RxHandlers m_rx;
};

}   // namespace

TEST_F(PollPhoneTest, NoAnswerAfterEveryCallIsNoModemLink)
{
    // The number has to be the default telephone of DirEntry, or the prepared result would not
    // apply to the call.
    modem.setNumber(QStringLiteral("0441234567"), {sim::ModemResult::NoAnswer, 9600, false});
    addCorrector(simId, entry([](DirEntry& e) { e.link = kPhone; e.modemRepeats = "3"; }));
    poll(simId);
    // The repeat field counts calls in all, not extra ones: 3 gives three dials with two pauses
    // between them.
    EXPECT_EQ(dials.size(), 3);
    int pauses = 0;
    for (const auto& [line, red] : msgs.pollLines)
        pauses += line.startsWith("ожидаем 0сек. следующий набор номера") ? 1 : 0;
    EXPECT_EQ(pauses, 2) << "a pause between two calls";
    EXPECT_EQ(journalResults(), QStringList({simId + ":нет связи с модемом"}));
    EXPECT_TRUE(requests.empty()) << "the corrector was never reached";
}

TEST_F(PollPhoneTest, AnIdentifierMismatchStillLeavesItsPollBookRecord)
{
    addCorrector(QStringLiteral("999999"), entry([](DirEntry& e) { e.number = "999999"; e.link = kPhone; }));
    poll(QStringLiteral("999999"));
    EXPECT_EQ(dials.size(), 1);
    EXPECT_GE(identRequests(), 1);
    // The corrector was reached and identified, but no archive page of either bank was asked for
    // after the mismatch.
    EXPECT_EQ(pageRequests(0) + pageRequests(1), 0);
    EXPECT_FALSE(modem.inCall()) << "hung up";
    const auto book = CorrectorRows(Kind::BookQ, QStringLiteral("999999"));
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "1");
    // Field 45 carries the reason of the failed poll, so the record tells it from a successful one
    // with the same source kind.
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 45)).toString(), "ном.выз.прибора не равен ном.в БД");
}

TEST_F(PollPhoneTest, APollThroughTheModemStoresTheArchive)
{
    addCorrector(simId, entry([](DirEntry& e) { e.link = kPhone; e.mask = QStringLiteral("011"); }));
    poll(simId);
    EXPECT_EQ(dials.size(), 1);
    EXPECT_EQ(journalResults(), QStringList({simId + ":норма"}));
    EXPECT_TRUE(StoredHours(simId) == ExpectedHours(expected));
    const auto book = CorrectorRows(Kind::BookQ, simId);
    ASSERT_EQ(book.size(), 1u);
    // The source kind is the visible difference from a direct poll, which stores 2.
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "1") << "a modem poll";
    EXPECT_FALSE(modem.inCall());
}

// ---- stopping a poll from the polling window --------------------------------------


TEST_F(PollMachineTest, AStopOnTheDirectLineStoresWhatWasReadAsADirectPoll)
{
    addCorrector(simId, entry([](DirEntry& e) { e.mask = QStringLiteral("011"); }));
    int modemSequences = 0;
    // Counts any wait for a modem command. The hook has to be set before the poll, so that one
    // shown at any point of the run or the stop is caught.
    DispModemHook().ShowConnectWait = [&](const QString&) { ++modemSequences; };
    stopHalfWay(simId);
    EXPECT_TRUE(opened.contains("fStopQ"));
    EXPECT_EQ(ModemSeqSel(), 0);
    EXPECT_EQ(modemSequences, 0) << "no modem command";
    // The stopped poll still leaves its record, written after the stop, and the kind has to say
    // direct although the stop routine serves both links.
    const auto book = CorrectorRows(Kind::BookQ, simId);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "2");
    EXPECT_TRUE(sequence.last().endsWith("*СТОП ОПРОС*"));
    EXPECT_EQ(St().PollRegime, 0);
    EXPECT_EQ(Poll().PollStopKind, 0);
    EXPECT_FALSE(PollStepTimer().isActive());
}

TEST_F(PollMachineTest, AStopWhileTimedPollingWaitsOpensNoDialogAndClosesThePort)
{
    // Regime 3 without the busy flag is timed polling between two schedule rows. No corrector is
    // being read, so there is nothing to ask about or to store.
    St().PollRegime = 3;
    St().PollBusy = false;
    PortSetName(QStringLiteral("COM1"));
    // Opened by hand, since no poll runs here to do it; the closed port below is then the work of
    // the stop alone.
    ASSERT_TRUE(PortOpen());
    StopPolling(1);
    EXPECT_FALSE(opened.contains("fStopQ"));
    ASSERT_FALSE(sequence.isEmpty());
    EXPECT_TRUE(sequence.last().endsWith("*СТОП ОПРОС*"));
    EXPECT_FALSE(PortIsOpen());
    EXPECT_EQ(St().PollRegime, 0);

    // Nothing running: no dialog, no log line.
    sequence.clear();
    // The first stop set the regime to 0, so this call meets an idle machine. The log was cleared
    // before it, so any line would come from this call.
    StopPolling(1);
    EXPECT_FALSE(opened.contains("fStopQ"));
    EXPECT_TRUE(sequence.isEmpty());
}

TEST_F(PollPhoneTest, AStopDuringATelephonePollHangsUpThenStoresAsATelephonePoll)
{
    // One list takes the modem's commands and the marks set by the port window, so positions in it
    // show what happened first.
    QStringList events;
    QObject::connect(&modem, &sim::ModemSim::command,
                     [&events](const QByteArray& line) { events << QString::fromLatin1(line).toUpper(); });
    addCorrector(simId, entry([](DirEntry& e) { e.link = kPhone; e.mask = QStringLiteral("011"); }));
    // The debug switch re-opens the port first; its window keeps the events
    // going for a while, and the hang-up must wait for it.
    onOpen = [this, &events](QDialog& d) {
        // The port window also opens when the poll begins. The stop kind is still 0 then, so only
        // the opening caused by the stop is marked.
        if (d.objectName() == u"fInitPort" && St().PollRegime != 0 && Poll().PollStopKind != 0) {
            DelayMs(1200);   // longer than the pause before the escape
            // If a hang-up line is already in the messages after the delay, the stop did not wait
            // for the port, and the mark put into the list says so.
            const bool early = std::any_of(msgs.pollLines.begin(), msgs.pollLines.end(), [](const auto& l) {
                return l.first.startsWith("стоп модем") || l.first.startsWith("Положить трубку");
            });
            events << (early ? "hang-up before the port was ready" : "port ready");
        }
    };
    // The debug switch is turned on only now, after data has come in, so that the poll itself
    // starts in the ordinary way.
    stopHalfWay(simId, [this] {
        PollView().debugSwitch = [] { return true; };
        PollView().debugPortName = [] { return QStringLiteral("COM1"); };
    });
    // Storing and hanging up end separately, so the end of the write is no proof that the call is
    // over.
    ASSERT_TRUE(WaitUntil([this] { return !modem.inCall(); }, 10000));
    // A missing event has index -1. Since ready must be at least 0 and each later index greater
    // than the one before, the checks prove presence as well as order. The escape must come before
    // ATH, because during a call the modem passes other characters on as data.
    const int ready = int(events.indexOf("port ready"));
    const int escape = int(events.indexOf("+++"));
    const int hangUp = int(events.indexOf(QRegularExpression("^ATH0?$")));
    EXPECT_GE(ready, 0) << events.join(" | ").toStdString();
    EXPECT_GT(escape, ready) << events.join(" | ").toStdString();
    EXPECT_GT(hangUp, escape);
    EXPECT_EQ(events.count("port ready"), 1) << "step 0 ran once";
    const auto book = CorrectorRows(Kind::BookQ, simId);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "1");
    EXPECT_TRUE(sequence.last().endsWith("*СТОП ОПРОС*"));
    EXPECT_EQ(St().PollRegime, 0);
}

TEST_F(PollMachineTest, ClosingThePollingWindowDuringAPollShowsTheCorrectorWindowAndStops)
{
    St().LanguageIndex = 2;
    addCorrector(simId, entry([](DirEntry& e) { e.mask = QStringLiteral("011"); }));
    TfChargBD& w = MakeChargBD();
    w.show();
    ASSERT_NE(Correct(), nullptr);
    // Hidden first, so that its being visible at the end can only come from closing the polling
    // window.
    Correct()->hide();
    QString label;
    onOpen = [&label](QDialog& d) {
        // The text may be set after the window has opened, so the handler waits until the label is
        // filled. The assignment inside the condition keeps the text for the check after the
        // window is gone.
        if (auto* stop = qobject_cast<TfStopQ*>(&d))
            WaitUntil([&] { return !(label = stop->Label_Reg->text()).isEmpty(); });
    };
    // Keeps the archive read going, so that the window is closed in the middle of a poll and not
    // after it.
    delayBankZeroPages();
    StartPollRun(1, lineOf(simId));
    ASSERT_TRUE(WaitUntil([] { return St().PollDataRead && St().PollStep == 5; }, 30000));
    w.close();
    ASSERT_TRUE(WaitUntil([] { return !St().DbWritePending; }, 30000));
    EXPECT_TRUE(Correct()->isVisible());
    EXPECT_EQ(label, "Останов выборочного опроса - прибора");
    EXPECT_EQ(CorrectorRows(Kind::BookQ, simId).size(), 1u);
    EXPECT_EQ(St().PollRegime, 0);
    DestroyChargBD();
}

// ---- timed polling ------------------------------------------------------------------

// A group of two correctors, each behind its own simulator, scheduled now is
// started by the polling window's own cycle timer and polled; its row, the
// journal and the poll book tell the same run.
TEST_F(PollMachineTest, ATimedGroupIsPolledByTheCycleAndScheduleJournalAndPollBookAgree)
{
    // Fixed at 10:00, the start time written for the group below, so the row is due as soon as the
    // cycle timer looks at the schedule.
    FixedClock clock(QDateTime(QDate::currentDate(), QTime(10, 0)));
    St().LanguageIndex = 2;
    sim::ClassicSim second(sim::BuildClassicImage(imageOptions(4322), nullptr));
    const QString secondId = addTwoCorrectors(second, QStringLiteral("011"));
    ASSERT_FALSE(secondId.isEmpty());
    TfChargBD& w = MakeChargBD();
    RegisterChargBDHooks();
    FillCorrectorChecklist();
    ASSERT_EQ(w.CorrectorLines().size(), 2);
    ASSERT_TRUE(WriteGroupFileData("240320100000", "Север", {{"10:00", "11:00", "00:00"}}, "01100000000",
                                   w.CorrectorLines(), {true, true}));
    // The same key has to stand here and in the group file written above, since it ties the list
    // entry to its file.
    ASSERT_TRUE(AppendGroupEntry(true, "240320100000", "Север"));
    DbJobHook().FillGroupList();
    DbJobHook().BuildDaySchedule();
    ASSERT_EQ(w.StringGrid_TimeList->rowCount(), 1);
    // The item is held for the whole run, so this relies on the row being updated in place and not
    // rebuilt while the poll goes on.
    QTableWidgetItem* result = w.StringGrid_TimeList->item(0, 5);

    St().PollRegime = 3;
    w.Timer_Cikl->start();
    // Waits for either outcome, so that a failed poll ends the wait at once and is reported by the
    // comparison below.
    ASSERT_TRUE(WaitUntil([&] { return result->text() == "норма" || result->text() == "ошибка"; }, 60000))
        << result->text().toStdString() << " step " << St().PollStep;
    // Stopped before the results are examined, so the cycle cannot start anything more while the
    // last write finishes.
    w.Timer_Cikl->stop();
    ASSERT_TRUE(WaitUntil([] { return !St().DbWritePending; }, 30000));

    EXPECT_EQ(result->text(), "норма");
    EXPECT_EQ(w.StringGrid_TimeList->item(0, 4)->text(), "10:00:00");
    EXPECT_EQ(St().PollRegime, 3) << "timed polling waits for the next row";
    EXPECT_FALSE(St().PollBusy);
    // The corrector's entry and the group's, both of row 1 of the schedule.
    QStringList journal;
    for (const QSqlRecord& r : RawRows(JournalSt().JournalPath))
        if (r.value(FieldName(Kind::Join, 15)).toString() != "0")
            journal << QStringList({r.value(FieldName(Kind::Join, 2)).toString(),
                                    r.value(FieldName(Kind::Join, 3)).toString(),
                                    r.value(FieldName(Kind::Join, 7)).toString(),
                                    r.value(FieldName(Kind::Join, 11)).toString(),
                                    r.value(FieldName(Kind::Join, 14)).toString(),
                                    r.value(FieldName(Kind::Join, 15)).toString()})
                           .join(u'/');
    EXPECT_EQ(journal, QStringList({"Север/" + simId + "/3/1/норма/1", "Север/" + secondId + "/3/1/норма/1",
                                    "Север/--/3/1/норма/2"}));
    // One record for each member, though both were read in the same group run.
    EXPECT_EQ(CorrectorRows(Kind::BookQ, simId).size(), 1u);
    EXPECT_EQ(CorrectorRows(Kind::BookQ, secondId).size(), 1u);
    const QString steps = w.RichEdit_StepQuest->toPlainText();
    EXPECT_TRUE(steps.contains("*СТАРТ* группы   - \"Север\"") && steps.contains("*СТОП*  группы   - \"Север\""))
        << steps.toStdString();
    DestroyChargBD();
}

// ---- the dispatcher's button, end to end ---------------------------------------------

// Hourly, daily, monthly and alarm archives polled from the window's button
// land in the tables exactly as the simulator's data builder made them, with
// one journal row and one poll-book record.
TEST_F(PollMachineTest, APollFromTheWindowsButtonStoresEveryArchiveOfTheSimulator)
{
    // The four archives stand at positions 2 to 5. The sixth 1 is the last character, which is not
    // taken as a task, so the mask has to be one longer than the archives need.
    addCorrector(simId, entry([](DirEntry& e) { e.mask = QStringLiteral("011111"); }));
    pollFromTheWindowsButton(simId);
    ExpectTheSimulatorsRecords(simId, expected);
    EXPECT_EQ(journalResults(), QStringList({simId + ":норма"}));
    const auto book = CorrectorRows(Kind::BookQ, simId);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "2") << "a direct poll";
}

TEST_F(PollPhoneTest, APollFromTheWindowsButtonThroughTheModemStoresEveryArchive)
{
    addCorrector(simId, entry([](DirEntry& e) { e.link = kPhone; e.mask = QStringLiteral("011111"); }));
    pollFromTheWindowsButton(simId);
    // All the archives are read within one call; a second dial would mean that the connection was
    // dropped between tasks.
    EXPECT_EQ(dials.size(), 1);
    ExpectTheSimulatorsRecords(simId, expected);
    EXPECT_EQ(journalResults(), QStringList({simId + ":норма"}));
    const auto book = CorrectorRows(Kind::BookQ, simId);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].value(FieldName(Kind::BookQ, 6)).toString(), "1") << "a modem poll";
    EXPECT_FALSE(modem.inCall());
}

// ---- a polled group carried to another workplace --------------------------------------

// Two correctors polled from their simulators are saved as a group under
// Mail_BD/ by the group window; a fresh program folder opens that folder, the
// configurator registers each member once, and the directory and every archive
// table hold what the first folder held.
TEST_F(PollMachineTest, AGroupPolledFromTheSimulatorsOpensInAnotherProgramFolderWithTheSameRecords)
{
    ResetWindowDefaults();
    St().LanguageIndex = 2;
    sim::ClassicSim second(sim::BuildClassicImage(imageOptions(4322), nullptr));
    // Registered as after a read of the simulators, which names the model.
    St().ModelName = QStringLiteral("СОРН-1.01  ");
    const QString secondId = addTwoCorrectors(second, QStringLiteral("011111"));
    ASSERT_FALSE(secondId.isEmpty());
    poll(simId);
    poll(secondId);
    // Guards the comparison at the end: two empty snapshots would also be equal.
    ASSERT_FALSE(StoredHours(secondId).isEmpty());

    const QStringList members = {simId, secondId};
    // Reads through the current ExeDir each time it is called, so the same lambda describes the
    // first folder now and the second one later. Members are taken in a fixed order, which lets
    // the two results be compared line by line.
    const auto snapshot = [&members] {
        QStringList out;
        for (const QString& id : members) {
            for (const QSqlRecord& r : RawRows(St().ExeDir + DirectoryTableRel,
                                               QStringLiteral("SELECT * FROM Bd_Zept WHERE \"%1\" = '%2'")
                                                   .arg(FieldName(Kind::Zept, 2), id)))
                out << QStringList({r.value(FieldName(Kind::Zept, 2)).toString(),
                                    r.value(FieldName(Kind::Zept, 3)).toString(),
                                    r.value(FieldName(Kind::Zept, 4)).toString()})
                           .join(u'|');
            for (int kind : {Kind::Hour, Kind::Day, Kind::Mon, Kind::Alarm, Kind::Ed})
                for (const QStringList& row : StoredCells(kind, id, 9, 4))
                    out << id + u'|' + QString::number(kind) + u'|' + row.join(u'|');
        }
        return out;
    };
    const QStringList before = snapshot();

    // The group window runs on its own timers; its log ends with "!!!".
    QStringList log;
    // Counts the registration windows, while opening tells the runner below whether the group
    // window was called to save or to open.
    int registered = 0;
    bool opening = false;
    // Stands in for modal execution: each known window is shown, driven until it finishes, and its
    // result returned. The inner call removes the earlier runner and keeps it, so a window not
    // known here still goes to it, or to exec when there was none.
    SetModalRunner([&, previous = SetModalRunner({})](QDialog& d) {
        if (auto* g = qobject_cast<TfWrRd_Gr*>(&d)) {
            for (QTimer* t : {g->tInit_WrRdGr, g->tStepWrGr, g->tStepRdGr})
                t->setInterval(0);
            g->show();
            // Opening needs a click, and only after both members are listed; clicked earlier, the
            // button could work on an incomplete list. Saving needs no click.
            if (opening) {
                EXPECT_TRUE(WaitUntil([g] { return g->chRD_GR->count() == 2; }));
                QTest::mouseClick(g->tbRd_GR, Qt::LeftButton);
            }
            EXPECT_TRUE(WaitUntil([g] { return g->winStep->toPlainText().contains(QStringLiteral("!!!")); }, 60000));
            // The text is copied out before the window is rejected, because the test checks it
            // after the window has closed.
            log = g->winStep->toPlainText().split(u'\n');
            g->reject();
            return g->result();
        }
        if (auto* p = qobject_cast<TfWR_fBD*>(&d)) {
            p->Timer_Init->setInterval(0);
            p->Timer_StepPack->setInterval(0);
            p->show();
            EXPECT_TRUE(WaitUntil([p] { return !p->isVisible(); }, 30000));
            return p->result();
        }
        if (auto* c = qobject_cast<TfEdCorBD*>(&d)) {
            // Counted here because each member must be registered exactly once; the test expects 2
            // at the end.
            ++registered;
            c->show();
            // A group being opened registers without the user.
            EXPECT_TRUE(WaitUntil([c] { return !c->isVisible(); }, 10000));
            return c->result();
        }
        return previous ? previous(d) : d.exec();
    });

    TfChargBD& w = MakeChargBD();
    RegisterChargBDHooks();
    FillCorrectorChecklist();
    ASSERT_TRUE(WriteGroupFileData("240320100000", "Север", {{"08:00", "09:00", "00:00"}}, "01111100000",
                                   w.CorrectorLines(), {true, true}));
    ASSERT_TRUE(AppendGroupEntry(true, "240320100000", "Север"));
    DbJobHook().FillGroupList();
    // The save works on the group chosen in this list, so the row is selected before the group
    // window is called.
    w.CheckListBox_ChGroup->setCurrentRow(0);
    ShowWrRd_Gr(1);
    // ShowWrRd_Gr returns after the runner has finished, so the log is complete. value() gives an
    // empty string for an empty log, which fails the check without an invalid access.
    ASSERT_EQ(log.value(log.size() - 1), "ДАННЫЕ ПРИБОРОВ ГРУППЫ СОХРАНЕНЫ!!!") << log.join(u'\n').toStdString();
    // Only the packed files are copied here, so whatever the second folder ends up with must have
    // come from them.
    QTemporaryDir carried;
    const QString packed = folder.path(QStringLiteral("Mail_BD/Север/"));
    const QStringList packs = QDir(packed).entryList(QDir::Files);
    ASSERT_EQ(packs.size(), 2) << packs.join(u' ').toStdString();
    for (const QString& f : packs)
        ASSERT_TRUE(QFile::copy(packed + f, carried.path() + u'/' + f));
    // Everything tied to the first folder is let go before the second one is set up: the window,
    // the open tables, their bindings, the database state and the schemas. A table left open would
    // let the final comparison read the old records.
    DestroyChargBD();
    CloseAllStoreTables();
    UnbindAllTables();
    ResetDbState();
    ClearTableSchemas();

    // The other workplace: a fresh folder, its own store, nothing registered.
    ProgramFolder other;
    OpenTestStore(keyDir.path());
    ASSERT_TRUE(BindDirectoryTable());
    CloseAllTables();
    // The folder has to exist before the file can be written into it. That file names the place
    // the group is opened from, here the folder with the copied packs.
    QDir().mkpath(other.path("Current"));
    WriteTextLines(other.path(DirRdGrRel), {carried.path()});
    St().LanguageIndex = 2;
    log.clear();
    // Set before the group window is shown, so that the runner takes the branch that clicks the
    // open button.
    opening = true;
    ShowWrRd_Gr(2);
    EXPECT_EQ(log.value(log.size() - 1), "ДАННЫЕ ПРИБОРОВ ГРУППЫ ОТКРЫТЫ!!!") << log.join(u'\n').toStdString();
    EXPECT_EQ(registered, 2);
    // The first folder's records against the second's, through the same lambda. Joined into one
    // text, a difference shows the rows themselves.
    EXPECT_EQ(snapshot().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    // The runner refers to local variables of this test and must not outlive them.
    SetModalRunner({});
}
