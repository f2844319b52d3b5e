#pragma once
// The register map of the Modbus logging controller: read items 1..17 and
// write items 0..8, the speed table, the frames they make and the decoding of
// a read reply into the controller view.  The controller is slave 1; frames
// end with CRC-16/MODBUS, low byte first; values in the data are
// little-endian; date-times count seconds from 01.01.2000 00:00.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr std::uint8_t kControllerAddress = 1;
inline constexpr int kFirstReadItem = 1, kLastReadItem = 17, kSensorReadItem = 17;
inline constexpr int kFirstWriteItem = 0, kLastWriteItem = 8;

struct MbReadItemDef {
    std::uint8_t function;   // 3 holding or 4 input registers
    std::uint16_t reg;       // item 17: of sensor 0
    std::uint8_t count;
    const char* caption;     // shown while the item is read (Russian only)
};
// Items 1..17; nothing outside.
std::optional<MbReadItemDef> ReadItemDef(int item);
// The register of an item; item 17 for `sensor`.
std::uint16_t ReadItemRegister(int item, int sensor);
// The exact length of the reply to an item: 5 + 2 × count; 0 outside 1..17.
int ReadReplyLength(int item);
// The caption of an item in the interface language (empty but in Russian).
QString ReadItemCaption(int item);

struct MbWriteItemDef {
    std::uint16_t reg;
    std::uint8_t quantity;
    std::uint8_t byteCount;   // the serial number's four bytes included
};
// Items 0..8; nothing outside.
std::optional<MbWriteItemDef> WriteItemDef(int item);

// Speeds by index 0..15.
extern const std::array<const char*, 16> ControllerSpeeds;
// A read index: its text; above 15 "115200".
QString ControllerSpeedText(std::uint32_t index);
// The first index of the text in the table; 12 when it is none.
int ControllerSpeedIndex(const QString& text);

// Frames, CRC included.
QByteArray ModbusReadFrame(int item, int sensor);
// The value bytes of a write item, taken from the controller view; nothing
// when the view holds no value that encodes (the parameter check refuses
// those before anything is sent).
std::optional<QByteArray> WriteItemValue(int item);
QByteArray ModbusWriteFrame(int item, std::uint32_t serial, const QByteArray& value);
// The serial number the view shows; nothing while it shows "X" or no number.
std::optional<std::uint32_t> ViewSerialNumber();

// Decodes the data bytes of a read reply (after address, function and byte
// count, without the CRC) into the controller view; item 17 into the column
// of `sensor`.
void DecodeReadItem(int item, const QByteArray& data, int sensor);
// Single shown with 4 decimals, trailing zeros dropped; NaN and infinity as 0.
QString ControllerRealText(float value);
// "SornLA": the version text of a controller this program serves.
bool ControllerVersionOk(const QString& version);
