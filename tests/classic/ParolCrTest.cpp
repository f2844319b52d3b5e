// The access-password window, opened from the corrector window's menu and
// typed into as a user does, against the classic simulator: entry, refusal,
// change, closing the access and the verifier's restart.
#include "ParamEditSimFixture.h"

#include "classic/ClassicState.h"
#include "classic/ParolCr.h"
#include "link/ReceiveDispatch.h"

#include <QPushButton>

namespace {

// Each test drives the real window through withWindow(), whose callback runs while the dialog is
// open. What reached the simulated corrector is then compared with frames built by
// passwordWrite(). Since the password travels as a parameter write, settle() has to come between
// an entry and checks on its result.
class PasswordWindow : public ParamEditSimTest {
protected:
    // Opens the window from the corrector window's menu and lets `act` use it.
    void withWindow(const std::function<void(TParolCr&)>& act)
    {
        // An accepted entry opens a second dialog, WrRd_SpP, while this handler is still set. The
        // cast lets that one pass, so `act` runs for the password window alone.
        onOpen = [this, act](QDialog& d) {
            if (auto* w = qobject_cast<TParolCr*>(&d)) {
                WaitUntil([w] { return !w->tShow->isActive(); });
                act(*w);
            }
        };
        pick("N30");
        // Cleared so that a dialog opened later in the test does not run this callback again; it
        // may refer to locals of the test.
        onOpen = {};
    }
    static void enter(QLineEdit* edit, const QString& text)
    {
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The password entry went to the corrector and its follow-up has run.
    void settle()
    {
        // Both timers must be idle in the same poll. A failed ASSERT leaves just this helper, so
        // the test body goes on after it.
        ASSERT_TRUE(WaitUntil([] { return !ParamWriteTimer().isActive() && !ReplyTimer().isActive(); }));
    }
    QLineEdit* edit(const char* name) const { return qobject_cast<QLineEdit*>(field(name)); }

    static QByteArray passwordWrite(std::uint8_t code, const char* valueHex)
    {
        // The bytes e1 10 stand before the value, which is four bytes, lowest first: 1234 is
        // 0x04D2 and is given as d2040000.
        return sim::BuildWriteRequest(1, code, QByteArray::fromHex("e110") + QByteArray::fromHex(valueHex));
    }
};

TEST_F(PasswordWindow, OperatorBPasswordOpensTheOperatorLevel)
{
    device().setPassword(1, 1234);
    readParams();
    ASSERT_TRUE(edit("LabeledEdit1")->isReadOnly());
    // The index ties the parts together: field 1 is sent with code 0xB1, opens access level 1 and
    // sets flag 1 of OpenLevelFlags.
    withWindow([&](TParolCr& w) { enter(w.EnterEdit[1], "1234"); });
    settle();
    EXPECT_TRUE(opened.contains("ParolCr"));
    EXPECT_TRUE(opened.contains("WrRd_SpP"));
    EXPECT_TRUE(launched.contains("ShowParolCr"));
    EXPECT_EQ(writesOf(0xB1), 1);
    EXPECT_EQ(lastRequestOf(0xB1), passwordWrite(0xB1, "d2040000"));
    EXPECT_EQ(Cls().AccessLevel, 1);
    EXPECT_EQ(device().accessLevel(), 1);
    EXPECT_FALSE(edit("LabeledEdit1")->isReadOnly()) << "an operator field unlocks";
    EXPECT_TRUE(edit("LabeledEdit5")->isReadOnly()) << "a configurator field stays locked";
    EXPECT_EQ(Cls().OpenLevelFlags, (std::array<bool, 7>{false, true, false, false, false, false, false}));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(PasswordWindow, ARefusedPasswordIsSentOnceAndLocksEverything)
{
    device().setPassword(1, 1234);
    readParams();
    // The fields start unlocked, so the read-only checks at the end show that the refusal locked
    // them.
    SetParamEditability(3);
    withWindow([&](TParolCr& w) { enter(w.EnterEdit[1], "9999"); });
    ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }));
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибочное значение пароля!!!"});
    EXPECT_FALSE(ReplyTimer().isActive()) << "no repeat is pending";
    EXPECT_EQ(writesOf(0xB1), 1);
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_TRUE(edit("LabeledEdit1")->isReadOnly());
    EXPECT_TRUE(edit("LabeledEdit5")->isReadOnly());
    EXPECT_EQ(Cls().OpenLevelFlags, (std::array<bool, 7>{})) << "the refused level is not open";

    // The next showing offers no change for it.
    withWindow([&](TParolCr& w) {
        // The change fields follow the levels opened by an accepted password. The refusal left
        // none open, so both the new-password field and its confirmation are off.
        EXPECT_FALSE(w.ChangeEdit[1]->isEnabled());
        EXPECT_FALSE(w.ConfirmEdit->isEnabled());
        w.ExitItem->trigger();
    });
}

TEST_F(PasswordWindow, ChangeNeedsTheSameTextTwiceAndTakesTwoDigits)
{
    device().setPassword(1, 1234);
    readParams();
    withWindow([&](TParolCr& w) { enter(w.EnterEdit[1], "1234"); });
    settle();
    // Drops the traffic of the entry, so the request checks below see the password change alone.
    requests.clear();
    withWindow([&](TParolCr& w) {
        EXPECT_TRUE(w.ChangeEdit[1]->isEnabled());
        EXPECT_FALSE(w.ChangeEdit[0]->isEnabled());
        EXPECT_FALSE(w.RestartButton->isEnabled());
        ASSERT_TRUE(w.ConfirmEdit->isEnabled());
        QTest::keyClicks(w.ChangeEdit[1], "12");
        enter(w.ConfirmEdit, "13");
        EXPECT_EQ(msgs.texts(), QStringList{"Ошибка ввода!!!"});
        EXPECT_TRUE(w.isVisible()) << "a wrong confirmation keeps the window";
        // The refused text stays in the field: Backspace turns "13" into "1", and typing "2" makes
        // it "12", equal to the first field.
        QTest::keyClick(w.ConfirmEdit, Qt::Key_Backspace);
        enter(w.ConfirmEdit, "2");
    });
    settle();
    // The text is taken as a decimal number, so "12" goes out as 0x0C. A change of password 1 uses
    // code 0xB9, while its entry uses 0xB1.
    EXPECT_EQ(lastRequestOf(0xB9), passwordWrite(0xB9, "0c000000"));
    EXPECT_EQ(device().image().word(139), 12u);
    EXPECT_EQ(requestsLike(0x00, 0xB9), 0) << "a password change is not read back";
}

TEST_F(PasswordWindow, VerifierEnablesTheRestartWithTheGuardOfTheSettings)
{
    readParams();
    folder.write(RestartGuardFileRel, "5A A5\r\n");
    // The simulated corrector gets the same guard byte as the settings file, so the restart
    // command can match it.
    device().restartGuard = 0x5A;
    withWindow([&](TParolCr& w) {
        EXPECT_FALSE(w.RestartButton->isEnabled());
        enter(w.EnterEdit[VerifierPassword], "0000");
    });
    settle();
    ASSERT_EQ(Cls().AccessLevel, 4);
    withWindow([&](TParolCr& w) {
        ASSERT_TRUE(w.RestartButton->isEnabled());
        QTest::mouseClick(w.RestartButton, Qt::LeftButton);
        // Waited for inside the callback, so the restart is seen while the window is still open
        // and before ExitItem closes it.
        ASSERT_TRUE(WaitUntil([&] { return device().restarts() == 1; }));
        w.ExitItem->trigger();
    });
    // The restart is a write with code 0x00 whose data are the guard byte and its complement: 5A,
    // then A5.
    EXPECT_EQ(requests.back(), sim::BuildWriteRequest(1, 0x00, QByteArray::fromHex("5aa5")));
    ASSERT_TRUE(WaitUntil([] { return !ReplyTimer().isActive(); }));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(PasswordWindow, RestartGuardDefaultsAndIsKeptInTheSettingsFile)
{
    ASSERT_FALSE(folder.exists(RestartGuardFileRel));
    EXPECT_EQ(RestartGuardByte(), DefaultRestartGuard);
    // The first call creates the file itself. After that the first hexadecimal byte decides: "3c"
    // alone is enough, in either letter case, and text that is not hexadecimal gives the default
    // again.
    EXPECT_EQ(folder.read(RestartGuardFileRel), "A5 5A\r\n");
    folder.write(RestartGuardFileRel, "3c\r\n");
    EXPECT_EQ(RestartGuardByte(), 0x3C);
    folder.write(RestartGuardFileRel, "zz\r\n");
    EXPECT_EQ(RestartGuardByte(), DefaultRestartGuard);
}

TEST_F(PasswordWindow, CloseAccessLocksAtOnceWithoutAnExchange)
{
    readParams();
    // The level is raised directly, without a password exchange, so an empty request list at the
    // end speaks for the closing alone.
    SetParamEditability(3);
    ASSERT_FALSE(edit("LabeledEdit5")->isReadOnly());
    withWindow([](TParolCr& w) { w.CloseAccessItem->trigger(); });
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_TRUE(edit("LabeledEdit5")->isReadOnly());
    EXPECT_TRUE(requests.empty());
}

TEST_F(PasswordWindow, EntryStopsOnABusyPortOrUnreadParameters)
{
    // The parameters are deliberately unread here. The entry is turned down before anything is
    // sent, and the window stays open for another try.
    withWindow([&](TParolCr& w) {
        enter(w.EnterEdit[0], "0000");
        EXPECT_TRUE(w.isVisible());
        w.ExitItem->trigger();
    });
    EXPECT_EQ(msgs.texts(), QStringList{"Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\""});

    readParams();
    msgs.boxes.clear();
    // Makes the link look occupied by polling. With the parameters now read, the busy port is the
    // one remaining reason to stop the entry.
    LinkHook().PollStepTimerRunning = [] { return true; };
    withWindow([&](TParolCr& w) {
        enter(w.EnterEdit[0], "0000");
        w.ExitItem->trigger();
    });
    EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!!  Порт занят"});
    EXPECT_EQ(writesOf(0xB0), 0);
    EXPECT_EQ(Cls().OpenLevelFlags, (std::array<bool, 7>{}));
}

} // namespace
