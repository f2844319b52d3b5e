/*
 * Builds a small centred "Loading..." panel and loads the interface language from a timer, so
 * construction returns before that work starts.
 */
#include "app/Splash.h"

#include "app/FormParts.h"
#include "shell/Language.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(264, 157);
    // Without a primary screen the default position stays. Otherwise the centres are matched: on a
    // 1920 by 1080 screen the corner lands near 828, 461.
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
    MaroonBold(Label1);
    inner->addWidget(Caption);
    inner->addWidget(Image1);
    inner->addWidget(Label1);
    tInit = FormTimer(this, 50, true);
    connect(tInit, &QTimer::timeout, this, &TSplashForm::tInitTimer);
}

void TSplashForm::tInitTimer()
{
    // Stopped first, so the language is loaded once per start of the timer.
    tInit->stop();
    LoadLanguage();
}
