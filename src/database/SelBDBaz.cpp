/*
 * Runs a frameless modal window over one archive grid, whose kind number steers it: kGraphKinds
 * turns the kind into a graph number and kArchiveWords into the words of the deletion question.
 * ShowSelBD_Baz keeps the window on the stack while its modal loop runs, and every button ends by
 * closing it. The deletion itself is the free function DeleteSelectedRecord, which reads the key,
 * asks, deletes and renews the selection without needing this window. Accepting and rejecting both
 * pass through done(), which locks the grid keys before the base class closes the window.
 */
#include "database/SelBDBaz.h"

#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace {

const char* const kTexts[] = {
    "Графік", "График", "Graph",
    "Видалити запис", "Удалить запись", "Delete the record",
    "Скасувати", "Отмена", "Cancel",
    "ЗАЧЕКАЙТЕ", "ОЖИДАЙТЕ", "PLEASE WAIT",
    "Виділений запис ", "Выделенную запись ", "The selected record of the ",
    "ном.зап.=", "ном.зап.=", "rec.no.=",
    "ном.зап.-", "ном.зап.-", "rec.no.-",
    " Видалити?", " Удалить?", " Delete?",
};
// Eight rows of three languages make 24 strings, in the order of the SelBDBazText enum; a row
// added to only one of the two stops the build here.
static_assert(std::size(kTexts) == 3 * SelBDBazText::Count);

// The archive words of the question, by kind.
const std::map<int, std::array<const char*, 3>> kArchiveWords = {
    {Kind::Hour, {"годинного архіву", "часового архива", "hourly archive"}},
    {Kind::Day, {"добового архіву", "суточного архива", "daily archive"}},
    {Kind::Mon, {"місячного архіву", "месячного архива", "monthly archive"}},
    {Kind::Chang, {"архіву втручань", "архива вмешательств", "change archive"}},
    {Kind::Alarm, {"аварійного архіву", "аварийного архива", "alarm archive"}},
    {Kind::Oper, {"оперативного архіву", "оперативного архива", "operational archive"}},
    {Kind::Special, {"спеціального архіву", "специального архива", "special archive"}},
};

// The graph of the corrector window that each archive's graph button opens.
const std::map<int, std::uint8_t> kGraphKinds = {{Kind::Hour, 1}, {Kind::Day, 2}, {Kind::Mon, 3}, {Kind::Oper, 4}};

}   // namespace

// Question is row 4, so its triple starts at index 12.
QString SelBDBazTx(int row) { return Tx(kTexts, 3 * row); }

bool DeleteSelectedRecord(int kind)
{
    // The word table also decides which kinds can be deleted from: a kind without an entry leaves
    // before a field is read.
    const auto words = kArchiveWords.find(kind);
    if (words == kArchiveWords.end())
        return false;
    // The deletion goes by this key, read before the question opens, and not by where the cursor
    // stands after the answer. An empty key means there is no record to ask about.
    const QString key = ReadTableField(kind, 1);
    if (key.isEmpty())
        return false;
    // With English texts, the hourly kind and 12 in field 6 this gives: The selected record of the
    // hourly archive "rec.no.=12" Delete? The operational archive shows rec.no.-12 instead.
    const QString question = SelBDBazTx(SelBDBazText::Question) + Tx(words->second, 0) + QStringLiteral(" \"")
                             + SelBDBazTx(kind == Kind::Oper ? SelBDBazText::NumberDash : SelBDBazText::NumberEq)
                             + ReadTableField(kind, 6) + u'"' + SelBDBazTx(SelBDBazText::Ask);
    if (MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    // The placeholder ("0" in field 2) keeps an empty table a table.
    const bool deleted =
        DeleteFirstRecord(kind, QuotedField(kind, 1) + QStringLiteral(" = ? AND ") + QuotedField(kind, 2)
                                    + QStringLiteral(" <> ?"),
                          {key.toLongLong(), QStringLiteral("0")});
    // Runs even if no record was deleted; a refused question has already returned and leaves the
    // selection alone.
    SelectCorrectorTables();
    return deleted;
}

TfSelBD_Baz::TfSelBD_Baz(int kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), SelBDBazMode(kind)
{
    setObjectName(QStringLiteral("fSelBD_Baz"));
    auto* root = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    const auto button = [this, buttons](const char* name, int row) {
        auto* b = new QPushButton(SelBDBazTx(row), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BitBtn_Graph = button("BitBtn_Graph", SelBDBazText::Graph);
    BitBtn_Del = button("BitBtn_Del", SelBDBazText::Delete);
    BitBtn_Esc = button("BitBtn_Esc", SelBDBazText::Cancel);
    Panel2 = new QLabel(SelBDBazTx(SelBDBazText::Wait), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->hide();
    root->addWidget(Panel1);
    root->addWidget(Panel2);
    // The change, alarm and special archives have no entry in kGraphKinds, so their graph button
    // is disabled.
    BitBtn_Graph->setEnabled(kGraphKinds.count(kind) > 0);
    connect(BitBtn_Graph, &QPushButton::clicked, this, &TfSelBD_Baz::BitBtn_GraphClick);
    connect(BitBtn_Del, &QPushButton::clicked, this, &TfSelBD_Baz::BitBtn_DelClick);
    connect(BitBtn_Esc, &QPushButton::clicked, this, &QDialog::reject);
}

void TfSelBD_Baz::BitBtn_GraphClick()
{
    const auto it = kGraphKinds.find(SelBDBazMode);
    if (it != kGraphKinds.end())
        ShowCorrectorGraphs(it->second);
    accept();
}

void TfSelBD_Baz::BitBtn_DelClick()
{
    // The buttons go before the question is asked, so no second click can start another deletion
    // while the question box is open. The window closes afterwards whatever the answer was.
    Panel1->hide();
    Panel2->show();
    DeleteSelectedRecord(SelBDBazMode);
    accept();
}

void TfSelBD_Baz::done(int result)
{
    St().GridKeyLock = true;
    HandOver().tStopKlav.start();
    QDialog::done(result);
}

void ShowSelBD_Baz(int kind, QWidget* parent)
{
    TfSelBD_Baz w(kind, parent);
    RunModal(w);
}
