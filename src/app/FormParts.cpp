/*
 * Builds the timers, wait panel and lettering that dialogs share; the objects made here are
 * children of the form passed in, which deletes them.
 */
#include "app/FormParts.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

QTimer* FormTimer(QObject* owner, int ms, bool on)
{
    auto* t = new QTimer(owner);
    t->setInterval(ms);
    if (on)
        t->start();
    return t;
}

QLabel* WaitPanel(QDialog* dlg, const QString& caption)
{
    dlg->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* lay = new QVBoxLayout(dlg);
    auto* panel = new QLabel(caption, dlg);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lay->addWidget(panel);
    return panel;
}

void MaroonBold(QLabel* label, bool italic)
{
    QFont f = label->font();
    f.setBold(true);
    f.setItalic(italic);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: maroon"));
}

QTimer* CloseTimer(QDialog* dlg, int ms)
{
    QTimer* t = FormTimer(dlg, ms);
    QObject::connect(t, &QTimer::timeout, dlg, [t, dlg] {
        // A QTimer repeats, so it is stopped before accept ends the modal loop; no later tick can
        // accept again.
        t->stop();
        dlg->accept();
    });
    return t;
}
