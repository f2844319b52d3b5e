/*
 * Runs short jobs behind modal wait panels. Each constructor connects a start timer, so the job
 * begins from the event loop with the panel already running modally, and a second timer is started
 * once the job is done. The Show functions own the panel and free it after the modal run.
 */
#include "app/WaitPanels.h"

#include "app/AppTexts.h"
#include "app/FormParts.h"
#include "app/Forms.h"
#include "app/Launchers.h"
#include "app/Seams.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/TextTables.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <memory>

TfWaitPDF::TfWaitPDF(const QString& pdfFileName, QWidget* owner)
    : QDialog(owner), PdfFileName(pdfFileName)
{
    setFixedSize(259, 81);
    Panel1 = WaitPanel(this, QStringLiteral("ОЖИДАЙТЕ"));
    MaroonBold(Panel1, true);
    tInit = FormTimer(this, 50, true);
    TimerClose = CloseTimer(this, 100);
    connect(tInit, &QTimer::timeout, this, &TfWaitPDF::tInitTimer);
}

void TfWaitPDF::tInitTimer()
{
    tInit->stop();
    // An existing file is handed to the desktop and TimerClose takes over. A missing one is
    // reported, and accept() ends the panel at once.
    if (QFileInfo::exists(PdfFileName)) {
        OpenWithDesktop(QUrl::fromLocalFile(PdfFileName));
        TimerClose->start();
        return;
    }
    MsgBox(FileNotFoundText(PdfFileName));
    accept();
}

TfWaitProc::TfWaitProc(QWidget* owner) : QDialog(owner)
{
    setFixedSize(325, 137);
    Panel1 = WaitPanel(this, QString());
    tStartProc = FormTimer(this, 50, true);
    tStop = CloseTimer(this, 50);
    connect(tStartProc, &QTimer::timeout, this, &TfWaitProc::tStartProcTimer);
}

void TfWaitProc::tStartProcTimer()
{
    tStartProc->stop();
    // The text is set before the seam is called; an unfilled finishReport leaves just the brief
    // panel.
    Panel1->setText(Tx(WaitTexts, WaitRow::Wait));
    CallHook(Seams().finishReport);
    tStop->start();
}

void ShowWaitPdf(const QString& path)
{
    if (path.isEmpty())
        return;
    auto panel = std::make_unique<TfWaitPDF>(path, MainOwner());
    RunModal(*panel);
}

void ShowWaitProc(int)
{
    auto panel = std::make_unique<TfWaitProc>(MainOwner());
    RunModal(*panel);
}
