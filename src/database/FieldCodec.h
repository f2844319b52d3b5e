#pragma once
// Values of table fields: what the program writes and shows ("dd.MM.yyyy",
// "HH:mm:ss", number texts) against what the table file stores.  Dates and
// times are stored as sortable ISO texts so that range selections compare
// them right.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "database/TableSchema.h"

inline constexpr char IsoDateFormat[] = "yyyy-MM-dd";
inline constexpr char IsoTimeFormat[] = "HH:mm:ss";
inline constexpr char IsoDateTimeFormat[] = "yyyy-MM-ddTHH:mm:ss";

// The stored form of a value a user or the program gives as text.  The empty
// text stores nothing (null).  A text the field's type cannot take leaves
// `error` with the reason and gives an invalid variant.  Strings are cut to
// the field's size.  A time field also takes "24:00", the end of the day, and
// shows it as "24:00:00".
QVariant TextToStored(FieldType type, int size, const QString& text, QString* error);
// The same for a value that is already typed (a date-time, a number).
QVariant ValueToStored(FieldType type, int size, const QVariant& value, QString* error);

// The text a field shows: "dd.MM.yyyy" dates, "HH:mm:ss" times, date-times
// as "dd.MM.yyyy HH:mm:ss" or the date alone at midnight.
QString StoredToText(FieldType type, const QVariant& stored);

// The stored text of a date-time, for range bounds.
QString IsoDateTime(const QDateTime& dt);
