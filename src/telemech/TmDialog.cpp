/*
 * Edits the sensors and settings of a telemechanics unit and starts writing them. The form is
 * built without texts; tInit then sets captions, shows the panels of the edition and copies values
 * from the corrector window and its sheet. A click on a sensor row passes its cells through
 * TmEditRow to an editor window, and tEdit brings the result back into the grid. Saving checks the
 * input, leaves the sensor strings in TmSetup where they are needed and launches the write window.
 * Other code reaches the open dialog through TmDialogWindow.
 */
#include "telemech/TmDialog.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/ParamChoices.h"
#include "classic/PrPar.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/SetQnsForm.h"
#include "platform/ModalRunner.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "telemech/TmDialogTexts.h"
#include "telemech/TmEditors.h"
#include "telemech/TmSetupLogic.h"
#include "telemech/TmSheetTexts.h"
#include "telemech/TmTables.h"
#include "telemech/TmView.h"
#include "telemech/TmgFile.h"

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
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog now open, or null. A QPointer also clears itself when the window is destroyed.
QPointer<TfTM> s_open;

// Reads a field of the corrector window by object name; most of the dialog's starting values come
// through here.
QString ruText(const char* name) { return CorrWin().text(QLatin1String(name)); }

void setComboText(QComboBox* box, const QString& text)
{
    // An editable box takes any text. A fixed list takes a known item and otherwise keeps its
    // selection.
    const int i = box->findText(text);
    if (box->isEditable())
        box->setEditText(text);
    else if (i >= 0)
        box->setCurrentIndex(i);
}

QStringList textsOf(TextTable names, int from, int to)
{
    // Both ends are included, so 0 to 6 gives seven items; starting at 0 makes the item index
    // equal the kind number.
    QStringList items;
    for (int k = from; k <= to; ++k)
        items << TmKindName(names, k);
    return items;
}

// Indices 0 and 3 are the starts of two language groups in the table.
QStringList onOffItems() { return {Tx(OnOffTexts, 0), Tx(OnOffTexts, 3)}; }

// Decides which analog grid, templates and row editor the dialog uses.
bool tmasVariant() { return St().Edition == 8 && St().TmModel; }

} // namespace

// ---- the string grid -------------------------------------------------------------

TmStringGrid::TmStringGrid(int rows, int cols, QWidget* parent) : QTableWidget(rows, cols, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Cells are not typed into: sensor rows are changed through the editor windows opened by
    // gridClick.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // An item is made for every cell up front, because setCell writes to existing items
            // and ignores a position that has none.
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                // Titles and row numbers stay fixed, as the sheet's grids show them.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            setItem(r, c, item);
        }
}

QString TmStringGrid::cell(int row, int col) const
{
    // item() returns null outside the table, which reads as an empty text.
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void TmStringGrid::setCell(int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = item(row, col))
        it->setText(text);
}

TmGrid TmStringGrid::toGrid() const
{
    // A full copy, titles and row numbers included, so changes to it need setFromGrid to come
    // back.
    TmGrid g(rowCount(), columnCount());
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            g.setCell(r, c, cell(r, c));
    return g;
}

void TmStringGrid::setFromGrid(const TmGrid& grid)
{
    // Overwrites titles and row numbers too, so the grid passed in should have come from toGrid or
    // carry its own.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setCell(r, c, grid.cell(r, c));
    fitToContents();
}

void TmStringGrid::copyData(const TmGrid& grid)
{
    // Starts at 1 in both directions, which leaves the titles and row numbers of this table as
    // they are.
    for (int r = 1; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c)
            setCell(r, c, grid.cell(r, c));
    fitToContents();
}

void TmStringGrid::fitToContents()
{
    // Columns are fitted first, since the width below is the sum of their new sizes.
    resizeColumnsToContents();
    int w = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c)
        w += columnWidth(c);
    setMinimumWidth(w);
    // The height is fixed to the rows, so the table needs no vertical scrolling.
    setFixedHeight(verticalHeader()->length() + 2 * frameWidth());
}

// ---- the dialog ----------------------------------------------------------------------

TfTM::TfTM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfTM"));
    buildForm();
    // The fields are filled from a timer, after the constructor has returned. RestartTmDialogInit
    // starts the same timer to fill the dialog again.
    tInit = new QTimer(this);
    tInit->setSingleShot(true);
    tInit->setInterval(100);
    connect(tInit, &QTimer::timeout, this, &TfTM::tInitTimer);
    // Started by StartTmEdit when an edited row is to be taken over; being single-shot, a second
    // start before it fires just begins the wait again.
    tEdit = new QTimer(this);
    tEdit->setSingleShot(true);
    tEdit->setInterval(50);
    connect(tEdit, &QTimer::timeout, this, &TfTM::tEditTimer);
    s_open = this;
    tInit->start();
}

TfTM::~TfTM()
{
    // A later dialog may have taken the pointer, so it is cleared only if it still means this one.
    if (s_open == this)
        s_open = nullptr;
}

// Null for a field that has no registered label.
QLabel* TfTM::EditLabel(const QWidget* field) const { return m_labels.value(field); }

QLineEdit* TfTM::CurSens(int n) const
{
    // Numbered from 1 like the sensors; outside 1..8 the result is null. The loops in this dialog
    // stay within that range and use it unchecked.
    return n >= 1 && n <= 8 ? m_curSens[std::size_t(n - 1)] : nullptr;
}

// Creates the widgets and connections without captions, which setCaptions adds. Panels that depend
// on the edition start hidden and are shown by tInitTimer.
void TfTM::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 2, 6, 6);
    root->setSpacing(4);

    MainMenu = new QMenuBar(this);
    mSave = MainMenu->addAction(QString());
    N5 = MainMenu->addAction(QString());
    N4 = MainMenu->addAction(QString());
    N4->setVisible(false);
    N1 = MainMenu->addMenu(QString());
    N2 = N1->addAction(QString());
    N3 = N1->addAction(QString());
    mExit = MainMenu->addAction(QString());
    root->setMenuBar(MainMenu);

    const auto label = [](QWidget* host) {
        auto* l = new QLabel(host);
        return l;
    };
    const auto edit = [this](const char* name, QWidget* host) {
        auto* e = new QLineEdit(host);
        e->setObjectName(QLatin1String(name));
        // The label is made together with the field but is in no layout yet: place() or an
        // explicit addWidget has to put it there.
        m_labels.insert(e, new QLabel(host));
        m_labels.value(e)->setBuddy(e);
        return e;
    };
    // A labelled field: its label above it, both in one cell.
    const auto place = [this](QGridLayout* g, QWidget* field, int row, int col, int colSpan = 1) {
        auto* box = new QVBoxLayout;
        box->setSpacing(1);
        // A field without a registered label is placed alone.
        if (QLabel* l = m_labels.value(field))
            box->addWidget(l);
        box->addWidget(field);
        g->addLayout(box, row, col, 1, colSpan);
    };

    lWinError = label(this);
    lWinError->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lWinError->setVisible(false);
    root->addWidget(lWinError);
    lStopModem = label(this);
    lStopModem->setStyleSheet(QStringLiteral("color: blue"));
    lStopModem->setVisible(false);
    root->addWidget(lStopModem);
    lBanerAnDis = label(this);
    root->addWidget(lBanerAnDis);

    auto* grids = new QHBoxLayout;
    // Row 0 is the title row, so 7 rows hold six sensors and 9 rows hold eight.
    SG_AnS = new TmStringGrid(7, 7, this);
    SG_AnS_TS = new TmStringGrid(9, 9, this);
    SG_DiS = new TmStringGrid(9, 5, this);
    SG_AnS->setObjectName(QStringLiteral("SG_AnS"));
    SG_AnS_TS->setObjectName(QStringLiteral("SG_AnS_TS"));
    SG_DiS->setObjectName(QStringLiteral("SG_DiS"));
    // Both analog grids stand in the same row; tInitTimer shows one of them.
    SG_AnS_TS->setVisible(false);
    grids->addWidget(SG_AnS, 0, Qt::AlignTop);
    grids->addWidget(SG_AnS_TS, 0, Qt::AlignTop);
    grids->addWidget(SG_DiS, 1, Qt::AlignTop);
    root->addLayout(grids);

    auto* body = new QGridLayout;
    body->setHorizontalSpacing(10);
    body->setVerticalSpacing(4);
    root->addLayout(body);

    // Unit texts and password.
    leManu = edit("leManu", this);
    leBran = edit("leBran", this);
    leEIC = edit("leEIC", this);
    // Holds the joined EIC and stays hidden; the user edits its three parts below, and mSaveClick
    // joins them again for editions 5 and 6.
    leEIC->setEnabled(false);
    leEIC->setVisible(false);
    m_labels.value(leEIC)->setVisible(false);
    lCodW_Ed = edit("lCodW_Ed", this);
    lPersAcc = edit("lPersAcc", this);
    lNameMet = edit("lNameMet", this);
    leSetPass_Adm = edit("leSetPass_Adm", this);
    leSetPass_Adm->setMaxLength(4);
    lSerNum = label(this);
    auto* texts = new QGridLayout;
    texts->setHorizontalSpacing(8);
    place(texts, leManu, 0, 0, 3);
    place(texts, leBran, 1, 0, 3);
    place(texts, lCodW_Ed, 2, 0);
    place(texts, lPersAcc, 2, 1);
    place(texts, lNameMet, 2, 2);
    place(texts, leEIC, 3, 0, 2);
    place(texts, leSetPass_Adm, 3, 2);
    texts->addWidget(lSerNum, 4, 0, 1, 3);
    texts->setRowStretch(5, 1);
    body->addLayout(texts, 0, 0);

    // Clock, strings and the household discrete sensor.
    auto* clock = new QGridLayout;
    lContTm = label(this);
    meContTm = new QLineEdit(this);
    // Digits are required in the mask, and "_" marks an unfilled position.
    meContTm->setInputMask(QStringLiteral("99:99;_"));
    meContTm->setText(QStringLiteral("09:00"));
    lWinterSum = label(this);
    cbWinterSum = new QComboBox(this);
    cbWinterSum->setEditable(true);
    chSetTM_IBM = new QCheckBox(this);
    lData = label(this);
    meDataC = new QLineEdit(this);
    meDataC->setInputMask(QStringLiteral("99.99.99;_"));
    lTime = label(this);
    meHour = new QLineEdit(this);
    meHour->setInputMask(QStringLiteral("99:99;_"));
    clock->addWidget(lContTm, 0, 0);
    clock->addWidget(meContTm, 0, 1);
    clock->addWidget(lWinterSum, 1, 0);
    clock->addWidget(cbWinterSum, 1, 1);
    clock->addWidget(chSetTM_IBM, 2, 0, 1, 2);
    clock->addWidget(lData, 3, 0);
    clock->addWidget(meDataC, 3, 1);
    clock->addWidget(lTime, 4, 0);
    clock->addWidget(meHour, 4, 1);
    lAn_Sens = edit("lAn_Sens", this);
    lDis_Sens = edit("lDis_Sens", this);
    // The sensor strings are display fields here. The analog one is not typed into, and the
    // discrete one changes through cbDis_Sens.
    lAn_Sens->setReadOnly(true);
    lDis_Sens->setReadOnly(true);
    place(clock, lAn_Sens, 5, 0, 2);
    place(clock, lDis_Sens, 6, 0, 2);
    lDis = label(this);
    cbDis_Sens = new QComboBox(this);
    cbDis_Sens->setEditable(true);
    clock->addWidget(lDis, 7, 0);
    clock->addWidget(cbDis_Sens, 7, 1);
    clock->setRowStretch(8, 1);
    body->addLayout(clock, 0, 1);

    // Operational archive and recording deltas.
    pCurArc = new QFrame(this);
    pCurArc->setFrameShape(QFrame::StyledPanel);
    auto* arc = new QGridLayout(pCurArc);
    lCurArc = label(pCurArc);
    cbCurArc = new QComboBox(pCurArc);
    cbCurArc->setEditable(true);
    // Registered by hand, as the box is not made by edit(). Saving needs the label to name the
    // field in an error message.
    m_labels.insert(cbCurArc, lCurArc);
    arc->addWidget(lCurArc, 0, 0);
    arc->addWidget(cbCurArc, 0, 1);
    for (int n = 1; n <= 8; ++n) {
        // The temporary byte array lives until the call ends, and edit() copies the name into the
        // object, so the pointer is not kept.
        QLineEdit* e = edit(QStringLiteral("leCurSens%1").arg(n).toLatin1().constData(), pCurArc);
        m_curSens[std::size_t(n - 1)] = e;
        arc->addWidget(m_labels.value(e), n, 0);
        arc->addWidget(e, n, 1);
    }
    // Named aliases of the same eight widgets; both point at one field.
    leCurSens1 = m_curSens[0];
    leCurSens2 = m_curSens[1];
    leCurSens3 = m_curSens[2];
    leCurSens4 = m_curSens[3];
    leCurSens5 = m_curSens[4];
    leCurSens6 = m_curSens[5];
    leCurSens7 = m_curSens[6];
    leCurSens8 = m_curSens[7];
    arc->setRowStretch(9, 1);
    pCurArc->setVisible(false);
    body->addWidget(pCurArc, 0, 2, 2, 1);

    // Current-loop sensors.
    pIsens = new QFrame(this);
    pIsens->setFrameShape(QFrame::StyledPanel);
    auto* loop = new QGridLayout(pIsens);
    Label4 = label(pIsens);
    loop->addWidget(Label4, 0, 0, 1, 2);
    lSens_1_0 = edit("lSens_1_0", pIsens);
    lSens_1_1 = edit("lSens_1_1", pIsens);
    lSens_2_0 = edit("lSens_2_0", pIsens);
    lSens_2_1 = edit("lSens_2_1", pIsens);
    place(loop, lSens_1_0, 1, 0);
    place(loop, lSens_1_1, 1, 1);
    place(loop, lSens_2_0, 2, 0);
    place(loop, lSens_2_1, 2, 1);
    loop->setRowStretch(3, 1);
    wrStrAn_G = label(pIsens);
    wrStrAn_G->setVisible(false);
    pIsens->setVisible(false);
    body->addWidget(pIsens, 0, 3);

    // Household meter.
    pMeterW = new QFrame(this);
    pMeterW->setFrameShape(QFrame::StyledPanel);
    auto* meter = new QGridLayout(pMeterW);
    leQmaxW = edit("leQmaxW", pMeterW);
    leQminW = edit("leQminW", pMeterW);
    leQtrnW = edit("leQtrnW", pMeterW);
    leQtrsW = edit("leQtrsW", pMeterW);
    leMeterW = edit("leMeterW", pMeterW);
    leNumMeterW = edit("leNumMeterW", pMeterW);
    leKimpW = edit("leKimpW", pMeterW);
    place(meter, leQmaxW, 0, 0);
    place(meter, leQminW, 0, 1);
    place(meter, leQtrnW, 1, 0);
    place(meter, leQtrsW, 1, 1);
    place(meter, leMeterW, 2, 0);
    place(meter, leNumMeterW, 2, 1);
    place(meter, leKimpW, 3, 0);
    Label3 = label(pMeterW);
    cbTypeOutM = new QComboBox(pMeterW);
    // The order matters: cbTypeOutMClick treats index 0 as the kind without a divider.
    cbTypeOutM->addItems({QString::fromUtf8(TmFileKinds[0]), QString::fromUtf8(TmFileKinds[1])});
    lDel = label(pMeterW);
    seDel = new QSpinBox(pMeterW);
    seDel->setRange(0, 250);
    auto* out = new QGridLayout;
    out->addWidget(Label3, 0, 0);
    out->addWidget(cbTypeOutM, 0, 1);
    out->addWidget(lDel, 1, 0);
    out->addWidget(seDel, 1, 1);
    meter->addLayout(out, 3, 1);
    meter->setRowStretch(4, 1);
    pMeterW->setVisible(false);
    // Shares its cell with pCurArc. That works because one is shown for edition 5 and the other
    // for edition 8.
    body->addWidget(pMeterW, 0, 2, 2, 1);

    // Meter parameter file.
    pParMeter = new QFrame(this);
    pParMeter->setFrameShape(QFrame::StyledPanel);
    auto* pm = new QGridLayout(pParMeter);
    leFlMeter = edit("leFlMeter", pParMeter);
    sbMeter = new QToolButton(pParMeter);
    sbMeter->setText(QStringLiteral("..."));
    Label2 = label(pParMeter);
    cbTypeMeter = new QComboBox(pParMeter);
    cbTypeMeter->setMaxVisibleItems(25);
    cbTypeMeter->setMinimumContentsLength(12);
    leDel_CSV = edit("leDel_CSV", pParMeter);
    leDel_CSV->setText(QStringLiteral(";"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(leFlMeter, 1);
    fileRow->addWidget(sbMeter);
    pm->addWidget(m_labels.value(leFlMeter), 0, 0, 1, 3);
    pm->addLayout(fileRow, 1, 0, 1, 3);
    pm->addWidget(Label2, 2, 0);
    pm->addWidget(cbTypeMeter, 2, 1);
    place(pm, leDel_CSV, 2, 2);
    body->addWidget(pParMeter, 1, 0, 1, 2);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setVisible(false);
    root->addWidget(SpeedButton1);
    root->addStretch(1);

    connect(mSave, &QAction::triggered, this, &TfTM::mSaveClick);
    connect(N5, &QAction::triggered, this, &TfTM::N5Click);
    connect(N2, &QAction::triggered, this, &TfTM::N2Click);
    connect(N3, &QAction::triggered, this, &TfTM::N3Click);
    // reject() ends in done(), so leaving by the menu runs the same closing steps as Esc.
    connect(mExit, &QAction::triggered, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfTM::SpeedButton1Click);
    // activated comes from a user's choice, not from setCurrentIndex, so filling the boxes in
    // tInitTimer does not run these handlers.
    connect(cbDis_Sens, &QComboBox::activated, this, &TfTM::cbDis_SensClick);
    connect(cbTypeOutM, &QComboBox::activated, this, &TfTM::cbTypeOutMClick);
    connect(cbTypeMeter, &QComboBox::activated, this, &TfTM::cbTypeMeterChange);
    connect(sbMeter, &QToolButton::clicked, this, &TfTM::sbMeterClick);
    connect(chSetTM_IBM, &QCheckBox::clicked, this, &TfTM::chSetTM_IBMClick);
    // The column is dropped: a click on any cell opens the editor for the whole row.
    connect(SG_AnS, &QTableWidget::cellClicked, this, [this](int r, int) { gridClick(SG_AnS, r); });
    connect(SG_DiS, &QTableWidget::cellClicked, this, [this](int r, int) { gridClick(SG_DiS, r); });
    connect(SG_AnS_TS, &QTableWidget::cellClicked, this, [this](int r, int) { gridClick(SG_AnS_TS, r); });
    // textEdited is not sent for setText, so limitLength can replace the text without calling
    // itself.
    for (QLineEdit* e : {lCodW_Ed, lPersAcc, lNameMet})
        connect(e, &QLineEdit::textEdited, this, [this, e] { limitLength(e); });
    // Every control hands Esc to the window: QDialog closes on it.
}

void TfTM::setCaptions()
{
    using T = TmDlg;
    const auto tx = TmDlgText;
    // Does nothing for a widget without a label, so a missing entry is no error.
    const auto cap = [this](QWidget* field, const QString& text) {
        if (QLabel* l = m_labels.value(field))
            l->setText(text);
    };
    setWindowTitle(tx(T::Caption));
    mSave->setText(tx(T::MenuSave));
    N5->setText(tx(T::MenuModemStop));
    N4->setText(tx(T::MenuRead));
    N1->setTitle(tx(T::MenuTemplate));
    N2->setText(tx(T::MenuLoad));
    N3->setText(tx(T::MenuSave2));
    mExit->setText(tx(T::MenuExit));
    SpeedButton1->setText(tx(T::WrittenParams));
    Label2->setText(tx(T::MeterType));
    cap(leDel_CSV, tx(T::CsvSeparator));
    cap(leFlMeter, tx(T::MeterFile));
    sbMeter->setToolTip(tx(T::ChooseMeterFile));
    Label4->setText(tx(T::LoopSensors));
    cap(leSetPass_Adm, tx(T::Password));
    cap(leEIC, tx(T::Eic));
    lContTm->setText(tx(T::ContractHour));
    lWinterSum->setText(tx(T::WinterSummer));
    cap(leManu, tx(T::Organisation));
    cap(leBran, tx(T::Address));
    cap(lCodW_Ed, tx(T::InputCode));
    cap(lPersAcc, tx(T::PersonalAccount));
    cap(lNameMet, tx(T::MeterName));
    chSetTM_IBM->setText(tx(T::SetClock));
    lData->setText(tx(T::Date));
    lTime->setText(tx(T::Time));
    lDis->setText(tx(T::DiscreteSensor));
    cap(lAn_Sens, tx(T::AnalogSensors));
    cap(lDis_Sens, tx(T::DiscreteSensors));
    // One label heads both grids, with 60 spaces pushing the discrete title towards the second
    // one.
    lBanerAnDis->setText(tx(T::AnalogSensors) + QString(60, u' ') + tx(T::DiscreteSensors));
    lCurArc->setText(tx(T::OperArchive));
    for (int n = 1; n <= 8; ++n)
        cap(CurSens(n), tx(T::DeltaSensor) + QString::number(n));
    Label3->setText(tx(T::MeterOutput));
    lDel->setText(tx(T::Divider));
    cap(leQmaxW, tx(T::Qmax));
    cap(leQminW, tx(T::Qmin));
    cap(leQtrnW, tx(T::Qtrn));
    cap(leQtrsW, tx(T::Qtrs));
    cap(leMeterW, tx(T::MeterReading));
    cap(leNumMeterW, tx(T::MeterNumber));
    cap(leKimpW, tx(T::PulseFactor));
}

// Works on a copy of each grid: titles and row numbers are replaced, the sensor cells come back as
// they were. The eight-sensor grid is not handled here; its titles come from
// SetTmasDialogGridHeaders.
void TfTM::setGridTitles()
{
    using R = TmRow;
    const auto titled = [](TmStringGrid* grid, const QStringList& titles) {
        TmGrid g = grid->toGrid();
        g.setHeaders(titles);
        g.numberRows();
        grid->setFromGrid(g);
    };
    titled(SG_AnS, TmTexts({R::HdrN, R::HdrCode, R::HdrSensorType, R::HdrErr, R::HdrMin, R::HdrMax, R::HdrChannel}));
    titled(SG_DiS, TmTexts({R::HdrN, R::HdrCode, R::HdrSensorType, R::HdrErr, R::HdrChannel}));
}

void TfTM::normaliseGrids()
{
    // Each grid makes a round trip through TmGrid, because the normalising functions work on that
    // type and not on the widget.
    TmGrid an = SG_AnS->toGrid();
    NormaliseAnalogGrid(an);
    SG_AnS->setFromGrid(an);
    TmGrid di = SG_DiS->toGrid();
    NormaliseDiscreteGrid(di, TmEditorDiscreteNames());
    SG_DiS->setFromGrid(di);
}

// Can run again on an open dialog through RestartTmDialogInit, so each step has to set its state
// afresh and not add to it. User changes to the fields set here are replaced by the corrector
// window's values.
void TfTM::tInitTimer()
{
    ProgramState& st = St();
    const int e = st.Edition;
    const bool tmas = tmasVariant();

    // 1: captions and lists.
    setCaptions();
    // Cleared first, or a second run would double the items.
    cbWinterSum->clear();
    cbWinterSum->addItems(onOffItems());
    cbCurArc->clear();
    // mSaveClick looks the chosen mode up in this list and refuses one that is not there.
    cbCurArc->addItems(ChoiceItems(ChoiceList::WriteFull));
    cbDis_Sens->clear();
    // Kinds 0 to 6, so the box index is the kind index that cbDis_SensClick passes on.
    cbDis_Sens->addItems(textsOf(TmDiscreteNamesB, 0, 6));
    lWinError->setVisible(false);
    leSetPass_Adm->setText(ConfiguratorPasswordDefault());

    // 2: what the edition does not use.
    const bool unitEdition = e == 8 || e == 9;
    for (QWidget* w : {static_cast<QWidget*>(leManu), static_cast<QWidget*>(leBran),
                       static_cast<QWidget*>(lCodW_Ed), static_cast<QWidget*>(lPersAcc)}) {
        w->setVisible(!unitEdition);
        m_labels.value(w)->setVisible(!unitEdition);
    }
    // The meter name is the third part of the EIC, which the units do not use.
    lNameMet->setVisible(!unitEdition);
    m_labels.value(lNameMet)->setVisible(!unitEdition);
    pParMeter->setVisible(!unitEdition && e != 6);

    // 3: the sensor strings.
    lAn_Sens->setText(ruText("lAn_Sens"));
    lDis_Sens->setText(ruText("lDis_Sens"));

    // 4, 5: panels and grids of the edition.
    const bool household = e == 4 || e == 5 || e == 6;
    lDis->setVisible(household);
    cbDis_Sens->setVisible(household);
    pCurArc->setVisible(e == 8);
    pIsens->setVisible(false);
    SG_AnS_TS->setVisible(tmas);
    SG_AnS->setVisible(!tmas);
    SG_DiS->setVisible(true);
    if (e == 8) {
        // One delta field per configured sensor: with a count of 5, fields 6 to 8 and their labels
        // are hidden.
        const int count = std::min<int>(TmConfig().TmAnalogCount, 8);
        for (int n = 1; n <= 8; ++n) {
            CurSens(n)->setVisible(n <= count);
            m_labels.value(CurSens(n))->setVisible(n <= count);
        }
        if (tmas) {
            SetTmasGridHeaders();
            SetTmasDialogGridHeaders();
            setFixedWidth(1000);
        } else {
            // The loop range panel appears when the unit has current-loop sensors, and its fields
            // are then filled. The eight-sensor variant does not reach this branch.
            if (FindLoopSensors()) {
                pIsens->setVisible(true);
                ShowLoopRanges();
            }
            // Without discrete sensors their grid is hidden and the window is 100 pixels narrower.
            SG_DiS->setVisible(TmConfig().TmDiscreteCount != 0);
            lBanerAnDis->setText(lBanerAnDis->text().left(70));
            setFixedWidth(TmConfig().TmDiscreteCount != 0 ? 1000 : 900);
        }
    }

    // 6.
    st.TmWinOpen = true;
    // If no household sensor is found in the string, a fixed default is kept, so that a later
    // choice in cbDis_Sens still has a position to write to.
    m_household = FindHouseholdSensor(lDis_Sens->text()).value_or(TmHouseholdSensor{1, 0});
    cbDis_Sens->setCurrentIndex(m_household.item);

    // 7, 8: grids from the corrector window.
    setGridTitles();
    normaliseGrids();
    // The source grids are those DecodeTmSensors filled, so the dialog shows the last decoded
    // page.
    if (tmas)
        SG_AnS_TS->copyData(TmWin().sgWin_An_TS);
    else
        SG_AnS->copyData(TmWin().sgWin_An);
    SG_DiS->copyData(TmWin().sgWin_Di);
    if (e == 8) {
        setComboText(cbCurArc, ruText("leSetCurArc"));
        // Fields of sensors beyond the count receive the "--" written when the page was decoded,
        // so they are not empty when saving checks them.
        for (int n = 1; n <= 8; ++n)
            CurSens(n)->setText(ruText(TmCurSensFields[std::size_t(n - 1)]));
    }
    pMeterW->setVisible(e == 5);
    if (e == 5) {
        setComboText(cbTypeOutM, ruText("cbTypeM_W"));
        // A text that is no number gives 0.
        seDel->setValue(ruText("leDel").trimmed().toInt());
        // Remembered so that cbTypeOutMClick can bring the divider back after it was set to 0.
        TmSetup().LastDivider = ruText("leDel").trimmed();
        leQmaxW->setText(ruText("leQmaxW"));
        leQminW->setText(ruText("leQminW"));
        leQtrnW->setText(ruText("leQtrnW"));
        leQtrsW->setText(ruText("leQtrsW"));
        leMeterW->setText(ruText("leMeterW"));
        leNumMeterW->setText(ruText("leNumMeterW"));
        leKimpW->setText(ruText("leKimpW"));
    }
    leManu->setText(ruText("LabeledEdit29"));
    leBran->setText(ruText("LabeledEdit28"));
    leEIC->setText(ruText("leEIC"));
    // The joined code is split into the three edit fields, in the order input code, personal
    // account, meter name.
    const std::array<QString, 3> eic = SplitEic(leEIC->text());
    lCodW_Ed->setText(eic[0]);
    lPersAcc->setText(eic[1]);
    lNameMet->setText(eic[2]);
    meContTm->setText(ruText("meContTm_TM"));
    setComboText(cbWinterSum, ruText("cbWinterSum_TM"));

    // 9.
    showClockFields();
    meDataC->setText(ruText("meDataC_TM"));
    meHour->setText(ruText("meHour_TM"));

    // 10.
    lSerNum->setText(TmDlgText(TmDlg::SerialNumber) + QStringLiteral(" - ") + ruText("StaticText1"));

    // 11.
    LoadInitTm();
    LoadMeterTypes();
}

void TfTM::showClockFields()
{
    // Ticking the box hides date and time, since they are then not entered by hand.
    const bool shown = !chSetTM_IBM->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lData), static_cast<QWidget*>(lTime), static_cast<QWidget*>(meDataC),
                       static_cast<QWidget*>(meHour)})
        w->setVisible(shown);
}

void TfTM::chSetTM_IBMClick() { showClockFields(); }

void TfTM::gridClick(TmStringGrid* grid, int row)
{
    // The title row opens no editor.
    if (row < 1)
        return;
    const TmSensorConfig& cfg = TmConfig();
    // The row is handed over through shared data: it must be filled before the editor is launched.
    // tEditTimer later reads the edited values from the same place.
    TmEditRowData& er = TmEditRow();
    if (grid == SG_DiS) {
        // The eight-sensor variant's discrete sensors are set on the unit only.
        if (tmasVariant() || cfg.TmSensorKinds2[std::size_t(row)] == 0)
            return;
        er.TypeName = grid->cell(row, 2);
        er.Action = grid->cell(row, 3);
        er.Channel = grid->cell(row, 4);
        // The argument tells the common editor which grid it serves: 2 for discrete, 1 for analog.
        // tEditTimer tests TmEditMode for the same two values.
        LaunchWindow(QStringLiteral("ShowPar_TM"), 2);
        return;
    }
    // An empty slot has nothing to edit.
    if (cfg.TmSensorKinds[std::size_t(row)] == 0)
        return;
    er.Letter = grid->cell(row, 1);
    er.TypeName = grid->cell(row, 2);
    er.Action = grid->cell(row, 3);
    er.Min = grid->cell(row, 4);
    er.Max = grid->cell(row, 5);
    if (grid == SG_AnS_TS) {
        // The pre-thresholds take columns 6 and 7 here, which moves the channel to 8; in the
        // six-sensor grid it is in column 6.
        er.PreMin = grid->cell(row, 6);
        er.PreMax = grid->cell(row, 7);
        er.Channel = grid->cell(row, 8);
        LaunchWindow(QStringLiteral("ShowParTM_TS"));
    } else {
        er.Channel = grid->cell(row, 6);
        LaunchWindow(QStringLiteral("ShowPar_TM"), 1);
    }
}

// Writes the edited row back to the grid it came from. The eight-sensor grid has no branch here.
void TfTM::tEditTimer()
{
    St().TmWinOpen = true;
    const TmEditRowData& er = TmEditRow();
    if (St().TmEditMode == 1) {
        // The clicked row is still the current one. currentRow() is -1 when there is none, and the
        // test below also keeps the title row from being overwritten.
        const int r = SG_AnS->currentRow();
        if (r >= 1) {
            // Column 1, the code letter, is not written here; the grids are normalised once the
            // new cells are in.
            SG_AnS->setCell(r, 2, er.TypeName);
            SG_AnS->setCell(r, 3, er.Action);
            SG_AnS->setCell(r, 4, er.Min);
            SG_AnS->setCell(r, 5, er.Max);
            SG_AnS->setCell(r, 6, er.Channel);
        }
    } else if (St().TmEditMode == 2) {
        const int r = SG_DiS->currentRow();
        if (r >= 1) {
            SG_DiS->setCell(r, 2, er.TypeName);
            SG_DiS->setCell(r, 3, er.Action);
            SG_DiS->setCell(r, 4, er.Channel);
        }
    }
    setGridTitles();
    normaliseGrids();
}

void TfTM::cbDis_SensClick()
{
    // The box is editable, so its text need not be one of the items; such a text is reported and
    // the string stays unchanged.
    const int j = cbDis_Sens->findText(cbDis_Sens->currentText(), Qt::MatchExactly);
    if (j < 0) {
        ErrorBox(TmDlgText(TmDlg::TypeError));
        return;
    }
    // Writes the new kind at the position found when the dialog was filled.
    lDis_Sens->setText(SetHouseholdSensor(lDis_Sens->text(), m_household.position, j));
}

void TfTM::cbTypeOutMClick()
{
    // With a unit divider of 10, choosing the first item shows 0 and choosing the second shows 10
    // again.
    if (cbTypeOutM->currentIndex() == 0)
        seDel->setValue(0);
    else
        seDel->setValue(TmSetup().LastDivider.toInt());
}

void TfTM::limitLength(QLineEdit* field)
{
    // The text is set again only if it was cut, because setText moves the cursor to the end.
    const QString cut = CutToLength(true, field->text(), TmEicPartLength);
    if (cut != field->text())
        field->setText(cut);
}

void TfTM::N5Click() { StopModuleModem(); }

void TfTM::SpeedButton1Click() { LaunchWindow(QStringLiteral("ShowWinRd_TM")); }

void TfTM::N2Click()
{
    // The two variants have different template functions; the eight-sensor ones work on this
    // dialog directly.
    if (tmasVariant()) {
        LoadTmasDialogTemplate(*this);
    } else {
        LoadTmwTemplate();
    }
}

void TfTM::N3Click()
{
    if (tmasVariant()) {
        SaveTmasDialogTemplate(*this);
    } else {
        SaveTmwTemplate();
    }
}

void TfTM::failWrite(const QString& pending)
{
    // The error is shown in a box and also stays in the red line at the top, so the field's name
    // can still be read after the box is closed.
    const QString text = TmDlgText(TmDlg::DialError) + pending;
    ErrorBox(text);
    lWinError->setText(text);
    lWinError->setVisible(true);
}

// Checks the input by edition and launches the write window as the last step. A failed check
// returns before that, so nothing is written from a partly checked form. pending holds the label
// of a field that stops the write; empty means none.
void TfTM::mSaveClick()
{
    ProgramState& st = St();
    QString pending;
    // Both are reset at the start, so a result of an earlier write is not taken for this one.
    st.TmParSaved = false;
    st.TsWriteStep = 0;
    const int e = st.Edition;
    const auto label = [this](const QWidget* w) {
        const QLabel* l = EditLabel(w);
        return l ? l->text() : QString();
    };

    if (e == 8) {
        // The eight-sensor unit has no current-loop ranges: its fields stay hidden.
        if (!st.TmModel && FindLoopSensors()) {
            // The order is fixed: ranges, then bounds, and only then EncodeLoopRanges, so values
            // that fail do not get encoded.
            const QString bad = CheckLoopRanges();
            if (!bad.isEmpty()) {
                ErrorBox(TmDlgText(TmDlg::ParamSetError) + bad);
                return;
            }
            // A value past its digits would spoil the whole analog string.
            const QString outside = CheckLoopBounds();
            if (!outside.isEmpty()) {
                ErrorBox(outside);
                return;
            }
            EncodeLoopRanges();
        }
        if (StripSpaces(cbCurArc->currentText()).isEmpty())
            pending = label(cbCurArc);
        // A later empty field replaces an earlier one: with deltas 2 and 5 empty, the message
        // names sensor 5.
        for (int n = 1; n <= 8; ++n)
            if (StripSpaces(CurSens(n)->text()).isEmpty())
                pending = label(CurSens(n));
        // Only a template can bring a mode outside the list; it has no code to send.
        if (pending.isEmpty() && cbCurArc->findText(cbCurArc->currentText().trimmed()) < 0)
            pending = label(cbCurArc);
        if (!pending.isEmpty()) {
            failWrite(pending);
            return;
        }
        LaunchWindow(QStringLiteral("ShowWrAutoGRS"), 0);
        return;
    }
    // Edition 9 has no fields to check here and goes straight to the write window.
    if (e == 9) {
        LaunchWindow(QStringLiteral("ShowWrAutoGRS"), 0);
        return;
    }

    // Joined before the checks below, which look at leEIC and not at its three parts.
    if (e == 5 || e == 6)
        leEIC->setText(ComposeEic(lCodW_Ed->text(), lPersAcc->text(), lNameMet->text()));
    // Anything but Yes leaves the form open with its values; pending is still empty here, so an
    // old error text is wiped.
    if (MsgBox(TmDlgText(TmDlg::AskWrite), QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
        lWinError->setText(pending);
        return;
    }
    if (e != 6)
        for (QLineEdit* f : {leKimpW, leQmaxW, leQminW, leQtrnW, leQtrsW})
            if (!CheckRealText(f->text())) {
                ErrorBox(TmDlgText(TmDlg::InputParamError) + u' ' + u'"' + label(f) + u'"');
                return;
            }
    // The strings are built from what the grids show now and left in TmSetup, outside the dialog.
    // This must happen before the write window is launched.
    const TmSensorStrings strings = BuildSensorStrings(SG_AnS->toGrid(), SG_DiS->toGrid());
    TmSetup().TmAnalogString = strings.analog;
    TmSetup().TmDiscreteString = strings.discrete;
    if (e == 5) {
        // For edition 5 the meter fields must be filled, while an empty unit text is replaced by
        // "***".
        for (QLineEdit* f : {leQmaxW, leQminW, leQtrnW, leQtrsW, leMeterW, leNumMeterW, leKimpW})
            if (StripSpaces(f->text()).isEmpty())
                pending = label(f);
        for (QLineEdit* f : {leManu, leBran, leEIC})
            if (StripSpaces(f->text()).isEmpty())
                f->setText(QStringLiteral("***"));
    } else {
        // Here the unit texts themselves are required, and an empty one stops the write.
        for (QLineEdit* f : {leManu, leBran, leEIC})
            if (StripSpaces(f->text()).isEmpty())
                pending = label(f);
    }
    if (!pending.isEmpty()) {
        failWrite(pending);
        return;
    }
    // An error left by an earlier attempt is removed once the checks have passed.
    lWinError->clear();
    lWinError->setVisible(false);
    LaunchWindow(QStringLiteral("ShowWrAutoGRS"), 0);
}

void TfTM::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Goes through reject() and so through done(), which saves the settings.
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfTM::done(int r)
{
    // The clean-up runs once, even if done() is called again.
    if (!m_closed) {
        m_closed = true;
        // Stopped first, so neither timer refills or edits the form, or sets TmWinOpen again,
        // after closing.
        tInit->stop();
        tEdit->stop();
        // Called while the widgets still exist and hold the user's values.
        SaveInitTm();
        St().TmWinOpen = false;
        if (s_open == this)
            s_open = nullptr;
    }
    QDialog::done(r);
}

void TfTM::showStopLabel(bool shown, const QString& text)
{
    // The text is set even when the label is hidden.
    lStopModem->setText(text);
    lStopModem->setVisible(shown);
}

// ---- program-wide access ---------------------------------------------------------

TfTM* TmDialogWindow() { return s_open.data(); }

TmEditRowData& TmEditRow()
{
    // Kept for the whole run of the program, so the values last after the dialog or an editor
    // closes. Callers get a reference to the same object.
    static TmEditRowData row;
    return row;
}

TmSetupState& TmSetup()
{
    // Outlives the dialog: the sensor strings and last divider stay readable from outside it.
    static TmSetupState state;
    return state;
}

void StartTmEdit()
{
    // Without an open dialog the call does nothing. The row is taken over when the timer fires,
    // not during this call.
    if (TfTM* w = TmDialogWindow())
        w->tEdit->start();
}

void RestartTmDialogInit()
{
    // Refills an open dialog from the corrector window; with none open it does nothing.
    if (TfTM* w = TmDialogWindow())
        w->tInit->start();
}

void ShowTM()
{
    // The dialog lives on the stack and is destroyed when the function returns, so a pointer from
    // TmDialogWindow should not be kept.
    TfTM win(QApplication::activeWindow());
    RunModal(win);
}
