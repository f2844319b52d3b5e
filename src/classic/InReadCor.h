#pragma once
// The read-all choice TInReadCor ("ЧТЕНИЕ ПО КНОПКЕ ВСЕ"): which tasks the
// corrector window's "ЧИТАТЬ ВСЕ" reads.  The boxes show and change the
// choices of the link settings (line 7 of its file); "СОХРАНИТЬ" writes that
// file.  Created once at start-up.

#include <QDialog>
#include <array>

class QAction;
class QCheckBox;
class QMenuBar;

class TInReadCor : public QDialog {
    Q_OBJECT
public:
    explicit TInReadCor(QWidget* parent = nullptr);
    ~TInReadCor() override;

    QMenuBar* MainMenu1;
    QAction* N1;   // "СОХРАНИТЬ"
    QAction* N2;   // "ВЫХОД"
    // CheckBox1 .. CheckBox14 at index 0 .. 13.
    std::array<QCheckBox*, 14> CheckBoxes{};
    QCheckBox* box(int n) const { return CheckBoxes[n - 1]; }

    // The boxes from the settings.
    void FormShow();
    void N1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

TInReadCor* InReadCor();
// The corrector window's "УСТАНОВКИ ПО КНОПКЕ ВСЕ".
void ShowInReadCor();
