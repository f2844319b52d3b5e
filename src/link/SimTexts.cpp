/*
 * Holds the window's texts and builds the operator list for a mode. Interface texts lie in flat
 * arrays of language triples, and Tx picks the entry from the index where a triple starts.
 */
#include "link/SimTexts.h"

#include "shell/Language.h"

#include <QList>

// Thirteen triples make the 39 entries. A new text needs all three languages, a larger size here
// and in the header, and a SimRow value; inserting one in the middle shifts the rows after it.
const std::array<const char*, 39> SimTexts = {
    /*  0 */ "Запис SIM", "Запись SIM", "SIM Recording",
    /*  3 */ "Старт", "Старт", "Start",
    /*  6 */ "Вихід", "Выход", "Exit",
    /*  9 */ "час запису номера SIM", "время записи номера SIM", "SIM number recording time",
    /* 12 */ "сек.", "сек.", "sec.",
    /* 15 */ "Прочитаний номер:", "Прочитан номер : ", "Number read:",
    /* 18 */ "На карту записано номер:", "На карту записан номер: ", "The number on the card is:",
    /* 21 */ "КОД USSD", "КОД USSD", "USSD CODE",
    /* 24 */ "НОМЕР SIM", "НОМЕР SIM", "SIM NUMBER",
    /* 27 */ "Старт автозапису номера картки", "Старт автозаписи номера карты ",
             "Start auto-recording of card number",
    /* 30 */ "Помилка параметрів!", "Ошибка параметров!", "Parameter error!",
    /* 33 */ "режим запису", "режим записи", "recording mode",
    /* 36 */ "оператор", "оператор", "operator",
};

QString SimText(int row) { return Tx(SimTexts, row); }

namespace {
constexpr std::array<const char*, 9> kUaNames = {
    "Київстар", "Киевстар", "Kyivstar",
    "Водафон", "Водафон", "Vodafone",
    "Лайфсел", "Лайфсел", "lifecell",
};
struct RuOperator {
    const char* name;
    const char* code;
};
// Names are stored once, not as triples, so they read the same in every interface language.
constexpr std::array<RuOperator, 5> kRu = {{
    {"МТС", "*111*0887#"}, {"Мегафон", "*205#"}, {"Билайн", "*110*10#"}, {"Теле2", "*201#"},
    {"Смартс", "130#"},
}};
} // namespace

QList<SimOperator> SimOperators(int mode)
{
    QList<SimOperator> list;
    // The bound 3 and the step 3 * i must match kUaNames; all three operators share one code.
    // Modes other than Ua and Ru return an empty list.
    if (mode == SimMode::Ua)
        for (int i = 0; i < 3; ++i)
            list.append({Tx(kUaNames, 3 * i), QStringLiteral("*161#")});
    else if (mode == SimMode::Ru)
        for (const RuOperator& o : kRu)
            list.append({QString::fromUtf8(o.name), QString::fromLatin1(o.code)});
    return list;
}
