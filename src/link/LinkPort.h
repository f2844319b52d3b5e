#pragma once
// The classic link port (open, close, re-initialisation after a failure), the
// port lists, and the getters that pick the newer-device line's port, speed,
// time-out and repeats from the link settings.

#include <QString>
#include <QStringList>

// Opens the port named in the active component.  A missing port or a port
// that does not open sets ExchAbort and answers false; with showError the
// failure is reported (a box, or the polling log while a poll runs).
bool OpenLinkPort(bool showError);
// Repeats, speed, reply time-out and port name from the link settings, then
// OpenLinkPort(true).
bool OpenLinkFromSettings();
// Closes the link port after an exchange, unless the exchange was abandoned.
void CloseLinkPort();
// Closes the port and shows the port-initialisation window.
void ReinitPortModal();
// After a failed classic exchange, when the line is a cable.
void ResetPortAfterFailure();
// The "reset при аварии " box.
bool ResetPortOnFailure();

QString GetLinkPortName();
QString GetNewCorrPortName();
QString GetNewCorrSpeed();
int GetNewCorrTimeout();
int GetNewCorrRepeats();
int GetNewCorrReadTimeout();
// GprsLink from the chosen phone-book line: its comment after "//" starts with "$G".
void DetectGprsLink(const QString& bookLine);

// The newer-device speed list for the component the settings choose.
QStringList NewCorrSpeedList();
// Finds the present ports and hands them to port list `target` (1..6).
void EnumComPorts(int target);

// The pause before every send, from the write time-out box of the classic or
// the newer-device panel.
void SetSendDelay(bool newProtocol);

// The modem hang-up count of the break-time box.
quint16 BreakTimeTicks();
