#include "telemech/CurMetTm.h"

#include "link/ModuleTexts.h"
#include "shell/Language.h"
#include "telemech/TmMeasure.h"
#include "telemech/TmSheetTexts.h"

#include <array>

namespace {
// Triples: Ukrainian, Russian, English.
// clang-format off
constexpr std::array<const char*, 3> kCaption = {
    "Читання поточних вимірів ТМ ГРС", "Чтение текущих замеров ТМ ГРС", "Reading current measurements of TM GRS",
};
// Per command (zero pressure, erase volumes, reset state): the confirmation
// and the refusal.
constexpr std::array<const char*, 18> kCommandTexts = {
    "Скидання нуля датчика тиску – OK!", "Сброс нуля датчика давления - OK!", "Reset pressure sensor zero - OK!",
    "Скидання нуля датчика тиску - Err допуск!", "Сброс нуля датчика давления - Err допуск!", "Zero reset pressure sensor - Err tolerance!",
    "Скидання всіх обсягів – OK!", "Сброс всех объемов - OK!", "Reset all volumes - OK!",
    "Скидання всіх обсягів - Err допуск!", "Сброс всех объемов - Err допуск!", "Reset all volumes - Err tolerance!",
    "Скидання стану – OK!", "Сброс состояния - OK!", "Reset state - OK!",
    "Скидання стану - Err допуск!", "Сброс состояния - Err допуск!", "Reset state - Err tolerance!",
};
// clang-format on
} // namespace

QString CurMetTextOf(CurMetText t, int cmdKind)
{
    switch (t) {
    case CurMetText::Caption: return Tx(kCaption, 0);
    // The module's polling window stops by the same keys.
    case CurMetText::StopHint: return Tx(SetQnsTexts, SetQnsRow::StopHint);
    default: break;
    }
    if (cmdKind < TmCmd::ZeroPressure || cmdKind > TmCmd::ResetState)
        return {};
    // The commands are named as on the sheet's labels and buttons.
    if (t == CurMetText::CmdName)
        return TmText(cmdKind == TmCmd::ZeroPressure   ? TmRow::MetZeroReset
                      : cmdKind == TmCmd::EraseVolumes ? TmRow::EraseAllVolumes
                                                       : TmRow::BtnResetState);
    return Tx(kCommandTexts, 6 * (cmdKind - TmCmd::ZeroPressure) + (t == CurMetText::CmdOk ? 0 : 3));
}
