// What the database benchmarks share: one program folder per process with
// the table structures in place and a registered classic corrector.
#pragma once
#include <QString>

namespace bench {

// The registered corrector's identifier.
inline const QString kCorrectorId = QStringLiteral("123456");

// The program folder (made once per process), with its path.
QString ProgramFolder();

}   // namespace bench
