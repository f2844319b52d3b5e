#pragma once
// The serial transfer unit's window TQVU_8_16 ("ОКЛ-4-16"): its commands,
// the sixteen zone boxes whose buttons load a zone into the corrector window,
// and the progress and diagnosis panels.

#include "classic/Qvu16Unit.h"

#include <QDialog>
#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;

class TQVU_8_16 : public QDialog {
    Q_OBJECT
public:
    explicit TQVU_8_16(QWidget* parent = nullptr);
    ~TQVU_8_16() override;

    Qvu16Unit unit;
    QAction *StateItem, *ReadItem, *TestItem, *EraseItem, *DebugItem;
    QLineEdit* VersionEdit;
    QSpinBox* StartZone;
    QSpinBox* LastZone;
    QLineEdit* StartBlock;   // "с.н."
    QLineEdit* EndBlock;     // "с.к."
    QLabel* Banner;
    QWidget* ProgressPanel;
    QProgressBar* Progress;
    QPushButton* StopButton;
    QListWidget* Diagnosis;
    std::array<QLabel*, 2> DebugLines;
    std::array<QGroupBox*, kQvu16Zones> ZoneBoxes;
    std::array<QPushButton*, kQvu16Zones> ZoneButtons;
    std::array<QLabel*, kQvu16Zones> ZoneTexts;
    QTimer* Timer_Start;     // 100 ms, once

    void Timer_StartTimer();
    void refresh();

protected:
    void done(int r) override;

private:
    void takeFields();
    void zoneClicked(int zone);

    bool m_dispModemCall = false;
};

void ShowQVU_8_16(QWidget* owner = nullptr);
// The dispatcher's route and the exchange reset reach the open window here.
void RegisterQvu16Hooks();
