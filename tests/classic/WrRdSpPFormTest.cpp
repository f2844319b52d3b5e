// The one-command dialog on a newer corrector: the dictionary requests it
// starts through the newer correctors' seams, the contact read before a
// password, and its end when the answer comes or does not.
#include "ClassicFixture.h"
#include "platform/ModalRunner.h"

#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "link/NewCorLine.h"
#include "shell/LinkSettings.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Runs the real dialog with the newer corrector's senders replaced by recorders. A recorder notes
// the call and, while answers is true, reports the answer at once through SpPWriteDone. No line or
// device takes part, so the tests see only which commands the dialog issues, in what order, and
// how it ends.
class NewerParamDialog : public ClassicTest {
protected:
    NewerParamDialog()
    {
        St().LanguageIndex = 2;
        St().IsNewCor = true;
        LinkCfg().CheckBox_ModemYes = true;   // no line of its own to open
        LinkCfg().cbModem_MB = true;          // and no wake-up burst
        InstallParamCmdDialog();
        // Stands in for a modal loop: shows the dialog and handles events until it closes, for at
        // most 10 seconds. The label is read after closing, while the dialog still exists.
        SetModalRunner([this](QDialog& d) {
            auto* w = qobject_cast<TWrRd_SpP*>(&d);
            EXPECT_NE(w, nullptr);
            // Set before the dialog is shown, so that the password wait already runs with the
            // test's interval.
            if (w)
                w->tPass->setInterval(passWaitMs);
            d.show();
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 10000));
            label = w ? w->Label1->text() : QString();
            return d.result();
        });
        NewCorParam().SendParamRead = [this](int code) {
            calls << QStringLiteral("read %1").arg(code);
            // Leaves the read code in ParIndex. After a contact read this is 45, which lets the
            // password test see that the dialog puts 49 back.
            St().ParIndex = code;
            NcLine().SpPWriteDone = answers;
        };
        NewCorParam().SendParamWrite = [this](int code, const QString& v) {
            calls << QStringLiteral("write %1 %2").arg(code).arg(v);
            NcLine().SpPWriteDone = answers;
        };
    }
    // The runner and the senders capture this, so they must be removed before the fixture is gone.
    // The command and line states are global too and would leak into the next test.
    ~NewerParamDialog() override
    {
        ParamCmdDialog() = {};
        NewCorParam() = {};
        CorrHook() = {};
        SetModalRunner({});
        ParCmd() = {};
        NcLine() = {};
    }

    void request(bool write, int code, const QString& caption, const QString& value = {})
    {
        ParamCmdState& p = ParCmd();
        p.ParWrite = write;
        p.ParCode = code;
        p.ParValueText = caption;
        p.ParWriteText = value;
        // Cleared before the dialog opens, or the answer to the previous command would end the new
        // one at once.
        NcLine().SpPWriteDone = false;
        ShowParamCmdDialog();
    }

    QStringList calls;
    QString label;
    bool answers = true;
    int passWaitMs = 5000;
};

TEST_F(NewerParamDialog, ReadAndWriteGoByCodeAndEndWithTheAnswer)
{
    request(false, 9, "Qmin");
    EXPECT_EQ(label, "Чтение - Qmin");
    // The caption shows this value a thousand times larger with four decimals, 0.0385 as 38.5000,
    // while the sender still gets the text as typed.
    request(true, 68, "Теплота сгорания", "0.0385");
    EXPECT_EQ(label, "Запись - Теплота сгорания - 38.5000");
    EXPECT_EQ(calls, (QStringList{"read 9", "write 68 0.0385"}));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(NewerParamDialog, APasswordFollowsAContactReadAndWaitsForItsOwnAnswer)
{
    // A password code does not go out alone: the dialog first reads 45 and writes 49 only after
    // that answer. The answer to the read must not be taken for the password's own.
    request(true, 49, "ОПЕРАТОР B ", "1234");
    EXPECT_EQ(calls, (QStringList{"read 45", "write 49 1234"}));
    EXPECT_EQ(St().ParIndex, 49) << "the code in work is the password's again";
    EXPECT_EQ(ParCmd().ParCode, 49);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(NewerParamDialog, AnUnansweredPasswordEndsWithTheNoAnswerMessage)
{
    passWaitMs = 300;   // past the 100 ms before the write
    // The contact read is answered, the password write is not.
    NewCorParam().SendParamWrite = [this](int code, const QString& v) {
        calls << QStringLiteral("write %1 %2").arg(code).arg(v);
    };
    request(true, 54, "ПОВЕРИТЕЛЬ ", "0000");
    EXPECT_EQ(calls, (QStringList{"read 45", "write 54 0000"}));
    EXPECT_EQ(msgs.texts(), QStringList{"нет ответа от корректора!!!"});
    // The flag is set although no answer came: here it means that the command is over, not that it
    // succeeded.
    EXPECT_TRUE(NcLine().SpPWriteDone);
}

TEST_F(NewerParamDialog, SpaceAsksAndStopsTheExchange)
{
    // With no answer the dialog stays open until the key arrives.
    answers = false;
    SetModalRunner([](QDialog& d) {
        auto* w = qobject_cast<TWrRd_SpP*>(&d);
        d.show();
        // The question quotes the label, so the key must wait until the label has its text.
        WaitUntil([w] { return !w->Label1->text().isEmpty(); });
        QTest::keyClick(w, Qt::Key_Space);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    request(false, 9, "Qmin");
    EXPECT_EQ(msgs.texts(), QStringList{"Чтение - Qmin остановить?"});
    EXPECT_TRUE(St().UserStop);
    EXPECT_TRUE(St().StepError);
}

} // namespace
