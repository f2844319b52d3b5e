#pragma once
// The totals block that closes the data part of a corrector report: the
// meter reading and the standard-volume total at the end of the period, the
// working and standard volume of the period outside and during alarms, and
// the thermal energy of a month or period.  It prints what the tables of the
// same run added up (RepTables()).

void PrintVolumeTotals();
