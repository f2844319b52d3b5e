/*
 * Turns one click into an action on the corrector selected in the polling window and leaves the
 * number of that action, 1 to 8, in the shared Pack() state. The constructor only builds and
 * connects the buttons; 50 ms later Timer_InitTimer looks at the list, disables what cannot run
 * and stores the selected corrector's key in PackCorrectorId. Handlers made by closing record the
 * number, do the work and then accept, so the work runs while the chooser is still open. The
 * configurator button has a handler of its own because it can refuse and stay open.
 */
#include "database/SelRegC.h"

#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbHolder.h"
#include "database/DbJobWidgets.h"
#include "database/DbQueries.h"
#include "database/PollMachine.h"
#include "database/WRfBD.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kButtons[] = {
    "Відміна", "Отмена", "Cancel",
    "Опитування коректора...", "Опрос корректор...", "Poll the corrector...",
    "Графік коректора...", "График корректор...", "Corrector graph...",
    "Конфігуратор коректора...", "Конфигуратор корректора...", "Corrector configurator...",
    "Відкрити файл  *.ybd", "Открыть файл  *.ybd", "Open file  *.ybd",
    "Зберегти файл  *.ybd", "Сохранить файл  *.ybd", "Save file  *.ybd",
    "Звіт...", "Отчет...", "Report...",
    "Останній запис...", "Последняя запись...", "Last record...",
};
// Names, caption triples and the button pointers given to ChooserButtonColumn are matched by
// position. BitBtn_Edit is entry 3 here, so its captions are strings 9 to 11 of kButtons.
const char* const kNames[] = {"BitBtn_Esc", "BitBtn_SelCor", "BitBtn_Graf", "BitBtn_Edit",
                              "BitBtn_rdFile", "BitBtn_wrFile", "BitBtn_RepC", "BitBtn_LastWr"};
const char* const kNoCorrector[] = {"Не вибрано коректор!!!", "Не выбран корректор!!!", "No corrector chosen!!!"};

// The item selected in the polling window's corrector list, or -1.
int selectedRow()
{
    const TfChargBD* w = ChargBDWindow();
    // currentRow() is itself -1 when no item is current, so a result of 0 or more also proves that
    // the polling window exists; the callers rely on that when they use ChargBDWindow() unchecked.
    return w && w->CheckListBox_ChCor->count() > 0 ? w->CheckListBox_ChCor->currentRow() : -1;
}

}   // namespace

TfSelRegC::TfSelRegC(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fSelRegC"));
    ChooserButtonColumn(this, kButtons, kNames,
                        {&BitBtn_Esc, &BitBtn_SelCor, &BitBtn_Graf, &BitBtn_Edit, &BitBtn_rdFile, &BitBtn_wrFile,
                         &BitBtn_RepC, &BitBtn_LastWr});

    const auto closing = [this](int action, auto work) {
        return [this, action, work] {
            Pack().SelRegAction = std::uint8_t(action);
            work();
            accept();
        };
    };
    connect(BitBtn_SelCor, &QPushButton::clicked, this, closing(1, [] { StartSelectedCorrectorPoll(); }));
    // The graph is opened by pressing the polling window's own button, and click() does nothing
    // while that button is disabled. The chooser closes either way.
    connect(BitBtn_Graf, &QPushButton::clicked, this, closing(2, [] {
                if (TfChargBD* w = ChargBDWindow())
                    w->ToolButton_Cor->click();
            }));
    connect(BitBtn_Edit, &QPushButton::clicked, this, [this] {
        // The selection is looked up again at the click. Without one the chooser stays open and
        // SelRegAction keeps its old value.
        const int row = selectedRow();
        if (row < 0) {
            ErrorBox(Tx(kNoCorrector, 0));
            return;
        }
        Pack().SelRegAction = 3;
        // The corrector is located first, because ShowEdCorBD is not told which one to edit.
        LocateCorrector(CorrectorKeyOf(ChargBDWindow()->CheckListBox_ChCor->item(row)->text()));
        ShowEdCorBD(1);
        accept();
    });
    connect(BitBtn_rdFile, &QPushButton::clicked, this, closing(4, [] { ChoosePackFileToOpen(); }));
    connect(BitBtn_wrFile, &QPushButton::clicked, this, closing(5, [] { ChoosePackFileToSave(); }));
    connect(BitBtn_RepC, &QPushButton::clicked, this, closing(6, [] {
                St().ReportSource = 1;
                LaunchFromPolling("ShowPrint_ku");
            }));
    connect(BitBtn_LastWr, &QPushButton::clicked, this, closing(7, [] { LaunchFromPolling("ShowLastWr"); }));
    // The cancel button accepts too and leaves 8 as the action; the Escape key goes through
    // reject() and leaves SelRegAction untouched.
    connect(BitBtn_Esc, &QPushButton::clicked, this, closing(8, [] {}));

    // The timer can fire only once an event loop runs, so the error box and the reject() of its
    // handler meet a dialog that is already open.
    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, &TfSelRegC::Timer_InitTimer);
    Timer_Init->start();
}

void TfSelRegC::Timer_InitTimer()
{
    Timer_Init->stop();
    const int row = selectedRow();
    // Without a selection only opening a file and cancelling stay enabled.
    if (row < 0)
        for (QPushButton* b : {BitBtn_Edit, BitBtn_wrFile, BitBtn_SelCor, BitBtn_Graf, BitBtn_RepC, BitBtn_LastWr})
            b->setEnabled(false);
    else
        Pack().PackCorrectorId = CorrectorKeyOf(ChargBDWindow()->CheckListBox_ChCor->item(row)->text());
    // With CheckBox_SynchBD set, polling and the configurator are disabled even for a selected
    // corrector, and a missing selection closes the chooser after the message.
    if (LinkCfg().CheckBox_SynchBD) {
        BitBtn_SelCor->setEnabled(false);
        BitBtn_Edit->setEnabled(false);
        if (row < 0) {
            ErrorBox(Tx(kNoCorrector, 0));
            reject();
        }
    }
}

void ShowSelRegC()
{
    TfSelRegC dlg(ChargBDWindow());
    RunModal(dlg);
}
