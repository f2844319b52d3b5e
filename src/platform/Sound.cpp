/*
 * Starts and stops one looping sound, through an installed backend or else through Qt.
 */
#include "platform/Sound.h"

#include <QApplication>
#include <QFileInfo>
#ifdef SORN_HAVE_MULTIMEDIA
#include <QSoundEffect>
#include <QUrl>
#endif

namespace {

SoundBackend g_backend;

#ifdef SORN_HAVE_MULTIMEDIA
QSoundEffect* effect()
{
    // Made on first use and owned by qApp, so the application object must exist before the first
    // call.
    static QSoundEffect* e = new QSoundEffect(qApp);
    return e;
}
#endif

void platformPlayLoop(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
#ifdef SORN_HAVE_MULTIMEDIA
    QSoundEffect* e = effect();
    e->stop();
    e->setSource(QUrl::fromLocalFile(path));
    e->setLoopCount(QSoundEffect::Infinite);
    e->play();
#else
    QApplication::beep();
#endif
}

void platformStop()
{
#ifdef SORN_HAVE_MULTIMEDIA
    effect()->stop();
#endif
}

} // namespace

SoundBackend SetSoundBackend(SoundBackend backend)
{
    // After the swap the parameter holds the previous backend, which is returned.
    std::swap(g_backend, backend);
    return backend;
}

void PlaySoundLoop(const QString& path)
{
    // Each function is tested by itself: a backend without playLoop still uses its own stop.
    if (g_backend.playLoop)
        g_backend.playLoop(path);
    else
        platformPlayLoop(path);
}

void StopSound()
{
    if (g_backend.stop)
        g_backend.stop();
    else
        platformStop();
}
