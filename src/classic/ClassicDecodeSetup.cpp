/*
 * Copies the parameters, units and model of the corrector in work into a decode context. The plain
 * values are a snapshot and change only with the next fill, while the two callbacks run anew for
 * the records being decoded.
 */
#include "classic/ClassicDecodeSetup.h"

#include "classic/ChangeRecords.h"
#include "classic/ClassicState.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/Units.h"
#include "shell/ProgramState.h"

void FillDecodeContextFromParams(ClassicDecodeContext& ctx)
{
    const ProgramState& st = St();
    ctx.pressureInMPa = PressureInMPa();
    ctx.qDel = st.QDel;
    ctx.pulseFactor = ShownPulseFactor();
    ctx.model101or201 = st.Model101 || st.Model201;
    // 32768 / Qmax of the parameter set; 1 until the parameters give one.
    ctx.flowDivisor = Cls().FlowScale > 0 ? double(Cls().FlowScale) : 1.0;
    ctx.fw47bFeatures = st.Fw47bFeatures;
    ctx.heatUnitGJ = St().EnergyFromFile != 0;
    ctx.serviceRecordLimit = Cls().ServiceRecordLimit;
    ctx.applyMassFactor = [](float v) { return ApplyMassFactor(v); };
    // The decoding call leaves its texts in the shared state, so they are copied out at once,
    // before another record replaces them.
    ctx.decodeChangeRecord = [](const QString& hex) {
        DecodeChangeRecord(hex);
        const ClassicState& c = Cls();
        return ChangeRecordTexts{ChangeSourceText(hex), c.ChangeParamName, c.ChangeOldText, c.ChangeNewText};
    };
}
