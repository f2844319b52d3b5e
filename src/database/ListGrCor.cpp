/*
 * Keeps a dialog whose grid serves as the member list of the current group: LoadGroupCorrectors
 * fills it from the file named by CurGroupName, and MemberIds reads it back. The constructor
 * registers the instance in g_list, through which the free functions find, make and delete it.
 */
#include "database/ListGrCor.h"

#include "database/DbQueries.h"
#include "database/Groups.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
TfListGrCor* g_list = nullptr;
}

TfListGrCor::TfListGrCor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fListGrCor"));
    auto* lay = new QVBoxLayout(this);
    StringGrid_ListCorr = new QTableWidget(2, 2, this);
    StringGrid_ListCorr->setObjectName(QStringLiteral("StringGrid_ListCorr"));
    StringGrid_ListCorr->horizontalHeader()->hide();
    StringGrid_ListCorr->verticalHeader()->hide();
    lay->addWidget(StringGrid_ListCorr);
    g_list = this;
}

TfListGrCor::~TfListGrCor()
{
    // Only the registered list clears the pointer; destroying an older one leaves a newer one
    // registered.
    if (g_list == this)
        g_list = nullptr;
}

bool TfListGrCor::LoadGroupCorrectors()
{
    QTableWidget* g = StringGrid_ListCorr;
    g->clearContents();
    g->setRowCount(2);
    g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("№")));
    g->setItem(0, 1, new QTableWidgetItem(QStringLiteral("идент. корр.")));
    const QString file = Grp().CurGroupName;
    const QStringList ids = file.isEmpty() ? QStringList() : GroupMemberIds(file, IsCorrectorInDb);
    // With 3 members the grid gets 5 rows here and 4 at the end; with none it has 2 both times.
    g->setRowCount(1 + int(ids.size()) + 1);
    for (int i = 0; i < ids.size(); ++i) {
        g->setItem(i + 1, 0, new QTableWidgetItem(QString::number(i + 1)));
        g->setItem(i + 1, 1, new QTableWidgetItem(ids[i]));
    }
    // The trailing empty row goes; a grid keeps one row under its heading.
    g->setRowCount(std::max(2, int(ids.size()) + 1));
    return !ids.isEmpty();
}

// Skips the blank row that an empty group leaves under the heading.
QStringList TfListGrCor::MemberIds() const
{
    QStringList out;
    for (int r = 1; r < StringGrid_ListCorr->rowCount(); ++r)
        if (const QTableWidgetItem* it = StringGrid_ListCorr->item(r, 1); it && !it->text().isEmpty())
            out << it->text();
    return out;
}

TfListGrCor* ListGrCor() { return g_list; }

TfListGrCor& MakeListGrCor(QWidget* parent)
{
    // The parent counts only when the list is first made.
    if (!g_list)
        new TfListGrCor(parent);
    return *g_list;
}

void DestroyListGrCor() { delete g_list; }
