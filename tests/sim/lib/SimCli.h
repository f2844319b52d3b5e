#pragma once
// The `sorn-sim` command: `sorn-sim KIND --port COMn [options]` runs one
// device simulator for a person, with `<program folder>/Ports/COMn` pointing
// at its pseudo-terminal.  Further device kinds are further entries of
// SimKinds().

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

#include "sim/lib/ModemAt.h"
#include "sim/lib/ModuleSim.h"
#include "sim/lib/SimFaults.h"

namespace sim {

struct SimOptions {
    QString kind;
    QString port;            // "COMn"
    QString programFolder;   // default: $SORN_HOME, else the current folder
    int days = 3;
    QDateTime end;           // the newest hourly record (invalid: the current hour)
    int address = 1;
    quint32 serial = 4321;
    QString ident;           // the module's or transfer unit's identification (empty: its own)
    int zones = 2;           // the transfer unit's zones that hold a corrector image
    std::vector<FaultRule> faults;
    QStringList faultTexts;
    // The modem: the device behind it ("classic", "echo" or "none"), its
    // number table ("*" for every other number), the faults of that device,
    // the switched-off modem, and the time a dial takes.
    QString bridge = QStringLiteral("classic");
    std::vector<std::pair<QString, DialOutcome>> numbers;
    std::vector<FaultRule> bridgeFaults;
    QStringList bridgeFaultTexts;
    bool dead = false;
    int dialDelayMs = 2000;
    // The newer corrector: a page file to serve in place of the built
    // image, and a file to write the served image to.
    QString image;
    QString saveImage;
    // The passport's first configuration word; unset: the device's own
    // (0x0011 for the corrector, 0x0070 for a telemechanics unit).
    std::optional<int> config;
    QString device;   // empty: a corrector; "tm-g" or "tm-tmas": a telemechanics unit
    // The telemechanics unit (kind "telemech"): its edition, 8 or the
    // household 4, 5, 6, and in edition 8 its variant, "g" or "tmas".
    int edition = 8;
    QString variant = QStringLiteral("g");
    // Its writer faults: codes whose writes it refuses (code, exception),
    // and the write frames after which its line is dead (-1: never).
    std::vector<std::pair<int, int>> refuseCodes;
    int silentAfterWrites = -1;
    // Its parameter side: the access level it starts with, the number its
    // five passwords hold, the valve's travel time, a valve that never
    // moves, a valve standing open at the start.
    int passwordLevel = 0;
    quint32 password = 0;
    int valveDelayS = 6;
    bool valveStuck = false;
    bool valveOpen = false;
    // Calibration permission (classic and newer corrector): the permission
    // word the device takes (unset: any), the device refusing every one, and
    // a classic corrector that does not allow calibration by itself.
    std::optional<int> calibrationWord;
    bool calibrationRefuse = false;
    bool calibrationLocked = false;
    // The module: its type code, the unlock check's numbers in place of
    // Work/TixVar.000, whether it sits behind a modem, the day of its task
    // archive (invalid: today) and the server states of its records.
    int moduleType = 1;
    std::optional<UnlockRule> unlockRule;
    bool behindModem = false;
    QDate taskDate;
    int taskServer1 = 1, taskServer2 = 2;
    bool help = false;
};

struct SimKind {
    QString name;
    QString summary;
    // Starts the device under `owner`, logging to `out`; answers the path of
    // the pseudo-terminal the program is to open.
    std::function<std::optional<QString>(const SimOptions&, QObject* owner, QTextStream& out, QString* error)> start;
};

const std::vector<SimKind>& SimKinds();
QString SimUsage();
// `args` without the program name.
std::optional<SimOptions> ParseSimArgs(const QStringList& args, QString* error);
QString PortLinkPath(const SimOptions& o);

// Points `linkPath` at `target`, replacing an older link (never a file);
// removes the link again when destroyed, if it still points at `target`.
class PortLink {
public:
    PortLink() = default;
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;
    ~PortLink();
    bool make(const QString& linkPath, const QString& target, QString* error);
    void remove();

private:
    QString m_link, m_target;
};

// Runs until SIGINT or SIGTERM; SIGUSR1 asks the device for its unasked
// notice where it has one, and makes the modem lose its carrier.
int RunSim(const SimOptions& o, QTextStream& out, QTextStream& err);

}  // namespace sim
