/*
 * Lets the user pick up to three archives with a record range for each and reads them from the
 * controller in turn. The first timer tick loads the saved choices and opens the controller's
 * file. Start checks the ranges, copies them to m_first and m_last and begins at stage 0;
 * RunArchiveStage then starts the next ticked archive. A polling timer waits for the engine to
 * finish each one before moving m_stage on. Closing saves the choices and closes the file.
 */
#include "telemech/RdArcYM.h"

#include "common/NumConv.h"
#include "link/ModuleWindows.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbArchive.h"
#include "telemech/MbEngine.h"
#include "telemech/SornTmC.h"
#include "telemech/SornTmCTexts.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Stages of a run; stage 2, the service area, is not read.
enum Stage : int { Operational = 0, Interventions = 1, Alarms = 3, StageCount = 4 };

// The highest record or page each area holds.
constexpr std::int64_t kAreaLast[StageCount] = {kYmcOperRecords - 1, kYmcChgRecords - 1, 0, kYmcAlarmPages - 1};

// Returns the widget with its own type, so it can be created, named and assigned in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

TfRdArcYM::TfRdArcYM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fRdArcYM"));
    setWindowTitle(YmcText(YmcRow::ArcWindow));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* lay = new QGridLayout;
    lay->setHorizontalSpacing(8);
    // The table holds addresses of the class's pointer fields, so the loop below both creates the
    // widgets and fills those fields.
    struct Row {
        QCheckBox** box;
        const char* boxName;
        YmcRow caption;
        QLabel** firstLabel;
        const char* firstLabelName;
        QLineEdit** first;
        const char* firstName;
        QLabel** lastLabel;
        const char* lastLabelName;
        QLineEdit** last;
        const char* lastName;
    };
    const Row rows[] = {
        {&cbArcCur, "cbArcCur", YmcRow::ArcCurBox, &lCurStart, "lCurStart", &eArcCur_Start, "eArcCur_Start",
         &lCurStop, "lCurStop", &eArcCur_Stop, "eArcCur_Stop"},
        {&chArcChg, "chArcChg", YmcRow::ArcChgBox, &lChgStart, "lChgStart", &eArcChg_Start, "eArcChg_Start",
         &lChgStop, "lChgStop", &eArcChg_Stop, "eArcChg_Stop"},
        {&cbArcAlarm, "cbArcAlarm", YmcRow::ArcAlarmBox, &lAlStart, "lAlStart", &eArcAl_Start, "eArcAl_Start",
         &lAlStop, "lAlStop", &eArcAl_Stop, "eArcAl_Stop"},
    };
    const int editWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16;
    int r = 0;
    for (const Row& row : rows) {
        *row.box = named(new QCheckBox(YmcText(row.caption), this), row.boxName);
        *row.firstLabel = named(new QLabel(YmcText(YmcRow::ArcFirst), this), row.firstLabelName);
        *row.first = named(new QLineEdit(this), row.firstName);
        *row.lastLabel = named(new QLabel(YmcText(YmcRow::ArcLast), this), row.lastLabelName);
        *row.last = named(new QLineEdit(this), row.lastName);
        (*row.first)->setFixedWidth(editWidth);
        (*row.last)->setFixedWidth(editWidth);
        lay->addWidget(*row.box, r, 0);
        lay->addWidget(*row.firstLabel, r, 1);
        lay->addWidget(*row.first, r, 2);
        lay->addWidget(*row.lastLabel, r, 3);
        lay->addWidget(*row.last, r, 4);
        ++r;
    }
    lay->setColumnStretch(0, 1);
    outer->addLayout(lay);

    bStart = named(new QPushButton(YmcText(YmcRow::ArcStart), this), "bStart");
    bExit = named(new QPushButton(YmcText(YmcRow::MenuExit), this), "bExit");
    // Enter in a range edit starts nothing by itself.
    for (QPushButton* b : {bStart, bExit}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bStart);
    buttons->addSpacing(16);
    buttons->addWidget(bExit);
    buttons->addStretch(1);
    outer->addSpacing(6);
    outer->addLayout(buttons);
    // Defaults stand in the widgets until tInitTimer loads the saved choices. m_settingsShown is
    // still false, so closing before then does not save them.
    showSettings(ArcYmcSettings{});

    connect(bStart, &QPushButton::clicked, this, &TfRdArcYM::bStartClick);
    connect(bExit, &QPushButton::clicked, this, &TfRdArcYM::bExitClick);
    tInit = ModuleWindowTimer(this, "tInit", 100);
    tRdArcYM = ModuleWindowTimer(this, "tRdArcYM", 50);
    connect(tInit, &QTimer::timeout, this, &TfRdArcYM::tInitTimer);
    connect(tRdArcYM, &QTimer::timeout, this, &TfRdArcYM::tRdArcYMTimer);
    tInit->start();
}

TfRdArcYM::~TfRdArcYM() { FormClose(); }

void TfRdArcYM::showSettings(const ArcYmcSettings& s)
{
    cbArcCur->setChecked(s.operational);
    chArcChg->setChecked(s.interventions);
    cbArcAlarm->setChecked(s.alarms);
    eArcCur_Start->setText(s.curStart);
    eArcCur_Stop->setText(s.curStop);
    eArcChg_Start->setText(s.chgStart);
    eArcChg_Stop->setText(s.chgStop);
    eArcAl_Start->setText(s.alStart);
    eArcAl_Stop->setText(s.alStop);
}

// The reverse of showSettings. A new setting has to be added to both, or it would be lost between
// loading and saving.
ArcYmcSettings TfRdArcYM::settings() const
{
    ArcYmcSettings s;
    s.operational = cbArcCur->isChecked();
    s.interventions = chArcChg->isChecked();
    s.alarms = cbArcAlarm->isChecked();
    s.curStart = eArcCur_Start->text();
    s.curStop = eArcCur_Stop->text();
    s.chgStart = eArcChg_Start->text();
    s.chgStop = eArcChg_Stop->text();
    s.alStart = eArcAl_Start->text();
    s.alStop = eArcAl_Stop->text();
    return s;
}

void TfRdArcYM::tInitTimer()
{
    tInit->stop();
    move(St().WinLeft, 0);
    showSettings(LoadArcYmcSettings());
    // Set after the loaded choices are in the widgets, because from here on FormClose writes the
    // widgets back.
    m_settingsShown = true;
    // The archive file is named by the serial number: none read, nothing to do.
    if (YmcView().eSerNum.trimmed() == QLatin1String("X")) {
        done(QDialog::Rejected);
        return;
    }
    if (OpenOrCreateControllerFile(ControllerFileName()))
        StartFileRead();
}

// Checks the three rows before any read starts. Ranges are stored by stage number, not by row: the
// alarm range, third in the table, goes to index 3 and index 2 stays unused.
void TfRdArcYM::bStartClick()
{
    struct Range {
        Stage stage;
        const QCheckBox* box;
        const QLineEdit* first;
        const QLineEdit* last;
    };
    const Range ranges[] = {{Operational, cbArcCur, eArcCur_Start, eArcCur_Stop},
                            {Interventions, chArcChg, eArcChg_Start, eArcChg_Stop},
                            {Alarms, cbArcAlarm, eArcAl_Start, eArcAl_Stop}};
    // A number past its area would be asked of the controller and stored in
    // the next area's slots of the file: it is refused before anything goes out.
    for (const Range& range : ranges) {
        // The numbers are compared as 64-bit values before they are narrowed. As a 32-bit unsigned
        // value 4294967296 would become 0 and pass the check.
        const qint64 first = StrToInt64Def0(range.first->text());
        const qint64 last = StrToInt64Def0(range.last->text());
        const qint64 top = kAreaLast[range.stage];
        if (range.box->isChecked() && (first < 0 || first > top || last < 0 || last > top)) {
            ErrorBox(YmcText(YmcRow::SetError) + range.box->text() + u'"');
            return;
        }
        // Read from the start on, a reversed range would end after its first record.
        if (range.box->isChecked() && first > last) {
            ErrorBox(YmcText(YmcRow::ReversedRange) + range.box->text() + u'"');
            return;
        }
        // An unticked row skips the checks and may hold anything, so it is clamped: -1 becomes 0
        // instead of wrapping to 4294967295. A box ticked during the run is then still read within
        // its area.
        m_first[range.stage] = std::uint32_t(std::clamp<qint64>(first, 0, top));
        m_last[range.stage] = std::uint32_t(std::clamp<qint64>(last, 0, top));
    }
    // A stop left from an earlier run would otherwise end this one after its first stage.
    St().MbStopReq = false;
    m_stage = Operational;
    if (!RunArchiveStage()) {
        ErrorBox(YmcText(YmcRow::NoTasks));
        return;
    }
    tRdArcYM->start();
}

// Leaves m_stage on the archive it started. With just the alarms ticked it steps from 0 over 1 and
// 2 and starts at 3; with nothing ticked it reaches 4 and returns false.
bool TfRdArcYM::RunArchiveStage()
{
    bool started = false;
    while (!started && m_stage < StageCount) {
        switch (m_stage) {
        case Operational:
            // The assignment is meant: the box's state becomes the result and also decides whether
            // the read is started.
            if ((started = cbArcCur->isChecked()))
                StartArchiveRead(0, 1, m_first[Operational], m_last[Operational]);
            break;
        case Interventions:
            if ((started = chArcChg->isChecked()))
                StartArchiveRead(1, 1, m_first[Interventions], m_last[Interventions]);
            break;
        case Alarms:
            if ((started = cbArcAlarm->isChecked()))
                StartMemoryRead(m_first[Alarms], m_last[Alarms]);
            break;
        default:
            break;
        }
        if (!started)
            ++m_stage;
    }
    return started;
}

void TfRdArcYM::tRdArcYMTimer()
{
    tRdArcYM->stop();
    const ProgramState& st = St();
    // The engine is still busy with the current archive, so look again on the next tick.
    if (st.RxToModbusCtrl) {
        tRdArcYM->start();
        return;
    }
    // A stage that failed or was stopped ends the whole run.
    if (st.MbStatus != MbSt::None || st.MbStopReq)
        return;
    // Steps past the finished archive; without this RunArchiveStage would start the same one
    // again.
    ++m_stage;
    // When no ticked archive is left the timer stays stopped and the window stays open, ready for
    // another start.
    if (RunArchiveStage())
        tRdArcYM->start();
}

void TfRdArcYM::bExitClick() { done(QDialog::Rejected); }

void TfRdArcYM::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TfRdArcYM::FormClose()
{
    // done() and the destructor both call this; the flag keeps the settings from being saved and
    // the file from being closed twice.
    if (m_closed)
        return;
    m_closed = true;
    tInit->stop();
    tRdArcYM->stop();
    // Closed before its start: the file keeps the choices it holds.
    if (m_settingsShown)
        SaveArcYmcSettings(settings());
    CloseControllerFile();
}

void ShowControllerArchives()
{
    // The window lives on the stack for the length of the modal run. Its parent is null when no
    // controller window is open.
    TfRdArcYM win(SornTmCWindow());
    RunModal(win);
}
