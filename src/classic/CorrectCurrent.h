#pragma once
// The short command replies that the corrector window shows at once: the
// identification text, the device clock, the current values and the supply
// block, by the read task in progress (ReadItem).

#include <QString>

// Decodes RxData into the window's fields by ReadItem (12 identification,
// 14 clock, 15 current values, 16 supply); any other task leaves the window
// alone.  Task 12 raises ParViewFromRead, task 15 ReadDone.
void DecodeCurrentReply();

// Model letter and three firmware characters: the four characters from
// position 12 of the identification text (fewer when it is shorter).
QString IdentVersion(const QString& identText);
