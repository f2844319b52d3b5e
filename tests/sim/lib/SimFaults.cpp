/*
 * Turns fault switches written as NAME[=VALUE][:TIMES] into rules and applies them to a simulated
 * device's good replies. Parsing fills a rule from one table of names, which also feeds the usage
 * text. For a request, take() picks the first matching rule and counts it down, and the shaping
 * methods apply what it hands back. Since each take() spends one use, a fault is to be asked for
 * once per request. Shaping yields an Outgoing with bytes and timing, which SendOutgoing passes to
 * the line in one or more pieces.
 */
#include "sim/lib/SimFaults.h"

#include <QRegularExpression>
#include <limits>

#include "sim/lib/ClassicWire.h"
#include "sim/lib/NewCorrWire.h"
#include "sim/lib/PtyLine.h"

namespace sim {

namespace {

// One row per fault. The name is what ParseFault matches, exactly and with case, and what the log
// shows.
struct FaultInfo {
    Fault fault;
    const char* name;
    const char* help;
};

// A fault without a row here cannot be chosen by text, and its name in the log would be empty. The
// defaults in the help are text only; the working ones stand where the rule is applied, so change
// both together.
const FaultInfo kFaults[] = {
    {Fault::Silent, "silent", "no reply"},
    {Fault::Late, "late", "late=MS: reply after MS milliseconds (1000)"},
    {Fault::SlowBytes, "slow", "slow=MS: MS milliseconds between reply bytes (20)"},
    {Fault::WrongAddress, "wrong-address", "wrong-address=N: answer only address N (own + 1)"},
    {Fault::BadCheck, "bad-check", "wrong check byte"},
    {Fault::Truncated, "truncated", "truncated=N: N bytes cut off the end (1)"},
    {Fault::Garbage, "garbage", "garbage=N: N random bytes instead of the reply (its length)"},
    {Fault::Extra, "extra", "extra=N: N bytes after a good reply (1)"},
    {Fault::AlarmBefore, "alarm-before", "the alarm notice 9E 06 01 31 0F 89 before the reply"},
    {Fault::BadRecord, "bad-record", "bad-record=I: record I of a page no longer sums to 0 (0); module: entry I of the permission table (1) or the port page with a bad CRC"},
    {Fault::FlipByte, "flip-byte", "flip-byte=I: data byte I of the reply changed, check made good (0)"},
    {Fault::Chunked, "chunked", "chunked=N: the reply in pieces of N bytes, 10 ms apart (100)"},
    {Fault::ChunkGap, "chunk-gap", "chunk-gap=MS: with chunked: MS milliseconds between the pieces (10)"},
    {Fault::Refuse, "refuse", "refuse[=BITS]: a newer corrector's page refused; the transfer unit answers EE with error bits BITS (4)"},
    {Fault::NoData, "no-data", "newer corrector: a page answered as never written"},
    {Fault::ModbusError, "exception", "exception=CODE: newer corrector: a parameter frame refused with CODE (2)"},
    {Fault::LeadByte, "lead-byte", "lead-byte=N: N stray bytes before the reply (1)"},
    {Fault::WrongLength, "wrong-length", "wrong-length=N: the module's length field says N, CRC good (one more)"},
    {Fault::BadSum, "bad-sum", "a transfer-unit block's 32-bit sum wrong, check byte good"},
    {Fault::NoTag, "no-tag", "module: the permission table read without \"CSD_GPRS\""},
    {Fault::ShortPayload, "short", "short=N: module: the payload cut to N bytes, length and CRC good (20)"},
    {Fault::ForeignFunction, "foreign-function", "foreign-function=F: newer corrector, controller: a parameter/Modbus frame answered with function F, not an exception, CRC good (04 to a 03 request, else 03)"},
    {Fault::WrongCommand, "wrong-command", "wrong-command=C: module: the answer names command C, CRC good (the asked one + 1)"},
    {Fault::ComplementMismatch, "complement-mismatch", "complement-mismatch=I: module: the port page's value I with a complement that does not match, CRC good (0 corrector-port speed, 1 its on/off, 2, 3 the external port's; 0)"},
    {Fault::StreamOrder, "stream-order", "newer corrector: a stream's blocks last first"},
    {Fault::StreamBadHead, "stream-bad-head", "stream-bad-head=I: newer corrector: block I of a stream with a bad head (0)"},
    {Fault::StreamOutside, "stream-outside", "stream-outside=I: newer corrector: block I of a stream names the page after the range (0)"},
    {Fault::StreamRepeat, "stream-repeat", "stream-repeat=I: newer corrector: block I of a stream sent twice (0)"},
};

}  // namespace

QString FaultName(Fault f)
{
    for (const FaultInfo& i : kFaults)
        if (i.fault == f)
            return QString::fromLatin1(i.name);
    return {};
}

QStringList FaultHelp()
{
    QStringList out;
    // Names are padded on the right to 14 columns; a longer one such as "foreign-function" pushes
    // its help further right.
    for (const FaultInfo& i : kFaults)
        out << QStringLiteral("%1  %2").arg(QString::fromLatin1(i.name), -14).arg(QString::fromLatin1(i.help));
    return out;
}

std::optional<FaultRule> ParseFault(const QString& text, QString* error)
{
    // Callers may pass a null `error`; the empty result alone tells of the failure.
    auto fail = [&](const QString& why) -> std::optional<FaultRule> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString rest = text.trimmed();
    FaultRule rule;
    const int colon = rest.indexOf(':');
    // The count is cut off before '=' is looked for, so it cannot end up in the value:
    // "late=500:2" gives times 2, then name "late" and value 500.
    if (colon >= 0) {
        bool ok = false;
        rule.times = rest.mid(colon + 1).toInt(&ok);
        // "For ever" is written by leaving the count out, which keeps times at -1; a written count
        // starts at 1.
        if (!ok || rule.times < 1)
            return fail(QStringLiteral("bad count in fault \"%1\"").arg(text));
        rest.truncate(colon);
    }
    const int eq = rest.indexOf('=');
    const QString name = eq >= 0 ? rest.left(eq) : rest;
    if (eq >= 0) {
        bool ok = false;
        rule.value = rest.mid(eq + 1).toInt(&ok);
        // A negative value is refused because -1 inside a rule means "use the default". An empty
        // value, as in "late=", fails in toInt and is refused too.
        if (!ok || rule.value < 0 || rule.value > 60000)
            return fail(QStringLiteral("bad value in fault \"%1\"").arg(text));
    }
    for (const FaultInfo& i : kFaults)
        if (name == QLatin1String(i.name)) {
            rule.fault = i.fault;
            return rule;
        }
    return fail(QStringLiteral("unknown fault \"%1\"").arg(name));
}

std::optional<FaultPlace> ParseFaultPlace(const QString& where)
{
    // At most nine digits are let through, so the conversions below cannot overflow.
    static const QRegularExpression kWhere(QStringLiteral("^([a-z]+):([0-9]{1,9})(-([0-9]{0,9}))?$"));
    const QRegularExpressionMatch m = kWhere.match(where);
    if (!m.hasMatch())
        return std::nullopt;
    FaultPlace p;
    p.area = m.captured(1);
    p.first = m.captured(2).toLongLong();
    // Group 3 is the dash with what follows it, group 4 only the digits: "p:5" gives 5 to 5,
    // "p:5-9" gives 5 to 9, and "p:5-" runs from 5 to 4294967295.
    p.last = m.captured(3).isEmpty()   ? p.first
             : m.captured(4).isEmpty() ? std::numeric_limits<quint32>::max()
                                       : m.captured(4).toLongLong();
    return p;
}

// Rules are tried in the order they were added. A used-up rule stays in the list with times 0 and
// is passed over, so "late=100:1" followed by "late=500" delays the first reply by 100 ms and
// later ones by 500. The pointer leads into m_rules and holds only until the next add() or
// clear().
FaultRule* FaultSet::take(Fault f, const QByteArray& request)
{
    for (FaultRule& r : m_rules) {
        if (r.fault != f || r.times == 0 || (r.when && !r.when(request)))
            continue;
        if (r.times > 0)
            --r.times;
        return &r;
    }
    return nullptr;
}

void FaultSet::foreignFunction(const QByteArray& request, int asked, QByteArray* reply, QStringList* notes)
{
    // Checked before take(), so a reply too short to hold address, function and CRC does not use
    // up the rule.
    if (reply->size() < 4)
        return;
    const FaultRule* r = take(Fault::ForeignFunction, request);
    if (!r)
        return;
    // Clearing bit 7 keeps the answer from looking like an exception: a value of 0x83 goes out as
    // 0x03.
    const int function = r->value >= 0 ? r->value & 0x7F : asked == 0x03 ? 0x04 : 0x03;
    // The old two CRC bytes come off first, since the CRC must be made anew over the changed
    // function byte.
    QByteArray bytes = reply->chopped(2);
    bytes[1] = char(function);
    *reply = WithPlainCrc(bytes);
    *notes << QStringLiteral("%1 %2").arg(FaultName(Fault::ForeignFunction)).arg(function);
}

int FaultSet::addressFor(const QByteArray& request, int ownAddress)
{
    const FaultRule* r = take(Fault::WrongAddress, request);
    if (!r)
        return ownAddress;
    // The default wraps after 14: own address 3 gives 4, own address 14 gives 1.
    return r->value >= 0 ? r->value : (ownAddress % 14) + 1;
}

std::optional<Outgoing> FaultSet::shape(const QByteArray& request, const QByteArray& reply, int pageRecordSize,
                                        const std::function<QByteArray(const QByteArray&)>& remakeCheck,
                                        int dataStart)
{
    // Comes first, so a withheld reply leaves the rules of the other faults unspent.
    if (take(Fault::Silent, request))
        return std::nullopt;
    Outgoing out;
    out.bytes = reply;
    auto valueOr = [](const FaultRule* r, int def) { return r->value >= 0 ? r->value : def; };

    // A record size of 0 means the reply holds no records, and a bad-record rule is then not used
    // up.
    if (pageRecordSize > 0) {
        if (const FaultRule* r = take(Fault::BadRecord, request)) {
            // Records start after the one leading byte. With records of 32 bytes, record 2 starts
            // at 65 and byte 66 is changed. A record beyond the reply changes nothing, though the
            // rule is spent.
            const int at = 1 + valueOr(r, 0) * pageRecordSize + 1;   // a byte inside the record
            if (at < out.bytes.size() - 1) {
                out.bytes[at] = char(quint8(out.bytes[at]) ^ 0x01);
                // Remade over all but the last byte, so the frame still passes and only the
                // record's own sum is off.
                out.bytes[out.bytes.size() - 1] = char(LineCheck(out.bytes.left(out.bytes.size() - 1)));
                out.applied << FaultName(Fault::BadRecord);
            }
        }
    }
    if (const FaultRule* r = take(Fault::FlipByte, request)) {
        const int at = dataStart + valueOr(r, 0);
        if (at < out.bytes.size() - 1) {
            out.bytes[at] = char(quint8(out.bytes[at]) ^ 0x01);
            if (remakeCheck)
                out.bytes = remakeCheck(out.bytes);
            else
                out.bytes[out.bytes.size() - 1] = char(LineCheck(out.bytes.left(out.bytes.size() - 1)));
            out.applied << FaultName(Fault::FlipByte);
        }
    }
    // Must follow the two faults above, as both remake the check and would undo this one.
    if (take(Fault::BadCheck, request)) {
        out.bytes[out.bytes.size() - 1] = char(quint8(out.bytes.back()) ^ 0x5A);
        out.applied << FaultName(Fault::BadCheck);
    }
    if (const FaultRule* r = take(Fault::Truncated, request)) {
        // A cut longer than the reply is held to its length and leaves it empty.
        out.bytes.chop(qBound(0, valueOr(r, 1), int(out.bytes.size())));
        out.applied << FaultName(Fault::Truncated);
    }
    if (const FaultRule* r = take(Fault::Garbage, request)) {
        // The default is the length of the good reply, even when truncation has already shortened
        // the copy.
        const int n = valueOr(r, int(reply.size()));
        out.bytes.clear();
        for (int i = 0; i < n; ++i) {
            // A xorshift step from a fixed, nonzero start, so the same run of requests gives the
            // same noise. The state must never become 0, or it would stay there.
            m_noise ^= m_noise << 13;
            m_noise ^= m_noise >> 17;
            m_noise ^= m_noise << 5;
            out.bytes.append(char(m_noise & 0xFF));
        }
        out.applied << FaultName(Fault::Garbage);
    }
    // Added after garbage, which clears the bytes; stray bytes put on earlier would be lost.
    if (const FaultRule* r = take(Fault::Extra, request)) {
        out.bytes.append(QByteArray(valueOr(r, 1), char(0x55)));
        out.applied << FaultName(Fault::Extra);
    }
    if (const FaultRule* r = take(Fault::LeadByte, request)) {
        out.bytes.prepend(QByteArray(valueOr(r, 1), char(0x00)));
        out.applied << FaultName(Fault::LeadByte);
    }
    // Put on last, so on the line the notice comes first, then stray lead bytes, then the reply.
    if (take(Fault::AlarmBefore, request)) {
        out.bytes.prepend(AlarmNotice());
        out.applied << FaultName(Fault::AlarmBefore);
    }
    if (const FaultRule* r = take(Fault::Late, request)) {
        out.delayMs = valueOr(r, 1000);
        out.applied << QStringLiteral("late %1 ms").arg(out.delayMs);
    }
    if (const FaultRule* r = take(Fault::SlowBytes, request)) {
        out.byteGapMs = valueOr(r, 20);
        out.applied << QStringLiteral("slow %1 ms").arg(out.byteGapMs);
    }
    if (const FaultRule* r = take(Fault::Chunked, request)) {
        // At least 1, because a chunk of 0 means "all in one" to SendOutgoing.
        out.chunk = qMax(1, valueOr(r, 100));
        // Taken only together with chunked; a chunk-gap rule by itself has no effect and is not
        // used up.
        const FaultRule* gap = take(Fault::ChunkGap, request);
        out.chunkGapMs = gap ? valueOr(gap, kChunkGapMs) : kChunkGapMs;
        out.applied << QStringLiteral("chunks of %1, %2 ms apart").arg(out.chunk).arg(out.chunkGapMs);
    }
    return out;
}

void SendOutgoing(PtyLine& line, const Outgoing& out)
{
    if (out.chunk <= 0 || out.chunk >= out.bytes.size()) {
        line.send(out.bytes, out.delayMs, out.byteGapMs);
        return;
    }
    // 250 bytes in chunks of 100 go as 100, 100 and 50. The first piece carries the reply delay,
    // the later ones the gap between pieces.
    for (int at = 0; at < out.bytes.size(); at += out.chunk)
        line.send(out.bytes.mid(at, out.chunk), at == 0 ? out.delayMs : out.chunkGapMs, out.byteGapMs);
}

}  // namespace sim
