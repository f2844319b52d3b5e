/*
 * Looks up the archive memory map and builds page requests from it. A full read starts with
 * FullReadRequest and steps through NextPageRequest until no pages are left; FullReadPlan runs the
 * same steps in advance.
 */
#include "classic/ClassicArchive.h"

const ClassicArchiveArea& ArchiveArea(ClassicArchive archive)
{
    // Indexes by the enum value, so the rows of ClassicMemoryMap must stay in enum order.
    return ClassicMemoryMap[static_cast<std::size_t>(archive)];
}

std::optional<ClassicArchive> ArchiveByTask(int task)
{
    for (const ClassicArchiveArea& a : ClassicMemoryMap)
        if (a.task == task)
            return a.archive;
    return std::nullopt;
}

std::optional<ClassicArchive> ArchiveOfReply(std::uint8_t kind, int task)
{
    // Both task and kind must fit: task 3 with kind 0x21 gives no archive.
    const auto archive = ArchiveByTask(task);
    if (archive && ArchiveArea(*archive).kind == kind)
        return archive;
    return std::nullopt;
}

ClassicReadRequest FullReadRequest(ClassicArchive archive, std::uint8_t servicePagesMore)
{
    const ClassicArchiveArea& a = ArchiveArea(archive);
    return {a.kind, a.firstPage, WholePageCount,
            archive == ClassicArchive::Service ? servicePagesMore : a.furtherPages, a.task};
}

ClassicReadRequest NextPageRequest(const ClassicReadRequest& request)
{
    ClassicReadRequest next = request;
    next.page = static_cast<std::uint8_t>(request.page + 1);
    // Stops at 0, as an unsigned count would otherwise wrap to a huge one.
    next.blocksLeft = request.blocksLeft ? request.blocksLeft - 1 : 0;
    return next;
}

std::vector<ClassicReadRequest> FullReadPlan(ClassicArchive archive, std::uint8_t servicePagesMore)
{
    ClassicReadRequest r = FullReadRequest(archive, servicePagesMore);
    // The first page counts extra: monthly has 7 further pages, so the plan holds 8, pages 224 to
    // 231.
    std::vector<ClassicReadRequest> plan{r};
    while (r.blocksLeft > 0) {
        r = NextPageRequest(r);
        plan.push_back(r);
    }
    return plan;
}

ClassicReadRequest OnePageRequest(ClassicArchive archive, std::uint8_t page)
{
    const ClassicArchiveArea& a = ArchiveArea(archive);
    return {a.kind, page, WholePageCount, 0, a.task};
}

std::uint16_t ClassicPageCursors::cursorOf(ClassicArchive archive) const
{
    switch (archive) {
    case ClassicArchive::Alarm: return AlarmPageCursor;
    case ClassicArchive::Hourly: return HourPageCursor;
    case ClassicArchive::Operative: return OperativePageCursor;
    case ClassicArchive::Interventions: return InterventionPageCursor;
    case ClassicArchive::Daily: return DayPageCursor;
    case ClassicArchive::Monthly: return MonthPageCursor;
    case ClassicArchive::Service: return ServicePageCursor;
    }
    // Reached only by a value outside the enum.
    return 0;
}
