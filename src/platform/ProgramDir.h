#pragma once
#include <QString>

// The program folder: $SORN_HOME when set, else the executable's folder.
// Always ends with "/".
QString ResolveProgramDir();
