/*
 * Answers where a field of an archive record lies, what type it has and which grid column shows
 * it. LayoutOf picks a table from the decoder kind and the edition in St(), fields() turns the
 * choice into a span, and LayoutField is the bounds-checked access that the look-ups by kind go
 * through. A field's place in its table is its place in the record, so fields that are not shown
 * must stay listed to keep the later offsets right. The edition is read anew on each call, so it
 * must not change while a record is being split.
 */
#include "newcorr/RecordLayouts.h"

#include "shell/ProgramState.h"

#include <array>
#include <span>

namespace {

// A mark and not a digit count: RecordFieldDecimals swaps it for St().QDel at look-up, so the
// constant tables follow a changed setting.
constexpr std::uint8_t Q = VolumeDecimals;
constexpr std::int8_t N = -1;

// The hourly and the daily-monthly grids use the same column.
constexpr RecField F(std::uint8_t type, std::uint8_t decimals, std::int8_t column)
{
    return {type, decimals, column, column};
}
// For a field whose column differs between the grids: F(11, Q, 12, 11) goes to column 12 hourly
// and to column 11 daily and monthly.
constexpr RecField F(std::uint8_t type, std::uint8_t decimals, std::int8_t hourly, std::int8_t dayMonth)
{
    return {type, decimals, hourly, dayMonth};
}

// Fields 15 and 29 trade columns 11 and 12 between the hourly and the other two grids. Field 0
// takes 2 bytes and fields 1 to 27 take 4 each, so field 28 starts at 2 + 2 + 108 = 112.
constexpr std::array<RecField, 30> kGeneric = {
    F(5, 0, 0),   F(9, 0, N),   F(3, 3, 3),   F(3, Q, 4),   F(3, Q, 5),   F(3, Q, 6),
    F(3, Q, 14),  F(3, 0, N),   F(1, 2, 8),   F(1, 3, 7),   F(1, 5, 16),  F(1, 5, 10),
    F(1, 5, 9),   F(1, 3, 17),  F(10, 3, N),  F(11, Q, 12, 11), F(10, Q, N), F(11, Q, 13),
    F(10, Q, N),  F(11, 3, 15), F(3, 0, N),   F(3, 0, N),   F(1, 4, 18),  F(1, 4, 19),
    F(1, 4, 20),  F(1, 6, 21),  F(12, 0, 22), F(12, 0, 23), F(13, 0, N),  F(13, 0, 11, 12),
};

// Other types and columns than kGeneric but the same sizes field by field, so field 28 stays at
// byte 112.
constexpr std::array<RecField, 30> kM = {
    F(5, 0, 0),  F(9, 0, N),  F(3, 3, 3),  F(3, Q, 4),  F(1, 4, 5),  F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(1, 4, 9),  F(1, 4, 10), F(1, 4, N),  F(3, 5, N),
    F(3, 5, N),  F(3, 3, N),  F(3, 3, 11), F(3, Q, N),  F(3, Q, 12), F(3, Q, N),
    F(3, Q, N),  F(3, 3, N),  F(3, 0, N),  F(3, 0, N),  F(3, 4, N),  F(3, 4, N),
    F(3, 4, N),  F(3, 6, N),  F(3, 0, N),  F(3, 0, N),  F(13, 0, 13), F(13, 0, N),
};

// Fields 30 and 31 add 8 bytes after the 30 common places. Both name column 14, so a column does
// not identify one field.
constexpr std::array<RecField, 32> kW = {
    F(5, 0, 0),  F(9, 0, N),  F(3, 3, 3),  F(3, 3, 4),  F(1, 4, 5),   F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(1, 4, N),  F(1, 4, N),  F(1, 4, N),   F(1, 4, N),
    F(1, 4, 9),  F(1, 4, N),  F(10, 3, 12), F(11, 3, 12), F(3, 0, N), F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(1, 0, N),   F(1, 0, N),
    F(1, 0, N),  F(1, 0, N),  F(3, 0, N),  F(3, 0, N),  F(13, 0, N),  F(13, 0, 15),
    F(3, 0, 14), F(3, 0, 14),
};

constexpr std::array<RecField, 32> kJP = {
    F(5, 0, 0),  F(9, 0, N),  F(3, 3, 3),  F(3, 3, 4),  F(1, 4, 5),  F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(1, 4, 9),  F(1, 4, 10), F(1, 4, 11), F(1, 4, 12),
    F(1, 4, 13), F(1, 4, N),  F(11, 3, N), F(11, 3, N), F(3, 0, N),  F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(1, 0, N),  F(1, 0, N),
    F(1, 0, N),  F(1, 0, N),  F(3, 0, N),  F(3, 0, N),  F(13, 0, N), F(13, 0, 15),
    F(3, 0, 14), F(3, 0, 14),
};

// The two extra fields have columns of their own here, 14 and 15.
constexpr std::array<RecField, 32> kG = {
    F(5, 0, 0),  F(9, 0, N),  F(3, 4, 3),  F(3, 4, 4),  F(1, 4, 5),  F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(1, 4, 9),  F(1, 4, 10), F(1, 4, N),  F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, 11), F(3, 0, N),  F(3, 0, 12), F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(13, 0, 13), F(13, 0, N),
    F(3, 0, 14), F(3, 0, 15),
};

// Fields 2 and 3 are not shown but still fill their 8 bytes; eight values, fields 4 to 11, go to
// columns 5 to 12.
constexpr std::array<RecField, 32> kGTm = {
    F(5, 0, 0),  F(9, 0, N),  F(3, 4, N),  F(3, 4, N),  F(1, 4, 5),  F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(1, 4, 9),  F(1, 4, 10), F(1, 4, 11), F(1, 4, 12),
    F(1, 4, N),  F(1, 4, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),
    F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(3, 0, N),  F(13, 0, 13), F(13, 0, N),
    F(3, 0, 14), F(3, 0, 15),
};

// Kind 3 reads the first column number, so the three-argument form is enough for the operative
// tables.
constexpr std::array<RecField, 16> kOperGeneric = {
    F(5, 0, 0),  F(9, 0, N),  F(1, 2, 4),  F(1, 3, 3),  F(1, 5, 9),  F(1, 5, 5),
    F(1, 3, 6),  F(1, 3, 10), F(10, 0, N), F(11, 3, 7), F(10, 3, N), F(11, 3, 8),
    F(10, 3, N), F(11, 3, 11), F(3, 3, 12), F(3, Q, 13),
};

constexpr std::array<RecField, 16> kOperG = {
    F(5, 0, 0),  F(29, 0, N), F(1, 4, 3),  F(1, 4, 4),  F(1, 4, 5),   F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(3, 4, 9),  F(3, 0, 10), F(3, 0, 11),  F(3, 0, 12),
    F(25, 0, 13), F(25, 0, 14), F(25, 0, 15), F(25, 0, 16),
};

constexpr std::array<RecField, 16> kOperGTm = {
    F(5, 0, 0),  F(29, 0, N), F(1, 4, 3),  F(1, 4, 4),  F(1, 4, 5),   F(1, 4, 6),
    F(1, 4, 7),  F(1, 4, 8),  F(1, 4, 9),  F(1, 4, 10), F(3, 4, 11),  F(3, 0, 12),
    F(25, 0, 13), F(25, 0, 14), F(25, 0, 15), F(25, 0, 16),
};

// Register bytes, a spare byte and the changer code; two words not shown;
// the old and the new value.
constexpr std::array<RecField, 10> kInterventions = {
    F(5, 0, 0), F(9, 0, N), F(6, 0, N), F(6, 0, N), F(6, 0, N),
    F(6, 0, N), F(5, 0, N), F(5, 0, N), F(23, 0, N), F(23, 0, N),
};

// The two words start at bytes 8 and 10, after the CRC, the number and the 4-byte stamp.
constexpr std::array<RecField, 4> kSpecial = {F(5, 0, 0), F(9, 0, N), F(5, 0, 3), F(5, 0, 4)};

// No field has a column, so a column look-up gives -1 for each. The 500-byte block starts at byte
// 8 and the closing words at 508 and 510, which makes a record of 512 bytes.
constexpr std::array<RecField, 5> kAlarm = {F(5, 0, N), F(9, 0, N), F(24, 0, N), F(5, 0, N), F(5, 0, N)};

std::span<const RecField> fields(RecLayout layout)
{
    switch (layout) {
    case RecLayout::Generic: return kGeneric;
    case RecLayout::M: return kM;
    case RecLayout::W: return kW;
    case RecLayout::JP: return kJP;
    case RecLayout::G: return kG;
    case RecLayout::GTm: return kGTm;
    case RecLayout::OperGeneric: return kOperGeneric;
    case RecLayout::OperG: return kOperG;
    case RecLayout::OperGTm: return kOperGTm;
    case RecLayout::Interventions: return kInterventions;
    case RecLayout::Special: return kSpecial;
    case RecLayout::Alarm: return kAlarm;
    }
    // Reached for a value outside the enumeration; with an empty span each field reads as type 0.
    return {};
}

// Indexed by the type code itself, hence the unused entry 0. The offsets of the later fields
// depend on these numbers.
constexpr std::array<std::uint16_t, 31> kTypeSizes = {
    0, 4, 4, 4, 2, 2, 1, 4, 42, 4, 4, 4, 4, 2, 4, 10,
    16, 4, 8, 2, 2, 4, 32, 8, 500, 4, 36, 8, 4, 4, 4,
};

} // namespace

int ValueTypeSize(int type)
{
    return type > 0 && type < int(kTypeSizes.size()) ? kTypeSizes[std::size_t(type)] : 0;
}

// Kinds up to 2 share one layout per edition; hourly and daily-monthly differ in the column number
// alone.
RecLayout LayoutOf(int kind)
{
    const int edition = St().Edition;
    const bool tm = St().TmModel;
    if (kind <= 2) {
        switch (edition) {
        case 5: return RecLayout::W;
        case 4:
        case 6: return RecLayout::JP;
        case 8: return tm ? RecLayout::GTm : RecLayout::G;
        case 9: return RecLayout::M;
        default: return RecLayout::Generic;
        }
    }
    switch (kind) {
    case 3:
        if (edition == 8)
            return tm ? RecLayout::OperGTm : RecLayout::OperG;
        return RecLayout::OperGeneric;
    case 4: return RecLayout::Interventions;
    case 5: return RecLayout::Special;
    // Kinds 6 and 7, and a kind above them, end here.
    default: return RecLayout::Alarm;
    }
}

int LayoutFieldCount(RecLayout layout) { return int(fields(layout).size()); }

RecField LayoutField(RecLayout layout, int field)
{
    const auto f = fields(layout);
    return field >= 0 && field < int(f.size()) ? f[std::size_t(field)] : RecField{0, 0, N, N};
}

int RecordFieldType(int kind, int field) { return LayoutField(LayoutOf(kind), field).type; }

int RecordFieldDecimals(int kind, int field)
{
    const std::uint8_t d = LayoutField(LayoutOf(kind), field).decimals;
    return d == VolumeDecimals ? St().QDel : d;
}

// Kinds 1 and 2 take columnDM. In the generic layout field 29 gives 11 for kind 0 and 12 for kind
// 1.
int RecordFieldColumn(int kind, int field)
{
    const RecField f = LayoutField(LayoutOf(kind), field);
    return kind == 1 || kind == 2 ? f.columnDM : f.column;
}

int RecordFieldOffset(int kind, int field)
{
    const RecLayout layout = LayoutOf(kind);
    // Generic field 2 gives 2 + 2 + 4 = 8. A field number past the end gives the full record
    // length, since type 0 adds nothing.
    int at = 2;
    for (int k = 0; k < field; ++k)
        at += ValueTypeSize(LayoutField(layout, k).type);
    return at;
}
