/*
 * Runs one exchange with the controller from start to finish. A start call stores the item and
 * mode and launches the step window; MbStepStart then sends the first request of that mode.
 * Replies to parameter reads and writes arrive through the checks registered in RegisterMbEngine,
 * which stop the time-out and decode the data or note a refusal. Silence leads to MbReplyTimeout,
 * which resends the kept frame or gives up. Failures set a status before asking the window to
 * close, and MbStepClosed then turns reply routing and the timers off.
 */
#include "telemech/MbEngine.h"

#include "classic/CorrectHooks.h"
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/PortPresence.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "newcorr/ParamExchange.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"
#include "telemech/ControllerView.h"
#include "telemech/MbArchive.h"
#include "telemech/MbItems.h"

#include <QTimer>
#include <algorithm>
#include <array>

namespace {

// clang-format off
constexpr std::array<const char*, 15> kStatusTexts = {
    "---", "---", "---",
    "Помилка версії пристрою", "Ошибка версии устройства", "Device version error",
    "Помилка обміну", "Ошибка обмена", "Exchange error",
    "Помилка порт RS", "Ошибка порт RS", "RS port error",
    "Аварійна зупинка", "Аварийный останов", "Alarm Stop",
};

namespace Txt {
// Offsets of the first entry of each language triple in kTexts, so a text inserted there shifts
// the later offsets by three; File = 15 is the sixth triple.
enum : int { Banner = 0, Reading = 3, Writing = 6, Archives = 9, Memory = 12, File = 15, NoSerial = 18, BadValue = 21 };
}
constexpr std::array<const char*, 24> kTexts = {
    "Чит\\зап параметрів SornM", "Чт\\зап  параметров SornM", "Read/Write SornM parameters",
    "читання параметрів", "чтение параметров", "reading parameters",
    "запис параметрів", "запись параметров", "writing parameters",
    "читання архівів", "чтение архивов", "reading archives",
    "читання пам'яті EEx", "чтение памяти EEx", "reading EEx memory",
    "читання файлу архіву", "чтение файла архива", "reading the archive file",
    "Не визначений серійний номер Sorn-TM-C!", "Не определен серийный номер Sorn-TM-C!!!", "Sorn-TM-C serial number not defined!",
    "Недопустиме значення параметра для запису!", "Недопустимое значение параметра для записи!", "Invalid parameter value to write!",
};
// clang-format on

constexpr int kTimeoutMs = 500;
constexpr int kErrorDelayMs = 100;
// With this step the bar runs 0, 10 ... 90 and then returns to 0; it does not reach 100.
constexpr int kProgressStep = 10;

ProgramState& s() { return St(); }
NewCorLineState& nc() { return NcLine(); }

// The hook is empty while no window has supplied one, so MbStep() can be changed without a
// display.
void refresh()
{
    if (MbStepHook().refresh)
        MbStepHook().refresh();
}

void setBanner(const QString& text)
{
    MbStep().lBaner = text;
    refresh();
}

// Rebuilds the frame from all but its last two bytes and compares the whole, so both the CRC value
// and its byte order must match. Under three bytes there is nothing to check.
bool crcOk(const QByteArray& b) { return b.size() >= 3 && AppendCrc16(b.left(b.size() - 2)) == b; }

// Notes the reply's address and function; true when it comes from the
// controller asked and carries a good CRC.
bool fromController(const QByteArray& b)
{
    // The caller must have checked that at least two bytes are present. Address and function are
    // noted even if the reply is then rejected.
    ParamExchangeState& px = ParamExch();
    px.MbReplyAddr = std::uint8_t(b.at(0));
    px.MbReplyFunc = std::uint8_t(b.at(1));
    return px.MbReplyAddr == nc().MbAddr && crcOk(b);
}

// Drops address, function and byte count in front and the CRC behind: a 13-byte read reply leaves
// 8 data bytes.
QByteArray replyData(const QByteArray& b) { return b.mid(3, b.size() - 5); }

} // namespace

void StartMbMode(std::uint8_t mode)
{
    ProgramState& st = s();
    st.ModbusCtrlMode = mode;
    st.MbReplyOk = false;
    if (mode != MbMode::File) {
        SetMbStatus(MbSt::None);
        st.MbTimeoutMs = kTimeoutMs;
        // Clamped before narrowing: a setting of 300 becomes 255 instead of wrapping to 44.
        st.MbRetries = std::uint8_t(std::clamp<qint64>(StrToInt64Def0(LinkCfg().pRSV_Repeat), 0, 255));
    }
    // The call returns after the window has closed, so all state the exchange needs must be set
    // above it.
    LaunchWindow(QStringLiteral("ShowStepSornM"));
}

void StartMbRead(int item)
{
    s().MbReadItem = std::uint8_t(item);
    StartMbMode(MbMode::Read);
}

void StartMbWrite(int item)
{
    s().MbWriteItem = std::uint8_t(item);
    StartMbMode(MbMode::Write);
}

QString MbStatusText(std::uint8_t code)
{
    // The last valid code, 4, starts at entry 12 of the 15 texts; a higher one would index past
    // the table.
    if (code > MbSt::Stopped)
        return {};
    return Tx(kStatusTexts, 3 * code);
}

void SetMbStatus(std::uint8_t code)
{
    s().MbStatus = code;
    YmcView().lErr = MbStatusText(code);
    ControllerViewChanged();
}

void BuildModbusReadRequest()
{
    const int item = s().MbReadItem;
    const auto def = ReadItemDef(item);
    // An unknown item sends nothing and ends the exchange at once rather than waiting for a
    // time-out.
    if (!def) {
        SetMbStatus(MbSt::Exchange);
        CloseMbStep();
        return;
    }
    setBanner(ReadItemCaption(item));
    nc().MbFunc = def->function;
    SendMbFrame(true, ModbusReadFrame(item, s().MbSensorIndex));
}

bool BuildModbusWriteRequest(int item)
{
    // The serial number and the value are both read from the view, so it has to be brought up to
    // date first.
    CollectControllerView();
    const auto serial = ViewSerialNumber();
    if (!serial) {
        ErrorBox(Tx(kTexts, Txt::NoSerial));
        return false;
    }
    const auto value = WriteItemValue(item);
    if (!value) {
        ErrorBox(Tx(kTexts, Txt::BadValue));
        return false;
    }
    SendMbFrame(true, ModbusWriteFrame(item, *serial, *value));
    // True even if the port failed: SendMbFrame has then set the port status and closed the
    // window, and a false here would make MbStepStart overwrite that status with the exchange
    // error.
    return true;
}

void SendMbFrame(bool arm, const QByteArray& frame)
{
    ProgramState& st = s();
    NewCorLineState& line = nc();
    if (arm)
        st.MbTries = 0;
    // Both buffers are emptied before sending, so that bytes of an earlier reply cannot be counted
    // into the length of the next one.
    st.RxBuf.clear();
    line.RxDataNewC.clear();
    line.MbAddr = std::uint8_t(frame.size() > 0 ? frame.at(0) : 0);
    line.MbFunc = std::uint8_t(frame.size() > 1 ? frame.at(1) : 0);
    line.NewCRequestFrame = frame;
    line.NewCReqKind = NcReq::Modbus;
    // Without a port no reply can come: the window does not wait for one.
    if (!MbLineSend(frame)) {
        SetMbStatus(MbSt::Port);
        CloseMbStep();
        return;
    }
    // Without `arm` the count of time-outs and a timer already running carry on unchanged.
    if (arm)
        MbReplyTimer().start(st.MbTimeoutMs);
}

bool MbLineSend(const QByteArray& frame)
{
    // The port the line is opened on: on a GPRS link that is the GPRS port.
    if (!TestComPort(GetNewCorrPortName()) || (!PortIsOpen() && !OpenCorrLine()))
        return false;
    // A modem line in use is not hung up as idle, as with every newer-device request.
    if (St().ModemLinked)
        St().ModemHangupTicks = BreakTimeTicks();
    CallHook(LinkHook().LogTxFrame, frame);
    PortSend(frame);
    return true;
}

// Waits for the exact length of the item's reply, then for address, CRC and function. False leaves
// the time-out running, so incomplete bytes are simply checked again later. A five-byte exception
// reply does not match the length of any read item, and that read ends through the time-out.
bool CheckModbusReply()
{
    ProgramState& st = s();
    const QByteArray& b = st.RxBuf;
    const int item = st.MbReadItem;
    if (b.size() != ReadReplyLength(item))
        return false;
    if (!fromController(b) || ParamExch().MbReplyFunc != nc().MbFunc)
        return false;
    MbReplyTimer().stop();
    st.RxData = replyData(b);
    DecodeReadItem(item, st.RxData, st.MbSensorIndex);
    // A foreign version still counts as a reply taken; only the status tells the caller.
    if (item == 1 && !ControllerVersionOk(YmcView().eVersPO))
        SetMbStatus(MbSt::Version);
    ControllerViewChanged();
    return true;
}

// Five bytes is the shortest valid reply: address, function, exception code and CRC. A set high
// bit in the function marks a refusal, for example 0x90 for function 0x10. A refusal also returns
// true, since the exchange is complete; MbRefused tells it from success.
bool CheckModbusWriteReply()
{
    ProgramState& st = s();
    const QByteArray& b = st.RxBuf;
    if (b.size() < 5 || !fromController(b))
        return false;
    MbReplyTimer().stop();
    st.RxData = replyData(b);
    if (std::uint8_t(b.at(1)) & 0x80) {
        ParamExchangeState& px = ParamExch();
        st.MbRefused = true;
        px.MbExcCode = std::uint8_t(b.at(2));
        px.ModbusErrCode = ModbusErrorPosition(px.MbExcCode);
        MbErrorTimer().start();
    }
    return true;
}

// Created on first use and kept for the life of the program. The interval given here is only a
// default, as MbStepStart and each start call replace it.
QTimer& MbReplyTimer()
{
    static QTimer* t = [] {
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(kTimeoutMs);
        QObject::connect(timer, &QTimer::timeout, MbReplyTimeout);
        return timer;
    }();
    return *t;
}

void MbReplyTimeout()
{
    ProgramState& st = s();
    MbReplyTimer().stop();
    // Counts sends that went unanswered. With MbRetries 3, the first two time-outs resend and the
    // third gives up, so the frame goes out three times; with 0 or 1 it goes out once.
    st.MbTries = std::uint8_t(std::min(st.MbTries + 1, 255));
    if (st.MbTries < st.MbRetries) {
        // The frame goes again the way it first went; a line that fails
        // now leaves the time-out to end the wait.
        st.RxBuf.clear();
        nc().RxDataNewC.clear();
        // SendMbFrame is avoided here because it would close the window if the port failed.
        MbLineSend(nc().NewCRequestFrame);
        MbReplyTimer().start(st.MbTimeoutMs);
        return;
    }
    NewCorrReplyTimer().stop();
    SetMbStatus(MbSt::Exchange);
    CloseMbStep();
}

// The exception code is read when the timer fires, not when it is started, so MbExcCode must stay
// unchanged for that time.
QTimer& MbErrorTimer()
{
    static QTimer* t = [] {
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(kErrorDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] { ErrorBox(MbExceptionMessage(ParamExch().MbExcCode)); });
        return timer;
    }();
    return *t;
}

QString MbExceptionMessage(std::uint8_t code) { return QStringLiteral("Err: ") + ModbusErrorDisplayText(code); }

MbStepState& MbStep()
{
    static MbStepState st;
    return st;
}

MbStepHooks& MbStepHook()
{
    static MbStepHooks h;
    return h;
}

void MbStepStart()
{
    ProgramState& st = s();
    // Clears closeWanted left by the previous window, which would otherwise close this one at the
    // first MbStepControl.
    MbStep() = MbStepState{};
    MbStep().lBaner = Tx(kTexts, Txt::Banner);
    // Routing goes on before any request is sent, so that the reply finds its check.
    st.RxToModbusCtrl = true;
    MbReplyTimer().setInterval(st.MbTimeoutMs);
    switch (st.ModbusCtrlMode) {
    case MbMode::Read:
        setBanner(Tx(kTexts, Txt::Reading));
        BuildModbusReadRequest();
        break;
    case MbMode::Write:
        setBanner(Tx(kTexts, Txt::Writing));
        // A refused value or missing serial sent nothing, so no reply or time-out would ever close
        // the window.
        if (!BuildModbusWriteRequest(st.MbWriteItem)) {
            SetMbStatus(MbSt::Exchange);
            CloseMbStep();
        }
        break;
    case MbMode::Archive:
        setBanner(Tx(kTexts, Txt::Archives));
        st.MbArcReplies = 0;
        // Each reply starts the archive step timer; nothing else runs.
        BuildArchiveRequest(st.MbArcKind, st.MbArcCount, st.MbArcRecord);
        break;
    case MbMode::Memory:
        setBanner(Tx(kTexts, Txt::Memory));
        SendMemoryPageRequest(true, int(st.MbArcRecord));
        MemoryStepTimer().start();
        break;
    case MbMode::File:
        setBanner(Tx(kTexts, Txt::File));
        st.YmcFileStage = 0;
        FileStageTimer().start();
        break;
    default: CloseMbStep(); break;
    }
}

bool MbStepControl()
{
    // Called periodically by the window; it closes on an accepted reply or on a close request.
    StepMbProgress();
    return s().MbReplyOk || MbStep().closeWanted;
}

void StepMbProgress()
{
    MbStepState& step = MbStep();
    step.progress = (step.progress + kProgressStep) % 100;
    refresh();
}

void ShowMbStepCounter(std::uint32_t number)
{
    MbStep().lStepWr = QString::number(number);
    refresh();
}

void CloseMbStep()
{
    // The flag is set even without a hook, so a close requested before the window has supplied one
    // is seen by MbStepControl.
    MbStep().closeWanted = true;
    if (MbStepHook().close)
        MbStepHook().close();
}

void MbStepStop(bool stopKey)
{
    if (stopKey)
        s().MbStopReq = true;
    // The status is set before closing, so the start operation returns to its caller with it in
    // place.
    SetMbStatus(MbSt::Stopped);
    CloseMbStep();
}

void MbStepClosed()
{
    // Routing and timers end together; a timer left running could resend or change the status
    // after the window is gone.
    s().RxToModbusCtrl = false;
    MbReplyTimer().stop();
    StopArchiveTimers();
    if (YmcHook().stepWindowClosed)
        YmcHook().stepWindowClosed();
}

void RegisterMbEngine()
{
    RxHandler().CheckModbusReply = CheckModbusReply;
    RxHandler().CheckModbusWriteReply = CheckModbusWriteReply;
}
