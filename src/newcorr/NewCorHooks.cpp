/*
 * Fills the callback tables through which the line, the receive dispatcher, the classic window and
 * the read state reach the newer-corrector code. RegisterNewCorHooks stores lambdas there and then
 * lets the page decoders, the parameter exchange and the selective read add their own entries. A
 * lambda does its work when its table's user calls it, on the shared state of that moment. Some
 * entries pass the call on to a second table, NcDecoder(), which they look up at call time, so
 * they can be set here before RegisterPageDecoders has filled it.
 */
#include "newcorr/NewCorHooks.h"

#include "classic/ClassicSeams.h"
#include "classic/CorrectHooks.h"
#include "classic/OldCopies.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "newcorr/DebugLog.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcSelective.h"
#include "newcorr/NcState.h"
#include "newcorr/NcStream.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/PageDecode.h"
#include "newcorr/PageExchange.h"
#include "newcorr/PageFields.h"
#include "newcorr/PageFile.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/Passport.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RecordDecode.h"
#include "newcorr/NcTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QTimer>


void RegisterNewCorHooks()
{
    RxHandlers& rx = RxHandler();
    rx.CheckNcReply = [] { return CheckNcReply(); };
    rx.NewCorLog = [](const QString& line) { AddDebugRxLine(line); };
    rx.AppendStreamBytes = [](const QByteArray& bytes) { AppendStreamBytes(bytes); };
    rx.StreamLength = [] { return int(NcStream().StreamBuf.size()); };
    // The developer panel's stream test box is never shown, so it stays unticked.
    rx.StreamDebugData = [] { return RsNC().NewCStreamDebug; };
    rx.StartDebStreamTimer = [] { DebStreamDataTimer().start(); };

    NewCorHooks& h = NcHook();
    h.NewCorTxLog = [](const QString& line) { AddDebugTxLine(line); };
    h.AddDebugLine = [](int kind, const QString& text) { AddDebugLine(kind, text); };
    h.ReopenQvuPort = [] { ReopenQvuPort(); };
    // The request is rebuilt from CurPage, the page last asked for. Passing false marks a repeat:
    // the time-out count goes on instead of starting again at 0.
    h.RepeatQvuRequest = [] { SendQvuRequest(false, BuildPageRequest(NcLine().CurPage)); };
    h.DecodePassportReply = [] {
        // A local copy gives both decoding passes the same bytes, whatever happens to the line's
        // buffer meanwhile.
        const QByteArray page = NcLine().RxDataNewC;
        DecodePassport(page, true);
        DecodePassportWords(page, true);
        LogPassport();
    };
    h.OpenOrCreatePageFile = [] { return OpenOrCreatePageFile(); };
    h.WriteCurrentPage = [](const QByteArray& page) { WriteCurrentPage(page); };
    h.ClosePageFile = [] { ClosePageFile(); };
    h.ClearParamTexts = [] { CallHook(NcDecoder().ClearParamTexts); };
    h.OpenDevicePageFile = [] { return OpenDevicePageFile(); };
    // ReadPage runs only after a successful seek, so a failed seek cannot return data from another
    // position.
    h.ReadPage = [](int page) { return SeekPage(page) && ReadPage(); };
    h.ShowHeadPage = [](int page) {
        ShowHeadPage(page);
        // Page 4 names the device's write pointers: its last-poll file follows them.
        if (page == 4) {
            SyncLastQuizFile();
            CloseLastQuizFile();
        }
    };
    h.HideEic = [] { CallHook(NcDecoder().HideEic); };
    h.StopProgressTimer = [] { CallHook(NcDecoder().StopProgressTimer); };
    h.MoreArchiveKinds = [] { return MoreArchiveKinds(); };
    h.CloseLastQuizFile = [] { CloseLastQuizFile(); };
    h.PageFileError = [] { ErrorBox(NcText(NcMsg::FileError)); };

    ClassicSeams& cs = ClassicSeam();
    // The passport slots are read at each call, so a passport decoded after start-up is seen
    // without registering again.
    cs.passportVersionText = [] { return St().Passport[PassportSlot::Software]; };
    cs.passportSerialText = [] { return St().Passport[PassportSlot::Serial]; };

    RegisterPageDecoders();
    RegisterParamExchange();
    RegisterSelectiveRead();

    // The read state learns of each record what the record decoder knows:
    // its time stamp, the daily status word, and the rows the grids hold.
    RecordStampHook() = [](int area, const QByteArray& record) { return RecordStampOf(area - 1, record); };
    // Here the index is passed on as it comes, while the stamp hook above takes areas from 1 and
    // subtracts one: its area 1 is index 0.
    GridRowCountHook() = [](int areaIndex) { return ArchiveGridOf(areaIndex).recordCount(); };
    NcRecSeam().CheckGridRowCount = [](int kind, int record) { CheckGridRowCount(kind, record); };

    CorrHook().renamePageFiles = [] {
        NormalizePrbNames(QLatin1String(PageFileFolderRel));
        NormalizePrbNames(QLatin1String(LastQuizFolderRel));
    };
}
