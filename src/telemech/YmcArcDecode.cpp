/*
 * Builds the requests for the controller's archives, checks the replies and turns each record into
 * one grid row. Live replies and records loaded from the archive file share the same decoders,
 * which take their bytes from RxData or, for alarm pages, from RxDataNewC. St().MbArcRecord ties
 * it together: it must hold the record number before a decoder runs, because it selects both the
 * row and the file slot. Sensor alarms take a detour, staying as hex text in hidden columns of the
 * alarm grid until a row is unpacked into the sensor table.
 */
#include "telemech/YmcArcDecode.h"

#include "common/Checksum.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "link/NewCorLine.h"
#include "newcorr/PageExchange.h"
#include "newcorr/ParamExchange.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/MbItems.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcArcTexts.h"
#include "telemech/YmcFile.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <span>

namespace {

constexpr std::uint8_t kArchiveFunction = 0x42;
constexpr int kFirstAlarmPageAddress = 2152;
constexpr int kOperReplyBytes = 70;
constexpr int kChgReplyBytes = 38;
// Address, function, two more bytes before the payload; the CRC after it.
constexpr int kReplyHeadBytes = 4;
constexpr int kRecordCrcBytes = 2;

// Alarm page layout (offsets from 0).
constexpr int kPageDate = 4;
constexpr int kBlockCrc = 12;
// The offsets interlock: 14 + 510 = 524, where the serial number starts. Inside the block 31
// sensor records of 16 bytes run from 6 to 502, where the bits start. Changing one size moves
// everything behind it.
constexpr int kBlock = 14;            // the 510 bytes under the block CRC
constexpr int kBlockBytes = 510;
constexpr int kPageSerial = 524;
// Within the block.
constexpr int kBlockDate = 2;
constexpr int kBlockSensors = 6;
constexpr int kSensorRecordBytes = 16;
constexpr int kBlockBits = 502;
constexpr int kBlockSeconds = 506;
constexpr int kFirstSensorCol = 6;

// The largest count three bytes hold, 16777215 minutes. A 32-bit seconds value can reach 71582788
// minutes, so unwritten FF FF FF FF is caught by this limit and shows as a blank.
constexpr std::uint32_t kMaxMinutes = 0xFFFFFF;

const QString kDitto = QStringLiteral("--\"\"--");

// clang-format off
constexpr std::array<int, kYmcOperCols> kOperWidths = {60, 120, 50, 100, 70, 80, 80, 80, 80, 80, 90, 80, 110, 130, 130};
// A width of -1 hides the column. Its cells are still filled, so the column numbers stay the same
// as in the captions and the decoder.
constexpr std::array<int, kYmcChgCols> kChgWidths = {70, 120, 120, -1, 110, 200, 150, 150};
constexpr std::array<int, 6> kAlarmWidths = {60, 120, 70, -1, 100, 100};
constexpr std::array<int, kYmcSensorAlarmCols> kSensorWidths = {70, 120, 120, 120, 120, 130, 150, 150};

constexpr std::array<const char*, 7> kIntervalTexts = {
    "нет записи/опроса", "интервал 1 мин.", "интервал 2 мин.", "интервал 5 мин.",
    "интервал 10 мин.", "интервал 30 мин.", "интервал 60 мин.",
};
// clang-format on

ProgramState& s() { return St(); }

// Reading past the end gives 0, so a short record shows zeros in its byte fields instead of
// failing.
std::uint8_t byteAt(const QByteArray& b, int at) { return at < b.size() ? std::uint8_t(b.at(at)) : 0; }

// Seconds since the device epoch as "dd.MM.yyyy HH:mm"; a single blank for
// 0 or a time the minute counter cannot hold.
QString secondsText(std::uint32_t seconds)
{
    const std::uint32_t minutes = seconds / 60;
    // The stamp reader takes three bytes: a longer count would wrap.
    const QString text = minutes <= kMaxMinutes ? DevMinutesToDateTimeText(UInt32ToBytes(minutes)) : QString();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// A single as the grids show it; the unwritten FF FF FF FF shows 0.
QString singleText(const QByteArray& b, int at)
{
    // As a single these four bytes are not a number, so they are tested as an integer before any
    // conversion.
    if (BytesToUInt32(b, at) == 0xFFFFFFFFu)
        return QStringLiteral("0");
    return ControllerRealText(BytesToSingle(b, at));
}

QString hex32(std::uint32_t v) { return IntToHexDigits(qint32(v), 8); }

QString intervalText(std::uint8_t v)
{
    return v < kIntervalTexts.size() ? QString::fromUtf8(kIntervalTexts[v]) : QString();
}

// Old or new value of an intervention by its event code.
QString eventValueText(std::uint16_t code, const QByteArray& v)
{
    // The same eight bytes mean different things by code, so a code added to ControllerEventNames
    // also needs a case here; otherwise its name appears with empty values.
    switch (code) {
    case 0x0020: {
        QStringList parts;
        for (int i = 0; i < 8; ++i)
            parts << QString::number(byteAt(v, i));
        return parts.join(u':');
    }
    case 0x0200:
        return secondsText(BytesToUInt32(v, 0));
    case 0x0210:
        // The byte is signed: 0xFB shows as -5, not 251.
        return QString::number(std::int8_t(byteAt(v, 0)));
    case 0x0220:
        return QString::fromUtf8(byteAt(v, 0) != 0 ? "ВКЛ" : "ВЫКЛ");
    case 0x0230:
    case 0x0240:
    case 0x0250:
    case 0x0260:
        return intervalText(byteAt(v, 0));
    case 0x0270:
        return ControllerSpeedText(BytesToUInt32(v, 0));
    case 0x0000:
    case 0x0010:
    case 0x0030:
    case 0x0040:
    case 0x0050:
    case 0x0060:
    case 0x0600:
    case 0x0610:
    case 0x0620:
    case 0x0630:
    case 0x0640:
    case 0x0650:
    case 0x0FFF:
        // The unsigned cast keeps a set top bit from giving a minus sign, and the padding keeps
        // all 16 digits, so 0x1A shows as 000000000000001A.
        return QStringLiteral("%1").arg(quint64(BytesToInt64(v, 0)), 16, 16, QLatin1Char('0')).toUpper();
    default:
        return {};
    }
}

bool recordCrcOk(const QByteArray& payload)
{
    // The record's own CRC stands in its first two bytes and covers all that follow: 62 bytes of
    // an operational record, 30 of an intervention. The size test also rejects an empty payload.
    return payload.size() > kRecordCrcBytes &&
           BytesToWord(payload, 0) == Crc16Modbus(payload.mid(kRecordCrcBytes));
}

int currentRow() { return int(s().MbArcRecord) + 1; }

void fillRow(ArchiveGrid& g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g.setCell(row, c, cells.at(c));
}

void setWidthsAndCaptions(ArchiveGrid& g, std::span<const int> widths, TextTable captions)
{
    // The caption tables hold three languages per column, so column c starts at entry 3 * c:
    // column 4 reads from entry 12.
    for (int c = 0; c < int(widths.size()); ++c) {
        g.setColWidth(c, widths[std::size_t(c)]);
        g.setCell(0, c, Tx(captions, 3 * c));
    }
}

void numberRows(ArchiveGrid& g)
{
    for (int r = 1; r < g.rowCount(); ++r)
        g.setCell(r, 0, QString::number(r - 1));
}

// Sensor record `rec` (16 bytes) into row `row` of the sensor table.
void sensorRecordToRow(const QByteArray& rec, int row)
{
    // Column 0 is left alone because it holds the sensor's title. Bytes 12 to 15 of the record are
    // not shown.
    ArchiveGrid& g = YmcArc().sgAlSensArc;
    // Seconds are counted in twos; the product is shown whole.
    g.setCell(row, 1, QString::number(2u * BytesToWord(rec, 0)));
    g.setCell(row, 2, QString::number(2u * BytesToWord(rec, 2)));
    g.setCell(row, 3, QString::number(2u * BytesToWord(rec, 4)));
    g.setCell(row, 4, QString::number(BytesToWord(rec, 6)));
    g.setCell(row, 5, QString::number(byteAt(rec, 8)));
    g.setCell(row, 6, QString::number(byteAt(rec, 9)));
    g.setCell(row, 7, QString::number(BytesToWord(rec, 10)));
}

// A slot holds the payload just as the live decoder stored it, record CRC first, so the same
// offsets apply to both sources.
void operationalFromFile(const QByteArray& record)
{
    s().RxData = record;
    DecodeOperationalRecord(true);
}

void interventionFromFile(const QByteArray& record)
{
    s().RxData = record;
    DecodeInterventionRecord(true);
}

// Pages from the file are always decoded: a refusal belongs to a live reply.
void alarmPageFromFile(const QByteArray& record)
{
    NcLine().RxDataNewC = record;
    DecodeAlarmPage(true);
}

// One step of the file load. The field next is a stage number, not an index into the table: the
// stages run 0, 1, 3 and then 4 for finished.
struct FileStage {
    int area;
    int slotCount;
    void (*decode)(const QByteArray&);
    int next;
};
const FileStage kFileStages[] = {
    {YmcArea::Operational, kYmcOperRecords, operationalFromFile, 1},
    {YmcArea::Intervention, kYmcChgRecords, interventionFromFile, 3},
    {YmcArea::Alarm, kYmcAlarmPages, alarmPageFromFile, 4},
};

// Four 0xFF bytes that nothing followed within the gap: a refusal, taken as
// the dispatcher takes a page that is recognised at once.
void finishRefusalAfterGap()
{
    // This runs later than the check that scheduled it, so the exchange may have ended or changed
    // mode meanwhile; then the state is left untouched. MbReplyOk is set here because no caller is
    // waiting for a return value.
    ProgramState& st = St();
    if (!st.RxToModbusCtrl || st.ModbusCtrlMode != MbMode::Memory)
        return;
    st.RxBufNewC.clear();
    DecodeAlarmPage(false);
    st.MbReplyOk = true;
}

} // namespace

QByteArray ArchiveRequestFrame(std::uint8_t kind, std::uint8_t count, std::uint32_t record)
{
    // Ten bytes in all. Kind 0, count 1, record 258 gives 01 42 00 01 02 01 00 00 and then the
    // CRC.
    QByteArray frame;
    frame.append(char(1)).append(char(kArchiveFunction)).append(char(kind)).append(char(count));
    frame.append(UInt32ToBytes(record));
    return AppendCrc16(frame);
}

std::uint16_t ControllerPageAddress(int page)
{
    // Page 0 gives 2152 and page 127 gives 2279. Page -1 or 128 falls back to 2152, so a wrong
    // number reads the first page and nothing outside the archive.
    return std::uint16_t(kFirstAlarmPageAddress + (page >= 0 && page < kYmcAlarmPages ? page : 0));
}

QByteArray MemoryPageFrame(int page) { return AppendCrc16Inverted(PageRequest(ControllerPageAddress(page))); }

bool CheckArchiveReply()
{
    ProgramState& st = s();
    const QByteArray& b = st.RxBuf;
    const int kind = st.MbArcKind;
    // 70 is 4 head bytes, 64 of payload and 2 of CRC; 38 is the same around 32. Any other kind
    // expects -1, which no size equals, so it is never taken.
    const int expected = kind == 0 ? kOperReplyBytes : kind == 1 ? kChgReplyBytes : -1;
    if (b.size() != expected)
        return false;
    ParamExchangeState& px = ParamExch();
    px.MbReplyAddr = std::uint8_t(b.at(0));
    px.MbReplyFunc = std::uint8_t(b.at(1));
    // The frame CRC is checked by building it again over all but the last two bytes and comparing
    // the whole frame.
    if (AppendCrc16(b.left(b.size() - 2)) != b)
        return false;
    // The payload is a value of its own, so it outlives the clearing of RxBuf, to which b is only
    // a reference.
    const QByteArray payload = b.mid(kReplyHeadBytes, b.size() - kReplyHeadBytes - 2);
    const bool recordOk = recordCrcOk(payload);
    // A late reply to an earlier request would put its record under this
    // number: it is dropped and the request stays open for its own reply.
    if (recordOk && BytesToWord(payload, kRecordCrcBytes) != std::uint16_t(st.MbArcRecord)) {
        st.RxBuf.clear();
        return false;
    }
    // The timer stops only once the reply is known to belong to this request. A dropped late reply
    // leaves it running, so the timeout still covers the real one.
    MbReplyTimer().stop();
    st.RxData = payload;
    // A record spoilt on its way in is skipped; the reading goes on.
    if (!recordOk)
        return true;
    if (kind == 0)
        DecodeOperationalRecord(false);
    else
        DecodeInterventionRecord(false);
    return true;
}

bool CheckMemoryPageReply()
{
    ProgramState& st = s();
    // The page check only ever sets these; a no-data page must not make the
    // next good page look like one.
    NcLine().PageRefused = false;
    NcLine().PageNoData = false;
    // The page check takes no buffer argument, so the received bytes are put into RxBufNewC first.
    st.RxBufNewC = st.RxBuf;
    if (!CheckPageReplyThen(finishRefusalAfterGap))
        return false;
    st.RxBufNewC.clear();
    DecodeAlarmPage(false);
    return true;
}

void DecodeOperationalRecord(bool fromFile)
{
    const QByteArray& d = s().RxData;
    // Only a live record is stored; one loaded from the file would be written back to the slot it
    // came from.
    if (!fromFile)
        StoreControllerSlot(YmcArea::Operational, int(s().MbArcRecord), d);
    // Field offsets count from behind the record CRC. Five leading fields, eight singles at 10 to
    // 41 and two state words at 42 and 46 make the 15 columns of the grid.
    const int f = kRecordCrcBytes;
    QStringList cells;
    cells << QString::number(BytesToWord(d, f))
          << secondsText(BytesToUInt32(d, f + 2))
          << QString::number(byteAt(d, f + 6))
          << IntToHexDigits(byteAt(d, f + 7), 2)
          << QString::number(BytesToWord(d, f + 8));
    for (int i = 0; i < 8; ++i)
        cells << singleText(d, f + 10 + 4 * i);
    cells << hex32(BytesToUInt32(d, f + 42)) << hex32(BytesToUInt32(d, f + 46));
    fillRow(YmcArc().sgCurArc, currentRow(), cells);
}

void DecodeInterventionRecord(bool fromFile)
{
    const QByteArray& d = s().RxData;
    if (!fromFile)
        StoreControllerSlot(YmcArea::Intervention, int(s().MbArcRecord), d);
    // The two values are eight bytes each at 14 and 22 behind the CRC, so the second ends exactly
    // at byte 32, the payload's end. Bytes 10 to 13 are not shown.
    const int f = kRecordCrcBytes;
    const std::uint16_t code = BytesToWord(d, f + 6);
    QStringList cells;
    cells << QString::number(BytesToWord(d, f))
          << secondsText(BytesToUInt32(d, f + 2))
          << IntToHexDigits(code, 4)
          << QString::number(byteAt(d, f + 8))
          << QString::number(byteAt(d, f + 9))
          << ControllerEventName(code)
          << eventValueText(code, d.mid(f + 14, 8))
          << eventValueText(code, d.mid(f + 22, 8));
    fillRow(YmcArc().sgChgArc, currentRow(), cells);
}

void DecodeAlarmPage(bool fromFile)
{
    MbReplyTimer().stop();
    ArchiveGrid& g = YmcArc().sgAlArc;
    const int row = currentRow();
    const NewCorLineState& line = NcLine();
    // A page of 0xFF bytes leaves RxDataNewC on the page before, so it is
    // shown as a refusal and nothing is stored.
    if (!fromFile && (line.PageRefused || line.PageNoData)) {
        for (int c = 0; c < kYmcAlarmCols; ++c)
            g.setCell(row, c, kDitto);
        return;
    }
    const QByteArray& p = line.RxDataNewC;
    // The page is stored before its block CRC is checked, so a page with a damaged block is kept
    // too and shows the same partial row when loaded again.
    if (!fromFile)
        StoreControllerSlot(YmcArea::Alarm, int(s().MbArcRecord), p);
    g.setCell(row, 0, QString::number(row - 1));
    g.setCell(row, 1, secondsText(BytesToUInt32(p, kPageDate)));
    g.setCell(row, 2, QString::number(BytesToWord(p, kPageSerial)));
    const QByteArray block = p.mid(kBlock, kBlockBytes);
    // The size is tested as well, because mid() returns fewer bytes for a short page without
    // reporting it.
    const bool blockOk = block.size() == kBlockBytes && BytesToWord(p, kBlockCrc) == Crc16Modbus(block);
    // A damaged block leaves nothing of an earlier page beside this page's date.
    if (!blockOk) {
        for (int c = 3; c < kYmcAlarmCols; ++c)
            g.setCell(row, c, QString());
        return;
    }
    g.setCell(row, 3, secondsText(BytesToUInt32(block, kBlockDate)));
    g.setCell(row, 4, hex32(BytesToUInt32(block, kBlockBits)));
    g.setCell(row, 5, QString::number(2u * BytesToWord(block, kBlockSeconds)));
    for (int i = 0; i < kYmcSensorAlarms; ++i)
        g.setCell(row, kFirstSensorCol + i,
                  BytesToHexDump(block.mid(kBlockSensors + kSensorRecordBytes * i, kSensorRecordBytes)));
}

void UnpackSensorAlarms()
{
    const ArchiveGrid& al = YmcArc().sgAlArc;
    const int row = al.row();
    // A row with another serial number leaves the sensor table as it was; it is not cleared.
    if (al.cell(row, 2) != YmcView().eSerNum)
        return;
    for (int i = 0; i < kYmcSensorAlarms; ++i)
        sensorRecordToRow(HexTextToBytes(al.cell(row, kFirstSensorCol + i)), i + 1);
}

void InitOperationalGrid()
{
    ArchiveGrid& g = YmcArc().sgCurArc;
    setWidthsAndCaptions(g, kOperWidths, OperArcCaptions);
    numberRows(g);
}

void InitInterventionGrid()
{
    ArchiveGrid& g = YmcArc().sgChgArc;
    setWidthsAndCaptions(g, kChgWidths, ChgArcCaptions);
    numberRows(g);
}

void InitAlarmPageGrid()
{
    ArchiveGrid& g = YmcArc().sgAlArc;
    setWidthsAndCaptions(g, kAlarmWidths, AlarmPageCaptions);
    // The raw sensor columns stay hidden: the sensor table shows them.
    for (int i = 0; i < kYmcSensorAlarms; ++i) {
        // The captions table covers only columns 0 to 5. The 31 sensor columns, 6 to 36, get their
        // titles here.
        g.setColWidth(kFirstSensorCol + i, -1);
        g.setCell(0, kFirstSensorCol + i, SensorAlarmTitle(i));
    }
    numberRows(g);
}

void InitSensorAlarmGrid()
{
    ArchiveGrid& g = YmcArc().sgAlSensArc;
    setWidthsAndCaptions(g, kSensorWidths, SensorAlarmCaptions);
    // Row 0 holds the captions, so title i goes to row i + 1, the row UnpackSensorAlarms fills for
    // the same sensor.
    for (int i = 0; i < kYmcSensorAlarms; ++i)
        g.setCell(i + 1, 0, SensorAlarmTitle(i));
}

bool ReadControllerArchiveFile()
{
    // A reference, so the stage survives between calls and each call loads one area. The caller
    // must set it to 0 for a new load.
    int& stage = s().YmcFileStage;
    // The service area is kept empty: its stage has nothing to load.
    if (stage == 2)
        stage = 3;
    const FileStage* const step = stage == 0 ? &kFileStages[0] : stage == 1 ? &kFileStages[1]
                                : stage == 3 ? &kFileStages[2] : nullptr;
    if (!step)
        return false;
    for (int n = 0; n < step->slotCount; ++n) {
        const QByteArray record = ReadControllerSlot(step->area, n);
        if (record.isEmpty())
            continue;
        // The slot number becomes the current record before decoding, since the decoders take
        // their row from it. Empty slots are skipped and their rows keep what they held.
        s().MbArcRecord = std::uint32_t(n);
        step->decode(record);
    }
    stage = step->next;
    // The call that loads the alarm pages already returns false, so false means nothing is left to
    // do, not that nothing was loaded.
    return stage < 4;
}

QString ArcYmcSettingsPath() { return ProgramPath(QString::fromLatin1(YmcFolderRel) + QStringLiteral("ArcYMC.000")); }

ArcYmcSettings LoadArcYmcSettings()
{
    ArcYmcSettings set;
    const auto lines = ReadTextLines(ArcYmcSettingsPath());
    if (!lines)
        return set;
    bool* const ticks[] = {&set.operational, &set.interventions, &set.alarms};
    QString* const texts[] = {&set.curStart, &set.curStop, &set.chgStart, &set.chgStop, &set.alStart, &set.alStop};
    for (int i = 0; i < lines->size() && i < 9; ++i) {
        const QString value = StripSpaces(lines->at(i));
        if (i < 3)
            *ticks[i] = value == u'1';
        else
            *texts[i - 3] = value;
    }
    return set;
}

bool SaveArcYmcSettings(const ArcYmcSettings& set)
{
    const auto tick = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order must match the two pointer tables in LoadArcYmcSettings, because the lines carry
    // no names.
    return WriteTextLines(ArcYmcSettingsPath(), {tick(set.operational), tick(set.interventions), tick(set.alarms),
                                                 set.curStart, set.curStop, set.chgStart, set.chgStop, set.alStart,
                                                 set.alStop});
}
