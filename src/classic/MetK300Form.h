#pragma once
// The meter-coefficient window TMet_K300 ("Коэффициенты  счетчика К-300"):
// the IRVIS K-300 meter's eight constants and its viscosity correction table
// of a 1.02 corrector, read from and written to the corrector through the
// corrector window's reads, saved to and loaded from .whi files.  The logic
// is classic/MetK300.h.

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QTableWidget;
class QTimer;

class TMet_K300 : public QDialog {
    Q_OBJECT
public:
    explicit TMet_K300(QWidget* parent = nullptr);
    ~TMet_K300() override;

    QAction* N_Write;      // "ЗАПИСЬ"
    QAction* N_Read;       // "ЧТЕНИЕ"
    QAction* N_Password;   // "ПАРОЛЬ"
    QMenu* N_File;         // "ФАЙЛ"
    QAction* N_Open;       // "ОТКРЫТЬ ФАЙЛ  *.whi"
    QAction* N_Save;       // "СОХРАНИТЬ КАК  *.whi"
    QAction* N_Exit;       // "ВЫХОД"
    QLabel* Label1;        // heading
    QLabel* Label2;        // state of the read or write
    QLabel* Label3;        // the coefficient being written
    QLabel* Panel4;        // "ОЖИДАЙТЕ "
    QTableWidget* StringGrid1;   // the eight constants, names in column 0
    QTableWidget* StringGrid2;   // points 1..7: Ref, Kq
    QTableWidget* StringGrid3;   // points 8..14: Ref, Kq
    QTimer* Timer1;        // 100 ms once on showing
    QTimer* Timer2;        // 150 ms after each acknowledged write

    // The 36 cell texts in file order, and back.
    QStringList cells() const;
    void setCells(const QStringList& cells);
    void FillK300Tables();

    void WriteClick();
    void ReadClick();
    void OpenClick();
    void SaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void Timer1Timer();
    void Timer2Timer();
    void startWrite();
    void showWait(bool shown);
    QTableWidget* gridOf(int cell, int* row, int* column) const;
};

// Runs the window modally over the owner.
void ShowMet_K300(QWidget* owner = nullptr);
