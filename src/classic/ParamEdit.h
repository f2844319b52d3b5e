#pragma once
// Editing a programmable parameter in its field of the corrector window: the
// common Enter routine (check, confirm and write, or read back a field the
// access level locks), the table of fields with their parameter numbers and
// value conversions, the colour of a field while the user types, F5 through
// the parameter notebook, the date and time defaults and the display units
// of the two pressure fields.  It works on the window's fields as CorrWin()
// holds them; the window's key and click handlers call it.

#include <QString>
#include <functional>

// Key codes as the handlers pass them: the virtual codes of the keys that
// act, anything else as VkOther.
constexpr int VkEnter = 13;
constexpr int VkF5 = 116;
constexpr int VkOther = 1;

// The parameter notebook's pages, 0..8, and its component name.
constexpr int ParamNotebookPages = 9;
inline const QString ParamNotebook = QStringLiteral("TabbedNotebook1");

// Services of the program block above the classic folder.
struct ParamEditHooks {
    // The clock correction as the corrector takes it (the sign turned round
    // for the early serial numbers); unset: the plain number.
    std::function<QString(int correction)> clockCorrectionText;
};
ParamEditHooks& ParamEditHook();

// The key-down routine of every parameter field (key in and out).
void ParamEditEnter(int& key, const QString& value, const QString& caption, int n);
// F5 turns the parameter notebook one page on (after the last page, the first).
bool HandleParamPageKey(int key);

// The parameter of a field of the corrector window; 0 for a field that is none.
int FieldParam(const QString& field);
// A key pressed in a field: the field's length checks, its value and caption,
// then ParamEditEnter.  A key refused by a length check comes back as 0.
void ParamFieldKeyDown(const QString& field, int& key);
// A key released in a field: the colour of a numeric field, the defaults of
// the date and time fields.
void ParamFieldKeyUp(const QString& name);

// A pressure unit button (RadioButton1..6) chosen by click, mouse-up or key-up:
// the button is checked and the pressure field rewritten from its kept value.
void PressureUnitChosen(const QString& button);
// The thermo-converter type is display-only: a click puts the type read back.
void ThermoTypeClicked();
