#pragma once
// What opens a corrector report: the gas parameters, contract hour and day
// and method in force at the start of the period (loaded into the parameter
// texts before the parameter block prints them), the volumes of the day or
// month before the period with the meter reading at its start, and the units
// line of the statistics and list reports.

#include <QByteArray>
#include <QString>

// The day-parameter field of the last daily record before the period into
// the parameter texts: rows 51..53 (density, CO2, N2), row 1 bytes 2 and 3
// (contract hour, contract day), row 2 byte 2 (method).  The database intro
// does so only while the totals do not come from the hourly archive.
void PrintReportIntroFromBD();
void PrintReportIntroFromGrid();

// Group 0..3 of a day-parameter field (32 hexadecimal digits, 4 bytes a
// group); digits missing or not hexadecimal give zero bytes.
QByteArray DayParamGroupBytes(const QString& field, int group);

// The start-volume lines of the report's source (the database when "БД" is
// ticked), with `decimals` for the sums of a day or period report; sets
// MeterReadingSum and the standard-volume start.
void PrintStartVolumesFromGrid(int decimals);
void PrintStartVolumes(int decimals);

// "размерность переменных: P(...)..." in the report language.
QString UnitsLine();
