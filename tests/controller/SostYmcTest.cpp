// "ОШИБКИ", the legend of the controller's sensor state bits, opened through
// its launcher as the controller window opens it, in the three languages.

#include "ControllerFixture.h"

#include "support/Fit.h"

#include "classic/CorrectHooks.h"
#include "shell/ProgramState.h"
#include "telemech/SostYmc.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class SostYmc : public ControllerTest {};

TEST_F(SostYmc, EightLinesAndTheExitHintInEachLanguage)
{
    const struct {
        int language;
        const char* caption;
        const char* first;
        const char* last;
        const char* hint;
    } cases[] = {
        {1, "ПОМИЛКИ", "0x01 - датчик вимкнено (адреса = 0)", "0x80 - датчик не підключений (Uизм=0)", "Вихід - \"Esc\""},
        {2, "ОШИБКИ", "0x01 - датчик отключен (адрес = 0)", "0x80 - датчик не подключен (Uизм=0)", "Выход - \"Esc\""},
        {3, "ERRORS", "0x01 - sensor disabled (address = 0)", "0x80 - the sensor is not connected (Uism=0)", "Exit - \"Esc\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        St().LanguageIndex = std::uint8_t(c.language);
        // A new line object for each language, so the closedByItself count checked at the end of
        // the pass covers one opening of the window.
        ControllerLine line;
        // The checks run in a callback, and an ASSERT there leaves just the callback. This flag
        // makes the test fail when the window is not shown or its tInit timer does not stop.
        bool seen = false;
        line.onShown = [&](QDialog& d) {
            auto& w = static_cast<TfSost_YMC&>(d);
            ASSERT_TRUE(WaitUntil([&] { return !w.tInit->isActive(); }));
            seen = true;
            const QStringList lines = w.Memo1->toPlainText().split(u'\n');
            ASSERT_EQ(lines.size(), 8);
            EXPECT_EQ(lines.front(), U(c.first));
            EXPECT_EQ(lines.back(), U(c.last));
            // Line i must begin with the mask of bit i as two hex digits: i = 0 gives 0x01, i = 4
            // gives 0x10, i = 7 gives 0x80.
            for (int i = 0; i < 8; ++i)
                EXPECT_TRUE(lines[i].startsWith(QStringLiteral("0x%1 - ").arg(1 << i, 2, 16, QChar(u'0')))) << i;
            EXPECT_EQ(w.windowTitle(), U(c.caption));
            EXPECT_EQ(w.Label1->text(), U(c.hint));
            EXPECT_EQ(FitProblems(&w), QStringList{});
            SaveShot(&w, QStringLiteral("Sost_YMC_%1").arg(c.language));
            // Escape is the key the hint names; it has to close the window for closedByItself to
            // become 1.
            QTest::keyClick(&w, Qt::Key_Escape);
        };
        LaunchWindow(QStringLiteral("ShowSost_YMC"));
        EXPECT_TRUE(seen);
        EXPECT_EQ(line.run.closedByItself, 1);
    }
}

} // namespace
