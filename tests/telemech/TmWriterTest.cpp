// The four parameter-write machines stepped as their window steps them, with
// the page read, the module's modem stop and the one-command dialog replaced
// by what they leave behind: which codes go out with which texts, in which
// order, and where a refusal or a failed guard ends the run.

#include "TmFixture.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "common/StrUtil.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"
#include "telemech/TmSheet.h"
#include "telemech/TmWriter.h"

#include <QFile>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// One call of RequestParamWrite. The list keeps them in the order they were made, since the tests
// compare order as well as codes.
struct Sent {
    int code;
    QString text;
};

// What the faked ShowSetQNS leaves behind: Failed sets TmParSaved, Done sets ModRepeat to 33, and
// Silent sets neither, as when the window returns without a result.
enum class ModemStop { Done, Failed, Silent };

// startShot only queues the shot. run() delivers it after the tick returns, so the machine is not
// entered again from inside its own tick.
class FakeWindow : public TmWriteView {
public:
    void startShot(Shot shot) override { pending.push_back(shot); }
    void showWait(bool shown) override { waitShown = shown; }
    std::vector<Shot> pending;
    bool waitShown = false;
};

class TmWriterTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        LinkCfg().pRSV_nRS = QStringLiteral("COM1");
        port.linkAs(folder.path(), 1);
        // A parameter read succeeds at once by setting TmReplyOk. Any name without a branch here,
        // such as ShowWinRd_TM, is only recorded.
        CorrHook().launch = [this](const QString& name, const QVariant&) {
            launched << name;
            if (name == QLatin1String("ShowWrRdEEp"))
                St().TmReplyOk = true;
            else if (name == QLatin1String("ShowSetQNS")) {
                // Both flags are assigned on every call, so the outcome of an earlier case in the
                // same test cannot leak into the next.
                St().TmParSaved = modemStop == ModemStop::Failed;
                St().ModRepeat = modemStop == ModemStop::Done ? 33 : 0;
            }
        };
        // Each write is recorded and accepted at once, so a run that stops early does so because
        // of a guard or a refused value, not a missing reply.
        NewCorParam().RequestParamWrite = [this](int code, const QString& text) {
            sent.push_back({code, text});
            St().TmReplyOk = true;
        };
        TmWriterHook().values = [this] { return in; };
        TmWriterHook().showWinError = [this](bool shown) { winError = shown; };
        TmWriterHook().reloadDialog = [this] { ++reloads; };
    }
    void TearDown() override
    {
        // These hooks hold lambdas that capture this, so they are emptied before the fixture goes
        // away. The St() flags below outlive a test too and are put back for the next one.
        TmWriterHook() = {};
        NewCorParam() = {};
        St().SettingsSaved = St().TmParSaved = false;
        St().ModRepeat = 0;
        TmTest::TearDown();
    }

    // The dialog as it opens over the device just read: the corrector
    // window's values.
    void takeSheet()
    {
        in = {};
        // These values come from what decode() put into the corrector window, so decode() must run
        // first. A test makes its own edits afterwards, because takeSheet() overwrites the whole
        // of in.
        in.meContTm = view("meContTm_TM");
        in.cbWinterSum = view("cbWinterSum_TM");
        in.meDataC = QStringLiteral("01.02.2026");
        in.meHour = QStringLiteral("10:30");
        in.SG_AnS = TmWin().sgWin_An;
        in.SG_AnS_TS = TmWin().sgWin_An_TS;
        in.cbCurArc = view("leSetCurArc");
        for (int n = 0; n < 8; ++n)
            in.leCurSens[std::size_t(n)] = view(TmCurSensFields[std::size_t(n)]);
        in.leSetPass_Adm = QStringLiteral("2958");
        in.leManu = view("LabeledEdit29");
        in.leBran = view("LabeledEdit28");
        in.leEIC = view("leEIC");
        // The label becomes part of the refusal text: an empty leManu is reported as the input
        // error, this label and the empty value in quotes.
        in.leManuLabel = U("Организация");
        in.leBranLabel = U("Адрес");
        in.leEICLabel = QStringLiteral("EIC");
    }

    // Ticks the machine as its timers would; false when it did not end.
    bool run()
    {
        machine = StartTmWrite(window);
        // The limit of 1000 ticks turns a machine that never finishes into a failed assertion
        // instead of a hung test.
        for (int i = 0; i < 1000; ++i) {
            const bool more = machine->tick();
            std::vector<TmWriteView::Shot> shots;
            // The queue is swapped out before delivery. A shot started by one of the handlers then
            // lands in window.pending for the next pass and does not change the vector being
            // walked.
            shots.swap(window.pending);
            for (TmWriteView::Shot s : shots) {
                switch (s) {
                case TmWriteView::Shot::ReadParams: machine->readParams(); break;
                case TmWriteView::Shot::Password: machine->enterPassword(); break;
                case TmWriteView::Shot::WritePosition: machine->writePosition(); break;
                }
            }
            // Checked only after delivery, so shots queued by the last tick still run.
            if (!more)
                return true;
        }
        return false;
    }

    QList<int> codes() const
    {
        QList<int> c;
        for (const Sent& s : sent)
            c << s.code;
        return c;
    }
    QString textOf(int code) const
    {
        // Returns the text of the first write with this code. The marker below keeps a code that
        // never went out apart from one sent with an empty text.
        for (const Sent& s : sent)
            if (s.code == code)
                return s.text;
        return QStringLiteral("<not sent>");
    }

    PtyPair port;
    FakeWindow window;
    // Declared after window, which it is started on, so it is destroyed first.
    std::unique_ptr<TmWriteMachine> machine;
    TmWriteValues in;
    std::vector<Sent> sent;
    QStringList launched;
    ModemStop modemStop = ModemStop::Done;
    bool winError = false;
    int reloads = 0;
};

// A six-sensor unit with two analog sensors, thresholds 0..10 and 1..20,
// deltas 0.5 and 1.5, archive mode "зап._по_измен." and contract hour 9.
TmPage twoSensorUnit()
{
    TmPage p;
    p.analog("AJ000000" "12000000" "12000000").discrete("A0000000" "10000000" "00000000");
    // Thresholds lie 8 apart per sensor, minimum first and maximum 4 further on: 220 and 224 for
    // the first sensor, 228 and 232 for the second. The deltas below are 4 apart.
    p.single(220, 0).single(224, 10).single(228, 1).single(232, 20);
    p.single(156, 0.5f).single(160, 1.5f);
    p.setting(5, 9).setting(24, 1);
    return p;
}

// A household page: 16 letters and 16 action digits per string.
TmPage householdPage(const QByteArray& letters)
{
    TmPage p;
    QByteArray a = letters;
    // Pads the letters with zeros to 16 places: "AB" becomes AB and 14 zeros, followed by the 16
    // action digits.
    a.resize(16, '0');
    p.analog(a + QByteArray(16, '0')).discrete("C000000000000000" "1000000000000000");
    // All 14 threshold pairs are filled whatever the letters say, from 0 and 10 at 220 and 224 up
    // to 13 and 23 at 324 and 328. The number of thresholds written therefore depends on the
    // letters, not on which values are present.
    for (int s = 0; s < 14; ++s)
        p.single(220 + 8 * s, float(s)).single(224 + 8 * s, float(10 + s));
    p.text(428, "Gaz-Servis").text(460, "Shevchenka 1");
    p.setting(5, 9);
    return p;
}

// A complete set of acceptable household values. A refusal case calls this first and then spoils
// one field, so that field alone can stop the run.
void fillMeter(TmWriteValues& v)
{
    v.TmAnalogString = QStringLiteral("AB00000000000000" "0000000000000000");
    v.TmDiscreteString = QStringLiteral("C000000000000000" "1000000000000000");
    v.leManu = U("Газ-Сервіс");
    v.leBran = U("вул. Шевченка 1");
    v.leEIC = QStringLiteral("0123456789 5550001112 G4");
    v.leKimpW = QStringLiteral("0.01");
    v.leQmaxW = QStringLiteral("6");
    v.leQminW = QStringLiteral("0.04");
    v.leMeterW = QStringLiteral("125");
    v.leQtrnW = QStringLiteral("0.6");
    v.leQtrsW = QStringLiteral("0.008");
    v.leNumMeterW = QStringLiteral("0088001");
    v.seDel = QStringLiteral("10");
    v.cbTypeOutM = U("ВЧ");
}

// The lists hold the order of sending, which is not numeric. The sensor thresholds go between the
// two: 83 and 84 for the first sensor, 85 and 86 for the second, up to 97 and 98 for the eighth.
const QList<int> kHeadPositions = {46, 47, 45, 44, 82, 20, 22, 16};
const QList<int> kMeterPositions = {67, 10, 9, 11, 12, 13, 14, 80};

// The household positions over the sheet's grid of eight sensors: edition 5
// jumps to the meter after its last sensor, edition 4 stops before it even
// when its sensors would reach it.
TEST_F(TmWriterTest, TheHouseholdPositionsStopWhereTheEditionSays)
{
    const struct Case {
        const char* name;
        std::uint8_t edition;
        bool tmas;
        std::function<TmPage()> page;
        std::function<void(TmWriteValues&)> change;
        QList<int> codes;
    } cases[] = {
        {"edition 5, two sensors: their thresholds, then the meter", 5, false,
         [] { return householdPage("AB"); }, fillMeter,
         QList<int>{53} + kHeadPositions + QList<int>{83, 84, 85, 86} + kMeterPositions},
        {"edition 4 with eight sensors stops before the meter", 4, false,
         [] { return householdPage("ABCDEFGH"); }, fillMeter,
         QList<int>{53} + kHeadPositions + QList<int>{83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each case clears the records itself.
        sent.clear();
        launched.clear();
        reloads = 0;
        decode(c.page(), c.edition, c.tmas);
        takeSheet();
        c.change(in);
        ASSERT_TRUE(run());
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(textOf(53), QStringLiteral("2958"));
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
        EXPECT_FALSE(winError);
        // Read, write, read again, show what the device now holds.
        EXPECT_EQ(launched, (QStringList{"ShowWrRdEEp", "ShowWrRdEEp", "ShowWinRd_TM"}));
        EXPECT_EQ(reloads, 1);
    }
}

TEST_F(TmWriterTest, ValuesGoOutAsTheDeviceTakesThem)
{
    FixedClock clock("17.12.2026 21:05:09");
    decode(twoSensorUnit(), 8);
    takeSheet();
    in.chSetTM_IBM = true;
    // Row 2 is the second sensor and column 5 its maximum, hence code 86. The blanks around the
    // number must be gone from the text sent.
    in.SG_AnS.setCell(2, 5, QStringLiteral(" 25.5 "));
    in.cbCurArc = U("интер.зап.10мин.");
    ASSERT_TRUE(run());
    // The clock's encoder reads the corrector window's clock fields.
    EXPECT_EQ(codes().count(16), 1);
    EXPECT_EQ(view("MaskEdit1"), QStringLiteral("17.12.2026"));
    // The fixed time is 21:05:09; the field holds hours and minutes only.
    EXPECT_EQ(view("MaskEdit2"), QStringLiteral("21:05"));
    EXPECT_EQ(textOf(86), QStringLiteral("25.5"));
    EXPECT_EQ(textOf(137), QStringLiteral("5"));

    // Without the computer's clock the dialog's date and time are written.
    sent.clear();
    in.chSetTM_IBM = false;
    ASSERT_TRUE(run());
    EXPECT_EQ(view("MaskEdit1"), QStringLiteral("01.02.2026"));
    EXPECT_EQ(view("MaskEdit2"), QStringLiteral("10:30"));
}

TEST_F(TmWriterTest, ChangedCurrentLoopRangesGoOutAfterTheDeltas)
{
    decode(twoSensorUnit(), 8);
    takeSheet();
    // The same string as the decoded one, so 46 stays out. The untouched thresholds and deltas are
    // not sent either, leaving the password, the clock and the archive mode.
    in.wrStrAn_G = view("lAn_Sens");
    ASSERT_TRUE(run());
    EXPECT_EQ(codes(), (QList<int>{53, 16, 137}));

    sent.clear();
    // Keeps the first 24 characters and changes only the ranges behind them. The whole string then
    // goes out, after everything else.
    in.wrStrAn_G = view("lAn_Sens").left(24) + QStringLiteral("46080160");
    ASSERT_TRUE(run());
    EXPECT_EQ(codes(), (QList<int>{53, 16, 137, 46}));
    EXPECT_EQ(textOf(46), in.wrStrAn_G);
}

TEST_F(TmWriterTest, ARefusedValueEndsTheWriteAndKeepsWhatWasWritten)
{
    const struct Case {
        const char* name;
        std::uint8_t edition;
        std::function<TmPage()> page;
        std::function<void(TmWriteValues&)> change;
        QList<int> codes;
        QString message;
    } cases[] = {
        {"a threshold that does not convert", 8, twoSensorUnit,
         [](TmWriteValues& v) {
             // A valid change ahead of the bad one: the first sensor's maximum goes out as 84,
             // while its unchanged minimum, 83, does not. The run then stops at the second
             // sensor's minimum, before 85.
             v.SG_AnS.setCell(1, 5, QStringLiteral("12"));
             v.SG_AnS.setCell(2, 4, QStringLiteral("1.2.3"));
         },
         {53, 16, 84},
         U("Ошибка ввода - порог S2min \"1.2.3\"")},
        {"a bad pulse factor", 5, [] { return householdPage("A"); },
         [](TmWriteValues& v) {
             fillMeter(v);
             // With one sensor the thresholds end at 84. The pulse factor is refused next, so no
             // meter position goes out.
             v.leKimpW = QStringLiteral("x1");
         },
         QList<int>{53} + kHeadPositions + QList<int>{83, 84}, U("Ошибка набора - imp \"x1\"")},
        {"an empty organisation", 6, [] { return householdPage("A"); },
         [](TmWriteValues& v) {
             fillMeter(v);
             // The organisation follows 46 and 47, so the refusal comes before 45.
             v.leManu.clear();
         },
         {53, 46, 47}, U("Ошибка ввода - Организация \"\"")},
        {"a sensor's threshold that is no number", 6, [] { return householdPage("AB"); },
         [](TmWriteValues& v) {
             fillMeter(v);
             // The second sensor's minimum has already gone out as 85; its maximum is refused
             // before 86.
             v.SG_AnS.setCell(2, 5, QStringLiteral("abc"));
         },
         QList<int>{53} + kHeadPositions + QList<int>{83, 84, 85}, U("Ошибка значения параметра - \"Pабс2\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        launched.clear();
        // The previous case left its message box and error flag behind. Without this the
        // single-message check would fail and winError would already be true.
        msgs.boxes.clear();
        winError = false;
        decode(c.page(), c.edition);
        takeSheet();
        c.change(in);
        ASSERT_TRUE(run());
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(msgs.texts(), QStringList{c.message});
        EXPECT_TRUE(St().StepError);
        EXPECT_TRUE(winError);
        // No read-back and no view of the written parameters.
        EXPECT_EQ(launched, QStringList{"ShowWrRdEEp"});
    }
}

TEST_F(TmWriterTest, TheGuardsBeforeTheFirstWrite)
{
    const struct Case {
        const char* name;
        bool noPort;
        bool modemOffFirst;
        ModemStop stop;
        QStringList launched;
        QList<int> codes;
    } cases[] = {
        {"the link is not ready", true, false, ModemStop::Done, {}, {}},
        {"the module could not stop the modem", false, true, ModemStop::Failed, {"ShowSetQNS"}, {}},
        {"the module window returned without stopping it", false, true, ModemStop::Silent, {"ShowSetQNS"}, {}},
        {"the modem stopped", false, true, ModemStop::Done,
         {"ShowSetQNS", "ShowWrRdEEp", "ShowWrRdEEp", "ShowWinRd_TM"}, {53, 16, 137}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        launched.clear();
        msgs.boxes.clear();
        // Removing the port's link makes the link not ready. The run must then end with one
        // message and without even the first parameter read.
        if (c.noPort)
            QFile::remove(folder.path("Ports/COM1"));
        // Set, this makes the machine launch ShowSetQNS before anything else. Only the Done
        // outcome lets it go on to the read and the writes.
        St().SettingsSaved = c.modemOffFirst;
        modemStop = c.stop;
        decode(twoSensorUnit(), 8);
        takeSheet();
        ASSERT_TRUE(run());
        EXPECT_EQ(launched, c.launched);
        EXPECT_EQ(codes(), c.codes);
        if (c.noPort) {
            EXPECT_EQ(msgs.boxes.size(), 1u);
        }
        if (c.modemOffFirst && c.stop != ModemStop::Done) {
            EXPECT_TRUE(St().StepError && winError);
        }
        // Puts the port back, since the later cases need a ready link.
        if (c.noPort)
            port.linkAs(folder.path(), 1);
    }
}

} // namespace
