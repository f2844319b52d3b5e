/*
 * Runs the dialog that starts a SIM-number job in the module and prints the reports that come
 * back. Start turns the chosen slot, mode, operator and text into a request, hands over to
 * ShowSetQNS and then looks at St().RxToSimWriter to see whether a job was taken. Replies arrive
 * by another path: StartSimReplyTimer starts tRd_RS of the open window, and its tick parses
 * St().ModRxBuf into coloured lines. A report that ends the job gives Start back. The reply flags
 * in ProgramState are set when the window initialises and cleared in done().
 */
#include "link/WrSimPhForm.h"

#include "common/Clock.h"
#include "common/Win1251.h"
#include "link/ColoredLine.h"
#include "link/ModuleSequence.h"
#include "link/ModuleWindows.h"
#include "link/SetQnsForm.h"
#include "link/SimNumberJob.h"
#include "link/SimTexts.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {
// The window StartSimReplyTimer acts on. It is set by the constructor and reset by the destructor,
// so it is null while no such window exists.
TfWrSIM_Ph* g_open = nullptr;

// By AddSimLine kind.
const std::array<QColor, 5> LineColours = {QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0xFF),
                                           QColor(0x00, 0x80, 0x00), QColor(0xFF, 0x00, 0x00),
                                           QColor(0x80, 0x00, 0x00)};

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString timeText() { return NowTime().toString(QStringLiteral("HH:mm:ss")); }
} // namespace

TfWrSIM_Ph::TfWrSIM_Ph(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWrSIM_Ph"));
    // CustomizeWindowHint with only the title hint drops the close button; the ways out are bExit
    // and Esc, and both end in done().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pComand = named(new QFrame(this), "pComand");
    pComand->setFrameShape(QFrame::StyledPanel);
    bStartWrPh = named(new QPushButton(pComand), "bStartWrPh");
    bExit = named(new QPushButton(pComand), "bExit");
    rbSIM_Slot1 = named(new QRadioButton(QStringLiteral("SIM -1"), pComand), "rbSIM_Slot1");
    rbSIM_Slot2 = named(new QRadioButton(QStringLiteral("SIM-2"), pComand), "rbSIM_Slot2");
    rbSIM_Slot1->setChecked(true);
    Label1 = named(new QLabel(pComand), "Label1");
    cbCountry = named(new QComboBox(pComand), "cbCountry");
    // The item's index is later compared with the SimMode constants and sent as the job's mode, so
    // the order of SimModeItems has to agree with those constants.
    for (const char* item : SimModeItems)
        cbCountry->addItem(QString::fromLatin1(item));
    lOper = named(new QLabel(pComand), "lOper");
    cbOper = named(new QComboBox(pComand), "cbOper");
    cbOper->setMinimumContentsLength(10);
    leEditLabel = named(new QLabel(pComand), "leEditLabel");
    leEdit = named(new QLineEdit(pComand), "leEdit");
    leEdit->setMinimumWidth(160);
    leEditLabel->setBuddy(leEdit);
    leEditLabel->hide();
    leEdit->hide();
    lTM = named(new QLabel(pComand), "lTM");
    stTime = named(new QLabel(QStringLiteral("000"), pComand), "stTime");
    stTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont bold = stTime->font();
    bold.setBold(true);
    stTime->setFont(bold);
    QPalette navy = stTime->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    stTime->setPalette(navy);
    // Room for five digits, because m_seconds is 16 bits wide and can reach 65535.
    stTime->setMinimumWidth(stTime->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    stTime->setAlignment(Qt::AlignCenter);
    lTMs = named(new QLabel(pComand), "lTMs");
    showCounter(false);

    auto* grid = new QGridLayout(pComand);
    grid->addWidget(bStartWrPh, 0, 0);
    grid->addWidget(bExit, 1, 0);
    grid->addWidget(rbSIM_Slot1, 0, 1);
    grid->addWidget(rbSIM_Slot2, 1, 1);
    grid->addWidget(Label1, 0, 2);
    grid->addWidget(cbCountry, 1, 2);
    grid->addWidget(lOper, 0, 3);
    grid->addWidget(cbOper, 1, 3);
    grid->addWidget(leEditLabel, 0, 4);
    grid->addWidget(leEdit, 1, 4);
    auto* counter = new QHBoxLayout;
    counter->addWidget(stTime);
    counter->addWidget(lTMs);
    counter->addStretch(1);
    grid->addWidget(lTM, 0, 5);
    grid->addLayout(counter, 1, 5);
    grid->setColumnStretch(6, 1);

    reWin = named(new QTextEdit(this), "reWin");
    reWin->setReadOnly(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pComand);
    lay->addWidget(reWin, 1);
    resize(900, 420);

    tInit = ModuleWindowTimer(this, "tInit", 50, true);
    connect(tInit, &QTimer::timeout, this, &TfWrSIM_Ph::tInitTimer);
    tRd_RS = ModuleWindowTimer(this, "tRd_RS", 5);
    connect(tRd_RS, &QTimer::timeout, this, &TfWrSIM_Ph::ParseSimAnswer);
    tStepWr = ModuleWindowTimer(this, "tStepWr", 1000);
    connect(tStepWr, &QTimer::timeout, this, &TfWrSIM_Ph::tStepWrTimer);
    connect(bStartWrPh, &QPushButton::clicked, this, &TfWrSIM_Ph::bStartWrPhClick);
    connect(bExit, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // changes a combo box has to call FillOperatorList itself. A new mode reloads the operators; a
    // new operator just changes the code shown.
    connect(cbCountry, &QComboBox::activated, this, [this] { FillOperatorList(true); });
    connect(cbOper, &QComboBox::activated, this, [this] { FillOperatorList(false); });
    g_open = this;
    tInit->start();
}

TfWrSIM_Ph::~TfWrSIM_Ph()
{
    // The comparison matters if a second window was built meanwhile: destroying the older one must
    // not unregister the newer.
    if (g_open == this)
        g_open = nullptr;
}

void TfWrSIM_Ph::tInitTimer()
{
    tInit->stop();
    ShowSimCaptions();
    move(0, 0);
    ProgramState& st = St();
    // Both flags are put in a known state before Start can be used: replies are wanted from now
    // on, but no job is running yet.
    st.RxToSimWriter = false;
    st.SimReplyWanted = true;
    // Region 1 preselects the Ua operators, any other value the Ru ones. The call after it fills
    // the operator list, which the index change alone would not do.
    cbCountry->setCurrentIndex(st.RegionVariant == 1 ? SimMode::Ua : SimMode::Ru);
    FillOperatorList(true);
}

void TfWrSIM_Ph::ShowSimCaptions()
{
    setWindowTitle(SimText(SimRow::Caption));
    bStartWrPh->setText(SimText(SimRow::Start));
    bExit->setText(SimText(SimRow::Exit));
    lTM->setText(SimText(SimRow::RecordingTime));
    lTMs->setText(SimText(SimRow::Seconds));
    Label1->setText(SimText(SimRow::Mode));
    lOper->setText(SimText(SimRow::Operator));
}

// In the Ua and Ru modes leEdit is locked and shows the chosen operator's code; in the other modes
// the operator list is hidden and leEdit is emptied for typing. With refill the list is loaded
// again and its first operator chosen, without it the user's choice stands.
void TfWrSIM_Ph::FillOperatorList(bool refill)
{
    const int mode = cbCountry->currentIndex();
    const bool byOperator = mode == SimMode::Ua || mode == SimMode::Ru;
    cbOper->setVisible(byOperator);
    lOper->setVisible(byOperator);
    leEditLabel->show();
    leEdit->show();
    leEdit->setEnabled(!byOperator);
    leEditLabel->setText(SimText(mode == SimMode::Number ? SimRow::SimNumber : SimRow::UssdCode));
    if (!byOperator) {
        leEdit->clear();
        return;
    }
    const QList<SimOperator> operators = SimOperators(mode);
    if (refill) {
        cbOper->clear();
        for (const SimOperator& o : operators)
            cbOper->addItem(o.name);
        cbOper->setCurrentIndex(0);
    }
    const int i = cbOper->currentIndex();
    // The index is -1 when the mode has no operators; the text is then empty instead of a read
    // outside the list.
    leEdit->setText(i >= 0 && i < operators.size() ? operators.at(i).code : QString());
}

void TfWrSIM_Ph::bStartWrPhClick()
{
    AddSimLine(4, SimText(SimRow::StartLine) + (rbSIM_Slot1->isChecked() ? QStringLiteral("SIM-1") : QStringLiteral("SIM-2")));
    ProgramState& st = St();
    // Cleared before the request goes out, so that a true value found after ShowSetQNS belongs to
    // this job and not to an earlier one.
    st.RxToSimWriter = false;
    // The mode goes out as -1 when the combo box shows no text. The operator index is passed in
    // all modes, even while its list is hidden.
    const SimJobChoice choice{rbSIM_Slot2->isChecked(), cbCountry->currentText().isEmpty() ? -1 : cbCountry->currentIndex(),
                              cbOper->currentIndex(), leEdit->text()};
    // On a refused request the method leaves before the counter starts and before Start is
    // disabled, so the user can correct the input and try again.
    if (!BuildSimNumberRequest(choice)) {
        ErrorBox(SimText(SimRow::ParameterError));
        return;
    }
    m_seconds = 0;
    stTime->setText(QStringLiteral("000"));
    showCounter(true);
    tStepWr->start();
    // Disabled before the request is sent, so a second click cannot start another job. From here
    // either the check below or jobEnded() must enable it again.
    bStartWrPh->setEnabled(false);
    ShowSetQNS(QnsKind::SimNumber, this);
    // The module took no job: nothing will report its end.
    if (!st.RxToSimWriter) {
        bStartWrPh->setEnabled(true);
        tStepWr->stop();
    }
}

void TfWrSIM_Ph::tStepWrTimer()
{
    // Wraps to 0 after 65535. The width of 3 is a minimum: 7 shows as 007, while 1000 keeps its
    // four digits.
    m_seconds = std::uint16_t(m_seconds + 1);
    stTime->setText(QStringLiteral("%1").arg(m_seconds, 3, 10, QLatin1Char('0')));
}

// One run for each start of tRd_RS, since the timer is stopped first; the next batch of replies
// needs StartSimReplyTimer again. The status decides the colour, the lines shown and whether the
// job is over.
void TfWrSIM_Ph::ParseSimAnswer()
{
    tRd_RS->stop();
    SimJobState& job = SimJob();
    for (const SimReport& r : TakeSimReports(St().ModRxBuf)) {
        const QString text = FromCp1251(r.text);
        QStringList lines;
        int kind = 0;
        switch (r.status) {
        case SimStatus::NumberRead:
            kind = 1;
            // Kept in the shared job state because the later NumberWritten report prints it as the
            // number stored.
            job.SimSlotText = text;
            lines << SimText(SimRow::NumberRead) << text;
            break;
        case SimStatus::JobEnded:
            kind = 3;
            lines << text;
            jobEnded();
            break;
        // In Number mode the number written is the one typed in; in the other modes it is the one
        // an earlier NumberRead report left in SimSlotText.
        case SimStatus::NumberWritten:
            kind = 2;
            lines << text
                  << SimText(SimRow::NumberWritten)
                         + (job.SimCountry == SimMode::Number ? job.SimNumberText : job.SimSlotText);
            jobEnded();
            break;
        // Any other status is plain progress: its text is shown in black and the job goes on.
        default:
            lines << text;
            break;
        }
        for (const QString& line : lines)
            AddSimLine(kind, timeText() + QStringLiteral(" : ") + line);
    }
}

void TfWrSIM_Ph::AddSimLine(int kind, const QString& text)
{
    // An unknown kind falls back to black, so kind 7 uses index 0 and at() is not given an index
    // past the table.
    AppendColoredLine(reWin, text, LineColours.at(kind >= 0 && kind < 5 ? kind : 0));
}

void TfWrSIM_Ph::showCounter(bool on)
{
    stTime->setVisible(on);
    lTM->setVisible(on);
    lTMs->setVisible(on);
}

// Leaves m_seconds as it is; the next Start sets it to zero before showing the counter.
void TfWrSIM_Ph::jobEnded()
{
    bStartWrPh->setEnabled(true);
    tStepWr->stop();
    showCounter(false);
}

// Accept, reject, Esc and closing all pass through QDialog::done, which makes this the one place
// to stop the timers and withdraw the reply flags. Both happen before the base call ends the modal
// run.
void TfWrSIM_Ph::done(int r)
{
    tInit->stop();
    tRd_RS->stop();
    tStepWr->stop();
    ProgramState& st = St();
    st.SimReplyWanted = false;
    st.RxToSimWriter = false;
    QDialog::done(r);
}

void ShowWrSIM_Ph(QWidget* owner)
{
    TfWrSIM_Ph win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}

// Calling it again before the tick restarts the interval, so a burst of calls leads to one parse
// after the last of them. Without an open window it does nothing.
void StartSimReplyTimer()
{
    if (g_open)
        g_open->tRd_RS->start();
}
