#include "shell/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void PlaceAtTop(QWidget& window, int left)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    // move() places the frame; setGeometry() would place the content.
    window.move(std::max(left, free.left()), free.top());
}
