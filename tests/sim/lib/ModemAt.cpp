/*
 * Turns modem text into values and back, and keeps no state between calls. One table of result
 * words serves both ways: ResultWord looks a word up for a code, and ParseDialOutcome matches a
 * typed outcome against the same words. ParseAtCommands walks a command line with a single index
 * that its branches and TakeNumber move forward, so commands come out in the order they were
 * written. Both parsers return an empty optional for text they can't read. DialedNumber and
 * ModemLogText filter byte strings into a lookup key and a readable log line.
 */
#include "sim/lib/ModemAt.h"

#include <QRegularExpression>

namespace sim {

namespace {

struct ResultInfo {
    ModemResult result;
    const char* word;
};

// The words must be in upper case, because ParseDialOutcome compares them, blanks removed, with
// upper-cased input.
const ResultInfo kResults[] = {
    {ModemResult::Ok, "OK"},
    {ModemResult::Connect, "CONNECT"},
    {ModemResult::Ring, "RING"},
    {ModemResult::NoCarrier, "NO CARRIER"},
    {ModemResult::Error, "ERROR"},
    {ModemResult::NoDialtone, "NO DIALTONE"},
    {ModemResult::Busy, "BUSY"},
    {ModemResult::NoAnswer, "NO ANSWER"},
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Reads the digits at `i`, if any; -1 when there are none.
int TakeNumber(const QByteArray& s, int& i)
{
    if (i >= s.size() || !IsDigit(s[i]))
        return -1;
    int n = 0;
    while (i < s.size() && IsDigit(s[i])) {
        // The cap prevents overflow: n is at most 100000, so the next step reaches at most
        // 1000009. Further digits are still consumed, so the caller goes on after the whole
        // number.
        n = qMin(n * 10 + (s[i] - '0'), 100000);
        ++i;
    }
    return n;
}

}  // namespace

QByteArray ResultWord(ModemResult r)
{
    for (const ResultInfo& i : kResults)
        if (i.result == r)
            return i.word;
    return {};
}

std::optional<DialOutcome> ParseDialOutcome(const QString& text, QString* error)
{
    QString t = text.toUpper();
    // "no-carrier", "No Carrier" and "NO_CARRIER" all become "NOCARRIER", and "Connect 19200"
    // becomes "CONNECT19200".
    t.remove(QRegularExpression("[ _-]"));
    DialOutcome o;
    if (t == "SILENCE" || t == "SILENT") {
        o.silent = true;
        return o;
    }
    if (t.startsWith("CONNECT")) {
        const QString speed = t.mid(7);
        // A bare CONNECT keeps the default speed of DialOutcome, 9600.
        if (!speed.isEmpty()) {
            bool ok = false;
            o.speed = speed.toInt(&ok);
            if (!ok || o.speed < 1 || o.speed > 10000000) {
                if (error)
                    *error = QStringLiteral("bad speed in \"%1\"").arg(text);
                return std::nullopt;
            }
        }
        return o;
    }
    for (const ResultInfo& i : kResults) {
        // Connect was dealt with above; OK and RING are not accepted as the result of a dial.
        if (i.result == ModemResult::Ok || i.result == ModemResult::Ring || i.result == ModemResult::Connect)
            continue;
        if (t == QString::fromLatin1(i.word).remove(' ')) {
            o.result = i.result;
            return o;
        }
    }
    if (error)
        *error = QStringLiteral("unknown dial result \"%1\" (CONNECT [SPEED], BUSY, NO CARRIER, NO DIALTONE, "
                                "NO ANSWER, ERROR, SILENCE)")
                     .arg(text);
    return std::nullopt;
}

QString DialOutcomeName(const DialOutcome& o)
{
    // Silence is tested first, because a silent outcome from the parser still has the default
    // result Connect.
    if (o.silent)
        return QStringLiteral("SILENCE");
    if (o.result == ModemResult::Connect)
        return QStringLiteral("CONNECT %1").arg(o.speed);
    return QString::fromLatin1(ResultWord(o.result));
}

// "T0,123-45" gives "012345". Filtering a result again changes nothing, so stored and dialled
// numbers can both pass through here and meet as the same key. A leading '+' is kept and makes a
// different key.
QString DialedNumber(const QByteArray& dialString)
{
    QString n;
    for (char c : dialString)
        if (IsDigit(c) || c == '*' || c == '#' || c == '+')
            n += QLatin1Char(c);
    return n;
}

// The whole line is parsed before the caller sees a command, so a syntax error at its end also
// withholds the commands in front of it. "E0V1S7=30" gives E with 0, V with 1, and S with 7 and
// "=30". An empty body gives an empty list, not a failure.
std::optional<std::vector<AtCommand>> ParseAtCommands(const QByteArray& body)
{
    std::vector<AtCommand> out;
    int i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == ' ' || c == ';') {
            ++i;
            continue;
        }
        AtCommand cmd;
        // D takes the rest of the line as its dial string, blanks and ';' included, so nothing can
        // follow it.
        if (Upper(c) == 'D') {
            cmd.name = "D";
            cmd.argument = body.mid(i + 1);
            out.push_back(cmd);
            break;
        }
        if (c == '+') {
            // Extended command: a name, then "?", "=?" or "=" with values up to ';'.
            int j = i + 1;
            while (j < body.size() && (IsLetter(body[j]) || IsDigit(body[j])))
                ++j;
            if (j == i + 1)
                return std::nullopt;
            cmd.name = body.mid(i, j - i).toUpper();
            // The search starts behind the name; in "+CSQ;E0" the name ends at index 4, where the
            // ';' is, and parsing goes on at 5 with E0.
            const int end = body.indexOf(';', j);
            cmd.argument = body.mid(j, (end < 0 ? body.size() : end) - j).trimmed();
            if (!cmd.argument.isEmpty() && cmd.argument != "?" && !cmd.argument.startsWith('='))
                return std::nullopt;
            out.push_back(cmd);
            i = end < 0 ? int(body.size()) : end + 1;
            continue;
        }
        if (c == '&' || c == '\\' || c == '%') {
            if (i + 1 >= body.size() || !IsLetter(body[i + 1]))
                return std::nullopt;
            cmd.name = QByteArray(1, c) + Upper(body[i + 1]);
            i += 2;
        } else if (IsLetter(c)) {
            cmd.name = QByteArray(1, Upper(c));
            ++i;
        } else {
            return std::nullopt;
        }
        // Stays -1 without digits, which lets S tell a missing register number from register 0.
        cmd.number = TakeNumber(body, i);
        if (cmd.name == "S") {
            if (cmd.number < 0)
                return std::nullopt;
            if (i < body.size() && body[i] == '?') {
                cmd.argument = "?";
                ++i;
            } else if (i < body.size() && body[i] == '=') {
                ++i;
                const int v = TakeNumber(body, i);
                // "S7=" without a value counts as "=0", since TakeNumber returns -1 there.
                cmd.argument = "=" + QByteArray::number(qMax(v, 0));
            }
        }
        out.push_back(cmd);
    }
    return out;
}

QString ModemLogText(const QByteArray& bytes)
{
    QString s;
    for (char c : bytes) {
        // The unsigned copy is needed where char is signed: bytes from 0x80 up would otherwise be
        // negative and print wrongly in hex. Byte 0x1B gives "<1B>".
        const quint8 b = quint8(c);
        if (b == '\r')
            s += "<CR>";
        else if (b == '\n')
            s += "<LF>";
        else if (b < 0x20 || b >= 0x7F)
            s += QStringLiteral("<%1>").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else
            s += QLatin1Char(c);
    }
    return s;
}

}  // namespace sim
