/*
 * Answers lookups in the generated parameter tables and builds the names the window shows. Entries
 * count from 1 while the arrays count from 0, so table accesses by entry number shift by one. A
 * number outside the dictionary leads to an empty entry with type 0, which lets the codec refuse
 * it without a range check of its own.
 */
#include "newcorr/ParamDict.h"

#include "classic/ClassicState.h"
#include "classic/ParamChoices.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <algorithm>

namespace {
// Three languages per mode, mode m at index 3 * m. ParamCodec matches typed texts against these,
// so a changed text also changes what can be entered.
const std::array<const char*, 18> kPulseOut = {
    "Вiдкл.", "Откл. ", "off",
    "Датчик", "Датчик", "Sensor",
    "10iмп/м\\3 роб.", "10имп/м\\3 раб.", "10 imp/cubic wrk.",
    "1 iмп/м\\3 роб.", "1 имп/м\\3 раб.", "1 imp/cubic wrk.",
    "10iмп/м\\3 стд.", "10имп/м\\3 стд.", "10 imp/cubic std.",
    "1 iмп/м\\3 стд.", "1 имп/м\\3 стд.", "1 imp/cubic std.",
};

bool secondNameEdition()
{
    switch (St().Edition) {
    case 4: case 5: case 6: case 8: case 9: return true;
    default: return false;
    }
}

// Languages other than 2 and 3 fall back to Ukrainian.
QString pick(const ParDictNames& names, int lang)
{
    switch (lang) {
    case 2: return QString::fromUtf8(names.ru);
    case 3: return QString::fromUtf8(names.en);
    default: return QString::fromUtf8(names.ua);
    }
}
} // namespace

const ParDictEntry& ParamDictEntry(int n)
{
    // Static, so the reference returned stays valid after the call.
    static const ParDictEntry none{0, 0, 0, 0, 0};
    return n >= 1 && n <= kParamDictSize ? ParamDictTable[std::size_t(n - 1)] : none;
}

// Searching for code 0 stops at the first entry without a code, if there is one.
int FindParamByCode(int code)
{
    for (int n = 1; n <= kParamDictSize; ++n)
        if (ParamDictTable[std::size_t(n - 1)].code == code)
            return n;
    return 0;
}

int FindParamByRegister(int reg)
{
    for (int n = 1; n <= kParamDictSize; ++n)
        if (ParamDictTable[std::size_t(n - 1)].reg == reg)
            return n;
    return 0;
}

std::uint16_t ParamDictField(int n, int k)
{
    const ParDictEntry& e = ParamDictEntry(n);
    switch (k) {
    case 1: return std::uint16_t(e.reg);
    case 2: return std::uint16_t(e.qty);
    case 3: return std::uint16_t(e.type);
    case 4: return std::uint16_t(e.code);
    // A stored -1 comes out as 65535 here; DictDecimals is the one that turns it into 1.
    case 5: return std::uint16_t(e.decimals);
    default: return 0;
    }
}

int DictDecimals(int n)
{
    const int d = ParamDictEntry(n).decimals;
    return d == -1 ? 1 : d;
}

// Compares texts, so PressUnitText must be in the current interface language for the unit to be
// recognised.
bool PressUnitIsMPa() { return Cls().PressUnitText == Tx(PressUnitNames, 0); }

bool IsPressureEntry(int n) { return n == 45 || n == 55 || n == 56 || n == 57; }

QString ParamMainName(int n, int lang)
{
    if (n < 1 || n > kParamDictSize)
        return {};
    return pick(ParamDictNames[std::size_t(n - 1)], lang);
}

// The pressure entries lie below 89, so they never meet the second table. An entry that table
// lacks falls through to its main name.
QString ParamDisplayName(int n)
{
    const int lang = St().LanguageIndex;
    if (IsPressureEntry(n))
        return ParamMainName(n, lang) + u'(' + PressUnitName(PressUnitIsMPa()) + u')';
    if (n >= 89 && secondNameEdition()) {
        const auto it = std::find_if(ParamDictSecondNames.begin(), ParamDictSecondNames.end(),
                                     [n](const ParDictSecondName& s) { return s.n == n; });
        if (it != ParamDictSecondNames.end())
            return pick(it->names, lang);
    }
    return ParamMainName(n, lang);
}

QString OnOffName(bool on) { return Tx(OnOffTexts, on ? 0 : 3); }
QString HeatUnitName(bool gj) { return HeatUnitText(gj ? 0x10 : 0); }
QString PressUnitName(bool mpa) { return Tx(PressUnitNames, mpa ? 0 : 3); }

QString PulseOutText(int mode)
{
    // Negative modes also become mode 0, which keeps the index within the table.
    return Tx(kPulseOut, (mode >= 0 && mode <= 5 ? mode : 0) * 3);
}

QString RussianLanguageName() { return DeviceLanguageText(0); }
QString UkrainianLanguageName() { return DeviceLanguageText(1); }

// A configured 250 or 0 gives 1, and so does 1 itself.
std::uint8_t DeviceAddress()
{
    const int a = Cls().MbAddrDefault;
    return a >= 2 && a <= 249 ? std::uint8_t(a) : 1;
}
