// The corrector window over a dial-up line: the "МОДЕМ" dialog calls the
// modem simulator, which bridges to the classic simulator; the reads of the
// window go through the call, "ВЫХОД" hangs up, and a lost carrier is noticed.
#include "CorrectSimFixture.h"

#include "common/Wait.h"
#include "common/Win1251.h"
#include "link/ModemDialer.h"
#include "link/ModemLine.h"
#include "link/ModemWindow.h"
#include "sim/lib/ModemSim.h"

#include <QComboBox>

namespace {

constexpr int kGuardMs = 40;

class ModemE2E : public CorrectSimTest {
protected:
    void SetUp() override
    {
        CorrectSimTest::SetUp();
        if (HasFatalFailure())
            return;
        // The corrector answers through the modem's call only.
        simulator().stop();
        QFile::remove(folder.path("Ports/COM1"));
        modem.setGuardTime(kGuardMs);
        modem.setDialDelay(20);
        modem.setNumber(QStringLiteral("0441234567"), {sim::ModemResult::Connect, 19200, false});
        // The first line of the book is not the one to call.
        modem.setNumber(QStringLiteral("0500000000"), {sim::ModemResult::Busy, 9600, false});
        QString error;
        ASSERT_TRUE(modem.start(&error)) << error.toStdString();
        ASSERT_TRUE(QFile::link(modem.portPath(), folder.path("Ports/COM1")));
        sim::BridgeToClassic(modem, simulator());
        QObject::connect(&modem.line(), &sim::PtyLine::received, [this](const QByteArray& b) { sent += b; });
        QObject::connect(&modem, &sim::ModemSim::answered,
                         [this](const QByteArray& line, const QByteArray& reply, const QStringList&) {
                             answers << QString::fromLatin1(line + " -> " + reply.trimmed());
                         });

        folder.write(PhoneBookFile, ToCp1251("//справочник телефонов\r\n050 000 00 00 // склад\r\n"
                                             "044 123 45 67 // котельная\r\n"));
        LinkSettings& cfg = LinkCfg();
        cfg.cbModem_MB = true;   // the settings' apply copies it to the classic modem box
        SetupLptPort();
        St().LanguageIndex = 2;
        St().DispModemCall = true;   // no dispatcher call, as after the exchange-state reset
        m_rx = RxHandler();
        InstallModemHandlers();
        CorrModemTimer().Timer_InitModem.setInterval(20);
        // The hang-up's steps must leave the modem its guard time after "+++".
        CorrModemTimer().Timer1.setInterval(3 * kGuardMs);
        CorrHook().closeMainWindow = [this] { ++mainClosed; };
        device().setClock(QDateTime(QDate(2025, 2, 1), QTime(7, 5, 0), Qt::UTC));

        onOpen = [this](QDialog& d) {
            if (auto* m = qobject_cast<TModC*>(&d))
                dial(*m);
            else if (&d == readWindow.get())
                read();
        };
    }

    void TearDown() override
    {
        ModemIdleTimer().stop();
        CorrModemTimer().Timer1.stop();
        CorrModemTimer().Timer_InitModem.stop();
        CorrectSimTest::TearDown();
        modem.stop();
        ModemLine() = {};
        RxHandler() = m_rx;
    }

    // The "МОДЕМ" dialog as the user works it: the second number, "СОЕДИНЕНИЕ".
    void dial(TModC& m)
    {
        m.dialer.Timer_StarMod.setInterval(5);
        ASSERT_TRUE(WaitUntil([&] { return m.ComboBox1->count() == 2; }));
        EXPECT_EQ(m.windowTitle(), "МОДЕМ");
        m.ComboBox1->setCurrentIndex(1);
        m.N_Connect->trigger();
    }

    // "ДА"; when the read is expected to fail, "СТОП" and "НЕТ" once the
    // window shows there is no link.
    void read()
    {
        QTest::mouseClick(readWindow->SpeedButton1, Qt::LeftButton);
        if (!readFails)
            return;
        ASSERT_TRUE(WaitUntil([] { return CorrWin().isVisible(QStringLiteral("Label49")); }, 10000));
        if (readWindow->SpeedButton2->isEnabled())
            QTest::mouseClick(readWindow->SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(readWindow->SpeedButton3, Qt::LeftButton);
    }

    // "МОДЕМ" -> "СОЕДИНЕНИЕ" of the corrector window, up to the call.
    void call()
    {
        ASSERT_TRUE(window->action("N29")->isVisible()) << "the modem menu shows with the modem box ticked";
        pick("N110");
        ASSERT_TRUE(St().ModemLinked);
        ASSERT_TRUE(modem.inCall());
    }

    QByteArray sent;          // every byte the program wrote to the modem, in order
    QStringList answers;      // the modem's command lines and results
    sim::ModemSim modem;
    bool readFails = false;
    int mainClosed = 0;

private:
    RxHandlers m_rx;
};

TEST_F(ModemE2E, CallThenTheClockReadGoesThroughTheModem)
{
    call();
    EXPECT_EQ(opened, (QStringList{"ModC", "fInitPort"})) << "the dialog sets the port up before it dials";
    EXPECT_EQ(modem.lastNumber(), "0441234567");
    EXPECT_EQ(sent, "ATE0\rATDP0441234567\r");
    EXPECT_EQ(answers, (QStringList{"ATE0 -> OK", "ATDP0441234567 -> CONNECT 19200"}));
    EXPECT_FALSE(St().RxToDispModem) << "the closed dialog takes no more answers";
    EXPECT_FALSE(window->Label_ConnectModem->isHidden());
    EXPECT_EQ(window->Label_ConnectModem->text(), "Установлено соединение с  -  \"044 123 45 67 // котельная\"");
    EXPECT_TRUE(window->Timer_LineYes->isActive());
    EXPECT_TRUE(window->action("EraseMod")->isVisible());
    EXPECT_TRUE(ModemIdleTimer().isActive());

    opened.clear();
    sent.clear();
    pick("N12");   // RS-232 -> ЧАСЫ
    EXPECT_EQ(opened, (QStringList{"fVersRS", "RdWrCor"})) << "the port of the call is not set up again";
    EXPECT_EQ(identRequests(), 2) << "the identification is read twice";
    EXPECT_EQ(simulator().requests(), int(requests.size()));
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "07:05");
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "01.02.2025");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_TRUE(St().ModemLinked);
    EXPECT_TRUE(modem.inCall());
    EXPECT_FALSE(sent.contains("AT")) << "no modem command during the read";

    // A second call while the line is up is refused.
    opened.clear();
    pick("N110");
    EXPECT_EQ(msgs.texts(), QStringList{"Необходимо разорвать соединение \"СБРОС МОД\""});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ModemE2E, ExitHangsUpBeforeTheWindowCloses)
{
    call();
    pick("N12");
    ASSERT_EQ(CorrWin().text("MaskEdit2"), "07:05");
    DelayMs(kGuardMs);   // the user's pause before the menu: the escape's leading guard time
    sent.clear();
    answers.clear();
    opened.clear();

    pick("N5");   // ВЫХОД
    EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!! Модем отключается от линии."});
    EXPECT_FALSE(St().ModemLinked);
    EXPECT_TRUE(window->Label_ConnectModem->isHidden());
    EXPECT_FALSE(ModemIdleTimer().isActive());
    EXPECT_EQ(mainClosed, 0) << "the window stays until the line is down";

    ASSERT_TRUE(WaitUntil([&] { return !CorrModemTimer().Timer1.isActive(); }));
    EXPECT_EQ(sent, "+++ATH0\r");
    EXPECT_EQ(answers, (QStringList{"+++ -> OK", "ATH0 -> OK"}));
    EXPECT_FALSE(modem.inCall());
    EXPECT_EQ(modem.mode(), sim::ModemSim::Mode::Command);
    EXPECT_TRUE(opened.isEmpty()) << "leaving: the port is not set up again after the hang-up";

    pick("N5");
    EXPECT_EQ(mainClosed, 1);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(sent, "+++ATH0\r") << "nothing more to the modem";
}

TEST_F(ModemE2E, LostCarrierDuringAReadIsNoticed)
{
    call();
    // The far end hangs up as the first request after the identification goes out.
    bool dropped = false;
    QObject scope;
    QObject::connect(&modem, &sim::ModemSim::bridged, &scope, [&](const QByteArray&, bool toPeer) {
        if (toPeer && !dropped && simulator().requests() == 2)
            dropped = modem.dropCarrier();
    });
    readFails = true;
    pick("N12");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(identRequests(), 2);
    EXPECT_FALSE(St().ModemLinked);
    EXPECT_TRUE(window->Label_ConnectModem->isHidden());
    EXPECT_FALSE(window->Timer_LineYes->isActive());
    EXPECT_FALSE(ModemIdleTimer().isActive()) << "no idle hang-up for a line that is down";
    EXPECT_NE(CorrWin().text("MaskEdit2"), "07:05");
    EXPECT_FALSE(readWindow->isVisible());
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("Label49"))) << "НЕТ СВЯЗИ";

    // The next read asks for a call first and sends nothing.
    msgs.boxes.clear();
    opened.clear();
    const int before = simulator().requests();
    sent.clear();
    pick("N12");
    EXPECT_EQ(msgs.texts(), QStringList{"Нет соединения с модемом!"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(simulator().requests(), before);

    // Nothing left to hang up: ВЫХОД closes at once.
    pick("N5");
    EXPECT_EQ(mainClosed, 1);
    EXPECT_FALSE(sent.contains("+++"));
}

} // namespace
