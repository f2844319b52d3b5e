/*
 * Reads a device's memory image page by page into a page file and shows its head pages. Two step
 * machines do this: ReadQvuImageStep for a transfer unit and ReadCorrImageStep for the corrector's
 * own line. A call handles the current step and returns; a waiting step stays unchanged until the
 * reply flags or the time-out count move it on. Page 0 must come first, because its passport names
 * the file; headSteps then fetches pages 1 to 4 for both. The corrector read stops there, while
 * the unit read goes on through the archive areas. Both finish through endRead.
 */
#include "newcorr/ImageRead.h"

#include "classic/CorrectHooks.h"
#include "link/LinkTexts.h"
#include "link/ModuleTexts.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/DeviceEdition.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcTexts.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/StateTables.h"

#include <array>

ImageReadState& ImgRead()
{
    static ImageReadState s;
    return s;
}

ImageReadHooks& ImgReadHook()
{
    static ImageReadHooks h;
    return h;
}

namespace {
constexpr int kHeadLastPage = 4;
constexpr int kFirstArchivePage = 8;
// A transfer unit's reply timer gives up after three time-outs.
constexpr int kQvuSendLimit = 3;
constexpr int kModulePauseKind = 4;
// The module pause ends once the modem-stop countdown is back above this.
constexpr int kModuleResume = 20;
// A pause is wanted once ModRepeat is 4 or less. The gap up to kModuleResume keeps a count of,
// say, 6 from ending a pause that has just begun.
constexpr int kModulePauseBelow = 5;

const std::array<const char*, 9> kReadTexts = {
    "помилка роботи відкр/створення файлу протоколу", "ошибка работы откр/создания файла протокола",
    "error opening/creating log file",
    "ПЗ \"", "ПО \"", "PS \"",
    "\" не підтримує роботу з пристроєм!", "\" не поддерживает работу с устройством!",
    "\" does not work with the device!",
};
namespace ReadRow {
// A value is the index of the first of three language texts, so a new message must be added to
// kReadTexts in threes.
enum : int { FileOpenError = 0, RefusalHead = 3, RefusalTail = 6 };
}
const QString kNoImageText = QStringLiteral("ОШИБКА! Данные корректора не записаны на ОКЛ");

NewCorLineState& nc() { return NcLine(); }

bool readAt(int page) { return SeekPage(page) && ReadPage(); }

void showFilePage(int page)
{
    if (readAt(page))
        ShowHeadPage(page);
}

void decodeLoggedPassport() { CallHook(NcHook().DecodePassportReply); }

void stopBar() { CallHook(NcDecoder().StopProgressTimer); }

// The end of a read: its repeats stop and the loop ends at its next pass.
void endRead(bool userStop)
{
    NewCorrReplyTimer().stop();
    QvuReplyTimer().stop();
    nc().QuietGiveUp = false;
    stopBar();
    if (userStop)
        St().UserStop = true;
    nc().ExchDone = true;
}

// Step 3 of both reads: false while the file is not there yet; `failed`
// once it has failed as often as a read allows.
bool openPageFileCounted(bool* failed)
{
    *failed = false;
    if (OpenOrCreatePageFile())
        return true;
    // The step is not advanced, so the next call tries again; step 0 of both reads clears
    // PageFileTries.
    AddDebugLine(2, Tx(kReadTexts, ReadRow::FileOpenError));
    *failed = ++nc().PageFileTries >= kPageFileTries;
    return false;
}

void fileError(bool userStop)
{
    // The read is ended first, so the timers are stopped and ExchDone is set by the time the
    // message appears.
    endRead(userStop);
    ErrorBox(NcText(NcMsg::FileError));
}

// Page 4 from the file: shown, then the last-poll file follows the device.
void page4ToLastQuiz()
{
    if (!readAt(4))
        return;
    ShowHeadPage(4);
    SyncLastQuizFile();
    CloseLastQuizFile();
}

void replaceEicFromFile()
{
    CallHook(NcDecoder().HideEic);
    showFilePage(2);
}

bool qvuRequest() { return SendQvuRequest(true, BuildPageRequest(nc().CurPage)); }

// False when the line's port is missing: no reply timer runs for the request then.
bool corrRequest()
{
    SendCorrRequest(true, NcReq::Page, BuildPageRequest(nc().CurPage));
    return !AnyPortError();
}

bool qvuGaveUp() { return nc().QvuTimeouts >= kQvuSendLimit; }


// Steps 4-8 are the same on both lines but for how a page is asked and
// when the repeats are over.
struct HeadLine {
    bool (*request)();
    bool (*gaveUp)();
    int errorStep;       // the repeats are over
    int portErrorStep;   // the request could not be sent
};

void headSteps(int& step, const HeadLine& line)
{
    NewCorLineState& s = nc();
    switch (step) {
    case 4:
        // Page 0 is already in the file from step 3, so the count goes up before the request:
        // pages 1, 2, 3 and 4 are asked for, and at 5 the file is closed and step 6 follows.
        s.CurPage += 1;
        if (s.CurPage > kHeadLastPage) {
            ClosePageFile();
            step = 6;
        } else {
            step = line.request() ? 5 : line.portErrorStep;
        }
        break;
    case 5:
        // A page that was refused or has no data is passed over without a write, and the next one
        // is asked for. With no reply and repeats left, the step stays 5 and the next call looks
        // again.
        if (s.NewCReplyOk) {
            if (!s.PageRefused && !s.PageNoData)
                WriteCurrentPage(s.RxDataNewC);
            step = 4;
        } else if (line.gaveUp()) {
            step = line.errorStep;
        }
        break;
    case 6:
        CallHook(NcDecoder().ClearParamTexts);
        OpenDevicePageFile();
        step = 7;
        break;
    case 7:
        if (readAt(0))
            ShowHeadPage(0);
        step = 8;
        break;
    case 8:
        page4ToLastQuiz();
        step = 9;
        break;
    default:
        break;
    }
}

// On the unit's line both failures lead to the same step; the corrector's line keeps exhausted
// repeats and a missing port apart.
const HeadLine kQvuLine{qvuRequest, qvuGaveUp, QvuStep::PortError, QvuStep::PortError};
const HeadLine kCorrLine{corrRequest, NewCorrRepeatsExhausted, CorrStep::ExchangeError, CorrStep::PortError};

} // namespace

bool ModulePauseWanted()
{
    const ProgramState& st = St();
    return st.SettingsSaved && st.ModRepeat < kModulePauseBelow && !st.TmParSaved;
}

void ModulePauseStep(int& step, const ModulePauseSteps& steps, int resumeStep)
{
    if (step == steps.pause) {
        St().ModStep = 0;
        LaunchWindow(QStringLiteral("ShowSetQNS"), kModulePauseKind);
        step = St().TmParSaved ? steps.error : steps.wait;
    } else if (St().TmParSaved) {
        // Tested before the countdown, so a set TmParSaved ends the pause as an error even when
        // ModRepeat is above 20. With neither true, for instance ModRepeat at 12, the step stays
        // at wait.
        step = steps.error;
    } else if (St().ModRepeat > kModuleResume) {
        step = resumeStep;
    }
}

void ShowEditionRefusal()
{
    const std::size_t edition = std::min<std::size_t>(St().Edition, EditionFileNames.size() - 1);
    ErrorBox(Tx(kReadTexts, ReadRow::RefusalHead) + QString::fromLatin1(EditionFileNames[edition]) +
             Tx(kReadTexts, ReadRow::RefusalTail));
}

void ReadQvuImageStep()
{
    NewCorLineState& s = nc();
    int& step = ImgRead().EEpStep;
    bool failed = false;
    switch (step) {
    case 0:
        s.CurPage = 0;
        s.PageNoData = false;
        s.PageFileTries = 0;
        ReopenQvuPort();
        step = AnyPortError() ? int(QvuStep::PortError) : 1;
        break;
    case 1:
        step = qvuRequest() ? 2 : int(QvuStep::PortError);
        break;
    case 2:
        if (s.NewCReplyOk) {
            // PageNoData is tested first, so a unit without an image gets its own message; a
            // refusal and exhausted repeats both end as a port error.
            if (s.PageNoData) {
                step = QvuStep::NoImage;
            } else if (s.PageRefused) {
                step = QvuStep::PortError;
            } else {
                decodeLoggedPassport();
                step = 3;
            }
        } else if (qvuGaveUp()) {
            step = QvuStep::PortError;
        }
        break;
    case 3:
        if (openPageFileCounted(&failed)) {
            WriteCurrentPage(s.RxDataNewC);
            step = 4;
        } else if (failed) {
            step = QvuStep::FileError;
        }
        break;
    case 4: case 5: case 6: case 7: case 8:
        headSteps(step, kQvuLine);
        break;
    case 9:
        showFilePage(1);
        SyncLastQuizFile();
        s.CurPage = NcAreaTable[1].firstPage;
        Quiz().AreaDone.fill(false);
        CallHook(ImgReadHook().ShowRegimeLine, 1);
        step = 10;
        break;
    case 10:
        replaceEicFromFile();
        step = 60;
        break;
    case 60:
        // Called before the end test, so it also runs with CurPage at kLastImagePage + 1, after
        // the last page has been handled.
        MarkAreasDone(s.CurPage);
        if (s.CurPage > kLastImagePage) {
            endRead(false);
            break;
        }
        step = qvuRequest() ? 61 : int(QvuStep::PortError);
        break;
    case 61:
        if (s.NewCReplyOk) {
            if (s.PageRefused) {
                // The unit keeps no copy of this page: its place holds the blank page.
                s.RxDataNewC = MakeBlankPage(s.CurPage);
                if (SeekPage(s.CurPage))
                    WritePage(s.RxDataNewC);
            } else if (!s.PageNoData) {
                WriteCurrentPage(s.RxDataNewC);
            }
            // Reached for all three kinds of reply: a refused page is stored as blank, one without
            // data leaves the file untouched, and a good one is written.
            s.CurPage += 1;
            step = 60;
        } else if (qvuGaveUp()) {
            step = QvuStep::PortError;
        }
        break;
    case QvuStep::PortError:
        endRead(false);
        ErrorBox(ComPortErrorText());
        break;
    case QvuStep::NoImage:
        endRead(false);
        ErrorBox(kNoImageText);
        break;
    case QvuStep::FileError:
        fileError(false);
        break;
    default:
        break;
    }
}

void ReadCorrImageStep()
{
    NewCorLineState& s = nc();
    int& step = s.NcStep;
    // The pause can interrupt any other step, even one waiting for a reply; that step, for example
    // 5, is saved and resumed later. The two pause steps are excluded, or they would overwrite the
    // saved step and the read could not get back to it.
    if (step != CorrStep::ModulePause && step != CorrStep::ModuleWait && ModulePauseWanted()) {
        ImgRead().NcStepSaved = step;
        step = CorrStep::ModulePause;
    }
    bool failed = false;
    switch (step) {
    case 0:
        s.CurPage = 0;
        s.PageFileTries = 0;
        // QuietGiveUp holds for the length of this read; endRead clears it. With a modem in use no
        // line is opened here.
        s.QuietGiveUp = true;
        if (!St().ModemUsed && !OpenCorrLine())
            endRead(true);
        step = AnyPortError() ? int(CorrStep::PortError) : 1;
        break;
    case 1:
        step = corrRequest() ? 2 : int(CorrStep::PortError);
        break;
    case 2:
        // A device that refuses page 0 or never wrote it has no passport to
        // name its file by.
        if (s.PageRefused || s.PageNoData) {
            step = CorrStep::ExchangeError;
        } else if (s.NewCReplyOk) {
            decodeLoggedPassport();
            step = 3;
        } else if (NewCorrRepeatsExhausted()) {
            step = CorrStep::ExchangeError;
        }
        break;
    case 3:
        // The edition is checked after the passport has been decoded and before the file is
        // opened, so a device that is turned down gets no page file from this step.
        if (!DeviceFitsEdition()) {
            step = CorrStep::EditionRefused;
        } else if (openPageFileCounted(&failed)) {
            WriteCurrentPage(s.RxDataNewC);
            step = 4;
        } else if (failed) {
            step = CorrStep::FileError;
        }
        break;
    case 4: case 5: case 6: case 7: case 8:
        headSteps(step, kCorrLine);
        break;
    case 9:
        showFilePage(1);
        CallHook(ImgReadHook().ShowRegimeLine, 4);
        step = 10;
        break;
    case 10:
        St().TmFromMenu = true;
        replaceEicFromFile();
        // The file is closed after page 2 has been read back from it, and the read ends here: this
        // machine asks for no page beyond 4.
        ClosePageFile();
        endRead(false);
        break;
    case CorrStep::PortError:
        // This step shows no message itself. A module pause also ends here when TmParSaved is set.
        endRead(true);
        break;
    case CorrStep::ExchangeError:
        endRead(true);
        ErrorBox(SetQnsText(SetQnsRow::ExchangeError));
        break;
    case CorrStep::FileError:
        fileError(true);
        break;
    case CorrStep::EditionRefused:
        endRead(true);
        ShowEditionRefusal();
        break;
    case CorrStep::ModulePause:
    case CorrStep::ModuleWait:
        ModulePauseStep(step, {CorrStep::ModulePause, CorrStep::ModuleWait, CorrStep::PortError}, ImgRead().NcStepSaved);
        break;
    default:
        break;
    }
}
