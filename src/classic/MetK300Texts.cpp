/*
 * Flattens the row list into one array, three texts per row, and looks them up.
 */
#include "classic/MetK300Texts.h"

#include "shell/Language.h"

#define MET_K300_ROW_TEXT(id, a, b, c) a, b, c,
const std::array<const char*, 3 * int(MetK300Row::Count)> MetK300Texts = {MET_K300_ROWS(MET_K300_ROW_TEXT)};
#undef MET_K300_ROW_TEXT

QString K300Text(MetK300Row row) { return Tx(MetK300Texts, 3 * int(row)); }
