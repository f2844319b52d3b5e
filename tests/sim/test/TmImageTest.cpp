// The telemechanics unit of the newer-corrector image: page 1 read back at
// its offsets, the passport that tells G from TMAS, and the unit served over
// its line and by the sorn-sim command.
#include <QFile>
#include <QtEndian>
#include <cstring>

#include "ProgramEnd.h"
#include "sim/lib/NewCorrSim.h"
#include "sim/lib/SimCli.h"
#include "support/Support.h"

using namespace sim;

namespace {

float SingleAt(const QByteArray& page, int at)
{
    const quint32 u = qFromLittleEndian<quint32>(page.constData() + at);
    float f = 0;
    std::memcpy(&f, &u, 4);
    return f;
}

// Every value names its place: sensor n has K = n, B = -n, delta 10n,
// thresholds 100 + n and 200 + n, pre-thresholds 300 + n and 400 + n; scale
// pair n 500 + n and 600 + n.
TmPage Marked(TmVariant v)
{
    TmPage t = DefaultTmPage(v);
    for (int n = 1; n <= 8; ++n) {
        t.calK[size_t(n - 1)] = float(n);
        t.calB[size_t(n - 1)] = float(-n);
        t.deltas[size_t(n - 1)] = float(10 * n);
        t.preMin[size_t(n - 1)] = float(300 + n);
        t.preMax[size_t(n - 1)] = float(400 + n);
    }
    for (int n = 1; n <= 14; ++n) {
        t.minLimits[size_t(n - 1)] = float(100 + n);
        t.maxLimits[size_t(n - 1)] = float(200 + n);
    }
    for (int n = 1; n <= 5; ++n) {
        t.scaleK[size_t(n - 1)] = float(500 + n);
        t.scaleB[size_t(n - 1)] = float(600 + n);
    }
    for (int k = 1; k <= 32; ++k)
        t.settings[size_t(k - 1)] = quint8(k);
    return t;
}

constexpr float kZero = -12345.0f;   // the four bytes are 00 00 00 00

}  // namespace

TEST(TmImage, PageOneKeepsEachSingleAtItsOffset)
{
    struct Case {
        TmVariant variant;
        int offset;
        float value;   // kZero: nothing written there
    } cases[] = {
        // calibration pairs of sensors 1..8, both variants
        {TmVariant::G, 84, 1}, {TmVariant::G, 88, -1}, {TmVariant::G, 140, 8}, {TmVariant::G, 144, -8},
        {TmVariant::Tmas, 84, 1}, {TmVariant::Tmas, 92, 2}, {TmVariant::Tmas, 144, -8},
        // G: six deltas from 156, nothing before them nor scale pairs after
        {TmVariant::G, 148, kZero}, {TmVariant::G, 152, kZero}, {TmVariant::G, 156, 10}, {TmVariant::G, 176, 60},
        {TmVariant::G, 180, kZero}, {TmVariant::G, 216, kZero},
        // TMAS: eight deltas from 148, then five scale pairs
        {TmVariant::Tmas, 148, 10}, {TmVariant::Tmas, 176, 80}, {TmVariant::Tmas, 180, 501},
        {TmVariant::Tmas, 184, 601}, {TmVariant::Tmas, 212, 505}, {TmVariant::Tmas, 216, 605},
        // G: fourteen threshold pairs, then nothing
        {TmVariant::G, 220, 101}, {TmVariant::G, 224, 201}, {TmVariant::G, 276, 108}, {TmVariant::G, 284, 109},
        {TmVariant::G, 328, 214}, {TmVariant::G, 332, kZero},
        // TMAS: eight threshold pairs, then eight pre-threshold pairs
        {TmVariant::Tmas, 220, 101}, {TmVariant::Tmas, 280, 208}, {TmVariant::Tmas, 284, 301},
        {TmVariant::Tmas, 288, 401}, {TmVariant::Tmas, 340, 308}, {TmVariant::Tmas, 344, 408},
        {TmVariant::Tmas, 348, kZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.variant == TmVariant::G ? "G" : "TMAS") << " at " << c.offset);
        const QByteArray p = BuildTmParamPage(Marked(c.variant));
        ASSERT_EQ(p.size(), 526);
        if (c.value == kZero) {
            EXPECT_EQ(p.mid(c.offset, 4).toHex(' '), "00 00 00 00");
        } else {
            EXPECT_EQ(SingleAt(p, c.offset), c.value);
        }
    }

    // The same singles as the bytes go out: 1.0 and -8.0, little-endian.
    const QByteArray g = BuildTmParamPage(Marked(TmVariant::G));
    EXPECT_EQ(g.mid(84, 4).toHex(' '), "00 00 80 3f");
    EXPECT_EQ(g.mid(144, 4).toHex(' '), "00 00 00 c1");
    // Setting bytes 1..32 from 16; the head names page 1.
    EXPECT_EQ(g.mid(16, 32).toHex(' '), "01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 "
                                        "1a 1b 1c 1d 1e 1f 20");
    EXPECT_EQ(g.left(12).toHex(' '), "01 00 fe ff 00 00 00 00 00 00 00 00");
}

TEST(TmImage, PageOneTextsAndNumberAsTheyAreStored)
{
    TmPage t = DefaultTmPage(TmVariant::G);
    t.texts = {"TM01", "AB", "TOOLONG", "", "Газ"};
    t.value = 0x01020304;
    t.analog = "AJ000000";
    t.organisation = QStringLiteral("Облгаз ГРП-7");
    t.address = QStringLiteral("вул. Січова 12");
    t.discrete = "ACERS000" "12345000" "10033000" "00000000";
    t.floats = {{80, 10.19716f}, {522, 1.0f}, {523, 2.0f}, {-1, 3.0f}};
    const QByteArray p = BuildTmParamPage(t);
    ASSERT_EQ(p.size(), 526);

    EXPECT_EQ(p.mid(368, 20).toHex(' '), "54 4d 30 31 41 42 00 00 54 4f 4f 4c 00 00 00 00 c3 e0 e7 00");
    EXPECT_EQ(p.mid(392, 4).toHex(' '), "04 03 02 01");
    EXPECT_EQ(p.mid(396, 32), QByteArray("AJ000000") + QByteArray(24, '\0'));
    EXPECT_EQ(p.mid(428, 32).toHex(' '), "ce e1 eb e3 e0 e7 20 c3 d0 cf 2d 37 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                         "00 00 00 00 00 00 00");
    EXPECT_EQ(p.mid(460, 17).toHex(' ').toStdString(), "e2 f3 eb 2e 20 d1 b3 f7 ee e2 e0 20 31 32 00 00 00");
    // Singles placed by offset go over what is there (the single at 522 over
    // the last two characters of the discrete string); one that would run
    // past the data is left out.
    EXPECT_EQ(p.mid(492, 30), QByteArray("ACERS000" "12345000" "10033000" "000000"));
    EXPECT_EQ(p.mid(80, 4).toHex(' '), "91 27 23 41");
    EXPECT_EQ(p.mid(522, 4).toHex(' '), "00 00 80 3f");

    // A text longer than its field stops at the field's end.
    t.organisation = QString(40, QChar('W'));
    const QByteArray cut = BuildTmParamPage(t);
    EXPECT_EQ(cut.mid(428, 32), QByteArray(32, 'W'));
    EXPECT_EQ(cut.mid(460, 4).toHex(' '), "e2 f3 eb 2e");
}

TEST(TmImage, DefaultUnitsHoldConfiguredSensorsWithSensibleLimits)
{
    struct Case {
        TmVariant variant;
        int analog;   // configured analog sensors
    } cases[] = {{TmVariant::G, 6}, {TmVariant::Tmas, 8}};
    for (const Case& c : cases) {
        const bool tmas = c.variant == TmVariant::Tmas;
        SCOPED_TRACE(tmas ? "TMAS" : "G");
        const QByteArray p = BuildTmParamPage(DefaultTmPage(c.variant));
        const QByteArray analog = p.mid(396, 32), discrete = p.mid(492, 32);
        int analogCount = 0, discreteCount = 0;
        for (int i = 0; i < 8; ++i) {
            const char kind = analog[i];
            if (kind == '0')
                continue;
            ++analogCount;
            EXPECT_TRUE(kind >= 'A' && kind <= 'Z') << i;
            EXPECT_NE(analog[8 + i], '0') << "sensor " << i + 1 << " has a channel";
            EXPECT_TRUE(analog[16 + i] >= '0' && analog[16 + i] <= '3') << i;
            const float lo = SingleAt(p, 220 + 8 * i), hi = SingleAt(p, 224 + 8 * i);
            EXPECT_LT(lo, hi) << "sensor " << i + 1;
            if (tmas) {
                const float preLo = SingleAt(p, 284 + 8 * i), preHi = SingleAt(p, 288 + 8 * i);
                EXPECT_TRUE(lo < preLo && preLo < preHi && preHi < hi) << "sensor " << i + 1;
            }
            EXPECT_GT(SingleAt(p, (tmas ? 148 : 156) + 4 * i), 0.0f) << "delta of sensor " << i + 1;
            EXPECT_GT(SingleAt(p, 84 + 8 * i), 0.9f) << "K of sensor " << i + 1;
        }
        EXPECT_EQ(analogCount, c.analog);
        for (int i = 0; i < 8; ++i) {
            if (discrete[i] != '0') {
                ++discreteCount;
                EXPECT_TRUE(QByteArray("ABCDEFGHIJRS").contains(discrete[i])) << i;
            }
        }
        EXPECT_EQ(discreteCount, 5);
        // G: the two current-loop pressure sensors' maxima (2.50 and 1.60).
        if (!tmas) {
            EXPECT_EQ(analog.mid(24, 8), "02500160");
        }
        EXPECT_EQ(p[15 + 5], 9) << "contract hour";
    }
}

TEST_F(SornTest, TmUnitPassportTellsItsVariant)
{
    struct Case {
        TmVariant variant;
        bool tmas;
    } cases[] = {{TmVariant::G, false}, {TmVariant::Tmas, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmas ? "TMAS" : "G");
        const NewCorrImage img = BuildNewCorrImage(TmImageOptions(c.variant));
        const QByteArray p0 = img.page(0);
        ASSERT_EQ(p0.size(), 528);
        // Complex kind 3 (bits 5, 6), feature bit 4: sub-type 7, which
        // edition 8 takes for a telemechanics unit.
        EXPECT_EQ(p0.mid(62, 2).toHex(' '), "70 00");
        // The sixth character of the software text is "T" for TMAS only,
        // and the seventh is never "L".
        const QByteArray software = p0.mid(20, 42);
        EXPECT_EQ(software[5] == 'T', c.tmas) << software.constData();
        EXPECT_NE(software[6], 'L');
        // Input code / personal account / meter name in page 2.
        EXPECT_EQ(img.page(2).mid(12, 36), "56XSTM0007/0000004321/SORN-TM       ");
        // Page 1 is the unit's, with the trailer of every page.
        const QByteArray p1 = img.page(1);
        EXPECT_TRUE(EndsWithInvertedCrc(p1));
        EXPECT_EQ(p1.left(526), BuildTmParamPage(DefaultTmPage(c.variant)));

        // The page file keeps it at page 1's place.
        const QString path = folder.path(QStringLiteral("EEx_NewC/tm%1.prb").arg(int(c.tmas)));
        ASSERT_TRUE(img.writePrb(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().mid(528, 528), p1);
    }
    // A corrector's image keeps its own page 1.
    EXPECT_EQ(SingleAt(BuildNewCorrImage({}).page(1), 76), 0.68f);
}

TEST_F(SornTest, TmUnitIsServedOverItsLine)
{
    NewCorrImageOptions o = TmImageOptions(TmVariant::Tmas);
    o.tm->analog = "AJ000000";
    NewCorrSim s(BuildNewCorrImage(o));
    QString error;
    ASSERT_TRUE(s.start(&error)) << error.toStdString();
    ProgramEnd port;
    ASSERT_TRUE(port.open(s.portPath()));
    ASSERT_TRUE(port.write(QByteArray::fromHex("80015E4F")));
    const QByteArray p1 = port.read(528);
    ASSERT_EQ(p1.size(), 528);
    EXPECT_TRUE(EndsWithInvertedCrc(p1));
    EXPECT_EQ(p1.mid(396, 9), QByteArray("AJ000000") + '\0');
    EXPECT_EQ(SingleAt(p1, 284), 0.15f) << "TMAS pre-threshold of sensor 1";
}

TEST_F(SornTest, SornSimNewcorrServesATmUnit)
{
    struct Case {
        QStringList args;
        const char* error;   // nullptr: accepted
    } cases[] = {
        {{"newcorr", "--port", "COM3", "--device", "tm-g"}, nullptr},
        {{"newcorr-unit", "--port", "COM3", "--device", "tm-tmas", "--config", "00F0"}, nullptr},
        {{"modem", "--port", "COM3", "--bridge", "newer", "--device", "tm-g"}, nullptr},
        {{"newcorr", "--port", "COM3", "--device", "tm"}, "bad device"},
        {{"newcorr", "--port", "COM3", "--device"}, "unknown or incomplete option"},
        {{"classic", "--port", "COM3", "--device", "tm-g"}, "newer corrector's"},
        {{"newcorr", "--port", "COM3", "--device", "tm-g", "--image", "x.prb"}, "give one of them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString error;
        EXPECT_EQ(ParseSimArgs(c.args, &error).has_value(), c.error == nullptr) << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
    EXPECT_TRUE(SimUsage().contains("--device tm-g|tm-tmas"));

    QProcess p;
    const QString saved = folder.path("tm.prb");
    const QString link = folder.path("Ports/COM7");
    QString said;
    ASSERT_TRUE(StartSornSim(p,
                             {"newcorr", "--port", "COM7", "--program-folder", folder.path(), "--serial", "77",
                              "--days", "0", "--device", "tm-tmas", "--save-image", saved},
                             link, &said))
        << said.toStdString();

    ProgramEnd port;
    ASSERT_TRUE(port.open(link));
    ASSERT_TRUE(port.write(QByteArray::fromHex("80009F8F")));
    const QByteArray p0 = port.read(528);
    EXPECT_EQ(p0.mid(62, 2).toHex(' '), "70 00");
    EXPECT_EQ(p0.mid(77, 4).toHex(' '), "4d 00 00 00");
    EXPECT_EQ(p0.mid(20, 6), "SORN-T");
    ASSERT_TRUE(port.write(QByteArray::fromHex("80015E4F")));
    const QByteArray p1 = port.read(528);
    EXPECT_EQ(p1.mid(396, 24), "ADJKMNTU1234567801230123");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().mid(528, 528), p1) << "the page file holds what the device sends";
    port.close();
    EXPECT_TRUE(InterruptSornSim(p, &said)) << said.toStdString();
    EXPECT_TRUE(said.contains("telemechanics unit TMAS")) << said.toStdString();
}
