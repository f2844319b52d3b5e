/*
 * Supplies the write machines' texts in the interface language. The strings lie in one flat table,
 * three in a row per text, and a request is turned into the index of the first string of its
 * triple, which Tx takes together with the table. The hint on stopping is borrowed from the
 * module's own texts and has no row here.
 */
#include "telemech/TmWriter.h"

#include "link/ModuleTexts.h"
#include "shell/Language.h"

#include <array>

namespace {
// Triples: Ukrainian, Russian, English.
// clang-format off
constexpr std::array<const char*, 3 * 8> kTexts = {
    "Запис параметрів", "Запись параметров", "Parameter write",
    "ЗАЧЕКАЙТЕ", "ОЖИДАЙТЕ", "PLEASE WAIT",
    "Помилка введення - ", "Ошибка ввода - ", "Input error - ",
    "Помилка значення параметра -", "Ошибка значения параметра -", "Parameter value error -",
    "Помилка набору - imp ", "Ошибка набора - imp ", "Dial error - imp ",
    " дата час", " дата время", " date time",
    "Дільник", "Делитель", "Divider",
    "Вихід лічильника", "Выход счетчика", "Meter output",
};
// clang-format on
} // namespace

// The table row can't be computed from the enumerator: Hint is second in the enumeration but has
// no triple, so MeterOutput is enumerator 8 yet triple 7, strings 21 to 23. A text added to the
// enumeration needs both a triple and a case.
QString TmWriteTextOf(TmWriteText t)
{
    switch (t) {
    case TmWriteText::Caption: return Tx(kTexts, 3 * 0);
    // The writer stops by the keys of the module's polling window.
    case TmWriteText::Hint: return Tx(SetQnsTexts, SetQnsRow::StopHint);
    case TmWriteText::Wait: return Tx(kTexts, 3 * 1);
    case TmWriteText::InputError: return Tx(kTexts, 3 * 2);
    case TmWriteText::ValueError: return Tx(kTexts, 3 * 3);
    case TmWriteText::PulseFactorError: return Tx(kTexts, 3 * 4);
    case TmWriteText::DateTime: return Tx(kTexts, 3 * 5);
    case TmWriteText::Divider: return Tx(kTexts, 3 * 6);
    case TmWriteText::MeterOutput: return Tx(kTexts, 3 * 7);
    }
    // Reached just by a value outside the enumeration; with no default label, a compiler can still
    // warn of a forgotten case.
    return {};
}
