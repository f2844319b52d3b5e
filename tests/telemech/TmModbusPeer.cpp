/*
 * Builds CRC-sealed test frames and gives ScriptPeer the rule that cuts incoming bytes into
 * requests.
 */
#include "TmModbusPeer.h"

#include "support/ModulePeer.h"

QByteArray HexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

QByteArray Sealed(const QByteArray& body) { return body + TestCrc16(body); }

QByteArray ReadReply(const QByteArray& data, std::uint8_t address)
{
    QByteArray b;
    b.append(char(address)).append(char(0x04)).append(char(data.size())).append(data);
    return Sealed(b);
}

namespace {
int cutRequest(const QByteArray& buf)
{
    if (buf.at(0) != '\x01')
        return -1;
    if (buf.size() < 8)
        return 0;
    // A coil write has seven bytes up to the count, then the data and two of CRC: count 2 makes
    // 11.
    return buf.at(1) == '\x0F' ? 9 + std::uint8_t(buf.at(6)) : 8;
}
} // namespace

TmModbusPeer::TmModbusPeer(int masterFd, Script script) : ScriptPeer(masterFd, cutRequest, std::move(script)) {}
