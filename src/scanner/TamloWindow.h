#pragma once
// The scanner's main window and its about box.

#include "scanner/PortScan.h"

#include <QDialog>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

namespace tamlo {

// Appends the text as a new line in the colour of the index (0 black,
// 1 blue, 2 red, 3 green), 8 pt "Courier New".
void LogColoured(QTextEdit* edit, const QString& text, int colour);

// Left edge for the scanner's windows: right of a task bar docked at the
// left, 0 otherwise.
int PlaceMainForm();

class TfTamlo : public QMainWindow {
    Q_OBJECT
public:
    explicit TfTamlo(QWidget* parent = nullptr);

    PortScan& scan() { return m_scan; }

    QAction* N1;
    QAction* N2;
    QPushButton* kStart;
    QPushButton* kStop;
    QPushButton* sb_Clear;
    QComboBox* cbFixedlSp;
    QRadioButton* rModem;
    QRadioButton* rCorr;
    QRadioButton* rUSB_QVU;
    QRadioButton* rbQVU_7KS;
    QPushButton* sStepRS;
    QComboBox* cbQVU_NEW;
    QProgressBar* pBar_COM;
    QTextEdit* winContr;

    int ScanFormLeft = 0;

    void kStartClick();
    void kStopClick();
    void sb_ClearClick();
    void sStepRSClick();
    void rModemClick();
    void N1Click();
    void N2Click() { close(); }
    void LogLine(const QString& text, int colour) { LogColoured(winContr, text, colour); }
    void SetLanguageCaptions();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormShow();
    ScanKind checkedKind() const;

    PortScan m_scan;
    bool m_shown = false;
};

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(QWidget* owner, int left);

    QLabel* Image1;
    QLabel* Label6;          // title, two lines
    QLabel* Label5;          // "Software"
    QLabel* Label_versPr;
    QLabel* Label1;          // supported systems
    QLabel* address;
    QLabel* l_mail;
    QLabel* l_http;
    QPushButton* OKButton;
    QTimer* tInit;

    void SetAboutTexts();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int m_left;
};

void ShowAboutBox(TfTamlo* owner);

}  // namespace tamlo
