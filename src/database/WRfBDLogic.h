#pragma once
// The pack and unpack jobs of one corrector's database: the corrector's
// parameter file and archive tables go through the pack folder pack/ into a
// pack file (PackFile.h), or come back from one.  Each job is a step machine
// driven by the pack window's step timer; tests call tick() directly.
//
// Unpacking is all or nothing: the pack is unpacked into pack/ and checked
// (identifier, tables of this program with the structure of their kind)
// before any file of the corrector changes; then its present files are set
// aside, the new ones renamed in, and on any failure the old set comes back.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

// What the pack jobs and the group window share.
struct PackState {
    QString PackCorrectorId;   // corrector of the job
    QString YbdFileName;       // pack file being written
    QString YbdReadName;       // pack file being read
    bool PackStopFlag = false;
    bool PackStepDone = false;  // the pack window of a group run has closed
    int GroupRow = 0;           // member number of the group run, for its log lines
    std::uint8_t SelRegAction = 0;   // last choice of the corrector action chooser
    // The group window's log while it is open (St().GroupFileWinOpen).
    std::function<void(const QString& line, const QColor& colour)> groupLog;
};
PackState& Pack();

namespace PackJobKind {
enum : int { Pack = 0, Unpack = 1 };
}

// Log colours of the group runs.
inline const QColor PackLogMaroon = QColor(0x80, 0x00, 0x00);
inline const QColor PackLogBlue = QColor(0x00, 0x00, 0xFF);
inline const QColor PackLogGreen = QColor(0x00, 0x80, 0x00);
inline const QColor PackLogRed = QColor(0xFF, 0x00, 0x00);

inline constexpr int PackGaugeMax = 25;
inline constexpr int PackMemberKinds = 11;
inline constexpr char PackIdFile[] = "id.000";
inline constexpr char PackWorkCopyRel[] = "Current/p.ybd";
inline constexpr char MailFolderRel[] = "Mail_BD/";

// Member kind 1..11: the database file of the corrector and its name in a pack.
QString PackMemberPath(int memberKind, const QString& id);
QString PackMemberName(int memberKind, const QString& id);

// Deletes the pack folder with everything in it; a missing folder counts as cleared.
bool ClearPackDir();

class PackJob {
public:
    explicit PackJob(int jobKind);
    int kind() const { return m_kind; }
    QString title() const;
    int step() const { return m_step; }
    int gauge() const { return m_gauge; }
    bool finished() const { return m_finished; }
    // One step of the job; a finished job does nothing.
    void tick();
    // Runs the job to its end (tests, benchmarks).
    void runToEnd();

private:
    void next(int to = -1);
    void finish() { m_finished = true; }
    void packStep();
    void unpackStep();
    bool checkUnpacked();
    bool replaceCorrectorFiles();
    void groupLine(const QString& line, const QColor& colour);
    int m_kind;
    int m_step = 1;
    int m_memberKind = 1;
    int m_gauge = 0;
    bool m_finished = false;
    QString m_sourceName;   // the pack file as the user chose it
};

// Texts of the pack jobs and windows (triples: Ukrainian, Russian, English).
namespace PackText {
enum : int {
    TitlePack, TitleUnpack, StopHint, StopQuestion, WriteError, FileWord, Written, Error, DataError,
    InDbQuestion, InDbOverwrite, StoredInDb, CopyError, CopyErrorCode, Done, Filter, Count
};
}
QString PackTx(int row);

// The save and open dialogs of a corrector's pack file on Mail_BD/; they
// start the pack window (ShowWR_fBD) once a file is chosen.
void ChoosePackFileToSave();
void ChoosePackFileToOpen();
// The pack window in the job kind (the launcher ShowWR_fBD).
void ShowWR_fBD(int jobKind);
