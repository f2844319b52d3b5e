/*
 * Expands the row list into a flat string table and looks texts up in it by row id.
 */
#include "telemech/SornTmCTexts.h"

#include "shell/Language.h"

#define YMC_ROW_TEXT3(id, a, b, c) a, b, c,
// Repeats the single form three times, so each row keeps the same width of three entries.
#define YMC_ROW_TEXT1(id, a) a, a, a,
const std::array<const char*, 3 * int(YmcRow::Count)> YmcTexts = {YMC_TEXT_ROWS(YMC_ROW_TEXT3, YMC_ROW_TEXT1)};
#undef YMC_ROW_TEXT3
#undef YMC_ROW_TEXT1

QString YmcText(YmcRow row) { return Tx(YmcTexts, 3 * int(row)); }

QStringList SensorRowTitles()
{
    QStringList titles;
    // The loop needs RowNumber to RowGas to stay unbroken and in display order.
    for (int r = int(YmcRow::RowNumber); r <= int(YmcRow::RowGas); ++r)
        titles << YmcText(YmcRow(r));
    return titles;
}
