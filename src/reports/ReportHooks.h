#pragma once
// What the reports read from, and do to, windows and units that sit beside or
// above them.  Each owner sets its hooks when it is created; an unset hook
// does nothing, and one that answers falls back to the noted default.

#include <QString>
#include <QStringList>
#include <functional>

struct ReportHooks {
    // Field n of the directory's current record (database); default empty.
    std::function<QString(int field)> directoryField;
    // The report window's print timer: 500 ms later its tick opens the print-range dialog.
    std::function<void()> startPrintTimer;
    // The report window's tProtGr: the group selection window has written a
    // group report, which a wait window then finishes.
    std::function<void()> startGroupProtocolTimer;
    // Names of the database window's groups, for the report window's group list.
    std::function<QStringList()> groupNames;
};

ReportHooks& RepHooks();

// A field of the corrector window by its component name ("StaticText1", "LabeledEdit29" ...).
QString CorText(const char* name);
// The field holds a value: neither the window's "X" (not read) nor empty (never set).
bool CorFieldRead(const char* name);
