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
#include "telemech/TmSheet.h"
#include "telemech/TmWriter.h"
#include "telemech/WinRdTm.h"
#include "telemech/WrAutoGrs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class TmWriterSimTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        ProgramState& st = St();
        st.IsNewCor = true;
        NcLine() = {};
        NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
        LinkSettings& cfg = LinkCfg();
        cfg.pRSV_nRS = QStringLiteral("COM1");
        cfg.pRSV_Tout = QStringLiteral("300");
        cfg.pRSV_Repeat = QStringLiteral("3");
        cfg.cbModem_MB = true;   // no wake-up burst
        cfg.eTM_WaitWrNewP = QStringLiteral("0");
        SetSendDelay(true);
        Cls().MbAddrDefault = 1;
        InstallParamCmdDialog();
        RegisterTelemechHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
            launchers[name] = std::move(l);
        });
        CorrHook().launch = [this](const QString& name, const QVariant& v) {
            launched << name;
            if (name == QLatin1String("ShowWrRdEEp"))
                ShowWrRdEEp(std::uint8_t(v.toInt()));
            else if (launchers.count(name))
                launchers[name](v);
        };
        SetModalRunner([this](QDialog& d) {
            shown << d.objectName();
            if (auto* view = qobject_cast<TfWinRd_TM*>(&d)) {
                view->show();
                WaitUntil([view] { return !view->tInit->isActive(); });
                written = cells(view->sgPar_TM);
                return int(QDialog::Accepted);
            }
            if (d.objectName() == QLatin1String("fWrRdEEp") && onPageRead)
                QTimer::singleShot(0, &d, [this, &d] { onPageRead(d); });
            if (auto* writer = qobject_cast<TfWrAutoGRS*>(&d)) {
                if (onWriter)
                    QTimer::singleShot(0, writer, [this, writer] { onWriter(*writer); });
            }
            QTimer::singleShot(30000, &d, [&d] { d.reject(); });
            return d.exec();
        });
        TmWriterHook().values = [this] { return in; };
        TmWriterHook().showWinError = [this](bool s) { winError = s; };
        TmWriterHook().reloadDialog = [this] { ++reloads; };
    }
    void TearDown() override
    {
        SetModalRunner({});
        TmWriterHook() = {};
        ParamCmdDialog() = {};
        ParCmd() = {};
        for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
            c->close();
        NcDelays() = {};
        NewCorrReplyTimer().stop();
        unit.reset();
        TmTest::TearDown();
    }

    void startUnit(int edition, sim::TmVariant variant = sim::TmVariant::G)
    {
        St().Edition = std::uint8_t(edition);
        St().TmModel = variant == sim::TmVariant::Tmas;
        unit = std::make_unique<sim::TelemechSim>(edition, variant);
        unit->device().setPasswords(2958);
        QString error;
        ASSERT_TRUE(unit->start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        QFile::remove(folder.path("Ports/COM1"));
        ASSERT_TRUE(QFile::link(unit->portPath(), folder.path("Ports/COM1")));
        QObject::connect(unit.get(), &sim::NewCorrSim::exchanged, unit.get(),
                         [this](const QByteArray& request, const QByteArray&, const QStringList&) { wire << request; });
        // The user has read the device before opening the sensor dialog.
        ShowWrRdEEp(EEpModes::ProgParams);
        ASSERT_GE(CorrWin().text(QStringLiteral("StaticText1")).size(), 6);
        takeSheet();
        wire.clear();
        launched.clear();
        shown.clear();
        msgs.boxes.clear();
    }

    // The sensor dialog as it opens over the device just read.
    void takeSheet()
    {
        in = {};
        in.meContTm = view("meContTm_TM");
        in.cbWinterSum = view("cbWinterSum_TM");
        in.meDataC = view("meDataC_TM");
        in.meHour = view("meHour_TM");
        in.chSetTM_IBM = true;
        in.SG_AnS = TmWin().sgWin_An;
        in.SG_AnS_TS = TmWin().sgWin_An_TS;
        in.cbCurArc = view("leSetCurArc");
        for (int n = 0; n < 8; ++n)
            in.leCurSens[std::size_t(n)] = view(TmCurSensFields[std::size_t(n)]);
        in.leSetPass_Adm = QStringLiteral("2958");
    }

    void write()
    {
        ASSERT_TRUE(launchers.count(QStringLiteral("ShowWrAutoGRS")));
        launchers[QStringLiteral("ShowWrAutoGRS")](0);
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

    static QStringList cells(const QTableWidget* t)
    {
        QStringList c;
        for (int r = 0; r < t->rowCount(); ++r)
            c << (t->item(r, 1) ? t->item(r, 1)->text() : QString());
        return c;
    }

    std::unique_ptr<sim::TelemechSim> unit;
    std::map<QString, std::function<void(const QVariant&)>> launchers;
    std::function<void(TfWrAutoGRS&)> onWriter;
    std::function<void(QDialog&)> onPageRead;
    QStringList launched, shown, written;
    QList<QByteArray> wire;
    TmWriteValues in;
    bool winError = false;
    int reloads = 0;
};

TEST_F(TmWriterSimTest, ASixSensorUnitTakesTheChangedParametersAndTheViewShowsThem)
{
    startUnit(8);
    in.meContTm = QStringLiteral("07:00");
    write();
    EXPECT_EQ(writtenRegisters(), registersOf({53, 20, 16, 137}));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(launched, (QStringList{"ShowWrRdEEp", "ShowWrRdEEp", "ShowWinRd_TM"}));
    EXPECT_EQ(shown.first(), QStringLiteral("fWrAutoGRS"));
    EXPECT_EQ(shown.back(), QStringLiteral("fWinRd_TM"));
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(winError);
    EXPECT_EQ(unit->device().accessLevel(), 3);
}

TEST_F(TmWriterSimTest, TheWriterWindowStopsOnF10AndItsExitButton)
{
    startUnit(8);
    for (const int how : {0, 1}) {
        SCOPED_TRACE(how);
        wire.clear();
        onWriter = [how](TfWrAutoGRS& w) {
            if (how == 0)
                QTest::keyClick(&w, Qt::Key_F10);
            else
                w.sbExit->click();
        };
        write();
        EXPECT_TRUE(writtenRegisters().isEmpty());
        EXPECT_FALSE(launched.contains("ShowWinRd_TM"));
    }
}

TEST_F(TmWriterSimTest, F10InThePageReadEndsTheWriteBeforeAnyValue)
{
    startUnit(8);
    in.meContTm = QStringLiteral("07:00");
    onPageRead = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_F10); };
    write();
    EXPECT_TRUE(writtenRegisters().isEmpty());
    EXPECT_EQ(launched, QStringList{"ShowWrRdEEp"});
    EXPECT_TRUE(winError);
    EXPECT_EQ(reloads, 0);
}

TEST_F(TmWriterSimTest, TheWriterWindowFitsInEachLanguage)
{
    const char* captions[] = {"Запис параметрів", "Запись параметров", "Parameter write"};
    startUnit(8);
    for (int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        bool looked = false;
        onWriter = [&](TfWrAutoGRS& w) {
            EXPECT_EQ(w.windowTitle(), U(captions[lang - 1]));
            EXPECT_EQ(w.Label1->text(), U(captions[lang - 1]));
            for (bool waiting : {false, true}) {
                w.showWait(waiting);
                SaveShot(&w, QStringLiteral("WrAutoGRS-%1-%2").arg(lang).arg(waiting));
                const QStringList problems = FitProblems(&w);
                EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            }
            looked = true;
            w.sbExit->click();
        };
        write();
        EXPECT_TRUE(looked);
    }
}

} // namespace
