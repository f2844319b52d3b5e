/*
 * Turns archive pages of several device editions into the texts of the archive grids. walkRecord
 * goes through one record field by field, keeps the byte offset and writes cells and log, while
 * the decoder passes in a function that makes the text for a field. Decoded record numbers, times
 * and flags are left in the shared NcRec() state for other code.
 */
#include "newcorr/ModelPages.h"

#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/NewCorLine.h"
#include "newcorr/RecordDecode.h"
#include "newcorr/RecordLayouts.h"
#include "shell/ProgramState.h"

#include <optional>

namespace {

QString hex8(std::uint32_t v) { return IntToHexDigits(qint32(v), 8); }

// A time-stamp field: the record's date and time when it is field 1.
QString stampField(int kind, int f, const StampTexts& s)
{
    // Other stamp fields give their text without touching the record's own stamp.
    if (f == 1)
        WriteRecordStamp(kind, s);
    return s.date + QStringLiteral(" / ") + s.time;
}

// The area table is one entry ahead of the kinds here: kind 0 takes entry 1.
int lastFieldOf(int kind) { return NcAreaTable[std::size_t(kind + 1)].fields; }

// Walks the fields of one record: `text` gives each field's text (and may
// write cells itself); the walk writes the record's hexadecimal form, the
// stamp of field 1, the column texts, the log line, and advances the row.
template <typename FieldText>
void walkRecord(int kind, const QByteArray& record, int lastField, FieldText text)
{
    const RecLayout layout = LayoutOf(kind);
    const bool log = RecordLogOn();
    QString line;
    WriteRecordHex(kind, record);
    // Field 0 begins at byte 2 of the record.
    int at = 2;
    for (int f = 0; f <= lastField; ++f) {
        const RecField def = LayoutField(layout, f);
        const int size = ValueTypeSize(def.type);
        const std::optional<QString> t = text(f, def, at);
        // No value means no cell and no log entry, as for the low half of a split number. An empty
        // text is different: it writes an empty cell and adds a slash to the log.
        if (t) {
            if (log)
                line += u'/' + *t;
            // Kinds 1 and 2 have their own column numbers; a negative one means the field is
            // logged but not shown.
            const int column = kind == 1 || kind == 2 ? def.columnDM : def.column;
            if (column >= 0)
                SetArchiveCell(kind, column, *t);
        }
        // Advances for fields without text as well, otherwise all later fields would be read from
        // the wrong bytes.
        at += size;
    }
    if (log)
        LogRecordLine(line);
    AdvanceArchiveRow(kind);
}

void decodeWJP(int kind, const QByteArray& page)
{
    if (kind < 0 || kind > 2)
        return;
    ForEachPageRecord(kind, page, [kind](int slot, const QByteArray& record) {
        NcRecordState& r = NcRec();
        // Carry the first half of a two-field value to the second; declared per record, so nothing
        // leaks into the next one.
        std::uint32_t low = 0, h30 = 0;
        walkRecord(kind, record, lastFieldOf(kind) + 2, [&](int f, const RecField& def, int at) -> std::optional<QString> {
            // VolumeDecimals is a marker, replaced by the number of decimals set in the program
            // state.
            const int decimals = def.decimals == VolumeDecimals ? St().QDel : def.decimals;
            switch (def.type) {
            case 1: return FormatReal(BytesToSingle(record, at), 10, decimals);
            case 3: {
                const std::uint32_t v = BytesToUInt32(record, at);
                if (decimals != 0)
                    return MilliToDecimalText(v);
                // Field 30 is held back with an empty cell and shown joined with field 31: values
                // 1 and 2 give 00000001S=00000002.
                if (f == 30) {
                    h30 = v;
                    return QString();
                }
                if (f == 31)
                    return hex8(h30) + QStringLiteral("S=") + hex8(v);
                return QString::number(v);
            }
            case 5: {
                const std::uint16_t v = BytesToWord(record, at);
                if (f != 0)
                    return QString::number(v);
                // The record number is the low 11 bits of field 0: 0x0805 gives 5.
                r.RecNumber = v & 0x7FF;
                return QString::number(r.RecNumber);
            }
            case 9:
                r.RecTimeSec = BytesToUInt32(record, at);
                return stampField(kind, f, StampParts(r.RecTimeSec));
            case 10:
                low = BytesToUInt32(record, at);
                return std::nullopt;
            case 11:
                // Widened to 64 bits before the shift; a high half of 1 and a low half of 0 make
                // 4294967296 thousandths.
                return MilliToDecimalText(qint64((quint64(BytesToUInt32(record, at)) << 32) | low));
            case 13: {
                const QByteArray bytes = record.mid(at, 2);
                // Bit 0x1000 of field 28 is kept per slot; a slot beyond the table is passed over.
                if (f == 28 && slot < int(r.RecordAlarmFlags.size()))
                    r.RecordAlarmFlags[std::size_t(slot)] = BytesToWord(bytes) & 0x1000;
                return BytesToHexDump(bytes);
            }
            default: return QString();
            }
        });
    });
}

} // namespace

// Both layouts share one decoder, so a change for one edition also changes the other.
void DecodePageW(int kind, const QByteArray& page) { decodeWJP(kind, page); }

void DecodePageJP(int kind, const QByteArray& page) { decodeWJP(kind, page); }

void DecodePageG(int kind, const QByteArray& page)
{
    if (kind < 0 || kind > 3)
        return;
    ForEachPageRecord(kind, page, [kind](int, const QByteArray& record) {
        NcRecordState& r = NcRec();
        std::uint32_t low = 0;
        int lowField = 0;
        // Kind 3 stops at a fixed field 15 and does not use the area table.
        const int last = kind == 3 ? 15 : lastFieldOf(kind) + 2;
        walkRecord(kind, record, last, [&](int f, const RecField& def, int at) -> std::optional<QString> {
            const QByteArray bytes = record.mid(at, ValueTypeSize(def.type));
            // The raw field first: the column keeps the last one written.
            SetArchiveCell(kind, 15, BytesToHexDump(bytes));
            switch (def.type) {
            case 1: {
                const QString text = FormatReal(BytesToSingle(record, at), 10, def.decimals);
                r.LastFloatField = f;
                r.ModelDecoderText = text;
                return text;
            }
            case 3: {
                const std::uint32_t v = BytesToUInt32(record, at);
                // Here the two fields stay apart, each with its own hexadecimal text.
                if ((kind == 0 || kind == 1) && (f == 30 || f == 31))
                    return hex8(v);
                return QString::number(v);
            }
            case 5: {
                const std::uint16_t v = BytesToWord(record, at);
                // Kind 0 shows the whole word, the others its low 12 bits: 0x1005 gives 5.
                return QString::number(kind == 0 ? v : v & 0xFFF);
            }
            case 9:
                r.RecTimeSec = BytesToUInt32(record, at);
                return stampField(kind, f, StampParts(r.RecTimeSec));
            case 29: {
                const std::uint32_t t = BytesToUInt32(record, at);
                StampTexts s = StampParts(t);
                // Adds the seconds to the time: 125 % 60 = 5 is appended as :05.
                s.time += u':' + PadLeft(u'0', QString::number(t % 60), 2);
                return stampField(kind, f, s);
            }
            case 10:
                low = BytesToUInt32(record, at);
                lowField = f;
                return std::nullopt;
            case 11:
                // The halves are listed with their field numbers, not joined: field 10 with 5 and
                // field 11 with 0 give 10:5//11:0.
                return QStringLiteral("%1:%2//%3:%4").arg(lowField).arg(low).arg(f).arg(BytesToUInt32(record, at));
            case 13: return kind <= 1 ? BytesToHexDump(bytes) : QString();
            case 25: return BytesToHexDump(bytes);
            default: return QString();
            }
        });
    });
}
