// The data builder's parameter memory and the parameter view it expects:
// options land in the bytes the program reads, and the expected texts follow
// the display rules' own examples.
#include <gtest/gtest.h>

#include "sim/lib/ClassicData.h"

using namespace sim;

namespace {

// Checks the builder's parameter memory from two sides: options must land in the right bytes, and
// ExpectedParamView must turn those bytes into the texts the program displays. Most tests build an
// image from Options(), sometimes change single bytes in it, and pass it through ViewOf(). The
// model letter and language go to ViewOf() separately, so one image can be viewed as several
// models.
ClassicDataOptions Options()
{
    ClassicDataOptions o;
    o.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
    o.days = 3;
    return o;
}

// The letter chosen here decides which coefficient lists are filled; it is not taken from the
// image's identification.
ParamViewExpectation ViewOf(const ClassicImage& img, char letter = 'V', int language = 1)
{
    ParamViewSetup s;
    s.modelLetter = letter;
    s.language = language;
    return ExpectedParamView(img, s);
}

}  // namespace

TEST(ClassicParamViewTest, OptionsLandWhereTheProgramReadsThem)
{
    ClassicDataOptions o = Options();
    o.contractHour = 7;
    o.contractDay = -1;
    o.gasType = 4;
    o.pressureMPa = true;
    o.density = 0.7321f;
    o.serial = 4001;
    o.modelLetter = 'R';
    o.firmware = "46a";
    const ClassicImage img = BuildClassicImage(o);
    EXPECT_EQ(img.byte(1, 2), 7);
    // A contract day of -1 is stored as the byte 0xFF.
    EXPECT_EQ(img.byte(1, 3), 0xFF);
    EXPECT_EQ(img.byte(7, 3), 4);
    // Masked, because the pressure unit is one bit of this byte and the others are not under test.
    EXPECT_EQ(img.byte(2, 0) & 0x02, 0x02);
    EXPECT_FLOAT_EQ(img.real(51), 0.7321f);
    EXPECT_EQ(img.serial(), 4001u);
    EXPECT_EQ(img.ident.mid(11, 4), "R46a");

    // The same bytes from default options, to show that the values above came from the options and
    // were not there anyway.
    const ClassicImage plain = BuildClassicImage(Options());
    EXPECT_EQ(plain.byte(1, 3), 1);
    EXPECT_EQ(plain.byte(2, 0) & 0x02, 0);
    EXPECT_EQ(plain.byte(7, 3), 0);
    EXPECT_FLOAT_EQ(plain.real(51), 0.6865f);
}

TEST(ClassicParamViewTest, ExpectedTextsFollowTheDisplayRulesExamples)
{
    ClassicImage img = BuildClassicImage(Options());
    // Changes the finished image directly, so that the view is tested apart from the builder's
    // options. 0xFF must read as -1, while the 5 set at the end is padded to 05.
    img.setByte(1, 3, 0xFF);
    img.setHalf(26, 0, 0x1234);
    img.setByte(6, 2, 0);
    img.setWord(101, 28800000);
    ParamViewExpectation v = ViewOf(img);
    EXPECT_EQ(v.fields["LabeledEdit17"], "-1");
    EXPECT_EQ(v.fields["Edit_IzmAlarm"], "1234");
    EXPECT_EQ(v.fields["StaticText10"], "1.0");

    EXPECT_EQ(v.rows.size(), 145);
    // The row index is the word number: word 99 holds the corrector number. The grid shows it
    // bare, the separate field pads it to six digits.
    EXPECT_EQ(v.rows[99], "4321");
    EXPECT_EQ(v.fields["StaticText1"], "004321");
    for (int k : {0, 137, 138, 144})
        EXPECT_TRUE(v.rows[k].isEmpty()) << k;
    // Rows 1 and 113 are text words: their four bytes appear as characters and are not turned into
    // a number.
    EXPECT_EQ(v.rows[1], img.params.mid(4, 4));
    EXPECT_EQ(v.rows[113], img.params.mid(4 * 113, 4));
    EXPECT_EQ(v.rows[42], "3.390000E-02");
    EXPECT_EQ(v.fields["ComboBox_Lang"], QStringLiteral("українська"));
    EXPECT_EQ(ViewOf(img, 'V', 3).fields["ComboBox3"], "ON");
    img.setByte(1, 3, 5);
    EXPECT_EQ(ViewOf(img).fields["LabeledEdit17"], "05");
}

TEST(ClassicParamViewTest, PressureRowsFollowTheUnit)
{
    ClassicDataOptions o = Options();
    const ParamViewExpectation kgf = ViewOf(BuildClassicImage(o));
    o.pressureMPa = true;
    const ParamViewExpectation mpa = ViewOf(BuildClassicImage(o), 'V', 2);
    EXPECT_EQ(kgf.rows[45], "0.500");
    // 0.5 divided by 10.19716 is 0.0490, and 1.0332 gives 0.101322. Row 66 is different: it shows
    // 0.05 in both units and merely gains a decimal in megapascal.
    EXPECT_EQ(mpa.rows[45], "0.0490");
    EXPECT_EQ(kgf.rows[55], "1.03320");
    EXPECT_EQ(mpa.rows[55], "0.101322");
    EXPECT_EQ(kgf.rows[66], "0.0500");
    EXPECT_EQ(mpa.rows[66], "0.05000");
    EXPECT_EQ(mpa.fields["ComboBox5"], QStringLiteral("МПа"));
    EXPECT_EQ(mpa.fields["LabeledEdit14"], "0.010");
}

TEST(ClassicParamViewTest, TheLinesWithCoefficientsKeepTheirWords)
{
    const ClassicImage img = BuildClassicImage(Options());
    // The default letter V has no coefficient words; R gets 28, and W fills a list of its own.
    EXPECT_TRUE(ViewOf(img).parWords.isEmpty());
    const ParamViewExpectation r = ViewOf(img, 'R');
    ASSERT_EQ(r.parWords.size(), 28);
    // Index 1 holds word 157, as its four raw bytes from offset 628.
    EXPECT_EQ(r.parWords[1], img.params.mid(4 * 157, 4));
    EXPECT_EQ(r.fields["StaticText_FZL"], "7654321/004321");
    EXPECT_EQ(r.fields["Edit_ImpRot"], "1000.00");
    EXPECT_EQ(ViewOf(img, 'W').parWords102.size(), 40);
}

TEST(ClassicParamViewTest, GeneralRealTexts)
{
    // Trailing zeros and the rounding error of a float must not show, so 0.6865f reads 0.6865.
    // Not-a-number gives 0, and so does -0.000001, without a minus sign.
    const struct {
        double v;
        const char* text;
    } cases[] = {{1.5, "1.5"}, {1.0, "1"}, {0.6865f, "0.6865"}, {160, "160"}, {-30, "-30"},
                 {12345.669921875, "12345.66992"}, {0, "0"}, {NAN, "0"}, {-0.000001, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(GeneralRealText(c.v), c.text) << c.v;
}

TEST(ClassicParamViewTest, PressuresInMegapascalKeepTheirShape)
{
    ClassicDataOptions o = Options();
    ClassicExpectation kgf, mpa;
    BuildClassicImage(o, &kgf);
    o.pressureMPa = true;
    BuildClassicImage(o, &mpa);
    ASSERT_EQ(kgf.hourly.size(), mpa.hourly.size());
    for (int i = 0; i < mpa.hourly.size(); ++i) {
        const QString p = mpa.hourly[i].values[4];
        // The tolerance is one and a half steps of the third decimal, more than rounding alone
        // needs.
        EXPECT_NEAR(p.toDouble(), kgf.hourly[i].values[4].toDouble() / 10.19716, 0.0015) << i;
        // Holds for all hourly records, so a change to the builder's pressures must keep the last
        // printed digit from being 0.
        EXPECT_FALSE(p.endsWith('0')) << p.toStdString();
        EXPECT_EQ(mpa.hourly[i].values[5], kgf.hourly[i].values[5]);   // same temperatures
    }
}
