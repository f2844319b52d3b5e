/*
 * Builds the request bytes of the scanner's probes and judges the answers, keeping no state
 * between calls. Serial frames end in a check byte that withCheck adds and checkByteRight
 * verifies, while the Qvu7KS answers are checked by an inverted CRC. Since callers pass everything
 * gathered so far, a negative result can also mean that an answer is still incomplete.
 */
#include "scanner/ProbeFrames.h"

#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/ModemAnswer.h"
#include "link/SerialPort.h"

namespace tamlo {

namespace {
QByteArray withCheck(QByteArray frame)
{
    frame.append(char(ByteChecksum(frame)));
    return frame;
}

bool checkByteRight(const QByteArray& rx)
{
    return !rx.isEmpty() && std::uint8_t(rx.back()) == ByteChecksum(rx.first(rx.size() - 1));
}

// Drops the leading byte and the check byte: 34 bytes received give 32 of identification.
QByteArray identOf(const QByteArray& rx) { return rx.mid(1, rx.size() - 2); }
}  // namespace

QByteArray ModemProbeRequest(int step)
{
    return step == 0 ? QByteArrayLiteral("AT&F\r") : QByteArrayLiteral("ATI0\r\r");
}

QByteArray CorrectorProbeRequest() { return withCheck(QByteArray::fromHex("020020")); }

QByteArray AdapterProbeRequest() { return withCheck(QByteArray::fromHex("000020")); }

// Page 5 gives the bytes 0x80 0x05; SendQvu7KSRequest appends the CRC.
QByteArray BuildQvu7KSRequest(std::uint16_t page) { return Int16ToBytesBE(page | 0x8000); }

bool ModemAnswerOk(const QByteArray& rx) { return ParseDispatcherModemAnswer(rx) == 0; }

// A frame shorter than expected is not refused here, so the caller waits for the full length. Once
// the frame checks pass, *ident is written even if the result is 0.
int CheckCorrectorAnswer(const QByteArray& rx, int expected, QByteArray* ident)
{
    if (rx.size() > expected || rx.isEmpty() || rx.front() != 0 || !checkByteRight(rx))
        return 0;
    *ident = identOf(rx);
    if (ident->contains("Sorn"))
        return 2;
    return ident->contains("ZEPT") ? 1 : 0;
}

// *ident is also filled when the identification then rules the answer out.
bool CheckAdapterAnswer(const QByteArray& rx, QByteArray* ident)
{
    if (rx.isEmpty() || std::uint8_t(rx.front()) == 0xEE || !checkByteRight(rx))
        return false;
    *ident = identOf(rx);
    return ident->mid(1, 4) != "ZEPT" && ident->mid(1, 6) != "Morvek";
}

QvuAnswer CheckQvu7KSAnswer(const QByteArray& rx)
{
    constexpr int pageData = 526;
    if (rx.size() == 4 && rx == AppendCrc16Inverted(rx.first(2)))
        return QvuAnswer::Refusal;
    // A page takes 528 bytes with its CRC, so 527 still give None and the next byte can complete
    // it.
    if (rx.size() == pageData + 2 && rx == AppendCrc16Inverted(rx.first(pageData)))
        return QvuAnswer::Page;
    return QvuAnswer::None;
}

std::optional<std::int32_t> BaudFromText(const QString& text)
{
    // The scan port's speed list is that of the BCPort kind, which knows no
    // custom rates; an unknown text comes back as the 9600 default.
    const qint32 rate = SpeedFromText(PortKind::BCPort, text);
    // Converting back exposes the default: "abc" becomes 9600, which differs from the text, so
    // nothing is returned, while "9600" itself passes.
    if (QString::number(rate) != text)
        return std::nullopt;
    return rate;
}

QString PrintableText(const QByteArray& rx) { return KeepPrintableChars(FromCp1251(rx)); }

}  // namespace tamlo
