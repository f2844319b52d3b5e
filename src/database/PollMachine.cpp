/*
 * Polls correctors one after another as a state machine driven by a repeating timer. StartPollRun
 * resets the run and starts the timer, and each tick lets PollCorrectorStep act on the current
 * PollStep. A step that starts an exchange clears ReadDone and names the next step first; that
 * step then waits for ReadDone or PortReady. Steps 0 to 3 choose and identify a corrector, 4 to 51
 * carry out its ticked tasks with step 90 moving between them, and 70 or 100 ends the work. Steps
 * 120 to 124 hang up and hand the data to the database, after which step 80 takes the next
 * corrector or stops the timers.
 */
#include "database/PollMachine.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicArchiveDecoder.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamMemory.h"
#include "classic/SelectiveRead.h"
#include "classic/VersRSForm.h"
#include "classic/WrRdSpP.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "database/ArcWrite.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/Journal.h"
#include "database/PollBook.h"
#include "database/ReportHooksPoll.h"
#include "database/TableKinds.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ModemDispatcher.h"
#include "link/SerialPort.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

constexpr int DispatcherEdition = 1;
const QChar kQuote = u'"';
const QString kLinkDirect = QStringLiteral("прямое соединение");
const QString kLinkPhone = QStringLiteral("телефон");
const QString kNorm = QStringLiteral("норма");

// The archive tasks of the mask.
constexpr PollTaskArea kAreas[] = {
    {2, ClassicArchive::Hourly, LastRow::Hour, 2, true},       {3, ClassicArchive::Daily, LastRow::Day, 5, true},
    {4, ClassicArchive::Monthly, LastRow::Mon, 6, true},       {5, ClassicArchive::Alarm, LastRow::Alarm, 1, true},
    {6, ClassicArchive::Operative, LastRow::Oper, 3, true},    {9, ClassicArchive::Interventions, LastRow::Chang, 4, false},
    {11, ClassicArchive::Service, LastRow::Special, 7, true},
};

ProgramState& st() { return St(); }
PollState& ps() { return Poll(); }
const PollViewHooks& view() { return PollView(); }

QString quoted(const QString& s) { return kQuote + s + kQuote; }
void msg(const QString& text) { PollLogLine(text, false); }
void redMsg(const QString& text) { PollLogLine(text, true); }

QString dir(int field) { return ps().DirPollRec[std::size_t(field)]; }
QString linkKind() { return dir(DirRec::LinkKind).trimmed(); }
bool isPhone() { return linkKind() == kLinkPhone; }
bool debugOn() { return AskHook(view().debugSwitch, false); }

QStringList lines() { return AskHook(view().correctorLines, QStringList()); }
bool ticked(int i) { return AskHook(view().isTicked, false, i); }

void setStep(int step) { st().PollStep = std::uint16_t(step); }

std::optional<ClassicArchive> archiveOfTask(int task)
{
    if (const PollTaskArea* a = AreaOfTask(task))
        return a->archive;
    return std::nullopt;
}

// Returns a reference so that callers can set the page the next request reads. Service leaves the
// switch and shares the final return, which keeps a value outside the list from running off the
// end.
std::uint16_t& cursorOf(ClassicArchive a)
{
    ClassicPageCursors& c = PageCursors();
    switch (a) {
    case ClassicArchive::Hourly: return c.HourPageCursor;
    case ClassicArchive::Daily: return c.DayPageCursor;
    case ClassicArchive::Monthly: return c.MonthPageCursor;
    case ClassicArchive::Alarm: return c.AlarmPageCursor;
    case ClassicArchive::Operative: return c.OperativePageCursor;
    case ClassicArchive::Interventions: return c.InterventionPageCursor;
    case ClassicArchive::Service: break;
    }
    return c.ServicePageCursor;
}

QString blockLogName(int task)
{
    static const char* const names[] = {"часовой архив", "суточный архив", "месячный архив", "аварийный архив",
                                        "оперативный архив", "запись парам. газа", "корр.текущ.времени",
                                        "архив вмешательств", "мгновенные", "спец архив", "аварийный часовой"};
    // Tasks are numbered from 2, so task 2 takes the first name and task 12 the last; other
    // numbers give an empty text.
    const int i = task - 2;
    return i >= 0 && i < 11 ? PadRight(u' ', QString::fromUtf8(names[i]), 18) : QString();
}

// A gas value of the directory's gas equals the device's: as numbers when
// both are numbers (the device's texts carry their own decimals), else as texts.
bool sameGasValue(const QString& stored, const QString& shown)
{
    // "0.70" and "0.7" are equal as numbers. "0,70" with a comma does not convert, so it matches
    // only the same text.
    bool a = false, b = false;
    const double x = stored.trimmed().toDouble(&a), y = shown.trimmed().toDouble(&b);
    if (a && b)
        return qAbs(x - y) < 1e-9;
    return stored.trimmed() == shown.trimmed();
}

// Gas-table field 4, 5, 6 against the window's density, CO2 and N2 (sub-steps 1..3).
bool gasSubStepEqual(int sub)
{
    static const char* const fields[] = {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3"};
    // A gas the table does not hold counts as different, never as equal. The lookup also puts the
    // gas table on the record read below.
    if (sub < 1 || sub > 3 || !IsGasInDb(dir(DirRec::Gas)))
        return false;
    return sameGasValue(ReadTableField(Kind::Gas, sub + 3), CorrWin().text(QString::fromLatin1(fields[sub - 1])));
}

void prepareCorrector();
void handOver();

// ---- steps ------------------------------------------------------------------

void step0()
{
    ProgramState& s = st();
    PollState& p = ps();
    // Step 1 waits for PortReady, and handOver decides by IdentInProgress and PollDataRead what
    // reaches the database, so nothing may remain from the previous corrector.
    p.PortReady = false;
    p.MomentaryRead = false;
    s.PollDataRead = false;
    s.IdentInProgress = false;
    // Regime 1 polls the one corrector at PollCorIndex whether or not it is ticked. The other
    // regimes search for a ticked one from that index onwards.
    if (s.PollRegime == 1) {
        const QStringList l = lines();
        if (p.PollCorIndex >= 0 && p.PollCorIndex < l.size())
            p.PollCorId = CorrectorKeyOf(l[p.PollCorIndex]);
        else
            p.PollCorIndex = -1;
    } else if (!NextCheckedCorrector()) {
        setStep(100);
        return;
    }
    if (p.PollCorIndex == -1) {
        setStep(100);
        return;
    }
    if (!IsCorrectorInDb(p.PollCorId)) {
        setStep(70);
        return;
    }
    prepareCorrector();
    LogPollEvent(3);

    const QString kind = linkKind();
    const QString label = quoted(s.PollMsgBuf);
    if (kind == kLinkDirect || kind == kLinkPhone) {
        if (NextCheckedTask() == 0) {
            redMsg(QStringLiteral("прибор -> ") + label + QStringLiteral(" нет заданий!!!"));
            LogPollEvent(9);
            setStep(80);
            return;
        }
        p.PollTaskIndex = 2;   // the look-ahead must not skip the first task
    }
    if (kind == kLinkDirect) {
        // A direct line counts as connected from the start. A telephone line stays unconnected
        // until the modem sequence succeeds, which step 61 watches for.
        LineConnected() = true;
        setStep(1);
        ReinitPortModal();
    } else if (kind == kLinkPhone) {
        LineConnected() = false;
        if (dir(DirRec::Telephone).trimmed().isEmpty()) {
            redMsg(QStringLiteral("нет телефона для  кор. - > ") + label);
            LogPollEvent(10);
            setStep(80);
            return;
        }
        // A blank or non-numeric repeat count converts to 0 and is raised to 1, so the number is
        // dialled at least once.
        p.RedialLeft = std::max(1, dir(DirRec::ModemRepeats).trimmed().toInt());
        CallHook(view().showRedials, p.RedialLeft, p.RedialLeft);
        setStep(60);
        // With the debug switch on, the modem is reached through a separate port. The corrector's
        // own port was saved by prepareCorrector and returns in step 61 once the line is up.
        if (debugOn())
            p.DirPollRec[DirRec::Port] = AskHook(view().debugPortName, QString());
        ReinitPortModal();
    } else {
        // "нет связи", and any text the record should not hold.
        LineConnected() = false;
        redMsg(QStringLiteral("с прибором - > ") + label + QStringLiteral(" не определен вид связи!!!"));
        LogPollEvent(11);
        setStep(80);
    }
}

// Clears what the last corrector left and loads the directory record of the new one. The order
// matters: the window reset may move the directory, so the record is looked up again before its
// fields are read.
void prepareCorrector()
{
    ProgramState& s = st();
    PollState& p = ps();
    PollBookInputs& in = PollBookIn();
    // The poll book copies these times, so an earlier corrector's writes would otherwise be
    // credited to this one.
    in.GasWriteTime = in.ClockWriteTime = in.MomentaryReadTime = DeviceEpoch();
    s.PollErrText.clear();
    Db().GasWritten = false;
    Db().ClockCorrected = false;
    ResetCorrectWindow();
    s.PollMsgBuf = lines().value(p.PollCorIndex).left(20);
    CallHook(view().showCorrector, s.PollMsgBuf);
    // The window's reset may have moved the directory.
    IsCorrectorInDb(p.PollCorId);
    // Slot i holds directory field 9 + i, so the sixteen slots cover fields 9 to 24. Later steps
    // read the link settings from this copy, which does not depend on where the directory table
    // stands.
    for (int i = 0; i < 16; ++i)
        p.DirPollRec[std::size_t(i)] = ReadTableField(Kind::Zept, 9 + i);
    const int addr = ReadTableField(Kind::Zept, 8).trimmed().toInt();
    // Only 1 to 14 is accepted as an address; "15", a blank or a word gives 1.
    s.CorAddr = std::uint8_t(addr >= 1 && addr <= 14 ? addr : 1);
    ReadLastRecords();
    p.PollTaskIndex = 2;
    if (debugOn())
        p.SavedPortName = dir(DirRec::Port);
}

// Checks that the device that answered is the one asked for, then opens the next task. It is
// entered after identification and again from step 90 before each further archive.
void step3()
{
    ProgramState& s = st();
    PollState& p = ps();
    if (CurrentCorrectorId() != p.PollCorId) {
        redMsg(QStringLiteral("Err: номер корр. в БД ") + quoted(s.PollMsgBuf) + QStringLiteral(" чт. ") + kQuote +
               s.ModelName + QStringLiteral(" №") + CorrWin().text(QStringLiteral("StaticText1")) + kQuote);
        s.PollErrText = PollText(19);
        // With this flag cleared, handOver no longer writes to the database unconditionally and
        // looks at the error text and PollDataRead instead.
        s.IdentInProgress = false;
        setStep(70);
        return;
    }
    const int task = NextCheckedTask();
    if (task == 0) {
        setStep(100);
        return;
    }
    s.PollDataRead = true;
    s.ReadDone = false;
    ClassicDecoder().setRowCounter(0);
    s.SelectiveRead = true;
    switch (task) {
    // No exchange has been started for the gas, clock or momentary task, so ReadDone is set by
    // hand; steps 40, 30 and 50 would otherwise wait forever.
    case 2: setStep(40); s.ReadDone = true; return;
    case 3: setStep(30); s.ReadDone = true; return;
    case 4: setStep(50); s.ReadDone = true; return;
    default: break;
    }
    // Set before the first request goes out. If the archive needs no reading, step 90 replaces it
    // at once.
    setStep(4);
    if (!StartArchiveBlocks()) {
        msg(QStringLiteral("номера записей в БД и приборе равны"));
        setStep(90);
    } else {
        msg(QStringLiteral("контроль последней записи БД"));
    }
}

// Judges the page read as a check by StartArchiveBlocks. If the last stored record is on it, the
// device still holds that record and only later pages are needed; if not, the grid is emptied and
// the archive is read from its first page.
void step4()
{
    ProgramState& s = st();
    PollState& p = ps();
    s.ReadDone = false;
    if (!p.BlkFullRead) {
        if (StoredRecordInGrid(p.PollTaskIndex)) {
            // TuningLine14 makes StartArchiveBlocks read the check page even when both record
            // numbers agree. The record has now been found there, so nothing is left to read.
            if (p.BlkStoredNo == p.BlkDeviceNo && s.TuningLine14) {
                msg(QStringLiteral("доп. контр. записей БД"));
                setStep(90);
                return;
            }
            msg(QStringLiteral("выборочное чтение архива"));
        } else {
            ClassicDecoder().setRowCounter(0);
            p.BlkFullRead = true;
            CorrectGrids().ClearArchiveGrid(p.PollTaskIndex);
            msg(QStringLiteral("читать весь архив"));
            p.BlkIndex = 0;
            ResetArchivePage();
            // NextArchiveBlock takes a set PollReadOk as the end of the archive, so a value left
            // by the check page would stop the full read before it began.
            s.PollReadOk = false;
        }
    }
    setStep(5);
    if (NextArchiveBlock())
        setStep(90);
}

// Repeats once per answered page until NextArchiveBlock reports that none is left.
void step5()
{
    st().ReadDone = false;
    if (NextArchiveBlock())
        setStep(90);
}

// ---- clock ------------------------------------------------------------------

void step30()
{
    ProgramState& s = st();
    msg(QStringLiteral("коррекция текущего времени"));
    s.ReadDone = false;
    if (dir(DirRec::Password).isEmpty()) {
        s.PollErrText = PollText(15);
        redMsg(QStringLiteral("нет пароля для коррекции параметров!!! "));
        setStep(70);
        return;
    }
    setStep(31);
    // RequestArchiveBlock picks its command by this counter: 0 reads the device's time, 1 sends
    // the password, 2 sends the correction.
    ps().WriteSubStep = 0;
    RequestArchiveBlock();
}

// Compares the device's clock with the computer's in whole minutes. Differing or unreadable dates
// end the poll with an error, and a difference of up to 2 minutes either way is left alone.
void step31()
{
    ProgramState& s = st();
    PollState& p = ps();
    s.ReadDone = false;
    p.WriteSubStep += 1;
    const QDateTime now = NowDateTime();
    const QString devDate = CorrWin().text(QStringLiteral("MaskEdit1")).trimmed();
    const QString devTime = CorrWin().text(QStringLiteral("MaskEdit2")).trimmed();
    const QDate d = QDate::fromString(devDate, QStringLiteral("dd.MM.yyyy"));
    const QTime t = QTime::fromString(devTime.left(5), QStringLiteral("HH:mm"));
    const QString shown = now.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral("/ в коррект. ") +
                          devDate + u' ' + devTime;
    if (!d.isValid() || !t.isValid() || d != now.date()) {
        s.PollErrText = PollText(17);
        redMsg(QStringLiteral("ошибка даты - в комп. :") + shown);
        setStep(70);
        return;
    }
    // Both times belong to the same date here, so the difference needs no correction for midnight.
    // A computer at 12:30 and a device at 12:10 give 20; 10:00 against 10:05 gives -5.
    p.ClockDiff = (now.time().hour() * 60 + now.time().minute()) - (t.hour() * 60 + t.minute());
    msg(QStringLiteral("даты - в комп. :") + shown);
    if (p.ClockDiff >= -2 && p.ClockDiff <= 2) {
        setStep(90);
        return;
    }
    // One correction carries at most 9 minutes either way: 20 is sent as 9, while -5 goes
    // unchanged.
    p.ClockDiff = std::clamp(p.ClockDiff, -9, 9);
    setStep(32);
    RequestArchiveBlock();
}

// Starts a full read of the device's parameters and leaves the machine waiting in step `next`. It
// serves identification and also follows the clock and gas writes, so that the window shows what
// the device holds afterwards. The flags and the step are set before the request, whose completion
// step `next` waits for.
void rereadParams(int next)
{
    ProgramState& s = st();
    s.SelectiveRead = false;
    s.ParBlockLen = 0;
    s.ReadDone = false;
    setStep(next);
    RequestParamBlock();
    msg(QStringLiteral("параметры прибора"));
}

// Entered twice. Step 31 sent the password with the counter at 1; the first visit raises it to 2
// and sends the correction, the second raises it to 3 and rereads the parameters.
void step32()
{
    PollState& p = ps();
    p.WriteSubStep += 1;
    Db().ClockCorrected = true;
    st().ReadDone = false;
    PollBookIn().ClockWriteTime = NowDateTime();
    if (p.WriteSubStep <= 2)
        RequestArchiveBlock();
    else
        rereadParams(33);
}

// ---- gas --------------------------------------------------------------------

void step40()
{
    ProgramState& s = st();
    s.ReadDone = false;
    msg(QStringLiteral("запись параметров газа"));
    // Step 70 keeps a result text that is already set, so the reason given here is the one that
    // remains.
    const auto fail = [&](const QString& result, const QString& line) {
        s.PollErrText = result;
        redMsg(line);
        setStep(70);
    };
    if (dir(DirRec::Password).isEmpty())
        return fail(PollText(15), QStringLiteral("нет пароля для коррекции параметров!!! "));
    if (dir(DirRec::Gas).trimmed().isEmpty())
        return fail(PollText(16), PollText(16));
    if (!IsGasInDb(dir(DirRec::Gas))) {
        const QString text = QStringLiteral("в БД нет данных для записи парам. газа");
        return fail(text, text);
    }
    // Compares the table's gas with the values now in the window. If all three agree, no password
    // is sent, and the task still counts as done.
    if (gasSubStepEqual(1) && gasSubStepEqual(2) && gasSubStepEqual(3)) {
        msg(QStringLiteral("параметры газа равны!!! "));
        Db().GasWritten = true;
        setStep(90);
        return;
    }
    ps().GasWriteStarted = true;
    setStep(41);
    ps().WriteSubStep = 0;
    RequestArchiveBlock();
}

void step41()
{
    PollState& p = ps();
    st().ReadDone = false;
    p.WriteSubStep += 1;
    // Values the device already has are passed over. If only CO2 differs, the counter goes from 1
    // to 2 and that value is written; the next visit moves past 3 to 4 and on to step 42.
    while (p.WriteSubStep <= 3 && gasSubStepEqual(p.WriteSubStep))
        p.WriteSubStep += 1;
    if (p.WriteSubStep <= 3)
        RequestArchiveBlock();
    else
        setStep(42);
}

void step43()
{
    PollBookIn().GasWriteTime = NowDateTime();
    st().ReadDone = false;
    Db().GasWritten = true;
    setStep(90);
}

// ---- momentary values -----------------------------------------------------------

void step50()
{
    ProgramState& s = st();
    s.ReadDone = false;
    msg(QStringLiteral("мгновенные"));
    s.ReadItem = 15;
    // The step changes before the request goes out, so the reply is awaited by step 51 and cannot
    // start the same request again.
    setStep(51);
    SendReadRequest({.kind = ReqKind::Command, .start = 3, .count = 46, .retries = s.Retries});
}

void step51()
{
    ps().MomentaryRead = true;
    PollBookIn().MomentaryReadTime = NowDateTime();
    setStep(90);
}

// ---- telephone ----------------------------------------------------------------

void step60()
{
    LineConnected() = false;
    msg(QStringLiteral("запрос телефона - ") + quoted(dir(DirRec::Telephone)) + QStringLiteral(" -> ") +
        st().PollMsgBuf);
    setStep(61);
    StartDispatcherModem(1);
}

// Looks at the modem sequence on each tick, without waiting for ReadDone. A result that is neither
// 1 nor 2 leaves the step as it is.
void step61()
{
    PollState& p = ps();
    if (LineConnected()) {
        if (debugOn()) {
            // The port is about to be opened again under the corrector's own name, so step 1 has
            // to wait for a new PortReady.
            p.PortReady = false;
            p.DirPollRec[DirRec::Port] = p.SavedPortName;
            setStep(1);
            ReinitPortModal();
            return;
        }
        setStep(1);
        return;
    }
    switch (ModemSeqResult()) {
    case 1:
        setStep(80);
        CloseLinkPort();
        // Event 7 also stops the poll timers, so a failure of the dispatcher's modem ends the
        // whole run and not just this corrector.
        LogPollEvent(7);
        break;
    case 2:
        // The count includes the first call: 3 allows three dials, falling to 2, 1 and then 0,
        // where the corrector is given up.
        p.RedialLeft -= 1;
        CallHook(view().showRedials, p.RedialLeft, std::max(1, dir(DirRec::ModemRepeats).trimmed().toInt()));
        if (p.RedialLeft <= 0) {
            LogPollEvent(8);
            setStep(80);
        } else {
            p.RedialWaitSec = 0;
            RedialTimer().start();
            msg(QStringLiteral("ожидаем ") + dir(DirRec::RedialPause).trimmed() +
                QStringLiteral("сек. следующий набор номера"));
            setStep(62);
        }
        break;
    default:
        break;
    }
}

// Waits out the pause between calls. The test is strict, so a pause of 10 redials when the counter
// reaches 11, and a blank pause counts as 0.
void step62()
{
    if (dir(DirRec::RedialPause).trimmed().toInt() < ps().RedialWaitSec) {
        RedialTimer().stop();
        setStep(60);
    }
}

// Ends a failed poll. The general "no connection" text is used only if no earlier step left a more
// exact reason; handOver later relies on the text not being empty.
void step70()
{
    ProgramState& s = st();
    if (s.PollErrText.isEmpty()) {
        s.PollErrText = PollText(12);
        redMsg(s.PollErrText);
    }
    LogPollEvent(4);
    setStep(120);
}

// Closes the port and moves on. The run is reset only when another corrector is waiting; otherwise
// FinishCorrectorPoll has already stopped the timer.
void step80()
{
    setStep(0);
    CloseLinkPort();
    if (FinishCorrectorPoll())
        ResetPollRun();
}

// Moves past the finished task and enters the next ticked one. After task 3, with 7 the next one
// ticked, the search starts at 4, stops at 7 and returns 2, which leads to step 40.
void step90()
{
    ProgramState& s = st();
    PollState& p = ps();
    s.ReadDone = false;
    if (p.PollTaskIndex >= 11) {
        setStep(100);
        return;
    }
    p.PollTaskIndex += 1;
    const int task = NextCheckedTask();
    // Indexed by the result of NextCheckedTask: 0 ends the poll and 1 goes through step 3, which
    // finds the same archive again because the search includes the current position.
    static const int steps[] = {100, 3, 40, 30, 50};
    setStep(steps[std::clamp(task, 0, 4)]);
    if (task != 0)
        s.ReadDone = true;
}

void step100()
{
    LogPollEvent(5);
    msg(QStringLiteral("прибор ") + quoted(st().PollMsgBuf) + QStringLiteral(" ") + PollText(14));
    setStep(120);
}

// Hangs up before the data is handed over. In debug mode the port first changes back to the
// modem's, and step 121 waits for it; otherwise PortReady is still set from the dialling.
void step120()
{
    if (!isPhone() || !LineConnected()) {
        // A telephone line already down has nothing to hang up.
        setStep(123);
        return;
    }
    setStep(121);
    if (debugOn()) {
        ps().PortReady = false;
        ps().DirPollRec[DirRec::Port] = AskHook(view().debugPortName, QString());
        ReinitPortModal();
    }
}

// Decides what the poll leaves in the database. An identified device is always written, source 1
// for telephone and 2 for a direct line. Otherwise a poll without an error text leaves nothing; a
// failed one is written if a task had begun, and a failed telephone poll without any task still
// gets a poll book entry.
void handOver()
{
    ProgramState& s = st();
    const bool phone = isPhone();
    if (s.IdentInProgress) {
        setStep(110);
        StartDbWrite(phone ? 1 : 2);
        return;
    }
    setStep(124);
    if (s.PollErrText.isEmpty())
        return;
    if (!phone) {
        s.DataSourceKind = 2;
        if (s.PollDataRead) {
            setStep(110);
            StartDbWrite(2);
        }
        return;
    }
    s.DataSourceKind = 1;
    setStep(110);
    if (s.PollDataRead) {
        StartDbWrite(1);
    } else {
        // Step 110 waits while this is set; waitBDTimeout clears it after writing the entry.
        s.DbWritePending = true;
        WaitBDTimer().start();
    }
}

// A telephone poll that ended before any task still leaves its connection
// statistics in the poll book.
void waitBDTimeout()
{
    // The mask and the written-record tracking are emptied first, because WritePollBookEntry would
    // otherwise repeat what an earlier write stored.
    Db().PollBookMask = QString(PollBookMaskLength, u'0');
    ClearPollWrittenMask();
    PollTrack::ResetWrittenRecords();
    WritePollBookEntry(CorrectorKeyOf(lines().value(ps().PollCorIndex)));
    st().DbWritePending = false;
}

bool g_inStep = false;

void redialSecond()
{
    ps().RedialWaitSec += 1;
    CallHook(view().showRedialWait, ps().RedialWaitSec);
}


}   // namespace

PollState& Poll()
{
    static PollState s;
    return s;
}

void ResetPollState() { Poll() = PollState{}; }

PollViewHooks& PollView()
{
    static PollViewHooks h;
    return h;
}

// Texts 2 to 11 stand at their task numbers, and StartArchiveBlocks looks them up that way, so the
// order must stay. A number outside 0 to 20 gives an empty text.
QString PollText(int n)
{
    static const char* const texts[] = {
        "контроль версии", "параметры прибора", "часовой архив", "суточный архив", "месячный архив",
        "аварийный архив", "оперативный архив", "запись параметров газа", "коррекция текущего времени",
        "архив вмешательств", "мгновенные", "служебный архив", "нет связи с прибором", "стоп", "опрос завершен",
        "нет пароля для коррекц. парам.", "нет параметров газа", "даты в комп.и приборе не равны",
        "прерванный режим чтения", "ном.выз.прибора не равен ном.в БД", "стоп ожидание вызова"};
    return n >= 0 && n <= 20 ? QString::fromUtf8(texts[n]) : QString();
}

QTimer& PollStepTimer()
{
    static QTimer* t = nullptr;
    return LinkPeriodicTimer(t, 50, Timer_StepChTimer);
}

QTimer& RedialTimer()
{
    static QTimer* t = nullptr;
    return LinkPeriodicTimer(t, 1000, redialSecond);
}

QTimer& WaitBDTimer()
{
    static QTimer* t = nullptr;
    return LinkTimer(t, 150, waitBDTimeout);
}

void Timer_StepChTimer()
{
    // A step that shows a modal window pumps events; the ticks inside it wait.
    if (g_inStep)
        return;
    g_inStep = true;
    // The modem sequence advances first, so step 61 or 122 sees its outcome within the same tick.
    DispatcherModemTimerTick();
    PollCorrectorStep();
    g_inStep = false;
    // Tested after the step, so an interruption raised inside it stops the timer at once and no
    // further tick follows.
    if (ps().PollInterrupted) {
        PollStepTimer().stop();
        redMsg(PollText(18));
    }
}

// Runs at most one step per tick. A port error is dealt with before the step number is read, so
// step 70 runs in the same tick. ReadDone and PortReady are copied beforehand, and the step is
// judged by their values at its start.
void PollCorrectorStep()
{
    ProgramState& s = st();
    if (ps().PollStopKind != 0)
        return;
    if (s.ExchAbort)
        ReportPortError();
    const bool ready = s.ReadDone;
    const bool port = ps().PortReady;
    switch (s.PollStep) {
    case 0: step0(); break;
    case 1:
        if (port) {
            msg(QStringLiteral("начало опроса  - > ") + quoted(s.PollMsgBuf));
            // The step and ReadDone are set before the version request, so step 2 cannot mistake
            // an older finished read for its answer.
            setStep(2);
            msg(PollText(0));
            s.ReadDone = false;
            ShowVersRS(3);
        }
        break;
    case 2:
        if (ready) {
            // From here on handOver writes to the database even if a later task fails, unless step
            // 3 finds another device's number.
            s.IdentInProgress = true;
            rereadParams(3);
        }
        break;
    case 3: if (ready) step3(); break;
    case 4: if (ready) step4(); break;
    case 5: if (ready) step5(); break;
    case 30: if (ready) step30(); break;
    case 31: if (ready) step31(); break;
    case 32: if (ready) step32(); break;
    case 33:
        if (ready) {
            s.ReadDone = false;
            setStep(90);
        }
        break;
    case 40: if (ready) step40(); break;
    case 41: if (ready) step41(); break;
    // No ReadDone test here: step 41 arrives with nothing left to send, so there is no answer to
    // wait for.
    case 42: rereadParams(43); break;
    case 43: if (ready) step43(); break;
    case 50: if (ready) step50(); break;
    case 51: if (ready) step51(); break;
    case 60: if (port) step60(); break;
    case 61: step61(); break;
    case 62: step62(); break;
    case 70: step70(); break;
    case 80: step80(); break;
    case 90: step90(); break;
    case 100: step100(); break;
    // Holds the machine until the database write is over, so the next corrector cannot reset the
    // window before then.
    case 110: if (!s.DbWritePending) setStep(124); break;
    case 120: step120(); break;
    case 121:
        if (port) {
            setStep(122);
            StartDispatcherModem(2);
        }
        break;
    case 122: if (!ModemSeqActive()) setStep(123); break;
    case 123: handOver(); break;
    case 124: step80(); break;
    default: break;
    }
}

// Regimes 2 and 3 are group runs and log their start; `corIndex` is where their search begins. The
// timer starts last, and its first tick finds step 0.
void StartPollRun(int regime, int corIndex)
{
    ProgramState& s = St();
    PollState& p = ps();
    s.PollRegime = std::uint8_t(regime);
    p.PollCorIndex = corIndex;
    p.GroupRunFailed = false;
    ResetPollRun();
    CallHook(view().enableControls, false);
    if (regime == 2 || regime == 3)
        LogPollEvent(1);
    PollStepTimer().start();
}

// The key is the end of the list line: a line ending in six blanks and "1234" gives "1234".
// Identifiers longer than ten characters would be cut.
QString CorrectorKeyOf(const QString& line) { return StripSpaces(line.right(10)); }

// The search includes the current index, so a caller that has finished with a corrector must
// advance it first, as FinishCorrectorPoll does. An index of -1 starts at the top; when nothing is
// found, index and key stay as they were.
bool NextCheckedCorrector()
{
    PollState& p = ps();
    const QStringList l = lines();
    for (int i = std::max(0, p.PollCorIndex); i < l.size(); ++i)
        if (ticked(i)) {
            p.PollCorIndex = i;
            p.PollCorId = CorrectorKeyOf(l[i]);
            return true;
        }
    return false;
}

// Moves PollTaskIndex to the next ticked position, the current one included, and returns its sort:
// 1 archive, 2 gas, 3 clock, 4 momentary values, 0 none. With "011000100000" a search from 2 stops
// at 2, one from 3 at 3, and one from 4 at 7 with the result 2. Without a find the index is
// unchanged.
int NextCheckedTask()
{
    PollState& p = ps();
    const QString& mask = Db().PollTaskMask;
    // The mask's last character is never a task (in the configurator's
    // twelve it is the hourly alarm archive, which this machine does not
    // read), and no task lies beyond position 11.
    const int last = std::min<int>(int(mask.size()) - 1, 11);
    for (int pos = std::max(p.PollTaskIndex, 1); pos <= last; ++pos)
        if (mask[pos - 1] == u'1') {
            p.PollTaskIndex = pos;
            switch (pos) {
            case 7: return 2;
            case 8: return 3;
            case 10: return 4;
            default: return 1;
            }
        }
    return 0;
}

// Returns true when a group run has another ticked corrector. At the end of a group, the closing
// event writes its journal row before the views are reloaded and the tables closed.
bool FinishCorrectorPoll()
{
    PollState& p = ps();
    CallHook(view().showCorrector, QString());
    bool more = false;
    if (St().PollRegime == 1) {
        StopPollTimers();
    } else {
        p.PollCorIndex += 1;
        if (NextCheckedCorrector()) {
            more = true;
        } else {
            CallHook(view().clearGroupLabel);
            LogPollEvent(2);
            StopPollTimers();
        }
    }
    RefreshAndCloseTables();
    return more;
}

// Prepares step 0 for the next corrector. PollCorIndex and GroupRunFailed are left alone, since
// they span the whole group.
void ResetPollRun()
{
    ProgramState& s = St();
    s.PollStep = 0;
    LineConnected() = false;
    ps().PollInterrupted = false;
    s.SelectiveRead = false;
    ps().GasWriteStarted = false;
}

void StopPollTimers()
{
    PollStepTimer().stop();
    if (RedialTimer().isActive()) {
        RedialTimer().stop();
        msg(PollText(20));
    }
    ProgramState& s = St();
    // Regime 3 survives the stop, and the controls stay disabled for it; the other regimes fall
    // back to 0.
    if (s.PollRegime != 3) {
        s.PollRegime = 0;
        if (s.Edition == DispatcherEdition)
            CallHook(view().enableControls, true);
    }
}

void RefreshAndCloseTables()
{
    ReloadDbViews();
    CloseTablesByMask(KindMask(Kind::Zept));
    CloseDataTables();
}

// Sends the poll to its failure step with the port named as the reason. The abort flag is cleared
// so that the following ticks go on with step 70 instead of reporting again.
void ReportPortError()
{
    ProgramState& s = St();
    setStep(70);
    s.ExchAbort = false;
    s.PollErrText = QStringLiteral("ошибка порта!!! ") + PortGetName();
    redMsg(s.PollErrText);
}

// Writes one log line per event, and a journal row for the events that carry a journal text.
// Unknown kinds are ignored, while kind 0 logs the time alone.
void LogPollEvent(int kind)
{
    const QString label = quoted(St().PollMsgBuf);
    const QString group = quoted(AskHook(view().groupName, QString()));
    struct Event {
        QString text;
        int colour;
        const char* journal;
    };
    Event e;
    switch (kind) {
    case 0: e = {QString(), 0, nullptr}; break;
    case 1: e = {QStringLiteral("*СТАРТ* группы   - ") + group, 0, nullptr}; break;
    case 2: e = {QStringLiteral("*СТОП*  группы   - ") + group, 0, nullptr}; break;
    case 3: e = {QStringLiteral("*СТАРТ* прибора - ") + label, 0, nullptr}; break;
    case 4: e = {QStringLiteral("*БРАК*  прибора - ") + label, 2, "ошибка обмена с прибором"}; break;
    case 5: e = {QStringLiteral("*НОРМА* прибора - ") + label, 1, "норма"}; break;
    case 6: e = {QStringLiteral("*СТОП ОПРОС*"), 0, nullptr}; break;
    case 7: e = {QStringLiteral("*НЕТ СВЯЗИ С МОДЕМОМ ДИСПЕТЧ.*") + kQuote, 2, nullptr}; break;
    case 8:
        e = {QStringLiteral("*НЕТ СВЯЗИ С МОДЕМОМ - ") + quoted(dir(DirRec::Telephone)) +
                 QStringLiteral(" * коррект. - ") + label,
             2, "нет связи с модемом"};
        break;
    case 9: e = {QStringLiteral("*СТОП*  прибор - ") + label + QStringLiteral(" нет заданий!!!"), 2, "нет заданий"}; break;
    case 10:
        e = {QStringLiteral("*СТОП*  прибор - ") + label + QStringLiteral(" нет номера телефона!!!"), 2,
             "нет номера телефона"};
        break;
    case 11:
        e = {QStringLiteral("*СТОП*  прибор - ") + label + QStringLiteral(" не определен вид связи!!!"), 2,
             "не определен вид связи"};
        break;
    default: return;
    }
    CallHook(view().logStep, e.colour, TimeNowHHmmss() + u' ' + e.text);
    PollState& p = ps();
    if (e.journal) {
        const QString result = QString::fromUtf8(e.journal);
        // One corrector with any result but the normal one is enough to mark the group's closing
        // row as failed.
        if (result != kNorm)
            p.GroupRunFailed = true;
        WriteJournalRow(p.PollCorId, result, false);
    }
    if (kind == 2) {
        WriteJournalRow(QString(), p.GroupRunFailed ? QStringLiteral("ошибка") : kNorm, true);
        p.GroupRunFailed = false;
        CallHook(view().scheduledRunEvent, 2);
    } else if (kind == 6 || kind == 7) {
        CallHook(view().scheduledRunEvent, kind);
        StopPollTimers();
    }
}

// ---- tasks ------------------------------------------------------------------

const PollTaskArea* AreaOfTask(int task)
{
    // Gas, clock and momentary tasks have no entry and give null, which callers use to tell them
    // from archives.
    for (const PollTaskArea& a : kAreas)
        if (a.task == task)
            return &a;
    return nullptr;
}

// Opens an archive task by comparing the last stored record number with the device's. It returns
// false when there is nothing to read; otherwise it requests the page that should hold the stored
// record, for step 4 to check.
bool StartArchiveBlocks()
{
    PollState& p = ps();
    const PollTaskArea* a = AreaOfTask(p.PollTaskIndex);
    if (!a)
        return false;
    const ClassicArchiveArea& m = ArchiveArea(a->archive);
    p.BlkWrapped = false;
    p.BlkFullRead = false;
    p.BlkFirstPage = m.firstPage;
    p.BlkLastPage = std::uint16_t(m.firstPage + m.furtherPages);
    p.BlkRecsPerPage = m.recordsPerPage;
    St().SelectiveRead = true;
    const QString stored = Db().LastRecordTable[std::size_t(a->lastRow)][1].trimmed();
    p.BlkStoredNo = stored.toInt();
    // An empty text converts to 0 and would look like record 0 when the device also stands at 0.
    // This flag keeps the two apart, so an archive never stored is still read.
    p.BlkStoredEmpty = a->emptyTest && stored.isEmpty();
    p.BlkDeviceNo = St().PageIndex12[std::size_t(a->pointerWord)];
    msg(QStringLiteral("старт - ") + quoted(PollText(p.PollTaskIndex)));
    if (!p.BlkStoredEmpty && !St().TuningLine14 && p.BlkStoredNo == p.BlkDeviceNo)
        return false;
    // With 10 pages of 10 records the valid numbers are 0 to 99.
    const int capacity = (p.BlkLastPage - p.BlkFirstPage + 1) * p.BlkRecsPerPage;
    if (p.BlkStoredNo < 0 || p.BlkStoredNo >= capacity) {
        // A record number the area cannot hold: the stored record is not in
        // the device, so the area is read whole.
        ClassicDecoder().setRowCounter(0);
        p.BlkFullRead = true;
        CorrectGrids().ClearArchiveGrid(p.PollTaskIndex);
        msg(QStringLiteral("читать весь архив"));
        p.BlkIndex = 0;
        ResetArchivePage();
    } else {
        p.BlkIndex = p.BlkStoredNo / p.BlkRecsPerPage;
    }
    RequestArchiveBlock();
    // BlkIndex then names the next page. Stored record 25 at 10 per page requests page 2 and
    // leaves 3.
    p.BlkIndex += 1;
    return true;
}

// Requests the next page and returns false, or returns true when the archive is finished. A full
// read runs to the last page; a selective one stops at the page holding the device's newest
// record.
bool NextArchiveBlock()
{
    PollState& p = ps();
    const int n = p.BlkRecsPerPage;
    const auto request = [&p] {
        RequestArchiveBlock();
        p.BlkIndex += 1;
        return false;
    };
    const auto inArea = [&p] { return p.BlkFirstPage + p.BlkIndex <= p.BlkLastPage; };
    if (St().PollReadOk)
        return true;
    if (p.BlkFullRead)
        return inArea() ? request() : true;
    // Stored 25, device 47, 10 per page: after check page 2, pages 3 and 4 are read; index 5 gives
    // 50, beyond 47, and ends it.
    if (p.BlkStoredNo < p.BlkDeviceNo)
        return n * p.BlkIndex <= p.BlkDeviceNo && inArea() ? request() : true;
    // The device's numbering has started over, so the rest of the area is read and then the front.
    // Stored 95 and device 12 on ten pages of ten: check page 9 was the last, so pages 0 and 1
    // follow, and 20 is beyond 12. BlkWrapped allows only one return to the front.
    if (p.BlkStoredNo > p.BlkDeviceNo) {
        if (!p.BlkWrapped) {
            if (inArea())
                return request();
            p.BlkIndex = 0;
            p.BlkWrapped = true;
        }
        return n * p.BlkIndex <= p.BlkDeviceNo && inArea() ? request() : true;
    }
    return true;
}

// Sends the exchange the current task needs: an archive page by BlkIndex, or a gas or clock
// command by WriteSubStep. Both counters belong to the callers and must be right beforehand.
// Momentary values are not requested here but in step 50.
void RequestArchiveBlock()
{
    PollState& p = ps();
    St().PollReadOk = false;
    const int task = p.PollTaskIndex;
    if (const auto archive = archiveOfTask(task)) {
        cursorOf(*archive) = std::uint16_t(p.BlkFirstPage + p.BlkIndex);
        msg(QStringLiteral("чт. ") + blockLogName(task) + QStringLiteral(" бл. №") + QString::number(p.BlkIndex));
        RequestArchivePage(*archive);
        return;
    }
    const QString password = dir(DirRec::Password);
    if (task == 7) {
        static const char* const captions[] = {"ввод пароля", "зап. плотность", "зап. концентрация CO2",
                                               "зап. концентрация N2"};
        // The limit keeps the counter inside the caption list.
        const int sub = std::min<int>(p.WriteSubStep, 3);
        const QString caption = QString::fromUtf8(captions[sub]);
        msg(QStringLiteral("параметры газа - ") + caption);
        if (sub == 0) {
            WriteOneParam(password, 48, caption);
        } else {
            IsGasInDb(dir(DirRec::Gas));
            WriteOneParam(ReadTableField(Kind::Gas, sub + 3), sub, caption);
        }
    } else if (task == 8) {
        static const char* const captions[] = {"чт.текущ.время корректора", "ввод пароля",
                                               "зап. коррекции времени"};
        const int sub = std::min<int>(p.WriteSubStep, 2);
        const QString caption = QString::fromUtf8(captions[sub]);
        msg(QStringLiteral("коррекция времени - ") + caption);
        if (sub == 0)
            ReadOneParam(16, caption);
        else if (sub == 1)
            WriteOneParam(password, 48, caption);
        else
            WriteOneParam(QString::number(p.ClockDiff), 18, caption);
    }
}

// Tells whether the page just read holds the last stored record. Number, date and time must all
// agree, because the numbers are reused once the area is full and a newer record may carry the
// same one.
bool StoredRecordInGrid(int task)
{
    if (task == 7 || task == 8 || task == 10)
        return true;
    const PollTaskArea* a = AreaOfTask(task);
    if (!a)
        return false;
    const auto& row = Db().LastRecordTable[std::size_t(a->lastRow)];
    const QString number = row[1].trimmed();
    if (number.isEmpty())
        return false;
    const ArchiveGrid& g = CorrectGrids().grid(ArchiveArea(a->archive).grid);
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString c0 = g.cell(r, 0).trimmed();
        // An empty cell would convert to 0 and could pass for record 0.
        if (c0.isEmpty())
            continue;
        // Numbers are compared as integers, so leading zeros do not matter. The grid shows no
        // seconds: "14:00" is completed to match a stored "14:00:00".
        if (c0.toInt() == number.toInt() && g.cell(r, 1).trimmed() == row[2].trimmed() &&
            g.cell(r, 2).trimmed() + QStringLiteral(":00") == row[3].trimmed())
            return true;
    }
    return false;
}

void ResetArchivePage()
{
    if (const PollTaskArea* a = AreaOfTask(ps().PollTaskIndex))
        cursorOf(a->archive) = ArchiveArea(a->archive).firstPage;
}

// ---- hooks ------------------------------------------------------------------

void RegisterPollMachineHooks()
{
    // The functions installed here read the poll state when they are called, so they follow the
    // corrector being polled and need registering only once.
    LinkHooks& l = LinkHook();
    l.PollStepTimerRunning = [] { return PollStepTimer().isActive(); };
    l.PolledCorrIsPhone = isPhone;
    l.PolledCorrRepeats = [] {
        bool ok = false;
        const int n = dir(DirRec::Repeats).trimmed().toInt(&ok);
        // A blank, non-numeric or non-positive repeat count in the directory falls back to the
        // program's general retry setting.
        return ok && n > 0 ? n : int(St().Retries);
    };
    CorrectHooks& c = CorrHook();
    c.polledLinkRecord = [] {
        return PollLinkRecord{dir(DirRec::Port), dir(DirRec::Speed), dir(DirRec::ReplyTimeout), dir(DirRec::Repeats)};
    };
    c.logPollEvent = LogPollEvent;
    c.stopPollTimers = StopPollTimers;
    // This call releases steps 1, 60 and 121, which wait for the port after ReinitPortModal.
    c.pollPortReinit = [] { ps().PortReady = true; };
    DispModemHooks& d = DispModemHook();
    d.PolledTelephone = [] { return dir(DirRec::Telephone).trimmed(); };
    d.PolledInitString = [] { return dir(DirRec::InitString).trimmed(); };
    d.PolledConnectWait = [] { return dir(DirRec::ConnectWait).trimmed(); };
    d.NoteConnectTime = [] { PollBookIn().PollTimes[0] = NowDateTime(); };
}
