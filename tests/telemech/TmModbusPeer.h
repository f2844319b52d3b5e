#pragma once
// A telemechanics unit played by the test on a pseudo-terminal.  Replies
// are put together here byte by byte with the test's own CRC, so nothing of
// the program's frame code is reused.

#include "support/LeBytes.h"
#include "support/ScriptPeer.h"

#include <QByteArray>
#include <cstdint>

QByteArray HexBytes(const char* hex);
// body + CRC-16/MODBUS, low byte first.
QByteArray Sealed(const QByteArray& body);
// A read-input-registers reply of address 1 carrying `data`.
QByteArray ReadReply(const QByteArray& data, std::uint8_t address = 1);

// Requests of eight bytes, or a coil write with its byte count; anything
// before the unit's address (a wake-up burst) is noise.
class TmModbusPeer : public ScriptPeer {
public:
    TmModbusPeer(int masterFd, Script script);
};
