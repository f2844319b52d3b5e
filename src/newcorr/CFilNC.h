#pragma once
// The list of stored newer devices: one row per page file of EEx_NewC/, built
// by replaying the head of each file into the corrector window.  The exchange
// window shows the two lists (files and device rows, on one index) and its
// search panel; the rebuild runs when that window opens and after each read,
// under the small "WAIT" window TfCFil_NC.

#include <QString>
#include <QStringList>
#include <functional>

struct DeviceListModel {
    QStringList Files;   // lbFileQVU: full path of each page file
    QStringList Rows;    // lbCorrQVU: the device row of the same file
    int Index = -1;      // the chosen row of both lists, -1 none
    QString NameCorr;    // lNameCorr: the chosen row without its last 10 characters
    QString Telemetry;   // lTelemetry
};
DeviceListModel& DeviceLists();

// What the exchange window supplies; unset ones do nothing.
struct DeviceListHooks {
    // The lists, the chosen row, lNameCorr or lTelemetry changed.
    std::function<void()> ListsChanged;
    // pWinCorr, pWinPar and the tool bar TB_RS_NC shown or hidden.
    std::function<void(bool show)> ShowPanels;
    // Opening the window: the stored selection into its check boxes before the
    // scan; the change-password edits by level and the read summary grid after it.
    std::function<void()> ApplySelection;
    std::function<void()> PrepareAfterScan;
    // The exchange window closes (a chosen page file goes to the corrector window).
    std::function<void()> CloseExchangeWindow;
};
DeviceListHooks& DeviceListHook();

// One row: model padded to 11, " №", the corrector number, two blanks, the
// enterprise padded to 32, the identifier left-padded to 15; from what the
// corrector window shows now.
QString DeviceListLine();
// The model and the serial of row k, blanks removed; empty past the list.
QString DeviceLineModel(int k);
QString DeviceLineSerial(int k);

// Rebuilds both lists from EEx_NewC/pb_*.prb in the order the file system
// gives them; true when a page file was found.  A file whose passport page
// cannot be read gets no row.
bool ScanPageFiles();
// Chooses row k of both lists (-1 or past the end: none).
void SelectDeviceRow(int k);
// The first row whose last 10 characters, blanks removed, equal the line's;
// row 0 when none.
void SelectDeviceInLists(const QString& line);
// The chosen row's file into the corrector window (last-poll file, full head
// replay, lNameCorr); nothing without a chosen row.
void LoadSelectedDeviceFile();
// After a device read has been replayed from the chosen file: lNameCorr from
// the chosen row, lTelemetry emptied.
void NameChosenDevice();
// The device just read in the exchange window: its row chosen, lNameCorr, and
// lTelemetry naming the read (0 selective, 1 transfer unit, 2 file, 3 corrector
// line, 4 programmable parameters).  Nothing while the list is empty.
void ShowRegimeLine(int mode);
// The list set-up of an opening exchange window.
void InitDeviceLists();
// Does nothing while the database polling window is open.
void ShowExchangePanels(bool show);

// The search panel: the next row after the last hit (else from row 0) whose
// model equals the type filter and whose serial passes the serial filter;
// -1 when none or when both filters are empty.
int FindDeviceInList(const QString& type, const QString& serial);
// BitBtn_Look: the row found is chosen, else "нет данных!!!".
void LookUpDevice(const QString& type, const QString& serial);

// The two runs of TfCFil_NC: the exchange window opening (mode 1) and the
// lists rebuilt after a read (mode 2), keeping the port open on a modem line.
void BuildListsOnOpen();
void RebuildListsAfterRead(bool modemLineUp);
