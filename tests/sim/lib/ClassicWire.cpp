/*
 * Builds the classic line's frames, computes their check bytes and cuts a received byte stream
 * into requests. The three frame builders end in LineCheck(), and RequestSplitter::feed() trusts
 * the same sum to tell a real frame from noise. Bytes that may still grow into a frame stay in the
 * splitter between calls, so a splitter must be fed one stream, in order.
 */
#include "sim/lib/ClassicWire.h"

#include <QString>

namespace sim {

QByteArray AlarmNotice() { return QByteArray::fromHex("9E0601310F89"); }

quint8 LineCheck(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    return static_cast<quint8>(~sum);
}

quint8 RecordCheck(const char* bytes, int countWithoutCheck)
{
    quint8 sum = 0;
    for (int i = 0; i < countWithoutCheck; ++i)
        sum = static_cast<quint8>(sum + static_cast<quint8>(bytes[i]));
    return static_cast<quint8>(0x100 - sum);
}

// Runs the check over the record with its check byte included: the negated sum is 0 only when the
// sum itself is.
bool RecordSumsToZero(const char* bytes, int size)
{
    return RecordCheck(bytes, size) == 0;
}

QByteArray BuildReadRequest(int address, quint8 kind, quint8 second, quint8 count)
{
    QByteArray f;
    // The address takes bits 1..4, between the kind bits: kind 0x21 at address 3 gives 0x27.
    // Higher address bits are cut, so 16 becomes 0.
    f.append(static_cast<char>(kind | ((address & 0x0F) << 1)));
    f.append(static_cast<char>(second));
    f.append(static_cast<char>(count));
    f.append(static_cast<char>(LineCheck(f)));
    return f;
}

QByteArray BuildWriteRequest(int address, quint8 command, const QByteArray& data)
{
    QByteArray f;
    f.append(static_cast<char>(KindWrite | ((address & 0x0F) << 1)));
    f.append(static_cast<char>(command));
    f.append(static_cast<char>(data.size() & 0xFF));
    f.append(data);
    f.append(static_cast<char>(LineCheck(f)));
    return f;
}

QByteArray BuildReply(quint8 status, const QByteArray& payload)
{
    QByteArray f;
    f.append(static_cast<char>(status));
    f.append(payload);
    f.append(static_cast<char>(LineCheck(f)));
    return f;
}

namespace {

// Length of the frame that would start at `at`.
int FrameLength(const QByteArray& buf, int at)
{
    // The caller must have at least three bytes from `at`. A write with length byte 5 is 9 bytes
    // long.
    return (quint8(buf[at]) & KindWrite) ? 4 + quint8(buf[at + 2]) : 4;
}

bool FrameValid(const QByteArray& buf, int at, int total)
{
    return LineCheck(buf.mid(at, total - 1)) == quint8(buf[at + total - 1]);
}

}  // namespace

RequestSplitter::Result RequestSplitter::feed(const QByteArray& bytes)
{
    Result out;
    m_buf.append(bytes);
    while (m_buf.size() >= 4) {
        // The first complete frame with a good check, wherever it starts: a
        // damaged frame's tail must not hide the good frame behind it.
        int found = -1;
        for (int at = 0; at + 4 <= m_buf.size() && found < 0; ++at) {
            const int total = FrameLength(m_buf, at);
            if (at + total <= m_buf.size() && FrameValid(m_buf, at, total))
                found = at;
        }
        if (found < 0) {
            // Drop a front byte only when the frame it would start is complete, and so known to be
            // bad. A write start announcing 10 data bytes needs 14, so with 6 buffered it waits
            // for more.
            while (m_buf.size() >= 4 && FrameLength(m_buf, 0) <= m_buf.size()) {
                out.dropped.append(m_buf[0]);
                m_buf.remove(0, 1);
            }
            break;
        }
        out.dropped.append(m_buf.left(found));
        m_buf.remove(0, found);
        const int total = FrameLength(m_buf, 0);
        const QByteArray frame = m_buf.left(total);
        const auto first = static_cast<quint8>(frame[0]);
        ClassicRequest r;
        r.address = (first >> 1) & 0x0F;
        // 0xE1 clears the four address bits: 0x27 gives kind 0x21 and address 3.
        r.kind = first & 0xE1;
        r.second = static_cast<quint8>(frame[1]);
        r.count = static_cast<quint8>(frame[2]);
        if (first & KindWrite)
            r.data = frame.mid(3, total - 4);
        r.raw = frame;
        out.requests.push_back(r);
        m_buf.remove(0, total);
    }
    return out;
}

QString HexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

}  // namespace sim
