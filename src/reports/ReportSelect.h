#pragma once
// What the archive tables of a corrector report share: the report period and
// the gas days that follow the contract hour recorded in the daily archive,
// the record selections from the database, the row tests on the archive
// grids, the checks that the chosen source holds anything to report, the
// filtered selection of registered correctors, the two-flag column that
// closes every table row, and the sums the tables hand to the totals block.
//
// Every table exists twice, one writer per source; the corrector of the
// database writers is the one the report window shows (RepChoices().corIdent).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// State the table writers share during a run.  Sums are doubles so that a
// month of large volumes keeps its decimals.
struct ReportTables {
    // Date-time texts of PeriodBeg and PeriodEnd as a table last set them.
    QString RepPeriodBegText, RepPeriodEndText;

    // Gas-day walk: the corrector window's contract hour when the walk
    // began, the hour found for the current day and the one in force.
    QString SavedContractHour;
    QTime ContractHourTime, PrevContractHourTime;
    QDateTime DayWindowStart;

    // 0..3 the four volumes (working, standard, alarm working, alarm
    // standard), 4 pressure, 5 temperature, 6 marker column, 7 conversion
    // factor, 9 hours (DaySums) or days (PeriodTotals) in the averages.
    std::array<double, 10> DaySums{}, PeriodTotals{};
    std::uint8_t DayFlags = 0, PeriodFlags = 0, HourDayFlags = 0;

    // Handed to the totals block.  MeterReadingSum and RepMeterBeg live in St().
    double SumVWork = 0, SumVWorkAlarm = 0, SumVStd = 0, SumVStdAlarm = 0, SumEnergy = 0;
    double VstdBeg = 0, VstdEnd = 0;
    long double VstdTotalEndExt = 0, EnergyTotalEndExt = 0;
    QString RepMeterEnd, VstdTotalBeg, EnergyTotalBeg;
};

ReportTables& RepTables();

// The period sums, the start values and the kept texts back to zero (start
// of every corrector report).
void ClearReportSums();
// DaySums and PeriodTotals back to zero.
void ClearDaySums();
void ClearPeriodTotals();

// ---- flag pair ---------------------------------------------------------------
// Bit 0: third character "И"; bit 1: fourth character "В".
std::uint8_t FlagBitsFromStatus(const QString& status, std::uint8_t flags);
// "|-|-|", "|*|-|", "|-|*|", "|*|*|"; values above 3 give "|-|-|".
QString FlagPairText(std::uint8_t flags);

// A table row and the rule under it ("|", dashes, "|" as long as the row).
void WriteTableRow(const QString& row);

// ---- cells -------------------------------------------------------------------
// A grid cell without data.
inline const QString NoValueCell = QStringLiteral("*****");
bool IsNoValue(const QString& cell);
// The number of a value text or cell (see StrToDoubleChecked: "*****" and
// other non-numbers give 0 silently, the empty text after the message).
double CellNumber(const QString& text);
// Volumes of the tables: width 9 with the volume decimals.
QString VolumeText(double value);
// Average cells: pressure (4 decimals in MPa, else 3), temperature (2).
QString PressureAverageText(double value);
QString TemperatureAverageText(double value);

// ---- period ------------------------------------------------------------------
// The report period of the report window's period kind: "Сутки" the gas day
// of RepBegDate, "Месяц" the reporting month (both set RepEndDate to the
// date of the period end), "Период" the gas days from RepBegDate to
// RepEndDate.  False after the period routine's message.
bool TakeReportPeriod();
// RepPeriodBegText, RepPeriodEndText := the date-time texts of the period.
void SetPeriodTexts();

// ---- contract hour and gas days ------------------------------------------------
// The contract hour a day-parameter field records: characters 25 and 26 of
// a 32-character field as hexadecimal; nothing for another length, a text
// that is no hexadecimal number or an hour above 23.
std::optional<QTime> DayParamContractHour(const QString& field);
// The contract hour field of the corrector window.
QString ContractHourText();
void SetContractHourText(const QString& text);
// Starts the walk at the contract hour recorded for the day before `date`
// (the daily record, or the first daily-grid row of that date with a
// 32-character column 13); PeriodBeg := the date at that hour.
void ContractHourFromDay(const QDateTime& date);
void ContractHourFromGrid(const QDateTime& date);
// t is the start of the next day: moved by a change of the contract hour
// recorded for the day before it; the result goes to DayWindowStart.
void ShiftByContractHour(const QDateTime& t);
void ShiftByContractHourFromGrid(const QDateTime& t);
// The last minute of the day that ends at DayWindowStart.
QDateTime DayWindowEnd();
// SavedContractHour back into the corrector window.
void RestoreContractHour();
// The date of the period's last gas day: the last day whose gas day starts,
// at the period's contract hour, no later than PeriodEnd.
QDate LastGasDay(const QTime& contractHour);
// The gas days of the period [PeriodBeg, PeriodEnd], each with its window;
// `day` answers false to stop the walk.
enum class DaySource { Database, Grid };
void WalkGasDays(DaySource source, const std::function<bool(const QDateTime& start, const QDateTime& end)>& day);
// The period narrowed to the first and last daily record inside it.
bool NarrowPeriodToDayRecords();

// ---- database selections -----------------------------------------------------
// All leave out the placeholder record and bound both ends inclusively; the
// bounds go in bound.  False for an empty identifier, a bound that is no
// date (date-time), or no record.  Dates "dd.MM.yyyy", date-times
// "dd.MM.yyyy HH:mm[:ss]".
bool SelectDayRecord(const QString& id, const QString& date);
bool SelectDayRecords(const QString& id, const QString& from, const QString& to);
// The daily records from `from` on.
bool SelectDayRecordsFrom(const QString& id, const QString& from);
bool SelectHourRecords(const QString& id, const QString& from, const QString& to);
bool SelectHourRecords(const QString& id, const QDateTime& from, const QDateTime& to);
bool SelectChangeRecords(const QString& id, const QString& from, const QString& to);
bool SelectAlarmRecords(const QString& id, const QString& from, const QString& to);
bool SelectEnergyDayRecords(const QString& id, const QString& from, const QString& to);
bool SelectEnergyMonthRecords(const QString& id, const QString& from, const QString& to);
// The monthly table of the report's corrector holds a record of the month of
// `date`; the selection stays on it.
bool FindMonthRecord(const QString& date);
// Walks the current selection of a kind; every record whose date (field 7)
// parses is handed to `record`, which answers false to stop.
void WalkDatedRecords(int kind, const std::function<bool()>& record);
// The date-time of field 7 and 8 of the current record; invalid when the
// date does not parse.
QDateTime RecordDateTime(int kind);
// The current selection of a kind, read once, in the order of a date-time
// of each record, so that a report reads a period with one query and walks
// it day by day or hour by hour.
class DatedRecords {
public:
    // `at`: the date-time of the current record; invalid leaves it out.
    DatedRecords(int kind, const std::function<QDateTime()>& at);
    // The selection stands on each record with from <= at <= to in turn,
    // in selection order; `record` answers false to stop.
    void walk(const QDateTime& from, const QDateTime& to, const std::function<bool()>& record) const;

private:
    int m_kind;
    std::vector<std::pair<QDateTime, int>> m_records;   // date-time, position
};
// The date-time that field n of the current record holds.
QDateTime RecordFieldDateTime(int kind, int n);
// The same, invalid when the record's date (field 7) does not parse: the
// records WalkDatedRecords leaves out.
QDateTime DatedRecordTime(int kind, int n);

// ---- data checks -------------------------------------------------------------
bool BDReportDataPresent();
bool GridDataPresent();
// Both dates must parse and the first may not follow the last (messages).
bool CheckGridPeriod(const QString& first, const QString& last);
bool DayGridHasDate(const QString& date);
bool MonthGridHasMonth(const QString& date);
// The row's date and time parse and lie in [PeriodBeg, PeriodEnd].
bool GridRowInPeriod(const QString& date, const QString& time);

// ---- registered correctors ---------------------------------------------------
// The directory selection narrowed by the report window's filters; true when
// it holds a corrector.
bool SelectRegisteredCorrectors();

// ---- grid look-ups of the alarm section --------------------------------------
int DayGridRowOfDate(const QString& date);
int MonthGridRowOfMonth(const QString& date);
struct AlarmGridRange {
    int earliest = 0, latest = 0, count = 0;
};
// The alarm-grid rows from `from` to `to`; true when no row lies there.
bool AlarmGridRowsInRange(const QDateTime& from, const QDateTime& to, AlarmGridRange& range);
// False when the daily grid holds no valid date.
bool DayGridDateRange(QDate& first, QDate& last);
QString AlarmCellPad(const QString& text, int width);
