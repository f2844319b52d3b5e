/*
 * Lets the user choose the number of days and starts the selective read with it. The constructor
 * builds the dialog, a one-shot timer fills in the dates, and each change of the day count
 * recomputes the start date. On confirmation the shown texts and N are copied to Sel(), from which
 * the page plan is later made, and the read window runs modally for the selective request. The
 * mode flags must be set before that call, since the read works from them.
 */
#include "classic/SelectiveWindow.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "classic/RdWrCor.h"
#include "classic/ReadTasks.h"
#include "classic/SelectiveRead.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// Two characters, so that a typed value outside 1..40 can be set back to 1.
constexpr int SpinTypedMax = 99;

// The selective read's gauge and box are the read window's.
void attachReadWindow()
{
    // Each function looks the read window up when it is called instead of keeping a pointer, so a
    // call while there is no window does nothing.
    SelectiveReadView& v = SelView();
    v.setGaugeMax = [](int n) {
        // A Qt progress bar with minimum and maximum both 0 turns into a busy indicator, hence at
        // least 1.
        if (TRdWrCor* w = RdWrCor())
            w->Gauge1->setMaximum(std::max(n, 1));
    };
    v.setGaugeProgress = [](int n) {
        // QProgressBar ignores a value outside its range, so a larger count is cut to the maximum
        // and the bar still fills.
        if (TRdWrCor* w = RdWrCor())
            w->Gauge1->setValue(std::min(n, w->Gauge1->maximum()));
    };
    v.setReadUntilEmpty = [](bool on) {
        if (TRdWrCor* w = RdWrCor())
            w->CheckBox1->setChecked(on);
    };
}
} // namespace

TSelecRd::TSelecRd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelecRd"));
    setWindowTitle(QStringLiteral("ВЫБОРОЧНОЕ ЧТЕНИЕ"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("НАЧАЛО"), this);
    Label2 = new QLabel(QStringLiteral("КОНЕЦ"), this);
    Label3 = new QLabel(QStringLiteral("Кол-во дней"), this);
    StaticText3 = new QLabel(this);
    StaticText1 = new QLabel(this);
    StaticText2 = new QLabel(this);
    // Hidden, yet its text is used: it becomes TimeText, the end time from which the number of
    // hourly records is counted.
    StaticText2->setVisible(false);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range is wider than the permitted days on purpose; SpinEdit1Change does the narrowing.
    SpinEdit1->setRange(0, SpinTypedMax);
    SpinEdit1->setValue(1);
    BitBtn2 = new QPushButton(QStringLiteral("ДА"), this);
    BitBtn1 = new QPushButton(QStringLiteral("НЕТ"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(StaticText3, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(StaticText1, 1, 1);
    grid->addWidget(StaticText2, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(SpinEdit1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 3, 0, 1, 3);

    Timer1 = WindowTimer(this, 200);
    connect(Timer1, &QTimer::timeout, this, &TSelecRd::Timer1Timer);
    Timer1->start();
    // Connected after the initial value is set, so building the dialog does not run the slot.
    connect(SpinEdit1, &QSpinBox::textChanged, this, &TSelecRd::SpinEdit1Change);
    connect(BitBtn2, &QPushButton::clicked, this, &TSelecRd::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelecRd::Timer1Timer()
{
    // Stopped at once so that the dates are taken a single time and do not move while the user is
    // choosing.
    Timer1->stop();
    StaticText1->setText(NowDate().toString(QStringLiteral("dd.MM.yyyy")));
    StaticText2->setText(NowTime().toString(QStringLiteral("HH:mm")));
    showStartDate();
}

void TSelecRd::showStartDate()
{
    // The day count can change before the timer has filled in the end date; today's date then
    // stands in. Otherwise the start is counted from the date shown, so both ends of the period
    // agree.
    const QString today = StaticText1->text().isEmpty() ? NowDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                        : StaticText1->text();
    StaticText3->setText(DateMinusDays(today, std::uint8_t(SpinEdit1->value())));
}

void TSelecRd::SpinEdit1Change()
{
    const QString text = SpinEdit1->cleanText();
    const int n = SelectiveDaysFromText(text);
    // Typing 41 gives n = 1, the texts differ and the box is set to 1; typing 7 gives the same
    // text and goes straight on to the date.
    if (text.trimmed() != QString::number(n)) {
        SpinEdit1->setValue(n);   // comes back here with a good value
        return;
    }
    showStartDate();
}

void TSelecRd::BitBtn2Click()
{
    ProgramState& st = St();
    // Comes before the new period and flags are stored, so that what is written below is what the
    // read finds.
    ResetCorrectWindow();
    SelectiveState& s = Sel();
    s.StartDateText = StaticText3->text();
    s.EndDateText = StaticText1->text();
    s.TimeText = StaticText2->text();
    s.SelectiveDays = std::uint16_t(SelectiveDaysFromText(SpinEdit1->cleanText()));
    attachReadWindow();
    TRdWrCor* w = RdWrCor();
    if (w)
        w->CheckBox1->setChecked(false);   // the rings must not stop at empty records
    // Set apart from the box because the state must be off even when there is no read window.
    Corr().ReadUntilEmpty = false;
    st.SelectiveRead = true;
    st.SelReadDone = false;
    if (w) {
        w->Gauge1->setValue(0);
        w->SetReadButtonsIdle();
        // The request kind and title have to be in place before RunCorrModal shows the window and
        // the read can begin.
        Corr().ReadItemFirst = SelectiveRequest;
        w->ShowTitle(SelectiveRequest);
        RunCorrModal(*w);
    }
    accept();
}

void ShowSelecRd(QWidget* owner)
{
    // The dialog lives on the stack, so RunCorrModal must not return before it is closed.
    TSelecRd dlg(owner);
    RunCorrModal(dlg);
}
