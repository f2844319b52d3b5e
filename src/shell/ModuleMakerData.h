#pragma once
// The communication-module maker's data that the program does not hold in
// code: the variant tags of the module family with their codes, in the order
// they are searched, and the guard byte of the modem restart.  They live in
// Work/TixVar.000, one entry a line:
//   <tag of four characters>=<code>   a variant tag; codes 2..23 except 16 and 17
//   G=<0..255>                        the guard byte of the restart command
//   K=<first>,<last>,<byteA>,<byteB>,<winFirst>,<winSize>,<mask>
//                                     the check word of the unlock request
// Lines starting with ';', empty lines and malformed lines are skipped; a
// tag after the first twenty is ignored.  Of the K lines the first decides,
// as in the module: when it is broken there is no rule and the line is kept
// to tell the user.  Without the file no variant tag is known and the
// restart has no guard byte.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr char ModMakerFile[] = "Work/TixVar.000";

struct ModVariantTag {
    QString tag;
    std::uint8_t code = 0;
};

// How the unlock request's check word is made.  The 160-byte frame is seen
// as 80 little-endian words w[0..79]: the head is w[0..15], w[16] is the
// fixed zero, w[17..78] are random and w[79] is the CRC.  The check is the
// sum of w[first..last]; off a modem line the frame bytes byteA and byteB are
// added; it replaces w[winFirst + (check & mask) % winSize].
struct UnlockRule {
    int first = 0, last = 0, byteA = 0, byteB = 0, winFirst = 0, winSize = 0, mask = 0;
    // The module would never accept a frame made by a rule that fails this:
    // the summed words and the two bytes must stay clear of the window.
    bool valid() const;
};

struct ModMakerData {
    std::vector<ModVariantTag> variants;     // in search order
    std::optional<std::uint8_t> guardByte;
    std::optional<UnlockRule> unlock;        // only a valid rule
    QString brokenUnlockLine;                // the first K line, when it is broken
    // The tag with this code, empty when the file names none.
    QString tagOfCode(std::uint8_t code) const;
};

// Read afresh at each call, so that a file put in place while the program
// runs is seen by the next identification.
ModMakerData LoadModMakerData();
