/*
 * Reads and writes single dictionary parameters of a device over Modbus. A request is either
 * staged for the one-command dialog or sent at once; sending first records the code, the
 * dictionary index and the expected serial, because a reply is decoded by that shared record.
 * CheckParamReply then judges the bytes gathered in RxBufNewC and passes a read value to the
 * window or a write acknowledgement to the access level step. Flags left in ParamExch tell the
 * valve window and the coefficient reader that an answer came.
 */
#include "newcorr/ParamExchange.h"

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/FzlDialogue.h"
#include "classic/ParamTable.h"
#include "classic/WrRdSpP.h"
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/NewCorLine.h"
#include "newcorr/NcTexts.h"
#include "newcorr/ParamCodec.h"
#include "newcorr/ParamDict.h"
#include "newcorr/RecordDecode.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"

#include <QTimer>
#include <utility>

namespace {
namespace Fn {
enum : std::uint8_t { Read = 3, ReadInput = 4, WriteCoils = 15, Write = 16, Stream = 65 };
}
// Address, function, register, quantity, CRC.
constexpr int kWriteAckBytes = 8;

ProgramState& st() { return St(); }
ParamExchangeState& x() { return ParamExch(); }
std::uint8_t& curIndex() { return NcRec().CurParamIndex; }

// The six bytes every dictionary frame starts with, register and quantity high byte first:
// register 0x0102 with quantity 4 follows the function byte as 01 02 00 04. The CRC is added by
// the callers once the frame is complete.
QByteArray head(std::uint8_t func, int reg, int qty)
{
    QByteArray f;
    f.append(char(DeviceAddress()));
    f.append(char(func));
    f.append(Int16ToBytesBE(quint16(reg)));
    f.append(Int16ToBytesBE(quint16(qty)));
    return f;
}

bool crcClosesReply(const QByteArray& r)
{
    const int len = int(r.size());
    // The length test comes first, so that a very short buffer never leads to a CRC position
    // before its start.
    return len >= 4 && Crc16Modbus(r.constData(), len - 2) == BytesToWord(r, len - 2);
}

// The request is set up the same way for a read and a write.
int beginRequest(int code)
{
    // A read reply names no parameter code, so what is stored here is the only key to its value.
    // Starting another request before the reply has come would decode it as the wrong parameter.
    st().ParIndex = code;
    x().MbRegister = ExpectedSerial();
    const int n = FindParamByCode(code);
    // The index is kept in one byte and must therefore stay below 256; 0 stands for a code that is
    // not in the dictionary.
    curIndex() = std::uint8_t(n);
    return n;
}

void send(const QByteArray& frame, bool once)
{
    SendCorrRequest(true, NcReq::Modbus, frame);
    // Written for every frame, so the next ordinary request takes back the single sending of a
    // password.
    NcLine().SingleSend = once;
}

// The value of a read reply with everything the window takes from it.
DecodedParam decodeReply(int start, int size, const QByteArray& data)
{
    const int n = curIndex();
    // The start position counts from 1: a start of 5 takes the value from offset 4.
    const DecodedParam d = DecodeParamBytes(n, data.mid(start - 1, size));
    if (d.choice)
        x().LastChoiceValue = d.raw;
    if (ParamValueType(n) == 19) {
        // A short reply is filled with zeros to eight bytes, which keeps the second group of four
        // readable. That group is doubled to give the opening time, so a stored 15 is shown as 30.
        const QByteArray value = data.mid(start - 1, 8).leftJustified(8, '\0');
        x().ValveOpenTime = BytesToUInt32(value, 4) * 2;
        CorrWin().setText(QStringLiteral("lTimeVent"), QString::number(x().ValveOpenTime));
        // The state bit counts only while the valve window is open; the opening time above is kept
        // either way.
        if (st().ValveWinOpen) {
            x().ValveStateRead = true;
            x().ValveOpenBit = std::uint8_t(d.raw & 1);
        }
    }
    return d;
}

bool calibrationCode(int code) { return code >= 83 && code <= 110; }

// A calibration coefficient is read as eight value bytes; the second four
// are its word.
void keepCoefficient()
{
    const int code = St().ParIndex;
    if (!calibrationCode(code))
        return;
    const QByteArray& data = x().MbReplyData;
    // Without eight bytes there is no coefficient behind the serial. FzlReadAnswered is not raised
    // then, so nobody takes the old word for a fresh answer.
    if (data.size() < 8) {
        ErrorBox(NcText(NcMsg::CoefError) + QString::number(code));
        return;
    }
    // Code 83 fills slot 1 and code 110 slot 28. The array must reach at least that far.
    St().ParWords[std::size_t(code - 82)] = data.mid(4, 4);
    x().FzlReadAnswered = true;
}

// The serial of the read reply is the expected one.
bool replySerialMatches()
{
    const QByteArray& d = x().MbReplyData;
    // ExpectedSerial gives 0 when the window shows no number, and then only a reply with serial 0
    // matches.
    return d.size() >= 4 && BytesToUInt32(d) == x().MbRegister;
}

void showReadReply()
{
    const int n = curIndex();
    const QByteArray& data = x().MbReplyData;
    keepCoefficient();
    // Position 5 skips the four serial bytes in front of the value.
    const DecodedParam d = decodeReply(5, ReadValueSize(n), data);
    ReadParamValue v;
    v.text = d.text;
    // Type 5 keeps its full length; the raw bytes of the other types are cut or zero-filled to
    // exactly four.
    v.raw = ParamValueType(n) == 5 ? data.mid(4, ReadValueSize(n)) : data.mid(4, 4).leftJustified(4, '\0');
    v.choiceCode = int(d.raw & 0xFF);
    v.byteValue = std::uint8_t(d.raw & 0xFF);
    v.dateText = d.dateText;
    v.timeText = d.timeText;
    ShowReadParam(st().ParIndex, v);
}

void finishException(std::uint8_t code)
{
    st().UserStop = true;
    SetParamEditability(0);
    x().MbExcCode = code;
    x().ModbusErrCode = ModbusErrorPosition(code);
    CorrTimer().tErrRS_MB.start();
    NewCorrReplyTimer().stop();
    st().RxBufNewC.clear();
    // The Request functions clear this flag; raising it on a refusal too marks the command as
    // ended, not as successful.
    NcLine().SpPWriteDone = true;
}

// Runs after the echo of the write has been matched. Stopping the timer comes first, so that the
// time-out does not repeat a write the device has already accepted.
void writeAcknowledged()
{
    NewCorrReplyTimer().stop();
    st().RxBufNewC.clear();
    const int code = ParCmd().ParCode;
    // In edition 0 an ordinary write starts tRdSpecParam; a password entry does not.
    if (st().Edition == 0 && !IsPasswordEntryCode(code))
        CorrTimer().tRdSpecParam.start();
    ApplyPasswordLevel();
    if (st().ValveWinOpen && code == ParCodes::ValveCommand)
        x().ValveWriteAck = true;
    if (calibrationCode(st().ParIndex))
        x().FzlWriteAnswered = true;
}
} // namespace

ParamExchangeState& ParamExch()
{
    static ParamExchangeState s;
    return s;
}

ParamExchangeHooks& ParamExchHook()
{
    static ParamExchangeHooks h;
    return h;
}

bool IsPasswordEntryCode(int code)
{
    switch (code) {
    case ParCodes::OperatorA: case ParCodes::OperatorB: case ParCodes::OperatorC:
    case ParCodes::Administrator: case ParCodes::Verifier:
        return true;
    default:
        return false;
    }
}

std::uint32_t ExpectedSerial()
{
    bool ok = false;
    const quint32 v = StripSpaces(CorrWin().text(QStringLiteral("StaticText1"))).toUInt(&ok);
    return ok ? v : 0;
}

std::optional<QByteArray> BuildParamReadFrame(int code)
{
    const int n = FindParamByCode(code);
    if (n == 0)
        return std::nullopt;
    const ParDictEntry& e = ParamDictEntry(n);
    return AppendCrc16(head(Fn::Read, e.reg, e.qty));
}

std::optional<QByteArray> BuildParamWriteFrame(int code, const QString& valueText, std::uint32_t serial)
{
    const int n = FindParamByCode(code);
    if (n == 0)
        return std::nullopt;
    const std::optional<QByteArray> value = EncodeParamValue(n, valueText);
    if (!value)
        return std::nullopt;
    // The byte count in the frame is twice the quantity and spans serial and value together. With
    // a quantity of 4 it is 8: four bytes of serial and four of value.
    const int qty = WriteQuantity(n, int(value->size()));
    QByteArray f = head(Fn::Write, ParamDictEntry(n).reg, qty);
    f.append(char(2 * qty));
    f.append(UInt32ToBytes(serial));
    f.append(*value);
    return AppendCrc16(f);
}

void RequestParamRead(int code)
{
    ParamCmdState& p = ParCmd();
    p.ParWrite = false;
    NcLine().SpPWriteDone = false;
    p.ParValueText = ParamDisplayName(FindParamByCode(code));
    p.ParCode = code;
    ShowParamCmdDialog();
}

void RequestParamWrite(int code, const QString& valueText)
{
    ParamCmdState& p = ParCmd();
    p.ParWrite = true;
    // Cleared before the checks below, so a refused write leaves it false, while the code and
    // texts of the previous command stay in place.
    NcLine().SpPWriteDone = false;
    const int n = FindParamByCode(code);
    if (n == 0)
        return;
    // A value its type cannot carry is refused before anything goes out.
    if (!EncodeParamValue(n, valueText)) {
        ErrorBox(CorrText(CorrWindowRow::MsgBadValue) + ParamDisplayName(n));
        return;
    }
    p.ParValueText = ParamDisplayName(n);
    p.ParCode = code;
    p.ParWriteText = valueText;
    ShowParamCmdDialog();
}

bool SendParamRead(int code)
{
    const std::optional<QByteArray> frame = BuildParamReadFrame(code);
    // The request record changes even when there is no frame; for an unknown code the current
    // index is then 0.
    beginRequest(code);
    if (!frame)
        return false;
    send(*frame, false);
    return true;
}

bool SendParamWrite(int code, const QString& valueText)
{
    // Has to come before the frame is built, since it stores the serial that the frame carries.
    beginRequest(code);
    const std::optional<QByteArray> frame = BuildParamWriteFrame(code, valueText, x().MbRegister);
    if (!frame)
        return false;
    // A password entry must never reach the device twice.
    send(*frame, IsPasswordEntryCode(code));
    return true;
}

// Called on whatever has arrived so far. False can mean that more bytes are awaited, that the
// frame was not for this request, or that an exception ended it; true means that the reply was
// taken out of the buffer or acknowledged.
bool CheckParamReply()
{
    QByteArray& r = st().RxBufNewC;
    const int len = int(r.size());
    // Five bytes are the length of an exception reply: address, function, code and two of CRC.
    if (len < 5)
        return false;
    NewCorLineState& nc = NcLine();
    const std::uint8_t addr = std::uint8_t(r.at(0));
    const std::uint8_t func = std::uint8_t(r.at(1));
    x().MbReplyAddr = addr;
    x().MbReplyFunc = func;
    if (addr != nc.MbAddr)
        return false;
    const bool crcOk = crcClosesReply(r);
    if (func != nc.MbFunc && crcOk) {
        // An exception reply repeats the function with its top bit set: 0x83 followed by 2 is
        // exception 2 to a function 3 request.
        if (func & 0x80) {
            finishException(std::uint8_t(r.at(2)));
        } else {
            // A whole frame of another request is no reply to this one: it
            // goes, and the time-out repeats the request.
            r.clear();
        }
        return false;
    }
    // A reply whose CRC does not close it may still be growing.
    if (!crcOk)
        return false;
    // During a table read a frame with a good CRC is enough to mark the command done, before its
    // content is looked at.
    if (st().ParTableRead)
        nc.SpPWriteDone = true;
    switch (func) {
    case Fn::Read: {
        // The count covers serial and value. With a count of 8 the whole reply has 13 bytes: three
        // of head, eight of data, two of CRC.
        const int n = std::uint8_t(r.at(2));
        // A zero byte after a reply leaves the CRC over the whole right: only
        // a reply of its own length counts.
        if (len != n + 5)
            return false;
        // The time-out ends before the serial is compared, so a reply from another device is not
        // asked for again; it starts tNoNumCorr and still counts as taken.
        NewCorrReplyTimer().stop();
        x().MbReplyData = r.mid(3, n);
        r.clear();
        if (replySerialMatches())
            showReadReply();
        else
            CorrTimer().tNoNumCorr.start();
        return true;
    }
    case Fn::Write:
        // Only the acknowledgement of this write counts (its register and
        // quantity echoed): a stale one must not open an access level.
        if (len < kWriteAckBytes)
            return false;
        if (r.mid(2, 4) != nc.NewCRequestFrame.mid(2, 4)) {
            r.clear();
            return false;
        }
        writeAcknowledged();
        return true;
    case Fn::ReadInput:
        // Functions 4 and 15 matter only during identification. They raise a flag and leave the
        // buffer and the return value as if nothing had been taken.
        if (st().RxToIdent) {
            st().RxToFzlNewC = true;
            CallHook(ParamExchHook().storeCalRegsReply, r.mid(3, len - 5));
        }
        return false;
    case Fn::WriteCoils:
        if (st().RxToIdent)
            st().RxToFzlNewC = true;
        return false;
    case Fn::Stream: {
        // Here the count stands one byte later than in a read reply: four bytes of head, the data
        // and two of CRC, so a count of 10 needs 16 bytes.
        const int m = std::uint8_t(r.at(3));
        if (len < m + 6)
            return false;
        NewCorrReplyTimer().stop();
        st().RxData = r.mid(4, m);
        r.clear();
        return true;
    }
    default:
        return false;
    }
}

QString CheckReadReply()
{
    if (!replySerialMatches())
        return {};
    const int n = curIndex();
    const QByteArray& data = x().MbReplyData;
    // Decodes directly and not through decodeReply, so the kept choice value and the valve fields
    // do not change.
    return DecodeParamBytes(n, data.mid(4, ReadValueSize(n))).text;
}

QString DecodeParamValue(int start, int size, const QByteArray& data) { return decodeReply(start, size, data).text; }

void ApplyPasswordLevel()
{
    const int n = curIndex();
    std::uint8_t level = 0;
    // These are dictionary indices, not parameter codes. An index without a case returns early and
    // leaves the editability alone; 120 only reports the valve write.
    switch (n) {
    case 78: case 79: case 80: level = 1; break;
    case 81: level = 3; break;
    case 82: level = 4; break;
    case 120: x().ValveWriteAck = true; return;
    default: return;
    }
    SetParamEditability(level);
    // While either of these two windows is open the level changes but the exchange window is not
    // asked to close.
    if (!st().DgfWinOpen && !st().FzlPassWinOpen)
        CallHook(ParamExchHook().closeExchangeWindow);
}

bool CheckPasswordEntered()
{
    if (Cls().AccessLevel != 0)
        return true;
    ErrorBox(NcText(NcMsg::NeedPassword));
    return false;
}

void ClearPasswordFlags() { x().PassLevelFlags.fill(false); }

void SendTestInputRead()
{
    x().MbRegister = ExpectedSerial();
    QByteArray f;
    // The address is fixed at 1 here; DeviceAddress() is not used.
    f.append(char(1));
    f.append(char(Fn::ReadInput));
    f.append(Int16ToBytesBE(0x0500));
    f.append(Int16ToBytesBE(8));
    send(AppendCrc16(f), false);
}

QByteArray BuildTestFrame42() { return AppendCrc16(QByteArray::fromHex("004203010000")); }

QString ModbusErrorDisplayText(int code)
{
    // A code without a table position is shown as a number: 200 would read 0xC8.
    if (ModbusErrorPosition(code) == 0)
        return QStringLiteral("0x") + IntToHexDigits(code & 0xFF, 2);
    return ModbusErrorText(code);
}

void RegisterParamExchange()
{
    NewCorParamSeams& p = NewCorParam();
    p.RequestParamRead = RequestParamRead;
    p.RequestParamWrite = RequestParamWrite;
    p.SendParamRead = [](int code) { SendParamRead(code); };
    p.SendParamWrite = [](int code, const QString& text) { SendParamWrite(code, text); };
    // Taking an answer also clears it, so each one is reported once, however often the caller
    // asks.
    p.TakeCoefReadAnswer = [] { return std::exchange(x().FzlReadAnswered, false); };
    p.TakeCoefWriteAnswer = [] { return std::exchange(x().FzlWriteAnswered, false); };
    ParamExchHook().storeCalRegsReply = StoreCalRegsReply;

    CorrectHooks& c = CorrHook();
    c.rereadDictionaryParam = [] { SendParamRead(ParCmd().ParCode); };
    c.modbusError = [] {
        return ModbusErrorInfo{ModbusErrorDisplayText(x().MbExcCode), ParCmd().ParCode, ParCmd().ParValueText,
                               ParamDictEntry(curIndex()).reg};
    };

    ClassicSeam().clearNewCorPasswordFlags = ClearPasswordFlags;

    NcRecordSeams& r = NcRecSeam();
    r.FindParamByRegister = [](std::uint16_t reg) { return FindParamByRegister(reg); };
    r.ParamDisplayName = ParamDisplayName;
    r.ParamValueType = ParamValueType;
    r.DecodeParamValue = [](int index, const QByteArray& value) { return DecodeParamBytes(index, value).text; };
}
