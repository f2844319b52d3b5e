#pragma once
// The 10-byte change record of the interventions archive (passed as 20
// hexadecimal digits) turned into the texts of the interventions grid: who made
// the change, the parameter's name, the old and the new value.

#include <QString>
#include <cstdint>

// Fills ChangeParamName, ChangeOldText and ChangeNewText of the classic state.
void DecodeChangeRecord(const QString& hexText);

QString ChangeSourceText(const QString& hexText);
std::uint8_t ChangeRecordParam(const QString& hexText);
std::uint8_t ChangeRecordKind(const QString& hexText);
QString PrintableText(const QString& text);
