// The controller's archives read as a user reads them against the simulated
// controller: the parameters, "АРХИВЫ" with three archives ticked,
// "СТАРТ", the rows in the notebook and the per-sensor table; the archive
// window opened again loading them from YMC/<serial>.ymc; "ФАЙЛ" on the
// stored file in a fresh window; and a controller that falls silent.

#include "YmcWindowFixture.h"

#include "classic/ArchiveGrid.h"
#include "shell/ProgramState.h"
#include "sim/lib/ControllerSim.h"
#include "sim/lib/SimFaults.h"
#include "support/Files.h"
#include "support/Fit.h"
#include "telemech/ControllerView.h"
#include "telemech/RdArcYM.h"
#include "telemech/SornTmC.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Rows from..to of a grid column that hold something.
int filled(const ArchiveGrid& g, int col, int from, int to)
{
    int n = 0;
    for (int r = from; r <= to; ++r)
        n += g.cell(r, col).isEmpty() ? 0 : 1;
    return n;
}

struct Ranges {
    const char* cur[2];
    const char* chg[2];
    const char* al[2];
};

class YmcArchiveRun : public YmcWindowTest {
protected:
    sim::ControllerDevice& dev() { return controller().device(); }

    // The windows opened over the controller window: the archive window gets
    // `archives`, a file dialog the stored file, the rest run until they close.
    void answer()
    {
        other = [this](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d))
                return TypeIntoFileDialog(*fd, folder.path(QStringLiteral("YMC/004512.ymc")));
            auto* w = qobject_cast<TfRdArcYM*>(&d);
            if (!w)
                return runUntilClosed(d);
            w->show();
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }, 30000));
            if (w->isVisible() && archives)
                archives(*w);
            if (w->isVisible())
                QTest::mouseClick(w->bExit, Qt::LeftButton);
            return w->result();
        };
    }

    // Ticks the three archives with these ranges, "СТАРТ", and waits for the
    // last stage to end.
    static void readArchives(TfRdArcYM& w, const Ranges& r)
    {
        const struct {
            QCheckBox* box;
            QLineEdit* first;
            QLineEdit* last;
            const char* const* range;
        } rows[] = {{w.cbArcCur, w.eArcCur_Start, w.eArcCur_Stop, r.cur},
                    {w.chArcChg, w.eArcChg_Start, w.eArcChg_Stop, r.chg},
                    {w.cbArcAlarm, w.eArcAl_Start, w.eArcAl_Stop, r.al}};
        for (const auto& row : rows) {
            row.box->setChecked(true);
            row.first->setText(QString::fromLatin1(row.range[0]));
            row.last->setText(QString::fromLatin1(row.range[1]));
        }
        QTest::mouseClick(w.bStart, Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&w] { return !w.tRdArcYM->isActive() && !St().RxToModbusCtrl; }, 60000));
    }

    int archiveRequests(int kind)
    {
        int n = 0;
        for (const auto& q : dev().requests())
            n += q.function == 0x42 && q.kind == kind ? 1 : 0;
        return n;
    }
    int pageRequests()
    {
        int n = 0;
        for (const auto& q : dev().requests())
            n += q.function == 0 ? 1 : 0;
        return n;
    }

    std::function<void(TfRdArcYM&)> archives;
};

// What the notebook shows of the first records of each archive.
struct Seen {
    int operational = 0, interventions = 0, pages = 0;
    QString firstEvent, firstOld, firstNew, pageSerial, silentSensorAddress;
};

Seen look(TfSornTM_C& w)
{
    const ControllerArchiveGrids& g = YmcArc();
    Seen s;
    s.operational = filled(g.sgCurArc, 1, 1, kYmcOperRecords);
    s.interventions = filled(g.sgChgArc, 1, 1, kYmcChgRecords);
    s.pages = filled(g.sgAlArc, 2, 1, kYmcAlarmPages);
    s.firstEvent = g.sgChgArc.cell(1, 5);
    s.firstOld = g.sgChgArc.cell(1, 6);
    s.firstNew = g.sgChgArc.cell(1, 7);
    s.pageSerial = g.sgAlArc.cell(2, 2);
    // Page 1 through the alarm tab's go-to button: the fifth sensor record
    // holds the sensor at bus address 5.
    w.eAlarm->setText(QStringLiteral("1"));
    QTest::mouseClick(w.sArdAl, Qt::LeftButton);
    s.silentSensorAddress = g.sgAlSensArc.cell(5, 5);
    return s;
}

TEST_F(YmcArchiveRun, ReadArchivesAreShownThenLoadedAgainFromTheirFileAndThroughTheFileMenu)
{
    controller();
    answer();
    const Seen expected{5, 3, 2, U("Автоперевод З/Л"), U("ВЫКЛ"), U("ВКЛ"), QStringLiteral("4512"),
                        QStringLiteral("5")};
    const auto same = [](const Seen& a, const Seen& b) {
        EXPECT_EQ(a.operational, b.operational);
        EXPECT_EQ(a.interventions, b.interventions);
        EXPECT_EQ(a.pages, b.pages);
        EXPECT_EQ(a.firstEvent, b.firstEvent);
        EXPECT_EQ(a.firstOld, b.firstOld);
        EXPECT_EQ(a.firstNew, b.firstNew);
        EXPECT_EQ(a.pageSerial, b.pageSerial);
        EXPECT_EQ(a.silentSensorAddress, b.silentSensorAddress);
    };
    Seen read, reloaded, fromFile;
    std::size_t asked = 0;
    openWindow([&](TfSornTM_C& w) {
        // The parameters first: they go into the file with the archives.
        w.rdYMC->trigger();
        archives = [](TfRdArcYM& a) { readArchives(a, {{"0", "4"}, {"0", "2"}, {"0", "1"}}); };
        w.N1->trigger();
        EXPECT_EQ(w.eSerNum->text(), QStringLiteral("4512"));
        read = look(w);
        for (int page = 0; page < 3; ++page) {
            w.TN_Arc->setCurrentIndex(page);
            SaveShot(&w, QStringLiteral("controller-archives-read-%1").arg(page));
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << page << ": " << problems.join(u'\n').toStdString();
        }
        EXPECT_EQ(archiveRequests(0), 5);
        EXPECT_EQ(archiveRequests(1), 3);
        EXPECT_EQ(pageRequests(), 2);

        // Opened again, the window loads what the file holds and asks for
        // nothing but the serial number.
        ClearControllerArchiveGrids();
        asked = dev().requests().size();
        archives = nullptr;
        w.N1->trigger();
        EXPECT_EQ(dev().requests().size(), asked + 1);
        reloaded = look(w);
    });
    SCOPED_TRACE("read");
    same(read, expected);
    {
        SCOPED_TRACE("reloaded");
        same(reloaded, expected);
    }
    EXPECT_FALSE(ControllerFileOpen());

    // A fresh window of a new run: "ФАЙЛ" on the stored file.
    openWindow([&](TfSornTM_C& w) {
        ASSERT_EQ(filled(YmcArc().sgCurArc, 1, 1, kYmcOperRecords), 0);
        w.N5->trigger();
        EXPECT_EQ(w.eSerNum->text(), QStringLiteral("4512"));
        EXPECT_TRUE(ControllerFileOpen());
        fromFile = look(w);
    });
    SCOPED_TRACE("from the file menu");
    same(fromFile, expected);
}

TEST_F(YmcArchiveRun, SilenceFromRecordFiftyOnEndsTheRunWithAnExchangeErrorBeforeTheInterventions)
{
    controller().silentFrom(0, 50);
    answer();
    QString status;
    int operational = 0;
    openWindow([&](TfSornTM_C& w) {
        archives = [](TfRdArcYM& a) { readArchives(a, {{"0", "100"}, {"0", "5"}, {"0", "3"}}); };
        w.N1->trigger();
        status = w.lErr->text();
        operational = filled(YmcArc().sgCurArc, 1, 1, kYmcOperRecords);
    });
    EXPECT_EQ(status, U("Ошибка обмена"));
    EXPECT_EQ(operational, 50);
    EXPECT_EQ(archiveRequests(1), 0);
    EXPECT_EQ(pageRequests(), 0);
    EXPECT_TRUE(filled(YmcArc().sgChgArc, 1, 1, kYmcChgRecords) == 0);
}

TEST_F(YmcArchiveRun, ARecordAnsweredLateAfterItsResendStaysInItsOwnRowAndSlot)
{
    // At 9600 baud record 240 comes 700 ms late, after its resend went out,
    // and the answers behind it follow in turn: none lands in another row.
    QString error;
    std::optional<sim::FaultRule> late = sim::ParseFault(QStringLiteral("late=700:1"), &error);
    ASSERT_TRUE(late) << error.toStdString();
    late->when = sim::ControllerSim::ForRecords(0, 240, 240);
    controller(3).addFault(*late);
    controller().line().setLinePace(9600);
    answer();
    QString status;
    QStringList numbers, expected;
    openWindow([&](TfSornTM_C& w) {
        archives = [](TfRdArcYM& a) {
            a.cbArcCur->setChecked(true);
            a.chArcChg->setChecked(false);
            a.cbArcAlarm->setChecked(false);
            a.eArcCur_Start->setText(QStringLiteral("238"));
            a.eArcCur_Stop->setText(QStringLiteral("243"));
            QTest::mouseClick(a.bStart, Qt::LeftButton);
            EXPECT_TRUE(WaitUntil([&a] { return !a.tRdArcYM->isActive() && !St().RxToModbusCtrl; }, 60000));
        };
        w.N1->trigger();
        status = w.lErr->text();
        for (int row = 239; row <= 244; ++row) {
            numbers << YmcArc().sgCurArc.cell(row, 0);
            expected << QString::number(row - 1);
        }
    });
    EXPECT_EQ(status, QStringLiteral("---"));
    EXPECT_EQ(numbers, expected);
    ASSERT_TRUE(OpenOrCreateControllerFile(folder.path(QStringLiteral("YMC/004512.ymc"))));
    for (int n : {240, 241, 242})
        EXPECT_EQ(ReadControllerSlot(YmcArea::Operational, n), dev().archive().record(0, n)) << n;
    CloseControllerFile();
}

} // namespace
