// Dictionary reads and writes against the simulated newer corrector on COM1:
// the password entry opens the level the device opens, a write at that level
// is kept and reads back, and the device's refusals close every level.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/WrRdSpP.h"
#include "link/NewCorLine.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kSerial = 123456;

class ParamSim : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(false, "300");
        sim::NewCorrImageOptions o;
        o.serial = kSerial;
        device = std::make_unique<sim::NewCorrSim>(sim::BuildNewCorrImage(o));
        QString error;
        ASSERT_TRUE(device->start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(device->portPath(), folder.path("Ports/COM1")));
        Cls().MbAddrDefault = 1;
        Cls().AccessLevel = 0;
        CorrWin().setText(QStringLiteral("StaticText1"), QString::number(kSerial));
    }
    void TearDown() override
    {
        CorrTimer().tErrRS_MB.stop();
        CorrTimer().tNoNumCorr.stop();
        CorrWin().clear();
        Cls().AccessLevel = 0;
        St().UserStop = St().StepError = false;
        device.reset();
        NcLineTest::TearDown();
    }

    // One request and its end: the reply taken or the line given up.
    void exchange(bool write, int code, const QString& text = {})
    {
        NcLine().SpPWriteDone = false;
        St().ParTableRead = true;
        ParCmd().ParCode = code;
        ASSERT_TRUE(write ? SendParamWrite(code, text) : SendParamRead(code));
        ASSERT_TRUE(WaitUntil([] { return NcLine().SpPWriteDone; }, 5000)) << code;
        St().ParTableRead = false;
    }

    std::unique_ptr<sim::NewCorrSim> device;
};

TEST_F(ParamSim, PasswordOpensTheLevelAndAWriteReadsBack)
{
    device->device().setPasswords(2468);
    exchange(true, 53, QStringLiteral("2468"));   // administrator
    EXPECT_EQ(Cls().AccessLevel, 3);
    EXPECT_EQ(device->device().accessLevel(), 3);

    // Indication time (code 19) written and read back into its field.
    exchange(true, 19, QStringLiteral("25"));
    EXPECT_FALSE(St().UserStop);
    CorrWin().setText(QStringLiteral("LabeledEdit13"), QString());
    exchange(false, 19);
    EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit13")), QStringLiteral("25"));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

TEST_F(ParamSim, RefusalsCloseTheLevelsAndNameTheError)
{
    struct Case {
        const char* name;
        int code;
        const char* text;
        int level;                 // of the device before the write
        std::uint8_t exception;
    };
    const Case cases[] = {
        {"wrong password", 48, "1", 0, 0x15},
        {"level too low", 19, "25", 0, 0x15},
        {"out of range", 27, "248", 3, 0x18},
    };
    device->device().setPasswords(2468);
    for (const Case& c : cases) {
        device->device().setAccessLevel(c.level);
        Cls().AccessLevel = std::uint8_t(c.level ? c.level : 1);
        St().UserStop = false;
        exchange(true, c.code, QString::fromLatin1(c.text));
        EXPECT_EQ(Cls().AccessLevel, 0) << c.name;
        EXPECT_TRUE(St().UserStop) << c.name;
        EXPECT_EQ(ParamExch().MbExcCode, c.exception) << c.name;
        // The corrector window's error timer runs, or has shown its message already.
        EXPECT_TRUE(CorrTimer().tErrRS_MB.isActive() || !msgs.boxes.empty()) << c.name;
        CorrTimer().tErrRS_MB.stop();
        msgs.boxes.clear();
    }
}

TEST_F(ParamSim, AnotherDevicesSerialShowsNothing)
{
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("4321"));
    CorrWin().setText(QStringLiteral("LabeledEdit13"), QStringLiteral("7"));
    exchange(false, 19);
    EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit13")), QStringLiteral("7"));
    EXPECT_TRUE(CorrTimer().tNoNumCorr.isActive());
}

} // namespace
