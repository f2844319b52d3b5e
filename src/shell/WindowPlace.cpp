#include "shell/WindowPlace.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

void PlaceAtTop(QWidget& window, int left)
{
    // The window takes its final size first: a resize before the window
    // manager has framed it would place its content where its frame belongs.
    if (QLayout* layout = window.layout())
        layout->activate();
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    const QPoint at(std::max(left, free.left()), free.top());
    // move() places the frame; setGeometry() would place the content.
    window.move(at);
    // Once the native window exists, move() places the content by the frame
    // margins known so far, and there are none until the window manager has
    // framed it: the native window is asked to place its frame instead.
    QWindow* native = window.windowHandle();
    if (native && native->handle() && native->frameMargins().isNull())
        native->setFramePosition(at);
}
