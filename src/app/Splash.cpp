#include "app/Splash.h"

#include "shell/Language.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(264, 157);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    auto* lay = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lay->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    Caption = new QLabel(panel);
    Caption->hide();
    Image1 = new QLabel(panel);
    Image1->hide();
    Label1 = new QLabel(QStringLiteral("Loading..."), panel);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: maroon"));
    inner->addWidget(Caption);
    inner->addWidget(Image1);
    inner->addWidget(Label1);
    tInit = new QTimer(this);
    tInit->setInterval(50);
    connect(tInit, &QTimer::timeout, this, &TSplashForm::tInitTimer);
    tInit->start();
}

void TSplashForm::tInitTimer()
{
    tInit->stop();
    LoadLanguage();
}
