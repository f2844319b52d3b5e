#pragma once
// The alarm reports of the newer devices, whose alarm archive arrives decoded
// in the corrector window's alarm grid and hourly-alarm grid (column 1 date,
// 2 time, 3 short name, 5 and 7 start and end "date time", 8 seconds,
// 9 duration text, 10 repeats, 11 and 12 volumes, 13 peak, 16 code 1..21):
// the 21-code summary of the newer correctors with its per-code totals, and
// the sensor-alarm table of the telemetry and household devices.

#include "classic/ArchiveGrid.h"
#include "common/NumConv.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

struct AlarmCodeTotal {
    bool seen = false;
    std::int32_t repeats = 0;
    std::int64_t seconds = 0;
    std::int64_t work = 0, standard = 0;   // thousandths of m3
};
std::array<AlarmCodeTotal, 21>& AlarmTotals();
void ClearAlarmTotals();

// Cells of a grid: integers (blanks removed, 0 when none) and volumes in thousandths.
std::int64_t AlarmGridCellInt(ArchiveKind grid, int col, int row);
std::int64_t AlarmGridCellScaled(ArchiveKind grid, int col, int row);

// Short name of code 1..21 in the report rows.
QString DiagCodeName(int code);

void PrintAlarmSummaryHead();
void PrintAlarmHeadNew();
void PrintAlarmTableHeadShort();
void PrintAlarmTableHeadNew();
// Two lines of one grid row; the hourly grid shows the row's time where the
// alarm grid says "for day".
void PrintAlarmSummaryRow(int code, int row);
void PrintHourAlarmSummaryRow(int code, int row);
void PrintAlarmSummaryTotals();
void PrintAlarmSummary();
void PrintHourAlarmSummary(const QDateTime& dayStart);
void PrintAlarmGridRow(ArchiveKind grid, int row);
void PrintAlarmTable();
void PrintAlarmDay(const QDateTime& dayStart);

// ---- sensor alarms of the telemetry devices ---------------------------------
// The kinds of the device's sensors as its parameter page gives them:
// analogue channels 1..9, discrete 1..4; kind 0 is no sensor.
struct TmSensorState {
    std::array<int, 10> TmSensorKinds{};
    std::array<int, 5> TmSensorKinds2{};
    // The name of a discrete sensor kind, from the telemechanics tables.
    std::function<QString(int kind)> discreteName;
};
TmSensorState& TmSensors();
// The name of an analogue sensor kind; the ditto mark for kind 0.
QString SensorKindName(int kind);
QString SensorAlarmText(int code);
