/*
 * Builds test data with checksums and keeps the program's global state from leaking between tests.
 * Records and pages are made from plain bytes and sealed with a CRC computed here, independently
 * of the program's own. NcTest resets the shared state and hooks around each test, and NcLineTest
 * adds a line without delays. RunReadSteps then drives a read step by step until it reports the
 * exchange as done.
 */
#include "NcFixture.h"

#include "classic/ClassicSeams.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "common/Wait.h"
#include "common/Win1251.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/NewCorHooks.h"
#include "newcorr/PageFile.h"
#include "newcorr/ParamExchange.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <cstring>

QByteArray Cp1251Lines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += ToCp1251(l) + "\r\n";
    return out;
}

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Bitwise CRC-16 with the reflected polynomial 0xA001 and start value 0xFFFF, which is also the
// result for empty input. The text 123456789 gives 0x4B37.
std::uint16_t RefCrc(const QByteArray& bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

QByteArray Sealed(const QByteArray& body)
{
    const std::uint16_t crc = RefCrc(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}

// Pads or cuts the data to 526 bytes and appends the inverted CRC, low byte first, so a page
// always has 528 bytes.
QByteArray SealPage(QByteArray data)
{
    data.resize(526, '\0');
    const std::uint16_t crc = std::uint16_t(~RefCrc(data));
    data.append(char(crc & 0xFF));
    data.append(char(crc >> 8));
    return data;
}

namespace {
void put16(QByteArray& b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
} // namespace

// The page starts with its number and the number's complement: page 5 begins 05 00 FA FF.
QByteArray DataPage(int n, char fill)
{
    QByteArray d(526, fill);
    put16(d, 0, std::uint16_t(n));
    put16(d, 2, std::uint16_t(~n));
    return SealPage(d);
}

QByteArray PassportPage(const PassportFields& f)
{
    QByteArray d(526, '\0');
    // Overwrites in place, so the page keeps its length. Text longer than 42 bytes would run into
    // the word at 62, which is written afterwards.
    d.replace(20, f.software.size(), f.software);
    put16(d, 62, f.cfg0);
    put16(d, 64, f.cfg1);
    put16(d, 66, f.cfg2);
    put32(d, 77, f.serial);
    put32(d, 81, f.produced);
    put32(d, 85, f.complexSerial);
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f.maxPressure);
    std::memcpy(&bits, &f.maxPressure, 4);
    put32(d, 93, bits);
    return SealPage(d);
}

void NcTest::SetUp()
{
    St().LanguageIndex = 2;
    St().DispModemCall = true;   // as the program's initialisation leaves it
    NcLine() = {};
    Nc() = {};
    RegisterNewCorHooks();
}

void NcTest::TearDown()
{
    ClosePageFile();
    // Detaches the log while its widget still exists, since the fixture owns the widget and
    // destroys it later.
    SetDebugLogEdit(nullptr);
    NewCorrReplyTimer().stop();
    QvuReplyTimer().stop();
    RxHandler() = RxHandlers{};
    NcHook() = NewCorHooks{};
    NcDecoder() = NcDecoderHooks{};
    ClassicSeam() = ClassicSeams{};
    CorrHook() = CorrectHooks{};
    LinkHook() = LinkHooks{};
    NewCorParam() = {};
    ParamExchHook() = {};
    ParamExch() = {};
    Nc() = {};
    NcLine() = {};
}

void NcTest::enableDebugLog()
{
    log = std::make_unique<QTextEdit>();
    SetDebugLogEdit(log.get());
    Nc().NewCIdentified = true;
    Nc().chDebug = true;
    St().NewCWinOpen = true;
    St().NewCDebugLog = true;
}

QStringList NcTest::logLines() const
{
    if (!log)
        return {};
    QStringList lines = log->toPlainText().split(u'\n');
    // Splitting an empty text gives one empty string, which would otherwise count as a log line.
    if (lines.size() == 1 && lines.front().isEmpty())
        return {};
    return lines;
}

void NcLineTest::SetUp()
{
    NcTest::SetUp();
    St().Edition = 4;
    St().IsNewCor = true;
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
}

void NcLineTest::TearDown()
{
    for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
        c->close();
    NcDelays() = {};
    NcTest::TearDown();
}

void NcLineTest::setLine(bool cable, const char* replyTimeoutMs)
{
    LinkSettings& cfg = LinkCfg();
    cfg.pRSV_nRS = QStringLiteral("COM1");
    cfg.pRSV_Tout = QString::fromLatin1(replyTimeoutMs);
    cfg.pRSV_Repeat = QStringLiteral("3");
    cfg.cbModem_MB = !cable;   // a cable line sends the wake-up burst first
    cfg.eTM_WaitWrNewP = QStringLiteral("0");
    SetSendDelay(true);
}

void NcLineTest::runHeadRead(int timeoutMs)
{
    // A flag left set by an earlier read would end this one after its first step.
    NcLine().NcStep = 0;
    NcLine().ExchDone = false;
    RunReadSteps(ReadProgParamsStep, timeoutMs);
}

// Calls the step at full speed with a pause of 1 ms after every 20 calls. A timeout fails the test
// but only leaves this function, so the caller carries on.
void RunReadSteps(void (*step)(), int timeoutMs)
{
    int n = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            step();
            if (++n % 20 == 0)
                DelayMs(1);
            return NcLine().ExchDone;
        },
        timeoutMs));
}
