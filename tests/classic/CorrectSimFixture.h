#pragma once
// The corrector window and its read dialogs against the classic simulator on
// a pseudo-terminal: COM1 of the program folder leads to the simulator, the
// link settings use it with short time-outs, and every modal window opens
// through a runner that shows it, lets the test act, and waits until it closes.

#include "ClassicSimLine.h"
#include "platform/ModalRunner.h"
#include "CorrectWindowFixture.h"

#include "classic/InReadCor.h"
#include "classic/InitPort.h"
#include "classic/RdWrCor.h"
#include "classic/VersRS.h"
#include "classic/VersRSForm.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "sim/lib/ClassicSim.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <functional>

class CorrectSimTest : public CorrectWindowTest {
protected:
    void SetUp() override
    {
        m_sim = std::make_unique<sim::ClassicSim>(sim::BuildClassicImage(imageOptions(4321), &expected));
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(LinkSimulatorAsCom1(folder, *m_sim));
        QObject::connect(m_sim.get(), &sim::ClassicSim::exchanged,
                         [this](const QByteArray& req, const QByteArray&, const QStringList&) {
                             requests.push_back(req);
                         });

        UseQuickClassicLine();
        SetSendDelay(false);

        SetModalRunner([this](QDialog& d) { return runModal(d); });
        CorrHook().launch = [this](const QString& name, const QVariant&) { launched << name; };
        CorrHook().startDbWrite = [this](std::uint8_t kind) { dbWrites.push_back(kind); };
        LinkHook().ShowInitPort = [] { ShowInitPort(); };
        readWindow = std::make_unique<TRdWrCor>();
        choiceWindow = std::make_unique<TInReadCor>();
    }

    void TearDown() override
    {
        ReplyTimer().stop();
        ParamWriteTimer().stop();
        NewCorStartTimer().stop();
        readWindow.reset();
        choiceWindow.reset();
        window.reset();
        for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
            c->close();
        LinkHook() = LinkHooks{};
        m_sim.reset();
    }

    // The simulated corrector's image: this fixture's model and days.
    sim::ClassicDataOptions imageOptions(int serial) const
    {
        sim::ClassicDataOptions o;
        o.until = QDateTime(QDate(2025, 2, 1), QTime(6, 0), Qt::UTC);
        o.days = days;
        o.serial = serial;
        o.modelLetter = modelLetter;
        o.pulseFactorCode = pulseFactorCode;
        return o;
    }
    sim::ClassicSim& simulator() { return *m_sim; }
    sim::ClassicDevice& device() { return m_sim->device(); }

    // Shows the window, lets the test act on it, and waits until it closes.
    int runModal(QDialog& d)
    {
        opened << d.objectName();
        d.show();
        if (onOpen)
            onOpen(d);
        else if (&d == readWindow.get())
            QTest::mouseClick(readWindow->SpeedButton1, Qt::LeftButton);   // ДА
        EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 30000)) << d.objectName().toStdString();
        return d.result();
    }

    // Pages of bank 0 (hourly and alarm) come 40 ms late, so that a long
    // hourly read can be stopped half-way.
    void delayBankZeroPages()
    {
        m_sim->addFault({.fault = sim::Fault::Late, .value = 40, .when = [](const QByteArray& r) {
                             return (std::uint8_t(r[0]) & 0xE1) == 0x20;
                         }});
    }
    // In the read window: "ДА", then wait until the hourly grid shows `rows` rows.
    void startAndAwaitHourlyRows(int rows)
    {
        QTest::mouseClick(readWindow->SpeedButton1, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([rows] { return CorrectGrids().grid(ArchiveKind::Hourly).recordCount() >= rows; },
                              20000));
    }
    // "СТОП", then wait for the page in flight.
    void stopAndAwaitThePageInFlight()
    {
        QTest::mouseClick(readWindow->SpeedButton2, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([] { return !ReplyTimer().isActive(); }, 5000));
    }

    // Runs a menu command of the corrector window, as the user picks it.
    void pick(const char* item) { window->action(QString::fromLatin1(item))->trigger(); }

    // Requests the simulator took, by their first three bytes (kind and address, second byte, count).
    int requestsLike(std::uint8_t kind, int second = -1, int count = -1) const
    {
        int n = 0;
        for (const QByteArray& r : requests)
            if (r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == kind && (second < 0 || std::uint8_t(r[1]) == second) &&
                (count < 0 || std::uint8_t(r[2]) == count))
                ++n;
        return n;
    }
    int identRequests() const { return requestsLike(0x00, 0, 32); }
    static bool isIdentRequest(const QByteArray& r)
    {
        return r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == 0 && r[1] == 0 && std::uint8_t(r[2]) == 32;
    }

    int days = 2;
    char modelLetter = 'V';
    int pulseFactorCode = 2;   // "100"
    sim::ClassicExpectation expected;   // the rows a full read shows
    std::unique_ptr<TRdWrCor> readWindow;
    std::unique_ptr<TInReadCor> choiceWindow;
    std::function<void(QDialog&)> onOpen;
    QStringList opened;
    QStringList launched;
    std::vector<int> dbWrites;
    std::vector<QByteArray> requests;

private:
    std::unique_ptr<sim::ClassicSim> m_sim;
};
