#pragma once
// Binding each table kind to its file, creating a missing table with its
// placeholder record, and the records the program appends or rewrites in
// the directory and the gas table.

#include <QString>
#include <array>

// False for the empty identifier; false after the program's message for one
// that is no corrector identifier, which thus never reaches a path or a query.
bool CheckCorrectorId(const QString& id);

// Binds a per-corrector kind to the corrector's table, creating it when
// missing.  False, with nothing bound, for a refused identifier.
bool BindCorrectorTable(int kind, const QString& id);

// Directory and gas table (fixed files under Data/).
bool BindDirectoryTable();
bool CreateDirectoryTable();
bool BindGasTable();
bool CreateGasTable();

// The archive kinds, the poll book, the split-alarm and the old-format kinds.
bool BindHourTable(const QString& id);
bool BindDayTable(const QString& id);
bool BindMonTable(const QString& id);
bool BindChangTable(const QString& id);
bool BindAlarmTable(const QString& id);
bool BindOperTable(const QString& id);
bool BindSpecTable(const QString& id);
bool BindMeasTable(const QString& id);
bool BindEdTable(const QString& id);
bool BindEmTable(const QString& id);
bool BindPollBookTable(const QString& id);
bool BindAlarmDayTable(const QString& id);
bool BindAlarmHourTable(const QString& id);
bool BindOldHourTable(const QString& id);
bool BindOldDayTable(const QString& id);
bool BindOldMonTable(const QString& id);
bool BindOldChangTable(const QString& id);
bool BindOldOperTable(const QString& id);
bool BindOldSpecTable(const QString& id);
bool BindOldMeasTable(const QString& id);
// Create the bound table when its file is missing (the path the bind set).
bool CreateHourTable();
bool CreateDayTable();
bool CreateMonTable();
bool CreateChangTable();
bool CreateAlarmTable();
bool CreateOperTable();
bool CreateSpecTable();
bool CreateMeasTable();
bool CreateEdTable();
bool CreateEmTable();
bool CreatePollBookTable();

// ---- directory records -----------------------------------------------------
bool OpenDirectoryForAppend();
// Registers the corrector of the corrector window (identifier, number, model,
// enterprise, branch, address, the configurator's sixteen polling texts).
bool AddDirectoryRecord();
// Field n of the first directory record whose identifier is `id`; then the
// directory viewer is reselected.
void WriteDirectoryField(const QString& id, const QString& value, int n);
// Seals every password that an earlier version left in clear.
void ProtectStoredPasswords();

// ---- gas records -------------------------------------------------------------
// Name, density, CO2 and N2 as the gas editor gives them.
bool AddGasRecord(const std::array<QString, 4>& texts);
void WriteGasField(const QString& name, const QString& value, int n);

// The walk both writers share: field n of the first record of the kind's
// table whose field keyField shows `key`; false when none matched.
bool WriteKeyedField(int kind, int keyField, const QString& key, int n, const QString& value);
