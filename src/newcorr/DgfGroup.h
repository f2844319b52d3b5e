#pragma once
// Household meters (ДГФ): the group of sixteen parameters written when a
// meter is commissioned.  The customer bases and meter models come as CSV
// files that the gas companies export from their own systems; the settings
// of the group window and the list of what was written are small text files
// (Windows-1251, CR LF).  No widget here: the windows sit on top.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

enum class DgfKind { Physical = 0, Communal = 1 };

inline constexpr const char* DgfCsvDirRel = "DGF_CSV/";
inline constexpr const char* DgfReportDirRel = "DGF_CSV/Report/";
inline constexpr const char* DgfColumnsPhysicalRel = "DGF_CSV/LIST_NAS.000";
inline constexpr const char* DgfColumnsCommunalRel = "DGF_CSV/LIST_BYT.000";
inline constexpr const char* DgfSettingsRel = "Work/PP_DGF.000";
inline constexpr const char* DgfDeviceSettingsRel = "Work/PPh_DGF.000";

inline constexpr int DgfGroupSize = 16;
inline constexpr int DgfMaxColumns = 10;

// What the group window keeps between its runs, one line each.
struct DgfSettings {
    DgfKind kind = DgfKind::Physical;
    QString filePhysical, fileCommunal, fileMeter;
    QString separator = QStringLiteral(";");
    QString password;                       // in clear here; sealed in the file
    bool clockFromPc = false;
    QString contractHour, winterSummer, meterType, meterOutput;
    QString kimp = QStringLiteral("100");
    QString qmax, qmin, qtrn, qtrs;
    QString meter = QStringLiteral("0");
    QString size;
};
// Reads the settings over `s`; lines missing from the file keep what `s`
// holds, and lines 9 and 10 are never taken (the corrector window's values
// win).  A password stored in clear by an earlier version is rewritten
// sealed at once.  False when the file cannot be read.
bool ReadDgfSettings(const QString& path, DgfSettings& s);
// The customer-base file holds 18 lines, the device-mode file the first 9.
bool WriteDgfSettings(const QString& path, const DgfSettings& s, bool deviceMode);

// The CSV columns a customer kind takes: at most 10 numbers, 0 for a line
// that names none.  Nothing when the list file cannot be read.
std::optional<QVector<int>> ReadDgfColumns(const QString& path);
QString DgfColumnsRel(DgfKind kind);

// The separator: the first non-blank character, ";" when there is none.
QChar DgfSeparator(const QString& text);

// A customer base read into grid rows: column 0 the line number, then one
// column per listed CSV column.  `shortLines` names the data lines that hold
// fewer fields than the list asks for (their missing cells stay empty).
struct DgfCustomerBase {
    bool found = false;
    QVector<QStringList> rows;
    QVector<int> shortLines;
};
DgfCustomerBase LoadDgfCustomers(const QString& path, const QVector<int>& columns, QChar sep, DgfKind kind);

// One meter model: its name and four flows, from the model file.
struct DgfMeterModel {
    QString name, qmax, qmin, qtrn, qtrs;
};
QVector<DgfMeterModel> LoadDgfMeterModels(const QString& path, QChar sep);

// The grid row (1-based) whose column 1 is the account; -1 when none, and
// always for an individual's account of 9 characters or fewer.
int FindDgfAccount(const QVector<QStringList>& rows, const QString& account, DgfKind kind);

// The address written as step 3 from a customer row, in the interface language.
QString DgfAddress(DgfKind kind, const QStringList& row);

// The sixteen items: code, the corrector window field that keeps the value,
// whether the value is a text of at most 32 characters.
struct DgfItem {
    int code;
    const char* field;
    bool text32;
};
const DgfItem& DgfGroupItem(int step);   // 1..16
QString DgfItemName(int step);
// The order of the list window's rows, as steps.
const std::array<int, DgfGroupSize>& DgfListOrder();

// The values of the group window at the moment the write starts.
struct DgfGroupInput {
    bool fromDevice = false;
    DgfKind kind = DgfKind::Physical;
    QStringList row;                         // the chosen customer row
    QString account, customer, address, eic, meterNumber;   // device mode
    QString meterType, kimp, qmax, qmin, contractHour, winterSummer, qtrn, qtrs, meterOutput, meter;
    bool clockFromPc = false;
    QString date, time;                      // dd.MM.yyyy, HH:mm
    QString password;
};
DgfGroupInput& DgfInput();

// The value of a step as it is to be written.
QString DgfStepValue(const DgfGroupInput& in, int step);

// The steps whose field must not be empty, in the order they are checked.
const std::array<int, 10>& DgfRequiredSteps();
// The first required step whose field is empty, 0 when all are filled.
int DgfFirstEmptyStep(const DgfGroupInput& in);

// The shared state of the group write: the window's step machine and the
// step of the group, and what the list and its report need afterwards.
struct DgfState {
    int MachineStep = 0;
    int GroupStep = 1;
    bool DgfStepDone = false;
    bool LastKindCommunal = true;            // the kind chosen last in customer-base mode
    std::array<bool, DgfGroupSize + 1> Failed{};   // by step (0 the password): no answer or refused
    int FailedValueStep = 0;                 // the step whose value failed its check
    QString NumDgf;                          // lNumDGF
};
DgfState& Dgf();

// One step of the group: the value goes into its corrector window field and
// is checked; then its write is asked for.  False, after the message, when
// the value fails its check (nothing is sent).
bool WriteGroupParam(int step);

// The list: captions and values of the sixteen rows as the corrector window
// holds them now.
struct DgfListRow {
    QString caption, value;
};
QVector<DgfListRow> DgfListRows(bool communal);
// "NAS_" or "BYT_" + account + "_" + corrector number + "_" + ddMMyyyyHHmm
// + ".txt", every character of account and number that is not a letter, a
// digit, "_" or "-" made "_".
QString DgfReportFileName(bool communal, const QString& account, const QString& corrNo, const QDateTime& at);
QStringList DgfReportLines(const QString& corrNo, const QVector<DgfListRow>& rows);
// Writes the report of the list into DGF_CSV/Report/ (made when missing);
// the path written, empty (after an error box) when it cannot be written.
QString WriteDgfReport(bool communal, const QVector<DgfListRow>& rows);

// Texts of the three windows.
enum class DgfTx {
    GroupCaption, Physical, Communal, CsvDelimiter, SearchLabel, PasswordLabel, FilePhysical, FileCommunal,
    FileMeter, ClockLabel, ClockFromPc, DateTime, ContractHour, WinterSummer, DevAccount, DevCustomer,
    DevAddress, DevEic, DevMeterNumber, Editor, MeterType, MeterOutput, Kimp, Qmax, Qmin, Qtrn, Qtrs, Meter,
    Size, WriteError, CheckMeter, SerialNumber, HintStart, HintExit, HintPhysical, HintCommunal,
    HintMeter, HintScan, HintDelimiter, HintClock, StreetPrefix, HousePrefix, FlatPrefix, AskWrite,
    DataError, DialError, WritePrefix, ReadingParams, PasswordEntry, AutoCaption, AutoLabel, AutoStop,
    ListCaption, ReportHead, ShortLines, NoBase, EmptyBase, FailedItems, ValueRefused, ReportNotWritten,
    NoColumns, OpenFilter,
};
QString DgfGroupText(DgfTx t);
// The six meter outputs in the interface language.
QStringList DgfMeterOutputs();
QStringList DgfKimpItems();
// "ВКЛ." and "ВЫКЛ." in the interface language.
QStringList DgfOnOff();
QStringList DgfSizes();
// The grid headings of a kind, with their widths, for column 0..10.
struct DgfHeading {
    QString text;
    int width;
};
QVector<DgfHeading> DgfGridHeadings(DgfKind kind);
