#pragma once
// The polling part of a corrector's directory record (fields 9..24) as the
// corrector configurator edits it and the polling machine loads it: the
// sixteen texts, the task mask, writing back only what changed, and the
// registration of a corrector read for the first time.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

inline constexpr int PollFirstField = 9;
inline constexpr int PollFieldCount = 16;
inline constexpr int PollTextMax = 32;
inline constexpr int TaskMaskLength = 12;

// Slots of the sixteen texts; slot k is directory field 9 + k.
namespace PollSlot {
enum : int {
    Owner = 0, TelOrg, Connect, Port, Password, TelCor, Speed, ReadTimeout, BreakAfter, RepeatsRS,
    WaitConnect, Redial, RepeatsModem, ModemInit, Gas, TaskMask,
};
}
using PollTexts = std::array<QString, PollFieldCount>;
using TaskBoxes = std::array<bool, TaskMaskLength>;

// The three connection kinds, "телефон" last.
const QStringList& ConnectionKinds();
inline const QString PhoneConnection = QStringLiteral("телефон");
bool IsConnectionKindValid(const QString& text);

// "1" for a ticked box, "0" otherwise, in box order.
QString BuildTaskMask(const TaskBoxes& boxes);
// Character k ticks or unticks box k; boxes past a short mask stay as they are.
void ApplyTaskMask(const QString& mask, TaskBoxes& boxes);

// A text as one slot holds it.
QString PollSlotText(const QString& text);

// Fields 9..24 of the directory's current record, each cut to 32 characters
// (the password in plain form).
PollTexts ReadPollTexts();

// The polling record of the corrector being polled, and its classic address.
PollTexts& DirPollRec();
// CorAddr := low byte of field 8 (0 when not a number); DirPollRec := fields 9..24.
void LoadDirPollRec();

// What the configurator shows at its save; the write job compares it with
// the snapshot (Db().EdCorSnapshot).
PollTexts& EdCorShown();
// Job 3: every slot whose shown text differs from the snapshot goes into
// field 9 + slot of the record of Db().EdCorIdentif (the owner cut to 32
// characters, the others whole).
void WriteChangedDirectoryFields();

// Registration of the corrector in work with the snapshot as its polling
// record: the directory record, then its eleven tables (poll book, hourly,
// daily, monthly, alarm, change, operational, service, momentary, daily and
// monthly energy) and its last records.  The identifier, or empty when the
// record could not be added.
QString RegisterCorrector();
// Hands the read that found the corrector unknown over to the write again.
void StartRegisteredWrite();
// IsNewCor anew: a newer corrector when the page file of the corrector in
// work (device prefix and passport serial) exists.
void DetectPageFileDevice();

// The configurator's calls into windows above the database.  Unset hooks do
// nothing; questions answer false or -1.
struct EdCorHooks {
    std::function<bool()> ReadOverModem;             // the corrector window shows its modem connection
    // Replays the page file PrbReplayName() into the corrector window (the
    // newer correctors' replay; ReplayEntryImage of Journal.h decides when).
    std::function<void()> ReplayEntryImage;
    std::function<int()> PollListIndex;              // polling window's corrector list
    std::function<void(int)> SetPollListIndex;
};
EdCorHooks& EdCorHook();
