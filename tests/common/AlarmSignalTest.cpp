/*
 * Checks which calls the alarm signal makes, and in what order, when it is started and switched
 * off. The fixture replaces the window hooks and the sound backend with lambdas that append a line
 * to one shared list, so blinking, button image and sound can be compared as one sequence. The
 * settings in St() decide which calls are made: without AlarmSignalOn nothing happens, even if
 * sound is enabled.
 */
#include "support/Support.h"

#include "common/AlarmSignal.h"
#include "platform/Sound.h"
#include "shell/ProgramState.h"

#include <QStringList>

namespace {

// Records what the signal asks of the main window, the polling window's
// sound button and the sound layer.
class AlarmSignalTest : public SornTest {
protected:
    AlarmSignalTest()
    {
        AlarmSignalHook().blink = [this](bool on) { calls << (on ? QStringLiteral("blink on") : QStringLiteral("blink off")); };
        AlarmSignalHook().soundButton = [this](int image) { calls << QStringLiteral("image %1").arg(image); };
        SetSoundBackend({[this](const QString& path) { calls << QStringLiteral("loop ") + path; },
                         [this] { calls << QStringLiteral("stop"); }});
    }
    ~AlarmSignalTest() override
    {
        // The lambdas hold this fixture's address, so they must be gone before it is destroyed.
        AlarmSignalHook() = AlarmSignalHooks{};
        SetSoundBackend({});
    }
    QStringList calls;
};

} // namespace

TEST_F(AlarmSignalTest, StartsAndStopsOnlyWhenTheSettingsAskForIt)
{
    struct Case {
        bool signal, sound;
        QStringList start, off;
    };
    // ExeDir is joined without a separator, so it has to end with one.
    const QString wave = St().ExeDir + QStringLiteral("Sound/alarm.wav");
    const Case cases[] = {
        {false, true, {}, {}},
        {true, false, {"blink on", "image 48"}, {"blink off", "image 49"}},
        {true, true, {"blink on", "image 48", "loop " + wave}, {"blink off", "image 49", "stop"}},
    };
    St().AlarmSoundFile = QStringLiteral("alarm.wav");
    for (const Case& c : cases) {
        St().AlarmSignalOn = c.signal;
        St().AlarmSoundPlay = c.sound;
        calls.clear();
        StartAlarmSignal();
        EXPECT_EQ(calls, c.start) << c.signal << c.sound;
        // Emptied again so that the second comparison sees only what switching off adds.
        calls.clear();
        AlarmSignalOff();
        EXPECT_EQ(calls, c.off) << c.signal << c.sound;
    }
}

TEST_F(AlarmSignalTest, WithoutASoundDeviceOrFileNothingFails)
{
    // The platform's own layer, a file that is not there and hooks nobody set.
    SetSoundBackend({});
    AlarmSignalHook() = AlarmSignalHooks{};
    St().AlarmSignalOn = St().AlarmSoundPlay = true;
    St().AlarmSoundFile = QStringLiteral("missing.wav");
    StartAlarmSignal();
    // A second start without a stop in between must pass quietly too.
    StartAlarmSignal();
    AlarmSignalOff();
    EXPECT_TRUE(msgs.boxes.empty());
}
