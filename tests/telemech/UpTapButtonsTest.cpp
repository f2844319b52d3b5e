// The valve buttons of the corrector window's control page: each opens the
// valve window in its mode only when the unit has a valve, the state button
// only once the parameters were read, the open and close buttons only with a
// password entered.

#include "TmWindowFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "newcorr/UpTapSteps.h"

#include <QPushButton>
#include <QTest>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST_F(TmWindowTest, TheValveButtonsOpenTheValveWindowInTheirMode)
{
    struct Case {
        const char* button;
        const char* discrete;   // the unit's discrete sensors: S or R is a valve
        bool paramsRead;
        int level;
        int mode;               // the window opened in, 0 none
        const char* message;    // the box instead, "" none
        int wanted;             // ValveWanted afterwards, -1 untouched
    };
    const Case cases[] = {
        {"bSostTap", "A0000000", true, 1, 0, "в конфигурации нет клапана!", -1},
        {"bUpTap_On", "A0000000", true, 1, 0, "в конфигурации нет клапана!", -1},
        {"bUpTap_Off", "A0000000", true, 1, 0, "в конфигурации нет клапана!", -1},
        {"bSostTap", "S0000000", false, 1, 0, "Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\"", -1},
        {"bSostTap", "R0000000", true, 0, ValveMode::ReadState, "", -1},
        {"bUpTap_On", "S0000000", true, 0, 0, "Необходимо набрать пароль!", 1},
        {"bUpTap_Off", "S0000000", false, 0, 0, "Необходимо набрать пароль!", 0},
        {"bUpTap_On", "S0000000", false, 1, ValveMode::Open, "", 1},
        {"bUpTap_Off", "R0000000", true, 3, ValveMode::Close, "", 0},
    };
    TmPage p;
    p.analog("WM000000" "12345678" "10200000");
    showDevice(p, false);
    window->show();
    window->TabN_TM->setCurrentIndex(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.discrete + " level " + std::to_string(c.level));
        CorrWin().setText(QStringLiteral("lDis_Sens"), QString::fromLatin1(c.discrete));
        Cls().ParRowTexts[99] = c.paramsRead ? QByteArray("004321") : QByteArray();
        Cls().AccessLevel = std::uint8_t(c.level);
        Valve() = {};
        Valve().ValveStep = 7;
        Valve().ValveWanted = c.wanted != 1;
        msgs.boxes.clear();
        QList<int> modes;
        CorrHook().launch = [&](const QString& name, const QVariant& v) {
            EXPECT_EQ(name, QStringLiteral("ShowUpTap"));
            modes << v.toInt();
        };
        auto* button = part<QPushButton>(c.button);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisibleTo(window.get()));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(modes, c.mode ? QList<int>{c.mode} : QList<int>{});
        if (*c.message) {
            ASSERT_EQ(msgs.boxes.size(), 1u);
            EXPECT_EQ(msgs.boxes[0].text, U(c.message));
            EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        } else {
            EXPECT_TRUE(msgs.boxes.empty());
        }
        if (c.wanted >= 0) {
            EXPECT_EQ(Valve().ValveWanted, c.wanted == 1);
            EXPECT_EQ(Valve().ValveStep, 0);
        }
    }
}

} // namespace
