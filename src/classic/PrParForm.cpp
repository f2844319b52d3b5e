/*
 * Drives the dialog that programs a saved parameter set into a corrector. A short timer after
 * showing fills the fields from the corrector window and, with the database in use, from a
 * directory record. The password button starts a poll that enables writing at access level 3; the
 * write button keeps the model and the inputs and goes on to the identification window. The
 * startParamSetWrite hook then starts step 0, and from there runStep and Timer_WrPar take turns
 * until the last step closes the window. The step number and the texts to program are shared
 * through PrPar(), so the step logic never touches the widgets.
 */
#include "classic/PrParForm.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamTable.h"
#include "classic/PrPar.h"
#include "classic/VersRSForm.h"
#include "common/Clock.h"
#include "common/StrUtil.h"
#include "link/LinkHooks.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }

constexpr const char* kTypes[] = {
    "ЗЕПТ-1.01", "ЗЕПТ-1.02Р", "ЗЕПТ-1.02РВ", "ЗЕПТ-2.01Р", "СОРН-1.01", "СОРН-1.02",
    "СОРН-2.01", "СОРН-2.02",  "ФЗЛ-1.01",    "ФЗЛ-1.02",   "Гось-1.01", "Гось-1.02",
};

PrParDirectoryHooks& dir() { return CorrHook().prParDirectory; }

QLineEdit* labeled(QGridLayout* grid, int row, const char* caption, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    grid->addWidget(new QLabel(u(caption), parent), row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

// The corrector window names its corrector by six digits once one is read.
bool windowHasCorrector()
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(StripSpaces(CorrWin().text(QStringLiteral("StaticText1")))).hasMatch();
}
} // namespace

TfPrPar::TfPrPar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPrPar"));
    setWindowTitle(u("Программирование парам.  из ранее сохраненного файла"));

    auto* root = new QVBoxLayout(this);
    Panel_Dir = new QFrame(this);
    Panel_Dir->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* dirLay = new QGridLayout(Panel_Dir);
    kTypeZept = new QLabel(Panel_Dir);
    kSerialNum = new QLabel(Panel_Dir);
    dirLay->addWidget(kTypeZept, 0, 0, 1, 2);
    dirLay->addWidget(kSerialNum, 0, 2, 1, 2);
    const char* navText[4] = {"|<", "<", ">", ">|"};
    // The index doubles as the operation code handed to the directory's navigate hook: 0 first, 1
    // prior, 2 next, 3 last.
    for (int i = 0; i < 4; ++i) {
        Nav[i] = new QPushButton(QLatin1String(navText[i]), Panel_Dir);
        dirLay->addWidget(Nav[i], 1, i);
        connect(Nav[i], &QPushButton::clicked, this, [this, i] { NavClick(i); });
    }
    CheckBox_Type = new QCheckBox(u("тип кор."), Panel_Dir);
    ComboBox_Type = new QComboBox(Panel_Dir);
    ComboBox_Type->setEditable(true);
    for (const char* t : kTypes)
        ComboBox_Type->addItem(u(t));
    // Filling an empty combo box selects its first item, so the text is cleared to start without a
    // type. The filter signals are connected further down, so this starts no refresh.
    ComboBox_Type->setEditText(QString());
    CheckBox_Serial = new QCheckBox(u("сер.№"), Panel_Dir);
    Edit_Serial = new QLineEdit(Panel_Dir);
    dirLay->addWidget(CheckBox_Type, 2, 0);
    dirLay->addWidget(ComboBox_Type, 2, 1, 1, 3);
    dirLay->addWidget(CheckBox_Serial, 3, 0);
    dirLay->addWidget(Edit_Serial, 3, 1, 1, 3);
    Panel_Dir->hide();
    root->addWidget(Panel_Dir);

    auto* fields = new QGridLayout;
    LabeledEdit_Meter = labeled(fields, 0, "Показания счетчика", this);
    LabeledEdit_VsumStd = labeled(fields, 1, "Vстд.ОБЩИЙ(м.куб)", this);
    MaskEdit_Date = labeled(fields, 2, "Дата", this);
    // With an input mask text() drops the blanks but keeps the separators, so a cleared date reads
    // as ".." and not as an empty string.
    MaskEdit_Date->setInputMask(QStringLiteral("99.99.99;_"));
    MaskEdit_Time = labeled(fields, 3, "Время", this);
    MaskEdit_Time->setInputMask(QStringLiteral("99:99;_"));
    LabeledEdit_Parol = labeled(fields, 4, "Пароль конфигуратора", this);
    LabeledEdit_Parol->setEchoMode(QLineEdit::Password);
    LabeledEdit_Parol->setText(ConfiguratorPasswordDefault());
    root->addLayout(fields);

    Label_NameParam = new QLabel(this);
    Label_NameParam->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label_NameParam->setMinimumWidth(360);
    root->addWidget(Label_NameParam);

    auto* buttons = new QHBoxLayout;
    Button_Wr = new QPushButton(u("Запись"), this);
    Button_Wr->setEnabled(false);
    Button_Cancel = new QPushButton(u("Отмена"), this);
    Button_Parol = new QPushButton(u("Пароль"), this);
    for (QPushButton* b : {Button_Wr, Button_Cancel, Button_Parol}) {
        // Otherwise Enter in one of the fields would press a button of the dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    tInit = WindowTimer(this, 50);
    tClock = WindowTimer(this, 1000);
    tWaitLevel = WindowTimer(this, 50);
    Timer_WrPar = WindowTimer(this, 250);
    connect(tInit, &QTimer::timeout, this, &TfPrPar::tInitTimer);
    // The time field is rewritten on each tick, so a time typed by hand does not last. A changed
    // text also reaches PrPar() through keepInputs, which lets the clock step, the last one, use
    // the current time although the sequence began earlier.
    connect(tClock, &QTimer::timeout, this,
            [this] { MaskEdit_Time->setText(NowTime().toString(QStringLiteral("HH:mm"))); });
    // The access level changes outside this window, so it is polled; at level 3 the poll ends and
    // the write button opens.
    connect(tWaitLevel, &QTimer::timeout, this, [this] {
        if (Cls().AccessLevel != 3)
            return;
        tWaitLevel->stop();
        Button_Wr->setEnabled(true);
    });
    connect(Timer_WrPar, &QTimer::timeout, this, &TfPrPar::Timer_WrParTimer);
    connect(Button_Parol, &QPushButton::clicked, this, &TfPrPar::ButtonParolClick);
    connect(Button_Wr, &QPushButton::clicked, this, &TfPrPar::ButtonWrClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires for setText, so values put in by tInitTimer and tClock are kept just
    // like typed ones.
    for (QLineEdit* e : {LabeledEdit_Meter, LabeledEdit_VsumStd, MaskEdit_Date, MaskEdit_Time})
        connect(e, &QLineEdit::textChanged, this, &TfPrPar::keepInputs);
    connect(ComboBox_Type, &QComboBox::editTextChanged, this, &TfPrPar::FilterChanged);
    // textEdited fires for typing only, while the combo box signal above also fires when the
    // program sets the text; tInitTimer therefore blocks signals.
    connect(Edit_Serial, &QLineEdit::textEdited, this, &TfPrPar::FilterChanged);
    connect(CheckBox_Type, &QCheckBox::toggled, this, &TfPrPar::FilterChanged);
    connect(CheckBox_Serial, &QCheckBox::toggled, this, &TfPrPar::FilterChanged);

    ResetPrParState();
    CorrectHooks& c = CorrHook();
    c.paramSetModelMatches = ParamSetModelMatches;
    // Routing is switched on before the first step, because that step may already send a write
    // whose acknowledgement has to come here.
    c.startParamSetWrite = [this] {
        PrPar().PrParStep = 0;
        St().RxToPrPar = true;
        runStep();
    };
    // The acknowledgement only starts the timer, so the next write goes out 250 ms later and not
    // from inside the receiving code.
    LinkHook().PrParWriteAck = [this] { Timer_WrPar->start(); };
}

// The hooks hold a pointer to this window and must be gone before it is.
TfPrPar::~TfPrPar()
{
    CorrectHooks& c = CorrHook();
    c.paramSetModelMatches = nullptr;
    c.startParamSetWrite = nullptr;
    LinkHook().PrParWriteAck = nullptr;
}

void TfPrPar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    tInit->start();
}

// The meter and volume fields are read after the directory part, because loading a record may
// change the corrector window they come from.
void TfPrPar::tInitTimer()
{
    tInit->stop();
    if (St().DBEnabled) {
        Panel_Dir->show();
        if (!windowHasCorrector()) {
            CallHook(dir().loadCurrent);
        } else {
            // Without the blockers the first change would run FilterChanged, which resets the
            // corrector window before its serial number is read below and replaces the loaded set.
            const QSignalBlocker b1(ComboBox_Type), b2(Edit_Serial), b3(CheckBox_Type), b4(CheckBox_Serial);
            ComboBox_Type->setEditText(TrimSpaces(St().ModelName));
            Edit_Serial->setText(StripSpaces(CorrWin().text(QStringLiteral("StaticText1"))));
            CheckBox_Type->setChecked(true);
            CheckBox_Serial->setChecked(true);
            CallHook(dir().refresh, ComboBox_Type->currentText(), true, Edit_Serial->text(), true);
        }
        showDirRecord();
    }
    LabeledEdit_Meter->setText(CorrWin().text(QStringLiteral("LabeledEdit7")));
    LabeledEdit_VsumStd->setText(CorrWin().text(QStringLiteral("LabeledEdit16")));
    const QDateTime now = NowDateTime();
    MaskEdit_Date->setText(now.toString(QStringLiteral("dd.MM.yy")));
    MaskEdit_Time->setText(now.toString(QStringLiteral("HH:mm")));
    tClock->start();
}

void TfPrPar::keepInputs()
{
    PrParState& p = PrPar();
    p.meterText = LabeledEdit_Meter->text();
    p.vsumStdText = LabeledEdit_VsumStd->text();
    p.dateText = MaskEdit_Date->text();
    p.timeText = MaskEdit_Time->text();
}

// The button goes off before the call so that a second click cannot send another write during the
// wait. It comes back only when nothing was sent.
void TfPrPar::ButtonParolClick()
{
    Button_Parol->setEnabled(false);
    if (!OpenConfiguratorAccess(LabeledEdit_Parol->text())) {
        Button_Parol->setEnabled(true);
        return;
    }
    tWaitLevel->start();
}

// The model must be kept before the identification window opens, since the identification clears
// the flags it is compared with.
void TfPrPar::ButtonWrClick()
{
    KeepParamSetModel();
    keepInputs();
    PrPar().failed = false;
    Button_Wr->setEnabled(false);
    ShowVersRS(2);
}

// A sent write waits for its acknowledgement to start the timer. A skipped step gets none, so the
// timer is started here; a failed step starts nothing, and the sequence stands still at that step.
void TfPrPar::runStep()
{
    const bool sent = WriteParamSetStep();
    Label_NameParam->setText(PrPar().progressText);
    if (!sent && !PrPar().failed)
        Timer_WrPar->start();
}

// Runs once per finished or skipped step. A tick at step 36 moves on to 37 and performs it; the
// next tick finds 37, finishes the write and accepts the dialog.
void TfPrPar::Timer_WrParTimer()
{
    Timer_WrPar->stop();
    PrParState& p = PrPar();
    if (p.PrParStep >= PrParLastStep) {
        FinishParamSetWrite();
        Label_NameParam->clear();
        accept();
        return;
    }
    p.PrParStep += 1;
    runStep();
}

void TfPrPar::showDirRecord()
{
    kTypeZept->setText(dir().currentType ? dir().currentType() : QString());
    kSerialNum->setText(dir().currentSerial ? dir().currentSerial() : QString());
}

// The corrector window is emptied before the record is loaded, so that no value of the previous
// record stays among the new ones.
void TfPrPar::NavClick(int op)
{
    CallHook(dir().navigate, op);
    ResetCorrectWindow();
    CallHook(dir().loadCurrent);
    showDirRecord();
}

// Both texts are passed even when their box is off; the flag beside each tells the directory
// whether to filter by it.
void TfPrPar::FilterChanged()
{
    CallHook(dir().refresh, ComboBox_Type->currentText(), CheckBox_Type->isChecked(), Edit_Serial->text(),
             CheckBox_Serial->isChecked());
    ResetCorrectWindow();
    CallHook(dir().loadCurrent);
    showDirRecord();
}

// Accepting, cancelling and the close box all end here, so the timers and the answer routing are
// shut down on every way out.
void TfPrPar::done(int r)
{
    for (QTimer* t : {tInit, tClock, tWaitLevel, Timer_WrPar})
        t->stop();
    St().RxToPrPar = false;
    SetParamEditability(0);
    QDialog::done(r);
}

void ShowPrPar(QWidget* owner)
{
    TfPrPar w(owner);
    RunCorrModal(w);
}
