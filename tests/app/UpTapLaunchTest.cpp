// The valve window as the program opens it: by its launcher with the mode,
// through the one modal runner; the corrector window's error-answer timer
// ends its sequence.
#include "AppFixture.h"

#include "classic/CorrTimers.h"
#include "classic/WrRdSpP.h"
#include "newcorr/UpTap.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"

class UpTapLaunch : public AppTest {
protected:
    void TearDown() override
    {
        NewCorParam() = {};
        Valve() = {};
        ParamExch() = {};
        AppTest::TearDown();
    }
};

TEST_F(UpTapLaunch, TheLauncherOpensTheWindowInItsModeAndTheErrorTimerEndsIt)
{
    struct Case {
        int mode;
        int code;             // the request the window's machine sends first
        const char* written;  // the command's value text
    };
    for (const Case& c : {Case{1, 112, ""}, Case{2, 112, "0"}, Case{3, 112, "1"}}) {
        SCOPED_TRACE(c.mode);
        Valve() = {};
        ParamExch() = {};
        ParCmd() = {};
        QList<int> reads;
        NewCorParam().SendParamRead = [&](int code) {
            reads << code;
            // The device answers with an error: the corrector window's timer
            // shows it and ends the valve sequence.
            ModbusErrorTick();
        };
        QString windowName;
        int modeSeen = -1;
        SetModalRunner([&](QDialog& d) {
            windowName = d.objectName();
            modeSeen = St().ValveWinMode;
            auto& w = static_cast<TfUpTap&>(d);
            w.tInitTimer();
            for (int n = 0; n < 10 && d.result() == 0 && !w.tUprTapStop->isActive(); ++n) {
                if (w.tRdSostTap->isActive())
                    w.tRdSostTapTimer();
                if (w.tWrUprTap->isActive())
                    w.tWrUprTapTimer();
            }
            EXPECT_TRUE(w.tUprTapStop->isActive());
            w.tUprTapStopTimer();
            return d.result();
        });
        msgs.boxes.clear();
        Launch(QStringLiteral("ShowUpTap"), c.mode);
        EXPECT_EQ(windowName, QStringLiteral("fUpTap"));
        EXPECT_EQ(modeSeen, c.mode);
        EXPECT_EQ(reads, QList<int>{c.code});
        EXPECT_EQ(ParCmd().ParWriteText, QString::fromLatin1(c.written));
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_TRUE(msgs.boxes[0].text.startsWith(QStringLiteral("Err: ")));
        EXPECT_FALSE(St().ValveWinOpen);
    }
}
