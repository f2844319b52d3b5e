/*
 * Expands the row list into one flat text array and looks up a row's text.
 */
#include "classic/Qvu16Texts.h"

#include "shell/Language.h"

#define QVU16_ROW_TEXT(id, a, b, c) a, b, c,
const std::array<const char*, 3 * int(Qvu16Row::Count)> Qvu16Texts = {QVU16_ROWS(QVU16_ROW_TEXT)};
#undef QVU16_ROW_TEXT

QString QvuText(Qvu16Row row) { return Tx(Qvu16Texts, 3 * int(row)); }
