/*
 * Drives the deletion of a corrector from a timer, one step per tick, so the window can repaint
 * its label and gauge between steps. The eraser decides what each step does and whether another
 * follows; the window closes in the same way after success and after an early stop.
 */
#include "database/ErCorBD.h"

#include "platform/ModalRunner.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfErCorBD::TfErCorBD(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fErCorBD"));
    auto* root = new QVBoxLayout(this);
    Label_ErCor = new QLabel(this);
    Label_ErCor->setObjectName(QStringLiteral("Label_ErCor"));
    Label_ErCor->setAlignment(Qt::AlignCenter);
    Gauge_EraseDataCor = new QProgressBar(this);
    Gauge_EraseDataCor->setObjectName(QStringLiteral("Gauge_EraseDataCor"));
    Gauge_EraseDataCor->setRange(0, CorrectorEraser::StepCount());
    Gauge_EraseDataCor->setValue(0);
    root->addWidget(Label_ErCor);
    root->addWidget(Gauge_EraseDataCor);
    setMinimumWidth(420);
    Timer_EraseCor = new QTimer(this);
    Timer_EraseCor->setInterval(50);
    connect(Timer_EraseCor, &QTimer::timeout, this, &TfErCorBD::RunEraseStep);
    Timer_EraseCor->start();
}

void TfErCorBD::RunEraseStep()
{
    // Stopped during the step because a step may open a message box, whose event loop would
    // otherwise deliver further ticks and start the next step inside this one.
    Timer_EraseCor->stop();
    const bool goOn = Eraser.RunEraseStep();
    Label_ErCor->setText(Eraser.label());
    Gauge_EraseDataCor->setValue(Eraser.EraseStep);
    if (goOn)
        Timer_EraseCor->start();
    else
        accept();
}

void OpenErCorBD(QWidget* parent)
{
    TfErCorBD w(parent);
    RunModal(w);
}
