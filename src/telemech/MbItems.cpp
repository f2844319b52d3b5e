/*
 * Turns item numbers into Modbus frames and reply bytes into view fields. A read item selects one
 * table row, and the request, the expected reply length and the minimum data length for decoding
 * all follow from that row, so they cannot disagree. Write items take the opposite path:
 * WriteItemValue checks and encodes what the view holds, and ModbusWriteFrame puts it behind the
 * serial number. Nothing is sent from here; the results are bytes, texts or an empty optional, and
 * decoding changes the shared controller view directly.
 */
#include "telemech/MbItems.h"

#include "common/Checksum.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "newcorr/RecordDecode.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"

#include <cmath>

namespace {

// clang-format off
constexpr std::array<MbReadItemDef, 17> kReadItems = {{
    {0x04, 0x0004, 21, "версия ПО"},
    {0x03, 0x0000, 4, "адрес корректора"},
    {0x03, 0x0020, 18, "пул адресов"},
    {0x04, 0x0118, 12, "состояния датчиков"},
    {0x03, 0x0200, 4, "дата\\время прибора в сек"},
    {0x03, 0x0220, 4, "автоперевод зима лето"},
    {0x03, 0x0230, 4, "зап.опер. архива при внешн пит"},
    {0x03, 0x0240, 4, "зап.опер. архива при пит. от батарейки"},
    {0x03, 0x0250, 4, "опрос опер. архива при внешн пит"},
    {0x03, 0x0260, 4, "опрос опер. архива пит. от батарейки"},
    {0x03, 0x0270, 4, "скорость обмена по Modbus"},
    {0x04, 0x0100, 12, "состояния SornM"},
    {0x03, 0x0210, 4, "коррекция времени"},
    {0x04, 0x0110, 12, "состояние аварий"},
    {0x04, 0x0500, 4, "индексы архивов"},
    {0x04, 0x0508, 8, "дата.время записи архивов"},
    {0x04, 0x0300, 16, "текущий замер одного датчика"},
}};

// The Russian captions are the device's own; the other languages name the
// same thing so that the banner is never empty.
constexpr std::array<const char*, 3 * 17> kCaptions = {
    "версія ПЗ", "версия ПО", "software version",
    "адреса коректора", "адрес корректора", "corrector address",
    "пул адрес", "пул адресов", "address pool",
    "стани датчиків", "состояния датчиков", "sensor states",
    "дата\\час приладу в сек", "дата\\время прибора в сек", "device date\\time in sec",
    "автоперехід зима літо", "автоперевод зима лето", "automatic winter summer time",
    "зап.опер. архіву при зовн жив", "зап.опер. архива при внешн пит", "oper. archive record on external power",
    "зап.опер. архіву при жив. від батареї", "зап.опер. архива при пит. от батарейки", "oper. archive record on battery",
    "опит. опер. архіву при зовн жив", "опрос опер. архива при внешн пит", "oper. archive poll on external power",
    "опит. опер. архіву жив. від батареї", "опрос опер. архива пит. от батарейки", "oper. archive poll on battery",
    "швидкість обміну по Modbus", "скорость обмена по Modbus", "Modbus exchange speed",
    "стани SornM", "состояния SornM", "SornM states",
    "корекція часу", "коррекция времени", "time correction",
    "стан аварій", "состояние аварий", "alarm state",
    "індекси архівів", "индексы архивов", "archive indexes",
    "дата.час запису архівів", "дата.время записи архивов", "archive record date.time",
    "поточний вимір одного датчика", "текущий замер одного датчика", "current measurement of one sensor",
};

// Indexed by the item itself, as write items start at 0. byteCount is twice the quantity and
// includes the serial number, so the value must fill byteCount - 4 bytes: 4 for most items, 36 - 4
// = 32 for item 1.
constexpr std::array<MbWriteItemDef, 9> kWriteItems = {{
    {0x0730, 4, 8},
    {0x0020, 18, 36},
    {0x0200, 4, 8},
    {0x0220, 4, 8},
    {0x0230, 4, 8},
    {0x0240, 4, 8},
    {0x0250, 4, 8},
    {0x0260, 4, 8},
    {0x0270, 4, 8},
}};
// clang-format on

constexpr int kSpeedUnknownIndex = 12;
// Registers from one sensor to the next, equal to the count of item 17, so the blocks of
// neighbouring sensors adjoin without overlapping.
constexpr int kSensorRegisterStep = 16;
// Function 3 replies carry four bytes ahead of the value.
constexpr int kHoldingValueAt = 4;
// Rows of sgCurParam, which is indexed by column first; the measurements fill rows 3 to 10.
constexpr int kStateRow = 2, kAddressRow = 1, kFirstMeasureRow = 3, kMeasureRows = 8;
constexpr int kStateColumns = 25;
constexpr int kIntervalMax = 6;
const QString kVersionPrefix = QStringLiteral("SornLA");

ControllerView& v() { return YmcView(); }

QString u32Text(const QByteArray& data, int at) { return QString::number(BytesToUInt32(data, at)); }

// A text of the view as an unsigned number of at most 32 bits.
std::optional<std::uint32_t> textNumber(const QString& text, std::uint32_t max = 0xFFFFFFFFu)
{
    // Accepts digits only, so signs, decimal points and inner spaces yield nothing. Ten digits are
    // enough for 4294967295, and any ten-digit number fits the 64-bit intermediate, so the
    // comparison with `max` cannot be fooled by overflow.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    const qulonglong n = t.toULongLong();
    if (n > max)
        return std::nullopt;
    return std::uint32_t(n);
}

// Yields four bytes for 0 to 6, and nothing for a larger number or a text that is no number.
std::optional<QByteArray> intervalValue(const QString& text)
{
    const auto n = textNumber(text, kIntervalMax);
    return n ? std::optional<QByteArray>(UInt32ToBytes(*n)) : std::nullopt;
}

std::optional<QByteArray> clockValue()
{
    const ControllerView& cv = v();
    QString date = cv.meDate, time = cv.meTime;
    // The computer's clock replaces the typed date and time, cut to whole minutes like the typed
    // form.
    if (cv.cbDT_IBM) {
        date = NowDate().toString(QStringLiteral("dd.MM.yyyy"));
        time = NowTime().toString(QStringLiteral("HH:mm"));
    }
    // DateStrOk is tested only after this call; keep that order, or the flag of an earlier
    // conversion would decide.
    const QByteArray bytes = DateTimeToDevSeconds(date, time);
    return St().DateStrOk ? std::optional<QByteArray>(bytes) : std::nullopt;
}

// Builds one byte per column from column 1 on. An empty cell becomes 0 to keep later addresses in
// place, while a single cell that is no number or exceeds 255 rejects the whole pool.
std::optional<QByteArray> addressValue()
{
    QByteArray bytes;
    for (int c = 1; c < kCurParamCols; ++c) {
        const QString cell = v().sgCurParam[std::size_t(c)][kAddressRow].trimmed();
        if (cell.isEmpty()) {
            bytes += '\0';
            continue;
        }
        const auto n = textNumber(cell, 255);
        if (!n)
            return std::nullopt;
        bytes += char(*n);
    }
    return bytes;
}

void setCell(int col, int row, const QString& text) { v().sgCurParam[std::size_t(col)][std::size_t(row)] = text; }

} // namespace

// The position in the table is the value exchanged with the controller, so the order and the
// repeated "150" entries must stay.
const std::array<const char*, 16> ControllerSpeeds = {
    "150", "150", "150", "300", "600", "1200", "2400", "4800",
    "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600",
};

// Read items start at 1, so item 1 is row 0; the range check protects the index.
std::optional<MbReadItemDef> ReadItemDef(int item)
{
    if (item < kFirstReadItem || item > kLastReadItem)
        return std::nullopt;
    return kReadItems[std::size_t(item - 1)];
}

// Sensor 2 of item 17 gives 0x0300 + 16 × 2 = 0x0320. The sensor is ignored for other items, and
// an unknown item gives 0, which is also the real register of item 2.
std::uint16_t ReadItemRegister(int item, int sensor)
{
    const auto def = ReadItemDef(item);
    if (!def)
        return 0;
    return item == kSensorReadItem ? std::uint16_t(def->reg + kSensorRegisterStep * sensor) : def->reg;
}

// The five fixed bytes are address, function, byte count and the two of the CRC. Item 1 with 21
// registers gives 47, item 2 with 4 gives 13.
int ReadReplyLength(int item)
{
    const auto def = ReadItemDef(item);
    return def ? 5 + 2 * def->count : 0;
}

QString ReadItemCaption(int item)
{
    if (!ReadItemDef(item))
        return {};
    // Three languages per item: the captions of item 5 start at entry 12.
    return Tx(kCaptions, 3 * (item - 1));
}

std::optional<MbWriteItemDef> WriteItemDef(int item)
{
    if (item < kFirstWriteItem || item > kLastWriteItem)
        return std::nullopt;
    return kWriteItems[std::size_t(item)];
}

QString ControllerSpeedText(std::uint32_t index)
{
    return QString::fromLatin1(ControllerSpeeds[index < ControllerSpeeds.size() ? index : kSpeedUnknownIndex]);
}

// Does not always return the index that was read: index 1 is shown as "150", and that text gives
// 0.
int ControllerSpeedIndex(const QString& text)
{
    for (std::size_t i = 0; i < ControllerSpeeds.size(); ++i)
        if (text == QLatin1String(ControllerSpeeds[i]))
            return int(i);
    return kSpeedUnknownIndex;
}

// Register and count go high byte first, unlike the values in the data. Item 5 becomes 01 03 02 00
// 00 04 and the CRC. An unknown item gives an empty frame.
QByteArray ModbusReadFrame(int item, int sensor)
{
    const auto def = ReadItemDef(item);
    if (!def)
        return {};
    QByteArray frame;
    frame += char(kControllerAddress);
    frame += char(def->function);
    frame += Int16ToBytesBE(ReadItemRegister(item, sensor));
    frame += Int16ToBytesBE(def->count);
    return AppendCrc16(frame);
}

std::optional<std::uint32_t> ViewSerialNumber() { return textNumber(v().eSerNum); }

std::optional<QByteArray> WriteItemValue(int item)
{
    const ControllerView& cv = v();
    switch (item) {
    case 0: {
        const auto n = textNumber(cv.lePass);
        return n ? std::optional<QByteArray>(UInt32ToBytes(*n)) : std::nullopt;
    }
    case 1: return addressValue();
    case 2: return clockValue();
    // Compared with the text in the interface language; whatever differs from the "on" text is
    // written as 0.
    case 3: return UInt32ToBytes(cv.cbWinterSummer == ControllerOnText() ? 1 : 0);
    case 4: return intervalValue(cv.seOperUexx);
    case 5: return intervalValue(cv.seOperUbat);
    case 6: return intervalValue(cv.seTmExx);
    case 7: return intervalValue(cv.seTmEbat);
    // A text outside the table does not refuse the write but sends index 12, that is 115200.
    case 8: return UInt32ToBytes(std::uint32_t(ControllerSpeedIndex(cv.cbSpeed)));
    default: return std::nullopt;
    }
}

// The length of `value` is not compared with byteCount, so the caller must pass the bytes
// WriteItemValue made for the same item. Item 2 gives 7 header bytes, 4 of serial, 4 of value and
// 2 of CRC, 17 in all.
QByteArray ModbusWriteFrame(int item, std::uint32_t serial, const QByteArray& value)
{
    const auto def = WriteItemDef(item);
    if (!def)
        return {};
    QByteArray frame;
    frame += char(kControllerAddress);
    frame += char(0x10);
    frame += Int16ToBytesBE(def->reg);
    frame += Int16ToBytesBE(def->quantity);
    frame += char(def->byteCount);
    frame += UInt32ToBytes(serial);
    frame += value;
    return AppendCrc16(frame);
}

QString ControllerRealText(float value)
{
    QString t = FormatReal(double(FiniteOrZeroSingle(value)), 10, 4);
    // Zeros are cut only behind a decimal point, so 100 cannot shrink to 1. 2.5000 becomes 2.5 and
    // 3.0000 becomes 3.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative such as -0.00001 rounds to -0.0000 and is cut down to "-0"; the sign is
    // dropped here.
    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
}

bool ControllerVersionOk(const QString& version) { return version.startsWith(kVersionPrefix); }

void DecodeReadItem(int item, const QByteArray& data, int sensor)
{
    ControllerView& cv = v();
    // This one length check covers the fixed offsets below: the shortest items carry 8 bytes,
    // enough for a 32-bit value at offset 4. Shorter data leaves the view untouched.
    const auto def = ReadItemDef(item);
    if (!def || data.size() < 2 * def->count)
        return;
    switch (item) {
    case 1: {
        QString text = FromCp1251(data.left(42));
        // Removes control characters, including zero bytes that pad the text, so that the prefix
        // test and the display see text only.
        text.removeIf([](QChar c) { return c.unicode() < 32; });
        cv.eVersPO = text;
        break;
    }
    case 2: cv.eSerNum = u32Text(data, kHoldingValueAt); break;
    case 3:
        // The 18 registers give 36 bytes, of which 32 remain behind the four leading ones.
        cv.AddressPool = data.mid(kHoldingValueAt, kPoolBytes);
        for (int c = 1; c <= kPoolBytes; ++c)
            setCell(c, kAddressRow, QString::number(std::uint8_t(cv.AddressPool.at(c - 1))));
        break;
    case 4: {
        // The reply holds 24 states and the rest is filled with zeros, so column 25 shows the
        // filler "00".
        QByteArray states = data.left(24);
        states.resize(kPoolBytes, '\0');
        cv.SensorStates = states;
        for (int c = 1; c <= kStateColumns; ++c)
            setCell(c, kStateRow, IntToHexDigits(std::uint8_t(states.at(c - 1)), 2));
        break;
    }
    case 5: {
        // Counted from the device epoch: 86400 gives 02.01.2000 00:00. Seconds are not shown, so
        // writing the shown time back loses them.
        const QDateTime at = DeviceEpoch().addSecs(BytesToUInt32(data, kHoldingValueAt));
        cv.meDate = at.toString(QStringLiteral("dd.MM.yyyy"));
        cv.meTime = at.toString(QStringLiteral("HH:mm"));
        break;
    }
    case 6: cv.cbWinterSummer = BytesToUInt32(data, kHoldingValueAt) ? ControllerOnText() : ControllerOffText(); break;
    case 7: cv.seOperUexx = u32Text(data, kHoldingValueAt); break;
    case 8: cv.seOperUbat = u32Text(data, kHoldingValueAt); break;
    case 9: cv.seTmExx = u32Text(data, kHoldingValueAt); break;
    case 10: cv.seTmEbat = u32Text(data, kHoldingValueAt); break;
    case 11: cv.cbSpeed = ControllerSpeedText(BytesToUInt32(data, kHoldingValueAt)); break;
    case 12:
        cv.leUcontr = ControllerRealText(BytesToSingle(data, 0));
        cv.leTcontr = ControllerRealText(BytesToSingle(data, 4));
        cv.leUexx = ControllerRealText(BytesToSingle(data, 8));
        cv.Ubat = ControllerRealText(BytesToSingle(data, 12));
        break;
    // A single signed byte, so 0xFE is shown as -2.
    case 13: cv.seCorTime = QString::number(std::int8_t(data.at(kHoldingValueAt))); break;
    case 14:
        cv.leCurSost = IntToHexDigits(qint32(BytesToUInt32(data, 0)), 8);
        cv.leOldSost = IntToHexDigits(qint32(BytesToUInt32(data, 12)), 8);
        break;
    case 15:
        // Row 0 is left alone. Each row takes one 16-bit word, so row 3 reads offset 4; item 16
        // below takes four bytes a row, and its row 3 reads offset 8.
        for (int r = 1; r < kArcRows; ++r)
            cv.sgArc[1][std::size_t(r)] = QString::number(BytesToWord(data, 2 * (r - 1)));
        break;
    case 16:
        for (int r = 1; r < kArcRows; ++r)
            cv.sgArc[2][std::size_t(r)] = FormatSecondsStamp(BytesToUInt32(data, 4 * (r - 1)));
        break;
    case 17:
        // Column 0 is not used for sensors, so sensor 0 fills column 1; a sensor beyond the grid
        // is ignored. Eight singles of four bytes use up the 32 bytes of the 16 registers.
        if (sensor >= 0 && sensor + 1 < kCurParamCols)
            for (int i = 0; i < kMeasureRows; ++i)
                setCell(sensor + 1, kFirstMeasureRow + i, ControllerRealText(BytesToSingle(data, 4 * i)));
        break;
    default: break;
    }
}
