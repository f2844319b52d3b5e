#pragma once
// Decimal texts as whole thousandths, the way the devices count volumes.

#include <QString>

// Digits with three implied decimals: "12.5" -> "12500", "7" -> "7000",
// "" -> "000"; a comma separates as a point does, a fourth decimal is cut.
QString DecimalTextToThousandths(const QString& text);
