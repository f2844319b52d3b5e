#pragma once
// The program's own number, date and time formats.  The program sets them for
// itself only; the user's regional settings are never read back or changed.

#include <QChar>
#include <QString>

struct ProgramFormats {
    QChar DecimalSeparator = u'.';
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString LongTimeFormat = QStringLiteral("HH:mm:ss");
    QString ShortTimeFormat = QStringLiteral("HH:mm");
};

ProgramFormats& Formats();

// Sets the program's decimal separator to the one given and its date and time
// formats (with St().DateSep and St().TimeSep) to the program's fixed ones,
// and makes the C locale the process's default.  Nothing outside the running
// program is touched.
void ApplyLocaleFormats(QChar decimalSeparator);
