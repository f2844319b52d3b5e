#pragma once
// The listings of one corrector's measurement, operational and service
// records over the chosen period, and the alarm statistics of a corrector
// and of every corrector of a group in the separate-records form.

// False when the period holds no record.
bool PrintMeasArchive();
bool PrintOperArchive();
bool PrintSpecArchive();

bool PrintAlarmStatCorrector();
bool PrintAlarmStatGroup();
