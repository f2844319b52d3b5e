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

    // --- reports ---
    // Corrector in work and program settings the reports read (shell state still to come).
    bool IsNewCor = false;            // newer page/Modbus protocol
    QString ModelName;                // 11 characters, for headers
    bool Model101 = false, Model201 = false, ModelHF = false;
    bool Fw47bFeatures = false;
    std::array<std::uint8_t, 27> ReadItemFlags{};
    std::uint8_t ReportSource = 0;
    bool PrintJobOn = false;          // a report job from the database is running
    bool PrintWinOpen = false;        // the report window is open
    bool DBEnabled = false;
    bool ShowHintsOn = false;
    std::uint8_t RegionVariant = 1;   // 1 Ukrainian manuals, 2 Russian manuals
    int WinLeft = 0;                  // left edge for the program's windows
    bool RepKindFlag = false;         // "Аварии по не закрытым суткам печатать?" answered yes
    bool RepKindFlag2 = false;        // "Часовые данные печатать?" answered yes

    // Report run
    std::uint8_t RepLanguage = 1;     // 1 Ukrainian, 2 Russian, 3 English
    bool RepStop = false;             // stop request of the running report
    bool RepFileDirty = false;        // the day report file is open
    std::uint8_t ReportOutput = 1;    // 1 preview, 2 pages shown, 3 pages printed
    bool GroupAlarmRowsWritten = false;
    QString RepMeterBeg;
    QString PrintRepName;             // the day report file
    // Report dates, "dd.MM.yyyy", and their parts; "MM.yyyy" month texts
    QString RepBegDate, RepEndDate;
    QString RepBegDay, RepBegMonth, RepBegYear, RepEndDay, RepEndMonth, RepEndYear;
    QString RepBegMonthYear, RepEndMonthYear;
    // Period sums of the totals block
    float SumVWork = 0, SumVWorkAlarm = 0, SumVStd = 0, SumVStdAlarm = 0;
    double MeterReadingSum = 0;

    // Page set-up (Work/FilePrn.000) and the printer measurement
    std::uint8_t ReportFontSize = 8;
    QString ReportFontName = QStringLiteral("Courier New");
    std::uint8_t LeftIndent = 5;      // characters before every printed line
    std::uint8_t TopMargin = 3;       // empty lines after the page headings
    std::uint8_t BottomMargin = 3;    // each page ends with BottomMargin + 2 empty lines
    std::int32_t MeasuredLinesPerPage = 0, MeasuredCharsPerLine = 0;   // 0: not measured
    std::int32_t LinesPerPage = 0, CharsPerLine = 0;                   // in force for paging
    QString StoredPrinterName;        // "--" after the stored printer was not found
    bool TotalsFromHourly = false;    // report totals computed from the hourly archive
    std::int32_t PrintFromPage = 1, PrintToPage = 1;

    // Paging
    std::uint16_t PageNo = 0, PageLine = 0, TotalPages = 0;
    QString FirstReportLine;
};

ProgramState& St();

// Resets every member to its initial value (tests start from a clean state).
void ResetProgramState();
