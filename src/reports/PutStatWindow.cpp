/*
 * Builds the frameless dialog in which the user ticks the statistics columns, and stores the ticks
 * on Save. The constructor makes the widgets and starts a one-shot timer, whose handler fills the
 * list from ShowStatColumns(), one row per entry of StatColumnHeads. Save reads the rows back in
 * the same order, so a row's position is its only link to a column. Cancel and Escape leave
 * through reject() and store nothing.
 */
#include "reports/PutStatWindow.h"

#include "reports/ReportDialogs.h"
#include "reports/StatColumns.h"
#include "shell/StateTables.h"
#include "shell/Language.h"
#include "shell/StatReportTexts.h"
#include "shell/TextTables.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfPutStat::TfPutStat(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fPutStat"));
    setWindowTitle(Tx(StatReportTexts, StatReportRow::PutStatCaption));
    auto* root = new QVBoxLayout(this);
    CheckListBox_PuStat = new QListWidget(this);
    CheckListBox_PuStat->setObjectName(QStringLiteral("CheckListBox_PuStat"));
    root->addWidget(CheckListBox_PuStat, 1);
    auto* bottom = new QHBoxLayout;
    BitBtn_Wr = new QPushButton(Tx(StatReportTexts, StatReportRow::Save), this);
    BitBtn_Wr->setObjectName(QStringLiteral("BitBtn_Wr"));
    BitBtn_Esc = new QPushButton(Tx(StatReportTexts, StatReportRow::Cancel), this);
    BitBtn_Esc->setObjectName(QStringLiteral("BitBtn_Esc"));
    for (QPushButton* b : {BitBtn_Wr, BitBtn_Esc}) {
        // With autoDefault off, Enter pressed in the list triggers neither button.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);
    resize(260, 420);
    Timer_Init = new QTimer(this);
    Timer_Init->setObjectName(QStringLiteral("Timer_Init"));
    Timer_Init->setSingleShot(true);
    Timer_Init->setInterval(50);
    connect(Timer_Init, &QTimer::timeout, this, &TfPutStat::Timer_InitTimer);
    connect(BitBtn_Wr, &QPushButton::clicked, this, &TfPutStat::BitBtn_WrClick);
    connect(BitBtn_Esc, &QPushButton::clicked, this, &QDialog::reject);
    Timer_Init->start();
}

void TfPutStat::Timer_InitTimer()
{
    CheckListBox_PuStat->clear();
    const QList<bool> ticks = ShowStatColumns();
    for (std::size_t k = 0; k < StatColumnHeads.size(); ++k) {
        auto* item = new QListWidgetItem(QString::fromUtf8(StatColumnHeads[k]), CheckListBox_PuStat);
        // Leaving out Qt::ItemIsSelectable makes a row tickable but not selectable. The ticks are
        // looked up by the heading's position, so ShowStatColumns() must return at least as many
        // entries as StatColumnHeads has.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticks[static_cast<int>(k)] ? Qt::Checked : Qt::Unchecked);
    }
}

void TfPutStat::BitBtn_WrClick()
{
    QList<bool> ticks;
    for (int i = 0; i < CheckListBox_PuStat->count(); ++i)
        ticks << (CheckListBox_PuStat->item(i)->checkState() == Qt::Checked);
    SaveStatColumns(ticks);   // an unwritable file keeps the old choice; the window closes all the same
    accept();
}

void TfPutStat::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ShowPutStat(QWidget* owner)
{
    TfPutStat dlg(owner);
    RunReportModal(dlg);
}
