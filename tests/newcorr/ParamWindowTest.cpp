// Enter in a parameter field of the corrector window on a newer corrector:
// the one-command dialog reads the parameter by its dictionary code over the
// line, and the answer lands in the field.
#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamEdit.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "link/NewCorLine.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Pty.h"

#include <QDialog>
#include <QSocketNotifier>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class ParamWindow : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 1);
        setLine(false, "300");
        LinkCfg().CheckBox_ModemYes = true;
        Cls().MbAddrDefault = 1;
        Cls().AccessLevel = 0;
        // The parameters count as read from corrector 123456.
        Cls().ParRowTexts[99] = "123456";
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("123456"));
        InstallParamCmdDialog();
        SetModalRunner([this](QDialog& d) {
            ++dialogs;
            d.show();
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 5000));
            return d.result();
        });
        device = std::make_unique<QSocketNotifier>(pty.masterFd(), QSocketNotifier::Read);
        QObject::connect(device.get(), &QSocketNotifier::activated, [this] { answer(); });
    }
    void TearDown() override
    {
        device.reset();
        SetModalRunner({});
        ParamCmdDialog() = {};
        ParCmd() = {};
        CorrWin().clear();
        Cls().ParRowTexts[99].clear();
        LinkCfg().CheckBox_ModemYes = false;
        St().ParTableRead = false;
        NcLineTest::TearDown();
    }

    void answer()
    {
        char buf[64];
        const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
        if (n <= 0)
            return;
        received += QByteArray(buf, int(n));
        // A dictionary read of indication time (register 800) gets 9 seconds.
        if (received.endsWith(Sealed(QByteArray::fromHex("010303200004"))))
            pty.write(Sealed(QByteArray::fromHex("010308") + QByteArray::fromHex("40e20100") +
                             QByteArray::fromHex("09000000")));
    }

    PtyPair pty;
    std::unique_ptr<QSocketNotifier> device;
    QByteArray received;
    int dialogs = 0;
};

TEST_F(ParamWindow, EnterReadsTheFieldByItsCode)
{
    CorrWin().setText(QStringLiteral("LabeledEdit13"), QStringLiteral("5"));
    int key = VkEnter;
    ParamFieldKeyDown(QStringLiteral("LabeledEdit13"), key);
    EXPECT_EQ(dialogs, 1);
    // Only the dictionary frame went out: no classic request before or after it.
    EXPECT_EQ(received, Sealed(QByteArray::fromHex("010303200004")));
    EXPECT_EQ(CorrWin().text(QStringLiteral("LabeledEdit13")), QStringLiteral("9"));
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

} // namespace
