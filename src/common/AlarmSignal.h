#pragma once
// The alarm signal of unattended polling: the main window's indicator blinks
// and, when the settings ask for it, the alarm sound of Sound/ loops.  The
// polling log starts it when it writes an error line; the polling window's
// sound button stops it.  Both act only with the signal on in the settings.

#include <functional>

struct AlarmSignalHooks {
    // The main window's blink timer on or off.
    std::function<void(bool on)> blink;
    // The picture of the polling window's sound button.
    std::function<void(int image)> soundButton;
};
AlarmSignalHooks& AlarmSignalHook();

inline constexpr int SoundOnImage = 48, SoundOffImage = 49;
inline constexpr char AlarmSoundFolderRel[] = "Sound/";

// A new start while the signal is on starts the sound again.
void StartAlarmSignal();
void AlarmSignalOff();
