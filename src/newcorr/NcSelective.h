#pragma once
// The selective read of a newer corrector over its line: the head pages 0-4
// (passport, current values with the write pointers, parameters, EIC) bring
// the last-poll file up to date; then, kind by kind of the selection, only
// the pages written since the last read, page by page or, in direct-access
// mode over a modem, in streams of up to 50 pages.  Every page goes into the
// page file and moves the kind's start position on; the end of a kind
// commits its positions to the last-poll file.  One step per call, from the
// progress window's loop in its mode 5, until the result is no longer 0.

#include <QString>
#include <cstdint>
#include <functional>

namespace SelResult {
enum : std::uint8_t { Running = 0, Done = 1, ExchangeError = 2, Stopped = 3, EditionRefused = 4 };
}

namespace SelStep {
enum : int {
    Start = 0, StopFrame = 1, StopWait = 2, Passport = 3, PassportWait = 4, OpenFile = 5, HeadNext = 6,
    HeadWait = 7, HeadFile = 8, HeadPassport = 9, HeadCurrent = 10, HeadParams = 11, HeadEic = 12,
    NextKind = 30, DailyFirstWait = 31, KindDone = 32, AlarmStart = 60, AlarmRecord = 61, AlarmWait = 62,
    DailyNext = 63, DailyWait = 64, KindNext = 90, PageWait = 91, Stream = 120, StreamWait = 121,
    ExchangeError = 180, FileError = 190, EditionRefused = 200, ModulePause = 210, ModuleWait = 211,
};
}

struct NcSelectiveState {
    std::uint8_t SelRefusals = 0;
    bool SelFirstTry = false;
    std::uint8_t SelAlarmIndex = 0;
    std::uint16_t SelCurPage = 0;
    std::uint8_t SelReadResult = SelResult::Running;
    std::uint32_t SelPagesTotal = 0;
    bool KindInWork = false;   // the head read is over and a kind is being read
    int NcStepSaved = 0;       // where the read goes on after the module pause
    // Archive pages asked for and pages (or streams) that brought data.
    int KindPagesAsked = 0, KindPagesGot = 0;
};
NcSelectiveState& SelRead();

// What the read asks of the progress window.
struct SelectiveReadHooks {
    std::function<void()> StartDirectAccessWatch;
};
SelectiveReadHooks& SelReadHook();

// The direct-access switch in force: the open exchange window's box, else
// the saved one.
std::function<bool()>& DirectAccessBoxHook();
bool DirectAccessOn();

// Clears the result and the stream mode and sizes the gauge.
void SelectiveReadStart();
void SelectiveReadStep();
std::uint8_t SelectiveReadResult();

// The sum of the area pages of the selected kinds from `first` to 13.
std::uint32_t PagesOfSelection(int first);
// "чтение "<kind>"" for the kind in work.
QString ReadKindCaption();

void FinishKind(bool closeFiles, bool rescan, std::uint8_t state);
void StoreSelectivePage(int k);
bool CheckPartnerPage(int partner);
bool PrepareStream(int k);

// The mode-5 seams of the progress window filled by this read.
void RegisterSelectiveRead();
