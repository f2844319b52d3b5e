#pragma once
// Regeneration: each corrector's current archive tables that do not exist
// yet are built from its old-format tables.  A table is built beside its
// place and renamed in only once it is whole, so a stop or an error never
// leaves a half table that a later run would take as done.

#include <QString>
#include <array>
#include <functional>

struct RegenerationKind {
    int kind, oldKind;
    int fields, oldFields;   // the fields copied: 2..oldFields; the rest "0" up to fields
};
// In the order one corrector is handled.
extern const std::array<RegenerationKind, 7> RegenerationKinds;

using StopAsked = std::function<bool()>;

// One kind of one corrector: nothing when the current table exists.  False
// when it could not be built or the stop came first; no file is left then.
bool RegenerateTable(const RegenerationKind& k, const QString& id, const StopAsked& stop = {});
bool RegenerateCorrector(const QString& id, const StopAsked& stop = {});
bool RegenerateDayTable(const QString& id);
bool RegenerateHourTable(const QString& id);
bool RegenerateMonTable(const QString& id);
bool RegenerateChangTable(const QString& id);
bool RegenerateOperTable(const QString& id);
bool RegenerateSpecTable(const QString& id);
bool RegenerateMeasTable(const QString& id);

// Every corrector of the directory in its order: `count` gets how many there
// are before the first, `step` is called before each one (keep the window
// alive there); the stop is asked before each corrector and each record.
void RegenerateAllCorrectors(const std::function<void(int count)>& count, const std::function<void()>& step,
                             const StopAsked& stop);
