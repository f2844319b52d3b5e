#pragma once
// The database tables window "Таблицы БД": the directory and gas grids above,
// one page per archive table of the selected corrector below, each with its
// navigator.  It shows what the table store's data sources show and follows
// their cursors; the logic lives in DbStore/DbHolder.

#include <QSqlQueryModel>
#include <QWidget>
#include <map>

class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;

// Grid model of one table kind: dates and times in the program's formats.
class DbGridModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit DbGridModel(int kind, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void reload();   // the data source's current selection, or nothing
    int kind() const { return m_kind; }

private:
    int m_kind;
};

// First, Prior, Next and Last of one kind.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(int kind, const QString& name, QWidget* parent = nullptr);
};

class TBDzept : public QWidget {
    Q_OBJECT
public:
    explicit TBDzept(QWidget* parent = nullptr);
    ~TBDzept() override;

    QTableView* grid(int kind) const;
    DbGridModel* model(int kind) const;

    QTabWidget* UpperPages = nullptr;
    QTabWidget* LowerPages = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* AlarmPage = nullptr;   // classic alarm grid, or pNewC with the split grids
    QWidget* pNewC = nullptr;
    QToolButton *ToolButton_SleepBD, *ToolButton_EditCor, *ToolButton_EditGas, *ToolButton_EraseC,
        *ToolButton_Graf, *ToolButton_Print, *ToolButton_Help, *TB_Cl_typC, *ToolButton_Exit;

    void SetDbWindowHints(bool on);
    void ShowTypeSerialColumns();

    // Handlers, named as the program names them.
    void FormShow();
    void Splitter1Moved();
    void TB_Cl_typCClick();
    void ToolButton_SleepBDClick();
    void ToolButton_EditCorClick();
    void ToolButton_EditGasClick();
    void ToolButton_EraseCClick();
    void ToolButton_GrafClick();
    void ToolButton_PrintClick();
    void ToolButton_HelpClick();
    void DBGrid_ZeptMouseUp(Qt::MouseButton button);
    void DBGridGasMouseUp(Qt::MouseButton button);
    void ArchiveGridMouseUp(int kind, Qt::MouseButton button);
    void ArchiveGridKeyUp(int kind, int key);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* makePage(int kind, const QString& gridName, const QString& navName, const QString& hint);
    void onDatasetEvent(int kind, bool closing);
    void followCursor(int kind);
    void refreshHolderState();

    struct Grid {
        QTableView* view;
        DbGridModel* model;
    };
    std::map<int, Grid> m_grids;
    bool m_following = false;
};

// The long-lived window, once the program has made it; nullptr before.
TBDzept* BDzept();
