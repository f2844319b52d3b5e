/*
 * Sends the sensor dialog's values to the device as a step machine driven by repeated tick()
 * calls. Shared steps check the link, read the parameters and start the password shot; the derived
 * writers then send table rows (TmRowWriter) or numbered positions (TmPositionWriter) one at a
 * time, read the parameters again and reload the dialog. TmReplyOk releases the next step, and an
 * item with nothing to send sets it itself so that the sequence moves on. StepError ends the run
 * at the next tick. Both flags and the step numbers live in ProgramState, so StartTmWrite() must
 * reset them first.
 */
#include "telemech/TmWriter.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/ParamChoices.h"
#include "classic/ParamTable.h"
#include "classic/WrRdSpP.h"
#include "common/Clock.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/LinkReady.h"
#include "link/ModuleSequence.h"
#include "link/NewCorLine.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/WrRdEEp.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "telemech/TmSetupLogic.h"
#include "telemech/TmTables.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

TmWriterHooks& TmWriterHook()
{
    // One instance, created on first use and shared by the registration and all the writers.
    static TmWriterHooks h;
    return h;
}

namespace S = TmWriteSource;

// clang-format off
const std::array<TmWritePosition, TmWritePositionCount> TmWritePositions = {{
    /*  1 */ {46, S::AnalogString}, {47, S::DiscreteString}, {45, S::Organisation}, {44, S::Address},
    /*  5 */ {82, S::Eic}, {20, S::ContractHour}, {22, S::WinterSummer}, {16, S::Clock},
    /*  9 */ {83, S::ThresholdMin}, {84, S::ThresholdMax}, {85, S::ThresholdMin}, {86, S::ThresholdMax},
    /* 13 */ {87, S::ThresholdMin}, {88, S::ThresholdMax}, {89, S::ThresholdMin}, {90, S::ThresholdMax},
    /* 17 */ {91, S::ThresholdMin}, {92, S::ThresholdMax}, {93, S::ThresholdMin}, {94, S::ThresholdMax},
    /* 21 */ {95, S::ThresholdMin}, {96, S::ThresholdMax}, {97, S::ThresholdMin}, {98, S::ThresholdMax},
    /* 25 */ {99, S::ThresholdMin}, {100, S::ThresholdMax},
    /* 27 */ {67, S::PulseFactor}, {10, S::Qmax}, {9, S::Qmin}, {11, S::Meter}, {12, S::Qtrn}, {13, S::Qtrs},
    /* 33 */ {14, S::MeterNumber}, {80, S::DividerOrOutput}, {137, S::ArchiveMode},
    /* 36 */ {138, S::Delta}, {139, S::Delta}, {140, S::Delta}, {141, S::Delta}, {142, S::Delta}, {143, S::Delta},
}};
// clang-format on

namespace {

// The module window has stopped the modem once more than this many seconds
// of its countdown remain.
constexpr int kModemStopAbove = 15;
constexpr int kAdministratorFlag = 3;
// Edition 4 stops before the meter positions: 16 + 2 x 6 sensors already
// reaches the pulse factor, and more sensors would write the meter's fields.
constexpr int kEdition4Cap = 27;
// An exclusive limit, as is the cap above: position 26 itself is not written. The next constant,
// in contrast, is the last position that is written.
constexpr int kEdition6Limit = 26;
constexpr int kMeterLastPosition = 34;
constexpr int kFirstThreshold = 9, kLastThreshold = 26, kPulseFactorPos = 27;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

bool noSensor(const QString& letter)
{
    // An empty cell, the ditto mark and the letter of kind 0 all stand for an unused sensor row.
    const QString l = letter.trimmed();
    return l.isEmpty() || l == DittoMark || l == QLatin1String("0");
}

// The archive mode as the device keeps it: the four bytes of its choice read
// as one unsigned number.
QString archiveModeText(const QString& mode)
{
    return QString::number(BytesToUInt32(EncodeFullWriteIntervalChoice(mode)));
}

// A threshold or delta is written when it was changed and is a number.
QString changedNumber(const QString& now, const QString& before)
{
    // The texts are compared, not the values, so "5.0" retyped as "5.00" counts as changed and is
    // sent. The ditto mark makes writeRow() send nothing.
    return now != before && IsRealText(now) ? now : DittoMark;
}

} // namespace

// ---- common sub-steps ----------------------------------------------------

TmWriteMachine::TmWriteMachine(TmWriteView& view) : m_view(view)
{
    // The values are copied once, at construction, so later edits in the dialog do not reach a
    // running write.
    if (TmWriterHook().values)
        m_in = TmWriterHook().values();
}

void TmWriteMachine::readParams()
{
    // Cleared before the window starts, so that a leftover from an earlier exchange is not taken
    // for the end of this one.
    NcLine().ExchDone = false;
    LaunchWindow(QStringLiteral("ShowWrRdEEp"), int(EEpModes::ProgParams));
}

void TmWriteMachine::enterPassword()
{
    // The flags are cleared first so that the administrator's is the only level set when the
    // password is sent.
    ClearPasswordFlags();
    ParamExch().PassLevelFlags[kAdministratorFlag] = true;
    requestWrite(ParCodes::Administrator, m_in.leSetPass_Adm);
}

bool TmWriteMachine::linkCheck()
{
    // Errors and requests left by an earlier run are dropped before the check; a stale StepError
    // would end the write at the next tick.
    ClearPortErrors();
    ProgramState& st = St();
    NcLine().ExchDone = false;
    st.StepError = false;
    st.ModStopReq = false;
    return CheckLinkReady();
}

bool TmWriteMachine::ready()
{
    ProgramState& st = St();
    // True once per reply: the flag is consumed here, so a step must call this before it sends its
    // own request or marks an item as done. Calling it twice for one reply would make the second
    // call wait.
    if (!st.TmReplyOk || st.StepError)
        return false;
    st.TmReplyOk = false;
    return true;
}

bool TmWriteMachine::failed()
{
    if (!St().StepError)
        return false;
    // Shows the dialog's error label as a side effect, so this is more than a query.
    CallHook(TmWriterHook().showWinError, true);
    return true;
}

bool TmWriteMachine::readAbandoned() const { return AnyPortError() || St().ModStopReq; }

void TmWriteMachine::requestWrite(int code, const QString& text)
{
    CallHook(NewCorParam().RequestParamWrite, code, text);
}

void TmWriteMachine::refuse(const QString& message)
{
    // Set before the message box, so a tick that arrives while the box is open already finds the
    // failure.
    St().StepError = true;
    ErrorBox(message);
}

QString TmWriteMachine::clockText()
{
    // With the computer-clock option the time is taken when this item's turn comes, not when the
    // write started. The date and time used are also put into the corrector window's two fields.
    QString date = m_in.meDataC, time = m_in.meHour;
    if (m_in.chSetTM_IBM) {
        const QDateTime now = NowDateTime();
        date = now.toString(QStringLiteral("dd.MM.yyyy"));
        time = now.toString(QStringLiteral("HH:mm"));
    }
    CorrView& w = CorrWin();
    w.setText(QStringLiteral("MaskEdit1"), date);
    w.setText(QStringLiteral("MaskEdit2"), time);
    return date + QLatin1Char(' ') + time;
}

bool TmWriteMachine::modemStopStep(int& step)
{
    ProgramState& st = St();
    // The first pass launches the module window and notes that it returned; later passes look at
    // the outcome.
    if (step == TmWriteStep::ModemStop) {
        st.ModStep = 0;
        step = TmWriteStep::ModemStopping;
        m_view.showWait(true);
        LaunchWindow(QStringLiteral("ShowSetQNS"), int(QnsKind::ModemStop));
        m_moduleReturned = true;
        return true;
    }
    // The modem has stopped: the write goes on at step 1 as if no stop had been needed.
    if (!st.TmParSaved && st.ModRepeat > kModemStopAbove) {
        m_view.showWait(false);
        step = 1;
        return true;
    }
    // The countdown only falls: a module window that returned without the
    // stop will never bring it.
    if (st.TmParSaved || m_moduleReturned) {
        // The label is shown here because returning false ends the run, leaving no later tick in
        // which failed() would show it.
        st.StepError = true;
        CallHook(TmWriterHook().showWinError, true);
        return false;
    }
    return true;
}

bool TmWriteMachine::tick()
{
    if (failed())
        return false;
    // The step works on a local copy that is stored back afterwards, so a step method must change
    // its argument and not the stored number.
    int step = stepNumber();
    const std::optional<bool> shared = sharedStep(step);
    const bool goesOn = shared ? *shared : ownStep(step);
    stepNumber() = std::uint8_t(step);
    return goesOn;
}

std::optional<bool> TmWriteMachine::sharedStep(int& step)
{
    ProgramState& st = St();
    // The common path is 0, 1, 2, then the writer's own steps 3 and 4, then 5 and back to the
    // writer at 6. An empty result means that the step belongs to ownStep(), whereas false ends
    // the run.
    switch (step) {
    case 0:
        step = modemFirst() && st.SettingsSaved ? TmWriteStep::ModemStop : 1;
        return true;
    case 1:
        if (!linkCheck())
            return false;
        st.TmWritePos = 1;
        st.TmReplyOk = false;
        m_view.startShot(TmWriteView::Shot::ReadParams);
        step = 2;
        return true;
    case 2:
        // Checked before the reply, because after a port error or a stop request the reply may not
        // come and the step would wait on.
        if (readAbandoned())
            return false;
        if (!ready())
            return true;
        m_view.startShot(TmWriteView::Shot::Password);
        step = 3;
        return true;
    case 5:
        m_view.startShot(TmWriteView::Shot::ReadParams);
        st.TmReplyOk = false;
        step = 6;
        return true;
    case TmWriteStep::ModemStop:
    case TmWriteStep::ModemStopping:
        return modemStopStep(step);
    default:
        return std::nullopt;
    }
}

void TmWriteMachine::finish()
{
    LaunchWindow(QStringLiteral("ShowWinRd_TM"));
    CallHook(TmWriterHook().reloadDialog);
}

// ---- G and TMAS ----------------------------------------------------------

TmRowWriter::TmRowWriter(TmWriteView& view, bool tmas) : TmWriteMachine(view), m_tmas(tmas) {}

const TmParamRow& TmRowWriter::row(int r) const
{
    // Rows count from 1, so r must lie within 1 and the table's size; the index is not checked.
    return m_tmas ? TmTsParamTable[std::size_t(r - 1)] : TmGParamTable[std::size_t(r - 1)];
}

QString TmRowWriter::rowName(int r) const
{
    return m_tmas ? TsParamName(std::uint8_t(r)) : GParamName(std::uint8_t(r));
}

QString TmRowWriter::rowText(int r)
{
    const CorrView& w = CorrWin();
    // Both variants share one layout: three unit rows, the threshold rows, the archive mode, then
    // the deltas. Eight sensors with four thresholds fill rows 4 to 35, and six with two fill rows
    // 4 to 15.
    const int archiveRow = m_tmas ? 36 : 16;
    if (r == 1)
        return DittoIfSame(m_in.meContTm, w.text(QStringLiteral("meContTm_TM")));
    if (r == 2)
        return DittoIfSame(m_in.cbWinterSum, w.text(QStringLiteral("cbWinterSum_TM")));
    if (r == 3)
        return clockText();
    if (r < archiveRow) {
        int sensor, col;
        if (m_tmas) {
            // Four rows per sensor: row 10 gives sensor 6 / 4 + 1 = 2 and column 4 + 2 = 6.
            sensor = (r - 4) / 4 + 1;
            col = 4 + (r - 4) % 4;
            return changedNumber(m_in.SG_AnS_TS.cell(sensor, col), TmWin().sgWin_An_TS.cell(sensor, col));
        }
        // Two rows per sensor, the even one for column 4: rows 6 and 7 both give sensor 2, with
        // columns 4 and 5.
        sensor = (r - 2) / 2;
        col = r % 2 == 0 ? 4 : 5;
        return changedNumber(m_in.SG_AnS.cell(sensor, col), TmWin().sgWin_An.cell(sensor, col));
    }
    if (r == archiveRow)
        return archiveModeText(m_in.cbCurArc);
    const int n = r - archiveRow;
    if (n < 1 || n > 8)
        return DittoMark;
    return changedNumber(m_in.leCurSens[std::size_t(n - 1)], w.text(QString::fromLatin1(TmCurSensFields[std::size_t(n - 1)])));
}

void TmRowWriter::writeRow(int r)
{
    const QString text = rowText(r);
    // Nothing to send, so the reply is marked as received and the next tick goes on to the next
    // row.
    if (text == DittoMark) {
        St().TmReplyOk = true;
        return;
    }
    const QString t = StripSpaces(text);
    // Only rows of kind 3 must parse as a number; the others are refused just for being empty or a
    // lone dash.
    const bool refused = t.isEmpty() || t == QLatin1String("-") ||
                         (row(r).Kind == 3 && !TypedNumber(t).has_value());
    if (refused) {
        refuse(TmWriteTextOf(TmWriteText::InputError) + rowName(r) + QLatin1Char(' ') + quoted(text));
        return;
    }
    requestWrite(row(r).Code, t);
}

bool TmRowWriter::writeLoopRanges()
{
    // Applies to the G variant only, and once per run. The flag is set before the comparison, so
    // an unchanged string is not looked at again either. True means that a request is out and its
    // reply must be awaited.
    if (m_tmas || m_loopRangesSent)
        return false;
    m_loopRangesSent = true;
    if (!LoopRangesChanged(m_in.wrStrAn_G, CorrWin().text(QStringLiteral("lAn_Sens"))))
        return false;
    requestWrite(TmWritePositions[0].code, StripSpaces(m_in.wrStrAn_G));
    return true;
}

std::uint8_t& TmRowWriter::stepNumber() { return m_tmas ? St().TsWriteStep : St().GWriteStep; }

bool TmRowWriter::ownStep(int& step)
{
    ProgramState& st = St();
    switch (step) {
    case 3:
        if (!ready())
            return true;
        // Position 1 was set in shared step 1. ready() has cleared the flag by now, so a skipped
        // row can set it again for step 4.
        writeRow(st.TmWritePos);
        step = 4;
        return true;
    case 4: {
        if (!ready())
            return true;
        const int last = lastRow();
        // Rows of sensors beyond the configured count are passed over without a request; with four
        // sensors, the rows of sensors 5 and up are skipped. Past the last row the position stays
        // put while the loop ranges are sent, and their reply brings control back here to move to
        // step 5.
        if (st.TmWritePos <= last) {
            st.TmWritePos += 1;
            while (st.TmWritePos <= last && row(st.TmWritePos).Sensor > TmConfig().TmAnalogCount)
                st.TmWritePos += 1;
        }
        if (st.TmWritePos <= last)
            writeRow(st.TmWritePos);
        else if (!writeLoopRanges())
            step = 5;
        return true;
    }
    case 6:
        if (!ready())
            return true;
        CallHook(TmWriterHook().reloadDialog);
        step = 7;
        return true;
    case 7:
        (m_tmas ? st.TsWriteDone : st.GWriteDone) = true;
        LaunchWindow(QStringLiteral("ShowWinRd_TM"));
        return false;
    default:
        return false;
    }
}

// ---- household positions -------------------------------------------------

QString TmPositionWriter::positionText(int pos)
{
    if (pos < 1 || pos > TmWritePositionCount)
        return {};
    // Meaningful for positions 9 to 26 only, two per sensor: 15 and 16 both give sensor 4.
    const int sensor = (pos - 7) / 2;
    switch (TmWritePositions[std::size_t(pos - 1)].source) {
    case S::AnalogString: return m_in.TmAnalogString;
    case S::DiscreteString: return m_in.TmDiscreteString;
    // The texts go without the blanks that pad them in the page: the device
    // takes 32 characters and the EIC field it is read from holds more.
    case S::Organisation: return TrimTrailingSpaces(m_in.leManu);
    case S::Address: return TrimTrailingSpaces(m_in.leBran);
    case S::Eic: return TrimTrailingSpaces(m_in.leEIC);
    case S::ContractHour: return m_in.meContTm;
    case S::WinterSummer: return m_in.cbWinterSum;
    case S::Clock: return clockText();
    case S::ThresholdMin: return m_in.SG_AnS.cell(sensor, 4);
    case S::ThresholdMax: return m_in.SG_AnS.cell(sensor, 5);
    case S::PulseFactor: return m_in.leKimpW;
    case S::Qmax: return m_in.leQmaxW;
    case S::Qmin: return m_in.leQminW;
    case S::Meter: return m_in.leMeterW;
    case S::Qtrn: return m_in.leQtrnW;
    case S::Qtrs: return m_in.leQtrsW;
    case S::MeterNumber: return m_in.leNumMeterW;
    // One position and one parameter code serve both values; the edition decides which is sent.
    case S::DividerOrOutput: return St().Edition == 5 ? m_in.seDel : m_in.cbTypeOutM;
    case S::ArchiveMode: return archiveModeText(m_in.cbCurArc);
    case S::Delta: return m_in.leCurSens[std::size_t(pos - 36)];
    default: return {};
    }
}

void TmPositionWriter::writePosition()
{
    ProgramState& st = St();
    int pos = st.TmWritePos;
    if (pos < 1 || pos > TmWritePositionCount)
        return;
    if (pos >= kFirstThreshold && pos <= kLastThreshold) {
        const int sensor = (pos - 7) / 2;
        if (noSensor(m_in.SG_AnS.cell(sensor, 1))) {
            // Other editions skip just this position and look at the next one, as a sensor may
            // follow an empty row.
            if (st.Edition != 5) {
                st.TmReplyOk = true;
                return;
            }
            // Edition 5 keeps its sensors together: the meter comes next.
            st.TmWritePos = pos = kPulseFactorPos;
        } else if (!CheckRealText(positionText(pos))) {
            // The message quotes column 2 of the sensor's row, not the rejected number.
            refuse(TmWriteTextOf(TmWriteText::ValueError) + QLatin1Char(' ') + quoted(m_in.SG_AnS.cell(sensor, 2)));
            return;
        }
    }
    const TmWritePosition& p = TmWritePositions[std::size_t(pos - 1)];
    const QString text = positionText(pos);
    if (p.source == S::PulseFactor) {
        // The pulse factor must be a number and is sent as it stands, without the parameter check
        // or the "0" for empty text used below.
        if (!CheckRealText(text)) {
            refuse(TmWriteTextOf(TmWriteText::PulseFactorError) + quoted(text));
            return;
        }
        requestWrite(p.code, text);
        return;
    }
    // A delta that is not a number is skipped, not refused.
    if (p.source == S::Delta && !IsRealText(text)) {
        st.TmReplyOk = true;
        return;
    }
    QString label;
    switch (p.source) {
    case S::AnalogString: label = GParamName(24); break;
    case S::DiscreteString: label = GParamName(25); break;
    case S::Organisation: label = m_in.leManuLabel; break;
    case S::Address: label = m_in.leBranLabel; break;
    case S::Eic: label = m_in.leEICLabel; break;
    case S::ContractHour: label = m_in.lContTm; break;
    case S::WinterSummer: label = m_in.lWinterSum; break;
    case S::Clock: label = TmWriteTextOf(TmWriteText::DateTime); break;
    case S::ThresholdMin: label = QStringLiteral("Smin"); break;
    case S::ThresholdMax: label = QStringLiteral("Smax"); break;
    case S::Qmax: label = QStringLiteral("Qmax"); break;
    case S::Qmin: label = QStringLiteral("Qmin"); break;
    case S::Meter: label = QStringLiteral("Vsum"); break;
    case S::Qtrn: label = QStringLiteral("Qtrn"); break;
    case S::Qtrs: label = QStringLiteral("Qtrs"); break;
    case S::MeterNumber: label = QStringLiteral("Nm"); break;
    case S::DividerOrOutput:
        label = TmWriteTextOf(st.Edition == 5 ? TmWriteText::Divider : TmWriteText::MeterOutput);
        break;
    case S::ArchiveMode: label = m_in.lCurArc; break;
    case S::Delta: label = m_in.leCurSensLabel[std::size_t(pos - 36)]; break;
    default: break;
    }
    // The check answers with a text colour: clWindowText means accepted, any other colour refuses
    // the value.
    if (CheckFloatParam(text, p.code) != TColor::clWindowText) {
        refuse(TmWriteTextOf(TmWriteText::InputError) + label + QLatin1Char(' ') + quoted(text));
        return;
    }
    // The check above sees the text as typed; if it accepts an empty one, "0" is sent.
    requestWrite(p.code, text.isEmpty() ? QStringLiteral("0") : text);
}

std::uint8_t& TmPositionWriter::stepNumber() { return St().TmStep; }

bool TmPositionWriter::ownStep(int& step)
{
    ProgramState& st = St();
    switch (step) {
    case 3:
        if (!ready())
            return true;
        // The positions are not written from here: each one is started as a shot of the view, and
        // step 4 waits for its reply before asking for the next.
        st.TmWritePos = 1;
        m_view.startShot(TmWriteView::Shot::WritePosition);
        step = 4;
        return true;
    case 4:
        if (!ready())
            return true;
        // Counts on from where writePosition() left the position: after edition 5's jump to 27 the
        // next one is 28.
        st.TmWritePos += 1;
        if (st.TmWritePos < positionLimit())
            m_view.startShot(TmWriteView::Shot::WritePosition);
        else
            step = 5;
        return true;
    case 6:
        if (!ready())
            return true;
        finish();
        return false;
    default:
        return false;
    }
}

int TmMeterWriter::positionLimit() const { return kMeterLastPosition + 1; }

int TmHouseWriter::positionLimit() const
{
    if (St().Edition == 6)
        return kEdition6Limit;
    // With three sensors the limit is 22, so position 21 is the last; from six sensors on the cap
    // of 27 applies.
    return std::min(16 + 2 * int(TmConfig().TmAnalogCount), kEdition4Cap);
}

std::unique_ptr<TmWriteMachine> StartTmWrite(TmWriteView& view)
{
    // The flags are reset before the writer is built, since its first tick would otherwise stop on
    // an old StepError or take an old reply for its own. The step numbers start at 0, where the
    // modem stop is decided.
    CallHook(TmWriterHook().showWinError, false);
    ProgramState& st = St();
    st.StepError = false;
    st.TmReplyOk = false;
    st.GWriteStep = st.TsWriteStep = st.TmStep = 0;
    st.TmWritePos = 1;
    st.GWriteDone = st.TsWriteDone = false;
    if (st.Edition == 8) {
        if (st.TmModel)
            return std::make_unique<TmTmasWriter>(view);
        return std::make_unique<TmGWriter>(view);
    }
    if (st.Edition == 5)
        return std::make_unique<TmMeterWriter>(view);
    return std::make_unique<TmHouseWriter>(view);
}
