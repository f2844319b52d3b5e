/*
 * Checks, reads, changes and deletes gas records for the gas editor. The snapshot and the shown
 * texts are shared statics: the editor fills both, and WriteChangedGasFields writes the slots in
 * which they differ. Slot numbers serve three purposes at once: array index, offset from the first
 * gas field and, for the numbers, parameter number.
 */
#include "database/EdGasRecord.h"

#include "classic/ParamTable.h"
#include "common/NumConv.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
constexpr int GasTextMax = 32;
}

TColor CheckGasValue(const QString& text, int slot)
{
    // Slots 1..3 are the parameters 1..3.
    if (slot < GasSlot::Density || slot > GasSlot::N2)
        return TColor::clWindowText;
    return CheckFloatParam(text, slot);
}

bool GasValuesValid(const GasTexts& texts)
{
    if (texts[GasSlot::Name].trimmed().isEmpty())
        return false;
    // Only the window-text verdict passes; text that is not a number fails just like one out of
    // range.
    for (int slot : {GasSlot::Density, GasSlot::CO2, GasSlot::N2})
        if (CheckGasValue(texts[static_cast<std::size_t>(slot)], slot) != TColor::clWindowText)
            return false;
    return true;
}

GasTexts ReadGasTexts()
{
    GasTexts texts;
    for (int k = 0; k < 4; ++k)
        texts[static_cast<std::size_t>(k)] = ReadTableField(Kind::Gas, GasFirstField + k).left(GasTextMax);
    return texts;
}

GasTexts& EdGasSnapshot()
{
    static GasTexts snapshot;
    return snapshot;
}

GasTexts& EdGasShown()
{
    static GasTexts shown;
    return shown;
}

void WriteChangedGasFields()
{
    const QString name = Db().EdGasName;
    const GasTexts shown = EdGasShown();
    const GasTexts& snapshot = EdGasSnapshot();
    // Every write finds the record by its old name, so the name goes last.
    for (int slot : {GasSlot::Density, GasSlot::CO2, GasSlot::N2, GasSlot::Name}) {
        const auto i = static_cast<std::size_t>(slot);
        // Compares the first 32 characters, the length the snapshot keeps, but passes on the whole
        // text.
        if (shown[i].left(GasTextMax) != snapshot[i])
            WriteGasField(name, shown[i], GasFirstField + slot);
    }
}

bool GasNameTaken(const QString& name)
{
    // The key is saved first because reopening the query loses the cursor's place. Key 0 means
    // there was no current record to return to.
    const qint64 key = StrToInt64Def0(ReadTableField(Kind::Gas, 1));
    const bool taken = IsGasInDb(name);
    OpenGasQuery();
    if (key != 0)
        SeekRecordKey(Kind::Gas, key);
    return taken;
}

bool DeleteGasRecord(const QString& name)
{
    // The name "0" marks the placeholder record and is refused before the table is bound.
    if (name == QLatin1String("0") || !BindGasTable())
        return false;
    const QString field = QuotedField(Kind::Gas, GasFirstField);
    return DeleteFirstRecord(Kind::Gas, QStringLiteral("%1 = ? AND %1 <> ?").arg(field),
                             {name, QStringLiteral("0")});
}
