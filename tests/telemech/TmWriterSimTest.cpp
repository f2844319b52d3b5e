// The parameter auto-write opened through its launcher against the simulated
// unit on COM1: the real page-read window and one-command dialog, what goes
// over the wire in which order, and what the windows show afterwards.

#include "TmFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "link/LinkPort.h"
#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "newcorr/ParamDict.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/TelemechSim.h"
#include "support/Fit.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmDialog.h"
#include "telemech/TmSheet.h"
#include "telemech/TmWriter.h"
#include "telemech/WinRdTm.h"
#include "telemech/WrAutoGrs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// One write from start to end. page alters the unit's stored page before the unit starts, change
// acts as the user in the open dialog, and either may be empty to leave things as they are. codes
// lists the parameter codes the unit must receive, complete and in order.
struct WriteCase {
    const char* name;
    int edition;
    sim::TmVariant variant;
    std::function<void(sim::TmPage&)> page;
    std::function<void(TfTM&)> change;
    QList<int> codes;
};

// The tests call startUnit, openDialog and write in that order. Along the way launched collects
// the launcher names, shown the modal dialogs, wire the raw requests and written the rows of the
// final view, so a test can check each stage after the fact.
class TmWriterSimTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        ProgramState& st = St();
        st.IsNewCor = true;
        NcLine() = {};
        // With all waits at zero the exchange runs as fast as the simulated unit answers.
        NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
        LinkSettings& cfg = LinkCfg();
        // COM1 is no real port; startUnit puts a link of that name into the test folder that leads
        // to the simulated unit.
        cfg.pRSV_nRS = QStringLiteral("COM1");
        cfg.pRSV_Tout = QStringLiteral("300");
        cfg.pRSV_Repeat = QStringLiteral("3");
        cfg.cbModem_MB = true;   // no wake-up burst
        cfg.eTM_WaitWrNewP = QStringLiteral("0");
        SetSendDelay(true);
        Cls().MbAddrDefault = 1;
        InstallParamCmdDialog();
        // The launchers are kept by name in a map, so a test can add or replace one, as the guard
        // test does with ShowSetQNS.
        RegisterTelemechHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
            launchers[name] = std::move(l);
        });
        CorrHook().launch = [this](const QString& name, const QVariant& v) {
            // The name is recorded before anything runs, so the list keeps the order of the calls
            // even when one launcher starts another. A name without a launcher is recorded and
            // otherwise ignored.
            launched << name;
            if (name == QLatin1String("ShowWrRdEEp"))
                ShowWrRdEEp(std::uint8_t(v.toInt()));
            else if (launchers.count(name))
                launchers[name](v);
        };
        // This takes the place of the normal modal run, so the tests can act inside dialogs that
        // would otherwise wait for a user.
        SetModalRunner([this](QDialog& d) {
            shown << d.objectName();
            if (auto* view = qobject_cast<TfWinRd_TM*>(&d)) {
                // The final view is not run modally. It is shown until its start timer has
                // stopped, its cells are copied, since the tests read them after the view is done,
                // and it counts as accepted.
                view->show();
                WaitUntil([view] { return !view->tInit->isActive(); });
                written = cells(view->sgPar_TM);
                return int(QDialog::Accepted);
            }
            // A zero timer fires only once the event loop of exec below is running, so the
            // callback meets a dialog that is already up. Called directly, it would act before the
            // dialog had started. Tying the timer to the dialog drops the call if the dialog is
            // destroyed first.
            if (d.objectName() == QLatin1String("fWrRdEEp") && onPageRead)
                QTimer::singleShot(0, &d, [this, &d] { onPageRead(d); });
            if (auto* writer = qobject_cast<TfWrAutoGRS*>(&d)) {
                if (onWriter)
                    QTimer::singleShot(0, writer, [this, writer] { onWriter(*writer); });
            }
            // If an exchange hangs, the dialog is rejected after 30 seconds, so the test fails on
            // its checks and doesn't block for ever.
            QTimer::singleShot(30000, &d, [&d] { d.reject(); });
            return d.exec();
        });
    }
    void TearDown() override
    {
        // The runner goes first because it captures the fixture. The dialog is then destroyed and
        // the ports closed while the simulated unit still exists at the other end.
        SetModalRunner({});
        dlg.reset();
        ParamCmdDialog() = {};
        ParCmd() = {};
        for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
            c->close();
        NcDelays() = {};
        NewCorrReplyTimer().stop();
        unit.reset();
        TmTest::TearDown();
    }

    // The unit of the edition (its page 1 changed by `page`) on COM1, read
    // as the user reads it before opening the sensor dialog.
    void startUnit(int edition, sim::TmVariant variant = sim::TmVariant::G,
                   const std::function<void(sim::TmPage&)>& page = {})
    {
        St().Edition = std::uint8_t(edition);
        St().TmModel = variant == sim::TmVariant::Tmas;
        sim::NewCorrImageOptions o = sim::TelemechImageOptions(edition, variant);
        // The page has to be altered before the image is built from these options on the next
        // line; a later change would not be in the unit's memory.
        if (page)
            page(*o.tm);
        unit = std::make_unique<sim::TelemechSim>(sim::BuildNewCorrImage(o), edition);
        unit->device().setPasswords(2958);
        QString error;
        ASSERT_TRUE(unit->start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        // A link is not created over an existing name, and the test may have started an earlier
        // unit, so the old link is removed first.
        QFile::remove(folder.path("Ports/COM1"));
        ASSERT_TRUE(QFile::link(unit->portPath(), folder.path("Ports/COM1")));
        QObject::connect(unit.get(), &sim::NewCorrSim::exchanged, unit.get(),
                         [this](const QByteArray& request, const QByteArray&, const QStringList&) { wire << request; });
        // This is the first page read. The check after it makes sure that data arrived, since the
        // dialog is filled from what was read.
        ShowWrRdEEp(EEpModes::ProgParams);
        ASSERT_GE(CorrWin().text(QStringLiteral("StaticText1")).size(), 6);
        // The records are emptied last, so everything they hold afterwards comes from the write
        // and not from this first read.
        wire.clear();
        launched.clear();
        shown.clear();
        msgs.boxes.clear();
        unit->clearReceived();
    }

    // The sensor dialog over the device just read, after its start.
    TfTM* openDialog()
    {
        dlg = std::make_unique<TfTM>();
        dlg->show();
        // The function returns a value, so a fatal ASSERT cannot be used here; a dialog that never
        // finishes its start is reported and still returned. The pointer stays owned by dlg and is
        // valid until dlg is reset.
        EXPECT_TRUE(WaitUntil([this] { return !dlg->tInit->isActive(); }));
        return dlg.get();
    }

    // "Записать?" as the user chooses it; the writer runs modally under it
    // and the dialog reloads afterwards.
    void write()
    {
        // The call returns only after the modal writer has closed. The wait after it is for the
        // dialog's own reload, which uses the same timer as its start.
        dlg->mSave->trigger();
        WaitUntil([this] { return !dlg->tInit->isActive(); });
    }

    // The registers of the parameter writes on the wire, in order.
    QList<int> writtenRegisters() const
    {
        QList<int> regs;
        for (const QByteArray& r : wire)
            if (r.size() >= 4 && r[1] == 0x10)
                regs << ((quint8(r[2]) << 8) | quint8(r[3]));
        return regs;
    }
    static QList<int> registersOf(const QList<int>& codes)
    {
        QList<int> regs;
        for (int c : codes)
            regs << ParamDictEntry(FindParamByCode(c)).reg;
        return regs;
    }

    // The boxes other than the dialog's question before a household write.
    QStringList errors() const
    {
        QStringList e;
        for (const MsgRecorder::Box& b : msgs.boxes)
            if (b.icon != MsgIcon::Question)
                e << b.text;
        return e;
    }

    static QStringList cells(const QTableWidget* t)
    {
        QStringList c;
        // A cell without an item becomes an empty string, so that the position in the list always
        // equals the row in the table.
        for (int r = 0; r < t->rowCount(); ++r)
            c << (t->item(r, 1) ? t->item(r, 1)->text() : QString());
        return c;
    }

    void runCases(const std::vector<WriteCase>& cases);

    std::unique_ptr<sim::TelemechSim> unit;
    std::map<QString, std::function<void(const QVariant&)>> launchers;
    std::function<void(TfWrAutoGRS&)> onWriter;
    std::function<void(QDialog&)> onPageRead;
    QStringList launched, shown, written;
    QList<QByteArray> wire;
    std::unique_ptr<TfTM> dlg;
};

// Fills the letters up with 0 to the full width: BJ at width 16 becomes BJ and fourteen zeros, and
// an empty text becomes sixteen zeros, meaning no sensors.
QString kinds(const char* letters, int width) { return QString::fromLatin1(letters).leftJustified(width, u'0'); }

// The codes that the household editions 4, 5 and 6 all send directly after 53, before any sensor
// limits.
const QList<int> kHead = {46, 47, 45, 44, 82, 20, 22, 16};

// Each case gets a unit and a dialog of its own, so no change carries over into the next list of
// codes.
void TmWriterSimTest::runCases(const std::vector<WriteCase>& cases)
{
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        startUnit(c.edition, c.variant, c.page);
        TfTM* d = openDialog();
        if (c.change)
            c.change(*d);
        write();
        const std::vector<int> got = unit->receivedCodes();
        EXPECT_EQ(QList<int>(got.begin(), got.end()), c.codes);
        EXPECT_EQ(errors(), QStringList{}) << errors().join(u'\n').toStdString();
        // The page read appears twice: once before the first value goes out and once after the
        // last, so that the view and the dialog show what the unit holds and not what was typed.
        EXPECT_EQ(launched, (QStringList{"ShowWrAutoGRS", "ShowWrRdEEp", "ShowWrRdEEp", "ShowWinRd_TM"}));
        EXPECT_FALSE(d->lWinError->isVisible());
        // The list of codes alone would also match writes the unit had refused, so each one is
        // checked for an exception reply.
        for (const sim::TmParamWrite& w : unit->received())
            EXPECT_EQ(w.exception, 0) << w.code << " " << w.text.toStdString();
        dlg.reset();
    }
}

// In edition 8 the codes 53, 16 and 137 go out in each case, and the rest only when changed: 20
// appears just where the contract hour was edited.
TEST_F(TmWriterSimTest, EachUnitReceivesItsChangedParametersInOrder)
{
    runCases({

        {"six sensors, only the contract hour: the clock and the archive mode always go", 8, sim::TmVariant::G, {},
         [](TfTM& d) { d.meContTm->setText(QStringLiteral("07:00")); }, {53, 20, 16, 137}},
        {"two sensors: the limits and deltas of sensors 1 and 2 only", 8, sim::TmVariant::G,
         [](sim::TmPage& p) { p.analog = QStringLiteral("AJ000000" "12000000" "00000000"); },
         [](TfTM& d) {
             // The loop also fills sensor 3, whose letter in AJ000000 is 0, to show that its
             // values stay behind. Two sensors give four limits, 83 to 86, and two deltas, 138 and
             // 139.
             for (int s = 1; s <= 3; ++s) {
                 d.SG_AnS->setCell(s, 4, QStringLiteral("-5"));
                 d.SG_AnS->setCell(s, 5, QStringLiteral("50"));
                 d.CurSens(s)->setText(QStringLiteral("2.5"));
             }
         },
         {53, 16, 83, 84, 85, 86, 137, 138, 139}},
        {"a threshold with a decimal comma is not written", 8, sim::TmVariant::G, {},
         [](TfTM& d) { d.SG_AnS->setCell(1, 4, QStringLiteral("1,5")); }, {53, 16, 137}},
        {"eight sensors: sensor 1's four limits in their order", 8, sim::TmVariant::Tmas, {},
         [](TfTM& d) {
             // All four limit columns of sensor 1 are filled, with 4.5 to 7.5. Their codes are not
             // in one run: 83 and 84 are followed by 146 and 147.
             for (int c = 4; c <= 7; ++c)
                 d.SG_AnS_TS->setCell(1, c, QString::number(c + 0.5));
         },
         {53, 16, 83, 84, 146, 147, 137}},
    });
}

// Unlike edition 8, these editions send their list even when nothing was changed, as the empty
// change entries show. Sensor s has the limit codes 83 + 2(s - 1) and the one after it, so B0W,
// with sensors 1 and 3, gives 83, 84, 87 and 88. Eight configured sensors in edition 4 still end
// at 94, the second limit of sensor 6.
TEST_F(TmWriterSimTest, EachHouseholdDeviceReceivesItsPositionsInOrder)
{
    runCases({
        {"edition 5 with two sensors: positions 1..12, then 27..34", 5, sim::TmVariant::G,
         [](sim::TmPage& p) { p.analog = kinds("BJ", 16) + kinds("", 16); }, {},
         QList<int>{53} + kHead + QList<int>{83, 84, 85, 86, 67, 10, 9, 11, 12, 13, 14, 80}},
        {"edition 6: positions 1..25 without the unconfigured sensors", 6, sim::TmVariant::G,
         [](sim::TmPage& p) { p.analog = kinds("B0W", 16) + kinds("", 16); }, {},
         QList<int>{53} + kHead + QList<int>{83, 84, 87, 88}},
        {"edition 4 with eight sensors never writes the meter", 4, sim::TmVariant::G,
         [](sim::TmPage& p) { p.analog = kinds("BJWBJWBJ", 16) + kinds("", 16); },
         [](TfTM& d) {
             // The hidden meter fields hold numbers, as a meter file brings them.
             for (QLineEdit* f : {d.leKimpW, d.leQmaxW, d.leQminW, d.leQtrnW, d.leQtrsW, d.leMeterW})
                 f->setText(QStringLiteral("1"));
         },
         // The dialog's grid has six sensor rows.
         QList<int>{53} + kHead + QList<int>{83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94}},
    });
}

TEST_F(TmWriterSimTest, AfterTheWriteTheDialogAndTheViewShowWhatTheUnitNowHolds)
{
    startUnit(8, sim::TmVariant::G, [](sim::TmPage& p) { p.analog = QStringLiteral("AJ000000" "12000000" "00000000"); });
    TfTM* d = openDialog();
    d->meContTm->setText(QStringLiteral("07:00"));
    d->SG_AnS->setCell(2, 5, QStringLiteral("42.5"));
    d->CurSens(1)->setText(QStringLiteral("0.75"));
    d->cbCurArc->setCurrentIndex(4);
    // The text is noted before the write, because the dialog reloads afterwards and the selection
    // must then come from the unit.
    const QString mode = d->cbCurArc->currentText();
    write();
    // The view has to be the last dialog run; only then do the rows in written belong to this
    // write.
    ASSERT_EQ(shown.back(), QStringLiteral("fWinRd_TM"));
    // The view: date and time, contract hour, switch, archive mode, deltas.
    ASSERT_EQ(written.size(), 10);
    // The ten rows are four general ones and six deltas, so rows 1 and 3 are the contract hour and
    // the archive mode, and row 4 is the delta of sensor 1.
    EXPECT_EQ(written[1], QStringLiteral("07:00"));
    EXPECT_EQ(written[3], mode);
    EXPECT_EQ(written[4].trimmed(), QStringLiteral("0.7500"));
    // The dialog has reloaded from the page read after the write.
    EXPECT_EQ(d->meContTm->text(), QStringLiteral("07:00"));
    // Values come back with four decimals and perhaps padding, so 42.5 is compared as 42.5000
    // after trimming.
    EXPECT_EQ(d->SG_AnS->cell(2, 5).trimmed(), QStringLiteral("42.5000"));
    EXPECT_EQ(d->leCurSens1->text().trimmed(), QStringLiteral("0.7500"));
    EXPECT_EQ(d->cbCurArc->currentText(), mode);
    // The sheet of the corrector window is filled from the same second read, so it has to agree
    // with the dialog.
    EXPECT_EQ(TmWin().sgWin_An.cell(2, 5).trimmed(), QStringLiteral("42.5000"));
}

TEST_F(TmWriterSimTest, TheLoopRangeGoesOutOnlyWhenChangedAndTheDialogShowsWhatTheUnitHolds)
{
    // One current-loop sensor: its range is characters 25..28.
    startUnit(8, sim::TmVariant::G,
              [](sim::TmPage& p) { p.analog = QStringLiteral("BJW00000" "12300000" "10200000" "0250" "0000"); });
    TfTM* d = openDialog();
    // The four digits 0250 after the first 24 characters are shown with two decimals, as 2.50.
    EXPECT_EQ(d->lSens_1_0->text(), QStringLiteral("2.50"));
    // Reads the codes and empties the unit's list in one go, so each of the three writes is judged
    // on its own.
    const auto codes = [this] {
        const std::vector<int> got = unit->receivedCodes();
        unit->clearReceived();
        return QList<int>(got.begin(), got.end());
    };
    d->meContTm->setText(QStringLiteral("07:00"));
    write();
    // The hour was changed and the range was not, so 20 is in the list and 46, which carries the
    // sensor string, is not.
    EXPECT_EQ(codes(), (QList<int>{53, 20, 16, 137}));

    d->lSens_1_0->setText(QStringLiteral("99.99"));
    write();
    // The last write is looked at before codes() is called, because that call empties the list.
    ASSERT_EQ(unit->receivedCodes().back(), 46);
    // The range can't be sent alone: the whole sensor string goes out, with 99.99 as 9999 in
    // characters 25 to 28. The four characters that followed in the unit are not part of it.
    EXPECT_EQ(unit->received().back().text, QStringLiteral("BJW00000" "12300000" "10200000" "9999"));
    // Code 20 is gone as well, since the hour typed before the first write is now what the unit
    // holds.
    EXPECT_EQ(codes(), (QList<int>{53, 16, 137, 46}));
    EXPECT_EQ(d->lSens_1_0->text(), QStringLiteral("99.99"));

    // Written once, the range is what the unit holds.
    write();
    EXPECT_EQ(codes(), (QList<int>{53, 16, 137}));
    EXPECT_EQ(d->lSens_1_0->text(), QStringLiteral("99.99"));
    EXPECT_EQ(errors(), QStringList{});
}

// The rows stop the write at different depths. A bad factor is refused before the writer is
// launched, a missing port stops the writer before its page read, and the modem step ends it
// without a box.
TEST_F(TmWriterSimTest, NothingIsSentWhenAGuardFails)
{
    const struct Case {
        const char* name;
        int edition;
        std::function<void(TfTM&)> prepare;
        QStringList launched;
        std::size_t boxes;
    } cases[] = {
        {"a pulse factor that is no number is refused by the dialog", 5,
         [](TfTM& d) { d.leKimpW->setText(QStringLiteral("x1")); }, {}, 1},
        {"the link is not ready", 8, [this](TfTM&) { QFile::remove(folder.path("Ports/COM1")); },
         {"ShowWrAutoGRS"}, 1},
        {"the module cannot stop the modem", 8,
         [this](TfTM&) {
             St().SettingsSaved = true;
             // The test's own launcher opens nothing and returns with TmParSaved set; after that
             // the writer must send no parameter.
             launchers[QStringLiteral("ShowSetQNS")] = [](const QVariant&) { St().TmParSaved = true; };
         },
         {"ShowWrAutoGRS", "ShowSetQNS"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startUnit(c.edition);
        TfTM* d = openDialog();
        // A changed hour gives each case something to send, so an empty list at the unit is the
        // work of the guard.
        d->meContTm->setText(QStringLiteral("07:00"));
        // The obstacle is set up only after the unit was read and the dialog opened, since both
        // need a working link.
        c.prepare(*d);
        write();
        EXPECT_TRUE(unit->received().empty());
        EXPECT_EQ(launched, c.launched);
        EXPECT_EQ(std::size_t(errors().size()), c.boxes) << errors().join(u'\n').toStdString();
        // The flags are program-wide and the launcher stays in the map, so both are taken back
        // before the next case.
        St().SettingsSaved = St().TmParSaved = false;
        launchers.erase(QStringLiteral("ShowSetQNS"));
        dlg.reset();
    }
}

TEST_F(TmWriterSimTest, TheWriterWindowStopsOnF10AndItsExitButton)
{
    startUnit(8);
    openDialog();
    // Both ways of leaving run against the same open dialog, so the second pass also shows that a
    // write can be started again after a stop.
    for (const int how : {0, 1}) {
        SCOPED_TRACE(how);
        onWriter = [how](TfWrAutoGRS& w) {
            if (how == 0)
                QTest::keyClick(&w, Qt::Key_F10);
            else
                w.sbExit->click();
        };
        write();
        EXPECT_TRUE(unit->received().empty());
        EXPECT_FALSE(launched.contains("ShowWinRd_TM"));
    }
}

TEST_F(TmWriterSimTest, F10InThePageReadEndsTheWriteBeforeAnyValue)
{
    startUnit(8);
    TfTM* d = openDialog();
    d->meContTm->setText(QStringLiteral("07:00"));
    // Set only now, because startUnit reads the page through the same window and would otherwise
    // be cut off as well.
    onPageRead = [](QDialog& w) { QTest::keyClick(&w, Qt::Key_F10); };
    write();
    EXPECT_TRUE(unit->received().empty());
    // The list ends at the first page read: neither the second read nor the view follows a stopped
    // one.
    EXPECT_EQ(launched, (QStringList{"ShowWrAutoGRS", "ShowWrRdEEp"}));
    // The dialog marks the broken write with its error label, which runCases expects to stay
    // hidden after a complete one.
    EXPECT_TRUE(d->lWinError->isVisible());
}

TEST_F(TmWriterSimTest, TheWriterWindowFitsInEachLanguage)
{
    const char* captions[] = {"Запис параметрів", "Запись параметров", "Parameter write"};
    startUnit(8);
    openDialog();
    for (int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        // The checks sit in a callback that runs only if the writer opens. Without this flag a
        // writer that never appeared would let the test pass with nothing checked.
        bool looked = false;
        onWriter = [&](TfWrAutoGRS& w) {
            EXPECT_EQ(w.windowTitle(), U(captions[lang - 1]));
            EXPECT_EQ(w.Label1->text(), U(captions[lang - 1]));
            // The window is measured in both states of its waiting display, since either may be
            // the one that doesn't fit.
            for (bool waiting : {false, true}) {
                w.showWait(waiting);
                SaveShot(&w, QStringLiteral("WrAutoGRS-%1-%2").arg(lang).arg(waiting));
                const QStringList problems = FitProblems(&w);
                EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            }
            looked = true;
            // Closes the writer, so that write() returns at once and not after the 30 second limit
            // of the modal runner.
            w.sbExit->click();
        };
        write();
        EXPECT_TRUE(looked);
    }
}

} // namespace
