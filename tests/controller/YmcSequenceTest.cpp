// "ЧТЕНИЕ" and "ЗАПИСЬ" of the controller window against the simulated
// controller on COM1: which requests go out and in what order, what the
// window then shows, what the controller then holds, the archive file the
// read leaves, and how a failed or refused request ends a sequence.

#include "YmcWindowFixture.h"

#include "classic/CorrectGridView.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/ControllerSim.h"
#include "sim/lib/SimFaults.h"
#include "support/Files.h"
#include "support/Fit.h"
#include "telemech/ControllerView.h"
#include "telemech/RdArcYM.h"
#include "telemech/SornTmC.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <vector>

namespace {

// Runs the window's actions against a simulated controller and judges them by three traces: the
// log of requests the device received, the fields and messages the window shows, and the file in
// the YMC folder. Each test prepares the device or its faults first, then triggers an action
// inside openWindow() and copies out what it needs, since the window exists only during that call.
// The `other` hook answers the dialogs an action opens; most tests that set it let them run until
// they close. The request log keeps growing, so tests clear it where only the next sequence
// counts.
QString U(const char* s) { return QString::fromUtf8(s); }

QString cell(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* i = g->item(row, col);
    return i ? i->text() : QStringLiteral("<none>");
}

// A request reduced to what the order checks compare; the values written are checked on the device
// instead.
struct Asked {
    int function;
    int reg;
    bool operator==(const Asked&) const = default;
};
// Lets a failed comparison print 4@0x300 and not raw bytes. The stream is set back to decimal, or
// later numbers in the same message would come out in hex.
std::ostream& operator<<(std::ostream& os, const Asked& a)
{
    return os << a.function << "@0x" << std::hex << a.reg << std::dec;
}

class YmcSequenceTest : public YmcWindowTest {
protected:
    sim::ControllerDevice& dev() { return controller().device(); }

    std::vector<Asked> asked()
    {
        std::vector<Asked> out;
        for (const auto& r : dev().requests())
            out.push_back({r.function, r.reg});
        return out;
    }

    // Places whose measurements were asked for, in order.
    std::vector<int> sensorsRead()
    {
        // Each place has 16 registers from 0x0300 on, so 0x0330 is place 3. The range ends before
        // 0x0480, which leaves places 0 to 23.
        std::vector<int> out;
        for (const auto& r : dev().requests())
            if (r.function == 4 && r.reg >= 0x0300 && r.reg < 0x0480)
                out.push_back((r.reg - 0x0300) / 16);
        return out;
    }

    // Makes the device answer requests for this one register with exception 2; the others are
    // served as before.
    void refuse(quint16 reg)
    {
        QString error;
        std::optional<sim::FaultRule> rule = sim::ParseFault(QStringLiteral("exception=2"), &error);
        ASSERT_TRUE(rule) << error.toStdString();
        rule->when = sim::ControllerSim::ForRegister(reg);
        controller().addFault(*rule);
    }

    QString fileName() const { return QStringLiteral("YMC/004512.ymc"); }
};

TEST_F(YmcSequenceTest, AFullReadShowsTheControllerAndLeavesItsArchiveFile)
{
    controller();
    // Empties the sensor pool, so only the places set below are on the bus.
    dev().setPool(QByteArray(32, '\0'));
    dev().setSensor(0, 1, 0);
    dev().setSensor(3, 7, 0);
    dev().setSensor(5, 9, 0);
    dev().setMeasurements(3, {12.5f, -3.25f, 0.8f, 100, 80, 45.5f, 1.2f, 0});
    dev().setSpeedIndex(99);
    openWindow([&](TfSornTM_C& w) {
        w.rdYMC->trigger();
        EXPECT_EQ(w.lErr->text(), QStringLiteral("---"));
        EXPECT_EQ(w.eSerNum->text(), QStringLiteral("4512"));
        EXPECT_TRUE(w.eVersPO->text().startsWith(QStringLiteral("SornLA")));
        // Place 3 is shown in column 4: its bus address in row 1, its measurements from row 3
        // down.
        EXPECT_EQ(cell(w.sgCurParam, 1, 4), QStringLiteral("7"));
        EXPECT_EQ(cell(w.sgCurParam, 3, 4), QStringLiteral("12.5"));
        EXPECT_EQ(cell(w.sgCurParam, 4, 4), QStringLiteral("-3.25"));
        // A speed index past the table reads as the highest common speed.
        EXPECT_EQ(w.cbSpeed->currentText(), QStringLiteral("115200"));
        SaveShot(&w, QStringLiteral("controller-window-read"));
        const QStringList problems = FitProblems(&w);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    });
    EXPECT_EQ(sensorsRead(), (std::vector<int>{0, 3, 5}));
    // Sixteen fixed requests, then one for each of the three sensors.
    ASSERT_EQ(asked().size(), 16u + 3u);
    for (std::size_t i = 0; i < asked().size(); ++i) {
        const bool sensor = asked()[i].reg >= 0x0300 && asked()[i].reg < 0x0480;
        EXPECT_EQ(sensor, i >= 16) << "items 1..16 come first, then the sensors: " << asked()[i];
    }
    ASSERT_TRUE(folder.exists(fileName()));
    // A new file has 1794880 bytes; this longer size shows that the parameters were written too.
    // Their first record, at 1775616, holds the serial.
    EXPECT_EQ(QFileInfo(folder.path(fileName())).size(), 1797696);
    EXPECT_EQ(folder.read(fileName()).mid(1775616, 5), QByteArray("$4512"));
}

TEST_F(YmcSequenceTest, TheSensorLoopReadsPlacesOnTheBusWithoutAFaultAndSensorZeroAlways)
{
    struct Place {
        int place;
        quint8 address, state;
    };
    struct Case {
        const char* what;
        std::vector<Place> places;
        std::vector<int> read;
    };
    // A place is read when it has an address and its state is 0. Place 0 is read regardless: in
    // the second case with address 0 and state 1, in the third without being set at all. Place 23
    // is the last one measured, so 24 is passed over despite its good address and state.
    const Case cases[] = {
        {"three good places", {{0, 1, 0}, {3, 7, 0}, {5, 9, 0}}, {0, 3, 5}},
        {"a faulty place and sensor 0 without address", {{0, 0, 0x01}, {2, 4, 0x02}, {6, 8, 0}}, {0, 6}},
        {"the last measured place", {{23, 5, 0}, {24, 6, 0}}, {0, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller();
        // Clears the places of the case before, which would otherwise be read again.
        dev().setPool(QByteArray(32, '\0'));
        for (const Place& p : c.places)
            dev().setSensor(p.place, p.address, p.state);
        dev().clearLog();
        openWindow([](TfSornTM_C& w) { w.rdYMC->trigger(); });
        EXPECT_EQ(sensorsRead(), c.read);
    }
}

TEST_F(YmcSequenceTest, AReadThatFailsStopsWhereItFailedAndWritesNoFile)
{
    // In this order: the second spoils the controller more than the first.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* status;
        int lastRegister;   // the last one asked for
    };
    // The first case loses the answer in the middle of the sequence, the second gets an answer
    // whose text does not begin with the name the program accepts.
    const Case cases[] = {
        {"no answer to item 6",
         [this] {
             sim::FaultRule silent;
             silent.fault = sim::Fault::Silent;
             silent.when = sim::ControllerSim::ForRegister(0x0220);
             controller().addFault(silent);
         },
         "Ошибка обмена", 0x0220},
        {"another version", [this] { dev().setVersionText("XornLA v1.00"); }, "Ошибка версии устройства", 0x0004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller(1);
        c.spoil();
        dev().clearLog();
        QString status;
        openWindow([&](TfSornTM_C& w) {
            w.rdYMC->trigger();
            status = w.lErr->text();
        });
        EXPECT_EQ(status, U(c.status));
        // Neither register 0x0230 nor the sensor registers may be asked for once the read has
        // failed.
        for (const Asked& a : asked())
            EXPECT_FALSE(a.reg == 0x0230 || a.reg >= 0x0300) << a;
        ASSERT_FALSE(asked().empty());
        // A resend repeats the same register, so the last entry names the failing item however
        // often it was tried.
        EXPECT_EQ(asked().back().reg, c.lastRegister);
        EXPECT_FALSE(folder.exists(fileName()));
    }
}

TEST_F(YmcSequenceTest, OnAGprsLinkTheFirstFrameAndItsResendGoToTheGprsPort)
{
    // The line runs through the GPRS port; the cable port of the settings
    // is not there.
    controller(2);
    LinkSettings& cfg = LinkCfg();
    cfg.CheckBox_ModemYes = true;
    cfg.cbNameRS_GPRS = QStringLiteral("COM1");
    cfg.pRSV_nRS = QStringLiteral("COM3");
    // The cable port's name leads nowhere, so a frame sent there could not reach the device, and
    // the log would show it missing.
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("Ports/none")), folder.path(QStringLiteral("Ports/COM3"))));
    St().GprsLink = true;
    sim::FaultRule silent;
    silent.fault = sim::Fault::Silent;
    // Only the first request goes unanswered; the resend gets its reply and the read carries on.
    silent.times = 1;
    silent.when = sim::ControllerSim::ForRegister(0x0004);
    controller().addFault(silent);
    QString status, serial;
    openWindow([&](TfSornTM_C& w) {
        w.rdYMC->trigger();
        status = w.lErr->text();
        serial = w.eSerNum->text();
    });
    // St() is shared, so the flag goes back before the ASSERT below can leave the test.
    St().GprsLink = false;
    EXPECT_EQ(status, QStringLiteral("---"));
    EXPECT_EQ(serial, QStringLiteral("4512"));
    ASSERT_GE(asked().size(), 3u);
    EXPECT_EQ(asked()[0], (Asked{4, 0x0004}));
    // The same request twice is the first frame and its resend; the serial number is asked for
    // only after that.
    EXPECT_EQ(asked()[1], (Asked{4, 0x0004}));
    EXPECT_EQ(asked()[2], (Asked{3, 0x0000}));
}

TEST_F(YmcSequenceTest, AWriteSendsTenRequestsAndTheControllerThenHoldsTheValues)
{
    controller();
    openWindow([&](TfSornTM_C& w) {
        w.rdYMC->trigger();
        ASSERT_EQ(w.eSerNum->text(), QStringLiteral("4512"));
        // The four intervals differ from one another, so two values swapped on the way would show
        // in interval(0) to interval(3).
        w.seOperUexx->setValue(5);
        w.seOperUbat->setValue(6);
        w.seTmExx->setValue(1);
        w.seTmEbat->setValue(0);
        w.cbSpeed->setCurrentText(QStringLiteral("19200"));
        w.cbWinterSummer->setCurrentIndex(1);
        w.cbDT_IBM->setChecked(false);
        w.meDate->setText(QStringLiteral("14.12.2026"));
        w.meTime->setText(QStringLiteral("10:30"));
        w.lePass->setText(QStringLiteral("4321"));
        // Column 3 of the address row is place 2, counted from 0, hence busAddress(2) below.
        w.sgCurParam->item(1, 3)->setText(QStringLiteral("9"));
        // Forgets the requests of the read, so the log holds the write alone.
        dev().clearLog();
        w.wrPPar_M->trigger();
        EXPECT_EQ(w.lErr->text(), QStringLiteral("---"));
    });
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(u'\n').toStdString();
    // The serial number is read first with function 3, then nine writes follow with function 16.
    const std::vector<Asked> expected = {{3, 0x0000},  {16, 0x0730}, {16, 0x0020}, {16, 0x0200}, {16, 0x0220},
                                         {16, 0x0230}, {16, 0x0240}, {16, 0x0250}, {16, 0x0260}, {16, 0x0270}};
    EXPECT_EQ(asked(), expected);
    EXPECT_EQ(dev().interval(0), 5u);
    EXPECT_EQ(dev().interval(1), 6u);
    EXPECT_EQ(dev().interval(2), 1u);
    EXPECT_EQ(dev().interval(3), 0u);
    EXPECT_EQ(dev().speedIndex(), 9u);
    EXPECT_EQ(dev().summerSwitch(), 0u);
    EXPECT_EQ(dev().password(), 4321u);
    EXPECT_EQ(dev().busAddress(2), 9);
    // The controller's clock counts seconds from the start of 2000. Both ends are taken in UTC so
    // that no time zone or summer time shifts the difference; the 30 seconds below allow for the
    // clock running on.
    const qint64 at = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)
                          .secsTo(QDateTime(QDate(2026, 12, 14), QTime(10, 30), Qt::UTC));
    EXPECT_NEAR(double(dev().clockSeconds()), double(at), 30.0);
}

TEST_F(YmcSequenceTest, ARefusedWriteShowsTheControllersReasonAndEndsTheSequence)
{
    controller();
    openWindow([&](TfSornTM_C& w) {
        w.rdYMC->trigger();
        // Added after the read, which has to go through undisturbed.
        refuse(0x0240);
        dev().clearLog();
        msgs.boxes.clear();
        w.wrPPar_M->trigger();
        // The message may come after the trigger has returned, so it is waited for while the
        // window is still open.
        EXPECT_TRUE(WaitUntil([this] { return !msgs.boxes.empty(); }));
    });
    EXPECT_EQ(msgs.texts(), QStringList{U("Err: 02-Адрес данных, указанный в запросе, не доступен.")});
    ASSERT_FALSE(asked().empty());
    EXPECT_EQ(asked().back(), (Asked{16, 0x0240})) << "nothing is written after the refusal";
    EXPECT_EQ(dev().interval(1), 4u) << "the refused value is not taken";
}

TEST_F(YmcSequenceTest, F10InTheStepWindowStopsTheReadAndNoFileIsWritten)
{
    controller();
    int steps = 0;
    other = [&](QDialog& d) {
        // The counter moves only for the step window, since the name is compared first. The first
        // two steps run to their end and F10 is pressed in the third.
        if (d.objectName() != QStringLiteral("fStepSornM") || ++steps != 3)
            return runUntilClosed(d);
        d.show();
        QTest::keyClick(&d, Qt::Key_F10);
        return d.result();
    };
    QString status;
    openWindow([&](TfSornTM_C& w) {
        w.rdYMC->trigger();
        status = w.lErr->text();
    });
    EXPECT_EQ(status, U("Аварийный останов"));
    EXPECT_EQ(steps, 3);
    // At most three, because the key may arrive before or after the third step has sent its
    // request.
    EXPECT_LE(dev().requests().size(), 3u);
    EXPECT_FALSE(folder.exists(fileName()));
}

TEST_F(YmcSequenceTest, TheFileMenuLoadsTheParametersAReadStored)
{
    controller();
    openWindow([](TfSornTM_C& w) { w.rdYMC->trigger(); });
    ASSERT_TRUE(folder.exists(fileName()));
    QString serial, version, address;
    QStringList dialogs, folders;
    other = [&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        if (!fd)
            return runUntilClosed(d);
        dialogs << fd->objectName();
        folders << fd->directory().absolutePath();
        return TypeIntoFileDialog(*fd, folder.path(fileName()));
    };
    // A window of a new run: nothing read yet.
    openWindow([&](TfSornTM_C& w) {
        // The new window must start without the values of the first, or the checks below would
        // prove nothing about the file.
        ASSERT_EQ(w.eSerNum->text(), QStringLiteral("X"));
        w.N5->trigger();
        serial = w.eSerNum->text();
        version = w.eVersPO->text();
        address = cell(w.sgCurParam, 1, 2);
    });
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("OD_YMC")});
    EXPECT_EQ(folders, QStringList{QDir(folder.path(QStringLiteral("YMC"))).absolutePath()});
    EXPECT_EQ(serial, QStringLiteral("4512"));
    EXPECT_TRUE(version.startsWith(QStringLiteral("SornLA")));
    // The address is that of place 1, shown in column 2; it was never set here, so it is the
    // device's own default.
    EXPECT_EQ(address, QStringLiteral("2"));
    // Loading leaves the size of the file as the read made it.
    EXPECT_EQ(QFileInfo(folder.path(fileName())).size(), 1797696);
}

TEST_F(YmcSequenceTest, TheStateResetButtonClearsTheControllersAlarmWords)
{
    controller();
    dev().setAlarmWords(0x12, 0x34);
    openWindow([&](TfSornTM_C& w) {
        // Brings the button's page to the front before the click.
        w.PageControl1->setCurrentIndex(1);
        QTest::mouseClick(w.bEraseSost, Qt::LeftButton);
    });
    EXPECT_EQ(dev().stateResets(), 1);
    EXPECT_EQ(dev().alarmCurrent(), 0u);
    EXPECT_EQ(msgs.texts(), QStringList{U("Сброс состояния - OK!")});
}

TEST_F(YmcSequenceTest, TheArchivesMenuReadsTheSerialNumberThenOpensTheArchiveWindow)
{
    controller();
    bool gridShown = false, specialHidden = false;
    QStringList opened;
    other = [&](QDialog& d) {
        // The step window runs, as it fetches the serial number; the archive window is turned away
        // at once, so no archive is read.
        if (!qobject_cast<TfRdArcYM*>(&d))
            return runUntilClosed(d);
        opened << d.objectName();
        return int(QDialog::Rejected);
    };
    openWindow([&](TfSornTM_C& w) {
        // A file loading leaves the special grid up in place of the others.
        w.sgCurArc->hide();
        w.sgSpecArc->show();
        launched().clear();
        w.N1->trigger();
        // isHidden() tells whether the grid itself was hidden; isVisible() would also be false for
        // a grid on a tab that is not in front.
        gridShown = !w.sgCurArc->isHidden();
        specialHidden = w.sgSpecArc->isHidden();
        EXPECT_EQ(w.eSerNum->text(), QStringLiteral("4512"));
    });
    EXPECT_EQ(asked(), (std::vector<Asked>{{3, 0x0000}}));
    EXPECT_EQ(launched(), (QStringList{QStringLiteral("ShowStepSornM"), QStringLiteral("ShowControllerArchives")}));
    EXPECT_EQ(opened, QStringList{QStringLiteral("fRdArcYM")});
    EXPECT_TRUE(gridShown);
    EXPECT_TRUE(specialHidden);
}

TEST_F(YmcSequenceTest, WithoutItsPortTheReadWindowSaysSoAndClosesAndFitsInEachLanguage)
{
    // No controller is started in this test, so the port cannot be opened. The language numbers
    // run from 1, the texts below from 0.
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        int opened = 0;
        other = [&](QDialog& d) {
            if (d.objectName() == QStringLiteral("fPPar_YMC")) {
                ++opened;
                // Shown first so that its layout can be photographed and measured, then left to
                // run until it closes.
                d.show();
                SaveShot(&d, QStringLiteral("controller-read-%1").arg(lang));
                const QStringList problems = FitProblems(&d);
                EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            }
            return runUntilClosed(d);
        };
        QString status;
        openWindow([&](TfSornTM_C& w) {
            w.rdYMC->trigger();
            status = w.lErr->text();
        });
        EXPECT_EQ(opened, 1);
        const char* portError[] = {"Помилка порт RS", "Ошибка порт RS", "RS port error"};
        EXPECT_EQ(status, U(portError[lang - 1]));
    }
}

} // namespace
