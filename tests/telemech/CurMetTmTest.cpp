// The measurement window of a telemechanics unit on a line to a unit played
// by the test: the current values and the six counters read into the
// corrector window's sheet, the three coil commands and their one message,
// the stop keys, the line's silence, and the window's look.

#include "TmFixture.h"
#include "TmMeasureLine.h"
#include "TmModbusPeer.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "support/Pty.h"
#include "telemech/CurMetTm.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmCommands.h"
#include "telemech/TmMeasure.h"
#include "telemech/TmSheet.h"
#include "sim/lib/TelemechSim.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace {

// Drives the measurement window through calls that return when it has closed: a test scripts the
// unit's replies with answer(), sets the command kind, then shows the window directly or goes
// through a Send function. The outcome is read afterwards from line->run, msgs.boxes and the
// RxToTm flags of the program state, which must end cleared after success, refusal, silence or a
// stop. Those records outlive a run, so the looping tests that check them reset them before the
// next pass. The simulator fixture keeps the same window and harness but points COM1 at a
// simulated unit, whose traffic lands in asked instead of the peer's list.
QString U(const char* s) { return QString::fromUtf8(s); }

// Modbus function 04 from register 0x0300 for 0x48 = 72 registers. With two registers to a value
// that makes 36 values, or 144 data bytes, the length valuesPayload builds. The last two bytes are
// the checksum.
const QByteArray ValuesRequest = HexBytes("01 04 03 00 00 48 F0 78");
const char* const CounterRequests[] = {
    "01 04 04 00 00 50 F1 06", "01 04 04 02 00 04 51 39", "01 04 04 18 00 04 70 FE",
    "01 04 04 1A 00 04 D1 3E", "01 04 04 48 00 04 70 EF", "01 04 04 4C 00 04 31 2E",
};
// Paired by index with CounterRequests: the answer to request i belongs in field i, so the two
// arrays must be reordered together.
const char* const CounterFields[] = {"leVh_1", "leVh_2", "leVd_1", "leVd_2", "leVsum_1", "leVsum_2"};

// Joins the window to one end of a pseudo-terminal while the scripted peer answers on the other. A
// failed assertion in SetUp keeps the test body from running.
class CurMetTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        line = std::make_unique<TmMeasureLine>();
        ASSERT_TRUE(pty.isOpen());
        // Makes the terminal COM1 in the test's own folder; tests that want no port, or another
        // one, remove that entry afterwards.
        pty.linkAs(folder.path(), 1);
    }
    void TearDown() override
    {
        // The peer works on the terminal's master descriptor and the harness belongs to this
        // fixture, so both go before the base fixture is taken down.
        peer.reset();
        line.reset();
        TmTest::TearDown();
    }

    // Installing a script replaces the whole peer, and with it the recorded requests and the
    // afterRequest hook. A hook therefore has to be set after this call, and the requests counted
    // later are those of the current script.
    void answer(TmModbusPeer::Script script) { peer = std::make_unique<TmModbusPeer>(pty.masterFd(), std::move(script)); }
    QList<QByteArray> requests() const { return peer ? peer->requests : QList<QByteArray>{}; }
    // Checks the five reply routes together, so a flag left by a different command is noticed as
    // well as the one under test.
    static bool routingCleared()
    {
        const ProgramState& st = St();
        return !st.RxToTmArc && !st.RxToTmCur && !st.RxToTmZeroP && !st.RxToTmErase && !st.RxToTmCtrl;
    }
    // The kind must be set first, because the window takes no argument and finds out what to do
    // from the program state.
    void open(std::uint8_t kind)
    {
        St().TmCmdKind = kind;
        ShowCurMet_TM();
    }

    PtyPair pty;
    std::unique_ptr<TmModbusPeer> peer;
    std::unique_ptr<TmMeasureLine> line;
};

// 36 values: the sensors' singles, the unit's own values, the two state words.
QByteArray valuesPayload(const std::map<int, QByteArray>& set)
{
    QByteArray p;
    // A value missing from the map becomes its own index as a single, so value 8 holds 8.0. A row
    // reading the wrong place then shows a telltale number instead of a plausible zero.
    for (int i = 0; i < 36; ++i)
        p += set.count(i) ? set.at(i) : LeSingle(float(i));
    return p;
}

TEST_F(CurMetTest, TheMeasurementFillsTheSensorAndParameterRows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Keys are positions in the reply: 0 to 7 are the sensors, 10 to 13 and 16 the unit's own
    // values, 32 and 35 the current and previous state. Two registers to a value put the current
    // state at 0x0300 + 64 = 0x0340.
    const std::map<int, QByteArray> set = {
        {0, LeSingle(1.25f)},      {1, LeSingle(nan)},       {2, LeSingle(12.34567f)}, {3, LeSingle(-0.5f)},
        {4, LeSingle(100.0f)},     {5, LeSingle(inf)},       {6, LeSingle(7.0f)},      {7, LeSingle(0.00004f)},
        {10, LeSingle(3.6f)},      {11, LeSingle(3.3f)},     {12, LeSingle(-40.0f)},   {13, LeSingle(-inf)},
        {16, LeSingle(97.5f)},     {32, Le32(0x00000003u)},  {35, Le32(0xABCDEF01u)},
    };
    // Sensor 7 is not configured: its value is not shown.
    TmSensorConfig& c = TmConfig();
    // Sensor numbers start at 1 while reply positions start at 0, so switching off sensor 7 hides
    // the 7.0 at position 6.
    for (int n = 1; n <= 8; ++n)
        c.TmSensorKinds[std::size_t(n)] = n == 7 ? 0 : 1;
    answer([&](const QByteArray&, int) { return ReadReply(valuesPayload(set)); });
    open(TmCmd::CurrentValues);

    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(requests(), QList<QByteArray>{ValuesRequest});
    const TmGrid& sensors = TmWin().sgMetSens_TM;
    // Infinity and not-a-number show as 0. Other values are rounded to four decimals without
    // trailing zeros: 12.34567 gives 12.3457, and 0.00004 gives 0 rather than an exponent form.
    const QStringList shownSensors = {"1.25", "0", "12.3457", "-0.5", "100", "0", U("-\"\"-"), "0"};
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(sensors.cell(row, 2), shownSensors[row - 1]) << "sensor row " << row;
    const TmGrid& params = TmWin().sgParMetTM;
    const QStringList titles = {U("Напряжение батареи"), U("Напряжение индикатора"), U("Температура процессора"),
                                U("Напряжение внешнего источника"), U("Ресурс батареи (остаток емкости)"),
                                U("Регистр текущего состояния"), U("Регистр предыдущего состояния")};
    // The state words are shown as eight hexadecimal digits with leading zeros, unlike the
    // measured values above them. The fourth entry is 0 because position 13 holds minus infinity.
    const QStringList values = {"3.6", "3.3", "-40", "0", "97.5", "00000003", "ABCDEF01"};
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(params.cell(row, 1), titles[row - 1]) << "parameter row " << row;
        EXPECT_EQ(params.cell(row, 2), values[row - 1]) << "parameter row " << row;
    }
    EXPECT_EQ(St().TmStateCurrent, 0x00000003u);
    EXPECT_EQ(St().TmStatePrevious, 0xABCDEF01u);
    EXPECT_TRUE(routingCleared());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(CurMetTest, TheSixCountersAreReadOneAfterTheOtherIntoTheirFields)
{
    // The values expose wrong decoding: 4000000000 would show as -294967296 if taken as signed,
    // and 65536 would become 1 with its two registers swapped.
    const std::map<QByteArray, std::uint32_t> held = {
        {HexBytes(CounterRequests[0]), 4000000000u}, {HexBytes(CounterRequests[1]), 0},
        {HexBytes(CounterRequests[2]), 1234},        {HexBytes(CounterRequests[3]), 65536},
        {HexBytes(CounterRequests[4]), 987654321},   {HexBytes(CounterRequests[5]), 7},
    };
    // The marker proves that each field was written by this read; without it a leftover 0 could
    // pass for the second counter's answer.
    for (const char* f : CounterFields)
        CorrWin().setText(QString::fromLatin1(f), QStringLiteral("X"));
    answer([&](const QByteArray& request, int) {
        // A request outside the six makes at() throw. The counter sits in the first four bytes and
        // the padding is 0x22, so decoding four padding bytes would show 572662306 instead of the
        // expected number.
        QByteArray data = Le32(held.at(request));
        // The first counter is asked with 80 registers, all of them answered.
        data.resize(2 * std::uint8_t(request.at(5)), '\x22');
        return ReadReply(data);
    });
    QStringList shownWhenAsked;
    // The hook counts requests from 0. On request nth it records the field of counter nth - 1,
    // which is filled by then only if the window handles an answer before asking again; the first
    // request has no predecessor and adds an empty string.
    peer->afterRequest = [&](int nth) {
        shownWhenAsked << (nth > 0 ? CorrWin().text(QString::fromLatin1(CounterFields[nth - 1])) : QString());
    };
    open(TmCmd::Counters);

    EXPECT_TRUE(line->run.closedByItself);
    QList<QByteArray> expected;
    for (const char* r : CounterRequests)
        expected << HexBytes(r);
    EXPECT_EQ(requests(), expected);
    // Each request went out after the previous answer was shown.
    EXPECT_EQ(shownWhenAsked, (QStringList{"", "4000000000", "0", "1234", "65536", "987654321"}));
    // The last value, 7, is checked only here, since no seventh request follows to record it
    // above.
    const QStringList shown = {"4000000000", "0", "1234", "65536", "987654321", "7"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CorrWin().text(QString::fromLatin1(CounterFields[i])), shown[i]) << CounterFields[i];
    EXPECT_TRUE(routingCleared());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(CurMetTest, AStopDuringTheCountersClosesTheWindowAndSendsNothingMore)
{
    // Two keys and the window's own button have to end the exchange in the same way.
    const struct {
        const char* how;
        std::function<void(TfCurMet_TM&)> stop;
    } stops[] = {
        {"F10", [](TfCurMet_TM& w) { QTest::keyClick(&w, Qt::Key_F10); }},
        {"Space", [](TfCurMet_TM& w) { QTest::keyClick(&w, Qt::Key_Space); }},
        {"button", [](TfCurMet_TM& w) { QTest::mouseClick(w.SpeedButton1, Qt::LeftButton); }},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.how);
        // Filled when the window appears and used by the stop, which comes later, from the third
        // request.
        TfCurMet_TM* window = nullptr;
        line->onShown = [&](TfCurMet_TM& w) { window = &w; };
        // The third request stays unanswered; the user stops while it waits.
        answer([](const QByteArray& request, int nth) {
            return nth == 2 ? QByteArray() : ReadReply(Le32(5).leftJustified(2 * std::uint8_t(request.at(5)), '\0'));
        });
        // Request 2 is the third one. The zero timer lets the peer's callback return first, so the
        // window is stopped from the event loop and not from inside the peer.
        peer->afterRequest = [&](int nth) {
            if (nth == 2)
                QTimer::singleShot(0, [&] { s.stop(*window); });
        };
        // Clears the previous pass's result, which would otherwise satisfy the check that the
        // window closed.
        line->run = {};
        open(TmCmd::Counters);
        ASSERT_TRUE(line->run.closedByItself);
        EXPECT_TRUE(routingCleared());
        // Longer than the line's repeats would take.
        QTest::qWait(1200);
        // Two answered requests and the waiting one: neither a repeat of the third nor a fourth
        // may follow the stop.
        EXPECT_EQ(requests().size(), 3);
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    }
}

TEST_F(CurMetTest, ASilentUnitGetsTheRepeatsOneWarningAndTheWindowClosesByItself)
{
    // Reads have no send function and open the window directly. Coil commands carry their function
    // and the flag that routes their reply, which is raised before sending just as the command's
    // caller would do.
    const struct {
        const char* what;
        std::uint8_t kind;
        void (*send)();
        bool* route;
        QByteArray frame;
    } cases[] = {
        {"current values", TmCmd::CurrentValues, nullptr, nullptr, ValuesRequest},
        {"counters", TmCmd::Counters, nullptr, nullptr, HexBytes(CounterRequests[0])},
        {"zero pressure", TmCmd::ZeroPressure, SendZeroPressure, &St().RxToTmZeroP, HexBytes("01 0F 05 00 00 01 01 01 EF 02")},
        {"reset state", TmCmd::ResetState, SendResetState, &St().RxToTmCtrl, HexBytes("01 0F 04 00 00 20 04 00 00 00 00 F6 48")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer([](const QByteArray&, int) { return QByteArray(); });
        msgs.boxes.clear();
        line->run = {};
        St().TmCmdKind = c.kind;
        if (c.send) {
            St().TmCmdDone = false;
            *c.route = true;
            c.send();
        } else {
            ShowCurMet_TM();
        }
        ASSERT_TRUE(line->run.opened);
        EXPECT_TRUE(line->run.closedByItself);
        // The first sending and two repeats, all the same frame. For the counters this also shows
        // that the sequence does not move on to the second one after silence.
        EXPECT_EQ(requests(), QList<QByteArray>(3, c.frame));
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, U("нет ответа от корректора!!!"));
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(routingCleared());
    }
}

TEST_F(CurMetTest, ACoilCommandEndsInOneMessageOfItsOutcome)
{
    // A Modbus refusal: function 0F with the high bit set gives 8F, followed by exception code 1
    // and the checksum.
    const QByteArray refused = HexBytes("01 8F 01 85 F0");
    const struct {
        void (*send)();
        std::uint8_t kind;
        bool* route;
        const char* frame;
        bool refuse;
        const char* text;
        const char* caption;
    } cases[] = {
        {SendZeroPressure, TmCmd::ZeroPressure, &St().RxToTmZeroP, "01 0F 05 00 00 01 01 01 EF 02", false,
         "Сброс нуля датчика давления - OK!", "Сброс нуля датчика давления"},
        {SendZeroPressure, TmCmd::ZeroPressure, &St().RxToTmZeroP, "01 0F 05 00 00 01 01 01 EF 02", true,
         "Сброс нуля датчика давления - Err допуск!", "Сброс нуля датчика давления"},
        {SendEraseVolumes, TmCmd::EraseVolumes, &St().RxToTmErase, "01 0F 03 00 00 20 04 00 00 00 00 D0 78", false,
         "Сброс всех объемов - OK!", "Сброс всех объемов"},
        {SendEraseVolumes, TmCmd::EraseVolumes, &St().RxToTmErase, "01 0F 03 00 00 20 04 00 00 00 00 D0 78", true,
         "Сброс всех объемов - Err допуск!", "Сброс всех объемов"},
        {SendResetState, TmCmd::ResetState, &St().RxToTmCtrl, "01 0F 04 00 00 20 04 00 00 00 00 F6 48", false,
         "Сброс состояния - OK!", "Сброс состояния"},
        {SendResetState, TmCmd::ResetState, &St().RxToTmCtrl, "01 0F 04 00 00 20 04 00 00 00 00 F6 48", true,
         "Сброс состояния - Err допуск!", "Сброс состояния"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const bool refuse = c.refuse;
        // An accepted coil write is confirmed by the request's first six bytes, that is address,
        // function, start and count, with a fresh checksum. For the zeroing these are 01 0F 05 00
        // 00 01.
        answer([refuse, refused](const QByteArray& request, int) { return refuse ? refused : Sealed(request.left(6)); });
        QString caption;
        QLabel* lNumPar = nullptr;
        // The title is copied while the window is up, because the checks run after it has closed.
        // Waiting for Label1 to get its text makes sure the window has been filled in.
        line->onShown = [&](TfCurMet_TM& w) {
            lNumPar = w.lNumPar;
            WaitUntil([&w] { return !w.Label1->text().isEmpty(); }, 2000);
            caption = w.windowTitle();
        };
        msgs.boxes.clear();
        line->run = {};
        line->launched.clear();
        St().TmCmdKind = c.kind;
        St().TmCmdDone = false;
        *c.route = true;
        c.send();
        EXPECT_EQ(line->launched, QStringList{QStringLiteral("ShowCurMet_TM")});
        EXPECT_TRUE(line->run.closedByItself);
        // A refusal counts as an answer, so it must not set off the repeats that silence does.
        EXPECT_EQ(requests(), QList<QByteArray>{HexBytes(c.frame)});
        EXPECT_EQ(caption, U(c.caption));
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, U(c.text));
        // Success also comes with the warning icon; the error icon is kept for a refusal.
        EXPECT_EQ(msgs.boxes[0].icon, c.refuse ? MsgIcon::Error : MsgIcon::Warning);
        EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(routingCleared());
    }
}

TEST_F(CurMetTest, TheCommandTextsInTheOtherLanguages)
{
    // The texts are compared character by character, and their separators differ: the OK texts of
    // language 1 use a long dash, the refusals a hyphen. The English refusal of the zeroing also
    // words the command differently from its name.
    const struct {
        int language;
        int kind;
        const char *name, *ok, *refused;
    } cases[] = {
        {1, TmCmd::ZeroPressure, "Скидання нуля датчика тиску", "Скидання нуля датчика тиску – OK!",
         "Скидання нуля датчика тиску - Err допуск!"},
        {1, TmCmd::EraseVolumes, "Скидання всіх обсягів", "Скидання всіх обсягів – OK!", "Скидання всіх обсягів - Err допуск!"},
        {1, TmCmd::ResetState, "Скидання стану", "Скидання стану – OK!", "Скидання стану - Err допуск!"},
        {3, TmCmd::ZeroPressure, "Reset pressure sensor zero", "Reset pressure sensor zero - OK!",
         "Zero reset pressure sensor - Err tolerance!"},
        {3, TmCmd::EraseVolumes, "Reset all volumes", "Reset all volumes - OK!", "Reset all volumes - Err tolerance!"},
        {3, TmCmd::ResetState, "Reset state", "Reset state - OK!", "Reset state - Err tolerance!"},
    };
    for (const auto& c : cases) {
        // The lookup follows the current language, so the index has to be set before the texts are
        // asked for.
        St().LanguageIndex = std::uint8_t(c.language);
        EXPECT_EQ(CurMetTextOf(CurMetText::CmdName, c.kind), U(c.name));
        EXPECT_EQ(CurMetTextOf(CurMetText::CmdOk, c.kind), U(c.ok));
        EXPECT_EQ(CurMetTextOf(CurMetText::CmdRefused, c.kind), U(c.refused));
    }
}

TEST_F(CurMetTest, NothingIsSentWhileThePortIsMissing)
{
    answer([](const QByteArray&, int) { return QByteArray(); });
    // The peer keeps listening on the terminal, so a request sent by some other way would still be
    // recorded.
    QFile::remove(folder.path("Ports/COM1"));
    St().TmCmdKind = TmCmd::ResetState;
    St().RxToTmCtrl = true;
    SendResetState();
    // A coil command gives up before any window opens and takes back the route raised above. A
    // read, further down, does open its window, which then reports once and closes.
    EXPECT_FALSE(line->run.opened);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(routingCleared());

    msgs.boxes.clear();
    open(TmCmd::CurrentValues);
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(msgs.boxes.size(), 1u);
    // Gives a late request time to reach the peer before the list is found empty.
    QTest::qWait(100);
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(CurMetTest, TheWindowFitsAndReadsInEachLanguage)
{
    // With no answers coming, the window is still up while it is measured and photographed.
    answer([](const QByteArray&, int) { return QByteArray(); });
    for (const std::uint8_t kind : {TmCmd::CurrentValues, TmCmd::EraseVolumes})
        for (int lang = 1; lang <= 3; ++lang) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " language " + std::to_string(lang));
            St().LanguageIndex = std::uint8_t(lang);
            line->onShown = [&](TfCurMet_TM& w) {
                // A failed assertion leaves only this callback, so the key press that closes the
                // window is skipped with the rest.
                ASSERT_TRUE(WaitUntil([&w] { return !w.Label1->text().isEmpty(); }, 2000));
                EXPECT_EQ(FitProblems(&w), QStringList{});
                SaveShot(&w, QStringLiteral("CurMet_TM_%1_%2").arg(kind).arg(lang));
                QTest::keyClick(&w, Qt::Key_F10);
            };
            line->run = {};
            open(kind);
            EXPECT_TRUE(line->run.closedByItself);
        }
}

// The same window against the telemechanics unit of the simulator.
class CurMetSimTest : public CurMetTest {
protected:
    void SetUp() override
    {
        CurMetTest::SetUp();
        QString error;
        ASSERT_TRUE(unit.start(&error)) << error.toStdString();
        // The base fixture has already made COM1, and QFile::link does not replace an existing
        // entry, so that one must go first.
        QFile::remove(folder.path("Ports/COM1"));
        ASSERT_TRUE(QFile::link(unit.portPath(), folder.path("Ports/COM1")));
        // No scripted peer exists here and requests() would stay empty, so the simulator's
        // exchanges are recorded instead.
        QObject::connect(&unit, &sim::NewCorrSim::exchanged, &unit,
                         [this](const QByteArray& request, const QByteArray&, const QStringList&) { asked << request; });
        // Counter kinds run from 1 and the array from 0: kind 5 gets held[4], 4000000000, the one
        // beyond the signed range.
        for (int kind = 1; kind <= 6; ++kind)
            unit.tm().setCounter(kind, held[kind - 1]);
    }

    sim::TelemechSim unit{8, sim::TmVariant::G};
    QList<QByteArray> asked;
    const std::uint32_t held[6] = {1523, 874, 36552, 20976, 4000000000u, 736120};
};

QList<QByteArray> counterFrames()
{
    QList<QByteArray> frames;
    for (const char* r : CounterRequests)
        frames << HexBytes(r);
    return frames;
}

TEST_F(CurMetSimTest, TheCountersShowAsTheUnitHoldsThem)
{
    open(TmCmd::Counters);
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(asked, counterFrames());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CorrWin().text(QString::fromLatin1(CounterFields[i])), QString::number(held[i])) << CounterFields[i];
    EXPECT_TRUE(routingCleared());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(CurMetSimTest, AStopKeyAfterTheThirdCounterSendsNothingMore)
{
    // The third counter's answer is late enough for the user to stop first.
    unit.addFault({.fault = sim::Fault::Late, .value = 2000, .when = sim::TelemechSim::ForRegister(0x0418)});
    // The key is pressed from within the shown callback once the third request is recorded, with
    // two counters already answered. The register 0x0418 given to the fault is the one in the
    // third frame.
    line->onShown = [this](TfCurMet_TM& w) {
        ASSERT_TRUE(WaitUntil([this] { return asked.size() == 3; }, 5000));
        QTest::keyClick(&w, Qt::Key_Space);
    };
    open(TmCmd::Counters);
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_TRUE(routingCleared());
    // Outlasts the 2000 given to the late answer, so that an answer arriving after the window
    // closed would have had its chance to fill leVd_1 or set off a fourth request.
    QTest::qWait(2500);
    EXPECT_EQ(asked, counterFrames().mid(0, 3));
    EXPECT_EQ(CorrWin().text(QStringLiteral("leVh_2")), QStringLiteral("874"));
    EXPECT_NE(CorrWin().text(QStringLiteral("leVd_1")), QStringLiteral("36552"));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(CurMetSimTest, TheUnitsOwnValuesAndStatesShow)
{
    TmSensorConfig& c = TmConfig();
    for (int n = 1; n <= 8; ++n)
        c.TmSensorKinds[std::size_t(n)] = n <= 2 ? 1 : 0;
    unit.tm().setSensorValue(1, 0.75f);
    unit.tm().setSensorValue(2, 2.5f);
    // The previous state has its top bit set and must still come out as the unsigned 80000001.
    unit.tm().setStates(0x00000003u, 0x80000001u);
    open(TmCmd::CurrentValues);
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(asked, QList<QByteArray>{ValuesRequest});
    const TmGrid& sensors = TmWin().sgMetSens_TM;
    EXPECT_EQ(sensors.cell(1, 2), "0.75");
    EXPECT_EQ(sensors.cell(2, 2), "2.5");
    EXPECT_EQ(sensors.cell(3, 2), U("-\"\"-"));
    // The first five are the simulator's own starting values; this test sets just the two sensors
    // and the states.
    const QStringList values = {"3.6", "3.3", "24.5", "12.1", "87.5", "00000003", "80000001"};
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(TmWin().sgParMetTM.cell(row, 2), values[row - 1]) << "parameter row " << row;
    EXPECT_EQ(St().TmStateCurrent, 0x00000003u);
    EXPECT_EQ(St().TmStatePrevious, 0x80000001u);
}

TEST_F(CurMetSimTest, ErasedVolumesReadAsZeroAndAResetClearsTheStates)
{
    St().TmCmdKind = TmCmd::EraseVolumes;
    St().RxToTmErase = true;
    SendEraseVolumes();
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(unit.tm().erasures(), 1);
    line->run = {};
    open(TmCmd::Counters);
    // The unit started with six nonzero counters, 1523 for the first, so zeros here can only
    // follow from the erase.
    for (const char* f : CounterFields)
        EXPECT_EQ(CorrWin().text(QString::fromLatin1(f)), QStringLiteral("0")) << f;

    St().TmCmdKind = TmCmd::ResetState;
    St().RxToTmCtrl = true;
    SendResetState();
    EXPECT_EQ(unit.tm().resets(), 1);
    EXPECT_EQ(unit.tm().stateCurrent(), 0u);
    // The messages are not cleared between the steps, so the list also shows that the counter read
    // in the middle added none.
    EXPECT_EQ(msgs.texts(), (QStringList{U("Сброс всех объемов - OK!"), U("Сброс состояния - OK!")}));
}

TEST_F(CurMetSimTest, ARefusedZeroingSaysSo)
{
    // Register 0x0500 is the start address in the zeroing frame, so the fault hits that command.
    unit.addFault({.fault = sim::Fault::ModbusError, .value = 1, .when = sim::TelemechSim::ForRegister(0x0500)});
    St().TmCmdKind = TmCmd::ZeroPressure;
    St().RxToTmZeroP = true;
    SendZeroPressure();
    EXPECT_TRUE(line->run.closedByItself);
    // The refused command must leave the unit untouched, not merely be reported as refused.
    EXPECT_EQ(unit.tm().zeroings(), 0);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, U("Сброс нуля датчика давления - Err допуск!"));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
}

} // namespace
