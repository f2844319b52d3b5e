// The state window of a telemechanics unit, which takes its two state
// registers apart per sensor, and the legend of the household device's alarm
// codes: what they show in each language, the unit without sensor data, and
// both whole on a small screen.

#include "TmFixture.h"

#include "classic/CorrView.h"
#include "common/StrUtil.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "telemech/HhsDgf.h"
#include "telemech/SostYTM.h"
#include "telemech/SostYTMRows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Stands for a sensor whose character is missing or outside the name table; a "0" shows the ditto
// mark instead.
const QString kNotFound = U("--\"\"--");

// Runs both windows through their launcher routines, with a modal runner of the test's own in
// place of the dialog's loop. The state window is fed through the two sensor texts and the
// registers in St().
class TmStateWindowsTest : public TmTest {
protected:
    void TearDown() override
    {
        // The runner outlives the call that sets it and captures locals of open() by reference, so
        // none may be left for the next test.
        SetModalRunner({});
        TmTest::TearDown();
    }

    // Opens a window through its launcher routine; `look` sees it after its
    // start, while it is still open.  Answers whether it was still open then.
    template <typename W>
    bool open(const std::function<void()>& show, const std::function<void(W&)>& look)
    {
        bool wasOpen = false;
        // The launcher hands its dialog to this runner, which shows it without blocking, waits
        // until the start timer has stopped and then passes it to `look`. The dialog's result goes
        // back to the launcher as it would after a modal run.
        SetModalRunner([&](QDialog& dlg) {
            auto* w = qobject_cast<W*>(&dlg);
            EXPECT_TRUE(w);
            // A dialog of another type is reported and rejected, so that the launcher still
            // returns and no null pointer is used.
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
            // The start sizes the columns; the relayout it asks for is only
            // posted, and a busy machine may end the wait before it runs.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (w->layout())
                w->layout()->activate();
            // The start itself may close the window, as it does without sensor data; `look` is
            // then skipped and the caller gets false.
            wasOpen = w->isVisible();
            if (wasOpen)
                look(*w);
            return w->result();
        });
        show();
        SetModalRunner({});
        return wasOpen;
    }

    bool openState(const std::function<void(TfSostYTM&)>& look)
    {
        return open<TfSostYTM>([] { ShowSostYTM(nullptr); }, look);
    }
    bool openLegend(const std::function<void(TfHhs_DGF&)>& look)
    {
        return open<TfHhs_DGF>([] { ShowHhs_DGF(nullptr); }, look);
    }

    // The state window takes its sensors from these two texts, so setting them spares the test a
    // decoded page.
    static void sensors(const char* analog, const char* discrete)
    {
        CorrWin().setText(QStringLiteral("lAn_Sens"), QString::fromLatin1(analog));
        CorrWin().setText(QStringLiteral("lDis_Sens"), QString::fromLatin1(discrete));
    }
};

QString cell(const QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* i = t->item(row - 1, col);
    return i ? i->text() : QStringLiteral("<none>");
}

TEST(SostYtmRowsTest, EachBitGoesToItsSensorWithTheTextsOfItsKind)
{
    St().LanguageIndex = 2;
    struct Case {
        const char* analog;
        const char* discrete;
        // Row r shows bit r - 1. Analog sensor n has the two rows 2n - 1 and 2n, so nine sensors
        // take bits 0 to 17, and six discrete sensors take one bit each from 18 on. Row 3 is thus
        // the second sensor's first bit, 0x4, and row 19 is 0x00040000.
        std::uint32_t current, previous;
        int row;              // 1..18 analog, 19..24 discrete
        // The columns are the bit's mask in hex, the sensor's name, the alarm text, and the bit in
        // the current and in the previous register.
        const char* cells[5];
    };
    const char* fail = "Отказ аналог. датчика";
    const char* range = "Значение вышло за порог";
    const char* battery = "Напряжение аккумулятора под нагрузкой ниже порога";
    const char* current = "Ток превысил пороговое значение при работе крана";
    const Case cases[] = {
        {"AB", "S", 0x00000003, 0, 1, {"00000001", "Pабс1", fail, "1", "0"}},
        {"AB", "S", 0x00000003, 0, 2, {"00000002", "Pабс1", range, "1", "0"}},
        {"AB", "S", 0x00000003, 0x4, 3, {"00000004", "Pабс2", fail, "0", "1"}},
        // The external supply and the battery name both bits alike.
        {"0V", "0", 0, 0, 3, {"00000004", "Uext", battery, "0", "0"}},
        {"0V", "0", 0, 0, 4, {"00000008", "Uext", battery, "0", "0"}},
        {"W", "0", 0, 0x2, 2, {"00000002", "Uba", current, "0", "1"}},
        {"0M", "0", 0, 0, 3, {"00000004", "Q1-расход", "Расход меньше нижнего порога", "0", "0"}},
        {"0M", "0", 0, 0, 4, {"00000008", "Q1-расход", "Расход больше верхнего порога", "0", "0"}},
        // No sensor: the ditto mark and no alarm, yet its bits are shown.
        {"0", "0", 0x1, 0, 1, {"00000001", "-\"\"-", "", "1", "0"}},
        // Kinds without alarm texts.
        {"O", "0", 0, 0, 1, {"00000001", "*", "", "0", "0"}},
        {"T", "0", 0, 0, 2, {"00000002", "Tконтр.", "", "0", "0"}},
        // A letter outside the table, and sensors past the kind text.
        {"1", "0", 0, 0, 1, {"00000001", "--\"\"--", "", "0", "0"}},
        {"AB", "S", 0x00020000, 0x00020000, 18, {"00020000", "--\"\"--", "", "1", "1"}},
        // Discrete sensors.
        {"A", "S0R", 0x00040000, 0, 19, {"00040000", "Кран закрыт", "", "1", "0"}},
        {"A", "S0R", 0, 0, 20, {"00080000", "-\"\"-", "", "0", "0"}},
        {"A", "S0R", 0, 0x00100000, 21, {"00100000", "Авария крана", "", "0", "1"}},
        {"A", "S0R", 0, 0, 22, {"00200000", "--\"\"--", "", "0", "0"}},
        {"A", "S0Rx", 0xFFFFFFFF, 0, 22, {"00200000", "--\"\"--", "", "1", "0"}},
        {"A", "S", 0, 0x00800000, 24, {"00800000", "--\"\"--", "", "0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.analog) + " / " + c.discrete + " row " + std::to_string(c.row));
        const SostRows rows = SostYtmRows(QString::fromLatin1(c.analog), QString::fromLatin1(c.discrete), c.current,
                                          c.previous);
        // Row 19 is the first discrete row: 19 - 1 - 18 gives index 0.
        const SostRow& r = c.row <= SostAnalogRows ? rows.analog[std::size_t(c.row - 1)]
                                                   : rows.discrete[std::size_t(c.row - 1 - SostAnalogRows)];
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(r[std::size_t(col)], U(c.cells[col])) << "column " << col;
    }
}

TEST(SostYtmRowsTest, TheAlarmTextsFollowTheLanguage)
{
    const char* expected[3][2] = {
        {"Відмова аналог. датчика", "Напруга акумулятора під навантаженням нижче порога"},
        {"Отказ аналог. датчика", "Напряжение аккумулятора под нагрузкой ниже порога"},
        {"Alarm analog. sensor", "Battery voltage under load below threshold"},
    };
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        // "A" is sensor 1 and "V" is sensor 2, so index 0 is the failure row of "A" and index 3
        // the second of the two battery rows of "V".
        const SostRows rows = SostYtmRows(QStringLiteral("AV"), QStringLiteral("0"), 0, 0);
        EXPECT_EQ(rows.analog[0][2], U(expected[lang - 1][0])) << lang;
        EXPECT_EQ(rows.analog[3][2], U(expected[lang - 1][1])) << lang;
    }
    // St() is shared with the tests that follow and this one has no fixture to restore it, so the
    // language goes back to 2 here.
    St().LanguageIndex = 2;
}

TEST_F(TmStateWindowsTest, TheStateWindowShowsTheRegistersOfTheUnit)
{
    sensors("AB000000" "12345678" "10200000", "S0000000" "10000000" "20000000");
    // 0x00040003 sets bits 0 and 1, the two rows of sensor 1, and bit 18, the first discrete row.
    // The previous register has bit 1 alone, so row 2 reads 1 in both columns.
    St().TmStateCurrent = 0x00040003;
    St().TmStatePrevious = 0x00000002;
    const bool shown = openState([](TfSostYTM& w) {
        EXPECT_EQ(w.windowTitle(), U("СОСТОЯНИЕ"));
        EXPECT_EQ(w.pos(), QPoint(0, 0));
        ASSERT_EQ(w.sgAnal->rowCount(), 18);
        ASSERT_EQ(w.sgDis->rowCount(), 7);
        EXPECT_EQ(cell(w.sgAnal, 1, 2), U("Отказ аналог. датчика"));
        EXPECT_EQ(cell(w.sgAnal, 2, 2), U("Значение вышло за порог"));
        EXPECT_EQ(cell(w.sgAnal, 1, 3), "1");
        EXPECT_EQ(cell(w.sgAnal, 2, 3), "1");
        EXPECT_EQ(cell(w.sgAnal, 2, 4), "1");
        EXPECT_EQ(cell(w.sgAnal, 3, 3), "0");
        EXPECT_EQ(cell(w.sgAnal, 18, 0), "00020000");
        // The ninth character is a digit of the kind text's next part.
        EXPECT_EQ(cell(w.sgAnal, 18, 1), kNotFound);
        EXPECT_EQ(cell(w.sgDis, 1, 0), "00040000");
        EXPECT_EQ(cell(w.sgDis, 1, 1), U("Кран закрыт"));
        EXPECT_EQ(cell(w.sgDis, 1, 3), "1");
        EXPECT_EQ(cell(w.sgDis, 6, 0), "00800000");
        // The grid has one row more than the six discrete sensors; its first cell must be there
        // but empty.
        EXPECT_EQ(cell(w.sgDis, 7, 0), QString());
        // Discrete rows carry no alarm text, so the column that would hold it is hidden.
        EXPECT_TRUE(w.sgDis->isColumnHidden(2));
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TmStateWindowsTest, WithoutSensorDataTheStateWindowSaysSoAndCloses)
{
    // One empty text is enough to count as no data, and an analog text of blanks counts as empty.
    for (const auto& [analog, discrete] : {std::pair{"", "S0000000"}, std::pair{"AB000000", ""},
                                           std::pair{"        ", "S0000000"}}) {
        SCOPED_TRACE(std::string("'") + analog + "' '" + discrete + "'");
        sensors(analog, discrete);
        msgs.boxes.clear();
        EXPECT_FALSE(openState([](TfSostYTM&) {}));
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, U("Нет данных"));
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    }
}

TEST_F(TmStateWindowsTest, TheStateWindowFitsInEachLanguage)
{
    // Language index 1 is Ukrainian, 2 Russian and 3 English, so each array is read at lang - 1.
    const char* captions[] = {"СТАН", "СОСТОЯНИЕ", "STATE"};
    const char* analogTitles[] = {"Аналогові датчики", "Аналоговые датчики", "Analog sensors"};
    const char* stateTitles[] = {"пот.стан", "тек.сост.", "Cur.state"};
    // The longest alarm texts of each language: the battery and the valve drive.
    sensors("AMVW0000", "SR000000");
    // Sets all 24 bits that have a row, 18 analog and 6 discrete.
    St().TmStateCurrent = 0x00FFFFFF;
    for (int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        EXPECT_TRUE(openState([&](TfSostYTM& w) {
            EXPECT_EQ(w.windowTitle(), U(captions[lang - 1]));
            EXPECT_EQ(w.Label1->text(), U(analogTitles[lang - 1]));
            EXPECT_EQ(w.sgAnal->horizontalHeaderItem(3)->text(), U(stateTitles[lang - 1]));
            SaveShot(&w, QStringLiteral("state-window-%1").arg(lang));
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        }));
    }
}

TEST_F(TmStateWindowsTest, TheStateWindowClosesOnEsc)
{
    sensors("AB", "S");
    bool closed = false;
    openState([&](TfSostYTM& w) {
        // Esc goes to the grid, so the key has to work from a child widget too. `closed` stays
        // false if the window never opened, so the unused result of openState() hides no failure.
        QTest::keyClick(w.sgAnal, Qt::Key_Escape);
        closed = WaitUntil([&w] { return !w.isVisible(); });
    });
    EXPECT_TRUE(closed);
}

TEST_F(TmStateWindowsTest, TheAlarmCodeLegendInEachLanguage)
{
    const char* captions[] = {"Аварійні ситуації", "Аварийные ситуации", "Alarm situations"};
    const char* first[] = {"1   Q газу менше нижнього порогового значення", "1   Q газа меньше нижнего порогового значения",
                           "1   Gas Q is less than the lower threshold"};
    const char* headings[] = {"    Найменування аварійної ситуації    Короткий   Код",
                              "    Наименование внештатной ситуации   Краткое    Код     ",
                              "    Name of alarm                      Short      Code"};
    const char* exits[] = {"Вихід - \"Esc\"", "Выход - \"Esc\"", "Exit - \"Esc\""};
    for (int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        bool closed = false;
        EXPECT_TRUE(openLegend([&](TfHhs_DGF& w) {
            EXPECT_EQ(w.windowTitle(), U(captions[lang - 1]));
            EXPECT_EQ(w.Label1->text(), U(headings[lang - 1]));
            EXPECT_EQ(w.Label2->text(), U(exits[lang - 1]));
            const QStringList names = w.Memo1->toPlainText().split(u'\n');
            // The ASSERT guards the indexes below. The three memos stand side by side and line n
            // of each belongs to the same alarm, so all of them need nine lines.
            ASSERT_EQ(names.size(), 9);
            EXPECT_EQ(names[0], U(first[lang - 1]));
            EXPECT_EQ(names[7], U("8   -\"\"-"));
            for (int i = 0; i < 9; ++i)
                EXPECT_TRUE(names[i].startsWith(QString::number(i + 1) + QStringLiteral("   "))) << i;
            // Fixed in every language.
            EXPECT_EQ(w.Memo2->toPlainText().split(u'\n'),
                      (QStringList{" Qmin", " Qmax", " U<2,85", U(" Бат < 10%"), " Qerr", " Const", " ErrCorr",
                                   U(" -\"\"-"), " Magnet"}));
            EXPECT_EQ(w.Memo3->toPlainText().split(u'\n'),
                      (QStringList{"000008 ", "000080", "000200", "000400", "000800", "008000", "010000", "080000",
                                   "100000"}));
            // The heading's short and code columns stand over their memos.
            const QFontMetrics hm(w.Label1->font());
            // The heading is a single text, so its columns are found by measuring it: the short
            // names start after 39 characters and the codes after 50 in each language. Both sides
            // are mapped to the window's coordinates and may differ by 4 pixels.
            const int left = w.Label1->mapTo(&w, w.Label1->contentsRect().topLeft()).x();
            EXPECT_NEAR(left + hm.horizontalAdvance(w.Label1->text().left(39)), w.Memo2->mapTo(&w, QPoint(0, 0)).x(), 4);
            EXPECT_NEAR(left + hm.horizontalAdvance(w.Label1->text().left(50)), w.Memo3->mapTo(&w, QPoint(0, 0)).x(), 4);
            SaveShot(&w, QStringLiteral("alarm-codes-%1").arg(lang));
            const QStringList problems = FitProblems(&w);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            // The key is sent to a memo, which must not keep it from the window. This comes last
            // because the window is gone afterwards and could no longer be measured as shown.
            QTest::keyClick(w.Memo1, Qt::Key_Escape);
            closed = WaitUntil([&w] { return !w.isVisible(); });
        }));
        EXPECT_TRUE(closed);
    }
}

} // namespace
