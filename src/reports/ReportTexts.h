#pragma once
// Report texts in the three languages, chosen by the report language (the
// body of a report) or by the interface language (warnings and unit names
// inside a report).  Each constant holds the Ukrainian, Russian and English
// form.

#include <QString>
#include <array>

using Tri = std::array<const char*, 3>;

// The buttons and the period check of the report's choice windows.
inline constexpr Tri kChoiceCancel = {"ВІДМІНА", "ОТМЕНА", "CANCEL"};
inline constexpr Tri kChoiceContinue = {"ПРОДОВЖИТИ", "ПРОДОЛЖИТЬ", "CONTINUE"};
inline constexpr Tri kChoicePeriodError = {"Помилка вибраного періоду!!!", "Ошибка выбранного периода!!!",
                                           "Error of the chosen period!!!"};

// The form in the report language St().RepLanguage.
QString Rep(const Tri& text);
// The form in the interface language St().LanguageIndex.
QString Ui(const Tri& text);

// Writes one report line in the report language.
void WriteRep(const Tri& text);
