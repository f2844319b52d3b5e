/*
 * Runs the windows for writing the meter parameter group: a form that gathers the values, a
 * progress window that steps through the write, and a list of the result. The form takes its
 * values from a customer grid or from the corrector window, copies them into the shared DgfInput()
 * and launches the progress window, whose timers drive the step functions until one reports the
 * end. Progress goes back to the form through g_group, while Dgf() carries the customer kind and
 * the failed steps to the list. Each window starts a short timer in its constructor and fills
 * itself when that fires; closing the form saves its settings, and closing the list writes the
 * report.
 */
#include "newcorr/DgfWindows.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "link/SetQnsForm.h"
#include "newcorr/CFilNC.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/RsNewCTexts.h"
#include "platform/FileChooser.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The open group window, or null. It owns nothing: the constructor sets it and the destructor
// clears it, so code that reports to the form has to test it first.
TfWrPP_DGF* g_group = nullptr;

// Gives the object its name and returns the same pointer with its own type, so creating and naming
// fit in one expression. The names matter: setCaptions() finds labels by them.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The timer is set up but not started, and the owner deletes it. With `single` it fires once per
// start().
QTimer* timer(QObject* owner, const char* name, int ms, bool single)
{
    auto* t = named(new QTimer(owner), name);
    t->setInterval(ms);
    t->setSingleShot(single);
    return t;
}

// Reads one field of the corrector window by its name, as text.
QString cw(const char* field) { return CorrWin().text(QString::fromLatin1(field)); }

// Selects the entry equal to `text`, upper and lower case being distinct. A text that is not in
// the list is typed into an editable box, but leaves a fixed list on its present choice, so the
// list has to be filled before this is called.
void setCombo(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(text);
}

// A label over its edit, as the form's labelled edits.
QWidget* labelled(QWidget* parent, QLabel*& label, QWidget* edit, QWidget* button = nullptr)
{
    // The layouts below move `edit` and `button` into this box, whatever parent they were created
    // with.
    auto* box = new QWidget(parent);
    // Fixed in height, so that spare room in the window does not pull a label away from its edit.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    // Handed back without text through the reference: the caller gives it an object name and
    // setCaptions() writes the caption later.
    label = new QLabel(box);
    v->addWidget(label);
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(edit, 1);
    if (button)
        h->addWidget(button);
    v->addLayout(h);
    return box;
}

// In these editions ShowParamGroupState() leaves the state and value labels untouched.
bool hidesGroupState()
{
    const int e = St().Edition;
    return e == 8 || e == 4 || e == 5 || e == 6;
}

} // namespace

// Null while no group window exists. The window belongs to the launcher that opened it, so the
// pointer must not be kept past its closing.
TfWrPP_DGF* DgfGroupWindow() { return g_group; }

// ---------------------------------------------------------------- TfWrPP_DGF

TfWrPP_DGF::TfWrPP_DGF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWrPP_DGF"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    // Creates a text-only button, stores it in the member passed by reference and appends it to
    // the bar, so the order of the calls is the order on screen.
    auto tool = [&](QToolButton*& b, const char* n) {
        b = named(new QToolButton(this), n);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    };
    tool(TB_StopMod, "TB_StopMod");
    tool(TB_WrPP_DGF, "TB_WrPP_DGF");
    tool(TB_Exit, "TB_Exit");
    lStopMod = named(new QLabel(this), "lStopMod");
    lStopMod->setVisible(false);
    bar->addSpacing(12);
    bar->addWidget(lStopMod);
    bar->addStretch(1);
    root->addLayout(bar);

    // These two builders create the edits, boxes and buttons that the connections below use, so
    // they have to run before any connect().
    auto* top = new QHBoxLayout;
    top->addWidget(buildFiles(), 1);
    top->addWidget(buildMeter(), 1);
    root->addLayout(top);

    // Shown in device mode only. Both this panel and pSetFile start hidden, because the mode is
    // not known until tInitTimer() has run.
    pSetHand = named(new QFrame(this), "pSetHand");
    pSetHand->setFrameShape(QFrame::StyledPanel);
    {
        auto* g = new QGridLayout(pSetHand);
        lSerNum = named(new QLabel(pSetHand), "lSerNum");
        g->addWidget(lSerNum, 0, 0, 1, 2);
        // Addresses of the member pointers, so that one loop can create the edits and store them.
        // Both arrays must keep the same order, since the name also forms the label's name.
        QLineEdit** edits[] = {&eDGF_rMark, &eDGF_Manu, &eDGF_Bran, &EIC, &eDGF_NumMeter};
        const char* names[] = {"eDGF_rMark", "eDGF_Manu", "eDGF_Bran", "EIC", "eDGF_NumMeter"};
        for (int i = 0; i < 5; ++i) {
            *edits[i] = named(new QLineEdit(pSetHand), names[i]);
            QLabel* l = nullptr;
            // Two edits to a row, below the serial number in row 0: index 3 goes to row 2, column
            // 1, and index 4 to row 3, column 0.
            g->addWidget(labelled(pSetHand, l, *edits[i]), 1 + i / 2, i % 2);
            l->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Label"));
        }
    }
    pSetHand->setVisible(false);
    root->addWidget(pSetHand);

    pSetFile = named(new QFrame(this), "pSetFile");
    {
        auto* v = new QVBoxLayout(pSetFile);
        v->setContentsMargins(0, 0, 0, 0);
        auto* line = new QHBoxLayout;
        lNumDGF = named(new QLabel(pSetFile), "lNumDGF");
        lCurSost = named(new QLabel(pSetFile), "lCurSost");
        lValue = named(new QLabel(pSetFile), "lValue");
        lWinError = named(new QLabel(pSetFile), "lWinError");
        lWinError->setStyleSheet(QStringLiteral("color: red"));
        lWinError->setVisible(false);
        cbEditTab = named(new QCheckBox(pSetFile), "cbEditTab");
        line->addWidget(lNumDGF);
        line->addSpacing(12);
        line->addWidget(lCurSost);
        line->addWidget(lValue);
        line->addWidget(lWinError);
        line->addStretch(1);
        line->addWidget(cbEditTab);
        v->addLayout(line);
        // The size is a placeholder; resetGrid() sets the real rows and columns once the column
        // list has been read.
        SG_PP = named(new QTableWidget(2, 1, pSetFile), "SG_PP");
        SG_PP->setSelectionBehavior(QAbstractItemView::SelectRows);
        SG_PP->setSelectionMode(QAbstractItemView::SingleSelection);
        SG_PP->setEditTriggers(QAbstractItemView::NoEditTriggers);
        SG_PP->verticalHeader()->setVisible(false);
        SG_PP->setMinimumHeight(180);
        v->addWidget(SG_PP, 1);
    }
    pSetFile->setVisible(false);
    root->addWidget(pSetFile, 1);

    // Filling the form waits for this timer, so it happens in the event loop, after the
    // constructor is complete.
    tInit = timer(this, "tInit", 100, true);
    connect(tInit, &QTimer::timeout, this, &TfWrPP_DGF::tInitTimer);
    connect(TB_WrPP_DGF, &QToolButton::clicked, this, &TfWrPP_DGF::TB_WrPP_DGFClick);
    connect(TB_StopMod, &QToolButton::clicked, this, &TfWrPP_DGF::TB_StopModClick);
    connect(TB_Exit, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    // clicked() comes from the user and not from setChecked(), so restoring the settings does not
    // read the customer base a second time. Both buttons share one slot, which asks kind() for the
    // choice.
    connect(rb_Physical, &QRadioButton::clicked, this, &TfWrPP_DGF::rb_PhysicalClick);
    connect(rb_Communal, &QRadioButton::clicked, this, &TfWrPP_DGF::rb_PhysicalClick);
    connect(sbPhysical, &QToolButton::clicked, this, &TfWrPP_DGF::sbPhysicalClick);
    connect(sbCommunal, &QToolButton::clicked, this, &TfWrPP_DGF::sbCommunalClick);
    connect(sbMeter, &QToolButton::clicked, this, &TfWrPP_DGF::sbMeterClick);
    connect(sbPhysicalScan, &QToolButton::clicked, this, &TfWrPP_DGF::sbPhysicalScanClick);
    // textEdited() reports typing but not setText(), so the search follows each keystroke.
    connect(lePhysicalScan, &QLineEdit::textEdited, this, &TfWrPP_DGF::sbPhysicalScanClick);
    // activated() is sent for a choice by the user only. Filling the list or restoring a name in
    // code therefore leaves the flows alone.
    connect(cbTypeMeter, qOverload<int>(&QComboBox::activated), this, &TfWrPP_DGF::cbTypeMeterChange);
    connect(cbEditTab, &QCheckBox::clicked, this, &TfWrPP_DGF::cbEditTabClick);
    // toggled() also reacts to setChecked(), but not when the state stays the same; that is why
    // tInitTimer() calls clockShown() once more itself.
    connect(chSetTM_IBM, &QCheckBox::toggled, this, &TfWrPP_DGF::clockShown);

    g_group = this;
    // The hook captures no window and goes through g_group, so it does nothing when the form is
    // gone.
    CorrHook().dgfStopLabel = [](bool shown, const QString& text) {
        if (!g_group)
            return;
        g_group->lStopMod->setVisible(shown);
        g_group->lStopMod->setText(text);
    };
    resize(1240, 740);
    tInit->start();
}

// The pointer and the hook are released only if they still belong to this window; a newer window
// that has registered itself keeps both.
TfWrPP_DGF::~TfWrPP_DGF()
{
    if (g_group == this) {
        g_group = nullptr;
        CorrHook().dgfStopLabel = nullptr;
    }
}

QWidget* TfWrPP_DGF::buildFiles()
{
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(box);
    rb_Physical = named(new QRadioButton(box), "rb_Physical");
    rb_Communal = named(new QRadioButton(box), "rb_Communal");
    rb_Physical->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(rb_Physical);
    kinds->addWidget(rb_Communal);
    kinds->addStretch(1);
    g->addLayout(kinds, 0, 0, 1, 2);
    // Builds one row with a path edit, its "..." button and a label named after the edit with
    // "Label" added, the name setCaptions() looks for.
    auto fileRow = [&](QLineEdit*& edit, QToolButton*& button, const char* e, const char* b, int row) {
        edit = named(new QLineEdit(box), e);
        button = named(new QToolButton(box), b);
        button->setText(QStringLiteral("..."));
        QLabel* l = nullptr;
        g->addWidget(labelled(box, l, edit, button), row, 0, 1, 2);
        l->setObjectName(QString::fromLatin1(e) + QStringLiteral("Label"));
    };
    fileRow(leFlPhysical, sbPhysical, "leFlPhysical", "sbPhysical", 1);
    fileRow(leFlCommunal, sbCommunal, "leFlCommunal", "sbCommunal", 2);
    fileRow(leFlMeter, sbMeter, "leFlMeter", "sbMeter", 3);
    leDel_CSV = named(new QLineEdit(box), "leDel_CSV");
    leDel_CSV->setText(QStringLiteral(";"));
    leDel_CSV->setMaximumWidth(60);
    // Reused for each label that follows, so the object name has to be set before the next
    // labelled() call overwrites the pointer.
    QLabel* l = nullptr;
    g->addWidget(labelled(box, l, leDel_CSV), 4, 0);
    l->setObjectName(QStringLiteral("leDel_CSVLabel"));
    leSetPass_Adm = named(new QLineEdit(box), "leSetPass_Adm");
    leSetPass_Adm->setEchoMode(QLineEdit::Password);
    g->addWidget(labelled(box, l, leSetPass_Adm), 4, 1);
    l->setObjectName(QStringLiteral("leSetPass_AdmLabel"));
    lePhysicalScan = named(new QLineEdit(box), "lePhysicalScan");
    sbPhysicalScan = named(new QToolButton(box), "sbPhysicalScan");
    sbPhysicalScan->setText(QStringLiteral("?"));
    g->addWidget(labelled(box, l, lePhysicalScan, sbPhysicalScan), 5, 0, 1, 2);
    l->setObjectName(QStringLiteral("lePhysicalScanLabel"));
    // The empty row below the fields takes the spare height, which keeps the fields together at
    // the top.
    g->setRowStretch(6, 1);
    return box;
}

QWidget* TfWrPP_DGF::buildMeter()
{
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(box);
    // Returns the new box, so the call can be nested inside place() or followed by a setter.
    auto combo = [&](QComboBox*& c, const char* n, bool editable) {
        c = named(new QComboBox(box), n);
        c->setEditable(editable);
        return c;
    };
    auto edit = [&](QLineEdit*& e, const char* n) {
        e = named(new QLineEdit(box), n);
        return e;
    };
    auto place = [&](QWidget* w, const char* label, int row, int col) {
        QLabel* l = nullptr;
        g->addWidget(labelled(box, l, w), row, col);
        l->setObjectName(QString::fromLatin1(label));
    };
    // Editable, because the meter type held by the corrector window may be missing from the model
    // file and still has to be shown.
    combo(cbTypeMeter, "cbTypeMeter", true)->setMaxVisibleItems(25);
    cbTypeMeter->setMinimumContentsLength(24);
    cbTypeMeter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    place(cbTypeMeter, "Label2", 0, 0);
    place(combo(cbTypeOutM, "cbTypeOutM", false), "Label6", 0, 1);
    place(combo(cbKimp, "cbKimp", false), "Label3", 1, 0);
    cbKimp->addItems(DgfKimpItems());
    // The choice that stays when neither the settings nor the corrector window give a value found
    // in the list.
    cbKimp->setCurrentIndex(1);
    place(combo(cbWinterSum, "cbWinterSum", false), "Label4", 1, 1);
    place(edit(leQmax, "leQmax"), "leQmaxLabel", 2, 0);
    place(edit(leQmin, "leQmin"), "leQminLabel", 2, 1);
    place(edit(leQtrn, "leQtrn"), "leQtrnLabel", 3, 0);
    place(edit(leQtrs, "leQtrs"), "leQtrsLabel", 3, 1);
    place(edit(leMeter, "leMeter"), "leMeterLabel", 4, 0);
    leMeter->setText(QStringLiteral("0"));
    place(edit(meContTm, "meContTm"), "Label1", 4, 1);
    // In the mask, 0 allows a digit to be left out and 9 demands one: "7:00" with a blank first
    // place is complete, "7:" without minutes is not.
    meContTm->setInputMask(QStringLiteral("09:99;_"));
    combo(cbTypeR, "cbTypeR", false)->addItems(DgfSizes());
    // Hidden and outside the layout: the size only travels through it between the corrector window
    // or the settings file and settings(). fillInput() does not use it.
    cbTypeR->setVisible(false);
    auto* clock = new QHBoxLayout;
    chSetTM_IBM = named(new QCheckBox(box), "chSetTM_IBM");
    lDataTime = named(new QLabel(box), "lDataTime");
    meDataC = named(new QLineEdit(box), "meDataC");
    meDataC->setInputMask(QStringLiteral("99.99.9999;_"));
    meHour = named(new QLineEdit(box), "meHour");
    meHour->setInputMask(QStringLiteral("99:99;_"));
    auto* label8 = named(new QLabel(box), "Label8");
    clock->addWidget(label8);
    clock->addWidget(chSetTM_IBM);
    clock->addWidget(lDataTime);
    clock->addWidget(meDataC);
    clock->addWidget(meHour);
    clock->addStretch(1);
    g->addLayout(clock, 5, 0, 1, 2);
    sSostMeter = named(new QLabel(box), "sSostMeter");
    sSostMeter->setStyleSheet(QStringLiteral("color: blue"));
    g->addWidget(sSostMeter, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
    return box;
}

void TfWrPP_DGF::setCaptions()
{
    // Finds the label by object name. A name that matches nothing is skipped silently, so a
    // renamed label would simply stay without a caption.
    auto label = [this](const char* name, DgfTx t) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(DgfGroupText(t));
    };
    setWindowTitle(DgfGroupText(DgfTx::GroupCaption));
    TB_StopMod->setText(RsText(RsTx::StopModCap));
    TB_StopMod->setToolTip(RsText(RsTx::StopModHint));
    TB_WrPP_DGF->setText(RsText(RsTx::GroupWriteCap));
    TB_WrPP_DGF->setToolTip(DgfGroupText(DgfTx::HintStart));
    TB_Exit->setText(RsText(RsTx::ExitCap));
    TB_Exit->setToolTip(DgfGroupText(DgfTx::HintExit));
    rb_Physical->setText(DgfGroupText(DgfTx::Physical));
    rb_Communal->setText(DgfGroupText(DgfTx::Communal));
    label("leFlPhysicalLabel", DgfTx::FilePhysical);
    label("leFlCommunalLabel", DgfTx::FileCommunal);
    label("leFlMeterLabel", DgfTx::FileMeter);
    label("leDel_CSVLabel", DgfTx::CsvDelimiter);
    label("lePhysicalScanLabel", DgfTx::SearchLabel);
    label("leSetPass_AdmLabel", DgfTx::PasswordLabel);
    label("Label8", DgfTx::ClockLabel);
    label("Label1", DgfTx::ContractHour);
    label("Label4", DgfTx::WinterSummer);
    label("Label2", DgfTx::MeterType);
    label("Label6", DgfTx::MeterOutput);
    label("Label3", DgfTx::Kimp);
    label("leQmaxLabel", DgfTx::Qmax);
    label("leQminLabel", DgfTx::Qmin);
    label("leQtrnLabel", DgfTx::Qtrn);
    label("leQtrsLabel", DgfTx::Qtrs);
    label("leMeterLabel", DgfTx::Meter);
    label("eDGF_rMarkLabel", DgfTx::DevAccount);
    label("eDGF_ManuLabel", DgfTx::DevCustomer);
    label("eDGF_BranLabel", DgfTx::DevAddress);
    label("EICLabel", DgfTx::DevEic);
    label("eDGF_NumMeterLabel", DgfTx::DevMeterNumber);
    chSetTM_IBM->setText(DgfGroupText(DgfTx::ClockFromPc));
    chSetTM_IBM->setToolTip(DgfGroupText(DgfTx::HintClock));
    lDataTime->setText(DgfGroupText(DgfTx::DateTime));
    cbEditTab->setText(DgfGroupText(DgfTx::Editor));
    lWinError->setText(DgfGroupText(DgfTx::WriteError));
    sSostMeter->setText(DgfGroupText(DgfTx::CheckMeter));
    sbPhysical->setToolTip(DgfGroupText(DgfTx::HintPhysical));
    sbCommunal->setToolTip(DgfGroupText(DgfTx::HintCommunal));
    sbMeter->setToolTip(DgfGroupText(DgfTx::HintMeter));
    sbPhysicalScan->setToolTip(DgfGroupText(DgfTx::HintScan));
    leDel_CSV->setToolTip(DgfGroupText(DgfTx::HintDelimiter));
    // addItems() appends, so this method must run once per window or the entries would double. It
    // also has to come before applySettings(), which can select only entries that are already
    // there.
    cbTypeOutM->addItems(DgfMeterOutputs());
    cbWinterSum->addItems(DgfOnOff());
}

DgfKind TfWrPP_DGF::kind() const { return rb_Communal->isChecked() ? DgfKind::Communal : DgfKind::Physical; }

// Depends on m_deviceMode, so the mode has to be set before the settings are read. Each mode keeps
// its own file.
QString TfWrPP_DGF::settingsPath() const
{
    return ProgramPath(QString::fromLatin1(m_deviceMode ? DgfDeviceSettingsRel : DgfSettingsRel));
}

// With the PC clock ticked the date and time edits are only hidden; their texts remain and
// fillInput() still copies them beside the flag.
void TfWrPP_DGF::clockShown()
{
    const bool own = !chSetTM_IBM->isChecked();
    lDataTime->setVisible(own);
    meDataC->setVisible(own);
    meHour->setVisible(own);
}

// The order counts: captions fill the fixed lists, the mode picks the settings file, the settings
// give the kind and paths, and only then can columns, grid and customer base be loaded.
void TfWrPP_DGF::tInitTimer()
{
    tInit->stop();
    ProgramState& st = St();
    // Both flags stay set until done() clears them.
    st.DgfWriteOpen = true;
    st.DgfWinOpen = true;
    setCaptions();
    m_deviceMode = RsNC().DgfFromDevice;
    DgfSettings s;
    ReadDgfSettings(settingsPath(), s);
    applySettings(s);
    if (m_deviceMode) {
        lSerNum->setText(DgfGroupText(DgfTx::SerialNumber) + cw("StaticText1"));
        pSetHand->setVisible(true);
        // Comes after applySettings(), so the values of the corrector window replace those of the
        // settings file.
        CopyParamsToGroupForm();
        for (QWidget* w : std::initializer_list<QWidget*>{rb_Physical, rb_Communal, leFlPhysical, sbPhysical,
                                                         leFlCommunal, sbCommunal, lePhysicalScan, sbPhysicalScan})
            w->setEnabled(false);
    } else {
        // Not touched in device mode, where the kind buttons are disabled; the list window then
        // goes on using the kind chosen last in customer-base mode.
        Dgf().LastKindCommunal = kind() == DgfKind::Communal;
        // The column list sets the width of the grid, and loadBase() fills no more columns than
        // the grid has, so these three calls cannot change places.
        loadColumns();
        resetGrid();
        loadBase();
        pSetFile->setVisible(true);
    }
    const QString meterType = cw("ComboBox2");
    loadMeterModels();
    // Loading the models leaves the first model's name in the box, so the real type is put in
    // afterwards. Setting the text does not bring in that model's flows.
    cbTypeMeter->setEditText(meterType);
    setCombo(cbWinterSum, cw("ComboBox3"));
    meDataC->setText(cw("meDataC"));
    meHour->setText(cw("meHour"));
    TB_StopMod->setVisible(!LinkCfg().cbModem_MB);
    clockShown();
}

// The meter type and the winter/summer switch are left out on purpose here: tInitTimer() takes
// both from the corrector window, in either mode.
void TfWrPP_DGF::applySettings(const DgfSettings& s)
{
    (s.kind == DgfKind::Communal ? rb_Communal : rb_Physical)->setChecked(true);
    leFlPhysical->setText(s.filePhysical);
    leFlCommunal->setText(s.fileCommunal);
    leFlMeter->setText(s.fileMeter);
    leDel_CSV->setText(s.separator);
    leSetPass_Adm->setText(s.password);
    chSetTM_IBM->setChecked(s.clockFromPc);
    meContTm->setText(s.contractHour);
    setCombo(cbTypeOutM, s.meterOutput);
    setCombo(cbKimp, s.kimp);
    leQmax->setText(s.qmax);
    leQmin->setText(s.qmin);
    leQtrn->setText(s.qtrn);
    leQtrs->setText(s.qtrs);
    leMeter->setText(s.meter);
    setCombo(cbTypeR, s.size);
}

// A snapshot of the form for saving. It includes the meter type and the winter/summer switch,
// although applySettings() does not put these back.
DgfSettings TfWrPP_DGF::settings() const
{
    DgfSettings s;
    s.kind = kind();
    s.filePhysical = leFlPhysical->text();
    s.fileCommunal = leFlCommunal->text();
    s.fileMeter = leFlMeter->text();
    s.separator = leDel_CSV->text();
    s.password = leSetPass_Adm->text();
    s.clockFromPc = chSetTM_IBM->isChecked();
    s.contractHour = meContTm->text();
    s.winterSummer = cbWinterSum->currentText();
    s.meterType = cbTypeMeter->currentText();
    s.meterOutput = cbTypeOutM->currentText();
    s.kimp = cbKimp->currentText();
    s.qmax = leQmax->text();
    s.qmin = leQmin->text();
    s.qtrn = leQtrn->text();
    s.qtrs = leQtrs->text();
    s.meter = leMeter->text();
    s.size = cbTypeR->currentText();
    return s;
}

// The contract hour, the PC clock tick and the password are not copied, so in device mode these
// keep what the settings file gave.
void TfWrPP_DGF::CopyParamsToGroupForm()
{
    setCombo(cbTypeOutM, cw("cbTypeM"));
    setCombo(cbKimp, cw("cbKimp"));
    leQmax->setText(cw("leQmax"));
    leQmin->setText(cw("leQmin"));
    leQtrn->setText(cw("leQtrn"));
    leQtrs->setText(cw("leQtrs"));
    leMeter->setText(cw("leMeter"));
    setCombo(cbTypeR, cw("ComboBox_TypeR"));
    eDGF_rMark->setText(cw("leIdentDGF"));
    eDGF_Manu->setText(cw("LabeledEdit29"));
    eDGF_Bran->setText(cw("LabeledEdit28"));
    EIC->setText(cw("leEIC"));
    eDGF_NumMeter->setText(cw("leNumMeter"));
}

// When the list cannot be read, m_columns keeps the list loaded before. At the first load that is
// empty, and the grid then has the line-number column alone.
void TfWrPP_DGF::loadColumns()
{
    const QString rel = DgfColumnsRel(kind());
    if (const auto cols = ReadDgfColumns(ProgramPath(rel)))
        m_columns = *cols;
    else
        ErrorBox(DgfGroupText(DgfTx::NoColumns) + ProgramPath(rel));
}

// Leaves one blank row, which is what the user sees when no base can be loaded. The extra column
// is for the line number: 7 listed columns make a grid of 8.
void TfWrPP_DGF::resetGrid()
{
    SG_PP->clearContents();
    SG_PP->setRowCount(1);
    SG_PP->setColumnCount(int(m_columns.size()) + 1);
    const QVector<DgfHeading> h = DgfGridHeadings(kind());
    QStringList labels;
    // A column beyond the last heading repeats that heading: with 11 headings, column 12 would
    // take number 10. There must be at least one heading.
    for (int c = 0; c < SG_PP->columnCount(); ++c)
        labels << h[std::min(c, int(h.size()) - 1)].text;
    SG_PP->setHorizontalHeaderLabels(labels);
    // A heading wider than its column in this language widens the column.
    for (int c = 0; c < SG_PP->columnCount(); ++c)
        SG_PP->setColumnWidth(c, std::max(h[std::min(c, int(h.size()) - 1)].width,
                                          SG_PP->horizontalHeader()->sectionSizeHint(c)));
}

// Needs the grid fresh from resetGrid(), because a failed load returns early and leaves it as it
// is.
void TfWrPP_DGF::loadBase()
{
    const QString path = (kind() == DgfKind::Communal ? leFlCommunal : leFlPhysical)->text();
    // Emptied first, so that after a failed load the search cannot find rows of the previous base.
    // An empty path is no error and ends here without a message.
    m_base = {};
    if (path.isEmpty())
        return;
    m_base = LoadDgfCustomers(path, m_columns, DgfSeparator(leDel_CSV->text()), kind());
    if (!m_base.found) {
        ErrorBox(DgfGroupText(DgfTx::NoBase) + path);
        return;
    }
    if (m_base.rows.isEmpty()) {
        ErrorBox(DgfGroupText(DgfTx::EmptyBase) + path);
        return;
    }
    // Grid rows keep the order of m_base.rows; sbPhysicalScanClick() relies on this to turn a
    // found row into a grid row.
    SG_PP->setRowCount(int(m_base.rows.size()));
    // The second limit covers rows with fewer cells than the grid. Their missing cells get no item
    // at all, which fillInput() reads as empty text.
    for (int r = 0; r < m_base.rows.size(); ++r)
        for (int c = 0; c < SG_PP->columnCount() && c < m_base.rows[r].size(); ++c)
            SG_PP->setItem(r, c, new QTableWidgetItem(m_base.rows[r][c]));
    // Selects the first customer, so fillInput() has a current row even if the user never touches
    // the grid.
    SG_PP->setCurrentCell(0, 0);
    // Only a warning: the rows are already in the grid and can be used. At most ten lines are
    // named, each one higher than stored, so an entry of 4 is shown as 5.
    if (!m_base.shortLines.isEmpty()) {
        QStringList n;
        for (int line : m_base.shortLines.mid(0, 10))
            n << QString::number(line + 1);
        ErrorBox(DgfGroupText(DgfTx::ShortLines) + n.join(QStringLiteral(", ")));
    }
}

// Entries are added in file order, so an index in the box is also an index into the model list, as
// cbTypeMeterChange() expects. clear() wipes a typed name as well; callers that want to keep it
// save it and set it again.
void TfWrPP_DGF::loadMeterModels()
{
    cbTypeMeter->clear();
    for (const DgfMeterModel& m : LoadDgfMeterModels(leFlMeter->text(), DgfSeparator(leDel_CSV->text())))
        cbTypeMeter->addItem(m.name);
}

// Reloads everything that depends on the kind. A click on the button already chosen does the same,
// which is how a newly picked file or separator takes effect while the window is open. The grid is
// hidden meanwhile, so its half-filled states do not show.
void TfWrPP_DGF::rb_PhysicalClick()
{
    SG_PP->setVisible(false);
    const QString meterType = cbTypeMeter->currentText();
    Dgf().LastKindCommunal = kind() == DgfKind::Communal;
    loadColumns();
    resetGrid();
    loadMeterModels();
    loadBase();
    cbTypeMeter->setEditText(meterType);
    SG_PP->setVisible(true);
}

// Changes the path only. The base is read at the next click on a kind button, or when the window
// is next opened with the saved settings. A cancelled choice gives an empty path and leaves the
// old one.
void TfWrPP_DGF::sbPhysicalClick()
{
    const QString p = ChooseFile(this, QStringLiteral("OpenDialog_SCV"), false, ProgramPath(DgfCsvDirRel),
                                 DgfGroupText(DgfTx::OpenFilter), QString());
    if (!p.isEmpty())
        leFlPhysical->setText(p);
}

void TfWrPP_DGF::sbCommunalClick()
{
    const QString p = ChooseFile(this, QStringLiteral("OpenDialog_SCV"), false, ProgramPath(DgfCsvDirRel),
                                 DgfGroupText(DgfTx::OpenFilter), QString());
    if (!p.isEmpty())
        leFlCommunal->setText(p);
}

// The list of names stays as it was until the models are next loaded, while cbTypeMeterChange()
// reads the new file at once; its name check covers the difference.
void TfWrPP_DGF::sbMeterClick()
{
    const QString p = ChooseFile(this, QStringLiteral("OpenDialog_SCV"), false, ProgramPath(DgfCsvDirRel),
                                 DgfGroupText(DgfTx::OpenFilter), QString());
    if (!p.isEmpty())
        leFlMeter->setText(p);
}

void TfWrPP_DGF::sbPhysicalScanClick()
{
    // Searches the rows as loaded, not cells edited in the grid since. The result counts from 1,
    // so row 3 is grid row 2; when nothing is found the selection stays where it is.
    const int row = FindDgfAccount(m_base.rows, lePhysicalScan->text(), kind());
    if (row > 0)
        SG_PP->setCurrentCell(row - 1, SG_PP->currentColumn() < 0 ? 0 : SG_PP->currentColumn());
}

// Copies the four flows of the chosen model into the edits. The file is read again, so the entry
// must still exist and carry the same name. A name typed by the user can be added at the end of
// the box: with 12 models it gets index 12 and the flows stay unchanged.
void TfWrPP_DGF::cbTypeMeterChange(int index)
{
    const QVector<DgfMeterModel> models = LoadDgfMeterModels(leFlMeter->text(), DgfSeparator(leDel_CSV->text()));
    if (index < 0 || index >= models.size() || models[index].name != cbTypeMeter->currentText())
        return;
    const DgfMeterModel& m = models[index];
    leQmax->setText(m.qmax);
    leQmin->setText(m.qmin);
    leQtrn->setText(m.qtrn);
    leQtrs->setText(m.qtrs);
}

// Editing selects single cells, otherwise whole rows. Either way the current cell moves one column
// right but not past the last: in 11 columns, 9 becomes 10 and 10 stays. With no current cell it
// becomes row 0, column 0.
void TfWrPP_DGF::cbEditTabClick()
{
    const bool edit = cbEditTab->isChecked();
    SG_PP->setEditTriggers(edit ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    SG_PP->setSelectionBehavior(edit ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    const int col = std::min(SG_PP->currentColumn() + 1, SG_PP->columnCount() - 1);
    SG_PP->setCurrentCell(std::max(SG_PP->currentRow(), 0), std::max(col, 0));
}

// Copies the form into the shared input, which is emptied first so nothing of an earlier run
// remains. Later changes in the form do not reach it until the next call.
void TfWrPP_DGF::fillInput()
{
    DgfGroupInput& in = DgfInput();
    in = {};
    in.fromDevice = m_deviceMode;
    in.kind = kind();
    // Taken from the grid and not from m_base, so cells changed with the editor switched on count.
    // A missing item adds an empty text, which keeps each later value at its own column index.
    const int r = SG_PP->currentRow();
    for (int c = 0; c < SG_PP->columnCount(); ++c) {
        const QTableWidgetItem* item = r >= 0 ? SG_PP->item(r, c) : nullptr;
        in.row << (item ? item->text() : QString());
    }
    // These five are filled in device mode only. With a customer base their panel is hidden and
    // they stay empty; the customer is then in `row`.
    in.account = eDGF_rMark->text();
    in.customer = eDGF_Manu->text();
    in.address = eDGF_Bran->text();
    in.eic = EIC->text();
    in.meterNumber = eDGF_NumMeter->text();
    in.meterType = cbTypeMeter->currentText();
    in.kimp = cbKimp->currentText();
    in.qmax = leQmax->text();
    in.qmin = leQmin->text();
    in.contractHour = meContTm->text();
    in.winterSummer = cbWinterSum->currentText();
    in.qtrn = leQtrn->text();
    in.qtrs = leQtrs->text();
    in.meterOutput = cbTypeOutM->currentText();
    in.meter = leMeter->text();
    in.clockFromPc = chSetTM_IBM->isChecked();
    in.date = meDataC->text();
    in.time = meHour->text();
    in.password = leSetPass_Adm->text();
}

void TfWrPP_DGF::TB_WrPP_DGFClick()
{
    if (MsgBox(DgfGroupText(DgfTx::AskWrite), QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    fillInput();
    // The input has to be filled before this check, which looks at the shared copy and not at the
    // form. A result other than 0 names the first missing item, and the write is not launched.
    if (const int empty = DgfFirstEmptyStep(DgfInput())) {
        ErrorBox(DgfGroupText(DgfTx::DataError) + DgfItemName(empty) + QLatin1Char('"'));
        return;
    }
    LaunchWindow(QStringLiteral("ShowWrAutoDGF"));
}

void TfWrPP_DGF::TB_StopModClick() { StopModuleModem(); }

void TfWrPP_DGF::ShowParamGroupState(const QString& state, const QString& value)
{
    if (hidesGroupState())
        return;
    lCurSost->setText(state);
    lValue->setText(value);
}

void TfWrPP_DGF::keyPressEvent(QKeyEvent* e)
{
    // Enter in an edit must not close the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

// The Exit button, Escape and the title bar's close button all end here. m_closed lets the flags
// be cleared and the settings saved once, even if done() is called again.
void TfWrPP_DGF::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        // Closing within the first 100 ms would otherwise let the initialisation run on a closed
        // window.
        tInit->stop();
        St().DgfWinOpen = false;
        St().DgfWriteOpen = false;
        WriteDgfSettings(settingsPath(), settings(), m_deviceMode);
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------- TfWrAutoDGF

TfWrAutoDGF::TfWrAutoDGF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWrAutoDGF"));
    auto* v = new QVBoxLayout(this);
    Label2 = named(new QLabel(this), "Label2");
    Label2->setAlignment(Qt::AlignCenter);
    QFont f = Label2->font();
    f.setBold(true);
    Label2->setFont(f);
    prBar_WrPParDGF = named(new QProgressBar(this), "prBar_WrPParDGF");
    prBar_WrPParDGF->setRange(0, 1000);
    prBar_WrPParDGF->setTextVisible(false);
    Label1 = named(new QLabel(this), "Label1");
    sbExit = named(new QToolButton(this), "sbExit");
    sbExit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    v->addWidget(Label2);
    v->addWidget(prBar_WrPParDGF);
    auto* h = new QHBoxLayout;
    h->addWidget(Label1, 1);
    h->addWidget(sbExit);
    v->addLayout(h);
    // tAutoWr_DGF ticks the step machine; the last three each delay one piece of work that
    // startShot() asks for. The parameter write waits longer than the others, 250 ms against 100.
    tInit = timer(this, "tInit", 100, true);
    tAutoWr_DGF = timer(this, "tAutoWr_DGF", 100, false);
    tWrkRdPPar = timer(this, "tWrkRdPPar", 100, true);
    tPassAdm = timer(this, "tPassAdm", 100, true);
    tWrkWrPPar = timer(this, "tWrkWrPPar", 250, true);
    connect(tInit, &QTimer::timeout, this, &TfWrAutoDGF::tInitTimer);
    connect(tAutoWr_DGF, &QTimer::timeout, this, &TfWrAutoDGF::tAutoWr_DGFTimer);
    connect(tWrkRdPPar, &QTimer::timeout, this, &TfWrAutoDGF::tWrkRdPParTimer);
    connect(tPassAdm, &QTimer::timeout, this, &TfWrAutoDGF::tPassAdmTimer);
    connect(tWrkWrPPar, &QTimer::timeout, this, &TfWrAutoDGF::tWrkWrPParTimer);
    connect(sbExit, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    resize(420, 120);
    tInit->start();
}

TfWrAutoDGF::~TfWrAutoDGF() = default;

void TfWrAutoDGF::setCaptions()
{
    setWindowTitle(DgfGroupText(DgfTx::AutoCaption));
    Label2->setText(DgfGroupText(DgfTx::AutoLabel));
    Label1->setText(DgfGroupText(DgfTx::AutoStop));
    sbExit->setText(RsText(RsTx::ExitCap));
}

// The run is prepared before the first tick, since AutoWriteGroupStep() starts working as soon as
// tAutoWr_DGF fires.
void TfWrAutoDGF::tInitTimer()
{
    tInit->stop();
    setCaptions();
    StartDgfAutoWrite(*this);
    tAutoWr_DGF->start();
}

void TfWrAutoDGF::tAutoWr_DGFTimer()
{
    // Stopped while the step runs, so that a long step, or one that handles events itself, is not
    // entered a second time. It starts again only if the step asks to go on.
    tAutoWr_DGF->stop();
    // Shows that the run is alive, not how much is done: it goes up by one per tick and after 1000
    // returns to 0, since 1001 % 1001 is 0. One sweep takes at least 100 seconds.
    prBar_WrPParDGF->setValue((prBar_WrPParDGF->value() + 1) % (prBar_WrPParDGF->maximum() + 1));
    if (AutoWriteGroupStep(*this))
        tAutoWr_DGF->start();
    else
        done(QDialog::Accepted);
}

void TfWrAutoDGF::tWrkRdPParTimer()
{
    tWrkRdPPar->stop();
    DgfReadParamsShot(*this);
}

void TfWrAutoDGF::tPassAdmTimer()
{
    tPassAdm->stop();
    DgfPasswordShot(*this);
}

void TfWrAutoDGF::tWrkWrPParTimer()
{
    tWrkWrPPar->stop();
    DgfWriteShot(*this);
}

// The work runs later from the event loop, so the caller returns first. Asking again before the
// timer has fired restarts the delay and still gives one run.
void TfWrAutoDGF::startShot(Shot shot)
{
    switch (shot) {
    case Shot::ReadParams: tWrkRdPPar->start(); break;
    case Shot::Password: tPassAdm->start(); break;
    case Shot::WriteParam: tWrkWrPPar->start(); break;
    }
}

// The mark sits in the group window; without that window the call has no effect.
void TfWrAutoDGF::showWinError(bool shown)
{
    if (g_group)
        g_group->lWinError->setVisible(shown);
}

void TfWrAutoDGF::showGroupState(const QString& state, const QString& value)
{
    if (g_group)
        g_group->ShowParamGroupState(state, value);
}

// Kept in the shared state as well, so the text remains available when no group window is open.
void TfWrAutoDGF::showNumDgf(const QString& text)
{
    Dgf().NumDgf = text;
    if (g_group)
        g_group->lNumDGF->setText(text);
}

// F10 and Space break off the run: UserStop is set before the window closes, so the request is
// already visible to whatever reads it.
void TfWrAutoDGF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        St().UserStop = true;
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Stops the tick and the delayed work together, so nothing still waiting on a timer fires after
// the window has closed.
void TfWrAutoDGF::done(int r)
{
    for (QTimer* t : {tInit, tAutoWr_DGF, tWrkRdPPar, tPassAdm, tWrkWrPPar})
        t->stop();
    QDialog::done(r);
}

// ---------------------------------------------------------------- TfListParDGF

TfListParDGF::TfListParDGF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fListParDGF"));
    auto* v = new QVBoxLayout(this);
    lInfWrDGF = named(new QLabel(this), "lInfWrDGF");
    sgWinListParDGF = named(new QTableWidget(DgfGroupSize, 2, this), "sgWinListParDGF");
    sgWinListParDGF->horizontalHeader()->setVisible(false);
    sgWinListParDGF->verticalHeader()->setVisible(false);
    sgWinListParDGF->setColumnWidth(0, 200);
    sgWinListParDGF->setColumnWidth(1, 200);
    sgWinListParDGF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgWinListParDGF->verticalHeader()->setDefaultSectionSize(22);
    // Room for all sixteen rows without scrolling: 16 * 22 + 6 gives a height of 358.
    sgWinListParDGF->setMinimumSize(410, DgfGroupSize * 22 + 6);
    v->addWidget(lInfWrDGF);
    v->addWidget(sgWinListParDGF);
    tInit = timer(this, "tInit", 50, true);
    connect(tInit, &QTimer::timeout, this, &TfListParDGF::tInitTimer);
    tInit->start();
}

void TfListParDGF::tInitTimer()
{
    tInit->stop();
    setWindowTitle(DgfGroupText(DgfTx::ListCaption));
    const DeviceListModel& m = DeviceLists();
    // The index may point outside the list, for instance when no device is chosen; the label is
    // then empty. Names are cut to 20 characters.
    lInfWrDGF->setText(m.Index >= 0 && m.Index < m.Rows.size() ? m.Rows[m.Index].left(20) : QString());
    // Kept in a member because done() writes the report from these same rows.
    m_rows = DgfListRows(Dgf().LastKindCommunal);
    // Rows follow DgfListOrder(), while Failed is indexed by step, so the row number is first
    // turned into its step. There must be no more rows than the order has entries. Failed[0], the
    // password, has no row here.
    for (int r = 0; r < m_rows.size(); ++r) {
        auto* caption = new QTableWidgetItem(m_rows[r].caption);
        auto* value = new QTableWidgetItem(m_rows[r].value);
        // An item the device did not take stands out.
        if (Dgf().Failed[std::size_t(DgfListOrder()[std::size_t(r)])]) {
            value->setForeground(Qt::red);
            value->setToolTip(DgfGroupText(DgfTx::WriteError));
            caption->setForeground(Qt::red);
        }
        sgWinListParDGF->setItem(r, 0, caption);
        sgWinListParDGF->setItem(r, 1, value);
    }
}

void TfListParDGF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

// The report is written on closing, whichever way the window is closed, and only once.
void TfListParDGF::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        // Closed before its 50 ms were over, the window has no rows yet; they are loaded now,
        // otherwise the report would be empty.
        if (tInit->isActive())
            tInitTimer();
        m_report = WriteDgfReport(Dgf().LastKindCommunal, m_rows);
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------- launchers

void ShowWrPP_DGF(QWidget* owner)
{
    // The window lives on the stack for the length of this call; its destructor then clears
    // g_group and the stop-label hook.
    TfWrPP_DGF w(owner ? owner : QApplication::activeWindow());
    RunModal(w);
}

void ShowWrAutoDGF(QWidget* owner)
{
    // Without an owner the progress window belongs to the group window; if that is not open
    // either, it has no parent.
    TfWrAutoDGF w(owner ? owner : static_cast<QWidget*>(g_group));
    RunModal(w);
}

void ShowListParDGF(QWidget* owner)
{
    TfListParDGF w(owner ? owner : QApplication::activeWindow());
    RunModal(w);
}
