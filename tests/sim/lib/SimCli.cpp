/*
 * Turns a command line into a running device simulator and a port link to it. ParseSimArgs checks
 * the arguments into a SimOptions, and RunSim looks its kind up in the SimKinds table and calls
 * the start function found there, which builds the device, applies the options, opens its
 * pseudo-terminal and connects the log. RunSim then links the port name to that terminal and stays
 * in the event loop until a signal ends it. Devices belong to the owner object of RunSim, and the
 * log lambdas keep a reference to its output stream, so both must outlive the exchanges.
 */
#include "sim/lib/SimCli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTime>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "sim/lib/ClassicData.h"
#include "sim/lib/ClassicSim.h"
#include "sim/lib/ControllerSim.h"
#include "sim/lib/ModemSim.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/ScannerPeers.h"
#include "sim/lib/ModuleSim.h"
#include "sim/lib/Qvu16Sim.h"
#include "sim/lib/TelemechSim.h"

namespace sim {

namespace {

QString Stamp() { return QTime::currentTime().toString("HH:mm:ss.zzz"); }

// The returned lambda holds the stream by reference, so the stream must live as long as the
// connection. Flushing after the line lets a reader of a redirected log see it at once.
auto LogIgnored(QTextStream& out)
{
    return [&out](const QByteArray& bytes, const QString& why) {
        out << Stamp() << "  ?? " << HexText(bytes) << "  [" << why << "]\n";
        out.flush();
    };
}

// Used for a classic corrector and as the base for the zones of the transfer unit, where
// BuildQvuZones counts the serial up from this one.
ClassicDataOptions DataOptions(const SimOptions& o)
{
    ClassicDataOptions data;
    data.days = o.days;
    data.until = o.end;
    data.address = o.address;
    data.serial = o.serial;
    return data;
}

// Builds the corrector without starting it. StartClassic passes RunSim's owner as the parent and
// then starts it; StartModem passes the modem, because the bridged corrector has no terminal of
// its own. RunSim depends on that difference when it picks the correctors that send an alarm
// notice.
ClassicSim* NewClassic(const SimOptions& o, const std::vector<FaultRule>& faults, QObject* parent)
{
    auto* s = new ClassicSim(BuildClassicImage(DataOptions(o)), parent);
    ClassicDevice& d = s->device();
    // The word is optional so that a given 0 differs from none given.
    if (o.calibrationWord)
        d.calibrationWord = quint16(*o.calibrationWord);
    d.refuseCalibration = o.calibrationRefuse;
    if (o.calibrationLocked)
        d.lockCalibration();
    for (const FaultRule& f : faults)
        s->addFault(f);
    return s;
}

// Behind a modem the frames are logged as the modem's data already; the
// corrector adds what its faults did.
// Request and reply of one exchange; replies longer than `shortenAbove`
// (when not 0) by their first bytes and length.
auto LogExchange(QTextStream& out, int shortenAbove = 0)
{
    // Only replies are shortened, requests are printed whole. With a limit of 40 a 528-byte page
    // appears as its first 8 bytes and "(528 bytes)", while a reply of exactly 40 bytes is still
    // written out.
    return [&out, shortenAbove](const QByteArray& req, const QByteArray& reply, const QStringList& notes) {
        const QString note = notes.isEmpty() ? QString() : "  [" + notes.join(", ") + "]";
        out << Stamp() << "  -> " << HexText(req) << "\n";
        if (reply.isEmpty())
            out << Stamp() << "     (no reply)" << note << "\n";
        else if (shortenAbove > 0 && reply.size() > shortenAbove)
            out << Stamp() << "  <- " << HexText(reply.left(8)) << " .. (" << reply.size() << " bytes)" << note
                << "\n";
        else
            out << Stamp() << "  <- " << HexText(reply) << note << "\n";
        out.flush();
    };
}

// With frames set, as StartClassic does, requests and replies are logged; StartModem clears it,
// and then a line appears for an exchange just when a fault left a note. Using owner as the
// context ends the connections when it is destroyed.
void LogClassic(ClassicSim* s, QObject* owner, QTextStream& out, bool frames)
{
    if (frames)
        QObject::connect(s, &ClassicSim::exchanged, owner, LogExchange(out));
    else
        QObject::connect(s, &ClassicSim::exchanged, owner,
                         [&out](const QByteArray&, const QByteArray& reply, const QStringList& notes) {
                             if (!notes.isEmpty())
                                 out << Stamp() << "     corrector" << (reply.isEmpty() ? ": no reply" : "")
                                     << "  [" << notes.join(", ") << "]\n";
                             out.flush();
                         });
    QObject::connect(s, &ClassicSim::ignored, owner, LogIgnored(out));
    QObject::connect(s, &ClassicSim::sentUnasked, owner, [&out](const QByteArray& bytes) {
        out << Stamp() << "  <- " << HexText(bytes) << "  [alarm notice]\n";
        out.flush();
    });
}

void DescribeClassic(ClassicSim* s, const SimOptions& o, QTextStream& out)
{
    const ClassicImage& img = s->device().image();
    out << "classic corrector: address " << img.address() << ", corrector number "
        << QString::number(img.serial()).rightJustified(6, '0') << ", identification \""
        << QString::fromLatin1(img.ident).trimmed() << "\"\n";
    // The newest time is read back from the image, 3 bytes little-endian at the start of the
    // record that the hourly pointer names, so the text shows what the image really holds. With 0
    // days there is no such record to read.
    if (o.days > 0)
        out << "archives: " << o.days << " days of hourly records up to "
            << FromDeviceMinutes(GetLe(img.record(Area::Hourly, img.pointer(Area::Hourly)), 0, 3))
                   .toString("dd.MM.yyyy HH:mm")
            << ", with daily, monthly and alarm records\n";
    else
        out << "archives: empty\n";
    out << "passwords: all seven \"0000\"\n";
}

// The start functions share one contract: the device is a child of owner, a failure returns
// nothing and leaves the cause to the call that got error, and success returns the slave path that
// RunSim links to. A device that failed to start is freed with owner.
std::optional<QString> StartClassic(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    ClassicSim* s = NewClassic(o, o.faults, owner);
    if (!s->start(error))
        return std::nullopt;
    LogClassic(s, owner, out, true);
    DescribeClassic(s, o, out);
    return s->portPath();
}

// Gives the page image for the newer corrector, the telemechanics unit and the transfer unit. A
// stored file is taken as it is: serial, days and configuration word then have no effect on it.
// Otherwise the image is built from the options.
std::optional<NewCorrImage> NewCorrImageFor(const SimOptions& o, QTextStream& out, QString* error)
{
    std::optional<NewCorrImage> img;
    if (!o.image.isEmpty()) {
        img = NewCorrImage::readPrb(o.image, error);
        if (!img)
            return std::nullopt;
        out << "image: " << o.image << "\n";
    } else {
        NewCorrImageOptions data;
        // The device option is tested first and would win over edition and variant; ParseSimArgs
        // therefore refuses it for telemech. With none of these the data stays at its defaults.
        if (o.device == "tm-g")
            data = TmImageOptions(TmVariant::G);
        else if (o.device == "tm-tmas")
            data = TmImageOptions(TmVariant::Tmas);
        else if (o.kind == "telemech")
            data = TelemechImageOptions(o.edition, o.variant == "tmas" ? TmVariant::Tmas : TmVariant::G);
        // These fields are set after the branch above because it may replace the whole options
        // object; earlier assignments would be lost. The configuration word is set down here for
        // the same reason, so that a given one overrides the unit's own.
        data.serial = o.serial;
        data.days = o.days;
        data.until = NewestHour(o.end);
        if (o.config)
            data.config0 = quint16(*o.config);
        img = BuildNewCorrImage(data);
        out << "image: built";
        if (data.tm && o.kind == "telemech" && o.edition != 8)
            out << ", household device of edition " << o.edition << ", software \"" << data.software << "\"";
        else if (data.tm)
            out << ", telemechanics unit " << (data.tm->variant == TmVariant::Tmas ? "TMAS (8" : "G (6")
                << " analog sensors), software \"" << data.software << "\"";
        out << ", serial " << QString::number(o.serial).rightJustified(6, '0') << ", configuration word "
            << QString::number(data.config0, 16).rightJustified(4, '0').toUpper() << ", " << o.days
            << " days of hourly records up to " << data.until.toString("dd.MM.yyyy HH:mm")
            << ", one daily record a day\n";
    }
    // Saving applies to both sources, so a stored file can be copied to another name this way. A
    // failed write ends the start although the image itself is ready.
    if (!o.saveImage.isEmpty()) {
        if (!img->writePrb(o.saveImage, error))
            return std::nullopt;
        out << "image written to " << o.saveImage << "\n";
    }
    return img;
}

// Returns a configured but unstarted simulator, or null when the image could not be read or saved;
// callers test for null before going on. The faults are a parameter because a bridged corrector
// gets the bridge's list and not the modem's.
NewCorrSim* NewNewCorr(const SimOptions& o, const std::vector<FaultRule>& faults, QObject* parent, QTextStream& out,
                      QString* error)
{
    const std::optional<NewCorrImage> img = NewCorrImageFor(o, out, error);
    if (!img)
        return nullptr;
    NewCorrSim* s = nullptr;
    // The telemechanics unit derives from the newer corrector, so its own settings go through t
    // and the shared ones below through s.
    if (o.kind == "telemech") {
        auto* t = new TelemechSim(*img, o.edition, parent);
        for (const auto& [code, exception] : o.refuseCodes)
            t->refuseCode(code, exception);
        t->silenceAfterWrites(o.silentAfterWrites);
        s = t;
    } else {
        s = new NewCorrSim(*img, parent);
    }
    NewCorrDevice& d = s->device();
    d.setAddress(o.address);
    d.setAccessLevel(o.passwordLevel);
    d.setPasswords(o.password);
    // The option is in seconds and the device takes milliseconds: 6 becomes 6000, and the parser's
    // limit of 3600 gives 3,600,000, well inside an int.
    d.setValveDelayMs(o.valveDelayS * 1000);
    d.setValveStuck(o.valveStuck);
    d.setValveOpen(o.valveOpen);
    if (o.calibrationWord)
        d.calibrationWord = quint16(*o.calibrationWord);
    d.refuseCalibrationPage = o.calibrationRefuse;
    for (const FaultRule& f : faults)
        s->addFault(f);
    return s;
}

// Starts the modem first and then builds what sits behind it. The bridged corrector is a child of
// the modem and is not started itself: its bytes travel through the bridge. If its image fails,
// the modem that is already open is freed along with owner.
std::optional<QString> StartModem(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    auto* m = new ModemSim(owner);
    for (const FaultRule& f : o.faults)
        m->addFault(f);
    m->setDead(o.dead);
    m->setDialDelay(o.dialDelayMs);
    QStringList table;
    for (const auto& [number, outcome] : o.numbers) {
        // The number "*" sets the result for numbers that are not listed; the empty number asked
        // for further down prints that default.
        if (number == "*")
            m->setDefaultOutcome(outcome);
        else
            m->setNumber(number, outcome);
        table << number + " " + DialOutcomeName(outcome);
    }
    if (!m->start(error))
        return std::nullopt;
    out << "modem: echo on, verbal results, guard time " << m->guardTime() << " ms, dial " << o.dialDelayMs
        << " ms" << (o.dead ? "; switched off (answers nothing)" : "") << "\n";
    out << "numbers: " << (table.isEmpty() ? QString() : table.join(", ") + ", ") << "any other "
        << DialOutcomeName(m->outcomeFor(QString())) << "\n";
    if (o.bridge == "classic") {
        ClassicSim* c = NewClassic(o, o.bridgeFaults, m);
        BridgeToClassic(*m, *c);
        LogClassic(c, owner, out, false);
        out << "behind it: ";
        DescribeClassic(c, o, out);
        if (!o.bridgeFaultTexts.isEmpty())
            out << "corrector faults: " << o.bridgeFaultTexts.join(", ") << "\n";
    } else if (o.bridge == "newer") {
        NewCorrSim* c = NewNewCorr(o, o.bridgeFaults, m, out, error);
        if (!c)
            return std::nullopt;
        BridgeToNewCorr(*m, *c);
        QObject::connect(c, &NewCorrSim::exchanged, owner,
                         [&out](const QByteArray&, const QByteArray&, const QStringList& notes) {
                             if (!notes.isEmpty())
                                 out << Stamp() << "     newer corrector  [" << notes.join(", ") << "]\n";
                             out.flush();
                         });
        out << "behind it: a newer corrector, serial " << c->device().serial() << "\n";
        if (!o.bridgeFaultTexts.isEmpty())
            out << "corrector faults: " << o.bridgeFaultTexts.join(", ") << "\n";
    } else if (o.bridge == "echo") {
        // The echo hands received bytes straight back as if the far end had sent them, with no
        // device object behind the modem.
        m->setPeer([m](const QByteArray& bytes) { m->fromPeer(bytes); });
        out << "behind it: an echo of every byte\n";
    } else {
        out << "behind it: nothing (data is dropped)\n";
    }
    QObject::connect(m, &ModemSim::command, owner, [&out](const QByteArray& line) {
        out << Stamp() << "  AT> " << ModemLogText(line) << "\n";
        out.flush();
    });
    QObject::connect(m, &ModemSim::answered, owner,
                     [&out](const QByteArray&, const QByteArray& reply, const QStringList& notes) {
                         const QString note = notes.isEmpty() ? QString() : "  [" + notes.join(", ") + "]";
                         out << Stamp() << "  AT< " << (reply.isEmpty() ? "(no reply)" : ModemLogText(reply)) << note
                             << "\n";
                         out.flush();
                     });
    // toPeer tells the direction: => is data from the program to the device behind, <= the way
    // back.
    QObject::connect(m, &ModemSim::bridged, owner, [&out](const QByteArray& bytes, bool toPeer) {
        out << Stamp() << (toPeer ? "  => " : "  <= ") << HexText(bytes) << "\n";
        out.flush();
    });
    QObject::connect(m, &ModemSim::ignored, owner, LogIgnored(out));
    return m->portPath();
}

void LogExchanges(QObject* s, QObject* owner, QTextStream& out)
{
    const auto log = LogExchange(out, 40);
    // The casts find the signal set: NewCorrSim also reports bytes it ignored, while
    // FourByteDeviceSim has no such signal and notes "not a request" in its exchange instead. An
    // object of another type is left without a log.
    if (auto* n = qobject_cast<NewCorrSim*>(s)) {
        QObject::connect(n, &NewCorrSim::exchanged, owner, log);
        QObject::connect(n, &NewCorrSim::ignored, owner, LogIgnored(out));
    } else if (auto* u = qobject_cast<FourByteDeviceSim*>(s)) {
        QObject::connect(u, &FourByteDeviceSim::exchanged, owner, log);
    }
}

std::optional<QString> StartNewCorr(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    NewCorrSim* s = NewNewCorr(o, o.faults, owner, out, error);
    // The order matters: s is null when the image failed, and start must not be reached then.
    if (!s || !s->start(error))
        return std::nullopt;
    LogExchanges(s, owner, out);
    out << "newer corrector: address " << o.address << ", serial " << s->device().serial()
        << "; pages, stream and parameter frames (functions 3 and 16) on the dictionary's registers\n"
        << "passwords: all five the number " << o.password << " (codes 48, 49, 50 open level 1, 53 level 3, "
        << "54 level 4); access level at the start " << o.passwordLevel << "\n"
        << "valve: " << (o.valveOpen ? "open" : "closed") << ", "
        << (o.valveStuck ? QStringLiteral("never moves")
                         : QStringLiteral("reaches a commanded state after %1 s").arg(o.valveDelayS))
        << "\n";
    return s->portPath();
}

std::optional<QString> StartTelemech(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    NewCorrSim* s = NewNewCorr(o, o.faults, owner, out, error);
    if (!s || !s->start(error))
        return std::nullopt;
    LogExchanges(s, owner, out);
    out << (o.edition == 8 ? "telemechanics unit" : "household device") << " of edition " << o.edition << ": address " << o.address << ", serial "
        << s->device().serial() << "; pages and parameter frames as the newer corrector\n"
        << "function 4: the 36 measured values from register 0300 (72 registers), the six counters from 0400;\n"
        << "function 15: coil 0500 zeroes the pressure sensor, 0300 erases the counters, 0400 clears the state\n"
        << "parameter writes by code (function 16) after the administrator's password (code 53, the number "
        << o.password << ") change pages 1, 2 and 4\n";
    for (const auto& [code, exception] : o.refuseCodes)
        out << "writes of code " << code << " refused with exception " << exception << "\n";
    if (o.silentAfterWrites >= 0)
        out << "the line goes dead after " << o.silentAfterWrites << " write frames\n";
    // NewNewCorr returns the base type, so the cast gets at the signal of TelemechSim; it logs a
    // parameter write as kept or, with a non-zero exception, as refused.
    if (auto* t = qobject_cast<TelemechSim*>(s)) {
        QObject::connect(t, &TelemechSim::paramWritten, owner, [&out](const TmParamWrite& w) {
            out << Stamp() << "  code " << w.code << " \"" << w.text << "\" "
                << (w.exception ? QStringLiteral("refused with %1").arg(w.exception) : QStringLiteral("kept")) << "\n";
            out.flush();
        });
    }
    return s->portPath();
}

std::optional<QString> StartController(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    auto* s = new ControllerSim(owner);
    ControllerDevice& d = s->device();
    d.setSerial(o.serial);
    d.setAddress(o.address);
    if (!o.ident.isEmpty())
        d.setVersionText(o.ident.toLatin1());
    for (const FaultRule& f : o.faults)
        s->addFault(f);
    if (!s->start(error))
        return std::nullopt;
    QObject::connect(s, &ControllerSim::exchanged, owner, LogExchange(out, 48));
    QObject::connect(s, &ControllerSim::ignored, owner, LogIgnored(out));
    // The version text may carry zero characters, which are taken out for the printed line and
    // left as they are in the device.
    out << "Modbus logging controller: address " << o.address << ", serial " << o.serial << ", version \""
        << QString::fromLatin1(d.versionText()).remove(QChar(0)) << "\"\n"
        << "function 3 and 16: serial 0000, pool 0020, clock 0200, correction 0210, summer time 0220,\n"
        << "intervals 0230..0260, speed 0270, password 0730; function 4: version 0004, supply, alarm words\n"
        << "and states 0100..0123, sensors 0300 + 16 x place, archive indexes 0500..050F;\n"
        << "function 15: coils 0400 x 32 clear the alarm words;\n"
        << "function 0x42: operational records 0..16383 (kind 0), intervention records 0..1023 (kind 1);\n"
        << "memory pages 2152..2279: alarm pages 0..127\n"
        << "sensor places (bus address/state):";
    // A bus address of 0 marks an empty place, so just the occupied ones are listed, as place
    // (address/state) with the state in hexadecimal: place 2 with address 5 and state 1 prints "2
    // (5/01)".
    for (int p = 0; p < ctl::Sensors; ++p)
        if (d.busAddress(p) != 0)
            out << " " << p << " (" << d.busAddress(p) << "/" << QString::number(d.state(p), 16).rightJustified(2, '0')
                << ")";
    out << "\n";
    return s->portPath();
}

// Gets its image the same way as the newer corrector but serves it through the 4-byte page
// requests of Qvu7KSSim alone; there are no parameter frames, passwords or valve behind this
// terminal.
std::optional<QString> StartNewCorrUnit(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    const std::optional<NewCorrImage> img = NewCorrImageFor(o, out, error);
    if (!img)
        return std::nullopt;
    auto* s = new Qvu7KSSim(owner);
    s->setImage(*img);
    for (const FaultRule& f : o.faults)
        s->addFault(f);
    if (!s->start(error))
        return std::nullopt;
    LogExchanges(s, owner, out);
    out << "transfer unit holding the image above; page requests only\n";
    return s->portPath();
}

std::optional<QString> StartModule(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    auto* m = new ModuleSim(owner);
    for (const FaultRule& f : o.faults)
        m->addFault(f);
    if (!o.ident.isEmpty())
        m->setIdentification(o.ident.toLatin1());
    m->setEcho({0, o.serial, quint8(o.moduleType), 0});
    m->setPhoneNumber(501234567);
    m->setProgramFolder(o.programFolder);
    m->setUnlockRule(o.unlockRule);
    m->setBehindModem(o.behindModem);
    // Without a given date the archive is that of today, taken once at the start; it does not move
    // on when the simulator runs past midnight.
    const QDate day = o.taskDate.isValid() ? o.taskDate : QDate::currentDate();
    TaskHour hour;
    hour.type = quint8(o.moduleType);
    hour.serial = o.serial;
    hour.day = quint8(day.day());
    hour.month = quint8(day.month());
    // The year is stored, and used for the page base, as two digits, so 2031 becomes 31.
    hour.year = quint8(day.year() % 100);
    hour.server1 = quint8(o.taskServer1);
    hour.server2 = quint8(o.taskServer2);
    // The base page depends on the year, and the text printed later names pages base + 20 to base
    // + 43 for the day, 24 pages, as many as the day has hours.
    const int base = ModuleTaskBase(day.year() % 100);
    m->setTaskDay(base, hour);
    m->setModemLog(DefaultModemLog());
    m->setSimReports({{500, SimReport(1, "USSD *161#")},
                      {1500, SimReport(0, "+380501234567")},
                      {1000, SimReport(8, "OK")}});
    if (!m->start(error))
        return std::nullopt;
    out << "communication module: identification \"" << QString::fromLatin1(m->identification())
        << "\", type code " << o.moduleType << ", SIM number 501234567\n"
        << "pages: 5 port speeds, 192 flow computer, 199 permission table, task archive of "
        << day.toString(QStringLiteral("dd.MM.yyyy")) << " on pages " << base + 20 << ".." << base + 43 << "\n"
        << "unlock check: "
        << (o.unlockRule ? QStringLiteral("--unlock")
                         : QDir(o.programFolder).filePath(QStringLiteral("Work/TixVar.000")) + " (read at each 202)")
        << (o.behindModem ? ", behind a modem\n" : "\n");
    QObject::connect(m, &ModuleSim::exchanged, owner, LogExchange(out, 64));
    QObject::connect(m, &ModuleSim::sentUnasked, owner, [&out](const QByteArray& bytes) {
        out << Stamp() << "  <- " << HexText(bytes) << "  [unasked]\n";
        out.flush();
    });
    QObject::connect(m, &ModuleSim::ignored, owner, LogIgnored(out));
    return m->portPath();
}

std::optional<QString> StartQvu16(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    auto* u = new Qvu16Sim(owner);
    for (const FaultRule& f : o.faults)
        u->addFault(f);
    // The identification must come before the zones: zoneCount reads it, and a text with "u208"
    // makes the unit an 8-zone one. Asking for 12 zones then fills 8.
    if (!o.ident.isEmpty())
        u->setIdentification(o.ident.toLatin1());
    u->setZones(BuildQvuZones(qMin(o.zones, u->zoneCount()), DataOptions(o)));
    if (!u->start(error))
        return std::nullopt;
    out << "serial transfer unit: identification \"" << QString::fromLatin1(u->identification()).trimmed()
        << "\", " << u->zoneCount() << " zones\n"
        << "zones 1.." << qMin(o.zones, u->zoneCount()) << ": classic corrector images from number " << o.serial
        << ", " << o.days << " days of hourly records each\n";
    QObject::connect(u, &Qvu16Sim::exchanged, owner, LogExchange(out, 40));
    return u->portPath();
}

// The write end is filled by OnSignal and the read end is watched by RunSim. A signal handler gets
// no context argument, hence the file-wide variable.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls, allocation and locks are not allowed; write is. It
// passes the signal number on as one byte and leaves the real work to the notifier in RunSim. The
// pipe is non-blocking, so with a full pipe the byte is dropped and the handler still returns.
void OnSignal(int sig)
{
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Accepts "--days=3" and "--days 3"; the second form moves i on to the value, which the caller's
// loop then steps over. The text after the name must start with "=", so --password does not catch
// "--password-level=3". The next argument is taken whatever it looks like, even if it starts with
// a dash.
bool TakeValue(const QStringList& args, int& i, const QString& name, QString* value)
{
    const QString a = args[i];
    if (a.startsWith(name + "=")) {
        *value = a.mid(name.size() + 1);
        return true;
    }
    // A name in last place has no value and gives false; ParseSimArgs then ends in its branch for
    // unknown or incomplete options.
    if (a == name && i + 1 < args.size()) {
        *value = args[++i];
        return true;
    }
    return false;
}

}  // namespace

// The table is built at the first call and the same object is returned afterwards. Callers take
// begin and end from separate calls and RunSim keeps an iterator into it, so returning a copy
// would break them. A new kind needs an entry here; its place decides its place in the usage text.
const std::vector<SimKind>& SimKinds()
{
    static const std::vector<SimKind> kinds{
        {QStringLiteral("classic"), QStringLiteral("classic corrector (frames with the 8-bit check)"), StartClassic},
        {QStringLiteral("modem"), QStringLiteral("Hayes/GSM modem (AT commands), a classic corrector behind it"),
         StartModem},
        {QStringLiteral("newcorr"), QStringLiteral("newer corrector (528-byte pages, stream, parameter frames)"),
         StartNewCorr},
        {QStringLiteral("newcorr-unit"), QStringLiteral("transfer unit holding a newer corrector's image"),
         StartNewCorrUnit},
        {QStringLiteral("telemech"),
         QStringLiteral("telemechanics unit (newer corrector's pages, Modbus values, counters, coils)"), StartTelemech},
        {QStringLiteral("controller"),
         QStringLiteral("Modbus logging controller (functions 3, 4, 15, 16, 0x42; sensors, parameters, archives)"),
         StartController},
        {QStringLiteral("module"), QStringLiteral("GSM communication module (iQNS frames with CRC-16)"), StartModule},
        {QStringLiteral("qvu16"), QStringLiteral("serial transfer unit, zones of corrector images (115200 baud)"),
         StartQvu16},
    };
    return kinds;
}

// Only the kinds and the fault list are drawn from tables. Option names, ranges and defaults are
// plain text, so a limit changed in ParseSimArgs has to be changed here as well.
QString SimUsage()
{
    QString u;
    QTextStream s(&u);
    s << "usage: sorn-sim KIND --port COMn [--program-folder DIR] [--days N] [--end DATE] [--address N]\n"
         "                [--serial N] [--ident TEXT] [--zones N] [--fault NAME[=VALUE][:TIMES]]...\n"
         "       sorn-sim classic|newcorr ... [--calibration-word N] [--calibration-refuse]\n"
         "                [--calibration-locked]\n"
         "       sorn-sim modem --port COMn [--program-folder DIR] [--bridge classic|newer|echo|none]\n"
         "                [--days N] [--address N] [--serial N] [--number NUMBER=RESULT]...\n"
         "                [--dial-delay MS] [--fault NAME[=VALUE][:TIMES]]...\n"
         "                [--bridge-fault NAME[=VALUE][:TIMES]]...\n"
         "       sorn-sim newcorr|newcorr-unit --port COMn [--program-folder DIR] [--days N]\n"
         "                [--address N] [--serial N] [--device tm-g|tm-tmas] [--config HEX]\n"
         "                [--image FILE.prb] [--save-image FILE.prb]\n"
         "                [--password-level N] [--password N] [--valve-delay S] [--valve-stuck]\n"
         "                [--valve-open] [--fault NAME[=VALUE][:TIMES][@REGISTER|@page:N]]...\n"
         "       sorn-sim telemech --port COMn [--program-folder DIR] [--variant g|tmas] [--edition N]\n"
         "                [--address N] [--serial N] [--password-level N] [--password N]\n"
         "                [--refuse-code CODE[=EXC]]... [--silent-after-writes N]\n"
         "                [--fault NAME[=VALUE][:TIMES][@REGISTER]]...\n"
         "       sorn-sim controller --port COMn [--program-folder DIR] [--serial N] [--ident TEXT]\n"
         "                [--address N] [--fault NAME[=VALUE][:TIMES][@REGISTER|@op:N|@chg:N|@page:N]]...\n"
         "       sorn-sim module --port COMn [--program-folder DIR] [--serial N] [--ident TEXT] [--type N]\n"
         "                [--unlock F,L,A,B,W,S,M] [--behind-modem] [--task-date DD.MM.YYYY]\n"
         "                [--task-servers S1,S2] [--fault NAME[=VALUE][:TIMES][@CODE]]...\n\n"
         "Runs a device simulator behind a pseudo-terminal and points <program folder>/Ports/COMn\n"
         "at it, so that the program's port COMn talks to the simulator.  Every request and reply\n"
         "is logged in hexadecimal.  Ctrl-C ends it and removes the link; kill -USR1 <pid> makes\n"
         "the device send its unasked alarm notice.\n\n"
         "The modem answers AT commands (echo, verbal and numeric results, ATI0, ATS..) and logs\n"
         "them as text; a dialled number gives its RESULT after the dial delay.  After CONNECT the\n"
         "bytes pass to the device behind it (logged => and <=) until \"+++\" framed by 1 s of\n"
         "silence, ATH, or a lost carrier (kill -USR1 <pid>).\n\n"
         "KIND:\n";
    for (const SimKind& k : SimKinds())
        s << "  " << k.name.leftJustified(14) << k.summary << "\n";
    s << "\noptions:\n"
         "  --port COMn            the port name the program uses (required)\n"
         "  --program-folder DIR   where Ports/ is made (default: $SORN_HOME, else the current folder)\n"
         "  --days N               days of hourly records up to the end (default 3, 0..1000)\n"
         "  --end \"DATE HH:MM\"     the newest hourly record, DD.MM.YYYY HH:MM or DD.MM.YYYY (minutes\n"
         "                         dropped; default the current hour)\n"
         "  --address N            device address 1..14 (default 1)\n"
         "  --serial N             corrector number 1..999999 (default 4321); the module's echo value\n"
         "  --ident TEXT           the module's or transfer unit's identification; the controller's\n"
         "                         version text (default \"SornLA v3.02 sim\")\n"
         "  --zones N              transfer unit: zones holding a corrector image (default 2, 0..16)\n"
         "  --fault RULE           a fault switch, repeatable; :TIMES limits it to the next TIMES replies\n"
         "                         (of the modem: its result codes; \"dead\": it answers nothing at all)\n"
         "  --bridge DEVICE        the modem's far end: classic (default), newer (the newer corrector), echo, none\n"
         "  --number N=RESULT      what dialling N gives, repeatable; N \"*\" for every other number:\n"
         "                         CONNECT[ SPEED] (default CONNECT 9600), BUSY, NO CARRIER, NO DIALTONE,\n"
         "                         NO ANSWER, ERROR, SILENCE\n"
         "  --dial-delay MS        how long a dial takes before its result (default 2000)\n"
         "  --bridge-fault RULE    a fault switch of the corrector behind the modem\n"
         "  --config HEX           newer corrector: the passport's first configuration word (default\n"
         "                         0011: a plain corrector; bits 5-7 the complex kind, 00E0 kind 7)\n"
         "  --device UNIT          newer corrector: build a telemechanics unit of edition 8 in its place,\n"
         "                         tm-g (G, 6 analog sensors) or tm-tmas (TMAS, 8 sensors with\n"
         "                         pre-thresholds), configuration word 0070 unless --config gives one\n"
         "  --variant g|tmas       telemech: the unit of edition 8, G (6 analog sensors, default) or TMAS\n"
         "                         (8 sensors with pre-thresholds)\n"
         "  --edition N            telemech: 8 (default), or 4, 5, 6 the household devices\n"
         "  --refuse-code CODE[=EXC]\n"
         "                         telemech: writes of parameter CODE refused with exception EXC\n"
         "                         (decimal, default 24 = 0x18), nothing kept; repeatable\n"
         "  --silent-after-writes N\n"
         "                         telemech: after N write frames (the password's counted) the unit\n"
         "                         hears and answers nothing any more\n"
         "  --image FILE.prb       newer corrector: serve this page file in place of the built image\n"
         "  --save-image FILE.prb  newer corrector: also write the served image as a page file\n"
         "  --password-level N     newer corrector: the access level it starts with, 0, 1, 3 or 4\n"
         "                         (default 0: writes wait for a password)\n"
         "  --password N           newer corrector: the number all five passwords hold (default 0)\n"
         "  --valve-delay S        newer corrector: seconds the valve takes to reach a commanded state\n"
         "                         (default 6)\n"
         "  --valve-stuck          newer corrector: the valve never moves\n"
         "  --valve-open           newer corrector: the valve stands open at the start (default closed)\n"
         "  --calibration-word N   the calibration permission word the corrector takes (default: any);\n"
         "                         classic: the frame 80 03 02 <word> answered 00, the watch frame\n"
         "                         40 04 04 B7 then reads bit 0 of byte 4.1 set; newer: the coil write\n"
         "                         01 0F 03 00 00 10 02 <word> grants it, the page request 00 11 shows it\n"
         "  --calibration-refuse   classic: every permission word refused (08); newer: the permission\n"
         "                         page refused with the 4-byte refusal\n"
         "  --calibration-locked   classic: calibration not allowed by the corrector itself (bit 0x02 of\n"
         "                         byte 4.1 clear): coefficient writes wait for the permission\n"
         "  --type N               module: its type code, echo byte 14 and the task records' type (default 1)\n"
         "  --unlock F,L,A,B,W,S,M module: the unlock check's numbers (the K line of Work/TixVar.000,\n"
         "                         which is read at each unlock when this is not given)\n"
         "  --behind-modem         module: it sits behind a modem (the two bytes are not added)\n"
         "  --task-date DATE       module: the day of its task archive, DD.MM.YYYY (default today)\n"
         "  --task-servers S1,S2   module: server states in its task records (default 1,2)\n"
         "  --fault RULE@CODE      module: the fault for command CODE only (silent@203: 203 never answered)\n"
         "  --fault RULE@REGISTER  newer corrector: the fault for the parameter frames of that register only\n"
         "                         (exception=24@832: clock reads and writes refused with 0x18); controller:\n"
         "                         the frames of that start register (exception=2@560: interval 1 refused)\n"
         "  --fault RULE@op:N      controller: the fault for operational record N only; op:N-M records N..M,\n"
         "                         op:N- N and after (silent@op:50-); chg: the intervention records, page:\n"
         "                         alarm pages 0..127 (refuse@page:5, no-data@page:0-9, bad-record@page:7:\n"
         "                         a bad alarm-block CRC; bad-record@chg:3: a bad record CRC;\n"
         "                         late=1500:1@op:5: record 5 answered once, 1.5 s late)\n"
         "  --fault RULE@page:N    newer corrector: the fault for the requests of page N only; page:N-M,\n"
         "                         page:N- as above (late=700:2@page:0 with chunked=16:2@page:0,\n"
         "                         chunk-gap=50:2@page:0 and no-data:2@page:0: page 0 twice answered as\n"
         "                         never written, late and in pieces)\n\n"
         "faults:\n";
    for (const QString& line : FaultHelp())
        s << "  " << line << "\n";
    // "dead" is no fault rule but a word ParseSimArgs handles itself, so it is added by hand. The
    // width of -14 pads on the right, as leftJustified(14) does for the kinds.
    s << "  " << QStringLiteral("%1  %2").arg(QStringLiteral("dead"), -14).arg("the modem answers nothing at all")
      << "\n";
    return u;
}

// Reads the arguments in one pass and checks how they fit together afterwards, because the KIND
// may stand behind its options. Values are checked for form and range as they are read; what
// belongs to which kind is noted in flags and judged at the end. The first error ends the parse
// with nothing returned and, if error is given, its text there. The program name must not be in
// args, since the first plain word is taken as the KIND.
std::optional<SimOptions> ParseSimArgs(const QStringList& args, QString* error)
{
    SimOptions o;
    auto fail = [&](const QString& why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Parses in 64 bits, so that limits such as 0xFFFFFFFF can be tested before the value is
    // narrowed. *v is written even when the result is false, so it may be used after a true result
    // alone.
    auto number = [&](const QString& text, qint64 lo, qint64 hi, qint64* v) {
        bool ok = false;
        *v = text.toLongLong(&ok);
        return ok && *v >= lo && *v <= hi;
    };
    // Each flag notes that an option of one device family was given. Comparing values with their
    // defaults would not do: --zones 2 equals the default and must still be refused for a modem.
    bool modemOnly = false;
    bool newCorrOnly = false;
    bool zonesGiven = false;
    bool moduleOnly = false;
    bool telemechOnly = false;
    // These lists hold indexes into o.faults and not pointers, because a later push_back may move
    // the rules. The conditions are filled in once the kind is known.
    std::vector<std::pair<size_t, int>> atFaults;   // fault, the number after its @
    std::vector<std::pair<size_t, QString>> placeFaults;   // fault, its @op:, @chg: or @page: place
    for (int i = 0; i < args.size(); ++i) {
        // a stays bound to the option's own text even after TakeValue has moved i on to its value.
        const QString& a = args[i];
        QString v;
        qint64 n = 0;
        if (a == "--help" || a == "-h") {
            // Reading goes on after --help, so a wrong option behind it is still reported;
            // otherwise the result returns before KIND and port are demanded.
            o.help = true;
        } else if (TakeValue(args, i, "--port", &v)) {
            // The name becomes a file name under Ports/, so nothing but COM with a number from 1
            // to 999 and no leading zero passes: COM7 does, COM07 and com7 do not.
            if (!QRegularExpression("^COM[1-9][0-9]{0,2}$").match(v).hasMatch())
                return fail(QStringLiteral("bad port name \"%1\" (COM1..COM999)").arg(v));
            o.port = v;
        } else if (TakeValue(args, i, "--program-folder", &v)) {
            o.programFolder = v;
        } else if (TakeValue(args, i, "--days", &v)) {
            if (!number(v, 0, 1000, &n))
                return fail(QStringLiteral("bad number of days \"%1\" (0..1000)").arg(v));
            o.days = int(n);
        } else if (TakeValue(args, i, "--end", &v)) {
            // the newest hourly record, the device's own time; minutes are dropped
            QDateTime end;
            // The longer format is tried first; a date alone then means midnight of that day.
            for (const char* format : {"dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
                end = QDateTime::fromString(v, QLatin1String(format));
                if (end.isValid())
                    break;
            }
            if (!end.isValid())
                return fail(QStringLiteral("bad end \"%1\" (\"DD.MM.YYYY HH:MM\" or DD.MM.YYYY)").arg(v));
            // Date and time are relabelled as UTC without conversion, so the host's time zone and
            // summer time cannot shift the hour. 14:37 typed gives the record of 14:00.
            o.end = NewestHour(QDateTime(end.date(), end.time(), Qt::UTC));
        } else if (TakeValue(args, i, "--address", &v)) {
            if (!number(v, 1, 14, &n))
                return fail(QStringLiteral("bad address \"%1\" (1..14)").arg(v));
            o.address = int(n);
        } else if (TakeValue(args, i, "--serial", &v)) {
            if (!number(v, 1, 999999, &n))
                return fail(QStringLiteral("bad corrector number \"%1\" (1..999999)").arg(v));
            o.serial = quint32(n);
        } else if (TakeValue(args, i, "--image", &v)) {
            o.image = v;
            newCorrOnly = true;
        } else if (TakeValue(args, i, "--config", &v)) {
            bool ok = false;
            // Read as hexadecimal with or without leading zeros, so 70 gives 0x0070.
            const uint c = v.toUInt(&ok, 16);
            if (!ok || c > 0xFFFF)
                return fail(QStringLiteral("bad configuration word \"%1\" (4 hex digits)").arg(v));
            o.config = int(c);
            newCorrOnly = true;
        } else if (TakeValue(args, i, "--device", &v)) {
            if (v != "tm-g" && v != "tm-tmas")
                return fail(QStringLiteral("bad device \"%1\" (tm-g, tm-tmas)").arg(v));
            o.device = v;
            newCorrOnly = true;
        } else if (TakeValue(args, i, "--variant", &v)) {
            if (v != "g" && v != "tmas")
                return fail(QStringLiteral("bad variant \"%1\" (g, tmas)").arg(v));
            o.variant = v;
            telemechOnly = true;
        } else if (TakeValue(args, i, "--edition", &v)) {
            // The range alone would let 7 through; TelemechEdition sorts out the numbers that are
            // no edition.
            if (!number(v, 4, 8, &n) || !TelemechEdition(int(n)))
                return fail(QStringLiteral("bad edition \"%1\" (4, 5, 6, 8)").arg(v));
            o.edition = int(n);
            telemechOnly = true;
        } else if (TakeValue(args, i, "--refuse-code", &v)) {
            const QStringList parts = v.split('=');
            // The exception starts as the default and is overwritten by a second part: "12"
            // refuses code 12 with ExcRange, "12=5" with 5. Split gives at least one part, so
            // parts[0] exists even for an empty value, which number then rejects.
            qint64 exception = nc::ExcRange;
            if (parts.size() > 2 || !number(parts[0], 1, 255, &n) ||
                (parts.size() == 2 && !number(parts[1], 1, 255, &exception)))
                return fail(QStringLiteral("bad refused code \"%1\" (CODE or CODE=EXCEPTION, 1..255)").arg(v));
            o.refuseCodes.emplace_back(int(n), int(exception));
            telemechOnly = true;
        } else if (TakeValue(args, i, "--silent-after-writes", &v)) {
            if (!number(v, 0, 100000, &n))
                return fail(QStringLiteral("bad number of writes \"%1\" (0..100000)").arg(v));
            o.silentAfterWrites = int(n);
            telemechOnly = true;
        } else if (TakeValue(args, i, "--password-level", &v)) {
            if (!number(v, 0, 4, &n) || n == 2)
                return fail(QStringLiteral("bad access level \"%1\" (0, 1, 3, 4)").arg(v));
            o.passwordLevel = int(n);
            newCorrOnly = true;
        } else if (TakeValue(args, i, "--password", &v)) {
            if (!number(v, 0, 0xFFFFFFFFLL, &n))
                return fail(QStringLiteral("bad password \"%1\" (a number 0..4294967295)").arg(v));
            o.password = quint32(n);
            newCorrOnly = true;
        } else if (TakeValue(args, i, "--valve-delay", &v)) {
            if (!number(v, 0, 3600, &n))
                return fail(QStringLiteral("bad valve delay \"%1\" (0..3600 s)").arg(v));
            o.valveDelayS = int(n);
            newCorrOnly = true;
        } else if (a == "--valve-stuck") {
            o.valveStuck = newCorrOnly = true;
        } else if (a == "--valve-open") {
            o.valveOpen = newCorrOnly = true;
        } else if (TakeValue(args, i, "--calibration-word", &v)) {
            // This option sets no flag, as both NewClassic and NewNewCorr read it.
            if (!number(v, 0, 0xFFFF, &n))
                return fail(QStringLiteral("bad permission word \"%1\" (0..65535)").arg(v));
            o.calibrationWord = int(n);
        } else if (a == "--calibration-refuse") {
            o.calibrationRefuse = true;
        } else if (a == "--calibration-locked") {
            o.calibrationLocked = true;
        } else if (TakeValue(args, i, "--save-image", &v)) {
            o.saveImage = v;
            newCorrOnly = true;
        } else if (TakeValue(args, i, "--ident", &v)) {
            o.ident = v;
        } else if (TakeValue(args, i, "--zones", &v)) {
            if (!number(v, 0, 16, &n))
                return fail(QStringLiteral("bad number of zones \"%1\" (0..16)").arg(v));
            o.zones = int(n);
            zonesGiven = true;
        } else if (TakeValue(args, i, "--bridge", &v)) {
            if (v != "classic" && v != "newer" && v != "echo" && v != "none")
                return fail(QStringLiteral("bad bridge \"%1\" (classic, newer, echo, none)").arg(v));
            o.bridge = v;
            modemOnly = true;
        } else if (TakeValue(args, i, "--number", &v)) {
            const int eq = v.indexOf('=');
            // Inside this branch the name hides the range-checking lambda. Without "=" the
            // position is -1 and left gives the whole text, which the test below refuses; the
            // split is at the first "=", so "*=BUSY" gives "*" and "BUSY".
            const QString number = v.left(eq).trimmed();
            if (eq < 0 || (number != "*" && DialedNumber(number.toLatin1()).isEmpty()))
                return fail(QStringLiteral("bad number \"%1\" (NUMBER=RESULT)").arg(v));
            QString why;
            const std::optional<DialOutcome> outcome = ParseDialOutcome(v.mid(eq + 1), &why);
            if (!outcome)
                return fail(why);
            o.numbers.emplace_back(number, *outcome);
            modemOnly = true;
        } else if (TakeValue(args, i, "--dial-delay", &v)) {
            if (!number(v, 0, 60000, &n))
                return fail(QStringLiteral("bad dial delay \"%1\" (0..60000 ms)").arg(v));
            o.dialDelayMs = int(n);
            modemOnly = true;
        } else if (TakeValue(args, i, "--bridge-fault", &v)) {
            QString why;
            const std::optional<FaultRule> f = ParseFault(v, &why);
            if (!f)
                return fail(why);
            // Kept apart from o.faults: these go to the corrector behind the modem, the others to
            // the modem itself.
            o.bridgeFaults.push_back(*f);
            o.bridgeFaultTexts << v;
            modemOnly = true;
        } else if (TakeValue(args, i, "--unlock", &v)) {
            QString why;
            // The option has just the numbers, so the K= of the file's line is put in front for
            // ParseUnlockRule.
            o.unlockRule = ParseUnlockRule("K=" + v.toLatin1(), &why);
            if (!o.unlockRule)
                return fail(QStringLiteral("bad --unlock \"%1\": %2").arg(v, why));
            moduleOnly = true;
        } else if (TakeValue(args, i, "--type", &v)) {
            if (!number(v, 0, 255, &n))
                return fail(QStringLiteral("bad type code \"%1\" (0..255)").arg(v));
            o.moduleType = int(n);
            moduleOnly = true;
        } else if (a == "--behind-modem") {
            o.behindModem = moduleOnly = true;
        } else if (TakeValue(args, i, "--task-date", &v)) {
            o.taskDate = QDate::fromString(v, QStringLiteral("dd.MM.yyyy"));
            if (!o.taskDate.isValid())
                return fail(QStringLiteral("bad task date \"%1\" (DD.MM.YYYY)").arg(v));
            moduleOnly = true;
        } else if (TakeValue(args, i, "--task-servers", &v)) {
            const QStringList states = v.split(',');
            // Both numbers go into locals first, so a wrong second one leaves neither field
            // changed.
            qint64 s1 = 0, s2 = 0;
            if (states.size() != 2 || !number(states[0], 0, 255, &s1) || !number(states[1], 0, 255, &s2))
                return fail(QStringLiteral("bad server states \"%1\" (S1,S2, 0..255)").arg(v));
            o.taskServer1 = int(s1);
            o.taskServer2 = int(s2);
            moduleOnly = true;
        } else if (TakeValue(args, i, "--fault", &v)) {
            o.faultTexts << v;
            // The word alone switches the whole modem off and is no rule for ParseFault, hence the
            // jump past the rest of the branch.
            if (v == "dead") {
                o.dead = modemOnly = true;
                continue;
            }
            QString text = v;
            std::optional<int> onlyCode;
            QString place;
            // Everything behind the last @ is the place. "exception=24@832" leaves "exception=24"
            // and the number 832; in "silent@op:50-" the place "op:50-" is kept as text.
            if (const int at = int(text.lastIndexOf('@')); at >= 0) {
                // a module's command code or a newer corrector's register,
                // told apart once the kind is known, or the controller's
                // records or pages, or the newer corrector's pages
                place = text.mid(at + 1);
                if (!ParseFaultPlace(place)) {
                    if (!number(place, 0, 65535, &n))
                        return fail(QStringLiteral("bad command code, register or archive place in fault \"%1\"")
                                        .arg(v));
                    onlyCode = int(n);
                    // Clearing place makes sure the rule lands in one of the two lists below and
                    // not in both.
                    place.clear();
                }
                text.truncate(at);
            }
            QString why;
            std::optional<FaultRule> f = ParseFault(text, &why);
            if (!f)
                return fail(why);
            // The size before the push_back is the index the new rule is about to get, so both
            // kinds of entry must be made ahead of it.
            if (onlyCode)
                atFaults.emplace_back(o.faults.size(), *onlyCode);
            if (!place.isEmpty())
                placeFaults.emplace_back(o.faults.size(), place);
            o.faults.push_back(*f);
        } else if (a.startsWith("-")) {
            return fail(QStringLiteral("unknown or incomplete option \"%1\"").arg(a));
        } else if (o.kind.isEmpty()) {
            o.kind = a;
        } else {
            return fail(QStringLiteral("unexpected argument \"%1\"").arg(a));
        }
    }
    if (o.help)
        return o;
    if (o.kind.isEmpty())
        return fail(QStringLiteral("no device KIND given"));
    if (std::none_of(SimKinds().begin(), SimKinds().end(), [&](const SimKind& k) { return k.name == o.kind; }))
        return fail(QStringLiteral("unknown device KIND \"%1\"").arg(o.kind));
    if (o.port.isEmpty())
        return fail(QStringLiteral("--port COMn is required"));
    if (!o.ident.isEmpty() && o.kind != "module" && o.kind != "qvu16" && o.kind != "controller")
        return fail(QStringLiteral("--ident is the module's and the transfer unit's, and the controller's version text"));
    if (zonesGiven && o.kind != "qvu16")
        return fail(QStringLiteral("--zones is the transfer unit's"));
    if (modemOnly && o.kind != "modem")
        return fail(QStringLiteral("--bridge, --number, --dial-delay, --bridge-fault and the fault \"dead\" "
                                   "are the modem's"));
    // A bare number after @ means a start register for the newer corrector, the telemechanics unit
    // and the controller, and a command code for other kinds. Registers may reach 65535, the limit
    // used while reading, so the limit of 255 for a code is tested here.
    for (const auto& [index, code] : atFaults) {
        if (o.kind == "newcorr" || o.kind == "telemech" || o.kind == "controller") {
            o.faults[index].when = o.kind != "newcorr" ? TelemechSim::ForRegister(quint16(code))
                                                        : NewCorrSim::ForRegister(quint16(code));
        } else {
            if (code > 255)
                return fail(QStringLiteral("bad command code in fault \"%1\" (0..255)").arg(code));
            o.faults[index].when = ModuleSim::ForCommand(quint8(code));
            // Setting the flag this late works because the check of moduleOnly stands below this
            // loop; moving that check up would let command-code faults through for, say, a classic
            // corrector.
            moduleOnly = true;
        }
    }
    for (const auto& [index, place] : placeFaults) {
        // The text passed ParseFaultPlace once already, so p holds a value when it is read below.
        const std::optional<FaultPlace> p = ParseFaultPlace(place);
        if (o.kind == "controller") {
            o.faults[index].when = ControllerSim::ForArchiveText(place);
            if (!o.faults[index].when)
                return fail(QStringLiteral("bad archive place \"%1\" (op:, chg:, page:)").arg(place));
        } else if ((o.kind == "newcorr" || o.kind == "telemech") && p->area == "page") {
            // The end is a 64-bit number and is cut to PageCount before it is narrowed to int, so
            // a far end cannot overflow.
            o.faults[index].when = NewCorrSim::ForPages(int(p->first), int(qMin<qint64>(p->last, nc::PageCount)));
        } else {
            return fail(QStringLiteral("faults @op: and @chg: are the controller's, @page: the controller's and the "
                                       "newer corrector's"));
        }
    }
    if (moduleOnly && o.kind != "module")
        return fail(QStringLiteral("--type, --unlock, --behind-modem, --task-date, --task-servers and faults @CODE "
                                   "are the module's (faults @REGISTER the newer corrector's)"));
    if (telemechOnly && o.kind != "telemech")
        return fail(QStringLiteral("--variant, --edition, --refuse-code and --silent-after-writes are the "
                                   "telemechanics unit's"));
    if (o.kind == "telemech" && o.variant == "tmas" && o.edition != 8)
        return fail(QStringLiteral("--variant tmas is a unit of edition 8"));
    // The newCorrOnly check below lets telemech through, so --device needs a refusal of its own;
    // NewCorrImageFor would otherwise put the device before edition and variant.
    if (o.kind == "telemech" && !o.device.isEmpty())
        return fail(QStringLiteral("--device builds a unit for the newer corrector; telemech takes --variant "
                                   "and --edition"));
    // The prefix test covers both newcorr and newcorr-unit. A modem qualifies just with the newer
    // corrector behind it, since NewNewCorr then reads these options for the bridged device.
    if (newCorrOnly && !o.kind.startsWith("newcorr") && o.kind != "telemech" &&
        !(o.kind == "modem" && o.bridge == "newer"))
        return fail(QStringLiteral("--config, --device, --image, --save-image, --password-level, --password, "
                                   "--valve-delay, --valve-stuck and --valve-open are the newer corrector's"));
    if (o.end.isValid() && (o.kind == "module" || o.kind == "controller"))
        return fail(QStringLiteral("--end is the correctors' (the module takes --task-date)"));
    if (o.end.isValid() && !o.image.isEmpty())
        return fail(QStringLiteral("--end builds an image; --image serves a stored one: give one of them"));
    if (!o.device.isEmpty() && !o.image.isEmpty())
        return fail(QStringLiteral("--device builds an image; --image serves a stored one: give one of them"));
    // An option beats SORN_HOME, which beats the current folder; an unset and an empty variable
    // count the same.
    if (o.programFolder.isEmpty()) {
        const QString home = qEnvironmentVariable("SORN_HOME");
        o.programFolder = home.isEmpty() ? QDir::currentPath() : home;
    }
    return o;
}

QString PortLinkPath(const SimOptions& o) { return QDir(o.programFolder).filePath("Ports/" + o.port); }

// Covers the ways out that do not call remove; after a call to it the path is empty and this one
// does nothing.
PortLink::~PortLink() { remove(); }

// Replaces an old link but leaves a real file or folder alone. The path is stored after the link
// has been made, so a failed call gives remove nothing new to delete. error must not be null here.
bool PortLink::make(const QString& linkPath, const QString& target, QString* error)
{
    const QFileInfo info(linkPath);
    // exists follows the link, so it is false for one whose terminal is gone, as after a killed
    // run; isSymLink in the next test still finds that link and has it replaced.
    if (info.exists() && !info.isSymLink()) {
        *error = QStringLiteral("%1 exists and is not a link; left alone").arg(linkPath);
        return false;
    }
    if (info.isSymLink() && !QFile::remove(linkPath)) {
        *error = QStringLiteral("cannot replace the link %1").arg(linkPath);
        return false;
    }
    if (!QDir().mkpath(info.absolutePath()) || !QFile::link(target, linkPath)) {
        *error = QStringLiteral("cannot make the link %1").arg(linkPath);
        return false;
    }
    m_link = linkPath;
    m_target = target;
    return true;
}

void PortLink::remove()
{
    if (m_link.isEmpty())
        return;
    // Another simulator may have pointed the same port at itself in the meantime; the link is
    // deleted just when it still leads to this one's terminal.
    if (QFileInfo(m_link).symLinkTarget() == QFileInfo(m_target).absoluteFilePath())
        QFile::remove(m_link);
    m_link.clear();
}

// Returns 2 for an unknown kind, 1 when the pipe, the device or the link cannot be set up, and 0
// after a signal has ended the loop. It works through these in that order, so the link appears
// when the terminal behind it is already open.
int RunSim(const SimOptions& o, QTextStream& out, QTextStream& err)
{
    const auto kind = std::find_if(SimKinds().begin(), SimKinds().end(),
                                   [&](const SimKind& k) { return k.name == o.kind; });
    if (kind == SimKinds().end()) {
        err << "unknown device KIND \"" << o.kind << "\"\n";
        return 2;
    }
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the reading loop
    // below ends when the pipe is empty.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        err << "cannot set up the signal handling\n";
        return 1;
    }
    // Parent of the devices and context of the log connections. It is declared before link and so
    // destroyed after it, which takes the port name away before the terminal closes.
    QObject owner;
    QString error;
    const std::optional<QString> slave = kind->start(o, &owner, out, &error);
    if (!slave) {
        err << error << "\n";
        return 1;
    }
    PortLink link;
    const QString linkPath = PortLinkPath(o);
    if (!link.make(linkPath, *slave, &error)) {
        err << error << "\n";
        return 1;
    }
    out << "port " << o.port << ": " << linkPath << " -> " << *slave << "\n";
    if (!o.faultTexts.isEmpty())
        out << "faults: " << o.faultTexts.join(", ") << "\n";
    out << "running (pid " << QCoreApplication::applicationPid() << "); Ctrl-C ends\n";
    out.flush();

    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &owner, [&] {
        char c = 0;
        // Several signals may wait in the pipe, one byte each, so it is read until empty.
        while (::read(g_signalPipe[0], &c, 1) == 1) {
            if (c == SIGUSR1) {
                // Just the direct children: a corrector behind a modem is a child of the modem,
                // and there the signal drops the carrier in the loop below instead of sending a
                // notice. For other devices the signal does nothing.
                for (ClassicSim* s : owner.findChildren<ClassicSim*>(Qt::FindDirectChildrenOnly))
                    s->sendAlarmNotice();
                for (ModemSim* m : owner.findChildren<ModemSim*>())
                    m->dropCarrier();
            } else {
                QCoreApplication::quit();
            }
        }
    });
    // Installed once pipe and notifier exist, since the handler writes to the pipe. Until here a
    // Ctrl-C has its default effect and ends the process during the start.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGUSR1, OnSignal);
    QCoreApplication::exec();
    // The default actions come back before the pipe is closed; a late signal would otherwise write
    // to a closed or reused descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGUSR1, SIG_DFL);
    link.remove();
    out << "stopped; " << linkPath << " removed\n";
    out.flush();
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    return 0;
}

}  // namespace sim
