/*
 * Shows the connection settings, polling tasks and password of one corrector, either to register a
 * new one or to edit its directory record. The constructor builds the window with default values
 * and starts a short timer; its handler loads the data through LoadEditor and closes the window
 * when there is no corrector to show. Saving gathers the widgets into PollTexts, one text per
 * slot, and then either runs the directory write or registers the corrector. Db().EdCorSnapshot is
 * shared by both ways: an edit keeps the texts as loaded there, a registration puts the typed ones
 * there. Every way of closing passes through done(), which reloads the database views.
 */
#include "database/EdCorBD.h"

#include "classic/CorrView.h"
#include "common/NumConv.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbJobWidgets.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTexts.h"
#include "database/Journal.h"
#include "platform/PasswordVault.h"
#include "database/TableKinds.h"
#include "database/WrBD.h"
#include "link/ModemDialer.h"
#include "link/PhoneBook.h"
#include "link/SerialPort.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ScreenFit.h"
#include "shell/ShellHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr int ModeRegister = 0;
constexpr int ModeEdit = 1;
// Heights of the connection area and of the window without and with the
// telephone panel.
constexpr int AreaHeight = 155, AreaHeightPhone = 240;
constexpr int WindowHeight = 475, WindowHeightPhone = 570;
constexpr int WindowWidth = 560;
constexpr int PortChoices = 25;

// Calling an empty std::function throws, so an unset hook gives an empty text instead; LoadEditor
// takes an empty corrector number as nothing to register.
QString Hooked(const std::function<QString()>& f) { return f ? f() : QString(); }

QComboBox* TextCombo(QWidget* parent, const char* name, const QStringList& items, const QString& text)
{
    auto* c = Named(new QComboBox(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // Filling an empty box selects its first item and shows it, so the wanted text has to be set
    // after the items.
    c->addItems(items);
    c->setEditText(text);
    return c;
}

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* s = Named(new QSpinBox(parent), name);
    // The range comes before the value: a new QSpinBox allows 0 to 99, and a timeout of 4500 set
    // first would be cut to 99.
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = QString())
{
    return Named(new QLineEdit(text, parent), name);
}

// The model name as the list shows it up to its second "-".
QString ModelUpToSecondDash(const QString& text)
{
    // "AB-12-x" gives "AB-12"; a text with one dash or none comes back whole.
    const int first = text.indexOf(u'-');
    const int second = first < 0 ? -1 : text.indexOf(u'-', first + 1);
    return second < 0 ? text : text.left(second);
}

}   // namespace

TfEdCorBD::TfEdCorBD(int mode, QWidget* owner) : QDialog(owner), EdCorEditing(mode)
{
    setObjectName(QStringLiteral("fEdCorBD"));
    setWindowTitle(QStringLiteral("Конфигуратор корректора"));

    auto* lay = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    saveCorBD = menu->addAction(QStringLiteral("СОХРАНИТЬ"));
    saveCorBD->setObjectName(QStringLiteral("saveCorBD"));
    Exit = menu->addAction(QStringLiteral("ВЫХОД"));
    Exit->setObjectName(QStringLiteral("Exit"));
    lay->setMenuBar(menu);

    // Top: the corrector and its owner.
    Label_NumCor = Named(new QLabel(this), "Label_NumCor");
    Label_Org = Named(new QLabel(this), "Label_Org");
    Label_Type = Named(new QLabel(this), "Label_Type");
    Label_Tube = Named(new QLabel(this), "Label_Tube");
    for (QLabel* l : {Label_NumCor, Label_Type, Label_Org, Label_Tube})
        lay->addWidget(l);
    auto* top = new QFormLayout;
    LabeledEdit_adrOrg = Edit(this, "LabeledEdit_adrOrg");
    LabeledEdit_TelOrg = Edit(this, "LabeledEdit_TelOrg");
    ComboBox_Gas = TextCombo(this, "ComboBox_Gas", {}, QString());
    top->addRow(QStringLiteral("Владелец"), LabeledEdit_adrOrg);
    top->addRow(QStringLiteral("Телефон организации "), LabeledEdit_TelOrg);
    top->addRow(QStringLiteral("Газ"), ComboBox_Gas);
    lay->addLayout(top);

    // Connection area, with the telephone panel at its bottom.
    ConnectArea = Named(new QFrame(this), "ConnectArea");
    ConnectArea->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* area = new QVBoxLayout(ConnectArea);
    auto* link = new QGridLayout;
    // The list of connection kinds must not be empty, since first() is taken from it without a
    // check.
    ComboBox_Line = TextCombo(ConnectArea, "ComboBox_Line", ConnectionKinds(), ConnectionKinds().first());
    QStringList ports;
    for (int n = 1; n <= PortChoices; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    ComboBox_nRS232 = TextCombo(ConnectArea, "ComboBox_nRS232", ports, ports.first());
    sbNumRS = Named(new QToolButton(ConnectArea), "sbNumRS");
    sbNumRS->setText(QStringLiteral("..."));
    ComboBox_speedRS =
        TextCombo(ConnectArea, "ComboBox_speedRS",
                  {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                   QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")},
                  QStringLiteral("9600"));
    SpinEdit_ToutRD = Spin(ConnectArea, "SpinEdit_ToutRD", 300, 10000, 4500);
    SpinEdit_repetRS = Spin(ConnectArea, "SpinEdit_repetRS", 1, 200, 4);
    link->addWidget(new QLabel(QStringLiteral("Вид связи"), ConnectArea), 0, 0);
    link->addWidget(ComboBox_Line, 0, 1);
    link->addWidget(new QLabel(QStringLiteral("Номер порта ................"), ConnectArea), 1, 0);
    link->addWidget(ComboBox_nRS232, 1, 1);
    link->addWidget(sbNumRS, 1, 2);
    link->addWidget(new QLabel(QStringLiteral("Скорость \nобмена по RS"), ConnectArea), 2, 0);
    link->addWidget(ComboBox_speedRS, 2, 1);
    link->addWidget(new QLabel(QStringLiteral("Тайм -аут \nпо чтению (мс.)"), ConnectArea), 0, 3);
    link->addWidget(SpinEdit_ToutRD, 0, 4);
    link->addWidget(new QLabel(QStringLiteral("Кол-во повторов обме-\nнов c корректором"), ConnectArea), 1, 3);
    link->addWidget(SpinEdit_repetRS, 1, 4);
    area->addLayout(link);

    TelPanel = Named(new QFrame(ConnectArea), "TelPanel");
    auto* tel = new QGridLayout(TelPanel);
    LabeledEdit_TelCor = Edit(TelPanel, "LabeledEdit_TelCor");
    LabeledEdit_LineInitMod = Edit(TelPanel, "LabeledEdit_LineInitMod", QStringLiteral("AT&FE0S0=0"));
    SpinEdit_TimeConnect = Spin(TelPanel, "SpinEdit_TimeConnect", 10, 250, 60);
    SpinEdit_RepTaimOutMod = Spin(TelPanel, "SpinEdit_RepTaimOutMod", 1, 250, 10);
    SpinEdit_RepOutMod = Spin(TelPanel, "SpinEdit_RepOutMod", 1, 200, 3);
    SpinEdit_BreakConnect = Spin(TelPanel, "SpinEdit_BreakConnect", 1, 250, 30);
    // The box is hidden but still filled by showPollTexts and read by FormTexts, so the stored
    // value passes through an edit.
    SpinEdit_BreakConnect->hide();
    tel->addWidget(new QLabel(QStringLiteral("Номер телефона"), TelPanel), 0, 0);
    tel->addWidget(LabeledEdit_TelCor, 0, 1);
    tel->addWidget(new QLabel(QStringLiteral("Строка инициализации модема"), TelPanel), 1, 0);
    tel->addWidget(LabeledEdit_LineInitMod, 1, 1);
    tel->addWidget(new QLabel(QStringLiteral("Ожидать соединение (сек)"), TelPanel), 0, 2);
    tel->addWidget(SpinEdit_TimeConnect, 0, 3);
    tel->addWidget(new QLabel(QStringLiteral("Повтор соединения (сек)"), TelPanel), 1, 2);
    tel->addWidget(SpinEdit_RepTaimOutMod, 1, 3);
    tel->addWidget(new QLabel(QStringLiteral("Кол-во повторов обме-\nнов c модемом"), TelPanel), 2, 2);
    tel->addWidget(SpinEdit_RepOutMod, 2, 3);
    area->addWidget(TelPanel);
    area->addStretch(1);
    lay->addWidget(ConnectArea);

    // Polling tasks and the password.
    lay->addWidget(new QLabel(QStringLiteral("Параметры опроса"), this));
    auto* tasks = new QGridLayout;
    // The order here sets only the places in the two-column grid, for example entry 5 in row 2,
    // column 1. The position of a task in the mask comes from TaskBoxList.
    const std::pair<QCheckBox**, std::pair<const char*, const char*>> boxes[] = {
        {&CheckBox_GroupQuery, {"CheckBox_GroupQuery", "Групповой опрос"}},
        {&CheckBox_ArcHour, {"CheckBox_ArcHour", "Часовой архив"}},
        {&CheckBox_ArcDay, {"CheckBox_ArcDay", "Суточный архив"}},
        {&CheckBox_ArcMon, {"CheckBox_ArcMon", "Месячный архив"}},
        {&CheckBox_ArcAlarm, {"CheckBox_ArcAlarm", "Аварийный архив"}},
        {&CheckBox_ArcOper, {"CheckBox_ArcOper", "Оперативный архив"}},
        {&CheckBox_ContrWrGas, {"CheckBox_ContrWrGas", "Контроль, запись параметров газа"}},
        {&CheckBox_ContrWrTime, {"CheckBox_ContrWrTime", "Контроль, коррекция текущего времени "}},
        {&CheckBox_ArcChang, {"CheckBox_ArcChang", "Архив вмешательств"}},
        {&CheckBox_Meas, {"CheckBox_Meas", "Замер"}},
        {&CheckBox_Spec, {"CheckBox_Spec", "Спец. архив"}},
        {&chAlarmHour, {"chAlarmHour", "Аварийный часовой "}},
    };
    int i = 0;
    for (const auto& [box, texts] : boxes) {
        *box = Named(new QCheckBox(QString::fromUtf8(texts.second), this), texts.first);
        tasks->addWidget(*box, i / 2, i % 2);
        ++i;
    }
    // Hidden boxes still take part in the mask with whatever state they hold. chAlarmHour is shown
    // again by Timer_InitTimer for a new corrector.
    CheckBox_GroupQuery->hide();
    chAlarmHour->hide();
    lay->addLayout(tasks);
    auto* pass = new QFormLayout;
    LabeledEdit_Parole = Edit(this, "LabeledEdit_Parole");
    LabeledEdit_Parole->setEchoMode(QLineEdit::Password);
    LabeledEdit_Parole->setStyleSheet(QStringLiteral("lineedit-password-character: 88;"));   // "X"
    pass->addRow(QStringLiteral("Пароль"), LabeledEdit_Parole);
    lay->addLayout(pass);
    lay->addStretch(1);

    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, &TfEdCorBD::Timer_InitTimer);
    connect(saveCorBD, &QAction::triggered, this, &TfEdCorBD::saveCorBDClick);
    // reject() calls the virtual done(), so leaving without saving also reloads the views and puts
    // the list position back.
    connect(Exit, &QAction::triggered, this, &QDialog::reject);
    connect(sbNumRS, &QToolButton::clicked, this, &TfEdCorBD::sbNumRSClick);
    // activated fires only for a choice by the user, not for setEditText, so code that sets the
    // text must call ApplyConnectionLayout itself.
    connect(ComboBox_Line, &QComboBox::activated, this, &TfEdCorBD::ApplyConnectionLayout);
    // A key typed into the connection kind lays the window out before the key
    // changes the text; Escape in the last three boxes does not close it.
    for (QObject* o : {static_cast<QObject*>(ComboBox_Line), static_cast<QObject*>(ComboBox_Line->lineEdit()),
                       static_cast<QObject*>(CheckBox_Spec), static_cast<QObject*>(CheckBox_Meas),
                       static_cast<QObject*>(chAlarmHour)})
        o->installEventFilter(this);

    // The layout reads the connection box and measures the whole window, so it waits until every
    // widget exists. The timer starts last, and loading begins only once the event loop runs.
    ApplyConnectionLayout();
    move(St().WinLeft, 0);
    Timer_Init->start();
}

// The place in this array is the place in the task mask, for showing and for building alike.
// Moving a box here would give the stored masks another meaning.
std::array<QCheckBox*, TaskMaskLength> TfEdCorBD::TaskBoxList() const
{
    return {CheckBox_GroupQuery, CheckBox_ArcHour,   CheckBox_ArcDay,      CheckBox_ArcMon,
            CheckBox_ArcAlarm,   CheckBox_ArcOper,   CheckBox_ContrWrGas,  CheckBox_ContrWrTime,
            CheckBox_ArcChang,   CheckBox_Meas,      CheckBox_Spec,        chAlarmHour};
}

// Returning true swallows Escape before QDialog can turn it into a reject. In the connection box
// the key is passed on after the layout, so Escape there still closes the window.
bool TfEdCorBD::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (watched == ComboBox_Line || watched == ComboBox_Line->lineEdit())
            ApplyConnectionLayout();
        else if (key == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfEdCorBD::Timer_InitTimer()
{
    const EdCorHooks& h = EdCorHook();
    // The list position is kept for done(), which hands it back after the reload; without the hook
    // it is -1.
    m_savedListIndex = h.PollListIndex ? h.PollListIndex() : -1;
    if (St().IsNewCor)
        chAlarmHour->show();
    ReplayEntryImage();
    // The flag is read again after the replay, so a value set meanwhile counts too; showing a box
    // that is already visible changes nothing.
    if (St().IsNewCor)
        chAlarmHour->show();
    // False means no corrector to work on. The window then closes through done() like any other,
    // and nothing is saved.
    if (!LoadEditor()) {
        reject();
        return;
    }
    // A group being unpacked registers its correctors without asking.
    if (St().GroupFileWinOpen)
        SaveEditor();
}

// Clearing the box and adding the first item both change the shown text, so it is kept and put
// back at the end. If the query can't be opened, the list stays empty but the text survives.
void TfEdCorBD::fillGasList()
{
    const QString shown = ComboBox_Gas->currentText();
    ComboBox_Gas->clear();
    if (OpenGasQuery())
        WalkSelection(Kind::Gas, [this] {
            ComboBox_Gas->addItem(ReadTableField(Kind::Gas, 3));
            return true;
        });
    ComboBox_Gas->setEditText(shown);
}

// An edit takes everything from the current Zept record, so the caller must have placed it on the
// corrector. A registration takes the number, enterprise and branch from the program's hooks and
// leaves most connection settings at the values already in the window. False is returned when the
// number is missing, or the type in an edit.
bool TfEdCorBD::LoadEditor()
{
    fillGasList();
    if (EdCorEditing == ModeEdit) {
        const QString serial = ReadTableField(Kind::Zept, 3);
        const QString type = ReadTableField(Kind::Zept, 4);
        if (serial.isEmpty() || type.isEmpty())
            return false;
        Label_Org->setText(QStringLiteral("предприятие: ") + ReadTableField(Kind::Zept, 6));
        Label_Tube->setText(QStringLiteral("ветка      : ") + ReadTableField(Kind::Zept, 7));
        Label_Type->setText(QStringLiteral("корректор  : ") + type);
        Label_NumCor->setText(QStringLiteral("сер.номер  : ") + serial);
        LoadFromDirectory();
        SelectDirectory();
        ApplyConnectionLayout();
        return true;
    }
    const DbHooks& db = DbHook();
    const QString serial = Hooked(db.ShownCorrectorNumber);
    // "X" counts as no number, just like an empty text.
    if (serial.isEmpty() || serial == QLatin1String("X"))
        return false;
    const QString prefix = DeviceFilePrefix();
    // For these prefixes the model is taken anew from the viewer's box and written to the program
    // state, not just to the label; for other devices the name already held there stands.
    if (prefix == u"r" || prefix == u"R" || prefix == u"s" || prefix == u"S")
        St().ModelName = ModelUpToSecondDash(CorrWin().text(QStringLiteral("ComboBox2")));
    const QString enterprise = Hooked(db.EnterpriseText);
    Label_Org->setText(QStringLiteral("предприятие: ") + enterprise);
    Label_Tube->setText(QStringLiteral("ветка      : ") + Hooked(db.BranchText));
    Label_Type->setText(QStringLiteral("корректор  : ") + St().ModelName);
    Label_NumCor->setText(QStringLiteral("сер.номер  : ") + serial);
    // For a corrector read over the modem, the telephone kind, the number dialled and the port in
    // use are filled in. The call at the end of the method then opens the telephone panel.
    if (EdCorHook().ReadOverModem && EdCorHook().ReadOverModem()) {
        ComboBox_Line->setEditText(PhoneConnection);
        LabeledEdit_TelCor->setText(BookLineValue(DialBookLine()));
        ComboBox_nRS232->setEditText(LinkCfg().ComboBox_nRS232);
    }
    LabeledEdit_adrOrg->setText(enterprise);
    SelectDirectory();
    ApplyConnectionLayout();
    return true;
}

void TfEdCorBD::LoadFromDirectory()
{
    const QString id = ReadTableField(Kind::Zept, 2);
    if (!IsCorrectorInDb(id))
        return;
    // The texts as stored are kept apart from the widgets, so that PasswordCanBeStored can tell a
    // changed password from an untouched one.
    Db().EdCorSnapshot = ReadPollTexts();
    showPollTexts(Db().EdCorSnapshot);
}

// The reverse of FormTexts: a slot handled in one has to be handled in the other. Spin boxes clamp
// what they are given, so a stored read timeout of 200 shows as 300, and 300 is what FormTexts
// then reads back.
void TfEdCorBD::showPollTexts(const PollTexts& t)
{
    using namespace PollSlot;
    const auto at = [&t](int slot) { return t[static_cast<std::size_t>(slot)]; };
    const auto number = [&at](int slot) { return static_cast<int>(StrToInt64Def0(at(slot))); };
    LabeledEdit_adrOrg->setText(at(Owner));
    LabeledEdit_TelOrg->setText(at(TelOrg));
    ComboBox_Line->setEditText(at(Connect));
    ComboBox_nRS232->setEditText(at(Port));
    LabeledEdit_Parole->setText(at(Password));
    LabeledEdit_TelCor->setText(at(TelCor));
    ComboBox_speedRS->setEditText(at(Speed));
    SpinEdit_ToutRD->setValue(number(ReadTimeout));
    SpinEdit_BreakConnect->setValue(number(BreakAfter));
    SpinEdit_repetRS->setValue(number(RepeatsRS));
    SpinEdit_TimeConnect->setValue(number(WaitConnect));
    SpinEdit_RepTaimOutMod->setValue(number(Redial));
    SpinEdit_RepOutMod->setValue(number(RepeatsModem));
    LabeledEdit_LineInitMod->setText(at(ModemInit));
    ComboBox_Gas->setEditText(at(Gas));
    // Setting the text above sent no activated signal, so the telephone panel is brought into line
    // with the loaded kind here.
    ApplyConnectionLayout();
    ShowTaskMask(at(TaskMask));
}

// Reads the widgets as they stand, without checks. A slot left out here would go on as an empty
// text.
PollTexts TfEdCorBD::FormTexts() const
{
    using namespace PollSlot;
    PollTexts t;
    const auto set = [&t](int slot, const QString& text) { t[static_cast<std::size_t>(slot)] = text; };
    set(Owner, LabeledEdit_adrOrg->text());
    set(TelOrg, LabeledEdit_TelOrg->text());
    set(Connect, ComboBox_Line->currentText());
    set(Port, ComboBox_nRS232->currentText());
    set(Password, LabeledEdit_Parole->text());
    set(TelCor, LabeledEdit_TelCor->text());
    set(Speed, ComboBox_speedRS->currentText());
    set(ReadTimeout, QString::number(SpinEdit_ToutRD->value()));
    set(BreakAfter, QString::number(SpinEdit_BreakConnect->value()));
    set(RepeatsRS, QString::number(SpinEdit_repetRS->value()));
    set(WaitConnect, QString::number(SpinEdit_TimeConnect->value()));
    set(Redial, QString::number(SpinEdit_RepTaimOutMod->value()));
    set(RepeatsModem, QString::number(SpinEdit_RepOutMod->value()));
    set(ModemInit, LabeledEdit_LineInitMod->text());
    set(Gas, ComboBox_Gas->currentText());
    set(TaskMask, BuildTaskMask());
    return t;
}

// Used only for a registration, just before RegisterCorrector. Each text passes through
// PollSlotText first, the same treatment the typed password gets before it is compared with the
// snapshot.
void TfEdCorBD::BuildSnapshotFromForm()
{
    const PollTexts shown = FormTexts();
    for (std::size_t k = 0; k < shown.size(); ++k)
        Db().EdCorSnapshot[k] = PollSlotText(shown[k]);
}

QString TfEdCorBD::BuildTaskMask() const
{
    TaskBoxes on{};
    const auto boxes = TaskBoxList();
    for (std::size_t k = 0; k < boxes.size(); ++k)
        on[k] = boxes[k]->isChecked();
    // The leading "::" is needed because the member of the same name hides the free function.
    return ::BuildTaskMask(on);
}

void TfEdCorBD::ShowTaskMask(const QString& mask)
{
    const auto boxes = TaskBoxList();
    TaskBoxes on{};
    // The present state goes in with the mask, so a position that ApplyTaskMask leaves alone keeps
    // its tick.
    for (std::size_t k = 0; k < boxes.size(); ++k)
        on[k] = boxes[k]->isChecked();
    ApplyTaskMask(mask, on);
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k]->setChecked(on[k]);
}

void TfEdCorBD::ApplyConnectionLayout()
{
    // Only the exact telephone kind opens the panel; a half-typed text gives the small window.
    const bool phone = ComboBox_Line->currentText() == PhoneConnection;
    TelPanel->setVisible(phone);
    // The design sizes are the least: the platform's font may need more room.
    ConnectArea->setMinimumHeight(0);
    // setFixedHeight in the last call pinned both limits. They are lifted and the layout is run
    // again, so that the hint is measured for the panel as it is now.
    ConnectArea->setMaximumHeight(QWIDGETSIZE_MAX);
    layout()->activate();
    // With the telephone panel, a hint of 200 gives 240 and a hint of 260 gives 260, so larger
    // fonts are not cut off.
    ConnectArea->setFixedHeight(std::max(phone ? AreaHeightPhone : AreaHeight, ConnectArea->minimumSizeHint().height()));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The area's new height changes what the window needs, so the layout runs a second time before
    // the window's own hint is taken.
    layout()->activate();
    setFixedSize(FittedWindowSize({WindowWidth, phone ? WindowHeightPhone : WindowHeight}, minimumSizeHint()));
}

// The box is editable and can hold any text, so the kind is checked on a save by the user. The
// automatic save during group unpacking calls SaveEditor directly and skips this check.
void TfEdCorBD::saveCorBDClick()
{
    if (!IsConnectionKindValid(ComboBox_Line->currentText())) {
        ErrorBox(QStringLiteral("Не выбран \"Вид связи\"!!!"));
        return;
    }
    SaveEditor();
}

// The key is asked for only when a password would really be written: an empty one passes, and so
// does an edit with the text unchanged, while a registration with any password needs the key. On
// false the message has already been shown.
bool TfEdCorBD::PasswordCanBeStored() const
{
    const QString typed = PollSlotText(LabeledEdit_Parole->text());
    // An edit writes only what changed; an unchanged password is not sealed anew.
    const bool written = !typed.isEmpty()
                      && (EdCorEditing != ModeEdit || typed != Db().EdCorSnapshot[PollSlot::Password]);
    if (!written || PasswordKeyReady())
        return true;
    ErrorBox(Tx(DbPasswordKeyTexts, 0) + QDir::toNativeSeparators(PasswordKeyDir()));
    return false;
}

void TfEdCorBD::SaveEditor()
{
    // Stored without its seal the password would be lost; the window stays
    // open with everything as typed.
    if (!PasswordCanBeStored())
        return;
    // Stays empty in an edit and when RegisterCorrector gives no id, and then no write of tables
    // is started below.
    QString registered;
    if (EdCorEditing == ModeEdit) {
        ReadLastRecords();
        // The edited texts go to EdCorShown and the snapshot keeps the loaded ones, so old and new
        // stand side by side when the job is run.
        EdCorShown() = FormTexts();
        RunDbJob(DbJobPath(), DbJobKind::WriteDirectory);
    } else {
        DetectPageFileDevice();
        BuildSnapshotFromForm();
        registered = RegisterCorrector();
    }
    FillCorrectorChecklist();
    // After the window and the hand-over that opened it have finished, so
    // that the hand-over's own end does not undo the new one. A corrector
    // registered while a group is unpacked brought its tables with it: a write
    // would run while the next member is unpacked and take that one for its own.
    if (EdCorEditing == ModeRegister && !registered.isEmpty() && !St().GroupFileWinOpen)
        QTimer::singleShot(0, &HandOver(), StartRegisteredWrite);
    // accept() leads into done(), so the views are reloaded only after the calls above have
    // returned. The zero timer fires later still, once control is back in an event loop.
    accept();
}

void TfEdCorBD::sbNumRSClick()
{
    // Replaces the fixed COM1 to COM25 choices with the ports present. The first one found becomes
    // the shown port; with none found the box is left empty, but a name can still be typed.
    ComboBox_nRS232->clear();
    ComboBox_nRS232->addItems(PresentComPorts());
}

void TfEdCorBD::done(int r)
{
    // The closing work is done once, even if done() is called again. Stopping the timer keeps the
    // loading from starting on a window that is already closed.
    if (!m_closed) {
        m_closed = true;
        Timer_Init->stop();
        // The viewer follows its own current record; the corrector just
        // registered stays the one in work for the write that follows.
        const bool newCor = St().IsNewCor, fw47b = St().Fw47bFeatures;
        // The reload may change both flags, so they are read before it and written back after it.
        // In an edit the values left by the reload stand.
        ReloadDbViews();
        if (EdCorEditing == ModeRegister) {
            St().IsNewCor = newCor;
            St().Fw47bFeatures = fw47b;
        }
        // The position is handed back after the reload, so that the rebuilt views can't override
        // it.
        CallHook(EdCorHook().SetPollListIndex, m_savedListIndex);
    }
    QDialog::done(r);
}

// Mode 0 registers the corrector shown, 1 edits the current record. The window belongs to the
// pointer and is destroyed on return, ahead of its parent widget.
void ShowEdCorBDWindow(int mode)
{
    auto window = std::make_unique<TfEdCorBD>(mode, DbWindowOwner());
    RunDbModal(*window);
}
