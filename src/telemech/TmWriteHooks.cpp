/*
 * Ties the writers to the sensor dialog through the shared TmWriterHook(). RegisterTmWriteHooks()
 * stores functions that copy the dialog's fields, show its error label and restart its
 * initialisation. A write machine calls the first of them in its constructor, so registration has
 * to come before a write starts; without it the machine works on default values.
 */
#include "telemech/TelemechHooks.h"

#include "telemech/TmDialog.h"
#include "telemech/TmEditRow.h"
#include "telemech/TmWriter.h"
#include "telemech/WinRdTm.h"
#include "telemech/WrAutoGrs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The sensor dialog's values as the writers take them when they start.
TmWriteValues dialogValues()
{
    TmWriteValues v;
    const TfTM* w = TmDialogWindow();
    // With no dialog open the writers get default-constructed values.
    if (!w)
        return v;
    // Captions on two lines name the field on one in a message.
    const auto label = [w](const QWidget* field) {
        const QLabel* l = w->EditLabel(field);
        return l ? l->text().simplified() : QString();
    };
    v.meContTm = w->meContTm->text();
    v.cbWinterSum = w->cbWinterSum->currentText();
    v.chSetTM_IBM = w->chSetTM_IBM->isChecked();
    v.meDataC = w->meDataC->text();
    v.meHour = w->meHour->text();
    v.SG_AnS = w->SG_AnS->toGrid();
    v.SG_AnS_TS = w->SG_AnS_TS->toGrid();
    v.cbCurArc = w->cbCurArc->currentText();
    // Sensors count from 1 in the dialog and from 0 in the arrays.
    for (int n = 1; n <= 8; ++n) {
        v.leCurSens[std::size_t(n - 1)] = w->CurSens(n)->text();
        v.leCurSensLabel[std::size_t(n - 1)] = label(w->CurSens(n));
    }
    v.leSetPass_Adm = w->leSetPass_Adm->text();
    v.leManu = w->leManu->text();
    v.leBran = w->leBran->text();
    v.leEIC = w->leEIC->text();
    v.leKimpW = w->leKimpW->text();
    v.leQmaxW = w->leQmaxW->text();
    v.leQminW = w->leQminW->text();
    v.leMeterW = w->leMeterW->text();
    v.leQtrnW = w->leQtrnW->text();
    v.leQtrsW = w->leQtrsW->text();
    v.leNumMeterW = w->leNumMeterW->text();
    v.seDel = QString::number(w->seDel->value());
    v.cbTypeOutM = w->cbTypeOutM->currentText();
    // These two strings come from the shared setup state, not from a field of the dialog.
    v.TmAnalogString = TmSetup().TmAnalogString;
    v.TmDiscreteString = TmSetup().TmDiscreteString;
    v.wrStrAn_G = w->wrStrAn_G->text();
    v.leManuLabel = label(w->leManu);
    v.leBranLabel = label(w->leBran);
    v.leEICLabel = label(w->leEIC);
    v.lContTm = w->lContTm->text().simplified();
    v.lWinterSum = w->lWinterSum->text().simplified();
    v.lCurArc = w->lCurArc->text().simplified();
    return v;
}

} // namespace

void RegisterTmWriteHooks(const TmLauncherSetter& setLauncher)
{
    TmWriterHooks& h = TmWriterHook();
    h.values = dialogValues;
    h.showWinError = [](bool shown) {
        // The dialog is looked up at each call and not captured, so the hook holds no pointer to a
        // window that has since gone.
        if (TfTM* w = TmDialogWindow())
            w->lWinError->setVisible(shown);
    };
    h.reloadDialog = RestartTmDialogInit;
    // The write hooks are already in place here, so a caller without a launcher setter still gets
    // them.
    if (!setLauncher)
        return;
    // The names are the keys that LaunchWindow() is given, as in TmWriteMachine::finish(), so both
    // ends must change together.
    setLauncher(QStringLiteral("ShowWrAutoGRS"), [](const QVariant& mode) { ShowWrAutoGRS(mode.toInt()); });
    setLauncher(QStringLiteral("ShowWinRd_TM"), [](const QVariant&) { ShowWinRd_TM(); });
}
