/*
 * Converts coefficient words from the program state into table text, and typed text back into
 * floats. The two text functions share coefText and differ in the word array they use;
 * CoefCellValue works on its argument alone and keeps nothing.
 */
#include "classic/MeterCoefs.h"

#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "shell/ProgramState.h"

#include <cmath>

namespace {

template <std::size_t N>
QString coefText(const std::array<QByteArray, N>& words, int index)
{
    // Index 0 is refused like one past the end; both give empty text, so a caller needs no range
    // check.
    if (index < 1 || index >= int(N))
        return QString();
    const float v = BytesToSingle(words[std::size_t(index)]);
    // Six significant digits: 0.0000123 becomes 1.23e-05, then 1.23E-05.
    return QString::number(double(v), 'g', 6).replace(u'e', u'E');
}

} // namespace

// Entry i names cell i of the first table, so the three language arrays must keep the same order.
const std::array<const char*, 8> K300CoefNamesRu = {
    "Размер тела обтекания - d20(м)",
    "Диам. проходного сеч. ПП при температуре 20град.С - D20(м)",
    "Площадь поперечного сечения проточного тракта - Fcd20(м2)",
    "Коэффициент сужения потока за обтекаемым телом",
    "Эффективный коэффициент линейного расширения материалов ПП",
    "Поправочный коэффициент, учитывающий вязкость газа Kqавт",
    "Коэффициент приведения давления (для расчетного сечения)",
    "Коэффициент предварительного делителя",
};

const std::array<const char*, 8> K300CoefNamesUa = {
    "Розмір тіла обтікання - d20(м)",
    "Діам. прохідного пер. ПП при температурі 20град.С - D20(м)",
    "Площа поперечного перетину проточного тракту  - Fcd20(м2)",
    "Коэфіцієнт звуження потока за тілом що обтикаєтся",
    "Ефективний коэфіцієнт лінійного розширення матеріалів ПП",
    "Поправочний коэфіцієнт, що враховує в\"язкість газу Kqавт",
    "Коэфіцієнт приведення тиску (для розрахункового перерізу)",
    "Коэфіцієнт попереднього дільника",
};

const std::array<const char*, 8> K300CoefNamesEn = {
    "Bluff body size - d20(m)",
    "Flow section diameter of the transducer at 20deg.C - D20(m)",
    "Cross-section area of the flow path - Fcd20(m2)",
    "Flow contraction factor behind the bluff body",
    "Effective linear expansion factor of transducer materials",
    "Gas viscosity correction factor Kqauto",
    "Pressure reduction factor (for the design section)",
    "Prescaler factor",
};

QString K300CoefText(int c) { return coefText(St().ParWords102, c); }

QString FzlCoefText(int k) { return coefText(St().ParWords, k); }

QString K300SizeText() { return K300SizeListText(ParByte(5, 0)); }

std::optional<float> CoefCellValue(const QString& text)
{
    const QString s = StripSpaces(text);
    // Text that is blank or not a real number gives nothing rather than 0.
    if (s.isEmpty() || !IsRealText(s))
        return std::nullopt;
    bool error = false;
    const double v = StrToDoubleQuiet(s, &error);
    const float f = float(v);
    // The test is on the float: 1e39 is a valid double but becomes infinite as a float, so it is
    // refused.
    if (error || !std::isfinite(f))
        return std::nullopt;
    return f;
}
