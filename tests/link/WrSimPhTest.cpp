// The SIM-number window against the module simulator: the job's payload on
// the wire for each choice a user can make, the refusals that send nothing,
// the module's progress reports as lines with their time and colour, Start
// and the counter around a job.
#include "ModuleSimFixture.h"

#include "link/SimNumberJob.h"
#include "link/SimTexts.h"
#include "link/WrSimPhForm.h"
#include "shell/Language.h"
#include "support/Fit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {
// Runs the SIM-number window as a real modal dialog against the simulated module. A test stores
// its actions in act and then calls ShowWrSIM_Ph; the callback set in SetUp waits until the
// window's start timer has stopped, runs act, copies the report lines into shown and clicks the
// exit button. What was sent, which messages appeared and which lines were shown can then be
// checked after the call returns. Anything that needs the live window has to be checked inside act
// or afterJob.
struct Line {
    QString text;   // without the time stamp
    QColor colour;
    bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << '"' << l.text.toStdString() << "\" " << l.colour.name().toStdString();
}

const QColor Black(0, 0, 0), Blue(0, 0, 255), Green(0, 128, 0), Red(255, 0, 0), Maroon(128, 0, 0);

// Report lines carry "HH:mm:ss : " before their text.
QList<Line> linesIn(const QTextEdit* edit, bool* stamped = nullptr)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d : "));
    QList<Line> out;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        const bool hasStamp = text.contains(stamp);
        // The first block is the start line, which carries no time, so only later blocks can clear
        // the flag. It is never set to true here: the caller does that, and one bad line keeps it
        // false over later calls.
        if (stamped && out.size() > 0 && !hasStamp)
            *stamped = false;
        // The colour is that of the block's first fragment. An empty block has no fragment and
        // gives an invalid QColor instead of a read past the end.
        out.append({text.remove(stamp), b.begin().atEnd() ? QColor() : b.begin().fragment().charFormat().foreground().color()});
    }
    return out;
}

// Positions are counted from 0. choose uses carrier only when the mode shows the operator list,
// and text only when it enables the field; in the cases below modes 0 and 1 take an operator, 2 a
// USSD code and 3 a number.
struct Choice {
    bool slot2 = false;
    int mode = 0;
    int carrier = 0;
    QString text;
};
} // namespace

class WrSimPh : public ModuleSimTest {
protected:
    void SetUp() override
    {
        ModuleSimTest::SetUp();
        St().LanguageIndex = 2;
        SimJob() = {};
        during = [this](QDialog& d) {
            window = qobject_cast<TfWrSIM_Ph*>(&d);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(WaitUntil([this] { return !window->tInit->isActive(); }));
            if (act)
                act(*window);
            shown = linesIn(window->reWin, &stamped);
            window->bExit->click();
        };
    }

    // Chooses as a user does: slot, mode, operator, then the field.
    static void choose(TfWrSIM_Ph& w, const Choice& c)
    {
        (c.slot2 ? w.rbSIM_Slot2 : w.rbSIM_Slot1)->click();
        w.cbCountry->setCurrentIndex(c.mode);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand. It has to go out before the operator list and the field are looked at,
        // because the mode decides whether they can be used.
        emit w.cbCountry->activated(c.mode);
        if (w.cbOper->isVisible()) {
            w.cbOper->setCurrentIndex(c.carrier);
            emit w.cbOper->activated(c.carrier);
        }
        if (w.leEdit->isEnabled()) {
            w.leEdit->clear();
            QTest::keyClicks(w.leEdit, c.text);
        }
    }

    // Starts the job and waits for its end: Start enabled again.
    void startJob(const Choice& c)
    {
        act = [this, c](TfWrSIM_Ph& w) {
            choose(w, c);
            w.bStartWrPh->click();
            // Relies on Start being disabled within the click while a job runs. A refused job
            // leaves it enabled, so the wait ends at once.
            EXPECT_TRUE(WaitUntil([&w] { return w.bStartWrPh->isEnabled(); }, 10000));
            if (afterJob)
                afterJob(w);
        };
        ShowWrSIM_Ph();
        // Checked for accepted and refused jobs alike: neither flag may outlive the window.
        EXPECT_FALSE(St().SimReplyWanted);
        EXPECT_FALSE(St().RxToSimWriter);
    }

    std::function<void(TfWrSIM_Ph&)> act, afterJob;
    TfWrSIM_Ph* window = nullptr;
    QList<Line> shown;
    bool stamped = true;
};

TEST_F(WrSimPh, SendsTheJobAsChosenAndRefusesBadParameters)
{
    const QString longText(256, u'1');
    struct Case {
        const char* name;
        Choice choice;
        QByteArray payload;   // empty: refused, nothing sent
    };
    // The payload is the slot from 0, the mode, the operator, the length of the text and then the
    // text. SIM-2 with the USSD code "*1 61#" gives 01 02 00 05 and "*161#": the blank is dropped
    // before the length is counted. The length has one byte, so 255 characters (ff) still pass and
    // 256 are refused.
    const QList<Case> cases = {
        {"UA, first operator, SIM-1", {false, 0, 0, {}}, QByteArray::fromHex("00000000")},
        {"UA, second operator, SIM-2", {true, 0, 1, {}}, QByteArray::fromHex("01000100")},
        {"RU, the operator without a star", {false, 1, 4, {}}, QByteArray::fromHex("00010400")},
        {"a USSD code", {true, 2, 0, "*1 61#"}, QByteArray::fromHex("01020005") + QByteArray("*161#")},
        {"a number, blanks removed", {false, 3, 0, "12 34 56"}, QByteArray::fromHex("00030006313233343536")},
        {"the longest number", {false, 3, 0, longText.left(255)}, QByteArray::fromHex("000300ff") + QByteArray(255, '1')},
        {"an empty USSD code", {false, 2, 0, {}}, {}},
        {"only blanks", {false, 3, 0, "   "}, {}},
        {"a number too long for its length byte", {false, 3, 0, longText}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.clearRequests();
        msgs.boxes.clear();
        module.setSimReports({{50, sim::SimReport(7, "end")}});
        startJob(c.choice);
        if (c.payload.isEmpty()) {
            EXPECT_TRUE(module.requests().isEmpty());
            EXPECT_EQ(msgs.texts(), QStringList{"Ошибка параметров!"});
            EXPECT_EQ(SimJob().SimUssdText, QByteArray());
        } else {
            // Only 186 carries the job; 200 and 155 go out before it.
            EXPECT_EQ(module.codes(), (QList<quint8>{200, 155, 186}));
            EXPECT_EQ(payloadsOf(186), QList<QByteArray>{c.payload});
            EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
        }
        ASSERT_FALSE(shown.isEmpty());
        // The start line is expected even when the parameters are refused and nothing is sent.
        EXPECT_EQ(shown.first(), (Line{QStringLiteral("Старт автозаписи номера карты SIM-%1").arg(c.choice.slot2 ? 2 : 1), Maroon}));
    }
}

TEST_F(WrSimPh, ShowsEachReportWithItsTimeAndColour)
{
    const QString read = "Прочитан номер : ";
    const QString written = "На карту записан номер: ";
    struct Case {
        const char* name;
        Choice choice;
        QList<QByteArray> pieces;   // as the module sends them, one after the other
        QList<Line> lines;          // after the start line
        bool ends;
    };
    using sim::SimReport;
    // The raw pieces show the form of a report: a type byte, the text, then E1 as its end. In the
    // third case " sent", E1, 07 and "no ans" arrive together, so the rest after E1 must be kept
    // until "wer" and the next E1 complete it. Types 7 and 8 end the job, but only with a text and
    // a closing E1, which the last case withholds.
    const QList<Case> cases = {
        {"a number read and written, in one piece", {false, 0, 0, {}},
         {SimReport(0, "380501234567") + SimReport(8, "OK")},
         {{read, Blue}, {"380501234567", Blue}, {"OK", Green}, {written + "380501234567", Green}}, true},
        {"a typed number is the one written", {false, 3, 0, "12 34 56"}, {SimReport(8, "done")},
         {{"done", Green}, {written + "123456", Green}}, true},
        {"progress, then a failure, split anywhere", {true, 0, 2, {}},
         {QByteArray("\x05USSD"), QByteArray(" sent\xE1\x07no ans"), QByteArray("wer\xE1")},
         {{"USSD sent", Black}, {"no answer", Red}}, true},
        {"too short or unclosed reports give no line", {false, 0, 0, {}},
         {QByteArray("\x07\xE1"), QByteArray("\x08waiting")}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<sim::TimedBytes> script;
        for (const QByteArray& p : c.pieces)
            script.append({40, p});
        module.setSimReports(script);
        afterJob = nullptr;
        bool ended = false;
        // Does not go through startJob, which treats a job that never ends as a failure. The
        // captures by reference hold because ShowWrSIM_Ph returns within the same pass of the
        // loop.
        act = [&](TfWrSIM_Ph& w) {
            choose(w, c.choice);
            w.bStartWrPh->click();
            // For a job that must not end, the wait is expected to run out, so its limit is kept
            // short.
            ended = WaitUntil([&w] { return w.bStartWrPh->isEnabled(); }, c.ends ? 10000 : 1500);
            QTest::qWait(200);
            EXPECT_EQ(w.stTime->isVisible(), !c.ends);
        };
        ShowWrSIM_Ph();
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(shown.mid(1), c.lines);
        EXPECT_TRUE(stamped) << "every report line carries the time";
    }
}

TEST_F(WrSimPh, StartComesBackWhenTheModuleCannotDoTheJob)
{
    module.setIdentification("TixA-01-58 GSM");
    act = [this](TfWrSIM_Ph& w) {
        choose(w, {false, 0, 0, {}});
        w.bStartWrPh->click();
        // Checked straight after the click, without a wait: the refusal must be complete when the
        // click returns. The same holds for the counter's timer.
        EXPECT_TRUE(w.bStartWrPh->isEnabled());
        EXPECT_FALSE(w.tStepWr->isActive());
    };
    ShowWrSIM_Ph();
    EXPECT_EQ(module.codes(), (QList<quint8>{200, 155}));
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА!! Версия ПО не поддерживает режим записи SIM"});
}

TEST_F(WrSimPh, CountsSecondsPastThreeDigits)
{
    act = [](TfWrSIM_Ph& w) {
        // Calling the timer's handler directly replaces a quarter of an hour of waiting.
        for (int i = 0; i < 999; ++i)
            w.tStepWrTimer();
        EXPECT_EQ(w.stTime->text(), "999");
        w.tStepWrTimer();
        EXPECT_EQ(w.stTime->text(), "1000");
    };
    ShowWrSIM_Ph();
}

TEST_F(WrSimPh, FitsTheScreenInEveryLanguageAndMode)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        for (int mode : {0, 1, 2, 3}) {
            const QString shot = QStringLiteral("sim-number-%1-%2").arg(QString::fromLatin1(LangCodes.at(lang - 1))).arg(mode);
            module.setSimReports({{40, sim::SimReport(0, "380501234567")}, {40, sim::SimReport(4, "USSD *161# sent")}});
            act = [&](TfWrSIM_Ph& w) {
                choose(w, {true, mode, 1, "12 34 56"});
                w.bStartWrPh->click();
                // Four blocks are the start line, two lines for the number read and one for the
                // USSD report, so the shot is taken with the reports in place.
                EXPECT_TRUE(WaitUntil([&w] { return w.reWin->document()->blockCount() >= 4; }, 10000));
                SaveShot(&w, shot);
                const QStringList problems = FitProblems(&w);
                EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
                EXPECT_EQ(w.windowTitle(), Tx(SimTexts, SimRow::Caption, lang));
            };
            ShowWrSIM_Ph();
        }
    }
}
