/*
 * Models a device's memory as flat byte arrays: two archive banks plus parameter and
 * identification blocks, with typed access on top. Numbers pass through the PutLe and GetLe pair,
 * so the layout is little-endian on every host, and an archive record is found from its area's
 * first page and record size. Offsets are not range-checked here, so callers must keep words,
 * halves and record indexes within bounds.
 */
#include "sim/lib/ClassicImage.h"

#include <cstring>

namespace sim {

namespace Area {
// A ring must fit its pages: 52 pages * 256 bytes / 16 bytes a record = 832 records. Alarm and
// Hourly keep their write pointers in the two halves of word 16.
const ArchiveArea Alarm{"alarm", 0, 0, 52, 16, 832, 16, 0};
const ArchiveArea Hourly{"hourly", 0, 52, 204, 32, 1632, 16, 1};
const ArchiveArea Operative{"operative", 1, 0, 128, 16, 2040, 17, 0};
const ArchiveArea Interventions{"interventions", 1, 128, 64, 16, 1024, 18, 1};
const ArchiveArea Daily{"daily", 1, 192, 32, 64, 128, 19, 0};
const ArchiveArea Monthly{"monthly", 1, 224, 8, 64, 32, 19, 1};
const ArchiveArea Service{"service", 1, 232, 24, 8, 768, 20, 0};
}  // namespace Area

const std::array<const ArchiveArea*, 7>& AllAreas()
{
    static const std::array<const ArchiveArea*, 7> all{&Area::Alarm,   &Area::Hourly,  &Area::Operative,
                                                      &Area::Interventions, &Area::Daily,
                                                      &Area::Monthly, &Area::Service};
    return all;
}

QDateTime DeviceEpoch() { return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC); }

quint32 DeviceMinutes(const QDateTime& t)
{
    // Relabelling the wall-clock fields as UTC keeps zone and summer-time offsets out of the
    // count: 2000-01-02 00:01 gives 1441 in any zone.
    const QDateTime naive(t.date(), t.time(), Qt::UTC);
    const qint64 m = DeviceEpoch().secsTo(naive) / 60;
    // A time before the epoch would wrap to a huge unsigned value, so it becomes 0.
    return m < 0 ? 0 : static_cast<quint32>(m);
}

QDateTime FromDeviceMinutes(quint32 minutes) { return DeviceEpoch().addSecs(qint64(minutes) * 60); }

void PutLe(QByteArray& b, int at, quint32 v, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

quint32 GetLe(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    // Starts at the highest byte, so bytes 34 12 give 0x1234; the quint8 cast stops bytes from
    // 0x80 up from sign-extending over the others.
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(b[at + i]);
    return v;
}

void PutFloat(QByteArray& b, int at, float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    PutLe(b, at, u, 4);
}

float GetFloat(const QByteArray& b, int at)
{
    const quint32 u = GetLe(b, at, 4);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

ClassicImage::ClassicImage()
    : params(kParamWords * 4, '\0'), ident(kIdentSize, ' ')
{
    banks[0] = QByteArray(kBankSize, '\0');
    banks[1] = QByteArray(kBankSize, '\0');
}

quint32 ClassicImage::word(int w) const { return GetLe(params, 4 * w, 4); }
void ClassicImage::setWord(int w, quint32 v) { PutLe(params, 4 * w, v, 4); }
float ClassicImage::real(int w) const { return GetFloat(params, 4 * w); }
void ClassicImage::setReal(int w, float v) { PutFloat(params, 4 * w, v); }
quint8 ClassicImage::byte(int w, int b) const { return static_cast<quint8>(params[4 * w + b]); }
void ClassicImage::setByte(int w, int b, quint8 v) { params[4 * w + b] = static_cast<char>(v); }
quint16 ClassicImage::half(int w, int h) const { return static_cast<quint16>(GetLe(params, 4 * w + 2 * h, 2)); }
void ClassicImage::setHalf(int w, int h, quint16 v) { PutLe(params, 4 * w + 2 * h, v, 2); }

QByteArray ClassicImage::text(int firstWord) const { return params.mid(4 * firstWord, 32); }

void ClassicImage::setText(int firstWord, const QByteArray& chars)
{
    QByteArray t = chars.left(32);
    // Cutting and padding to exactly 32 bytes keeps replace from changing the length of params and
    // shifting the words behind the text.
    t.append(QByteArray(32 - t.size(), ' '));
    params.replace(4 * firstWord, 32, t);
}

QByteArray ClassicImage::record(const ArchiveArea& a, int index) const
{
    return banks[a.bank].mid(a.recordOffset(index), a.recordSize);
}

void ClassicImage::setRecord(const ArchiveArea& a, int index, const QByteArray& bytes)
{
    // The bytes must be exactly recordSize long; another length would resize the bank and move all
    // later records.
    banks[a.bank].replace(a.recordOffset(index), a.recordSize, bytes);
}

}  // namespace sim
