// Page 1 of the telemechanics family through the page-1 decoder, as the page
// file replay hands it, into the sheet, the window's fields and the sensor
// configuration.

#include "TmFixture.h"

#include "classic/ParamMemory.h"
#include "common/StrUtil.h"
#include "newcorr/NcState.h"
#include "shell/ProgramState.h"
#include "telemech/TmDecode.h"
#include "telemech/TmSheet.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

bool rowAllDitto(const TmGrid& g, int row)
{
    for (int c = 1; c < g.colCount(); ++c)
        if (g.cell(row, c) != DittoMark)
            return false;
    return true;
}

using TmPageTest = TmTest;

TEST(TmSensorCountTest, CountsToTheStartOfTheFinalRunOfZeros)
{
    // The count is the position of the last character that is not "0", so an empty slot before it
    // is counted too: "A0B00000" gives 3, not 2.
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"AB000000", 2}, {"A0B00000", 3}, {"ABCDEFGH", 8}, {"00000000", 0},
        {"0000000A", 8},                  // a sensor in the last slot counts every slot
        {"AB", 2}, {"", 0},               // short strings read as padded with "0"
        {"A0000000ZZZZ", 1},              // only characters 1..8 count
    };
    for (const auto& c : cases)
        EXPECT_EQ(TmSensorCount(QString::fromLatin1(c.text)), c.count) << c.text;
}

TEST_F(TmPageTest, TwoAnalogSensorsFillTwoRowsAndTheOtherDeltasShowDashes)
{
    TmPage p;
    // The analog text is three groups of eight characters, kind letters, actions and channels,
    // with one character per sensor in each. The current values stand four bytes apart from offset
    // 156. The third sensor gets 9.0 although its letter is "0", so the dashes checked below show
    // that the count decides, not the bytes.
    p.analog("AJ000000" "12000000" "12000000").single(156, 0.25f).single(160, 1.5f).single(164, 9.0f);
    decode(p, 8);

    const TmSensorConfig& c = TmConfig();
    EXPECT_EQ(c.TmAnalogCount, 2);
    EXPECT_EQ(c.TmSensorKinds[1], 1);
    // An analog kind is the letter's place in the alphabet, so "J" is 10.
    EXPECT_EQ(c.TmSensorKinds[2], 10);
    EXPECT_EQ(c.TmSensorActions[2], 2);
    EXPECT_EQ(c.TmSensorChannels[1], u'1');
    const TmGrid& g = TmWin().sgWin_An;
    EXPECT_EQ(g.cell(1, 1), "A");
    EXPECT_EQ(g.cell(2, 1), "J");
    EXPECT_EQ(g.cell(2, 6), "2");
    for (int r = 3; r < g.rowCount(); ++r)
        EXPECT_TRUE(rowAllDitto(g, r)) << r;
    EXPECT_EQ(view("leCurSens1"), "0.2500");
    EXPECT_EQ(view("leCurSens2"), "1.5000");
    for (const char* f : {"leCurSens3", "leCurSens4", "leCurSens5", "leCurSens6", "leCurSens7", "leCurSens8"})
        EXPECT_EQ(view(f), "--") << f;
    EXPECT_EQ(view("lAn_Sens"), "AJ0000001200000012000000");
}

TEST_F(TmPageTest, ANoSensorSlotInsideTheCountShowsTheDittoMarkAcrossItsRow)
{
    TmPage p;
    // Slot 2 gets a lower threshold at 220 + 8, which the ditto mark must hide because the slot's
    // letter is "0".
    p.analog("A0B00000").single(220 + 8, 3.5f);
    decode(p, 8);

    EXPECT_EQ(TmConfig().TmAnalogCount, 3);
    const TmGrid& g = TmWin().sgWin_An;
    EXPECT_TRUE(rowAllDitto(g, 2));
    EXPECT_EQ(g.cell(3, 1), "B");
    // Slot 2 lies within the count of 3 and shows the ditto mark; slot 4 lies past it and shows
    // dashes.
    EXPECT_EQ(view("leCurSens2"), DittoMark);
    EXPECT_EQ(view("leCurSens4"), "--");
}

TEST_F(TmPageTest, LettersAndDigitsOutsideTheTablesDecodeAsNoSensor)
{
    TmPage p;
    // Lower case, a blank, a digit and "K" (no discrete kind) are no sensors;
    // action "7" is no action.
    p.analog("a Z5").discrete("K1S00000" "00000000" "77300000");
    decode(p, 8);

    const TmSensorConfig& c = TmConfig();
    EXPECT_EQ(c.TmSensorKinds[1], 0);
    EXPECT_EQ(c.TmSensorKinds[3], 26);
    EXPECT_EQ(c.TmSensorKinds[4], 0);
    EXPECT_EQ(c.TmSensorKinds2[1], 0);
    // Discrete letters are numbered by a table of their own, where "S" is 12 and not 19 as in the
    // alphabet.
    EXPECT_EQ(c.TmSensorKinds2[3], 12);
    EXPECT_EQ(c.TmDiscreteActions[1], 0);
    EXPECT_EQ(c.TmDiscreteActions[3], 3);
    EXPECT_EQ(c.TmDiscreteCount, 3);
    EXPECT_TRUE(rowAllDitto(TmWin().sgWin_Di, 1));
    EXPECT_EQ(TmWin().sgWin_Di.cell(3, 1), "S");
}

TEST_F(TmPageTest, ContractHourShowsAsTwoDigitsAndZeroMinutes)
{
    TmPage p;
    p.setting(5, 7);
    decode(p, 8);
    EXPECT_EQ(view("MaskEdit3"), "07:00");
    EXPECT_EQ(view("meContTm_TM"), "07:00");
}

TEST_F(TmPageTest, PressureRowsFollowTheWindowsPressureUnit)
{
    // Field of each pressure row: 45-47 fields 23-25, 55 field 17, 64 field 34.
    const struct {
        int row, field;
    } rows[] = {{45, 23}, {46, 24}, {47, 25}, {55, 17}, {64, 34}};
    // 1 MPa is 10.19716 kgf/cm2, so the same stored number must read 1.0000 with the switch on and
    // 10.197 with it off. The second text is rounded to three decimals, hence its wider tolerance.
    for (bool mpa : {false, true}) {
        TmPage p;
        p.setting(11, mpa ? 0x02 : 0x00);   // the pressure-unit switch
        for (const auto& r : rows)
            p.single(12 + 4 * r.field, 10.19716f);
        decode(p, 8);
        for (const auto& r : rows) {
            const double shown = ParRowText(r.row).toDouble();
            EXPECT_NEAR(shown, mpa ? 1.0 : 10.19716, mpa ? 1e-9 : 1e-2) << r.row << " MPa " << mpa;
        }
        EXPECT_EQ(ParRowText(45), mpa ? "1.0000" : "10.197");
    }
}

TEST_F(TmPageTest, EightSensorVariantFillsEightRowsAndFiveScaleRows)
{
    TmPage p;
    p.analog("ABCDEFGH" "12345678" "01230123");
    for (int n = 1; n <= 8; ++n) {
        p.single(220 + 8 * (n - 1), float(n));         // min
        p.single(224 + 8 * (n - 1), float(10 * n));    // max; for n > 8 these bytes are the pre-thresholds
    }
    // The five pairs of scale factors take bytes 180 to 219 and end where the thresholds begin, at
    // 220.
    for (int n = 1; n <= 5; ++n)
        p.single(180 + 8 * (n - 1), 0.5f * n).single(184 + 8 * (n - 1), -1.0f * n);
    decode(p, 8, true);

    const TmGrid& g = TmWin().sgWin_An_TS;
    for (int r = 1; r <= 8; ++r) {
        EXPECT_EQ(g.cell(r, 1), QString(QChar(u'A' + r - 1))) << r;
        EXPECT_EQ(g.cell(r, 4).toDouble(), r) << r;
        EXPECT_EQ(g.cell(r, 5).toDouble(), 10 * r) << r;
        EXPECT_EQ(g.cell(r, 8), QString::number(r)) << r;
    }
    const TmGrid& k = TmWin().sgMassh_Koef;
    ASSERT_EQ(k.rowCount(), 6);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(k.cell(r, 1).toDouble(), 0.5 * r) << r;
        EXPECT_EQ(k.cell(r, 2).toDouble(), -1.0 * r) << r;
    }
    // Pre-thresholds share their bytes with threshold pairs 9.. .
    EXPECT_EQ(TmConfig().TmPreMinLimits[1], 0.0f);
    EXPECT_EQ(TmConfig().TmPreMinLimits[8], 0.0f);
    // All eight sensors are counted and no current value was put, so the eighth shows zero instead
    // of dashes.
    EXPECT_EQ(view("leCurSens8"), "0.0000");
}

TEST_F(TmPageTest, WaterMeterDividerShowsTheOutputKindAndTheNumber)
{
    const struct {
        std::uint8_t divider;
        const char* kind;
    } cases[] = {{0, "НЧ"}, {4, "ВЧ"}, {255, "ВЧ"}};
    // Divider 0 picks one output kind, 4 and 255 the other; 255 also shows that the byte is read
    // as unsigned.
    for (const auto& c : cases) {
        TmPage p;
        p.setting(19, c.divider);
        decode(p, 5);
        EXPECT_EQ(view("cbTypeM_W"), U(c.kind)) << c.divider;
        EXPECT_EQ(view("leDel"), QString::number(c.divider));
        EXPECT_EQ(ParByte(6, 2), c.divider);
    }
}

TEST_F(TmPageTest, UnitTextsAndTheMeterPanelComeFromTheirFields)
{
    TmPage p;
    // The expected "ORG NAME" needs the control character dropped and the outer blanks trimmed,
    // while the blank inside stays.
    p.text(428, "  ORG\x01 NAME ").text(460, "STREET 5").text(492, "A0000000");
    // The eight-sensor variant reads scale factors from these same bytes; with edition 5 they are
    // the numbers of the meter panel.
    p.single(184, 2.5f);     // row 57: pulse factor
    p.single(188, 160.0f);   // row 58: Qmax
    // 0x3039 is 12345, so the high byte comes first; the field then pads the number to seven
    // digits.
    p.bytes[392] = char(0x39);       // row 100: meter number 12345
    p.bytes[393] = char(0x30);
    decode(p, 5);
    EXPECT_EQ(view("LabeledEdit29"), "ORG NAME");
    EXPECT_EQ(view("lOrg_TM"), "ORG NAME");
    EXPECT_EQ(view("lAdr_TM"), "STREET 5");
    EXPECT_EQ(view("lDis_Sens"), "A0000000");
    EXPECT_EQ(view("leKimpW"), "2.50");
    EXPECT_EQ(view("leQmaxW"), "160.00");
    EXPECT_EQ(view("leNumMeterW"), "0012345");
}

TEST_F(TmPageTest, AShortPageLeavesNoSensorAndDoesNotFail)
{
    TmPage p;
    // The cut leaves bytes 0 to 99, so the current values from 156 on are gone and the page has to
    // decode without them.
    p.bytes.truncate(100);
    decode(p, 8);
    EXPECT_EQ(TmConfig().TmAnalogCount, 0);
    EXPECT_EQ(view("leCurSens1"), "--");
}

TEST_F(TmPageTest, OnlyTheTelemechanicsEditionsReachTheirDecoder)
{
    for (std::uint8_t e : {0, 3, 9}) {
        // Starts each round from a cleared sheet, so that the zero count and the empty label speak
        // for this edition alone.
        ResetTmSheet();
        TmPage p;
        p.analog("AB000000");
        decode(p, e);
        EXPECT_EQ(TmConfig().TmAnalogCount, 0) << int(e);
        EXPECT_TRUE(view("lAn_Sens").isEmpty()) << int(e);
    }
    for (std::uint8_t e : {4, 5, 6, 8}) {
        TmPage p;
        p.analog("AB000000");
        decode(p, e);
        EXPECT_EQ(TmConfig().TmAnalogCount, 2) << int(e);
    }
}

} // namespace
