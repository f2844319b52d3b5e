#pragma once
// The classic line as the corrector sees it: request frames in, reply frames
// out.  Written apart from the program's own codec on purpose, so that a
// fault in one is not mirrored in the other.
//
// Request (read):  [kind | address*2] [command/page/word] [count, 0 = 256] [check]
// Request (write): [0x80 | address*2] [command] [n] [n data bytes] [check]
// Reply:           [status] [payload ...] [check]   (a refusal is status + check)
// check = bitwise NOT of the 8-bit sum of the bytes before it.

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace sim {

enum ClassicKind : quint8 {
    KindCommand = 0x00,
    KindPageA = 0x20,      // bank 0: alarm and hourly pages
    KindPageB = 0x21,      // bank 1: the other archives
    KindParamBlock = 0x40, // parameter memory from a word number
    KindWrite = 0x80,
};

// Status bits of a refused request.
enum ClassicStatus : quint8 {
    StatusOk = 0x00,
    StatusBadValue = 0x08,     // wrong value or wrong password
    StatusBadCommand = 0x20,   // unknown command
    StatusWrongNumber = 0x28,  // corrector number does not match
    StatusNoAccess = 0x40,     // write without the access level it needs
};

// The unasked alarm notice a corrector may send at any time.
QByteArray AlarmNotice();

quint8 LineCheck(const QByteArray& bytes);
// The last byte of an archive record: makes all its bytes sum to 0 mod 256.
quint8 RecordCheck(const char* bytes, int countWithoutCheck);
bool RecordSumsToZero(const char* bytes, int size);

struct ClassicRequest {
    quint8 address = 0;   // 0..15; 0 reaches every corrector on the line
    quint8 kind = 0;      // first byte without the address bits
    quint8 second = 0;    // command, page or first word
    quint8 count = 0;     // reads: bytes wanted, 0 = 256; writes: data length
    QByteArray data;      // writes only
    QByteArray raw;       // the frame as received

    bool isWrite() const { return kind & KindWrite; }
    int wanted() const { return count ? count : 256; }
};

QByteArray BuildReadRequest(int address, quint8 kind, quint8 second, quint8 count);
QByteArray BuildWriteRequest(int address, quint8 command, const QByteArray& data);
QByteArray BuildReply(quint8 status, const QByteArray& payload = {});

// Cuts the incoming byte stream into requests.  A frame whose check fails is
// not answered; the bytes before the next good frame are dropped.
class RequestSplitter {
public:
    struct Result {
        std::vector<ClassicRequest> requests;
        QByteArray dropped;   // bytes that began no valid frame
    };
    Result feed(const QByteArray& bytes);
    void clear() { m_buf.clear(); }
    const QByteArray& pending() const { return m_buf; }

private:
    QByteArray m_buf;
};

QString HexText(const QByteArray& bytes);

}  // namespace sim
