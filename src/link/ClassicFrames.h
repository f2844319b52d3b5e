#pragma once
// Frames of the classic correctors' request/reply protocol: the request
// builders, the expected reply lengths, the reply check and the texts of the
// exchange errors and of a refused reply's status bits.  Pure functions; the
// exchange that sends them and times the replies is ClassicExchange.h.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Request kinds: the bits of the first frame byte outside the address (bits 1..4).
namespace ReqKind {
constexpr std::uint8_t Command = 0x00;     // identification, clock, values, one parameter
constexpr std::uint8_t PageA = 0x20;       // hourly and alarm archive pages
constexpr std::uint8_t PageB = 0x21;       // daily, monthly, operative, service, intervention pages
constexpr std::uint8_t ParamBlock = 0x40;  // 256 bytes of parameter memory
constexpr std::uint8_t Write = 0x80;
}

// The unasked notice a corrector sends when its alarm state changes.
inline const QByteArray kAlarmNotice = QByteArray::fromHex("9E0601310F89");

// Longest data a write frame can carry: its length travels in one byte.
constexpr int kMaxWriteData = 255;

// [kind | address*2][second][count][check]; count 0 asks for 256 bytes.
QByteArray BuildReadFrame(std::uint8_t address, std::uint8_t kind, std::uint8_t second,
                          std::uint8_t count);
// [kind | address*2][command][n][data...][check]; nothing when the data is
// longer than kMaxWriteData.
std::optional<QByteArray> BuildWriteFrame(std::uint8_t address, std::uint8_t kind,
                                          std::uint8_t command, const QByteArray& data);

// Status byte, count bytes (256 for count 0) and the check byte.
int ReadReplyLength(std::uint8_t count);
// Status byte and check byte.
constexpr int kWriteReplyLength = 2;

// Exchange error codes; texts in ExchangeErrorTexts.
enum ExchangeError : int {
    ErrSend = 1,        // the port refused the frame
    ErrNoReply = 2,
    ErrTooLong = 3,
    ErrStatus = 4,      // status byte not 0
    ErrLength = 5,
    ErrChecksum = 6,
};
extern const char* const ExchangeErrorTexts[6];
QString ExchangeErrorText(int code);   // empty outside 1..6

// Checks a reply that holds at least `expected` bytes: the error code, or 0
// when it is good.
int ClassifyReply(const QByteArray& reply, int expected);
// The payload of a good reply: without the status byte and the check byte.
QByteArray ReplyPayload(const QByteArray& reply);
// The failure class of what arrived when the reply timer ran out.
int ClassifyTimedOutReply(const QByteArray& reply, int expected);

// The one message a refused reply's status byte gives, in the current
// language; empty for an empty reply or a status without those bits.
// `parIndex` names the parameter in work (48..54 are the passwords).
QString StatusErrorText(const QByteArray& reply, int parIndex);

// Parameters 48..54 are the access passwords.
constexpr bool IsPasswordParam(int parIndex) { return parIndex >= 48 && parIndex <= 54; }
