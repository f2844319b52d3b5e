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

#include "sim/lib/ClassicSim.h"

namespace sim {

namespace {

QString Stamp() { return QTime::currentTime().toString("HH:mm:ss.zzz"); }

std::optional<QString> StartClassic(const SimOptions& o, QObject* owner, QTextStream& out, QString* error)
{
    ClassicDataOptions data;
    data.days = o.days;
    data.address = o.address;
    data.serial = o.serial;
    auto* s = new ClassicSim(BuildClassicImage(data), owner);
    for (const FaultRule& f : o.faults)
        s->addFault(f);
    if (!s->start(error))
        return std::nullopt;
    QObject::connect(s, &ClassicSim::exchanged, owner,
                     [&out](const QByteArray& req, const QByteArray& reply, const QStringList& notes) {
                         out << Stamp() << "  -> " << HexText(req) << "\n";
                         const QString note = notes.isEmpty() ? QString() : "  [" + notes.join(", ") + "]";
                         if (reply.isEmpty())
                             out << Stamp() << "     (no reply)" << note << "\n";
                         else
                             out << Stamp() << "  <- " << HexText(reply) << note << "\n";
                         out.flush();
                     });
    QObject::connect(s, &ClassicSim::ignored, owner, [&out](const QByteArray& bytes, const QString& why) {
        out << Stamp() << "  ?? " << HexText(bytes) << "  [" << why << "]\n";
        out.flush();
    });
    QObject::connect(s, &ClassicSim::sentUnasked, owner, [&out](const QByteArray& bytes) {
        out << Stamp() << "  <- " << HexText(bytes) << "  [alarm notice]\n";
        out.flush();
    });
    const ClassicImage& img = s->device().image();
    out << "classic corrector: address " << img.address() << ", corrector number "
        << QString::number(img.serial()).rightJustified(6, '0') << ", identification \""
        << QString::fromLatin1(img.ident).trimmed() << "\"\n";
    if (o.days > 0)
        out << "archives: " << o.days << " days of hourly records up to "
            << FromDeviceMinutes(GetLe(img.record(Area::Hourly, img.pointer(Area::Hourly)), 0, 3))
                   .toString("dd.MM.yyyy HH:mm")
            << ", with daily, monthly and alarm records\n";
    else
        out << "archives: empty\n";
    out << "passwords: all seven \"0000\"\n";
    return s->portPath();
}

int g_signalPipe[2] = {-1, -1};

void OnSignal(int sig)
{
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

bool TakeValue(const QStringList& args, int& i, const QString& name, QString* value)
{
    const QString a = args[i];
    if (a.startsWith(name + "=")) {
        *value = a.mid(name.size() + 1);
        return true;
    }
    if (a == name && i + 1 < args.size()) {
        *value = args[++i];
        return true;
    }
    return false;
}

}  // namespace

const std::vector<SimKind>& SimKinds()
{
    static const std::vector<SimKind> kinds{
        {QStringLiteral("classic"), QStringLiteral("classic corrector (frames with the 8-bit check)"), StartClassic},
    };
    return kinds;
}

QString SimUsage()
{
    QString u;
    QTextStream s(&u);
    s << "usage: sorn-sim KIND --port COMn [--program-folder DIR] [--days N] [--address N]\n"
         "                [--serial N] [--fault NAME[=VALUE][:TIMES]]...\n\n"
         "Runs a device simulator behind a pseudo-terminal and points <program folder>/Ports/COMn\n"
         "at it, so that the program's port COMn talks to the simulator.  Every request and reply\n"
         "is logged in hexadecimal.  Ctrl-C ends it and removes the link; kill -USR1 <pid> makes\n"
         "the device send its unasked alarm notice.\n\n"
         "KIND:\n";
    for (const SimKind& k : SimKinds())
        s << "  " << k.name.leftJustified(14) << k.summary << "\n";
    s << "\noptions:\n"
         "  --port COMn            the port name the program uses (required)\n"
         "  --program-folder DIR   where Ports/ is made (default: $SORN_HOME, else the current folder)\n"
         "  --days N               days of hourly records up to the current hour (default 3, 0..1000)\n"
         "  --address N            device address 1..14 (default 1)\n"
         "  --serial N             corrector number 1..999999 (default 4321)\n"
         "  --fault SPEC           a fault switch, repeatable; :TIMES limits it to the next TIMES replies\n\n"
         "faults:\n";
    for (const QString& line : FaultHelp())
        s << "  " << line << "\n";
    return u;
}

std::optional<SimOptions> ParseSimArgs(const QStringList& args, QString* error)
{
    SimOptions o;
    auto fail = [&](const QString& why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    auto number = [&](const QString& text, qint64 lo, qint64 hi, qint64* v) {
        bool ok = false;
        *v = text.toLongLong(&ok);
        return ok && *v >= lo && *v <= hi;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString v;
        qint64 n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (TakeValue(args, i, "--port", &v)) {
            if (!QRegularExpression("^COM[1-9][0-9]{0,2}$").match(v).hasMatch())
                return fail(QStringLiteral("bad port name \"%1\" (COM1..COM999)").arg(v));
            o.port = v;
        } else if (TakeValue(args, i, "--program-folder", &v)) {
            o.programFolder = v;
        } else if (TakeValue(args, i, "--days", &v)) {
            if (!number(v, 0, 1000, &n))
                return fail(QStringLiteral("bad number of days \"%1\" (0..1000)").arg(v));
            o.days = int(n);
        } else if (TakeValue(args, i, "--address", &v)) {
            if (!number(v, 1, 14, &n))
                return fail(QStringLiteral("bad address \"%1\" (1..14)").arg(v));
            o.address = int(n);
        } else if (TakeValue(args, i, "--serial", &v)) {
            if (!number(v, 1, 999999, &n))
                return fail(QStringLiteral("bad corrector number \"%1\" (1..999999)").arg(v));
            o.serial = quint32(n);
        } else if (TakeValue(args, i, "--fault", &v)) {
            QString why;
            const std::optional<FaultRule> f = ParseFault(v, &why);
            if (!f)
                return fail(why);
            o.faults.push_back(*f);
            o.faultTexts << v;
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
    if (o.programFolder.isEmpty()) {
        const QString home = qEnvironmentVariable("SORN_HOME");
        o.programFolder = home.isEmpty() ? QDir::currentPath() : home;
    }
    return o;
}

QString PortLinkPath(const SimOptions& o) { return QDir(o.programFolder).filePath("Ports/" + o.port); }

PortLink::~PortLink() { remove(); }

bool PortLink::make(const QString& linkPath, const QString& target, QString* error)
{
    const QFileInfo info(linkPath);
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
    if (QFileInfo(m_link).symLinkTarget() == QFileInfo(m_target).absoluteFilePath())
        QFile::remove(m_link);
    m_link.clear();
}

int RunSim(const SimOptions& o, QTextStream& out, QTextStream& err)
{
    const auto kind = std::find_if(SimKinds().begin(), SimKinds().end(),
                                   [&](const SimKind& k) { return k.name == o.kind; });
    if (kind == SimKinds().end()) {
        err << "unknown device KIND \"" << o.kind << "\"\n";
        return 2;
    }
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        err << "cannot set up the signal handling\n";
        return 1;
    }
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
        while (::read(g_signalPipe[0], &c, 1) == 1) {
            if (c == SIGUSR1) {
                for (ClassicSim* s : owner.findChildren<ClassicSim*>())
                    s->sendAlarmNotice();
            } else {
                QCoreApplication::quit();
            }
        }
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGUSR1, OnSignal);
    QCoreApplication::exec();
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
