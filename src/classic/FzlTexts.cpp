/*
 * Expands the row list into one flat text array and looks rows up in it.
 */
#include "classic/FzlTexts.h"

#include "shell/Language.h"

#define FZL_ROW_TEXT(id, a, b, c) a, b, c,
const std::array<const char*, 3 * int(FzlRow::Count)> FzlTexts = {FZL_ROWS(FZL_ROW_TEXT)};
#undef FZL_ROW_TEXT

QString FzlText(FzlRow row) { return Tx(FzlTexts, 3 * int(row)); }
