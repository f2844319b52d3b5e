#pragma once
// Fault switches of the simulators.  A rule spoils the replies it matches,
// either all of them or the next `times`; settable from tests and from the
// command line as NAME[=VALUE][:TIMES].

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

enum class Fault {
    Silent,        // no reply at all
    Late,          // reply after VALUE ms (default 1000)
    SlowBytes,     // VALUE ms between reply bytes (default 20)
    WrongAddress,  // the device answers only address VALUE (default: its own + 1)
    BadCheck,      // last byte of the reply wrong
    Truncated,     // VALUE bytes cut off the end (default 1)
    Garbage,       // reply replaced by VALUE pseudo-random bytes (default: the reply's length)
    Extra,         // VALUE bytes appended to a good reply (default 1)
    AlarmBefore,   // the alarm notice right before the reply
    BadRecord,     // record VALUE of a page reply no longer sums to 0 (frame check still good);
                   // module: entry VALUE (1..16) of the permission table, or the port page, with a bad CRC
    FlipByte,      // data byte VALUE of the reply changed, frame check still good
    Chunked,       // the reply in pieces of VALUE bytes (default 100), 10 ms apart
    ChunkGap,      // with chunked: VALUE ms between the pieces (default 10)
    Refuse,        // newer corrector: the refusal in place of the page; transfer unit: EE with error bits VALUE (default 0x04)
    NoData,        // newer corrector: the no-data page in place of the page
    ModbusError,   // newer corrector: exception VALUE (default 0x02) to a parameter frame
    LeadByte,      // VALUE stray bytes before the reply (default 1)
    WrongLength,   // framed replies: the length field says VALUE (default: one more), check good
    BadSum,        // a transfer-unit block's own 32-bit sum wrong, check byte good
    NoTag,         // module: the permission table read without its tag
    ShortPayload,  // module: the payload cut to VALUE bytes (default 20), length and CRC good
    // Newer corrector and controller: a parameter/Modbus frame answered with
    // function code VALUE, bit 7 clear (default 04 to a 03 request, else 03), CRC good.
    ForeignFunction,
    // Module: the answer names command VALUE (default the asked one + 1), CRC good.
    WrongCommand,
    // Module: on the port page, value VALUE (0 the corrector port's speed, 1 its
    // on/off, 2 and 3 the external port's; default 0) with a complement that
    // does not match, the page CRC good.
    ComplementMismatch,
    // Newer corrector's stream of blocks (block VALUE counts from 0, default 0):
    StreamOrder,   // the blocks come last first
    StreamBadHead, // block VALUE's bytes 2-3 neither the page's complement nor a short block's trailer
    StreamOutside, // block VALUE replaced by a good full block of the page after the requested range
    StreamRepeat,  // block VALUE sent twice in a row
};

struct FaultRule {
    Fault fault = Fault::Silent;
    int value = -1;   // -1: the fault's default
    int times = -1;   // replies it still spoils; -1 for ever
    // Which requests it applies to (the raw request frame); empty = all.
    std::function<bool(const QByteArray& request)> when = {};
};

QString FaultName(Fault f);
QStringList FaultHelp();   // one line per fault, for the usage text
std::optional<FaultRule> ParseFault(const QString& text, QString* error);

// A rule's place "AREA:N", "AREA:N-M" or "AREA:N-" (N and after); nothing
// for any other text.
struct FaultPlace {
    QString area;
    qint64 first = 0, last = 0;
};
std::optional<FaultPlace> ParseFaultPlace(const QString& where);

constexpr int kChunkGapMs = 10;   // between the pieces of a chunked reply unless chunk-gap says

// What goes out on the line for one request.
struct Outgoing {
    QByteArray bytes;
    int delayMs = 0;
    int byteGapMs = 0;
    int chunk = 0;         // bytes per piece; 0: all in one
    int chunkGapMs = 0;
    QStringList applied;   // fault names, for the log
};

class PtyLine;
// Puts what a request gets on the line, in its pieces.
void SendOutgoing(PtyLine& line, const Outgoing& out);

class FaultSet {
public:
    void add(const FaultRule& rule) { m_rules.push_back(rule); }
    void clear() { m_rules.clear(); }
    bool empty() const { return m_rules.empty(); }

    // The address the device answers for this request (it may be changed
    // by a wrong-address rule); consumes that rule when it applies.
    int addressFor(const QByteArray& request, int ownAddress);
    // Shapes the good reply; nothing when the reply is to be withheld.
    // `remakeCheck` makes a changed reply's check good again (default: the
    // 8-bit line check in the last byte); data bytes start at `dataStart`.
    std::optional<Outgoing> shape(const QByteArray& request, const QByteArray& reply, int pageRecordSize,
                                  const std::function<QByteArray(const QByteArray&)>& remakeCheck = {},
                                  int dataStart = 1);
    // The rule of fault `f` that applies to this request, consumed once;
    // for the faults a device applies itself.
    FaultRule* take(Fault f, const QByteArray& request);
    // A Modbus reply ([address] [function] .. [CRC]) to function `asked`
    // with another function code when a foreign-function rule applies.
    void foreignFunction(const QByteArray& request, int asked, QByteArray* reply, QStringList* notes);

private:
    std::vector<FaultRule> m_rules;
    quint32 m_noise = 0x2545F491;
};

}  // namespace sim
