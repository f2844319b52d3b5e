/*
 * Turns the module's flag and telemetry payloads into the texts of a value column. Flags take one
 * byte per row. Telemetry walks a constant table of field kinds and sizes with a running byte
 * offset, and fieldText formats the bytes of the field reached. Both write into the caller's list,
 * so rows the payload does not reach keep their text.
 */
#include "link/ModuleDiag.h"

#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"

#include <array>

void DecodeFlagPayload(const QByteArray& payload, QStringList& values)
{
    const qsizetype rows = std::min(values.size(), payload.size());
    for (qsizetype r = 0; r < rows; ++r)
        values[r] = QString::number(quint8(payload.at(r)));
}

namespace {
enum class Field { Minutes, Byte, Single, Text, UInt32, Skip };
struct TelemetryField {
    Field kind;
    int size;
};
// Rows 1-17 in the order of the payload.
constexpr std::array<TelemetryField, TelemetryRowCount> kTelemetryFields = {{
    {Field::Minutes, 3}, {Field::Byte, 1}, {Field::Byte, 1}, {Field::Minutes, 3}, {Field::Byte, 1},
    {Field::Single, 4}, {Field::Single, 4}, {Field::Single, 4}, {Field::Single, 4}, {Field::Single, 4},
    {Field::Single, 4}, {Field::Text, 10}, {Field::UInt32, 4}, {Field::Skip, 1}, {Field::Skip, 1},
    {Field::Skip, 1}, {Field::Byte, 1},
}};
// The first ten fields take 29 bytes: 9 for rows 1 to 5 and five singles of 4 bytes.
constexpr int ShortFieldCount = 10;
constexpr int ShortPayloadMax = 30;
constexpr int MinTelemetryPayload = 4;

QString fieldText(const TelemetryField& f, const QByteArray& bytes)
{
    switch (f.kind) {
    case Field::Minutes: {
        const QString text = DevMinutesToDateTimeText(bytes);
        return text.isEmpty() ? BadDateCell : text;
    }
    case Field::Byte: return QString::number(quint8(bytes.at(0)));
    // Width 9 with its leading blanks, as the module's other tools show it.
    case Field::Single: return PadLeft(u' ', FormatReal(BytesToSingle(bytes), 9, 2), 9);
    case Field::Text: return KeepPrintableChars(FromCp1251(bytes));
    case Field::UInt32: return QString::number(BytesToUInt32(bytes));
    case Field::Skip: break;
    }
    return UnfilledCell;
}
} // namespace

void DecodeTelemetryPayload(const QByteArray& payload, bool extended, QStringList& values)
{
    if (values.size() != TelemetryRowCount)
        values = QStringList(TelemetryRowCount, UnfilledCell);
    // Tested after the resize, so even a short payload leaves a column of 17 rows.
    if (payload.size() < MinTelemetryPayload)
        return;
    const int fields = payload.size() > ShortPayloadMax ? TelemetryRowCount : ShortFieldCount;
    int at = 0;
    for (int i = 0; i < fields; ++i) {
        const TelemetryField& f = kTelemetryFields[i];
        const int start = at;
        at += f.size;
        // A field cut off by the end stops the walk. With 31 bytes row 11 would end at byte 33, so
        // rows 11 to 17 stay as they are.
        if (at > payload.size())
            break;
        const bool taken = f.kind != Field::Skip && (i + 1 != TelemetrySim2Row || extended);
        values[i] = taken ? fieldText(f, payload.mid(start, f.size)) : UnfilledCell;
    }
}
