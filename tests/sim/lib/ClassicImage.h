#pragma once
// The memory of a simulated classic corrector: two banks of 256 pages of
// 256 bytes with the archives, 768 bytes of parameter memory (192 words of
// four bytes, little-endian) and the identification block.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

namespace sim {

struct ArchiveArea {
    const char* name;
    int bank;          // 0 = kind 0x20, 1 = kind 0x21
    int firstPage;
    int pages;
    int recordSize;
    int capacity;      // records in the ring
    int pointerWord;   // parameter word holding the write pointer
    int pointerHalf;   // 0 = bytes 0..1, 1 = bytes 2..3

    int recordOffset(int index) const { return firstPage * 256 + index * recordSize; }
};

namespace Area {
extern const ArchiveArea Alarm, Hourly, Operative, Interventions, Daily, Monthly, Service;
}
const std::array<const ArchiveArea*, 7>& AllAreas();

constexpr int kBankSize = 256 * 256;
constexpr int kParamWords = 192;
constexpr int kIdentSize = 48;

// Device time stamps count from 01.01.2000 00:00; dates are naive (UTC spec).
QDateTime DeviceEpoch();
quint32 DeviceMinutes(const QDateTime& t);
QDateTime FromDeviceMinutes(quint32 minutes);

struct ClassicImage {
    ClassicImage();

    std::array<QByteArray, 2> banks;
    QByteArray params;   // 768 bytes
    QByteArray ident;    // 48 bytes

    QByteArray page(int bank, int page) const { return banks[bank].mid(page * 256, 256); }

    quint32 word(int w) const;
    void setWord(int w, quint32 v);
    float real(int w) const;
    void setReal(int w, float v);
    quint8 byte(int w, int b) const;
    void setByte(int w, int b, quint8 v);
    quint16 half(int w, int h) const;
    void setHalf(int w, int h, quint16 v);
    // 32 characters over eight words from firstWord, blank padded.
    QByteArray text(int firstWord) const;
    void setText(int firstWord, const QByteArray& chars);

    QByteArray record(const ArchiveArea& a, int index) const;
    void setRecord(const ArchiveArea& a, int index, const QByteArray& bytes);
    int pointer(const ArchiveArea& a) const { return half(a.pointerWord, a.pointerHalf); }
    void setPointer(const ArchiveArea& a, int index) { setHalf(a.pointerWord, a.pointerHalf, static_cast<quint16>(index)); }

    quint32 serial() const { return word(99); }
    int address() const { return byte(3, 0) + 1; }
};

// Little-endian helpers shared by the record writers.
void PutLe(QByteArray& b, int at, quint32 v, int size);
quint32 GetLe(const QByteArray& b, int at, int size);
void PutFloat(QByteArray& b, int at, float v);
float GetFloat(const QByteArray& b, int at);

}  // namespace sim
