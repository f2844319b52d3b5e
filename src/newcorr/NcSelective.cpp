/*
 * Reads the selected archives of a newer device as a state machine that does one step per call and
 * returns at once while it waits for a reply. The head steps fetch pages 0-4, write them to the
 * page file, show them from there and bring the last-poll file up to date. Then the selected kinds
 * are read in turn, page by page or as a stream, and FinishKind commits the position reached. The
 * step number lives in the line state, the positions in Quiz(), and the counters and result in
 * SelRead(). SelectiveReadStart resets all this and must run before the first step.
 */
#include "newcorr/NcSelective.h"

#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/DeviceEdition.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/NcStream.h"
#include "newcorr/NcTexts.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/WrRdEEp.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QTimer>
#include <array>

NcSelectiveState& SelRead()
{
    static NcSelectiveState s;
    return s;
}

SelectiveReadHooks& SelReadHook()
{
    static SelectiveReadHooks h;
    return h;
}

std::function<bool()>& DirectAccessBoxHook()
{
    static std::function<bool()> h;
    return h;
}

// The box hook, once set, decides; the stored flag is the answer while there is none.
bool DirectAccessOn() { return DirectAccessBoxHook() ? DirectAccessBoxHook()() : LoadDirectAccessFlag(); }

namespace {
constexpr int kHeadLastPage = 4;
// Compared after counting with a greater-than, so three refusals are tolerated and the fourth ends
// the kind. The page steps of the other kinds use it too.
constexpr int kDailyRefusals = 3;

const QString kExchangeError = QStringLiteral("Ошибка обмена!!!");
const std::array<const char*, 3> kNothingRead = {
    "Архіви не прочитано: прилад не віддав жодної сторінки архіву",
    "Архивы не прочитаны: прибор не отдал ни одной страницы архива",
    "No archive was read: the device gave no archive page",
};
const QString kReading = QStringLiteral("чтение");

// By selection kind 0..12; 7 and 8 have no caption.
const std::array<const char*, 39> kKindTexts = {
    "програмовані параметри", "программируемые параметры", "programmable parameters",
    "програмовані параметри", "программируемые параметры", "programmable parameters",
    "годин. архіву", "часового архива", "archive hour",
    "добового та аварійного архівів", "суточного и аварийного архивов", "daily and alarm archives",
    "місячного архіву", "месячного архива", "monthly archive",
    "добовий аварійний архів", "суточный аварийный архив", "daily alarm archive",
    "оперативного архіву", "оперативного архива", "operational archive",
    "", "", "",
    "", "", "",
    "архів втручань", "архив вмешательств", "intervention archive",
    "вимір", "замер", "dimension",
    "службового архіву", "служебного архива", "official archive",
    "годин. аварійного архіву", "часового аварийного архива", "alarm archive hour",
};

NcSelectiveState& sr() { return SelRead(); }
NewCorLineState& nc() { return NcLine(); }
NcQuizState& q() { return Quiz(); }

int kind() { return q().SelKind; }
KindPosition& startOf(int k) { return q().StartPos[std::size_t(k)]; }
bool isAlarmKind(int k) { return k == SelKindNo::DailyAlarm || k == SelKindNo::HourlyAlarm; }
bool freshKind(int k)
{
    // A kind in one of these states has no earlier poll to go on from, so a refusal makes the read
    // try another start page before it gives up.
    const std::uint8_t state = q().QuizState[std::size_t(k)];
    return state == QuizCode::NotPolled || state == QuizCode::NoData;
}

bool streamMode() { return St().StreamMode; }
bool viaModemDirect() { return St().ModemUsed && DirectAccessOn(); }

void request(std::uint16_t page)
{
    sr().SelCurPage = page;
    SendCorrRequest(true, NcReq::Page, BuildPageRequest(page));
}

void requestStart(int k)
{
    // Counts archive pages for the check in allDone. Head pages and the alarm pages of the daily
    // read go straight to request and are left out.
    sr().KindPagesAsked += 1;
    request(startOf(k).absPage);
}
void requestNext(int k)
{
    // Moves the start position first: it marks the page in work, which the reply is later stored
    // under.
    AdvanceStartPage(k);
    requestStart(k);
}

bool gaveUp() { return NewCorrRepeatsExhausted(); }
bool refused() { return nc().PageRefused; }

bool readAt(int page) { return SeekPage(page) && ReadPage(); }
void showFilePage(int page)
{
    if (readAt(page))
        ShowHeadPage(page);
}

void stopBar() { CallHook(NcDecoder().StopProgressTimer); }

void end(std::uint8_t result)
{
    // Both timers are stopped before the result is set. Any result but Running makes further step
    // calls return at once.
    NewCorrReplyTimer().stop();
    ContrStreamDataTimer().stop();
    St().RxToNewCor = false;
    nc().QuietGiveUp = false;
    stopBar();
    sr().SelReadResult = result;
}

// The kind in work keeps the position reached.
void endWithKind(std::uint8_t result)
{
    end(result);
    // An error in the head steps comes before any kind is in work, so there is no position to
    // commit and just the files are closed.
    if (sr().KindInWork)
        FinishKind(true, true, QuizCode::RsIncomplete);
    else
        CloseReadFiles();
    sr().KindInWork = false;
}

void allDone()
{
    CloseReadFiles();
    sr().KindInWork = false;
    end(SelResult::Done);
    // Refusals and empty pages only: the read is over, but nothing came.
    if (sr().KindPagesAsked > 0 && sr().KindPagesGot == 0)
        ReportError(Tx(kNothingRead, 0));
}

void finishAndNext(int& step, std::uint8_t state)
{
    // Leaves the files open and skips the rescan, since the next kind goes on with them.
    FinishKind(false, false, state);
    step = SelStep::KindDone;
}

// The reply to the kind's page request, as it waits in steps 31, 62, 64, 91.
enum class Reply { None, Page, Refusal, GaveUp };
Reply reply()
{
    // A reply that has arrived is looked at before the give-up test, so it counts even when the
    // repeats are used up. A page without data is a Page here, not a Refusal.
    if (nc().NewCReplyOk)
        return refused() ? Reply::Refusal : Reply::Page;
    // A port that went away arms no reply timer: nothing would end the wait.
    return gaveUp() || AnyPortError() ? Reply::GaveUp : Reply::None;
}

// A page of the kind: into the file, its records scanned.
void takePage(int& step, int k, int next)
{
    // A page without data is not counted as received, and StoreSelectivePage leaves the file alone
    // for it.
    if (!nc().PageNoData)
        sr().KindPagesGot += 1;
    StoreSelectivePage(k);
    ScanPageRecords(AreaOfKind(k), nc().RxDataNewC);
    step = next;
}

void nextKind(int& step)
{
    NcSelectiveState& s = sr();
    // Refusals are counted over the whole kind, not per page, so this is the one place that clears
    // them.
    s.SelRefusals = 0;
    s.SelFirstTry = true;
    if (!NextSelectedKind()) {
        allDone();
        return;
    }
    s.KindInWork = true;
    const int k = kind();
    // Must come before the request, which takes its page number from the start position.
    InitKindPositions(k);
    // An alarm kind polled for the first time in stream mode looks at its daily or hourly partner:
    // if the partner's page after the device's current one cannot be read from the file, the start
    // page is restarted.
    if (q().QuizState[std::size_t(k)] == QuizCode::NotPolled && streamMode() && isAlarmKind(k)) {
        if (!CheckPartnerPage(k == SelKindNo::DailyAlarm ? SelKindNo::Daily : SelKindNo::Hourly))
            RestartStartPage(k);
        requestStart(k);
        step = SelStep::PageWait;
        return;
    }
    requestStart(k);
    // Without streaming, the daily kind has steps of its own, because the alarm pages are read
    // together with the daily pages.
    step = k == SelKindNo::Daily && !streamMode() ? int(SelStep::DailyFirstWait) : int(SelStep::PageWait);
}

void headSteps(int& step)
{
    NewCorLineState& n = nc();
    switch (step) {
    case SelStep::Start:
        n.CurPage = 0;
        n.PageFileTries = 0;
        // Stays set for the whole read; end() clears it.
        n.QuietGiveUp = true;
        if (RsNC().NewCStreamDebug) {
            St().StreamMode = true;
            Quiz().StreamMode = true;
            // A line that does not open ends the read through ExchDone: the next step call sees it
            // and closes with Stopped.
            if (!OpenCorrLine())
                n.ExchDone = true;
            step = SelStep::Passport;
        } else if (St().ModemUsed) {
            step = SelStep::StopFrame;
        } else {
            if (!OpenCorrLine())
                n.ExchDone = true;
            step = AnyPortError() ? int(SelStep::ExchangeError) : int(SelStep::Passport);
        }
        break;
    case SelStep::StopFrame:
        // With direct access over the modem a stream stop goes out before the first page request.
        if (DirectAccessOn()) {
            SendCorrRequest(true, NcReq::Stream, BuildStreamStop());
            step = SelStep::StopWait;
        } else {
            step = SelStep::Passport;
        }
        break;
    case SelStep::StopWait:
        // A device that does not answer is read page by page.
        if (n.NewCReplyOk || gaveUp())
            step = SelStep::Passport;
        break;
    case SelStep::Passport:
        request(0);
        step = AnyPortError() ? int(SelStep::ExchangeError) : int(SelStep::PassportWait);
        break;
    case SelStep::PassportWait:
        // No passport (refused, or a page never written): no file to name.
        if (n.NewCReplyOk && (refused() || n.PageNoData)) {
            step = SelStep::ExchangeError;
        } else if (n.NewCReplyOk) {
            // Started after the device has answered, not on dialling.
            if (viaModemDirect())
                CallHook(SelReadHook().StartDirectAccessWatch);
            // Decoded before the next step, which checks the edition and opens the page file from
            // these passport fields.
            CallHook(NcHook().DecodePassportReply);
            step = SelStep::OpenFile;
        } else if (gaveUp()) {
            step = SelStep::ExchangeError;
        }
        break;
    case SelStep::OpenFile:
        if (!DeviceFitsEdition()) {
            step = SelStep::EditionRefused;
        } else if (OpenOrCreatePageFile()) {
            n.CurPage = 0;
            // Page 0 came before there was a file. No request has gone out since, so the receive
            // buffer still holds it.
            WriteCurrentPage(n.RxDataNewC);
            step = SelStep::HeadNext;
        } else {
            AddDebugLine(2, QStringLiteral("ошибка работы откр/создания файла протокола"));
            // The step stays the same, so each further call tries the file again until the tries
            // are used up.
            if (++n.PageFileTries >= kPageFileTries)
                step = SelStep::FileError;
        }
        break;
    case SelStep::HeadNext:
        n.CurPage += 1;
        // Pages 1..4 are requested here; at 5 the file is closed, to be opened again for showing.
        if (n.CurPage > kHeadLastPage) {
            ClosePageFile();
            step = SelStep::HeadFile;
        } else {
            request(n.CurPage);
            step = SelStep::HeadWait;
        }
        break;
    case SelStep::HeadWait:
        if (n.NewCReplyOk) {
            // A refused or empty head page does not stop the read; the file keeps what it had at
            // that place.
            if (!n.PageRefused && !n.PageNoData)
                WriteCurrentPage(n.RxDataNewC);
            step = SelStep::HeadNext;
        } else if (gaveUp()) {
            step = SelStep::ExchangeError;
        }
        break;
    case SelStep::HeadFile:
        CallHook(NcDecoder().ClearParamTexts);
        OpenDevicePageFile();
        step = SelStep::HeadPassport;
        break;
    case SelStep::HeadPassport:
        showFilePage(0);
        step = SelStep::HeadCurrent;
        break;
    case SelStep::HeadCurrent:
        if (readAt(4)) {
            // Page 4 is decoded first, because the sync copies the device positions into the
            // last-poll file.
            ShowHeadPage(4);
            SyncLastQuizFile();
            CloseLastQuizFile();
        }
        // The edition is checked a second time, now that the passport and current-value pages have
        // been shown.
        step = DeviceFitsEdition() ? int(SelStep::HeadParams) : int(SelStep::EditionRefused);
        break;
    case SelStep::HeadParams:
        showFilePage(1);
        step = SelStep::HeadEic;
        break;
    case SelStep::HeadEic:
        St().TmFromMenu = true;
        CallHook(NcDecoder().HideEic);
        showFilePage(2);
        CallHook(ImgReadHook().ShowRegimeLine, 0);
        // Unlike after page 4, no close follows: the last-poll file stays open when the kinds
        // begin.
        SyncLastQuizFile();
        step = SelStep::NextKind;
        break;
    default:
        break;
    }
}

// The loop of the daily kind: a daily page, then its records 0..3, requesting the alarm page of a
// record that is flagged, then the next daily page until the stop position.
void dailySteps(int& step)
{
    NcSelectiveState& s = sr();
    const int k = kind();
    switch (step) {
    case SelStep::DailyFirstWait:
        switch (reply()) {
        case Reply::None: break;
        case Reply::GaveUp: step = SelStep::ExchangeError; break;
        case Reply::Refusal:
            StoreSelectivePage(k);
            if (freshKind(k)) {
                // For a kind without an earlier poll the first refusal restarts the start page,
                // the second and third move one page on, and the fourth ends the kind as
                // incomplete.
                if (++s.SelRefusals > kDailyRefusals) {
                    finishAndNext(step, QuizCode::RsIncomplete);
                    break;
                }
                TakeNewestOfPage(k);
                if (ReachedStop(k)) {
                    finishAndNext(step, QuizCode::RsDone);
                    break;
                }
                if (s.SelRefusals == 1)
                    RestartStartPage(k);
                else
                    AdvanceStartPage(k);
                requestStart(k);
                break;
            }
            // A kind polled before goes on from a refusal as from a page, straight to the alarm
            // records.
            [[fallthrough]];
        case Reply::Page:
            takePage(step, k, SelStep::AlarmStart);
            break;
        }
        break;
    case SelStep::AlarmStart:
        s.SelAlarmIndex = 0;
        step = SelStep::AlarmRecord;
        break;
    case SelStep::AlarmRecord: {
        // Index 4 means that all four records of the daily page are done.
        if (s.SelAlarmIndex > 3) {
            step = SelStep::DailyNext;
            break;
        }
        const std::size_t j = s.SelAlarmIndex;
        // Sets the alarm kind's start position for record j, so it must run before absPage is read
        // below.
        DailyAlarmPosition(int(j));
        const std::uint16_t alarmPage = startOf(SelKindNo::DailyAlarm).absPage;
        if (q().RecordAlarmFlags[j]) {
            request(alarmPage);
            step = SelStep::AlarmWait;
            break;
        }
        // No alarm on that day: its alarm page holds the blank page.
        if (q().RecordValid[j] && q().RecordTimes[j] != 0 && SeekPage(alarmPage))
            WritePage(MakeBlankPage(alarmPage));
        // The step does not change, so the next call takes the next record.
        s.SelAlarmIndex += 1;
        break;
    }
    case SelStep::AlarmWait:
        switch (reply()) {
        case Reply::None: break;
        case Reply::GaveUp: step = SelStep::ExchangeError; break;
        // Page and refusal end alike: StoreSelectivePage writes the data or a blank page, and the
        // next record follows.
        default:
            StoreSelectivePage(SelKindNo::DailyAlarm);
            s.SelAlarmIndex += 1;
            step = SelStep::AlarmRecord;
            break;
        }
        break;
    case SelStep::DailyNext:
        DailyAlarmFinish();
        // Tested before moving on, so no page past the stop position is requested.
        if (ReachedStop(k)) {
            finishAndNext(step, QuizCode::RsDone);
            break;
        }
        requestNext(k);
        step = SelStep::DailyWait;
        break;
    case SelStep::DailyWait:
        switch (reply()) {
        case Reply::None: break;
        case Reply::GaveUp: step = SelStep::ExchangeError; break;
        case Reply::Refusal:
            StoreSelectivePage(k);
            // After the first page, too many refusals end the kind as done, not as incomplete.
            // Refusals of the first wait are already in the count.
            if (++s.SelRefusals > kDailyRefusals) {
                finishAndNext(step, QuizCode::RsDone);
                break;
            }
            requestNext(k);
            break;
        case Reply::Page:
            takePage(step, k, SelStep::AlarmStart);
            break;
        }
        break;
    default:
        break;
    }
}

// The start position saved before a stream run, for the case that the run brings nothing.
KindPosition& streamFallback()
{
    static KindPosition p;
    return p;
}

void pageSteps(int& step)
{
    NcSelectiveState& s = sr();
    const int k = kind();
    switch (step) {
    case SelStep::KindNext:
        if (ReachedStop(k)) {
            finishAndNext(step, QuizCode::RsDone);
        } else if (!streamMode()) {
            requestNext(k);
            step = SelStep::PageWait;
        } else {
            // Saved first, because PrepareStream moves the start position on.
            streamFallback() = startOf(k);
            if (PrepareStream(k)) {
                step = SelStep::Stream;
            } else {
                // PrepareStream has already advanced the page, so requestStart is right here;
                // requestNext would skip one.
                requestStart(k);
                step = SelStep::PageWait;
            }
        }
        break;
    case SelStep::PageWait:
        switch (reply()) {
        case Reply::None: break;
        case Reply::GaveUp: step = SelStep::ExchangeError; break;
        case Reply::Refusal:
            StoreSelectivePage(k);
            if (!isAlarmKind(k) && freshKind(k)) {
                // A first refusal restarts the start page once; a second one ends the kind as
                // incomplete.
                if (!s.SelFirstTry) {
                    finishAndNext(step, QuizCode::RsIncomplete);
                    break;
                }
                RestartStartPage(k);
                s.SelFirstTry = false;
                requestStart(k);
                break;
            }
            // Alarm kinds are not counted: they go on over refused pages until the stop position.
            // For the others the fourth refusal ends the kind.
            if (!isAlarmKind(k) && ++s.SelRefusals > kDailyRefusals) {
                finishAndNext(step, QuizCode::RsIncomplete);
                break;
            }
            if (ReachedStop(k)) {
                finishAndNext(step, QuizCode::RsDone);
                break;
            }
            requestNext(k);
            break;
        case Reply::Page:
            takePage(step, k, SelStep::KindNext);
            break;
        }
        break;
    case SelStep::Stream:
        StartStreamTransfer(startOf(k).absPage, NcStream().StreamCount);
        step = AnyPortError() ? int(SelStep::ExchangeError) : int(SelStep::StreamWait);
        break;
    case SelStep::StreamWait:
        if (NcStream().StreamDone) {
            // Cleared here so that the next run does not end on the old flag. The run counts as
            // one page received, however many it brought, which is enough for the check in
            // allDone.
            NcStream().StreamDone = false;
            sr().KindPagesGot += 1;
            // Waits for the data timer to run out before the failure is acted on.
            step = SelStep::KindNext;
        } else if (NcStream().StreamFailed && !ContrStreamDataTimer().isActive()) {
            // Nothing of the run came: the position stays before it.
            if (NcStream().StreamLeadCount == 0)
                startOf(k) = streamFallback();
            step = SelStep::ExchangeError;
        }
        break;
    default:
        break;
    }
}
} // namespace

void SelectiveReadStart()
{
    NcSelectiveState& s = sr();
    // Clears counters, saved step and result of the read before.
    s = NcSelectiveState{};
    ClearPortErrors();
    St().StreamMode = false;
    Quiz().StreamMode = false;
    ResetStreamBuffers();
    ContrStreamDataTimer().stop();
    NcStream().StreamDone = false;
    // The selection must already be set in Quiz(), as the total is counted from it once.
    s.SelPagesTotal = PagesOfSelection(0);
}

std::uint8_t SelectiveReadResult() { return sr().SelReadResult; }

std::uint32_t PagesOfSelection(int first)
{
    std::uint32_t total = 0;
    const QString& sel = q().SelReadText;
    for (int k = std::max(first, 0); k < kSelKinds; ++k) {
        const int area = AreaOfKind(k);
        // A selection text shorter than the list of kinds leaves the rest unselected, and kinds
        // without an area add nothing. A text of 001 counts the pages of kind 2 alone.
        if (area >= 0 && k < sel.size() && sel.at(k) == u'1')
            total += NcAreaTable[std::size_t(area)].pages;
    }
    return total;
}

QString ReadKindCaption()
{
    const int k = kind();
    if (k < 0 || k > SelKindNo::HourlyAlarm)
        return QString();
    // Three languages per kind: kind 2 starts at text 6.
    return kReading + u' ' + u'"' + Tx(kKindTexts, 3 * k) + u'"';
}

void FinishKind(bool closeFiles, bool rescan, std::uint8_t state)
{
    const int k = kind();
    // The kind number may have run past the last one; then there is nothing to commit and just the
    // files are closed if asked.
    if (k < kSelKinds) {
        // The page-by-page daily read has read the alarm pages along with it, so both kinds are
        // committed with the same state. In stream mode they are committed apart.
        if (k == SelKindNo::Daily && !streamMode()) {
            if (rescan)
                TakeMaxRecordTime(k);
            DailyAlarmFinish();
            CommitKind(SelKindNo::Daily, state);
            CommitKind(SelKindNo::DailyAlarm, state);
        } else {
            TakeMaxRecordTime(k);
            CommitKind(k, state);
        }
    }
    if (closeFiles)
        CloseReadFiles();
}

void StoreSelectivePage(int k)
{
    const std::uint16_t page = startOf(k).absPage;
    const NewCorLineState& n = nc();
    // A refusal is written as a blank page, while a reply without data leaves the stored page
    // untouched.
    if (n.PageRefused) {
        if (SeekPage(page))
            WritePage(MakeBlankPage(page));
    } else if (!n.PageNoData && SeekPage(page)) {
        WritePage(n.RxDataNewC);
    }
}

bool CheckPartnerPage(int partner)
{
    const int area = AreaOfKind(partner);
    if (area < 0)
        return false;
    const NcArea& a = NcAreaTable[std::size_t(area)];
    // The page after the device's current one, going round to 0: with pages = 10, page 10 gives 11
    // and so 0.
    int page = q().DevPos[std::size_t(partner)].page + 1;
    if (page > a.pages)
        page = 0;
    return readAt(a.firstPage + page);
}

bool PrepareStream(int k)
{
    const int area = AreaOfKind(k);
    if (area < 0)
        return false;
    const NcArea& a = NcAreaTable[std::size_t(area)];
    AdvanceStartPage(k);
    const KindPosition& start = startOf(k);
    const int devPage = q().DevPos[std::size_t(k)].page;
    // A run does not cross the end of the area. From start page 5 with the device at 7 it takes 3
    // pages; with the device at 2 and pages = 10 it takes 5..10, six pages, and leaves those from
    // 0 on for a later run.
    const int last = devPage >= start.page ? devPage : int(a.pages);
    NcStream().StreamCount = std::uint16_t(std::max(0, last - start.page + 1));
    return ClampStreamCount();
}

void SelectiveReadStep()
{
    NcSelectiveState& s = sr();
    int& step = nc().NcStep;
    if (s.SelReadResult != SelResult::Running)
        return;
    // Looked at before any step, so a stop from outside ends the read in whatever step it is,
    // keeping the position reached.
    if (nc().ExchDone) {
        endWithKind(SelResult::Stopped);
        return;
    }
    // The pause steps themselves are left out, or the saved step would be overwritten by a pause
    // step and the read could not go on where it was.
    if (step != SelStep::ModulePause && step != SelStep::ModuleWait && ModulePauseWanted()) {
        s.NcStepSaved = step;
        step = SelStep::ModulePause;
    }
    switch (step) {
    case SelStep::NextKind:
        nextKind(step);
        break;
    case SelStep::KindDone:
        // Moves past the finished kind before the next selected one is looked for.
        Quiz().SelKind = std::uint8_t(kind() + 1);
        if (NextSelectedKind()) {
            step = SelStep::NextKind;
        } else {
            // Set to the full total at the end, whatever number of requests was really sent.
            NcRequestCount() = int(s.SelPagesTotal);
            allDone();
        }
        break;
    case SelStep::DailyFirstWait: case SelStep::AlarmStart: case SelStep::AlarmRecord: case SelStep::AlarmWait:
    case SelStep::DailyNext: case SelStep::DailyWait:
        dailySteps(step);
        break;
    case SelStep::KindNext: case SelStep::PageWait: case SelStep::Stream: case SelStep::StreamWait:
        pageSteps(step);
        break;
    case SelStep::ExchangeError:
        // The result is set before the message, so a step call made while the box is open returns
        // at once.
        endWithKind(SelResult::ExchangeError);
        ErrorBox(kExchangeError);
        break;
    case SelStep::FileError:
        // Callers get the same result code as for an exchange error; the message alone tells them
        // apart.
        endWithKind(SelResult::ExchangeError);
        ErrorBox(NcText(NcMsg::FileError));
        break;
    case SelStep::EditionRefused:
        endWithKind(SelResult::EditionRefused);
        ShowEditionRefusal();
        break;
    case SelStep::ModulePause:
    case SelStep::ModuleWait:
        ModulePauseStep(step, {SelStep::ModulePause, SelStep::ModuleWait, SelStep::ExchangeError}, s.NcStepSaved);
        break;
    default:
        // Takes the head steps; a number that is none of them does nothing.
        headSteps(step);
        break;
    }
}

void RegisterSelectiveRead()
{
    // Must run before a selective read is started through these hooks. The lambdas turn the result
    // and the page total into the int that the hooks return.
    WrRdEEpHooks& h = WrRdEEpHook();
    h.SelectiveReadStart = SelectiveReadStart;
    h.SelectiveReadStep = SelectiveReadStep;
    h.SelectiveReadResult = [] { return int(SelectiveReadResult()); };
    h.SelectiveKindCaption = ReadKindCaption;
    h.SelectivePagesTotal = [] { return int(SelRead().SelPagesTotal); };
}
