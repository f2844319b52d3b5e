/*
 * Expands the row list into a flat table of three entries per row, a one-form row repeating its
 * text, and reads rows from it.
 */
#include "telemech/TmSheetTexts.h"

#include "shell/Language.h"

#define TM_ROW_TEXT3(id, a, b, c) a, b, c,
#define TM_ROW_TEXT1(id, a) a, a, a,
const std::array<const char*, 3 * int(TmRow::Count)> TmSheetTexts = {TM_SHEET_ROWS(TM_ROW_TEXT3, TM_ROW_TEXT1)};
#undef TM_ROW_TEXT3
#undef TM_ROW_TEXT1

QString TmText(TmRow row) { return Tx(TmSheetTexts, 3 * int(row)); }

QStringList TmTexts(std::initializer_list<TmRow> rows)
{
    QStringList texts;
    for (TmRow r : rows)
        texts << TmText(r);
    return texts;
}
