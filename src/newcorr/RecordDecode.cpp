/*
 * Turns archive pages into rows of the archive grids. DecodeGenericPage cuts a page into records,
 * drops those with a bad checksum and walks the fields of the others by the layout of their kind,
 * writing cells into the current grid row and then moving to the next. Values needed by later
 * steps pass through the shared NcRec() state, so the intervention, status and alarm functions
 * work on the record decoded last. The kind is a decoder number 0..7, from hourly to alarm, and
 * not a selection kind; lookups outside these files go through the optional functions of
 * NcRecSeam().
 */
#include "newcorr/RecordDecode.h"

#include "classic/ClassicState.h"
#include "classic/ParamChoices.h"
#include "classic/ParamTable.h"
#include "common/Checksum.h"
#include "common/DateUtil.h"
#include "common/DurationSec.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/RecordLayouts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <algorithm>

namespace {

// Records begin after the first 12 bytes of a page.
constexpr int kRecordStart = 12;

// Three languages per changer code, so code c begins at index 3 * c.
const std::array<const char*, 21> kChangerNames = {
    "РОБОТ", "РОБОТ", "ROBOT",
    "ОПЕР. A", "ОПЕР. A", "OPER. A",
    "ОПЕР. B", "ОПЕР. B", "OPER. B",
    "ОПЕР. C", "ОПЕР. C", "OPER. C",
    "КОНФІГ.", "КОНФИГ.", "CONFIG.",
    "ПОВІРНИК", "ПОВ-ЛЬ", "VERIFIER",
    "РЕГУЛЮВ.", "РЕГ-ЩИК", "ADJUSTER",
};

// Three languages per bit, from bit 0 to bit 15 of a status word.
const std::array<const char*, 48> kStatusBits = {
    "Перезапуск по RST", "Перезапуск по RST", "Restart on RST",
    "Перезапуск WDT", "Перезапуск по WDT", "Restart on WDT",
    "Пом.читання архіву", "Ош.чтения архива", "Archive read error",
    "Пом.запису архіву", "Ош.записи архива", "Archive write error",
    "Пом.внутрішньо. АЦП", "Ош.внутр. АЦП", "Error int. ADC",
    "Пом.датчик Pабс.", "Ош.датчик Pабс.", "Error sensor Pabs",
    "Пом.датчик перепаду тиску", "Ош.датчик перепада давления.", "Err.dif.pressure sensor",
    "Пом.у відповіді для обох датчиків", "Ош.в ответе для обоих датчиков", "Error in response for both sensors",
    "Пом.записи на ОКЛ", "Ош.записи на ОКЛ", "Error write on QVU",
    "Був запис на ОКЛ", "Была запись на ОКЛ", "There was a write on the QVU",
    "Доступ регулювальника", "Доступ регулировщика", "Regulator access",
    "Тимчасова відмова дат. оборотів", "Временный отказ дат.оборотов", "Temporary failure of speed data",
    "Корекція з витрат", "Коррекция по расходу", "Flow correction",
    "Перевищення перепаду на лічильнику", "Превышение перепада на счётчике", "Exceeding the difference on the meter",
    "Реверсний потік", "Реверсный поток", "reverse flow",
    "Наявність імпульсів нижче за поріг", "Наличие импульсов ниже порога", "The presence of pulses below the threshold",
};

// Three languages per alarm. Alarm numbers begin at 1, so alarm j is found at 3 * (j - 1).
const std::array<const char*, 63> kAlarmNames = {
    "Вихід з ладу перетворювача тиску", "Выход из строя преобразователя давления", "Failure of the pressure transducer",
    "P газу менше нижнього порогового значення", "P газа меньше нижнего порогового значения", "P gas is less than the lower threshold value",
    "P газу більше верхнього порогового значення", "P газа больше верхнего порогового значения", "P gas is greater than the upper threshold value",
    "Q газу менше нижнього порогового значення", "Q газа меньше нижнего порогового значения", "Q gas is less than the lower threshold value",
    "Вихід з ладу  перетворювача температури", "Выход из строя преобразователя температуры", "Failure of the temperature converter",
    "T газу менше нижнього порогового значення", "T газа меньше нижнего порогового значения", "T gas is less than the lower threshold value",
    "T газу більше верхнього порогового значення", "T газа больше верхнего порогового значения", "T gas is greater than the upper threshold value",
    "Q газу більше верхнього порогового значення", "Q газа больше верхнего порогового значения", "Q gas is greater than the upper threshold value",
    "Розрахунок Кстис. неможливий", "", "",
    "Напруга живлення коректора менша 2,85 В", "Напряжение питания корректора меньше 2,85 В", "The supply voltage of the corrector is less than 2.85 V",
    "Ємнiсть батареї < 10%", "Емкость батареи < 10%", "Battery capacity < 10%",
    "Відмова датчика оборотів", "Отказ датчика оборотов", "Error speed sensor",
    "Вихід з ладу перетворювача ПЕРЕПАДУ тиску", "Выход из строя преобразователя ПЕРЕПАДА давления", "Failure of the DIFFERENTIAL pressure transmitter",
    "dP газу менше нижнього порогового значення", "dP газа меньше нижнего порогового значения", "dP of the gas is less than the lower threshold value",
    "dP газу більше верхнього порогового значення", "dP газа больше верхнего порогового значения", "dP of the gas is greater than the upper threshold value",
    "Перевод одного или неск. измер. на константу", "Перевод одного или неск. измер. на константу", "Translation of one or more. measured to a constant",
    "Вихід з ладу коректора", "Выход из строя корректора", "Failure of the corrector",
    "Розкриття приладу", "Вскрытие прибора", "Opening the device",
    "50% < К т.с. <= 80% попередження Q", "50% < К т.с. <= 80% предупреждение Q", "50% < K t.s. <= 80% Q warning",
    "Вихід з ладу перетворювача ВИТРАТИ", "Выход из строя преобразователя РАСХОДЫ", "Failure of the COST converter",
    "Магнітне втручання", "Магнитное вмешательство", "Magnetic interference",
};

// Edition 8 keeps the sums and settings of its pulse channels at registers
// the dictionary does not key; their dictionary rows are fixed.
constexpr std::array<std::pair<std::uint16_t, std::uint8_t>, 9> kEdition8Registers = {{
    {880, 139}, {1024, 140}, {1040, 141}, {1056, 142}, {1072, 143},
    {1088, 144}, {1104, 145}, {1120, 146}, {1136, 147},
}};

// In these editions bytes 12 to 15 of an alarm entry hold a float instead of an integer, and the
// alarm names come from the SensorAlarmText seam.
bool telemetryEdition()
{
    const int e = St().Edition;
    return e == 4 || e == 5 || e == 6 || e == 8 || e == 9;
}

QString hex4(std::uint16_t v) { return IntToHexDigits(v, 4); }

// Decoder kind k is table entry k + 1. The index is not checked, so callers must keep the kind
// within 0..7.
const NcArea& areaOf(int kind) { return NcAreaTable[std::size_t(kind + 1)]; }

} // namespace

NcRecordState& NcRec()
{
    static NcRecordState s;
    return s;
}

NcRecordSeams& NcRecSeam()
{
    // A function here may be left unset; the code tests each one before calling it and falls back
    // to a plain value or an empty text.
    static NcRecordSeams s;
    return s;
}

ArchiveKind ArchiveKindOfDecoder(int kind)
{
    static constexpr std::array<ArchiveKind, 8> kinds = {
        ArchiveKind::Hourly,        ArchiveKind::Daily,   ArchiveKind::Monthly,     ArchiveKind::Operative,
        ArchiveKind::Interventions, ArchiveKind::Service, ArchiveKind::HourlyAlarm, ArchiveKind::Alarm,
    };
    // A kind out of range is clamped, so a negative one lands in the hourly grid and one above 7
    // in the alarm grid.
    return kinds[std::size_t(std::clamp(kind, 0, 7))];
}

ArchiveGrid& ArchiveGridOf(int kind) { return CorrectGrids().grid(ArchiveKindOfDecoder(kind)); }

void SetArchiveCell(int kind, int column, const QString& text)
{
    // Writes into the grid's current row, so the cells of a record must be set before
    // AdvanceArchiveRow is called for it.
    ArchiveGrid& g = ArchiveGridOf(kind);
    g.setCell(g.row(), column, text);
}

void AdvanceArchiveRow(int kind)
{
    ArchiveGrid& g = ArchiveGridOf(kind);
    const int rows = g.rowCount() + 1;
    g.setRowCount(rows);
    g.setRow(g.row() + 1);
    // New rows up to the prefilled limit get their zero-based record number in column 0. Growing
    // from 2 rows to 3 makes row 2 the last one, and it gets "1".
    const int last = rows - 1;
    if (last <= NcRec().PrefilledRows[std::size_t(std::clamp(kind, 0, 7))])
        g.setCell(last, 0, QString::number(last - 1));
}

QByteArray PageRecord(int kind, const QByteArray& page, int n)
{
    const int size = areaOf(kind).recordSize;
    const qsizetype at = kRecordStart + qsizetype(n) * size;
    // A record that would run past the end of the page comes back empty, which RecordCrcOk then
    // rejects.
    if (at + size > page.size())
        return {};
    return page.mid(at, size);
}

bool RecordCrcOk(const QByteArray& record)
{
    if (record.size() < 2)
        return false;
    // The checksum is the first word of the record and covers all the bytes after it.
    return Crc16Modbus(record.constData() + 2, record.size() - 2) == BytesToWord(record, 0);
}

void ForEachPageRecord(int kind, const QByteArray& page, const std::function<void(int, const QByteArray&)>& decode)
{
    const int perPage = areaOf(kind).recordsPerPage;
    for (int n = 0; n < perPage; ++n) {
        const QByteArray record = PageRecord(kind, page, n);
        if (RecordCrcOk(record))
            decode(n, record);
        else if (kind <= 5)
            AdvanceArchiveRow(kind);
    }
}

StampTexts StampParts(std::uint32_t seconds)
{
    const QString text = DevSecondsToDateSlashTime(seconds);
    // The separator is three characters long, hence the step of 3 below. An empty text gives two
    // empty parts, which FormatSecondsStamp relies on.
    const qsizetype slash = text.indexOf(QStringLiteral(" / "));
    return {text.left(slash), text.mid(slash + 3)};
}

QString StampText(std::uint32_t seconds) { return DevSecondsToDateSlashTime(seconds); }

QString FormatSecondsStamp(std::uint32_t seconds)
{
    const StampTexts s = StampParts(seconds);
    if (s.date.isEmpty())
        return QStringLiteral("2000.01.01 00:00:00");
    // The seconds are added from the remainder, so a stamp of 125 ends in ":05".
    return s.date + u' ' + s.time + u':' + PadLeft(u'0', QString::number(seconds % 60), 2);
}

void WriteRecordHex(int kind, const QByteArray& record)
{
    // Only the hourly, daily and monthly grids get the raw record, in column 24.
    if (kind <= 2)
        SetArchiveCell(kind, 24, QString::fromLatin1(record.toHex().toUpper()));
}

void WriteRecordStamp(int kind, const StampTexts& stamp)
{
    // The alarm kinds write their stamp in DecodeAlarmRecord, once for each alarm row.
    if (kind == 6 || kind == 7)
        return;
    SetArchiveCell(kind, 1, stamp.date);
    SetArchiveCell(kind, 2, stamp.time);
}

bool RecordLogOn() { return DebugLogOn(); }

void LogRecordLine(const QString& line) { AddDebugLine(0, line); }

QString StateMarksText(std::uint16_t field28, std::uint16_t field29)
{
    static constexpr char16_t kMarks[4] = {u'x', u'.', u'o', u'O'};
    static constexpr char16_t kFlags[4] = {u'Р', u'З', u'И', u'В'};
    // The top four bits of field28 replace the leading x marks with letters. Each of the bits 11
    // to 0 then gives one mark, with the field29 bit worth 2 and the field28 bit worth 1. For
    // 0x8001 and 0x0001 the text is the first letter, "xxx/", eleven x and a final O.
    QString text = QStringLiteral("xxxx/");
    for (int i = 0; i < 4; ++i)
        if (field28 & (0x8000 >> i))
            text[i] = QChar(kFlags[i]);
    for (int bit = 11; bit >= 0; --bit) {
        const int pair = ((field29 >> bit) & 1) * 2 + ((field28 >> bit) & 1);
        text += QChar(kMarks[pair]);
    }
    return text;
}

namespace {

// One record of the generic layouts.
void decodeGenericRecord(int kind, const QByteArray& record)
{
    NcRecordState& r = NcRec();
    const RecLayout layout = LayoutOf(kind);
    // The area's field number serves as the last index, inclusive, and is capped so that no field
    // past the layout is asked for.
    const int lastField = std::min<int>(areaOf(kind).fields, LayoutFieldCount(layout) - 1);
    const bool grids = kind != 6 && kind != 7;
    const bool log = RecordLogOn();
    QString line;
    // Carried from one field to the next: type 10 leaves the low half for the type 11 field after
    // it, and field 28 leaves its word for field 29.
    std::uint32_t low = 0;
    std::uint16_t word28 = 0;
    // These count how many fields of a type have been met, so values are stored by order of
    // appearance and not by field number.
    int tagIndex = 0, byteIndex = 0, wordIndex = 0;
    QByteArray alarmBlock;
    WriteRecordHex(kind, record);

    // Skips the checksum. Each field then moves the offset by its size, shown or not, because a
    // missed step would shift all the fields after it.
    int at = 2;
    for (int f = 0; f <= lastField; ++f) {
        const RecField def = LayoutField(layout, f);
        const int size = ValueTypeSize(def.type);
        // Volumes have no fixed precision in the layout; it comes from the program state.
        const int decimals = def.decimals == VolumeDecimals ? St().QDel : def.decimals;
        const QByteArray bytes = record.mid(at, size);
        QString text;
        switch (def.type) {
        case 1: {
            double v = BytesToSingle(record, at);
            // Pressure sits in field 9 of the hourly, daily and monthly records and in field 3 of
            // the operative ones. It is converted only when MPa is chosen.
            const bool pressure = (kind <= 2 && f == 9) || (kind == 3 && f == 3);
            if (pressure && PressureInMPa())
                v /= KgfPerMPa;
            text = FormatReal(v, 10, decimals);
            break;
        }
        case 3: {
            const std::uint32_t v = BytesToUInt32(record, at);
            if (decimals == 0)
                text = QString::number(v);
            else
                text = f == 6 ? MilliToDecimalText1(v) : MilliToDecimalText(v);
            break;
        }
        case 5: {
            const std::uint16_t v = BytesToWord(record, at);
            if (f == 0) {
                // The record number is the low 11 bits of field 0, so 0x0805 gives 5.
                r.RecNumber = v & 0x7FF;
                text = QString::number(r.RecNumber);
                if (kind <= 2 || kind == 4) {
                    // The check runs before the row of this record is added, so the count it
                    // compares covers the earlier rows only.
                    if (const auto& check = NcRecSeam().CheckGridRowCount)
                        check(kind, r.RecNumber);
                }
            } else {
                text = QString::number(v);
                // The first two words after the record number are kept: for the alarm rows in
                // kinds 6 and 7, for the status columns in kind 5.
                if ((kind == 6 || kind == 7) && wordIndex < 2)
                    r.AlarmRecWords[std::size_t(wordIndex++)] = v;
                else if (kind == 5 && wordIndex < 2)
                    r.SpecialStatusWords[std::size_t(wordIndex++)] = v;
            }
            break;
        }
        case 6: {
            const std::uint8_t v = bytes.isEmpty() ? 0 : std::uint8_t(bytes.at(0));
            text = QString::number(v);
            // The first three bytes are the register and the byte shown after it, the fourth is
            // the changer code.
            if (kind == 4 && byteIndex < 4)
                r.IntervBytes[std::size_t(byteIndex++)] = v;
            break;
        }
        case 9: {
            r.RecTimeSec = BytesToUInt32(record, at);
            const StampTexts s = StampParts(r.RecTimeSec);
            text = s.date + QStringLiteral(" / ") + s.time;
            // Only a stamp in field 1 fills the date and time columns.
            if (f == 1)
                WriteRecordStamp(kind, s);
            break;
        }
        case 10:
            low = BytesToUInt32(record, at);
            break;
        case 11: {
            // Joins the halves of a 64-bit value: high 1 and low 5 give 4294967301.
            const qint64 v = qint64((quint64(BytesToUInt32(record, at)) << 32) | low);
            text = f == 19 ? MilliToDecimalText1(v) : MilliToDecimalText(v);
            break;
        }
        case 12:
            text = BytesToHexDump(bytes);
            break;
        case 13: {
            const std::uint16_t v = BytesToWord(record, at);
            text = BytesToHexDump(bytes);
            if (f == 28) {
                word28 = v;
            } else if (f == 29) {
                const QString marks = StateMarksText(word28, v);
                // Hourly records show the whole mark text, the others only its four leading
                // letters.
                text = kind == 0 ? marks : marks.left(4);
            }
            break;
        }
        case 23:
            if (tagIndex < 2)
                r.IntervValueTags[std::size_t(tagIndex++)] = bytes;
            break;
        case 24:
            // Held back until all fields are read, because the alarm rows also show the record's
            // number, time and two words.
            alarmBlock = bytes;
            break;
        default:
            break;
        }
        if (log && def.type != 10)
            line += u'/' + text;
        if (grids && def.column >= 0 && def.type != 10 && def.type != 23 && def.type != 24) {
            // Daily and monthly grids have a column order of their own.
            const int column = kind == 1 || kind == 2 ? def.columnDM : def.column;
            SetArchiveCell(kind, column, text);
        }
        at += size;
    }

    if (!grids && !alarmBlock.isEmpty())
        DecodeAlarmBlock(kind, alarmBlock);
    if (log)
        LogRecordLine(line);
    // These add cells to the row of this record, so they must run before the row advances.
    if (kind == 4)
        DecodeInterventionRecord();
    else if (kind == 5)
        ShowSpecialStatusWords();
    if (grids)
        AdvanceArchiveRow(kind);
}

} // namespace

void DecodeGenericPage(int kind, const QByteArray& page)
{
    // The table and layout lookups further down index by kind without a check, so a bad kind has
    // to stop here.
    if (kind < 0 || kind > 7)
        return;
    ForEachPageRecord(kind, page, [kind](int, const QByteArray& record) { decodeGenericRecord(kind, record); });
}

void DecodeInterventionRecord()
{
    NcRecordState& r = NcRec();
    const NcRecordSeams& seam = NcRecSeam();
    SetArchiveCell(4, 3, ChangerName(r.IntervBytes[3]));
    // The low byte comes first: bytes 0x70 and 0x03 give register 880, which edition 8 maps to row
    // 139.
    r.IntervRegister = std::uint16_t(r.IntervBytes[0] + 256 * r.IntervBytes[1]);
    r.CurParamIndex = seam.FindParamByRegister ? std::uint8_t(seam.FindParamByRegister(r.IntervRegister)) : 0;
    // The fixed rows override whatever the lookup found. An index still 0 afterwards means an
    // unknown register, and the name cell is left alone.
    if (St().Edition == 8)
        for (const auto& [reg, index] : kEdition8Registers)
            if (reg == r.IntervRegister)
                r.CurParamIndex = index;
    if (r.CurParamIndex != 0) {
        QString name;
        // Telemetry models and edition 8 are named by register, the others by dictionary row.
        if (St().TmModel || St().Edition == 8) {
            if (seam.TmParamNameByReg)
                name = seam.TmParamNameByReg(r.IntervRegister, St().TmModel);
        } else if (seam.ParamDisplayName) {
            name = seam.ParamDisplayName(r.CurParamIndex);
        }
        SetArchiveCell(4, 4, name);
    }
    // Depends on CurParamIndex, which was set just above.
    DecodeInterventionValues();
    SetArchiveCell(4, 7, IntToHexDigits(r.IntervBytes[0], 2) + u' ' + IntToHexDigits(r.IntervBytes[1], 2) + u' ' +
                             IntToHexDigits(r.IntervBytes[2], 2));
}

void DecodeInterventionValues()
{
    const NcRecordState& r = NcRec();
    const NcRecordSeams& seam = NcRecSeam();
    const int index = r.CurParamIndex;
    const int type = seam.ParamValueType ? seam.ParamValueType(index) : 0;
    // Types 3, 5 and 15 take eight bytes, the rest four.
    const int size = type == 3 || type == 5 || type == 15 ? 8 : 4;
    for (int tag = 0; tag < 2; ++tag) {
        QByteArray value = r.IntervValueTags[std::size_t(tag)].left(size);
        // A short value is filled up with zero bytes, so the decoders get the full size.
        value.resize(size, '\0');
        QString text;
        // Values of these rows are masked and never reach a decoder.
        if (index >= 78 && index <= 90)
            text = QStringLiteral("XXXX");
        else if (index == 75)
            text = BytesToUInt32(value) == 1 ? QStringLiteral("W100=1.385") : QStringLiteral("W100=1.391");
        else if (index == 13)
            text = GasNameText(int(BytesToUInt32(value)));
        else if (seam.DecodeParamValue)
            text = seam.DecodeParamValue(index, value);
        else
            text = BytesToHexDump(value).trimmed();
        // Tag 0 goes to column 5 and tag 1 to column 6.
        SetArchiveCell(4, 5 + tag, text);
    }
}

void ShowSpecialStatusWords()
{
    const NcRecordState& r = NcRec();
    // UnpackStatusBits reads these two cells back as hexadecimal, so their format and columns must
    // stay in step with it.
    SetArchiveCell(5, 3, hex4(r.SpecialStatusWords[0]));
    SetArchiveCell(5, 4, hex4(r.SpecialStatusWords[1]));
}

// Lists the bits set in either status word of the selected service row, one list row per bit. For
// 0x0003 and 0x0002 the first row shows 0001 with a text and a ditto mark, the second 0002 with
// the text twice.
void UnpackStatusBits()
{
    ArchiveGrids& grids = CorrectGrids();
    const ArchiveGrid& service = grids.grid(ArchiveKind::Service);
    ArchiveGrid& list = grids.statusList();
    list.setRowCount(2);
    list.setRow(1);
    const auto word = [&service](int column) {
        return std::uint16_t(HexToIntDef0(service.cell(service.row(), column).trimmed()));
    };
    const std::uint16_t w1 = word(3), w2 = word(4);
    for (int b = 0; b < 16; ++b) {
        const std::uint16_t mask = std::uint16_t(1u << b);
        const int row = list.row();
        // Old text is cleared even if the bit is not set, because the row stays current for the
        // next bit.
        for (int c = 0; c <= 2; ++c)
            list.setCell(row, c, QString());
        if (!((w1 | w2) & mask))
            continue;
        list.setCell(row, 0, hex4(mask));
        list.setCell(row, 1, (w1 & mask) ? StatusBitText(b) : DittoMark);
        list.setCell(row, 2, (w2 & mask) ? StatusBitText(b) : DittoMark);
        list.setRowCount(list.rowCount() + 1);
        list.setRow(row + 1);
    }
}

void DecodeAlarmBlock(int kind, const QByteArray& block)
{
    NcRecordState& r = NcRec();
    for (int j = 1; j <= 21; ++j) {
        // The block holds up to 21 entries of 20 bytes, and the place of an entry is its alarm
        // number. Cut-off and all-zero entries are skipped and give no row.
        const int at = (j - 1) * 20;
        const QByteArray sub = block.mid(at, 20);
        if (sub.size() < 20 || sub.count('\0') == 20)
            continue;
        for (int w = 0; w < 4; ++w)
            r.AlarmSubWords[std::size_t(w)] = BytesToWord(sub, 2 * w);
        r.AlarmSubLongs[0] = BytesToUInt32(sub, 8);
        if (telemetryEdition())
            r.AlarmSubVstd = BytesToSingle(sub, 12);
        else
            r.AlarmSubLongs[1] = BytesToUInt32(sub, 12);
        r.AlarmSubPeak = BytesToSingle(sub, 16);
        // The row is filled from the shared sub-record fields, so it must be written before the
        // next entry overwrites them.
        DecodeAlarmRecord(kind, j);
        AdvanceArchiveRow(kind);
    }
}

void DecodeAlarmRecord(int kind, int index)
{
    const NcRecordState& r = NcRec();
    const auto set = [kind](int column, const QString& text) { SetArchiveCell(kind, column, text); };
    const StampTexts stamp = StampParts(r.RecTimeSec);
    // Times are stored in steps of two seconds and count from the record's stamp. A word of 1800
    // means 3600 seconds, so the start shown is one hour after the record time.
    const std::uint32_t start = std::uint32_t(r.AlarmSubWords[0]) * 2;
    const std::uint32_t end = std::uint32_t(r.AlarmSubWords[1]) * 2;
    const std::uint32_t total = std::uint32_t(r.AlarmSubWords[2]) * 2;
    set(0, QString::number(r.RecNumber));
    set(1, stamp.date);
    set(2, stamp.time);
    QString name;
    if (telemetryEdition())
        name = NcRecSeam().SensorAlarmText ? NcRecSeam().SensorAlarmText(index) : QString();
    else
        name = AlarmNameText(index);
    set(3, name);
    set(4, QString::number(start));
    set(5, FormatSecondsStamp(r.RecTimeSec + start));
    set(6, QString::number(end));
    set(7, FormatSecondsStamp(r.RecTimeSec + end));
    set(8, QString::number(total));
    set(9, StripSpaces(FormatDurationSec(total)));
    set(10, QString::number(r.AlarmSubWords[3]));
    set(11, FormatReal(r.AlarmSubLongs[0] / 1000.0, 10, 3));
    set(12, telemetryEdition() ? FormatReal(r.AlarmSubVstd, 10, 4) : FormatReal(r.AlarmSubLongs[1] / 1000.0, 10, 3));
    set(13, FormatReal(r.AlarmSubPeak, 10, 4));
    set(14, QString::number(std::uint32_t(r.AlarmRecWords[0]) * 2));
    set(15, QString::number(std::uint32_t(r.AlarmRecWords[1]) * 2));
    set(16, QString::number(index));
}

QString ChangerName(int code)
{
    // A code past the table shows as the number the device gave.
    if (code < 0 || code > 6)
        return QString::number(code);
    return Tx(kChangerNames, 3 * code);
}

QString StatusBitText(int bit) { return bit >= 0 && bit < 16 ? Tx(kStatusBits, 3 * bit) : QString(); }

QString AlarmNameText(int j) { return j >= 1 && j <= 21 ? Tx(kAlarmNames, 3 * (j - 1)) : QString(); }

RecordStamp RecordStampOf(int kind, const QByteArray& record)
{
    RecordStamp stamp;
    if (kind < 0 || kind > 7)
        return stamp;
    const int fields = LayoutFieldCount(LayoutOf(kind));
    // Takes the first stamp field that is not zero; the time stays 0 if there is none.
    for (int f = 0; f < fields && stamp.time == 0; ++f)
        if (RecordFieldType(kind, f) == 9)
            stamp.time = BytesToUInt32(record, RecordFieldOffset(kind, f));
    // Only daily records have a status, in field 28, and only where the layout gives that field
    // two bytes. Otherwise it remains -1.
    if (kind == 1 && ValueTypeSize(RecordFieldType(kind, 28)) == 2)
        stamp.status = BytesToWord(record, RecordFieldOffset(kind, 28));
    return stamp;
}
