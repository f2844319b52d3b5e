#include "telemech/TmCommands.h"

#include "classic/CorrectHooks.h"
#include "link/LinkReady.h"
#include "link/NewCorLine.h"
#include "shell/ProgramState.h"
#include "telemech/TmMeasure.h"

namespace {
// The measurement window waits for the reply and says how the unit took it;
// nothing goes out, and no window opens, while the link is not ready.
void sendCommand(const QByteArray& frame)
{
    if (!CheckLinkReady()) {
        // No reply will come to be routed.
        St().RxToTmZeroP = St().RxToTmErase = St().RxToTmCtrl = false;
        return;
    }
    SendCorrRequest(true, NcReq::Modbus, frame);
    LaunchWindow(QStringLiteral("ShowCurMet_TM"));
}
} // namespace

void SendZeroPressure() { sendCommand(ZeroPressureFrame()); }
void SendEraseVolumes() { sendCommand(EraseVolumesFrame()); }
void SendResetState() { sendCommand(ResetStateFrame()); }
