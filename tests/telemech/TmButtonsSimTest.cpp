// The measurement commands of the corrector window's telemechanics notebook
// pressed by a user against the simulated unit on COM1: what reaches the
// unit, what it does, and what the window then shows.

#include "TmMeasureLine.h"
#include "TmWindowFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "sim/lib/TelemechSim.h"
#include "telemech/TmSheet.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// Presses the notebook's buttons and follows a command through to the simulated unit, checking
// both ends: the unit's own counts and states, and the texts, message boxes and grids of the
// program. The fixture shows a device that offers the commands, then links the simulator in as
// COM1. Requests are collected in asked, while press() starts each step with clean window and
// message records.
QString U(const char* s) { return QString::fromUtf8(s); }

class TmButtonsSimTest : public TmWindowTest {
protected:
    void SetUp() override
    {
        TmWindowTest::SetUp();
        TmPage p;
        // Volumes (M) and gauge pressure (D): both coil commands are on show.
        p.analog("AM0D0000" "12345678" "10200000").discrete("S0000000" "10000000" "20000000");
        showDevice(p, false);
        window->show();
        line = std::make_unique<TmMeasureLine>();
        QString error;
        ASSERT_TRUE(unit.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(unit.portPath(), folder.path("Ports/COM1")));
        QObject::connect(&unit, &sim::NewCorrSim::exchanged, &unit,
                         [this](const QByteArray& request, const QByteArray&, const QStringList&) { asked << request; });
    }
    void TearDown() override
    {
        line.reset();
        TmWindowTest::TearDown();
    }

    // Hides the base fixture's press so that what is checked afterwards belongs to this press
    // alone; messages of an earlier step have to be checked before the next one.
    void press(const char* name)
    {
        line->run = {};
        msgs.boxes.clear();
        TmWindowTest::press(name);
    }

    sim::TelemechSim unit{8, sim::TmVariant::G};
    std::unique_ptr<TmMeasureLine> line;
    QList<QByteArray> asked;
};

TEST_F(TmButtonsSimTest, TheZeroingWithoutAPasswordSendsNothing)
{
    Cls().AccessLevel = 0;
    press("bZeroErP");
    EXPECT_EQ(msgs.texts(), QStringList{U("Необходимо набрать пароль!")});
    EXPECT_FALSE(line->run.opened);
    // Leaves time for a request to arrive, since an empty list right after the press would prove
    // little.
    QTest::qWait(200);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(unit.tm().zeroings(), 0);
}

TEST_F(TmButtonsSimTest, AnEraseAfterThePasswordZeroesTheCountersTheReadThenShows)
{
    Cls().AccessLevel = 1;
    press("bEraseAllV");
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(msgs.texts(), QStringList{U("Сброс всех объемов - OK!")});
    EXPECT_EQ(unit.tm().erasures(), 1);
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(unit.tm().counter(kind), 0u) << kind;

    // Reads the counters back over the line, so the zeros below come from the unit's answers and
    // not from the erase command itself.
    press("bRdCurV");
    EXPECT_TRUE(line->run.closedByItself);
    for (const char* f : {"leVh_1", "leVh_2", "leVd_1", "leVd_2", "leVsum_1", "leVsum_2"})
        EXPECT_EQ(CorrWin().text(QString::fromLatin1(f)), QStringLiteral("0")) << f;
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(TmButtonsSimTest, TheStateResetAfterAMeasurementNeedsNoPassword)
{
    Cls().AccessLevel = 0;
    // The reset button stays disabled until a measurement has been started, so this press has to
    // come first.
    press("bMeasur");
    EXPECT_TRUE(line->run.closedByItself);
    // States 2 and 3 are the simulator's starting ones; row 6 shows the current one as eight
    // hexadecimal digits.
    EXPECT_EQ(St().TmStateCurrent, 2u);
    EXPECT_EQ(St().TmStatePrevious, 3u);
    EXPECT_EQ(TmWin().sgParMetTM.cell(6, 2), QStringLiteral("00000002"));

    press("bEraseSost");
    EXPECT_TRUE(line->run.closedByItself);
    EXPECT_EQ(msgs.texts(), QStringList{U("Сброс состояния - OK!")});
    EXPECT_EQ(unit.tm().resets(), 1);
    EXPECT_EQ(unit.tm().stateCurrent(), 0u);
}

} // namespace
