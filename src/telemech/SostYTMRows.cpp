/*
 * Turns two strings of sensor kind letters and two 32-bit state words into the text rows of the
 * state window. Analog sensors take two bits each from bit 0 up, discrete sensors one bit each
 * from bit SostAnalogRows on. Each bit becomes one row: its mask, the sensor's kind name, the
 * alarm text for an analog bit, and the bit's value in both words.
 */
#include "telemech/SostYTMRows.h"

#include "common/NumConv.h"
#include "shell/Language.h"
#include "telemech/TmTables.h"

namespace {

// clang-format off
const std::array<const char*, 3 * 4> kTexts = {
    "СТАН", "СОСТОЯНИЕ", "STATE",
    "Немає даних", "Нет данных", "No data",
    "Аналогові датчики", "Аналоговые датчики", "Analog sensors",
    "Дискретні датчики", "Дискретные датчики", "Discrete sensors",
};

const std::array<const char*, 3 * 5> kColumns = {
    "№", "№", "№",
    "тип датчика", "тип датчика", "sensor type",
    "аварія", "авария", "alarm",
    "пот.стан", "тек.сост.", "Cur.state",
    "нак.стан", "нак.сост.", "accum.state",
};

// The alarm texts of an analog sensor's two bits, by the group of its kind.
const std::array<const char*, 3 * 8> kAlarms = {
    /* pressures and temperatures */
    "Відмова аналог. датчика", "Отказ аналог. датчика", "Alarm analog. sensor",
    "Значення вийшло за поріг", "Значение вышло за порог", "Value is out of range",
    /* flows */
    "Витрата менша за нижній поріг", "Расход меньше нижнего порога", "Consumption is less than the lower threshold",
    "Витрата більша за верхній поріг", "Расход больше верхнего порога", "Consumption is greater than the upper threshold",
    /* the external supply: both bits alike */
    "Напруга акумулятора під навантаженням нижче порога", "Напряжение аккумулятора под нагрузкой ниже порога",
    "Battery voltage under load below threshold",
    "Напруга акумулятора під навантаженням нижче порога", "Напряжение аккумулятора под нагрузкой ниже порога",
    "Battery voltage under load below threshold",
    /* the battery: the valve drive's current */
    "Струм перевищив граничне значення при роботі крана", "Ток превысил пороговое значение при работе крана",
    "The current has exceeded the threshold value during the operation of the crane",
    "Струм перевищив граничне значення при роботі крана", "Ток превысил пороговое значение при работе крана",
    "The current has exceeded the threshold value during the operation of the crane",
};
// clang-format on

// A kind letter that is not in the table at all, as against "0", no sensor.
const QString kNotFound = QStringLiteral("--\"\"--");

// Picks the text by kind and by which of the sensor's two bits is meant; a kind outside the four
// groups gets an empty text.
QString alarmText(int kind, int bit)
{
    int group;
    if (kind >= 1 && kind <= 12)
        group = 0;
    else if (kind == 13 || kind == 14)
        group = 1;
    else if (kind == 22)
        group = 2;
    else if (kind == 23)
        group = 3;
    else
        return {};
    // Two alarms per group, three languages per alarm: kind 13 with bit 1 gives 3 * (2 * 1 + 1) =
    // 9, the upper flow threshold.
    return Tx(kAlarms, 3 * (2 * group + bit));
}

// The shift is unsigned so that bit 31 is well defined; bit must stay below 32. Bit 5 gives the
// value 0x20.
QString mask(std::uint32_t bit) { return IntToHexDigits(qint32(1u << bit), 8); }

QString bitText(std::uint32_t word, int bit) { return (word >> bit) & 1u ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

SostRows SostYtmRows(const QString& analogKinds, const QString& discreteKinds, std::uint32_t current,
                     std::uint32_t previous)
{
    SostRows rows;
    for (int i = 0; i < SostAnalogSensors; ++i) {
        // A string shorter than the sensor count yields a null character here instead of a read
        // past its end.
        const QChar letter = i < analogKinds.size() ? analogKinds[i] : QChar();
        const int kind = TmAnalogKindOf(letter);
        // Kind 0 alone is ambiguous: the letter "0" means no sensor and counts as found, while
        // another letter giving 0 is unknown and shows kNotFound.
        const bool found = letter == u'0' || kind != 0;
        for (int b = 0; b < 2; ++b) {
            // Sensor 3 owns bits 6 and 7, and the bit number is also its row in the grid.
            const int bit = 2 * i + b;
            SostRow& r = rows.analog[std::size_t(bit)];
            r[0] = mask(std::uint32_t(bit));
            r[1] = found ? TmKindName(TmAnalogKindNames, kind) : kNotFound;
            // The text tells what the bit stands for and is there whether or not the bit is set.
            r[2] = found ? alarmText(kind, b) : QString();
            r[3] = bitText(current, bit);
            r[4] = bitText(previous, bit);
        }
    }
    for (int i = 0; i < SostDiscreteSensors; ++i) {
        const QChar letter = i < discreteKinds.size() ? discreteKinds[i] : QChar();
        const int kind = TmDiscreteKindOf(letter);
        const bool found = letter == u'0' || kind != 0;
        const int bit = SostAnalogRows + i;
        SostRow& r = rows.discrete[std::size_t(i)];
        r[0] = mask(std::uint32_t(bit));
        r[1] = found ? TmKindName(TmDiscreteNamesB, kind) : kNotFound;
        // Cell 2 is skipped and stays an empty string, as discrete sensors have no alarm text.
        r[3] = bitText(current, bit);
        r[4] = bitText(previous, bit);
    }
    return rows;
}

// Works only while the rows of kTexts follow the order of the SostText values.
QString SostYtmText(SostText t) { return Tx(kTexts, 3 * int(t)); }

QStringList SostYtmColumnTitles()
{
    QStringList titles;
    // The titles must keep the order of the cells r[0] to r[4] filled above.
    for (int c = 0; c < 5; ++c)
        titles << Tx(kColumns, 3 * c);
    return titles;
}
