/*
 * Asks whether a pack file job concerns one corrector or a group, and starts the matching file
 * window. The job number given to ShowSelect_C_Gr goes both into the shared GroupFileMode and into
 * the dialog, where it picks the title and the branch of each click. Saving needs a selected row
 * in the polling window's list, opening does not. Both handlers close the dialog at the end, even
 * after an error message.
 */
#include "database/SelectCGr.h"

#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbJobWidgets.h"
#include "database/PollMachine.h"
#include "database/WRfBD.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kTexts[] = {
    "Зберегти *.ybd", "Сохранить *.ybd", "Save *.ybd",
    "Відкрити *.ybd", "Открыть *.ybd", "Open *.ybd",
    "ОДИН ПРИЛАД", "ОДИН ПРИБОР", "ONE DEVICE",
    "ГРУПА ПРИЛАДІВ", "ГРУППА ПРИБОРОВ", "GROUP OF DEVICES",
};
QString tx(int row) { return Tx(kTexts, row * 3); }

// The row selected in one of the polling window's lists, or -1.
int selectedRow(bool groups)
{
    // A missing window gives a null list and so -1, the same answer as an empty list or one with
    // no current row.
    const TfChargBD* w = ChargBDWindow();
    const QListWidget* list = !w ? nullptr : groups ? w->CheckListBox_ChGroup : w->CheckListBox_ChCor;
    return list && list->count() > 0 ? list->currentRow() : -1;
}
}   // namespace

TfSelect_C_Gr::TfSelect_C_Gr(int job, QWidget* parent) : QDialog(parent), m_job(job)
{
    setObjectName(QStringLiteral("fSelect_C_Gr"));
    // Job 1 takes the save title; any other value is treated as opening, here and in bWrRd_CClick.
    setWindowTitle(tx(job == 1 ? 0 : 1));
    auto* root = new QVBoxLayout(this);
    bWrRd_C = Named(new QPushButton(tx(2), this), "bWrRd_C");
    bWrRd_Gr = Named(new QPushButton(tx(3), this), "bWrRd_Gr");
    for (QPushButton* b : {bWrRd_C, bWrRd_Gr}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        root->addWidget(b);
    }
    setMinimumWidth(260);
    connect(bWrRd_C, &QPushButton::clicked, this, &TfSelect_C_Gr::bWrRd_CClick);
    connect(bWrRd_Gr, &QPushButton::clicked, this, &TfSelect_C_Gr::bWrRd_GrClick);
}

void TfSelect_C_Gr::bWrRd_CClick()
{
    if (m_job == 1) {
        const int row = selectedRow(false);
        if (row < 0) {
            ErrorBox(ChargBDTx(ChargBDText::NoDeviceChosen));
        } else {
            // The key goes into Pack() before the file chooser starts, since ChoosePackFileToSave
            // takes no corrector as an argument.
            Pack().PackCorrectorId = CorrectorKeyOf(ChargBDWindow()->CheckListBox_ChCor->item(row)->text());
            ChoosePackFileToSave();
        }
    } else {
        ChoosePackFileToOpen();
    }
    accept();
}

void TfSelect_C_Gr::bWrRd_GrClick()
{
    // For job 2 the first test fails at once, so a group can be opened with nothing selected.
    if (m_job == 1 && selectedRow(true) < 0)
        ErrorBox(ChargBDTx(ChargBDText::NoGroupChosen));
    else
        LaunchFromPolling("ShowWrRd_Gr", m_job);
    accept();
}

void ShowSelect_C_Gr(int job)
{
    St().GroupFileMode = std::uint8_t(job);
    TfSelect_C_Gr dlg(job, ChargBDWindow());
    RunModal(dlg);
}
