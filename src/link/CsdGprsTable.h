#pragma once
// The communication module's CSD-GPRS permission table: page 199 as the
// module keeps it, its template file (*.csg) and the unlock request that must
// precede a write of the page.  The window edits a CsdGprsTable and calls
// these; nothing here touches a widget.

#include "link/ModuleDiag.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

inline constexpr int CsdGprsPage = 199;
inline constexpr int ModPageSize = 528;
inline constexpr int CsdGprsRows = 16;
// Telephone number, IP address, port.
inline constexpr std::array<int, 3> CsdGprsFieldWidths = {10, 15, 5};
inline const QByteArray CsdGprsTag = QByteArrayLiteral("CSD_GPRS");
inline constexpr int CsdGprsDefaultTimeout = 60, CsdGprsMinTimeout = 30, CsdGprsMaxTimeout = 240;

// What the window shows: the time-out text as typed and 16 rows of three
// cells; an empty cell is shown as EmptyCell, the mark the module windows use.
struct CsdGprsTable {
    QString timeout;
    std::array<std::array<QString, 3>, CsdGprsRows> rows;
};
inline const QString& EmptyCell = BadDateCell;

// The time-out that is written: the typed value when it is a number within
// 30..240, else 60.
int CsdGprsTimeout(const QString& typed);
// The 521-byte table block: tag, time-out, 16 entries each with its CRC.
QByteArray BuildCsdGprsTable(const CsdGprsTable& table);
// The whole page: the block padded with "0" to 528 bytes.
QByteArray CsdGprsPageBytes(const CsdGprsTable& table);
// Takes a page-read answer's payload (page number, then the page) into the
// table: the time-out always, the rows only under the tag, each only when its
// CRC is good and all three fields are present.  A payload too short to hold
// the page changes nothing and gives false.
bool ParseCsdGprsTable(const QByteArray& payload, CsdGprsTable& table);

inline constexpr char CsgExtension[] = ".csg";
inline constexpr char CsgDefaultName[] = "sc.csg";
// Line 1 the time-out as typed, then one "phone/ip/port/" line per row.
QStringList CsgLines(const CsdGprsTable& table);
// Lines of a template into the table: line 1 (blanks removed) the time-out,
// lines 2-17 the rows.  A row line without its three "/" leaves the row as it
// was; lines past 17 are ignored.
void ApplyCsgLines(const QStringList& lines, CsdGprsTable& table);
bool SaveCsgFile(const QString& path, const CsdGprsTable& table);
// False when the file cannot be read; the table is then left as it was.
bool LoadCsgFile(const QString& path, CsdGprsTable& table);

// The 63 words of the unlock request 202 for the given head (length field
// already 160): a zero word, 62 random words below 4095 and the check word
// placed by the rule of the module's maker data.  Empty when that file holds
// no valid rule.
QByteArray UnlockBlock(const QByteArray& head);
// The check word of a whole 160-byte frame as the rule computes it, the
// window word it goes into; for a frame whose words are all known.
struct UnlockPlace {
    quint16 check = 0;
    int word = 0;
};
struct UnlockRule;
UnlockPlace UnlockCheck(const QByteArray& frame, const UnlockRule& rule, bool modemLine);

// The version gate of the permission table: the module identifies itself as
// one of the family; it also makes page reads count as table answers.
bool CsdGprsVersionGate();
