/*
 * Builds the controller window and keeps its widgets in step with the shared record behind
 * YmcView(). ShowView copies the record to the widgets and CollectView copies the edits back; both
 * are also offered to other code through YmcHook(). The archive pages are views on the shared
 * grids of YmcArc(). Menu actions set up ProgramState first and then open the windows that do the
 * exchange. The constructor builds widgets without captions, and a first timer tick fills in the
 * table titles. Closing drops the hooks, since they point at this window.
 */
#include "telemech/SornTmC.h"

#include "classic/CorrectGridView.h"
#include "classic/CorrectHooks.h"
#include "classic/PrPar.h"
#include "common/NumConv.h"
#include "platform/FileChooser.h"
#include "link/DiagFlagsForm.h"
#include "link/ModuleWindows.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "shell/Messages.h"
#include "shell/ShellHooks.h"
#include "telemech/ControllerView.h"
#include "telemech/MbArchive.h"
#include "telemech/MbEngine.h"
#include "telemech/PParYmc.h"
#include "telemech/SornTmCTexts.h"
#include "telemech/TmCommands.h"
#include "telemech/TmMeasure.h"
#include "telemech/TmSheetTexts.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"
#include "telemech/YmcParamSeq.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Set at the end of the constructor and reset by the destructor; null while no controller window
// exists.
TfSornTM_C* g_window = nullptr;

// Taken from the view record, so the loops in ShowView and CollectView stay inside its arrays.
constexpr int kSensorCols = kCurParamCols;
constexpr int kSensorRows = kCurParamRows;
constexpr int kAdapterCol = 25;   // the first column that is no bus sensor

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A string grid: its first row and column carry the titles.
QTableWidget* grid(QWidget* parent, const char* name, int rows, int cols)
{
    // Qt's own headers are hidden because the titles sit in ordinary cells. The row and column
    // counts passed in therefore include row 0 and column 0.
    auto* g = named(new QTableWidget(rows, cols, parent), name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

QToolButton* goButton(QWidget* parent, const char* name, Qt::ArrowType arrow)
{
    auto* b = named(new QToolButton(parent), name);
    b->setArrowType(arrow);
    return b;
}

void setCell(QTableWidget* g, int row, int col, const QString& text)
{
    // A table cell has no item until one is set, and the table owns it from then on. Reusing an
    // item keeps the flags and background that setTitle gave it.
    QTableWidgetItem* item = g->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, col, item);
    }
    item->setText(text);
}

QString cellText(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* item = g->item(row, col);
    // A cell that was never filled reads as empty text, so CollectView can walk the whole table.
    return item ? item->text() : QString();
}

// The title cells take the look of fixed cells and cannot be edited.
void setTitle(QTableWidget* g, int row, int col, const QString& text)
{
    // This comes first because it creates the item when there is none; the pointer fetched next is
    // then not null.
    setCell(g, row, col, text);
    QTableWidgetItem* item = g->item(row, col);
    // The flags are replaced as a whole, so the cell loses being selectable as well as editable.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(g->palette().button());
}

QSpinBox* intervalBox(QWidget* parent, const char* name)
{
    auto* s = named(new QSpinBox(parent), name);
    // A number outside 0..6 stays typed: the hint and the check before
    // writing say what is wrong.
    s->setRange(-99, 99);
    s->setMinimumWidth(64);
    return s;
}
} // namespace

TfSornTM_C* SornTmCWindow() { return g_window; }

// The order matters: the three tabs and the notebook are built first, since the connections,
// setCaptions and ShowView use their widgets. The hooks and g_window come late, when there is a
// complete window to show.
TfSornTM_C::TfSornTM_C(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSornTM_C"));
    // A new window shows no archive of an earlier controller.
    ClearControllerArchiveGrids();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(3);

    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    root->setMenuBar(MainMenu1);
    // Menus, labels and tabs are made without text; setCaptions fills them in one place.
    N4 = MainMenu1->addMenu(QString());
    N4->setObjectName(QStringLiteral("N4"));
    rdYMC = named(N4->addAction(QString()), "rdYMC");
    wrPPar_M = named(N4->addAction(QString()), "wrPPar_M");
    N1 = named(MainMenu1->addAction(QString()), "N1");
    N5 = named(MainMenu1->addAction(QString()), "N5");
    MODEM1 = named(MainMenu1->addAction(QString()), "MODEM1");
    N3 = named(MainMenu1->addAction(QString()), "N3");

    pBan = named(new QFrame(this), "pBan");
    pBan->setFrameShape(QFrame::StyledPanel);
    auto* ban = new QHBoxLayout(pBan);
    ban->setContentsMargins(6, 3, 6, 3);
    lErr = named(new QLabel(QStringLiteral("..."), pBan), "lErr");
    QFont bold = lErr->font();
    bold.setBold(true);
    lErr->setFont(bold);
    lErr->setStyleSheet(QStringLiteral("color: maroon"));
    lErr->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Помилка версії пристрою")) + 20);
    lSerNum = named(new QLabel(pBan), "lSerNum");
    // "X" stands for no serial number read. The checks before a write or a new file look for it in
    // the view record, not in this edit.
    eSerNum = named(new QLineEdit(QStringLiteral("X"), pBan), "eSerNum");
    eSerNum->setReadOnly(true);
    eSerNum->setFixedWidth(90);
    lVersPO = named(new QLabel(pBan), "lVersPO");
    eVersPO = named(new QLineEdit(pBan), "eVersPO");
    eVersPO->setReadOnly(true);
    // The version text is up to 42 characters.
    eVersPO->setMinimumWidth(fontMetrics().horizontalAdvance(QString(42, u'W')) / 2 + 40);
    cbTablSens = named(new QCheckBox(pBan), "cbTablSens");
    ban->addWidget(lErr);
    ban->addSpacing(12);
    ban->addWidget(lSerNum);
    ban->addWidget(eSerNum);
    ban->addSpacing(12);
    ban->addWidget(lVersPO);
    ban->addWidget(eVersPO, 1);
    ban->addSpacing(12);
    ban->addWidget(cbTablSens);
    root->addWidget(pBan);

    pCurParam = named(new QFrame(this), "pCurParam");
    auto* cur = new QVBoxLayout(pCurParam);
    cur->setContentsMargins(0, 0, 0, 0);
    sgCurParam = grid(pCurParam, "sgCurParam", kSensorRows, kSensorCols);
    // An item view gets its mouse events on the viewport, so a filter on the table itself would
    // miss the right click.
    sgCurParam->viewport()->installEventFilter(this);
    // High enough for all rows plus the horizontal scroll bar and the frame, so the table needs no
    // vertical scrolling and the rest of the height goes to the lower part.
    sgCurParam->setFixedHeight(kSensorRows * sgCurParam->verticalHeader()->defaultSectionSize() +
                               sgCurParam->horizontalScrollBar()->sizeHint().height() +
                               2 * sgCurParam->frameWidth() + 2);
    cur->addWidget(sgCurParam);
    root->addWidget(pCurParam);

    auto* lower = new QHBoxLayout;
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(buildParamsTab(), QString());
    PageControl1->addTab(buildMeteringTab(), QString());
    PageControl1->addTab(buildArchivesTab(), QString());
    lower->addWidget(PageControl1, 0);
    // The notebook has the stretch, so it takes the extra width while the tabs on the left keep
    // their own.
    lower->addWidget(buildArchiveNotebook(), 1);
    root->addLayout(lower, 1);

    connect(rdYMC, &QAction::triggered, this, &TfSornTM_C::rdYMCClick);
    connect(wrPPar_M, &QAction::triggered, this, &TfSornTM_C::wrPPar_MClick);
    connect(N1, &QAction::triggered, this, &TfSornTM_C::N1Click);
    connect(N5, &QAction::triggered, this, &TfSornTM_C::N5Click);
    connect(MODEM1, &QAction::triggered, this, &TfSornTM_C::MODEM1Click);
    connect(N3, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
    connect(cbTablSens, &QCheckBox::clicked, this, &TfSornTM_C::cbTablSensClick);
    connect(bEraseSost, &QPushButton::clicked, this, &TfSornTM_C::bEraseSostClick);

    tInitYMC = ModuleWindowTimer(this, "tInitYMC", 50);
    connect(tInitYMC, &QTimer::timeout, this, &TfSornTM_C::tInitYMCTimer);
    // Fires once the event loop runs, which is after the constructor has finished.
    tInitYMC->start();

    // The record is reset before ShowView runs below, so the widgets start from it and not from an
    // earlier controller's values. The default password has to follow the reset.
    ResetControllerView();
    YmcView().lePass = ConfiguratorPasswordDefault();
    // The lambdas hold this window's pointer, so the hooks must be dropped before it goes away;
    // FormClose and the destructor both do so.
    YmcHook().viewChanged = [this] { ShowView(); };
    YmcHook().collectView = [this] { CollectView(); };
    YmcHook().stepWindowClosed = [this] { ShowArchiveGrids(); };
    setCaptions();
    ShowView();
    resize(1260, 760);
    g_window = this;
}

TfSornTM_C::~TfSornTM_C()
{
    // If a later window has taken over g_window, the hooks are that window's and must stay.
    if (g_window != this)
        return;
    g_window = nullptr;
    YmcHook() = {};
}

// Lays out the page line by line: row moves on with the last widget of a line, so a label and its
// field share one number.
QWidget* TfSornTM_C::buildParamsTab()
{
    auto* page = named(new QWidget, "tsParams");
    auto* lay = new QGridLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setVerticalSpacing(4);
    int row = 0;

    lDate = named(new QLabel(page), "lDate");
    meDate = named(new QLineEdit(page), "meDate");
    // With a mask the separators are part of text(), so a date nobody filled in does not read as
    // an empty string.
    meDate->setInputMask(QStringLiteral("99.99.9999"));
    meDate->setFixedWidth(96);
    lTime = named(new QLabel(page), "lTime");
    meTime = named(new QLineEdit(page), "meTime");
    meTime->setInputMask(QStringLiteral("99:99"));
    meTime->setFixedWidth(64);
    auto* clock = new QHBoxLayout;
    clock->addWidget(lDate);
    clock->addWidget(meDate);
    clock->addSpacing(16);
    clock->addWidget(lTime);
    clock->addWidget(meTime);
    clock->addStretch(1);
    lay->addLayout(clock, row++, 0, 1, 2);
    cbDT_IBM = named(new QCheckBox(page), "cbDT_IBM");
    cbDT_IBM->setChecked(true);
    lay->addWidget(cbDT_IBM, row++, 0, 1, 2);

    lWinterSummer = named(new QLabel(page), "lWinterSummer");
    cbWinterSummer = named(new QComboBox(page), "cbWinterSummer");
    // Two blank entries hold positions 0 and 1 until setCaptions names them. ShowView finds the
    // entry by its text, so the captions have to be set before it.
    cbWinterSummer->addItems({QString(), QString()});
    lay->addWidget(lWinterSummer, row, 0);
    lay->addWidget(cbWinterSummer, row++, 1, Qt::AlignLeft);

    // The time correction is read but not shown to the user.
    lCorTime = named(new QLabel(page), "lCorTime");
    seCorTime = intervalBox(page, "seCorTime");
    // ShowView clamps to this range. With the -99..99 of the other boxes a stored 120 would be
    // shown as 99, and CollectView would put 99 back in the record although the user never saw the
    // field.
    seCorTime->setRange(-128, 127);   // any signed byte the controller holds
    lCorTime->hide();
    seCorTime->hide();

    // Pairs each label and box field with its object name, so that one loop creates the four lines
    // and installs the key filter on the boxes.
    struct Interval {
        QLabel** label;
        const char* labelName;
        QSpinBox** box;
        const char* name;
    };
    for (const Interval& i : {Interval{&lOperUexx, "lOperUexx", &seOperUexx, "seOperUexx"},
                              Interval{&lOperUbat, "lOperUbat", &seOperUbat, "seOperUbat"},
                              Interval{&lTmExx, "lTmExx", &seTmExx, "seTmExx"},
                              Interval{&lTmEbat, "lTmEbat", &seTmEbat, "seTmEbat"}}) {
        *i.label = named(new QLabel(page), i.labelName);
        *i.box = intervalBox(page, i.name);
        (*i.box)->installEventFilter(this);
        lay->addWidget(*i.label, row, 0);
        lay->addWidget(*i.box, row++, 1, Qt::AlignLeft);
    }

    lSpeed = named(new QLabel(page), "lSpeed");
    cbSpeed = named(new QComboBox(page), "cbSpeed");
    // The speed is passed to and from the record as text, not as a position. For "150" ShowView
    // selects the first of the three equal entries, and CollectView returns the same text for each
    // of them.
    for (const char* s : {"150", "150", "150", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400",
                          "57600", "115200", "230400", "460800", "921600"})
        cbSpeed->addItem(QString::fromLatin1(s));
    lay->addWidget(lSpeed, row, 0);
    lay->addWidget(cbSpeed, row++, 1, Qt::AlignLeft);

    lPass = named(new QLabel(page), "lPass");
    lePass = named(new QLineEdit(page), "lePass");
    lePass->setFixedWidth(110);
    lay->addWidget(lPass, row, 0);
    lay->addWidget(lePass, row++, 1, Qt::AlignLeft);

    Label1 = named(new QLabel(page), "Label1");
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: navy"));
    lay->addWidget(Label1, row++, 0, 1, 2);
    // After the last increment row is the first free line; stretching it keeps the fields at the
    // top.
    lay->setRowStretch(row, 1);
    lay->setColumnStretch(1, 1);
    return page;
}

QWidget* TfSornTM_C::buildMeteringTab()
{
    auto* page = named(new QWidget, "tsMetering");
    auto* lay = new QGridLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);
    struct Field {
        QLabel** label;
        const char* labelName;
        QLineEdit** edit;
        const char* name;
    };
    int row = 0;
    for (const Field& f : {Field{&lUcontr, "lUcontr", &leUcontr, "leUcontr"},
                           Field{&lTcontr, "lTcontr", &leTcontr, "leTcontr"},
                           Field{&lUexx, "lUexx", &leUexx, "leUexx"}, Field{&lUbat, "lUbat", &Ubat, "Ubat"},
                           Field{&lCurSost, "lCurSost", &leCurSost, "leCurSost"},
                           Field{&lOldSost, "lOldSost", &leOldSost, "leOldSost"}}) {
        *f.label = named(new QLabel(page), f.labelName);
        *f.edit = named(new QLineEdit(page), f.name);
        (*f.edit)->setFixedWidth(110);
        lay->addWidget(*f.label, row, 0);
        lay->addWidget(*f.edit, row++, 1, Qt::AlignLeft);
    }
    bEraseSost = named(new QPushButton(page), "bEraseSost");
    lay->addWidget(bEraseSost, row++, 0, 1, 2, Qt::AlignLeft);
    lay->setRowStretch(row, 1);
    lay->setColumnStretch(1, 1);
    return page;
}

QWidget* TfSornTM_C::buildArchivesTab()
{
    auto* page = named(new QWidget, "tsArchives");
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);
    // One title row with four archives under it, and a title column followed by the last number
    // and last date. InitArchiveIndexGrid writes the titles, ShowView the data.
    sgArc = grid(page, "sgArc", 5, 3);
    sgArc->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgArc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(sgArc, 1);
    return page;
}

// The grids belong to YmcArc() and outlive the window, which is why the constructor clears them.
// The views made here refer to them and hold no rows of their own.
QWidget* TfSornTM_C::buildArchiveNotebook()
{
    TN_Arc = named(new QTabWidget(this), "TN_Arc");
    ControllerArchiveGrids& grids = YmcArc();

    // A page: its grid, the row of go-to buttons (first row, last row, the
    // typed number) and, on the alarm page, the per-sensor table under them.
    struct GoToPage {
        ArchiveGridView** view;
        ArchiveGrid* grid;
        const char* name;
        QToolButton** first;
        const char* firstName;
        QToolButton** last;
        const char* lastName;
        QToolButton** typed;
        const char* typedName;
        QLineEdit** number;
        const char* numberName;
    };
    // Builds one page and stores its widgets through the pointers in p. The page has no parent
    // yet; addTab gives it one.
    auto goToPage = [](const char* pageName, const GoToPage& p) {
        auto* page = named(new QWidget, pageName);
        auto* lay = new QVBoxLayout(page);
        lay->setContentsMargins(2, 2, 2, 2);
        *p.view = named(new ArchiveGridView(*p.grid, page), p.name);
        *p.first = goButton(page, p.firstName, Qt::UpArrow);
        *p.last = goButton(page, p.lastName, Qt::DownArrow);
        *p.typed = goButton(page, p.typedName, Qt::RightArrow);
        *p.number = named(new QLineEdit(QStringLiteral("0"), page), p.numberName);
        (*p.number)->setFixedWidth(70);
        lay->addWidget(*p.view, 1);
        auto* row = new QHBoxLayout;
        for (QWidget* w : {static_cast<QWidget*>(*p.first), static_cast<QWidget*>(*p.last),
                           static_cast<QWidget*>(*p.typed), static_cast<QWidget*>(*p.number)})
            row->addWidget(w);
        row->addStretch(1);
        lay->addLayout(row);
        return page;
    };
    // Here the button named sCurEnd is the first-row one and sCurBeg the last-row one. The GoTo
    // table below uses the same order, so the arrows and the actions agree.
    QWidget* oper = goToPage("tsOper", {&sgCurArc, &grids.sgCurArc, "sgCurArc", &sCurEnd, "sCurEnd", &sCurBeg,
                                        "sCurBeg", &sArdCur, "sArdCur", &eAdrCur, "eAdrCur"});
    QWidget* alarm = goToPage("tsAlarm", {&sgAlArc, &grids.sgAlArc, "sgAlArc", &sAlEnd, "sAlEnd", &sAlBeg,
                                          "sAlBeg", &sArdAl, "sArdAl", &eAlarm, "eAlarm"});
    sgAlSensArc = named(new ArchiveGridView(grids.sgAlSensArc, alarm), "sgAlSensArc");
    // One row per sensor: nothing there to choose.
    sgAlSensArc->setSelectionMode(QAbstractItemView::NoSelection);
    sgAlSensArc->clearSelection();
    // The cast holds because goToPage gives each page a QVBoxLayout. The per-sensor table shares
    // the height equally with the alarm table above it.
    static_cast<QVBoxLayout*>(alarm->layout())->addWidget(sgAlSensArc, 1);
    QWidget* chg = goToPage("tsChg", {&sgChgArc, &grids.sgChgArc, "sgChgArc", &sChgEnd, "sChgEnd", &sChgBeg,
                                      "sChgBeg", &sAdrChg, "sAdrChg", &eChg, "eChg"});
    for (ArchiveGridView* v : {sgCurArc, sgAlArc, sgChgArc, sgAlSensArc})
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);

    auto* specialPage = named(new QWidget, "tsSpecArc");
    auto* specialLay = new QVBoxLayout(specialPage);
    specialLay->setContentsMargins(2, 2, 2, 2);
    sgSpecArc = grid(specialPage, "sgSpecArc", 2, 2);
    sgSpecArc->hide();
    specialLay->addWidget(sgSpecArc, 1);

    // The order of these calls sets the tab positions that setCaptions uses: 0 operational, 1
    // alarms, 2 interventions, 3 special.
    TN_Arc->addTab(oper, QString());
    TN_Arc->addTab(alarm, QString());
    TN_Arc->addTab(chg, QString());
    TN_Arc->addTab(specialPage, QString());

    // The go-to buttons: the first row, the last one and the typed number.
    struct GoTo {
        QToolButton* first;
        QToolButton* last;
        QToolButton* typed;
        QLineEdit* number;
        ArchiveGrid* grid;
        bool alarms;
    };
    for (const GoTo& g : {GoTo{sCurEnd, sCurBeg, sArdCur, eAdrCur, &grids.sgCurArc, false},
                          GoTo{sChgEnd, sChgBeg, sAdrChg, eChg, &grids.sgChgArc, false},
                          GoTo{sAlEnd, sAlBeg, sArdAl, eAlarm, &grids.sgAlArc, true}}) {
        // g is captured by value because the loop's table is gone by the time a button is clicked.
        // Its pointers stay good: the grid is shared storage and the widgets belong to the window.
        auto go = [g](int row) {
            // The row is chosen before the sensor table is unpacked, since UnpackSensorAlarms
            // takes no row and has to find the selection already made.
            SelectArchiveRow(*g.grid, row);
            if (g.alarms)
                UnpackSensorAlarms();
        };
        // Row 0 holds the titles, so the first record is in row 1.
        connect(g.first, &QToolButton::clicked, this, [go] { go(1); });
        // With titles alone rowCount() is 1, which gives row 0, and SelectArchiveRow ignores it.
        connect(g.last, &QToolButton::clicked, this, [go, g] { go(g.grid->rowCount() - 1); });
        connect(g.typed, &QToolButton::clicked, this, [go, g] {
            bool ok = false;
            const int n = g.number->text().trimmed().toInt(&ok);
            // Records are numbered from 0 and start in row 1, so typing 5 goes to row 6. Text that
            // is no number gives -1, which is ignored.
            go(ok ? n + 1 : -1);
        });
    }
    connect(sgAlArc, &QTableView::clicked, this, [] { UnpackSensorAlarms(); });
    return TN_Arc;
}

void TfSornTM_C::SelectArchiveRow(ArchiveGrid& grid, int row)
{
    // A row outside the data leaves the selection where it is, so callers may pass a row they have
    // not checked.
    if (row >= 1 && row < grid.rowCount())
        grid.setRow(row);
}

// Sets texts on existing widgets and nothing more, so it can run repeatedly: the constructor calls
// it, and so does the first timer tick.
void TfSornTM_C::setCaptions()
{
    using R = YmcRow;
    setWindowTitle(YmcText(R::Caption));
    N4->setTitle(YmcText(R::MenuParams));
    rdYMC->setText(YmcText(R::MenuRead));
    wrPPar_M->setText(YmcText(R::MenuWrite));
    N1->setText(YmcText(R::MenuArchives));
    N5->setText(YmcText(R::MenuFile));
    MODEM1->setText(YmcText(R::MenuModem));
    N3->setText(YmcText(R::MenuExit));
    lSerNum->setText(YmcText(R::SerNum));
    lVersPO->setText(YmcText(R::VersPO));
    cbTablSens->setText(YmcText(R::HideSensors));
    PageControl1->setTabText(0, YmcText(R::TabParams));
    PageControl1->setTabText(1, YmcText(R::TabMetering));
    PageControl1->setTabText(2, YmcText(R::TabArchives));
    TN_Arc->setTabText(0, YmcText(R::PageOper));
    TN_Arc->setTabText(1, YmcText(R::PageAlarm));
    TN_Arc->setTabText(2, YmcText(R::PageChg));
    TN_Arc->setTabText(3, YmcText(R::PageSpec));
    lDate->setText(YmcText(R::Date));
    lTime->setText(YmcText(R::Time));
    cbDT_IBM->setText(YmcText(R::ClockFromPc));
    lWinterSummer->setText(YmcText(R::WinterSummer));
    lCorTime->setText(YmcText(R::CorTime));
    lOperUexx->setText(YmcText(R::OperUexx));
    lOperUbat->setText(YmcText(R::OperUbat));
    lTmExx->setText(YmcText(R::TmExx));
    lTmEbat->setText(YmcText(R::TmEbat));
    lSpeed->setText(YmcText(R::Speed));
    lPass->setText(YmcText(R::Password));
    Label1->setText(YmcText(R::IntervalLegend));
    lUcontr->setText(YmcText(R::Ucontr));
    lTcontr->setText(YmcText(R::Tcontr));
    lUexx->setText(YmcText(R::Uexx));
    lUbat->setText(YmcText(R::Ubat));
    lCurSost->setText(YmcText(R::CurSost));
    lOldSost->setText(YmcText(R::OldSost));
    bEraseSost->setText(TmText(TmRow::BtnResetState));
    // The choice is carried over by position, because the entry's text is what changes here.
    const int current = cbWinterSummer->currentIndex();
    cbWinterSummer->setItemText(0, ControllerOnText());
    cbWinterSummer->setItemText(1, ControllerOffText());
    cbWinterSummer->setCurrentIndex(current);
}

void TfSornTM_C::InitSensorTable()
{
    const QStringList titles = SensorRowTitles();
    // value() returns empty text past the end of the list, so a list shorter than the table leaves
    // blank titles.
    for (int r = 0; r < kSensorRows; ++r)
        setTitle(sgCurParam, r, 0, titles.value(r));
    // Sensors are numbered from 0: column 1 is headed "0" and column 24 "23", and column 25
    // carries the adapter's title.
    for (int c = 1; c < kSensorCols; ++c)
        setTitle(sgCurParam, 0, c, c == kAdapterCol ? YmcText(YmcRow::Adapter) : QString::number(c - 1));
    ControllerView& v = YmcView();
    // The text goes into the record, not the cells, because ShowView overwrites the cells from the
    // record. Row 1 of these columns is left as it is.
    for (int c = kAdapterCol; c < kSensorCols; ++c)
        for (int r = 2; r < kSensorRows; ++r)
            v.sgCurParam[std::size_t(c)][std::size_t(r)] = YmcText(YmcRow::NoSensor);
    ShowView();
    sgCurParam->resizeColumnToContents(0);
    // The width of a long sample number is the least a data column gets; a column whose contents
    // are wider keeps that width.
    const int data = fontMetrics().horizontalAdvance(QStringLiteral("-0000.0000")) + 10;
    for (int c = 1; c < kSensorCols; ++c) {
        sgCurParam->resizeColumnToContents(c);
        sgCurParam->setColumnWidth(c, std::max(data, sgCurParam->columnWidth(c)));
    }
}

void InitArchiveIndexGrid(QTableWidget* g)
{
    using R = YmcRow;
    const R titles[] = {R::ArcHead, R::ArcLastNumber, R::ArcLastDate};
    for (int c = 0; c < 3; ++c)
        setTitle(g, 0, c, YmcText(titles[c]));
    // The row is the archive's stage number in the archive window plus one: operational 0 in row
    // 1, interventions 1 in row 2, service 2 in row 3 and alarms 3 in row 4.
    const R rows[] = {R::ArcOper, R::ArcChg, R::ArcService, R::ArcAlarm};
    for (int r = 1; r <= 4; ++r) {
        setTitle(g, r, 0, YmcText(rows[r - 1]));
        for (int c = 1; c < 3; ++c) {
            // An existing cell is left alone, because ShowView may already have put a number or
            // date in it.
            if (!g->item(r, c))
                setCell(g, r, c, QString());
        }
    }
    for (int c = 0; c < 3; ++c)
        g->resizeColumnToContents(c);
    // The date and time of a last record: "dd.MM.yyyy HH:mm".
    g->setColumnWidth(2, std::max(g->columnWidth(2), g->fontMetrics().horizontalAdvance(
                                                         QStringLiteral("00.00.0000 00:00")) + 16));
}

void TfSornTM_C::tInitYMCTimer()
{
    // Stopped at once, so the setup below runs a single time.
    tInitYMC->stop();
    setCaptions();
    // The state reset's echo is taken as a new-protocol reply.
    St().IsNewCor = true;
    InitSensorTable();
    InitArchiveIndexGrid(sgArc);
    InitOperationalGrid();
    InitInterventionGrid();
    InitAlarmPageGrid();
    InitSensorAlarmGrid();
}

void TfSornTM_C::rdYMCClick()
{
    ProgramState& st = St();
    // F10 or Space in an earlier run leaves the stop flag set, and the new read would end at its
    // first step.
    st.MbStopReq = false;
    // The mode goes in before the window opens, because the window picks its caption and its chain
    // of steps from it.
    st.ModbusCtrlMode = MbMode::Read;
    ShowPPar_YMC(this);
}

void TfSornTM_C::wrPPar_MClick()
{
    St().MbStopReq = false;
    // The checks below work on the record, so the edits have to be copied into it first.
    CollectView();
    if (YmcView().eSerNum == QLatin1String("X")) {
        ErrorBox(YmcText(YmcRow::ReadFirst));
        return;
    }
    // True means something was refused, and nothing is sent.
    if (ValidateControllerParams())
        return;
    St().ModbusCtrlMode = MbMode::Write;
    ShowPPar_YMC(this);
}

void TfSornTM_C::N1Click()
{
    StartMbRead(2);
    // The archive window is opened by name, so this code needs no include of its header.
    LaunchWindow(QStringLiteral("ShowControllerArchives"));
}

void TfSornTM_C::N5Click()
{
    const QString folder = ProgramPath(QString::fromLatin1(YmcFolderRel));
    // Makes the folder before the chooser opens in it; when it already exists the call changes
    // nothing.
    QDir().mkpath(folder);
    QString path = ChooseFileOrNew(this, QStringLiteral("OD_YMC"), folder, YmcText(YmcRow::FileFilter));
    if (path.isEmpty())
        return;
    // A name without an extension gets one: "a" becomes "a.ymc", while "a.b" stays as typed. This
    // comes before the existence check, so that the check sees the final name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ymc");
    // A new file carries the serial number in every slot header: without one
    // there is nothing to make it for.
    if (!QFileInfo::exists(path) && YmcView().eSerNum.trimmed() == QLatin1String("X")) {
        ErrorBox(YmcText(YmcRow::ReadFirst));
        return;
    }
    if (!OpenOrCreateControllerFile(path))
        return;
    // The file stays open: what the archive reader reads next is stored in it.
    StartFileRead();
}

void TfSornTM_C::MODEM1Click() { ShowDiagFlags(this); }

void TfSornTM_C::bEraseSostClick()
{
    ProgramState& st = St();
    // The command's kind and the waiting flag are set before it is sent, so a quick reply already
    // finds them in place.
    st.TmCmdDone = false;
    st.TmCmdKind = TmCmd::ResetState;
    st.RxToTmCtrl = true;
    SendResetState();
}

void TfSornTM_C::cbTablSensClick() { pCurParam->setVisible(!cbTablSens->isChecked()); }

void TfSornTM_C::rangeHint(QSpinBox* box)
{
    // Gives the hint and leaves the number as typed: 0 and 6 pass quietly, 7 and -1 bring up the
    // message.
    const int v = box->value();
    if (v < 0 || v > 6)
        ErrorBox(YmcText(YmcRow::RangeHint));
}

// Copies the record to the widgets. CollectView is its counterpart, so a new editable field
// belongs in both; the error text, serial number and version go one way, as the user cannot edit
// them.
void TfSornTM_C::ShowView()
{
    const ControllerView& v = YmcView();
    lErr->setText(v.lErr);
    eSerNum->setText(v.eSerNum);
    eVersPO->setText(v.eVersPO);
    meDate->setText(v.meDate);
    meTime->setText(v.meTime);
    cbDT_IBM->setChecked(v.cbDT_IBM);
    // Text that is not in the list gives -1, which leaves the box with no choice, and CollectView
    // then reads empty text from it.
    cbWinterSummer->setCurrentIndex(cbWinterSummer->findText(v.cbWinterSummer));
    // The number is clamped to each box's own range before it is cast to int, so a stored 500 is
    // shown as 99 in an interval box.
    for (const auto& [box, text] : {std::pair{seOperUexx, &v.seOperUexx}, std::pair{seOperUbat, &v.seOperUbat},
                                    std::pair{seTmExx, &v.seTmExx}, std::pair{seTmEbat, &v.seTmEbat},
                                    std::pair{seCorTime, &v.seCorTime}})
        box->setValue(int(std::clamp<qint64>(StrToInt64Def0(*text), box->minimum(), box->maximum())));
    cbSpeed->setCurrentIndex(cbSpeed->findText(v.cbSpeed));
    lePass->setText(v.lePass);
    for (const auto& [edit, text] : {std::pair{leUcontr, &v.leUcontr}, std::pair{leTcontr, &v.leTcontr},
                                     std::pair{leUexx, &v.leUexx}, std::pair{Ubat, &v.Ubat},
                                     std::pair{leCurSost, &v.leCurSost}, std::pair{leOldSost, &v.leOldSost}})
        edit->setText(*text);
    // The record is indexed by column and then row, the table by row and then column. Both loops
    // start at 1 to leave the title cells alone.
    for (int c = 1; c < kSensorCols; ++c)
        for (int r = 1; r < kSensorRows; ++r)
            setCell(sgCurParam, r, c, v.sgCurParam[std::size_t(c)][std::size_t(r)]);
    for (int c = 1; c < kArcCols; ++c)
        for (int r = 1; r < kArcRows; ++r)
            setCell(sgArc, r, c, v.sgArc[std::size_t(c)][std::size_t(r)]);
}

// Copies the widgets into the record, which is what the checks before a write use. Edits made
// after this call are not in the record until the next one.
void TfSornTM_C::CollectView()
{
    ControllerView& v = YmcView();
    v.meDate = meDate->text();
    v.meTime = meTime->text();
    v.cbDT_IBM = cbDT_IBM->isChecked();
    v.cbWinterSummer = cbWinterSummer->currentText();
    for (const auto& [box, text] : {std::pair{seOperUexx, &v.seOperUexx}, std::pair{seOperUbat, &v.seOperUbat},
                                    std::pair{seTmExx, &v.seTmExx}, std::pair{seTmEbat, &v.seTmEbat},
                                    std::pair{seCorTime, &v.seCorTime}})
        *text = QString::number(box->value());
    v.cbSpeed = cbSpeed->currentText();
    v.lePass = lePass->text();
    for (const auto& [edit, text] : {std::pair{leUcontr, &v.leUcontr}, std::pair{leTcontr, &v.leTcontr},
                                     std::pair{leUexx, &v.leUexx}, std::pair{Ubat, &v.Ubat},
                                     std::pair{leCurSost, &v.leCurSost}, std::pair{leOldSost, &v.leOldSost}})
        *text = edit->text();
    for (int c = 1; c < kSensorCols; ++c)
        for (int r = 1; r < kSensorRows; ++r)
            v.sgCurParam[std::size_t(c)][std::size_t(r)] = cellText(sgCurParam, r, c);
    for (int c = 1; c < kArcCols; ++c)
        for (int r = 1; r < kArcRows; ++r)
            v.sgArc[std::size_t(c)][std::size_t(r)] = cellText(sgArc, r, c);
}

// Set as the stepWindowClosed hook in the constructor: brings back the three record grids and
// keeps the special one hidden.
void TfSornTM_C::ShowArchiveGrids()
{
    for (ArchiveGridView* g : {sgCurArc, sgChgArc, sgAlArc})
        g->show();
    sgSpecArc->hide();
}

bool TfSornTM_C::eventFilter(QObject* watched, QEvent* e)
{
    // A right-button release over the sensor table opens another window by name. The event is
    // still passed on, so the table handles it as usual.
    if (watched == sgCurParam->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
        LaunchWindow(QStringLiteral("ShowSost_YMC"));
    // The check waits for the key's release, when the box has already taken in the typed digit and
    // value() is the new number.
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // These keys can close the hint itself, and their release may reach the box that gets the
        // focus back; without this test the hint could open again.
        if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
            for (QSpinBox* box : {seOperUexx, seOperUbat, seTmExx, seTmEbat})
                if (watched == box)
                    rangeHint(box);
    }
    return QDialog::eventFilter(watched, e);
}

void TfSornTM_C::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TfSornTM_C::FormClose()
{
    // A second call must not run closeMainWindow again.
    if (m_closed)
        return;
    m_closed = true;
    tInitYMC->stop();
    // From here on a change of the record no longer reaches this window's widgets.
    YmcHook() = {};
    CallHook(CorrHook().closeMainWindow);
}

void ShowSornTM_C()
{
    // The window has no parent and lives on the stack, so it is destroyed as soon as the modal run
    // returns.
    TfSornTM_C win(nullptr);
    RunModal(win);
}
