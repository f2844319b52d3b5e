#pragma once
// Errors of the table store as the program shows them: the engine's result
// mapped to the error codes and texts the program has always shown, the
// application's handler, and the check that the engine is there.

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>

// The program's error codes (category byte, then number).
namespace DbCode {
enum : int {
    KeyViolation = 0x2601,
    RecordLocked = 0x2801,
    TableLocked = 0x2805,
    Fatal = 0x2702,           // the engine cannot go on (out of memory)
    DataCorrupt = 0x2301,
    IoError = 0x2401,
    DiskFull = 0x2402,
    CantOpen = 0x2403,
    ReadOnly = 0x2901,
    General = 0x2100,         // + the engine's primary result code
};
}

struct DbError {
    int code = 0;             // one of DbCode; 0 for an error that is no engine error
    QString message;          // the engine's own text, or the reason of a refused value
};

// Maps the engine's result (the driver's native code) to the program's code.
int DbCodeOfSqlite(int nativeCode);
DbError DbErrorOf(const QSqlError& error);

bool IsFatalBdeError(int code);

// The text the handler shows for an error.
QString DbErrorText(const DbError& error);

// Shows the error; a fatal one then ends the program through the hook.
void DbErrorHandler(const DbError& error);
// The error the handler showed last, for a job that logs why it ended.
DbError LastDbError();
void ClearLastDbError();
// The main window registers how the program ends; without it nothing ends.
void SetDbFatalHook(std::function<void()> closeMainWindow);

// The engine's name in the program's messages.
inline constexpr char DbEngineName[] = "SQLite";

// Four lines "ENGINE VERSION=", "INTERFACE LEVEL=", "VERSION DATE=",
// "VERSION TIME="; false when the engine does not answer.
bool GetBdeVersionInfo(QStringList* list, int* version);
// True when the engine's driver is there and answers; else its message.
bool CheckBdeInstalled();
