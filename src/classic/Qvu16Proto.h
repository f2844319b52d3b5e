#pragma once
// The serial transfer unit's wire protocol and its carrier files: command
// frames with their check byte, the expected answer lengths, the answer
// check, the block answer's own 32-bit sum, and the 64-byte records of the
// state file.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int kQvu16Zones = 16;
inline constexpr int kQvu16BlockPayload = 264;   // 256 data, 4 more, 4 sum
inline constexpr int kQvu16Record = 64;

// Byte i of an answer or image; 0 past its end.
inline std::uint8_t QvuByte(const QByteArray& b, int i) { return i >= 0 && i < b.size() ? std::uint8_t(b.at(i)) : 0; }

inline constexpr char QvuStateFile[] = "Current/StatQvu.000";
// Chip file k (0..3) of the zones read.
QString QvuChipFile(int chip);

enum class QvuCmd : int { Ident = 0, State = 1, ZoneTable = 2, Block = 4, SelfTest = 7, Erase = 8 };

// The command bytes followed by NOT of their 8-bit sum.
QByteArray QvuFrame(const QByteArray& command);
QByteArray QvuIdentCommand();
QByteArray QvuStateCommand();
QByteArray QvuZoneTableCommand(bool eightZones);
// Block b (0..511) of zone z (0-based).
QByteArray QvuBlockCommand(int zone, int block);
// Self-test or erase with its guard word (a byte and its complement).
QByteArray QvuGuardedCommand(QvuCmd cmd, std::uint8_t guard);

// The answer length a command expects: 3 for the 0x80 commands, else the
// third byte + 2, 266 when that byte is 0.
int QvuReplyLength(const QByteArray& command);

// What a received answer is.
enum class QvuAnswerKind { Accepted, Nothing, Refusal, WrongLength, UnknownHead, BadSum };
QvuAnswerKind ClassifyQvuAnswer(const QByteArray& rx, int expectedLength);
// The refusal's error-bit texts.
QStringList QvuRefusalTexts(std::uint8_t bits);

// The block answer's payload carries its own sum over its first 260 bytes.
bool QvuBlockSumOk(const QByteArray& payload);

// A text record: its bytes, then zero bytes up to 64; read back without the zeros.
QByteArray QvuTextRecord(const QString& text);
QString QvuRecordText(const QByteArray& record);

// The state file: eight- or sixteen-zone unit, start zone, and per zone its
// state, serial number and name.
struct QvuZoneEntry {
    int state = 0;
    QString serial;
    QString name;
};
struct QvuStateFileData {
    bool eightZones = false;
    int startZone = 1;
    std::vector<QvuZoneEntry> zones;   // from the start zone on
};
QByteArray QvuStateFileHeader(bool eightZones, int startZone);
QByteArray QvuStateFileZone(const QvuZoneEntry& zone);
// The loaded file; none when it is missing or shorter than 256 bytes.  A last
// record shorter than 64 bytes ends the loading.
bool ReadQvuStateFile(const QString& path, QvuStateFileData& out);

// Serial number (word at 0x7ECC) and name (20 characters at 0x7F04) of a
// zone's chip-3 image.
int QvuImageSerial(const QByteArray& chip3);
QString QvuImageName(const QByteArray& chip3);

// The setting that holds what the units' documents leave to each site: the
// guard bytes of the self-test and erase commands and the pause of the
// printer-port unit's memory test after its probe page.  Lines KEY=VALUE:
// TEST and ERASE (a hexadecimal byte), SETTLE (ms, 100 when not given).
inline constexpr char QvuUnitSettingsFile[] = "Work/QvuUnit.000";
struct QvuUnitSettings {
    bool present = false;
    std::uint8_t testGuard = 0;
    std::uint8_t eraseGuard = 0;
    int settleMs = 100;
};
QvuUnitSettings ReadQvuUnitSettings();
