#pragma once
// What the scanner's probes send and how their answers are judged: pure
// functions over the bytes, apart from any port.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace tamlo {

// Length of a corrector identification answer: status 0x00, 32 bytes of
// identification, the 8-bit check.
inline constexpr int CorrectorAnswerLength = 34;

// "AT&F" + CR for step 0, "ATI0" + CR + CR for step 1.
QByteArray ModemProbeRequest(int step);
// 0x02 0x00 0x20 and its 8-bit check.
QByteArray CorrectorProbeRequest();
// 0x00 0x00 0x20 and its 8-bit check.
QByteArray AdapterProbeRequest();
// The page number with bit 15 set, high byte first, before its inverted CRC.
QByteArray BuildQvu7KSRequest(std::uint16_t page);

// The modem answered "OK" (the dispatcher modem's answer parser).
bool ModemAnswerOk(const QByteArray& rx);

// 0 when the answer is longer than `expected`, does not start with 0x00 or
// fails its 8-bit check; else 2 when the identification (bytes 2 to n - 1,
// into *ident) holds "Sorn", 1 when it holds "ZEPT", 0 otherwise.
int CheckCorrectorAnswer(const QByteArray& rx, int expected, QByteArray* ident);

// An answer that does not start with 0xEE and passes its 8-bit check, whose
// identification (into *ident) is not that of a classic corrector: "ZEPT" at
// its characters 2 to 5 or "Morvek" at 2 to 7.
bool CheckAdapterAnswer(const QByteArray& rx, QByteArray* ident);

enum class QvuAnswer { None, Page, Refusal };
// The 4-byte refusal (two bytes and their inverted CRC) or exactly one page
// of 526 bytes and their inverted CRC; None for anything else.
QvuAnswer CheckQvu7KSAnswer(const QByteArray& rx);

// The rate of a typed baud text, 1200 to 115200; nothing for any other text.
std::optional<std::int32_t> BaudFromText(const QString& text);

// The received bytes as a log line: Windows-1251 text without the
// characters below code 32.
QString PrintableText(const QByteArray& rx);

}  // namespace tamlo
