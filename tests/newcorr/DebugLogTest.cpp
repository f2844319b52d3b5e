// The developer log: dump formats, colours by kind, and its switch.
#include "NcFixture.h"

#include "common/Clock.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "shell/ProgramState.h"

#include <QTextBlock>
#include <QTextCursor>

// Writes through the developer log's functions and reads the result back from its text document,
// by line and by colour. Each test first calls enableDebugLog, which sets up the conditions for
// writing; the last test then withdraws them one at a time. The kind number selects the colour,
// and for dumps also the layout.
class DebugLog : public NcTest {
protected:
    QColor colourOfLine(int i) const
    {
        const QTextBlock block = log->document()->findBlockByNumber(i);
        QTextCursor c(block);
        // charFormat describes the character before the cursor, so it must step past the first
        // one.
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat().foreground().color();
    }
};

TEST_F(DebugLog, PageDumpIsAHeadLineAndSixteenBytesALine)
{
    enableDebugLog();
    FixedClock clock("05.06.2024 07:08:09");
    QByteArray page(528, '\0');
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i);
    AddDebugDump(3, page);
    const QStringList lines = logLines();
    // The first line takes 12 bytes; the other 516 fill 32 lines of 16 and leave four for the
    // 33rd.
    ASSERT_EQ(lines.size(), 1 + 1 + 33);
    EXPECT_EQ(lines[0], "05.06.2024 07:08:09.000");
    EXPECT_EQ(lines[1], "000 : 00 01 02 03 04 05 06 07 08 09 0A 0B ");
    EXPECT_EQ(lines[2], "000 : 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B ");
    EXPECT_EQ(lines[3].left(6), "016 : ");
    EXPECT_EQ(lines.back(), "512 : 0C 0D 0E 0F ");
    EXPECT_EQ(colourOfLine(0), QColor(Qt::red));
}

TEST_F(DebugLog, FrameDumpIsOneLineWithItsCharacters)
{
    enableDebugLog();
    // The literal is split because \x01AB would be read as one long hex escape.
    AddDebugDump(1, QByteArray("\x01" "AB\xC0", 4));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "004:: 01 41 42 C0  $$$ ABА");
    EXPECT_EQ(colourOfLine(1), QColor(0, 0x80, 0));
}

TEST_F(DebugLog, LinesByKind)
{
    enableDebugLog();
    const std::pair<int, QColor> kinds[] = {
        {0, QColor(0x80, 0, 0)}, {1, QColor(0, 0x80, 0)}, {2, QColor(Qt::red)},
        {4, QColor(0xFF, 0, 0xFF)}, {5, QColor(0xC0, 0xDC, 0xC0)},
    };
    for (const auto& [kind, colour] : kinds)
        AddDebugLine(kind, QString("kind %1").arg(kind));
    // Kinds 3 and 6 must add no line.
    AddDebugLine(3, "kind 3");
    AddDebugLine(6, "kind 6");
    EXPECT_EQ(logLines(), (QStringList{"kind 0", "kind 1", "kind 2", "kind 4", "kind 5"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(colourOfLine(i), kinds[i].second) << i;
}

TEST_F(DebugLog, NothingIsWrittenWhileItIsSwitchedOff)
{
    enableDebugLog();
    Nc().chDebug = false;
    for (int kind = 0; kind <= 5; ++kind) {
        AddDebugLine(kind, "line");
        AddDebugDump(kind, QByteArray(528, 'x'));
    }
    AddDebugTxLine("sent");
    AddDebugRxLine("received");
    // Switched on again so that only the next condition blocks the line.
    Nc().chDebug = true;
    Nc().NewCIdentified = false;
    AddDebugLine(0, "before the device list");
    Nc().NewCIdentified = true;
    St().NewCWinOpen = false;
    AddDebugDump(0, "closed window");
    EXPECT_TRUE(logLines().isEmpty());
}
