#pragma once
// State of the table holder unit that the database routines share, and the
// calls up into windows that sit above the database logic (corrector window,
// polling window, the holder's own windows).  An unset hook does nothing;
// one that answers a value answers the empty or false value.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

struct DbState {
    std::uint8_t GraphArcKind = 0;    // archive chosen for the graph window
    QString ErasedCorrectorId;        // corrector being deleted
    QString PollBookMask;             // archive kinds read, eleven '0'/'1'
    QString WrittenKinds;             // archive kinds stored, eleven '0'/'1'
    bool GasWritten = false, ClockCorrected = false;
    // The configurator's sixteen polling texts (directory fields 9..24).
    std::array<QString, 16> EdCorSnapshot;
    // The last stored record of each archive: rows hourly, daily, monthly,
    // changes, alarm, operational, special, momentary; columns identifier,
    // record number (5 digits), date, time; every cell at most 10 characters.
    std::array<std::array<QString, 4>, 8> LastRecordTable;
    QString PollTaskMask;             // task flags of the corrector being polled, up to 20
    QString HolderCaption;            // caption of the holder window
    bool SplitAlarmShown = false;     // alarm page shows the two split-alarm grids
    QString EdGasName;                // gas the gas editor starts on
    QString EdCorIdentif;             // corrector the configurator edits (mode 1)
    int GroupGraphMode = 0;           // opener of the group graph request: 1 database, 2 report
};

DbState& Db();
void ResetDbState();

namespace LastRow {
enum : int { Hour = 0, Day, Mon, Chang, Alarm, Oper, Special, Meas };
}

struct DbHooks {
    // Corrector window.
    std::function<QString()> ShownCorrectorNumber;   // the corrector number in its header
    std::function<QString()> EnterpriseText;
    std::function<QString()> BranchText;
    std::function<int()> NetworkAddress;
    std::function<QString()> PressUnitText;          // pressure unit of the corrector in work
    std::function<bool()> IsMassUnitMode;
    std::function<QString()> ImageEntryComment;      // mark of a newer corrector's image entry
    // Polling.
    std::function<QString()> GroupTaskMask;          // "2*" line of the current group
    std::function<void(const QStringList& lines, const QList<bool>& ticks)> SetCorrectorChecklist;
    // Windows the holder opens.
    std::function<void(int mode)> ShowEdCorBD;       // corrector configurator
    std::function<void()> ShowWaitWrBD;              // archive write window
    std::function<void()> ShowErCorBD;               // corrector deletion window
    std::function<void()> ShowEdGas;                 // gas editor
    std::function<void()> ShowMakeGrafMK;            // graph request of one corrector
    std::function<void()> ShowMakeGrafGr;            // graph request of a group
    std::function<void(int kind)> ShowSelBD_Baz;     // record selection window
    std::function<void()> ShowReport;                // report window
    std::function<void()> StartPollSleep;            // polling window's Timer_Sleep
    std::function<void()> SaveWindowHeights;         // Current/track.000
};

DbHooks& DbHook();
