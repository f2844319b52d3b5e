#pragma once
// The page set-up window TPagePrint ("УСТАНОВКИ ОТЧЕТОВ"): the report font,
// the margins and where report totals come from.

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

class TPagePrint : public QDialog {
    Q_OBJECT
public:
    explicit TPagePrint(QWidget* parent = nullptr);

    QMenuBar* MainMenu1;
    QAction *N1, *N2;
    QGroupBox *PanelPage, *GroupBox1, *PanelTotals, *PanelLanguage;
    QLabel *LabelName, *LabelSize, *StaticText1, *StaticText2;
    QPushButton *BitBtn1, *BitBtn_FreeMono;
    QLabel *LabelTop, *LabelLeft, *LabelBottom;
    QSpinBox *SpinEdit2, *SpinEdit3, *SpinEdit4;   // top margin, left indent, bottom margin
    QRadioButton *RadioButton1, *RadioButton2;     // totals from the archives, from the hourly archive
    QRadioButton *RadioButtonUa, *RadioButtonRu;
    QTimer* tInit;

private:
    void tInitTimer();
    void BitBtn1Click();
    void N1Click();
    void showFont();
};
