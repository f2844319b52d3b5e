#pragma once
// The fixed-width headings of the archive tables of a corrector report, for
// the classic correctors and for the newer devices, and the unit names they
// carry.  The table rows of the table writers line up with these columns.

#include <QString>

void PrintHourlyHead();
void PrintDailyHead();          // also heads the monthly and period tables
void PrintChangesHead();
void PrintHourlyHeadNew();
void PrintDailyMeanHeadTimed();
void PrintDailyMeanHead();
void PrintDailyVolumeHeadNew();

// The daily and monthly grid column of the working volume under alarm.
int AlarmVolumeColumn();

// Unit names in the interface language.
QString VolumeUnitName(bool massUnit);             // "м.куб" or, in mass mode, "кг"
QString PressureUnitName(const QString& pressUnitText);   // "МПа" when the corrector's unit is that, else "кгс/см2"
QString EnergyUnitName();                          // of EnergyUnit

// The daily heading's two word columns show the energy: energy fields in
// the firmware, "Тепл.энерг" ticked, totals not from the hourly archive.
bool EnergyHeadingMode();
