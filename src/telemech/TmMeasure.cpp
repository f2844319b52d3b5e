/*
 * Builds the Modbus requests for the current values, the volume counters and the coil commands,
 * checks the replies and shows the results. A check finds a valid frame at the end of RxBufNewC,
 * stops the reply timer and leaves the payload in RxData, from which the Show functions read. The
 * two tick() machines share TmStep, TmReplyOk and TmCounterKind in the program state, so only one
 * read can run at a time, and TmStep must be 0 when it starts. Neither machine runs the checks
 * itself; each waits until TmReplyOk is set.
 */
#include "telemech/TmMeasure.h"

#include "classic/CorrView.h"
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/LinkReady.h"
#include "link/NewCorLine.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"
#include "telemech/TmSheet.h"
#include "telemech/TmSheetTexts.h"

#include <QTimer>
#include <cmath>

namespace {

constexpr std::uint8_t kReadInput = 0x04;
constexpr std::uint8_t kWriteCoils = 0x0F;
constexpr std::uint16_t kValuesStart = 0x0300;
constexpr int kValueCount = 36;
constexpr int kValueBytes = 4 * kValueCount;

// The checksum is appended last because it covers the address byte as well as the body.
QByteArray withAddress(const QByteArray& body)
{
    return AppendCrc16(QByteArray(1, char(TmSlaveAddress)) + body);
}

void putWord(QByteArray& b, std::uint16_t w)
{
    // Modbus sends the high byte of a word first: 0x0402 goes out as 04 02.
    b += char(w >> 8);
    b += char(w & 0xFF);
}

QByteArray readBody(std::uint16_t start, std::uint16_t count)
{
    QByteArray b(1, char(kReadInput));
    putWord(b, start);
    putWord(b, count);
    return b;
}

// The byte count is taken from the data, so the caller must pass one byte for each eight coils
// begun: 32 coils need 4 bytes, and a single coil needs 1.
QByteArray coilsFrame(std::uint16_t start, std::uint16_t coils, const QByteArray& data)
{
    QByteArray b(1, char(kWriteCoils));
    putWord(b, start);
    putWord(b, coils);
    b += char(data.size());
    b += data;
    return withAddress(b);
}

void send(const QByteArray& frame) { SendCorrRequest(true, NcReq::Modbus, frame); }

// The common part of the three checks.  The reply is looked for at the end of
// the buffer, so that bytes of a refused frame (another address, a broken
// CRC) before it do not hide it; `length` is the reply's whole length, the
// payload starts after the byte count.
bool takeFrame(int length, int payload, bool (*fits)(const QByteArray& frame))
{
    const QByteArray& buf = St().RxBufNewC;
    if (buf.size() < length)
        return false;
    const QByteArray frame = buf.right(length);
    ParamExchangeState& x = ParamExch();
    // Address and function are recorded before any test, so they also describe a frame that is
    // then refused.
    x.MbReplyAddr = std::uint8_t(frame.at(0));
    x.MbReplyFunc = std::uint8_t(frame.at(1));
    // The comparison is with the line's MbAddr, not with the constant the requests are built from;
    // the two must agree for a reply to pass.
    if (x.MbReplyAddr != NcLine().MbAddr)
        return false;
    // The checksum covers everything but the two bytes that hold it.
    if (Crc16Modbus(frame.constData(), length - 2) != BytesToWord(frame, length - 2))
        return false;
    if (!fits(frame))
        return false;
    // Reached only by an accepted reply; a refused frame leaves the time-out running, and the rest
    // of the answer may still come.
    NewCorrReplyTimer().stop();
    St().RxData = frame.mid(3, payload);
    return true;
}

// A read reply of its full length only: a chance CRC match inside a partial
// buffer never passes.
bool readReplyFits(const QByteArray& frame)
{
    // The byte count must equal the frame without address, function, count and the two checksum
    // bytes: 149 - 5 = 144 for the current values.
    return std::uint8_t(frame.at(1)) == kReadInput && std::uint8_t(frame.at(2)) == frame.size() - 5;
}

const TmCounterRegister* counterOf(int kind)
{
    // Kinds count from 1 and the table from 0. Callers must test for null, which stands for a kind
    // outside the table.
    return kind >= 1 && kind <= int(TmCounterRegisters.size()) ? &TmCounterRegisters[std::size_t(kind - 1)]
                                                                : nullptr;
}

// Four decimals with the trailing zeros gone: rounded to four, then written
// with the six decimals whose trailing zeros FormatReal drops.
QString singleText(const QByteArray& payload, int at)
{
    // For example, 1.23456 becomes 12345.6, rounds to 12346 and is shown as 1.2346.
    const double v = FiniteOrZeroSingle(BytesToSingle(payload, at));
    return FormatReal(std::round(v * 1e4) / 1e4, 10, 6);
}

QString hexWordText(std::uint32_t w) { return QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')).toUpper(); }

// sgParMetTM rows of the unit's own values, by value index.
int parameterRow(int index)
{
    // Rows count from 1, and 0 means that the value has no row. The titles below follow the same
    // order, so a new row needs an entry in both.
    switch (index) {
    case 10: return 1;
    case 11: return 2;
    case 12: return 3;
    case 13: return 4;
    case 16: return 5;
    case 32: return 6;
    case 35: return 7;
    default: return 0;
    }
}

const TmRow kParameterTitles[] = {TmRow::MetBattery, TmRow::MetIndicator, TmRow::MetCpuTemp, TmRow::MetExtSource,
                                  TmRow::MetBatteryLife, TmRow::MetCurState, TmRow::MetPrevState};

} // namespace

const std::array<TmCounterRegister, 6> TmCounterRegisters = {{
    {0x0400, 0x50, "leVh_1"},
    {0x0402, 4, "leVh_2"},
    {0x0418, 4, "leVd_1"},
    {0x041A, 4, "leVd_2"},
    {0x0448, 4, "leVsum_1"},
    {0x044C, 4, "leVsum_2"},
}};

// clang-format off
const std::array<std::int8_t, 36> TmCurrentValueKinds = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, -1,
    1, 1, 1, 1, -1, -1, 1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, 3, -1, -1, 3,
};
// clang-format on

QByteArray CurrentValuesFrame() { return withAddress(readBody(kValuesStart, 2 * kValueCount)); }

// One coil travels in one data byte, while the two commands after it clear 32 coils with four zero
// bytes.
QByteArray ZeroPressureFrame() { return coilsFrame(0x0500, 1, QByteArray(1, char(TmZeroPressureCoilOn))); }
QByteArray EraseVolumesFrame() { return coilsFrame(0x0300, 32, QByteArray(4, '\0')); }
QByteArray ResetStateFrame() { return coilsFrame(0x0400, 32, QByteArray(4, '\0')); }

QByteArray CounterRequestBody(int kind)
{
    const TmCounterRegister* c = counterOf(kind);
    return c ? readBody(c->start, c->count) : QByteArray();
}

QByteArray CounterRequestFrame(int kind)
{
    const QByteArray body = CounterRequestBody(kind);
    return body.isEmpty() ? QByteArray() : withAddress(body);
}

void SendCurrentValuesRequest() { send(CurrentValuesFrame()); }

void SendCounterRequest()
{
    // An unknown kind gives an empty frame, and then nothing is sent.
    const QByteArray frame = CounterRequestFrame(St().TmCounterKind);
    if (!frame.isEmpty())
        send(frame);
}

bool CheckCurrentValuesReply() { return takeFrame(5 + kValueBytes, kValueBytes, readReplyFits); }

bool CheckCounterReply()
{
    // The length follows from the kind asked for: kind 1 reads 0x50 = 80 registers, so its reply
    // has 5 + 160 = 165 bytes; the other kinds read 4 registers and get 13. Only the first four
    // payload bytes are kept. TmCounterKind must therefore not change while a reply is awaited.
    const TmCounterRegister* c = counterOf(St().TmCounterKind);
    return c && takeFrame(5 + 2 * c->count, 4, readReplyFits);
}

bool CheckCoilReply()
{
    ProgramState& st = St();
    // Cleared at each check, so a refusal of an earlier command is not carried over to this one.
    st.TmCmdRefused = false;
    const QByteArray& buf = st.RxBufNewC;
    if (buf.size() < 5)
        return false;
    // The echo of the request is eight bytes, an exception reply five.
    if (takeFrame(8, 4, [](const QByteArray& f) { return (std::uint8_t(f.at(1)) & 0x80) == 0; }))
        return true;
    // The high bit of the function code marks an exception. It still counts as a reply, so the
    // wait ends and TmCmdRefused tells the outcome.
    if (!takeFrame(5, 4, [](const QByteArray& f) { return (std::uint8_t(f.at(1)) & 0x80) != 0; }))
        return false;
    st.TmCmdRefused = true;
    return true;
}

void ShowTmCurrentValues(const QByteArray& payload)
{
    ProgramState& st = St();
    TmSheet& sheet = TmWin();
    const TmSensorConfig& config = TmConfig();
    // A short payload shows only the values that are there in full, four bytes each.
    for (int i = 0; i < kValueCount && 4 * i + 4 <= payload.size(); ++i) {
        const int kind = TmCurrentValueKinds[std::size_t(i)];
        if (kind == TmValueKind::Hidden)
            continue;
        const int at = 4 * i;
        // Values 0..8 belong to sensors 1..9. Whether the number appears depends on the sensor's
        // configured kind being other than 0.
        if (i <= 8) {
            sheet.sgMetSens_TM.setCell(i + 1, 2,
                                       ValueOrDitto(config.TmSensorKinds[std::size_t(i + 1)] != 0,
                                                    singleText(payload, at)));
            continue;
        }
        const int row = parameterRow(i);
        if (row == 0)
            continue;
        QString text;
        if (kind == TmValueKind::HexWord) {
            // Only values 32 and 35 are of this kind, so whatever is not 32 is the previous state.
            const std::uint32_t w = BytesToUInt32(payload, at);
            (i == 32 ? st.TmStateCurrent : st.TmStatePrevious) = w;
            text = hexWordText(w);
        } else {
            text = singleText(payload, at);
        }
        sheet.sgParMetTM.setCell(row, 1, TmText(kParameterTitles[row - 1]));
        sheet.sgParMetTM.setCell(row, 2, text);
    }
    sheet.changed();
}

void ShowCounterValue()
{
    const TmCounterRegister* c = counterOf(St().TmCounterKind);
    // With fewer than four bytes, or an unknown kind, the field keeps its old text.
    if (c && St().RxData.size() >= 4)
        CorrWin().setText(QString::fromLatin1(c->field), QString::number(BytesToUInt32(St().RxData, 0)));
}

bool TmReplyWaitAbandoned() { return St().ModStopReq || St().StepError; }

namespace {
// Steps 0 and 1 of both reads: one tick of grace, then the link's guards
// and the first request.
bool beginRead(void (*firstRequest)())
{
    ProgramState& st = St();
    // The first tick only moves the step on; the request goes out on the second.
    if (st.TmStep == 0) {
        st.TmStep = 1;
        return true;
    }
    if (!CheckLinkReady())
        return false;
    st.IsNewCor = true;
    firstRequest();
    st.TmStep = 2;
    return true;
}

enum class Reply { Waiting, Abandoned, Arrived };
Reply replyState()
{
    // Tested before TmReplyOk, so a reply that comes together with a stop request is not shown.
    if (TmReplyWaitAbandoned())
        return Reply::Abandoned;
    return St().TmReplyOk ? Reply::Arrived : Reply::Waiting;
}
} // namespace

bool TmCurrentValuesRead::tick()
{
    ProgramState& st = St();
    // The callback runs after the link check has passed, so a link that is not ready ends the read
    // with no request sent and no routing flag raised.
    if (st.TmStep < 2)
        return beginRead([] {
            SendCurrentValuesRequest();
            St().RxToTmArc = true;
        });
    const Reply r = replyState();
    // Waiting keeps the ticks coming; an abandoned wait ends the read.
    if (r != Reply::Arrived)
        return r == Reply::Waiting;
    ShowTmCurrentValues(st.RxData);
    st.TmStep = 3;
    return false;
}

bool TmCounterRead::tick()
{
    ProgramState& st = St();
    // Kind and TmReplyOk are set before sending, as the request is built from the kind. The
    // routing flags then direct the replies to the counter check instead of the page check.
    if (st.TmStep < 2)
        return beginRead([] {
            ProgramState& s = St();
            s.TmCounterKind = 1;
            s.TmReplyOk = false;
            SendCounterRequest();
            s.RxToTmArc = false;
            s.RxToTmCur = true;
        });
    if (st.TmStep == 2) {
        const Reply r = replyState();
        if (r != Reply::Arrived)
            return r == Reply::Waiting;
        NewCorrReplyTimer().stop();
        ShowCounterValue();
        st.TmStep = 3;
        return true;
    }
    // Step 3 runs on the tick after a value was shown. Once kind 6 is done, 6 >= 6 ends the read.
    if (st.TmCounterKind >= TmCounterRegisters.size())
        return false;
    st.TmCounterKind += 1;
    // Without this the previous counter's reply would pass for the answer to the new request.
    st.TmReplyOk = false;
    SendCounterRequest();
    st.TmStep = 2;
    return true;
}
