// The polling window as the user works it: the corrector search, the two
// logs, ticks during a group poll, the panel heights it keeps.
#include "DbFixture.h"
#include "support/Fit.h"

#include "common/AlarmSignal.h"
#include "common/TextFile.h"
#include "database/BDzept.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbQueries.h"
#include "database/PollMachine.h"
#include "shell/LinkSettings.h"
#include "shell/WindowDefaults.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

// Drives the polling window through clicks, edits and direct calls, then compares what it shows,
// which messages were recorded and what it wrote to disk. The fixture builds a window on top of
// the database fixture, and setLines fills its checklist. Log lines arrive through PollLogLine,
// LogStepMessage or ReportError. St().PollRegime decides where errors go and whether ticks may
// change, so the tests set it directly and TearDown returns it to 0. The font test drops the
// fixture's window and builds its own for each language and panel state.
class ChargBDTest : public DbTest {
protected:
    std::unique_ptr<TfChargBD> w;

    void SetUp() override
    {
        DbTest::SetUp();
        // The language is set before the window is built, the same order the picture and font
        // tests keep for their windows.
        St().LanguageIndex = 2;
        w = std::make_unique<TfChargBD>();
        w->resize(1280, 800);
    }
    void TearDown() override
    {
        // The step timer is reached through a free function, not through the window, so it is
        // stopped before the window is destroyed. The window in turn goes before the base
        // TearDown, which closes the store it works on.
        PollStepTimer().stop();
        w.reset();
        St().PollRegime = 0;
        DbTest::TearDown();
    }
    // The lines differ only in their serial number, and all ticks start off. The tick list is made
    // as long as the line list.
    void setLines(const QStringList& serials)
    {
        QStringList lines;
        for (const QString& s : serials)
            lines << CorrectorChecklistLine(QStringLiteral("СОРН-1.02"), s, QStringLiteral("Газсеть"), s);
        w->FillCorrectorList(lines, QList<bool>(lines.size(), false));
    }
    // An empty text document still counts one block, so blockCount alone would give 1 for an empty
    // log.
    static int lineCount(QTextEdit* e) { return e->toPlainText().isEmpty() ? 0 : e->document()->blockCount(); }
};

}   // namespace

TEST(SerialMatches, LeadingZerosAndTheSixCharacterRule)
{
    struct Case {
        const char *input, *serial;
        bool match;
    };
    // Leading zeros of the serial are skipped and the rest may run on past the input: 123 finds
    // 000123 and 123456, but not 100123, where other digits come first. Zeros typed in the input
    // do count, so 012345 misses 12345 while 12345 finds 012345. A lone 1 does not find 000001,
    // although 12 finds 000012.
    const Case cases[] = {{"123", "000123", true},   {"123", "00123x", true},  {"123", "123456", true},
                          {"123", "0000012", false}, {"123", "100123", false}, {"000123", "000123", true},
                          {"012345", "12345", false}, {"12345", "012345", true}, {"12", "000012", true},
                          {"1", "000001", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SerialMatches(c.input, c.serial), c.match) << c.input << " / " << c.serial;
}

TEST_F(ChargBDTest, RepeatedSearchFindsTheNextLineThenNothingThenStartsAgain)
{
    // Rows 0, 2 and 3 match 123, the last one because its leading zeros are skipped; row 1 has to
    // be passed over.
    setLines({"000123", "555555", "123999", "00123x"});
    w->Edit_SerNum->setText("123");
    const auto search = [this] {
        QTest::mouseClick(w->BitBtn_Look, Qt::LeftButton);
        return w->CheckListBox_ChCor->currentRow();
    };
    EXPECT_EQ(search(), 0);
    EXPECT_EQ(search(), 2);
    EXPECT_EQ(search(), 3);
    EXPECT_TRUE(msgs.boxes.empty());
    // The fourth search starts after row 3 and runs off the end. The message is what counts here,
    // so the returned row is ignored.
    search();
    ASSERT_EQ(msgs.texts(), QStringList({"нет данных!!!"}));
    EXPECT_EQ(search(), 0) << "after nothing found the search starts at the top";
}

TEST_F(ChargBDTest, BothLogsAreClearedWhenTheyPassAThousandLines)
{
    // The numbers 0 to 1000 make 1001 lines, and nothing is cleared yet. The next line finds the
    // log already past a thousand, so the log is emptied first and that line is left alone in it.
    for (int i = 0; i < 1001; ++i) {
        PollLogLine(QString::number(i));
        w->LogStepMessage(0, QString::number(i));
    }
    EXPECT_EQ(lineCount(w->RichEdit_WinCh), 1001);
    PollLogLine(QStringLiteral("next"));
    w->LogStepMessage(1, QStringLiteral("next"));
    EXPECT_EQ(lineCount(w->RichEdit_WinCh), 1);
    EXPECT_EQ(lineCount(w->RichEdit_StepQuest), 1);
    EXPECT_TRUE(w->RichEdit_WinCh->toPlainText().endsWith(" * next"));
}

TEST_F(ChargBDTest, AnErrorDuringAPollGoesRedIntoTheLogInsteadOfABox)
{
    St().PollRegime = 1;
    ReportError(QStringLiteral("ошибка порта!!! COM7"));
    EXPECT_TRUE(msgs.boxes.empty());
    const QTextBlock last = w->RichEdit_WinCh->document()->lastBlock();
    EXPECT_TRUE(last.text().endsWith("ошибка порта!!! COM7"));
    ASSERT_FALSE(last.textFormats().isEmpty());
    // A line may hold several format ranges. The last one covers the end of the line, where the
    // error text stands.
    EXPECT_EQ(last.textFormats().back().format.foreground().color(), QColor(Qt::red));

    // The same call with no poll running gives a box. The exact list of one text also shows that
    // the first call left none behind.
    St().PollRegime = 0;
    ReportError(QStringLiteral("ошибка порта!!! COM7"));
    EXPECT_EQ(msgs.texts(), QStringList({"ошибка порта!!! COM7"}));
}

TEST_F(ChargBDTest, TicksCannotChangeDuringAGroupOrTimedPoll)
{
    setLines({"000001", "000002"});
    for (int regime : {0, 1, 2, 3}) {
        SCOPED_TRACE(regime);
        msgs.boxes.clear();
        St().PollRegime = std::uint8_t(regime);
        QListWidgetItem* item = w->CheckListBox_ChCor->item(0);
        // Read again in each round, because regimes 0 and 1 let the tick change and so leave the
        // item in a different state for the next one. Regimes 2 and 3 must end with this state
        // back and one message.
        const Qt::CheckState before = item->checkState();
        item->setCheckState(before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        const bool refused = regime >= 2;
        EXPECT_EQ(item->checkState() == before, refused);
        EXPECT_EQ(msgs.texts(), refused ? QStringList({"режим выборочного опроса - группа!!! Коррекция запрещена"})
                                        : QStringList());
    }
}

TEST_F(ChargBDTest, MovingASplitterWritesTheThreePanelHeights)
{
    w->show();
    // The splitter handle has its real place and size only after the window has been laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // A value that no panel height supplies, so that the third line of the file can be recognised
    // as BDWinHeight.
    St().BDWinHeight = 321;
    QSplitterHandle* h = w->Splitter_Ch->handle(1);
    const QPoint from = h->rect().center();
    QTest::mousePress(h, Qt::LeftButton, {}, from);
    QTest::mouseMove(h, from + QPoint(0, 40));
    QTest::mouseRelease(h, Qt::LeftButton, {}, from + QPoint(0, 40));
    const auto lines = ReadTextLines(St().ExeDir + TrackFileRel);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 3);
    for (const QString& l : *lines) {
        bool ok = false;
        l.toInt(&ok);
        EXPECT_TRUE(ok) << l.toStdString();
    }
    EXPECT_EQ(lines->at(0).toInt(), w->Panel_Groups->height());
    EXPECT_EQ(lines->at(2), "321");
    // A new window starts with the heights read back.
    WinDefaults().ChSplitPos = 0;
    // ChSplitPos was set to 0 just before, so the height compared next has to come out of the
    // file.
    LoadTrackFile();
    EXPECT_EQ(WinDefaults().ChSplitPos, lines->at(0).toInt());
}

TEST_F(ChargBDTest, SelectivePollAsksFirstAndNeedsALine)
{
    // Filling the list selects no row, so the first click is refused before any question is asked.
    setLines({"000001"});
    QTest::mouseClick(w->ToolButton_SelCor, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList({"Не выбран прибор!!!"}));
    msgs.boxes.clear();
    // The answer has to be in place before the click, because the question is asked and answered
    // while the click is being handled. No must leave the step timer stopped, which is why Stop
    // then finds nothing to end.
    msgs.answer = MsgResult::No;
    w->CheckListBox_ChCor->setCurrentRow(0);
    QTest::mouseClick(w->ToolButton_SelCor, Qt::LeftButton);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith("запустить опрос корректора - СОРН-1.02"));
    EXPECT_FALSE(PollStepTimer().isActive());
    QTest::mouseClick(w->ToolButton_Stop, Qt::LeftButton);
    EXPECT_EQ(msgs.boxes.back().text, "нет запущенных процессов");
}

// Not a check: pictures of the window in the three languages for a person to
// look at (run with --gtest_also_run_disabled_tests, SORN_SHOTS naming a folder).
TEST_F(ChargBDTest, DISABLED_Pictures)
{
    setLines({"000123", "555555", "123999"});
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        TfChargBD win;
        win.resize(1280, 800);
        // The fixture's own window serves only as the source of the lines; the picture is taken of
        // a fresh window in the current language.
        win.FillCorrectorList(w->CorrectorLines(), {true, false, true});
        win.CheckBox_Look->setChecked(true);
        win.CheckBox_Time->setChecked(true);
        win.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
        PollLogLine(QStringLiteral("инициализация порта COM1"));
        PollLogLine(QStringLiteral("нет связи с прибором"), true);
        win.grab().save(qEnvironmentVariable("SORN_SHOTS") + QStringLiteral("/chargbd_%1.png").arg(lang));
    }
}

// The sound button shows the alarm signal that an error line started and
// stops it itself; it opens no window.
TEST_F(ChargBDTest, TheSoundButtonShowsAndStopsTheAlarmSignal)
{
    // Goes up by one for each start and down by one for each stop, so 1 means the signal is
    // blinking and 0 that the start was matched by a stop.
    int blinks = 0;
    AlarmSignalHook().blink = [&blinks](bool on) { blinks += on ? 1 : -1; };
    St().AlarmSignalOn = true;
    St().AlarmSoundPlay = false;
    StartAlarmSignal();
    EXPECT_TRUE(w->ToolButton_Sound->isChecked());
    EXPECT_EQ(blinks, 1);
    QTest::mouseClick(w->ToolButton_Sound, Qt::LeftButton);
    EXPECT_FALSE(w->ToolButton_Sound->isChecked());
    EXPECT_EQ(blinks, 0);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
    // The hook holds a reference to the local counter, so it is emptied before that counter goes
    // out of scope.
    AlarmSignalHook().blink = nullptr;
    St().AlarmSignalOn = false;
}

// "Таблицы" over the maximised polling window: the tables window comes in
// front, active, and stays there (modal) each time it is opened.
TEST_F(ChargBDTest, TheTablesWindowOpensInFrontOfTheMaximisedPollingWindow)
{
    TBDzept tables;
    w->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The second round checks that closing the window does not change how it opens the next time.
    // The click returns with the window still up, so its modality can be examined here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(w->ToolButton_BD, Qt::LeftButton);
        EXPECT_TRUE(tables.isVisible());
        // Modal, and a transient of the polling window: a window manager keeps
        // it above that window and gives it the focus.
        EXPECT_EQ(QApplication::activeModalWidget(), &tables);
        // An assertion, because the next line dereferences the handle; a widget has none until its
        // native window is created.
        ASSERT_NE(tables.windowHandle(), nullptr);
        EXPECT_EQ(tables.windowHandle()->transientParent(), w->windowHandle());
        tables.close();
    }
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
}

// At 1280 x 800, in each language, with the search panel closed and open:
// every tool button on the bar inside the window and its caption whole (no
// overflow arrow), every control of the search panel at its full height, the
// polling state readable from its first letter, and nothing else cut.  Also
// with the larger or wider fonts a desktop often has: there the bar takes a
// second row rather than hiding buttons.
struct AppFontCase {
    // Has to be installed under this very name, otherwise the case is skipped.
    const char* family;
    double points;   // 0: the size the application starts with
    const char* name;
};

// Found by GoogleTest through the argument's type, so a failing case is reported by its name and
// not as raw bytes.
void PrintTo(const AppFontCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the font parameter to the fixture while keeping its SetUp and TearDown.
class ChargBDFitTest : public ChargBDTest, public ::testing::WithParamInterface<AppFontCase> {};

TEST_P(ChargBDFitTest, EveryControlIsWholeAndReachableAt1280x800InTheThreeLanguages)
{
    const AppFontCase fc = GetParam();
    const QFont appFont = QApplication::font();
    QFont pinned(QString::fromLatin1(fc.family));
    pinned.setPointSizeF(fc.points > 0 ? fc.points : appFont.pointSizeF());
    // QFontInfo tells which font was really matched. A missing family is silently replaced by
    // another, and the widths would then be measured on the wrong letters. Skipping here, before
    // setFont, leaves the application font untouched.
    if (QFontInfo(pinned).family() != pinned.family())
        GTEST_SKIP() << fc.family << " is not installed";
    QApplication::setFont(pinned);
    // Holds a copy of the starting font and puts it back on any way out, including a failed
    // assertion that returns early.
    const auto restore = qScopeGuard([appFont] { QApplication::setFont(appFont); });
    // SetUp built this window under the earlier font, so it is dropped before the measured ones
    // are made.
    w.reset();
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        for (bool look : {false, true}) {
            SCOPED_TRACE(QStringLiteral("language %1, search panel %2").arg(lang).arg(look).toStdString());
            TfChargBD win;
            win.resize(1280, 800);
            win.CheckBox_Look->setChecked(look);
            win.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
            const QRect inside = win.rect();
            const auto* bar = win.findChild<QWidget*>(QStringLiteral("ToolBar_Ch"));
            ASSERT_NE(bar, nullptr);
            for (QToolButton* b : bar->findChildren<QToolButton*>()) {
                // The arrow QToolBar shows when its actions do not fit. It exists even while
                // hidden, so its visibility is what tells.
                if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                    EXPECT_FALSE(b->isVisible()) << "the bar overflows";
                    continue;
                }
                if (b->objectName() == QLatin1String("ToolButton_Help"))
                    continue;
                EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
                const QRect at(b->mapTo(&win, QPoint(0, 0)), b->size());
                EXPECT_TRUE(inside.contains(at)) << b->objectName().toStdString();
                // Lying inside the window is not enough: a button could still stick out of the bar
                // and be cut off there.
                EXPECT_TRUE(bar->rect().contains(QRect(b->mapTo(bar, QPoint(0, 0)), b->size())))
                    << b->objectName().toStdString();
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->contentsRect().width() - 4)
                    << b->text().toStdString();
            }
            // The panel's own heights with the font it was drawn for; a larger
            // font may take more.
            if (fc.points > 0)
                EXPECT_GE(win.Panel_Look->height(), look ? 100 : 22);
            else
                EXPECT_EQ(win.Panel_Look->height(), look ? 100 : 22);
            // Direct children only, since geometry() is relative to the parent and can be compared
            // with the panel's rectangle for those alone.
            for (QWidget* c : win.Panel_Look->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!c->isVisible())
                    continue;
                EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->metaObject()->className();
                EXPECT_TRUE(win.Panel_Look->rect().contains(c->geometry())) << c->metaObject()->className();
            }
            for (int regime = 0; regime <= 3; ++regime) {
                St().PollRegime = std::uint8_t(regime);
                win.ShowPollState();
                QLineEdit* e = win.LabeledEdit_StateQ;
                // Eight pixels are kept for the margins inside the line edit: a text 100 wide
                // needs at least 108.
                EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 8, e->contentsRect().width())
                    << e->text().toStdString();
                // A line edit scrolls to keep its cursor in view, so position 0 keeps the first
                // letter visible.
                EXPECT_EQ(e->cursorPosition(), 0);
            }
            St().PollRegime = 0;
            EXPECT_EQ(FitProblems(&win, QSize(1280, 800)).join(u'\n').toStdString(), "");
            SaveShot(&win, QStringLiteral("chargbd_%1_%2_%3").arg(QString::fromLatin1(fc.name)).arg(lang).arg(look ? "search" : "closed"));
        }
    }
}

// The last argument turns the case name into the test's suffix, which may hold only letters,
// digits and underscores; that is why 11pt is joined on without a space.
INSTANTIATE_TEST_SUITE_P(Fonts, ChargBDFitTest,
                         ::testing::Values(AppFontCase{"DejaVu Sans", 0, "DejaVuSans"},
                                           AppFontCase{"DejaVu Sans", 11, "DejaVuSans11pt"},
                                           AppFontCase{"Liberation Sans", 11, "LiberationSans11pt"}),
                         [](const ::testing::TestParamInfo<AppFontCase>& i) { return std::string(i.param.name); });
