// The modem-control window against the module simulator: the start sequence
// on the wire, the log lines a user reads with their colours, the end of the
// monitor on an error, on the closed connection and on the stop key, and the
// module's modem log switched off again each time.
#include "ModuleSimFixture.h"

#include "link/ContrModForm.h"
#include "link/SetQnsForm.h"
#include "shell/Language.h"
#include "support/Fit.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {
// Lists compared as readable text.
std::string text(const QStringList& l) { return l.join(u'\n').toStdString(); }

// These are the payloads of command 101 that switch the module's modem log on and off. Both are
// five bytes long and differ in the first.
const QByteArray LogOn = QByteArray::fromHex("0300000000");
const QByteArray LogOff(5, '\0');

// The log starts after the monitor has taken the routing over.
QList<sim::TimedBytes> delayedLog(const QList<QByteArray>& lines)
{
    // The list must not be empty, because the delay is written into the first entry of the script.
    QList<sim::TimedBytes> script = sim::ModemLogScript(lines, 20);
    script.first().delayMs = 1200;
    return script;
}

// Line and colour share an index. The contents are copied out, so they can be checked after the
// window has closed.
struct Shown {
    QStringList lines;
    QList<QColor> colours;
};

Shown shownIn(const QTextEdit* edit)
{
    Shown s;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        s.lines << b.text();
        // The colour of the first fragment stands for the whole line. An empty line has no
        // fragment and gets an invalid colour, which keeps both lists equally long.
        s.colours << (b.begin().atEnd() ? QColor() : b.begin().fragment().charFormat().foreground().color());
    }
    return s;
}

// The text after the time stamp of a kind-2 or kind-3 line.
QString untimed(const QString& line)
{
    // Matches a stamp such as 12:34:56.789 with the space after it, at the start of the line only.
    // Lines without one come back unchanged.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
    return QString(line).remove(stamp);
}
} // namespace

// A test stores its steps in act and then calls run, which opens the window. The steps work on the
// live window, while the checks after run see the state once it is closed.
class ContrMod : public ModuleSimTest {
protected:
    void SetUp() override
    {
        ModuleSimTest::SetUp();
        // The window is handed over as a plain QDialog, so its type is checked before act may use
        // it. An ASSERT here leaves only this lambda, not the test.
        during = [this](QDialog& d) {
            window = qobject_cast<TfContrMod*>(&d);
            ASSERT_NE(window, nullptr);
            if (act)
                act(*window);
        };
    }

    // Opens the window through its launcher's routine; `act` runs once it is shown.
    void run(const QList<QByteArray>& log)
    {
        // The log has to be in place before the window opens, since the start sequence begins with
        // it.
        module.setModemLog(delayedLog(log));
        ShowContrMod();
        // Whatever ended the monitor, closing must leave the flags cleared and the module's own
        // log off, so each test that uses run checks this.
        EXPECT_FALSE(St().ContrModOpen);
        EXPECT_FALSE(St().RxToModemLog);
        EXPECT_FALSE(St().ModemLogOn);
        EXPECT_FALSE(module.modemLogOn());
    }

    // Waits for the monitor to end, keeps what it shows, closes the window.
    void closeWhenEnded()
    {
        act = [this](TfContrMod& w) {
            // The end of the scanner is not enough: the log is switched off by a further exchange,
            // so both conditions are awaited before anything is read.
            EXPECT_TRUE(WaitUntil([&w] { return w.scanner().ended() && !St().ModemLogOn; }, 15000));
            shown = shownIn(w.reWinContrMod);
            seconds = w.lTM_Contr->text();
            // The wait is a little over one second, so a counter still running would have changed
            // its text.
            QTest::qWait(1100);
            EXPECT_EQ(w.lTM_Contr->text(), seconds) << "the seconds stop with the run";
            // F10 closes the window, after which run can go on to its checks.
            QTest::keyClick(w.reWinContrMod, Qt::Key_F10);
        };
    }

    std::function<void(TfContrMod&)> act;
    TfContrMod* window = nullptr;
    Shown shown;
    QString seconds;
};

TEST_F(ContrMod, AnErrorAfterACommandEndsTheMonitorAndSwitchesTheLogOff)
{
    St().LanguageIndex = 3;
    closeWhenEnded();
    run({"AT+CSQ", "+CSQ: 17,5", "OK", "AT+CIICR", "ERROR"});

    // Code 101 appears twice, once before 122 to switch the log on and once at the end to switch
    // it off.
    EXPECT_EQ(module.codes(), (QList<quint8>{200, 155, 101, 122, 101}));
    EXPECT_EQ(payloadsOf(101), (QList<QByteArray>{LogOn, LogOff}));
    EXPECT_EQ(pollingWindows, 2);
    ASSERT_GE(shown.lines.size(), 4);
    // Only the last two lines matter: the error and, below it, the command that failed. AT+CSQ was
    // answered with OK, so the error belongs to AT+CIICR.
    const QStringList last = shown.lines.mid(shown.lines.size() - 2);
    EXPECT_EQ(text(last), text(QStringList{"COMMAND EXECUTION ERROR", "request for an IP"}));
    EXPECT_EQ(shown.colours.mid(shown.colours.size() - 2), (QList<QColor>{Qt::red, Qt::red}));
    // The monitor ended on an error, so the line for a closed connection must not appear.
    EXPECT_FALSE(shown.lines.join(u'\n').contains("Breaking the connection"));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(ContrMod, FollowsTheWholeConnectionInColouredLines)
{
    St().LanguageIndex = 3;
    closeWhenEnded();
    run({"AT", "OK", "+CPIN: READY", "Call Ready", "AT+CSQ", "+CSQ: 17,5", "OK", "AT+CIPSTART=\"TCP\",\"192.0.2.10\",\"5010\"",
         "CONNECT OK", "SEND OK", "CLOSE OK"});

    EXPECT_EQ(payloadsOf(101), (QList<QByteArray>{LogOn, LogOff}));
    QStringList plain;
    // The time stamps differ from run to run, so they are removed before the texts are compared.
    for (const QString& l : shown.lines)
        plain << untimed(l);
    const QString ident = QString::fromLatin1(module.identification());
    // The values are picked out of the modem's answers: from +CSQ: 17,5 only the 17 is shown, and
    // the address and port come from the AT+CIPSTART line.
    EXPECT_EQ(text(plain), text(QStringList{"version control", "", "version - \"" + ident + "\"", "enable modem control mode", "",
                                  "start telemetry to the server", "", "modem control start", "Modem ON",
                                  "Signal level", "signal level - \"17\"", "Server", "server - \"192.0.2.10\"",
                                  "port -  \"5010\"", "The connection to the server is established",
                                  "Breaking the connection", "modem operation control - YES"}));
    const QColor blue(0, 0, 255), green(0, 128, 0), maroon(128, 0, 0);
    EXPECT_EQ(shown.colours.at(0), blue);
    EXPECT_EQ(shown.colours.at(8), maroon);    // Modem ON
    EXPECT_EQ(shown.colours.at(9), green);     // Signal level, with its time
    EXPECT_EQ(shown.colours.at(10), maroon);
    EXPECT_EQ(shown.colours.last(), blue);
    // The raw line must differ from its stripped form, which proves that a stamp was there. The
    // next check proves the opposite for the value line.
    EXPECT_NE(shown.lines.at(9), plain.at(9)) << "kind-3 lines carry the time";
    EXPECT_EQ(shown.lines.at(10), plain.at(10)) << "kind-4 lines do not";
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(ContrMod, TheStopKeyEndsARunningMonitorAndSwitchesTheLogOff)
{
    act = [this](TfContrMod& w) {
        // Waiting for RxToModemLog makes sure that the key meets a running monitor and not the
        // start sequence.
        ASSERT_TRUE(WaitUntil([] { return St().RxToModemLog; }, 10000));
        EXPECT_TRUE(St().ContrModOpen);
        EXPECT_TRUE(module.modemLogOn());
        QTest::keyClick(w.reWinContrMod, Qt::Key_Space);
    };
    // This log contains no error and no closed connection, so it gives the monitor no reason to
    // end by itself.
    run({"AT", "OK"});
    EXPECT_EQ(payloadsOf(101), (QList<QByteArray>{LogOn, LogOff}));
}

TEST_F(ContrMod, FitsTheScreenInEveryLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        // LanguageIndex counts from 1 and LangCodes from 0, hence the minus one.
        const QString shot = QStringLiteral("modem-control-%1").arg(QString::fromLatin1(LangCodes.at(lang - 1)));
        act = [&](TfContrMod& w) {
            // The fit is judged after the monitor has ended, when the log lines are all on the
            // screen.
            EXPECT_TRUE(WaitUntil([&w] { return w.scanner().ended() && !St().ModemLogOn; }, 15000));
            SaveShot(&w, shot);
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
            EXPECT_EQ(w.pos(), QPoint(0, 0));
            QTest::keyClick(&w, Qt::Key_F10);
        };
        // The log adds a phone number and the access point settings to the usual exchange, so that
        // more kinds of lines are measured in each language.
        run({"AT", "OK", "+CPIN: READY", "AT+CSQ", "+CSQ: 23,0", "+CNUM: \"\",\"+380501234567\",145",
             "AT+CSTT=\"internet\",\"\",\"\"", "AT+CIPSTART=\"TCP\",\"192.0.2.10\",\"5010\"", "CONNECT OK",
             "CLOSE OK"});
    }
}

TEST_F(ContrMod, AStartThatFailsAfterTheLogWentOnSwitchesItOffOnClosing)
{
    // Command 122 follows the switch-on of the log in the start sequence. Leaving it unanswered
    // makes the start fail at a point where the log is already on.
    module.addFault({sim::Fault::Silent, -1, -1, sim::ModuleSim::ForCommand(122)});
    // The empty log is set directly and run is not used, because delayedLog needs at least one
    // line. The closing checks are therefore repeated below.
    module.setModemLog({});
    act = [this](TfContrMod& w) {
        ASSERT_TRUE(WaitUntil([this] { return !msgs.boxes.empty(); }, 15000));
        // The message can appear before the seconds timer is stopped, so this needs a wait of its
        // own.
        ASSERT_TRUE(WaitUntil([&w] { return !w.tTM_Contr->isActive(); }, 5000)) << "the seconds stop with the start";
        EXPECT_FALSE(w.tStepContrMod->isActive());
        // The failed start leaves the log on, in the program's flag and in the module alike.
        // Closing the window is what sends LogOff, as the two payloads below show.
        EXPECT_TRUE(St().ModemLogOn);
        EXPECT_TRUE(module.modemLogOn());
        QTest::keyClick(w.reWinContrMod, Qt::Key_F10);
    };
    ShowContrMod();
    EXPECT_EQ(msgs.texts(), QStringList{"Err!!! "});
    EXPECT_EQ(payloadsOf(101), (QList<QByteArray>{LogOn, LogOff}));
    EXPECT_FALSE(St().ModemLogOn);
    EXPECT_FALSE(module.modemLogOn());
}
