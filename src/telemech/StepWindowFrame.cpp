/*
 * Builds the common frame of the progress windows and hands its parts back, so that the caller can
 * fill, connect or extend them. The widgets belong to the dialog, and the returned pointers are
 * valid as long as it lives.
 */
#include "telemech/StepWindowFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

StepWindowParts BuildStepWindow(QDialog* dlg, const char* bannerName, const char* barName, const char* hintName)
{
    StepWindowParts p{};
    auto* outer = new QHBoxLayout(dlg);
    outer->setContentsMargins(8, 6, 6, 6);
    // Created without a parent; outer->addLayout below takes ownership. Callers may insert more
    // widgets into it, as the step window does.
    p.column = new QVBoxLayout;
    p.column->setSpacing(4);
    p.banner = new QLabel(dlg);
    p.banner->setObjectName(QString::fromLatin1(bannerName));
    p.banner->setAlignment(Qt::AlignCenter);
    // The font is changed on a copy and set back, since font() gives no writable reference.
    QFont bold = p.banner->font();
    bold.setBold(true);
    p.banner->setFont(bold);
    p.banner->setStyleSheet(QStringLiteral("color: navy"));
    p.bar = new QProgressBar(dlg);
    p.bar->setObjectName(QString::fromLatin1(barName));
    p.bar->setRange(0, 100);
    p.bar->setValue(0);
    p.bar->setTextVisible(false);
    p.bar->setFixedHeight(14);
    p.hint = new QLabel(dlg);
    p.hint->setObjectName(QString::fromLatin1(hintName));
    p.hint->setAlignment(Qt::AlignCenter);
    p.hint->setStyleSheet(QStringLiteral("color: maroon"));
    p.column->addWidget(p.banner);
    p.column->addWidget(p.bar);
    p.column->addWidget(p.hint);
    p.close = new QToolButton(dlg);
    p.close->setObjectName(QStringLiteral("SpeedButton1"));
    p.close->setIcon(dlg->style()->standardIcon(QStyle::SP_DialogCloseButton));
    p.close->setAutoRaise(true);
    // Stretch 1 gives the column the spare width, which keeps the button at the right edge.
    outer->addLayout(p.column, 1);
    outer->addWidget(p.close, 0, Qt::AlignTop);
    dlg->setMinimumWidth(420);
    return p;
}
