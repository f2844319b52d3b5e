#pragma once
// The small window that deletes a corrector from the database: a label over
// a gauge, one step of the deletion per tick of its timer.

#include "database/ErCorBDLogic.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class TfErCorBD : public QDialog {
    Q_OBJECT
public:
    explicit TfErCorBD(QWidget* parent = nullptr);

    QLabel* Label_ErCor;
    QProgressBar* Gauge_EraseDataCor;
    QTimer* Timer_EraseCor;   // 50 ms; stopped while a step runs
    CorrectorEraser Eraser;

    void RunEraseStep();
};

// Deletes the corrector of Db().ErasedCorrectorId in the window, modally.
void OpenErCorBD(QWidget* parent);
