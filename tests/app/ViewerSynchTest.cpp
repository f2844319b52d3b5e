// The viewer of a synchronised workplace: started with "$v" it hides into the
// notification area and counts down to its synchronisation; the countdown and
// the cycle button copy a dispatcher's database by the script, and the
// start-up job opens what came over.
#include "AppFixture.h"
#include "database/DbFixture.h"

#include "classic/CorrView.h"
#include "common/Clock.h"
#include "common/TextFile.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbRebuild.h"
#include "database/DbTables.h"
#include "database/DirSynchLogic.h"
#include "platform/PasswordVault.h"
#include "database/TableSchema.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class ViewerSynch : public AppTest {
protected:
    QTemporaryDir keys, dispatcher;
    QString id;
    std::function<void(TfChargBD&)> inPollingWindow;
    int dirSynchRuns = 0;

    void SetUp() override
    {
        // The dispatcher's workplace: its program, a registered corrector with
        // an hourly record, the corrector list and the version marker that its
        // corrector command leaves.
        const QString home = St().ExeDir;
        St().ExeDir = dispatcher.path() + u'/';
        OpenTestStore(keys.path());
        ASSERT_TRUE(BindDirectoryTable());
        St().IsNewCor = true;
        St().Model201 = true;
        CorrWin().setText("StaticText1", QStringLiteral("000011"));
        ASSERT_TRUE(AddDirectoryRecord());
        id = CurrentCorrectorId();
        ASSERT_TRUE(BindCorrectorTable(Kind::Hour, id));
        RecordValues v(3);
        v[2] = id;
        ASSERT_TRUE(AppendRecords(Kind::Hour, {v}));
        WriteCorrectorListFile();
        St().Edition = 1;
        ASSERT_TRUE(WriteRebuildMarker());
        QFile(dispatcher.path() + QStringLiteral("/nSorn_D")).open(QIODevice::WriteOnly);
        CloseAllStoreTables();
        CloseTestStore();
        St().ExeDir = home;
        St().IsNewCor = St().Model201 = false;
        CorrWin().setText("StaticText1", QString());

        // The viewer's own folder: its script and the link settings' folder.
        ASSERT_TRUE(WriteTextLines(folder.path(SyncScriptRel),
                                   {"1*Current\\SynCor.000", "3*Data\\*Bd_Zept", "4*nHour\\*nh_"}));
        SetPasswordKeyDir(keys.path());
        LinkCfg().StaticText_DirSynch = dispatcher.path();
        SetModalRunner([this](QDialog& d) {
            if (auto* w = qobject_cast<TfChargBD*>(&d)) {
                if (inPollingWindow)
                    inPollingWindow(*w);
                return 0;
            }
            if (QString::fromLatin1(d.metaObject()->className()) == u"TfDirSynch")
                ++dirSynchRuns;
            QTimer::singleShot(30000, &d, &QDialog::reject);   // a window that never ends fails, not hangs
            return d.exec();
        });
    }
    void TearDown() override
    {
        FreeLongLivedForms();
        CloseAllStoreTables();
        UnbindAllTables();
        ClearTableSchemas();
        SetPasswordKeyDir(QString());
    }

    // The viewer's main window after its first tick.
    TMenuCorr* startViewer(bool startedV)
    {
        EXPECT_TRUE(CreateLongLivedForms());
        TMenuCorr* main = Forms().MenuCorr;
        St().Edition = 2;
        St().StartedV = startedV;
        main->Timer_InitProgTimer();
        return main;
    }

    // The dispatcher's corrector as the polling window lists it, and its
    // hourly table copied whole.
    void expectDispatcherDatabase(const TfChargBD& w)
    {
        ASSERT_EQ(w.CheckListBox_ChCor->count(), 1);
        EXPECT_TRUE(w.CheckListBox_ChCor->item(0)->text().endsWith(id)) << w.CheckListBox_ChCor->item(0)->text().toStdString();
        EXPECT_EQ(RawRows(KindTablePath(Kind::Hour, id)).size(), 2u);
        EXPECT_TRUE(SynchGoOn());
        EXPECT_EQ(St().Edition, 2);
        EXPECT_TRUE(St().DBEnabled);
    }
};

}   // namespace

TEST_F(ViewerSynch, StartedWithVItHidesAndSynchronisesWhenTheCountdownEnds)
{
    folder.write("Synchr/Inst.000", "1\r\n1\r\n1\r\n");   // on; start after 1 minute, wait mark before it
    FixedClock clock(QStringLiteral("17.12.2026 10:00:00"));
    bool polled = false;
    inPollingWindow = [&](TfChargBD& w) {
        polled = true;
        // The viewer timer hides the program into the notification area.
        TMenuCorr* main = Forms().MenuCorr;
        ASSERT_TRUE(WaitUntil([&] { return main->itRestore->isEnabled(); }));
        EXPECT_EQ(main->isVisible(), !QSystemTrayIcon::isSystemTrayAvailable());
        EXPECT_TRUE(w.tSetSynch->isActive());
        EXPECT_FALSE(w.ToolButton_Cycle->isEnabled()) << "the countdown runs the synchronisation";
        EXPECT_FALSE(w.LabeledEdit_StateQ->isHidden());
        EXPECT_EQ(w.CheckListBox_ChCor->count(), 0);
        w.tSetSynch->stop();   // the test ticks it on the fake clock
        for (int tick = 1; tick <= 60; ++tick) {
            clock.advance(1000);
            w.tSetSynchTimer();
        }
        EXPECT_EQ(dirSynchRuns, 1);
        expectDispatcherDatabase(w);
        // The next wait has begun.
        EXPECT_TRUE(w.tSetSynch->isActive());
        EXPECT_FALSE(folder.exists(SyncStartFile));
    };
    startViewer(true);
    EXPECT_TRUE(polled) << "the polling window was not opened";
}

TEST_F(ViewerSynch, TheCycleButtonSynchronisesNow)
{
    // Without the countdown file the viewer synchronises on demand.
    startViewer(false);
    TfChargBD* w = ChargBDWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CheckListBox_ChCor->count(), 0);
    ASSERT_TRUE(w->ToolButton_Cycle->isEnabled());
    EXPECT_EQ(w->ToolButton_Cycle->text(), ChargBDTx(ChargBDText::Synchronisation));
    QTest::mouseClick(w->ToolButton_Cycle, Qt::LeftButton);
    EXPECT_EQ(dirSynchRuns, 1);
    expectDispatcherDatabase(*w);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}
