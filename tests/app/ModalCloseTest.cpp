// The corrector window of the whole program, its dialogs shown modally as a
// user sees them (no test runner), against the classic simulator on COM1: a
// dialog closed with Escape leaves the program as its own button does, so
// a read-all afterwards runs to its end.
#include "AppFixture.h"
#include "classic/ClassicSimLine.h"

#include "app/AboutForm.h"
#include "classic/ArchiveGrid.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectWindow.h"
#include "classic/RdWrCor.h"
#include "classic/ReadTasks.h"
#include "link/PhoneBookEditor.h"
#include "link/ClassicExchange.h"
#include "link/LinkPort.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/ClassicSim.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

class ModalClose : public AppTest {
protected:
    void SetUp() override
    {
        sim::ClassicDataOptions o;
        o.until = QDateTime(QDate(2025, 2, 1), QTime(6, 0), Qt::UTC);
        o.days = 2;
        o.serial = 4321;
        m_sim = std::make_unique<sim::ClassicSim>(sim::BuildClassicImage(o, &expected));
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(LinkSimulatorAsCom1(folder, *m_sim));
        QObject::connect(m_sim.get(), &sim::ClassicSim::exchanged,
                         [this](const QByteArray&, const QByteArray&, const QStringList&) { ++requests; });
        main = startMainWindow();
        UseQuickClassicLine();
        LinkSettings& cfg = LinkCfg();
        cfg.CheckBox_ModemYes = false;
        cfg.ReadAllChoices = {true, true, true, true, true};
        St().Edition = 0;
    }
    void TearDown() override
    {
        ReplyTimer().stop();
        for (SerialComponent* c : {&XComm_SpCab(), &BComPort_Corr()})
            c->close();
        m_sim.reset();
    }

    // Runs the corrector window modally as the program does; each tick of a
    // driver acts on the window on top, one step of `script` at a time,
    // until the script is through (then the corrector window is left).
    using Step = std::function<bool(QWidget* top)>;   // true: done, go on
    void runCorrector(std::vector<Step> script, int timeoutMs = 60000)
    {
        std::size_t step = 0;
        QTimer driver;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (step < script.size() && top && script[step](top))
                ++step;
            if ((step == script.size() || clock.elapsed() > timeoutMs) && top == Correct()) {
                driver.stop();
                finished = step == script.size();
                later([] { Correct()->action(QStringLiteral("N5"))->trigger(); });
            }
        });
        driver.start(20);
        main->noTuningClick();
        driver.stop();
    }
    // Acts after the driver's tick, outside it: a modal window opened by the
    // act keeps its own event loop while the driver goes on.
    static void later(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

    static Step pick(const char* item)
    {
        return [item, asked = false](QWidget* top) mutable {
            if (top != Correct())
                return false;
            if (!asked) {
                asked = true;
                later([item] { Correct()->action(QString::fromLatin1(item))->trigger(); });
            }
            return true;
        };
    }
    // Escape on the dialog on top as the keyboard gives it: the press to the
    // dialog, the release to the window active after it closed.
    template <typename W>
    static Step escape()
    {
        return [](QWidget* top) {
            if (!qobject_cast<W*>(top) || !top->isVisible())
                return false;
            QTest::keyPress(top->windowHandle(), Qt::Key_Escape);
            if (top->isVisible())
                return false;
            QWidget* now = QApplication::activeWindow() ? QApplication::activeWindow() : Correct();
            QTest::keyRelease(now->windowHandle(), Qt::Key_Escape);
            return true;
        };
    }
    // ДА of the read window, then its end: the window closes itself.
    static std::vector<Step> readAll()
    {
        return {pick("N17"),
                [](QWidget* top) {
                    if (top != RdWrCor())
                        return false;
                    QTest::mouseClick(RdWrCor()->SpeedButton1, Qt::LeftButton);
                    return true;
                },
                [](QWidget* top) { return top == Correct(); }};
    }

    // The dialog of the menu item closed with Escape, then a read-all to its end.
    template <typename W>
    void escapeThenReadAll(const char* item)
    {
        std::vector<Step> script = {pick(item), escape<W>()};
        for (Step& s : readAll())
            script.push_back(std::move(s));
        runCorrector(script);
        EXPECT_TRUE(finished) << item;
        EXPECT_GE(CorrectGrids().grid(ArchiveKind::Hourly).recordCount(), expected.hourly.size()) << item;
    }

    TMenuCorr* main = nullptr;
    sim::ClassicExpectation expected;
    int requests = 0;
    bool finished = false;

private:
    std::unique_ptr<sim::ClassicSim> m_sim;
};

} // namespace

TEST_F(ModalClose, ReadAllRunsToItsEndAfterTheAboutBoxClosedWithEscape)
{
    escapeThenReadAll<TAboutForm>("N28");
}

TEST_F(ModalClose, ReadAllRunsToItsEndAfterTheAddressEditorClosedWithEscape)
{
    escapeThenReadAll<TEditorAdrM>("N24");
}

TEST_F(ModalClose, ReadAllRunsToItsEndAfterThePhoneBookClosedWithEscape)
{
    escapeThenReadAll<TEditorAdrM>("N33");
}

// The read window left in the middle of a read-all, by Esc or by its frame's
// close button: the read stops there, no request goes out once the window has
// gone, and the next read-all runs to its end.
TEST_F(ModalClose, ReadWindowLeftMidReadStopsTheReadByEscapeAndByItsCloseButton)
{
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Escape", [] { QTest::keyClick(RdWrCor()->CheckBox1, Qt::Key_Escape); }},
        {"close button", [] { RdWrCor()->close(); }},
    };
    for (const auto& [way, leave] : ways) {
        requests = 0;
        int left = -1;
        int gone = -1;
        int quiet = -1;
        bool pendingLeft = true;
        QElapsedTimer since;
        std::vector<Step> script = {pick("N17"),
                                    [](QWidget* top) {
                                        if (top != RdWrCor())
                                            return false;
                                        QTest::mouseClick(RdWrCor()->SpeedButton1, Qt::LeftButton);
                                        return true;
                                    },
                                    // Well into the hourly archive.
                                    [&, this](QWidget* top) {
                                        if (top != RdWrCor() || requests < 12)
                                            return false;
                                        left = requests;
                                        leave();
                                        return true;
                                    },
                                    [&](QWidget* top) {
                                        if (top != Correct())
                                            return false;
                                        gone = requests;
                                        since.start();
                                        return true;
                                    },
                                    [&](QWidget*) {
                                        if (since.elapsed() < 1000)
                                            return false;
                                        quiet = requests;
                                        // Esc drops the tasks still to read; the close
                                        // button keeps a stopped archive to be read again.
                                        pendingLeft = St().ReadAllPending ||
                                                      (way == std::string("Escape") && FirstPendingTask() != 0);
                                        return true;
                                    }};
        for (Step& s : readAll())
            script.push_back(std::move(s));
        runCorrector(script);
        EXPECT_TRUE(finished) << way;
        // At most the reply in flight is still taken in.
        EXPECT_LE(gone - left, 1) << way << ": the read went on behind the closed window";
        EXPECT_EQ(quiet, gone) << way << ": requests went on after the read window had gone";
        EXPECT_FALSE(pendingLeft) << way;
        EXPECT_GE(CorrectGrids().grid(ArchiveKind::Hourly).recordCount(), expected.hourly.size()) << way;
    }
}

