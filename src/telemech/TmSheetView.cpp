/*
 * Shows the sheet's grids as read-only tables and connects the telemechanics buttons to their
 * commands. AttachTmSheetView builds the tables, records them in one static Attached object and
 * makes refreshAll the sheet's listener; from then on TmSheet::changed copies the grids from
 * TmWin() into the tables, and nothing is written back. Attaching another window replaces the
 * record, so the former one's tables are no longer refreshed. The button handlers check what their
 * command requires, set the shared state where it is needed, and then send the command or launch
 * the window for it.
 */
#include "telemech/TmSheetView.h"

#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectHooks.h"
#include "classic/ParamMemory.h"
#include "link/SetQnsForm.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/UpTapSteps.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/TmCommands.h"
#include "telemech/TmSheet.h"
#include "telemech/TmView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <vector>

namespace {

// Ties a grid to its spot on the notebook. The grid is a pointer to a TmSheet member, so one loop
// can refresh different grids from TmWin().
struct GridPlace {
    const char* name;
    TmGrid TmSheet::*grid;
    int page;              // notebook page, when not in a panel
    const char* panel;     // the panel that holds it, or nullptr
};

// Pages: 0 analog, 1 discrete, 3 calibration, 5 measurement.
const GridPlace kPlaces[] = {
    {"sgWin_An", &TmSheet::sgWin_An, 0, nullptr},
    {"sgWin_An_TS", &TmSheet::sgWin_An_TS, 0, nullptr},
    {"sgWin_Di", &TmSheet::sgWin_Di, 1, nullptr},
    {"sgCal", &TmSheet::sgCal, 3, nullptr},
    {"sgMassh_Koef", &TmSheet::sgMassh_Koef, 3, "pMassh_Koef"},
    {"sgMetSens_TM", &TmSheet::sgMetSens_TM, 5, "pWinMet_AnSens"},
    {"sgParMetTM", &TmSheet::sgParMetTM, 5, nullptr},
};

// Row 0 and column 0 of a grid are its titles: the table's headers.
void show(QTableWidget* t, const TmGrid& g)
{
    // The titles take one row and one column away: sgCal with 9 × 3 cells becomes a table of 8
    // rows and 2 columns. An empty grid would give −1, hence the lower limit of 0.
    const int rows = std::max(g.rowCount() - 1, 0);
    const int cols = std::max(g.colCount() - 1, 0);
    t->setRowCount(rows);
    t->setColumnCount(cols);
    QStringList top, side;
    for (int c = 1; c <= cols; ++c)
        top << g.cell(0, c);
    for (int r = 1; r <= rows; ++r)
        side << g.cell(r, 0);
    t->setHorizontalHeaderLabels(top);
    t->setVerticalHeaderLabels(side);
    t->setCornerButtonEnabled(false);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            // A fresh table has no items, so they are made on the first show and reused later;
            // setItem hands them to the table, which deletes them.
            QTableWidgetItem* item = t->item(r - 1, c - 1);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                t->setItem(r - 1, c - 1, item);
            }
            item->setText(g.cell(r, c));
        }
    t->resizeColumnsToContents();
    // The whole grid shows without scrolling.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + t->verticalHeader()->length() +
                      2 * t->frameWidth());
    t->setVisible(g.visible);
}

struct Attached {
    // QPointer turns null when the window or a table is destroyed, so refreshAll skips dead tables
    // and a new window at the same address still counts as new.
    QPointer<TCorrect> window;
    std::vector<std::pair<const GridPlace*, QPointer<QTableWidget>>> tables;
};

Attached& attached()
{
    static Attached a;
    return a;
}

void refreshAll()
{
    for (auto& [place, table] : attached().tables)
        if (table)
            show(table, TmWin().*(place->grid));
}

// A name that finds no button is passed over. The window is the connection's context, so the
// handler goes away with it.
void onClick(TCorrect* window, const char* name, const std::function<void()>& fn)
{
    if (auto* b = qobject_cast<QAbstractButton*>(window->widget(QString::fromLatin1(name))))
        QObject::connect(b, &QAbstractButton::clicked, window, fn);
}

void measurementWindow() { LaunchWindow(QStringLiteral("ShowCurMet_TM")); }

void modemStop()
{
    if (!ParamsAreRead()) {
        ErrorBox(CorrText(CorrWindowRow::MsgReadParamsFirst));
        return;
    }
    StopModuleModem();
}

// The coil commands: the frame is sent at once, the measurement window that
// waits for its echo is opened by the sending.
struct CoilButton {
    const char* name;
    std::uint8_t kind;
    bool ProgramState::*route;
    void (*send)();
    bool needsPassword;
};
// Command kinds 3 to 5 follow 1 and 2, which the measurement and volume buttons set in
// connectCommands.
const CoilButton kCoilButtons[] = {
    {"bZeroErP", 3, &ProgramState::RxToTmZeroP, SendZeroPressure, true},
    {"bEraseAllV", 4, &ProgramState::RxToTmErase, SendEraseVolumes, true},
    {"bEraseSost", 5, &ProgramState::RxToTmCtrl, SendResetState, false},
};

// A release of the mouse anywhere over a grid, its titles included.
class ReleaseFilter : public QObject {
public:
    ReleaseFilter(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            m_fn();
        // The event goes on to the table, so selecting cells still works.
        return false;
    }

private:
    std::function<void()> m_fn;
};

void connectCommands(TCorrect* window)
{
    onClick(window, "bMeasur", [window] {
        CorrWin().setVisible(QStringLiteral("bEraseSost"), true);
        if (QWidget* b = window->widget(QStringLiteral("bEraseSost")))
            b->setEnabled(true);
        St().RxToTmCur = false;
        St().TmCmdKind = 1;
        measurementWindow();
    });
    onClick(window, "bRdCurV", [] {
        St().RxToTmArc = false;
        St().TmCmdKind = 2;
        measurementWindow();
    });
    // The handler keeps a reference to the array entry, which is still valid at a later click
    // because kCoilButtons is static.
    for (const CoilButton& c : kCoilButtons)
        onClick(window, c.name, [&c] {
            if (c.needsPassword && !CheckPasswordEntered())
                return;
            // The state is complete before the send, because that call opens the window which
            // waits for the echo.
            ProgramState& st = St();
            st.TmCmdDone = false;
            st.TmCmdKind = c.kind;
            st.*c.route = true;
            c.send();
        });
    onClick(window, "bStopM", modemStop);
    onClick(window, "bStopMod", modemStop);
    onClick(window, "bSostTap", [] {
        if (!CheckValveConfigured())
            return;
        if (!ParamsAreRead()) {
            ErrorBox(CorrText(CorrWindowRow::MsgReadParamsFirst));
            return;
        }
        LaunchWindow(QStringLiteral("ShowUpTap"), ValveMode::ReadState);
    });
    // The flag is captured by value, since the loop variable is gone when the button is clicked.
    for (const bool open : {true, false})
        onClick(window, open ? "bUpTap_On" : "bUpTap_Off", [open] {
            if (!CheckValveConfigured())
                return;
            Valve().ValveStep = 0;
            Valve().ValveWanted = open;
            if (CheckPasswordEntered())
                LaunchWindow(QStringLiteral("ShowUpTap"), open ? ValveMode::Open : ValveMode::Close);
        });
    // The state reset waits for a measurement in the window's life.
    if (QWidget* b = window->widget(QStringLiteral("bEraseSost")))
        b->setEnabled(false);
}

} // namespace

void AttachTmSheetView(TCorrect* window)
{
    Attached& a = attached();
    if (!window || a.window == window)
        return;
    a.window = window;
    a.tables.clear();
    for (const GridPlace& p : kPlaces) {
        QWidget* host = p.panel ? window->widget(QString::fromLatin1(p.panel))
                                : window->TabN_TM->widget(p.page);
        // A grid without a host or a layout gets no table, and TmGridTable returns nullptr for it.
        if (!host || !host->layout())
            continue;
        auto* t = new QTableWidget(host);
        // TmGridTable finds the table by this name.
        t->setObjectName(QString::fromLatin1(p.name));
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Rows of one text line, the same whether the table was shown yet or not.
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // On a page the grids go above its closing stretch.
        auto* box = qobject_cast<QBoxLayout*>(host->layout());
        if (!p.panel && box && box->count() > 0 && box->itemAt(box->count() - 1)->spacerItem())
            box->insertWidget(box->count() - 1, t);
        else
            host->layout()->addWidget(t);
        a.tables.emplace_back(&p, t);
    }
    if (QTableWidget* t = TmGridTable(window, "sgParMetTM")) {
        auto* filter = new ReleaseFilter(t, [] { LaunchWindow(QStringLiteral("ShowSostYTM")); });
        // Mouse events reach a scroll area's viewport, and both headers are views with viewports
        // of their own, so the filter goes on all three.
        QAbstractItemView* parts[] = {t, t->horizontalHeader(), t->verticalHeader()};
        for (QAbstractItemView* part : parts)
            part->viewport()->installEventFilter(filter);
    }
    connectCommands(window);
    // The first refresh is called by hand, as the grids may have been filled before the listener
    // was set.
    TmWin().listener = refreshAll;
    refreshAll();
}

QTableWidget* TmGridTable(TCorrect* window, const char* gridName)
{
    return window ? window->findChild<QTableWidget*>(QString::fromLatin1(gridName)) : nullptr;
}
