// The parameter view of a classic corrector against the simulator's memory.
// The simulator says what the view must show, written from the display rules
// apart from the program's decoder, so a fault on either side shows here as
// a difference.
#include "ClassicFixture.h"

#include <functional>

#include "common/Win1251.h"
#include "shell/ModelFlags.h"
#include "sim/lib/ClassicData.h"
#include "sim/lib/ClassicDevice.h"

namespace {

struct ViewCase {
    const char* name;
    std::function<void(sim::ClassicDataOptions&)> set;
    // Bytes a real device may hold that the data builder does not make.
    std::function<void(sim::ClassicImage&)> poke = {};
    int volumeDecimals = 2;   // other counts come from Work/Qdel.000
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

QString Shown(const QByteArray& bytes)
{
    return QStringLiteral("\"%1\" (%2)").arg(FromCp1251(bytes), QString::fromLatin1(bytes.toHex(' ')));
}

class SimParamViewTest : public ClassicTest, public ::testing::WithParamInterface<ViewCase> {
protected:
    // Builds the memory, identifies the model from the identification block
    // and hands the decoder the three 256-byte blocks the device answers to
    // command 0x40, then fills the window from them.
    void load(const sim::ClassicDataOptions& options, const ViewCase& c)
    {
        St().LanguageIndex = std::uint8_t(options.viewLanguage);
        sim::ClassicImage image = sim::BuildClassicImage(options, &expect);
        sim::ParamViewSetup setup = sim::ViewSetupOf(options);
        if (c.poke)
            c.poke(image);
        if (c.volumeDecimals != setup.volumeDecimals) {
            folder.write(QStringLiteral("Work/Qdel.000"), QByteArray::number(c.volumeDecimals) + "\r\n");
            setup.volumeDecimals = c.volumeDecimals;
        }
        expect.params = sim::ExpectedParamView(image, setup);
        sim::ClassicDevice device(image);
        device.drift = false;   // the view is compared with the memory as built
        const QString version = QString::fromLatin1(device.image().ident.mid(11, 4));
        St().CorVersion = version;
        ClearModelFlags();
        ASSERT_TRUE(ApplyModelLetter(version)) << version.toStdString();

        St().ParBlockLen = 0;
        for (int block = 0; block < 3; ++block) {
            sim::RequestSplitter line;
            const auto requests =
                line.feed(sim::BuildReadRequest(device.address(), sim::KindParamBlock, quint8(64 * block), 0)).requests;
            ASSERT_EQ(requests.size(), 1u);
            const QByteArray reply = device.answer(requests.front());
            ASSERT_EQ(reply.size(), 258);
            ASSERT_EQ(reply[0], '\0');
            DecodeParamBlock(reply.mid(1, 256), true);
        }
        FillCorrectorParams();
    }

    sim::ClassicExpectation expect;
};

sim::ClassicDataOptions Options(const ViewCase& c)
{
    sim::ClassicDataOptions o;
    o.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
    o.days = 3;
    c.set(o);
    return o;
}

TEST_P(SimParamViewTest, ShowsWhatTheMemoryHolds)
{
    load(Options(GetParam()), GetParam());
    if (HasFatalFailure())
        return;
    const sim::ParamViewExpectation& want = expect.params;
    ASSERT_EQ(want.rows.size(), ParamRows);
    ASSERT_GE(want.fields.size(), 25);

    for (auto it = want.rows.cbegin(); it != want.rows.cend(); ++it) {
        const QByteArray& got = Cls().ParRowTexts[it.key()];
        EXPECT_EQ(got, it.value()) << "row " << it.key() << ": expected " << Shown(it.value()).toStdString()
                                   << ", got " << Shown(got).toStdString();
    }
    for (auto it = want.fields.cbegin(); it != want.fields.cend(); ++it)
        EXPECT_EQ(CorrWin().text(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    for (int e = 1; e <= 28; ++e)
        EXPECT_EQ(St().ParWords[e].toHex(' '), want.parWords.value(e).toHex(' ')) << "ParWords element " << e;
    for (int e = 1; e <= 40; ++e)
        EXPECT_EQ(St().ParWords102[e].toHex(' '), want.parWords102.value(e).toHex(' ')) << "ParWords102 element " << e;
    if (!want.modelName.isEmpty()) {
        EXPECT_EQ(St().ModelName.toStdString(), want.modelName.toStdString());
    }
}

const ViewCase kCases[] = {
    {"Default", [](sim::ClassicDataOptions&) {}},
    {"ContractDayMinusOne", [](sim::ClassicDataOptions& o) { o.contractDay = -1; o.viewLanguage = 2; }},
    {"ContractDayFive", [](sim::ClassicDataOptions& o) { o.contractDay = 5; o.viewLanguage = 3; }},
    {"PressureInMPa",
     [](sim::ClassicDataOptions& o) {
         o.pressureMPa = true;
         o.density = 0.7321f;
         o.serial = 4001;
         o.viewLanguage = 2;
     }},
    {"Line101", [](sim::ClassicDataOptions& o) { o.modelLetter = 'R'; o.contractHour = 6; }},
    {"Line201", [](sim::ClassicDataOptions& o) { o.modelLetter = 'r'; o.viewLanguage = 2; }},
    {"TechnicalGas",
     [](sim::ClassicDataOptions& o) {
         o.firmware = "47c";   // odd firmware: gas type and mass mode
         o.gasType = 1;
         o.viewLanguage = 2;
     }},
    {"PressureInMPaEnglish", [](sim::ClassicDataOptions& o) { o.pressureMPa = true; o.viewLanguage = 3; },
     [](sim::ClassicImage& img) { img.setReal(55, 1.019716f); }},   // 0.1 MPa: six decimals lose their zeros
    {"Line102", [](sim::ClassicDataOptions& o) { o.modelLetter = 'W'; }},
    {"LineT", [](sim::ClassicDataOptions& o) { o.modelLetter = 'T'; o.viewLanguage = 3; }},
    {"HighFrequency101", [](sim::ClassicDataOptions& o) { o.modelLetter = 'F'; }},
    {"LowestContractDaySerial4000", [](sim::ClassicDataOptions& o) { o.contractDay = -11; o.serial = 4000; }},
    {"LineTSerial4000", [](sim::ClassicDataOptions& o) { o.modelLetter = 'T'; o.serial = 4000; }},
    {"Line102Serial4000", [](sim::ClassicDataOptions& o) { o.modelLetter = 'W'; o.serial = 4000; }},

    // Edge memories, poked after the build.
    {"FullBatteryAndCodesAtTheEndsOfTheLists", [](sim::ClassicDataOptions&) {},
     [](sim::ClassicImage& img) {
         img.setWord(101, 28800000);   // factor byte 0: exactly one unit
         img.setHalf(26, 0, 0x1234);
         img.setByte(2, 1, 4);          // "0.01"
         img.setByte(2, 2, 3);          // fixed compressibility
         img.setByte(2, 3, 4);          // every 10 minutes
         img.setByte(3, 1, 7);          // 115200
         img.setByte(3, 2, 3);          // GSM terminal
         img.setByte(4, 3, 7);          // Q, T and P off
         img.setByte(8, 2, 0);          // Russian messages
         img.setByte(2, 0, 0x08);       // only "Qmin when Q < Qmin" on
     }},
    {"BatteryFactorTwo", [](sim::ClassicDataOptions& o) { o.viewLanguage = 3; },
     [](sim::ClassicImage& img) {
         img.setByte(6, 2, 2);
         img.setWord(101, 1800000);
     }},
    {"CodesBeyondTheLists", [](sim::ClassicDataOptions& o) { o.firmware = "47c"; },
     [](sim::ClassicImage& img) {
         img.setByte(2, 1, 9);          // shows "1"
         img.setByte(2, 3, 9);
         img.setByte(3, 1, 9);
         img.setByte(8, 2, 5);
         img.setByte(7, 3, 9);          // shows natural gas
     }},
    {"NamesPaddedWithControlCharacters", [](sim::ClassicDataOptions&) {},
     [](sim::ClassicImage& img) {
         img.setText(105, QByteArray("RVG G65") + QByteArray(25, '\0'));
         img.setText(129, QByteArray("\tsimulated\r\ncor\x15rector\x14"));   // 21 stays
     }},
    {"NoInitialisationDate", [](sim::ClassicDataOptions&) {}, [](sim::ClassicImage& img) { img.setWord(70, 0); }},
    {"NotANumberAndInfinity", [](sim::ClassicDataOptions&) {},
     [](sim::ClassicImage& img) {
         img.setWord(33, 0x7FC00000);   // NaN
         img.setWord(58, 0x7F800000);   // +inf Qmax
         img.setWord(68, 0xFFC00000);   // -NaN
         img.setWord(82, 0xFF800000);   // -inf day volume
     }},
    {"DryAir", [](sim::ClassicDataOptions& o) { o.firmware = "47c"; o.gasType = 5; o.viewLanguage = 2; }},
    {"NeverShownWordsAndLargeCounters", [](sim::ClassicDataOptions& o) { o.modelLetter = 'R'; },
     [](sim::ClassicImage& img) {
         img.setWord(0, 0x12345678);
         for (int w = 137; w <= 144; ++w)
             img.setWord(w, 1234 + w);   // passwords
         img.setWord(97, 3000000000u);   // beyond the signed range
         img.setWord(98, 2);
         img.setWord(99, 12345678);      // longer than its six places
         img.setWord(100, 87654321);
         img.setWord(102, 4000000000u);
     }},
    {"NoVolumeDecimals", [](sim::ClassicDataOptions&) {}, {}, 0},
    {"FiveVolumeDecimals", [](sim::ClassicDataOptions&) {}, {}, 5},   // the energy total gets seven: cut at six
    {"MassOfArgon", [](sim::ClassicDataOptions& o) { o.firmware = "47c"; o.gasType = 1; o.viewLanguage = 2; },
     [](sim::ClassicImage& img) { img.setByte(6, 1, 0x02); }},
    {"MassWithAGasCodeBeyondTheList", [](sim::ClassicDataOptions& o) { o.firmware = "47c"; },
     [](sim::ClassicImage& img) {
         img.setByte(6, 1, 0x02);
         img.setByte(7, 3, 9);
     }},
    {"Line101PulseCode3", [](sim::ClassicDataOptions& o) { o.modelLetter = 'R'; o.viewLanguage = 3; },
     [](sim::ClassicImage& img) {
         img.setByte(2, 1, 3);          // "1000" on these lines
         img.setByte(7, 2, 5);
     }},
    {"Line201FixedFactorAndSensors", [](sim::ClassicDataOptions& o) { o.modelLetter = 'r'; o.viewLanguage = 2; },
     [](sim::ClassicImage& img) {
         img.setByte(2, 1, 3);          // "1000" on these lines
         img.setByte(2, 2, 1);
         img.setByte(4, 3, 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Memories, SimParamViewTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
