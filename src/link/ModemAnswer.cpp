/*
 * Turns raw modem replies into small result codes by trying word tables in order. The two parsers
 * that take a dial string cut out its first echo and accept a match anywhere, while the dispatcher
 * parser picks one line and matches at a single position in it. The numbering differs between
 * them: OK is 2 for the word parser and 0 for the dispatcher, so a code has meaning only together
 * with its parser.
 */
#include "link/ModemAnswer.h"

#include <array>

namespace {
struct Word {
    const char* text;
    int code;
};

QByteArray withoutFirst(QByteArray answer, const QByteArray& part)
{
    if (!part.isEmpty()) {
        const qsizetype at = answer.indexOf(part);
        if (at >= 0)
            answer.remove(at, part.size());
    }
    return answer;
}

template <std::size_t N>
int firstFound(const QByteArray& text, const std::array<Word, N>& words)
{
    for (const Word& w : words)
        if (text.contains(w.text))
            return w.code;
    return 0;
}
} // namespace

int ParseModemReply(const QByteArray& answer, const QByteArray& dialString)
{
    static constexpr std::array<Word, 7> kWords{{{"CONNECT", 1}, {"OK", 2}, {"RING", 3},
                                                 {"NOCARRIER", 4}, {"ERROR", 5},
                                                 {"NODIALTONE", 6}, {"BUSY", 7}}};
    QByteArray bare;
    bare.reserve(answer.size());
    // The cast keeps bytes above 0x7F, which would compare as negative where char is signed.
    for (const char c : answer)
        if (static_cast<unsigned char>(c) > 0x14 && c != ' ')
            bare.append(c);
    return firstFound(withoutFirst(bare, dialString), kWords);
}

int ParseModemDigit(const QByteArray& answer, const QByteArray& dialString)
{
    static constexpr std::array<Word, 7> kDigits{{{"1\r", 1}, {"0\r", 2}, {"2\r", 3}, {"3\r", 4},
                                                  {"4\r", 5}, {"6\r", 6}, {"7\r", 7}}};
    // An echoed "ATDP5551\r" contains "1\r", so without the cut the echo itself would read as code
    // 1.
    return firstFound(withoutFirst(answer, dialString), kDigits);
}

int ParseDispatcherModemAnswer(const QByteArray& rx)
{
    if (rx.contains("+++"))
        return 9;
    QByteArray line;
    // Later lines overwrite earlier ones, so "ATH0\r\r\nOK\r\n" leaves "OK" and the echo is
    // dropped.
    for (const QByteArray& piece : rx.split('\n')) {
        for (const QByteArray& part : piece.split('\r')) {
            const QByteArray bare = QByteArray(part).replace(' ', QByteArray());
            if (!bare.isEmpty())
                line = bare;
        }
    }
    // Skips stray characters before a possible result word: "xOK" is read from its second
    // character and gives 0.
    qsizetype from = 0;
    while (from < line.size() && !QByteArray("+>BCENOR").contains(line.at(from)))
        ++from;
    if (from == line.size())
        from = 0;
    static constexpr std::array<Word, 8> kWords{{{"CONNECT", 2}, {"OK", 0}, {"RING", 3},
                                                 {"NOCARRIER", 4}, {"ERROR", 5},
                                                 {"NODIALTONE", 6}, {"BUSY", 7}, {"NOANSWER", 8}}};
    const QByteArrayView rest = QByteArrayView(line).sliced(from);
    for (const Word& w : kWords)
        if (rest.startsWith(w.text))
            return w.code;
    return -1;
}
