#pragma once
// The editor of the address list (mode 0, from the corrector window) and of
// the phone book (mode 1, from the main window's menu).  The list shows the
// file's lines; the two edits show the selected line split at "//" and
// rewrite it as the user types.

#include "link/PhoneBook.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class TEditorAdrM : public QDialog {
    Q_OBJECT
public:
    explicit TEditorAdrM(int mode, QWidget* parent = nullptr);

    int mode() const { return m_mode; }

    QListWidget* ListBox1;
    QLabel *Label1, *Label2;                  // labels of the two edits
    QLineEdit *LabeledEdit1, *LabeledEdit2;   // address or number, comment
    QPushButton *Button_Save, *Button_Cancel, *Button_Delete;
    QTimer* Timer1;                           // once, 100 ms after opening

    void Timer1Timer();
    void ButtonSaveClick();
    void ButtonDeleteClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setCaptions();
    void loadList();
    void showLine(int row);
    void editKeyUp();
    QStringList listLines() const;

    int m_mode;
    bool m_started = false;
};

// Opens the editor modally on the address list (0) or the phone book (1).
void ShowEditorAdrM(int mode = PhoneBook, QWidget* owner = nullptr);
