/*
 * Plays a GSM module on a serial line for tests. Received bytes gather in m_pending, onReceived
 * cuts them into frames, take logs each good frame and asks answer for a payload, and sendAnswer
 * wraps that payload, lets the fault rules spoil it and sends it. The free functions build and
 * read frames, pages and payloads without any simulator state, so the simulator and a test can
 * share them. Between requests the module remembers its pages, the echo last sent, whether the
 * modem log is on, and an unlock that 202 grants and one 203 uses up. Scripted output that nobody
 * asked for runs on timers after the answer.
 */
#include "sim/lib/ModuleSim.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "sim/lib/ScannerPeers.h"

namespace sim {

namespace {

// The shortest frame, 34 bytes: the head and the CRC around an empty payload.
constexpr int kMinFrame = kModuleHeadSize + 2;
// A length field above this counts as noise, so onReceived never waits for it. The largest request
// handled, a page write, takes 32 + 2 + 528 + 2 = 564 bytes.
constexpr int kMaxFrame = 2048;
constexpr int kUnlockFrame = 160;
// Words of the unlock frame before its CRC; 16 of them are the head.
constexpr int kUnlockWords = (kUnlockFrame - 2) / 2;
// Word 16, the first one after the 32-byte head.
constexpr int kUnlockZeroWord = kModuleHeadSize / 2;
// An exclusive bound: 4094 is the largest value that passes.
constexpr int kUnlockRandomBelow = 4095;
constexpr int kPermissionTagSize = 8;
// The entries follow the 8 tag bytes and the time-out byte.
constexpr int kPermissionEntryAt = 9;
// 30 bytes of text (10 phone, 15 address, 5 port) and their own 2-byte CRC. Sixteen entries from
// index 9 end at index 520, inside the 528-byte page.
constexpr int kPermissionEntrySize = 32;

// Writes the low `size` bytes of v and drops the rest: 12345678 is 0xBC614E and becomes 4E 61 BC
// in three bytes. The array must already reach at + size.
void PutLe(QByteArray& b, int at, quint32 v, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

quint32 GetLe(const QByteArray& b, int at, int size)
{
    quint32 v = 0;
    // Runs from the highest byte down. The quint8 cast keeps bytes from 0x80 up from being
    // sign-extended into the bits above them.
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

void PutFloat(QByteArray& b, int at, float f)
{
    quint32 v = 0;
    // Copies the bit pattern, not the numeric value; PutLe then fixes the byte order whatever the
    // host uses.
    std::memcpy(&v, &f, 4);
    PutLe(b, at, v, 4);
}

QByteArray Field(const QByteArray& text, int width, char fill)
{
    // The last argument also cuts text that is too long, so the result is exactly `width` bytes
    // and the offsets after it hold. "01" in width 4 becomes "01" and two spaces.
    return text.leftJustified(width, fill, true);
}

QByteArray RequestTag() { return QByteArrayLiteral("iQNS"); }

}  // namespace

QByteArray ModuleAnswerTag() { return QByteArray("\x96QNS", 4); }

// Also serves as the check: a block is intact when this function, given all but its last two
// bytes, returns the block itself.
QByteArray WithModuleCrc(const QByteArray& bytes)
{
    const quint16 crc = ScannerCrc16(bytes);
    QByteArray out = bytes;
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

// A negative lengthField writes the true length; any other value goes in as given, low 16 bits
// only. The CRC is computed last, so it is good even over a false length.
QByteArray ModuleFrame(const QByteArray& tag, const ModuleEcho& echo, quint8 code, const QByteArray& payload,
                       quint32 phone, int lengthField)
{
    QByteArray f(kModuleHeadSize, '\0');
    f.replace(0, 4, tag.left(4));
    // The length counts head, payload and CRC: 34 for an empty payload, 32 + 530 + 2 = 564 for a
    // page answer.
    const int length = kModuleHeadSize + int(payload.size()) + 2;
    PutLe(f, 4, quint32(lengthField >= 0 ? lengthField : length), 2);
    f[8] = char(echo.answerCode);
    PutLe(f, 9, echo.taskValue, 4);
    f[13] = char(echo.cmdIndex);
    f[14] = char(echo.taskNum);
    PutLe(f, 23, phone, 4);
    f[31] = char(code);
    return WithModuleCrc(f + payload);
}

QByteArray ModuleRequestFrame(quint8 code, const QByteArray& payload, const ModuleEcho& echo)
{
    return ModuleFrame(RequestTag(), echo, code, payload);
}

std::optional<ModuleRequest> ParseModuleFrame(const QByteArray& frame, const QByteArray& tag)
{
    // The size test comes first because the fixed offsets below need at least a whole head.
    if (frame.size() < kMinFrame || !frame.startsWith(tag))
        return std::nullopt;
    // The frame must be cut exactly: a byte too many or too few fails the length test before the
    // CRC is computed.
    if (int(GetLe(frame, 4, 2)) != frame.size() || WithModuleCrc(frame.left(frame.size() - 2)) != frame)
        return std::nullopt;
    ModuleRequest r;
    r.echo.answerCode = quint8(frame[8]);
    r.echo.taskValue = GetLe(frame, 9, 4);
    r.echo.cmdIndex = quint8(frame[13]);
    r.echo.taskNum = quint8(frame[14]);
    r.code = quint8(frame[31]);
    r.payload = frame.mid(kModuleHeadSize, frame.size() - kMinFrame);
    r.raw = frame;
    return r;
}

QByteArray ModuleFlagsPayload(bool newLayout)
{
    const int size = newLayout ? 48 : 45;
    const int dateAt = newLayout ? 29 : 26;   // the 3-byte date-time field
    QByteArray p(size, '\0');
    // Each byte holds its own position from 1, so a reader that is off by one shows at once. The
    // date-time field then overwrites three of them.
    for (int i = 0; i < size; ++i)
        p[i] = char(i + 1);
    PutLe(p, dateAt, 12345678, 3);
    return p;
}

QByteArray ModuleTelemetryPayload(const ModuleTelemetry& t)
{
    // The fields are packed without alignment: six floats fill indexes 9 to 32, the version 33 to
    // 42, the serial number 43 to 46 and four single bytes the rest.
    QByteArray p(51, '\0');
    PutLe(p, 0, t.modemMinutes, 3);
    p[3] = char(t.setClock);
    p[4] = char(t.setUtc);
    PutLe(p, 5, t.deviceMinutes, 3);
    p[8] = char(t.signal1);
    PutFloat(p, 9, t.vController);
    PutFloat(p, 13, t.vExternal);
    PutFloat(p, 17, t.vAccumulator);
    PutFloat(p, 21, t.temperature);
    PutFloat(p, 25, t.deviceBattery);
    PutFloat(p, 29, t.modemBattery);
    p.replace(33, 10, Field(t.deviceVersion, 10, '\0'));
    PutLe(p, 43, t.modemSerial, 4);
    p[47] = char(t.acc);
    p[48] = char(t.accSum);
    p[49] = char(t.writePermission);
    p[50] = char(t.signal2);
    return p;
}

namespace {
// Page byte k (from 1) is index k - 1.
QByteArray BlankPage() { return QByteArray(kModulePageSize, char(0xFF)); }
}  // namespace

QByteArray ModulePortPage(int corrSpeed, bool corrOn, int extSpeed, bool extOn)
{
    QByteArray p = BlankPage();
    const int values[] = {corrSpeed, corrOn ? 1 : 0, extSpeed, extOn ? 1 : 0};
    // The pairs lie at indexes 7/8, 9/10, 11/12 and 13/14. Speed 7 is stored as 07 F8.
    for (int i = 0; i < 4; ++i) {
        p[7 + 2 * i] = char(values[i]);
        p[8 + 2 * i] = char(~values[i]);
    }
    // The CRC takes the place of the last two filler bytes, so the page stays 528 bytes long.
    return WithModuleCrc(p.left(kModulePageSize - 2));
}

QByteArray ModuleFlowPage(int address, const QByteArray& code, const QByteArray& password)
{
    // This page has no CRC. Code and password lie side by side at indexes 3 to 18, which lets
    // command 175 replace both with one 16-byte copy.
    QByteArray p = BlankPage();
    p[1] = char(address);
    p.replace(3, 4, Field(code, 4, ' '));
    p.replace(7, 12, Field(password, 12, ' '));
    return p;
}

QByteArray ModulePermissionPage(int timeoutSeconds, const QList<PermissionEntry>& entries)
{
    QByteArray p = "CSD_GPRS";
    p.append(char(timeoutSeconds));
    // Always writes 16 entries: missing ones become spaces with a good CRC, which
    // ReadPermissionPage returns as empty strings and not as damaged entries. Entries past the
    // sixteenth are left out.
    for (int i = 0; i < 16; ++i) {
        const PermissionEntry e = i < entries.size() ? entries[i] : PermissionEntry{};
        p += WithModuleCrc(Field(e.phone, 10, ' ') + Field(e.ip, 15, ' ') + Field(e.port, 5, ' '));
    }
    // The tag, time-out and entries take 8 + 1 + 512 = 521 bytes, so 7 bytes of filler remain.
    return p + QByteArray(kModulePageSize - p.size(), '0');
}

QByteArray ModuleTaskPage(const TaskHour& h)
{
    // The record as the program sees it starts with the page number that
    // precedes the page in the answer: record offset k is page index k - 2.
    QByteArray p(kModulePageSize, '\0');
    p[0] = char(0x5A);
    p[1] = char(h.type);
    PutLe(p, 2, h.serial, 4);
    p[8] = char(h.day);
    p[9] = char(h.month);
    p[10] = char(h.year);
    p[12] = char(h.server1);
    p[13] = char(h.server2);
    QByteArray counters = h.counters;
    // The hour reaches the page only through these default counters: hour 5 gives 5 to 20.
    // Counters that are given are cut or zero-filled to 16 bytes instead.
    if (counters.isEmpty())
        for (int k = 0; k < 16; ++k)
            counters.append(char(h.hour + k));
    p.replace(40, 16, Field(counters, 16, '\0'));
    return p;
}

std::optional<PermissionTable> ReadPermissionPage(const QByteArray& page)
{
    if (page.size() < kModulePageSize || !page.startsWith("CSD_GPRS"))
        return std::nullopt;
    PermissionTable t;
    t.timeout = quint8(page[kPermissionTagSize]);
    for (int i = 0; i < 16; ++i) {
        const QByteArray e = page.mid(kPermissionEntryAt + kPermissionEntrySize * i, kPermissionEntrySize);
        // A damaged entry still takes its place in the list, so list index i stays table entry i +
        // 1.
        if (WithModuleCrc(e.left(30)) != e)
            t.entries << std::nullopt;
        else
            t.entries << PermissionEntry{e.left(10).trimmed(), e.mid(10, 15).trimmed(), e.mid(25, 5).trimmed()};
    }
    return t;
}

std::optional<UnlockRule> ParseUnlockRule(const QByteArray& line, QString* why)
{
    auto fail = [&](const QString& reason) -> std::optional<UnlockRule> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QByteArray text = line.trimmed();
    if (!text.startsWith("K="))
        return fail(QStringLiteral("not a K line"));
    const QList<QByteArray> parts = text.mid(2).split(',');
    if (parts.size() != 7)
        return fail(QStringLiteral("the K line needs 7 numbers"));
    int v[7] = {};
    for (int i = 0; i < 7; ++i) {
        const QByteArray n = parts[i].trimmed();
        // Digits only and at most five of them: signs are refused and the value cannot overflow an
        // int. No number can be negative, so the range checks below test mostly upper limits.
        bool ok = !n.isEmpty() && n.size() <= 5 && std::all_of(n.begin(), n.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (ok)
            v[i] = n.toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("\"%1\" in the K line is not a decimal number").arg(QString::fromLatin1(n)));
    }
    const UnlockRule r{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    const int lastWord = kUnlockWords - 1;
    const int winLast = r.winFirst + r.winSize - 1;
    // Byte n lies in word n / 2, so a window of words 40 to 47 covers bytes 80 to 95.
    const auto inWindow = [&](int byte) { return byte / 2 >= r.winFirst && byte / 2 <= winLast; };
    if (r.first > r.last || r.last > lastWord)
        return fail(QStringLiteral("summed words %1..%2 outside 0..%3").arg(r.first).arg(r.last).arg(lastWord));
    // The highest byte allowed is 157; 158 and 159 are the frame's CRC.
    if (r.byteA > 2 * kUnlockWords - 1 || r.byteB > 2 * kUnlockWords - 1)
        return fail(QStringLiteral("added bytes %1, %2 outside the frame").arg(r.byteA).arg(r.byteB));
    // The window may start at word 17 at the earliest, since word 16 must be zero. A size of at
    // least 1 also keeps the modulo in UnlockFramePasses from dividing by zero.
    if (r.winSize < 1 || r.winFirst <= kUnlockZeroWord || winLast > lastWord)
        return fail(QStringLiteral("window %1+%2 outside words %3..%4")
                        .arg(r.winFirst)
                        .arg(r.winSize)
                        .arg(kUnlockZeroWord + 1)
                        .arg(lastWord));
    if (r.mask > 0xFFFF)
        return fail(QStringLiteral("mask %1 above 65535").arg(r.mask));
    // A check word inside what it sums could never match.
    if (r.first <= winLast && r.winFirst <= r.last)
        return fail(QStringLiteral("the window overlaps the summed words"));
    // Writing the check word into the window would change such a byte and with it the sum. This is
    // refused even for a module behind a modem, where the two bytes are not added.
    if (inWindow(r.byteA) || inWindow(r.byteB))
        return fail(QStringLiteral("an added byte lies in the window"));
    return r;
}

std::optional<UnlockRule> ReadUnlockRule(const QString& programFolder, QString* why)
{
    auto fail = [&](const QString& reason) -> std::optional<UnlockRule> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // An empty folder would otherwise turn into a path relative to the current directory.
    if (programFolder.isEmpty())
        return fail(QStringLiteral("no program folder for Work/TixVar.000"));
    const QString path = QDir(programFolder).filePath(QStringLiteral("Work/TixVar.000"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(path));
    // The first K line decides: if it is faulty, the call fails and later K lines are not tried.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.trimmed().startsWith("K="))
            return ParseUnlockRule(line, why);
    return fail(QStringLiteral("no K line in %1").arg(path));
}

// Takes the rule's numbers as valid and does not test them again, so a rule built by hand must
// keep the limits of ParseUnlockRule.
bool UnlockFramePasses(const QByteArray& frame, const UnlockRule& rule, bool behindModem, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Comes before any word is read, as the offsets below rely on the full 160 bytes.
    if (frame.size() != kUnlockFrame)
        return fail(QStringLiteral("%1 bytes, not %2").arg(frame.size()).arg(kUnlockFrame));
    const auto word = [&](int i) { return quint16(GetLe(frame, 2 * i, 2)); };
    if (word(kUnlockZeroWord) != 0)
        return fail(QStringLiteral("first word %1, not 0").arg(word(kUnlockZeroWord)));
    quint32 sum = 0;
    for (int i = rule.first; i <= rule.last; ++i)
        sum += word(i);
    if (!behindModem)
        sum += quint8(frame[rule.byteA]) + quint8(frame[rule.byteB]);
    // Keeps the sum modulo 65536. The 32-bit sum cannot overflow before this, with at most 79
    // words and two bytes.
    const quint16 check = quint16(sum);
    // The check value itself picks where it must stand. With check 1234, mask 7, winFirst 40 and
    // winSize 5: 1234 & 7 = 2, 2 % 5 = 2, so word 42 must hold 1234.
    const int at = rule.winFirst + (check & rule.mask) % rule.winSize;
    if (word(at) != check)
        return fail(QStringLiteral("word %1 is %2, the check %3").arg(at).arg(word(at)).arg(check));
    // The check word is left out because it can take any 16-bit value.
    for (int i = kUnlockZeroWord + 1; i < kUnlockWords; ++i)
        if (i != at && word(i) >= kUnlockRandomBelow)
            return fail(QStringLiteral("word %1 is %2, not below %3").arg(i).arg(word(i)).arg(kUnlockRandomBelow));
    return true;
}

int ModuleTaskBase(int yearOfCentury)
{
    static const int kPairs[][2] = {{19, 3000}, {20, 3100}, {21, 3200}, {22, 0},    {22, 3000}, {23, 3100},
                                    {24, 3200}, {25, 0},    {26, 3000}, {27, 3100}, {28, 3200}, {29, 0},
                                    {30, 3000}, {31, 3100}, {33, 3200}, {34, 0}};
    int base = 0;
    // The loop does not stop at a match, so the later of two pairs for one year wins: 22 gives
    // 3000. A year that is not in the table gives 0.
    for (const auto& pair : kPairs)
        if (pair[0] == yearOfCentury)
            base = pair[1];
    return base;
}

QByteArray SimReport(quint8 status, const QByteArray& text)
{
    return char(status) + text + char(0xE1);
}

QList<TimedBytes> ModemLogScript(const QList<QByteArray>& lines, int gapMs)
{
    // Each delay counts from the piece before, and schedule adds them up: with a gap of 20 the
    // blank line is due at 20 ms, the first log line at 40 ms.
    QList<TimedBytes> out{{gapMs, QByteArrayLiteral("\r\n")}};
    for (const QByteArray& l : lines)
        out.append({gapMs, l + "\r\n"});
    return out;
}

QList<TimedBytes> DefaultModemLog()
{
    return ModemLogScript({"AT", "OK", "+CPIN: READY", "Call Ready", "AT+CSQ", "+CSQ: 17,5", "OK",
                           "AT+CNUM", "+CNUM: \"\",\"+380501234567\",145", "OK",
                           "AT+CSTT=\"internet\",\"\",\"\"", "OK", "AT+CIICR", "OK", "AT+CIFSR", "10.64.12.7",
                           "AT+CIPSTART=\"TCP\",\"192.0.2.10\",\"5010\"", "OK", "CONNECT OK", "AT+CIPSEND",
                           "SEND OK", "CLOSE OK"});
}

// Sets up pages and payloads that can be read at once. The modem log and SIM reports stay empty,
// so 122 and 186 send nothing extra until a script is set.
ModuleSim::ModuleSim(QObject* parent) : PtyDevice(parent)
{
    connect(&m_line, &PtyLine::received, this, &ModuleSim::onReceived);
    m_flags = ModuleFlagsPayload();
    m_telemetry = ModuleTelemetryPayload();
    m_pages[5] = ModulePortPage(7, true, 3, true);
    m_pages[192] = ModuleFlowPage(1, "01", "");
    m_pages[199] = ModulePermissionPage(60, {{"0501234567", "192.0.2.10", "5010"},
                                             {"0671112233", "198.51.100.7", "502"}});
    // In 2024 the base is 3200, so the 24 records lie on pages 3220 to 3243.
    setTaskDay(ModuleTaskBase(QDate::currentDate().year() % 100));
}

std::function<bool(const QByteArray&)> ModuleSim::ForCommand(quint8 code)
{
    // Tests the raw request, where the command is the last byte of the head. The code is captured
    // by value, so the returned function can outlive this call.
    return [code](const QByteArray& request) {
        return request.size() > kModuleHeadSize && quint8(request[kModuleHeadSize - 1]) == code;
    };
}

void ModuleSim::setPage(int n, const QByteArray& bytes)
{
    // Every stored page is made exactly 528 bytes here, which the fixed offsets in spoiledPage and
    // the answer to 204 rely on.
    m_pages[n] = Field(bytes, kModulePageSize, char(0xFF));
}

QByteArray ModuleSim::page(int n) const { return m_pages.value(n, BlankPage()); }

void ModuleSim::setTaskDay(int base, const TaskHour& first)
{
    // Asks whether a day was set before, not whether its base is nonzero, as 0 is a valid base.
    // Removing the old pages keeps two days from being readable at once; a page put there by
    // setPage goes too.
    if (m_taskBase)
        for (int h = 0; h < 24; ++h)
            m_pages.remove(*m_taskBase + 20 + h);
    m_taskBase = base;
    for (int h = 0; h < 24; ++h) {
        TaskHour t = first;
        t.hour = h;
        // Counters that are given hold for hour 0 only; the other hours fall back to hour + k.
        if (h > 0)
            t.counters.clear();
        m_pages[base + 20 + h] = ModuleTaskPage(t);
    }
}

QList<quint8> ModuleSim::codes() const
{
    QList<quint8> out;
    for (const ModuleRequest& r : m_requests)
        out << r.code;
    return out;
}

// Frames may arrive in any pieces, or several at once. Each pass of the loop either removes bytes
// from m_pending or returns to wait for more, so it always ends.
void ModuleSim::onReceived(const QByteArray& bytes)
{
    m_pending += bytes;
    const QByteArray tag = RequestTag();
    while (!m_pending.isEmpty()) {
        const int at = m_pending.indexOf(tag);
        if (at != 0) {
            // Keep a tail that may be the start of a tag.
            const int drop = at > 0 ? at : int(m_pending.size()) - 3;
            // Without a tag the last three bytes stay, one less than a tag: of 10 stray bytes 7
            // are dropped. With three or fewer there is nothing to drop yet.
            if (drop <= 0)
                return;
            emit ignored(m_pending.left(drop), QStringLiteral("not a frame"));
            m_pending.remove(0, drop);
            continue;
        }
        // The length field ends at the sixth byte.
        if (m_pending.size() < 6)
            return;
        const int length = int(GetLe(m_pending, 4, 2));
        if (length < kMinFrame || length > kMaxFrame) {
            emit ignored(m_pending.left(1), QStringLiteral("length %1").arg(length));
            // Dropping one byte is enough to break the tag at the front; the next pass then
            // searches what follows, where a real frame may begin.
            m_pending.remove(0, 1);
            continue;
        }
        if (m_pending.size() < length) {
            // A frame cut short is given up when the next one begins.
            const int next = int(m_pending.indexOf(tag, 1));
            // No time-out runs here: a partial frame waits until enough bytes or another tag
            // arrive.
            if (next < 0)
                return;
            emit ignored(m_pending.left(next), QStringLiteral("frame cut short"));
            m_pending.remove(0, next);
            continue;
        }
        const std::optional<ModuleRequest> r = ParseModuleFrame(m_pending.left(length), tag);
        if (!r) {
            // A bad frame may hide the start of a good one.
            const int next = int(m_pending.left(length).indexOf(tag, 1));
            const int drop = next > 0 ? next : length;
            emit ignored(m_pending.left(drop), QStringLiteral("bad CRC"));
            m_pending.remove(0, drop);
            continue;
        }
        // The frame leaves the buffer before take emits its signals, so a slot that leads back
        // here does not meet the same frame again.
        m_pending.remove(0, length);
        take(*r);
    }
}

void ModuleSim::take(const ModuleRequest& r)
{
    // Logged before any check, so requests() and codes() also show requests that get no answer.
    m_requests.append(r);
    if (m_requireEcho) {
        const bool zero = r.code == 200 || r.code == 207;
        // The echo compared is the one in the last answer really sent, not the one now set by
        // setEcho. Before the first answer it is all zero.
        if (r.echo != (zero ? ModuleEcho{} : m_lastSentEcho)) {
            emit exchanged(r.raw, {}, {QStringLiteral("echo fields not as answered")});
            return;
        }
    }
    QString why;
    m_answerNotes.clear();
    const std::optional<QByteArray> payload = answer(r, &why);
    if (!payload) {
        emit exchanged(r.raw, {}, {why});
        return;
    }
    sendAnswer(r, *payload);
    // The reports follow even when a fault has kept the answer itself back, and once scheduled
    // they are not called off.
    if (r.code == 186)
        schedule(m_simReports, [] { return true; });
    if (r.code == 122 && m_logOn) {
        // Each 122 raises the generation, so pieces still waiting from an earlier log see a
        // different number and are not sent. Two logs never mix.
        const int generation = ++m_logGeneration;
        schedule(m_modemLog, [this, generation] { return m_logOn && m_logGeneration == generation; });
    }
}

// An empty array means an answer without payload, nullopt means silence. Cases that leave the
// switch by `break` share the "bad payload" refusal at the end.
std::optional<QByteArray> ModuleSim::answer(const ModuleRequest& r, QString* why)
{
    switch (r.code) {
    case 200:
    case 207:
    case 107:
    case 122:
    case 141:
        return QByteArray();
    case 155:
        return m_ident;
    case 132:
        return m_flags;
    case 133:
        return m_telemetry;
    case 195:
        return QByteArray(1, m_writeAllowed ? '\x01' : '\0');
    case 101:
        if (r.payload == QByteArray::fromHex("0300000000"))
            m_logOn = true;
        else if (r.payload == QByteArray(5, '\0'))
            m_logOn = false;
        else
            break;
        // Raised for on as well as off: a log still running stops either way, and a new one needs
        // another 122.
        ++m_logGeneration;
        return QByteArray();
    case 113:
        // The size test must come first, as the two bytes are read right after it. With no guard
        // set, 5A A5 passes, and so does any other byte with its complement.
        if (r.payload.size() == 2 && quint8(r.payload[1]) == quint8(~r.payload[0])
            && (m_restartGuard == 0 || quint8(r.payload[0]) == m_restartGuard))
            return QByteArray();
        *why = QStringLiteral("guard bytes refused");
        return std::nullopt;
    case 186:
        return QByteArray();
    case 175: {
        if (r.payload.size() < 17)
            break;
        // Changes a copy of the stored page, so bytes outside address, code and password keep
        // their values. Payload bytes after the seventeenth are ignored.
        QByteArray p = page(192);
        p[1] = r.payload[0];
        p.replace(3, 16, r.payload.mid(1, 16));
        m_pages[192] = p;
        return QByteArray();
    }
    case 193: {
        if (r.payload.size() != 6 || WithModuleCrc(r.payload.left(4)) != r.payload)
            break;
        // The page is built anew, so the complements and the page CRC match the new values. A port
        // counts as on only when its byte is exactly 1.
        m_pages[5] = ModulePortPage(quint8(r.payload[0]), r.payload[1] == 1, quint8(r.payload[2]),
                                    r.payload[3] == 1);
        return QByteArray();
    }
    case 202: {
        // Cleared first, so a refused 202 also takes back an unlock granted before.
        m_unlocked = false;
        QString reason;
        // A check set by the test goes before any rule, but the frame must still be 160 bytes
        // long.
        if (m_unlockCheck) {
            m_unlocked = r.raw.size() == kUnlockFrame && m_unlockCheck(r.raw);
        } else {
            // A rule set by the caller wins; otherwise the file is read anew each time, so a
            // change to it counts from the next 202.
            const std::optional<UnlockRule> rule = m_unlockRule ? m_unlockRule : ReadUnlockRule(m_programFolder, &reason);
            m_unlocked = rule && UnlockFramePasses(r.raw, *rule, m_behindModem, &reason);
        }
        if (!m_unlocked) {
            *why = QStringLiteral("unlock refused") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
            return std::nullopt;
        }
        return QByteArray();
    }
    case 203:
        if (!m_unlocked) {
            *why = QStringLiteral("write without unlock");
            return std::nullopt;
        }
        if (r.payload.size() != 2 + kModulePageSize)
            break;
        // The unlock is used up only here, after the size test: a write of the wrong size is
        // refused but leaves the module unlocked.
        m_unlocked = false;
        setPage(int(GetLe(r.payload, 0, 2)), r.payload.mid(2));
        return QByteArray();
    case 204: {
        if (r.payload.size() != 2)
            break;
        // The page number goes back in front of the page, 2 + 528 = 530 bytes.
        return r.payload + spoiledPage(r, int(GetLe(r.payload, 0, 2)));
    }
    default:
        *why = QStringLiteral("unknown command %1").arg(r.code);
        return std::nullopt;
    }
    *why = QStringLiteral("bad payload for %1").arg(r.code);
    return std::nullopt;
}

// Works on a copy, so the faults spoil this one answer and the stored page stays whole.
QByteArray ModuleSim::spoiledPage(const ModuleRequest& r, int n)
{
    QByteArray p = page(n);
    if (n == 199) {
        if (m_faults.take(Fault::NoTag, r.raw)) {
            p.replace(0, kPermissionTagSize, QByteArray(kPermissionTagSize, ' '));
            m_answerNotes << FaultName(Fault::NoTag);
        }
        if (const FaultRule* f = m_faults.take(Fault::BadRecord, r.raw)) {
            // Values outside the table are moved to its nearest end. Entry 1 has its CRC at index
            // 39, entry 16 at 519; flipping one bit there is enough to make it fail.
            const int entry = qBound(1, f->value, 16);
            const int crcAt = kPermissionEntryAt + kPermissionEntrySize * (entry - 1) + 30;
            p[crcAt] = char(quint8(p[crcAt]) ^ 0x01);
            m_answerNotes << QStringLiteral("bad CRC of entry %1").arg(entry);
        }
    } else if (n == 5) {
        if (const FaultRule* f = m_faults.take(Fault::ComplementMismatch, r.raw)) {
            // A negative value picks the first pair. The complements lie at indexes 8, 10, 12 and
            // 14.
            const int value = qBound(0, f->value >= 0 ? f->value : 0, 3);
            const int complementAt = 8 + 2 * value;
            p[complementAt] = char(quint8(p[complementAt]) ^ 0x01);
            p = WithModuleCrc(p.left(kModulePageSize - 2));
            m_answerNotes << QStringLiteral("complement of value %1 does not match").arg(value);
        }
        // Must stay after the complement fault, which computes the page CRC anew and would undo
        // this one.
        if (m_faults.take(Fault::BadRecord, r.raw)) {
            p[kModulePageSize - 2] = char(quint8(p[kModulePageSize - 2]) ^ 0x01);
            m_answerNotes << QStringLiteral("bad page CRC");
        }
    }
    return p;
}

void ModuleSim::sendAnswer(const ModuleRequest& r, const QByteArray& whole)
{
    int lengthField = -1;
    QStringList notes = m_answerNotes;
    m_answerNotes.clear();
    QByteArray payload = whole;
    // Cut before the frame is built, so length field and CRC agree with the shorter payload.
    if (const FaultRule* f = m_faults.take(Fault::ShortPayload, r.raw)) {
        payload.truncate(f->value >= 0 ? f->value : 20);
        notes << QStringLiteral("payload cut to %1 bytes").arg(payload.size());
    }
    if (const FaultRule* f = m_faults.take(Fault::WrongLength, r.raw)) {
        // Without a value the field says one byte more than the frame has: 35 for an empty
        // payload.
        lengthField = f->value >= 0 ? f->value : kMinFrame + int(payload.size()) + 1;
        notes << QStringLiteral("length field %1").arg(lengthField);
    }
    quint8 code = r.code;
    if (const FaultRule* f = m_faults.take(Fault::WrongCommand, r.raw)) {
        code = quint8(f->value >= 0 ? f->value : r.code + 1);
        notes << QStringLiteral("command %1 in the answer").arg(code);
    }
    const QByteArray reply = ModuleFrame(ModuleAnswerTag(), m_echo, code, payload, m_phone, lengthField);
    const auto remakeCrc = [](const QByteArray& b) { return WithModuleCrc(b.left(b.size() - 2)); };
    const std::optional<Outgoing> out = m_faults.shape(r.raw, reply, 0, remakeCrc, kModuleHeadSize);
    // Only the answer is lost: what answer() changed, such as a written page or a used unlock,
    // stays. m_lastSentEcho also keeps its value, because the other side never saw this echo.
    if (!out) {
        emit exchanged(r.raw, {}, {FaultName(Fault::Silent)});
        return;
    }
    m_lastSentEcho = m_echo;
    // Chunks asked for by a fault go out their own way; otherwise post applies those of setChunks.
    if (out->chunk > 0)
        SendOutgoing(m_line, *out);
    else
        post(out->bytes, out->delayMs, out->byteGapMs);
    emit exchanged(r.raw, out->bytes, notes + out->applied);
}

void ModuleSim::post(const QByteArray& bytes, int delayMs, int gapMs)
{
    // A gap between single bytes goes before chunking, and a chunk size of 0 sends the answer
    // whole.
    if (m_chunkBytes <= 0 || gapMs > 0) {
        m_line.send(bytes, delayMs, gapMs);
        return;
    }
    // Only the first piece waits for the answer's delay; later ones use the chunk gap. 34 bytes in
    // chunks of 16 go out as 16, 16 and 2.
    for (int at = 0; at < bytes.size(); at += m_chunkBytes)
        m_line.send(bytes.mid(at, m_chunkBytes), at == 0 ? delayMs : m_chunkGapMs);
}

void ModuleSim::schedule(const QList<TimedBytes>& script, const std::function<bool()>& still)
{
    int at = 0;
    for (const TimedBytes& piece : script) {
        // Adds up the delays, since every timer starts now and not when the piece before it is
        // sent.
        at += piece.delayMs;
        // `still` is asked when the timer fires, so a script can be stopped halfway. With `this`
        // as context, timers still waiting are dropped when the simulator is destroyed.
        QTimer::singleShot(at, this, [this, piece, still] {
            if (!still())
                return;
            m_line.send(piece.bytes);
            emit sentUnasked(piece.bytes);
        });
    }
}

}  // namespace sim
