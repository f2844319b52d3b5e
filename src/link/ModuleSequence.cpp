/*
 * Runs the multi-step exchanges with the module as state machines driven by repeated ticks. start
 * resets the step and must come before the first tick; tick then picks the routine of the kind,
 * which handles the current ModStep and returns true to go on or false when it is over. Many kinds
 * share the opening steps 0 to 3, which open the line, send the start command and ask for the
 * identification, and continue with their own steps from 4. Waiting steps poll the flags that the
 * frame code sets in the shared program state. The functions at the end read family and version
 * from the identification text and decide what the module supports.
 */
#include "link/ModuleSequence.h"

#include "common/Win1251.h"
#include "link/CsdGprsTable.h"
#include "link/LinkHooks.h"
#include "link/LinkReady.h"
#include "link/ModuleFrame.h"
#include "link/ModuleTexts.h"
#include "link/NewCorLine.h"
#include "shell/Messages.h"
#include "shell/ModuleMakerData.h"
#include "shell/ProgramState.h"

#include <QTimer>
#include <array>

namespace {
ProgramState& st() { return St(); }

// One row per sequence kind, looked up by the kind's number, so the order of the table must follow
// the values of QnsKind.
struct KindRow {
    const char* timer;
    int intervalMs;
    int caption;
};
constexpr std::array<KindRow, QnsKindCount> kKinds = {{
    {"tStepSetQNS_TM", 100, SetQnsRow::TelemetryRequest},
    {"tStepSetQNS_Flag", 100, SetQnsRow::FlagRequest},
    {"tStepSetQNS_Restart", 100, SetQnsRow::Restart},
    {"tStepSetQNS_TaskEEx", 50, SetQnsRow::VersionControl},
    {"tStopMod", 50, SetQnsRow::TemporaryStop},
    {"tSetQNS_wrSim", 100, SetQnsRow::WriteSim},
    {"tSetQNS_Telemetry", 100, SetQnsRow::TelemetryToServer},
    {"tSetQNS_CM", 100, SetQnsRow::TelemetryToServer},
    {"tStopLogM", 50, SetQnsRow::StopModem},
    {"tStepSetQNS_tFlouT", 100, SetQnsRow::VersionControl},
    {"tCSD_GPRS", 100, SetQnsRow::VersionControl},
}};

// A kind outside the table falls back to the first row, where at() alone would throw.
const KindRow& row(std::uint8_t kind) { return kKinds.at(kind < QnsKindCount ? kind : 0); }

constexpr char OwnTag[] = "Tix";

// Clears the values that BuildModuleHead copies into later heads; the next accepted answer fills
// them again.
void zeroEcho()
{
    st().ModAnswerCode = 0;
    st().ModTaskValue = 0;
    st().ModCmdIndex = 0;
    st().ModTaskNum = 0;
}

void showPhoneNumber()
{
    // Zero means no number is known. The value may come from an earlier answer, since an answer
    // with a zero task value does not replace it.
    if (st().ModPhoneNumber != 0)
        CallHook(ModHook().ShowPhoneNumber, st().ModPhoneNumber);
}

void controlLog(int kind, const QString& text) { CallHook(ModHook().ModemControlLog, kind, text); }

QString identText() { return FromCp1251(st().ModIdentText); }

// The family's own letter opens the identification text.
bool ownLetter()
{
    const QByteArray& t = st().ModIdentText;
    // Compares only the first byte, while IdentifyModule looks for the whole tag anywhere in the
    // text.
    return !t.isEmpty() && t.at(0) == OwnTag[0];
}
} // namespace

const char* ModuleSequence::timerName() const { return row(m_kind).timer; }
int ModuleSequence::intervalMs() const { return row(m_kind).intervalMs; }
int ModuleSequence::captionRow() const { return row(m_kind).caption; }

// These are the same kinds for which startFollowUp has a hook to call.
bool ModuleSequence::endsHidden() const
{
    return m_kind == QnsKind::TaskVersion || m_kind == QnsKind::FlowVersion || m_kind == QnsKind::CsdGprsVersion;
}

// Raising RxToModule routes received bytes to the answer collector, without which no waiting step
// could finish. TmParSaved is lowered for the kinds listed here, and a failed modem stop raises it
// again in failA or failB.
void ModuleSequence::start()
{
    st().RxToModule = true;
    st().ModStep = 0;
    if (m_kind == QnsKind::ModemStop || m_kind == QnsKind::SimNumber || m_kind == QnsKind::ModemLogStop)
        st().TmParSaved = false;
}

void ModuleSequence::startFollowUp() const
{
    const ModuleHooks& h = ModHook();
    switch (m_kind) {
    case QnsKind::TaskVersion: CallHook(h.StartTaskArchive); break;
    case QnsKind::FlowVersion: CallHook(h.StartFlowSettings); break;
    case QnsKind::CsdGprsVersion: CallHook(h.StartCsdGprsTable); break;
    default: break;
    }
}

bool ModuleSequence::tick()
{
    switch (m_kind) {
    case QnsKind::Telemetry: return RunTelemetryRequest();
    case QnsKind::Flags: return RunFlagsRequest();
    case QnsKind::Restart: return RunModuleRestart();
    case QnsKind::TaskVersion: return RunTaskVersionCheck();
    case QnsKind::ModemStop: return RunModemStop();
    case QnsKind::SimNumber: return RunSimNumberRequest();
    case QnsKind::TelemetryToServer: return RunTelemetryToServer();
    case QnsKind::ModemControlStart: return RunModemControlStart();
    case QnsKind::ModemLogStop: return RunModemLogStop();
    case QnsKind::FlowVersion: return RunFlowComputerVersionCheck();
    case QnsKind::CsdGprsVersion: return RunCsdGprsVersionCheck();
    // An unknown kind ends at once instead of ticking for ever.
    default: return false;
    }
}

// Ends a sequence for a reason other than a missing answer in most routines, though some use it
// for that too. It returns false so that a step can end with it directly. Kinds without a case add
// no message here; for a restart, a failed version check shows its own box first and then this
// one.
bool ModuleSequence::failA()
{
    st().ModStep = QnsStep::FailA;
    switch (m_kind) {
    case QnsKind::Restart: ErrorBox(SetQnsText(SetQnsRow::RestartError)); break;
    case QnsKind::ModemStop: st().TmParSaved = true; break;
    case QnsKind::ModemControlStart:
    case QnsKind::ModemLogStop: ErrorBox(ModText(ModMsg::Err)); break;
    default: break;
    }
    return false;
}

// Ends a sequence whose request stayed unanswered and reports an exchange error. The step value
// FailB lets the state tell this end from FailA.
bool ModuleSequence::failB()
{
    st().ModStep = QnsStep::FailB;
    if (m_kind == QnsKind::ModemLogStop)
        return failA();
    const bool flowKind = m_kind == QnsKind::FlowVersion || m_kind == QnsKind::CsdGprsVersion;
    ErrorBox(flowKind ? ModText(ModMsg::FlowExchangeError) : SetQnsText(SetQnsRow::ExchangeError));
    if (m_kind == QnsKind::ModemStop)
        st().TmParSaved = true;
    return false;
}

// Handles steps 0 and 1 and returns whether the current step was one of them. The value for tick
// goes out through result, which is left alone for later steps, so callers go on to their own
// switch only on false.
bool ModuleSequence::linkStep(bool& result)
{
    ProgramState& s = st();
    switch (s.ModStep) {
    case 0:
        ClearPortErrors();
        NcLine().ExchDone = false;
        s.StepError = false;
        s.ModStopReq = false;
        // When the link is not ready the sequence ends with ModStep still 0 and without a call to
        // failA or failB.
        result = CheckLinkReady();
        if (result)
            s.ModStep = 1;
        return true;
    case 1:
        result = true;
        // If the line is not open but no port error is reported, the step stays at 1 and the next
        // tick tries again.
        if (OpenCorrLine())
            s.ModStep = 2;
        else if (AnyPortError())
            result = failA();
        return true;
    default:
        return false;
    }
}

// Extends linkStep with the start command and the identification request, under the same return
// convention. A caller that gets false is at step 4 or later, with the identification request
// already sent.
bool ModuleSequence::openingStep(bool& result)
{
    if (linkStep(result))
        return true;
    ProgramState& s = st();
    result = true;
    switch (s.ModStep) {
    case 2:
        if (NcLine().PortErrFlags[0])
            result = failA();
        else {
            SendModuleCommand(ModCmd::Start);
            s.ModStep = 3;
        }
        return true;
    case 3:
        if (s.ModNoAnswer)
            result = failB();
        else if (s.ModAnswerOk) {
            // Must be lowered before the request, or identStep would accept the text of an earlier
            // exchange.
            s.ModIdentReceived = false;
            if (m_kind == QnsKind::ModemControlStart)
                controlLog(2, SetQnsText(SetQnsRow::VersionControl));
            SendModuleCommand(ModCmd::Ident);
            s.ModStep = 4;
        }
        return true;
    default:
        return false;
    }
}

// Waits for ModIdentReceived, which the collector raises only for an identification answer, and
// runs the gate once it is there. A request that ran out of repeats is tested first and ends the
// sequence.
template <typename Gate>
bool ModuleSequence::identStep(Gate gate)
{
    if (st().ModNoAnswer)
        return failB();
    if (!st().ModIdentReceived)
        return true;
    return gate();
}

namespace {
// Send one command and go to `next`; a command the program cannot build ends
// the sequence through `fail`.
template <typename Fail>
bool sendThen(std::uint8_t code, std::uint8_t next, Fail fail)
{
    // If the port refused the frame, ModNoAnswer is raised and the step still advances, so that a
    // waiting step there reports the failure. Calling fail for that case as well would add a
    // second report.
    if (!SendModuleCommand(code) && !st().ModNoAnswer)
        return fail();
    st().ModStep = next;
    return true;
}
} // namespace

// While neither flag is raised the step stays as it is, so the next tick polls again. The step
// `next` runs one tick after the answer is seen.
bool ModuleSequence::awaitAnswer(std::uint8_t next)
{
    if (st().ModNoAnswer)
        return failB();
    if (st().ModAnswerOk)
        st().ModStep = next;
    return true;
}

// Puts IdentifyModule in front of `then`, so the support flags are fresh when it runs. `then` has
// to move ModStep on or fail: ModIdentReceived stays raised, and at step 4 the next tick would
// identify the module again.
template <typename Then>
bool ModuleSequence::identified(Then then)
{
    return identStep([&] {
        if (!IdentifyModule()) {
            ErrorBox(SetQnsText(SetQnsRow::VersionError));
            return failA();
        }
        return then();
    });
}

// Serves both telemetry and flags; the kind selects the command at step 4. The answer itself is
// decoded by the hooks that CollectModuleAnswer calls, so step 6 only shows the phone number.
bool ModuleSequence::RunTelemetryRequest()
{
    bool r = true;
    if (openingStep(r))
        return r;
    switch (st().ModStep) {
    case 4:
        return identified([&] {
            // Called after identification and before the request, so the rows are set before an
            // answer can be decoded into them.
            if (m_kind == QnsKind::Flags)
                CallHook(ModHook().SetFlagRows);
            return sendThen(m_kind == QnsKind::Flags ? ModCmd::Flags : ModCmd::Telemetry, 5,
                            [&] { return failA(); });
        });
    case 5:
        return awaitAnswer(6);
    case 6:
        showPhoneNumber();
        return false;
    default:
        return true;
    }
}

bool ModuleSequence::RunFlagsRequest() { return RunTelemetryRequest(); }

// Takes two commands: Restart must be answered before ConfirmRestart is sent.
bool ModuleSequence::RunModuleRestart()
{
    bool r = true;
    if (openingStep(r))
        return r;
    switch (st().ModStep) {
    case 4:
        return identified([&] { return sendThen(ModCmd::Restart, 5, [&] { return failA(); }); });
    case 5:
        if (st().ModNoAnswer)
            return failB();
        // The left side keeps waiting while there is no answer; only an accepted one lets the
        // second command go out.
        return !st().ModAnswerOk || sendThen(ModCmd::ConfirmRestart, 6, [&] { return failA(); });
    case 6:
        // The module restarts on 107 and may never answer it.
        MsgBox(SetQnsText(SetQnsRow::RestartDone), QString(), MsgIcon::Warning);
        return false;
    default:
        return true;
    }
}

bool ModuleSequence::RunTaskVersionCheck()
{
    return versionCheck(IdentifyModule, SetQnsText(SetQnsRow::VersionError));
}

// Uses linkStep alone, because stopping the modem needs no identification. It sends start, then
// the stop, starts the countdown, and sends start again; the answer to that last command raises
// SettingsSaved.
bool ModuleSequence::RunModemStop()
{
    bool r = true;
    if (linkStep(r))
        return r;
    ProgramState& s = st();
    switch (s.ModStep) {
    case 2:
        zeroEcho();
        if (NcLine().PortErrFlags[0])
            return failA();
        SendModuleCommand(ModCmd::Start);
        s.ModStep = 3;
        return true;
    case 3:
        if (s.ModNoAnswer)
            return failB();
        if (s.ModAnswerOk) {
            SendModuleCommand(ModCmd::ModemStop);
            s.ModStep = 4;
        }
        return true;
    case 4:
        // The countdown starts once the module has taken the stop.
        if (s.ModNoAnswer)
            return failB();
        if (s.ModAnswerOk) {
            s.ModRepeat = 33;
            CallHook(LinkHook().StartModemStopCountdown, 33);
            s.ModStep = 5;
        }
        return true;
    // Sends on the next tick whatever ModRepeat holds; this step does not look at the countdown.
    case 5:
        zeroEcho();
        SendModuleCommand(ModCmd::Start);
        s.ModStep = 6;
        return true;
    case 6:
        return awaitAnswer(7);
    case 7:
        s.SettingsSaved = true;
        return false;
    default:
        return true;
    }
}

bool ModuleSequence::RunSimNumberRequest()
{
    bool r = true;
    if (openingStep(r))
        return r;
    ProgramState& s = st();
    switch (s.ModStep) {
    case 4:
        return identStep([&] {
            // The result is not used: only the ModSimWriteOk gate it computes decides whether the
            // number may be requested.
            IdentifyModule();
            if (!s.ModSimWriteOk) {
                ErrorBox(ModText(ModMsg::SimNotSupported));
                return failA();
            }
            s.RxBuf.clear();
            return sendThen(ModCmd::SimNumber, 5, [&] { return failA(); });
        });
    case 5:
        return awaitAnswer(6);
    case 6:
        showPhoneNumber();
        return false;
    default:
        return true;
    }
}

bool ModuleSequence::RunTelemetryToServer()
{
    bool r = true;
    if (openingStep(r))
        return r;
    switch (st().ModStep) {
    case 4:
        return identified([&] { return sendThen(ModCmd::TelemetryToServer, 5, [&] { return failA(); }); });
    case 5:
        if (st().ModNoAnswer)
            return failB();
        if (!st().ModAnswerOk)
            return true;
        // Shown only after the module has accepted the command, so the message never precedes its
        // answer.
        MsgBox(SetQnsText(SetQnsRow::TelemetryJobSet), QString(), MsgIcon::Warning);
        return false;
    default:
        return true;
    }
}

// After identification it switches the modem log on, asks for telemetry to the server and then
// starts the monitor, each command waiting for the answer to the one before. The control log gets
// a line of kind 2 when a stage begins and of kind 3 when it is done.
bool ModuleSequence::RunModemControlStart()
{
    ProgramState& s = st();
    if (s.ModStep == 0)
        s.ModIdentReceived = false;
    bool r = true;
    if (openingStep(r))
        return r;
    switch (s.ModStep) {
    case 4:
        return identified([&] {
            controlLog(3, ModText(ModMsg::Done));
            controlLog(4, ModText(ModMsg::VersionPrefix) + u'"' + identText() + u'"');
            s.ModAnswerOk = true;
            CallHook(ModHook().ShowStepProgress);
            s.ModStep = 5;
            return true;
        });
    case 5:
        if (s.ModNoAnswer)
            return failB();
        controlLog(2, ModText(ModMsg::LogOnCaption));
        return sendThen(ModCmd::ModemLog, 6, [&] { return failA(); });
    case 6:
        if (s.ModNoAnswer)
            return failB();
        if (s.ModAnswerOk) {
            // Has to follow the answer, because the collector lowers the flag on every ModemLog
            // answer. With it raised, the next ModemLog request carries five zero bytes instead of
            // a leading 3.
            s.ModemLogOn = true;
            controlLog(3, ModText(ModMsg::Done));
            controlLog(2, ModText(ModMsg::TelemetryStart));
            return sendThen(ModCmd::TelemetryToServer, 7, [&] { return failA(); });
        }
        return true;
    case 7:
        // A missing answer goes to failA here, which for this kind shows the general error text
        // instead of the exchange error.
        if (s.ModNoAnswer)
            return failA();
        if (s.ModAnswerOk)
            s.ModStep = 8;
        return true;
    case 8:
        CallHook(ModHook().StartModemMonitor);
        return false;
    default:
        return true;
    }
}

// Skips the shared opening and sends ModemLog without a start command or identification. Its
// payload depends on ModemLogOn, so the same command code serves for switching on and off.
bool ModuleSequence::RunModemLogStop()
{
    ProgramState& s = st();
    switch (s.ModStep) {
    case 0:
        if (OpenCorrLine())
            s.ModStep = 1;
        else if (AnyPortError())
            return failA();
        return true;
    case 1:
        if (AnyPortError())
            return failA();
        return sendThen(ModCmd::ModemLog, 2, [&] { return failA(); });
    case 2:
        if (s.ModNoAnswer)
            return failA();
        if (s.ModAnswerOk)
            s.ModStep = 3;
        return true;
    case 3:
        return false;
    default:
        return true;
    }
}

// Runs the opening and then the given gate on the identification. Success ends with ModStep at 5
// and a failed gate with FailA, so the state tells the two apart although both end in false.
bool ModuleSequence::versionCheck(const std::function<bool()>& gate, const QString& versionError)
{
    bool r = true;
    if (openingStep(r))
        return r;
    switch (st().ModStep) {
    case 4:
        return identStep([&] {
            if (!gate()) {
                ErrorBox(versionError);
                return failA();
            }
            st().ModStep = 5;
            return true;
        });
    case 5:
        return false;
    default:
        return true;
    }
}

bool ModuleSequence::RunFlowComputerVersionCheck()
{
    return versionCheck(FlowComputerVersionOk, ModText(ModMsg::FlowVersionError));
}

bool ModuleSequence::RunCsdGprsVersionCheck()
{
    return versionCheck(CsdGprsVersionGate, ModText(ModMsg::FlowVersionError));
}

namespace {
// Characters 6-7 and 9-10; a field that is no number counts as 0.
void readFamilyAndVersion(const QString& text)
{
    // The positions are fixed: in a text laid out as Tix..02.35 the family is 2 and the version
    // 35.
    st().ModFamily = std::uint8_t(text.mid(5, 2).toUInt());
    st().ModSwVersion = std::uint8_t(text.mid(8, 2).toUInt());
}
} // namespace

bool ParseIdentVersion(std::uint8_t code, const QString& text)
{
    // The version ends at character 10, so a shorter text is refused before family and version are
    // overwritten.
    if (text.size() < 10)
        return false;
    readFamilyAndVersion(text);
    // For other families the model code keeps the 0 that IdentifyModule set.
    if (st().ModFamily == 1)
        st().ModModelCode = code;
    return true;
}

namespace {
// Thresholds of a gate by family; -1: the gate is closed for the family.
int threshold(std::uint8_t family, int f1Own, int f1Other, int f2, int f3, int f4, int f9)
{
    switch (family) {
    // In family 1 the first letter of the text selects between two version scales.
    case 1: return ownLetter() ? f1Own : f1Other;
    case 2: return f2;
    case 3: return f3;
    case 4: return f4;
    case 9: return f9;
    default: return -1;
    }
}

// The test for a negative limit is needed because any version is greater than -1, which would open
// a closed gate.
bool passes(int limit) { return limit >= 0 && st().ModSwVersion >= limit; }
} // namespace

// Looks for the own tag first and then for the maker's variant tags, and returns whether a
// matching text was long enough to parse. The support flags are worked out from family and
// version, so they must come after the parsing.
bool IdentifyModule()
{
    ProgramState& s = st();
    s.ModVariantFound = false;
    s.ModModelCode = 0;
    const QString text = identText();
    bool result = false;
    if (text.contains(QLatin1String(OwnTag)))
        result = ParseIdentVersion(1, text);
    const ModMakerData maker = LoadModMakerData();
    // There is no early exit, so when several tags match, the last one in the list decides the
    // result and, for family 1, the model code.
    for (const ModVariantTag& v : maker.variants)
        if (text.contains(v.tag)) {
            result = ParseIdentVersion(v.code, text);
            s.ModVariantFound = true;
        }
    const std::uint8_t family = s.ModFamily;
    // With family 1, the own letter and version 58, extended flags are open (58 >= 58) while SIM
    // writing stays closed (58 < 62).
    s.ModExtendedFlags = passes(threshold(family, 58, 48, 57, 35, 7, 10));
    s.ModSimWriteOk = passes(threshold(family, 62, 48, 60, 40, 8, 12));
    const QString code2Tag = maker.tagOfCode(2);
    const bool code2Letter = !code2Tag.isEmpty() && !text.isEmpty() && text.at(0) == code2Tag.at(0);
    // Uses the family 1 limits of the extended flags, but needs the own letter or that of code 2;
    // other first letters get no query.
    s.ModPassWrQuery = family == 1 && ((ownLetter() && s.ModSwVersion >= 58) || (code2Letter && s.ModSwVersion >= 48));
    s.ModPassWrState = 0;
    return result;
}

// Relies on the family, version and variant mark left by the last identification. A found variant
// or an unlisted family counts as the new layout; family 3 has it from version 22, so 21 gives
// false.
bool IsNewFlagLayout()
{
    const ProgramState& s = st();
    if (s.ModVariantFound)
        return true;
    switch (s.ModFamily) {
    case 1:
    case 2: return s.ModSwVersion >= 40;
    case 3: return s.ModSwVersion >= 22;
    case 10: return s.ModSwVersion >= 6;
    default: return true;
    }
}

// Reads the identification without IdentifyModule, so the support flags keep their earlier values.
// The tag and length are tested first, which leaves family and version unchanged for a text that
// does not fit.
bool FlowComputerVersionOk()
{
    ProgramState& s = st();
    s.ModVariantFound = false;
    s.ModModelCode = 0;
    const QString text = identText();
    if (!text.contains(QLatin1String(OwnTag)) || text.size() < 10)
        return false;
    readFamilyAndVersion(text);
    return s.ModFamily == 5 || s.ModFamily == 52;
}
