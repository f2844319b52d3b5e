// What the database benchmarks share: one program folder per process with
// the table structures in place and a registered classic corrector.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "database/DbStore.h"

namespace bench {

// The registered corrector's identifier.
inline const QString kCorrectorId = QStringLiteral("123456");

// The program folder (made once per process), with its path.
QString ProgramFolder();

QString DayText(const QDate& d);

// The program folder, Russian reports with two volume decimals, and a
// classic corrector with contract hour 10:00 and contract day 1.
void PrepareReportCorrector();

// An archive record of the corrector `id`: fields from 7 on, the date-time
// field (date and time of the first two cells) and the pressure unit.
RecordValues ArchiveRecord(const QString& id, int kind, const QStringList& cells, int stampField, int unitField);

}   // namespace bench
