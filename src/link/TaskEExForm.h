#pragma once
// The task-execution archive window TfTaskEEx: reads the module's hourly
// records for a range of hours of today into a grid with one column per hour
// and into a task file under TaskEEx/, and shows task files read before.

#include <QByteArray>
#include <QDialog>
#include <QFile>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

class TfTaskEEx : public QDialog {
    Q_OBJECT
public:
    explicit TfTaskEEx(QWidget* parent = nullptr);
    ~TfTaskEEx() override;

    QLabel* lStart;
    QSpinBox* seStart;
    QLabel* lStop;
    QSpinBox* seStop;
    QPushButton* rxStartRdTaskEEx;
    QPushButton* rxRdOldTask;
    QPushButton* sbExit;
    QLabel* lBarWr;
    QProgressBar* PrBar_Wr;
    QLabel* lBarRd;
    QProgressBar* PrBar_Rd;
    QLabel* lLegend;
    QTableWidget* sgTaskEEx;
    QTimer* tInit;
    QTimer* tVersTIXA;
    QTimer* tRdEEx_Task;
    QTimer* tRdTaskF;
    QTimer* tContrRS;   // watches the live read for a request left unanswered

    void tInitTimer();
    void rxStartRdTaskEExClick();
    void rxRdOldTaskClick();
    void tVersTIXATimer();
    void tRdEEx_TaskTimer();
    void tRdTaskFTimer();
    void tContrRSTimer();

    int basePage() const { return m_base; }

protected:
    void done(int r) override;

private:
    void setCaptions();
    void clearHours();
    // Shows the record in its hour column; false when it has none.
    bool showRecord(const QByteArray& record, int base);
    void sendPageRead();
    void endLiveRead();
    static void step(QProgressBar* bar);

    int m_base = 0;
    int m_stopHour = 0;
    QFile m_file;
    QByteArray m_old;
    qsizetype m_oldAt = 0;
    QString m_oldPath;
    int m_oldShown = 0;
};

void ShowTaskEEx(QWidget* owner = nullptr);
