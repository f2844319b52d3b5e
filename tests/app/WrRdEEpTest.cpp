// The read progress window of the newer devices as the program opens it: by
// its launcher with a mode, through the one modal runner, its loop reading
// the transfer unit until the user stops it, and what it shows.
#include "AppFixture.h"

#include "link/NewCorLine.h"
#include "link/SerialPort.h"
#include "classic/CorrView.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/NcState.h"
#include "newcorr/PageExchange.h"
#include "newcorr/WrRdEEp.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/ScannerPeers.h"
#include "support/Fit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

// Every test here writes program-wide state: the line counters, the timings, the stop flag and the
// language. The fixture puts these back after each test so that no test depends on what ran before
// it.
class ReadWindow : public AppTest {
protected:
    void TearDown() override
    {
        // The port and the global values live on after the test, so a user stop left set or a
        // shortened reply time would reach the next test. The base class cleans up last, once the
        // fixture's own state is back.
        XComm_NewQVU().close();
        QvuTiming() = {};
        NcLine() = {};
        St().UserStop = false;
        St().LanguageIndex = 1;
        AppTest::TearDown();
    }
};

TEST_F(ReadWindow, ProgressLineInTheThreeLanguages)
{
    // Each row holds the language index, whether errors are shown, and the expected line for page
    // 17, 3 seconds and 2 errors. With the flag false the error part is dropped although the count
    // passed in is still 2, as the last row shows.
    const std::tuple<int, bool, const char*> cases[] = {
        {3, true, "Page N:17 / sec.3 /  err.2"},
        {2, true, "Nстр.:17 /  сек.3 /  err.2"},
        {1, true, "Nстор.:17 /  сек.3 /  err.2"},
        {3, false, "Page N:17 / sec.3"},
    };
    for (const auto& [lang, errors, text] : cases) {
        St().LanguageIndex = std::uint8_t(lang);
        EXPECT_EQ(ReadProgressText(17, 3, 2, errors), QString::fromUtf8(text));
    }
}

TEST_F(ReadWindow, F10StopsATransferUnitReadAtItsNextPass)
{
    // The whole read runs inside Launch: the modal runner is called with the window, a timer
    // inside it presses F10 in mid-read, and Launch returns once the windows are closed. What the
    // checks need from the window is therefore copied out while it is still open.
    St().LanguageIndex = 3;
    St().Edition = 4;
    sim::Qvu7KSSim unit;
    unit.setImage(sim::BuildNewCorrImage({}));
    ASSERT_TRUE(unit.start());
    QDir().mkpath(folder.path("Ports"));
    // The settings know the port only as COM3, while the simulator opens a path of its own
    // choosing. The link under Ports joins the two, so it has to exist before the launch.
    ASSERT_TRUE(QFile::link(unit.portPath(), folder.path("Ports/COM3")));
    LinkCfg().pQvuV_nRS = QStringLiteral("COM3");
    QvuTiming() = {.replyMs = 250, .beforeOpen = 0, .reopenPause = 0};
    QList<int> asked;
    QObject::connect(&unit, &sim::Qvu7KSSim::exchanged, [&](const QByteArray& req, const QByteArray&, const QStringList&) {
        // The page number is rebuilt from the first two request bytes: seven bits of the first,
        // then the whole second. For example 0x89 0x1C gives 0x09 * 256 + 0x1C = 2332; without the
        // mask the top bit would add 32768.
        asked << (((quint8(req[0]) & 0x7F) << 8) | quint8(req[1]));
    });

    int stoppedAt = -1;
    QString banner, progress;
    bool listRebuilt = false;
    SetModalRunner([&](QDialog& d) {
        // The list of stored devices is rebuilt after the read.
        if (d.objectName() == "fCFil_NC") {
            // This second window also comes through the same runner, so it is told apart by its
            // object name before the cast below, which would refuse it.
            listRebuilt = true;
            return d.exec();
        }
        auto* w = qobject_cast<TfWrRdEEp*>(&d);
        EXPECT_TRUE(w);
        if (!w)
            return int(QDialog::Rejected);
        // The timer is a child of the window and the window is the context of its connection, so
        // it cannot fire after the window is gone. It is started before exec(), because exec()
        // does not return until the window closes.
        auto* watch = new QTimer(w);
        QObject::connect(watch, &QTimer::timeout, w, [&, w, watch] {
            // Waiting for page 40 makes sure the stop lands in a running read and not in its
            // preparation.
            if (NcLine().CurPage < 40)
                return;
            // The watch stops first so that F10 is pressed only once. BarTimer() is called by hand
            // to bring the texts up to date with the current page, and the request count is taken
            // right before the key, as the mark the later checks compare with.
            watch->stop();
            w->BarTimer();
            banner = w->lBaner->text();
            progress = w->lStepStr->text();
            stoppedAt = asked.size();
            QTest::keyClick(w, Qt::Key_F10);
        });
        watch->start(1);
        return w->exec();
    });
    Launch(QStringLiteral("ShowWrRdEEp"), 1);

    // If the watch never reached page 40, stoppedAt is still -1 and the test ends here. That also
    // keeps asked.last() below from being called on an empty list.
    ASSERT_GT(stoppedAt, 0) << "the read ran: " << msgs.texts().join('\n').toStdString() << " " << asked.size();
    EXPECT_EQ(banner, "QVU reading mode");
    EXPECT_TRUE(progress.startsWith("Page N:")) << progress.toStdString();
    EXPECT_TRUE(progress.endsWith(" /  err.0")) << progress.toStdString();
    EXPECT_LE(asked.size(), stoppedAt + 1) << "at most the page in flight";
    EXPECT_LT(asked.last(), 2333);
    EXPECT_TRUE(St().UserStop);
    EXPECT_FALSE(St().EEpWinOpen);
    EXPECT_FALSE(QvuReplyTimer().isActive());
    EXPECT_FALSE(Nc().PrbFileOpen) << "the page file is closed after the read";
    EXPECT_TRUE(listRebuilt);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    // The wait is longer than the 250 ms reply time set above, so a timeout that still repeated
    // the request after the stop would be counted here.
    QTest::qWait(300);
    EXPECT_LE(asked.size(), stoppedAt + 1) << "nothing is asked after the stop";
}

// The selective read of a device over the corrector line: the head pages,
// then the selected kinds; a kind the device has no data of is committed as
// such, and the window closes on its own at the end.
TEST_F(ReadWindow, SelectiveModeReadsTheSelectionAndClosesWithItsResult)
{
    St().LanguageIndex = 3;
    St().Edition = 0;
    St().IsNewCor = true;
    // With all the waits around the port at zero, the test takes only as long as the exchange
    // itself.
    NcDelays() = {.wakeUpWait = 0, .beforeOpen = 0, .afterOpen = 0, .afterClose = 0};
    LinkSettings& cfg = LinkCfg();
    cfg.pRSV_nRS = QStringLiteral("COM1");
    cfg.pRSV_Tout = QStringLiteral("300");
    cfg.pRSV_Repeat = QStringLiteral("3");
    cfg.cbModem_MB = false;
    sim::NewCorrSim device;
    ASSERT_TRUE(device.start());
    QDir().mkpath(folder.path("Ports"));
    ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM1")));
    QList<int> asked;
    QObject::connect(&device, &sim::NewCorrSim::exchanged, [&](const QByteArray& req, const QByteArray&, const QStringList&) {
        // Requests of other lengths are left out, since their first two bytes would otherwise be
        // read as a page number.
        if (req.size() == 4)
            asked << (((quint8(req[0]) & 0x7F) << 8) | quint8(req[1]));
    });
    int shown = 0;
    QString caption;
    SetModalRunner([&](QDialog& d) {
        auto* w = qobject_cast<TfWrRdEEp*>(&d);
        if (!w)
            return int(QDialog::Rejected);
        ++shown;
        QObject::connect(w, &QDialog::finished, [&, w] { caption = w->lSelectArc->text(); });
        return w->exec();
    });
    Quiz() = {};
    Quiz().SelKind = 1;
    // Fourteen positions, with the only 1 at index 4. The last-poll file checked below has 14
    // blocks of 528 bytes, 7392 in all, and the result code is read from byte 15 of block 4, which
    // is offset 2127.
    Quiz().SelReadText = QStringLiteral("00001000000000");   // monthly: none written
    Launch(QStringLiteral("ShowWrRdEEp"), 5);

    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    // Only the five head pages are asked for: the selected kind has no data, so no archive page
    // follows them.
    EXPECT_EQ(asked, (QList<int>{0, 1, 2, 3, 4}));
    QFile lq(LastQuizPathForSerial(QStringLiteral("4321")));
    ASSERT_TRUE(lq.open(QIODevice::ReadOnly));
    const QByteArray lastPoll = lq.readAll();
    ASSERT_EQ(lastPoll.size(), 14 * 528);
    EXPECT_EQ(int(lastPoll.at(4 * 528 + 15)), int(QuizCode::NoData));
    EXPECT_FALSE(St().EEpWinOpen);
    EXPECT_FALSE(Nc().PrbFileOpen);
    // The fixture's TearDown covers neither this port nor the delays and the poll state, so the
    // test puts them back itself.
    CloseCorrPort();
    NcDelays() = {};
    Quiz() = {};
}

TEST_F(ReadWindow, EveryModeFitsInTheThreeLanguages)
{
    for (int lang = 1; lang <= 3; ++lang) {
        for (std::uint8_t mode = 1; mode <= 5; ++mode) {
            St().LanguageIndex = std::uint8_t(lang);
            St().EEpMode = mode;
            TfWrRdEEp w;
            // The timer handler is called directly to set the window up for its mode. Both timers
            // are then stopped, so that no later tick changes the texts while they are measured.
            w.tInitTimer();
            w.tStart->stop();
            w.tBar->stop();
            // A four-digit page, a two-digit error count and a high tick count make the progress
            // line long, so the fit is judged on wide text and not on the short text of a fresh
            // window.
            NcLine().CurPage = 2333;
            NcLine().EEpErrCount = 12;
            w.BarTicks = 998;
            w.BarTimer();
            w.lSelectArc->setText(mode == 5 ? "чтение \"добового та аварійного архівів\"" : "");
            w.show();
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << "language " << lang << " mode " << int(mode) << "\n"
                                            << problems.join('\n').toStdString();
            SaveShot(&w, QString("WrRdEEp_%1_%2").arg(lang).arg(mode));
        }
    }
}

// Closing the window forgets the positions of a page file shown from the
// corrector window only when its grids disagreed with their record counts.
TEST_F(ReadWindow, ClosingDeletesTheLastPollFileOnlyAfterADisagreement)
{
    St().Edition = 4;
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
    // The columns are PrbFromEEp, EEpFromRead and whether the file is still there afterwards. Only
    // the row with both flags true loses its file.
    const std::tuple<bool, bool, bool> cases[] = {
        {true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
    for (const auto& [shown, disagreed, kept] : cases) {
        // The file is written anew in each round because the first round deletes it. Its name
        // carries the serial shown in StaticText1.
        folder.write("LastQuiz/lq_Nj004321.prb", QByteArray(7392, '\0'));
        Quiz().PrbFromEEp = shown;
        Quiz().EEpFromRead = disagreed;
        {
            TfWrRdEEp w;
            // The window is never shown: reject() alone has to do the closing work. The inner
            // block destroys the window before the file and the flags are checked.
            w.reject();
        }
        EXPECT_EQ(folder.exists("LastQuiz/lq_Nj004321.prb"), kept) << shown << disagreed;
        // Both flags are cleared also in the rounds that delete nothing, so a later window cannot
        // act on an old disagreement.
        EXPECT_FALSE(Quiz().PrbFromEEp);
        EXPECT_FALSE(Quiz().EEpFromRead);
    }
    CorrWin().setText(QStringLiteral("StaticText1"), QString());
}

// A serial of seven digits names its own file; the file of the device whose
// serial is its first six digits stays.
TEST_F(ReadWindow, ClosingDeletesOnlyTheLastPollFileOfTheShownSerial)
{
    St().Edition = 4;
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("1234567"));
    folder.write("LastQuiz/lq_Nj1234567.prb", QByteArray(7392, '\0'));
    folder.write("LastQuiz/lq_Nj123456.prb", QByteArray(7392, '\0'));
    // Both flags are set because that is the one combination that deletes, as the test above
    // shows; otherwise both files would stay and the test would tell nothing about the name.
    Quiz().PrbFromEEp = true;
    Quiz().EEpFromRead = true;
    {
        TfWrRdEEp w;
        w.reject();
    }
    EXPECT_FALSE(folder.exists("LastQuiz/lq_Nj1234567.prb"));
    EXPECT_TRUE(folder.exists("LastQuiz/lq_Nj123456.prb"));
    CorrWin().setText(QStringLiteral("StaticText1"), QString());
}
