#pragma once
#include <QString>

// The program folder: $SORN_HOME when set, else the executable's folder.
// Always ends with "/".
QString ResolveProgramDir();

// The program file as it was started: absolute, a link kept as the link, so
// that an edition installed as a link under its own name stays that edition
// (its name chooses the edition; autostart must start it by that name).
QString StartedProgramPath();
