/*
 * Passes a click on to the group functions or to a window launched from the polling window, then
 * closes itself. Handlers made by closing run their action first and accept afterwards; the new
 * group, gas and cancel buttons differ and are connected on their own. Shortly after construction
 * Timer_InitTimer copies the row of the group list into the shared Grp() state and disables the
 * buttons that need a group. The group is not passed to the actions as an argument, so they depend
 * on such shared state.
 */
#include "database/SelRegG.h"

#include "database/ChargBD.h"
#include "database/DbHolder.h"
#include "database/DbJobWidgets.h"
#include "database/DbStore.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/RadSil.h"
#include "database/TableKinds.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kButtons[] = {
    "Опитати групу...", "Опросить группу...", "Poll the group...",
    "Графік групи...", "График группы...", "Group graph...",
    "Конфігуратор групи...", "Конфигуратор группы...", "Group configurator...",
    "Нова група...", "Новая группа...", "New group...",
    "Склад газу...", "Состав газа...", "Gas composition...",
    "Звіт...", "Отчет...", "Report...",
    "Відкрити *.ybd", "Открыть *.ybd", "Open *.ybd",
    "Зберегти *.ybd", "Сохранить *.ybd", "Save *.ybd",
    "Перелік групи...", "Перечень группы...", "Group list...",
    "Відміна", "Отмена", "Cancel",
};
// The order has to match kButtons and the pointer list in the constructor: ten names, ten triples,
// ten pointers.
const char* const kNames[] = {"BitBtn_SelGroup", "BitBtn_Graf", "BitBtn_OldEdit", "BitBtn_NewG", "BitBtn_Gas",
                              "BitBtn_RepG", "BitBtn_rdGrFile", "BitBtn_wrGrFile", "BitBtn_ListGr", "BitBtn_Esc"};

}   // namespace

TfSelRegG::TfSelRegG(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fSelRegG"));
    ChooserButtonColumn(this, kButtons, kNames,
                        {&BitBtn_SelGroup, &BitBtn_Graf, &BitBtn_OldEdit, &BitBtn_NewG, &BitBtn_Gas, &BitBtn_RepG,
                         &BitBtn_rdGrFile, &BitBtn_wrGrFile, &BitBtn_ListGr, &BitBtn_Esc});

    const auto closing = [this](auto action) {
        return [this, action] {
            action();
            accept();
        };
    };
    connect(BitBtn_SelGroup, &QPushButton::clicked, this, closing([] { StartGroupPoll(); }));
    connect(BitBtn_Graf, &QPushButton::clicked, this, closing([] { ShowGroupGraphRequest(1); }));
    // ShowRadSil gets 0 for the configurator of an existing group and 1 for a new group.
    connect(BitBtn_OldEdit, &QPushButton::clicked, this, closing([] { ShowRadSil(0); }));
    // A new group is made from ticked correctors. If CheckCorrectorsTicked() says no, or there is
    // no polling window, the dialog stays open so that another button can be chosen.
    connect(BitBtn_NewG, &QPushButton::clicked, this, [this] {
        TfChargBD* w = ChargBDWindow();
        if (!w || !w->CheckCorrectorsTicked())
            return;
        ShowRadSil(1);
        accept();
    });
    // The gas window leaves this dialog open under it. Its argument is true when field 1 of the
    // gas table's current record has a value, and false for an empty one.
    connect(BitBtn_Gas, &QPushButton::clicked, this, [] { ShowEdGas(!ReadTableField(Kind::Gas, 1).isEmpty()); });
    // ReportSource is set before the launch, as the launch itself names only the window; a group
    // report is 3, a single corrector's report is 1.
    connect(BitBtn_RepG, &QPushButton::clicked, this, closing([] {
                St().ReportSource = 3;
                LaunchFromPolling("ShowPrint_ku");
            }));
    // The number is the file job, 2 to open and 1 to save, as in TfSelect_C_Gr.
    connect(BitBtn_rdGrFile, &QPushButton::clicked, this, closing([] { LaunchFromPolling("ShowWrRd_Gr", 2); }));
    connect(BitBtn_wrGrFile, &QPushButton::clicked, this, closing([] { LaunchFromPolling("ShowWrRd_Gr", 1); }));
    connect(BitBtn_ListGr, &QPushButton::clicked, this, closing([] { LaunchFromPolling("ShowListGr"); }));
    connect(BitBtn_Esc, &QPushButton::clicked, this, &QDialog::reject);

    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, &TfSelRegG::Timer_InitTimer);
    Timer_Init->start();
}

void TfSelRegG::Timer_InitTimer()
{
    Timer_Init->stop();
    TfChargBD* w = ChargBDWindow();
    const QListWidget* list = w ? w->CheckListBox_ChGroup : nullptr;
    const int selected = list ? list->currentRow() : -1;
    // Stored even when it is -1, so an index left from an earlier group does not survive an empty
    // selection.
    Grp().RadSilLineIndex = selected;
    // Opening files, a new group, the gas table and cancel need no selected group and are left
    // enabled.
    if (!list || list->count() == 0 || selected < 0)
        for (QPushButton* b : {BitBtn_OldEdit, BitBtn_SelGroup, BitBtn_Graf, BitBtn_RepG, BitBtn_ListGr,
                               BitBtn_wrGrFile})
            b->setEnabled(false);
    // Applied after the selection test and independent of it: CheckBox_SynchBD disables polling
    // and the gas table even when a group is selected.
    if (LinkCfg().CheckBox_SynchBD) {
        BitBtn_SelGroup->setEnabled(false);
        BitBtn_Gas->setEnabled(false);
    }
}

void ShowSelRegG()
{
    TfSelRegG dlg(ChargBDWindow());
    RunModal(dlg);
}
