/*
 * Keeps the sixteen polling texts of a corrector's directory record and moves them between the
 * directory table, the snapshot in Db() and the texts shown at save. The function-local statics
 * hold one shared copy each, so a caller must fill DirPollRec or EdCorShown before another
 * function reads it. A save compares shown texts with the snapshot field by field; a first
 * registration adds the record and binds its tables before the waiting read is started again.
 */
#include "database/EdCorBDRecord.h"

#include "classic/ClassicSeams.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

namespace {
constexpr int AddressField = 8;
}

const QStringList& ConnectionKinds()
{
    static const QStringList kinds = {QStringLiteral("нет связи"), QStringLiteral("прямое соединение"),
                                      PhoneConnection};
    return kinds;
}

bool IsConnectionKindValid(const QString& text) { return ConnectionKinds().contains(text); }

QString BuildTaskMask(const TaskBoxes& boxes)
{
    QString mask;
    for (bool on : boxes)
        mask += on ? u'1' : u'0';
    return mask;
}

void ApplyTaskMask(const QString& mask, TaskBoxes& boxes)
{
    // The shorter length wins: a 5-character mask sets boxes 0..4 only, and of a 15-character mask
    // the last three are ignored. Any character but "1" unticks its box.
    const int n = std::min<int>(mask.size(), TaskMaskLength);
    for (int k = 0; k < n; ++k)
        boxes[static_cast<std::size_t>(k)] = mask.at(k) == u'1';
}

QString PollSlotText(const QString& text) { return text.left(PollTextMax); }

PollTexts ReadPollTexts()
{
    PollTexts texts;
    for (int k = 0; k < PollFieldCount; ++k)
        texts[static_cast<std::size_t>(k)] = PollSlotText(ReadTableField(Kind::Zept, PollFirstField + k));
    return texts;
}

PollTexts& DirPollRec()
{
    static PollTexts rec;
    return rec;
}

void LoadDirPollRec()
{
    // The mask keeps the low byte, so a field holding 257 gives address 1.
    St().CorAddr = static_cast<std::uint8_t>(StrToInt64Def0(ReadTableField(Kind::Zept, AddressField)) & 0xFF);
    DirPollRec() = ReadPollTexts();
}

PollTexts& EdCorShown()
{
    static PollTexts shown;
    return shown;
}

void WriteChangedDirectoryFields()
{
    const QString id = Db().EdCorIdentif;
    const PollTexts shown = EdCorShown();
    for (int k = 0; k < PollFieldCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The comparison uses the cut text because the snapshot's slots are cut as well; a
        // 40-character text whose first 32 characters equal the snapshot counts as unchanged.
        if (PollSlotText(shown[i]) == Db().EdCorSnapshot[i])
            continue;
        WriteDirectoryField(id, k == PollSlot::Owner ? PollSlotText(shown[i]) : shown[i], PollFirstField + k);
    }
}

QString RegisterCorrector()
{
    if (!AddDirectoryRecord())
        return {};
    const QString id = CurrentCorrectorId();
    if (id.isEmpty())
        return {};
    // The identifier comes from the record just added, so the tables can be bound only after it is
    // known.
    for (auto bind : {BindPollBookTable, BindHourTable, BindDayTable, BindMonTable, BindAlarmTable,
                      BindChangTable, BindOperTable, BindSpecTable, BindMeasTable, BindEdTable, BindEmTable})
        bind(id);
    // The last records are read before CloseAllTables ends the work on the new tables.
    ReadLastRecords();
    CloseAllTables();
    return id;
}

void StartRegisteredWrite()
{
    const std::uint8_t kind = St().DataSourceKind;
    // The hand-over that found the corrector unknown used up the poll's mark;
    // the read it names is still waiting to be stored.
    if (kind == 1 || kind == 2)
        St().PollDataRead = true;
    StartDbWrite(kind);
}

void DetectPageFileDevice()
{
    const ClassicSeams& cs = ClassicSeam();
    if (!cs.detectPageFileDevice)
        return;
    const QString serial = cs.passportSerialText ? cs.passportSerialText() : QString();
    cs.detectPageFileDevice(DeviceFilePrefix() + PadLeft(u'0', serial, 6));
}

EdCorHooks& EdCorHook()
{
    static EdCorHooks hooks;
    return hooks;
}
