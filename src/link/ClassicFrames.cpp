/*
 * Builds the request frames and judges what comes back, without keeping any state. Both builders
 * put kind and address into the first byte and append the checksum last. ClassifyReply serves a
 * reply that reached its expected length, ClassifyTimedOutReply whatever was there when time ran
 * out; in both, the order of the tests decides which error is named.
 */
#include "link/ClassicFrames.h"

#include "common/Checksum.h"
#include "link/LinkTexts.h"

namespace {
std::uint8_t firstByte(std::uint8_t address, std::uint8_t kind)
{
    // Only the low four address bits travel: address 5 with kind 0x21 gives 0x2B, and address 16
    // would go out as 0.
    return static_cast<std::uint8_t>(kind | ((address & 0x0F) << 1));
}

QByteArray withCheck(QByteArray frame)
{
    frame.append(static_cast<char>(ByteChecksum(frame)));
    return frame;
}
} // namespace

QByteArray BuildReadFrame(std::uint8_t address, std::uint8_t kind, std::uint8_t second,
                          std::uint8_t count)
{
    QByteArray f;
    f.append(static_cast<char>(firstByte(address, kind)));
    f.append(static_cast<char>(second));
    f.append(static_cast<char>(count));
    return withCheck(f);
}

std::optional<QByteArray> BuildWriteFrame(std::uint8_t address, std::uint8_t kind,
                                          std::uint8_t command, const QByteArray& data)
{
    if (data.size() > kMaxWriteData)
        return std::nullopt;
    QByteArray f;
    f.append(static_cast<char>(firstByte(address, kind)));
    f.append(static_cast<char>(command));
    f.append(static_cast<char>(data.size()));
    f.append(data);
    return withCheck(f);
}

// A count of 46 gives 48, a count of 0 gives 258.
int ReadReplyLength(std::uint8_t count) { return (count == 0 ? 256 : count) + 2; }

const char* const ExchangeErrorTexts[6] = {
    "ошибка при передаче",       "ошибка - нет приема",      "информации больше расчета",
    "ответное слово брак",       "кол-во принятых не равно", "ошибка контрольной суммы",
};

QString ExchangeErrorText(int code)
{
    if (code < 1 || code > 6)
        return {};
    return QString::fromUtf8(ExchangeErrorTexts[code - 1]);
}

int ClassifyReply(const QByteArray& reply, int expected)
{
    // Tested first, so surplus bytes are reported as such and not as a bad checksum.
    if (reply.size() > expected)
        return ErrTooLong;
    // Catching the empty reply here also protects the back() call below.
    if (reply.isEmpty() || reply.at(0) != 0)
        return ErrStatus;
    if (ByteChecksum(reply.left(reply.size() - 1)) != static_cast<std::uint8_t>(reply.back()))
        return ErrChecksum;
    return 0;
}

QByteArray ReplyPayload(const QByteArray& reply)
{
    return reply.size() < 2 ? QByteArray() : reply.mid(1, reply.size() - 2);
}

int ClassifyTimedOutReply(const QByteArray& reply, int expected)
{
    if (reply.isEmpty())
        return ErrNoReply;
    if (reply.at(0) != 0)
        return ErrStatus;
    // The checksum is not tested here: 0 means only a zero status and the full length.
    if (reply.size() != expected)
        return ErrLength;
    return 0;
}

QString StatusErrorText(const QByteArray& reply, int parIndex)
{
    if (reply.isEmpty())
        return {};
    const auto status = static_cast<std::uint8_t>(reply.at(0));
    if (status & 0x40)
        return LinkText(LinkMsg::WriteNoAccess);
    // Both bits together have their own meaning, so they are tested before the single ones;
    // otherwise 0x28 would read as a wrong command.
    if ((status & 0x28) == 0x28)
        return LinkText(LinkMsg::WrongCorrector);
    if (status & 0x20)
        return LinkText(LinkMsg::WrongCommand);
    if (status & 0x08)
        return LinkText(LinkMsg::WrongValue) + (IsPasswordParam(parIndex) ? kPasswordSuffix : QString()) +
               QStringLiteral("!!!");
    return {};
}
