/*
 * Shows the link's traffic in two read-only pages, sent frames on one, received frames and
 * exchange errors on the other. The window hangs its methods into the global link hooks when it is
 * built and takes them out when it is destroyed. In between, a frame passes from its hook through
 * the line formatting into append(). Printer-port memory can be dumped to the received page too,
 * with m_dumping and m_stop governing that run.
 */
#include "link/DebugRS.h"

#include "link/ColoredLine.h"
#include "link/DebugRSTexts.h"
#include "link/LinkHooks.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
TDebug_RS* g_monitor = nullptr;

QCheckBox* box(bool on, QWidget* parent)
{
    auto* b = new QCheckBox(parent);
    b->setChecked(on);
    return b;
}

// An empty document still has one block, so blockCount() alone would report one line for a page
// that has none.
int pageLines(const QPlainTextEdit* page)
{
    return page->document()->isEmpty() ? 0 : page->document()->blockCount();
}

QString tx(int row) { return Tx(MonitorTexts, row); }
} // namespace

TDebug_RS::TDebug_RS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Debug_RS"));
    m_menu = new QMenuBar(this);
    N_Clear = m_menu->addAction(QString());
    N_Exit = m_menu->addAction(QString());

    CheckBox1 = box(true, this);
    CheckBox2 = box(false, this);
    CheckBox3 = box(true, this);
    CheckBox4 = box(true, this);
    CheckBox5 = box(true, this);
    CheckBox6 = box(true, this);
    CheckBox9 = box(true, this);
    CheckBox7 = box(true, this);
    Edit3 = new QLineEdit(QStringLiteral("32"), this);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit2 = new QLineEdit(QStringLiteral("511"), this);
    for (QLineEdit* e : {Edit3, Edit1, Edit2})
        e->setMaximumWidth(60);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Memo1 = new QPlainTextEdit(this);
    Memo2 = new QPlainTextEdit(this);
    for (QPlainTextEdit* m : {Memo1, Memo2}) {
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
    }

    // The group pointer is taken by reference because the lambda fills in the member itself,
    // m_txGroup or m_rxGroup.
    auto page = [this](QGroupBox*& group, QCheckBox* a, QCheckBox* b, QCheckBox* c, QPlainTextEdit* memo) {
        group = new QGroupBox(this);
        auto* v = new QVBoxLayout(group);
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        row->addWidget(c);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(memo);
    };
    page(m_txGroup, CheckBox1, CheckBox2, CheckBox3, Memo1);
    page(m_rxGroup, CheckBox4, CheckBox5, CheckBox6, Memo2);

    auto* controls = new QHBoxLayout;
    controls->addWidget(CheckBox9);
    controls->addWidget(Edit3);
    controls->addSpacing(20);
    controls->addWidget(CheckBox7);
    controls->addWidget(Edit1);
    controls->addWidget(Edit2);
    controls->addWidget(Button1);
    controls->addWidget(Button2);
    controls->addStretch();

    auto* pages = new QHBoxLayout;
    pages->addWidget(m_txGroup);
    pages->addWidget(m_rxGroup);

    auto* main = new QVBoxLayout(this);
    main->setMenuBar(m_menu);
    main->addLayout(controls);
    main->addLayout(pages, 1);

    connect(N_Clear, &QAction::triggered, this, [this] {
        Memo1->clear();
        Memo2->clear();
    });
    connect(N_Exit, &QAction::triggered, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TDebug_RS::DumpLptMemory);
    connect(Button2, &QPushButton::clicked, this, [this] { m_stop = true; });

    SetCaptions();
    resize(900, 600);

    // The hooks capture this, so they must not outlive the window. A second window takes the
    // pointer and the hooks over, which is why the destructor leaves them alone unless g_monitor
    // is still its own.
    g_monitor = this;
    LinkHooks& h = LinkHook();
    h.LogTxFrame = [this](const QByteArray& f) { LogTxFrame(f); };
    h.LogRxFrame = [this](const QByteArray& f) { LogRxFrame(f); };
    h.LogExchangeError = [this](int code, const QByteArray& reply) { LogExchangeError(code, reply); };
}

TDebug_RS::~TDebug_RS()
{
    m_stop = true;
    if (g_monitor != this)
        return;
    g_monitor = nullptr;
    LinkHooks& h = LinkHook();
    h.LogTxFrame = nullptr;
    h.LogRxFrame = nullptr;
    h.LogExchangeError = nullptr;
}

// Runs at construction and again before each showing by ShowDebugRSModal, so a changed language or
// printer-port state is picked up. The widgets must exist already.
void TDebug_RS::SetCaptions()
{
    setWindowTitle(tx(MonitorRow::Caption));
    m_txGroup->setTitle(tx(MonitorRow::TxGroup));
    m_rxGroup->setTitle(tx(MonitorRow::RxGroup));
    N_Clear->setText(tx(MonitorRow::ClearPages));
    N_Exit->setText(tx(MonitorRow::Exit));
    for (QCheckBox* b : {CheckBox1, CheckBox4})
        b->setText(tx(MonitorRow::HexBox));
    for (QCheckBox* b : {CheckBox2, CheckBox5})
        b->setText(tx(MonitorRow::CharBox));
    for (QCheckBox* b : {CheckBox3, CheckBox6})
        b->setText(tx(MonitorRow::TimeBox));
    CheckBox9->setText(tx(MonitorRow::FormatBox));
    CheckBox7->setText(tx(MonitorRow::InvertBox));
    Button1->setText(tx(MonitorRow::LptStart));
    Button2->setText(tx(MonitorRow::LptStop));
    // Without a printer port to read through, the dump is off and says why.
    const bool lpt = AskHook(LptDumpHook().Available, true);
    Button1->setEnabled(lpt);
    Button1->setToolTip(lpt ? QString() : LptMissingText());
}

// Read anew for each entry: a changed box or width acts on the entries that follow and leaves the
// text already on the page as it is.
MonitorFormat TDebug_RS::format() const { return {CheckBox9->isChecked(), MonitorLineWidth(Edit3->text())}; }

void TDebug_RS::append(QPlainTextEdit* page, const QStringList& lines, bool red)
{
    // The check gets the lines present and the lines to come, before they are added. When it asks
    // for room, the page is emptied whole, not trimmed from the top.
    if (MonitorPageMustClear(pageLines(page), int(lines.size())))
        page->clear();
    AppendColoredLines(page, lines, red ? QColor(Qt::red) : QColor(Qt::black));
}

void TDebug_RS::LogTxFrame(const QByteArray& frame)
{
    if (!LinkCfg().chB_Deb)
        return;
    const MonitorPageBoxes boxes{CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()};
    append(Memo1, FrameEntryLines(frame, boxes, format()), false);
}

void TDebug_RS::LogRxFrame(const QByteArray& frame)
{
    if (!LinkCfg().chB_Deb)
        return;
    const MonitorPageBoxes boxes{CheckBox4->isChecked(), CheckBox5->isChecked(), CheckBox6->isChecked()};
    append(Memo2, FrameEntryLines(frame, boxes, format()), false);
}

// Goes to the received page in red whatever its boxes say, and pairs the reply with the last
// request kept in ProgramState.
void TDebug_RS::LogExchangeError(int code, const QByteArray& reply)
{
    if (!LinkCfg().chB_Deb)
        return;
    append(Memo2, ExchangeErrorLines(code, St().LastRequest, reply), true);
}

void TDebug_RS::LogLptBlock(int block, const QByteArray& bytes)
{
    if (!LinkCfg().chB_Deb)
        return;
    const MonitorPageBoxes boxes{CheckBox4->isChecked(), CheckBox5->isChecked(), CheckBox6->isChecked()};
    append(Memo2, LptBlockLines(block, bytes, boxes, format()), false);
}

// Unlike the Log methods, this does not look at chB_Deb, so its lines appear even with logging
// off.
void TDebug_RS::AppendRxLines(const QStringList& lines, bool red) { append(Memo2, lines, red); }

void TDebug_RS::DumpLptMemory()
{
    if (m_dumping)
        return;
    // m_dumping turns away a second start while a run is still going, and m_stop is lowered so
    // that an earlier stop does not end this run. Text that is not a number counts as 0. The
    // leading :: below picks the free function; without it the member of the same name would be
    // found.
    m_dumping = true;
    m_stop = false;
    ::DumpLptMemory(Edit1->text().trimmed().toInt(), Edit2->text().trimmed().toInt(), CheckBox7->isChecked(),
                    m_stop, [this](int block, const QByteArray& bytes) { LogLptBlock(block, bytes); });
    m_dumping = false;
}

TDebug_RS* Debug_RS() { return g_monitor; }

// An existing window is reused with its pages intact. One made here has no parent and is not
// deleted after exec(), so its hooks stay in place and go on logging while it is hidden.
void ShowDebugRSModal()
{
    TDebug_RS* m = g_monitor ? g_monitor : new TDebug_RS(nullptr);
    m->SetCaptions();
    m->setWindowState(m->windowState() | Qt::WindowMaximized);
    m->exec();
}
