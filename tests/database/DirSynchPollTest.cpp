// The polling window's part in the synchronisation: the two countdowns on a
// fake clock with their marks and the one run, the cycle button that
// synchronises now, and the controls of the synchronisation mode.
#include "DbFixture.h"

#include "common/Clock.h"
#include "common/TextFile.h"
#include "database/BDzept.h"
#include "database/ChargBD.h"
#include "database/DbJob.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramSettings.h"
#include "shell/ShellHooks.h"
#include "support/Fit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The polling window is real, but modal dialogs are not run: the runner notes the class name and
// returns 0, so a test reads which windows would have opened and in what order. Time passes
// through a fixed clock and direct calls of the timer slot, not by waiting.
class DirSynchPollTest : public DbTest {
protected:
    TfChargBD* w = nullptr;
    QStringList windows;   // the modal windows opened, by class

    void SetUp() override
    {
        DbTest::SetUp();
        St().LanguageIndex = 2;
        St().Edition = 2;
        w = &MakeChargBD();
        RegisterChargBDHooks();
        w->resize(1280, 800);
        SetModalRunner([this](QDialog& d) {
            windows << QString::fromLatin1(d.metaObject()->className());
            return 0;
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture and the hooks are global, so they are emptied here;
        // left in place, they would reach into the next test.
        SetModalRunner({});
        DestroyChargBD();
        Hooks() = ShellHooks{};
        DbJobHook() = DbJobHooks{};
        DbTest::TearDown();
    }

    // Searches the form layouts below the field's parent. labelForField gives null for a field
    // that is not in that layout, so the search goes on; an empty string means that no layout
    // labels it.
    QString labelOf(QWidget* edit) const
    {
        for (QFormLayout* form : edit->parentWidget()->findChildren<QFormLayout*>())
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(edit)))
                return label->text();
        return QString();
    }
};

}   // namespace

TEST_F(DirSynchPollTest, TheCountdownsMarkTheirTicksAndSynchroniseOnce)
{
    struct Case {
        const char* name;
        const char* inst;         // Synchr/Inst.000: on, start and wait minutes
        int sinceLast;            // seconds since the last synchronisation began; -1 none
        const char *waitText, *startText;   // after the first tick
        int waitMarkTick, startTick;        // 0: never
    };
    // With 2 minutes to the start and 1 to the wait mark, 30 seconds already gone leave 90 and 30.
    // The first tick shows 1:29 and 29, the wait mark comes at tick 29 with one second left, and
    // the start at tick 90 with none. After 70 seconds the wait mark's time is over, so it is not
    // written and the start comes at tick 50.
    const Case cases[] = {
        {"first wait", "1\r\n2\r\n1\r\n", -1, "59 сек.", "1 мин. 59 сек.", 59, 120},
        {"half a minute since the last", "1\r\n2\r\n1\r\n", 30, "29 сек.", "1 мин. 29 сек.", 29, 90},
        {"past the wait", "1\r\n2\r\n1\r\n", 70, "00 сек.", "49 сек.", 0, 50},
        {"past the start: a whole wait again", "1\r\n2\r\n1\r\n", 200, "00 сек.", "1 мин. 59 сек.", 0, 120},
        {"switched off: one tick and no more", "0\r\n2\r\n1\r\n", -1, "59 сек.", "1 мин. 59 сек.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.clear();
        // The case before may leave its marks; with them removed, a mark seen below belongs to
        // this case.
        QFile::remove(folder.path(SyncWaitFile));
        QFile::remove(folder.path(SyncStartFile));
        folder.write("Synchr/Inst.000", c.inst);
        FixedClock clock(QStringLiteral("17.12.2026 10:00:00"));
        // Counted back from the fixed clock, which must therefore be in place first. A null time
        // stands for no earlier synchronisation.
        St().SynchStartTime = c.sinceLast < 0 ? QDateTime() : NowDateTime().addSecs(-c.sinceLast);
        StartSyncWait();
        ASSERT_TRUE(w->tSetSynch->isActive());
        const bool on = c.inst[0] == '1';
        // isHidden asks for the field's own state; isVisible would be false as long as the window
        // itself is not shown.
        EXPECT_EQ(!w->LabeledEdit_StateQ->isHidden(), on);
        if (on) {
            EXPECT_EQ(labelOf(w->LabeledEdit_StateQ), "время (мин.) до-\"Wait.000\"");
            EXPECT_EQ(labelOf(w->LabeledEdit_curGroup), "время (мин.) до-\"Start.000\"");
        }
        int waitMark = 0, start = 0, ticks = 0;
        // The limit of 1000 ticks makes a countdown that never stops fail instead of hanging. The
        // clock moves before the slot is called, so tick n sees n seconds gone.
        while (w->tSetSynch->isActive() && ticks < 1000) {
            clock.advance(1000);
            w->tSetSynchTimer();
            ++ticks;
            if (ticks == 1) {
                EXPECT_EQ(w->LabeledEdit_StateQ->text(), c.waitText);
                EXPECT_EQ(w->LabeledEdit_curGroup->text(), c.startText);
            }
            if (!waitMark && folder.exists(SyncWaitFile))
                waitMark = ticks;
            if (!start && folder.exists(SyncStartFile))
                start = ticks;
        }
        EXPECT_EQ(waitMark, c.waitMarkTick);
        EXPECT_EQ(start, c.startTick);
        if (c.startTick) {
            // The loop ended on the start tick itself, so the timer was stopped by the tick that
            // started the run.
            EXPECT_EQ(ticks, c.startTick);
            // One run: the synchronisation window, then the database start-up job.
            EXPECT_EQ(windows, QStringList({"TfDirSynch", "TWr_BD"}));
        } else {
            EXPECT_EQ(ticks, 1);
            EXPECT_TRUE(windows.isEmpty());
        }
    }
}

TEST_F(DirSynchPollTest, TheCycleButtonSynchronisesInTheSynchronisationMode)
{
    struct Case {
        bool synch;
        QStringList windows;
        QStringList boxes;
    };
    const Case cases[] = {
        {true, {"TfDirSynch", "TWr_BD"}, {}},
        {false, {}, {"Нет заданий"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.synch);
        windows.clear();
        msgs.boxes.clear();
        LinkCfg().CheckBox_SynchBD = c.synch;
        // A 1 that the click must clear in the synchronisation mode and leave alone otherwise.
        St().CleanupFlags[3] = 1;
        // A disabled button ignores the click, and the round before may have left it so.
        w->ToolButton_Cycle->setEnabled(true);
        QTest::mouseClick(w->ToolButton_Cycle, Qt::LeftButton);
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(msgs.texts(), c.boxes);
        EXPECT_EQ(St().CleanupFlags[3], c.synch ? 0 : 1);
    }
}

TEST_F(DirSynchPollTest, TheSynchronisationModeLocksTheEditingAndPollingCommands)
{
    // Its two editing buttons are locked by the call on the polling window, so this window must
    // exist first.
    TBDzept tables;
    LinkCfg().CheckBox_SynchBD = false;
    w->ApplySynchModeControls();
    EXPECT_TRUE(w->ToolButton_edCor->isEnabled()) << "without synchronisation nothing changes";
    LinkCfg().CheckBox_SynchBD = true;
    w->ApplySynchModeControls();
    for (QToolButton* b : {w->ToolButton_Sound, w->ToolButton_edCor, w->ToolButton_edGas, w->ToolButton_SelCor,
                           w->ToolButton_SelGr, w->ToolButton_ClearWin, w->ToolButton_Stop, tables.ToolButton_EditGas,
                           tables.ToolButton_EditCor})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->ToolButton_Cycle->isEnabled());
    EXPECT_EQ(w->ToolButton_Cycle->text(), "Синхронизация");
    EXPECT_EQ(w->ToolButton_Cycle->toolTip(), "Синхронизация");
}

TEST_F(DirSynchPollTest, TheStateFieldsHideAndTheCountdownsFitInEachLanguage)
{
    folder.write("Synchr/Inst.000", "1\r\n30\r\n25\r\n");
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        // The search panel's own faults are not the synchronisation's: the
        // countdown fields must add none.
        w->show();
        const QStringList before = FitProblems(w);
        w->hide();
        StartSyncWait();
        w->tSetSynchTimer();
        for (QLineEdit* e : {w->LabeledEdit_qCorr, w->LabeledEdit_TimeConModem, w->LabeledEdit_TimeConnect,
                             w->LabeledEdit_StepRepMod, w->LabeledEdit_StepRepModOld, w->LabeledEdit_TimeRepeatMod})
            EXPECT_TRUE(e->isHidden()) << e->objectName().toStdString();
        for (QLineEdit* e : {w->LabeledEdit_StateQ, w->LabeledEdit_curGroup, w->LabeledEdit_SostGr})
            EXPECT_FALSE(e->isHidden()) << e->objectName().toStdString();
        w->show();
        // The whole lists are compared, so a new problem and a vanished one both fail.
        EXPECT_EQ(FitProblems(w), before);
        SaveShot(w, QStringLiteral("chargbd_sync_%1").arg(lang));
        w->hide();
        // Stopped so that no tick falls into the next language or the tear-down.
        w->tSetSynch->stop();
    }
}
