// The commands of the corrector window's telemechanics notebook as a user
// presses them: each sets the command kind and the reply routing of its
// exchange, the coil commands only behind the password, the state reset only
// after a measurement; the modem stop and the grids' mouse releases.

#include "TmWindowFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectGridView.h"
#include "classic/CorrectHooks.h"
#include "common/StrUtil.h"
#include "platform/ModalRunner.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const QString kNeedPassword = U("Необходимо набрать пароль!");
const QString kReadParamsFirst = U("Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\"");

// Volumes (M), gauge pressure (D), the valve drive (W) and a valve (S):
// every command is on show.
TmPage fullUnit()
{
    TmPage p;
    p.analog("AM0DW000" "12345678" "10200000").discrete("S0000000" "10000000" "20000000");
    return p;
}

class TmControlsTest : public TmWindowTest {
protected:
    void SetUp() override
    {
        TmWindowTest::SetUp();
        CorrHook().launch = [this](const QString& name, const QVariant&) { launched << name; };
        showDevice(fullUnit(), false);
        window->show();
    }

    QStringList launched;
};

TEST_F(TmControlsTest, EachCommandSetsItsKindAndRouting)
{
    using Route = bool ProgramState::*;
    struct Case {
        const char* button;
        int level;               // access level: 0 no password entered
        int kind;                // TmCmdKind afterwards; 0 untouched
        Route route;             // the routing flag of its reply
        bool routeBefore, routeAfter;
        bool doneCleared;        // TmCmdDone cleared for the device's echo
        bool opensWindow;        // the measurement window opened by the button
    };
    // The read commands clear their routing (their window sets it with the
    // request); the coil commands set theirs before sending, and with no
    // port on this line the refused send takes it back, so that no later
    // reply is routed to a command that never went out.
    const Case cases[] = {
        {"bMeasur", 0, 1, &ProgramState::RxToTmCur, true, false, false, true},
        {"bRdCurV", 0, 2, &ProgramState::RxToTmArc, true, false, false, true},
        {"bZeroErP", 0, 0, &ProgramState::RxToTmZeroP, false, false, false, false},
        {"bZeroErP", 1, 3, &ProgramState::RxToTmZeroP, false, false, true, false},
        {"bEraseAllV", 0, 0, &ProgramState::RxToTmErase, false, false, false, false},
        {"bEraseAllV", 3, 4, &ProgramState::RxToTmErase, false, false, true, false},
        {"bEraseSost", 0, 5, &ProgramState::RxToTmCtrl, false, false, true, false},
    };
    press("bMeasur");   // the state reset waits for it
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " level " + std::to_string(c.level));
        ProgramState& st = St();
        st.TmCmdKind = 0;
        st.TmCmdDone = true;
        st.*c.route = c.routeBefore;
        Cls().AccessLevel = std::uint8_t(c.level);
        msgs.boxes.clear();
        launched.clear();

        press(c.button);

        EXPECT_EQ(st.TmCmdKind, c.kind);
        EXPECT_EQ(st.*c.route, c.routeAfter);
        EXPECT_EQ(st.TmCmdDone, !c.doneCleared);
        const bool refused = c.kind == 0;
        EXPECT_EQ(msgs.texts().contains(kNeedPassword), refused);
        if (refused) {
            // Nothing else happens: no other box, no window.
            EXPECT_EQ(msgs.boxes.size(), 1u);
            EXPECT_TRUE(launched.isEmpty());
        }
        if (c.opensWindow) {
            EXPECT_EQ(launched, QStringList{"ShowCurMet_TM"});
        }
    }
}

TEST_F(TmControlsTest, TheStateResetWaitsForAMeasurementInTheWindowsLife)
{
    auto* reset = part<QPushButton>("bEraseSost");
    window->TabN_TM->setCurrentIndex(5);
    EXPECT_FALSE(reset->isEnabled());
    // A click on the disabled button does nothing.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(St().TmCmdKind, 0);
    EXPECT_FALSE(St().RxToTmCtrl);

    press("bMeasur");
    EXPECT_TRUE(reset->isEnabled());
    // Another device shown in the same window keeps it enabled.
    showDevice(fullUnit(), false);
    EXPECT_TRUE(reset->isEnabled());
}

TEST_F(TmControlsTest, TheCounterReadGoesWithTheVolumePanel)
{
    EXPECT_FALSE(part<QPushButton>("bRdCurV")->isHidden());
    TmPage noVolumes;
    noVolumes.analog("A0D00000" "12345678" "10200000");
    showDevice(noVolumes, false);
    EXPECT_TRUE(part<QPushButton>("bRdCurV")->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>("pV")->isHidden());
}

TEST_F(TmControlsTest, TheModemStopsNeedTheParametersRead)
{
    int modal = 0;
    SetModalRunner([&](QDialog&) {
        ++modal;
        return 0;
    });
    for (const char* button : {"bStopM", "bStopMod"}) {
        SCOPED_TRACE(button);
        Cls().ParRowTexts[99] = QByteArray();
        msgs.boxes.clear();
        modal = 0;
        press(button);
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, kReadParamsFirst);
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(modal, 0);

        // Read: the module's exchange that stops the modem runs.
        Cls().ParRowTexts[99] = QByteArray("004321");
        msgs.boxes.clear();
        press(button);
        EXPECT_TRUE(msgs.boxes.empty());
        EXPECT_EQ(modal, 1);
    }
    SetModalRunner({});
}

TEST_F(TmControlsTest, AMouseReleaseOverTheMeasuredParametersOpensTheStateWindow)
{
    window->TabN_TM->setCurrentIndex(5);
    QTableWidget* grid = table("sgParMetTM");
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->isVisible());
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(launched.isEmpty());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(launched, QStringList{"ShowSostYTM"});
    // Over the titles too.
    QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(launched, (QStringList{"ShowSostYTM", "ShowSostYTM"}));
}

TEST_F(TmControlsTest, AClickOnAServiceRowListsItsStatusBits)
{
    ArchiveGrid& service = CorrectGrids().grid(ArchiveKind::Service);
    service.setRowCount(4);
    service.setCell(1, 3, "0001");
    service.setCell(1, 4, "0003");
    service.setCell(2, 3, "0000");
    service.setCell(2, 4, "0004");
    // As a read of the service archive leaves them.
    service.setVisible(true);
    CorrectGrids().statusList().setVisible(true);
    ArchiveGridView* rez = window->StringGrid_Rez;
    window->TabbedNotebook2->setCurrentWidget(rez->parentWidget());
    ASSERT_TRUE(rez->isVisible());
    const ArchiveGrid& list = CorrectGrids().statusList();
    for (int row : {2, 1}) {
        SCOPED_TRACE(row);
        const QRect cell = rez->visualRect(rez->model()->index(row - 1, 3));
        QTest::mouseClick(rez->viewport(), Qt::LeftButton, {}, cell.center());
        if (row == 2) {
            EXPECT_EQ(list.rowCount(), 3);
            EXPECT_EQ(list.cell(1, 0), "0004");
            EXPECT_EQ(list.cell(1, 1), DittoMark);
        } else {
            EXPECT_EQ(list.rowCount(), 4);
            EXPECT_EQ(list.cell(1, 0), "0001");
            EXPECT_EQ(list.cell(1, 1), U("Перезапуск по RST"));
            EXPECT_EQ(list.cell(2, 0), "0002");
            EXPECT_EQ(list.cell(2, 1), DittoMark);
        }
    }
    EXPECT_EQ(window->SG_RezUnPack->model()->index(0, 0).data().toString(), "0001");
}

} // namespace
