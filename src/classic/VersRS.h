#pragma once
// Connect and identify: the identification block of a classic corrector is
// read twice and taken only when both reads agree; then the model letter and
// firmware are checked.  A step machine on Corr().VersRSStep, one step per
// call; the identify window TfVersRS calls it from its timer.

#include <QString>
#include <functional>

class QTimer;

// Disagreeing identifications start again this often; then the read ends
// with an exchange error.
inline constexpr int MaxIdentRestarts = 5;

// One step.  `dispatch` starts the read of the chosen kind (read mode 1).
void ConnectIdentifyStep(const std::function<void()>& dispatch);
// True when the classic corrector in the version field is accepted.
bool CheckCorrVersion();
// The stop keys or button of the identify window: the exchange is dropped.
void StopIdentify();

// Text of a disagreeing identification in the interface language.
QString IdentMismatchText();

// tStartNewC: 100 ms, one tick, hands a newer-family device to its reader.
QTimer& NewCorStartTimer();
