#pragma once
// The two small wait panels of the main window: the one shown while the
// desktop opens a manual, and the one that ends a report run.

#include <QDialog>

class QLabel;
class QTimer;

class TfWaitPDF : public QDialog {
    Q_OBJECT
public:
    explicit TfWaitPDF(const QString& pdfFileName, QWidget* owner = nullptr);

    QString PdfFileName;
    QLabel* Panel1;
    QTimer* tInit;
    QTimer* TimerClose;

    void tInitTimer();
};

class TfWaitProc : public QDialog {
    Q_OBJECT
public:
    explicit TfWaitProc(QWidget* owner = nullptr);

    QLabel* Panel1;
    QTimer* tStartProc;
    QTimer* tStop;

    void tStartProcTimer();
};

// Opens the file with the desktop while a wait panel shows; a missing file is
// reported.  The empty path does nothing.
void ShowWaitPdf(const QString& path);
// Ends the current report run under the wait panel; the code is not used.
void ShowWaitProc(int code);
