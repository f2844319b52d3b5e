#include "shell/ProgramFormats.h"

#include "shell/ProgramState.h"

#include <QLocale>

ProgramFormats& Formats()
{
    static ProgramFormats formats;
    return formats;
}

void ApplyLocaleFormats(QChar decimalSeparator)
{
    ProgramFormats& f = Formats();
    f = ProgramFormats{};
    f.DecimalSeparator = decimalSeparator;
    St().DateSep = u'.';
    St().TimeSep = u':';
    // Qt's own number texts (QLocale() without arguments) follow the C locale:
    // "." and no group separators, whatever the user's settings say.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}
