/*
 * Checks the date and time helpers: device stamps, date texts, gas-day and report periods,
 * durations and clock texts. Many of them return a text or a flag and also leave results in the
 * shared St(), such as DateStrOk, the parsed parts, ParsedDT1, PeriodBeg and PeriodEnd, so the
 * tests check both. The period routines get the contract hour, contract day, read flag and
 * corrector number through a hook, which the fixture feeds from its own members. Expected values
 * come mostly from tables, and refusals are also checked for the message shown and for leaving
 * earlier results alone.
 */
#include "support/Support.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/DurationSec.h"
#include "shell/ProgramState.h"

namespace {

// Takes ints because byte values above 0x7F would be a narrowing error in a braced list of signed
// char.
QByteArray Bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

QDateTime At(const char* ddMMyyyyHHmm)
{
    // The format is strict and has no seconds; tests that need them add them with addSecs.
    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(ddMMyyyyHHmm), "dd.MM.yyyy HH:mm");
    return NaiveDateTime(dt.date(), dt.time());
}

// The corrector window as the period routines see it.
class DateUtilTest : public SornTest {
protected:
    void SetUp() override
    {
        // The order is hour, day, read flag, number. The lambdas read the members at the time of
        // the call, so a test can change a member between two calls without setting the hook
        // again.
        SetCorrectorFieldsHook({[this] { return contractHour; }, [this] { return contractDay; },
                                [this] { return paramsRead; }, [this] { return correctorNumber; }});
    }
    // The hook refers to this fixture and must not outlive it.
    void TearDown() override { SetCorrectorFieldsHook({}); }

    QString contractHour = "10:00";
    QString contractDay = "0";
    bool paramsRead = true;
    QString correctorNumber;
};

// Shown when the contract hour or day is unusable or the parameters have not been read.
const QString kNoParams = QString::fromUtf8("НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА");

} // namespace

// ---- device stamps ---------------------------------------------------------

TEST_F(DateUtilTest, MinuteStampDecodes)
{
    // A stamp is a three-byte count of minutes from 01.01.2000 00:00, low byte first: A0 05 00 is
    // 0x05A0 = 1440, one day. Zero means no date, so the epoch minute itself has no stamp. The
    // largest count, 16777215, ends at 24.11.2031 20:15, which is the upper limit in other tests
    // as well.
    struct Case { QByteArray stamp; const char* text; };
    const Case cases[] = {
        {Bytes({0xFF, 0xFF, 0xFF}), "24.11.2031 20:15"},
        {Bytes({0x01, 0x00, 0x00}), "01.01.2000 00:01"},
        {Bytes({0xA0, 0x05, 0x00}), "02.01.2000 00:00"},
        {Bytes({0x92, 0xEB, 0xC1}), "29.02.2024 12:34"},
        {Bytes({0xDF, 0xCB, 0xF8}), "31.12.2030 23:59"},
        {Bytes({0x01, 0x00, 0x00, 0x07}), "01.01.2000 00:01"},   // only three bytes count
        {Bytes({0x00, 0x00, 0x00}), ""},
        {Bytes({0xFF, 0xFF}), ""},                               // short field
        {QByteArray(), ""},
    };
    for (const auto& c : cases) {
        const bool ok = !QString(c.text).isEmpty();
        // Set to the opposite of the expected result, so that a flag the call leaves untouched
        // fails the test.
        St().DateStrOk = !ok;
        EXPECT_EQ(DevMinutesToDateTimeText(c.stamp), QString(c.text)) << c.stamp.toHex().constData();
        EXPECT_EQ(St().DateStrOk, ok) << c.stamp.toHex().constData();
        // The second form has no space between date and time, so the character after the ten of
        // the date is taken out. An empty text stays empty.
        EXPECT_EQ(DevMinutesToDateTime(c.stamp), QString(c.text).remove(10, 1));
    }
}

TEST_F(DateUtilTest, SecondStampShowsDateSlashTime)
{
    // Seconds are cut to whole minutes before decoding: 119 shows minute 1, and 59 becomes minute
    // 0, which is no date. The slash remains even when both sides are empty.
    struct Case { std::uint32_t seconds; const char* text; };
    const Case cases[] = {
        {60, "01.01.2000 / 00:01"},
        {119, "01.01.2000 / 00:01"},
        {0xFFFFFFu * 60 + 59, "24.11.2031 / 20:15"},
        {0, " / "},
        {59, " / "},
        // past the 3-byte counter: refused, not wrapped round to 01.01.2000 00:01
        {(0x1000000u + 1) * 60, " / "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevSecondsToDateSlashTime(c.seconds), QString(c.text)) << c.seconds;
}

TEST_F(DateUtilTest, DateTimeEncodesToStamps)
{
    // 02.01.2000 00:01 is minute 1441 = 0x05A1 and second 86460 = 0x0151BC. Both results have four
    // bytes, and the seconds are the minute count times 60, so both end at 24.11.2031 20:15. A
    // refusal gives four zero bytes, the same pattern that stands for no date.
    struct Case { const char* date; const char* time; QByteArray minutes, seconds; };
    const QByteArray zero(4, '\0');
    const Case cases[] = {
        {"02.01.2000", "00:01", Bytes({0xA1, 0x05, 0x00, 0x00}), Bytes({0xBC, 0x51, 0x01, 0x00})},
        {"01.01.2000", "00:01", Bytes({0x01, 0x00, 0x00, 0x00}), Bytes({0x3C, 0x00, 0x00, 0x00})},
        {"1/1/00", "0:01", Bytes({0x01, 0x00, 0x00, 0x00}), Bytes({0x3C, 0x00, 0x00, 0x00})},
        {"24.11.2031", "20:15", Bytes({0xFF, 0xFF, 0xFF, 0x00}), Bytes({0xC4, 0xFF, 0xFF, 0x3B})},
        // refused: before the epoch, past the counter's reach, days and times that do not exist
        {"31.12.1999", "23:59", zero, zero},
        {"24.11.2031", "20:16", zero, zero},
        {"24.11.2031", "23:59", zero, zero},
        {"31.04.2024", "10:00", zero, zero},
        {"29.02.2023", "10:00", zero, zero},
        {"01.05.2024", "25:75", zero, zero},
        {"01.05.2024", "ab:cd", zero, zero},
        {"01.05.2024", "", zero, zero},
        {"", "10:00", zero, zero},
    };
    for (const auto& c : cases) {
        const bool ok = c.seconds != zero;
        EXPECT_EQ(DateTimeToDevMinutes(c.date, c.time).toHex(' '), c.minutes.toHex(' '))
            << c.date << " " << c.time;
        EXPECT_EQ(St().DateStrOk, ok) << c.date << " " << c.time;
        // The minute encoder has just left the right answer in the flag, so it is turned over
        // before the seconds encoder is tried.
        St().DateStrOk = !ok;
        EXPECT_EQ(DateTimeToDevSeconds(c.date, c.time).toHex(' '), c.seconds.toHex(' '))
            << c.date << " " << c.time;
        EXPECT_EQ(St().DateStrOk, ok) << c.date << " " << c.time;
    }
}

TEST_F(DateUtilTest, StampsRoundTrip)
{
    const char* pairs[][2] = {
        {"01.01.2000", "00:01"}, {"29.02.2000", "23:59"}, {"01.03.2000", "00:00"},
        {"28.02.2023", "12:00"}, {"29.02.2024", "12:34"}, {"31.12.2030", "23:59"},
        {"24.11.2031", "20:15"},
    };
    for (const auto& p : pairs) {
        const QString text = QString(p[0]) + " " + p[1];
        EXPECT_EQ(DevMinutesToDateTimeText(DateTimeToDevMinutes(p[0], p[1]).left(3)), text);
        const QByteArray s = DateTimeToDevSeconds(p[0], p[1]);
        // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more moved
        // up by 24 would not fit a signed int.
        const std::uint32_t seconds = std::uint8_t(s[0]) | std::uint8_t(s[1]) << 8 |
                                      std::uint8_t(s[2]) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
        EXPECT_EQ(DevSecondsToDateSlashTime(seconds), QString(p[0]) + " / " + p[1]);
    }
    // Minute 0 cannot make the round trip, so the epoch is checked directly.
    EXPECT_EQ(DeviceEpoch(), At("01.01.2000 00:00"));
}

// ---- date texts ------------------------------------------------------------

TEST_F(DateUtilTest, ParseDateTextAcceptsAndRefuses)
{
    // Slash, dot and space all separate the parts, and the result is padded to dd.MM.yyyy. The
    // accepted range is 01.01.2000 to 24.11.2031, the last day a device stamp can reach. For
    // "1.2.100" the year becomes "20100" and is cut to "2010".
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"5/3/10", "05.03.2010"},
        {"05.03.2010", "05.03.2010"},
        {"1 2 05", "01.02.2005"},
        {"1.2.100", "01.02.2010"},       // a year of 100 or less gets "20" in front, cut to four
        {"01.01.2000", "01.01.2000"},
        {"24.11.2031", "24.11.2031"},
        {"29.02.2024", "29.02.2024"},
        {"123.05.2010", "12.05.2010"},   // a day keeps its first two digits
        {"25.11.2031", ""},
        {"31.12.1999", ""},
        {"00.05.2010", ""},
        {"32.05.2010", ""},
        {"15.13.2010", ""},
        {"15.00.2010", ""},
        {"31.04.2024", ""},
        {"29.02.2023", ""},
        {"15..2010", ""},
        {"15.05", ""},
        {"1.2.5", ""},                   // 205 lies outside the range
        {"", ""},
        {"abc", ""},
    };
    for (const auto& c : cases) {
        St().DateStrOk = QString(c.out).isEmpty();
        EXPECT_EQ(ParseDateText(c.in), QString(c.out)) << c.in;
        EXPECT_EQ(St().DateStrOk, !QString(c.out).isEmpty()) << c.in;
    }
}

TEST_F(DateUtilTest, ParseDateTextKeepsThePartsOfARefusedText)
{
    ParseDateText("15..2010");
    // The parts are stored before the date is judged, so a refused text still shows which part was
    // absent.
    EXPECT_EQ(St().DateDayStr, "15");
    EXPECT_EQ(St().DateMonthStr, "");
    EXPECT_EQ(St().DateYearStr, "2010");
    // Day and month are kept as typed, without a leading zero, but the year is already the
    // completed one.
    ParseDateText("7.3.09");
    EXPECT_EQ(St().DateDayStr, "7");
    EXPECT_EQ(St().DateMonthStr, "3");
    EXPECT_EQ(St().DateYearStr, "2009");
    // An empty text must clear the parts, or those of 7.3.09 would stay and look current.
    ParseDateText("");
    EXPECT_TRUE(St().DateDayStr.isEmpty() && St().DateYearStr.isEmpty());
}

TEST_F(DateUtilTest, ParseDateTimePairAndDateOnly)
{
    EXPECT_TRUE(ParseDateTimePair("29/2/24", "23:59"));
    EXPECT_EQ(St().ParsedDT1, At("29.02.2024 23:59"));
    EXPECT_TRUE(ParseDateTimePair("01.03.2024", "7:05:30"));
    // Seconds are optional in the time, and they are kept when given.
    EXPECT_EQ(St().ParsedDT1, At("01.03.2024 07:05").addSecs(30));

    const char* badTimes[] = {"25:75", "24:00", "10:60", "ab:cd", "10", "", "10:30:61"};
    for (const char* t : badTimes) {
        EXPECT_FALSE(ParseDateTimePair("01.03.2024", t)) << t;
        EXPECT_FALSE(St().DateStrOk) << t;
    }
    EXPECT_FALSE(ParseDateTimePair("31.04.2024", "10:00"));
    // None of the refused pairs has touched ParsedDT1; it still holds the last good one. A caller
    // has to look at the return value, because the old result remains readable.
    EXPECT_EQ(St().ParsedDT1, At("01.03.2024 07:05").addSecs(30));

    EXPECT_TRUE(ParseDateOnly("1.1.31"));
    EXPECT_EQ(St().ParsedDT2, QDate(2031, 1, 1));
    // The short year becomes 2032, past the end of the range, and ParsedDT2 keeps the earlier
    // date.
    EXPECT_FALSE(ParseDateOnly("1.1.32"));
    EXPECT_EQ(St().ParsedDT2, QDate(2031, 1, 1));
}

TEST_F(DateUtilTest, SameDateAndSameMonth)
{
    // Texts are compared as dates, so "5/3/10" equals "05.03.2010". The month comparison includes
    // the year, which is why March 2010 and March 2011 differ.
    struct Case { const char* a; const char* b; bool sameDate, sameMonth; };
    const Case cases[] = {
        {"5/3/10", "05.03.2010", true, true},
        {"05.03.2010", "31.03.2010", false, true},
        {"31.03.2010", "01.04.2010", false, false},
        {"05.03.2010", "05.03.2011", false, false},
        {"31.04.2010", "31.04.2010", false, false},   // refused dates are never equal
        {"", "", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameDateText(c.a, c.b), c.sameDate) << c.a << " " << c.b;
        EXPECT_EQ(SameMonthText(c.a, c.b), c.sameMonth) << c.a << " " << c.b;
    }
}

TEST_F(DateUtilTest, DateArithmetic)
{
    // The rows cross month ends in leap and ordinary years: 01.03 less one day is 29.02 in 2024
    // and 28.02 in 2023. A refused date gives an empty text in each column.
    struct Case { const char* date; const char* prevMonthLast; const char* minus1; const char* minus31; };
    const Case cases[] = {
        {"15.03.2024", "29.02.2024", "14.03.2024", "13.02.2024"},
        {"01.03.2024", "29.02.2024", "29.02.2024", "30.01.2024"},
        {"01.03.2023", "28.02.2023", "28.02.2023", "29.01.2023"},
        {"01.01.2010", "31.12.2009", "31.12.2009", "01.12.2009"},
        {"31.05.2024", "30.04.2024", "30.05.2024", "30.04.2024"},
        {"31.04.2024", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrevMonthLastDayText(c.date), QString(c.prevMonthLast)) << c.date;
        // Goes against its name: it returns the last day of the previous month, the same text as
        // PrevMonthLastDayText.
        EXPECT_EQ(FirstDayOfMonthText(c.date), QString(c.prevMonthLast)) << c.date;
        EXPECT_EQ(DateMinusDays(c.date, 1), QString(c.minus1)) << c.date;
        EXPECT_EQ(DateMinusDays(c.date, 31), QString(c.minus31)) << c.date;
    }
    EXPECT_EQ(DateMinusDays("05.03.2010", 0), "05.03.2010");
    // 31.12.2024 is day 366 of a leap year; 366 - 255 leaves day 111, which is 20 April.
    EXPECT_EQ(DateMinusDays("31.12.2024", 255), "20.04.2024");
}

TEST_F(DateUtilTest, DateTimeConversions)
{
    EXPECT_TRUE(StrToDateDef0("").isNull());
    EXPECT_TRUE(StrToDateDef0("31.04.2024").isNull());
    // Unlike ParseDateText this conversion does not take slashes.
    EXPECT_TRUE(StrToDateDef0("5/3/2010").isNull());
    EXPECT_EQ(StrToDateDef0("05.03.2010"), QDate(2010, 3, 5));
    EXPECT_EQ(StrToDateDef0("5.3.10"), QDate(2010, 3, 5));
    EXPECT_EQ(StrToDateDef0("05.03.1995"), QDate(1995, 3, 5));   // no range here

    EXPECT_FALSE(StrToDateTimeDef0("").isValid());
    EXPECT_FALSE(StrToDateTimeDef0("05.03.2010 25:00").isValid());
    EXPECT_FALSE(StrToDateTimeDef0("29.02.2023 10:00").isValid());
    EXPECT_EQ(StrToDateTimeDef0("05.03.2010 10:30"), At("05.03.2010 10:30"));
    // A date without a time means midnight.
    EXPECT_EQ(StrToDateTimeDef0("05.03.2010"), At("05.03.2010 00:00"));

    EXPECT_EQ(DateTimeTextToDateText("05.03.2010 10:30:15"), "05.03.2010");
    EXPECT_EQ(DateTimeTextToDateText("xx"), "");

    // The difference is in days, first argument minus second: 36 hours are 1.5.
    EXPECT_DOUBLE_EQ(DateTimeTextDiff("02.01.2000 12:00", "01.01.2000 00:00"), 1.5);
    EXPECT_DOUBLE_EQ(DateTimeTextDiff("01.03.2024 00:00", "28.02.2024 00:00"), 2.0);
    // A negative difference is returned as 0, and so is an unreadable text, so 0 does not prove
    // that the two times are equal.
    EXPECT_DOUBLE_EQ(DateTimeTextDiff("01.01.2000 00:00", "02.01.2000 00:00"), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeTextDiff("bad", "02.01.2000 00:00"), 0.0);

    EXPECT_EQ(AddTimeText("01:00", At("31.12.2023 23:30")), At("01.01.2024 00:30"));
    // Adding 23:59 to the contract hour gives the last minute of a gas day, here across the leap
    // day.
    EXPECT_EQ(AddTimeText("23:59", At("28.02.2024 06:00")), At("29.02.2024 05:59"));
    EXPECT_FALSE(AddTimeText("1:75", At("31.12.2023 23:30")).isValid());
    EXPECT_EQ(SubtractTimeText("01:00", At("01.03.2024 00:30")), At("29.02.2024 23:30"));
    EXPECT_FALSE(SubtractTimeText("01:00", QDateTime()).isValid());
}

// ---- gas day and periods ---------------------------------------------------

TEST_F(DateUtilTest, GasDayRunsFromTheContractHour)
{
    // A gas day starts at the contract hour of its date and ends 23 hours 59 minutes later. It
    // therefore runs into the next date, except with the contract hour 00:00.
    struct Case { const char* hour; const char* date; const char* beg; const char* end; };
    const Case cases[] = {
        {"06:00", "01.03.2024", "01.03.2024 06:00", "02.03.2024 05:59"},
        {"23:00", "29.02.2024", "29.02.2024 23:00", "01.03.2024 22:59"},
        {"10:00", "31.12.2030", "31.12.2030 10:00", "01.01.2031 09:59"},
        {"00:00", "28.02.2023", "28.02.2023 00:00", "28.02.2023 23:59"},
    };
    for (const auto& c : cases) {
        contractHour = c.hour;
        ASSERT_TRUE(GasDayBounds(c.date)) << c.date;
        EXPECT_EQ(St().PeriodBeg, At(c.beg)) << c.date;
        EXPECT_EQ(St().PeriodEnd, At(c.end)) << c.date;
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DateUtilTest, GasDayRefusalsShowTheirMessage)
{
    // The date message follows LanguageIndex and has the refused text appended. The languages
    // differ in the spacing around the colon, so the texts must match exactly.
    struct Case { std::uint8_t lang; const char* text; };
    const Case langs[] = {
        {1, "ПОМИЛКА ФОРМАТУ ДАТИ:31.04.2024"},
        {2, "ОШИБКА ФОРМАТА ДАТЫ : 31.04.2024"},
        {3, "DATE FORMAT ERROR : 31.04.2024"},
    };
    for (const auto& c : langs) {
        St().LanguageIndex = c.lang;
        msgs.boxes.clear();
        EXPECT_FALSE(GasDayBounds("31.04.2024"));
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    }

    St().LanguageIndex = 3;
    // A recognisable value in both bounds, checked at the end to show that no refusal has written
    // to them.
    const QDateTime before = At("01.01.2020 00:00");
    St().PeriodBeg = St().PeriodEnd = before;
    // The first text is a time mask nobody has filled in.
    for (const char* hour : {"  :  ", "25:00", ""}) {
        contractHour = hour;
        msgs.boxes.clear();
        EXPECT_FALSE(GasDayBounds("01.03.2024")) << hour;
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, kNoParams);   // Russian in every language
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Warning);
    }
    // The hour is good again, so only the read flag can cause this refusal.
    contractHour = "10:00";
    paramsRead = false;
    msgs.boxes.clear();
    EXPECT_FALSE(GasDayBounds("01.03.2024"));
    EXPECT_EQ(msgs.texts(), QStringList{kNoParams});
    EXPECT_EQ(St().PeriodBeg, before);
    EXPECT_EQ(St().PeriodEnd, before);
}

TEST_F(DateUtilTest, GasPeriodSpansFirstToLastGasDay)
{
    contractHour = "06:00";
    EXPECT_TRUE(GasPeriodBounds("28.02.2024", "01.03.2024"));
    EXPECT_EQ(St().PeriodBeg, At("28.02.2024 06:00"));
    // The end is that of the last gas day, so it lies on the morning after the second date. With
    // both dates equal the period is a single gas day.
    EXPECT_EQ(St().PeriodEnd, At("02.03.2024 05:59"));

    EXPECT_TRUE(GasPeriodBounds("01.03.2024", "01.03.2024"));
    EXPECT_EQ(St().PeriodBeg, At("01.03.2024 06:00"));
    EXPECT_EQ(St().PeriodEnd, At("02.03.2024 05:59"));

    // Dates in the wrong order fail without a message, so the caller has to act on the result.
    EXPECT_FALSE(GasPeriodBounds("02.03.2024", "01.03.2024"));
    EXPECT_TRUE(msgs.boxes.empty());

    // Either bound refused: false, with that bound's one message.
    EXPECT_FALSE(GasPeriodBounds("01.03.2024", "31.04.2024"));
    EXPECT_EQ(msgs.boxes.size(), 1u);
    msgs.boxes.clear();
    EXPECT_FALSE(GasPeriodBounds("29.02.2023", "01.03.2024"));
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(DateUtilTest, ReportPeriodFollowsTheContractDay)
{
    // Days 1 to 15 start the period in the month of the date and end it a month later, one minute
    // before the contract hour. Days 16 to 28 start it in the previous month, and it ends a full
    // hour before the contract hour. Zero or less counts back from the month's last day: -11 in
    // March 2023 runs from 28 - 11 = 17.02 to 31 - 11 = 20.03. With the hour 00:00 the hour taken
    // off moves the end to the day before, 30.03 23:00.
    struct Case { const char* day; const char* hour; const char* date; const char* beg; const char* end; };
    const Case cases[] = {
        {"0", "10:00", "15.03.2024", "29.02.2024 10:00", "31.03.2024 09:00"},
        {"5", "10:00", "15.03.2024", "05.03.2024 10:00", "05.04.2024 09:59"},
        {"20", "10:00", "15.03.2024", "20.02.2024 10:00", "20.03.2024 09:00"},
        {"-1", "10:00", "15.03.2024", "28.02.2024 10:00", "30.03.2024 09:00"},
        {"-11", "10:00", "15.03.2023", "17.02.2023 10:00", "20.03.2023 09:00"},
        {"0", "10:00", "10.01.2024", "31.12.2023 10:00", "31.01.2024 09:00"},
        {"0", "10:00", "01.02.2024", "31.01.2024 10:00", "29.02.2024 09:00"},
        {"0", "00:00", "15.03.2024", "29.02.2024 00:00", "30.03.2024 23:00"},
        {"1", "10:00", "29.02.2024", "01.02.2024 10:00", "01.03.2024 09:59"},
        {"15", "10:00", "20.12.2024", "15.12.2024 10:00", "15.01.2025 09:59"},
        {"16", "10:00", "15.03.2024", "16.02.2024 10:00", "16.03.2024 09:00"},
        {"28", "06:00", "15.01.2024", "28.12.2023 06:00", "28.01.2024 05:00"},
        {"28", "06:00", "01.03.2023", "28.02.2023 06:00", "28.03.2023 05:00"},
        {" 5", "10:00", "15.03.2024", "05.03.2024 10:00", "05.04.2024 09:59"},
    };
    for (const auto& c : cases) {
        contractDay = c.day;
        contractHour = c.hour;
        ASSERT_TRUE(ReportPeriod(c.date)) << c.day << " " << c.date;
        EXPECT_EQ(St().PeriodBeg, At(c.beg)) << c.day << " " << c.date;
        EXPECT_EQ(St().PeriodEnd, At(c.end)) << c.day << " " << c.date;
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DateUtilTest, ReportPeriodRefusesWithoutTouchingThePeriod)
{
    const QDateTime before = At("01.01.2020 00:00");
    struct Case { const char* day; const char* hour; bool read; const char* date; const char* box; };
    // The contract day may be -11 to 28, and the values just outside are refused. 256 must not
    // slip through as 0, which is its low byte. A bad day, a bad hour and unread parameters share
    // one message; a bad date has its own.
    const Case cases[] = {
        {"30", "10:00", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"29", "10:00", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"-12", "10:00", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"256", "10:00", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"abc", "10:00", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"", "10:00", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"5", "10:00", true, "31.04.2024", "ОШИБКА ФОРМАТА ДАТЫ : 31.04.2024"},
        {"5", "10:00", false, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
        {"5", "ab:cd", true, "15.03.2024", "НЕТ ИНФОРМАЦИИ ПАРАМЕТРОВ КОРРЕКТОРА"},
    };
    St().LanguageIndex = 2;
    for (const auto& c : cases) {
        contractDay = c.day;
        contractHour = c.hour;
        paramsRead = c.read;
        // Set anew for each case, so a case that wrote the bounds is the one that fails.
        St().PeriodBeg = St().PeriodEnd = before;
        msgs.boxes.clear();
        EXPECT_FALSE(ReportPeriod(c.date)) << c.day << " " << c.date;
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.box)}) << c.day << " " << c.date;
        EXPECT_EQ(St().PeriodBeg, before);
        EXPECT_EQ(St().PeriodEnd, before);
    }
}

// ---- times and durations ---------------------------------------------------

TEST_F(DateUtilTest, MinutesOfTheDay)
{
    struct In { const char* text; int minutes; };
    // A part that is no usable number counts as 0: "ab:30" is 30 and "-1:05" is 5. A lone number
    // is taken as hours, so "7" is 420. There is no upper limit: "99:99" gives 99 x 60 + 99 =
    // 6039, so a caller that needs a valid time has to check it separately.
    const In ins[] = {{"10:30", 630}, {"23.59", 1439}, {"00:00", 0}, {"ab:30", 30}, {"", 0},
                      {"99:99", 6039}, {"-1:05", 5}, {"7", 420}, {" 7:30", 450}, {"12: 5", 725}};
    for (const auto& c : ins)
        EXPECT_EQ(HHmmToMinutes(c.text), c.minutes) << c.text;

    struct Out { int minutes; const char* text; };
    // Zero and negative minutes give an empty text, so midnight is not shown as 00:00. From 24
    // hours on the hour stays at 23 while the minutes are kept: 1530 is 25:30 and shows 23:30.
    const Out outs[] = {{0, ""}, {-5, ""}, {1, "00:01"}, {1439, "23:59"}, {1500, "23:00"},
                        {1530, "23:30"}};
    for (const auto& c : outs)
        EXPECT_EQ(MinutesToHHmm(c.minutes), QString(c.text)) << c.minutes;

    EXPECT_EQ(SecondsToHMS(0), "00:00:00");
    EXPECT_EQ(SecondsToHMS(3661), "01:01:01");
    // Hours are not turned into days here and may take more than two digits.
    EXPECT_EQ(SecondsToHMS(100 * 3600 + 59), "100:00:59");

    struct Dur { std::uint64_t seconds; const char* text; };
    // The day prefix is four characters wide and is replaced by four spaces when there are no
    // days, so the times line up. 90061 is one day and 3661 seconds.
    const Dur durs[] = {{0, "    00:00:00"}, {86399, "    23:59:59"}, {86400, "01д.00:00:00"},
                        {2 * 86400 + 3723, "02д.01:02:03"}, {90061, "01д.01:01:01"}, {256 * 86400 + 5, "    00:00:05"}};
    for (const auto& c : durs)
        EXPECT_EQ(FormatDurationSec(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST_F(DateUtilTest, DurationTextsByLanguage)
{
    struct Case { std::uint8_t lang; std::uint16_t seconds; const char* text; };
    // The number is split into minutes and remaining seconds, with no hours: 65535 = 1092 x 60 +
    // 15. Minutes are left out when they are 0. The trailing space differs between languages and
    // belongs to the expected text.
    const Case cases[] = {
        {1, 75, "1 хв.  15 сек. "},
        {1, 5, "05 сек. "},
        {2, 75, "1 мин. 15 сек."},
        {2, 0, "00 сек."},
        {3, 3600, "60 min. 00 sec. "},
        {3, 65535, "1092 min. 15 sec. "},
    };
    for (const auto& c : cases) {
        St().LanguageIndex = c.lang;
        EXPECT_EQ(SecondsToDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
        // Takes the same number and gives the same text, so here too the argument counts as
        // seconds.
        EXPECT_EQ(MinutesToDurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
}

TEST_F(DateUtilTest, DurationInDays)
{
    struct Case { double days; const char* text; };
    // Fractions of a day are rarely exact in binary; a third must still give 08:00 and not 07:59,
    // although real part minutes are dropped. A negative duration shows as 00:00, and the day part
    // appears only from one full day.
    const Case cases[] = {
        {1.5, "1дн. 12:00"},
        {0.25, "06:00"},
        {-0.5, "00:00"},
        {0.0, "00:00"},
        {10.75, "10дн. 18:00"},
        {1439.0 / 1440.0, "23:59"},
        {0.1, "02:24"},
        {1.0 / 3.0, "08:00"},
        {2.0 / 3.0, "16:00"},
        {29.0 / 1440.0 + 30.0 / 86400.0, "00:29"},   // part minutes are dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationToText(c.days), QString::fromUtf8(c.text)) << c.days;
}

TEST_F(DateUtilTest, WithinOneMinuteEitherWay)
{
    const QDateTime a = At("29.02.2024 23:59");
    struct Case { qint64 ms; bool within; };
    // The limit itself is outside: 59999 ms counts as within a minute, 60000 ms does not. The last
    // case has the same clock time on the next day, so the dates must be part of the comparison.
    const Case cases[] = {{0, true}, {59999, true}, {-59999, true}, {60000, false},
                          {-60000, false}, {86400000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(WithinOneMinute(a, a.addMSecs(c.ms)), c.within) << c.ms;
    EXPECT_FALSE(WithinOneMinute(a, QDateTime()));
}

TEST_F(DateUtilTest, NormalizeTimeText)
{
    struct Case { const char* in; const char* out; };
    // Dot, space and hyphen are accepted in place of the colon, and seconds are cut off. Digits
    // without a separator, or with no minutes after it, are refused, not completed.
    const Case cases[] = {
        {"9.05", "09:05"}, {"10:30:45", "10:30"}, {"10 30", "10:30"}, {"23-59", "23:59"},
        {"25:00", ""}, {"10:75", ""}, {"", ""}, {"ab", ""}, {"1030", ""}, {"10:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTimeText(c.in), QString(c.out)) << c.in;
}

// ---- clock texts -----------------------------------------------------------

TEST_F(DateUtilTest, ClockTexts)
{
    // Holds the clock still while the object lives. Day, month, hour, minute and second all
    // differ, so swapped parts would show up.
    FixedClock clock("05.11.2026 07:08:09");
    EXPECT_EQ(TimeNowHHmm(), "07:08");
    EXPECT_EQ(TimeNowHHmm2(), "07:08");
    EXPECT_EQ(TimeNowHHmmss(), "07:08:09");
    EXPECT_EQ(TimeNowHHmmss2(), "07:08:09");
    EXPECT_EQ(TimeNowHHmmssZzz(), "07:08:09.000");
    EXPECT_EQ(TodayText(), "05.11.2026");
    EXPECT_EQ(NowDateTimeText(), "05.11.2026 07:08");
    // The added 7 seconds must vanish here and appear in the next text.
    EXPECT_EQ(DateTimeToText(At("29.02.2024 23:59").addSecs(7)), "29.02.2024 23:59");
    EXPECT_EQ(DateTimeToTextSec(At("29.02.2024 23:59").addSecs(7)), "29.02.2024 23:59:07");
    EXPECT_EQ(TodayYYMM(), "2611");
    EXPECT_EQ(TodayYYMMDD(), "261105");
    EXPECT_EQ(NowStampText(), "261105070809");

    struct Case { const char* number; const char* stem; };
    // The file name takes six digits of the number. A shorter number is replaced by zeros, not
    // padded, and a longer one is cut to its first six.
    const Case cases[] = {{"", "000000_261105"}, {"12345", "000000_261105"},
                          {"123456", "123456_261105"}, {"1234567", "123456_261105"}};
    for (const auto& c : cases) {
        correctorNumber = c.number;
        EXPECT_EQ(CorrectorFileStem(), QString(c.stem)) << c.number;
    }
}

TEST_F(DateUtilTest, CorrectorFileStemWithoutAWindow)
{
    FixedClock clock("01.01.2030 00:00:00");
    // With no window to ask, the file name falls back to zeros and the periods are refused, with
    // no call through the empty hook.
    SetCorrectorFieldsHook({});
    EXPECT_EQ(CorrectorFileStem(), "000000_300101");
    EXPECT_FALSE(GasDayBounds("01.01.2030"));
    EXPECT_FALSE(ReportPeriod("01.01.2030"));
}

TEST_F(DateUtilTest, SeparatorsAndTimeValuesFromDetection)
{
    // Clears what detection is meant to fill, so the values checked below cannot be left from the
    // start of the program.
    St().DateSep = St().TimeSep = QChar();
    St().DayEnd = St().OneHour = std::chrono::minutes(0);
    St().DeviceEpochDate = QDate();
    EXPECT_TRUE(CheckTimeSeparator());
    EXPECT_EQ(St().TimeSep, u':');
    EXPECT_EQ(St().DayEnd, std::chrono::minutes(23 * 60 + 59));
    // Comes after the checks of TimeSep and DayEnd, because those two must already have been set
    // by CheckTimeSeparator alone.
    DetectDateTimeSeparators();
    EXPECT_EQ(St().DateSep, u'.');
    EXPECT_EQ(St().OneHour, std::chrono::minutes(60));
    EXPECT_EQ(St().DeviceEpochDate, QDate(2000, 1, 1));
    // Decoding works again with the restored epoch: 1440 minutes after it is the next midnight.
    EXPECT_EQ(DevMinutesToDateTimeText(Bytes({0xA0, 0x05, 0x00})), "02.01.2000 00:00");
}
