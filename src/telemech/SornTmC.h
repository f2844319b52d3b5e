#pragma once
// The controller window TfSornTM_C of edition 9: the controller's identity
// and status, the sensor table, the programmable parameters, the
// measurements, the archive indexes and the archive notebook.  Its menu
// starts the parameter read and write, the archive reading and the loading
// of a stored archive file.  It shows the controller view the engine
// decodes into and hands its controls back to it; closing it ends the
// program.

#include <QDialog>

class ArchiveGrid;
class ArchiveGridView;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

class TfSornTM_C : public QDialog {
    Q_OBJECT
public:
    explicit TfSornTM_C(QWidget* parent = nullptr);
    ~TfSornTM_C() override;

    QMenuBar* MainMenu1;
    QMenu* N4;
    QAction* rdYMC;
    QAction* wrPPar_M;
    QAction* N1;
    QAction* N5;
    QAction* MODEM1;
    QAction* N3;

    QFrame* pBan;
    QLabel* lErr;
    QLabel* lSerNum;
    QLineEdit* eSerNum;
    QLabel* lVersPO;
    QLineEdit* eVersPO;
    QCheckBox* cbTablSens;

    QFrame* pCurParam;
    QTableWidget* sgCurParam;

    QTabWidget* PageControl1;
    QLabel* lDate;
    QLineEdit* meDate;
    QLabel* lTime;
    QLineEdit* meTime;
    QCheckBox* cbDT_IBM;
    QLabel* lWinterSummer;
    QComboBox* cbWinterSummer;
    QLabel* lOperUexx;
    QSpinBox* seOperUexx;
    QLabel* lOperUbat;
    QSpinBox* seOperUbat;
    QLabel* lTmExx;
    QSpinBox* seTmExx;
    QLabel* lTmEbat;
    QSpinBox* seTmEbat;
    QLabel* lSpeed;
    QComboBox* cbSpeed;
    QLabel* lPass;
    QLineEdit* lePass;
    QLabel* Label1;   // the interval legend
    QLabel* lCorTime;
    QSpinBox* seCorTime;

    QLabel* lUcontr;
    QLineEdit* leUcontr;
    QLabel* lTcontr;
    QLineEdit* leTcontr;
    QLabel* lUexx;
    QLineEdit* leUexx;
    QLabel* lUbat;
    QLineEdit* Ubat;
    QLabel* lCurSost;
    QLineEdit* leCurSost;
    QLabel* lOldSost;
    QLineEdit* leOldSost;
    QPushButton* bEraseSost;

    QTableWidget* sgArc;

    QTabWidget* TN_Arc;
    ArchiveGridView* sgCurArc;
    QToolButton* sCurEnd;
    QToolButton* sCurBeg;
    QToolButton* sArdCur;
    QLineEdit* eAdrCur;
    ArchiveGridView* sgAlArc;
    ArchiveGridView* sgAlSensArc;
    QToolButton* sAlBeg;
    QToolButton* sAlEnd;
    QToolButton* sArdAl;
    QLineEdit* eAlarm;
    ArchiveGridView* sgChgArc;
    QToolButton* sChgEnd;
    QToolButton* sChgBeg;
    QToolButton* sAdrChg;
    QLineEdit* eChg;
    QTableWidget* sgSpecArc;

    QTimer* tInitYMC;

    void tInitYMCTimer();
    void rdYMCClick();
    void wrPPar_MClick();
    void N1Click();
    void N5Click();
    void MODEM1Click();
    void bEraseSostClick();
    void cbTablSensClick();
    // Row `row` of an archive grid selected; a row the grid does not have
    // leaves the selection as it was.
    static void SelectArchiveRow(ArchiveGrid& grid, int row);

    // The controller view shown in the controls, and the controls copied back.
    void ShowView();
    void CollectView();
    // After any controller step window: the archive grids back, the special one hidden.
    void ShowArchiveGrids();

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildParamsTab();
    QWidget* buildMeteringTab();
    QWidget* buildArchivesTab();
    QWidget* buildArchiveNotebook();
    void setCaptions();
    void InitSensorTable();
    void rangeHint(QSpinBox* box);
    void FormClose();

    bool m_closed = false;
};

// The window of this run, while it is open.
TfSornTM_C* SornTmCWindow();

// Opens the window modally; the program ends when it closes.
void ShowSornTM_C();

// The archive index grid sgArc: widths, titles and the four archive names in
// the interface language.
void InitArchiveIndexGrid(QTableWidget* grid);
