/*
 * Fills a dialog with two grids that show, bit by bit, the current and the previous state word
 * held in the program state. The constructor builds the empty grids and starts a timer; the
 * timer's handler sets the texts in the interface language, reads the sensor kinds from the
 * correction window and has SostYtmRows turn them and the two words into rows. If the kinds are
 * missing, the dialog reports it and closes itself.
 */
#include "telemech/SostYTM.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/SostYTMRows.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a read-only grid with one column per given width. Scroll bars are switched off, so the
// caller must run fit() to make the whole grid visible.
QTableWidget* grid(QWidget* parent, const char* name, int rows, std::initializer_list<int> widths)
{
    auto* t = new QTableWidget(rows, int(widths.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int c = 0;
    for (int w : widths)
        t->setColumnWidth(c++, w);
    for (int r = 0; r < rows; ++r)
        for (c = 0; c < t->columnCount(); ++c) {
            // Each cell gets its item here, because setRow writes through item(), which is null
            // for a cell that was never filled.
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            t->setItem(r, c, item);
        }
    return t;
}

// Columns keep their drawn widths and grow to their longest text; the grid
// shows whole, without scrolling.
void fit(QTableWidget* t)
{
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c))
            continue;
        const int drawn = t->columnWidth(c);
        t->resizeColumnToContents(c);
        // resizeColumnToContents may also shrink a column, so the drawn width is the lower bound:
        // 91 stays 91 for a text needing 60 and becomes 120 for one needing 120.
        t->setColumnWidth(c, std::max(drawn, t->columnWidth(c)));
    }
    t->setFixedSize(t->horizontalHeader()->length() + 2 * t->frameWidth(),
                    t->horizontalHeader()->sizeHint().height() + t->verticalHeader()->length() +
                        2 * t->frameWidth());
}

// The row must exist and have at least as many columns as there are cells. Hidden columns are
// written too.
void setRow(QTableWidget* t, int row, const SostRow& cells)
{
    for (int c = 0; c < int(cells.size()); ++c)
        t->item(row, c)->setText(cells[std::size_t(c)]);
}

} // namespace

TfSostYTM::TfSostYTM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSostYTM"));
    setWindowTitle(QString::fromUtf8("СОСТОЯНИЕ"));
    auto* lay = new QVBoxLayout(this);
    // Ties the dialog to the size of its contents, so it follows when fit() enlarges the grids
    // later.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    sgAnal = grid(this, "sgAnal", SostAnalogRows, {91, 102, 270, 71, 56});
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // One row more than the sensors, as the grid was drawn; the alarm column
    // is two pixels wide there: discrete sensors have no alarm texts.
    sgDis = grid(this, "sgDis", SostDiscreteSensors + 1, {106, 213, 2, 83, 68});
    sgDis->setColumnHidden(2, true);
    for (QTableWidget* t : {sgAnal, sgDis}) {
        t->setHorizontalHeaderLabels(SostYtmColumnTitles());
        fit(t);
    }
    lay->addWidget(Label1);
    lay->addWidget(sgAnal);
    lay->addWidget(Label2);
    lay->addWidget(sgDis);
    tInit = WindowTimer(this, 50);
    tInit->setObjectName(QStringLiteral("tInit"));
    connect(tInit, &QTimer::timeout, this, &TfSostYTM::tInitTimer);
    tInit->start();
}

void TfSostYTM::tInitTimer()
{
    // Stopped before anything else, so the filling runs once and cannot start again while the
    // error box is open.
    tInit->stop();
    setWindowTitle(SostYtmText(SostText::Caption));
    Label1->setText(SostYtmText(SostText::Analog));
    Label2->setText(SostYtmText(SostText::Discrete));
    const QStringList titles = SostYtmColumnTitles();
    sgAnal->setHorizontalHeaderLabels(titles);
    sgDis->setHorizontalHeaderLabels(titles);
    move(0, 0);
    const QString analog = CorrWin().text(QStringLiteral("lAn_Sens")).trimmed();
    const QString discrete = CorrWin().text(QStringLiteral("lDis_Sens")).trimmed();
    // Both kind strings are needed; with either one blank the grids stay empty and the dialog is
    // rejected.
    if (analog.isEmpty() || discrete.isEmpty()) {
        ErrorBox(SostYtmText(SostText::NoData));
        reject();
        return;
    }
    const ProgramState& st = St();
    const SostRows rows = SostYtmRows(analog, discrete, st.TmStateCurrent, st.TmStatePrevious);
    for (int r = 0; r < SostAnalogRows; ++r)
        setRow(sgAnal, r, rows.analog[std::size_t(r)]);
    // Fills the sensor rows only; the extra last row of sgDis stays blank.
    for (int r = 0; r < SostDiscreteSensors; ++r)
        setRow(sgDis, r, rows.discrete[std::size_t(r)]);
    // Measured again because the alarm and sensor texts can be wider than the titles the
    // constructor fitted.
    fit(sgAnal);
    fit(sgDis);
}

void ShowSostYTM(QWidget* owner)
{
    TfSostYTM win(owner);
    RunCorrModal(win);
}
