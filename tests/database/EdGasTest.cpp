// The gas editor driven as a user would: the validity colours, adding,
// changing and deleting gases, and the checks that refuse a gas.
#include "DbJobFixture.h"

#include "common/Clock.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/EdGas.h"
#include "database/TableKinds.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the real gas editor over a real gas table. Tests fill the table through the store, drive
// the window in a callback, and then read the rows back with plain SQL, so what they compare does
// not pass through the editor.
class EdGasTest : public DbJobTest {
protected:
    void SetUp() override
    {
        DbJobTest::SetUp();
        DbHook().ShowEdGas = ShowEdGasWindow;
    }

    void addGases(std::initializer_list<GasTexts> gases)
    {
        for (const GasTexts& g : gases)
            ASSERT_TRUE(AddGasRecord(g));
    }

    // Name, density, CO2, N2 of every gas, in table order.
    std::vector<GasTexts> gasRows() const
    {
        // The placeholder row named '0' is filtered out, so an empty result means that there are
        // no gases, not that the table has no rows.
        std::vector<GasTexts> rows;
        for (const QSqlRecord& r : RawRows(folder.path(GasTableRel),
                                           QStringLiteral("SELECT * FROM \"Bd_Gas\" WHERE gNameGas <> '0' ORDER BY rowid")))
            rows.push_back({r.value("gNameGas").toString(), r.value("gDen").toString(), r.value("gCO2").toString(),
                            r.value("gN2").toString()});
        return rows;
    }

    // Opens the editor on the first gas of the table (or on none).
    void openOnFirstGas(const std::function<void(TfEd_Gas&)>& user)
    {
        // The callback is set before the editor opens. The query is opened next, because the
        // argument of ShowEdGas is read from its current row: a name there means there is a gas to
        // edit, and an empty one opens the editor for adding only.
        driveAs<TfEd_Gas>(user);
        OpenGasQuery();
        ShowEdGas(!ReadTableField(Kind::Gas, 1).isEmpty());
    }

    static void retype(QLineEdit* edit, const QString& text)
    {
        // Cleared first, so that the text replaces the old value; the colour is then judged on the
        // new text alone.
        edit->clear();
        TypeText(edit, text);
    }
};

QColor textColour(const QLineEdit* e) { return e->palette().color(QPalette::Text); }

}   // namespace

TEST(GasCheck, LimitsOfTheThreeNumbers)
{
    struct Case {
        const char* text;
        int slot;
        TColor verdict;
    };
    // The verdicts are: window text for a valid number, lime for too high, blue for too low, red
    // for no number. Density 1.051 still passes and 1.052 does not; for CO2 the step lies between
    // 15.01 and 15.02. Blanks inside a number are ignored and an exponent is accepted, but a
    // decimal comma is not.
    const Case cases[] = {
        {"0.54", GasSlot::Density, TColor::clWindowText},   {"1.051", GasSlot::Density, TColor::clWindowText},
        {"1.052", GasSlot::Density, TColor::clLime}, {"0.5", GasSlot::Density, TColor::clBlue},
        {"0,7", GasSlot::Density, TColor::clRed},   {"", GasSlot::Density, TColor::clRed},
        {"-", GasSlot::Density, TColor::clRed},     {" 0 . 7 ", GasSlot::Density, TColor::clWindowText},
        {"7E-1", GasSlot::Density, TColor::clWindowText},   {"abc", GasSlot::Density, TColor::clRed},
        {"0", GasSlot::CO2, TColor::clWindowText},          {"15.01", GasSlot::CO2, TColor::clWindowText},
        {"15.02", GasSlot::CO2, TColor::clLime},    {"-0.1", GasSlot::N2, TColor::clBlue},
        {"15.01", GasSlot::N2, TColor::clWindowText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckGasValue(QString::fromUtf8(c.text), c.slot), c.verdict) << c.text << " slot " << c.slot;

    // One bad part refuses the whole gas, and a name made of blanks counts as none.
    EXPECT_TRUE(GasValuesValid({"Метан", "0.68", "0", "15.01"}));
    EXPECT_FALSE(GasValuesValid({"  ", "0.68", "0", "0"})) << "a gas needs a name";
    EXPECT_FALSE(GasValuesValid({"Метан", "0.68", "", "0"})) << "an empty number is no number";
}

TEST_F(EdGasTest, TypedNumbersShowTheirVerdictAsTheirColour)
{
    addGases({{"Метан", "0.68", "0.1", "0.2"}});
    // The expected colour for a valid number comes from the application's palette, so the test
    // holds under a dark or a light theme.
    const QColor normal = QApplication::palette().color(QPalette::Text);
    openOnFirstGas([&](TfEd_Gas& w) {
        const std::pair<const char*, QColor> cases[] = {
            {"0.54", normal}, {"1.051", normal}, {"1.052", QColor(Qt::green)}, {"0.5", QColor(Qt::blue)},
            {"0,7", QColor(Qt::red)},
        };
        for (const auto& [text, colour] : cases) {
            // Each value replaces the one before, so the edit must also return to its normal
            // colour or change to another, not merely take a colour once.
            retype(w.LabeledEdit_DenGas, QString::fromLatin1(text));
            EXPECT_EQ(textColour(w.LabeledEdit_DenGas), colour) << text;
        }
        retype(w.LabeledEdit_COgas, QStringLiteral("16"));
        EXPECT_EQ(textColour(w.LabeledEdit_COgas), QColor(Qt::green));
        // Cancel must close the window even while two fields hold refused values.
        QTest::mouseClick(w.BitBtn_Esc, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(gasRows(), (std::vector<GasTexts>{{"Метан", "0.68", "0.1", "0.2"}})) << "Cancel writes nothing";
}

TEST_F(EdGasTest, AddedGasKeepsItsNameAsTyped)
{
    FixedClock clock("14.03.2025 08:30:00");
    // Both kinds of quotes would break a statement built by joining texts; the name must be
    // stored, and found again, exactly as typed.
    const QString name = QStringLiteral("Газ \"Южный\" 'А'");
    openOnFirstGas([&](TfEd_Gas& w) {
        // The table has no gas, so the editor was opened with false: only adding is possible.
        EXPECT_FALSE(w.BitBtn_ChGas->isEnabled()) << "an empty table has nothing to change";
        EXPECT_FALSE(w.BitBtn_DelGas->isEnabled());
        TypeText(w.LabeledEdit_NameGas, name);
        TypeText(w.LabeledEdit_DenGas, QStringLiteral("0.7"));
        TypeText(w.LabeledEdit_COgas, QStringLiteral("1.5"));
        TypeText(w.LabeledEdit_Ngas, QStringLiteral("2"));
        QTest::mouseClick(w.BitBtn_NewGas, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(gasRows(), (std::vector<GasTexts>{{name, "0.7", "1.5", "2"}}));
    EXPECT_TRUE(IsGasInDb(name));
}

TEST_F(EdGasTest, DuplicateEmptyOrOutOfRangeGasIsRefusedAndTheWindowStays)
{
    // The store accepts the density "abc" without checking it, which is how a bad value gets
    // behind the editor's back.
    addGases({{"Метан", "0.68", "0.1", "0.2"}, {"Плохой", "abc", "0", "0"}});
    openOnFirstGas([&](TfEd_Gas& w) {
        // The edits show the first gas; adding it again is a duplicate.
        QTest::mouseClick(w.BitBtn_NewGas, Qt::LeftButton);
        // An empty name is refused by the same check as a duplicate, so its message says that the
        // gas "" is already there.
        w.LabeledEdit_NameGas->clear();
        QTest::mouseClick(w.BitBtn_NewGas, Qt::LeftButton);
        retype(w.LabeledEdit_NameGas, QStringLiteral("Новый"));
        retype(w.LabeledEdit_DenGas, QStringLiteral("1.052"));
        QTest::mouseClick(w.BitBtn_NewGas, Qt::LeftButton);
        // The new name passes the duplicate check, so this click and the one before reach the
        // check of the numbers: first too high, then empty.
        retype(w.LabeledEdit_DenGas, QStringLiteral(""));
        QTest::mouseClick(w.BitBtn_NewGas, Qt::LeftButton);
        // A stored value nobody typed is checked all the same.
        QTest::mouseClick(w.nbNext, Qt::LeftButton);
        EXPECT_EQ(w.DBText_NameGas->text(), "Плохой");
        // Colour follows typing only. The loaded "abc" looks normal, yet the change below is
        // refused.
        EXPECT_EQ(textColour(w.LabeledEdit_DenGas), QApplication::palette().color(QPalette::Text));
        QTest::mouseClick(w.BitBtn_ChGas, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(w.LabeledEdit_NameGas, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    // One message per refused click, in order: duplicate, empty name, density 1.052, empty
    // density, stored "abc". Escape adds none.
    const QStringList expected = {"в БД газ - \"Метан\" уже есть!!!", "в БД газ - \"\" уже есть!!!",
                                  "проверь набор параметров!!!", "проверь набор параметров!!!",
                                  "проверь набор параметров!!!"};
    EXPECT_EQ(msgs.texts(), expected);
    for (const auto& box : msgs.boxes)
        EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(gasRows().size(), 2u);
}

TEST_F(EdGasTest, RenameWithANewDensityKeepsBothChanges)
{
    addGases({{"Метан", "0.68", "0.1", "0.2"}, {"Пропан", "1.0", "0", "0"}});
    openOnFirstGas([&](TfEd_Gas& w) {
        EXPECT_EQ(w.LabeledEdit_NameGas->text(), "Метан");
        // Name and density change in one click. The row must keep its place and its other two
        // numbers, which a delete followed by a new insert would not ensure.
        retype(w.LabeledEdit_NameGas, QStringLiteral("Метан-2"));
        retype(w.LabeledEdit_DenGas, QStringLiteral("0.7"));
        QTest::mouseClick(w.BitBtn_ChGas, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(gasRows(), (std::vector<GasTexts>{{"Метан-2", "0.7", "0.1", "0.2"}, {"Пропан", "1.0", "0", "0"}}));
}

TEST_F(EdGasTest, RenameOntoAnotherGasIsRefused)
{
    addGases({{"Метан", "0.68", "0.1", "0.2"}, {"Пропан", "1.0", "0", "0"}});
    openOnFirstGas([&](TfEd_Gas& w) {
        // The numbers stay valid, so only the name already in use can cause the refusal.
        retype(w.LabeledEdit_NameGas, QStringLiteral("Пропан"));
        QTest::mouseClick(w.BitBtn_ChGas, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.DBText_NameGas->text(), "Метан") << "the editor stays on its gas";
        QTest::mouseClick(w.BitBtn_Esc, Qt::LeftButton);
    });
    EXPECT_EQ(msgs.texts(), QStringList{"в БД газ - \"Пропан\" уже есть!!!"});
    EXPECT_EQ(gasRows().size(), 2u);
    EXPECT_EQ(gasRows()[0][GasSlot::Name], "Метан");
}

TEST_F(EdGasTest, DeleteRemovesTheGasCurrentAtOpeningWhateverTheNavigatorShows)
{
    // No comes first: it must leave all three gases, so the second round deletes from the same
    // table and the gases are added only once.
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "yes" : "no");
        if (gasRows().empty())
            addGases({{"Метан", "0.68", "0.1", "0.2"}, {"Пропан", "1.0", "0", "0"}, {"Бутан", "1.05", "0", "0"}});
        msgs.boxes.clear();
        msgs.answer = answer;
        openOnFirstGas([](TfEd_Gas& w) {
            // The navigator moves the display to the last gas, but the question and the deletion
            // still concern Метан, the gas the editor was opened on.
            QTest::mouseClick(w.nbLast, Qt::LeftButton);
            EXPECT_EQ(w.LabeledEdit_NameGas->text(), "Бутан");
            QTest::mouseClick(w.BitBtn_DelGas, Qt::LeftButton);
            // The window closes after either answer.
            EXPECT_FALSE(w.isVisible());
        });
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text, "Газ - Метан  удалить? ");
        EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
        QStringList names;
        for (const GasTexts& g : gasRows())
            names << g[GasSlot::Name];
        const QStringList left = answer == MsgResult::Yes ? QStringList{"Пропан", "Бутан"}
                                                          : QStringList{"Метан", "Пропан", "Бутан"};
        EXPECT_EQ(names, left);
    }
    // gasRows() hides the placeholder, so the refusal to delete it is checked on the store's
    // function directly.
    EXPECT_FALSE(DeleteGasRecord(QStringLiteral("0"))) << "the placeholder stays";
}
