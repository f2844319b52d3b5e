// The two row editors of the sensor dialog, opened by their launcher names
// as the dialog's grid clicks open them: what a write, an erase, a refusal
// and a cancel leave in the row being edited, which controls a unit lets the
// user change, and the windows' look in the three languages.

#include "TmFixture.h"

#include "classic/CorrectHooks.h"
#include "common/StrUtil.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "classic/CorrView.h"
#include "common/TextFile.h"
#include "support/Files.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmDialog.h"
#include "telemech/TmEditRow.h"
#include "telemech/TmEditors.h"
#include "telemech/TmSheet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFileInfo>
#include <functional>
#include <map>
#include <memory>

// Found by the look-up of the row type's own namespace.
static bool operator==(const TmEditRowData& a, const TmEditRowData& b)
{
    // Each of the eight fields counts, so comparing a whole row also catches a change in a field
    // the test never touched. A field added to the row has to be added here and to the printing
    // below.
    return a.Letter == b.Letter && a.TypeName == b.TypeName && a.Action == b.Action && a.Min == b.Min &&
           a.Max == b.Max && a.PreMin == b.PreMin && a.PreMax == b.PreMax && a.Channel == b.Channel;
}

static std::ostream& operator<<(std::ostream& os, const TmEditRowData& r)
{
    // The brackets and bars keep empty fields visible when a failed comparison is printed.
    return os << '[' << r.Letter.toStdString() << '|' << r.TypeName.toStdString() << '|' << r.Action.toStdString()
              << '|' << r.Min.toStdString() << '|' << r.Max.toStdString() << '|' << r.PreMin.toStdString() << '|'
              << r.PreMax.toStdString() << '|' << r.Channel.toStdString() << ']';
}

namespace {

// The expected texts are Cyrillic literals and must be read as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

// A configured row of the eight-sensor grid as the dialog copies it.
TmEditRowData tmasRow()
{
    // The values go by position: letter, type, action, min, max, pre-min, pre-max, channel. All of
    // them differ, so a value written into the wrong field is noticed.
    return {U("A"), U("Pабс1"), U("база"), U("0.5"), U("6.0"), U("1.0"), U("5.5"), U("1")};
}

// A configured row of the six-sensor grid (Russian texts).
TmEditRowData analogRow(const char* letter = "D", const char* type = "Pизб1")
{
    // The two empty fields are the pre-thresholds, which the six-sensor editor does not have; they
    // must still be empty after a write.
    return {U(letter), U(type), U("SMS/база"), U("0.1"), U("1.2"), {}, {}, U("2")};
}

// Lets the real editors run without a user. A launch finds the registered launcher by name, the
// launcher opens its editor through the modal runner, and the runner carries out "act" on the
// window and waits for it to close. The launch thus returns only when the edit is over, and the
// shared row can be checked on the next line.
class TmEditorsTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        // Edition 8 is only the default; tests that depend on the edition set their own before
        // opening an editor.
        St().Edition = 8;
        // The edit row is shared by the whole program, so it is emptied before and after each
        // test.
        TmEditRow() = {};
        RegisterTmEditHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
            m_launchers[name] = std::move(l);
        });
        // A name without a registered launcher is passed over, so only the editors registered
        // above can open.
        CorrHook().launch = [this](const QString& name, const QVariant& v) {
            if (m_launchers.count(name))
                m_launchers[name](v);
        };
        // Shows the window instead of running it modally. The earlier runner is kept so that
        // TearDown can put it back.
        m_prevRunner = SetModalRunner([this](QDialog& d) {
            d.show();
            ++opened;
            // Ready once the start tick has put the captions (or closed the window).
            const bool ready = WaitUntil([&d] { return !d.windowTitle().isEmpty() || !d.isVisible(); }, 3000);
            EXPECT_TRUE(ready);
            // The user's part is skipped if the window has already closed. The test of a row
            // without a sensor relies on this.
            if (act && d.isVisible())
                act(d);
            // The wait has a limit, so an editor that stays open gives false here and fails the
            // test instead of hanging it. Closing inside "act" counts as closed too.
            closedByItself = WaitUntil([&d] { return !d.isVisible(); }, 3000);
            return d.result();
        });
    }
    void TearDown() override
    {
        // The runner and the hook both hold a pointer to this fixture, so they are taken out
        // before it goes.
        SetModalRunner(m_prevRunner);
        CorrHook().launch = nullptr;
        TmEditRow() = {};
        TmTest::TearDown();
    }

    // What the user does in the next editor that opens.
    template <typename Editor>
    void inEditor(std::function<void(Editor&)> f)
    {
        // The cast is not checked, so the editor type must be that of the launcher used next. The
        // action stays set until it is replaced and would also run on a further window; it keeps
        // its own copy of the function.
        act = [f](QDialog& d) { f(static_cast<Editor&>(d)); };
    }
    // The dialog's click on a row of the eight-sensor grid.
    void openTmas(std::function<void(TfParTM_TS&)> f)
    {
        // The captured references in a test's action stay valid because this call does not return
        // before the editor has closed.
        inEditor(f);
        LaunchWindow(QStringLiteral("ShowParTM_TS"));
    }
    // The dialog's click on the analog (1) or discrete (2) grid.
    void openRow(int mode, std::function<void(TfPar_TM&)> f)
    {
        // The mode goes to the launcher as its argument and decides which names and fields the
        // editor offers.
        inEditor(f);
        LaunchWindow(QStringLiteral("ShowPar_TM"), mode);
    }

    // Counts the windows opened through the runner, refused ones included.
    int opened = 0;
    bool closedByItself = false;
    std::function<void(QDialog&)> act;

private:
    // Filled once in SetUp; the launch hook looks the editors up here by name.
    std::map<QString, std::function<void(const QVariant&)>> m_launchers;
    ModalRunner m_prevRunner;
};

// ---- the eight-sensor editor -----------------------------------------------

TEST_F(TmEditorsTest, TmasWriteChangesTheTypedLimitsOrNothingWhenOneIsNotANumber)
{
    // The four texts are typed into empty fields, so an empty text means the user left that field
    // alone. Numbers are kept as typed: "6E1" passes the check and goes into the row as "6E1", not
    // as 60.
    const struct {
        const char* name;
        const char *pmin, *pmax, *ppmin, *ppmax;
        const char* message;                 // nullptr: written
        TmEditRowData after;
    } cases[] = {
        {"all four", "1", "7.25", "-2", "6E1", nullptr,
         {U("A"), U("Pабс1"), U("база"), U("1"), U("7.25"), U("-2"), U("6E1"), U("1")}},
        // An empty field keeps its old value.
        {"empty max", "0.75", "", "1.5", "", nullptr,
         {U("A"), U("Pабс1"), U("база"), U("0.75"), U("6.0"), U("1.5"), U("5.5"), U("1")}},
        {"blank max", "0.75", "   ", "", "", nullptr,
         {U("A"), U("Pабс1"), U("база"), U("0.75"), U("6.0"), U("1.0"), U("5.5"), U("1")}},
        {"nothing typed", "", "", "", "", nullptr, tmasRow()},
        // A valid Pmin does not go in when a later field is refused.
        {"bad pre-max", "1.5", "", "", "1,6", "Ошибка ввод параметра - \"Пред-порог  max\"", tmasRow()},
        // The checks go Pmin, Pmax, PPmin, PPmax: the first bad one is named.
        {"bad max and pre-min", "2", "x", "y", "", "Ошибка ввод параметра - \"Порог max\"", tmasRow()},
        {"bad min and pre-max", "1a", "3", "", "abc", "Ошибка ввод параметра - \"Порог min\"", tmasRow()},
        {"bad pre-min", "", "", "0,3", "", "Ошибка ввод параметра - \"Пред-порог  min\"", tmasRow()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.boxes.clear();
        // Each case starts from the full row again, since the case before may have written to it.
        TmEditRow() = tmasRow();
        openTmas([&c](TfParTM_TS& w) {
            QTest::keyClicks(w.leNewPmin, U(c.pmin));
            QTest::keyClicks(w.leNewPmax, U(c.pmax));
            QTest::keyClicks(w.leNewPPmin, U(c.ppmin));
            QTest::keyClicks(w.leNewPPmax, U(c.ppmax));
            QTest::mouseClick(w.bWrPar, Qt::LeftButton);
        });
        // The window closes after a refusal as well as after a write; the user has to click the
        // row again to try once more.
        EXPECT_TRUE(closedByItself);
        EXPECT_EQ(TmEditRow(), c.after);
        if (c.message) {
            // Asserted, because the next lines read the first box. The count also shows that a
            // case with two bad fields is reported once.
            ASSERT_EQ(msgs.boxes.size(), 1u);
            EXPECT_EQ(msgs.boxes[0].text, U(c.message));
            EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        } else {
            EXPECT_TRUE(msgs.boxes.empty());
        }
    }
}

// The old values stand beside empty input fields, and the colour of a field follows each key typed
// into it.
TEST_F(TmEditorsTest, TmasEditorShowsTheOldValuesAndColoursATextThatIsNotANumber)
{
    TmEditRow() = tmasRow();
    openTmas([](TfParTM_TS& w) {
        EXPECT_EQ(w.windowTitle(), U("Редактор параметров"));
        EXPECT_EQ(w.lBaner->text(), U("Аналоговый датчик A"));
        EXPECT_EQ((QStringList{w.sOldPmin->text(), w.sOldPmax->text(), w.sOldPPmin->text(), w.sOldPPmax->text()}),
                  (QStringList{"0.5", "6.0", "1.0", "5.5"}));
        EXPECT_TRUE(w.leNewPmin->text().isEmpty());
        // The normal colour is taken from the window, not written down here, so the check holds
        // under any palette.
        const QColor normal = w.palette().color(QPalette::WindowText);
        auto colour = [](QLineEdit* e) { return e->palette().color(QPalette::Text); };
        // The text goes from "1," to "1" and then to "1.5". The comma makes it red, removing it
        // brings the normal colour back, and the decimal point is accepted.
        QTest::keyClicks(w.leNewPmax, QStringLiteral("1,"));
        EXPECT_EQ(colour(w.leNewPmax), QColor(Qt::red));
        QTest::keyClick(w.leNewPmax, Qt::Key_Backspace);
        EXPECT_EQ(colour(w.leNewPmax), normal);
        QTest::keyClicks(w.leNewPmax, QStringLiteral(".5"));
        EXPECT_EQ(colour(w.leNewPmax), normal);
        // Leaves without writing. Without it the runner would wait in vain for the window to
        // close.
        w.reject();
    });
}

TEST_F(TmEditorsTest, TmasEditorRefusesARowWithoutASensor)
{
    // Both marks stand for an empty slot: "--" and the ditto mark have to be refused alike.
    for (const QString& none : {QStringLiteral("--"), DittoMark}) {
        SCOPED_TRACE(none.toStdString());
        msgs.boxes.clear();
        TmEditRowData row = tmasRow();
        row.TypeName = none;
        TmEditRow() = row;
        // Stays false only if the window closed during its start, before the runner came to the
        // user's part.
        bool reached = false;
        openTmas([&reached](TfParTM_TS&) { reached = true; });
        EXPECT_FALSE(reached);
        EXPECT_TRUE(closedByItself);
        EXPECT_EQ(msgs.texts(), QStringList{U("датчик отключен")});
        EXPECT_EQ(TmEditRow(), row);
    }
}

// ---- the six-sensor and discrete editor -------------------------------------

TEST_F(TmEditorsTest, RowEditorOffersTheNamesOfItsGrid)
{
    // The discrete list changes with the edition though its length stays 13: editions 5 and 9 end
    // with "Кран закрыт", 4 and 6 with "*". The limit fields belong to the analog mode alone.
    const struct {
        int mode, edition;
        const char* type;
        int names;
        const char *first, *last, *banner;
        bool limits;
    } cases[] = {
        {1, 5, "Pизб1", 27, "-\"\"-", "*", "Аналоговый датчик ", true},
        {2, 5, "Кран закрыт", 13, "-\"\"-", "Кран закрыт", "Дискретный ", false},
        {2, 9, "вскрытия  \"0\"", 13, "-\"\"-", "Кран закрыт", "Дискретный ", false},
        {2, 4, "Загазованность 1", 13, "-\"\"-", "*", "Дискретный ", false},
        {2, 6, "Контакт двери КИП 0", 13, "-\"\"-", "*", "Дискретный ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " edition " + std::to_string(c.edition));
        St().Edition = std::uint8_t(c.edition);
        TmEditRow() = analogRow("A", c.type);
        openRow(c.mode, [&c](TfPar_TM& w) {
            EXPECT_EQ(w.windowTitle(), U("Редактор параметров"));
            ASSERT_EQ(w.cbNameS->count(), c.names);
            // The row's type must be found in the list and chosen, or a plain write would change
            // the sensor's type.
            EXPECT_EQ(w.cbNameS->currentText(), U(c.type));
            EXPECT_EQ(w.cbNameS->itemText(0), U(c.first));
            EXPECT_EQ(w.cbNameS->itemText(c.names - 1), U(c.last));
            EXPECT_EQ(w.lReg->text(), U(c.banner));
            // Asks whether the field would show in its window, which is what the mode decides,
            // whatever the state of the window itself.
            EXPECT_EQ(w.leMin->isVisibleTo(&w), c.limits);
            EXPECT_EQ(w.lMax->isVisibleTo(&w), c.limits);
            QStringList actions;
            for (int i = 0; i < w.cbErrSens->count(); ++i)
                actions << w.cbErrSens->itemText(i);
            // The order matters beyond the texts: the tests and the editor pick an action by its
            // index.
            EXPECT_EQ(actions, (QStringList{U("база"), U("SMS/база"), U("GPRS/база"), U("SMS/GPRS/база")}));
            w.reject();
        });
        // The mode outlives the window, since the dialog's edit timer needs it later to know which
        // grid takes the result.
        EXPECT_EQ(St().TmEditMode, c.mode);
    }
    // The analog names carry the unit's sensor kinds in order.
    St().Edition = 5;
    // The second half checks how the row fills the controls: the type, the action, both limits and
    // the channel each have their own.
    TmEditRow() = analogRow();
    openRow(1, [](TfPar_TM& w) {
        EXPECT_EQ(w.cbNameS->itemText(1), U("Pабс1"));
        EXPECT_EQ(w.cbNameS->itemText(20), U("Tконтр."));
        EXPECT_EQ(w.cbNameS->currentText(), U("Pизб1"));
        EXPECT_EQ(w.cbErrSens->currentText(), U("SMS/база"));
        EXPECT_EQ(w.leMin->text(), U("0.1"));
        EXPECT_EQ(w.lMax->text(), U("1.2"));
        EXPECT_EQ(w.lCanal->text(), U("2"));
        w.reject();
    });
}

TEST_F(TmEditorsTest, RowEditorLetsChangeOnlyWhatTheUnitAllows)
{
    // Two separate rules show in the table. The edition decides over the type, action and channel,
    // which stay locked in 8 and 9. The letter decides over the limits, which T and U do not have.
    // Edition 8 with T therefore leaves nothing to change.
    const struct {
        int edition;
        const char* letter;
        bool kinds, limits;
    } cases[] = {
        {5, "D", true, true},
        {4, "A", true, true},
        {8, "D", false, true},
        {9, "A", false, true},
        {8, "T", false, false},
        {5, "U", true, false},
        {6, "T", true, false},
        {5, "W", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("edition " + std::to_string(c.edition) + " letter " + c.letter);
        St().Edition = std::uint8_t(c.edition);
        TmEditRow() = analogRow(c.letter);
        openRow(1, [&c](TfPar_TM& w) {
            EXPECT_EQ(w.cbNameS->isEnabled(), c.kinds);
            EXPECT_EQ(w.cbErrSens->isEnabled(), c.kinds);
            EXPECT_EQ(w.lCanal->isEnabled(), c.kinds);
            EXPECT_EQ(w.leMin->isEnabled(), c.limits);
            EXPECT_EQ(w.lMax->isEnabled(), c.limits);
            // Closes the window without a write, so the pass ends and the runner can return.
            w.reject();
        });
    }
}

// Each way out of the editor is tried on the same row. Only the write button, its menu command and
// the erase button may change it.
TEST_F(TmEditorsTest, RowEditorWritesErasesOrLeavesTheRow)
{
    St().Edition = 5;
    // Kept as a copy, because the shared row is changed by the cases that write.
    const TmEditRowData before = analogRow();
    const struct {
        const char* name;
        std::function<void(TfPar_TM&)> user;
        TmEditRowData after;
    } cases[] = {
        {"write button",
         [](TfPar_TM& w) {
             // Only the name is taken over: the letter stays D here although T1 has another one.
             // The dialog sets the letter to match when it takes the row back.
             w.cbNameS->setCurrentIndex(10);   // "T1"
             w.cbErrSens->setCurrentIndex(3);
             w.leMin->clear();
             QTest::keyClicks(w.leMin, QStringLiteral("-20"));
             // The key is added to the text already there, so 1.2 becomes 1.25. The minimum is
             // cleared first and is typed anew.
             QTest::keyClicks(w.lMax, QStringLiteral("5"));
             w.lCanal->setText(QStringLiteral("4"));
             QTest::mouseClick(w.bWrPar, Qt::LeftButton);
         },
         {U("D"), U("T1"), U("SMS/GPRS/база"), U("-20"), U("1.25"), {}, {}, U("4")}},
        // The limits are not checked here: the writer checks them before it sends.
        {"menu write", [](TfPar_TM& w) {
             w.leMin->setText(QStringLiteral("1,5"));
             w.N1->trigger();
         },
         {U("D"), U("Pизб1"), U("SMS/база"), U("1,5"), U("1.2"), {}, {}, U("2")}},
        {"erase", [](TfPar_TM& w) { QTest::mouseClick(w.bErase, Qt::LeftButton); },
         {U("D"), DittoMark, U("SMS/база"), U("0.1"), U("1.2"), {}, {}, U("2")}},
        {"cancel", [](TfPar_TM& w) {
             // Each way of leaving first changes a control, so a write by mistake would show in
             // the row.
             w.cbNameS->setCurrentIndex(0);
             QTest::mouseClick(w.bExit, Qt::LeftButton);
         },
         before},
        {"menu exit", [](TfPar_TM& w) {
             w.leMin->setText(QStringLiteral("9"));
             w.N2->trigger();
         },
         before},
        {"escape", [](TfPar_TM& w) {
             w.lCanal->setText(QStringLiteral("7"));
             QTest::keyClick(&w, Qt::Key_Escape);
         },
         before},
        {"window closed", [](TfPar_TM& w) {
             w.cbNameS->setCurrentIndex(0);
             w.close();
         },
         before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TmEditRow() = before;
        openRow(1, c.user);
        EXPECT_TRUE(closedByItself);
        EXPECT_EQ(TmEditRow(), c.after);
    }
    // Not even the "1,5" from the menu write brings up a message.
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TmEditorsTest, TmasEditorCancelLeavesTheRow)
{
    // The ways to leave are the cancel button, Esc pressed in an edit field, and closing the
    // window itself.
    const std::function<void(TfParTM_TS&)> ways[] = {
        [](TfParTM_TS& w) { QTest::mouseClick(w.bExit, Qt::LeftButton); },
        [](TfParTM_TS& w) { QTest::keyClick(w.leNewPmin, Qt::Key_Escape); },
        [](TfParTM_TS& w) { w.close(); },
    };
    for (const auto& way : ways) {
        TmEditRow() = tmasRow();
        openTmas([&way](TfParTM_TS& w) {
            // Both values are valid numbers, so nothing but the cancel can keep them out of the
            // row.
            QTest::keyClicks(w.leNewPmin, QStringLiteral("3"));
            QTest::keyClicks(w.leNewPPmax, QStringLiteral("4"));
            way(w);
        });
        EXPECT_TRUE(closedByItself);
        EXPECT_EQ(TmEditRow(), tmasRow());
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

// ---- texts and look ----------------------------------------------------------

TEST_F(TmEditorsTest, EditorsReadInEachLanguageAndFitTheScreen)
{
    // The two editors have separate captions because the English ones differ in a capital letter:
    // "Parameter Editor" and "Parameter editor".
    const struct {
        int language;
        const char *tsCaption, *caption, *banner, *erase, *write, *cancel, *error;
    } cases[] = {
        {1, "Редактор параметрів", "Редактор параметрів", "Аналоговий датчик A", "Вимкнути", "Запис", "Відміна",
         "Помилка введення параметра - \"Поріг min\""},
        {2, "Редактор параметров", "Редактор параметров", "Аналоговый датчик A", "Отключить", "Запись", "Отмена",
         "Ошибка ввод параметра - \"Порог min\""},
        {3, "Parameter Editor", "Parameter editor", "Analog sensor A", "Disable", "Recording", "Cancel",
         "Error entering parameter - \"Threshold min\""},
    };
    St().Edition = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        St().LanguageIndex = std::uint8_t(c.language);
        msgs.boxes.clear();
        TmEditRow() = tmasRow();
        openTmas([&c](TfParTM_TS& w) {
            EXPECT_EQ(w.windowTitle(), U(c.tsCaption));
            EXPECT_EQ(w.lBaner->text(), U(c.banner));
            EXPECT_EQ(w.bWrPar->text(), U(c.write));
            EXPECT_EQ(w.bExit->text(), U(c.cancel));
            // The problems are joined into one text, so a failure prints all of them and not just
            // that there were some.
            EXPECT_EQ(FitProblems(&w).join(u'\n').toStdString(), "");
            SaveShot(&w, QStringLiteral("ParTM_TS_%1").arg(c.language));
            // The bad value is typed after the layout check and the screenshot, so neither shows
            // the red text. It brings up the error in the current language and closes the window.
            QTest::keyClicks(w.leNewPmin, QStringLiteral("x"));
            QTest::mouseClick(w.bWrPar, Qt::LeftButton);
        });
        EXPECT_EQ(msgs.texts(), QStringList{U(c.error)});
        // The row editor is checked in both modes, since the discrete one hides the limits and so
        // has another layout.
        for (int mode : {1, 2}) {
            TmEditRow() = analogRow();
            openRow(mode, [&c, mode](TfPar_TM& w) {
                EXPECT_EQ(w.windowTitle(), U(c.caption));
                EXPECT_EQ(w.bErase->text(), U(c.erase));
                EXPECT_EQ(w.bWrPar->text(), U(c.write));
                EXPECT_EQ(w.bExit->text(), U(c.cancel));
                EXPECT_EQ(FitProblems(&w).join(u'\n').toStdString(), "");
                // The mode and the language are both in the name, so no picture overwrites
                // another.
                SaveShot(&w, QStringLiteral("Par_TM_%1_%2").arg(mode).arg(c.language));
                w.reject();
            });
        }
    }
}

// ---- from the sensor dialog -------------------------------------------------

// An eight-sensor unit with two analog sensors (A and J) and their limits.
TmPage tmasUnitPage()
{
    TmPage p;
    p.analog("AJ000000" "12000000" "00000000").discrete("A0000000" "10000000" "00000000");
    // The two values fill the pre-threshold cells of row 1, columns 6 and 7 of the eight-sensor
    // grid.
    p.single(284, 0.1f).single(288, 0.9f);
    return p;
}

// A six-sensor unit with a pressure and a temperature sensor and one
// discrete sensor.
TmPage sixSensorPage()
{
    TmPage p;
    // The second slot, letter K on channel 2, is the T2 row that the tests edit; the first is the
    // one they erase.
    p.analog("DK000000" "12000000" "01000000").discrete("A0000000" "10000000" "00000000");
    return p;
}

// Joins the real dialog to the real editors. A grid click goes through the launch hook to the
// editor and its result comes back to the grid, so the whole way is tested and not just its two
// ends.
class TmEditorsFromDialogTest : public TmEditorsTest {
protected:
    void TearDown() override
    {
        // The dialog goes first, while the hooks and the state set up by the base classes are
        // still there.
        dlg.reset();
        TmEditorsTest::TearDown();
    }
    // The dialog after its start-up tick over the decoded unit.
    TfTM* open(const TmPage& page, bool tmas)
    {
        // The unit is decoded before the dialog is built, because the start-up tick takes its
        // values from the decoded sheet. The tick is called by hand so that it runs once and at a
        // known moment.
        decode(page, 8, tmas);
        dlg = std::make_unique<TfTM>();
        dlg->tInit->stop();
        dlg->tInitTimer();
        return dlg.get();
    }
    void clickRow(TmStringGrid* grid, int row)
    {
        grid->show();
        // The editor runs inside this click: by the time the call returns it has opened, done its
        // part and closed.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
    }
    // What the dialog's edit timer does once it runs.
    void runEditTimer()
    {
        // Does nothing if the editor did not start the timer. When it did, the timer is stopped
        // before its handler is called, so the event loop cannot put the row back a second time.
        if (dlg->tEdit->isActive()) {
            dlg->tEdit->stop();
            dlg->tEditTimer();
        }
    }

    std::unique_ptr<TfTM> dlg;
};

TEST_F(TmEditorsFromDialogTest, TheTmasEditorChangesTheClickedRowOfTheDialogOnlyWhenEveryValueIsANumber)
{
    TfTM* d = open(tmasUnitPage(), true);
    // Copies of both rows. The second one serves to show that an edit of row 1 does not spill
    // over.
    const QStringList before = d->SG_AnS_TS->toGrid().row(1);
    const QStringList second = d->SG_AnS_TS->toGrid().row(2);
    ASSERT_EQ(before.value(2), U("Pабс1"));

    // A refused value changes no cell, not even the good one before it.
    inEditor<TfParTM_TS>([](TfParTM_TS& w) {
        QTest::keyClicks(w.leNewPmin, QStringLiteral("2.5"));
        QTest::keyClicks(w.leNewPPmax, QStringLiteral("7,5"));
        QTest::mouseClick(w.bWrPar, Qt::LeftButton);
    });
    clickRow(d->SG_AnS_TS, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(msgs.texts(), QStringList{U("Ошибка ввод параметра - \"Пред-порог  max\"")});
    EXPECT_EQ(d->SG_AnS_TS->toGrid().row(1), before);

    // Typed values go into their columns; an empty field keeps its cell.
    msgs.boxes.clear();
    inEditor<TfParTM_TS>([](TfParTM_TS& w) {
        QTest::keyClicks(w.leNewPmin, QStringLiteral("2.5"));
        QTest::keyClicks(w.leNewPPmin, QStringLiteral("0.2"));
        QTest::keyClicks(w.leNewPPmax, QStringLiteral("7.5"));
        QTest::mouseClick(w.bWrPar, Qt::LeftButton);
    });
    clickRow(d->SG_AnS_TS, 1);
    EXPECT_EQ(opened, 2);
    // Only columns 4, 6 and 7 change, for the minimum and the two pre-thresholds. Column 5, the
    // maximum, was left empty in the editor and keeps its text. No timer is run here: the
    // eight-sensor row is up to date once the click returns.
    QStringList after = before;
    after[4] = QStringLiteral("2.5");
    after[6] = QStringLiteral("0.2");
    after[7] = QStringLiteral("7.5");
    EXPECT_EQ(d->SG_AnS_TS->toGrid().row(1), after);
    EXPECT_EQ(d->SG_AnS_TS->toGrid().row(2), second);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TmEditorsFromDialogTest, TheRowEditorsResultComesBackIntoTheDialogsGrid)
{
    St().Edition = 8;
    TfTM* d = open(sixSensorPage(), false);
    const QStringList before = d->SG_AnS->toGrid().row(2);
    ASSERT_EQ(before.value(2), U("T2"));

    // Cancelled: the edit timer is not started and the row stays.
    inEditor<TfPar_TM>([](TfPar_TM& w) {
        w.leMin->setText(QStringLiteral("-40"));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    clickRow(d->SG_AnS, 2);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(d->tEdit->isActive());
    EXPECT_EQ(d->SG_AnS->toGrid().row(2), before);

    // Written: the limits the unit lets change go back into the row.
    inEditor<TfPar_TM>([](TfPar_TM& w) {
        // Edition 8 locks the sensor's type, so only the two limits are changed.
        EXPECT_FALSE(w.cbNameS->isEnabled());
        w.leMin->setText(QStringLiteral("-40"));
        w.lMax->setText(QStringLiteral("60"));
        QTest::mouseClick(w.bWrPar, Qt::LeftButton);
    });
    clickRow(d->SG_AnS, 2);
    // For this editor the grid changes only when the timer's handler runs, so the timer has to be
    // active before the helper is called.
    ASSERT_TRUE(d->tEdit->isActive());
    runEditTimer();
    QStringList after = before;
    after[4] = QStringLiteral("-40");
    after[5] = QStringLiteral("60");
    EXPECT_EQ(d->SG_AnS->toGrid().row(2), after);

    // "Отключить" leaves no sensor in the row.
    inEditor<TfPar_TM>([](TfPar_TM& w) { QTest::mouseClick(w.bErase, Qt::LeftButton); });
    clickRow(d->SG_AnS, 1);
    runEditTimer();
    const QStringList erased = d->SG_AnS->toGrid().row(1);
    EXPECT_EQ(erased.value(1), QStringLiteral("0"));
    EXPECT_EQ(erased.value(2), DittoMark);
    EXPECT_EQ(d->SG_AnS->toGrid().row(2), after);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TmEditorsFromDialogTest, TheTmasGridOfTheDialogIsTitledInEachLanguage)
{
    // The titles of all nine columns in order. In English the pre-thresholds have the same titles
    // as the limits, so only the position tells them apart.
    const struct {
        int language;
        QStringList titles;
    } cases[] = {
        {1, {"N", U("Код"), U("Тип датчика"), "Err", U("поріг min"), U("поріг max"), U("п.поріг min"),
             U("п.поріг max"), U("канал")}},
        {2, {"N", U("Код"), U("Тип датчика"), "Err", U("порог min"), U("порог max"), U("п.порог min"),
             U("п.порог max"), U("канал")}},
        {3, {"N", "The code", "Sensor type", "Err", "min", "max", "min", "max", "channel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        // The language has to be set before the dialog is opened, as the titles are put in at its
        // start.
        St().LanguageIndex = std::uint8_t(c.language);
        TfTM* d = open(tmasUnitPage(), true);
        const TmGrid g = d->SG_AnS_TS->toGrid();
        EXPECT_EQ(g.row(0), c.titles);
        // The first column is not a title matter: it numbers the rows from 1.
        for (int r = 1; r < g.rowCount(); ++r)
            EXPECT_EQ(g.cell(r, 0), QString::number(r));
        // Titles that come later (after an edit) are the same.
        SetTmasDialogGridHeaders();
        EXPECT_EQ(d->SG_AnS_TS->toGrid().row(0), c.titles);
        dlg.reset();
    }
}

// The dialog has its own copy of the values shown in the corrector window. Editing, saving and
// loading a template must work on that copy alone.
TEST_F(TmEditorsFromDialogTest, TheTmasTemplateMenuSavesAndLoadsTheDialogsValuesAndLeavesTheCorrectorWindow)
{
    TfTM* d = open(tmasUnitPage(), true);
    // Taken before any edit, as the reference for what the corrector window has to keep showing.
    const TmGrid sheetGrid = TmWin().sgWin_An_TS;
    const QString sheetDelta = CorrWin().text(QStringLiteral("leCurSens1"));
    const QString sheetHour = CorrWin().text(QStringLiteral("meContTm_TM"));
    d->meContTm->setText(QStringLiteral("11:00"));
    d->cbCurArc->setCurrentIndex(4);
    d->leCurSens1->setText(QStringLiteral("0.25"));
    d->leCurSens8->setText(QStringLiteral("8.5"));
    d->SG_AnS_TS->setCell(2, 5, QStringLiteral("9.75"));
    // The whole edited grid is kept, because the loaded one is compared with it row by row.
    const TmGrid edited = d->SG_AnS_TS->toGrid();

    FileDialogAnswers answers;
    answers.typed = QStringLiteral("a.b");
    d->N3->trigger();
    const QString saved = folder.path(QStringLiteral("Current/a.tmg"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    const QStringList lines = *ReadTextLines(saved);
    // Eleven single values, the last eight of them the deltas, come before 8 rows of 8 cells.
    ASSERT_EQ(lines.size(), 11 + 64);
    EXPECT_EQ(lines[0], QStringLiteral("1$11:00"));
    EXPECT_EQ(lines[2], U("1$интерв.зап.5мин."));
    EXPECT_EQ(lines[3], QStringLiteral("1$0.25"));
    EXPECT_EQ(lines[10], QStringLiteral("1$8.5"));
    // Each line is a number, a dollar sign and the value; for a grid cell the number is its row.
    // Cell (2, 5) follows the 11 single values, the 8 cells of row 1 and 4 cells of row 2, so it
    // is at 11 + 8 + 4 = 23.
    EXPECT_EQ(lines[11 + 8 + 4], QStringLiteral("2$9.75"));
    // The corrector window still shows what the unit holds.
    EXPECT_EQ(TmWin().sgWin_An_TS.row(2), sheetGrid.row(2));
    EXPECT_EQ(CorrWin().text(QStringLiteral("leCurSens1")), sheetDelta);
    EXPECT_EQ(CorrWin().text(QStringLiteral("meContTm_TM")), sheetHour);

    // A fresh dialog takes the template's values; the corrector window keeps its own.
    dlg.reset();
    // The unit is decoded afresh, so the dialog starts without the edits and can get them only
    // from the file.
    d = open(tmasUnitPage(), true);
    answers.typed = saved;
    d->N2->trigger();
    EXPECT_EQ(d->meContTm->text(), QStringLiteral("11:00"));
    EXPECT_EQ(d->cbCurArc->currentText(), U("интерв.зап.5мин."));
    EXPECT_EQ(d->leCurSens1->text(), QStringLiteral("0.25"));
    EXPECT_EQ(d->leCurSens8->text(), QStringLiteral("8.5"));
    // All eight sensor rows are compared, the unused ones too, since the template holds a line for
    // each of their cells.
    for (int r = 1; r < 9; ++r)
        EXPECT_EQ(d->SG_AnS_TS->toGrid().row(r), edited.row(r)) << r;
    EXPECT_EQ(TmWin().sgWin_An_TS.row(2), sheetGrid.row(2));
    EXPECT_EQ(CorrWin().text(QStringLiteral("leCurSens1")), sheetDelta);
    EXPECT_TRUE(msgs.boxes.empty());
}

} // namespace
