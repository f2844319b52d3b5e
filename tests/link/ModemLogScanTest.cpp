// The modem-control monitor's scanner fed with modem logs as the module
// simulator plays them: which steps and failures it recognises, in which
// order and how often, and how it cuts a log that arrives in pieces.
#include "link/ModemLogScan.h"

#include "shell/ProgramState.h"
#include "sim/lib/ModuleSim.h"
#include "support/Support.h"

namespace {
// Lists compared as readable text.
std::string text(const QStringList& l) { return l.join(u'\n').toStdString(); }

// Drops the timing of a simulator script and keeps its bytes in order, as the scanner tests need
// only the text.
QByteArray joined(const QList<sim::TimedBytes>& script)
{
    QByteArray all;
    for (const sim::TimedBytes& piece : script)
        all += piece.bytes;
    return all;
}

QByteArray logOf(const QList<QByteArray>& lines) { return joined(sim::ModemLogScript(lines)); }

struct Recorded {
    QStringList lines;   // "kind text"
    QList<int> tickOf;   // the tick that wrote each line
};

// Feeds a scanner and records what it reports. The scanner's callback writes each line into out,
// with its kind in front and the current value of ticks beside it, so tests can check both the
// wording and the tick at which a line appeared. Language 3 fixes the wording that the expected
// texts use.
class ModemLog : public SornTest {
protected:
    void SetUp() override { St().LanguageIndex = 3; }

    // The callback uses out and ticks, which are constructed after scan, so it may run only once
    // the fixture is complete.
    ModemLogScan scan{[this](int kind, const QString& text) {
        out.lines << QString::number(kind) + u' ' + text;
        out.tickOf << ticks;
    }};
    Recorded out;
    int ticks = 0;

    // The takeover tick, then monitor ticks until the monitor ends or has
    // nothing more to say; answers whether it ended.
    bool runMonitor(int maxTicks = 20)
    {
        scan.tick();
        // Whatever the takeover tick wrote is thrown away, so recorded ticks count from 1.
        out = {};
        // A false from tick() means the monitor has ended. One keyword is handled per tick, so
        // maxTicks must exceed the number of keywords expected in the log.
        for (ticks = 1; ticks <= maxTicks; ++ticks)
            if (!scan.tick())
                return true;
        return false;
    }
};
} // namespace

TEST_F(ModemLog, RecognisesEachStepAndFailureOnceInTableOrder)
{
    struct Case {
        const char* name;
        QList<QByteArray> log;
        QStringList shown;
        bool ends;
    };
    // The digit before each text is the kind passed to the callback: in these cases 5 marks a
    // failure and 2 the final success, and a log ends the monitor exactly when one of them
    // appears. Values are cut out of the answer, so "+CSQ: 17,5" gives 17, and the phone number
    // loses its plus sign.
    const QList<Case> cases = {
        {"modem on from either keyword, once", {"AT", "OK", "+CPIN: READY", "Call Ready"}, {"4 Modem ON"}, false},
        {"signal level between the colon and the comma", {"AT+CSQ", "+CSQ: 17,5", "OK"},
         {"3 Signal level", "4 signal level - \"17\""}, false},
        {"own number from the second quoted field", {"+CNUM: \"\",\"+380501234567\",145"},
         {"3 Phone", "4 telephone - \"380501234567\""}, false},
        {"access point and server",
         {"AT+CSTT=\"internet\",\"\",\"\"", "OK", "AT+CIPSTART=\"TCP\",\"192.0.2.10\",\"5010\"", "CONNECT OK"},
         {"3 APN", "4 APN - \"internet\"", "3 Server", "4 server - \"192.0.2.10\"", "4 port -  \"5010\"",
          "3 The connection to the server is established"},
         false},
        {"a closed connection ends the monitor as a success", {"SEND OK", "CLOSE OK"},
         {"3 Breaking the connection", "2 modem operation control - YES"}, true},
        {"an error names the newest command", {"AT+CSQ", "OK", "AT+CIICR", "ERROR"},
         {"5 COMMAND EXECUTION ERROR", "5 request for an IP"}, true},
        {"the query form of a command before its other form", {"AT+CREG?", "+CME ERROR: 30"},
         {"5 COMMAND EXECUTION ERROR", "5 are we registered online"}, true},
        {"an error after no command", {"ERROR"}, {"5 COMMAND EXECUTION ERROR"}, true},
        {"a SIM that is not ready", {"+CPIN: NOT READY"}, {"5 SIM ERROR"}, true},
        {"a refused connection", {"CONNECT FAIL"}, {"5 ERROR CONNECTING TO THE SERVER"}, true},
        {"the server closing the connection before the data",
         {"TCP CLOSED"}, {"5 ERROR CONNECTING TO THE SERVER"}, true},
        {"the connection lost during the transfer", {"CLOSED"}, {"5 ERROR IN DATA TRANSFER TO SERVER"}, true},
        {"the whole default log", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scanner serves all the cases, so lines and recognised steps of the previous log must
        // go first.
        scan.reset();
        scan.append(c.log.isEmpty() ? joined(sim::DefaultModemLog()) : logOf(c.log));
        EXPECT_EQ(runMonitor(), c.ends);
        // An empty log stands for the simulator's default one. Its lines are checked after the
        // loop, which works only while that case stays last, as out still holds its output.
        if (!c.log.isEmpty()) {
            EXPECT_EQ(text(out.lines), text(c.shown));
        }
    }
    // The default log: every step once, in the order of the keywords, and
    // the success line last.
    EXPECT_EQ(text(out.lines), text(QStringList{"4 Modem ON", "3 Signal level", "4 signal level - \"17\"", "3 Phone",
                                      "4 telephone - \"380501234567\"", "3 APN", "4 APN - \"internet\"",
                                      "3 Server", "4 server - \"192.0.2.10\"", "4 port -  \"5010\"",
                                      "3 The connection to the server is established",
                                      "3 Breaking the connection", "2 modem operation control - YES"}));
}

TEST_F(ModemLog, HandlesOneKeywordPerTickAndStopsTheRoutingAtTheEnd)
{
    scan.tick();
    // Taking over routes received bytes to the monitor even before there is any log.
    EXPECT_TRUE(St().RxToModemLog);
    scan.append(logOf({"+CSQ: 9,0", "CONNECT OK"}));
    out = {};
    ticks = 1;
    EXPECT_TRUE(scan.tick());
    ticks = 2;
    EXPECT_TRUE(scan.tick());
    EXPECT_EQ(text(out.lines), text(QStringList{"3 Signal level", "4 signal level - \"9\"",
                                      "3 The connection to the server is established"}));
    // Both log lines were there from the start, yet the second keyword waits for the second tick.
    // The signal level writes its two lines within one tick.
    EXPECT_EQ(out.tickOf, (QList<int>{1, 1, 2}));

    scan.append(logOf({"CLOSE OK"}));
    EXPECT_FALSE(scan.tick());
    // The end of the monitor also gives up the routing, so later bytes no longer go to the log.
    EXPECT_FALSE(St().RxToModemLog);
    EXPECT_TRUE(scan.closed());
}

TEST_F(ModemLog, CutsLinesFromChunksSplitAnywhere)
{
    const QByteArray log = joined(sim::DefaultModemLog());
    ModemLogScan whole;
    whole.append(log);
    ASSERT_EQ(whole.lines().size(), 22);
    // Blanks inside a line are removed while cutting, so keywords and values are compared without
    // them.
    EXPECT_EQ(whole.lines().at(2).toStdString(), "+CPIN:READY");
    EXPECT_EQ(whole.lines().at(16).toStdString(), "AT+CIPSTART=\"TCP\",\"192.0.2.10\",\"5010\"");
    // Size 1 separates every CR from its LF, while 64 can put several lines into one piece. The
    // result must not depend on it.
    for (int size : {1, 2, 3, 5, 7, 64}) {
        SCOPED_TRACE(size);
        ModemLogScan pieces;
        for (int at = 0; at < log.size(); at += size)
            pieces.append(log.mid(at, size));
        EXPECT_EQ(text(pieces.lines()), text(whole.lines()));
    }

    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QStringList lines;
    };
    // A line counts only between two CR LF pairs: "ady" is the tail of a line whose start was
    // missed and is dropped, while an unfinished end is held back until its CR LF arrives.
    const QList<Case> cases = {
        {"a line split after a complete one", {"\r\nOK\r\n+CS", "Q: 17,5\r\n"}, {"OK", "+CSQ:17,5"}},
        {"a CR LF split between its bytes", {"\r\nOK\r", "\nAT\r\n"}, {"OK", "AT"}},
        {"text before the first CR LF", {"ady\r\nAT\r\n"}, {"AT"}},
        {"an unfinished last line waits", {"\r\nAT\r\n+CSQ: 1"}, {"AT"}},
        {"controls and blanks go, empty lines are none",
         {"\r\nAT\t+C SQ\x07\r\n\r\n \r\n\x01\r\n"}, {"AT+CSQ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModemLogScan s;
        for (const QByteArray& chunk : c.chunks)
            s.append(chunk);
        EXPECT_EQ(text(s.lines()), text(c.lines));
    }
}

TEST_F(ModemLog, KeepsThreeHundredLinesAndScansEachKeywordOnce)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 400; ++i)
        lines << (i == 299 ? QByteArray("+CSQ: 21,0") : i == 350 ? QByteArray("CLOSE OK") : "AT" + QByteArray::number(i));
    scan.append(logOf(lines));
    EXPECT_EQ(scan.lines().size(), ModemLogScan::MaxLines);
    EXPECT_EQ(scan.lines().last().toStdString(), "AT300");
    scan.append(logOf({"CONNECT OK"}));
    EXPECT_EQ(scan.lines().size(), ModemLogScan::MaxLines);

    // The close past the table is never seen; the level inside it once.
    EXPECT_FALSE(runMonitor());
    // Twenty ticks over the same table report the level a single time.
    EXPECT_EQ(text(out.lines), text(QStringList{"3 Signal level", "4 signal level - \"21\""}));
}
