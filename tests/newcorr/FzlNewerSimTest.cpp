// The calibration window of the newer correctors against the newer-corrector
// simulator on COM1: the permission handshake (register read, coil write
// with the permission word, permission page), the read of the 28
// coefficients by dictionary code into the tables, their write back to the
// device, and the device's 4-byte refusal of the permission page.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/FzlForm.h"
#include "classic/FzlTexts.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "link/LinkTexts.h"
#include "link/NewCorLine.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrParams.h"
#include "sim/lib/NewCorrSim.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int kFirstCode = 83, kLastCode = 110;

quint16 RegisterOf(int code) { return sim::NcRowByCode(code)->reg; }

QByteArray FloatBytes(float v)
{
    const quint32 u = std::bit_cast<quint32>(v);
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((u >> (8 * i)) & 0xFF);
    return b;
}

float DeviceFloat(sim::NewCorrDevice& d, int code) { return std::bit_cast<float>(d.registerValue(RegisterOf(code))); }

class FzlNewerSim : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(false, "1000");
        CorrWin().clear();
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
        Cls().MbAddrDefault = 1;
        Cls().AccessLevel = 0;
        InstallParamCmdDialog();
        // A dialog that never ends must not hold the test.
        SetModalRunner([](QDialog& d) {
            QTimer::singleShot(30000, &d, [&d] { d.reject(); });
            return d.exec();
        });
        folder.write("Work/FzlPermit.000", "XOR=0000\r\nADD=0000\r\nROT=0\r\n");
        // Odd codes are the flows Qw, even ones their Kq.
        for (int code = kFirstCode; code <= kLastCode; ++code) {
            const int k = code - kFirstCode + 1;
            const float v = k % 2 ? float(10 * k) : 1.0f + float(k) / 1000;
            device.device().registers()[RegisterOf(code)].value = FloatBytes(v);
        }
        QObject::connect(&device, &sim::NewCorrSim::exchanged, [this](const QByteArray& r, const QByteArray&, const QStringList&) {
            if (r.size() >= 4 && r.at(0) == 1 && (r.at(1) == 3 || r.at(1) == 16))
                (r.at(1) == 3 ? reads : writes).push_back((std::uint8_t(r.at(2)) << 8) | std::uint8_t(r.at(3)));
            else if (r.size() >= 2 && r.at(0) == 1 && r.at(1) == 15)
                coilWrites += 1;
        });
        QString error;
        ASSERT_TRUE(device.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM1")));
    }
    void TearDown() override
    {
        fzl.reset();
        SetModalRunner({});
        ParamCmdDialog() = {};
        FzlPermit() = {};
        CorrWin().clear();
        Cls().AccessLevel = 0;
        device.stop();
        NcLineTest::TearDown();
    }

    void open()
    {
        fzl = std::make_unique<TfFZL>();
        fzl->show();
    }
    QString cell(int table, int row, int column) const
    {
        return (table == 1 ? fzl->StringGrid1 : fzl->StringGrid2)->item(row, column)->text();
    }
    void setCell(int table, int row, int column, const QString& text)
    {
        (table == 1 ? fzl->StringGrid1 : fzl->StringGrid2)->item(row, column)->setText(text);
    }
    static std::vector<int> calibrationRegisters()
    {
        std::vector<int> regs;
        for (int code = kFirstCode; code <= kLastCode; ++code)
            regs.push_back(RegisterOf(code));
        return regs;
    }

    sim::NewCorrSim device;
    std::unique_ptr<TfFZL> fzl;
    std::vector<int> reads, writes;   // registers of the parameter reads and writes
    int coilWrites = 0;
};

TEST_F(FzlNewerSim, ThePermittedWindowReadsTheTwentyEightByCodeAndWritesThemBack)
{
    open();
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЧТЕНИЕ НОРМА"; }, 20000))
        << fzl->Label_Inf1->text().toStdString() << msgs.texts().join(u'|').toStdString();
    EXPECT_EQ(coilWrites, 1) << "the permission word goes out once";
    EXPECT_TRUE(device.device().calibrationPermitted());
    EXPECT_EQ(reads, calibrationRegisters());
    EXPECT_TRUE(fzl->pBaza->isVisible());
    EXPECT_EQ(cell(1, 1, FzlColQw), "10");
    EXPECT_EQ(cell(1, 1, FzlColKq), "1.002");
    EXPECT_EQ(cell(1, 1, FzlColPercent), "0.2000");
    EXPECT_EQ(cell(2, 7, FzlColQw), "270");
    ASSERT_TRUE(WaitUntil([this] { return fzl->fzl.Tm_kVers.isActive(); }, 5000)) << "the watch follows the flag";
    EXPECT_TRUE(FzlPermit().PermitFlag);
    EXPECT_FALSE(NcLine().PageRefused);

    // The verifier's level is open on the device, as its password window leaves it.
    device.device().setAccessLevel(4);
    setCell(1, 1, FzlColKq, QStringLiteral("0.985"));
    setCell(2, 7, FzlColQw, QStringLiteral("275.5"));
    reads.clear();
    fzl->N_Write->trigger();
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЗАПИСЬ НОРМА"; }, 20000))
        << fzl->Label_Inf1->text().toStdString() << msgs.texts().join(u'|').toStdString();
    EXPECT_EQ(writes, calibrationRegisters());
    EXPECT_FLOAT_EQ(DeviceFloat(device.device(), kFirstCode + 1), 0.985f);
    EXPECT_FLOAT_EQ(DeviceFloat(device.device(), kLastCode - 1), 275.5f);
    EXPECT_FLOAT_EQ(DeviceFloat(device.device(), kFirstCode), 10.0f);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

// Without the verifier's level the device refuses the first coefficient:
// the write ends there with the device's reason, and the window goes on as
// after any write.
TEST_F(FzlNewerSim, AWriteTheDeviceRefusesEndsWithItsReason)
{
    open();
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЧТЕНИЕ НОРМА"; }, 20000))
        << fzl->Label_Inf1->text().toStdString() << msgs.texts().join(u'|').toStdString();
    ASSERT_TRUE(WaitUntil([this] { return fzl->fzl.Tm_kVers.isActive(); }, 5000));
    ASSERT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();

    setCell(1, 1, FzlColKq, QStringLiteral("0.985"));
    fzl->N_Write->trigger();
    ASSERT_TRUE(WaitUntil([this] { return !fzl->fzl.tWrCal.isActive(); }, 10000)) << "the write waits for ever";
    ASSERT_TRUE(WaitUntil([this] { return !msgs.boxes.empty(); }, 3000));
    EXPECT_EQ(writes, std::vector<int>{int(RegisterOf(kFirstCode))}) << "nothing after the refusal";
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().front().startsWith("Err: $15-")) << msgs.texts().front().toStdString();
    EXPECT_TRUE(fzl->fzl.WriteFinished);
    EXPECT_NE(fzl->Label_Inf1->text(), "ЗАПИСЬ НОРМА");
    EXPECT_TRUE(fzl->fzl.Tm_kVers.isActive()) << "the permission watch goes on";
    EXPECT_TRUE(fzl->isVisible());
    EXPECT_FLOAT_EQ(DeviceFloat(device.device(), kFirstCode + 1), 1.002f);
}

// A frame of another function with a good CRC (not an exception) answers no
// coefficient read: the read is repeated and goes on.  A device that answers
// every send so leaves the line to give up, and the read ends.
TEST_F(FzlNewerSim, AFrameOfAnotherFunctionAnswersNoRead)
{
    const int first = RegisterOf(kFirstCode);
    device.addFault({.fault = sim::Fault::ForeignFunction, .times = 1, .when = sim::NewCorrSim::ForRegister(first)});
    open();
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЧТЕНИЕ НОРМА"; }, 20000))
        << fzl->Label_Inf1->text().toStdString() << msgs.texts().join(u'|').toStdString();
    EXPECT_EQ(std::count(reads.begin(), reads.end(), first), 2) << "the read of the first coefficient repeated";
    EXPECT_EQ(cell(1, 1, FzlColQw), "10");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();

    device.addFault({.fault = sim::Fault::ForeignFunction, .when = sim::NewCorrSim::ForRegister(first)});
    reads.clear();
    fzl->Label_Inf1->clear();
    fzl->N_Read->trigger();
    ASSERT_TRUE(WaitUntil([this] { return !fzl->fzl.tRdCal.isActive(); }, 20000)) << "the read waits for ever";
    EXPECT_EQ(reads, std::vector<int>(3, first)) << "three sends, then nothing more";
    EXPECT_EQ(msgs.texts(), QStringList{LinkText(LinkMsg::NoAnswer)});
    EXPECT_TRUE(fzl->Label_Inf1->text().isEmpty());
    EXPECT_TRUE(fzl->isVisible());
}

TEST_F(FzlNewerSim, TheDevicesRefusalOfThePermissionPageSetsThePageRefusedFlag)
{
    device.device().refuseCalibrationPage = true;
    open();
    ASSERT_TRUE(WaitUntil([] { return NcLine().PageRefused; }, 10000)) << msgs.texts().join(u'|').toStdString();
    EXPECT_TRUE(FzlPermit().ReplyAccepted);
    EXPECT_FALSE(FzlPermit().PermitFlag);
    // Reading needs no permission: the coefficients still come.
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЧТЕНИЕ НОРМА"; }, 20000));
    EXPECT_EQ(reads, calibrationRegisters());
    EXPECT_EQ(cell(2, 7, FzlColQw), "270");
}

} // namespace
