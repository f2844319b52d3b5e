#include "app/WaitPanels.h"

#include "app/AppTexts.h"
#include "app/Forms.h"
#include "app/Launchers.h"
#include "app/Seams.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/TextTables.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {
QLabel* makePanel(QDialog* dlg, const QString& caption)
{
    dlg->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* lay = new QVBoxLayout(dlg);
    auto* panel = new QLabel(caption, dlg);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lay->addWidget(panel);
    return panel;
}

QTimer* makeTimer(QObject* owner, int ms, bool on)
{
    auto* t = new QTimer(owner);
    t->setInterval(ms);
    if (on)
        t->start();
    return t;
}
} // namespace

TfWaitPDF::TfWaitPDF(const QString& pdfFileName, QWidget* owner)
    : QDialog(owner), PdfFileName(pdfFileName)
{
    setFixedSize(259, 81);
    Panel1 = makePanel(this, QStringLiteral("ОЖИДАЙТЕ"));
    QFont f = Panel1->font();
    f.setBold(true);
    f.setItalic(true);
    Panel1->setFont(f);
    Panel1->setStyleSheet(QStringLiteral("color: maroon"));
    tInit = makeTimer(this, 50, true);
    TimerClose = makeTimer(this, 100, false);
    connect(tInit, &QTimer::timeout, this, &TfWaitPDF::tInitTimer);
    connect(TimerClose, &QTimer::timeout, this, [this] {
        TimerClose->stop();
        accept();
    });
}

void TfWaitPDF::tInitTimer()
{
    tInit->stop();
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
    Panel1 = makePanel(this, QString());
    tStartProc = makeTimer(this, 50, true);
    tStop = makeTimer(this, 50, false);
    connect(tStartProc, &QTimer::timeout, this, &TfWaitProc::tStartProcTimer);
    connect(tStop, &QTimer::timeout, this, [this] {
        tStop->stop();
        accept();
    });
}

void TfWaitProc::tStartProcTimer()
{
    tStartProc->stop();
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
