#pragma once
// A Hayes-compatible dial-up or GSM modem behind a pseudo-terminal, on the
// Qt event loop.  In command mode it answers AT command lines; a dialled
// number gives the result set for it; after CONNECT the bytes pass to and
// from the far end (another simulator, or anything with bytes in and out)
// until "+++" framed by the guard time, a hang-up or a lost carrier.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "sim/lib/ModemAt.h"
#include "sim/lib/PtyLine.h"
#include "sim/lib/SimFaults.h"

namespace sim {

class ClassicSim;
class NewCorrSim;

class ModemSim : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Command,         // no call
        Dialling,        // waiting for the far end
        Online,          // in a call, bytes pass to the far end
        OnlineCommand,   // in a call, escaped to commands ("+++")
    };

    explicit ModemSim(QObject* parent = nullptr);

    bool start(QString* error = nullptr);
    void stop();
    QString portPath() const { return m_line.slavePath(); }
    PtyLine& line() { return m_line; }

    // Faults spoil the result codes (the command line is the "request" a
    // rule may aim at); the modem's state changes as without them.
    FaultSet& faults() { return m_faults; }
    void addFault(const FaultRule& rule) { m_faults.add(rule); }
    // Switched off: no echo, no result, nothing at all.
    void setDead(bool dead) { m_dead = dead; }
    bool dead() const { return m_dead; }

    // The factory profile, which AT&F and ATZ return to; also the current
    // setting.  ATS12 changes the current guard time only.
    void setGuardTime(int ms);
    void setDialDelay(int ms) { m_dialDelayMs = ms; }
    int guardTime() const { return m_guardMs; }
    void setIdentification(const QByteArray& text) { m_ident = text; }

    // What dialling a number gives; numbers compare by their digits
    // (DialedNumber).  Unlisted numbers give the default, CONNECT 9600.
    void setNumber(const QString& number, const DialOutcome& outcome);
    void setDefaultOutcome(const DialOutcome& outcome) { m_defaultOutcome = outcome; }
    DialOutcome outcomeFor(const QString& number) const;

    // The far end of a call: `toPeer` takes what the program sends in data
    // mode; the peer's answer comes back through fromPeer().  No peer: the
    // data is dropped.
    void setPeer(std::function<void(const QByteArray&)> toPeer) { m_toPeer = std::move(toPeer); }
    void fromPeer(const QByteArray& bytes, int delayMs = 0, int byteGapMs = 0);

    // The far end hangs up: NO CARRIER, back to command mode.  False when
    // there was no call.
    bool dropCarrier();
    // The carrier is lost once `bytes` more bytes of the far end's data
    // have gone out (0: before the next byte).
    void loseCarrierAfter(int bytes) { m_lossAfter = bytes; }
    // An incoming call rings once.
    void ring();

    Mode mode() const { return m_mode; }
    bool inCall() const { return m_mode == Mode::Online || m_mode == Mode::OnlineCommand; }
    bool echo() const { return m_echo; }
    bool verbose() const { return m_verbose; }
    QString lastNumber() const { return m_lastNumber; }
    int commands() const { return m_commands; }   // AT command lines taken

signals:
    // A command line taken (also the escape "+++" once its guard time is over).
    void command(const QByteArray& line);
    // A result (with any information text before it) for `line`, or an
    // unasked one (line empty: NO CARRIER, RING); `reply` is empty when
    // nothing went out.
    void answered(const QByteArray& line, const QByteArray& reply, const QStringList& notes);
    void bridged(const QByteArray& bytes, bool toPeer);
    void ignored(const QByteArray& bytes, const QString& why);

private:
    void onReceived(const QByteArray& bytes);
    int takeCommandBytes(const QByteArray& bytes, int from);
    void takeData(const QByteArray& bytes);
    void escapeGuardOver();
    void takeLine(const QByteArray& line, bool tooLong);
    void runLine(const QByteArray& line);
    enum class Step {
        Next,       // go on with the line
        Last,       // OK, and the rest of the line is ignored
        Answered,   // the command answers for itself (dial, online)
        Fail,       // ERROR
    };
    Step runCommand(const AtCommand& c, const QByteArray& line, QByteArray& text);
    Step runRegister(const AtCommand& c, QByteArray& text);
    Step runExtended(const AtCommand& c, QByteArray& text);
    Step dial(const AtCommand& c, const QByteArray& line);
    void dialOver();
    void goOnline(int speed, const QByteArray& line, const QByteArray& text, const QStringList& notes = {});
    void hangUp();
    void resetProfile();
    void sendData(const QByteArray& bytes);
    void respond(const QByteArray& line, const QByteArray& infoText, std::optional<ModemResult> result,
                 const QStringList& notes = {});
    QByteArray infoLine(const QByteArray& text) const;
    QByteArray resultBytes(ModemResult r) const;

    PtyLine m_line;
    FaultSet m_faults;
    bool m_dead = false;
    Mode m_mode = Mode::Command;

    // Current setting.
    bool m_echo = true;
    bool m_verbose = true;
    bool m_quiet = false;
    int m_guardMs = 1000;
    std::array<int, 256> m_sreg{};
    // Factory profile.
    int m_factoryGuardMs = 1000;
    int m_dialDelayMs = 2000;
    QByteArray m_ident = "SORN-SIM HAYES MODEM";

    QHash<QString, DialOutcome> m_numbers;
    DialOutcome m_defaultOutcome;

    QByteArray m_lineBuf;
    bool m_lineTooLong = false;
    bool m_skipLf = false;
    int m_commands = 0;

    QTimer m_dialTimer;
    QByteArray m_dialLine;
    DialOutcome m_dialOutcome;
    QString m_lastNumber;
    int m_speed = 0;

    std::function<void(const QByteArray&)> m_toPeer;
    QElapsedTimer m_sinceData;   // since the last data byte from the program
    QElapsedTimer m_sincePlus;
    int m_plus = 0;              // escape characters held back
    QTimer m_escapeTimer;
    int m_lossAfter = -1;
};

// Dials `number` on the modem's line from a descriptor of its own, as the
// program's modem dialog would, and reads the answer off: the call is up
// and the line quiet for the program that opens the port next.  False when
// no CONNECT came within `timeoutMs`.
bool DialFromLine(ModemSim& modem, const QByteArray& number, int timeoutMs = 5000);

// The classic corrector as the far end of the modem's calls; it keeps its
// own fault switches.
void BridgeToClassic(ModemSim& modem, ClassicSim& corrector);
// The newer corrector likewise: pages and streams over a modem call.
void BridgeToNewCorr(ModemSim& modem, NewCorrSim& corrector);

}  // namespace sim
