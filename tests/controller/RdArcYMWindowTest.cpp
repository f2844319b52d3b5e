// The archive window "АРХИВЫ" as its user meets it from the controller
// window: its captions in each language, the range check and the "no tasks"
// message of "СТАРТ", the choices it keeps in YMC/ArcYMC.000, and the ways of
// closing it, each of which closes the controller's archive file.

#include "YmcWindowFixture.h"

#include "shell/ProgramState.h"
#include "sim/lib/ControllerSim.h"
#include "support/Fit.h"
#include "telemech/ControllerView.h"
#include "telemech/RdArcYM.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/SornTmC.h"
#include "telemech/YmcFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class RdArcYMWindowTest : public YmcWindowTest {
protected:
    sim::ControllerDevice& dev() { return controller().device(); }

    // "АРХИВЫ" of the controller window against the simulated controller;
    // `look` gets the archive window once its start is over.  Answers whether
    // the archive window was opened.
    bool openArchives(const std::function<void(TfRdArcYM&)>& look)
    {
        // Called for its effect: the simulated controller has to be there before the window opens.
        // The test without a serial number leaves this call out, and nothing answers it.
        controller();
        bool opened = false;
        // Takes over the dialogs opened from the controller window. Those that are not the archive
        // window simply run until they close; the archive window is shown and driven from here,
        // and its result is handed back to the caller.
        other = [&](QDialog& d) {
            auto* w = qobject_cast<TfRdArcYM*>(&d);
            if (!w)
                return runUntilClosed(d);
            opened = true;
            w->show();
            // The window finishes its start from the tInit timer. Looking earlier would meet a
            // half-prepared window. The start may also close the window, so visibility is tested
            // before `look` is called.
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
            if (w->isVisible())
                look(*w);
            // `look` may have closed the window already, as the tests of closing do. Otherwise it
            // is closed here, so that no test leaves it open.
            if (w->isVisible())
                w->done(QDialog::Rejected);
            return w->result();
        };
        openWindow([](TfSornTM_C& w) { w.N1->trigger(); });
        // The handler holds references to `look` and to the local `opened`, so it has to go before
        // this function returns.
        other = nullptr;
        return opened;
    }

    // The simulated controller's serial number 4512, filled up with zeros to six digits.
    QString fileName() const { return QStringLiteral("YMC/004512.ymc"); }
};

TEST_F(RdArcYMWindowTest, CaptionsFollowTheLanguageAndTheWindowFits)
{
    struct Case {
        int lang;
        const char* title;
        const char* operational;
        const char* alarms;
        const char* first;
        // Compared with the text of bStart, the button that begins the reading.
        const char* stop;
        const char* exit;
    };
    const Case cases[] = {
        {1, "АРХІВИ", "Оперативний архів 0..16384", "Архів позаштатний 0..127", "адр. старт", "СТАРТ", "ВИХІД"},
        {2, "АРХИВЫ", "Оперативный архив 0..16384", "Архив внештатный 0..127", "адр. старт", "СТАРТ", "ВЫХОД"},
        {3, "ARCHIVES", "Operational archive 0..16384", "Abnormal archive 0..127", "addr. start", "START", "EXIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Set before the window is opened, so that it starts in the language of the case.
        St().LanguageIndex = std::uint8_t(c.lang);
        const bool opened = openArchives([&](TfRdArcYM& w) {
            EXPECT_EQ(w.windowTitle(), U(c.title));
            EXPECT_EQ(w.cbArcCur->text(), U(c.operational));
            EXPECT_EQ(w.cbArcAlarm->text(), U(c.alarms));
            EXPECT_EQ(w.lAlStart->text(), U(c.first));
            EXPECT_EQ(w.bStart->text(), U(c.stop));
            EXPECT_EQ(w.bExit->text(), U(c.exit));
            // The archive window takes the stored left edge WinLeft and the top of the screen.
            EXPECT_EQ(w.pos(), QPoint(St().WinLeft, 0));
            SaveShot(&w, QStringLiteral("controller-archives-%1").arg(c.lang));
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        });
        // The checks above sit in a callback that would not run if the window never opened. This
        // line keeps such a case from passing unnoticed.
        EXPECT_TRUE(opened);
    }
}

TEST_F(RdArcYMWindowTest, WithoutASerialNumberTheWindowClosesAtOnceAndMakesNoFile)
{
    bool shown = false;
    // Sets its own handler instead of using openArchives, because that helper starts the simulated
    // controller.
    other = [&](QDialog& d) {
        auto* w = qobject_cast<TfRdArcYM*>(&d);
        if (!w)
            return runUntilClosed(d);
        shown = true;
        // Nothing here closes the archive window, so this call returns only if the window closes
        // by itself.
        return runUntilClosed(d);
    };
    // No controller answers: the serial number stays "X".
    openWindow([](TfSornTM_C& w) { w.N1->trigger(); });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(ControllerFileOpen());
    // Numbers are padded to six digits in file names, so 000000.ymc is the name a missing number
    // would give if it were taken as 0.
    EXPECT_FALSE(folder.exists(QStringLiteral("YMC/000000.ymc")));
}

TEST_F(RdArcYMWindowTest, StartWithNoArchiveTickedSaysThereAreNoTasksAndAsksNothing)
{
    std::size_t asked = 0;
    openArchives([&](TfRdArcYM& w) {
        for (QCheckBox* box : {w.cbArcCur, w.chArcChg, w.cbArcAlarm})
            box->setChecked(false);
        // Counted inside the window, after its start, because the requests made while opening are
        // not the ones in question. The message list is cleared for the same reason.
        asked = dev().requests().size();
        msgs.boxes.clear();
        QTest::mouseClick(w.bStart, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(msgs.texts(), QStringList{U("нет заданий!")});
    // Compared after both windows have closed, so requests sent late, or while closing, would be
    // noticed as well.
    EXPECT_EQ(dev().requests().size(), asked);
}

TEST_F(RdArcYMWindowTest, ANumberOutsideItsAreaIsRefusedAndNothingIsAsked)
{
    struct Case {
        const char* box;
        const char* edit;
        const char* typed;
        const char* caption;
    };
    // The records are numbered from 0, so a caption ending in 16384 or 1024 names the count and
    // that number itself is refused. The caption 0..127 names the last number, and there 128 is
    // refused.
    const Case cases[] = {
        {"cbArcCur", "eArcCur_Stop", "16384", "Оперативный архив 0..16384"},
        {"cbArcCur", "eArcCur_Start", "-1", "Оперативный архив 0..16384"},
        {"chArcChg", "eArcChg_Stop", "1024", "Архив вмешательств 0..1024"},
        {"cbArcAlarm", "eArcAl_Start", "128", "Архив внештатный 0..127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        // The number refused before is kept on closing: each case starts afresh.
        QFile::remove(ArcYmcSettingsPath());
        std::size_t asked = 0;
        openArchives([&](TfRdArcYM& w) {
            // Every box ticked: the check stops the whole run, not one stage.
            for (QCheckBox* box : {w.cbArcCur, w.chArcChg, w.cbArcAlarm})
                box->setChecked(true);
            // The edits are found by object name because the table is built before the window
            // exists and so cannot hold pointers to them.
            w.findChild<QLineEdit*>(QString::fromLatin1(c.edit))->setText(QString::fromLatin1(c.typed));
            asked = dev().requests().size();
            msgs.boxes.clear();
            QTest::mouseClick(w.bStart, Qt::LeftButton);
        });
        // Exactly one message is expected although three archives are ticked: the first bad number
        // ends the check.
        EXPECT_EQ(msgs.texts(), QStringList{U("Ошибка набора параметра - \"") + U(c.caption) + u'"'});
        EXPECT_EQ(dev().requests().size(), asked);
    }
}

TEST_F(RdArcYMWindowTest, AReversedRangeIsRefusedInEachLanguageAndNothingIsAsked)
{
    struct Case {
        int lang;
        const char* box;
        const char* first;
        const char* last;
        const char* message;
    };
    // Each language is paired with a different archive, so three cases cover the three
    // translations and the three range checks.
    const Case cases[] = {
        {2, "cbArcCur", "eArcCur_Start", "eArcCur_Stop", "Адрес старт больше адреса стоп - \"Оперативный архив 0..16384\""},
        {1, "chArcChg", "eArcChg_Start", "eArcChg_Stop", "Адреса старт більша за адресу стоп - \"Архів втручань 0..1024\""},
        {3, "cbArcAlarm", "eArcAl_Start", "eArcAl_Stop",
         "Start address is above the stop address - \"Abnormal archive 0..127\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        St().LanguageIndex = std::uint8_t(c.lang);
        QFile::remove(ArcYmcSettingsPath());
        std::size_t asked = 0;
        openArchives([&](TfRdArcYM& w) {
            // Only this archive is ticked: its own range stops the run.
            for (QCheckBox* box : {w.cbArcCur, w.chArcChg, w.cbArcAlarm})
                box->setChecked(box->objectName() == QLatin1String(c.box));
            // 100 and 10 both lie inside the smallest area, 0..127, so only their order can be the
            // cause of the refusal.
            w.findChild<QLineEdit*>(QString::fromLatin1(c.first))->setText(QStringLiteral("100"));
            w.findChild<QLineEdit*>(QString::fromLatin1(c.last))->setText(QStringLiteral("10"));
            asked = dev().requests().size();
            msgs.boxes.clear();
            QTest::mouseClick(w.bStart, Qt::LeftButton);
            // tRdArcYM is the timer of the reading run; it must not have been started by a refused
            // "СТАРТ".
            EXPECT_FALSE(w.tRdArcYM->isActive());
        });
        EXPECT_EQ(msgs.texts(), QStringList{U(c.message)});
        EXPECT_EQ(dev().requests().size(), asked);
    }
}

TEST_F(RdArcYMWindowTest, TheChoicesAreKeptOnClosingAndShownOnOpening)
{
    QStringList first, again;
    // Lists the three boxes and then the start and stop of each archive, the same order as the
    // nine lines of the settings file. The two can be compared line by line.
    const auto shown = [](const TfRdArcYM& w) {
        QStringList s;
        for (const QCheckBox* box : {w.cbArcCur, w.chArcChg, w.cbArcAlarm})
            s << (box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("-"));
        for (const QLineEdit* e : {w.eArcCur_Start, w.eArcCur_Stop, w.eArcChg_Start, w.eArcChg_Stop,
                                   w.eArcAl_Start, w.eArcAl_Stop})
            s << e->text();
        return s;
    };
    // No file yet: nothing ticked and the whole of each range but the records.
    ASSERT_TRUE(openArchives([&](TfRdArcYM& w) {
        first = shown(w);
        w.chArcChg->setChecked(true);
        w.eArcChg_Start->setText(QStringLiteral("7"));
        w.eArcChg_Stop->setText(QStringLiteral("1023"));
        w.eArcAl_Stop->setText(QStringLiteral("12"));
        QTest::mouseClick(w.bExit, Qt::LeftButton);
    }));
    // Without a settings file the first two archives offer 0 to 100, and the alarms their full 0
    // to 127.
    EXPECT_EQ(first, (QStringList{"-", "-", "-", "0", "100", "0", "100", "0", "127"}));
    // Each value has its own line ended by CR LF, with a ticked box stored as 1. The second line
    // is the ticked box, and the sixth and seventh are the typed 7 and 1023.
    EXPECT_EQ(folder.read(QStringLiteral("YMC/ArcYMC.000")), QByteArray("0\r\n1\r\n0\r\n0\r\n100\r\n7\r\n1023\r\n0\r\n12\r\n"));
    ASSERT_TRUE(openArchives([&](TfRdArcYM& w) { again = shown(w); }));
    EXPECT_EQ(again, (QStringList{"-", "ticked", "-", "0", "100", "7", "1023", "0", "12"}));
}

TEST_F(RdArcYMWindowTest, EveryWayOfClosingTheWindowClosesTheArchiveFile)
{
    // Esc is sent to three kinds of child widget because the widget that gets the key sees it
    // first. The key has to find its way from there to the window.
    const char* ways[] = {"Esc in an edit", "Esc on a box", "Esc on a button", "ВЫХОД", "close button"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        bool fileWasOpen = false, closed = false;
        openArchives([&](TfRdArcYM& w) {
            // Noted before the closing: without it, a file that had never been opened would also
            // pass the check at the end.
            fileWasOpen = ControllerFileOpen();
            const QString how = QString::fromUtf8(way);
            if (how == QStringLiteral("Esc in an edit"))
                QTest::keyClick(w.eArcChg_Stop, Qt::Key_Escape);
            else if (how == QStringLiteral("Esc on a box"))
                QTest::keyClick(w.cbArcAlarm, Qt::Key_Escape);
            else if (how == QStringLiteral("Esc on a button"))
                QTest::keyClick(w.bStart, Qt::Key_Escape);
            else if (how == U("ВЫХОД"))
                QTest::mouseClick(w.bExit, Qt::LeftButton);
            else
                w.close();
            // Noted inside the callback, since openArchives closes a window that is still visible
            // and would hide a way that did not work.
            closed = !w.isVisible();
        });
        EXPECT_TRUE(fileWasOpen);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(ControllerFileOpen());
        EXPECT_TRUE(folder.exists(fileName()));
    }
}

} // namespace
