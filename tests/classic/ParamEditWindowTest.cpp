// Parameter editing through the corrector window's own widgets, keys and
// clicks as the user gives them (no line: the port is missing, so a request
// is only kept as the frame sent last).
#include "CorrectWindowFixture.h"

#include "classic/ParamEdit.h"
#include "classic/ParamTable.h"
#include "classic/WrRdSpP.h"
#include "common/NumConv.h"
#include "shell/LinkSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The constructor prepares global state (language, port name, command hooks) before the window is
// shown, and the destructor empties the shared ParCmd() so that a pending write cannot reach the
// next test.
class ParamEditWindow : public CorrectWindowTest {
protected:
    ParamEditWindow()
    {
        St().LanguageIndex = 2;
        LinkCfg().ComboBox_nRS232 = QStringLiteral("COM1");
        RegisterParamCmdHooks();
        window->show();
    }
    ~ParamEditWindow() override { ParCmd() = {}; }

    // Word 67 is 1.0332, one standard atmosphere in kgf/cm2, which the pressure unit test relies
    // on. The decode must come before the fill, because the window is filled from the decoded
    // rows.
    void readParams()
    {
        ParamImage img;
        img.u32(99, 4321).real(67, 1.0332f);
        img.decode();
        FillCorrectorParams();
    }
    QLineEdit* edit(const char* name) const { return qobject_cast<QLineEdit*>(window->widget(QString::fromLatin1(name))); }
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it. Real key events are used because setText() would also change a read-only field.
    void retype(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QTabWidget* notebook() const { return window->TabbedNotebook1; }
};

TEST_F(ParamEditWindow, F5InAFieldTurnsTheNotebookFromThePageShown)
{
    QTest::keyClick(edit("LabeledEdit1"), Qt::Key_F5);
    EXPECT_EQ(notebook()->currentIndex(), 1);
    notebook()->setCurrentIndex(8);   // the user picks the last page
    // Page 8 is the last, so the next one wraps round to 0.
    QTest::keyClick(edit("LabeledEdit12"), Qt::Key_F5);
    EXPECT_EQ(notebook()->currentIndex(), 0);
    QTest::keyClick(window->widget("ComboBox9"), Qt::Key_F5);
    EXPECT_EQ(notebook()->currentIndex(), 1);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ParamEditWindow, EnterBeforeTheParametersAreReadAsksForThem)
{
    QTest::keyClick(edit("LabeledEdit4"), Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{"Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\""});
    EXPECT_TRUE(St().LastRequest.isEmpty());
}

TEST_F(ParamEditWindow, HeatOfCombustionTypedInMJIsConfirmedSoAndSentPerThousand)
{
    readParams();
    SetParamEditability(1);
    retype("LabeledEdit_HvGc", "38.5");
    QTest::keyClick(edit("LabeledEdit_HvGc"), Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{"Теплота сгорания \"38.5000\" Записать?"});
    EXPECT_EQ(ParCmd().ParWriteText, "0.0385");
    // The confirmation shows the value as typed with four decimals, while the frame carries 38.5 /
    // 1000 = 0.0385 as a four-byte single after the two bytes e1 10. The first three bytes of the
    // frame are not compared.
    EXPECT_EQ(St().LastRequest.mid(3, 6), QByteArray::fromHex("e110") + SingleToBytes(0.0385f));
}

TEST_F(ParamEditWindow, ALongEnterpriseNameIsRefusedUntilShortened)
{
    readParams();
    SetParamEditability(3);
    retype("LabeledEdit29", QString(32, u'W'));
    EXPECT_TRUE(msgs.boxes.empty());
    QTest::keyClick(edit("LabeledEdit29"), Qt::Key_A);   // the 33rd character goes in
    QTest::keyClick(edit("LabeledEdit29"), Qt::Key_Return);
    QTest::keyClick(edit("LabeledEdit29"), Qt::Key_Backspace);
    // Retyping 32 characters raised no box, so both messages come from the three keys after it:
    // the limit of 32 is itself allowed.
    EXPECT_EQ(msgs.texts(), QStringList(2, "Ошибка!!! В строке больше 32 символов"));
    EXPECT_TRUE(St().LastRequest.isEmpty());
    QTest::keyClick(edit("LabeledEdit29"), Qt::Key_Return);
    // Earlier messages stay in the list, hence only the last one is compared.
    EXPECT_EQ(msgs.texts().back(), "Предприятие \"" + QString(32, u'W') + "\" Записать?");
}

TEST_F(ParamEditWindow, TypingColoursTheFieldAndALockedFieldTakesNoTyping)
{
    readParams();
    SetParamEditability(1);
    // "abc" is no number and turns red, 0.1 is a number below the lower limit and turns blue, and
    // 0.72 gets the normal text colour back.
    retype("LabeledEdit1", "abc");
    EXPECT_EQ(edit("LabeledEdit1")->palette().color(QPalette::Text), QColor(Qt::red));
    retype("LabeledEdit1", "0.1");
    EXPECT_EQ(edit("LabeledEdit1")->palette().color(QPalette::Text), QColor(Qt::blue));
    retype("LabeledEdit1", "0.72");
    EXPECT_EQ(CorrWin().field("LabeledEdit1").fontColor, TColor::clWindowText);

    ASSERT_TRUE(edit("LabeledEdit5")->isReadOnly());
    retype("LabeledEdit5", "abc");
    // An empty colour means that the keys never led to a check of the value.
    EXPECT_FALSE(CorrWin().field("LabeledEdit5").fontColor.has_value());
}

TEST_F(ParamEditWindow, PressureUnitButtonsByClickAndByKey)
{
    St().ModelT = true;
    readParams();
    auto* mpa = qobject_cast<QRadioButton*>(window->widget("RadioButton6"));
    auto* mm = qobject_cast<QRadioButton*>(window->widget("RadioButton5"));
    QTest::mouseClick(mpa, Qt::LeftButton);
    // 1.0332 / 10.19716 = 0.10132 MPa. The same pressure is 760.0 mm of mercury, so going back
    // must not lose digits to the rounded MPa text.
    EXPECT_EQ(edit("LabeledEdit19")->text(), "0.10132");
    EXPECT_TRUE(mpa->isChecked());
    QTest::keyClick(mm, Qt::Key_Space);
    EXPECT_EQ(edit("LabeledEdit19")->text(), "760.0");
    EXPECT_TRUE(mm->isChecked());
    EXPECT_FALSE(mpa->isChecked());
}

} // namespace
