/*
 * Shows and edits the link settings in one window whose panels, boxes and size depend on the
 * program edition. Each bound control writes its change straight into the shared settings object,
 * and ShowSettings copies that object back into the controls with storing and handlers switched
 * off. The click handlers keep related boxes in step and then lay the window out again. Saving
 * writes the settings out, while closing reloads the file or falls back to defaults, so unsaved
 * edits do not survive. Other units reach the window through hooks that it installs when built and
 * removes when destroyed.
 */
#include "link/InRS232.h"

#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ScreenFit.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"
#include "shell/WindowPlace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
// The window that owns the hooks now: set by the constructor, cleared by the destructor, and null
// while no window exists.
TInRS232* g_form = nullptr;

// Form sizes of LayoutSettingsForm: form, synchronisation group, modem group, folder tree.
struct FormSizes {
    // form is the height with the synchronisation and modem groups both open. The others are
    // mostly what LayoutSettingsForm takes off for a closed part: with both groups closed the
    // normal height is 560 - 200 - 40 = 320.
    int form, synch, modem, tree;
};
constexpr FormSizes kSizes{560, 200, 40, 160};
constexpr FormSizes kSizesOddDpi{600, 250, 60, 200};   // Windows 95/98/Me at other than 96 dpi
constexpr int kDesignWidth = 820;

QStringList comPortItems()
{
    QStringList l;
    for (int n = 1; n <= 35; ++n)
        l << QStringLiteral("COM%1").arg(n);
    return l;
}

const QStringList kClassicSpeeds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const QStringList kGprsSpeeds = {"300",   "600",   "1200",   "2400",   "4800",   "9600",   "14400",
                                 "19200", "38400", "57600", "115200", "230000", "460000", "921000"};

// Captions that the text table holds with a CR where the line breaks.
QString tx(int row) { return Tx(SettingsTexts, row).replace(u'\r', u'\n'); }
// The design caption of a control that keeps its Russian text in every language.
QString ru(int row) { return Tx(SettingsTexts, row, 2).replace(u'\r', u'\n'); }

std::uint8_t edition() { return St().Edition; }
bool isEdition(std::initializer_list<int> set)
{
    // Compares as int, so the edition byte is promoted and the lists can be written as plain
    // numbers.
    for (int e : set)
        if (e == edition())
            return true;
    return false;
}

// The design height, or more where the controls need it in this platform's font.
void fixHeight(QWidget* w, int design)
{
    w->setMinimumHeight(0);
    w->setMaximumHeight(QWIDGETSIZE_MAX);
    // The larger of the two wins: a design height of 200 with controls that need 230 gives 230.
    w->setFixedHeight(std::max(design, w->minimumSizeHint().height()));
}

// A program change of a box runs its click handler, as a user's click does.
void setBox(QCheckBox* b, bool on) { b->setChecked(on); }

// "откл.модема при опросе прибора" unticked and gone.
void dropStopModBox(QCheckBox* chStopMod)
{
    // Outside loading, unticking also stores false in the settings through the box's toggled
    // handler, so a hidden box cannot leave a ticked value behind.
    setBox(chStopMod, false);
    chStopMod->setVisible(false);
}

QComboBox* combo(QWidget* parent, const QStringList& items, bool editable = true)
{
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    // Pressing Enter on a typed port or speed must not add it to the list; the text alone is the
    // value.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Room for the longest port or speed ("COM35", "921Кбод"), whatever the
    // list holds now: lists are filled later and an edit field keeps margins.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->setMinimumContentsLength(7);
    c->addItems(items);
    return c;
}

QSpinBox* spin(QWidget* parent, int min, int max)
{
    auto* s = new QSpinBox(parent);
    // The range matters beyond typing: bind hands the same minimum and maximum to SpinValue when
    // the stored text is shown.
    s->setRange(min, max);
    return s;
}

QToolButton* lookupButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    return b;
}

// One row of a panel's grid: a widget across the row, or a label, its field
// and perhaps a lookup button.
struct GridRow {
    // With field null, first spans the row; otherwise first is the label, and button may still be
    // null.
    QWidget* first;
    QWidget* field = nullptr;
    QWidget* button = nullptr;
};

// Lays the rows out top to bottom in three columns and returns the grid, so that a caller can
// still adjust it, as the nested fast unit panel does with its margins.
QGridLayout* gridRows(QWidget* panel, std::initializer_list<GridRow> rows)
{
    auto* g = new QGridLayout(panel);
    int r = 0;
    for (const GridRow& row : rows) {
        if (!row.field) {
            g->addWidget(row.first, r++, 0, 1, 3);
            continue;
        }
        g->addWidget(row.first, r, 0);
        g->addWidget(row.field, r, 1);
        if (row.button)
            g->addWidget(row.button, r, 2);
        ++r;
    }
    // The empty row after the last one takes the spare height, which keeps the rows together at
    // the top.
    g->setRowStretch(r, 1);
    return g;
}

// Replaces a list, keeping what the box shows.
void replaceItems(QComboBox* c, const QStringList& items)
{
    // Clearing and refilling would otherwise emit text changes, and the handlers from bind would
    // store an empty text or the first item over the user's choice.
    const QSignalBlocker quiet(c);
    const QString text = c->currentText();
    c->clear();
    c->addItems(items);
    // In an editable box the text comes back even when the new list does not hold it, so a port
    // such as COM40 survives a refill.
    c->setCurrentText(text);
}
} // namespace

LinkSettingsHooks& SettingsHook()
{
    // Created on the first call, so other units may fill the hooks before any window exists.
    static LinkSettingsHooks h;
    return h;
}

TInRS232::TInRS232(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InRS232"));
    // The controls must exist before bind takes their pointers, and both must be done before the
    // hooks below can call into the window.
    build();
    bind();

    g_form = this;
    ShellHooks& sh = Hooks();
    sh.FillNewCorrSpeedList = [this] { FillNewCorrSpeedList(); };
    sh.LayoutLinkSettingsForm = [this] {
        ShowSettings();
        LayoutSettingsForm();
        ApplyLinkDisables();
    };
    // The window closes once the handler that asked for it has finished.
    sh.CloseLinkSettingsForm = [this] {
        // N2Click is still running while m_saving is set, so the request is only noted and N2Click
        // closes the window at its end. Otherwise the close is queued and runs from the event
        // loop.
        if (m_saving)
            m_closeAsked = true;
        else
            QMetaObject::invokeMethod(this, [this] { accept(); }, Qt::QueuedConnection);
    };
    // The handler that was there before is kept for two uses: appendPortNames passes on targets it
    // does not know, and the destructor puts it back.
    m_prevAppendPortNames = LinkHook().AppendPortNames;
    LinkHook().AppendPortNames = [this](int target, const QStringList& names) { appendPortNames(target, names); };

    // The speed list is filled first, then ShowSettings puts the stored speed into the box, and
    // the captions come last.
    FillNewCorrSpeedList();
    ShowSettings();
    SetSettingsCaptions();
}

TInRS232::~TInRS232()
{
    // If a later window has taken over g_form, the hooks are its own and must stay.
    if (g_form != this)
        return;
    g_form = nullptr;
    ShellHooks& sh = Hooks();
    sh.FillNewCorrSpeedList = nullptr;
    sh.LayoutLinkSettingsForm = nullptr;
    sh.CloseLinkSettingsForm = nullptr;
    LinkHook().AppendPortNames = m_prevAppendPortNames;
}

// Creates the controls and their layouts with no signals connected yet, so nothing set here
// reaches the settings or a handler. Controls made without a text get it later from
// SetSettingsCaptions; those with a text here keep it in every language.
void TInRS232::build()
{
    MainMenu1 = new QMenuBar(this);
    N2 = MainMenu1->addAction(QString());
    tamlo = MainMenu1->addAction(QString());
    N1 = MainMenu1->addAction(QString());

    // Link disabling and database.
    Panel2 = new QFrame(this);
    Panel2->setFrameShape(QFrame::StyledPanel);
    CheckBox_EraseCOM = new QCheckBox(QStringLiteral("RS-232 (кабель или модем)"), Panel2);
    CheckBox_ErUSB = new QCheckBox(QStringLiteral("RS-232 (адаптер USB-ОКЛ)"), Panel2);
    CheckBox_EraseLPT = new QCheckBox(QStringLiteral("LPT"), Panel2);
    chSornRS = new QCheckBox(QStringLiteral("RS-232 Sorn-NM"), Panel2);
    chSornQVU = new QCheckBox(QStringLiteral("ОКЛ-7KS"), Panel2);
    Label_nBD = new QLabel(Panel2);
    CheckBox_PermitBD = new QCheckBox(QStringLiteral("Запрет БД"), Panel2);
    // This stops the user only: the program can still tick a disabled box, and its toggled handler
    // then runs as usual.
    CheckBox_PermitBD->setEnabled(false);
    CheckBox_SynchBD = new QCheckBox(QStringLiteral("Синхронизация"), Panel2);
    CheckBox_Modify = new QCheckBox(QStringLiteral("Изменить путь"), Panel2);
    {
        auto* v = new QVBoxLayout(Panel2);
        for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_EraseCOM, CheckBox_ErUSB, CheckBox_EraseLPT,
                                                          chSornRS, chSornQVU, Label_nBD, CheckBox_PermitBD,
                                                          CheckBox_SynchBD, CheckBox_Modify})
            v->addWidget(w);
        v->addStretch();
    }

    // Classic line.
    pRS_Mod = new QGroupBox(QStringLiteral("RS-232 (кабель или модем)"), this);
    ComboBox_nRS232 = combo(pRS_Mod, comPortItems());
    sbRS_Mod = lookupButton(pRS_Mod);
    ComboBox1 = combo(pRS_Mod, kClassicSpeeds);
    SpinEdit4 = spin(pRS_Mod, 0, 10000);
    eTM_WaitWr = spin(pRS_Mod, 0, 1000);
    SpinEdit1 = spin(pRS_Mod, 1, 250);
    CheckBox_ModemYes = new QCheckBox(QStringLiteral("модем"), pRS_Mod);
    chInitPort = new QCheckBox(QStringLiteral("reset при аварии "), pRS_Mod);
    chB_Deb = new QCheckBox(QStringLiteral("отладчик"), pRS_Mod);
    chB_Deb->setVisible(false);
    gridRows(pRS_Mod, {{new QLabel(ru(SettingsRow::PortNumber), pRS_Mod), ComboBox_nRS232, sbRS_Mod},
                       {new QLabel(ru(SettingsRow::Speed), pRS_Mod), ComboBox1},
                       {new QLabel(ru(SettingsRow::ReadTimeout), pRS_Mod), SpinEdit4},
                       {new QLabel(ru(SettingsRow::WriteTimeout), pRS_Mod), eTM_WaitWr},
                       {new QLabel(ru(SettingsRow::Repeats), pRS_Mod), SpinEdit1},
                       {CheckBox_ModemYes}, {chInitPort}, {chB_Deb}});

    // USB adapter line.
    pRS_QVU = new QGroupBox(QStringLiteral("RS-232 (адаптер USB-ОКЛ)"), this);
    ComboBox_RS_USB = combo(pRS_QVU, comPortItems());
    sbRS_QVU = lookupButton(pRS_QVU);
    gridRows(pRS_QVU, {{new QLabel(ru(SettingsRow::PortNumber), pRS_QVU), ComboBox_RS_USB, sbRS_QVU}});

    // Printer port.
    pLPT = new QGroupBox(QStringLiteral("LPT (ОКЛ-4)"), this);
    RadioButton7 = new QRadioButton(QStringLiteral("LPT1  (0378)"), pLPT);
    RadioButton8 = new QRadioButton(QStringLiteral("LPT2  (0278)"), pLPT);
    RadioButton9 = new QRadioButton(QStringLiteral("LPT3  (03BC)"), pLPT);
    RadioButton_adrLPT = new QRadioButton(QStringLiteral("LPT?"), pLPT);
    Edit_AdrLPT = new QLineEdit(pLPT);
    Edit_AdrLPT->setMaxLength(4);
    SpinEdit6 = spin(pLPT, 0, 1000000);
    gridRows(pLPT, {{RadioButton7}, {RadioButton8}, {RadioButton9}, {RadioButton_adrLPT, Edit_AdrLPT},
                    {new QLabel(QStringLiteral("Задержка Si"), pLPT), SpinEdit6}});

    // Newer devices, with the fast transfer unit at the bottom.
    pRS_Sorn = new QFrame(this);
    pRS_Sorn->setFrameShape(QFrame::StyledPanel);
    lNameV = new QLabel(pRS_Sorn);
    lSelektM = new QLabel(pRS_Sorn);
    Label16 = new QLabel(pRS_Sorn);
    pRSV_nRS = combo(pRS_Sorn, comPortItems());
    sbRS_Sorn = lookupButton(pRS_Sorn);
    Label17 = new QLabel(pRS_Sorn);
    // Left empty because the speeds are not fixed: FillNewCorrSpeedList fills the box from the
    // constructor and again when chSpRS_On changes.
    pRSV_Speed = combo(pRS_Sorn, {});
    Label18 = new QLabel(pRS_Sorn);
    pRSV_Tout = spin(pRS_Sorn, 0, 100000);
    Label12 = new QLabel(pRS_Sorn);
    eTM_WaitWrNewP = spin(pRS_Sorn, 0, 1000);
    Label19 = new QLabel(pRS_Sorn);
    pRSV_Repeat = spin(pRS_Sorn, 0, 250);
    cbModem_MB = new QCheckBox(pRS_Sorn);
    chSpRS_On = new QCheckBox(pRS_Sorn);
    chStopMod = new QCheckBox(pRS_Sorn);
    chStopMod->setVisible(false);
    lLengv = new QLabel(pRS_Sorn);
    // The order fixes the meaning of LanguageIndex: 1 is UA, 2 is RU and 3 is EN. The box is not
    // editable, so closing can pass only one of these texts to SaveLanguage.
    CB_LANGUAGE = combo(pRS_Sorn, {"UA", "RU", "EN"}, false);
    pQVU_Sorn = new QFrame(pRS_Sorn);
    Label15 = new QLabel(pQVU_Sorn);
    Label20 = new QLabel(pQVU_Sorn);
    pQvuV_nRS = combo(pQVU_Sorn, comPortItems());
    sbQVU_Sorn = lookupButton(pQVU_Sorn);
    // This frame is itself a row of the panel below, so its own margins are removed to avoid
    // indenting it twice.
    gridRows(pQVU_Sorn, {{Label15}, {Label20, pQvuV_nRS, sbQVU_Sorn}})->setContentsMargins(0, 0, 0, 0);
    gridRows(pRS_Sorn, {{lNameV}, {lSelektM}, {Label16, pRSV_nRS, sbRS_Sorn}, {Label17, pRSV_Speed},
                        {Label18, pRSV_Tout}, {Label12, eTM_WaitWrNewP}, {Label19, pRSV_Repeat}, {cbModem_MB},
                        {chSpRS_On}, {chStopMod}, {lLengv, CB_LANGUAGE}, {pQVU_Sorn}});

    // CSD-GPRS server link.
    pSCD_GPRS = new QGroupBox(QStringLiteral("CSD-GPRS"), this);
    lSCD_GPRS = new QLabel(pSCD_GPRS);
    lGPRS_RS = new QLabel(pSCD_GPRS);
    m_gprsCable = new QLabel(QStringLiteral("СОРН.685612.009)"), pSCD_GPRS);
    lNameRS_GPRS = new QLabel(pSCD_GPRS);
    cbNameRS_GPRS = combo(pSCD_GPRS, comPortItems());
    sbCSD_GPRS = lookupButton(pSCD_GPRS);
    lSpeedGPRS = new QLabel(pSCD_GPRS);
    cbSpeedGPRS = combo(pSCD_GPRS, kGprsSpeeds);
    lToutRd = new QLabel(pSCD_GPRS);
    seToutRd = spin(pSCD_GPRS, 0, 100000);
    lRepeatGPRS = new QLabel(pSCD_GPRS);
    seRepeatGPRS = spin(pSCD_GPRS, 0, 250);
    gridRows(pSCD_GPRS, {{lSCD_GPRS}, {lGPRS_RS}, {m_gprsCable}, {lNameRS_GPRS, cbNameRS_GPRS, sbCSD_GPRS},
                         {lSpeedGPRS, cbSpeedGPRS}, {lToutRd, seToutRd}, {lRepeatGPRS, seRepeatGPRS}});

    // Modem strings.
    GroupBox_Modem = new QGroupBox(this);
    Label3 = new QLabel(GroupBox_Modem);
    Edit_InitMod = new QLineEdit(GroupBox_Modem);
    Label1 = new QLabel(GroupBox_Modem);
    Edit_Break = new QLineEdit(GroupBox_Modem);
    {
        auto* h = new QHBoxLayout(GroupBox_Modem);
        h->addWidget(Label3);
        h->addWidget(Edit_InitMod);
        h->addWidget(Label1);
        h->addWidget(Edit_Break);
    }

    // Synchronisation folder.
    GroupBox_Synch = new QGroupBox(QStringLiteral("Путь синхронизации"), this);
    StaticText_DirSynch = new QLabel(GroupBox_Synch);
    StaticText_DirSynch->setFrameShape(QFrame::Panel);
    ShellTreeView_DirSynch = new QTreeView(GroupBox_Synch);
    ShellTreeView_DirSynch->setHeaderHidden(true);
    ShellTreeView_DirSynch->setFixedHeight(kSizes.tree);
    GroupBox_Synch->setVisible(false);
    {
        auto* v = new QVBoxLayout(GroupBox_Synch);
        v->addWidget(StaticText_DirSynch);
        v->addWidget(ShellTreeView_DirSynch);
    }

    // Options password.
    Panel7 = new QFrame(this);
    LabeledEdit1 = new QLineEdit(Panel7);
    LabeledEdit1->setEchoMode(QLineEdit::Password);   // a service code is not shown to onlookers
    {
        auto* h = new QHBoxLayout(Panel7);
        h->addWidget(new QLabel(QStringLiteral("Пароль для открытия дополнительных опций    "), Panel7));
        h->addWidget(LabeledEdit1);
    }

    // The classic line beside the switches, not under them: a small screen
    // has room for the window's width, not for its height.
    auto* middle = new QVBoxLayout;
    middle->addWidget(pRS_QVU);
    middle->addWidget(pLPT);
    middle->addStretch();
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(Panel2, 0, Qt::AlignTop);
    top->addWidget(pRS_Mod, 0, Qt::AlignTop);
    top->addLayout(middle);
    // The stretch of 1 gives this panel the spare width, while its neighbours keep the width they
    // need.
    top->addWidget(pRS_Sorn, 1);
    top->addWidget(pSCD_GPRS);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setMenuBar(MainMenu1);
    main->addLayout(top, 1);
    main->addWidget(GroupBox_Modem);
    main->addWidget(GroupBox_Synch);
    main->addWidget(Panel7);

    // Gives m_design its first value, which the layout methods below read when they change only
    // the width or only the height.
    setDesignSize(kDesignWidth, kSizes.form);
}

// Ties each control to one member of the settings in both directions: a signal handler that
// stores, and an entry in m_show that displays. A new setting needs both, or ShowSettings will not
// refresh it. The handlers keep the address of the settings object, so its contents may be
// replaced but the object itself must live as long as the window.
void TInRS232::bind()
{
    LinkSettings* const cfg = &LinkCfg();
    const auto text = [this, cfg](QComboBox* c, QString LinkSettings::*m) {
        const auto store = [this, cfg, m](const QString& t) {
            if (!m_loading)
                cfg->*m = t;
        };
        // Picking from the list and typing are reported by different signals, so both are
        // connected. When both fire for one change the same text is simply stored twice.
        connect(c, &QComboBox::currentTextChanged, this, store);
        connect(c, &QComboBox::editTextChanged, this, store);
        m_show.push_back([c, cfg, m] { c->setCurrentText(cfg->*m); });
    };
    const auto edit = [this, cfg](QLineEdit* e, QString LinkSettings::*m) {
        connect(e, &QLineEdit::textChanged, this, [this, cfg, m](const QString& t) {
            if (!m_loading)
                cfg->*m = t;
        });
        m_show.push_back([e, cfg, m] { e->setText(cfg->*m); });
    };
    // Spin boxes keep their text in the model, as the file does.
    const auto number = [this, cfg](QSpinBox* s, QString LinkSettings::*m) {
        connect(s, &QSpinBox::valueChanged, this, [this, cfg, m](int v) {
            if (!m_loading)
                cfg->*m = QString::number(v);
        });
        m_show.push_back([s, cfg, m] { s->setValue(SpinValue(cfg->*m, s->minimum(), s->maximum())); });
    };
    const auto flag = [this, cfg](QCheckBox* b, bool LinkSettings::*m, void (TInRS232::*handler)()) {
        connect(b, &QCheckBox::toggled, this, [this, cfg, m, handler](bool on) {
            // While loading, neither the value nor the handler is touched. Whoever calls
            // ShowSettings must therefore run the layout methods itself if the new values affect
            // the form.
            if (m_loading)
                return;
            // Stored before the handler runs, so a handler that goes by the settings and one that
            // goes by the box see the same state.
            cfg->*m = on;
            if (handler)
                (this->*handler)();
        });
        m_show.push_back([b, cfg, m] { b->setChecked(cfg->*m); });
    };

    text(ComboBox_nRS232, &LinkSettings::ComboBox_nRS232);
    text(ComboBox1, &LinkSettings::ComboBox1);
    number(SpinEdit4, &LinkSettings::SpinEdit4);
    number(eTM_WaitWr, &LinkSettings::eTM_WaitWr);
    number(SpinEdit1, &LinkSettings::SpinEdit1);
    text(ComboBox_RS_USB, &LinkSettings::ComboBox_RS_USB);
    edit(Edit_AdrLPT, &LinkSettings::Edit_AdrLPT);
    text(pRSV_nRS, &LinkSettings::pRSV_nRS);
    text(pRSV_Speed, &LinkSettings::pRSV_Speed);
    number(pRSV_Tout, &LinkSettings::pRSV_Tout);
    number(eTM_WaitWrNewP, &LinkSettings::eTM_WaitWrNewP);
    number(pRSV_Repeat, &LinkSettings::pRSV_Repeat);
    text(pQvuV_nRS, &LinkSettings::pQvuV_nRS);
    text(cbNameRS_GPRS, &LinkSettings::cbNameRS_GPRS);
    text(cbSpeedGPRS, &LinkSettings::cbSpeedGPRS);
    number(seToutRd, &LinkSettings::seToutRd);
    number(seRepeatGPRS, &LinkSettings::seRepeatGPRS);
    edit(Edit_InitMod, &LinkSettings::Edit_InitMod);
    edit(Edit_Break, &LinkSettings::Edit_Break);
    edit(LabeledEdit1, &LinkSettings::LabeledEdit1);

    flag(CheckBox_EraseCOM, &LinkSettings::CheckBox_EraseCOM, &TInRS232::CheckBox_EraseCOMClick);
    flag(CheckBox_PermitBD, &LinkSettings::CheckBox_PermitBD, &TInRS232::CheckBox_EraseCOMClick);
    flag(CheckBox_SynchBD, &LinkSettings::CheckBox_SynchBD, &TInRS232::CheckBox_EraseCOMClick);
    flag(CheckBox_Modify, &LinkSettings::CheckBox_Modify, &TInRS232::CheckBox_EraseCOMClick);
    flag(CheckBox_ErUSB, &LinkSettings::CheckBox_ErUSB, &TInRS232::ApplyLinkDisables);
    flag(CheckBox_EraseLPT, &LinkSettings::CheckBox_EraseLPT, &TInRS232::ApplyLinkDisables);
    flag(chSornRS, &LinkSettings::chSornRS, &TInRS232::ApplyLinkDisables);
    flag(chSornQVU, &LinkSettings::chSornQVU, &TInRS232::ApplyLinkDisables);
    flag(cbModem_MB, &LinkSettings::cbModem_MB, &TInRS232::cbModem_MBClick);
    flag(CheckBox_ModemYes, &LinkSettings::CheckBox_ModemYes, &TInRS232::CheckBox_ModemYesClick);
    flag(chSpRS_On, &LinkSettings::chSpRS_On, &TInRS232::FillNewCorrSpeedList);
    // These boxes change nothing on the form, so they have no handler and only store their value.
    flag(chInitPort, &LinkSettings::chInitPort, nullptr);
    flag(chStopMod, &LinkSettings::chStopMod, nullptr);
    flag(chB_Deb, &LinkSettings::chB_Deb, nullptr);

    // This member is a number in the settings, not a text, so it cannot go through the number
    // helper.
    connect(SpinEdit6, &QSpinBox::valueChanged, this, [this, cfg](int v) {
        if (!m_loading)
            cfg->SpinEdit6 = v;
    });
    m_show.push_back([this, cfg] { SpinEdit6->setValue(cfg->SpinEdit6); });

    // The position in this array is the stored LptChoice: 0 to 2 are the fixed ports and 3 is the
    // typed address.
    const std::array<QRadioButton*, 4> lpt = {RadioButton7, RadioButton8, RadioButton9, RadioButton_adrLPT};
    for (int i = 0; i < int(lpt.size()); ++i)
        connect(lpt[i], &QRadioButton::toggled, this, [this, cfg, i](bool on) {
            // A change of choice fires twice, once for the button going off and once for the one
            // going on; only the second may store its index.
            if (on && !m_loading)
                cfg->LptChoice = i;
        });
    // The array is captured by value because this entry runs long after bind has returned.
    m_show.push_back([lpt, cfg] {
        for (int i = 0; i < int(lpt.size()); ++i)
            lpt[i]->setChecked(i == cfg->LptChoice);
    });
    // Display only: the folder is stored where it is chosen, in ShellTreeView_DirSynchClick and
    // LayoutSettingsForm.
    m_show.push_back([this, cfg] { StaticText_DirSynch->setText(cfg->StaticText_DirSynch); });

    connect(N2, &QAction::triggered, this, &TInRS232::N2Click);
    connect(tamlo, &QAction::triggered, this, &TInRS232::tamloClick);
    // Leaving by the menu goes through reject to done, so the work in closing is done here as
    // well.
    connect(N1, &QAction::triggered, this, &QDialog::reject);
    // The numbers passed here are the targets that appendPortNames maps back to the same boxes;
    // change them in both places together.
    connect(sbRS_Mod, &QToolButton::clicked, this, [this] { lookupPorts(ComboBox_nRS232, 1); });
    connect(sbRS_QVU, &QToolButton::clicked, this, [this] { lookupPorts(ComboBox_RS_USB, 2); });
    connect(sbRS_Sorn, &QToolButton::clicked, this, [this] { lookupPorts(pRSV_nRS, 3); });
    connect(sbQVU_Sorn, &QToolButton::clicked, this, [this] { lookupPorts(pQvuV_nRS, 4); });
    connect(sbCSD_GPRS, &QToolButton::clicked, this, [this] { lookupPorts(cbNameRS_GPRS, 6); });
    connect(ShellTreeView_DirSynch, &QTreeView::clicked, this, &TInRS232::ShellTreeView_DirSynchClick);
}

void TInRS232::ShowSettings()
{
    // Setting one control emits its signal at once. Without this flag each would store its value
    // and run its handler while the controls after it still show old values.
    m_loading = true;
    for (const auto& show : m_show)
        show();
    m_loading = false;
}

void TInRS232::SetSettingsCaptions()
{
    // The language has to be loaded first, because the captions below are looked up in it.
    LoadLanguage();
    {
        const QSignalBlocker quiet(CB_LANGUAGE);
        // The index counts from 1 and the box from 0: index 2 selects item 1. A value outside 1 to
        // 3 is pulled to the nearer end, so 0 selects the first language.
        CB_LANGUAGE->setCurrentIndex(std::clamp(int(St().LanguageIndex), 1, 3) - 1);
    }
    Label3->setText(tx(SettingsRow::InitModem));
    Label1->setText(tx(SettingsRow::BreakTime));
    lSelektM->setText(tx(SettingsRow::LinkKind));
    for (QLabel* l : {Label16, Label20, lNameRS_GPRS})
        l->setText(tx(SettingsRow::PortNumber));
    for (QLabel* l : {Label17, lSpeedGPRS})
        l->setText(tx(SettingsRow::Speed));
    for (QLabel* l : {Label18, lToutRd})
        l->setText(tx(SettingsRow::ReadTimeout));
    Label12->setText(tx(SettingsRow::WriteTimeout));
    for (QLabel* l : {Label19, lRepeatGPRS})
        l->setText(tx(SettingsRow::Repeats));
    chSpRS_On->setText(tx(SettingsRow::ExtraFunctions));
    lLengv->setText(tx(SettingsRow::Language));
    cbModem_MB->setText(tx(SettingsRow::Modem));
    setWindowTitle(tx(SettingsRow::Caption));
    N2->setText(tx(SettingsRow::Save));
    tamlo->setText(tx(SettingsRow::PortScan));
    N1->setText(tx(SettingsRow::Exit));
    lNameV->setText(tx(SettingsRow::NewDevices));
    Label15->setText(tx(SettingsRow::FastUnit));
    GroupBox_Modem->setTitle(tx(SettingsRow::ModemGroup));
    chStopMod->setText(tx(SettingsRow::StopModem));
    lGPRS_RS->setText(tx(SettingsRow::NullModem));
    lSCD_GPRS->setText(tx(SettingsRow::ServerSoftware));
    Label_nBD->setText(tx(SettingsRow::DbLabel));
}

// The speed on show is kept even when the new list no longer offers it, because replaceItems
// restores the text.
void TInRS232::FillNewCorrSpeedList() { replaceItems(pRSV_Speed, NewCorrSpeedList()); }

// Swaps two views by the modem box: the cable controls of the newer-device panel, or the CSD-GPRS
// panel. It replaces the text of lSelektM, so it has to run after SetSettingsCaptions for this
// caption to stay.
void TInRS232::LayoutModemPanel()
{
    const bool modem = cbModem_MB->isChecked();
    lSelektM->setText(tx(SettingsRow::CableOnly));
    pSCD_GPRS->setVisible(modem);
    for (QWidget* w : std::initializer_list<QWidget*>{Label16, pRSV_nRS, sbRS_Sorn, Label17, pRSV_Speed, Label18,
                                                      pRSV_Tout, Label12, eTM_WaitWrNewP, Label19, pRSV_Repeat,
                                                      chStopMod})
        w->setVisible(!modem);
    // Only the width belongs to this choice, 460 with the modem and 240 without; the height is
    // carried over.
    setDesignSize(modem ? 460 : 240, m_design.height());
}

// A ticked box means the link is disabled, so its panel is hidden. Edition 0 is left alone because
// SetupSettingsFormBase and the modem handlers decide what it shows.
void TInRS232::ApplyLinkDisables()
{
    if (edition() == 0)
        return;
    pRS_Mod->setVisible(!CheckBox_EraseCOM->isChecked());
    pRS_QVU->setVisible(!CheckBox_ErUSB->isChecked());
    pLPT->setVisible(!CheckBox_EraseLPT->isChecked());
    pRS_Sorn->setVisible(!chSornRS->isChecked());
    // This frame lies inside pRS_Sorn, so it stays out of sight while that panel is hidden,
    // whatever its own box says.
    pQVU_Sorn->setVisible(!chSornQVU->isChecked());
}

// Works out which groups are open and the height that goes with them. The boxes it changes on the
// way run their own handlers, which may call this method again. That ends because a box signals
// only when its state really changes, so a repeated run finds nothing left to untick.
void TInRS232::LayoutSettingsForm()
{
    if (edition() == 0)
        return;
    const FormSizes sz = (!St().IsWinNT && St().NonStdDpi) ? kSizesOddDpi : kSizes;
    ShellTreeView_DirSynch->setFixedHeight(sz.tree);

    if (CheckBox_PermitBD->isChecked()) {
        // Forbidding the database rules out synchronisation and a change of its path, so both are
        // unticked before the checks below read them.
        setBox(CheckBox_SynchBD, false);
        setBox(CheckBox_Modify, false);
    }
    CheckBox_SynchBD->setVisible(!CheckBox_PermitBD->isChecked());
    CheckBox_Modify->setVisible(!CheckBox_PermitBD->isChecked());

    const bool synch = CheckBox_SynchBD->isChecked();
    GroupBox_Synch->setVisible(synch);
    // Starts from the full height and takes off what is closed. With synchronisation on, the path
    // box off and no modem, the normal sizes give 560 - 160 - 40 = 360.
    int h = synch ? sz.form : sz.form - sz.synch;
    if (synch && CheckBox_Modify->isChecked()) {
        // The folder tree is filled only when it is about to be shown; this also selects the
        // stored folder, which SelectedSynchFolder then returns below.
        ensureDirModel();
        ShellTreeView_DirSynch->setVisible(true);
        fixHeight(GroupBox_Synch, sz.synch);
        const QString chosen = SelectedSynchFolder();
        // No choice yet must not wipe the folder the settings hold.
        if (!chosen.isEmpty()) {
            StaticText_DirSynch->setText(chosen);
            LinkCfg().StaticText_DirSynch = chosen;
        }
    } else if (synch) {
        ShellTreeView_DirSynch->setVisible(false);
        // With the tree hidden, the group shrinks to the line with the path; the modem group's
        // height serves as its design height.
        fixHeight(GroupBox_Synch, sz.modem);
        h -= sz.tree;
    }

    if (CheckBox_EraseCOM->isChecked())
        setBox(CheckBox_ModemYes, false);
    // The modem hangs on the classic line, so its box disappears when that line is disabled, after
    // being unticked above.
    CheckBox_ModemYes->setVisible(!CheckBox_EraseCOM->isChecked());

    if (!CheckBox_ModemYes->isChecked()) {
        GroupBox_Modem->setVisible(false);
        h -= sz.modem;
    } else if (edition() != 3) {
        GroupBox_Modem->setVisible(true);
    }

    if (!CheckBox_SynchBD->isChecked())
        setBox(CheckBox_Modify, false);
    // The width is taken from the last request, so a change of height does not undo what a modem
    // handler chose.
    setDesignSize(m_design.width(), h);
}

// Also serves the three database boxes, since the layout depends on them too. The layout runs
// before the panels are shown or hidden.
void TInRS232::CheckBox_EraseCOMClick()
{
    setBox(cbModem_MB, CheckBox_EraseCOM->isChecked());
    LayoutSettingsForm();
    ApplyLinkDisables();
}

// Keeps the classic modem box equal to this one, except in edition 3. The two handlers set each
// other's box, and the exchange stops once both agree, because setting an unchanged box emits
// nothing.
void TInRS232::cbModem_MBClick()
{
    const bool on = cbModem_MB->isChecked();
    if (edition() != 3) {
        setBox(CheckBox_ModemYes, on);
        // LayoutSettingsForm returns at once for edition 0, so the groups and the width are set
        // here: 600 with the modem, 460 without.
        if (edition() == 0) {
            GroupBox_Modem->setVisible(on);
            pSCD_GPRS->setVisible(on);
            setDesignSize(on ? 600 : 460, m_design.height());
        }
    }
    if (!isEdition({3, 10})) {
        LayoutSettingsForm();
        ApplyLinkDisables();
    }
    if (edition() == 3) {
        LayoutModemPanel();
        // Choosing the modem hides chStopMod in LayoutModemPanel, so its tick is dropped as well.
        if (on)
            setBox(chStopMod, false);
    }
}

void TInRS232::CheckBox_ModemYesClick()
{
    const bool on = CheckBox_ModemYes->isChecked();
    // The other half of the pair: this runs cbModem_MBClick if that box differs, and the layout
    // may already have been redone when control returns.
    setBox(cbModem_MB, on);
    if (edition() == 0)
        GroupBox_Modem->setVisible(on);
    if (edition() != 10) {
        LayoutSettingsForm();
        ApplyLinkDisables();
    }
}

// Remembers the size as asked for, not as fitted. Callers that pass back one half of m_design
// would otherwise pile up the growth each time the window is laid out.
void TInRS232::setDesignSize(int w, int h)
{
    m_design = QSize(w, h);
    // The design sizes were drawn for a smaller font than this platform's:
    // the window grows where its controls need more, within a small screen.
    if (QLayout* l = layout())
        l->activate();
    resize(FittedWindowSize(m_design, minimumSizeHint()));
}

// Builds the folder model on first use, as the tree is needed only when the path is being changed;
// later calls return at once.
void TInRS232::ensureDirModel()
{
    if (m_dirs)
        return;
    m_dirs = new QFileSystemModel(this);
    // Folders and drives only: files cannot be picked as a synchronisation folder.
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QDir::rootPath());
    ShellTreeView_DirSynch->setModel(m_dirs);
    // Column 0 holds the name; size, type and date would only take up width.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        ShellTreeView_DirSynch->hideColumn(c);
    // SelectSynchFolder calls this method again, which is harmless because m_dirs is already set
    // by now.
    if (!LinkCfg().StaticText_DirSynch.isEmpty())
        SelectSynchFolder(LinkCfg().StaticText_DirSynch);
}

// Empty means that there is no model yet or no row is current, and callers must not store that as
// a folder.
QString TInRS232::SelectedSynchFolder() const
{
    if (!m_dirs)
        return {};
    const QModelIndex i = ShellTreeView_DirSynch->currentIndex();
    return i.isValid() ? m_dirs->filePath(i) : QString();
}

void TInRS232::SelectSynchFolder(const QString& path)
{
    ensureDirModel();
    const QModelIndex i = m_dirs->index(path);
    // A folder that no longer exists leaves the current selection as it was.
    if (!i.isValid())
        return;
    ShellTreeView_DirSynch->setCurrentIndex(i);
    ShellTreeView_DirSynch->scrollTo(i);
}

void TInRS232::ShellTreeView_DirSynchClick()
{
    const QString path = SelectedSynchFolder();
    StaticText_DirSynch->setText(path);
    LinkCfg().StaticText_DirSynch = path;
}

// Empties the list but keeps the shown port, then asks for the ports. Names that reach
// AppendPortNames with this target go into the same box.
void TInRS232::lookupPorts(QComboBox* list, int target)
{
    replaceItems(list, {});
    EnumComPorts(target);
}

void TInRS232::appendPortNames(int target, const QStringList& names)
{
    QComboBox* list = target == 1   ? ComboBox_nRS232
                      : target == 2 ? ComboBox_RS_USB
                      : target == 3 ? pRSV_nRS
                      : target == 4 ? pQvuV_nRS
                      : target == 6 ? cbNameRS_GPRS
                                    : nullptr;
    if (!list) {
        // A target that is none of this window's boxes belongs to whoever had the hook before.
        CallHook(m_prevAppendPortNames, target, names);
        return;
    }
    // New names go after those already listed, so an answer that comes in several portions is
    // collected; lookupPorts has emptied the list beforehand.
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    replaceItems(list, items << names);
}

void TInRS232::HideDbControls()
{
    ShowSettings();   // the caller has just set the model
    // If this changes the box, its handler unticks the two boxes below it and may show or hide
    // them, so the hiding has to come afterwards.
    setBox(CheckBox_PermitBD, true);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_PermitBD, CheckBox_SynchBD, CheckBox_Modify, Label_nBD})
        w->setVisible(false);
}

// Fixes the form for a viewer: the older links are disabled and locked, and synchronisation is on
// and locked, with only its path left to change.
void TInRS232::SetupViewerLinkForm()
{
    ShowSettings();   // the caller has just set the model
    for (QWidget* w : std::initializer_list<QWidget*>{pRS_Mod, pRS_QVU, pLPT, Panel7})
        w->setVisible(false);
    setBox(CheckBox_ModemYes, false);
    for (QCheckBox* b : {CheckBox_EraseCOM, CheckBox_ErUSB, CheckBox_EraseLPT}) {
        setBox(b, true);
        b->setEnabled(false);
    }
    // Must come before the tick of CheckBox_SynchBD: while this box is ticked, the layout unticks
    // synchronisation again.
    setBox(CheckBox_PermitBD, false);
    CheckBox_PermitBD->setEnabled(false);
    setBox(CheckBox_SynchBD, true);
    CheckBox_SynchBD->setEnabled(false);
    CheckBox_Modify->setEnabled(true);
}

void TInRS232::ShowStopModBox(bool on) { chStopMod->setVisible(on); }

void TInRS232::ShowDebuggerBox(bool on) { chB_Deb->setVisible(on); }

void TInRS232::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Reloading then would lay out a window the user is working in.
    if (e->spontaneous())
        return;
    // Other units change the settings while the window is hidden.
    ShowSettings();
    // Runs after ShowSettings because the setup routines choose panels and widths by the state of
    // the boxes.
    FormShow();
    // Placed once its content is final: the native window exists by now, and
    // a window manager frames it from where it is when it is mapped.
    PlaceAtTop(*this, St().WinLeft);
}

// Applies what differs by edition each time the window opens. An edition named in neither branch
// keeps the layout it already has.
void TInRS232::FormShow()
{
    if (isEdition({3, 4, 5, 6, 8, 9, 10}))
        SetupSettingsFormDevice(*this);
    else if (edition() == 0)
        SetupSettingsFormBase(*this);
    if (edition() == 1) {
        CheckBox_PermitBD->setToolTip(tx(SettingsRow::HintPermitBD));
        CheckBox_SynchBD->setToolTip(tx(SettingsRow::HintSynchBD));
    }
    if (edition() == 2)
        tamlo->setVisible(false);
    if (edition() == 10)
        dropStopModBox(chStopMod);
}

void TInRS232::N2Click()
{
    // Unticked before the save, so that the file does not keep a choice this edition does not
    // offer.
    if (edition() == 10)
        dropStopModBox(chStopMod);
    const bool deviceEdition = isEdition({4, 5, 6, 8, 9});
    // These editions are saved without a modem; the boxes are unticked first because SaveSettings
    // comes after them.
    if (deviceEdition) {
        setBox(cbModem_MB, false);
        setBox(CheckBox_ModemYes, false);
    }
    // From here to the end of the save, a request to close the window is only recorded in
    // m_closeAsked. Closing at once would run closing, with its reload of the settings, in the
    // middle of this method.
    m_saving = true;
    m_closeAsked = false;
    SaveSettings(true);
    if (deviceEdition && chStopMod->isChecked())
        St().SettingsSaved = true;
    // With the database in use, its tables are closed before the job is run again.
    if (St().DBEnabled)
        CallHook(SettingsHook().CloseDbTables);
    CallHook(SettingsHook().RerunDbJob);
    m_saving = false;
    // Without such a request the window stays open after saving.
    if (m_closeAsked)
        accept();
}

void TInRS232::tamloClick() { CallHook(SettingsHook().RunPortScanner); }

// Accept, reject and the window's close button all end here, so closing has a single place to run.
// The check for visibility keeps it from running for a window that is not on screen.
void TInRS232::done(int r)
{
    if (isVisible())
        closing();
    QDialog::done(r);
}

// Saves the chosen language, then drops unsaved edits by going back to the file or, if there is
// none, to the edition's defaults. It may end by asking for the main window to be closed.
void TInRS232::closing()
{
    SaveLanguage(CB_LANGUAGE->currentText());
    LoadLanguage();
    bool settingsKept = true;
    if (QFile::exists(ProgramPath(LinkSettingsFile))) {
        settingsKept = LoadSettings();
    } else {
        // No file yet: what was not saved goes back to the defaults.  The
        // controls this window does not keep in the file stay as they are.
        const LinkSettings now = LinkCfg();
        LinkSettings d = DefaultLinkSettings(edition());
        d.ReadAllChoices = now.ReadAllChoices;
        d.CheckBox_PermitBD = now.CheckBox_PermitBD;
        d.LabeledEdit1 = now.LabeledEdit1;
        d.chB_Deb = now.chB_Deb;
        d.CheckBox_Modify = now.CheckBox_Modify;
        LinkCfg() = d;
        // ShowSettings runs no handlers, so the layout and the panels have to be brought up to
        // date by the two calls after it.
        ShowSettings();
        LayoutSettingsForm();
        ApplyLinkDisables();
    }
    // LangAtPortInit was noted when the window was opened, so this is true if the language was
    // changed here, and also when loading the settings failed.
    if (!settingsKept || St().LanguageIndex != St().LangAtPortInit)
        CallHook(SettingsHook().CloseMainWindow);
}

void SetupSettingsFormDevice(TInRS232& f)
{
    for (QWidget* w : std::initializer_list<QWidget*>{f.Panel2, f.pRS_Mod, f.pRS_QVU, f.pLPT, f.pQVU_Sorn, f.lNameV,
                                                      f.GroupBox_Synch, f.GroupBox_Modem})
        w->setVisible(false);
    // The other device editions cannot choose a modem, and N2Click unticks it for most of them
    // before saving.
    f.cbModem_MB->setVisible(isEdition({3, 10}));
    f.tamlo->setVisible(false);
    f.Panel7->setVisible(false);
    // The newer-device panel is all the form shows; the layout gives it the client area.
    f.LayoutModemPanel();
    // LayoutModemPanel has just chosen the width; only the height is replaced, by 300.
    f.setDesignSize(f.designSize().width(), 300);
}

void SetupSettingsFormBase(TInRS232& f)
{
    dropStopModBox(f.chStopMod);
    // Edition 0 uses neither the USB adapter nor the printer port, so both are disabled in the
    // settings as well as hidden.
    setBox(f.CheckBox_ErUSB, true);
    setBox(f.CheckBox_EraseLPT, true);
    for (QWidget* w : std::initializer_list<QWidget*>{f.Panel2, f.pRS_Mod, f.pRS_QVU, f.pLPT, f.GroupBox_Synch,
                                                      f.Panel7})
        w->setVisible(false);
    const bool modem = f.cbModem_MB->isChecked();
    f.GroupBox_Modem->setVisible(modem);
    f.pSCD_GPRS->setVisible(modem);
    // The same widths as in cbModem_MBClick, so ticking the modem later gives the window it would
    // have opened with.
    f.setDesignSize(modem ? 600 : 460, 370);
}

// Null until a window has been made, so callers have to check.
TInRS232* InRS232() { return g_form; }

void ShowInRS232Modal()
{
    // A new window enters itself in g_form and is not deleted after exec, so the next call finds
    // and reuses it.
    TInRS232* f = g_form ? g_form : new TInRS232(nullptr);
    if (St().Edition == 10)
        dropStopModBox(f->chStopMod);
    if (St().Edition == 3)
        f->LayoutModemPanel();
    f->SetSettingsCaptions();
    // Noted before the window runs, so that closing can tell whether the language was changed
    // meanwhile.
    St().LangAtPortInit = St().LanguageIndex;
    f->exec();
}
