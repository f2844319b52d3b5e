// A manual read from the corrector window after a scheduled poll: what the
// poll leaves behind (the polled corrector's bus address, the dispatcher
// modem's state) never reaches the corrector on the user's own link.
#include "CorrectSimFixture.h"

#include "classic/CorrectState.h"
#include "link/ModemDispatcher.h"
#include "link/ModemLine.h"
#include "shell/ExchangeReset.h"

namespace {

class ReadAfterPoll : public CorrectSimTest {
protected:
    void SetUp() override
    {
        CorrectSimTest::SetUp();
        if (HasFatalFailure())
            return;
        St().DispModemCall = true;   // as the program's start leaves it
        m_rx = RxHandler();
        QObject::connect(&simulator(), &sim::ClassicSim::ignored,
                         [this](const QByteArray& bytes, const QString&) { ignored += bytes; });
        onOpen = [this](QDialog& d) {
            if (&d == readWindow.get())
                QTest::mouseClick(readWindow->SpeedButton1, Qt::LeftButton);   // ДА
        };
    }
    void TearDown() override
    {
        RxHandler() = m_rx;
        ModemLine() = {};
        DispModem() = DispatcherModemState{};
        DispModemHook() = DispModemHooks{};
        CorrectSimTest::TearDown();
    }

    // Bus addresses of the requests the simulator took.
    std::vector<int> addresses() const
    {
        std::vector<int> out;
        for (const QByteArray& r : requests)
            out.push_back((std::uint8_t(r[0]) >> 1) & 0x0F);
        return out;
    }
    // "ПАРАМЕТРЫ КОРРЕКТОРА" read through, the corrector's number shown.
    void expectParametersRead()
    {
        EXPECT_EQ(TasksSet(St().ReadItemFlags), std::vector<int>{1});
        EXPECT_EQ(CorrWin().text(QStringLiteral("StaticText1")), QStringLiteral("004321"));
    }

    QByteArray ignored;   // bytes that reached the corrector and were no request

private:
    RxHandlers m_rx;
};

TEST_F(ReadAfterPoll, TheReadGoesToTheChosenAddressNotToThePolledOne)
{
    St().CorAddr = 7;   // the directory record of the corrector polled last
    pick("N18");
    expectParametersRead();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(addresses(), std::vector<int>(requests.size(), 1));
    EXPECT_EQ(St().CorAddr, 1);
}

TEST_F(ReadAfterPoll, TheProgramResetTakesTheAddressBackToOne)
{
    St().CorAddr = 7;
    Corr().CorAddrDefault = 5;
    Corr().LastAddrText = QStringLiteral("5 // котельная");
    ResetExchangeState();
    EXPECT_EQ(St().CorAddr, 1);
    EXPECT_EQ(Corr().CorAddrDefault, 1);
    EXPECT_EQ(Corr().LastAddrText, QString());
}

TEST_F(ReadAfterPoll, ACableReadAfterADispatcherModemSequenceIsTheCorrectors)
{
    // A parameter block whose first data byte is FF: taken for a modem's
    // answer it would be thrown away and the modem initialised again.
    device().image().setWord(0, 0x000000FF);
    InstallModemHandlers();
    DispModemHook().PolledInitString = [] { return QStringLiteral("ATZ"); };

    // A poll hangs up its telephone line; the modem does not answer.
    ASSERT_TRUE(OpenLinkFromSettings());
    StartDispatcherModem(3);
    for (int tick = 0; tick < 100 && ModemSeqActive(); ++tick)
        DispatcherModemTimerTick();
    ASSERT_FALSE(ModemSeqActive());
    EXPECT_EQ(ModemSeqResult(), 2);
    CloseLinkPort();
    ignored.clear();
    requests.clear();

    pick("N18");
    expectParametersRead();
    EXPECT_EQ(requestsLike(0x40, 0), 2) << "the first block twice, as two agreeing reads";
    EXPECT_FALSE(ignored.contains("ATZ")) << "no modem initialisation went to the corrector";
}

} // namespace
