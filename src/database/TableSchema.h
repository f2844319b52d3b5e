#pragma once
// Table structure files Work/Bd_*.txt: one field per non-empty line in
// fixed columns (1-4 free, 5-24 name, 25-26 type field, 27-28 size).  Field n
// of a table kind is the n-th field line of its file; every reader and writer
// addresses fields that way.

#include <QString>
#include <cstdint>

// Type codes of the structure files.
enum class FieldType { None, AutoInc, Integer, Float, Currency, String, Date, Time, DateTime };

struct FieldDesc {
    QString name;        // blanks removed, at most 20 characters
    QString typeField;   // the type column with blanks removed (up to 2 characters)
    std::uint8_t size = 0;
};

// The field type a description creates: the second character of the type
// field, None when there is none or it is no known code.
FieldType DescType(const FieldDesc& d);
bool IsRequiredType(FieldType t);

// The loaded description of field n (1-based) of a kind; an empty one
// outside the loaded range.  Kinds 19 and 20 share one list.
const FieldDesc& FieldOf(int kind, int n);
QString FieldName(int kind, int n);
FieldType FieldTypeOf(int kind, int n);
// Number of field lines loaded for the kind.
int LoadedFieldCount(int kind);
// Field number (1-based) of a name, 0 when the kind has none by that name.
int FieldIndexOf(int kind, const QString& name);

// Loads one structure file of a main kind (mask 0x1..0x2000) into that
// kind's descriptions; false after the error box.  `count` is the most field
// lines the file may hold.
bool LoadTableSchema(std::uint32_t mask, int count, const QString& fileName);
// The same for the old-format and split-alarm kinds (masks 0x4000..0x400000).
bool LoadNewCorSchema(std::uint32_t mask, int count, const QString& fileName);

// Loads every structure file in the start-up order; any failure clears
// DBEnabled, and every file is loaded even after a failure.
void CheckTableStructures();

// Writes the structure files shipped with the program into Work/ where
// they are missing; a file already there is kept as it is.
void InstallStructureFiles();

// Forgets every loaded description (tests).
void ClearTableSchemas();
