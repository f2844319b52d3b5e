// The sensor dialog's eight-sensor grid: its titles, and the settings
// template (*.tmg) of the dialog's values.

#include "telemech/TmDialog.h"
#include "telemech/TmEditors.h"
#include "telemech/TmView.h"
#include "telemech/TmgFile.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The scalar slots are fixed by position: 0 to 2 are contract hour, winter/summer and archive
// mode, then sensor n goes to slot n + 2, so sensor 1 is in slot 3 and sensor 8 in slot 10.
// putDialogValues must keep the same order.
TmgValues dialogValues(const TfTM& d)
{
    TmgValues v;
    v.scalars[0] = d.meContTm->text();
    v.scalars[1] = d.cbWinterSum->currentText();
    v.scalars[2] = d.cbCurArc->currentText();
    for (int n = 1; n <= 8; ++n)
        v.scalars[std::size_t(n + 2)] = d.CurSens(n)->text();
    v.grid = d.SG_AnS_TS->toGrid();
    return v;
}

void putDialogValues(TfTM& d, const TmgValues& v)
{
    d.meContTm->setText(v.scalars[0]);
    SetComboText(d.cbWinterSum, v.scalars[1]);
    SetComboText(d.cbCurArc, v.scalars[2]);
    for (int n = 1; n <= 8; ++n)
        d.CurSens(n)->setText(v.scalars[std::size_t(n + 2)]);
    d.SG_AnS_TS->copyData(v.grid);
}

} // namespace

void SetTmasDialogGridHeaders()
{
    TfTM* d = TmDialogWindow();
    if (!d)
        return;
    TmStringGrid* g = d->SG_AnS_TS;
    const QStringList titles = TmasGridTitles();
    // Bounded by both sizes, so a title list and a grid of different widths do no harm.
    for (int c = 0; c < titles.size() && c < g->columnCount(); ++c)
        g->setCell(0, c, titles[c]);
    for (int r = 1; r < g->rowCount(); ++r)
        g->setCell(r, 0, QString::number(r));
    // Comes last because the fit has to see the titles and row numbers just set.
    g->fitToContents();
}

void SaveTmasDialogTemplate(TfTM& dialog) { SaveTmgTemplate(&dialog, dialogValues(dialog)); }

void LoadTmasDialogTemplate(TfTM& dialog)
{
    // The load starts from the dialog's present values, so an entry it leaves untouched goes back
    // into the dialog unchanged.
    TmgValues v = dialogValues(dialog);
    if (LoadTmgTemplate(&dialog, v))
        putDialogValues(dialog, v);
}
