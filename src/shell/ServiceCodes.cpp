/*
 * Turns a typed password into an option mode by the line its code stands on in the codes file. The
 * file is consulted on each call, so an edited code counts without a restart.
 */
#include "shell/ServiceCodes.h"

#include "common/TextFile.h"
#include "shell/ProgramState.h"

#include <QFileInfo>
#include <array>

QStringList LoadServiceCodes()
{
    const QString path = ProgramPath(ServiceCodesFile);
    if (!QFileInfo::exists(path)) {
        WriteTextLines(path, DeliveredServiceCodes);
        return DeliveredServiceCodes;
    }
    // When the read gives no value, the empty list leaves ServiceModeFor no code to match, and it
    // answers 0.
    return ReadTextLines(path).value_or(QStringList{});
}

std::uint8_t ServiceModeFor(const QString& password)
{
    static constexpr std::array<std::uint8_t, 2> modes = {1, 5};
    const QStringList codes = LoadServiceCodes();
    for (std::size_t i = 0; i < modes.size() && qsizetype(i) < codes.size(); ++i) {
        const QString code = codes[qsizetype(i)].trimmed();
        if (!code.isEmpty() && password == code)
            return modes[i];
    }
    return 0;
}
