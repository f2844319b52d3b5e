/*
 * Builds the windows that collect a graph request (period, archive, curves, colours, line style,
 * JPEG quality) and start the drawing or saving. Widgets are filled from stored settings in timer
 * handlers that run after construction, and the period, colours and style are written back in
 * done(). ViewClick checks the choice, copies it into the shared Graphs() state and starts a
 * timer, whose handler opens the next window. Db().GraphArcKind holds the archive as the radio
 * button id plus one. The launchers at the end run each window modally from the stack.
 */
#include "reports/MakeGrafWindows.h"

#include "common/Clock.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbHolder.h"
#include "database/DbJob.h"
#include "database/DbJobWidgets.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/PollMachine.h"
#include "database/TableKinds.h"
#include "platform/ModalRunner.h"
#include "reports/GraphModel.h"
#include "reports/GraphWindow.h"
#include "reports/PrintKuWindow.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/WindowDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The open corrector request form, or null. It does not own the form: the constructor sets it and
// the destructor clears it.
TfMakeGrafMK* g_makeMK = nullptr;

constexpr Tri kNoGraph = {"Не вибрано графік!", "Не выбран график!", "No graph chosen!"};
constexpr Tri kNoGroup = {"Не вибрано групу!", "Не выбрана группа!", "No group chosen!"};
constexpr Tri kPeriodCaption = {"Початок", "Начало", "Begin"};
constexpr Tri kEndCaption = {"Кінець", "Конец", "End"};
constexpr Tri kArchiveCaption = {"Архів, що вибирається", "Выбираемый архив", "Archive"};
constexpr Tri kParamCaption = {"Параметр, що вибирається", "Выбираемый параметр", "Parameter"};
constexpr Tri kExit = {"Вихід", "Выход", "Exit"};
constexpr Tri kView = {"Перегляд", "Просмотр", "View"};
constexpr Tri kColourHint = {"Права кнопка мишки викликає вікно вибору кольору...",
                             "Правая кнопка мышки вызывает окно выбора цвета...",
                             "The right mouse button opens the colour window..."};
// The position is the radio button id, and id + 1 is stored as the archive kind, so "Добовый" at
// index 1 is kind 2. The corrector form shows all six and the group form the first two; a changed
// order would change what gets drawn.
constexpr Tri kArchives[] = {
    {"Годинний", "Часовой", "Hourly"},          {"Добовий", "Суточный", "Daily"},
    {"Місячний", "Месячный", "Monthly"},        {"Оперативний", "Оперативный", "Operational"},
    {"Миттєвий", "Мгновенный", "Momentary"},
    {"Витрата за годинним архівом", "Расход по часовому архиву", "Flow by the hourly archive"},
};

// The two period rows; the pickers start on today.
QGroupBox* periodBox(QWidget* parent, GraphPeriodPickers& p)
{
    auto* box = new QGroupBox(parent);
    auto* grid = new QGridLayout(box);
    // The picker pointers are passed by reference, so each call stores its new widgets straight
    // into the form's Pickers.
    const auto row = [&](int r, const Tri& caption, const char* dateName, const char* timeName, QDateEdit*& d,
                         QTimeEdit*& t, const QTime& start) {
        grid->addWidget(new QLabel(Ui(caption), box), r, 0);
        d = new QDateEdit(NowDate(), box);
        d->setObjectName(QLatin1String(dateName));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        t = new QTimeEdit(start, box);
        t->setObjectName(QLatin1String(timeName));
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        grid->addWidget(d, r, 1);
        grid->addWidget(t, r, 2);
    };
    // With the dates on today, 00:00 here and 23:59 below make the starting period the whole
    // current day.
    row(0, kPeriodCaption, "DateTimePicker_BegDate", "DateTimePicker_BegTime", p.DateTimePicker_BegDate,
        p.DateTimePicker_BegTime, QTime(0, 0));
    row(1, kEndCaption, "DateTimePicker_EndDate", "DateTimePicker_EndTime", p.DateTimePicker_EndDate,
        p.DateTimePicker_EndTime, QTime(23, 59));
    return box;
}

// Touches only the four period fields; ticks and group name in the request stay as they were.
void pickersToRequest(const GraphPeriodPickers& p, GraphRequest& r)
{
    r.begDate = p.DateTimePicker_BegDate->date();
    r.begTime = p.DateTimePicker_BegTime->time();
    r.endDate = p.DateTimePicker_EndDate->date();
    r.endTime = p.DateTimePicker_EndTime->time();
}

void loadPeriodInto(const GraphPeriodPickers& p)
{
    GraphRequest r;
    // The request is first filled from the pickers, so a field the load leaves alone would keep
    // its shown value. When nothing can be loaded, the pickers are not touched.
    pickersToRequest(p, r);
    if (!LoadGraphPeriod(r))
        return;
    p.DateTimePicker_BegDate->setDate(r.begDate);
    p.DateTimePicker_BegTime->setTime(r.begTime);
    p.DateTimePicker_EndDate->setDate(r.endDate);
    p.DateTimePicker_EndTime->setTime(r.endTime);
}

// The count may not exceed the six names in kArchives. The button ids start at 0, one below the
// archive kind.
QButtonGroup* archiveBox(QWidget* parent, QBoxLayout* into, int count)
{
    auto* box = new QGroupBox(Ui(kArchiveCaption), parent);
    box->setObjectName(QStringLiteral("RadioGroup_SelArc"));
    auto* lay = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
        auto* rb = new QRadioButton(Ui(kArchives[i]), box);
        rb->setObjectName(QStringLiteral("RadioGroup_SelArc_%1").arg(i));
        group->addButton(rb, i);
        lay->addWidget(rb);
    }
    into->addWidget(box);
    return group;
}

QListWidget* paramList(QWidget* parent, QBoxLayout* into)
{
    auto* box = new QGroupBox(Ui(kParamCaption), parent);
    auto* lay = new QVBoxLayout(box);
    auto* list = new QListWidget(box);
    list->setObjectName(QStringLiteral("CheckListBox_Par"));
    list->setFont(QFont(QStringLiteral("Courier New")));
    // The hint belongs to the right-button handling in GraphRequestForm::eventFilter.
    list->setToolTip(Ui(kColourHint));
    lay->addWidget(list);
    into->addWidget(box, 1);
    return list;
}

// The box that stands for the frame of the windows without a caption bar.
QVBoxLayout* boxedFrame(QDialog* dialog, QFrame** frame)
{
    // Returns the layout inside the frame and hands the frame back through the pointer, so the
    // caller can make it the parent of its widgets.
    auto* lay = new QVBoxLayout(dialog);
    *frame = new QFrame(dialog);
    (*frame)->setFrameShape(QFrame::Box);
    lay->addWidget(*frame);
    return new QVBoxLayout(*frame);
}

void addTickItem(QListWidget* list, const QString& text)
{
    // Giving the list as parent appends the item and passes ownership to the list.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // An item without a check state shows no box at all, even with the checkable flag, so the
    // unticked state has to be set explicitly.
    item->setCheckState(Qt::Unchecked);
}

} // namespace

// ---- both request forms -------------------------------------------------------

GraphRequestForm::GraphRequestForm(QWidget* parent, QLayout* top, int archives, const QString& setupCaption)
    : QDialog(parent)
{
    auto* lay = new QVBoxLayout(this);
    // The caller's still empty top row becomes item 0 of the main layout. The derived constructors
    // fetch it from that position, so nothing may be added before it.
    lay->addLayout(top);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(periodBox(this, Pickers));
    RadioGroup_SelArc = archiveBox(this, left, archives);
    left->addStretch();
    middle->addLayout(left);
    CheckListBox_Par = paramList(this, middle);
    lay->addLayout(middle, 1);
    auto* buttons = new QHBoxLayout;
    // ButtonRow's result is indexed in the order of this list: view first, setup second.
    const auto made = ButtonRow(this, buttons, {{"BitBtn_View", Ui(kView)}, {"BitBtn_Setup", setupCaption}});
    BitBtn_View = made[0];
    BitBtn_Setup = made[1];
    buttons->addStretch();
    BitBtn_Exit = ButtonRow(this, buttons, {{"BitBtn_Exit", Ui(kExit)}})[0];
    lay->addLayout(buttons);

    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss the clicks.
    CheckListBox_Par->viewport()->installEventFilter(this);
    connect(BitBtn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Each request form supplies its own ViewClick, so the shared button and the Enter key end in
    // the right check.
    connect(BitBtn_View, &QPushButton::clicked, this, [this] { ViewClick(); });
    connect(BitBtn_Setup, &QPushButton::clicked, this, [this] { ShowSet_Gr(this); });
    // Left stopped here. The derived constructors connect it, and ViewClick starts it once the
    // request has been checked and taken.
    Timer_Start = NamedTimer(this, "Timer_Start", 50, true);
}

// Gives false for an empty list as well.
bool GraphRequestForm::anyTicked() const
{
    for (int i = 0; i < CheckListBox_Par->count(); ++i)
        if (CheckListBox_Par->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void GraphRequestForm::keyPressEvent(QKeyEvent* e)
{
    // Both Enter keys view the graph. The return keeps the key from QDialog, which would press the
    // default button instead.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ViewClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool GraphRequestForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == CheckListBox_Par->viewport() && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // Returning true afterwards ends the event here, so the list does not handle the same
        // click again.
        ShowColorG(this);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Exit, Esc and the caption bar's close button come through here too, so the period is kept
// however the form is closed. A local request is used, which leaves the shared one of a running
// graph unchanged.
void GraphRequestForm::done(int r)
{
    GraphRequest period;
    pickersToRequest(Pickers, period);
    SaveGraphPeriod(period);
    QDialog::done(r);
}

// ---- corrector request ------------------------------------------------------

TfMakeGrafMK::TfMakeGrafMK(QWidget* parent)
    : GraphRequestForm(parent, new QHBoxLayout, 6, Ui({"Налаштування...", "Настройка...", "Settings..."}))
{
    g_makeMK = this;
    setObjectName(QStringLiteral("fMakeGrafMK"));
    setWindowTitle(Ui({"Графіки коректора", "Графики корректора", "Corrector graphs"}));
    // The cast holds because the constructor call above passes a QHBoxLayout as the top row.
    auto* top = static_cast<QHBoxLayout*>(layout()->itemAt(0)->layout());
    const auto label = [this, top](const char* name) { return Named(new QLabel(this), name); };
    top->addWidget(new QLabel(Ui({"організація ", "организация ", "organisation "}), this));
    top->addWidget(DBText_Org = label("DBText_Org"));
    top->addWidget(DBText_TypeZept = label("DBText_TypeZept"));
    top->addWidget(new QLabel(Ui({" сер.№ ", " сер.№ ", " serial "}), this));
    top->addWidget(DBText_SerNum = label("DBText_SerNum"));
    top->addStretch();
    const char* arrows[] = {"|<", "<", ">", ">|"};
    const char* names[] = {"DBNavigator_Zept_First", "DBNavigator_Zept_Prior", "DBNavigator_Zept_Next",
                           "DBNavigator_Zept_Last"};
    // Parallel to the arrows and names arrays: the same index gives the button its text, object
    // name and move.
    void (*moves[])(int) = {NavFirst, NavPrior, NavNext, NavLast};
    for (int i = 0; i < 4; ++i) {
        auto* b = Named(new QToolButton(this), names[i]);
        b->setText(QLatin1String(arrows[i]));
        // Copied out of the local array so the lambda can keep the pointer after the constructor
        // has returned.
        const auto move = moves[i];
        connect(b, &QToolButton::clicked, this, [this, move] {
            // The move changes the current corrector record; the labels are then read from it, so
            // this order matters.
            move(Kind::Zept);
            showCorrector();
        });
        top->addWidget(b);
        DBNavigator_Zept[std::size_t(i)] = b;
    }
    // Each archive has its own parameters, so the list is rebuilt, which also drops the ticks
    // already set.
    connect(RadioGroup_SelArc, &QButtonGroup::idClicked, this, [this](int id) {
        Db().GraphArcKind = std::uint8_t(id + 1);
        FillGraphParamList();
    });

    Timer_InitParam = NamedTimer(this, "Timer_InitParam", 50, true);
    connect(Timer_InitParam, &QTimer::timeout, this, [this] {
        LoadGraphColours();
        Graphs().forGroup = false;
        // The kind from the last use picks the button: kind 1 gives id 0. A kind outside 1 to 6
        // finds no button, and the group then stays without a choice.
        if (QAbstractButton* b = RadioGroup_SelArc->button(Db().GraphArcKind - 1))
            b->setChecked(true);
        loadPeriodInto(Pickers);
        // Checking a button in code does not raise idClicked, so the list has to be filled here as
        // well.
        FillGraphParamList();
    });
    connect(Timer_Start, &QTimer::timeout, this, [this] {
        // The request is read again just before the window opens, so it matches what the form
        // shows at that moment.
        takeRequest();
        ShowGraphWindow(this);
    });
    showCorrector();
    Timer_InitParam->start();
}

TfMakeGrafMK::~TfMakeGrafMK()
{
    // The comparison protects a form created later, which would have put its own address here.
    if (g_makeMK == this)
        g_makeMK = nullptr;
}

void TfMakeGrafMK::showCorrector()
{
    DBText_Org->setText(ReadTableField(Kind::Zept, 6));
    DBText_TypeZept->setText(ReadTableField(Kind::Zept, 4));
    DBText_SerNum->setText(ReadTableField(Kind::Zept, 3));
}

// List row i holds parameter i + 1 of the archive kind. takeRequest depends on this order when it
// turns rows back into parameter numbers.
void TfMakeGrafMK::FillGraphParamList()
{
    CheckListBox_Par->clear();
    const int kind = Db().GraphArcKind;
    for (int n = 1; n <= GraphParamCount(kind); ++n)
        addTickItem(CheckListBox_Par, GraphParamNameAt(GraphParamOf(kind, n).name));
}

void TfMakeGrafMK::takeRequest()
{
    GraphRequest& r = Graphs().request;
    pickersToRequest(Pickers, r);
    // Clears ticks of an earlier request, which could lie beyond the end of a shorter list.
    r.ticked.fill(false);
    // Row 0 goes to slot 1 and slot 0 stays false. The second limit keeps the highest slot written
    // at GraphParamSlots.
    for (int i = 0; i < CheckListBox_Par->count() && i < GraphParamSlots; ++i)
        r.ticked[std::size_t(i + 1)] = CheckListBox_Par->item(i)->checkState() == Qt::Checked;
}

void TfMakeGrafMK::ViewClick()
{
    // The flow graph can be drawn with no parameter ticked; the other kinds need at least one.
    if (Db().GraphArcKind != GraphKind::Flow && !AnyGraphParamChosen()) {
        MsgBox(Ui(kNoGraph), QString(), MsgIcon::Warning);
        return;
    }
    LoadGraphColours();
    // A stop left from an earlier graph has to be cleared before the new one starts. The drawing
    // begins from the timer, after this click has been handled.
    GraphStop() = false;
    takeRequest();
    Timer_Start->start();
}

void TfMakeGrafMK::done(int r)
{
    GraphRequestForm::done(r);
    // The navigator may have moved to another corrector while the form was open, so the tables are
    // selected again after it closes.
    SelectCorrectorTables();
}

TfMakeGrafMK* MakeGrafMK() { return g_makeMK; }

// ---- group request ----------------------------------------------------------

TfMakeGrafGr::TfMakeGrafGr(QWidget* parent)
    : GraphRequestForm(parent, new QHBoxLayout, 2, Ui({"Налаштування", "Настройка", "Settings"}))
{
    setObjectName(QStringLiteral("fMakeGrafGr"));
    setWindowTitle(Ui({"Графіки групи", "Графики группы", "Group graphs"}));
    auto* top = static_cast<QHBoxLayout*>(layout()->itemAt(0)->layout());
    top->addWidget(new QLabel(Ui({"Група", "Группа", "Group"}), this));
    ComboBox_NameGr = Named(new QComboBox(this), "ComboBox_NameGr");
    ComboBox_NameGr->setEditable(true);
    ComboBox_NameGr->setMinimumContentsLength(20);
    top->addWidget(ComboBox_NameGr, 1);
    // The order fixes the slots in groupTicked: the first name is slot 1, the last slot 6. These
    // names do not depend on the archive, so choosing another archive leaves the list and its
    // ticks as they are.
    for (const char* name : {"Vраб", "Vстд", "Vвнш", "Vстд.внш", "Vраб+Vвнш", "Vстд.+ст.внш"})
        addTickItem(CheckListBox_Par, QString::fromUtf8(name));
    connect(RadioGroup_SelArc, &QButtonGroup::idClicked, this,
            [](int id) { Db().GraphArcKind = std::uint8_t(id + 1); });

    Timer_InitPar = NamedTimer(this, "Timer_InitPar", 50, true);
    connect(Timer_InitPar, &QTimer::timeout, this, [this] {
        LoadGraphColours();
        Graphs().forGroup = true;
        // The group form starts on the daily archive each time, replacing the kind left by the
        // corrector form. Button id 1 on the next line matches it.
        Db().GraphArcKind = GraphKind::Daily;
        RadioGroup_SelArc->button(1)->setChecked(true);
        loadPeriodInto(Pickers);
        const TfChargBD* polling = ChargBDWindow();
        const QStringList lines = polling ? polling->GroupLines() : QStringList();
        // Without the polling window or its groups the box stays empty, but it is editable, so a
        // name can still be typed.
        if (lines.isEmpty())
            return;
        // Mode 1 takes the group on the current row of the polling window, mode 2 the one chosen
        // in the print window. In any other mode no name is preset.
        if (Db().GroupGraphMode == 1) {
            const int row = polling->CheckListBox_ChGroup->currentRow();
            // The row is -1 when nothing is current, and the list and lines could differ in
            // length, so both ends are checked.
            if (row >= 0 && row < lines.size())
                ComboBox_NameGr->setEditText(GroupNameAt(lines[row]));
        } else if (Db().GroupGraphMode == 2 && PrintKuWindow()) {
            ComboBox_NameGr->setEditText(PrintKuWindow()->ComboBox_Group->currentText());
        }
        // Adding the first item to an empty combo box makes it current and overwrites the edit
        // text. The preset is therefore kept aside and put back after the loop, even when it is
        // empty.
        const QString preset = ComboBox_NameGr->currentText();
        for (const QString& line : lines)
            ComboBox_NameGr->addItem(GroupNameAt(line));
        ComboBox_NameGr->setEditText(preset);
    });
    connect(Timer_Start, &QTimer::timeout, this, [] {
        // The next window is opened through a hook; when none is set, the timer does nothing.
        if (GraphHook().showSelectBD)
            GraphHook().showSelectBD(0);
    });
    Timer_InitPar->start();
}

void TfMakeGrafGr::takeRequest()
{
    GraphRequest& r = Graphs().request;
    pickersToRequest(Pickers, r);
    // Trimmed in the same way as in ViewClick's check, so a name of blanks only cannot get through
    // as a group.
    r.groupName = ComboBox_NameGr->currentText().trimmed();
    r.groupTicked.fill(false);
    // The same shift as in the corrector form: row 0 is stored in slot 1, up to GroupGraphParams.
    for (int i = 0; i < CheckListBox_Par->count() && i < GroupGraphParams; ++i)
        r.groupTicked[std::size_t(i + 1)] = CheckListBox_Par->item(i)->checkState() == Qt::Checked;
}

void TfMakeGrafGr::ViewClick()
{
    // The group is checked before the parameters, so with both missing the user sees the group
    // message first.
    if (ComboBox_NameGr->currentText().trimmed().isEmpty()) {
        MsgBox(Ui(kNoGroup), QString(), MsgIcon::Warning);
        return;
    }
    if (!AnyGroupParamChosen()) {
        MsgBox(Ui(kNoGraph), QString(), MsgIcon::Warning);
        return;
    }
    LoadGraphColours();
    GraphStop() = false;
    takeRequest();
    Timer_Start->start();
}

// ---- colours ------------------------------------------------------------------

TfColorG::TfColorG(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fColorG"));
    setWindowTitle(QString());
    auto* grid = new QGridLayout(this);
    const char* labels[] = {"Vраб", "Vстанд", "Vвнш", "Vст.внш", "P", "T(град.С)", "Ксжим",
                            "Ккорр", "Vобщ", "Qраб.", "Vсум.раб", "Vсум.ст.", "Qстд.", "Батарея"};
    // The slots run from 1 while the labels run from 0. There are 14 labels, so GraphParamSlots
    // must not grow past 14 without new ones.
    for (int i = 1; i <= GraphParamSlots; ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ColorBox%1").arg(i));
        for (int c = 0; c < ColourListSize(); ++c) {
            QPixmap swatch(16, 12);
            swatch.fill(ColourListAt(c));
            box->addItem(QIcon(swatch), ColourListName(c));
        }
        ColorBoxes[std::size_t(i)] = box;
        // Seven rows per block, with two grid columns each for label and box: slot 7 lands in row
        // 6, column 0, and slot 8 in row 0, column 2.
        const int row = (i - 1) % 7, col = (i - 1) / 7 * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i - 1]), this), row, col);
        grid->addWidget(box, row, col + 1);
    }
    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, [this] {
        for (int i = 1; i <= GraphParamSlots; ++i) {
            // A stored index outside the colour list falls back to the default colour of that
            // slot.
            const int index = Graphs().colourIndex[std::size_t(i)];
            ColorBoxes[std::size_t(i)]->setCurrentIndex(index >= 0 && index < ColourListSize() ? index
                                                                                              : DefaultColourIndex(i));
        }
    });
    Timer_Init->start();
}

void TfColorG::done(int r)
{
    // A box still unset (closed before its start) keeps the index held.
    for (int i = 1; i <= GraphParamSlots; ++i)
        if (Timer_Init->isActive() == false && ColorBoxes[std::size_t(i)]->currentIndex() >= 0)
            Graphs().colourIndex[std::size_t(i)] = ColorBoxes[std::size_t(i)]->currentIndex();
    // Runs for any way of closing, so there is no cancel. The colours are read back only when the
    // save succeeded.
    if (SaveGraphColours())
        LoadGraphColours();
    QDialog::done(r);
}

// ---- line style ------------------------------------------------------------------

TfSet_Gr::TfSet_Gr(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fSet_Gr"));
    QFrame* frame = nullptr;
    QVBoxLayout* inner = boxedFrame(this, &frame);
    // Both radio buttons have the frame as parent, which is what makes them exclude each other.
    rbSolid = new QRadioButton(Ui({"Суцільна лінія", "Сплошная линия", "Solid line"}), frame);
    rbSolid->setObjectName(QStringLiteral("rbSolid"));
    rbStyleGr = new QRadioButton(Ui({"Переривчаста лінія", "Прерывистая линия", "Dashed line"}), frame);
    rbStyleGr->setObjectName(QStringLiteral("rbStyleGr"));
    chBlack = new QCheckBox(Ui({"Чорно-білі лінії ", "Черно-белые линии ", "Black-and-white lines "}), frame);
    chBlack->setObjectName(QStringLiteral("chBlack"));
    auto* width = new QGroupBox(Ui({"товщина ліній", "толщина линий", "line width"}), frame);
    Panel_Width = width;
    auto* widthLay = new QHBoxLayout(width);
    spHeigLine = new QSpinBox(width);
    spHeigLine->setObjectName(QStringLiteral("spHeigLine"));
    spHeigLine->setRange(1, 5);
    widthLay->addWidget(spHeigLine);
    auto* gridBox = new QGroupBox(Ui({"Сітка", "Сетка", "Grid"}), frame);
    auto* gridLay = new QVBoxLayout(gridBox);
    chVertic = new QCheckBox(Ui({"Вертикальні лінії", "Вертикальные линии", "Vertical lines"}), gridBox);
    chVertic->setObjectName(QStringLiteral("chVertic"));
    chHoriz = new QCheckBox(Ui({"Горизонтальні лінії", "Горизонтальные линии", "Horizontal lines"}), gridBox);
    chHoriz->setObjectName(QStringLiteral("chHoriz"));
    gridLay->addWidget(chVertic);
    gridLay->addWidget(chHoriz);
    inner->addWidget(rbSolid);
    inner->addWidget(rbStyleGr);
    inner->addWidget(chBlack);
    inner->addWidget(width);
    inner->addWidget(gridBox);
    auto* buttons = new QHBoxLayout;
    const auto made = ButtonRow(frame, buttons, {{"BitBtn_Color", Ui({"Колір", "Цвет", "Colour"})}, {"BitBtn_Exit", Ui(kExit)}});
    BitBtn_Color = made[0];
    BitBtn_Exit = made[1];
    inner->addLayout(buttons);

    // The width applies to solid lines only, so its panel follows the solid button.
    connect(rbSolid, &QRadioButton::toggled, Panel_Width, &QWidget::setVisible);
    connect(BitBtn_Color, &QPushButton::clicked, this, [this] { ShowColorG(this); });
    connect(BitBtn_Exit, &QPushButton::clicked, this, &QDialog::accept);
    tInit = NamedTimer(this, "tInit", 50, true);
    connect(tInit, &QTimer::timeout, this, [this] {
        LoadGraphStyle();
        const GraphStyleSet& s = Graphs().style;
        (s.solid ? rbSolid : rbStyleGr)->setChecked(true);
        chBlack->setChecked(s.blackWhite);
        chVertic->setChecked(s.verticalGrid);
        chHoriz->setChecked(s.horizontalGrid);
        // Dashed lines show width 1 whatever width is stored.
        spHeigLine->setValue(s.solid ? s.width : 1);
        // Set directly because toggled comes only on a change: when the stored style is dashed,
        // the solid button was never checked and sends no signal.
        Panel_Width->setVisible(s.solid);
    });
    tInit->start();
}

void TfSet_Gr::done(int r)
{
    // While the timer is still pending the widgets hold their construction values, and saving
    // those would overwrite the stored style.
    if (!tInit->isActive()) {
        GraphStyleSet& s = Graphs().style;
        s.solid = rbSolid->isChecked();
        s.blackWhite = chBlack->isChecked();
        s.verticalGrid = chVertic->isChecked();
        s.horizontalGrid = chHoriz->isChecked();
        s.width = spHeigLine->value();
        SaveGraphStyle();
    }
    QDialog::done(r);
}

// ---- picture --------------------------------------------------------------------

TfSaveG::TfSaveG(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fSaveG"));
    QFrame* frame = nullptr;
    QVBoxLayout* inner = boxedFrame(this, &frame);
    inner->addWidget(new QLabel(Ui({"Зберегти графік у форматі ", "Сохранить график в формате ", "Save the graph as "})
                                    + QStringLiteral("\"jpg\""),
                                frame));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Ui({"компресія (5..100)", "компрессия (5..100)", "compression (5..100)"}), frame));
    SpinEdit_Compr = new QSpinBox(frame);
    SpinEdit_Compr->setObjectName(QStringLiteral("SpinEdit_Compr"));
    // The range also limits the stored quality when Timer_Init sets it: a stored 0 would show as
    // 5.
    SpinEdit_Compr->setRange(5, 100);
    row->addWidget(SpinEdit_Compr);
    inner->addLayout(row);
    auto* buttons = new QHBoxLayout;
    const auto made = ButtonRow(frame, buttons, {{"BitBtn_Save", Ui({"Зберегти", "Сохранить", "Save"})},
                                                 {"BitBtn_Cancel", Ui({"Відміна", "Отмена", "Cancel"})}});
    BitBtn_Save = made[0];
    BitBtn_Cancel = made[1];
    inner->addLayout(buttons);
    connect(BitBtn_Save, &QPushButton::clicked, this, [this] {
        // The file dialog opens on top of this window, which closes afterwards even when no file
        // was chosen.
        SaveGraphJpeg(this, SpinEdit_Compr->value());
        accept();
    });
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, [this] { SpinEdit_Compr->setValue(WinDefaults().GraphSaveOpt); });
    Timer_Init->start();
}

void TfSaveG::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Goes through the button, so Enter and a click follow the same path.
        BitBtn_Save->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void SaveGraphJpeg(QWidget* parent, int quality)
{
    // A start folder that does not exist would leave the dialog in the current one.
    const QString folder = ProgramPath(QString::fromLatin1(GraphFolderRel));
    QDir().mkpath(folder);
    const QString chosen = AskSaveFileName(parent, folder, QStringLiteral("Файл в формате (*.jpg)"));
    if (chosen.isEmpty())
        return;
    // The existence check uses the final name from JpegFileName and not the typed one, so the
    // question concerns the file that will be written.
    const QString file = JpegFileName(chosen);
    if (QFileInfo::exists(file)) {
        const QString question = Ui({"Файл", "Файл", "File"}) + QStringLiteral(" \"") + file + u'"'
                               + Ui({"вже існує перезаписати?", "уже существует, перезаписать?",
                                     "already exists, overwrite?"});
        // Anything but Yes leaves before the quality is stored, so a refusal changes no setting.
        if (MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
    }
    TfGraf* graph = GraphWindow();
    // The marks panel is hidden before the save timer starts, so that it is out of the way when
    // the picture is made.
    if (graph)
        graph->Panel_Marks->hide();
    SaveJpegQuality(quality);
    LoadJpegQuality();
    if (graph) {
        // The path must be in place before the timer starts, since the graph window does the
        // saving from there. Without a graph window only the quality is stored.
        graph->JpegPath = file;
        graph->Timer_SaveJpg->start();
    }
}

// ---- launchers ---------------------------------------------------------------------

void ShowMakeGrafMK(QWidget* owner)
{
    // The form lives on the stack, so it and its timers are gone once the modal run returns. The
    // launchers below work the same way.
    TfMakeGrafMK form(owner);
    RunModal(form);
}

void ShowMakeGrafGr(QWidget* owner)
{
    TfMakeGrafGr form(owner);
    RunModal(form);
}

void ShowColorG(QWidget* owner)
{
    TfColorG w(owner);
    RunModal(w);
}

void ShowSet_Gr(QWidget* owner)
{
    TfSet_Gr w(owner);
    RunModal(w);
}

void ShowSaveGWindow(QWidget* owner)
{
    TfSaveG w(owner);
    RunModal(w);
}

void ShowSelectedCorrectorGraph(QWidget* owner)
{
    const TfChargBD* polling = ChargBDWindow();
    // An empty corrector list is reported the same way as a missing polling window.
    if (!polling || polling->CheckListBox_ChCor->count() == 0) {
        ErrorBox(QStringLiteral("В БД нет данных!!!"));
        return;
    }
    // The key is taken from the text of the current row. With no current row nothing is located,
    // and the corrector already selected is used.
    if (const int row = polling->CheckListBox_ChCor->currentRow(); row >= 0)
        LocateCorrector(CorrectorKeyOf(polling->CheckListBox_ChCor->item(row)->text()));
    // Set before the form is built, because its start timer checks the archive button from this
    // value.
    Db().GraphArcKind = GraphKind::Hourly;
    // The form reads its labels from the current record while it is built, so it opens only after
    // this check has passed.
    if (CheckCorrectorSelected())
        ShowMakeGrafMK(owner);
}
