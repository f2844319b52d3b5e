/*
 * Loads small text files from under the program folder into the shared state behind St(), where a
 * line's position decides its meaning. LoadTuning also brings the session's autostart entry into
 * line with the setting through ApplyAutostart. For the viewer edition, StartSyncWait calls
 * LoadSyncInstFile, derives two countdowns from the minutes it read, deletes the old marks and
 * starts the timer. Window updates go out through hooks.
 */
#include "shell/ProgramSettings.h"

#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "platform/Autostart.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/StateTables.h"

#include <QFile>
#include <array>
#include <cstring>

namespace {
constexpr int TuningLines = 14;
constexpr std::uint8_t DispatcherEdition = 1;
constexpr std::uint8_t ViewerEdition = 2;

void setTuningDefaults(ProgramState& st)
{
    st.AlarmSoundFile = QStringLiteral("Alarm1.wav");
    st.ShowHintsOn = true;
    st.AlarmSignalOn = true;
    st.AlarmSoundPlay = true;
    st.AutostartOn = false;
    st.AnalogClockOn = false;
    st.TableRepairOn = false;
    st.CsvFlags.fill(false);
    st.TuningLine14 = false;
}

// Line n (1..14) of the settings file, blanks already removed.
void applyTuningLine(ProgramState& st, int n, const QString& value)
{
    if (n == 1) {
        st.AlarmSoundFile = value;
        return;
    }
    // Exactly "1" means on; an empty line or another text means off.
    const bool on = value == u"1";
    switch (n) {
    case 2: st.ShowHintsOn = on; break;
    case 3: st.AlarmSignalOn = on; break;
    case 4: st.AlarmSoundPlay = on; break;
    case 5: st.AutostartOn = on; break;
    case 6: st.AnalogClockOn = on; break;
    case 7: st.TableRepairOn = on; break;
    case 14: st.TuningLine14 = on; break;
    default: st.CsvFlags[n - 8] = on; break;   // lines 8..13
    }
}

struct AutostartValue {
    const char* name;
    const char* arg;
};

// Error texts of the autostart entry, by interface language.
constexpr std::array<const char*, 6> AutostartErrors = {
    "Не вдалося записати файл автозапуску ", "Не удалось записать файл автозапуска ",
    "Cannot write the autostart file ",
    "Не вдалося видалити файл автозапуску ", "Не удалось удалить файл автозапуска ",
    "Cannot remove the autostart file ",
};
// Each value is the index of the first of three language texts in AutostartErrors, so a new
// message takes three entries.
enum : int { AutostartWriteError = 0, AutostartDeleteError = 3 };

bool writeMark(const char* rel, const QString& text, const QString& error)
{
    if (WriteTextLines(ProgramPath(rel), {text}))
        return true;
    PollLogLine(error, true);
    return false;
}

// A mark that does not exist is no error; the box appears only when an existing file cannot be
// deleted.
void removeMark(const char* rel)
{
    const QString p = ProgramPath(rel);
    if (QFile::exists(p) && !QFile::remove(p))
        ErrorBox(QStringLiteral("ошибка удаления файла ") + ProgramPath(rel));
}
} // namespace

void LoadTuning()
{
    ProgramState& st = St();
    const QString file = ProgramPath(TuningFile);
    if (!QFile::exists(file)) {
        setTuningDefaults(st);
        if (st.Edition == ViewerEdition) {
            st.AlarmSignalOn = false;
            st.AlarmSoundPlay = false;
            st.TuningLine14 = false;
        }
        return;
    }
    // Values are laid over what St() already holds: a file of 10 lines leaves settings 11..14 as
    // they were, and lines after the fourteenth are ignored.
    if (const auto lines = ReadTextLines(file))
        for (int i = 0; i < lines->size() && i < TuningLines; ++i)
            applyTuningLine(st, i + 1, StripSpaces(lines->at(i)));
    // This must follow the reading of the lines, or the file could turn the alarm or CSV writing
    // on again for the viewer.
    if (st.Edition == ViewerEdition) {
        st.TuningLine14 = false;
        st.AlarmSignalOn = false;
        st.AlarmSoundPlay = false;
        st.CsvFlags.fill(false);
    }
    ApplyAutostart();
    CallHook(Hooks().SetPollClockStyle, st.AnalogClockOn);
}

void ApplyAutostart()
{
    const ProgramState& st = St();
    static constexpr AutostartValue dispatcher{"Sorn_D", "$d"};
    static constexpr AutostartValue viewer{"Sorn_V", "$v"};
    if (st.IsWin8OrLater)
        return;
    const AutostartValue* v = st.Edition == DispatcherEdition ? &dispatcher
                              : st.Edition == ViewerEdition   ? &viewer
                                                              : nullptr;
    if (!v)
        return;
    const QString name = QLatin1String(v->name);
    const bool present = RunValueExists(name);
    if (st.AutostartOn && !present) {
        if (!WriteRunValue(name, AutostartProgramPath(), {QLatin1String(v->arg)}))
            ErrorBox(Tx(AutostartErrors, AutostartWriteError) + AutostartEntryPath(name));
    } else if (!st.AutostartOn && present) {
        if (!DeleteRunValue(name))
            ErrorBox(Tx(AutostartErrors, AutostartDeleteError) + AutostartEntryPath(name));
    }
}

bool IsCsvArchiveOn(QChar letter)
{
    // Zero is kept out because strchr would match it with the string's terminator, and non-ASCII
    // letters because the cast to char would cut them. Both end up in slot 0.
    const char* hit = letter.unicode() < 0x80 && letter.unicode() != 0
                          ? std::strchr(ArcLetters, char(letter.unicode()))
                          : nullptr;
    const int slot = hit ? int(hit - ArcLetters) : 0;
    return St().CsvFlags[0] && St().CsvFlags[1 + slot];
}

void LoadCsvDelimiter()
{
    const auto lines = ReadTextLines(ProgramPath(DelimFile));
    if (!lines || lines->isEmpty())
        return;
    const QString first = StripSpaces(lines->front());
    if (!first.isEmpty())
        St().ListSep = first.front();
}

void LoadSyncInstFile()
{
    // The minutes return to 30 and 25 on each load, but SynchOn keeps its value when the file
    // gives none; StartSyncWait clears it beforehand.
    ProgramState& st = St();
    st.SynchStartMin = 30;
    st.SynchWaitMin = 25;
    if (const auto lines = ReadTextLines(ProgramPath(SyncInstFile))) {
        int k = 0;
        for (const QString& line : *lines) {
            if (StripSpaces(line).isEmpty())
                continue;
            // k advances on non-blank lines only, so an empty line does not shift the meaning of
            // the ones after it.
            switch (k++) {
            case 0: st.SynchOn = StripSpaces(line) != u"0"; break;
            case 1: st.SynchStartMin = std::uint16_t(StrToInt64Def0(line)); break;
            case 2: st.SynchWaitMin = std::uint16_t(StrToInt64Def0(line)); break;
            default: break;
            }
        }
    }
    CallHook(Hooks().ShowSyncCountdownFields, st.SynchOn);
    CallHook(Hooks().EnableCycleButton, !st.SynchOn);
}

void StartSyncWait()
{
    ProgramState& st = St();
    if (st.Edition != ViewerEdition)
        return;
    st.SynchOn = false;
    CallHook(Hooks().ShowSyncStateFields, false);
    LoadSyncInstFile();

    qint64 elapsed = 0;
    // An unknown start time, or one ahead of the clock, counts as zero seconds elapsed, which
    // gives both countdowns their full length.
    if (st.SynchStartTime.isValid())
        elapsed = std::max<qint64>(0, st.SynchStartTime.secsTo(NowDateTime()));
    // The cap comes before the cast, because 65536 seconds would wrap to 0 in 16 bits.
    CallHook(Hooks().ShowSyncElapsed,
             SecondsToDurationText(std::uint16_t(std::min<qint64>(elapsed, 0xFFFF))));

    const qint64 startFull = qint64(st.SynchStartMin) * 60;
    const qint64 waitFull = qint64(st.SynchWaitMin) * 60;
    // With 30 and 25 minutes, 600 seconds elapsed give countdowns of 1200 and 900, and 1600
    // seconds give 200 and 0. From 1800 seconds on, the start countdown is the full 1800 again
    // while the wait countdown stays 0.
    st.SynchStartCountdown = int(elapsed < startFull ? startFull - elapsed : startFull);
    st.SynchWaitCountdown = int(elapsed < waitFull ? waitFull - elapsed : 0);

    removeMark(SyncStartFile);
    removeMark(SyncWaitFile);
    if (st.SynchOn)
        CallHook(Hooks().EnableCycleButton, false);
    CallHook(Hooks().StartSyncTimer);
}

bool CreateSyncStartFile()
{
    return writeMark(SyncStartFile, QStringLiteral("СТАРТ"),
                     QStringLiteral("Ошибка создания файла \"Start.000\""));
}

bool CreateSyncWaitFile()
{
    return writeMark(SyncWaitFile, QStringLiteral("ОЖИДАЙТЕ"),
                     QStringLiteral("Ошибка создания файла \"Wait.000\""));
}
