#pragma once
// Programming a classic corrector with a parameter set saved earlier: the
// set is loaded into the corrector window, the configurator access is opened
// with its password, the identification must name the same line of
// correctors, and then 38 steps write the parameters one after another, the
// clock last.  Each write acknowledgement starts the next step; steps that do
// not apply to the loaded corrector's line are skipped.  The window TfPrPar
// (classic/PrParForm.h) sits on top.

#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr int PrParLastStep = 37;

struct PrParState {
    int PrParStep = 0;   // the step in work, 0..37
    // Model flags of the loaded set (T, 1.02, 1.01 and 2.01 lines), kept
    // when the write starts: the identification clears the window's own.
    bool ModelT = false, Model102 = false, Model101 = false, Model201 = false;
    bool failed = false; // a step's value could not be built: the sequence stopped
    // The window's own fields: meter reading and total standard volume to
    // program, date "dd.MM.yy" and time "HH:mm" for the clock.
    QString meterText, vsumStdText, dateText, timeText;
    QString progressText;   // Label_NameParam
};
PrParState& PrPar();
void ResetPrParState();

// The four line flags of the corrector in the window are kept for the write.
void KeepParamSetModel();
// The identified corrector is of the kept line.
bool ParamSetModelMatches();

// Parameter number, caption and skip rule of a step.
int PrParStepParam(int step);
QString PrParStepCaption(int step);
bool PrParStepSkipped(int step);
// The four bytes of a step's value (the 32 characters of a text), built from
// the window's field without a range check; nothing, after its message, when
// the field holds no value of its kind.
std::optional<QByteArray> PrParStepValue(int step);

// Performs the current step: true when a write was sent, false when the step
// is skipped (or, with `failed` set, when its value could not be built).
bool WriteParamSetStep();
// After the last step: the message, routing and access closed.
void FinishParamSetWrite();

// "Пароль": with parameters in the window, the configurator password goes to
// parameter 53 as a one-parameter write; true when the write was sent.
bool OpenConfiguratorAccess(const QString& password);

// The text the configurator-password field starts with: an installation
// setting kept in Work/ParolCf.000 (first line), written with the shipped
// "2958" when missing.
inline constexpr char ConfiguratorPasswordFileRel[] = "Work/ParolCf.000";
QString ConfiguratorPasswordDefault();
