#pragma once
// Small routines that shape the corrector window's telemechanics sheet: the
// measurement-panel layout of edition 8 from the sensor strings, the titles
// of the eight-sensor grid, the volume channels, the link options of edition
// 8 and the valve check of the valve commands.

#include <QString>
#include <QStringList>

// Lays out the measurement panels from the sensor strings the window shows
// (edition 8 only).
void SetupTmView();
// Titles (row 0) and row numbers (column 0) of the eight-sensor grid.
void SetTmasGridHeaders();
// The nine column titles of the eight-sensor grids in the interface language.
QStringList TmasGridTitles();
// The view flags from characters 1..8 of the analog string; all cleared first,
// and left cleared for a string shorter than 8.
void ScanAnalogLetters(const QString& text);
// Some sensor among characters 1..8; false for a string shorter than 8.
bool HasDiscreteSensor(const QString& text);
// Hour, day and sum fields of volume channel 1 or 2.
void ShowVolumeFields1(bool visible);
void ShowVolumeFields2(bool visible);
// Edition 8 on the link settings: the modem-stop box shown, the modem box
// hidden and cleared.
void SetupTmModemOptions();
// A valve sensor ("S" or "R") in the discrete string the window shows;
// otherwise the valve message and false.
bool CheckValveConfigured();
