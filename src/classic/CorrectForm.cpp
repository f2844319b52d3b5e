/*
 * Builds the corrector window in code and keeps it in step with the field states that the rest of
 * the program reads and writes by name. Named widgets, menu actions and timers are filed in
 * m_parts; a changed state comes in through the listener to applyField, typing goes out through
 * writeBack, and m_applying keeps one from setting off the other. The constructor must build the
 * parts before it wires them, and lays the stored states over them last. ShowModal repeats the
 * modal showing, so the window can step aside and return until N5Click closes it.
 */
#include "classic/CorrectForm.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicArchiveGaps.h"
#include "classic/CorrTexts.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectGridView.h"
#include "classic/CorrectHooks.h"
#include "shell/ShellHooks.h"
#include "classic/CorrectMenu.h"
#include "classic/CorrectRead.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamEditKeys.h"
#include "classic/QvuImage.h"
#include "classic/VersRS.h"
#include "common/Wait.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "link/DebugRS.h"
#include "link/LinkPort.h"
#include "link/ModemLine.h"
#include "link/ModemWindow.h"
#include "link/PhoneBookEditor.h"
#include "link/ReceiveDispatch.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ScreenFit.h"
#include "shell/WindowPlace.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
// Set at the end of the constructor and cleared by the destructor, so Correct() gives null while
// no finished window exists.
TCorrect* g_correct = nullptr;

QString s(const char* name) { return QString::fromLatin1(name); }
QString u(const char* text) { return QString::fromUtf8(text); }

// A combo box whose locked state (simple style) takes typing but opens no list.
class CorrCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Follows the recorded combo style in applyField. The box stays editable in both states; only
    // its list is barred.
    bool simple = false;
    void showPopup() override
    {
        if (!simple)
            QComboBox::showPopup();
    }
    // The edit field keeps margins of its own inside what the box measures.
    QSize sizeHint() const override { return QComboBox::sizeHint() + QSize(kEditMargins, 0); }
    QSize minimumSizeHint() const override { return QComboBox::minimumSizeHint() + QSize(kEditMargins, 0); }

private:
    static constexpr int kEditMargins = 4;
};

// Text and button face come from the widget's palette and follow the desktop's colours; the others
// are fixed.
QColor colorOf(TColor c, const QWidget* w)
{
    switch (c) {
    case TColor::clWindowText: return w->palette().color(QPalette::WindowText);
    case TColor::clRed: return Qt::red;
    case TColor::clBlue: return Qt::blue;
    case TColor::clLime: return Qt::green;
    case TColor::clBtnFace: return w->palette().color(QPalette::Button);
    case TColor::clWindow: return Qt::white;
    }
    // Reached only by a value outside the enumeration.
    return Qt::white;
}

constexpr int ProgressSteps = 10;

// With a range of 0 to 10 a bar has eleven positions: the tenth step from 0 fills it and the
// eleventh returns it to 0.
void stepIt(QProgressBar* bar)
{
    // Wraps to the start once full, as a stepped bar does.
    bar->setValue(bar->value() >= bar->maximum() ? bar->minimum() : bar->value() + 1);
}

// Design captions of the two notebooks' pages.
constexpr const char* kParamPages[ParamPageCount] = {
    "ГАЗ", "СЧЕТЧИК", "УСТ. РАБ.", "УСТ. РАБ.", "УСТ. АВАР.", "ИНСТАЛЯЦИЯ", "ОБЪЕМ", "ИЗМЕРЕНИЕ", "ВЕРС. ПО",
};
// The position is the page number used elsewhere: 2 is the monthly archive and 5 the operative
// one, the tabs that some editions blank.
constexpr const char* kArchivePages[7] = {
    "ЧАСОВОЙ", "СУТОЧНЫЙ", "МЕСЯЧНЫЙ", "АВАРИЙНЫЙ", "ВМЕШАТЕЛЬСТВ", "ОПЕРАТИВНЫЙ", "СЛУЖЕБНЫЙ",
};
// Runs parallel to the regions TmPageRegion(0) to TmPageRegion(6) and to the design captions
// below; the three must keep one order.
constexpr CorrCaptionRow kTmPageRows[TmPageCount] = {
    CorrCaptionRow::TmAnalog, CorrCaptionRow::TmDiscrete, CorrCaptionRow::TmParams, CorrCaptionRow::TmCalibration,
    CorrCaptionRow::TmVolumes, CorrCaptionRow::TmMeasure, CorrCaptionRow::TmControl,
};
constexpr const char* kTmPages[TmPageCount] = {
    "Аналоговые датчики", "Дискретные датчики", "Параметры", "Калибровка", "Объемы", "Замер", "Управление",
};
} // namespace

TCorrect* Correct() { return g_correct; }

TCorrect::TCorrect(QWidget* parent) : QDialog(parent)
{
    setObjectName(s("Correct"));
    // First of all, since wiring and hooks look their widgets up by name in m_parts and would find
    // nothing before.
    buildForm();
    connectCommands();
    registerHooks();
    InstallParamEditKeys(*this);
    // The previous listener is kept and put back by the destructor. The states are applied after
    // this, because anything recorded before the window existed was never reported to it.
    m_prevListener = CorrWin().setListener([this](const QString& name) { applyField(name); });
    applyAll();
    g_correct = this;
}

TCorrect::~TCorrect()
{
    // The listener and the hooks cleared below hold this window's address. Left in place, the next
    // progress step or modem message would call into a destroyed object.
    CorrWin().setListener(m_prevListener);
    LinkHooks& l = LinkHook();
    l.StepProgressBar1 = nullptr;
    l.StepProgressBar2 = nullptr;
    l.StartAlarmRead = nullptr;
    ModemHooks& m = ModemHook();
    m.ShowModemConnected = nullptr;
    m.HideModemConnected = nullptr;
    m.ShowHangupItem = nullptr;
    UnregisterCorrTimerHooks();
    // A newer window may have taken the pointer over, and that one must not be cleared.
    if (g_correct == this)
        g_correct = nullptr;
}

// Null when the name is unknown or belongs to something other than an action, so callers test it.
QAction* TCorrect::action(const QString& name) const { return qobject_cast<QAction*>(part(name)); }

QWidget* TCorrect::widget(const QString& name) const { return qobject_cast<QWidget*>(part(name)); }

void TCorrect::addPart(const QString& name, QObject* o)
{
    o->setObjectName(name);
    // A second part under the same name would replace the first in the map, and states would no
    // longer reach the first.
    m_parts.insert(name, o);
}

// ---- building ---------------------------------------------------------------

void TCorrect::buildForm()
{
    // The customised hints leave out the close button, so the title bar offers no way past the
    // exit command.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(u("КОРРЕКТОР"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    lay->setMenuBar(MainMenu1);
    buildMenu();

    Label50 = new QLabel(u("КОРРЕКТОР"), this);
    addPart(s("Label50"), Label50);
    lay->addWidget(Label50);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    addPart(s("Panel1"), Panel1);
    buildHeader(Panel1);
    lay->addWidget(Panel1);

    Label48 = new QLabel(u("ПАРАМЕТРЫ"), this);
    addPart(s("Label48"), Label48);
    lay->addWidget(Label48);

    TabbedNotebook1 = new QTabWidget(this);
    addPart(s("TabbedNotebook1"), TabbedNotebook1);
    // Pages are added in region order, which makes a tab's index equal to its region number.
    for (int p = 0; p < ParamPageCount; ++p)
        TabbedNotebook1->addTab(buildRegion(p, 6), u(kParamPages[p]));
    lay->addWidget(TabbedNotebook1);

    Label_ConnectModem = new QLabel(this);
    addPart(s("Label_ConnectModem"), Label_ConnectModem);
    Label_ConnectModem->hide();
    lay->addWidget(Label_ConnectModem);

    pDGF = new QFrame(this);
    addPart(s("pDGF"), pDGF);
    auto* dgfLay = new QVBoxLayout(pDGF);
    dgfLay->addWidget(buildRegion(HouseholdRegion, 8));
    pDGF->hide();
    lay->addWidget(pDGF);

    TabN_TM = new QTabWidget(this);
    addPart(s("TabN_TM"), TabN_TM);
    // Each page: its fields, then what the telemechanics sheet adds (its grids).
    for (int p = 0; p < TmPageCount; ++p) {
        auto* page = new QWidget(TabN_TM);
        auto* pageLay = new QVBoxLayout(page);
        pageLay->setContentsMargins(0, 0, 0, 0);
        pageLay->addWidget(buildRegion(TmPageRegion(p), 4));
        pageLay->addStretch(1);
        // Ties the page to its caption row. applyField reads it to translate the tab and to decide
        // whether it is shown.
        page->setProperty("captionRow", int(kTmPageRows[p]));
        TabN_TM->addTab(page, u(kTmPages[p]));
    }
    // The modem-stop seconds on the control page.
    auto* control = new QHBoxLayout;
    // The control page is the last one, and its layout was created above as a vertical box, so the
    // cast holds.
    qobject_cast<QVBoxLayout*>(TabN_TM->widget(TabN_TM->count() - 1)->layout())->addLayout(control);
    auto* stopTime = new QLabel(TabN_TM);
    stopTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addPart(s("stTimeStopMod"), stopTime);
    control->addWidget(stopTime);
    control->addStretch(1);
    TabN_TM->hide();
    lay->addWidget(TabN_TM);

    ToolBar1 = new QToolBar(this);
    addPart(s("ToolBar1"), ToolBar1);
    auto tool = [this](QToolButton*& b, const char* name, const char* text) {
        b = new QToolButton(ToolBar1);
        b->setText(u(text));
        addPart(s(name), b);
        ToolBar1->addWidget(b);
    };
    tool(ToolButton1, "ToolButton1", "[ ]");
    tool(ToolButton3, "ToolButton3", "|<");
    tool(ToolButton5, "ToolButton5", ">|");
    tool(ToolButton6, "ToolButton6", "v");
    tool(ToolButton11, "ToolButton11", "^");
    tool(ToolButton9, "ToolButton9", "*");
    ToolButton1->setProperty("imageIndex", 0);
    Label47 = new QLabel(u("          АРХИВЫ"), ToolBar1);
    addPart(s("Label47"), Label47);
    // A label has no click signal, so its mouse release is caught in eventFilter.
    Label47->installEventFilter(this);
    ToolBar1->addWidget(Label47);
    lay->addWidget(ToolBar1);

    TabbedNotebook2 = new QTabWidget(this);
    addPart(s("TabbedNotebook2"), TabbedNotebook2);
    // The stretch of 1 gives spare height to the archives; the parts above keep the height they
    // need.
    lay->addWidget(buildArchiveNotebook(), 1);

    auto timer = [this](QTimer*& t, const char* name, int ms) {
        t = WindowTimer(this, ms);
        addPart(s(name), t);
    };
    timer(tInit, "tInit", 100);
    timer(tInSorn_M, "tInSorn_M", 50);
    timer(Timer_rdParCor, "Timer_rdParCor", 50);
    timer(Timer_IzmAlarm, "Timer_IzmAlarm", 50);
    timer(Timer_LineYes, "Timer_LineYes", 500);
    // These timers exist already inside other objects. They are only entered under a name here,
    // without a new object name, so that they can be found like the window's own.
    auto hosted = [this](QTimer*& t, const char* name, QTimer& which) {
        t = &which;
        m_parts.insert(s(name), t);
    };
    auto* modem = new CorrModemTimers(this);
    auto* others = new CorrTimers(this);
    hosted(tRdK300, "tRdK300", others->tRdK300);
    hosted(Timer_StartQVU, "Timer_StartQVU", others->Timer_StartQVU);
    hosted(tStartNewC, "tStartNewC", NewCorStartTimer());
    hosted(tStartRegCalQ, "tStartRegCalQ", others->tStartRegCalQ);
    hosted(tOpenFilePrb, "tOpenFilePrb", others->tOpenFilePrb);
    hosted(tRdSpecParam, "tRdSpecParam", others->tRdSpecParam);
    hosted(tErrRS_MB, "tErrRS_MB", others->tErrRS_MB);
    hosted(tNoNumCorr, "tNoNumCorr", others->tNoNumCorr);
    hosted(Timer_InitModem, "Timer_InitModem", modem->Timer_InitModem);
    hosted(Timer1, "Timer1", modem->Timer1);
    hosted(tStopMod, "tStopMod", others->tStopMod);
    // Has to come before the resize, because folded or grown regions change the minimum size that
    // goes into it.
    applyViewLayout();
    resize(FittedWindowSize({1078, 814}, minimumSizeHint()));
    PlaceAtTop(*this, St().WinLeft);
}

QAction* TCorrect::addItem(QMenu* menu, const char* name, const char* caption, bool visible)
{
    // Without a menu the item goes straight onto the menu bar.
    QAction* a = menu ? menu->addAction(u(caption)) : MainMenu1->addAction(u(caption));
    a->setVisible(visible);
    addPart(s(name), a);
    return a;
}

QMenu* TCorrect::addMenu(QMenu* parent, const char* name, const char* caption)
{
    QMenu* m = parent ? parent->addMenu(u(caption)) : MainMenu1->addMenu(u(caption));
    m->setObjectName(s(name));
    // The menu's action is what gets filed, not the menu: hiding that action removes the title
    // with its entries, and applyField can treat menus and items alike.
    addPart(s(name), m->menuAction());
    return m;
}

void TCorrect::buildMenu()
{
    QMenu* file = addMenu(nullptr, "N16", "ФАЙЛ");
    addItem(file, "N20", "ОТКРЫТЬ ФАЙЛ *.prt");
    addItem(file, "fBD", "ОТКРЫТЬ ФАЙЛ *.ybd");
    addItem(file, "fPrb", "ОТКРЫТЬ ФАЙЛ *.prb");
    addItem(file, "N21", "СОХРАНИТЬ КАК *.prt");
    addItem(file, "txt1", "СОХРАНИТЬ КАК *.txt");
    addItem(file, "xls1", "СОХРАНИТЬ КАК *.xls");
    addItem(file, "rdFilOld", "ОТКРЫТЬ ФАЙЛ *.old");
    addItem(file, "wrFilOld", "СОХРАНИТЬ КАК *.old");
    addItem(file, "N7", "ОБЗОР ПАПОК");
    addItem(nullptr, "newCorr", "СОРН-N");
    addItem(nullptr, "BD", "БД");
    addItem(nullptr, "N14", "ОТЧЕТ");
    QMenu* address = addMenu(nullptr, "N2", "АДРЕС");
    addItem(address, "N23", "ВЫБОР");
    addItem(address, "N24", "РЕДАКТОР АДРЕСОВ");
    QMenu* rs = addMenu(nullptr, "rdRS_232", "RS-232");
    addItem(rs, "N17", "ЧИТАТЬ ВСЕ");
    addItem(rs, "N26", "ВЫБОРОЧНОЕ ЧТЕНИЕ");
    addItem(rs, "N18", "ПАРАМЕТРЫ КОРРЕКТОРА");
    addItem(rs, "N3", "ЧАСОВОЙ АРХИВ");
    addItem(rs, "N4", "СУТОЧНЫЙ АРХИВ");
    addItem(rs, "N6", "МЕСЯЧНЫЙ АРХИВ");
    addItem(rs, "N8", "АРХИВ ВНЕШТАТНЫХ СИТУАЦИЙ");
    addItem(rs, "N10", "АРХИВ  ВМЕШАТЕЛЬСТВ");
    addItem(rs, "N11", "ОПЕРАТИВНЫЙ АРХИВ");
    addItem(rs, "N12", "ЧАСЫ");
    addItem(rs, "N22", "ИЗМЕРЕНИЕ");
    addItem(rs, "N13", "УСТАНОВКИ ПО КНОПКЕ ВСЕ");
    QMenu* lpt = addMenu(nullptr, "rdLPT", "LPT");
    const std::array<QAction*, 2> lptItems = {addItem(lpt, "LPT_rdArc", "ЧТЕНИЕ АРХИВОВ ИЗ ОКЛ-4"),
                                              addItem(lpt, "N111", "ТЕСТ ОКЛ-4")};
    // Off, with the reason as their hint, while no printer port can be had:
    // looked at whenever the menu opens, as a port may come or go.
    lpt->setToolTipsVisible(true);
    connect(lpt, &QMenu::aboutToShow, this, [lptItems] {
        const bool on = QvuBytePortAvailable();
        for (QAction* a : lptItems) {
            a->setEnabled(on);
            a->setToolTip(on ? a->text() : LptMissingText());
        }
    });
    addItem(nullptr, "N81", "ОКЛ-4-16");
    addItem(nullptr, "K3001", "K-300", false);
    addItem(nullptr, "FZL", "ФЗЛ", false);
    QMenu* modem = addMenu(nullptr, "N29", "МОДЕМ");
    addItem(modem, "N110", "СОЕДИНЕНИЕ");
    addItem(modem, "mTestM", "ИНИЦИАЛИЗАЦИЯ");
    addItem(modem, "N33", "РЕДАКТОР ТЕЛЕФОНОВ");
    modem->menuAction()->setVisible(false);
    QMenu* debug = addMenu(nullptr, "N15", "ОТЛАДКА");
    addItem(debug, "RS2321", "RS-232");
    addItem(debug, "RS2322", "ИНИЦИАЛИЗАЦИЯ RS-232");
    addItem(debug, "N_WrProgParam", "ЗАПИСЬ ПРОГРАММИРУЕМЫХ ПАРАМЕТРОВ", false);
    addItem(debug, "N1", "КОНТРОЛЬ ДЫРОК");
    addItem(nullptr, "N30", "ПАРОЛЬ");
    QMenu* help = addMenu(nullptr, "N25", "СПРАВКА");
    addItem(help, "N27", "КОДЫ ВНЕШТАТНЫХ СИТУАЦИЙ");
    addItem(help, "N28", "О ПРОГРАММЕ ...");
    addItem(help, "N9", "ИНСТРУКЦИЯ ПО");
    // Hidden until the ShowHangupItem hook records it as visible.
    addItem(nullptr, "EraseMod", "СБРОС МОД", false);
    addItem(nullptr, "N5", "ВЫХОД");
}

QWidget* TCorrect::fieldWidget(const CorrField& f, QWidget* parent)
{
    const QString name = s(f.name);
    const QString caption = u(f.caption);
    QWidget* w = nullptr;
    QWidget* box = nullptr;   // what shows and hides with the field
    switch (f.kind) {
    case FieldKind::Caption:
        w = new QLabel(caption, parent);
        break;
    case FieldKind::Value: {
        auto* l = new QLabel(parent);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(60);
        w = l;
        break;
    }
    // Masked fields are plain line edits here and get no input mask, so any text can be typed into
    // them.
    case FieldKind::Edit:
    case FieldKind::Mask:
        w = new QLineEdit(parent);
        break;
    case FieldKind::Labeled: {
        box = new QWidget(parent);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(1);
        auto* label = new QLabel(caption, box);
        w = new QLineEdit(box);
        bl->addWidget(label);
        bl->addWidget(w);
        // Kept separately because the part filed under the name is the edit; this is how a caption
        // change finds its label.
        m_captions.insert(name, label);
        break;
    }
    case FieldKind::Combo: {
        auto* c = new CorrCombo(parent);
        // Editable so that a device value missing from the list can still be shown, and without
        // inserting so that Enter does not add typed text to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // The model's lists come later; the box widens to its longest item.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        w = c;
        break;
    }
    case FieldKind::Spin: {
        auto* sp = new QSpinBox(parent);
        // Qt's default range of 0 to 99 would refuse negative corrections. Values outside the new
        // range are clamped, so 300 becomes 255.
        sp->setRange(-255, 255);
        w = sp;
        break;
    }
    case FieldKind::Radio:
        w = new QRadioButton(caption, parent);
        break;
    case FieldKind::Group: {
        auto* g = new QGroupBox(parent);
        new QVBoxLayout(g);
        // The radio buttons come later with the group's item list. applyField then finds this
        // button group as a child and uses the layout made above.
        auto* group = new QButtonGroup(g);
        group->setExclusive(true);
        w = g;
        break;
    }
    case FieldKind::Button:
        w = new QPushButton(caption, parent);
        break;
    case FieldKind::Progress: {
        auto* p = new QProgressBar(parent);
        p->setRange(0, ProgressSteps);
        p->setTextVisible(false);
        p->setMaximumWidth(80);
        w = p;
        break;
    }
    case FieldKind::Panel: {
        auto* p = new QGroupBox(parent);
        new QHBoxLayout(p);
        w = p;
        break;
    }
    }
    addPart(name, w);
    if (box) {
        box->setObjectName(name + QStringLiteral("_box"));
        m_containers.insert(name, box);
    }
    // A labelled edit is shown and hidden through its box, or its label would stay behind alone.
    QWidget* shown = box ? box : w;
    if (!f.visible)
        shown->hide();
    return shown;
}

QWidget* TCorrect::buildRegion(int region, int columns)
{
    // Cells are counted through in "at"; row and column follow from dividing by the column count,
    // so with 8 columns the field at 10 lands in row 1, column 2.
    auto* host = new QWidget(this);
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(4, 2, 4, 2);
    int at = 0;
    for (const CorrField& f : CorrectFields()) {
        if (f.region != region)
            continue;
        if (f.panel) {
            // Works once the panel's own entry has been built. If the panel is not found, the
            // field falls through to an ordinary grid cell.
            auto* panel = qobject_cast<QWidget*>(part(s(f.panel)));
            if (panel && panel->layout()) {
                panel->layout()->addWidget(fieldWidget(f, panel));
                continue;
            }
        }
        // A telemechanics panel takes a row of its own.
        if (f.kind == FieldKind::Panel && IsTmPageRegion(region)) {
            // Rounds up to the start of a row: with 4 columns, 5 becomes 8 and row 2, while 4
            // stays 4 and row 1.
            at = (at + columns - 1) / columns * columns;
            grid->addWidget(fieldWidget(f, host), at / columns, 0, 1, columns);
            at += columns;
            continue;
        }
        grid->addWidget(fieldWidget(f, host), at / columns, at % columns);
        ++at;
    }
    // An empty row below the last field takes the spare height and keeps the fields together at
    // the top.
    grid->setRowStretch(at / columns + 1, 1);
    return host;
}

void TCorrect::buildHeader(QWidget* host)
{
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(buildRegion(HeaderRegion, 9));
}

QWidget* TCorrect::buildArchiveNotebook()
{
    // The grids' contents belong to CorrectGrids and the views only show them, so other code can
    // fill an archive without knowing this window.
    ArchiveGrids& grids = CorrectGrids();
    // Returns the view so that it can be created inside the call that places it, and lists it for
    // reattachGrids.
    auto view = [&](ArchiveGridView*& v, ArchiveKind kind, const char* name, QWidget* parent) {
        v = new ArchiveGridView(grids.grid(kind), parent);
        addPart(s(name), v);
        m_gridViews << v;
        return v;
    };
    TabbedNotebook2->addTab(view(StringGrid6, ArchiveKind::Hourly, "StringGrid6", TabbedNotebook2), u(kArchivePages[0]));
    TabbedNotebook2->addTab(view(StringGrid1, ArchiveKind::Daily, "StringGrid1", TabbedNotebook2), u(kArchivePages[1]));
    TabbedNotebook2->addTab(view(StringGrid3, ArchiveKind::Monthly, "StringGrid3", TabbedNotebook2), u(kArchivePages[2]));

    auto* alarm = new QWidget(TabbedNotebook2);
    auto* alarmLay = new QVBoxLayout(alarm);
    auto* selector = new QGroupBox(alarm);
    addPart(s("selDayHour"), selector);
    auto* selLay = new QHBoxLayout(selector);
    for (const auto& [name, text] : {std::pair{"rdAlDay", "за день"}, std::pair{"rbAlHour", "за час"},
                                     std::pair{"rbAlAll", "день/час "}}) {
        auto* r = new QRadioButton(u(text), selector);
        addPart(s(name), r);
        selLay->addWidget(r);
    }
    // Matches mode 0 of the panel layout. Only a user's click emits clicked, so this sets the mark
    // without laying the panels out.
    qobject_cast<QRadioButton*>(part(s("rdAlDay")))->setChecked(true);
    alarmLay->addWidget(selector);
    auto* splitter = new QSplitter(Qt::Horizontal, alarm);
    addPart(s("Splitter_Alarm"), splitter);
    auto panel = [&](const char* name, const char* captionName, const char* caption, ArchiveGridView*& v,
                     ArchiveKind kind, const char* gridName) {
        auto* p = new QWidget(splitter);
        addPart(s(name), p);
        auto* pl = new QVBoxLayout(p);
        auto* l = new QLabel(u(caption), p);
        addPart(s(captionName), l);
        pl->addWidget(l);
        pl->addWidget(view(v, kind, gridName, p));
        splitter->addWidget(p);
    };
    panel("PanAlDay", "lAlarmDay", "Аварии за сутки", StringGrid4, ArchiveKind::Alarm, "StringGrid4");
    panel("PanAlHour", "lAlarmHour", "Аварии за час", strGr_AlHour, ArchiveKind::HourlyAlarm, "strGr_AlHour");
    alarmLay->addWidget(splitter, 1);
    TabbedNotebook2->addTab(alarm, u(kArchivePages[3]));

    TabbedNotebook2->addTab(view(StringGrid2, ArchiveKind::Interventions, "StringGrid2", TabbedNotebook2),
                            u(kArchivePages[4]));
    TabbedNotebook2->addTab(view(StringGrid5, ArchiveKind::Operative, "StringGrid5", TabbedNotebook2),
                            u(kArchivePages[5]));
    auto* service = new QWidget(TabbedNotebook2);
    auto* serviceLay = new QHBoxLayout(service);
    serviceLay->addWidget(view(StringGrid_Rez, ArchiveKind::Service, "StringGrid_Rez", service), 1);
    connect(StringGrid_Rez, &QTableView::clicked, this, [] { CallHook(CorrHook().unpackStatusBits); });
    // Shows the status list and not an archive kind, so it bypasses the lambda and reattachGrids
    // handles it by itself.
    SG_RezUnPack = new ArchiveGridView(grids.statusList(), service);
    addPart(s("SG_RezUnPack"), SG_RezUnPack);
    serviceLay->addWidget(SG_RezUnPack);
    TabbedNotebook2->addTab(service, u(kArchivePages[6]));

    // F3 and F4 of the grids; the alarm grids have no key handler of their own.
    for (ArchiveGridView* v : {StringGrid6, StringGrid1, StringGrid3, StringGrid2, StringGrid5})
        v->installEventFilter(this);
    return TabbedNotebook2;
}

// ---- commands ---------------------------------------------------------------

void TCorrect::connectCommands()
{
    // Commands are matched by item name; a row whose item is not in the menu is passed over.
    for (const CorrMenuCommand& c : CorrectMenuCommands())
        if (QAction* a = action(s(c.item)))
            connect(a, &QAction::triggered, this, c.run);

    if (auto* b = qobject_cast<QPushButton*>(part(s("Button1"))))
        connect(b, &QPushButton::clicked, this, [] { StartCorrRead(12); });
    if (auto* b = qobject_cast<QPushButton*>(part(s("SpeedButton_ContrFunc"))))
        connect(b, &QPushButton::clicked, this, [] { StartCorrRead(11); });

    connect(ToolButton1, &QToolButton::clicked, this, &TCorrect::EnlargeClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TCorrect::FirstRowClick);
    connect(ToolButton5, &QToolButton::clicked, this, &TCorrect::LastRowClick);
    connect(ToolButton6, &QToolButton::clicked, this, &TCorrect::StepDownClick);
    connect(ToolButton11, &QToolButton::clicked, this, &TCorrect::StepUpClick);
    connect(ToolButton9, &QToolButton::clicked, this, &TCorrect::CurrentRecordClick);

    for (const auto& [name, mode] : {std::pair{"rdAlDay", 0}, std::pair{"rbAlHour", 1}, std::pair{"rbAlAll", 2}}) {
        auto* r = qobject_cast<QRadioButton*>(part(s(name)));
        const int m = mode;
        connect(r, &QRadioButton::clicked, this, [m] { LayoutAlarmPanels(m, true); });
    }

    connect(tInit, &QTimer::timeout, this, &TCorrect::tInitTimer);
    connect(tInSorn_M, &QTimer::timeout, this, [this] {
        // Stopped first so that it acts once per start, even if the window opened by the hook
        // stays up for long.
        tInSorn_M->stop();
        hide();
        CallHook(CorrHook().showModbusController);
    });
    connect(Timer_rdParCor, &QTimer::timeout, this, &TCorrect::Timer_rdParCorTimer);
    connect(Timer_IzmAlarm, &QTimer::timeout, this, &TCorrect::Timer_IzmAlarmTimer);
    // Switching the label between enabled and greyed at each tick makes it blink while the modem
    // is connected.
    connect(Timer_LineYes, &QTimer::timeout, this,
            [this] { Label_ConnectModem->setEnabled(!Label_ConnectModem->isEnabled()); });

    // The user's typing is what the logic reads back.
    for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it) {
        // Line edits report textEdited, which a change by the program does not emit. Combo and
        // spin boxes have no such signal in use here and also report program changes, which
        // writeBack drops because m_applying is set then.
        const QString name = it.key();
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            connect(e, &QLineEdit::textEdited, this, [this, name](const QString& t) { writeBack(name, t); });
        else if (auto* c = qobject_cast<QComboBox*>(it.value()))
            connect(c, &QComboBox::editTextChanged, this, [this, name](const QString& t) { writeBack(name, t); });
        else if (auto* sp = qobject_cast<QSpinBox*>(it.value()))
            connect(sp, &QSpinBox::valueChanged, this,
                    [this, name](int v) { writeBack(name, QString::number(v)); });
    }
}

void TCorrect::registerHooks()
{
    RegisterCorrTimerHooks();
    ModemHooks& m = ModemHook();
    m.ShowModemConnected = [this](const QString& text) {
        Label_ConnectModem->setText(text);
        Label_ConnectModem->show();
        Timer_LineYes->start();
    };
    m.HideModemConnected = [this] {
        Timer_LineYes->stop();
        Label_ConnectModem->hide();
    };
    // Goes through the field state and not the action, so the state on record agrees with the
    // menu.
    m.ShowHangupItem = [] { CorrWin().setVisible(s("EraseMod"), true); };
    LinkHooks& l = LinkHook();
    l.StepProgressBar1 = [this] { stepIt(ProgressBar1); };
    l.StepProgressBar2 = [this] { stepIt(ProgressBar2); };
    l.StartAlarmRead = [this] { Timer_IzmAlarm->start(); };
    // May follow the lambdas above, since these hold the window and read the pointer only when a
    // step arrives.
    ProgressBar1 = qobject_cast<QProgressBar*>(part(s("ProgressBar1")));
    ProgressBar2 = qobject_cast<QProgressBar*>(part(s("ProgressBar2")));
}

void TCorrect::writeBack(const QString& name, const QString& text)
{
    if (m_applying)
        return;
    // Recording the text calls the listener, which leads back to applyField. The flag makes that
    // return at once, so the widget being typed in is not rewritten under the cursor.
    m_applying = true;
    CorrWin().setText(name, text);
    m_applying = false;
}

int TCorrect::archivePage() const { return TabbedNotebook2->currentIndex(); }

void TCorrect::FirstRowClick() { CorrectGrids().SelectFirstRow(archivePage()); }
void TCorrect::LastRowClick() { CorrectGrids().SelectLastRow(archivePage()); }
void TCorrect::StepDownClick() { CorrectGrids().StepRowDown(archivePage()); }
void TCorrect::StepUpClick() { CorrectGrids().StepRowUp(archivePage()); }
void TCorrect::CurrentRecordClick() { CorrectGrids().SelectCurrentRecordOfPage(archivePage(), St().PageIndex12); }

void TCorrect::EnlargeClick()
{
    ToggleArchiveView();
    applyViewLayout();
}

void TCorrect::applyViewLayout()
{
    const ArchiveViewLayout& l = Corr().ViewLayout;
    // A region folded away takes no room; one shown takes at least what its
    // controls need in this platform's font.
    const auto height = [](QWidget* w, int design) {
        // The limits of the previous layout are lifted before the new height is set.
        w->setMinimumHeight(0);
        w->setMaximumHeight(QWIDGETSIZE_MAX);
        // A design height of 0 or 1 means folded away. Otherwise the larger value wins: design 60
        // with a need of 75 gives 75, design 90 gives 90.
        w->setFixedHeight(design <= 1 ? 0 : std::max(design, w->minimumSizeHint().height()));
    };
    height(Label48, l.label48);
    height(Panel1, l.panel1);
    height(Label50, l.label50);
    height(TabbedNotebook1, l.tabbedNotebook1);
    ToolButton1->setProperty("imageIndex", l.toolImage);
    ToolButton1->setText(l.toolImage == 0 ? QStringLiteral("[ ]") : QStringLiteral("[=]"));
}

void TCorrect::reattachGrids()
{
    for (ArchiveGridView* v : m_gridViews)
        v->attach();
    SG_RezUnPack->attach();
}

bool TCorrect::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Label47 && e->type() == QEvent::MouseButtonRelease) {
        EnlargeClick();
        return true;
    }
    // The cast singles out the archive views, so F3 and F4 keep their usual meaning in other
    // watched widgets.
    if (e->type() == QEvent::KeyPress && qobject_cast<ArchiveGridView*>(watched)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F3) {
            CurrentRecordClick();
            return true;
        }
        if (key == Qt::Key_F4) {
            EnlargeClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TCorrect::keyPressEvent(QKeyEvent* e)
{
    // The window is left through ВЫХОД only.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void TCorrect::reject()
{
    // Qt also sends a close request from the system through here. With nothing done the dialog
    // stays visible and the request is ignored; N5Click leaves through done() instead.
    if (m_closing)
        QDialog::reject();
}

void TCorrect::ShowModal(std::uint8_t edition)
{
    // The same window can be shown again, so the mark left by its last closing is cleared.
    m_closing = false;
    PlaceAtTop(*this, St().WinLeft);
    if (edition == 9) {
        setVisible(false);
        // Started before the modal loop below, which blocks; the timer fires inside that loop,
        // hides the window and hands over to the other one.
        tInSorn_M->start();
    }
    tInit->start();
    m_inModal = true;
    do {
        // Cleared before each showing, so the loop goes round again only when HideWhile has asked
        // for it during that showing.
        m_reshow = false;
        RunCorrModal(*this);
    } while (m_reshow && !m_closing);
    m_inModal = false;
}

// Asks for the label's own state: isVisible would be false whenever the window itself is hidden.
bool TCorrect::modemIndicatorShown() const { return !Label_ConnectModem->isHidden(); }

void TCorrect::HideWhile(const std::function<void()>& fn)
{
    const bool shown = isVisible();
    hide();
    fn();
    // A window that was hidden beforehand stays hidden, and one that was closed while fn ran is
    // not brought back.
    if (!shown || m_closing)
        return;
    // Hiding ends the modal showing: it is taken up again once fn is done.
    if (m_inModal)
        m_reshow = true;
    else
        show();
}

void TCorrect::tInitTimer()
{
    tInit->stop();
    applyViewLayout();
    CallHook(CorrHook().renamePageFiles);
}

void TCorrect::Timer_rdParCorTimer()
{
    Timer_rdParCor->stop();
    ReadParCorTick();
}

void TCorrect::Timer_IzmAlarmTimer()
{
    // Stopped before the message box, whose own event loop would let the timer fire again and
    // stack up further boxes.
    Timer_IzmAlarm->stop();
    MsgBox(CorrText(CorrWindowRow::MsgAlarmNotice), QString(), MsgIcon::Warning);
}

void TCorrect::N5Click()
{
    ProgramState& st = St();
    st.ParReadOnce = true;
    // The modem is always hung up before the window closes.
    if (ModemLine().ModemHungUp || st.ModemLinked) {
        // While a modem is involved, this command hangs up if that has not been done, tells the
        // user and returns. The window closes on a later call that finds both conditions cleared.
        if (!ModemLine().ModemHungUp)
            HangUpModem();
        ErrorBox(CorrText(CorrWindowRow::MsgModemDisconnecting));
        return;
    }
    // Lets reject through and ends the loop in ShowModal, so it is set before the dialog finishes.
    m_closing = true;
    FormClose();
    done(QDialog::Accepted);
}

void TCorrect::FormClose()
{
    // Both timers stop before the port is closed, so no tick works on a closed port.
    ReplyTimer().stop();
    ParamWriteTimer().stop();
    DelayMs(50);
    // With this setting on, the port stays open after the window has gone.
    if (!LinkCfg().CheckBox_EraseCOM) {
        PortClose();
        DelayMs(50);
    }
    CallHook(CorrHook().closeMainWindow);
}

// ---- fields -----------------------------------------------------------------

void TCorrect::applyAll()
{
    for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it)
        applyField(it.key());
}

void TCorrect::applyField(const QString& name)
{
    QObject* o = m_parts.value(name);
    // Names without a part are passed over. While m_applying is set, the change came from this
    // window and is already on display.
    if (!o || m_applying)
        return;
    // Each member is optional: one never recorded leaves the widget's design setting untouched.
    const FieldState& f = CorrWin().field(name);
    m_applying = true;
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (f.text)
            a->setText(*f.text);
        if (f.visible)
            a->setVisible(*f.visible);
        if (f.hint)
            a->setToolTip(*f.hint);
        if (f.checked) {
            // Must come first, as an action that is not checkable ignores setChecked.
            a->setCheckable(true);
            a->setChecked(*f.checked);
        }
        m_applying = false;
        return;
    }
    auto* w = qobject_cast<QWidget*>(o);
    // Timers are filed as parts too but have nothing to show.
    if (!w) {
        m_applying = false;
        return;
    }
    if (f.visible)
        m_containers.value(name, w)->setVisible(*f.visible);
    if (f.hint)
        w->setToolTip(*f.hint);
    if (f.width)
        w->setFixedWidth(*f.width);
    if (f.caption)
        if (QLabel* l = m_captions.value(name))
            l->setText(*f.caption);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // The list goes before the text, because clearing it also empties the edit. Filling an
        // empty box selects its first item, so without a recorded text the edit is blanked again.
        if (f.items) {
            c->clear();
            c->addItems(*f.items);
        }
        if (f.text)
            c->setEditText(*f.text);
        else if (f.items)
            c->setEditText(QString());
        if (f.comboStyle)
            static_cast<CorrCombo*>(c)->simple = *f.comboStyle == TComboStyle::csSimple;
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // An equal text is not set again, since that would move the cursor.
        if (f.text && e->text() != *f.text)
            e->setText(*f.text);
        if (f.readOnly)
            e->setReadOnly(*f.readOnly);
    } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
        // A text that is no number becomes 0, and the box clamps the result to its range.
        if (f.text)
            sp->setValue(f.text->trimmed().toInt());
        if (f.readOnly)
            sp->setReadOnly(*f.readOnly);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (f.text)
            l->setText(*f.text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (f.text)
            b->setText(*f.text);
        if (f.checked)
            b->setChecked(*f.checked);
    } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
        // A notebook whose pages know their caption rows shows the pages its
        // list names, each under its own caption (editions leave some out).
        const bool byCaption = f.items && !f.items->isEmpty() && t->count() > 0 &&
                               t->widget(0)->property("captionRow").isValid();
        if (byCaption)
            for (int i = 0; i < t->count(); ++i) {
                const QString caption = CorrText(CorrCaptionRow(t->widget(i)->property("captionRow").toInt()));
                // A page left out is hidden, not removed, so the indices of the others do not
                // move.
                t->setTabVisible(i, f.items->contains(caption));
                t->setTabText(i, caption);
            }
        else if (f.items)
            for (int i = 0; i < t->count() && i < f.items->size(); ++i)
                t->setTabText(i, f.items->at(i));
        if (f.itemIndex)
            t->setCurrentIndex(*f.itemIndex);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (f.items) {
            const QList<QRadioButton*> old = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            for (int i = 0; i < f.items->size(); ++i) {
                // Buttons from an earlier list are reused and relabelled. With three present and
                // four items, the fourth is created and gets id 3, so ids equal list positions.
                QRadioButton* r = i < old.size() ? old[i] : new QRadioButton(g);
                r->setText(f.items->at(i));
                if (i >= old.size()) {
                    g->layout()->addWidget(r);
                    if (auto* group = g->findChild<QButtonGroup*>())
                        group->addButton(r, i);
                }
            }
        }
        // An index without a button finds none and leaves the choice unchanged.
        if (f.itemIndex)
            if (auto* group = g->findChild<QButtonGroup*>())
                if (QAbstractButton* r = group->button(*f.itemIndex))
                    r->setChecked(true);
        if (f.text)
            g->setTitle(*f.text);
    }
    if (f.color || f.fontColor) {
        // Edits paint with Base and Text, most other widgets with Window and WindowText, so both
        // pairs are set and one colour serves either sort.
        QPalette p = w->palette();
        if (f.color) {
            p.setColor(QPalette::Base, colorOf(*f.color, w));
            p.setColor(QPalette::Window, colorOf(*f.color, w));
        }
        if (f.fontColor) {
            p.setColor(QPalette::Text, colorOf(*f.fontColor, w));
            p.setColor(QPalette::WindowText, colorOf(*f.fontColor, w));
        }
        w->setPalette(p);
    }
    // The early returns above clear the flag themselves. A path that left it set would stop both
    // applyField and writeBack from then on.
    m_applying = false;
}
