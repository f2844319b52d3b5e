#pragma once
// The sensor dialog TfTM of a telemechanics unit and of the household devices
// of editions 4, 5 and 6: the sensor grids, thresholds and deltas, the clock,
// the unit's texts and the household meter fields are prepared here from the
// corrector window's telemechanics sheet, checked, and handed to the
// parameter writer.  The writer and the row editors read and change the
// controls below by their names.

#include "telemech/TmEditRow.h"
#include "telemech/TmSetupLogic.h"
#include "telemech/TmSheet.h"

#include <QDialog>
#include <QHash>
#include <QTableWidget>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSpinBox;
class QTimer;
class QToolButton;

// A string grid as the dialog shows it: row 0 holds the column titles and
// column 0 the row numbers, both drawn as fixed cells, so that the cell
// (row, col) here is the cell (row, col) of the sheet's grids.  currentRow()
// is the selected data row (1..), or -1.
class TmStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TmStringGrid(int rows, int cols, QWidget* parent = nullptr);

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // Whole contents to and from the sheet's grid form.
    TmGrid toGrid() const;
    void setFromGrid(const TmGrid& grid);
    // Data cells (rows 1.., columns 1..) from another grid; titles stay.
    void copyData(const TmGrid& grid);
    void fitToContents();
};

class TfTM : public QDialog {
    Q_OBJECT
public:
    explicit TfTM(QWidget* parent = nullptr);
    ~TfTM() override;

    // Sensor grids; row 0 holds the column titles, column 0 the row numbers.
    TmStringGrid* SG_AnS;      // 7 columns x 7 rows: N, code, kind, Err, min, max, channel
    TmStringGrid* SG_DiS;      // 5 columns x 9 rows: N, code, kind, Err, channel
    TmStringGrid* SG_AnS_TS;   // 9 x 9: N, code, kind, Err, min, max, pre-min, pre-max, channel

    QLabel* lWinError;         // error line at the top, hidden until an error
    QLabel* lBanerAnDis;       // title line over the grids
    QLabel* lSerNum;
    QLabel* lStopModem;        // the modem stop countdown while it runs

    // The unit's texts.
    QLineEdit* leManu;
    QLineEdit* leBran;
    QLineEdit* leEIC;          // hidden, disabled
    QLineEdit* lCodW_Ed;
    QLineEdit* lPersAcc;
    QLineEdit* lNameMet;
    QLineEdit* leSetPass_Adm;

    // Clock and calendar.
    QLabel* lContTm;
    QLineEdit* meContTm;       // hh:mm
    QLabel* lWinterSum;
    QComboBox* cbWinterSum;
    QCheckBox* chSetTM_IBM;
    QLabel* lData;
    QLineEdit* meDataC;
    QLabel* lTime;
    QLineEdit* meHour;

    // Operational archive (edition 8).
    QFrame* pCurArc;
    QLabel* lCurArc;
    QComboBox* cbCurArc;
    QLineEdit* leCurSens1;
    QLineEdit* leCurSens2;
    QLineEdit* leCurSens3;
    QLineEdit* leCurSens4;
    QLineEdit* leCurSens5;
    QLineEdit* leCurSens6;
    QLineEdit* leCurSens7;
    QLineEdit* leCurSens8;

    // Household meter (edition 5).
    QFrame* pMeterW;
    QLineEdit* leQmaxW;
    QLineEdit* leQminW;
    QLineEdit* leQtrnW;
    QLineEdit* leQtrsW;
    QLineEdit* leMeterW;
    QLineEdit* leNumMeterW;
    QLineEdit* leKimpW;
    QLabel* Label3;            // "Выход счетчика"
    QComboBox* cbTypeOutM;     // "НЧ", "ВЧ"
    QLabel* lDel;
    QSpinBox* seDel;           // 0..250

    // Meter parameter file.
    QFrame* pParMeter;
    QLineEdit* leFlMeter;
    QToolButton* sbMeter;
    QLabel* Label2;            // "Тип счетчика"
    QComboBox* cbTypeMeter;
    QLineEdit* leDel_CSV;

    // Household discrete sensor (editions 4, 5, 6).
    QLabel* lDis;
    QComboBox* cbDis_Sens;

    // Current-loop sensors (edition 8, six-sensor variant).
    QFrame* pIsens;
    QLabel* Label4;
    QLineEdit* lSens_1_0;
    QLineEdit* lSens_1_1;
    QLineEdit* lSens_2_0;
    QLineEdit* lSens_2_1;
    QLabel* wrStrAn_G;         // hidden: the analog string with the encoded ranges

    // The two sensor strings, 32 characters each.
    QLineEdit* lAn_Sens;
    QLineEdit* lDis_Sens;

    // Menu.
    QMenuBar* MainMenu;
    QAction* mSave;            // "Записать?"
    QAction* N5;               // "Останов. модема"
    QAction* N4;               // "Чтение" (hidden)
    QMenu* N1;                 // "Шаблон"
    QAction* N2;               // "Загрузить"
    QAction* N3;               // "Сохранить"
    QAction* mExit;
    QToolButton* SpeedButton1; // hidden: the view of the written parameters

    QTimer* tInit;             // 100 ms, one shot
    QTimer* tEdit;             // 50 ms, one shot

    // The label of a labelled field (leManu, leCurSens3, leQmaxW ...); null
    // for a field without one.
    QLabel* EditLabel(const QWidget* field) const;
    // leCurSens1 .. leCurSens8 by sensor number.
    QLineEdit* CurSens(int n) const;

    void tInitTimer();
    void tEditTimer();
    void mSaveClick();
    void N2Click();
    void N3Click();
    void N5Click();
    void SpeedButton1Click();
    void cbDis_SensClick();
    void cbTypeOutMClick();
    void cbTypeMeterChange();
    void sbMeterClick();
    void chSetTM_IBMClick();
    // The modem stop countdown of the corrector window.
    void showStopLabel(bool shown, const QString& text);

    // Templates, settings and meter files.
    bool SaveTmTemplate(const QString& path) const;
    void LoadTmTemplate(const QString& path);
    void SaveTmwTemplate();
    void LoadTmwTemplate();
    void SaveInitTm() const;
    void LoadInitTm();
    void LoadMeterTypes();
    void ApplyMeterType(int index);
    void ChooseMeterFile();
    // Current-loop sensors of the six-sensor unit.
    bool FindLoopSensors();
    void ShowLoopRanges();
    QString CheckLoopRanges() const;   // the kind name of the first bad slot, or empty
    // The refusal of the first value its digits cannot hold, or empty.
    QString CheckLoopBounds() const;
    void EncodeLoopRanges();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void buildForm();
    void setCaptions();
    void setGridTitles();
    void normaliseGrids();
    void showClockFields();
    void gridClick(TmStringGrid* grid, int row);
    void limitLength(QLineEdit* field);
    void failWrite(const QString& pending);
    QStringList templateScalars() const;
    void applyTemplateScalars(const QStringList& values);

    TmHouseholdSensor m_household{1, 0};
    std::vector<TmLoopSlot> m_loopSlots;
    QHash<const QWidget*, QLabel*> m_labels;
    std::array<QLineEdit*, 8> m_curSens{};
    bool m_closed = false;
};

// The open sensor dialog, or null.
TfTM* TmDialogWindow();

// Opens the dialog modally over the active window.
void ShowTM();
