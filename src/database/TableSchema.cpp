/*
 * Reads the structure files into one list of field descriptions per table kind and answers
 * questions about field n of a kind from these lists. The files are read from the program's Work
 * folder, so InstallStructureFiles has to run before CheckTableStructures wherever a file may
 * still be missing. The lists are shared by the whole program and have no lock. Until a kind is
 * loaded its field count is 0 and its fields come back as empty descriptions.
 */
#include "database/TableSchema.h"

#include "common/TextFile.h"
#include "database/TableKinds.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <vector>

// The shipped files live in a static library, whose resource initialiser the
// linker would drop without this call.
static void InitShippedFiles() { Q_INIT_RESOURCE(database); }

namespace {

using FieldList = std::vector<FieldDesc>;
// Index by kind; kind 20 reads the list of kind 19.
std::array<FieldList, TableKindCount + 1> g_fields;

// Kinds 19 and 20 name the same structure file, so the slot of kind 20 stays empty and its
// requests go to 19.
int ListIndex(int kind) { return kind == Kind::AlarmH ? Kind::AlarmD : kind; }

FieldList* ListOf(int kind)
{
    if (kind < 1 || kind > TableKindCount)
        return nullptr;
    // The index is the kind number itself; slot 0 is unused, which is why the array has one slot
    // more than there are kinds.
    return &g_fields[static_cast<std::size_t>(ListIndex(kind))];
}

// Only a mask with exactly one kind's bit matches: 0x4 gives 3, while 0 or 0x6 gives 0, for which
// ListOf has no list.
int KindOfMask(std::uint32_t mask)
{
    for (int k = 1; k <= TableKindCount; ++k)
        if (mask == KindMask(k))
            return k;
    return 0;
}

// Columns count from 1 and both ends belong to the range: 25 to 26 becomes mid(24, 2). On a
// shorter line mid gives what is left or nothing, so the checks see an empty text.
QString Column(const QString& line, int from, int to)
{
    return QString(line.mid(from - 1, to - from + 1)).remove(u' ');
}

// Names go into selections as quoted identifiers; letters, digits and "_"
// keep every name of the shipped files and leave nothing to escape.
bool IsSafeName(const QString& name)
{
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != u'_')
            return false;
    return true;
}

bool LoadSchemaFile(std::uint32_t mask, int count, const QString& fileName)
{
    FieldList* list = ListOf(KindOfMask(mask));
    const auto lines = ReadTextLines(St().ExeDir + fileName);
    // An unreadable file and a mask that fits no kind end in the same error box.
    if (!lines || !list) {
        ErrorBox(QStringLiteral("ОШИБКА !!! ОТКРЫТИЯ ФАЙЛА : ") + fileName);
        return false;
    }
    int n = 1;
    for (const QString& line : *lines) {
        // n is the number of the next field. Once `count` fields are read, any further line fails
        // the file, even an empty one, as blank lines are skipped only while ok holds.
        bool ok = n <= count;
        if (ok && line.isEmpty())
            continue;
        FieldDesc d;
        if (ok) {
            d.name = Column(line, 5, 24);
            d.typeField = Column(line, 25, 26);
            const QString size = Column(line, 27, 28);
            bool isNum = false;
            const uint v = size.toUInt(&isNum);
            ok = isNum && IsSafeName(d.name);
            // The size column is two characters wide, so the number is at most 99 and fits the
            // byte.
            d.size = static_cast<std::uint8_t>(v);
        }
        if (!ok) {
            ErrorBox(QStringLiteral("ОШИБКА !!! ФОРМАТА ФАЙЛА : ") + fileName);
            // Fields stored before the failing line stay in the list, so a loaded count above 0
            // does not prove a good load.
            return false;
        }
        // The list grows line by line, so after a first load its size is the number of field lines
        // read. A file with fewer than `count` fields is accepted.
        if (list->size() < static_cast<std::size_t>(n))
            list->resize(static_cast<std::size_t>(n));
        (*list)[static_cast<std::size_t>(n - 1)] = d;
        ++n;
    }
    return true;
}

const FieldDesc& EmptyDesc()
{
    static const FieldDesc empty;
    return empty;
}

}   // namespace

FieldType DescType(const FieldDesc& d)
{
    // Blanks are already removed, so a type column of " N" arrives as "N" and counts as no type.
    if (d.typeField.size() < 2)
        return FieldType::None;
    switch (d.typeField.at(1).unicode()) {
    case u'+': return FieldType::AutoInc;
    case u'N': return FieldType::Integer;
    case u'F': return FieldType::Float;
    case u'C': return FieldType::Currency;
    case u'A': return FieldType::String;
    case u'D': return FieldType::Date;
    case u'T': return FieldType::Time;
    case u'@': return FieldType::DateTime;
    default: return FieldType::None;
    }
}

bool IsRequiredType(FieldType t)
{
    return t == FieldType::AutoInc || t == FieldType::Integer || t == FieldType::Float
        || t == FieldType::Currency;
}

// The reference points into the kind's list, so it must not be kept across a later load or
// ClearTableSchemas.
const FieldDesc& FieldOf(int kind, int n)
{
    const FieldList* list = ListOf(kind);
    if (!list || n < 1 || n > static_cast<int>(list->size()))
        return EmptyDesc();
    return (*list)[static_cast<std::size_t>(n - 1)];
}

QString FieldName(int kind, int n) { return FieldOf(kind, n).name; }
FieldType FieldTypeOf(int kind, int n) { return DescType(FieldOf(kind, n)); }

int LoadedFieldCount(int kind)
{
    const FieldList* list = ListOf(kind);
    return list ? static_cast<int>(list->size()) : 0;
}

int FieldIndexOf(int kind, const QString& name)
{
    const int count = LoadedFieldCount(kind);
    for (int n = 1; n <= count; ++n)
        if (FieldName(kind, n).compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return 0;
}

bool LoadTableSchema(std::uint32_t mask, int count, const QString& fileName)
{
    return LoadSchemaFile(mask, count, fileName);
}

bool LoadNewCorSchema(std::uint32_t mask, int count, const QString& fileName)
{
    return LoadSchemaFile(mask, count, fileName);
}

void CheckTableStructures()
{
    static constexpr int kMainOrder[] = {Kind::Zept, Kind::Mon, Kind::Hour, Kind::Day, Kind::Alarm,
                                         Kind::Oper, Kind::Chang, Kind::Special, Kind::Meas, Kind::Gas,
                                         Kind::BookQ, Kind::Join, Kind::Ed, Kind::Em};
    // AlarmH is absent because loading AlarmD fills the list that both use.
    static constexpr int kNewCorOrder[] = {Kind::OldHour, Kind::OldDay, Kind::OldMon, Kind::OldChang,
                                           Kind::AlarmD, Kind::OldOper, Kind::OldSpec, Kind::OldMeas};
    bool ok = true;
    for (int k : kMainOrder) {
        const TableKind* info = KindInfo(k);
        // The load stands to the left of &&, so it runs even when ok is already false; swapped,
        // the first failure would skip the remaining files.
        ok = LoadTableSchema(KindMask(k), info->fieldCount, QString::fromLatin1(info->schemaFile)) && ok;
    }
    for (int k : kNewCorOrder) {
        const TableKind* info = KindInfo(k);
        ok = LoadNewCorSchema(KindMask(k), info->fieldCount, QString::fromLatin1(info->schemaFile)) && ok;
    }
    if (!ok)
        St().DBEnabled = false;
}

void InstallStructureFiles()
{
    InitShippedFiles();
    const QDir shipped(QStringLiteral(":/Work"));
    const QString target = St().ExeDir + QStringLiteral("Work/");
    QDir().mkpath(target);
    for (const QString& name : shipped.entryList(QDir::Files)) {
        const QString dest = target + name;
        if (QFileInfo::exists(dest))
            continue;
        // Qt gives a file copied out of the resources read-only rights, so the owner's write right
        // is added afterwards.
        if (QFile::copy(shipped.filePath(name), dest))
            QFile::setPermissions(dest, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                            | QFile::ReadOther);
    }
}

void ClearTableSchemas()
{
    for (auto& list : g_fields)
        list.clear();
}
