// The classic request in flight over a pseudo-terminal: frames on the wire,
// the reply check, the reply timer's repeats and the messages of a failure.
#include "LinkFixture.h"

#include "link/ClassicFrames.h"

namespace {
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// The link's time-out comes from openLink, and this request carries only its own number of
// sendings. A count of 32 makes the expected reply 34 bytes, because the status and the check are
// added.
const ReadRequest kClock{.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 1};
} // namespace

// The tests share one pattern. openLink sets the reply time-out in milliseconds and the retries, a
// request is sent, frame(n) takes n bytes off the wire, and reply() plays the device. Replies and
// time-outs are handled in the event loop, so their results are awaited with WaitUntil before they
// are checked.
class ClassicExchange : public LinkTest {};

TEST_F(ClassicExchange, RequestsGoOutByteExact)
{
    ASSERT_TRUE(openLink(2000, 6));
    SendReadRequest(kClock);
    // The last byte is the inverted low byte of the sum of the others: 02 + 04 + 20 is 26, and its
    // complement is D9.
    EXPECT_EQ(frame(4), hex("020420D9"));
    EXPECT_EQ(St().ReplyLen, 34);
    EXPECT_TRUE(ReplyTimer().isActive());

    SendReadRequest({.kind = ReqKind::PageA, .start = 0x34, .count = 0, .retries = 1});
    EXPECT_EQ(frame(4), hex("223400A9"));
    // A count of 0 asks for a whole page of 256 bytes, so 258 are expected with status and check.
    EXPECT_EQ(St().ReplyLen, 258);

    ASSERT_TRUE(SendWriteRequest({.command = 5, .data = hex("1234"), .retries = 1}));
    // A write frame puts the data length after the command, here 02, and the check covers the data
    // too: 82 + 05 + 02 + 12 + 34 ends in CF, which gives 30.
    EXPECT_EQ(frame(6), hex("820502123430"));
    EXPECT_EQ(St().ReplyLen, 2);
    EXPECT_EQ(St().LastRequest, hex("820502123430"));
    EXPECT_EQ(txFrames.size(), 3u);
}

TEST_F(ClassicExchange, GoodReplyLeavesItsPayloadAndStopsTheTimer)
{
    ASSERT_TRUE(openLink(2000, 6));
    int decoded = 0;
    LinkHook().CurrentValueReply = [&] { ++decoded; };
    SendReadRequest(kClock);
    frame(4);
    const QByteArray payload(32, '\x5A');
    // The first piece holds 10 of the 34 bytes. It must stay in the buffer without an error until
    // the other 24 arrive.
    reply(GoodReply(payload).left(10));   // the rest comes later
    reply(GoodReply(payload).mid(10));
    ASSERT_TRUE(WaitUntil([&] { return decoded == 1; }));
    // RxData holds the payload alone, with the status byte in front and the check byte at the end
    // taken off.
    EXPECT_EQ(St().RxData, payload);
    EXPECT_TRUE(St().RxBuf.isEmpty());
    EXPECT_FALSE(ReplyTimer().isActive());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(noLinkHidden, 1);
}

TEST_F(ClassicExchange, ReplyLongerThanAPageIsErrorThree)
{
    ASSERT_TRUE(openLink(2000, 1));
    SendReadRequest({.kind = ReqKind::PageA, .start = 0, .count = 0, .retries = 1});
    frame(4);
    QByteArray tooLong = GoodReply(QByteArray(257, '\x11'));
    ASSERT_EQ(tooLong.size(), 259);
    // Byte 257 sits where a 258-byte reply has its check. Status 0 and 256 bytes of 0x11 sum to 0
    // in the low byte, so the check there would be 0xFF, while this byte becomes 0x44. The check
    // of the full 259 bytes is broken as well, so the expected code also shows that excess length
    // is reported ahead of a wrong check.
    tooLong[257] = char(tooLong.at(257) ^ 0x55);   // the first 258 bytes are no good reply either
    reply(tooLong);
    ASSERT_TRUE(WaitUntil([&] { return St().RxBuf.size() == 259 && !errors.empty(); }));
    // Only the latest error counts here, so a code raised while the bytes were still coming in
    // does not fail the test.
    EXPECT_EQ(errors.back(), ErrTooLong);
    EXPECT_EQ(errorReplies.back().size(), 259);
}

TEST_F(ClassicExchange, BadCheckIsErrorSixAndTheRequestIsRepeated)
{
    ASSERT_TRUE(openLink(60, 3));
    int decoded = 0;
    LinkHook().CurrentValueReply = [&] { ++decoded; };
    SendReadRequest({.kind = ReqKind::Command, .start = 3, .count = 2, .retries = 3});
    const QByteArray first = frame(4);
    QByteArray bad = GoodReply(hex("0102"));
    // Index 3 is the check byte of the four: 00 01 02 sum to 03, so FC is right and FD is sent.
    bad[3] = char(bad.at(3) + 1);
    reply(bad);
    ASSERT_TRUE(WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), ErrChecksum);
    // A failed check is noted as an error but shows no message box while repeats are left.
    EXPECT_TRUE(msgs.boxes.empty());

    // The timer runs on and sends the same frame again.
    EXPECT_EQ(frame(4), first);
    // The second sending leaves ReplyWait at 2 with retries 3, so the bad reply has not ended the
    // exchange and a good one is still accepted.
    EXPECT_EQ(St().ReplyWait, 2);
    reply(GoodReply(hex("0102")));
    ASSERT_TRUE(WaitUntil([&] { return decoded == 1; }));
    EXPECT_EQ(St().RxData, hex("0102"));
}

TEST_F(ClassicExchange, OneRetryEndsAtTheFirstTimeOut)
{
    ASSERT_TRUE(openLink(40, 1));
    SendReadRequest(kClock);
    EXPECT_EQ(frame(4), hex("020420D9"));
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 1; }));
    EXPECT_EQ(errors, std::vector<int>{ErrNoReply});
    // 150 ms is more than three time-outs of 40 ms, long enough for an unwanted repeat to appear.
    // The retries value counts all sendings, the first included, so 1 means no repeat.
    EXPECT_TRUE(pty.readFor(150).isEmpty());
    EXPECT_FALSE(ReplyTimer().isActive());
}

TEST_F(ClassicExchange, SilentDeviceGetsOneFramePerTimeOut)
{
    ASSERT_TRUE(openLink(30, 6));
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = St().Retries});
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 1; }));
    const QByteArray wire = pty.readFor(120);
    // Six retries give six frames in total, not one and six repeats, and each time-out adds its
    // own ErrNoReply.
    EXPECT_EQ(wire, hex("020420D9").repeated(6));
    EXPECT_EQ(errors, std::vector<int>(6, ErrNoReply));
}

TEST_F(ClassicExchange, ShortAndRefusedRepliesAreClassifiedAtTheTimeOut)
{
    ASSERT_TRUE(openLink(40, 1));
    SendReadRequest(kClock);
    frame(4);
    // Status 0 with 3 of 34 bytes is classed as a wrong length, but not before the time-out, since
    // the rest could still come.
    reply(hex("000102"));
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 1; }));
    EXPECT_EQ(errors, std::vector<int>{ErrLength});

    errors.clear();
    SendReadRequest(kClock);
    frame(4);
    // One byte is short as well, but a status other than 0 takes precedence over the length.
    reply(hex("20"));
    // noLinkShown is not reset between the two halves, so the second failure brings it to 2, while
    // errors was cleared above.
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 2; }));
    EXPECT_EQ(errors, std::vector<int>{ErrStatus});
}

TEST_F(ClassicExchange, PollingLogsEveryTimeOutButTheFirst)
{
    ASSERT_TRUE(openLink(30, 6));
    St().LanguageIndex = 2;
    St().PollRegime = 3;
    St().PollMsgBuf = QStringLiteral("K 123");
    SendReadRequest({.kind = ReqKind::Command, .start = 4, .count = 32, .retries = 6});
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 1; }));
    const std::pair<QString, bool> line{QStringLiteral("ошибка обмена корректор -> \"K 123\" повтор обмена!!!"), true};
    // Six time-outs leave five lines, because the first one is not logged. The text of PollMsgBuf
    // is quoted in each line.
    EXPECT_EQ(msgs.pollLines, (std::vector<std::pair<QString, bool>>(5, line)));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ClassicExchange, RefusedParameterWriteShowsOneStatusMessage)
{
    St().LanguageIndex = 2;
    struct Case {
        quint8 status;
        int parIndex;
        const char* text;
    } cases[] = {
        {0x28, 10, "Номер корректора не совпал!!!"},
        {0x08, 48, "Ошибочное значение пароля!!!"},
        {0x40, 30, "ЗАПИСЬ НЕВОЗМОЖНА, НЕТ ДОПУСКА"},
    };
    ASSERT_TRUE(openLink(40, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        msgs.boxes.clear();
        dialogsEnded = fieldsLocked = 0;
        St().ParTableRead = true;
        // ParTableRead and ParIndex mark the write as one of a parameter, and the index helps to
        // choose the text. Both are set again for each case, before the request goes out.
        St().ParIndex = c.parIndex;
        ASSERT_TRUE(SendWriteRequest({.command = 7, .data = hex("01020304"), .retries = 3}));
        frame(8);
        // Two bytes are the full length of a write reply. The second is not a valid check for
        // these statuses (0x28 would need 0xD7), so the refusal is recognised from the status
        // alone.
        reply(QByteArray(1, char(c.status)) + '\x00');
        ASSERT_TRUE(WaitUntil([&] { return dialogsEnded == 1; }));
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, QString(c.text));
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
        EXPECT_EQ(fieldsLocked, 1);
        EXPECT_TRUE(pty.readFor(100).isEmpty()) << "a refused write is not repeated";
    }
}

TEST_F(ClassicExchange, UnansweredPasswordIsNeverRepeated)
{
    St().LanguageIndex = 2;
    ASSERT_TRUE(openLink(40, 6));
    St().ParTableRead = true;
    St().ParIndex = 50;
    // Six retries are allowed, yet one frame is expected: index 50 lies in the password range,
    // where silence ends the exchange at once.
    ASSERT_TRUE(SendWriteRequest({.command = 9, .data = hex("31323334"), .retries = 6}));
    frame(8);
    ASSERT_TRUE(WaitUntil([&] { return dialogsEnded == 1; }));
    EXPECT_EQ(msgs.texts(), QStringList{"нет ответа от корректора!!!"});
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(ClassicExchange, UnansweredPasswordDuringPollingEndsThePoll)
{
    St().LanguageIndex = 2;
    ASSERT_TRUE(openLink(40, 6));
    St().PollRegime = 1;
    St().ParTableRead = true;
    St().ParIndex = 48;
    ASSERT_TRUE(SendWriteRequest({.command = 9, .data = hex("31323334"), .retries = 6}));
    frame(8);
    ASSERT_TRUE(WaitUntil([&] { return dialogsEnded == 1; }));
    // During polling the same failure opens no box. Its text goes to PollErrText and the poll log,
    // and PollStep moves to 70.
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(St().PollStep, 70);
    EXPECT_EQ(St().PollErrText, QString("нет ответа от корректора!!!"));
    ASSERT_FALSE(msgs.pollLines.empty());
    EXPECT_EQ(msgs.pollLines.back(), std::make_pair(QString("нет ответа от корректора!!!"), true));
}

TEST_F(ClassicExchange, ParameterReadRepeatsThenShowsNoLink)
{
    ASSERT_TRUE(openLink(30, 2));
    St().ParTableRead = true;
    St().ParIndex = 20;
    // Unlike a password write, a parameter read uses up its retries: two frames go out before the
    // dialog ends and the no-link sign is shown.
    SendReadRequest({.kind = ReqKind::Command, .start = 6, .count = 6, .retries = 2});
    ASSERT_TRUE(WaitUntil([&] { return noLinkShown == 1; }));
    EXPECT_EQ(pty.readFor(50), BuildReadFrame(1, ReqKind::Command, 6, 6).repeated(2));
    EXPECT_EQ(dialogsEnded, 1);
    EXPECT_EQ(fieldsLocked, 1);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ClassicExchange, OversizedWriteIsRefusedBeforeSending)
{
    ASSERT_TRUE(openLink(2000, 6));
    SendReadRequest(kClock);
    frame(4);
    // The length field is one byte, so 256 data bytes cannot be described. The call has to fail
    // before it touches the state of the read still waiting, which the checks below confirm: the
    // request is still a read with 34 bytes expected.
    EXPECT_FALSE(SendWriteRequest({.command = 5, .data = QByteArray(256, '\x01'), .retries = 6}));
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    EXPECT_FALSE(St().ReqIsWrite);
    EXPECT_EQ(St().ReplyLen, 34);
}

TEST_F(ClassicExchange, PendingReadStartsWhenTheRequestFails)
{
    ASSERT_TRUE(openLink(30, 1));
    // The waiting command must be set before the request fails, because the failure at the single
    // time-out is what starts it and clears ReadCmdPending.
    St().ReadCmdPending = 9;
    SendReadRequest({.kind = ReqKind::PageB, .start = 1, .count = 0, .retries = 1});
    EXPECT_EQ(frame(4), BuildReadFrame(1, ReqKind::PageB, 1, 0));
    // The failed page read hands over to the momentary values.
    EXPECT_EQ(frame(4), BuildReadFrame(1, ReqKind::Command, 3, 46));
    EXPECT_EQ(St().ReadItem, 15);
    EXPECT_EQ(St().ReadCmdPending, 0);
}

TEST_F(ClassicExchange, IdentificationFailureDuringPollingEndsThePollQuietly)
{
    ASSERT_TRUE(openLink(30, 1));
    St().PollRegime = 3;
    St().IdentInProgress = true;
    St().ReadCmdPending = 8;
    SendReadRequest(kClock);
    frame(4);
    ASSERT_TRUE(WaitUntil([] { return St().PollStep == 70; }));
    EXPECT_FALSE(St().IdentInProgress);
    EXPECT_EQ(noLinkShown, 0);
    // Here the waiting command stays as it was, in contrast to an ordinary failed request, which
    // would start it. Not even ErrNoReply is reported.
    EXPECT_EQ(St().ReadCmdPending, 8);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClassicExchange, AbandonedExchangeSendsNothing)
{
    ASSERT_TRUE(openLink(30, 6));
    St().ExchAbort = true;
    SendReadRequest(kClock);
    // LastRequest is filled although no byte is sent, so it does not prove that a frame reached
    // the line.
    EXPECT_EQ(St().LastRequest, hex("020420D9"));
    EXPECT_TRUE(pty.readFor(80).isEmpty());
    EXPECT_FALSE(ReplyTimer().isActive());
}

TEST_F(ClassicExchange, CoefficientReaderFailureNamesTheCoefficient)
{
    St().LanguageIndex = 2;
    ASSERT_TRUE(openLink(30, 1));
    QString label;
    LinkHook().K300ReadFailed = [&](const QString& t) { label = t; };
    St().RxToK300 = true;
    St().ParIndex = 147;
    SendReadRequest({.kind = ReqKind::Command, .start = 147, .count = 6, .retries = 1});
    frame(4);
    ASSERT_TRUE(WaitUntil([&] { return !label.isEmpty(); }));
    EXPECT_EQ(label, QString("№ 147 - ОШИБКА!!!"));
    // The flag has to be cleared on failure as well, and the label takes its number from ParIndex.
    EXPECT_FALSE(St().RxToK300);
    EXPECT_EQ(errors, std::vector<int>{ErrNoReply});
}

TEST_F(ClassicExchange, ReadTimeOutZeroWaitsWithoutLimit)
{
    ASSERT_TRUE(openLink(0, 6));
    SendReadRequest(kClock);
    EXPECT_EQ(frame(4), hex("020420D9"));
    // With a time-out of 0 the timer is not started, so neither a repeat nor an error can follow,
    // whatever the retries say.
    EXPECT_FALSE(ReplyTimer().isActive());
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    EXPECT_TRUE(errors.empty());
}

// However the line cuts the bytes, the program takes the same replies: a frame
// in many small pieces, and notices and a reply in one piece, end as they do
// byte by byte.
TEST_F(ClassicExchange, HowTheLineCutsTheBytesChangesNothing)
{
    // The time-out must outlast the slowest run: 270 bytes sent singly, each with a wait of about
    // 1 ms. A repeat or a time-out would make the outcomes differ.
    ASSERT_TRUE(openLink(3000, 1));
    struct Outcome {
        QByteArray data;
        std::vector<int> errors;
        std::vector<QByteArray> frames;
        int notices = 0;
        int decoded = 0;
        // The defaulted comparison covers all members, so a difference in data, errors, frames,
        // notices or decode calls is enough to fail.
        bool operator==(const Outcome&) const = default;
    };
    // Sends one request, plays the wire bytes in pieces of the given size and collects what came
    // of it. The fixture's lists and RxData are emptied first, so that each outcome holds this run
    // alone. The hooks are set anew because they capture this call's own counter.
    const auto run = [this](const ReadRequest& request, const QByteArray& wire, int piece) {
        errors.clear();
        rxFrames.clear();
        alarmNotices = 0;
        int decoded = 0;
        LinkHook().CurrentValueReply = [&] { ++decoded; };
        LinkHook().DecodeArchivePage = [&](std::uint8_t, int) { return ++decoded > 0; };
        St().RxData.clear();
        SendReadRequest(request);
        frame(4);
        for (qsizetype at = 0; at < wire.size(); at += piece) {
            reply(wire.mid(at, piece));
            WaitUntil([] { return false; }, piece < 8 ? 1 : 0);   // each piece its own read
        }
        EXPECT_TRUE(WaitUntil([&] { return decoded == 1 && !ReplyTimer().isActive(); }));
        return Outcome{St().RxData, errors, rxFrames, alarmNotices, decoded};
    };

    const QByteArray clock = GoodReply(QByteArray::fromHex("0102030405060708").repeated(4));
    const QByteArray page = GoodReply(QByteArray(256, '\x3C'));
    const ReadRequest pageRequest{.kind = ReqKind::PageA, .start = 0x34, .count = 0, .retries = 1};
    struct Case {
        const char* name;
        ReadRequest request;
        QByteArray wire;
        int notices;
    } cases[] = {
        {"clock", kClock, clock, 0},
        {"page", pageRequest, page, 0},
        {"notice and clock", kClock, kAlarmNotice + clock, 1},
        {"two notices and a page", pageRequest, kAlarmNotice + kAlarmNotice + page, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome byteByByte = run(c.request, c.wire, 1);
        EXPECT_EQ(byteByByte.notices, c.notices);
        // A notice takes 6 bytes and is no part of the payload. For one notice and the clock, 40
        // bytes in all, this takes 32 bytes from offset 7, past the notice and the status.
        EXPECT_EQ(byteByByte.data, c.wire.mid(1 + 6 * c.notices, c.wire.size() - 6 * c.notices - 2));
        EXPECT_TRUE(byteByByte.errors.empty());
        // Size 5 cuts a 6-byte notice before its last byte, while 64 puts the notice and the whole
        // clock reply into one piece.
        for (int piece : {2, 5, 64, int(c.wire.size())}) {
            SCOPED_TRACE(piece);
            EXPECT_TRUE(run(c.request, c.wire, piece) == byteByByte);
        }
    }
}
