#pragma once
// The page set-up of the reports (font, margins, the printer measurement,
// where report totals come from), its file Work/FilePrn.000, and printing the
// page files on the current printer.

#include <QString>

inline constexpr char PageSetupFileRel[] = "Work/FilePrn.000";

// Font 8 pt "Courier New", indent 5, margins 3 and 3, nothing measured,
// report language = interface language.  Called once at program start.
void DefaultPageSetup();

// Reads Work/FilePrn.000; false when it does not exist (the state keeps its
// values).  Either way the preview takes the report font.
bool LoadPageSetup();
// Writes the nine lines; nothing when the file cannot be made.
void SavePageSetup();
// What every command that needs the page set-up does first: read it, or
// create the file from the state in memory.
void EnsurePageSetup();

// At least one printer; otherwise the measurement is forgotten and the user
// told "Нет установленных принтеров !!!".
bool PrinterInstalled();
// Makes the installed printer whose name equals the stored one (blanks
// ignored) current; true when there is one.  Silent.
bool SelectStoredPrinter();
// The stored printer and its measurement, or a new measurement of the
// current printer (written to the file); false only without printers.
bool MeasurePrinterPage();

// The printer set-up dialog answered OK with a printer: another printer than
// the stored one is measured anew.
void TakePrinterChoice(const QString& chosen);
// The page set-up window's font change (with its three spin values).
void TakeFontChoice(const QString& fontName, int fontSize, int leftIndent, int topMargin, int bottomMargin);
// The page set-up window's "ДА".
void TakePageSetup(int leftIndent, int topMargin, int bottomMargin, bool totalsFromHourly);

// Prints page files PrintFromPage..PrintToPage, one sheet each (a page longer
// than a sheet goes on); missing page files are skipped.
void PrintReportPages();
