/*
 * Plays the modem as a state machine around m_mode. Bytes from the line enter at onReceived, which
 * hands them by mode to the command-line reader or to the data path towards the peer. A finished
 * line is parsed whole and run command by command, and its answer leaves through respond, where
 * the off switch, quiet mode and the fault rules apply; echo and call data go to the line
 * directly. Two single-shot timers finish a dial and confirm an escape, so the event loop has to
 * run for either to happen. The functions at the end dial from a second descriptor and attach a
 * corrector as the peer.
 */
#include "sim/lib/ModemSim.h"

#include <QCoreApplication>
#include <QPointer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "sim/lib/ClassicSim.h"
#include "sim/lib/NewCorrSim.h"

namespace sim {

namespace {

// Counts the "AT" but not the closing CR. A longer line is read to its end and then refused as a
// whole.
constexpr int kMaxLine = 255;
const QByteArray kRevision = "SORN-SIM 1.0";

// Basic commands the modem takes, with the highest value each accepts.
struct BasicInfo {
    const char* name;
    int max;
};

// An entry without a branch in runCommand, such as L or X, is accepted with OK and changes
// nothing. A value above the maximum gives ERROR, so "X4" passes and "X5" fails.
const BasicInfo kBasic[] = {
    {"A", 0}, {"B", 1}, {"E", 1}, {"H", 1}, {"I", 9}, {"L", 3}, {"M", 3}, {"N", 1}, {"O", 1},
    {"P", 0}, {"Q", 1}, {"T", 0}, {"V", 1}, {"W", 2}, {"X", 4}, {"Y", 1}, {"Z", 1},
    {"&C", 2}, {"&D", 3}, {"&F", 0}, {"&K", 6}, {"&Q", 6}, {"&S", 1}, {"&V", 1}, {"&W", 1}, {"&Y", 1},
};

// Extended commands of a GSM modem, with the line a query or a bare command
// answers; a setting ("=...") is simply taken.
struct ExtendedInfo {
    const char* name;
    const char* text;
};

const ExtendedInfo kExtended[] = {
    {"+CSQ", "+CSQ: 21,0"},  {"+CREG", "+CREG: 0,1"}, {"+CPIN", "+CPIN: READY"},
    {"+CBST", "+CBST: 7,0,1"}, {"+CGMI", "SORN-SIM"}, {"+CGMM", "GSM MODEM"},
};

// S registers after AT&F; S12 follows the guard time.
void DefaultRegisters(std::array<int, 256>& s)
{
    // Of the registers in this array, S2 alone steers the modem, as the escape character of the
    // data path; the others are stored and read back. S12 is answered from the guard time, not
    // from its slot.
    s.fill(0);
    s[2] = '+';   // escape character
    s[3] = '\r';
    s[4] = '\n';
    s[5] = 8;
    s[6] = 2;
    s[7] = 50;
    s[8] = 2;
    s[9] = 6;
    s[10] = 14;
    s[11] = 95;
}

bool IsA(char c) { return c == 'A' || c == 'a'; }
bool IsT(char c) { return c == 'T' || c == 't'; }

}  // namespace

ModemSim::ModemSim(QObject* parent) : QObject(parent)
{
    m_dialTimer.setSingleShot(true);
    m_escapeTimer.setSingleShot(true);
    // Qt's default coarse timers may be off by about five percent, which would blur the guard
    // time.
    m_escapeTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_dialTimer, &QTimer::timeout, this, &ModemSim::dialOver);
    QObject::connect(&m_escapeTimer, &QTimer::timeout, this, &ModemSim::escapeGuardOver);
    QObject::connect(&m_line, &PtyLine::received, this, &ModemSim::onReceived);
    // Fills the registers, which start as zeros; without this the escape character would be a NUL
    // byte.
    resetProfile();
}

bool ModemSim::start(QString* error) { return m_line.open(error); }

// Ends a dial or a call without a result code, unlike dropCarrier.
void ModemSim::stop()
{
    m_dialTimer.stop();
    m_escapeTimer.stop();
    m_mode = Mode::Command;
    m_line.close();
}

void ModemSim::setGuardTime(int ms) { m_factoryGuardMs = m_guardMs = ms; }

void ModemSim::setNumber(const QString& number, const DialOutcome& outcome)
{
    // Keyed by the filtered number, so "0123-456" and "0123 456" are one entry and the later
    // setting replaces the earlier.
    m_numbers.insert(DialedNumber(number.toLatin1()), outcome);
}

DialOutcome ModemSim::outcomeFor(const QString& number) const
{
    return m_numbers.value(DialedNumber(number.toLatin1()), m_defaultOutcome);
}

// Touches settings only. The call, the number table and the faults stay, so a command that should
// also end the call must hang up itself, as Z does.
void ModemSim::resetProfile()
{
    m_echo = true;
    m_verbose = true;
    m_quiet = false;
    m_guardMs = m_factoryGuardMs;
    DefaultRegisters(m_sreg);
}

void ModemSim::onReceived(const QByteArray& bytes)
{
    if (m_dead) {
        emit ignored(bytes, QStringLiteral("modem off"));
        return;
    }
    int i = 0;
    // One chunk may span modes: after "ATD123" and its CR the remaining bytes meet the new mode on
    // the next turn. takeCommandBytes consumes at least one byte, so the loop advances.
    while (i < bytes.size()) {
        switch (m_mode) {
        case Mode::Command:
        case Mode::OnlineCommand:
            i = takeCommandBytes(bytes, i);
            break;
        case Mode::Dialling:
            // The CR has already started the dial when its LF arrives; without this test the LF
            // would break off the dial it belongs to.
            if (m_skipLf && bytes[i] == '\n') {   // the LF of a CR LF ended dial line
                m_skipLf = false;
                ++i;
                break;
            }
            // Any byte from the program breaks the dial off.
            m_dialTimer.stop();
            // The mode changes before respond, so a slot on the answered signal sees the modem
            // back in command mode. The breaking bytes are dropped, not read as a new command.
            m_mode = Mode::Command;
            emit ignored(bytes.mid(i), QStringLiteral("breaks the dial off"));
            respond(m_dialLine, {}, ModemResult::NoCarrier, {QStringLiteral("dial broken off")});
            return;
        case Mode::Online:
            m_skipLf = false;
            takeData(bytes.mid(i));
            return;
        }
    }
}

// Collects bytes into m_lineBuf, which survives between calls, so a line may arrive in pieces.
// Returns the index of the first byte not consumed, which lies before the end when a line started
// a dial or a call.
int ModemSim::takeCommandBytes(const QByteArray& bytes, int from)
{
    QByteArray echoed;
    int i = from;
    while (i < bytes.size()) {
        const char c = bytes[i++];
        const bool lfOfCrLf = m_skipLf && c == '\n';
        m_skipLf = false;
        if (lfOfCrLf)
            continue;   // neither echoed nor part of the next line
        echoed += c;
        if (c == '\r') {
            // The echo goes out before the line runs, so it precedes the result, and "ATE0" is
            // itself still echoed.
            if (m_echo)
                m_line.send(echoed);
            echoed.clear();
            const QByteArray line = m_lineBuf;
            const bool tooLong = m_lineTooLong;
            m_lineBuf.clear();
            m_lineTooLong = false;
            // Set before the line runs, because a dial relies on it and goOnline clears it.
            m_skipLf = true;
            takeLine(line, tooLong);
            if (m_mode != Mode::Command && m_mode != Mode::OnlineCommand)
                return i;   // the rest belongs to the dial or the call
            continue;
        }
        // Bytes before "AT" are not part of a command line.
        if (m_lineBuf.isEmpty()) {
            if (IsA(c))
                m_lineBuf = QByteArray(1, c);
        } else if (m_lineBuf.size() == 1) {
            // In "AATE0" the second A replaces the first, so the T still completes the prefix.
            // Another byte restarts the search.
            if (IsT(c))
                m_lineBuf += c;
            else if (!IsA(c))
                m_lineBuf.clear();
        } else if (m_lineBuf.size() < kMaxLine) {
            m_lineBuf += c;
        } else {
            m_lineTooLong = true;
        }
    }
    // Echoes an unfinished line at once, so a program that sends single characters sees each come
    // back.
    if (m_echo && !echoed.isEmpty())
        m_line.send(echoed);
    return i;
}

void ModemSim::takeLine(const QByteArray& line, bool tooLong)
{
    if (line.size() < 2)
        return;   // no "AT": nothing to answer
    // Overlong lines and lines with syntax errors count too. A bare "AT" is a valid line without
    // commands and gets OK.
    ++m_commands;
    emit command(line);
    if (tooLong)
        respond(line, {}, ModemResult::Error, {QStringLiteral("line too long")});
    else
        runLine(line);
}

void ModemSim::runLine(const QByteArray& line)
{
    const std::optional<std::vector<AtCommand>> commands = ParseAtCommands(line.mid(2));
    if (!commands) {
        respond(line, {}, ModemResult::Error);
        return;
    }
    // Information text of the whole line gathers here and goes out in front of one final result:
    // "ATI0I3" gives two texts and a single OK.
    QByteArray text;
    for (const AtCommand& c : *commands) {
        switch (runCommand(c, line, text)) {
        case Step::Next:
            continue;
        case Step::Last:
            break;
        case Step::Answered:
            return;
        case Step::Fail:
            // Commands before the failing one keep their effect: "ATE0X9" turns the echo off and
            // then answers ERROR.
            respond(line, text, ModemResult::Error);
            return;
        }
        // The break inside the switch leaves only the switch; this one ends the loop for
        // Step::Last.
        break;
    }
    respond(line, text, ModemResult::Ok);
}

ModemSim::Step ModemSim::runCommand(const AtCommand& c, const QByteArray& line, QByteArray& text)
{
    if (c.name.startsWith('+'))
        return runExtended(c, text);
    if (c.name == "S")
        return runRegister(c, text);
    if (c.name == "D")
        return dial(c, line);
    const auto info = std::find_if(std::begin(kBasic), std::end(kBasic),
                                   [&](const BasicInfo& b) { return c.name == b.name; });
    // A missing number counts as 0, so "ATE" means "ATE0".
    const int v = qMax(c.number, 0);
    if (info == std::end(kBasic) || v > info->max)
        return Step::Fail;
    if (c.name == "E") {
        m_echo = v == 1;
    } else if (c.name == "V") {
        // respond reads this flag when the line ends, so "ATV0" is already answered in numeric
        // form. In the same way "ATQ1" silences its own OK.
        m_verbose = v == 1;
    } else if (c.name == "Q") {
        m_quiet = v == 1;
    } else if (c.name == "H") {
        if (inCall())
            hangUp();
    } else if (c.name == "Z") {
        if (inCall())
            hangUp();
        resetProfile();
        // Z drops the rest of the line, while &F lets it go on: "AT&FE0" ends with the factory
        // profile but no echo.
        return Step::Last;
    } else if (c.name == "&F") {
        resetProfile();
    } else if (c.name == "I") {
        // Values other than 0 and 3 are accepted without any text.
        if (v == 0)
            text += infoLine(m_ident);
        else if (v == 3)
            text += infoLine(kRevision);
    } else if (c.name == "O") {
        if (!inCall()) {
            respond(line, text, ModemResult::NoCarrier);
            return Step::Answered;
        }
        // Returns to the held call with the speed it was dialled at; goOnline sends the CONNECT,
        // so runLine must not add an OK.
        goOnline(m_speed, line, text);
        return Step::Answered;
    } else if (c.name == "A") {   // nobody is calling in
        respond(line, text, ModemResult::NoCarrier);
        return Step::Answered;
    }
    return Step::Next;
}

ModemSim::Step ModemSim::runRegister(const AtCommand& c, QByteArray& text)
{
    // Keeps the index inside the 256 registers. It can't be negative, as the parser refuses an S
    // without a number.
    if (c.number > 255)
        return Step::Fail;
    if (c.argument == "?") {
        // The guard time is clamped to what a register holds: 1000 ms reads as "050", and 6000 ms
        // would be 300 and reads as "255".
        const int v = c.number == 12 ? qBound(0, m_guardMs / 20, 255) : m_sreg[c.number];
        text += infoLine(QByteArray::number(v).rightJustified(3, '0'));
    } else if (c.argument.startsWith('=')) {
        const int v = c.argument.mid(1).toInt();
        if (v > 255)
            return Step::Fail;
        m_sreg[c.number] = v;
        if (c.number == 12)
            m_guardMs = v * 20;   // S12 counts fiftieths of a second
    }
    return Step::Next;
}

ModemSim::Step ModemSim::runExtended(const AtCommand& c, QByteArray& text)
{
    const auto info = std::find_if(std::begin(kExtended), std::end(kExtended),
                                   [&](const ExtendedInfo& e) { return c.name == e.name; });
    if (info == std::end(kExtended))
        return Step::Fail;
    // "=?" begins with '=' as well, so it gets OK without text.
    if (!c.argument.startsWith('='))
        text += infoLine(info->text);
    return Step::Next;
}

ModemSim::Step ModemSim::dial(const AtCommand& c, const QByteArray& line)
{
    const QString number = DialedNumber(c.argument);
    // A held call has to be hung up before a new dial, and a dial string without digits, '*', '#'
    // or '+' is refused.
    if (inCall() || number.isEmpty())
        return Step::Fail;
    m_lastNumber = number;
    m_dialLine = line;
    // Copied at the start, so changing the number table during the delay doesn't alter this dial.
    m_dialOutcome = outcomeFor(number);
    m_mode = Mode::Dialling;
    // Without the timer a silent dial stays in Dialling until a byte arrives or stop() is called.
    if (!m_dialOutcome.silent)
        m_dialTimer.start(m_dialDelayMs);
    // Nothing has been sent yet; the result follows from dialOver, or from onReceived when a byte
    // breaks the dial off.
    return Step::Answered;
}

void ModemSim::dialOver()
{
    if (m_mode != Mode::Dialling)
        return;
    const QStringList notes{QStringLiteral("number %1: %2").arg(m_lastNumber, DialOutcomeName(m_dialOutcome))};
    if (m_dialOutcome.result == ModemResult::Connect) {
        goOnline(m_dialOutcome.speed, m_dialLine, {}, notes);
        return;
    }
    m_mode = Mode::Command;
    respond(m_dialLine, {}, m_dialOutcome.result, notes);
}

void ModemSim::goOnline(int speed, const QByteArray& line, const QByteArray& text, const QStringList& notes)
{
    // Set before respond, because resultBytes puts it behind CONNECT.
    m_speed = speed;
    m_mode = Mode::Online;
    m_plus = 0;
    m_skipLf = false;
    // The silence before an escape is measured from here, so "+++" sent right after CONNECT is
    // still data.
    m_sinceData.start();
    respond(line, text, ModemResult::Connect, QStringList(notes) << QStringLiteral("data mode"));
}

// Changes state without answering; the caller sends OK, NO CARRIER or whatever fits.
void ModemSim::hangUp()
{
    m_mode = Mode::Command;
    m_plus = 0;
    m_escapeTimer.stop();
}

// Holds back up to three escape characters that follow a silence of at least the guard time, and
// forwards everything else. With 1000 ms, a pause and then "+++" sends nothing to the peer and
// starts the timer; escapeGuardOver decides when the silence after it is over.
void ModemSim::takeData(const QByteArray& bytes)
{
    const bool escapes = m_sreg[2] <= 127;   // above 127 the escape is off
    const char esc = char(m_sreg[2]);
    QByteArray out;
    for (const char c : bytes) {
        if (m_plus > 0) {
            // Each further escape character must come within the guard time of the one before.
            if (c == esc && m_plus < 3 && m_sincePlus.elapsed() <= m_guardMs) {
                ++m_plus;
                m_sincePlus.start();
                continue;
            }
            // Held characters go out ahead of the byte that broke the sequence, so "++a" reaches
            // the peer unchanged. Restarting m_sinceData also keeps that byte from opening a new
            // escape while the guard time is above 0.
            out += QByteArray(m_plus, esc);   // not an escape after all
            m_plus = 0;
            m_sinceData.start();
        }
        if (escapes && c == esc && m_sinceData.elapsed() >= m_guardMs) {
            m_plus = 1;
            m_sincePlus.start();
            continue;
        }
        out += c;
        m_sinceData.start();
    }
    // Restarted for each chunk that leaves characters held, so the closing silence counts from the
    // latest one.
    if (m_plus > 0)
        m_escapeTimer.start(m_guardMs);
    else
        m_escapeTimer.stop();
    sendData(out);
}

void ModemSim::escapeGuardOver()
{
    if (m_mode != Mode::Online || m_plus == 0)
        return;
    if (m_plus == 3) {
        m_plus = 0;
        m_mode = Mode::OnlineCommand;
        const QByteArray escape(3, char(m_sreg[2]));
        emit command(escape);
        respond(escape, {}, ModemResult::Ok, {QStringLiteral("command mode, call held")});
        return;
    }
    // One or two characters followed by silence were plain data and go out late, in the form they
    // were typed.
    const QByteArray held(m_plus, char(m_sreg[2]));
    m_plus = 0;
    m_sinceData.start();
    sendData(held);
}

void ModemSim::sendData(const QByteArray& bytes)
{
    // Happens when the whole chunk was held back as a possible escape.
    if (bytes.isEmpty())
        return;
    if (!m_toPeer) {
        emit ignored(bytes, QStringLiteral("no device behind the modem"));
        return;
    }
    // Emitted before the call, so that a log shows the request ahead of an answer the peer gives
    // at once.
    emit bridged(bytes, true);
    m_toPeer(bytes);
}

void ModemSim::fromPeer(const QByteArray& bytes, int delayMs, int byteGapMs)
{
    if (bytes.isEmpty())
        return;
    if (m_dead || m_mode != Mode::Online) {
        emit ignored(bytes, m_mode == Mode::OnlineCommand ? QStringLiteral("far end's data while in command mode")
                                                          : QStringLiteral("far end's data without a call"));
        return;
    }
    QByteArray part = bytes;
    // Decided before the counter shrinks. With 10 bytes left, a chunk of 6 passes and leaves 4;
    // the next chunk of 6 is cut to 4 and the carrier drops. At 0 nothing more passes; -1 means no
    // loss is planned.
    const bool lose = m_lossAfter >= 0 && m_lossAfter <= bytes.size();
    if (m_lossAfter >= 0) {
        part = bytes.left(m_lossAfter);
        m_lossAfter -= int(part.size());
    }
    if (!part.isEmpty()) {
        m_line.send(part, delayMs, byteGapMs);
        emit bridged(part, false);
    }
    if (lose) {
        // Disarmed, so the next call isn't cut as well.
        m_lossAfter = -1;
        dropCarrier();
    }
}

bool ModemSim::dropCarrier()
{
    if (!inCall())
        return false;
    hangUp();
    respond({}, {}, ModemResult::NoCarrier, {QStringLiteral("carrier lost")});
    return true;
}

void ModemSim::ring()
{
    // While dialling or in a call the ring is dropped without a signal.
    if (m_mode == Mode::Command)
        respond({}, {}, ModemResult::Ring, {QStringLiteral("incoming call")});
}

// The numeric form lacks the leading CR LF: register text "050" is framed on both sides after V1
// and only closed by CR LF after V0.
QByteArray ModemSim::infoLine(const QByteArray& text) const
{
    return m_verbose ? "\r\n" + text + "\r\n" : text + "\r\n";
}

QByteArray ModemSim::resultBytes(ModemResult r) const
{
    // The enum values are the codes sent, so NoDialtone gives "6" and a CR. The connect speed
    // appears in the verbal form only.
    if (!m_verbose)
        return QByteArray::number(int(r)) + "\r";
    QByteArray word = ResultWord(r);
    if (r == ModemResult::Connect && m_speed > 0)
        word += " " + QByteArray::number(m_speed);
    return "\r\n" + word + "\r\n";
}

// Emits answered exactly once on every path, with an empty reply when nothing was sent. Callers
// change the modem's state first, so a fault that spoils or swallows the answer doesn't undo the
// command.
void ModemSim::respond(const QByteArray& line, const QByteArray& infoText, std::optional<ModemResult> result,
                       const QStringList& notes)
{
    QStringList applied = notes;
    if (m_dead) {
        emit answered(line, {}, applied << QStringLiteral("modem off"));
        return;
    }
    QByteArray reply = infoText;
    // Quiet mode holds back the result code but not information text, so "ATQ1I3" still sends the
    // revision.
    if (result && m_quiet)
        applied << QStringLiteral("quiet");
    else if (result)
        reply += resultBytes(*result);
    if (reply.isEmpty()) {
        emit answered(line, {}, applied);
        return;
    }
    const std::optional<Outgoing> out = m_faults.shape(line, reply, 0);
    if (!out) {
        emit answered(line, {}, applied << FaultName(Fault::Silent));
        return;
    }
    m_line.send(out->bytes, out->delayMs, out->byteGapMs);
    emit answered(line, out->bytes, applied + out->applied);
}

namespace {
template <class Device>
void Bridge(ModemSim& modem, Device& corrector)
{
    // The guarded pointer becomes null when the corrector is destroyed, so a modem that outlives
    // it drops the data instead of calling into a dead object.
    QPointer<Device> c(&corrector);
    modem.setPeer([c](const QByteArray& bytes) {
        if (c)
            c->feed(bytes);
    });
    QObject::connect(&corrector, &Device::output, &modem, &ModemSim::fromPeer);
}
}  // namespace

bool DialFromLine(ModemSim& modem, const QByteArray& number, int timeoutMs)
{
    // Non-blocking, because the modem runs on this thread's event loop and a blocking read would
    // stop it from ever answering. O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(modem.portPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        // Without raw mode the terminal layer could echo the modem's bytes back to it and
        // translate CR and LF.
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    const QByteArray command = "ATD" + number + '\r';
    bool online = ::write(fd, command.constData(), size_t(command.size())) == command.size();
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    // Waits for the complete CONNECT line, closing CR LF included, so no rest of it is left for
    // the next reader. The modem must answer in verbal form: a numeric "1" never matches and the
    // wait times out.
    while (online && !(modem.inCall() && answer.contains("CONNECT") && answer.endsWith("\r\n"))) {
        if (waited.elapsed() > timeoutMs) {
            online = false;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // An error such as "no data yet" is treated as nothing read, and the loop tries again
        // until the time is up.
        if (n > 0)
            answer.append(buf, int(n));
    }
    ::close(fd);
    return online;
}

// These plain functions let the header get by with forward declarations of the correctors, while
// the template stays in here.
void BridgeToClassic(ModemSim& modem, ClassicSim& corrector) { Bridge(modem, corrector); }
void BridgeToNewCorr(ModemSim& modem, NewCorrSim& corrector) { Bridge(modem, corrector); }

}  // namespace sim
