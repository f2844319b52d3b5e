#pragma once
// Report texts in the three languages, chosen by the report language (the
// body of a report) or by the interface language (warnings and unit names
// inside a report).  Each constant holds the Ukrainian, Russian and English
// form.

#include <QString>
#include <array>

using Tri = std::array<const char*, 3>;

// The form in the report language St().RepLanguage.
QString Rep(const Tri& text);
// The form in the interface language St().LanguageIndex.
QString Ui(const Tri& text);

// Writes one report line in the report language.
void WriteRep(const Tri& text);
