// The exchange window of the newer devices against the newer-corrector
// simulator: the parameter read button runs the read in the progress window,
// and closing the window hands the device read to the database.

#include "RsNewCSimFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "link/LinkTexts.h"
#include "link/NewCorLine.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewC.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrSim.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The image of the password tests' device: serial 4321, passwords in use.
sim::NewCorrImageOptions PasswordDeviceImage()
{
    sim::NewCorrImageOptions options;
    options.serial = 4321;
    options.config0 = 0x00A1;
    return options;
}

// Opens the window and reads the parameter page, as a user does before
// typing a password.
void ReadParametersFirst(TfRS_NewC& w)
{
    w.tInit->stop();
    w.tInitTimer();
    w.show();
    w.TB_rdPPar->click();
    ASSERT_EQ(CorrWin().text("StaticText1"), "004321");
    // The parameter page names the device's serial as the parameters' own.
    if (Cls().ParRowTexts[99].isEmpty())
        Cls().ParRowTexts[99] = "4321";
}

TEST_F(RsNewCSim, ParametersReadFromTheWindowReachTheDatabaseWhenItCloses)
{
    CorrWin().clear();
    sim::NewCorrImageOptions options;
    options.serial = 4321;
    options.config0 = 0x00A1;   // a device that edition 4 handles
    sim::NewCorrSim device(sim::BuildNewCorrImage(options));
    startDevice(device);

    TfRS_NewC w;
    w.tInit->stop();
    w.tInitTimer();
    w.show();
    w.TB_rdPPar->click();

    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(launched.contains("ShowWrRdEEp"));
    EXPECT_GT(device.requests(), 0);
    EXPECT_EQ(St().Passport[0], "4321");
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_TRUE(folder.exists("EEx_NewC/pb_Nj004321.prb"));
    EXPECT_TRUE(dbWrites.empty());

    w.TB_Exit->click();
    EXPECT_EQ(dbWrites, std::vector<std::uint8_t>{5});
    EXPECT_FALSE(Nc().PrbFileOpen);
}

TEST_F(RsNewCSim, OnlyAPasswordTheDeviceAcceptsOpensItsLevelAndClosesTheWindow)
{
    CorrWin().clear();
    sim::NewCorrSim device(sim::BuildNewCorrImage(PasswordDeviceImage()));
    device.device().setPasswords(2468);
    startDevice(device);
    InstallParamCmdDialog();
    Cls().MbAddrDefault = 1;

    TfRS_NewC w;
    ReadParametersFirst(w);
    if (HasFatalFailure())
        return;
    msgs.boxes.clear();

    w.leSetPass_B->setText(QStringLiteral("1357"));
    QTest::keyClick(w.leSetPass_B, Qt::Key_Return);
    EXPECT_EQ(device.device().accessLevel(), 0);
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_EQ(ParamExch().PassLevelFlags, (std::array<bool, 5>{}));
    QTest::qWait(200);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(msgs.boxes.empty()) << "the refusal is said";

    msgs.boxes.clear();
    w.leSetPass_B->setText(QStringLiteral("2468"));
    QTest::keyClick(w.leSetPass_B, Qt::Key_Return);
    EXPECT_EQ(device.device().accessLevel(), 1);
    EXPECT_EQ(Cls().AccessLevel, 1);
    EXPECT_EQ(ParamExch().PassLevelFlags, (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_TRUE(WaitUntil([&] { return !w.isVisible(); }, 3000));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

// An acknowledgement that names another register than the password's (a
// frame of another write) is no answer to it: no level opens, and the
// password, sent only once, is not answered.
TEST_F(RsNewCSim, OnlyThePasswordsOwnAcknowledgementOpensItsLevel)
{
    CorrWin().clear();
    sim::NewCorrSim device(sim::BuildNewCorrImage(PasswordDeviceImage()));
    device.device().setPasswords(2468);
    constexpr quint16 kOperatorBRegister = 1808;
    // Register byte 3 of the acknowledgement changed, its CRC good.
    device.addFault(
        {.fault = sim::Fault::FlipByte, .value = 3, .times = 1, .when = sim::NewCorrSim::ForRegister(kOperatorBRegister)});
    startDevice(device);
    InstallParamCmdDialog();
    Cls().MbAddrDefault = 1;

    TfRS_NewC w;
    ReadParametersFirst(w);
    if (HasFatalFailure())
        return;
    msgs.boxes.clear();

    w.leSetPass_B->setText(QStringLiteral("2468"));
    QTest::keyClick(w.leSetPass_B, Qt::Key_Return);
    EXPECT_EQ(device.device().accessLevel(), 1) << "the device took the password";
    EXPECT_EQ(Cls().AccessLevel, 0);
    QTest::qWait(200);
    EXPECT_TRUE(w.isVisible());
    // At most the line's own word that the password went unanswered.
    for (const QString& text : msgs.texts())
        EXPECT_EQ(text, LinkText(LinkMsg::NoAnswer));
}

} // namespace
