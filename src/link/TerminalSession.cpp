/*
 * Carries the modem terminal's traffic and keeps its command list on disk. The send methods turn
 * their input into bytes and pass them to send(), which logs them on the write page and then gives
 * them to the port. Incoming bytes go through TerminalReceive to the current session, whose
 * receive() logs them on the read page. Both pages grow through add(), which emits pagesChanged
 * for whoever displays them. RxToTerminal in the shared ProgramState is set while the terminal
 * wants the bytes and dropped by close().
 */
#include "link/TerminalSession.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "common/PortPresence.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkTexts.h"
#include "link/ModemLine.h"
#include "link/ModemTexts.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QFileInfo>
#include <QPointer>

namespace {
const QString kSeparator = QStringLiteral("//");

QString languageTx(int row) { return Tx(MonitorTexts, row); }

QString timeLine() { return NowTime().toString(QStringLiteral("HH:mm:ss.zzz")); }

QString hexLine(const QByteArray& bytes)
{
    return languageTx(TerminalRow::ByteCount) + QString::number(bytes.size()) + QStringLiteral(" :: ") +
           BytesToHexDump(bytes);
}

// Takes its argument by value, so the 0x1A bytes vanish from the displayed text only and are still
// transmitted.
QByteArray withoutEof(QByteArray bytes)
{
    bytes.removeIf([](char c) { return c == '\x1A'; });
    return bytes;
}
} // namespace

QString CommandFileRel(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral("Work/FlATcom.000");
    case 3:
        return QStringLiteral("Work/enFlATcom.000");
    default:
        return QStringLiteral("Work/uaFlATcom.000");
    }
}

QList<TerminalCommand> ParseCommandLines(const QStringList& lines)
{
    QList<TerminalCommand> out;
    for (const QString& line : lines) {
        // The first separator splits the line, so a note may contain "//" but a command may not.
        // "ATZ  //reset" gives "ATZ" and "reset"; a line without a separator is a command with an
        // empty note.
        const qsizetype at = line.indexOf(kSeparator);
        const QString head = at < 0 ? line : line.left(at);
        if (TrimSpaces(head).isEmpty())
            continue;
        out.append({TrimSpaces(head), at < 0 ? QString() : line.mid(at + kSeparator.size())});
    }
    return out;
}

QString CommandFileLine(const TerminalCommand& c)
{
    // "ATZ" gets 17 blanks before the separator. ParseCommandLines trims them again, while the
    // note is kept exactly as typed.
    return PadRight(u' ', c.command, kCommandWidth) + kSeparator + c.note;
}

QList<TerminalCommand> LoadTerminalCommands()
{
    const QString path = ProgramPath(CommandFileRel(St().LanguageIndex));
    if (!QFileInfo::exists(path)) {
        WriteTextLines(path, {});
        return {};
    }
    return ParseCommandLines(ReadTextLines(path).value_or(QStringList{}));
}

bool SaveTerminalCommands(const QList<TerminalCommand>& commands)
{
    // Loading skips this header only if nothing but blanks stands before its "//". A row without a
    // command is skipped by the same rule, even when it has a note.
    QStringList lines{languageTx(TerminalRow::FileHeader)};
    for (const TerminalCommand& c : commands)
        lines << CommandFileLine(c);
    const bool ok = WriteTextLines(ProgramPath(CommandFileRel(St().LanguageIndex)), lines);
    MsgBox(languageTx(TerminalRow::Saved), QString(), MsgIcon::Warning);
    return ok;
}

QStringList TransmitLines(const QByteArray& bytes, const TerminalView& view)
{
    QStringList out;
    if (view.time)
        out << timeLine();
    if (view.hex)
        out << hexLine(bytes);
    if (view.chars)
        out << FromCp1251(StripLineCtrlBytes(withoutEof(bytes)));
    return out;
}

QStringList ReceiveLines(const QByteArray& bytes, const TerminalView& view)
{
    QStringList out;
    if (view.time)
        out << timeLine();
    if (view.hex)
        out << hexLine(bytes);
    // One answer may hold several lines, so it is split at LF and empty pieces are dropped:
    // "OK\n\nRING" shows as two lines.
    if (view.chars)
        for (const QByteArray& piece : bytes.split('\n')) {
            const QByteArray text = StripLineCtrlBytes(piece);
            if (!text.isEmpty())
                out << FromCp1251(text);
        }
    return out;
}

void PrepareModemTerminal()
{
    ProgramState& st = St();
    // Routing is switched on before the port is set up, so the first bytes already belong to the
    // terminal.
    st.RxToTerminal = true;
    st.ModemUsed = true;
    const QString port = GetLinkPortName();
    if (TestComPort(port))
        ReinitPortModal();
    else
        ErrorBox(ModemText(ModemMsg::PortOpenError) + port);
}

// --- the session ---

namespace {
QPointer<TerminalSession> g_session;
}

TerminalSession::TerminalSession(QObject* parent) : QObject(parent)
{
    tResetRS.setSingleShot(true);
    tResetRS.setInterval(500);
    connect(&tResetRS, &QTimer::timeout, this, &TerminalSession::afterSettings);
    g_session = this;
}

TerminalSession::~TerminalSession()
{
    // A newer session may have become the current one; it must keep receiving when an older one
    // goes.
    if (g_session == this)
        g_session = nullptr;
}

TerminalSession* TerminalSession::current() { return g_session; }

void TerminalSession::add(QStringList& page, const QStringList& lines)
{
    // The limit is tested before appending, so a page of exactly 300 lines still grows; the entry
    // after that clears it first.
    if (page.size() > kTerminalPageLimit)
        page.clear();
    page << lines;
    emit pagesChanged();
}

void TerminalSession::clearPages()
{
    m_write.clear();
    m_read.clear();
    emit pagesChanged();
}

void TerminalSession::send(const QByteArray& bytes, bool addCR)
{
    ProgramState& st = St();
    QByteArray out = bytes;
    if (out != "+++" && addCR)
        out += '\r';
    CallHook(LinkHook().StepProgressBar2);
    // The entry is logged before the checks below, so it appears on the write page even when
    // nothing reaches the port.
    add(m_write, TransmitLines(out, transmitView));
    if (st.ExchAbort)
        return;
    if (!TestComPort(PortGetName())) {
        st.ExchAbort = true;
        return;
    }
    if (!PortSend(out)) {
        st.ExchAbort = true;
        ErrorBox(ComPortErrorText());
    }
}

void TerminalSession::sendAt(const QString& field)
{
    if (!field.isEmpty())
        send(ToCp1251(QStringLiteral("AT") + field), true);
}

void TerminalSession::sendText(const QString& field) { send(ToCp1251(field), false); }

bool TerminalSession::sendHex(const QString& field)
{
    // Blanks go first, so "41 54 0D" becomes "41540D" and then three bytes. No CR is added; it has
    // to be typed as 0D.
    const QString digits = StripSpaces(field);
    if (digits.isEmpty())
        return true;
    if (!IsHexText(digits)) {
        ErrorBox(ModemText(ModemMsg::BadHexText));
        return false;
    }
    send(HexTextToBytes(digits), false);
    return true;
}

void TerminalSession::sendTestBlock() { send(QByteArray(550, 'S'), true); }

bool TerminalSession::sendGridCommand(const QString& cell)
{
    const QString command = StripSpaces(cell);
    if (command.isEmpty())
        return false;
    // The true returned below means that a command was handed to send(), not that the port
    // accepted it.
    send(ToCp1251(command), true);
    return true;
}

void TerminalSession::receive(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // A chunk with this text is not logged. It empties the receive buffer and starts the port
    // set-up timer; another one within 200 ms starts the wait again.
    if (bytes.contains("Comm Event")) {
        St().RxBuf.clear();
        ResetInipRSTimer().start();
        return;
    }
    add(m_read, ReceiveLines(bytes, receiveView));
}

void TerminalSession::reinitPort() { ReinitPortModal(); }

void TerminalSession::showSettings()
{
    CallHook(ModemHook().ShowLinkSettings);
    CloseLinkPort();
    tResetRS.start();
}

void TerminalSession::afterSettings()
{
    tResetRS.stop();
    // The settings are read before the port is set up, so that it opens with the new values.
    LoadSettings();
    St().RxToTerminal = true;
    ReinitPortModal();
}

void TerminalSession::close()
{
    CloseLinkPort();
    St().RxToTerminal = false;
}

void TerminalReceive(const QByteArray& bytes)
{
    // Without a current session the bytes are dropped.
    if (TerminalSession* t = TerminalSession::current())
        t->receive(bytes);
}

QTimer& ResetInipRSTimer()
{
    static QTimer* t = nullptr;
    return LinkTimer(t, 200, ReinitPortModal);
}
