#pragma once
// Windows port names on Linux.  "COMn" is the link <program folder>/Ports/COMn
// when that entry exists (tests and simulators point it at a pseudo-terminal),
// else the n-th on-board port /dev/ttyS<n-1>.

#include <QString>

// n of a name "COMn" (letters in any case, n >= 1); 0 for any other name.
int ComPortNumber(const QString& name);

// <programDir>/Ports/COMn; programDir may or may not end with "/".
QString ComPortLinkPath(const QString& programDir, int n);

// The folder of the on-board ports: /dev, or the folder that the environment
// variable SORN_DEV_DIR names.  The tests name one without devices, so that
// no test reaches the serial ports of the machine it runs on.
QString OnBoardPortFolder();

// The device path of a port name; empty when the name is not "COMn".  A
// dangling link still wins, so that a stopped simulator never lets the name
// fall through to a real port.  Without a link: <devFolder>/ttyS<n-1>.
QString ResolveComPort(const QString& name, const QString& programDir,
                       const QString& devFolder = QStringLiteral("/dev"));

// Whether path (links followed) is a serial device that is there: a
// pseudo-terminal, a UART that the kernel found, or a hardware-backed tty such
// as a USB adapter.  Decided from stat and sysfs without opening the device,
// so no DTR is raised and a port held open elsewhere still counts.  sysRoot is
// the sysfs mount; tests give a made-up tree.  The sysfs verdict is kept per
// device number, so that the ask before every send is one stat of the path;
// a device that goes away is missing at the next ask.
bool IsSerialDevicePresent(const QString& path, const QString& sysRoot = QStringLiteral("/sys"));

