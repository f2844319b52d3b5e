/*
 * Builds the table-browsing window and keeps its grids in step with the table store. makePage
 * gives a table kind its page, a navigator over a view with its own query model, and the
 * constructor then registers a dataset observer. From there control runs both ways: store events
 * reload a model, set its columns and select the row at the store's cursor, while a row picked in
 * a grid goes back to the store by its key. The m_following flag keeps these two directions from
 * setting each other off. Mouse and key releases reach the per-grid handlers through one event
 * filter.
 */
#include "database/BDzept.h"

#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/FieldCodec.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "shell/LinkSettings.h"
#include "shell/MainUnitFiles.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The QPointer turns null by itself when the window is deleted, so the destructor has nothing to
// reset and BDzept() cannot return a dangling pointer.
QPointer<TBDzept> g_window;

// Grid captions of the directory, gas and poll-book columns, by field.
const std::map<int, std::map<int, const char*>> kCaptions = {
    {Kind::Zept,
     {{1, "№ в БД"}, {2, "идент."}, {3, "Сер.номер"}, {4, "Тип прибора"}, {5, "Дата/время зап. в БД"},
      {6, "Организация"}, {7, "Ветка"}, {8, "Адр.кор."}, {9, "Владелец"}, {10, "Телефон организации"},
      {11, "Вид связи"}, {12, "Порт RS"}, {14, "Тел.корр."}, {15, "Скорость RS"}, {16, "Ожидать ответ(мс)"},
      {17, "Разрыв соединения"}, {19, "Ожид.соед.(сек)"}, {20, "Повтор соединения(сек)"},
      {21, "Кол-во повтор. модем"}, {22, "Строка инициализации модема"}, {23, "Газ"},
      {24, "Флаг обменов по RS"}, {25, "Последний опрос"}, {27, "Время  посл. опроса"}}},
    {Kind::Gas,
     {{1, "№ в БД"}, {2, "дата/время зап. в БД"}, {3, "название"}, {4, "плотность"},
      {5, "концентрация CO2"}, {6, "концентрация N2"}}},
};

// Columns the grids never show: the directory's key, password and polling
// internals, the gas comment.
const std::map<int, std::vector<int>> kHiddenFields = {
    {Kind::Zept, {1, 13, 17, 18, 24, 25, 26, 27}},
    {Kind::Gas, {7}},
};

// Grids whose device type and serial columns follow DbTypeC.
const int kTypeSerialKinds[] = {Kind::Hour, Kind::Day, Kind::Mon, Kind::Chang, Kind::Alarm, Kind::Oper,
                                Kind::Meas, Kind::Special, Kind::BookQ, Kind::Ed, Kind::Em};

// Record selection window kind of each archive grid.
const std::map<int, int> kSelectionKinds = {{Kind::Hour, 2}, {Kind::Day, 3}, {Kind::Mon, 4}, {Kind::Chang, 5},
                                            {Kind::Alarm, 6}, {Kind::Oper, 7}, {Kind::Special, 8}};

// Goes through the field name, so captions and value types stay right whatever order the query
// selects its columns in.
int FieldOfColumn(int kind, const QSqlRecord& rec, int column)
{
    return FieldIndexOf(kind, rec.fieldName(column));
}

}   // namespace

// ---- DbGridModel ---------------------------------------------------------------

DbGridModel::DbGridModel(int kind, QObject* parent) : QSqlQueryModel(parent), m_kind(kind) {}

// Converts the display text alone; other roles get the stored value from the base model unchanged.
QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    const QVariant v = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || !index.isValid())
        return v;
    const int n = FieldOfColumn(m_kind, record(), index.column());
    // Field 13 of the directory is drawn as an empty cell even when its column is visible, so this
    // does not depend on kHiddenFields.
    if (m_kind == Kind::Zept && n == 13)
        return QVariant();
    return StoredToText(FieldTypeOf(m_kind, n), v);
}

// Looks up the caption by kind, then by field. A kind without a table, such as Hour, or a field
// without an entry, such as 13 of the directory, falls through to the base model, which gives the
// query's own column name. Row headers go there too.
QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const int n = FieldOfColumn(m_kind, record(), section);
        const auto kind = kCaptions.find(m_kind);
        if (kind != kCaptions.end()) {
            const auto it = kind->second.find(n);
            if (it != kind->second.end())
                return QString::fromUtf8(it->second);
        }
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

// Empties the model first, so every early exit and every failed query leaves an empty grid and not
// the rows of the previous selection.
void DbGridModel::reload()
{
    // Not clear(): a cleared model keeps a result of the old connection's
    // driver, and clearing it again after the store has removed that
    // connection crashes.
    setQuery(QSqlQuery());
    const DatasetView view = DataSourceView(m_kind);
    if (view.connection.isEmpty())
        return;
    // The false stops Qt from opening the connection here: the grid uses it in whatever state the
    // store has left it.
    QSqlQuery q(QSqlDatabase::database(view.connection, false));
    if (!q.prepare(view.sql))
        return;
    // Binding is by position, so the order of view.binds has to match the placeholders in
    // view.sql.
    for (const QVariant& v : view.binds)
        q.addBindValue(v);
    if (q.exec())
        setQuery(std::move(q));
}

// ---- DbNavigator -----------------------------------------------------------------

DbNavigator::DbNavigator(int kind, const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Pairs each button text with a store function that takes the kind, so one loop serves every
    // navigator.
    const std::pair<const char*, void (*)(int)> buttons[] = {
        {"|<", NavFirst}, {"<", NavPrior}, {">", NavNext}, {">|", NavLast}};
    for (const auto& [text, move] : buttons) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(text));
        // The init-capture copies the function pointer out of the structured binding. The button
        // moves the store's cursor and leaves the grid alone; the selection changes when the
        // observer reports the move and followCursor runs.
        connect(b, &QToolButton::clicked, this, [kind, move = move] { move(kind); });
        row->addWidget(b);
    }
    row->addStretch();
}

// ---- TBDzept ---------------------------------------------------------------------

TBDzept* BDzept() { return g_window; }

TBDzept::TBDzept(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BDzept"));
    setWindowTitle(QStringLiteral("Таблицы БД"));
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QToolBar(this);
    auto tool = [&](const char* name, const char* text, const char* hint) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(b);
        return b;
    };
    ToolButton_SleepBD = tool("ToolButton_SleepBD", "Скрыть", "Скрыть");
    ToolButton_EditCor = tool("ToolButton_EditCor", "Конфигуратор", "Конфигуратор параметров опроса корректора");
    ToolButton_EditGas = tool("ToolButton_EditGas", "Газ", "Состав газа");
    ToolButton_EraseC = tool("ToolButton_EraseC", "Удалить", "Удалить запись корректора");
    ToolButton_Graf = tool("ToolButton_Graf", "Графики", "Графики корректора");
    ToolButton_Print = tool("ToolButton_Print", "Отчет", "Отчет");
    ToolButton_Help = tool("ToolButton_Help", "Справка", "Справка");
    TB_Cl_typC = tool("TB_Cl_typC", "Тип/№", "Поля тип прибора и сер.номер ");
    ToolButton_Exit = tool("ToolButton_Exit", "Выход", "Выход");
    layout->addWidget(bar);
    connect(ToolButton_SleepBD, &QToolButton::clicked, this, &TBDzept::ToolButton_SleepBDClick);
    connect(ToolButton_EditCor, &QToolButton::clicked, this, &TBDzept::ToolButton_EditCorClick);
    connect(ToolButton_EditGas, &QToolButton::clicked, this, &TBDzept::ToolButton_EditGasClick);
    connect(ToolButton_EraseC, &QToolButton::clicked, this, &TBDzept::ToolButton_EraseCClick);
    connect(ToolButton_Graf, &QToolButton::clicked, this, &TBDzept::ToolButton_GrafClick);
    connect(ToolButton_Print, &QToolButton::clicked, this, &TBDzept::ToolButton_PrintClick);
    connect(ToolButton_Help, &QToolButton::clicked, this, &TBDzept::ToolButton_HelpClick);
    connect(TB_Cl_typC, &QToolButton::clicked, this, &TBDzept::TB_Cl_typCClick);
    connect(ToolButton_Exit, &QToolButton::clicked, this, &QWidget::close);

    // A widget created with the splitter as parent becomes its next pane: Panel1 is pane 0 and
    // LowerPages pane 1. The sizes set in FormShow rely on this order.
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Panel1 = new QWidget(Splitter1);
    auto* upper = new QVBoxLayout(Panel1);
    upper->setContentsMargins(0, 0, 0, 0);
    UpperPages = new QTabWidget(Panel1);
    upper->addWidget(UpperPages);
    UpperPages->addTab(makePage(Kind::Zept, "DBGrid_Zept", "DBNavZept",
                                "Правая кнопка мышки вызывает \"Конфигуратор корректора...\""),
                       QStringLiteral("Корректор"));
    UpperPages->addTab(makePage(Kind::Gas, "DBGridGas", "DBNavGas",
                                "Правая кнопка мышки вызывает \"Состав газа...\""),
                       QStringLiteral("Газ"));

    LowerPages = new QTabWidget(Splitter1);
    const QString graphHint = QStringLiteral("Правая кнопка мышки вызывает \"График корректора...\"");
    LowerPages->addTab(makePage(Kind::Hour, "DBGrHour", "DBNavHour", graphHint), QStringLiteral("Часовой"));
    LowerPages->addTab(makePage(Kind::Day, "DBGrDay", "DBNavDay", graphHint), QStringLiteral("Суточный"));
    LowerPages->addTab(makePage(Kind::Mon, "DBGrMon", "DBNavMon", graphHint), QStringLiteral("Месячный"));
    LowerPages->addTab(makePage(Kind::Chang, "DBGrChang", "DBNavChang", "Архив \"изменений\""),
                       QStringLiteral("Изменений"));
    // The classic alarm page has to be added first, because refreshHolderState fetches it as
    // widget 0 of the stack.
    AlarmPage = new QStackedWidget(LowerPages);
    AlarmPage->addWidget(makePage(Kind::Alarm, "DBGrAlarm", "DBNavAlarm", "Архив \"внештатный\""));
    pNewC = new QSplitter(Qt::Vertical, AlarmPage);
    pNewC->setObjectName(QStringLiteral("pNewC"));
    // pNewC is declared as a plain QWidget, hence the cast back to reach the splitter's addWidget.
    static_cast<QSplitter*>(pNewC)->addWidget(makePage(Kind::AlarmD, "nDBGrAlarmD", "nDBNavAlarmD", QString()));
    static_cast<QSplitter*>(pNewC)->addWidget(makePage(Kind::AlarmH, "nDBGrAlarmH", "nDBNavAlarmH", QString()));
    AlarmPage->addWidget(pNewC);
    LowerPages->addTab(AlarmPage, QStringLiteral("Внештатный"));
    LowerPages->addTab(makePage(Kind::Oper, "DBGrOper", "DBNavOper", graphHint), QStringLiteral("Оперативный"));
    LowerPages->addTab(makePage(Kind::Meas, "DBGrMeas", "DBNavMeas", QString()), QStringLiteral("Мгновенный"));
    LowerPages->addTab(makePage(Kind::Special, "DBGridSpec", "DBNavSpec", "Архив \"служебный\""),
                       QStringLiteral("Служебный"));
    LowerPages->addTab(makePage(Kind::BookQ, "DBGridBookQ", "DBNavBookQ", "Архив \"журнал запросов\""),
                       QStringLiteral("Журнал запросов"));
    LowerPages->addTab(makePage(Kind::Ed, "DBGrEd", "DBNavEd", QString()), QStringLiteral("Тепл.эн.день"));
    LowerPages->addTab(makePage(Kind::Em, "DBGrEm", "DBNavEm", QString()), QStringLiteral("Тепл.эн.месяц"));
    layout->addWidget(Splitter1);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TBDzept::Splitter1Moved);

    // Registered after all pages are built, since a single event may touch many grids and
    // AlarmPage. A move only reselects a row; a closing drops the query and looks again later; any
    // other event reloads at once.
    SetDatasetObserver([this](int kind, DatasetEvent e) {
        if (e == DatasetEvent::Moved)
            followCursor(kind);
        else
            onDatasetEvent(kind, e == DatasetEvent::Closing);
    });
    g_window = this;
}

// The observer goes first, because its lambda holds this. The queries are then released here,
// without waiting for the base class to delete the views and models as child widgets.
TBDzept::~TBDzept()
{
    SetDatasetObserver(nullptr);
    for (auto& [kind, g] : m_grids)
        g.model->setQuery(QSqlQuery());
}

// The page starts without a parent and gets one when the caller adds it to a tab, stack or
// splitter. The view and model are entered in m_grids, through which all later events find them by
// kind; making a second page for a kind would replace the entry.
QWidget* TBDzept::makePage(int kind, const QString& gridName, const QString& navName, const QString& hint)
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new DbNavigator(kind, navName, page));
    auto* view = new QTableView(page);
    view->setObjectName(gridName);
    view->setToolTip(hint);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = new DbGridModel(kind, view);
    view->setModel(model);
    // Mouse events arrive at the viewport and key events at the view itself, so the filter is
    // needed on both.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would watch the old one.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, kind, model](const QModelIndex& current) {
                // When followCursor has set the row, the store is already there and must not be
                // asked to seek. The flag raised around SeekRecordKey does the opposite job: a
                // move event sent back during the seek is ignored.
                if (m_following || !current.isValid())
                    return;
                m_following = true;
                // The key is read from column 0, so each data source's query has to select its
                // record key first.
                SeekRecordKey(kind, model->record(current.row()).value(0).toLongLong());
                m_following = false;
            });
    box->addWidget(view);
    m_grids[kind] = {view, model};
    return page;
}

// Gives null for a kind that has no page; model() does the same, and the event handlers use that
// to pass over such kinds.
QTableView* TBDzept::grid(int kind) const
{
    const auto it = m_grids.find(kind);
    return it == m_grids.end() ? nullptr : it->second.view;
}

DbGridModel* TBDzept::model(int kind) const
{
    const auto it = m_grids.find(kind);
    return it == m_grids.end() ? nullptr : it->second.model;
}

// Handles the events other than cursor moves. Kinds without a grid are ignored.
void TBDzept::onDatasetEvent(int kind, bool closing)
{
    DbGridModel* m = model(kind);
    if (!m)
        return;
    if (closing) {
        // The store's connection may go right after this: let go of it now
        // and look again once the store has settled.
        m->setQuery(QSqlQuery());
        // A zero timer fires once control is back in the event loop, after the store's current
        // call has ended. With this as its context it is dropped if the window dies first. If the
        // table is still closed then, reload finds no connection and the grid stays empty.
        QTimer::singleShot(0, this, [this, kind] {
            if (DbGridModel* again = model(kind)) {
                again->reload();
                followCursor(kind);
                refreshHolderState();
            }
        });
        return;
    }
    m->reload();
    QTableView* view = grid(kind);
    const auto hidden = kHiddenFields.find(kind);
    // Hiding is set anew after each load, since the columns come from the query. Every column gets
    // an explicit yes or no: in the gas grid field 7 is hidden and the rest are shown.
    for (int c = 0; c < m->columnCount(); ++c) {
        const int n = FieldIndexOf(kind, m->record().fieldName(c));
        view->setColumnHidden(c, hidden != kHiddenFields.end()
                                     && std::find(hidden->second.begin(), hidden->second.end(), n)
                                            != hidden->second.end());
    }
    // Has to come after the loop, which has just shown columns 2 and 3 again in grids without
    // hidden fields.
    ShowTypeSerialColumns();
    followCursor(kind);
    refreshHolderState();
}

// Selects the row at the store's cursor. A negative position leaves the selection as it is.
void TBDzept::followCursor(int kind)
{
    QTableView* view = grid(kind);
    DbGridModel* m = model(kind);
    if (!view || !m || m_following)
        return;
    const int pos = RecordPos(kind);
    if (pos < 0)
        return;
    // The SQL model can load its rows in portions, so a cursor far down may point past the rows
    // loaded so far. Fetching goes on until the row exists or the result ends.
    while (pos >= m->rowCount() && m->canFetchMore())
        m->fetchMore();
    m_following = true;
    view->selectRow(pos);
    m_following = false;
}

// Applies the store's shared state to the window: the caption, with a default when none is set,
// and which of the two alarm layouts is on top.
void TBDzept::refreshHolderState()
{
    setWindowTitle(Db().HolderCaption.isEmpty() ? QStringLiteral("Таблицы БД") : Db().HolderCaption);
    AlarmPage->setCurrentWidget(Db().SplitAlarmShown ? pNewC : AlarmPage->widget(0));
}

void TBDzept::SetDbWindowHints(bool on)
{
    std::vector<QWidget*> widgets = {ToolButton_EditCor, ToolButton_EditGas, ToolButton_Graf,
                                     ToolButton_Print, ToolButton_Help, ToolButton_Exit};
    for (int k : {Kind::Zept, Kind::Special, Kind::Meas, Kind::Gas, Kind::Hour, Kind::Day, Kind::Mon, Kind::Chang,
                  Kind::Alarm, Kind::Oper, Kind::Ed, Kind::Em})
        widgets.push_back(grid(k));
    for (QWidget* w : widgets) {
        // The text is saved once, before it is first cleared. Without this test a second
        // switch-off would save the empty tool tip and the hint would be lost.
        if (!w->property("hint").isValid())
            w->setProperty("hint", w->toolTip());
        w->setToolTip(on ? w->property("hint").toString() : QString());
    }
}

// Columns 2 and 3 are positions in the query here, not field numbers. The grid pointer is used
// unchecked, so a kind added to kTypeSerialKinds needs a page made in the constructor.
void TBDzept::ShowTypeSerialColumns()
{
    for (int k : kTypeSerialKinds)
        for (int c : {2, 3})
            grid(k)->setColumnHidden(c, !St().DbTypeC);
}

void TBDzept::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TBDzept::FormShow()
{
    LoadTypeBDFlag();
    ShowTypeSerialColumns();
    // Zero means no stored height and keeps the default split. With 400 stored and 600 available
    // the panes get 400 and 200; with 300 available the lower one gets 0, not a negative size.
    if (St().BDWinHeight > 0) {
        const int total = Splitter1->height();
        Splitter1->setSizes({St().BDWinHeight, std::max(0, total - St().BDWinHeight)});
    }
    refreshHolderState();
}

// Runs when the user drags the handle; setSizes in FormShow does not emit this signal, so
// restoring a height does not save it again.
void TBDzept::Splitter1Moved()
{
    St().BDWinHeight = static_cast<std::uint16_t>(Panel1->height());
    if (DbHook().SaveWindowHeights)
        DbHook().SaveWindowHeights();
}

// Saved at once because FormShow loads the flag again whenever the window is shown.
void TBDzept::TB_Cl_typCClick()
{
    St().DbTypeC = !St().DbTypeC;
    SaveTypeBDFlag();
    ShowTypeSerialColumns();
}

// The StartPollSleep hook that RegisterChargBDHooks installs just starts a 250 ms timer, so this
// window is closed before the hiding begins.
void TBDzept::ToolButton_SleepBDClick()
{
    if (DbHook().StartPollSleep)
        DbHook().StartPollSleep();
    close();
}

void TBDzept::ToolButton_EditCorClick() { ShowEdCorBD(1); }

// The argument tells whether there is a current gas record: an empty field 1 means there is none.
void TBDzept::ToolButton_EditGasClick() { ShowEdGas(!ReadTableField(Kind::Gas, 1).isEmpty()); }

void TBDzept::ToolButton_EraseCClick()
{
    // The id is left in shared state because ShowErCorBD takes no argument. It is stored before
    // the question and stays there when the answer is no.
    Db().ErasedCorrectorId = ReadTableField(Kind::Zept, 2);
    if (Db().ErasedCorrectorId.isEmpty()) {
        ErrorBox(QStringLiteral("Ошибка!!! не определен корректор"));
        return;
    }
    const QString question = QStringLiteral("Данные корректора ") + ReadTableField(Kind::Zept, 4)
                           + QStringLiteral(" №") + ReadTableField(Kind::Zept, 3) + QStringLiteral("  удалить? ");
    if (MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
        ShowErCorBD();
}

void TBDzept::ToolButton_GrafClick()
{
    if (!ReadTableField(Kind::Zept, 2).isEmpty())
        ShowCorrectorGraphs(1);
    else
        ErrorBox(QStringLiteral("В БД нет данных!!!"));
}

void TBDzept::ToolButton_PrintClick()
{
    // Set before the hook runs, since ShowReport gets no argument. The polling window's print
    // button puts 4 in the same variable.
    St().ReportSource = 2;
    if (DbHook().ShowReport)
        DbHook().ShowReport();
}

void TBDzept::ToolButton_HelpClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(St().ExeDir + QStringLiteral("BD.hlp")));
}

// Any button brings up the tables of the corrector under the cursor. Only then is the right button
// looked at, so the configurator opens on the corrector just clicked.
void TBDzept::DBGrid_ZeptMouseUp(Qt::MouseButton button)
{
    SelectCorrectorTables();
    if (button == Qt::RightButton && !LinkCfg().CheckBox_SynchBD && CheckCorrectorSelected())
        ShowEdCorBD(1);
}

void TBDzept::DBGridGasMouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton && !LinkCfg().CheckBox_SynchBD)
        ShowEdGas(!ReadTableField(Kind::Gas, 1).isEmpty());
}

// Instantaneous values go straight to the graphs. Other kinds are looked up in kSelectionKinds, so
// Day opens selection 3, while kinds without an entry, such as BookQ or Ed, do nothing.
void TBDzept::ArchiveGridMouseUp(int kind, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    if (kind == Kind::Meas) {
        ShowCorrectorGraphs(5);
        return;
    }
    const auto it = kSelectionKinds.find(kind);
    if (it != kSelectionKinds.end() && DbHook().ShowSelBD_Baz)
        DbHook().ShowSelBD_Baz(it->second);
}

// Enter does what the right button does for kinds with a selection window. Qt reports the main key
// and the keypad key separately, so both are tested.
void TBDzept::ArchiveGridKeyUp(int kind, int key)
{
    if (St().GridKeyLock)
        return;
    const auto it = kSelectionKinds.find(kind);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && it != kSelectionKinds.end() && DbHook().ShowSelBD_Baz)
        DbHook().ShowSelBD_Baz(it->second);
}

// Watches without consuming: every path ends in the base filter, so the view still handles the
// event itself. The type test at the top is what makes the later casts to mouse and key events
// valid.
bool TBDzept::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::MouseButtonRelease && e->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, e);
    for (const auto& [kind, g] : m_grids) {
        const bool onView = watched == g.view;
        if (watched != g.view->viewport() && !onView)
            continue;
        if (e->type() == QEvent::MouseButtonRelease) {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            if (kind == Kind::Zept)
                DBGrid_ZeptMouseUp(b);
            else if (kind == Kind::Gas)
                DBGridGasMouseUp(b);
            else
                ArchiveGridMouseUp(kind, b);
        } else if (onView) {
            // In the directory any key counts, not just Enter, because the arrow keys change the
            // current corrector and the archive tables have to follow.
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (kind == Kind::Zept)
                SelectCorrectorTables();
            else
                ArchiveGridKeyUp(kind, key);
        }
        break;
    }
    return QWidget::eventFilter(watched, e);
}
