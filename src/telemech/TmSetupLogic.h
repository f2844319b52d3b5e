#pragma once
// What the sensor dialog computes without its window: grid normalisation,
// the sensor strings sent to household devices, the household discrete
// sensor, the EIC text, the current-loop ranges kept in the analog string,
// the meter CSV fields and the *.tmw and InitTM.000 line formats.

#include "shell/Language.h"
#include "telemech/TmSheet.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// ---- grids and sensor strings ----------------------------------------------

// Each data row's code letter follows its kind name (column 2); a row
// without a known name becomes "0" and the ditto mark in columns 2..last.
void NormaliseAnalogGrid(TmGrid& grid);
void NormaliseDiscreteGrid(TmGrid& grid, TextTable names);

struct TmSensorStrings {
    QString analog;     // 16 letters then 16 action digits
    QString discrete;
};
// From the analog and discrete grids of the dialog (column 1 letter, column
// 3 alarm action name in the interface language).
TmSensorStrings BuildSensorStrings(const TmGrid& analog, const TmGrid& discrete);

// The household discrete sensor: the first of positions 1..6 of the
// discrete string holding "0" or "A".."F", with the index 0..6 of that
// character; nullopt when none does.
struct TmHouseholdSensor {
    int position = 0;
    int item = 0;
};
std::optional<TmHouseholdSensor> FindHouseholdSensor(const QString& discrete);
// Item 1..6 puts its letter at `position`, "7" eight places on and "2"
// sixteen places on; item 0 puts "0" at all three.  The string is padded
// with "0" as far as needed.
QString SetHouseholdSensor(QString discrete, int position, int item);

// ---- texts -----------------------------------------------------------------

inline constexpr int TmEicPartLength = 10;
// Input code, personal account and meter name, each padded with blanks or
// cut to 10 characters, joined with "/".
QString ComposeEic(const QString& inputCode, const QString& account, const QString& meterName);
// Characters 1..10, 12..21 and 23..32.
std::array<QString, 3> SplitEic(const QString& eic);
// `text` cut to n characters; with `warn` a cut is reported in an error box.
QString CutToLength(bool warn, const QString& text, int n);

// ---- current-loop sensors --------------------------------------------------

struct TmLoopSlot {
    int sensor = 0;     // analog sensor 1..6
    QChar letter;       // "B", "E", "H" or "K"
    QString unit;
    bool temperature() const { return letter == u'K'; }
};
// The first two loop sensors among analog kinds 1..6 (kinds[n] is sensor n's).
std::vector<TmLoopSlot> FindLoopSlots(const std::array<std::uint8_t, 17>& kinds);
// The stored four digits of a slot: pressure max × 100; temperature
// min / 5 + 50 and max / 5 as two digits each.  Callers check the texts and
// the bounds first.
QString EncodeLoopRange(const TmLoopSlot& slot, double min, double max);
// The values the digits can hold: pressure max 0..99.99, temperature min
// -250..245 and max 0..495.
struct TmLoopBounds {
    double low = 0, high = 0;
    bool holds(double v) const { return v >= low && v <= high; }
    QString text() const;   // "low..high"
};
TmLoopBounds LoopMaxBounds(const TmLoopSlot& slot);
TmLoopBounds LoopMinBounds();
// Whether the analog string with the ranges differs from the one the unit
// holds, over the characters it carries (one slot leaves 29..32 out).
bool LoopRangesChanged(const QString& withRanges, const QString& held);
struct TmLoopRange {
    double min = 0, max = 0;
};
// Back from four digits (non-digits read as 0).
TmLoopRange DecodeLoopRange(const TmLoopSlot& slot, const QString& digits);
// Characters 1..24 of the analog string followed by the ranges of the filled slots.
QString AnalogStringWithRanges(const QString& analog, const QStringList& ranges);

// ---- meter CSV ---------------------------------------------------------------

// The first non-blank character of the separator field, ";" when there is none.
QChar CsvSeparator(const QString& field);
// A line's fields: each counts only when a separator follows it, except
// field 8, which may end the line.
QStringList CsvFields(const QString& line, QChar separator);

// ---- files -------------------------------------------------------------------

inline constexpr char TmwExtension[] = ".tmw";
inline constexpr char InitTmFileRel[] = "Current/InitTM.000";
inline constexpr char MeterCsvFolderRel[] = "DGF_CSV/";
inline constexpr int TmwScalarCount = 21;

// A *.tmw template: 21 values in the template order (organisation,
// address, input code, personal account, contract hour, winter/summer,
// meter name, meter number, pulse factor, meter reading, Qmax, Qmin, Qtrn,
// Qtrs, archive mode, deltas 1..6) and the data cells of the two grids.
enum TmwScalar {
    TmwOrg, TmwAddress, TmwInputCode, TmwAccount, TmwContractHour, TmwWinterSummer, TmwMeterName,
    TmwMeterNumber, TmwPulseFactor, TmwMeterReading, TmwQmax, TmwQmin, TmwQtrn, TmwQtrs, TmwArchiveMode,
    TmwDelta1,
};
struct TmwTemplate {
    QStringList scalars;     // as many as the file holds, at most 21
    QStringList analogCells;
    QStringList discreteCells;
};
QStringList TmwLines(const QStringList& scalars, const TmGrid& analog, const TmGrid& discrete);
TmwTemplate ParseTmwLines(const QStringList& lines);
// Cells row by row, columns 1..last; cells past the last row are dropped.
void PutGridCells(TmGrid& grid, const QStringList& cells);

struct TmInitSettings {
    bool setClock = false;
    QString csvSeparator;
    QString meterFile;
};
QStringList InitTmLines(const TmInitSettings& s);
// Values the lines do not hold stay as in `defaults`.
TmInitSettings ParseInitTmLines(const QStringList& lines, const TmInitSettings& defaults);
