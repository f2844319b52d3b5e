/*
 * Builds request frames, sends them with timed repeats, and checks and hands on the answers.
 * SendModuleCommand builds a frame and passes it to SendQnsFrame, which starts the resend timer;
 * received bytes gather in ModRxBuf until CheckModuleAnswer accepts them, and CollectModuleAnswer
 * then stops the timer and reacts by command. The outcome is left in the shared program state:
 * ModAnswerOk for an accepted answer, ModNoAnswer when the repeats run out or the port refuses.
 * One request is pending at a time, because the buffer, the saved frame and these flags exist
 * once.
 */
#include "link/ModuleFrame.h"

#include "common/Checksum.h"
#include "common/NumConv.h"
#include "link/CsdGprsTable.h"
#include "link/LinkHooks.h"
#include "link/LinkTexts.h"
#include "link/ReceiveDispatch.h"
#include "link/ModuleTexts.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "link/SimNumberJob.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModuleMakerData.h"
#include "shell/ProgramState.h"

#include <QTimer>
#include <numeric>

ModuleHooks& ModHook()
{
    static ModuleHooks h;
    return h;
}

// Adds sizes 0 to n. For n = 3 that is 1 + 4 + 2 + 2 = 9, so the answer code is byte 9, at offset
// 8; for n = 10 the sum is 32, the last byte of the head.
std::uint8_t ModuleFieldPos(int n)
{
    return std::uint8_t(std::accumulate(ModHeadFieldSizes.begin(), ModHeadFieldSizes.begin() + n + 1, 0));
}

namespace {
// 0-based offsets of the head fields the program fills or reads.
int at(int field) { return ModuleFieldPos(field) - 1; }
enum Field : int { Length = 1, AnswerCode = 3, TaskValue = 4, CmdIndex = 5, TaskNum = 6, Phone = 8, Command = 10 };

// Replaces as many bytes as it writes, so the head keeps its size and later fields do not shift.
void put(QByteArray& frame, int field, const QByteArray& bytes) { frame.replace(at(field), bytes.size(), bytes); }
} // namespace

QByteArray BuildModuleHead(std::uint8_t code)
{
    QByteArray head = ModRequestTag + QByteArray(ModHeadSize - ModRequestTag.size(), '\0');
    if (code != ModCmd::Start && code != ModCmd::ModemStop) {
        const ProgramState& st = St();
        head[at(AnswerCode)] = char(st.ModAnswerCode);
        put(head, TaskValue, UInt32ToBytes(st.ModTaskValue));
        head[at(CmdIndex)] = char(st.ModCmdIndex);
        head[at(TaskNum)] = char(st.ModTaskNum);
    }
    head[at(Command)] = char(code);
    return head;
}

QByteArray ModulePayload(std::uint8_t code, const QByteArray& block)
{
    const ProgramState& st = St();
    switch (code) {
    case ModCmd::ModemLog:
        // The explicit length of 5 keeps the zero bytes, at which a plain C string would end.
        return st.ModemLogOn ? QByteArray(5, '\0') : QByteArray("\x03\0\0\0\0", 5);
    case ModCmd::Restart:
        if (const auto guard = LoadModMakerData().guardByte)
            return QByteArray().append(char(*guard)).append(char(~*guard));
        return {};
    case ModCmd::FlowSettings:
    case ModCmd::PortSpeeds:
        return block;
    case ModCmd::SimNumber:
        return SimJob().SimUssdText;
    case ModCmd::Unlock: {
        QByteArray head = BuildModuleHead(code);
        // UnlockBlock gets a head with its length already filled in: 32 + 126 + 2 = 160.
        put(head, Length, Int16ToBytes(ModHeadSize + 2 * 63 + 2));
        return UnlockBlock(head);
    }
    case ModCmd::WritePage:
        return Int16ToBytes(st.ModWritePage) + st.CsdGprsText;
    case ModCmd::ReadPage:
        return Int16ToBytes(st.ModReadPage);
    default:
        return {};
    }
}

QByteArray BuildModuleFrame(std::uint8_t code, const QByteArray& block)
{
    const QByteArray payload = ModulePayload(code, block);
    // An empty payload means a refusal for these two commands only; others are sent as a bare head
    // with its CRC.
    if (payload.isEmpty() && (code == ModCmd::Restart || code == ModCmd::Unlock))
        return {};
    QByteArray frame = BuildModuleHead(code) + payload;
    // The 2 counts the CRC that is still to be appended, so a bare head gives 34. The length must
    // be in place before the CRC is computed, since the CRC covers it.
    put(frame, Length, Int16ToBytes(quint16(frame.size() + 2)));
    return AppendCrc16(frame);
}

int ModResendIntervalMs()
{
    if (St().ContrModOpen)
        return 1000;
    return LinkCfg().cbModem_MB ? 7000 : 700;
}

QTimer& ModResendTimer()
{
    static QTimer* t = nullptr;
    return LinkTimer(t, 1000, ModResendTimeout);
}

// False has two causes that callers can tell apart: a frame that cannot be built returns before
// the request flags are touched, while a port refusal leaves ModNoAnswer raised.
bool SendModuleCommand(std::uint8_t code, const QByteArray& block)
{
    ProgramState& st = St();
    st.RxBuf.clear();
    const QByteArray frame = BuildModuleFrame(code, block);
    if (frame.isEmpty()) {
        if (code == ModCmd::Restart) {
            ErrorBox(ModText(ModMsg::NoGuardByte));
            return false;
        }
        const QString broken = LoadModMakerData().brokenUnlockLine;
        ErrorBox(broken.isEmpty() ? ModText(ModMsg::NoUnlockBlock) : ModText(ModMsg::BrokenUnlockLine) + broken);
        return false;
    }
    st.ModNoAnswer = false;
    // Cleared before sending, or the previous answer would pass for the answer to this request.
    st.ModAnswerOk = false;
    st.ModCmdHead = frame;
    // Reset here and not in SendQnsFrame, which the repeats also go through.
    st.ModResendCount = 0;
    ModResendTimer().setInterval(ModResendIntervalMs());
    const bool sent = SendQnsFrame(st.ModCmdHead);
    CallHook(LinkHook().LogTxFrame, st.ModCmdHead);
    return sent;
}

bool SendQnsFrame(const QByteArray& frame)
{
    ProgramState& st = St();
    st.ModNoAnswer = false;
    // Drops any partial answer; its bytes would stand before the new answer and make the check
    // fail.
    st.ModRxBuf.clear();
    st.ModLastSend = frame;
    if (!PortSend(frame)) {
        ErrorBox(ComPortErrorText());
        // Nothing will answer a frame that never left: the waiting sequence
        // ends at its next step instead of waiting for a stop key.
        st.ModNoAnswer = true;
        return false;
    }
    ModResendTimer().start();
    return true;
}

void ModResendTimeout()
{
    ProgramState& st = St();
    ModResendTimer().stop();
    st.ModResendCount += 1;
    st.ModCommErrors += 1;
    // The limit counts the first send too: with 3, the first two timeouts send again and the third
    // gives up.
    if (st.ModResendCount < NcLine().RsRepeatLimit) {
        if (st.TaskWinOpen)
            CallHook(ModHook().TaskWriteProgress);
        SendQnsFrame(st.ModCmdHead);
        return;
    }
    st.ModNoAnswer = true;
}

bool CheckModuleAnswer()
{
    ProgramState& st = St();
    const QByteArray& buf = st.ModRxBuf;
    if (buf.size() < ModMinFrame || !buf.startsWith(ModAnswerTag))
        return false;
    const int length = BytesToWord(buf, at(Length));
    // The buffer must be exactly as long as the frame says, and recomputing the CRC over all but
    // the last two bytes must give the same frame. Until both hold, no field of the state is
    // changed.
    if (length != buf.size() || AppendCrc16(buf.left(length - 2)) != buf)
        return false;
    st.ModAnswerOk = true;
    st.ModAnswerCode = std::uint8_t(buf.at(at(AnswerCode)));
    st.ModTaskValue = BytesToUInt32(buf, at(TaskValue));
    st.ModCmdIndex = std::uint8_t(buf.at(at(CmdIndex)));
    st.ModTaskNum = std::uint8_t(buf.at(at(TaskNum)));
    st.ModAnswerCmd = std::uint8_t(buf.at(at(Command)));
    // With a zero task value the phone number from an earlier answer is kept.
    if (st.ModTaskValue != 0)
        st.ModPhoneNumber = BytesToUInt32(buf, at(Phone));
    // The payload lies between head and CRC: a 40-byte answer carries 6 bytes.
    st.ModAnswerData = buf.mid(ModHeadSize, length - ModMinFrame);
    return true;
}

namespace {
void reactToPageRead()
{
    ProgramState& st = St();
    ModuleHooks& h = ModHook();
    if (st.TaskReadDone)
        return;
    if (st.CsdGprsSupported) {
        st.ModAck = true;
        return;
    }
    // The port-speed window waits on ModAnswerOk itself.
    if (st.SetRsOpen)
        return;
    if (st.FlouTOpen)
        CallHook(h.FlowPageTimer);
    else if (st.TaskWinOpen)
        CallHook(h.TaskPageRead);
}
} // namespace

// Answers may arrive in pieces, so a failed check just waits for more. The timer keeps running
// meanwhile, and a resend empties the buffer.
void CollectModuleAnswer(const QByteArray& chunk)
{
    ProgramState& st = St();
    ModuleHooks& h = ModHook();
    st.ModRxBuf += chunk;
    if (!st.ModRxBuf.contains(ModAnswerTag) || !CheckModuleAnswer())
        return;
    ModResendTimer().stop();
    if (st.ModWrRdMode != 0)
        CallHook(h.WrRdStepTimer);
    switch (st.ModAnswerCmd) {
    case ModCmd::Ident:
        st.ModIdentReceived = true;
        st.ModIdentText = st.ModAnswerData;
        if (st.FlouTOpen)
            CallHook(h.FlowVersionTimer);
        else if (!st.ContrModOpen && st.TaskWinOpen && st.TaskReadOn)
            CallHook(h.TaskVersionTimer);
        break;
    case ModCmd::ModemLog:
        // Cleared by the answer to switching on as well; RunModemControlStart raises it again
        // afterwards.
        st.ModemLogOn = false;
        break;
    case ModCmd::Flags:
        CallHook(h.DecodeFlagAnswer);
        break;
    case ModCmd::Telemetry:
        CallHook(h.DecodeTelemetryAnswer);
        break;
    case ModCmd::FlowSettings:
        CallHook(h.FlowWriteTimer);
        break;
    case ModCmd::SimNumber:
        st.ModAck = true;
        st.RxToSimWriter = true;
        st.ModRxBuf.clear();
        break;
    case ModCmd::PortSpeeds:
        CallHook(h.PortSpeedAck);
        st.ModAck = true;
        break;
    case ModCmd::PassWrQuery:
        // 2 when the first byte is 1, otherwise 1, also for an empty answer. The 0 set by
        // IdentifyModule remains until this answer comes.
        st.ModPassWrState = !st.ModAnswerData.isEmpty() && st.ModAnswerData.at(0) == 1 ? 2 : 1;
        break;
    // Only the page write itself says the table was taken; the unlock
    // request's answer does not.
    case ModCmd::WritePage:
        st.ModAck = true;
        break;
    case ModCmd::ReadPage:
        reactToPageRead();
        break;
    default:
        break;
    }
}

void InstallModuleHandlers() { RxHandler().Module = CollectModuleAnswer; }
