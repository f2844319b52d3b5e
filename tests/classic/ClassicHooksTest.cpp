/*
 * Checks the registered classic hooks through the shell's own entry points. Parameters come from a
 * decoded ParamImage, the shell function is called, and the outcome is read from the global state
 * and the corrector-window view. The gas-day test needs the decode and then FillCorrectorParams()
 * before the bounds are available.
 */
#include "classic/ModelLayout.h"
#include "classic/ParamChoices.h"
#include "classic/ParamTable.h"
#include "shell/ExchangeReset.h"
#include "shell/ModelFlags.h"
#include "ClassicFixture.h"

namespace {

TEST_F(ClassicTest, GasDayFromTheDecodedContractHour)
{
    EXPECT_FALSE(GasDayBounds(QStringLiteral("01.03.2024")));   // nothing read yet
    ParamImage img;
    // Word 99 holds the number that becomes the stem 000077, and byte 2 of word 1 the hour 6 at
    // which the period begins.
    img.u32(99, 77).byte(1, 2, 6);
    img.decode();
    FillCorrectorParams();
    ASSERT_TRUE(GasDayBounds(QStringLiteral("01.03.2024")));
    EXPECT_EQ(St().PeriodBeg, QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    EXPECT_EQ(CorrectorFileStem().left(6), QStringLiteral("000077"));
}

// The shell applies a model letter through the classic hooks; the result must
// be the one the pure layout function gives.
TEST_F(ClassicTest, ModelLetterThroughTheShellMatchesTheLayoutFunction)
{
    for (const char* identity : {"V44r", "V44s", "V46b", "V47c", "T46a", "W45a", "R47b", "r44s", "F47b", "f47b"}) {
        for (std::uint32_t serial : {4000u, 4001u}) {
            // Each combination starts clean so flags from the last one cannot leak in; that also
            // drops the hooks, hence the new registration.
            clean();
            RegisterClassicLayoutHooks();
            ParamImage img;
            img.u32(99, serial);
            img.decode();
            const QString id = QString::fromLatin1(identity);
            const ModelLayout want = ComputeModelLayout(id[0], VersionCode(id.mid(1)), serial, 0, false);
            ClearModelFlags();
            ASSERT_TRUE(ApplyModelLetter(id)) << identity;
            const ProgramState& st = St();
            EXPECT_EQ(st.ModelName, want.ModelName) << identity << " " << serial;
            EXPECT_EQ(st.Model101, want.Model101) << identity;
            EXPECT_EQ(st.Model201, want.Model201) << identity;
            EXPECT_EQ(st.Model102Mode, want.Model102Mode) << identity;
            EXPECT_EQ(st.ModelFzl, want.ModelFzl) << identity;
            EXPECT_EQ(st.Fw47aFeatures, want.Fw47aFeatures) << identity;
            EXPECT_EQ(Cls().ServiceRecordLimit, want.ServiceRecordLimit) << identity;
            // The second argument is the opposite of the wanted value, so a fallback result cannot
            // satisfy the check.
            for (auto it = want.view.visible.cbegin(); it != want.view.visible.cend(); ++it)
                EXPECT_EQ(CorrWin().isVisible(it.key(), !it.value()), it.value()) << identity << " " << qPrintable(it.key());
        }
    }
}

TEST_F(ClassicTest, ExchangeResetForgetsTheParameterSet)
{
    ParamImage img;
    img.u32(99, 5).byte(6, 1, 0x10);
    img.decode();
    SetHeatUnitFromFlags(0x10);
    SetParamEditability(4);
    // Set by hand so that the check after the reset cannot pass on a flag that was never raised.
    St().ParTableRead = true;
    ResetExchangeState();
    EXPECT_FALSE(ParamsAreRead());
    EXPECT_FALSE(St().EnergyFromFile);
    EXPECT_FALSE(St().ParTableRead);
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_EQ(CorrWin().field(QStringLiteral("LabeledEdit1")).color, TColor::clBtnFace);
}

} // namespace
