#pragma once
// What the polling window does besides showing: its list lines read back,
// the corrector search, the layout file of its panels and its texts.

#include "common/SerialFilter.h"

#include <QString>
#include <QStringList>
#include <array>

// The fields of a corrector check-list line (each with its blanks removed)
// and the group of a group-list line.
QString CorrectorTypeAt(const QString& line);     // characters 1-11
QString CorrectorSerialAt(const QString& line);   // from character 14 to a blank
QString CorrectorOwnerAt(const QString& line);    // characters 21-52
QString GroupNameAt(const QString& line);         // characters 1-20, trimmed
QString GroupPlanAt(const QString& line);         // from character 21, blanks removed

struct CorrectorSearch {
    QString type, serial, owner;   // as typed; blanks are removed before the search
};
// The first line from `start` on that meets every given criterion (at least
// one given); -1 when none.
int FindCorrectorLine(const QStringList& lines, const CorrectorSearch& search, int start);

// Current/track.000: the heights of the group panel, of the sequence log and
// of the database tables window, one decimal a line.
inline constexpr char TrackFileRel[] = "Current/track.000";
void SaveTrackFile();
void LoadTrackFile();

// The model names of the search box.
extern const std::array<const char*, 16> ChargBDModelNames;

// Texts of the polling window (triples: Ukrainian, Russian, English).
namespace ChargBDText {
enum : int {
    Caption, NoDeviceChosen, NoGroupChosen, StartCorrectorQuestion, NoData, NoDataInDb, Busy, GroupModeNoEdit,
    NoTasks, NoProcesses, ClearQuestion, NoRegistered, NoTicked, Search, SetFlags, ClearFlags, SearchPanel,
    Schedule, Corrector, PollGroup, PollState, ConnectWait, ConnectTime, RedialsLeft, Redials, NextCall,
    Sequence, Messages, NotAvailable, Synchronisation, SyncWaitLabel, SyncStartLabel, Count
};
}
QString ChargBDTx(int row);
// Hints and captions of the tool bar: 19 buttons, ToolButton_Cycle first.
QString ChargBDHint(int button);
QString ChargBDCaption(int button);
// The polling mode 0..3 in the interface language (the journal keeps its own texts).
QString ChargBDModeText(int regime);
