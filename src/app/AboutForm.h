#pragma once
// The about box.

#include <QDialog>
#include <QLabel>

class QPushButton;
class QTimer;

// A label that answers a mouse click.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* owner = nullptr);

    QLabel* Label6;          // device title, two lines
    QLabel* Label5;          // product line
    QLabel* Label_versPr;    // version
    QLabel* Label1;          // supported systems
    QLabel* file_exe;        // program file
    QLabel* address;         // postal address, two lines
    TClickLabel* l_http;     // e-mail address
    TClickLabel* l_mail;     // web address
    QLabel* Label2;          // telephone and fax, never shown
    QLabel* Image1;
    QPushButton* OKButton;
    QTimer* tInit;

    void tInitTimer();

protected:
    void showEvent(QShowEvent* e) override;
};

// The address a contact label's text stands for.
QUrl ContactUrl(const QString& text);

void ShowAboutForm();
