// The step window's archive modes against a controller played by the test
// on a pseudo-terminal: archive records asked one at a time, alarm pages of
// the device memory, the time-out and the stop keys, and the archive file
// loaded into the grids.  Replies are put together here with the test's own
// CRCs.

#include "YmcArcData.h"

#include "support/Fit.h"
#include "support/ModulePeer.h"
#include "support/Pty.h"
#include "support/ScriptPeer.h"

#include "link/ReceiveDispatch.h"
#include "newcorr/PageFile.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrWire.h"
#include "telemech/ControllerView.h"
#include "telemech/MbArchive.h"
#include "telemech/MbEngine.h"
#include "telemech/StepSornM.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Alarm pages 0 to 127 are device pages 2152 to 2279, that is 0x868 to 0x8E7.
constexpr int kFirstAlarmPage = 2152;

// 01 42 kind count record(4) CRC.
QByteArray ArchiveAsk(int kind, std::uint32_t record)
{
    // The record number goes low byte first, so 298 (0x12A) is sent as 2A 01 00 00. With the CRC
    // the request is 10 bytes long.
    return WithCrc(QByteArray("\x01\x42", 2) + char(kind) + char(1) + Le32(record));
}

QByteArray PageAsk(int page) { return sim::nc::PageRequest(kFirstAlarmPage + page); }

// Record `record` of an archive with `shown` in a decimal column
// (operational column 2, intervention column 3).
QByteArray RecordPayload(int kind, std::uint32_t record, std::uint8_t shown)
{
    // Each record gets its own time, 60 seconds after the one before, so two records differ even
    // when their shown value is the same.
    const auto number = std::uint16_t(record);
    if (kind == 0)
        return OperPayload({.number = number, .seconds = 60 * record, .busAddr = shown});
    return ChgPayload({.number = number, .seconds = 60 * record, .type = shown});
}

// A page of controller 4512 whose sensor S01 repeated `repeats` times.
QByteArray AlarmPageOf(std::uint8_t repeats)
{
    AlarmPage p{.serial = 4512};
    // The repeat count sits behind six zero bytes, low byte first.
    p.sensors[0] = QByteArray(6, '\0') + Le16(repeats);
    return AlarmPageBytes(p);
}

// Gives the length of the request at the start of the buffer from its first byte: 01 opens an
// archive request of 10 bytes, a set high bit a page request of 4. The buffer must not be empty.
int Cut(const QByteArray& buf)
{
    if (buf.at(0) == '\x01')
        return 10;
    if (std::uint8_t(buf.at(0)) & 0x80)
        return 4;
    return -1;
}

// A test opens the line, sets the answers and then starts a read, which returns once the step
// window has closed. Callbacks on the peer can only be set after answer(), which creates it. A
// test with several cases makes a new line and peer for each, as expectEnded() counts exactly one
// closed window per line.
class MbArchive : public YmcArcTest {
protected:
    void SetUp() override
    {
        YmcArcTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(folder.path(), 1);
    }
    void TearDown() override
    {
        // The peer goes first because it works on the descriptor of the pseudo-terminal, which
        // lives as long as the fixture. The line goes before the base teardown, since its
        // destructor still puts hooks and the modal runner back.
        peer.reset();
        line.reset();
        StopArchiveTimers();
        YmcArcTest::TearDown();
    }
    void open(int repeats)
    {
        line = std::make_unique<ControllerLine>(repeats);
        // The pointer is meant for callbacks that act while the runner waits, when the window is
        // sure to exist.
        line->onShown = [this](QDialog& d) { window = &d; };
    }
    void answer(ScriptPeer::Script script) { peer = std::make_unique<ScriptPeer>(pty.masterFd(), Cut, std::move(script)); }
    // What the peer got within ms after the run.
    QList<QByteArray> requestsAfter(int ms)
    {
        // The event loop keeps running during the wait, so a request sent after the end of the run
        // still reaches the list and fails the comparison.
        QTest::qWait(ms);
        return peer->requests;
    }
    QStringList column(const ArchiveGrid& g, int col, int fromRow, int toRow)
    {
        QStringList cells;
        for (int r = fromRow; r <= toRow; ++r)
            cells << g.cell(r, col);
        return cells;
    }
    // Besides the status and its text, this checks that the run left nothing behind: no receive
    // flag and none of the three timers that could send or time out later.
    void expectEnded(std::uint8_t status)
    {
        EXPECT_EQ(line->run.closedByItself, 1);
        EXPECT_EQ(St().MbStatus, status);
        EXPECT_EQ(YmcView().lErr, MbStatusText(status));
        EXPECT_FALSE(St().RxToModbusCtrl);
        EXPECT_FALSE(ArchiveStepTimer().isActive());
        EXPECT_FALSE(MemoryStepTimer().isActive());
        EXPECT_FALSE(MbReplyTimer().isActive());
    }

    PtyPair pty;
    std::unique_ptr<ControllerLine> line;
    std::unique_ptr<ScriptPeer> peer;
    QDialog* window = nullptr;
};

TEST_F(MbArchive, ARangeAsksEveryRecordOnceInOrderAndFillsItsRows)
{
    const struct {
        int kind;
        int reply;   // bytes
        ArchiveGrid& grid;
        int col;
    } cases[] = {{0, 70, YmcArc().sgCurArc, 2}, {1, 38, YmcArc().sgChgArc, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        open(2);
        answer([&](const QByteArray& ask, int) {
            // Puts the record number together from its two low bytes, which is enough up to 65535:
            // 2A 01 gives 0x2A + 0x100 = 298.
            const std::uint32_t record = std::uint8_t(ask.at(4)) | std::uint32_t(std::uint8_t(ask.at(5))) << 8;
            // The shown value is the record number cut to one byte, so 298 shows as 42.
            const QByteArray reply = ArchiveReply(RecordPayload(c.kind, record, std::uint8_t(record)));
            EXPECT_EQ(reply.size(), c.reply);
            return reply;
        });
        StartArchiveRead(std::uint8_t(c.kind), 1, 298, 302);
        expectEnded(MbSt::None);
        EXPECT_EQ(requestsAfter(100), (QList<QByteArray>{ArchiveAsk(c.kind, 298), ArchiveAsk(c.kind, 299),
                                                         ArchiveAsk(c.kind, 300), ArchiveAsk(c.kind, 301),
                                                         ArchiveAsk(c.kind, 302)}));
        // Record n belongs in row n + 1. The five records fill rows 299 to 303, and the rows on
        // both sides must stay blank.
        EXPECT_EQ(column(c.grid, c.col, 298, 304), (QStringList{"", "42", "43", "44", "45", "46", ""}));
        EXPECT_EQ(St().MbArcRecord, 302u);
        peer.reset();
        line.reset();
    }
    // The other checks compare with what ArchiveAsk builds, so this one ties ArchiveAsk itself to
    // fixed bytes, CRC included.
    EXPECT_EQ(HexText(ArchiveAsk(0, 0)), QStringLiteral("01 42 00 01 00 00 00 00 DE 03"));
}

TEST_F(MbArchive, ARecordWithABadOwnCrcIsSkippedAndTheNextOneAsked)
{
    open(2);
    // Row 2 belongs to record 1, the damaged one, so this text shows whether the bad record was
    // written to the grid.
    YmcArc().sgCurArc.setCell(2, 2, QStringLiteral("kept"));
    answer([](const QByteArray&, int nth) {
        QByteArray payload = RecordPayload(0, std::uint32_t(nth), std::uint8_t(100 + nth));
        // The bit is flipped before the frame is built around the payload, so the frame's CRC is
        // right and only the record's own is wrong. Such a reply is not asked for again, though
        // the line allows two tries.
        if (nth == 1)
            payload[10] = char(payload.at(10) ^ 0x01);
        return ArchiveReply(payload);
    });
    StartArchiveRead(0, 1, 0, 2);
    expectEnded(MbSt::None);
    EXPECT_EQ(requestsAfter(100), (QList<QByteArray>{ArchiveAsk(0, 0), ArchiveAsk(0, 1), ArchiveAsk(0, 2)}));
    EXPECT_EQ(column(YmcArc().sgCurArc, 2, 1, 3), (QStringList{"100", "kept", "102"}));
}

TEST_F(MbArchive, ALateReplyToOneRecordNeverAnswersTheNextOne)
{
    open(3);
    YmcView().eSerNum = QStringLiteral("4512");
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    std::map<std::uint32_t, int> times;
    answer([&](const QByteArray& ask, int) {
        const std::uint32_t record = std::uint8_t(ask.at(4)) | std::uint32_t(std::uint8_t(ask.at(5))) << 8;
        // Holds how often this record was asked before, 0 at the first request.
        const int time = times[record]++;
        // Record 240 is answered to its resend; its first reply comes late,
        // just after record 241 was asked, and 241's own reply is lost.
        if (record == 240 && time == 0)
            return QByteArray();
        // This reply is sound in every CRC and arrives in time, so only the record number inside
        // it tells that it doesn't belong to 241. If it were taken, record 240 would land in the
        // row and slot of 241.
        if (record == 241 && time == 0)
            return ArchiveReply(RecordPayload(0, 240, 240));
        return ArchiveReply(RecordPayload(0, record, std::uint8_t(record)));
    });
    StartArchiveRead(0, 1, 239, 242);
    expectEnded(MbSt::None);
    EXPECT_EQ(requestsAfter(100), (QList<QByteArray>{ArchiveAsk(0, 239), ArchiveAsk(0, 240), ArchiveAsk(0, 240),
                                                     ArchiveAsk(0, 241), ArchiveAsk(0, 241), ArchiveAsk(0, 242)}));
    const QStringList shown = {"239", "240", "241", "242"};
    // The shown value equals the record number here, as all four are below 256, so columns 0 and 2
    // must read the same.
    EXPECT_EQ(column(YmcArc().sgCurArc, 0, 240, 243), shown);
    EXPECT_EQ(column(YmcArc().sgCurArc, 2, 240, 243), shown);
    // The archive file must agree with the grid: each slot holds the payload of its own record.
    for (std::uint32_t n : {240u, 241u})
        EXPECT_EQ(ReadControllerSlot(YmcArea::Operational, int(n)), RecordPayload(0, n, std::uint8_t(n))) << n;
    CloseControllerFile();
}

TEST_F(MbArchive, RepliesNeverTakenRepeatTheRequestThenEndWithAnExchangeError)
{
    // The faulty replies are derived from this good one. The long one loses its CRC, gains a zero
    // byte and gets a new CRC, so its length is its only fault.
    const QByteArray good = ArchiveReply(RecordPayload(0, 0, 100));
    const struct {
        const char* what;
        QByteArray reply;
    } cases[] = {
        {"silence", {}},
        {"one byte long", WithCrc(good.left(good.size() - 2) + '\0')},
        {"bad frame CRC", good.left(good.size() - 1) + char(good.back() ^ 0x01)},
        {"short", good.left(good.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(3);
        answer([&](const QByteArray&, int) { return c.reply; });
        StartArchiveRead(0, 1, 0, 5);
        expectEnded(MbSt::Exchange);
        EXPECT_EQ(YmcView().lErr, U("Ошибка обмена"));
        // The repeat count is the total number of requests, not the number of resends: 3 means
        // three identical ones, and record 1 is never asked.
        EXPECT_EQ(requestsAfter(700), QList<QByteArray>(3, ArchiveAsk(0, 0)));
        EXPECT_EQ(YmcArc().sgCurArc.cell(1, 2), QString());
        peer.reset();
        line.reset();
    }
}

TEST_F(MbArchive, SilenceFromARecordOnEndsTheRunThere)
{
    open(2);
    // The peer's count equals the record number only while nothing is resent. Requests 3 and 4 are
    // both for record 3, and both stay unanswered.
    answer([](const QByteArray&, int nth) {
        return nth < 3 ? ArchiveReply(RecordPayload(0, std::uint32_t(nth), std::uint8_t(100 + nth))) : QByteArray();
    });
    StartArchiveRead(0, 1, 0, 10);
    expectEnded(MbSt::Exchange);
    EXPECT_EQ(requestsAfter(700), (QList<QByteArray>{ArchiveAsk(0, 0), ArchiveAsk(0, 1), ArchiveAsk(0, 2),
                                                     ArchiveAsk(0, 3), ArchiveAsk(0, 3)}));
    EXPECT_EQ(column(YmcArc().sgCurArc, 2, 1, 5), (QStringList{"100", "101", "102", "", ""}));
}

TEST_F(MbArchive, StoppingMidRunSendsNothingMore)
{
    const struct {
        const char* what;
        std::function<void(TfStepSornM&)> act;
        // Expected state of the stop flag afterwards. The keys raise it, while the close button
        // ends the run with the same status and leaves it down.
        bool stopReq;
        bool asTaken;   // the moment the third reply is taken, before the next ask
    } cases[] = {
        {"F10", [](TfStepSornM& w) { QTest::keyClick(&w, Qt::Key_F10); }, true, false},
        {"Space", [](TfStepSornM& w) { QTest::keyClick(&w, Qt::Key_Space); }, true, false},
        {"close button", [](TfStepSornM& w) { w.SpeedButton1->click(); }, false, false},
        {"F10 as a reply is taken", [](TfStepSornM& w) { QTest::keyClick(&w, Qt::Key_F10); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the flag raised, which would hide whether this one sets
        // it.
        St().MbStopReq = false;
        open(6);
        answer([](const QByteArray&, int nth) {
            return ArchiveReply(RecordPayload(0, std::uint32_t(nth), std::uint8_t(100 + nth)));
        });
        // Otherwise the stop comes after the third reply went out, before it
        // arrived.
        peer->afterRequest = [&](int nth) {
            // Requests are counted from 0, so 2 is the third one.
            if (nth == 2 && !c.asTaken)
                c.act(static_cast<TfStepSornM&>(*window));
        };
        int taken = 0;
        // The real handler is kept and called first, so the reply is fully taken before the key
        // arrives.
        const auto ready = RxHandler().ModbusArchiveReady;
        RxHandler().ModbusArchiveReady = [&] {
            ready();
            // The count comes first in the condition, so it goes up in each case, also in those
            // that act elsewhere.
            if (++taken == 3 && c.asTaken)
                c.act(static_cast<TfStepSornM&>(*window));
        };
        StartArchiveRead(0, 1, 0, 100);
        // The replacement refers to variables of this loop pass, so it must not stay registered
        // beyond it.
        RxHandler().ModbusArchiveReady = ready;
        expectEnded(MbSt::Stopped);
        EXPECT_EQ(St().MbStopReq, c.stopReq);
        EXPECT_EQ(requestsAfter(700).size(), 3);
        peer.reset();
        line.reset();
    }
}

TEST_F(MbArchive, ProgressMovesEveryTwentyFirstReply)
{
    open(2);
    QList<int> progress;
    QStringList counters;
    answer([](const QByteArray&, int nth) {
        return ArchiveReply(RecordPayload(1, std::uint32_t(nth), 1));
    });
    // Samples the window at each request, so entry n shows its state after n replies.
    peer->afterRequest = [&](int) {
        auto& w = static_cast<TfStepSornM&>(*window);
        progress << w.prBar_RdWrSornM->value();
        counters << w.lStepWr->text();
    };
    StartArchiveRead(1, 1, 0, 42);
    expectEnded(MbSt::None);
    // The n-th request goes out once n replies were counted.
    EXPECT_EQ(progress.mid(20, 3), (QList<int>{0, 10, 10}));
    // The 21st reply brings the first update and shows 20, its number counted from 0. The 42nd
    // shows 41, which the last of the 43 requests still finds there.
    EXPECT_EQ(counters.mid(20, 3), (QStringList{"", "20", "20"}));
    EXPECT_EQ(counters.last(), QStringLiteral("41"));
}

TEST_F(MbArchive, AlarmPagesStepOnPagesRefusalsAndEmptyPages)
{
    open(2);
    // Marks rows 1 to 6, so a page that is not asked keeps "old" and can be told from one that was
    // rewritten.
    for (int r = 1; r <= 6; ++r)
        YmcArc().sgAlArc.setCell(r, 2, QStringLiteral("old"));
    answer([](const QByteArray& ask, int) {
        // The high bit of the first byte is masked off before the number is put together: 88 69
        // gives 0x869 = 2153, which is alarm page 1.
        const int page = ((std::uint8_t(ask.at(0)) & 0x7F) << 8 | std::uint8_t(ask.at(1))) - kFirstAlarmPage;
        switch (page) {
        case 3: return PageRefusal();
        case 4: return sim::nc::NoDataPage();
        default: return AlarmPageOf(1);
        }
    });
    StartMemoryRead(1, 5);
    expectEnded(MbSt::None);
    EXPECT_EQ(requestsAfter(100), (QList<QByteArray>{PageAsk(1), PageAsk(2), PageAsk(3), PageAsk(4), PageAsk(5)}));
    // Entry n of the list is page n. Page 0 lies outside the range and keeps its mark, while the
    // refused page 3 and the empty page 4 get the same dashes, and the run goes on after both.
    const QStringList serials = column(YmcArc().sgAlArc, 2, 1, 7);
    EXPECT_EQ(serials[0], QStringLiteral("old"));
    EXPECT_EQ(serials[1], QStringLiteral("4512"));
    EXPECT_EQ(serials[2], QStringLiteral("4512"));
    EXPECT_EQ(serials[3], QStringLiteral("--\"\"--"));
    EXPECT_EQ(serials[4], QStringLiteral("--\"\"--"));
    EXPECT_EQ(serials[5], QStringLiteral("4512"));
    EXPECT_EQ(serials[6], QStringLiteral(""));
    EXPECT_EQ(HexText(PageAsk(0)) + u'|' + HexText(PageAsk(127)), QStringLiteral("88 68 99 A1|88 E7 D8 05"));
}

TEST_F(MbArchive, APageNeverAnsweredEndsWithAnExchangeError)
{
    open(2);
    answer([](const QByteArray&, int nth) { return nth == 0 ? AlarmPageOf(1) : QByteArray(); });
    StartMemoryRead(0, 127);
    expectEnded(MbSt::Exchange);
    // Page 1 is asked twice, the repeat count, and the pages after it are not asked at all.
    EXPECT_EQ(requestsAfter(700), (QList<QByteArray>{PageAsk(0), PageAsk(1), PageAsk(1)}));
}

TEST_F(MbArchive, AMissingPortSendsNothingAndEndsTheRead)
{
    // The page request sets no status of its own: its time-out ends the read.
    const struct {
        int mode;
        std::uint8_t status;
    } cases[] = {{MbMode::Archive, MbSt::Port}, {MbMode::Memory, MbSt::Exchange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        open(2);
        answer([](const QByteArray&, int) { return QByteArray(); });
        // Has to come after open(), which sets the port to COM1.
        LinkCfg().pRSV_nRS = QStringLiteral("COM77");
        if (c.mode == MbMode::Archive)
            StartArchiveRead(0, 1, 0, 10);
        else
            StartMemoryRead(0, 10);
        expectEnded(c.status);
        // The peer still listens on COM1, so a request sent there by mistake would be caught.
        EXPECT_TRUE(requestsAfter(100).isEmpty());
        peer.reset();
        line.reset();
    }
}

TEST_F(MbArchive, TheFileStageLoadsStoredRecordsAndTheParameters)
{
    YmcView().eSerNum = QStringLiteral("4512");
    YmcView().eVersPO = QStringLiteral("SornLA 2.1");
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Operational, 7, RecordPayload(0, 7, 107)));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Intervention, 1023, RecordPayload(1, 1023, 33)));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Alarm, 0, AlarmPageOf(9)));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Alarm, 5, AlarmPageOf(1)));
    ASSERT_TRUE(WriteControllerParams());
    CloseControllerFile();

    // Clears the view so that the version checked below can only come from the file. The serial
    // number is set again because the file is named after it.
    ResetControllerView();
    YmcView().eSerNum = QStringLiteral("4512");
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    // Moves the selection away from row 1, so the check below shows that loading puts it back.
    YmcArc().sgAlArc.setRow(9);
    St().MbStatus = MbSt::Stopped;
    open(2);
    StartFileRead();
    EXPECT_EQ(line->run.closedByItself, 1);
    EXPECT_FALSE(St().RxToModbusCtrl);
    EXPECT_FALSE(FileStageTimer().isActive());
    // The load is no exchange: the status stays as it was.
    EXPECT_EQ(St().MbStatus, MbSt::Stopped);
    // Slot 7 goes to row 8, between two empty slots.
    EXPECT_EQ(column(YmcArc().sgCurArc, 2, 7, 9), (QStringList{"", "107", ""}));
    EXPECT_EQ(YmcArc().sgChgArc.cell(1024, 3), QStringLiteral("33"));
    EXPECT_EQ(column(YmcArc().sgAlArc, 2, 1, 7), (QStringList{"4512", "", "", "", "", "4512", ""}));
    EXPECT_EQ(YmcView().eVersPO, QStringLiteral("SornLA 2.1"));
    EXPECT_EQ(YmcArc().sgAlArc.row(), 1);
    // Page 0's sensor S01 unpacked: its repeat count.
    EXPECT_EQ(YmcArc().sgAlSensArc.cell(1, 4), QStringLiteral("9"));
    // No peer was started in this test, so the terminal can be read directly, and it must have
    // received nothing.
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(MbArchive, TheWindowShowsEachModeInEachLanguage)
{
    const struct {
        int language;
        const char* archives;
        const char* memory;
    } cases[] = {
        {1, "читання архівів", "читання пам'яті EEx"},
        {2, "чтение архивов", "чтение памяти EEx"},
        {3, "reading archives", "reading EEx memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        St().LanguageIndex = std::uint8_t(c.language);
        for (int mode : {MbMode::Archive, MbMode::Memory}) {
            open(6);
            // Without an answer the window stays in its reading state until the callback clicks it
            // shut, so the run ends as stopped and not with an exchange error.
            answer([](const QByteArray&, int) { return QByteArray(); });
            peer->afterRequest = [&](int) {
                auto& w = static_cast<TfStepSornM&>(*window);
                // Puts the last record number of the archive range, five digits long, into the
                // counter before the fit of the texts is checked.
                ShowMbStepCounter(16383);
                EXPECT_EQ(w.lBaner->text(), U(mode == MbMode::Archive ? c.archives : c.memory));
                EXPECT_EQ(w.lStepWr->text(), QStringLiteral("16383"));
                EXPECT_EQ(FitProblems(&w), QStringList{});
                SaveShot(&w, QStringLiteral("StepSornM_mode%1_%2").arg(mode).arg(c.language));
                w.SpeedButton1->click();
            };
            if (mode == MbMode::Archive)
                StartArchiveRead(0, 1, 0, 16383);
            else
                StartMemoryRead(0, 127);
            expectEnded(MbSt::Stopped);
            peer.reset();
            line.reset();
        }
    }
}

} // namespace
