// The three modem answer parsers: verbal and numeric result codes of the
// manual dialog, and the dispatcher's parser shared with the port scanner.
#include "link/ModemAnswer.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* answer;
    int code;
};
} // namespace

TEST(ModemAnswer, VerbalCodes)
{
    const Case cases[] = {
        {"\r\nCONNECT 9600\r\n", 1},
        {"\r\nOK\r\n", 2},
        {"\r\nRING\r\n", 3},
        {"\r\nNO CARRIER\r\n", 4},   // "OK" is not in "NOCARRIER"
        {"\r\nERROR\r\n", 5},
        {"\r\nNO DIALTONE\r\n", 6},
        {"\r\nBUSY\r\n", 7},
        {"ATDP0501234567\r", 0},     // only the echo of the dial command
        {"ATDP0501234567\r\r\nCONNECT\r\n", 1},
        {"\r\nCON", 0},
        {"", 0},
        {"O\x01K", 2},               // control bytes do not split a word
        {"RING ... OK", 2},          // the table's order, not the answer's
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseModemReply(c.answer, "ATDP0501234567"), c.code) << c.answer;
}

TEST(ModemAnswer, DialCommandIsCutOutOnce)
{
    // A number holding "OK" would otherwise read as an answer.
    EXPECT_EQ(ParseModemReply("ATDPOK1\r", "ATDPOK1"), 0);
    EXPECT_EQ(ParseModemReply("ATDPOK1\rATDPOK1\r", "ATDPOK1"), 2);
}

TEST(ModemAnswer, NumericCodes)
{
    const Case cases[] = {
        {"1\r", 1}, {"0\r", 2}, {"2\r", 3}, {"3\r", 4}, {"4\r", 5}, {"6\r", 6}, {"7\r", 7},
        {"5\r", 0}, {"3", 0},   {"", 0},
        {"ATDP71\r", 0},   // the echo ends in "1\r" but is cut out
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseModemDigit(c.answer, "ATDP71"), c.code) << c.answer;
}

TEST(ModemAnswer, DispatcherCodes)
{
    const Case cases[] = {
        {"\r\nOK\r\n", 0},
        {"xx\r\nNO ANSWER\r\n", 8},
        {"ATDP123\r\nCONNECT 9600", 2},
        {"abc", -1},
        {"+++", 9},
        {"\r\nCONNECT\r\n+++", 9},
        {"\r\nRING\r\n", 3},
        {"\r\nNO CARRIER\r\n  \r\n", 4},
        {"\r\nERROR\r\n", 5},
        {"\r\nNO DIALTONE\r\n", 6},
        {"\r\nOK\r\n\r\nBUSY\r\n", 7},   // the last line counts
        {"\r\nBUSY\r\n\r\nOK\r\n", 0},
        {"12OK", 0},                     // read from the first letter of the set
        {"xOKAY", 0},
        {"xCOK", -1},                    // a word counts only at that letter
        {"ATDP\r\n", -1},
        {"", -1},
        {"\r\n \r\n", -1},
        {"\xFF\xFE", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDispatcherModemAnswer(QByteArray(c.answer)), c.code) << c.answer;
}
