#pragma once
// Wave sounds.  A looping sound plays through QSoundEffect when the program
// was built with Qt Multimedia, else the terminal bell rings once; a missing
// file or no sound device plays nothing and is no error.  Tests install a
// backend that records what was asked.

#include <QString>
#include <functional>

struct SoundBackend {
    std::function<void(const QString& path)> playLoop;
    std::function<void()> stop;
};

// Installs a backend; an empty one restores the platform's.  Returns the previous one.
SoundBackend SetSoundBackend(SoundBackend backend);

// Plays the wave file over and over until StopSound; a new call starts it again.
void PlaySoundLoop(const QString& path);
void StopSound();
