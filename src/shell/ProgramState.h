#pragma once
// The state that the whole program shares.  One struct, reached through
// St(); every unit reads and writes the members directly, with the names the
// program uses everywhere.  Members start as zero, false or empty unless an
// initial value is given.

#include <QDateTime>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>

struct ProgramState {
    // Core
    std::uint8_t LanguageIndex = 1;   // 1 Ukrainian, 2 Russian, 3 English
    std::uint8_t Edition = SORN_EDITION;
    QString ExeDir;                   // program folder, ends with "/"
    std::uint8_t EnergyUnit = 1;      // 1 Gcal, 2 kWh, 3 MJ
    std::uint8_t QDel = 2;            // decimals of volumes
    std::uint8_t PollRegime = 0;      // 0 off, 1 one device, 2 group, 3 schedule

    // Database start-up clean-up: [0] lock file found, [1] temporary query table found
    std::array<std::uint8_t, 4> CleanupFlags{};

    // --- the rest of the program-wide state (shell) ---

    // --- dates and times (date helpers) ---
    QChar TimeSep = u':';             // the program fixes its own formats, so these
    QChar DateSep = u'.';             // hold from the start, not only after detection
    std::chrono::minutes DayEnd{23 * 60 + 59};   // one gas day after its start hour
    std::chrono::minutes OneHour{60};
    QDate DeviceEpochDate{2000, 1, 1};
    bool DateStrOk = false;           // outcome of the last date parse or stamp decode
    QString DateDayStr, DateMonthStr, DateYearStr;   // parts of the last parsed date text
    QDateTime PeriodBeg, PeriodEnd;   // the period computed last (gas day, period, month)
    QDateTime ParsedDT1;              // last pair accepted by ParseDateTimePair
    QDate ParsedDT2;                  // last date accepted by ParseDateOnly

    // --- languages and text tables ---

    // --- link and exchange ---

    // --- database ---
    bool DBEnabled = false;           // database work allowed
    bool IsNewCor = false;            // newer page/Modbus protocol
    QString ModelName;                // 11 characters, for headers
    bool Fw47bFeatures = false;
    std::uint8_t DataSourceKind = 0;  // origin of the corrector window's archive grids
    bool TableRepairOn = false;       // check and repair the tables at start-up
    QString SynchDir;                 // synchronisation folder with a trailing "/"
    bool DbTypeC = false;             // device type and serial columns in the archive grids
    bool DbWritePending = false;      // a write was handed over and its window has not closed
    bool PollDataRead = false;        // a task of the polled corrector started
    bool GridKeyLock = false;         // ignore the next Enter on the archive grids
    std::uint16_t BDWinHeight = 0;    // upper panel of the database tables window
    std::uint8_t EnergyFromFile = 0;  // energy unit of the data in work: 0 Gcal, 1 GJ
};

ProgramState& St();

// Resets every member to its initial value (tests start from a clean state).
void ResetProgramState();
