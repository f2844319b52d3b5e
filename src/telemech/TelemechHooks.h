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

// Each group of windows registers its own launchers and hooks.
void RegisterTmSetupHooks(const TmLauncherSetter& setLauncher);      // sensor dialog and its files
void RegisterTmEditHooks(const TmLauncherSetter& setLauncher);       // row editors of the sensor dialog
void RegisterTmWriteHooks(const TmLauncherSetter& setLauncher);      // parameter auto-write and its view
void RegisterControllerHooks(const TmLauncherSetter& setLauncher);   // controller exchange engine
void RegisterControllerWindowHooks(const TmLauncherSetter& setLauncher);   // controller window and parameters
