#pragma once
// The spreadsheet export window of the corrector window: which archive grids
// go into the workbook, the save dialog in Excel/, the progress gauge and the
// stop button; the finished workbook is handed to the desktop.

#include "classic/ArchiveGrid.h"

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;

class TPrXls : public QDialog {
public:
    explicit TPrXls(QWidget* parent = nullptr);

    QProgressBar* Gauge1 = nullptr;
    // The archives, in the order of their sheets.
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QPushButton* BitBtn2 = nullptr;   // "Запись"
    QPushButton* BitBtn1 = nullptr;   // "Стоп"
    QPushButton* BitBtn3 = nullptr;   // "Выход"

    void BitBtn2Click();
    void BitBtn1Click();

    // The parameter sheet of the last export.
    const ArchiveGrid& paramSheet() const { return m_params; }

protected:
    // While the workbook is written, Esc and closing the window press "Стоп".
    void reject() override;

private:
    bool yieldEveryThirdRow();
    void setRunning(bool running);

    ArchiveGrid m_params;
    bool m_stop = false;
    bool m_running = false;
    int m_rows = 0;
};

// Opens the export window modally over `owner`.
void ShowPrXls(QWidget* owner = nullptr);
