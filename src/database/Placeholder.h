#pragma once
// The placeholder record that every table holds from its creation on: its
// identifying field "0" (the journal's "--"), so that every selection, which
// skips it, finds a new table empty.

#include <QVariant>

// The value of field n of a kind's placeholder (a text, or a date-time).
QVariant PlaceholderValue(int kind, int n);
