/*
 * Splits seconds into whole days and a clock remainder: 90061 gives one day and formats 3661 as
 * the time.
 */
#include "common/DurationSec.h"

#include "common/DateUtil.h"
#include "common/StrUtil.h"

QString FormatDurationSec(std::uint64_t seconds)
{
    const auto days = std::uint8_t(seconds / 86400);
    const QString hms = SecondsToHMS(std::uint32_t(seconds % 86400));
    return days > 0 ? PadLeft(u'0', QString::number(days), 2) + QStringLiteral("д.") + hms : QStringLiteral("    ") + hms;
}
