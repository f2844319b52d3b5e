#pragma once
// The program initialisation that the database start-up job runs first: the
// system line, the edition from the program file's name, the program's own
// formats, window defaults, the link settings and the exchange-state reset.

#include <QString>
#include <QStringList>

void InitProgram();

// "тек.сост.: ..." line of the main window.
QString SystemLineText(const QString& osName, const QString& screenSize);
// Sets IsWinNT and IsWin8OrLater.
QString GetOsName();
// "W x H" of the screen; sets WinLeft (a panel on the left moves the windows right).
QString GetScreenSizeText();

// The file name the program was started under; a link under another name counts
// as that name.
QString ProgramFileName();

// The viewer edition's cut-down link settings, corrector and polling windows.
void SetupViewerEdition();

// Service option mode from the options password of the link settings.
void CheckOptionsPassword();

// StartedD / StartedV from the command line (element 0 is the program).
void ReadStartArguments(const QStringList& arguments);
