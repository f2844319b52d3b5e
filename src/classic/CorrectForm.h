#pragma once
// The corrector window TCorrect: the one working window for a single device.
// Its fields show what CorrView (classic/CorrView.h) holds and write the
// user's typing back there; its archive grids are views over CorrectGrids().
// Created once at start-up and shown modally by the main window's corrector
// command; leaving it ends the program.

#include "classic/CorrectFields.h"

#include <QDialog>
#include <QHash>
#include <cstdint>
#include <functional>

class ArchiveGridView;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

class TCorrect : public QDialog {
    Q_OBJECT
public:
    explicit TCorrect(QWidget* parent = nullptr);
    ~TCorrect() override;

    // A component by its form name (widget, menu item); nullptr when the
    // window has none of that name.
    QObject* part(const QString& name) const { return m_parts.value(name); }
    QAction* action(const QString& name) const;
    QWidget* widget(const QString& name) const;

    QMenuBar* MainMenu1;
    QLabel* Label50;
    QFrame* Panel1;
    QLabel* Label48;
    QTabWidget* TabbedNotebook1;
    QLabel* Label_ConnectModem;
    QFrame* pDGF;
    QTabWidget* TabN_TM;
    QToolBar* ToolBar1;
    QLabel* Label47;
    QTabWidget* TabbedNotebook2;
    QToolButton* ToolButton1;    // enlarge
    QToolButton* ToolButton3;    // first row
    QToolButton* ToolButton5;    // last row
    QToolButton* ToolButton6;    // step down
    QToolButton* ToolButton11;   // step up
    QToolButton* ToolButton9;    // current record
    QProgressBar* ProgressBar1;  // a reply arrived
    QProgressBar* ProgressBar2;  // a request went out

    // The archive grids, in the order of the grid kinds, and the status list.
    ArchiveGridView* StringGrid6;
    ArchiveGridView* StringGrid1;
    ArchiveGridView* StringGrid3;
    ArchiveGridView* StringGrid4;
    ArchiveGridView* strGr_AlHour;
    ArchiveGridView* StringGrid2;
    ArchiveGridView* StringGrid5;
    ArchiveGridView* StringGrid_Rez;
    ArchiveGridView* SG_RezUnPack;

    QTimer* tInit;            // 100 ms, one tick after the window opened
    QTimer* tInSorn_M;        // 50 ms, edition 9: the controller window on top
    QTimer* Timer_rdParCor;   // 50 ms, reads without identification
    QTimer* Timer_IzmAlarm;   // 50 ms, the alarm notice of a classic corrector
    QTimer* Timer_LineYes;    // 500 ms, blinks the modem indicator

    // The main window's corrector command: shows the window modally.
    void ShowModal(std::uint8_t edition);

    // Archive page shown, 0..6.
    int archivePage() const;
    void FirstRowClick();
    void LastRowClick();
    void StepDownClick();
    void StepUpClick();
    void CurrentRecordClick();
    void EnlargeClick();

    // ВЫХОД.
    void N5Click();
    // Ends the exchange and the program.
    void FormClose();

    // The grid views follow CorrectGrids() again (after the grids were replaced).
    void reattachGrids();

    void tInitTimer();
    void Timer_rdParCorTimer();
    void Timer_IzmAlarmTimer();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildForm();
    void buildMenu();
    void buildHeader(QWidget* host);
    QWidget* buildRegion(int region, int columns);
    QWidget* buildArchiveNotebook();
    QWidget* fieldWidget(const CorrField& f, QWidget* parent);
    void connectCommands();
    void registerHooks();
    void addPart(const QString& name, QObject* o);
    QAction* addItem(QMenu* menu, const char* name, const char* caption, bool visible = true);
    QMenu* addMenu(QMenu* parent, const char* name, const char* caption);
    void applyField(const QString& name);
    void applyAll();
    void applyViewLayout();
    void writeBack(const QString& name, const QString& text);

    QHash<QString, QObject*> m_parts;
    QHash<QString, QWidget*> m_containers;   // what shows or hides with a field
    QHash<QString, QLabel*> m_captions;      // the own label of a labelled edit
    QList<ArchiveGridView*> m_gridViews;
    bool m_applying = false;
    bool m_closing = false;
    std::function<void(const QString&)> m_prevListener;
};

// The one corrector window; nullptr before it is created.
TCorrect* Correct();
