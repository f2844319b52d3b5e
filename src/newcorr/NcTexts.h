#pragma once
// Texts of the newer-corrector folder in the three languages.

#include <QString>

enum class NcMsg {
    WritePageNoFile,
    ReadPageNoFile,
    ReadStateNoFile,
    FileCreateError,   // followed by the path
    FileOpenError,     // followed by the path
    NoCorrectorSelected,
    FileError,
    MeterDivider,   // between the meter output kind and its divider
};

QString NcText(NcMsg msg);
// "Нет файла: " in every language.
inline const QString kNoFileText = QStringLiteral("Нет файла: ");
