#pragma once
// The corrector-address chooser TAdrCr ("АДРЕС КОРРЕКТОРА"): the bus address
// 1..14 of a classic corrector on a shared line, picked from the address list
// Work/FlAdrCr.000 that the address editor keeps (link/PhoneBook.h).  The
// classic request frame carries the address chosen.

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QTimer;

// Accepts a list line whose text before "//", blanks removed, is a whole
// number 1..14; it then becomes the current address (CorAddr and the
// chooser's default).  Anything else is refused and changes nothing.
bool ParseCorrAddress(const QString& line);

// The lines of the address list that ParseCorrAddress accepts, in order (the
// last of them is then the current address).  A missing list is written with
// its two default lines and offers none.
QStringList LoadAddressList();

class TAdrCr : public QDialog {
    Q_OBJECT
public:
    explicit TAdrCr(QWidget* parent = nullptr);

    QComboBox* ComboBox1;   // the address lines, typing allowed
    QLabel* Label1;         // the list's caption
    QAction* N1;            // "ВЫХОД"
    QTimer* Timer1;         // 200 ms, once at creation

    void Timer1Timer();
    // "ВЫХОД" or Enter in the box: an accepted line closes the window.
    void ExitClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Runs the chooser modally over the owner.
void ShowAdrCr(QWidget* owner = nullptr);
