#pragma once
// What the controller window shows, held apart from its widgets: the engine
// decodes every reply into it and takes every value it writes from it, the
// archive file stores it and loads it back.  The controller window shows the
// model after viewChanged and copies its controls into it on collectView.
// Fields carry the names of the window's controls and hold their texts as
// shown.

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

inline constexpr int kCurParamCols = 33;   // titles + sensors 0..31
inline constexpr int kCurParamRows = 11;   // header, address, state, eight measurements
inline constexpr int kArcCols = 3;         // sgArc: title, last record number, its date-time
inline constexpr int kArcRows = 5;         // header + four archives
inline constexpr int kPoolBytes = 32;      // address pool and state bytes, one per bus position
inline constexpr int kMeasuredSensors = 24;

struct ControllerView {
    QString lErr = QStringLiteral("...");   // status label
    QString eSerNum = QStringLiteral("X");  // "X": no serial number read yet
    QString eVersPO;
    // Programmable parameters
    QString meDate;          // dd.MM.yyyy
    QString meTime;          // HH:mm
    bool cbDT_IBM = true;    // set the clock from the computer
    QString cbWinterSummer;  // ControllerOnText() / ControllerOffText()
    QString seOperUexx, seOperUbat, seTmExx, seTmEbat;   // interval indices 0..6 as text
    QString seCorTime;       // -9..9, read only on the device
    QString cbSpeed;         // an entry of ControllerSpeeds
    QString lePass;          // decimal password written by write item 0
    // Measurements
    QString leUcontr, leTcontr, leUexx, Ubat;
    QString leCurSost, leOldSost;   // eight hex digits
    // Grids as [column][row]; row 0 and column 0 are the titles the window sets.
    std::array<std::array<QString, kCurParamRows>, kCurParamCols> sgCurParam{};
    std::array<std::array<QString, kArcRows>, kArcCols> sgArc{};
    // The address pool and the state bytes as read (items 3 and 4), each
    // padded with zero bytes to 32; the sensor loop picks its sensors by them.
    QByteArray AddressPool = QByteArray(kPoolBytes, '\0');
    QByteArray SensorStates = QByteArray(kPoolBytes, '\0');
};

ControllerView& YmcView();
// Back to the state of a freshly opened window (password left empty).
void ResetControllerView();

// What the controller window supplies to the engine.
struct ControllerViewHooks {
    // The model changed: show it.
    std::function<void()> viewChanged;
    // Copy the controls into the model (before a write and before the
    // parameter records are stored).
    std::function<void()> collectView;
    // A controller step window closed: the archive grids are shown again and
    // the special grid hidden.
    std::function<void()> stepWindowClosed;
};
ControllerViewHooks& YmcHook();

// Calls the hooks when set.
void ControllerViewChanged();
void CollectControllerView();

// The two items of cbWinterSummer in the interface language.
QString ControllerOnText();
QString ControllerOffText();
