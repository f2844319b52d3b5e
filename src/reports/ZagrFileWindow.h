#pragma once
// The load/save window of a protocol file: the job runs in its own timer tick
// under a progress gauge, so the corrector window stays responsive; and the
// browser of the program's Excel folder.

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QListView;
class QMenuBar;
class QProgressBar;
class QTimer;

class TZagrFile : public QDialog {
public:
    // `text` is shown above the gauge; the job is the corrector window's
    // ReadSource (1 load, 2 save) on the file its dialog named.
    explicit TZagrFile(const QString& text, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QTimer* Timer_Init = nullptr;
    QTimer* Timer_Start = nullptr;
    QTimer* Timer_Close = nullptr;

private:
    void runJob();
    void finish();
    QString m_text;
    bool m_loaded = false;
};

class TViewDir : public QDialog {
public:
    explicit TViewDir(QWidget* parent = nullptr);

    QMenuBar* MainMenu = nullptr;
    QListView* ShellListView1 = nullptr;
    // Shows the files of the Excel folder.
    void ShowExcelFolder();

private:
    QFileSystemModel* m_model = nullptr;
};

void ShowZagrFile(const QString& text, QWidget* owner = nullptr);
void ShowViewDir(QWidget* owner = nullptr);
