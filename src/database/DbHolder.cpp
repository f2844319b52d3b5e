/*
 * Links the selected corrector with its tables and carries data read from a device into the
 * database. Choosing a record in the Zept table opens the queries for that corrector's archives,
 * or empties the views when there is none. A finished device read goes through StartDbWrite and
 * two short timers, which check that the corrector is registered before the write begins. Windows
 * are reached through hooks that may be unset, and the values they need are put into the shared
 * Db() state first. The rest converts units and reads flags and times for reports.
 */
#include "database/DbHolder.h"

#include "common/DateUtil.h"
#include "database/ArcWrite.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/PollBook.h"
#include "database/TableKinds.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {

// Each factor serves both directions: dividing goes from GJ to Gcal or from kgf to MPa,
// multiplying goes back.
constexpr float kGjPerGcal = 4.1868f;
constexpr float kKgfPerMpa = 10.19716f;

// Three languages for each unit: 0 is Gcal, 1 is GJ and 2 is switched off.
const std::array<const char*, 9> kEnergyUnitNames = {
    "Гкал", "Гкал", "Gcal", "ГДж", "ГДж", "GJ", "вимкнено", "выключено", "turned off"};

// A hook that is not set counts as an empty text.
QString Hooked(const std::function<QString()>& f) { return f ? f() : QString(); }

void SetCaption(const QString& type, const QString& serial)
{
    Db().HolderCaption = QStringLiteral("Таблицы БД   (выбран: ") + type + QStringLiteral(" №") + serial
                       + QStringLiteral(")");
}

}   // namespace

QString CurrentCorrectorId()
{
    const QString number = Hooked(DbHook().ShownCorrectorNumber);
    // Just the first six characters are used. A shorter number is not padded but replaced by zeros
    // as a whole: 12345 gives 000000 after the prefix.
    const QString id = DeviceFilePrefix()
                     + (number.size() >= 6 ? number.left(6) : QStringLiteral("000000"));
    if (IsValidCorrectorId(id))
        return id;
    ErrorBox(QStringLiteral("Ошибка!!! не определен корректор"));
    // The empty result tells the caller that no corrector could be determined; the user has
    // already seen the message.
    return {};
}

bool CheckCorrectorSelected()
{
    if (!ReadTableField(Kind::Zept, 2).isEmpty())
        return true;
    ErrorBox(QStringLiteral("Нет данных!!!"));
    return false;
}

// The views that belong to one corrector. Zept and Gas are left out, so clearing a selection does
// not empty the corrector list or the gas table.
std::uint32_t CorrectorViewMask()
{
    std::uint32_t mask = 0;
    for (int k : {Kind::BookQ, Kind::Hour, Kind::Day, Kind::Mon, Kind::Alarm, Kind::AlarmD, Kind::AlarmH,
                  Kind::Chang, Kind::Oper, Kind::Special, Kind::Meas, Kind::Ed, Kind::Em})
        mask |= KindMask(k);
    return mask;
}

// Opens the views for the current Zept record. Its identifier in field 2 names the tables, and
// field 26 decides which kind of alarm archive is shown.
void SelectCorrectorTables()
{
    const QString id = ReadTableField(Kind::Zept, 2);
    if (id.isEmpty()) {
        ResetCorrectorSelection();
        return;
    }
    SetCaption(ReadTableField(Kind::Zept, 4), ReadTableField(Kind::Zept, 3));
    // Reset first, as the value may still be that of the corrector chosen before.
    St().IsNewCor = false;
    if (ReadTableField(Kind::Zept, 26).startsWith(u'N')) {
        St().IsNewCor = true;
        St().Fw47bFeatures = true;
    }
    if (!CheckCorrectorId(id)) {   // a record edited by hand names no table
        ResetQueriesByMask(CorrectorViewMask());
        return;
    }
    OpenBookQQuery(id);
    OpenHourQuery(id);
    OpenDayQuery(id);
    OpenMonQuery(id);
    Db().SplitAlarmShown = St().IsNewCor;
    // A new corrector has separate daily and hourly alarms, an older one a single alarm table. The
    // views not used are emptied, or they would still show the previous corrector's rows.
    if (St().IsNewCor) {
        ResetQueriesByMask(KindMask(Kind::Alarm));
        OpenAlarmDayQuery(id);
        OpenAlarmHourQuery(id);
    } else {
        ResetQueriesByMask(KindMask(Kind::AlarmD) | KindMask(Kind::AlarmH));
        OpenAlarmQuery(id);
    }
    OpenChangQuery(id);
    OpenOperQuery(id);
    OpenSpecQuery(id);
    OpenMeasQuery(id);
    OpenEdQuery(id);
    OpenEmQuery(id);
}

void ResetCorrectorSelection()
{
    // Empty grids without binding: a made-up identifier would leave a set of
    // junk tables behind.
    Db().HolderCaption = QStringLiteral("Таблицы БД   (выбран: --- № ----)");
    ResetQueriesByMask(CorrectorViewMask());
}

void ReloadDbViews()
{
    // Comes first, because SelectCorrectorTables works from the current record of the directory.
    SelectDirectory();
    OpenGasQuery();
    SelectCorrectorTables();
}

void CloseDataTables() { CloseTablesByMask(AllKindsMask & ~KindMask(Kind::Zept)); }

void CloseAllTables()
{
    // Zept is closed by itself because CloseDataTables leaves it out. The idle files come last,
    // once the tables no longer use them.
    CloseTablesByMask(KindMask(Kind::Zept));
    CloseDataTables();
    CloseIdleTableFiles();
}

// ---- hand-over of a device read ----------------------------------------------

void StartDbWrite(std::uint8_t kind)
{
    ProgramState& st = St();
    if (!st.DBEnabled || LinkCfg().CheckBox_SynchBD)
        return;
    // Kinds 1 and 2 need data from a fresh device read; other kinds go on without it.
    if ((kind == 1 || kind == 2) && !st.PollDataRead)
        return;
    // Uses the read up, so a second call of kind 1 or 2 does not write the same data again.
    st.PollDataRead = false;
    st.DataSourceKind = kind;
    SetPollBookMask(kind);
    // Kind 1 keeps both marks as they were; any other kind starts with them cleared.
    if (kind != 1) {
        Db().GasWritten = false;
        Db().ClockCorrected = false;
    }
    st.DbWritePending = true;
    // The work starts from the event loop about 50 ms later, after the caller has returned, while
    // DbWritePending is already set.
    HandOver().Timer_InBD.start();
}

// Each handler stops its own timer first, so these repeating timers act once per start.
DbHandOver::DbHandOver()
{
    for (QTimer* t : {&Timer_InBD, &Timer_WrBD})
        t->setInterval(50);
    tStopKlav.setInterval(250);
    connect(&Timer_InBD, &QTimer::timeout, this, &DbHandOver::Timer_InBDTimer);
    connect(&Timer_WrBD, &QTimer::timeout, this, &DbHandOver::Timer_WrBDTimer);
    connect(&tStopKlav, &QTimer::timeout, this, &DbHandOver::tStopKlavTimer);
}

// A registered corrector goes on to the write timer and DbWritePending stays set. With an unknown
// one the editor opens in mode 0 and the pending write is dropped; without a valid identifier it
// is dropped with no editor.
void DbHandOver::Timer_InBDTimer()
{
    Timer_InBD.stop();
    const QString id = CurrentCorrectorId();
    if (IsCorrectorInDb(id)) {
        ReadLastRecords();
        Timer_WrBD.start();
        return;
    }
    if (!id.isEmpty())
        ShowEdCorBD(0);
    St().DbWritePending = false;
}

void DbHandOver::Timer_WrBDTimer()
{
    Timer_WrBD.stop();
    ShowWaitWrBD();
}

void DbHandOver::tStopKlavTimer()
{
    tStopKlav.stop();
    St().GridKeyLock = false;
}

DbHandOver& HandOver()
{
    // Built at the first call. Qt timers belong to the thread that creates them, so that call has
    // to come from a thread with an event loop.
    static DbHandOver handOver;
    return handOver;
}

// ---- launchers -----------------------------------------------------------------

void ShowErCorBD()
{
    if (DbHook().ShowErCorBD)
        DbHook().ShowErCorBD();
}

void ShowWaitWrBD()
{
    // Without the write window (no desktop, or none registered) the job runs bare.
    if (DbHook().ShowWaitWrBD)
        DbHook().ShowWaitWrBD();
    else
        RunArchiveWriteJob();
}

void ShowEdGas(bool editCurrent)
{
    // Set before the window opens; an empty name means that no existing gas record is being
    // edited.
    Db().EdGasName = editCurrent ? ReadTableField(Kind::Gas, 3) : QString();
    if (DbHook().ShowEdGas)
        DbHook().ShowEdGas();
}

void ShowEdCorBD(int mode)
{
    // Modes other than 1 clear the identifier, so none is left over from an earlier edit.
    Db().EdCorIdentif = mode == 1 ? ReadTableField(Kind::Zept, 2) : QString();
    if (DbHook().ShowEdCorBD)
        DbHook().ShowEdCorBD(mode);
}

void ShowCorrectorGraphs(std::uint8_t kind)
{
    Db().GraphArcKind = kind;
    if (CheckCorrectorSelected() && DbHook().ShowMakeGrafMK)
        DbHook().ShowMakeGrafMK();
}

void ShowGroupGraphRequest(int mode)
{
    Db().GroupGraphMode = mode;
    if (DbHook().ShowMakeGrafGr)
        DbHook().ShowMakeGrafGr();
}

// ---- helpers for the reports -------------------------------------------------

QString EnergyUnitName(int index) { return Tx(kEnergyUnitNames, index * 3); }

// Converts a value given in unitText to the energy unit in use: with Gcal in use, 4.1868 GJ become
// 1. Units are compared by their text in the current language, so unitText must come from
// EnergyUnitName.
float ConvertToShownEnergy(const QString& unitText, float value)
{
    if (unitText == EnergyUnitName(St().EnergyFromFile))
        return value;
    if (unitText == EnergyUnitName(1))
        return value / kGjPerGcal;
    if (unitText == EnergyUnitName(0))
        return value * kGjPerGcal;
    return value;
}

float ConvertToShownPressure(const QString& unitText, float value)
{
    const QString inWork = Hooked(DbHook().PressUnitText);
    const QString mpa = Tx(PressUnitNames, 0), kgf = Tx(PressUnitNames, 3);
    // An unknown source unit is returned unchanged, since there is no factor for it. From here on
    // the source is the other one of the two units.
    if (unitText == inWork || (unitText != mpa && unitText != kgf))
        return value;
    if (inWork == mpa)
        return value / kKgfPerMpa;
    // With kgf in use, 0.5 MPa become about 5.099.
    if (inWork == kgf)
        return value * kKgfPerMpa;
    return value;
}

QString VolumeUnitText()
{
    // Without the hook, volume units are used.
    const bool mass = DbHook().IsMassUnitMode && DbHook().IsMassUnitMode();
    return mass ? Tx(MassUnitNames, 0) : Tx(VolUnitNames, 0);
}

// Positions count from 1: in "0100" position 2 is set, while 1 is not and 5 lies outside and gives
// false. Any character other than 0 counts as set.
bool FlagCharSet(int position, const QString& flags)
{
    return position >= 1 && position <= flags.size() && flags.at(position - 1) != u'0';
}

// Gives the newest time among the five last records, joined from the date in column 2 and the time
// in column 3. Rows without a valid time are skipped, and if none has one the result is an invalid
// QDateTime, which callers must test for.
QDateTime LatestLastRecordTime()
{
    QDateTime latest;
    for (int row = 0; row < 5; ++row) {
        const auto& r = Db().LastRecordTable[static_cast<std::size_t>(row)];
        const QString text = (r[2] + u' ' + r[3]).trimmed();
        const QDateTime dt = StrToDateTimeDef0(text);
        if (dt.isValid() && (!latest.isValid() || dt > latest))
            latest = dt;
    }
    return latest;
}
