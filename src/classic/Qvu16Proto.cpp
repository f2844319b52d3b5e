/*
 * Builds the transfer unit's commands, tests its answers and converts the fixed-size records of
 * the state file. No port is used here: QvuFrame adds the checksum to a command, QvuReplyLength
 * derives the answer's size from the same command, and ClassifyQvuAnswer tests the received bytes
 * against it. The remaining functions read fields from a chip-3 image and the unit's settings from
 * a text file.
 */
#include "classic/Qvu16Proto.h"

#include "classic/Qvu16Texts.h"

#include "common/Checksum.h"
#include "common/Win1251.h"
#include "shell/ProgramState.h"

#include <QFile>
#include <QStringList>

namespace {
constexpr std::uint8_t kHeadA = 0xCC;
constexpr std::uint8_t kHeadB = 0xDD;
constexpr std::uint8_t kRefusal = 0xEE;
constexpr int kSumBytes = 260;
} // namespace

QString QvuChipFile(int chip) { return QStringLiteral("Current/QVU_%1.000").arg(chip); }

QByteArray QvuFrame(const QByteArray& command) { return command + char(ByteChecksum(command)); }

QByteArray QvuIdentCommand() { return QByteArray::fromHex("000020"); }
QByteArray QvuStateCommand() { return QByteArray::fromHex("000104"); }
// The third byte is the number of data bytes wanted, one per zone: QvuReplyLength makes it 10
// bytes for eight zones and 18 for sixteen.
QByteArray QvuZoneTableCommand(bool eightZones)
{
    return QByteArray::fromHex(eightZones ? "000308" : "000310");
}

// The block number runs through all zones, high bits first: zone 1, block 5 is 517, or 0x205, and
// gives 22 05 00. Zone 15, block 511 gives 3F FF 00, so the top bit that marks guarded commands
// stays clear.
QByteArray QvuBlockCommand(int zone, int block)
{
    const int n = zone * 512 + block;
    QByteArray c;
    c.append(char(0x20 + (n >> 8)));
    c.append(char(n & 0xFF));
    c.append('\0');
    return c;
}

// The guard byte is followed by its complement, for example 01 by FE.
QByteArray QvuGuardedCommand(QvuCmd cmd, std::uint8_t guard)
{
    QByteArray c = QByteArray::fromHex(cmd == QvuCmd::SelfTest ? "800102" : "800302");
    c.append(char(guard));
    c.append(char(~guard));
    return c;
}

// Guarded commands have the top bit set and get three bytes back. Otherwise the third byte counts
// the data, with head and checksum added; zero stands for a block answer of 264 data bytes, 266 in
// all.
int QvuReplyLength(const QByteArray& command)
{
    if (command.isEmpty())
        return 0;
    if (std::uint8_t(command.at(0)) & 0x80)
        return 3;
    const int n = QvuByte(command, 2);
    return n == 0 ? 266 : n + 2;
}

// A refusal is recognised before the length is compared, since it need not have the length the
// command asked for. The checksum covers everything before the last byte, the head included.
QvuAnswerKind ClassifyQvuAnswer(const QByteArray& rx, int expectedLength)
{
    if (rx.isEmpty())
        return QvuAnswerKind::Nothing;
    const std::uint8_t head = std::uint8_t(rx.at(0));
    if (head == kRefusal)
        return QvuAnswerKind::Refusal;
    if (rx.size() != expectedLength)
        return QvuAnswerKind::WrongLength;
    if (head != kHeadA && head != kHeadB)
        return QvuAnswerKind::UnknownHead;
    if (std::uint8_t(rx.back()) != ByteChecksum(rx.chopped(1)))
        return QvuAnswerKind::BadSum;
    return QvuAnswerKind::Accepted;
}

// Bits 0 to 4 select the texts in table order, so 0x05 gives the first and third; higher bits are
// ignored.
QStringList QvuRefusalTexts(std::uint8_t bits)
{
    static const Qvu16Row rows[] = {
        Qvu16Row::DiagSum, Qvu16Row::DiagLength, Qvu16Row::DiagParam, Qvu16Row::DiagSpeed, Qvu16Row::DiagCommand,
    };
    QStringList out;
    for (int i = 0; i < 5; ++i)
        if (bits & (1 << i))
            out << QvuText(rows[i]);
    return out;
}

// Every byte arrives inverted. The first 260 form 130 words, low byte first, whose sum must equal
// the four bytes after them, also low byte first; raw FE FF counts as 1. The sum cannot overflow
// 32 bits.
bool QvuBlockSumOk(const QByteArray& payload)
{
    if (payload.size() < kSumBytes + 4)
        return false;
    std::uint32_t total = 0;
    for (int i = 0; i < kSumBytes; i += 2) {
        const std::uint8_t lo = std::uint8_t(~std::uint8_t(payload.at(i)));
        const std::uint8_t hi = std::uint8_t(~std::uint8_t(payload.at(i + 1)));
        total += std::uint32_t(lo | hi << 8);
    }
    std::uint32_t stored = 0;
    for (int i = 3; i >= 0; --i)
        stored = stored << 8 | std::uint8_t(~std::uint8_t(payload.at(kSumBytes + i)));
    return total == stored;
}

// The text is cut by bytes after conversion, and one that fills the record has no closing zero.
QByteArray QvuTextRecord(const QString& text)
{
    QByteArray r = ToCp1251(text).left(kQvu16Record);
    r.append(QByteArray(kQvu16Record - r.size(), '\0'));
    return r;
}

QString QvuRecordText(const QByteArray& record)
{
    QByteArray r = record;
    r.replace('\0', QByteArray());
    return FromCp1251(r);
}

// The flag runs against expectation: "0" stands for eight zones and "1" for sixteen, and
// ReadQvuStateFile tests it the same way.
QByteArray QvuStateFileHeader(bool eightZones, int startZone)
{
    return QvuTextRecord(eightZones ? QStringLiteral("0") : QStringLiteral("1"))
           + QvuTextRecord(QString::number(startZone));
}

QByteArray QvuStateFileZone(const QvuZoneEntry& zone)
{
    return QvuTextRecord(QString::number(zone.state))
           + QvuTextRecord(zone.serial.isEmpty() ? QStringLiteral("0") : zone.serial)
           + QvuTextRecord(zone.name.isEmpty() ? QStringLiteral("0") : zone.name);
}

// `out` stays untouched when the file cannot be opened or is too short. After the two header
// records, each three records make one zone; an incomplete zone at the end is dropped.
bool ReadQvuStateFile(const QString& path, QvuStateFileData& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4 * kQvu16Record)
        return false;
    const QByteArray all = f.readAll();
    out = QvuStateFileData{};
    out.eightZones = QvuRecordText(all.left(kQvu16Record)) == QStringLiteral("0");
    int field = 0;
    QvuZoneEntry zone;
    for (int at = kQvu16Record; at + kQvu16Record <= all.size(); at += kQvu16Record) {
        const QString text = QvuRecordText(all.mid(at, kQvu16Record));
        if (at == kQvu16Record) {
            // A start zone that is no number reads as 0 and becomes 1.
            out.startZone = qBound(1, text.toInt(), kQvu16Zones);
            continue;
        }
        if (field == 0)
            zone.state = text.toInt();
        else if (field == 1)
            zone.serial = text;
        else
            zone.name = text;
        if (++field == 3) {
            out.zones.push_back(zone);
            zone = QvuZoneEntry{};
            field = 0;
        }
    }
    return true;
}

// The low byte comes first: 34 12 gives 0x1234, which is 4660.
int QvuImageSerial(const QByteArray& chip3)
{
    return QvuByte(chip3, 0x7ECC) | QvuByte(chip3, 0x7ECD) << 8;
}

QString QvuImageName(const QByteArray& chip3) { return QvuRecordText(chip3.mid(0x7F04, 20)).trimmed(); }

// Keys are accepted in either case, and a later line replaces an earlier one. A settle time
// outside 0 to 1000 keeps the default, and `present` needs both guards to read as hexadecimal
// numbers.
QvuUnitSettings ReadQvuUnitSettings()
{
    QvuUnitSettings s;
    QFile f(ProgramPath(QString::fromLatin1(QvuUnitSettingsFile)));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    bool test = false, erase = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = FromCp1251(raw).trimmed();
        const QString key = line.section(u'=', 0, 0).trimmed().toUpper();
        const QString value = line.section(u'=', 1).trimmed();
        bool ok = false;
        if (key == QStringLiteral("TEST")) {
            s.testGuard = std::uint8_t(value.toUInt(&ok, 16));
            test = ok;
        } else if (key == QStringLiteral("ERASE")) {
            s.eraseGuard = std::uint8_t(value.toUInt(&ok, 16));
            erase = ok;
        } else if (key == QStringLiteral("SETTLE")) {
            const int ms = value.toInt(&ok);
            if (ok && ms >= 0 && ms <= 1000)
                s.settleMs = ms;
        }
    }
    s.present = test && erase;
    return s;
}
