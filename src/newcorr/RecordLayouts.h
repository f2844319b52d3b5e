#pragma once
// Archive records of the newer correctors: the sizes of the value types, and
// the field layouts (type, decimals, grid column) of every archive kind and
// model.  Decoder kinds 0..7 are hourly, daily, monthly, operative,
// interventions, special, hourly alarm and daily alarm; kind k uses entry
// k + 1 of the area table for its record size and count.

#include <cstdint>

// Bytes of a value of this type; 0 for a code outside 1..30.
int ValueTypeSize(int type);

// Decimals value that stands for the volume decimals St().QDel.
inline constexpr std::uint8_t VolumeDecimals = 0xFF;

struct RecField {
    std::uint8_t type;
    std::uint8_t decimals;     // VolumeDecimals: QDel
    std::int8_t column;        // -1: not shown
    std::int8_t columnDM;      // the column in the daily and monthly grids
};

enum class RecLayout : std::uint8_t {
    Generic, M, W, JP, G, GTm,       // hourly, daily, monthly
    OperGeneric, OperG, OperGTm,     // operative
    Interventions, Special, Alarm,
};

// The layout of a kind under St().Edition and St().TmModel.
RecLayout LayoutOf(int kind);
// Fields the layout has (30 or 32 for the hourly-daily-monthly layouts).
int LayoutFieldCount(RecLayout layout);
// Field f of the layout; type 0 past its end.
RecField LayoutField(RecLayout layout, int field);

// Look-ups in the layout of the kind.  The column is that of the kind's grid
// (-1 not shown); the decimals are resolved (QDel for the volume marks).
int RecordFieldType(int kind, int field);
int RecordFieldDecimals(int kind, int field);
int RecordFieldColumn(int kind, int field);
// Record byte where field f starts: 2 (the record CRC) + the sizes before it.
int RecordFieldOffset(int kind, int field);
