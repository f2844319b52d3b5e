#pragma once
// Registers what the telemechanics folder supplies to the corrector window,
// the newer-corrector decoders, the link settings and the configurator.  The
// program block calls it once at start-up, after the newer-corrector hooks,
// with its launcher registry, which takes the folder's windows by name.

#include <QString>
#include <QVariant>
#include <functional>

using TmLauncherSetter = std::function<void(const QString& name, std::function<void(const QVariant&)> launcher)>;
void RegisterTelemechHooks(const TmLauncherSetter& setLauncher = {});
