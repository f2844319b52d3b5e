#pragma once
// The communication-module maker's data that the program does not hold in
// code: the variant tags of the module family with their codes, in the order
// they are searched, and the guard byte of the modem restart.  They live in
// Work/TixVar.000, one entry a line:
//   <tag of four characters>=<code>   a variant tag; codes 2..23 except 16 and 17
//   G=<0..255>                        the guard byte of the restart command
// Lines starting with ';', empty lines and malformed lines are skipped; a
// tag after the first twenty is ignored.  Without the file no variant tag is
// known and the restart has no guard byte.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr char ModMakerFile[] = "Work/TixVar.000";

struct ModVariantTag {
    QString tag;
    std::uint8_t code = 0;
};

struct ModMakerData {
    std::vector<ModVariantTag> variants;     // in search order
    std::optional<std::uint8_t> guardByte;
    // The tag with this code, empty when the file names none.
    QString tagOfCode(std::uint8_t code) const;
};

// Read afresh at each call, so that a file put in place while the program
// runs is seen by the next identification.
ModMakerData LoadModMakerData();
