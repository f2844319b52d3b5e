#pragma once
// The 23 table kinds of the archive database: mask bit, folder, file
// prefix, structure file and field count.  Kind k has the bit 1 << (k - 1).

#include "shell/ModelFlags.h"   // IsValidCorrectorId

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int TableKindCount = 23;

namespace Kind {
enum : int {
    Zept = 1, Hour = 2, Day = 3, Mon = 4, Chang = 5, Alarm = 6, Oper = 7, Special = 8, Meas = 9,
    Gas = 10, BookQ = 11, Join = 12, Ed = 13, Em = 14,
    OldHour = 15, OldDay = 16, OldMon = 17, OldChang = 18, AlarmD = 19, AlarmH = 20,
    OldOper = 21, OldSpec = 22, OldMeas = 23,
};
}

struct TableKind {
    int kind;
    const char* folder;        // relative folder with "/", e.g. "nHour/"
    const char* prefix;        // file prefix, e.g. "nh_"; the fixed file name for the two shared tables
    const char* schemaFile;    // relative structure file, e.g. "Work/Bd_nHour.txt"
    int fieldCount;
    const char* fieldPrefix;   // the letters in front of the field stems ("h", "an", ...)
    const char* sqlTable;      // the table's name inside its file
    // Date-time fields that a placeholder fills with the creation time (0 ends the list).
    std::array<std::uint8_t, 4> stampFields;
};

// Kind 1..23; anything else gives nullptr.
const TableKind* KindInfo(int kind);
inline constexpr std::uint32_t KindMask(int kind) { return 1u << (kind - 1); }
inline constexpr std::uint32_t AllKindsMask = (1u << TableKindCount) - 1;

// Kinds named by a corrector identifier (every kind but the directory, the
// gas table and the journal).
bool IsPerCorrectorKind(int kind);

inline constexpr char DirectoryTableRel[] = "Data/Bd_Zept.DB";
inline constexpr char GasTableRel[] = "Data/Bd_Gas.DB";
inline constexpr char CorrectorListRel[] = "Current/SynCor.000";

// "<folder><prefix><id>.db" under the program folder; empty for a text that
// is no corrector identifier (IsValidCorrectorId).
QString KindTablePath(int kind, const QString& id);
QString KindTableFileName(int kind, const QString& id);

