/*
 * Shows the group preparation in a window and hands its result to the group report or the group
 * graph. ShowSelectBD() checks period and group first; the window then builds one GroupPreparation
 * from the caller's options, and its tables display that object's models directly. The first
 * showing starts a chain of two one-shot timers: one fills headings, members and slots, the other
 * reads member after member while the gauge moves. Continue appears only when the preparation is
 * ready. A cancel during the reading just raises a flag, and the window closes once the reading
 * loop has returned.
 */
#include "reports/SelectBDWindow.h"

#include "common/TextFile.h"
#include "common/Wait.h"
#include "platform/ModalRunner.h"
#include "reports/GraphModel.h"
#include "reports/GraphWindow.h"
#include "reports/GroupReport.h"
#include "reports/ListReport.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StatReportTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr Tri kAllTable = {"загальна таблиця", "общая таблица", "whole-group table"};
constexpr Tri kByCorrector = {"розбивка по коректорах", "разбивка по корректорам", "split by correctors"};
constexpr Tri kSumDay = {"підсумки за добу", "итоги за сутки", "day totals"};
constexpr Tri kBegin = {"Початок", "Начало", "Begin"};
constexpr Tri kEnd = {"Кінець", "Конец", "End"};

// Single-shot, so a handler runs once per start() and cannot fire again while its own work is
// still going on.
QTimer* oneShot(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}

QTableView* gridView(QWidget* parent, const char* name)
{
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    // A year of slots: the widths follow the first rows, not all of them.
    v->horizontalHeader()->setResizeContentsPrecision(50);
    return v;
}

// Wraps the content in a named frame without margins, so the frame's height is the content's
// height; savePanelHeights() relies on this when it measures the frames.
QFrame* panel(QWidget* parent, const char* name, QWidget* content)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    auto* lay = new QVBoxLayout(f);
    lay->setContentsMargins(0, 0, 0, 0);
    content->setParent(f);
    lay->addWidget(content);
    return f;
}

QString panelFile() { return ProgramPath(QString::fromLatin1(GroupPanelsFileRel)); }

} // namespace

GroupPanelHeights ReadGroupPanelHeights()
{
    GroupPanelHeights h;
    const auto lines = ReadTextLines(panelFile());
    if (!lines)
        return h;
    bool ok = false;
    if (lines->size() >= 1)
        if (const int v = QString(lines->at(0)).remove(u' ').toInt(&ok); ok && v >= 0)
            h.memberList = v;
    if (lines->size() >= 2)
        if (const int v = QString(lines->at(1)).remove(u' ').toInt(&ok); ok && v >= 0)
            h.memberTotals = v;
    return h;
}

bool WriteGroupPanelHeights(const GroupPanelHeights& h)
{
    return WriteTextLines(panelFile(), {QString::number(h.memberList), QString::number(h.memberTotals)});
}

TfSelectBD::TfSelectBD(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("fSelectBD"));
    // Comes before the tables, because they take their models from it. FromCaller() reads the
    // caller's choices here, so these must be settled before the window is constructed. The views
    // do not own the models; m_prep does.
    m_prep = std::make_unique<GroupPreparation>(GroupPreparation::FromCaller());
    auto* root = new QVBoxLayout(this);

    auto* Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* tools = new QHBoxLayout(Panel2);
    tools->setContentsMargins(4, 4, 4, 4);
    SpeedButton1 = new QPushButton(Ui(kChoiceCancel), Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    sbNext = new QPushButton(Ui(kChoiceContinue), Panel2);
    sbNext->setObjectName(QStringLiteral("sbNext"));
    sbNext->hide();
    tools->addWidget(SpeedButton1);
    tools->addWidget(sbNext);

    pReport = new QFrame(Panel2);
    pReport->setObjectName(QStringLiteral("pReport"));
    pReport->setFrameShape(QFrame::StyledPanel);
    auto* options = new QHBoxLayout(pReport);
    rdAllTabl = new QRadioButton(Ui(kAllTable), pReport);
    rdAllTabl->setObjectName(QStringLiteral("rdAllTabl"));
    rdAllTabl->setChecked(true);
    rdCorr = new QRadioButton(Ui(kByCorrector), pReport);
    rdCorr->setObjectName(QStringLiteral("rdCorr"));
    chSumDay = new QCheckBox(Ui(kSumDay), pReport);
    chSumDay->setObjectName(QStringLiteral("chSumDay"));
    options->addWidget(rdAllTabl);
    options->addWidget(rdCorr);
    options->addWidget(chSumDay);
    pReport->hide();
    tools->addWidget(pReport);

    const auto periodEdit = [&](const Tri& caption, const char* name) {
        tools->addWidget(new QLabel(Ui(caption), Panel2));
        auto* e = new QLineEdit(Panel2);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 16);
        tools->addWidget(e);
        return e;
    };
    leBeg = periodEdit(kBegin, "leBeg");
    leEnd = periodEdit(kEnd, "leEnd");
    stepGauge = new QProgressBar(Panel2);
    stepGauge->setObjectName(QStringLiteral("stepGauge"));
    stepGauge->setTextVisible(false);
    tools->addWidget(stepGauge, 1);
    root->addWidget(Panel2);

    panels = new QSplitter(Qt::Vertical, this);
    panels->setObjectName(QStringLiteral("panels"));
    panels->setChildrenCollapsible(false);
    sgSlimArc = gridView(this, "sgSlimArc");
    sgSlimArc->setModel(&m_prep->memberTotals());
    pSlimArc = panel(panels, "pSlimArc", sgSlimArc);
    sgSelCor = gridView(this, "sgSelCor");
    sgSelCor->setModel(&m_prep->memberList());
    pSelGr = panel(panels, "pSelGr", sgSelCor);
    sp_Spec = new QSplitter(Qt::Horizontal, this);
    sp_Spec->setObjectName(QStringLiteral("sp_Spec"));
    sgSelArc = gridView(sp_Spec, "sgSelArc");
    sgSelArc->setModel(&m_prep->slotModel());
    sp_Spec->addWidget(sgSelArc);
    TN_SpecTab = new QTabWidget(sp_Spec);
    TN_SpecTab->setObjectName(QStringLiteral("TN_SpecTab"));
    sp_Spec->addWidget(TN_SpecTab);
    TN_SpecTab->hide();
    pSelArc = panel(panels, "pSelArc", sp_Spec);
    panels->addWidget(pSlimArc);
    panels->addWidget(pSelGr);
    panels->addWidget(pSelArc);
    // Only the slot panel (index 2) has a stretch factor, so extra window height goes to it and
    // the two panels above keep their heights.
    panels->setStretchFactor(2, 1);
    root->addWidget(panels, 1);

    tInit = oneShot(this, "tInit", 50);
    tStepSelG = oneShot(this, "tStepSelG", 5);
    connect(tInit, &QTimer::timeout, this, &TfSelectBD::tInitTimer);
    connect(tStepSelG, &QTimer::timeout, this, &TfSelectBD::tStepSelGTimer);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfSelectBD::SpeedButton1Click);
    connect(sbNext, &QPushButton::clicked, this, &TfSelectBD::sbNextClick);
    // The day-totals box follows the table choice. clicked() comes from the user only, so
    // setChecked() in code does not change what is visible.
    connect(rdAllTabl, &QRadioButton::clicked, this, [this] { chSumDay->show(); });
    connect(rdCorr, &QRadioButton::clicked, this, [this] { chSumDay->hide(); });
    setWindowState(Qt::WindowMaximized);
    resize(1280, 800);
}

TfSelectBD::~TfSelectBD() = default;

void TfSelectBD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events can come more than once, for instance after minimising; heights and preparation
    // belong to the first one only.
    if (m_shown)
        return;
    m_shown = true;
    const GroupPanelHeights h = ReadGroupPanelHeights();
    // The slot panel gets what the other two leave, but at least 100: a height of 800 with 150 and
    // 150 leaves 500, while 400 and 380 would leave 20 and become 100.
    const int rest = std::max(100, height() - h.memberList - h.memberTotals);
    // Screen order, totals above list, which is the reverse of the order in the file.
    panels->setSizes({h.memberTotals, h.memberList, rest});
    tInit->start();
}

void TfSelectBD::tInitTimer()
{
    m_cancel = false;
    const GroupPreparation::Options& o = m_prep->options();
    // The summary fixes the form: the radio buttons vanish with rdAllTabl still checked, and the
    // day totals are ticked. sbNextClick() reads these states even from hidden controls.
    if (o.summary) {
        rdAllTabl->hide();
        rdCorr->hide();
        TN_SpecTab->show();
        sp_Spec->show();
        sp_Spec->setSizes({sp_Spec->width() / 2, sp_Spec->width() / 2});
        chSumDay->setChecked(true);
    }
    if (o.purpose == GroupPurpose::Report) {
        pReport->show();
        chSumDay->setVisible(!o.daily);
    }
    const bool started = m_prep->start();
    setWindowTitle(m_prep->caption());
    // Without a group file the window stays open under its caption, no reading is started and
    // Continue stays hidden, so cancelling is the way out.
    if (!started)
        return;
    leBeg->setText(m_prep->begText());
    leEnd->setText(m_prep->endText());
    for (int n = 1; n <= m_prep->GroupCorrectorCount(); ++n) {
        // Members without a table of their own get no tab; the tab title keeps the member number,
        // so the numbers still match the member list.
        if (GridTextModel* t = m_prep->correctorTable(n)) {
            QTableView* v = gridView(TN_SpecTab, "sgSelArc_n");
            v->setObjectName(QStringLiteral("sgSelArc_%1").arg(n));
            v->setModel(t);
            TN_SpecTab->addTab(v, QString::number(n));
        }
    }
    showGauge();
    fitColumns();
    tStepSelG->start();
}

void TfSelectBD::showGauge()
{
    // A maximum of 0 would turn the bar into a busy indicator, hence at least 1. The value is
    // capped because QProgressBar ignores values beyond its range.
    stepGauge->setMaximum(std::max(1, m_prep->gaugeMax()));
    stepGauge->setValue(std::min(m_prep->gauge(), stepGauge->maximum()));
}

void TfSelectBD::fitColumns()
{
    for (QTableView* v : {sgSlimArc, sgSelCor, sgSelArc})
        v->resizeColumnsToContents();
}

// Reads the members inside one timer call. m_running tells SpeedButton1Click() that run() is still
// on the stack, so the window must not be closed from there; the callback answers false after a
// cancel, and the closing is done here.
void TfSelectBD::tStepSelGTimer()
{
    if (m_prep->Step() != 1)
        return;
    m_running = true;
    m_prep->run([this] {
        showGauge();
        fitColumns();
        // "ОТМЕНА" is seen between members.
        DelayMs(1);
        return !m_cancel;
    });
    m_running = false;
    fitColumns();
    if (m_cancel) {
        done(QDialog::Rejected);
        return;
    }
    // If the machine stopped without a cancel and without becoming ready, Continue stays hidden
    // and nothing can be printed or drawn.
    if (m_prep->ready()) {
        showGauge();
        sbNext->show();
    }
    stepGauge->hide();
}

void TfSelectBD::savePanelHeights() const
{
    WriteGroupPanelHeights({pSelGr->height(), pSlimArc->height()});
}

// In report mode leaving also ends the report run, and m_finished keeps a second press during the
// reading from ending it twice. While run() is active only the flag is set; tStepSelGTimer() then
// closes the window.
void TfSelectBD::SpeedButton1Click()
{
    savePanelHeights();
    if (m_prep->options().purpose == GroupPurpose::Report && !m_finished) {
        m_finished = true;
        FinishReport();
    }
    m_cancel = true;
    if (!m_running)
        done(QDialog::Rejected);
}

// Escape and closing the window arrive here, so they save the heights and end the report just as
// the button does. done() does not call reject(), so there is no recursion.
void TfSelectBD::reject() { SpeedButton1Click(); }

void TfSelectBD::sbNextClick()
{
    savePanelHeights();
    sbNext->hide();
    if (m_prep->options().purpose == GroupPurpose::Report) {
        // The gauge is reused for printing: one unit per slot row, advanced by the callback given
        // to PrintGroupReport().
        stepGauge->setMaximum(std::max(1, m_prep->slotModel().rowCount()));
        stepGauge->setValue(0);
        stepGauge->show();
        ClearGroupTotals();
        PrintStatTitleLine();
        RunSeam(QStringLiteral("WriteGroupTitleLine"));
        GroupReportForm form;
        form.allTable = rdAllTabl->isChecked();
        form.sumDay = chSumDay->isChecked();
        PrintGroupReport(*m_prep, form, [this] { stepGauge->setValue(stepGauge->value() + 1); });
        PrintStatTitleLine();
        // Set before the dialog closes, so that a later cancel does not end the run a second time.
        m_finished = true;
        // The report window's wait window ends the run; without that window it ends here.
        if (RepHooks().startGroupProtocolTimer)
            RepHooks().startGroupProtocolTimer();
        else
            FinishReport();
        done(QDialog::Accepted);
        return;
    }
    const GroupPreparation* prep = m_prep.get();
    // The source holds a bare pointer into this window's preparation. It is set just for the
    // ShowGraphWindow() call and cleared before the dialog ends, so it cannot outlive m_prep.
    SetGroupSlotSource([prep] { return prep->graphRows(); });
    ShowGraphWindow(this);
    SetGroupSlotSource({});
    done(QDialog::Accepted);
}

void ShowSelectBD(int purpose, QWidget* owner)
{
    // Stored first, since the group check looks at a different form for each purpose: 0 is the
    // graph, 1 the report, as in GroupPurpose.
    St().SelectBDMode = std::uint8_t(purpose);
    // Also fills the period that the window's options are taken from, so it must precede the
    // construction. On either failure no window opens that could end the run, so the report file
    // is closed here.
    if (!ReadGroupPeriod()) {
        ErrorBox(Ui(kChoicePeriodError));
        CloseReportFile();
        return;
    }
    if (!GroupChosen()) {
        ErrorBox(Tx(StatReportTexts, StatReportRow::NoGroup));
        CloseReportFile();
        return;
    }
    TfSelectBD window(owner);
    RunModal(window);
}
