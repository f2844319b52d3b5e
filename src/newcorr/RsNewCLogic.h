#pragma once
// What the exchange window of the newer devices decides without its widgets:
// the edition check of an identified device, the read selection and its
// file, the direct-access switch file, the password codes, the selective read
// start that the polling also uses, and the state kept from one opening of
// the window to the next.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr char ReadSelectionFileRel[] = "Current/sel_NC.000";
inline constexpr char DirectAccessFileRel[] = "Work/fBreak.000";

// The fourteen positions of the read selection, one per selection kind.
inline constexpr int kSelectionLength = 14;
namespace SelPos {
enum : int {
    PPar = 0, GroupQuery, ArcHour, ArcDay, ArcMon, ArcAlarmD, ArcOper, ContrWrGas, ContrWrTime, ArcChang, Meas, Special,
    ArcAlarmH, DoPP,
};
}

// Access levels of the password edits, in the order the edits are searched.
namespace PassLevel {
enum : int { A = 0, B, C, Admin, Verifier, Count };
}

struct RsNewCState {
    int NewCListIndex = -1;     // device-list row kept from the last closing
    bool NewCStreamDebug = false;
    bool DgfFromDevice = false; // group write from the data read before
    bool ReadStarted = false;   // a device read was started from the window
};
RsNewCState& RsNC();

// Whether the running edition refuses the device that the identification
// flagged (Nc().DeviceKindFlags).
bool EditionRejectsDevice();
// ModemUsed follows the link settings' newer-device modem box.
void UpdateModemFlag();

// The selection as the polling task's read items give it.
QString SelectionFromReadItems();
// The selection of a read: the polling task's while the polling window is
// open, else `boxes` (the window's check boxes, '0'/'1').
QString BuildReadSelection(const QString& boxes);
// The saved selection: the file's last line, blanks removed; a text that is
// not fourteen characters long ticks nothing.  Nothing without the file.
std::optional<QString> LoadReadSelection();
bool SaveReadSelection(const QString& selection);
// Whether the selection ticks anything.
bool AnySelected(const QString& selection);
// Edition 6 has no monthly and no operative archive.
bool SelectionBoxAllowed(int pos);
// The selection of the daily report: daily, monthly, daily alarm and
// interventions (with what the edition allows).
QString ReportSelection();

// The direct-access switch: the file's last non-empty line decides ("1"
// ticks); without the file it is clear in edition 3 and ticked elsewhere.
bool LoadDirectAccessFlag();
bool SaveDirectAccessFlag(bool on);

// The write codes of a level's password entry and change.
int PasswordEntryCode(int level);
int PasswordChangeCode(int level);
// The first level whose flag (ParamExch().PassLevelFlags) is set; -1 none.
int FirstPassLevel();

// The boxes of the open exchange window ('0'/'1' each); unset when it is closed.
std::function<QString()>& SelectionBoxesHook();
// Starts the selective read in the progress window when the link is ready;
// false when nothing was started.
bool StartSelectiveRead();
// Closes the last-poll and page files.
void CloseReadFiles();
// What the main window's corrector command forgets of the newer devices:
// the old-file and page-file-from-menu modes, the kept list row, the stream
// read and the developer-log switches.
void ClearDeviceReadState();
