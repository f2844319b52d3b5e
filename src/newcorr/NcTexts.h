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
    NeedPassword,   // no access level is open
    CoefError,      // a calibration coefficient came short; followed by its code
};

QString NcText(NcMsg msg);
// "Нет файла: " in every language.
inline const QString kNoFileText = QStringLiteral("Нет файла: ");
