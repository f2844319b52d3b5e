/*
 * Switches the alarm's blinking, button picture and looped sound on or off together, through hooks
 * that the windows fill in; with AlarmSignalOn false neither call does anything.
 */
#include "common/AlarmSignal.h"

#include "platform/Sound.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

AlarmSignalHooks& AlarmSignalHook()
{
    static AlarmSignalHooks hooks;
    return hooks;
}

void StartAlarmSignal()
{
    const ProgramState& s = St();
    if (!s.AlarmSignalOn)
        return;
    CallHook(AlarmSignalHook().blink, true);
    CallHook(AlarmSignalHook().soundButton, SoundOnImage);
    // The sound has its own setting, so the alarm may blink silently.
    if (s.AlarmSoundPlay)
        PlaySoundLoop(ProgramPath(QString::fromLatin1(AlarmSoundFolderRel) + s.AlarmSoundFile));
}

void AlarmSignalOff()
{
    const ProgramState& s = St();
    if (!s.AlarmSignalOn)
        return;
    CallHook(AlarmSignalHook().blink, false);
    CallHook(AlarmSignalHook().soundButton, SoundOffImage);
    if (s.AlarmSoundPlay)
        StopSound();
}
