#pragma once
// The GSM communication module behind a pseudo-terminal.
//
// Start: `sorn-sim module --port COMn [--ident TEXT] [--type N] [--serial N]
// [--unlock ...] [--behind-modem] [--task-date ...] [--task-servers ...]
// [--fault ...]` (`sorn-sim --help` explains them), or in a test:
// ModuleSim m; m.start(); open m.portPath() as the program's port.
//
// Frame (both ways; numbers little-endian, positions from 1):
//   1-4 tag ("iQNS" asked, 96 "QNS" answered), 5-6 length with the CRC,
//   9 / 10-13 / 14 / 15 the four echo fields, 24-27 the SIM number (answers),
//   32 command, 33.. payload, last two CRC-16/MODBUS low byte first.
// It answers every command with a frame of the same code, carrying its echo
// fields (set per test) and its SIM number:
//   200 start, 207 modem stop, 107, 122, 141: no payload
//   155 identification: the identification text
//   132 flags, 133 telemetry: the payloads set (defaults from the builders)
//   195 write permission: one byte, 1 allowed / 0 forbidden
//   204 page read: page number (2 bytes) + 528 page bytes (0xFF where unset);
//       pages 5 (port speeds), 192 (flow computer), 199 (permission table)
//       and the task archive (base + 20 + hour) are filled by default
//   202 unlock (160-byte frame), answered only when it passes the firmware's
//       check below; then one 203 (page number + 528 bytes) writes its page
//       and is answered; 203 without an unlock, or a second 203 after one,
//       is not answered
//   175: address, code and password (the first 17 bytes) into page 192
//   193: the speed block stored into page 5, only with its own CRC good
//   113: answered when its two guard bytes are a byte and its complement
//   101: 03 00 00 00 00 switches the modem log on, 00 x5 off; while it is on,
//       the job 122 starts the scripted modem log (raw CR LF text)
//   186: answered, then the scripted SIM reports follow (status, text, E1)
// The unlock check takes its parameters from the line
//   K=<first>,<last>,<byteA>,<byteB>,<winFirst>,<winSize>,<mask>
// of <program folder>/Work/TixVar.000 (read at every 202; other lines are
// ignored), or from `--unlock first,last,byteA,byteB,winFirst,winSize,mask`.
// The frame is taken as little-endian words w[0..78] (the CRC is left out):
// check = sum of w[first..last], plus frame bytes byteA and byteB unless the
// module sits behind a modem (`--behind-modem`), mod 65536; the frame passes
// when w[winFirst + ((check & mask) mod winSize)] = check, w[16] = 0 and the
// other words 17..78 are below 4095.  Without a valid K line (numbers inside
// the frame, the window inside words 17..78 and apart from the summed words
// and the two bytes) every 202 is refused.
// Task archive (setTaskDay): one record per hour 0..23 on pages
// base + 20 + hour, counter k (0..15) = hour + k.  `sorn-sim module` serves
// the day of `--task-date DD.MM.YYYY` (default today) at its year's base,
// with the type code (`--type`) and echo value (`--serial`) as type and
// serial and the server states `--task-servers S1,S2` (default 1,2).
// Requests with a bad CRC or a wrong length get nothing.  Fault switches:
// those of SimFaults (a check fault spoils the CRC, flip-byte keeps it
// good), plus lead-byte (stray bytes before the answer) and wrong-length
// (the length field says VALUE, CRC made good), and for page reads
// bad-record (entry VALUE of the permission table, 1..16, or the port page
// with a bad CRC), no-tag (the permission table without "CSD_GPRS"),
// complement-mismatch (on the port page, value VALUE of the four, 0 the
// corrector port's speed by default, with a complement that does not match,
// the page CRC good), short (any answer's payload cut to VALUE bytes, 20 by
// default, length and CRC good) and wrong-command (the answer names command
// VALUE, the asked one + 1 by default, CRC good).  On the command line
// `--fault NAME@CODE` limits a fault to one command, e.g. `silent@203`
// answers 202 but never 203.  Chunked answers: setChunks, or the faults
// chunked and chunk-gap.
// Written from the frame layout and command table alone, apart from the
// program's codec.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "sim/lib/PtyDevice.h"

namespace sim {

struct ModuleEcho {
    quint8 answerCode = 0;   // byte 9
    quint32 taskValue = 0;   // bytes 10-13
    quint8 cmdIndex = 0;     // byte 14 (the module's type code)
    quint8 taskNum = 0;      // byte 15
    bool operator==(const ModuleEcho&) const = default;
};

constexpr int kModuleHeadSize = 32;
constexpr int kModulePageSize = 528;

// CRC-16/MODBUS of the bytes, appended low byte first.
QByteArray WithModuleCrc(const QByteArray& bytes);

// One frame: tag ("iQNS" or 96 "QNS"), length, echo, SIM number, command,
// payload and CRC.  The length field is the real length unless given.
QByteArray ModuleFrame(const QByteArray& tag, const ModuleEcho& echo, quint8 code,
                       const QByteArray& payload = {}, quint32 phone = 0, int lengthField = -1);
QByteArray ModuleRequestFrame(quint8 code, const QByteArray& payload = {}, const ModuleEcho& echo = {});
QByteArray ModuleAnswerTag();

// A request as the module took it.
struct ModuleRequest {
    quint8 code = 0;
    ModuleEcho echo;
    QByteArray payload;
    QByteArray raw;
};

// The parts of a frame; nothing when its tag, length or CRC is wrong.
std::optional<ModuleRequest> ParseModuleFrame(const QByteArray& frame, const QByteArray& tag);

// Default payloads, readable values in every field.
QByteArray ModuleFlagsPayload(bool newLayout = true);   // 48 or 45 bytes, byte r = r for r = 1..22
struct ModuleTelemetry {
    quint32 modemMinutes = 12345678;   // since 01.01.2000
    quint8 setClock = 1, setUtc = 2;
    quint32 deviceMinutes = 12345600;
    quint8 signal1 = 17;
    float vController = 3.61f, vExternal = 11.92f, vAccumulator = 4.05f;
    float temperature = 21.5f, deviceBattery = 87.25f, modemBattery = 64.75f;
    QByteArray deviceVersion = "ZEPT-V47b";   // 10 characters, zero-filled
    quint32 modemSerial = 204518;
    quint8 acc = 3, accSum = 9, writePermission = 0, signal2 = 11;
};
QByteArray ModuleTelemetryPayload(const ModuleTelemetry& t = {});

// Pages of the module memory (528 bytes each).
// Port speeds: each value followed by its complement, CRC over bytes 1-526.
QByteArray ModulePortPage(int corrSpeed, bool corrOn, int extSpeed, bool extOn);
QByteArray ModuleFlowPage(int address, const QByteArray& code, const QByteArray& password);
struct PermissionEntry {
    QByteArray phone, ip, port;
};
QByteArray ModulePermissionPage(int timeoutSeconds, const QList<PermissionEntry>& entries);
// One hour record of the task archive as a page: date (dd, MM, yy), the
// module's type code and serial number, the two servers' states and the
// sixteen counters.
struct TaskHour {
    int hour = 0;
    quint8 type = 1;
    quint32 serial = 204518;
    quint8 day = 15, month = 3, year = 24;
    quint8 server1 = 1, server2 = 2;
    QByteArray counters;   // 16 bytes; default: hour + k for counter k
};
QByteArray ModuleTaskPage(const TaskHour& h);
// The base page of the task archive in a year of the century.
int ModuleTaskBase(int yearOfCentury);

// The firmware's parameters of the unlock check (see the top comment).
struct UnlockRule {
    int first = 0, last = 0;
    int byteA = 0, byteB = 0;
    int winFirst = 0, winSize = 1;
    int mask = 0;
    bool operator==(const UnlockRule&) const = default;
};
// The rule of a "K=..." line; nothing (with why) when the line is not one or
// its numbers do not fit the frame.
std::optional<UnlockRule> ParseUnlockRule(const QByteArray& line, QString* why = nullptr);
// The first K line of <programFolder>/Work/TixVar.000.
std::optional<UnlockRule> ReadUnlockRule(const QString& programFolder, QString* why = nullptr);
// Whether a whole 202 frame (160 bytes, CRC included) passes the check.
bool UnlockFramePasses(const QByteArray& frame, const UnlockRule& rule, bool behindModem, QString* why = nullptr);

// The permission table as a page holds it: time-out byte and the entries
// whose CRC is good (nothing when the tag is missing).
struct PermissionTable {
    int timeout = 0;
    QList<std::optional<PermissionEntry>> entries;   // 16; blanks kept
};
std::optional<PermissionTable> ReadPermissionPage(const QByteArray& page);

// A piece of unasked output after a delay from the previous one.
struct TimedBytes {
    int delayMs = 0;
    QByteArray bytes;
};
// A SIM report as the module sends it: status, text, E1.
QByteArray SimReport(quint8 status, const QByteArray& text);
// A modem log: CR LF, then each line followed by CR LF, one piece per line.
QList<TimedBytes> ModemLogScript(const QList<QByteArray>& lines, int gapMs = 20);
QList<TimedBytes> DefaultModemLog();

class ModuleSim : public PtyDevice {
    Q_OBJECT
public:
    explicit ModuleSim(QObject* parent = nullptr);

    // A fault rule's `when` for one command code.
    static std::function<bool(const QByteArray&)> ForCommand(quint8 code);

    void setIdentification(const QByteArray& text) { m_ident = text; }
    QByteArray identification() const { return m_ident; }
    void setEcho(const ModuleEcho& echo) { m_echo = echo; }
    ModuleEcho echo() const { return m_echo; }
    void setPhoneNumber(quint32 number) { m_phone = number; }
    // Requests other than 200 and 207 must carry the echo fields last
    // answered, 200 and 207 zero ones; others are not answered.
    void setRequireEcho(bool on) { m_requireEcho = on; }

    void setFlags(const QByteArray& payload) { m_flags = payload; }
    void setTelemetry(const QByteArray& payload) { m_telemetry = payload; }
    void setWritePermission(bool allowed) { m_writeAllowed = allowed; }
    void setPage(int n, const QByteArray& bytes);
    QByteArray page(int n) const;   // 528 bytes, 0xFF where unset
    bool hasPage(int n) const { return m_pages.contains(n); }
    // The task archive of one day: pages base + 20 + hour for 0..23.
    void setTaskDay(int base, const TaskHour& first = {});
    // The unlock check's parameters; unset, they are read from the program
    // folder's Work/TixVar.000 at every 202.
    void setUnlockRule(const std::optional<UnlockRule>& rule) { m_unlockRule = rule; }
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // Behind a modem the two bytes are not added to the check.
    void setBehindModem(bool on) { m_behindModem = on; }
    // A check of the test's own in place of the firmware's rule.
    void setUnlockCheck(std::function<bool(const QByteArray& frame)> check) { m_unlockCheck = std::move(check); }
    bool unlocked() const { return m_unlocked; }
    // 0: any byte and its complement; otherwise the guard byte 113 must carry.
    void setRestartGuard(int byte) { m_restartGuard = byte; }

    void setSimReports(const QList<TimedBytes>& reports) { m_simReports = reports; }
    void setModemLog(const QList<TimedBytes>& log) { m_modemLog = log; }
    bool modemLogOn() const { return m_logOn; }

    // Answers go out in pieces of `bytes` with `gapMs` between them (0: whole).
    void setChunks(int bytes, int gapMs) { m_chunkBytes = bytes; m_chunkGapMs = gapMs; }

    const QList<ModuleRequest>& requests() const { return m_requests; }
    QList<quint8> codes() const;
    void clearRequests() { m_requests.clear(); }

signals:
    void exchanged(const QByteArray& request, const QByteArray& reply, const QStringList& notes);
    void ignored(const QByteArray& bytes, const QString& why);
    void sentUnasked(const QByteArray& bytes);

private:
    void onReceived(const QByteArray& bytes);
    void take(const ModuleRequest& r);
    // The answer payload; nothing when the module keeps silent (with why).
    std::optional<QByteArray> answer(const ModuleRequest& r, QString* why);
    // Page n as a read answers it, spoiled by the page faults.
    QByteArray spoiledPage(const ModuleRequest& r, int n);
    void sendAnswer(const ModuleRequest& r, const QByteArray& whole);
    void schedule(const QList<TimedBytes>& script, const std::function<bool()>& still);
    void post(const QByteArray& bytes, int delayMs, int gapMs);

    QByteArray m_pending;
    QByteArray m_ident = "TixA-01-62.63 GSM SIM";
    ModuleEcho m_echo;
    ModuleEcho m_lastSentEcho;
    quint32 m_phone = 0;
    bool m_requireEcho = false;
    QByteArray m_flags, m_telemetry;
    bool m_writeAllowed = true;
    QMap<int, QByteArray> m_pages;
    std::optional<int> m_taskBase;
    QStringList m_answerNotes;   // faults applied while the answer was made
    std::function<bool(const QByteArray&)> m_unlockCheck;
    std::optional<UnlockRule> m_unlockRule;
    QString m_programFolder;
    bool m_behindModem = false;
    bool m_unlocked = false;
    int m_restartGuard = 0;
    QList<TimedBytes> m_simReports, m_modemLog;
    bool m_logOn = false;
    int m_logGeneration = 0;
    int m_chunkBytes = 0, m_chunkGapMs = 0;
    QList<ModuleRequest> m_requests;
};

}  // namespace sim
