/*
 * Decides which read tasks are wanted and turns the current one into a request to the device.
 * SelectReadTasks marks tasks in the shared ReadTaskPending list, FirstPendingTask finds the
 * lowest marked number, and StartReadTask sends what the task in ReadItem needs. Tasks count from
 * 1 while the lists are indexed from 0, hence the `task - 1` throughout.
 */
#include "classic/ReadTasks.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicArchive.h"
#include "classic/ClassicArchiveDecoder.h"
#include "classic/ClassicState.h"
#include "classic/CorrectCurrent.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/ParamMemory.h"
#include "classic/SelectiveRead.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

namespace {
struct TaskInfo {
    int item;
    const char* title;
};
constexpr TaskInfo kTitles[] = {
    {1, "ЧТЕНИЕ ПАРАМЕТРОВ"}, {3, "ЧАСОВОЙ АРХИВ"}, {4, "СУТОЧНЫЙ АРХИВ"},
    {5, "МЕСЯЧНЫЙ АРХИВ"}, {6, "АВАРИЙНЫЙ АРХИВ"}, {7, "АРХИВ ВМЕШАТЕЛЬСТВ"},
    {8, "СОСТОЯНИЕ АВАРИИ"}, {9, "ОПЕРАТИВНЫЙ АРХИВ"}, {10, "СЛУЖЕБНЫЙ АРХИВ"},
    {11, "ТЕКУЩИЙ ЧАС"}, {12, "ЧТЕНИЕ ВЕРСИИ ПО"}, {14, "ЧТЕНИЕ ЧАСОВ"},
    {15, "ДАВЛЕНИЕ"}, {16, "НАПРЯЖЕНИЕ"}, {ReadAllRequest, "ЧИТАТЬ ВСЕ"},
    {SelectiveRequest, "ВЫБОРОЧНОЕ ЧТЕНИЕ"},
};

// Command blocks: command and length.
struct CommandTask {
    int task;
    std::uint8_t command;
    std::uint8_t count;
};
// Tasks answered by one command block instead of archive pages. Both TaskHasRequest and
// StartReadTask go by this table, so a new entry takes effect in both.
constexpr CommandTask kCommands[] = {{12, 0, 48}, {14, 1, 32}, {15, 3, 46}, {16, 4, 32}};

// Numbers outside the list, such as the request kinds for everything or a selection, are dropped
// silently.
void mark(int task)
{
    if (task >= 1 && task <= ReadTaskCount)
        St().ReadTaskPending[task - 1] = 1;
}

// The decoder is prepared first, because it works out the page, count and remaining blocks of the
// request. The remaining blocks are returned as the gauge's maximum.
int startArchive(ClassicArchive archive)
{
    PrepareArchiveDecoder();
    const ClassicReadRequest r = ClassicDecoder().StartArchiveRead(archive, Cls().ServicePagesMore);
    St().ReadItem = r.task;
    SendReadRequest({.kind = r.kind, .start = r.page, .count = r.count, .retries = St().Retries,
                     .blocksLeft = r.blocksLeft});
    return r.blocksLeft;
}

} // namespace

QString ReadTaskTitle(int item)
{
    for (const TaskInfo& t : kTitles)
        if (t.item == item)
            return QString::fromUtf8(t.title);
    return {};
}

// Has to agree with StartReadTask: a task refused here is completed at once and nothing is sent
// for it.
bool TaskHasRequest(int task)
{
    if (task == ParamTask || ArchiveByTask(task))
        return true;
    for (const CommandTask& c : kCommands)
        if (c.task == task)
            return true;
    return false;
}

// Forgets what has been read as well as what is waiting.
void ClearPendingReadTasks()
{
    St().ReadTaskPending.fill(0);
    St().ReadItemFlags.fill(0);
}

// A single task clears earlier marks and brings the parameters along; the other two kinds add to
// the marks already set.
void SelectReadTasks(int kind)
{
    ProgramState& st = St();
    st.ReadItem = std::uint8_t(kind);
    if (kind == ReadAllRequest) {
        mark(ParamTask);   // the parameters box is hidden and always ticked
        const auto& choices = LinkCfg().ReadAllChoices;
        // The settings and ReadAllChoiceTasks are matched by position, so they must keep the same
        // order.
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i])
                mark(ReadAllChoiceTasks[i]);
    } else if (kind == SelectiveRequest) {
        for (int t : {1, 3, 4, 5, 6, 7})
            mark(t);
    } else {
        ClearPendingReadTasks();
        mark(kind);
        mark(ParamTask);
    }
}

int FirstPendingTask()
{
    // In a selective read the hook runs before the scan, so a mark it changes counts in this same
    // call.
    if (St().SelectiveRead)
        CallHook(CorrHook().selectiveNextPage);
    for (int t = 1; t <= ReadTaskCount; ++t)
        if (St().ReadTaskPending[t - 1])
            return t;
    return 0;
}

// Returns the gauge's maximum, or -1 when the gauge is to stay as it is.
int StartReadTask()
{
    ProgramState& st = St();
    const int task = st.ReadItem;
    if (task == ParamTask) {
        st.ParBlockLen = 0;
        RequestParamBlock();
        return 3;
    }
    for (const CommandTask& c : kCommands)
        if (c.task == task) {
            SendReadRequest({.kind = ReqKind::Command, .start = c.command, .count = c.count,
                             .retries = st.Retries});
            return -1;
        }
    // Only the hourly (3) and daily (4) archives are read by selected pages. Without the hook they
    // fall through to the ordinary archive read below.
    if (st.SelectiveRead && (task == 3 || task == 4) && CorrHook().requestSelectivePage) {
        CorrHook().requestSelectivePage(task);
        return -1;
    }
    if (const auto archive = ArchiveByTask(task))
        return startArchive(*archive);
    return -1;
}

// The mark must go, or FirstPendingTask would return the same task again and the chain would not
// end.
void CompleteTaskAtOnce()
{
    const int item = St().ReadItem;
    if (item >= 1 && item <= ReadTaskCount) {
        St().ReadTaskPending[item - 1] = 0;
        St().ReadItemFlags[item - 1] = 1;
    }
}

// The hooks capture nothing and read the program state when called, so a later change of IsNewCor
// is respected.
void RegisterReadTaskHooks()
{
    LinkHooks& l = LinkHook();
    l.CurrentValueReply = [] { DecodeCurrentReply(); };
    l.DecodeArchivePage = DecodeArchivePage;
    l.ClearArchiveGrids = [] { CorrectGrids().ClearArchiveGrids(St().IsNewCor); };
    RegisterSelectiveReadHooks();
    ShellHooks& h = Hooks();
    h.SetArchiveGridHeaders = [] { CorrectGrids().SetArchiveGridHeaders(); };
    h.ClearReadTasks = [] {
        ClearReadTasks();
        St().ReadTaskStopped = false;
    };
}

// Sets flags from what the grids hold, and clears none. A grid counts as filled from its third row
// on: an hourly grid of 3 rows sets element 2, one of 2 rows changes nothing.
void MarkFilledArchives()
{
    static constexpr std::pair<ArchiveKind, int> kItems[] = {
        {ArchiveKind::Hourly, 3},        {ArchiveKind::Daily, 4},     {ArchiveKind::Monthly, 5},
        {ArchiveKind::Alarm, 6},         {ArchiveKind::Interventions, 7},
        {ArchiveKind::Operative, 9},     {ArchiveKind::Service, 10},
    };
    for (const auto& [kind, item] : kItems)
        if (CorrectGrids().grid(kind).rowCount() > 2)
            St().ReadItemFlags[static_cast<std::size_t>(item - 1)] = 1;
}
