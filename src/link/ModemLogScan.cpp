/*
 * Turns a raw copy of a modem dialogue into log messages. append() collects bytes and cuts out the
 * lines between CR LF pairs, stripped of blanks; tick() then searches the stored lines for
 * keywords, errors before connection steps. The seen flags make a keyword count once, although its
 * line stays stored. A scan reports at most one keyword, so several waiting ones come out in table
 * order, not in order of arrival. After the monitor has ended, reset() is needed before another
 * run.
 */
#include "link/ModemLogScan.h"

#include "common/Win1251.h"
#include "link/ModemLogTexts.h"
#include "link/ModuleTexts.h"
#include "shell/ProgramState.h"

namespace {
const QByteArray CrLf = QByteArrayLiteral("\r\n");

// The part of a line the module's firmware reads a keyword's fields from:
// from the keyword on, (length + 2 - 2p) characters for a keyword at
// position p (from 1); nothing when fewer than p characters remain.
QString fieldWindow(const QString& line, qsizetype at)
{
    const qsizetype p = at + 1;
    // Keeps the length below at 1 or more. With 20 characters and the keyword at index 3, p is 4
    // and 14 characters are taken, so the last 3 are lost; at index 0 the whole line is kept.
    if (line.size() - at < p)
        return {};
    return line.mid(at, line.size() + 2 - 2 * p);
}

// Quoted field n (from 1) of the text.
QString quoted(const QString& text, int n)
{
    const QStringList parts = text.split(u'"');
    // Splitting at the quotes puts field n at the odd index 2n - 1: in +CNUM:"","12345",145 field
    // 2 is part 3, 12345. The last part has no closing quote and gives an empty string.
    const int i = 2 * n - 1;
    return i < parts.size() - 1 ? parts.at(i) : QString();
}

QString digits(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

QString inQuotes(const QString& text) { return u'"' + text + u'"'; }
} // namespace

void ModemLogScan::reset()
{
    m_text.clear();
    m_lines.clear();
    m_errorSeen = {};
    m_keySeen = {};
    m_errorFound = false;
    m_closed = false;
    m_step = 0;
}

void ModemLogScan::log(int kind, const QString& text) const
{
    if (m_log)
        m_log(kind, text);
}

void ModemLogScan::append(const QByteArray& chunk)
{
    m_text += chunk;
    qsizetype open = m_text.indexOf(CrLf);
    if (open < 0)
        return;
    // A closing CR LF also opens the next line: for CR LF OK CR LF the loop stores OK and leaves
    // the second pair in m_text.
    for (qsizetype close; (close = m_text.indexOf(CrLf, open + 2)) >= 0; open = close) {
        QByteArray line;
        for (qsizetype i = open + 2; i < close; ++i) {
            const char c = m_text.at(i);
            // The cast matters where char is signed: Cyrillic bytes from 128 up would be negative
            // and get dropped.
            if (quint8(c) > 32)   // controls and blanks
                line += c;
        }
        // Past MaxLines new lines are discarded, and the scans go on with the first 300.
        if (!line.isEmpty() && m_lines.size() < MaxLines)
            m_lines << FromCp1251(line);
    }
    // Text before the first CR LF belongs to no line; the unfinished one keeps
    // its opening CR LF so that it is taken once it completes.
    m_text.remove(0, open);
}

void ModemLogScan::scanErrors()
{
    for (int k = 0; k < ModemLogErrorCount; ++k) {
        if (m_errorSeen.at(k))
            continue;
        const QLatin1String key(ModemLogErrorKeyword(k));
        for (const QString& line : m_lines) {
            if (!line.contains(key))
                continue;
            m_errorSeen[k] = true;
            m_errorFound = true;
            log(5, ModemLogErrorText(k));
            if (k == 0) {
                // The command that failed: the newest line naming one.
                for (qsizetype i = m_lines.size() - 1; i >= 0; --i)
                    for (int c = 0; c < ModemLogCommandCount; ++c)
                        if (m_lines.at(i).contains(QLatin1String(ModemLogCommand(c)))) {
                            // The return leaves both loops at the first match, so within one line
                            // the order of the command table decides.
                            log(5, ModemLogCommandText(c));
                            return;
                        }
            }
            return;
        }
    }
}

void ModemLogScan::scanConnection()
{
    for (int k = 0; k < ModemLogKey::Count; ++k) {
        if (m_keySeen.at(k))
            continue;
        const QLatin1String key(ModemLogKeyword(k));
        for (const QString& line : m_lines) {
            const qsizetype at = line.indexOf(key);
            if (at < 0)
                continue;
            m_keySeen[k] = true;
            if (k == ModemLogKey::CpinReady || k == ModemLogKey::CallReady) {
                // Either says the modem is on: it is shown once.
                m_keySeen[ModemLogKey::CpinReady] = m_keySeen[ModemLogKey::CallReady] = true;
                log(4, ModemLogKeyLabel(k));
                return;
            }
            log(3, ModemLogKeyLabel(k));
            logExtra(k, line, at);
            m_closed = k == ModemLogKey::Closed;
            return;
        }
    }
}

void ModemLogScan::logExtra(int key, const QString& line, qsizetype at) const
{
    const QString w = fieldWindow(line, at);
    switch (key) {
    case ModemLogKey::Signal: {
        const qsizetype colon = w.indexOf(u':');
        const qsizetype comma = colon < 0 ? -1 : w.indexOf(u',', colon);
        // +CSQ:18,0 gives 18; without a comma the length -1 takes all that follows the colon.
        const QString level = colon < 0 ? QString() : w.mid(colon + 1, comma < 0 ? -1 : comma - colon - 1);
        log(4, ContrModText(ContrModMsg::SignalPrefix) + inQuotes(digits(level)));
        break;
    }
    case ModemLogKey::OwnNumber:
        log(4, ContrModText(ContrModMsg::PhonePrefix) + inQuotes(digits(quoted(w, 2))));
        break;
    case ModemLogKey::AccessPoint:
        log(4, ContrModText(ContrModMsg::ApnPrefix) + inQuotes(quoted(w, 1)));
        break;
    case ModemLogKey::Server:
        // In AT+CIPSTART="TCP","host","80" the first field is the protocol, so server and port are
        // fields 2 and 3.
        log(4, ContrModText(ContrModMsg::ServerPrefix) + inQuotes(quoted(w, 2)));
        log(4, ContrModText(ContrModMsg::PortPrefix) + inQuotes(quoted(w, 3)));
        break;
    default:
        break;
    }
}

bool ModemLogScan::tick()
{
    ProgramState& st = St();
    // The first tick just announces the monitor and raises RxToModemLog; scanning starts with the
    // second.
    if (m_step == 0) {
        log(3, ModText(ModMsg::Done));
        log(2, ContrModText(ContrModMsg::MonitorStart));
        st.RxToModemLog = true;
        m_step = 1;
        return true;
    }
    scanErrors();
    // An error wins over a closed connection waiting in the same tick, since the connection scan
    // is skipped.
    if (m_errorFound) {
        st.RxToModemLog = false;
        return false;
    }
    scanConnection();
    if (m_closed) {
        st.RxToModemLog = false;
        log(2, ContrModText(ContrModMsg::MonitorOk));
        return false;
    }
    return true;
}
