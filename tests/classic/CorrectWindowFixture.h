#pragma once
// The corrector window on a clean classic state: fresh view, grids, hooks and
// window state, the window built over them.

#include "ClassicFixture.h"
#include "platform/ModalRunner.h"

#include "classic/CorrectForm.h"
#include "classic/CorrectGridView.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "link/LinkPort.h"
#include "link/ModemLine.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "support/Pty.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

// The tasks 1..27 whose entry in a read-task vector is set.
inline std::vector<int> TasksSet(const std::array<std::uint8_t, 27>& vector)
{
    std::vector<int> out;
    for (int t = 1; t <= int(vector.size()); ++t)
        if (vector[t - 1])
            out.push_back(t);
    return out;
}

class CorrectWindowTest : public ClassicTest {
protected:
    CorrectWindowTest()
    {
        ResetCorrectState();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
        RegisterCorrectViewHooks();
        window = std::make_unique<TCorrect>();
    }
    ~CorrectWindowTest() override
    {
        window.reset();
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
    }

    // Record n (from 0) of a grid with its number in column 0.
    static void addRecord(ArchiveKind kind, int n, int number)
    {
        ArchiveGrid& g = CorrectGrids().grid(kind);
        g.setCell(g.beginRecordRow(n), 0, RecordNumberText(number));
    }
    static void fill(ArchiveKind kind, int records)
    {
        for (int n = 0; n < records; ++n)
            addRecord(kind, n, n + 1);
    }
    ArchiveGridView* view(const char* name) const
    {
        return qobject_cast<ArchiveGridView*>(window->part(QString::fromLatin1(name)));
    }
    template <typename W>
    W* part(const char* name) const
    {
        return qobject_cast<W*>(window->part(QString::fromLatin1(name)));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    std::unique_ptr<TCorrect> window;
};

// The window with its link port open on a pseudo-terminal (COM1), the far
// end of the line in the test's hands; closing the window counts as the
// main window's close.
class CorrectOnALine : public CorrectWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        pty.linkAs(St().ExeDir, 1);
        LinkCfg().ComboBox_nRS232 = QStringLiteral("COM1");
        ASSERT_TRUE(OpenLinkFromSettings());
        CorrHook().closeMainWindow = [this] { ++mainClosed; };
    }
    void TearDown() override
    {
        ModemLine() = ModemLineState{};
        PortClose();
    }
    PtyPair pty;
    int mainClosed = 0;
};
