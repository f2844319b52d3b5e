// Pages 4, 1 and 2 of a newer corrector shown in the corrector window and
// the parameter rows, through the head read's page display.

#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "link/NewCorLine.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/PageDecode.h"
#include "shell/ProgramState.h"

#include <cstring>

namespace {

// Builds a page's data by hand, seals it and gives it to the display hook of the head read. What
// the hook made of it is read back from the corrector window's texts and the parameter rows.
class PageDecodeTest : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        // The window texts and parameter rows are shared state, so values shown by an earlier test
        // must go first. Edition 1 is the default here; tests of other editions change it before
        // show().
        CorrWin().clear();
        Cls() = {};
        St().Edition = 1;
        St().QDel = 2;
    }
    // 526 data bytes; the values are put at the page bytes the layout gives.
    QByteArray data = QByteArray(526, '\0');
    void u8(int at, std::uint8_t v) { data[at] = char(v); }
    // Low byte first, as the page stores its numbers; u32() puts the low half first in the same
    // way.
    void u16(int at, std::uint16_t v)
    {
        u8(at, std::uint8_t(v & 0xFF));
        u8(at + 1, std::uint8_t(v >> 8));
    }
    void u32(int at, std::uint32_t v)
    {
        u16(at, std::uint16_t(v & 0xFFFF));
        u16(at + 2, std::uint16_t(v >> 16));
    }
    void f32(int at, float v)
    {
        // The float's bit pattern is copied rather than converted: 3.25 is 0x40500000 and lands in
        // the page as 00 00 50 40.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(at, bits);
    }
    void show(int pageNumber)
    {
        // The hook takes the page from Nc().ParPage, so it has to be sealed and in place before
        // the call. `data` is kept between calls, so a test can change a few bytes and show the
        // page again.
        Nc().ParPage = SealPage(data);
        ASSERT_TRUE(NcHook().ShowHeadPage);
        NcHook().ShowHeadPage(pageNumber);
    }
    static QString text(const char* name) { return CorrWin().text(QString::fromLatin1(name)); }
    static QByteArray row(int r) { return Cls().ParRowTexts[std::size_t(r)]; }
};

TEST_F(PageDecodeTest, ParametersOfPageFourLieWhereTheirTypesPutThem)
{
    // These are the places where a stretch of differently sized parameters begins or is checked
    // inside. Parameters 0 to 5 fill bytes 12 to 17, 14 to 41 take four bytes each from 44, and 91
    // to 100 two bytes each from 364.
    const struct {
        int n, at;
    } starts[] = {{0, 12}, {6, 18}, {7, 28}, {14, 44}, {42, 156}, {43, 172}, {51, 204}, {63, 252}, {75, 300},
                  {83, 332}, {88, 352}, {89, 356}, {91, 364}, {101, 384}, {102, 388}, {112, 428}, {113, 436},
                  {126, 462}};
    for (const auto& c : starts)
        EXPECT_EQ(ParamOffset(c.n), c.at) << c.n;
}

TEST_F(PageDecodeTest, PageFourShowsClockValuesTotalsAndPointers)
{
    u8(13, 7);    // minute
    u8(14, 9);    // hour
    u8(15, 3);    // day
    u8(16, 11);   // month
    u8(17, 24);   // year
    f32(44 + 4 * (15 - 14), 3.25f);   // pressure
    u32(172, 0xABCDE);                // current state
    // The day total shown includes the running hour: 12500 + 1000 thousandths give 13.5000, while
    // the hour alone gives 12.5000.
    u32(204, 12500);                  // energy this hour, thousandths
    u32(252, 1000);                   // energy of the day before it
    // Parameters 47 and 59 work the same way: 2500 is shown as 2.50, and 2500 + 500 as 3.00.
    u32(188, 2500);                   // parameter 47
    u32(236, 500);                    // parameter 59
    // The two halves form one 64-bit number: 1 * 4294967296 + 5 = 4294967301, the text expected in
    // row 97.
    u32(332, 5);                      // parameter 83, low half
    u32(336, 1);                      // parameter 84, high half
    const std::uint16_t pointers[8] = {970, 910, 940, 950, 920, 930, 960, 980};
    // Listed in the order of PageIndex12, whose entry 1 takes parameter 97, stored at 364 + 2 * 6
    // = 376. The values all differ, so a swapped pair would show.
    const int pointerParams[8] = {97, 91, 94, 95, 92, 93, 96, 98};
    for (int i = 0; i < 8; ++i)
        u16(364 + 2 * (pointerParams[i] - 91), pointers[i]);
    u32(388, 86400 + 3600);           // newest hourly record (area id 2)
    show(4);

    EXPECT_EQ(text("MaskEdit1"), "03.11.2024");
    EXPECT_EQ(text("MaskEdit2"), "09:07");
    EXPECT_EQ(text("StaticText12"), "3.250");
    EXPECT_EQ(text("StaticText14"), "0ABCDE");
    EXPECT_EQ(text("LabeledEdit_EsH"), "12.5000");
    EXPECT_EQ(text("LabeledEdit_EsD"), "13.5000");
    EXPECT_EQ(text("StaticText5"), "2.50");
    EXPECT_EQ(text("StaticText18"), "3.00");
    EXPECT_TRUE(CorrWin().caption(QStringLiteral("LabeledEdit_EsD")).startsWith(QString::fromUtf8("E за день ")));
    EXPECT_EQ(row(97), "4294967301");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(St().PageIndex12[std::size_t(i + 1)], pointers[i]) << i + 1;
    EXPECT_EQ(Nc().AreaStampSec[2], 86400u + 3600u);
}

TEST_F(PageDecodeTest, PageOneFillsTheParameterRowsAndFields)
{
    St().Passport[0] = QStringLiteral("1234");
    u8(26, 0x01);   // switch byte of row 2: first switch on
    // Bits 0 and 2 are set and bit 1 is clear, which must give two constants switched on and
    // Fl_Qconst off.
    u8(25, 0x05);   // constant temperature and pressure
    for (int at = 12; at < 526; ++at)
        if (at >= 460 && at < 524)   // fields 104..119: the text rows 121..136 and 113..120
            u8(at, ' ');
    for (int at = 396; at < 460; ++at)   // fields 88..103: rows 105..120
        u8(at, at < 428 ? 0x01 : ' ');
    // 1 kPa is 0.01019716 kgf/cm2, so the stored value is about 2.549 and the window must show it
    // converted back as 250.00.
    f32(12 + 64 + 4 * (30 - 16), 0.01019716f * 250);   // field 30: dP in kgf/cm2
    f32(12 + 64 + 4 * (23 - 16), 6.0f);                // field 23: row 45
    show(1);

    EXPECT_EQ(text("LabeledEdit29"), QString());
    EXPECT_EQ(text("ComboBox2"), QString());
    EXPECT_EQ(text("e_dP"), "250.00");
    EXPECT_EQ(row(45), "6.000");
    // This row comes from the passport's serial number set above, not from the bytes of page 1.
    EXPECT_EQ(row(99), "1234");
    EXPECT_EQ(std::uint8_t(row(2).at(0)), 0x01);
    EXPECT_EQ(text("ComboBox3"), QString::fromUtf8("ВКЛ."));
    EXPECT_EQ(text("Fl_Tconst"), QString::fromUtf8("ВКЛ."));
    EXPECT_EQ(text("Fl_Qconst"), QString::fromUtf8("ВЫКЛ."));
    EXPECT_EQ(text("Fl_Pconst"), QString::fromUtf8("ВКЛ."));
}

TEST_F(PageDecodeTest, MeterTypesOfEditionThreeFallBackToTheFirstEntry)
{
    St().Edition = 3;
    // Codes 9 and 7 have no entry of their own and show the first one; 5 and 1 are found in the
    // lists.
    const struct {
        std::uint8_t meter, consumer;
        const char* meterText;
        const char* consumerText;
    } cases[] = {{9, 7, "Сорн", "население"}, {5, 1, "Холла аналоговый", "общедомовой"}};
    for (const auto& c : cases) {
        u8(34, c.meter);
        u8(35, c.consumer);
        show(1);
        EXPECT_EQ(text("cbTypeM"), QString::fromUtf8(c.meterText));
        EXPECT_EQ(text("cbTypeUser"), QString::fromUtf8(c.consumerText));
        // The row keeps the raw code, so 9 stays 9 although the window shows the fallback text.
        EXPECT_EQ(std::uint8_t(row(6).at(2)), c.meter);
    }
}

TEST_F(PageDecodeTest, TelemechanicsEditionsLeavePageOneToTheirDecoder)
{
    int calls = 0;
    NcDecoder().DecodeTmParamPage = [&calls] { ++calls; };
    St().Edition = 6;
    u8(26, 0x01);
    // Bytes 396 onward fill row 105 in the other test of page 1. Here the row must stay empty, as
    // must row 2.
    data.replace(396, 8, "ABCDEFGH");
    show(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(row(2).isEmpty());
    EXPECT_TRUE(row(105).isEmpty());
    EXPECT_EQ(text("ComboBox2"), QString());
}

TEST_F(PageDecodeTest, EicIsShownFromPageTwoAndHiddenEmpty)
{
    // The code is exactly 36 characters long, so replacing 36 bytes keeps the page at 526.
    data.replace(12, 36, "56XA1234567890ABCDEF-12345678901234Z");
    show(2);
    EXPECT_EQ(text("leEIC"), "56XA1234567890ABCDEF-12345678901234Z");
    // The second argument is the opposite of the expected answer, so a result that merely echoed
    // it would fail, here and after HideEic().
    EXPECT_TRUE(CorrWin().isVisible(QStringLiteral("leEIC"), false));
    NcHook().HideEic();
    EXPECT_EQ(text("leEIC"), QString());
    EXPECT_FALSE(CorrWin().isVisible(QStringLiteral("leEIC"), true));
}

TEST_F(PageDecodeTest, NewerDevicesNameTheirPulseSensor)
{
    St().IsNewCor = true;
    const char* names[] = {"ГЕРКОН", "ОПТРОН", "ОПТР.ВЧ", ""};
    for (int code = 0; code < 4; ++code)
        EXPECT_EQ(MeterOutputText(code), QString::fromUtf8(names[code])) << code;
    St().LanguageIndex = 3;
    // Code 6 is 110 in binary and shares its low two bits with code 2, whose name it gets in the
    // other language.
    EXPECT_EQ(MeterOutputText(6), "OPT.HF");
}

TEST_F(PageDecodeTest, ClearedParameterTextsHoldFourNuls)
{
    Cls().ParRowTexts[5] = "abc";
    NcHook().ClearParamTexts();
    // The length matters: four NUL bytes are not equal to an empty array. Row 72, which the test
    // did not touch, gets them as well.
    EXPECT_EQ(row(5), QByteArray(4, '\0'));
    EXPECT_EQ(row(72), QByteArray(4, '\0'));
}

} // namespace
