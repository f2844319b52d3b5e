// The sensor dialog as a user drives it: its start from the corrector
// window's telemechanics sheet, the checks before a write, the grid clicks
// and the editors' return, the household fields, its files, and how it
// opens and closes.

#include "TmFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "support/Files.h"
#include "support/Fit.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmDialog.h"
#include "telemech/TmSetupLogic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A six-sensor unit with a pressure and a temperature loop sensor (ranges
// 1.6 MPa and -20..40 degrees) and one discrete sensor.
TmPage loopUnitPage()
{
    // The analog string is built in groups of eight, one character per sensor slot: letters,
    // channels, then actions. The second characters K, 2 and 1 are what a click on row 2 later
    // shows as letter K, channel 2 and "SMS/база". The last eight digits are the loop ranges and
    // come after the slot groups.
    TmPage p;
    p.analog("BK000000" "12000000" "01000000" "0160" "4608").discrete("A0000000" "10000000" "00000000");
    // The value at 156 is the delta that leCurSens1 shows as 0.5000 after the start-up tick.
    p.single(156, 0.5f).single(160, 1.0f);
    return p;
}

// An eight-sensor unit with two analog sensors.
TmPage tmasPage()
{
    TmPage p;
    p.analog("AJ000000" "12000000" "00000000").discrete("A0000000" "10000000" "00000000");
    // These two values are the pre-thresholds of row 1: the grid click test reads them back as
    // PreMin 0.1000 and PreMax 0.9000.
    p.single(284, 0.1f).single(288, 0.9f);
    return p;
}

// Holds one real dialog and replaces the launch hook with a recorder. No writer or editor window
// opens here; a test reads in "launched" what the dialog asked for, and plays the editor's part
// itself where a result has to come back.
class TmDialogTest : public TmTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the recorder is put into the hook last and is the one in
        // force during the test.
        TmTest::SetUp();
        CorrHook().launch = [this](const QString& n, const QVariant& v) { launched.push_back({n, v}); };
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture takes down the state that the dialog was working
        // on.
        dlg.reset();
        TmTest::TearDown();
    }

    // The dialog after its start-up tick.
    TfTM* open()
    {
        dlg = std::make_unique<TfTM>();
        // The start-up timer is stopped and its handler called directly. The dialog is then ready
        // as soon as this returns, and a later pass of the event loop cannot run the tick a second
        // time over values a test has already changed.
        dlg->tInit->stop();
        dlg->tInitTimer();
        return dlg.get();
    }
    // A household device of the edition with the meter panel filled in the
    // corrector window.
    TfTM* openHousehold(int edition, const QString& discrete = QString(32, u'0'))
    {
        // The edition and the corrector window's fields have to be in place before open(), because
        // the start-up tick fills the dialog from them.
        St().Edition = std::uint8_t(edition);
        // Pairs of control name and text. The leEIC text is three parts of exactly ten characters,
        // padded with blanks and each closed by a slash; the dialog cuts it back into its parts,
        // so the padding matters.
        const std::pair<const char*, const char*> fields[] = {
            {"leQmaxW", "2.5"},   {"leQminW", "0.016"}, {"leQtrnW", "0.25"},     {"leQtrsW", "0.01"},
            {"leKimpW", "1.00"},  {"leMeterW", "12.345"}, {"leNumMeterW", "0001234"}, {"leDel", "4"},
            {"cbTypeM_W", "ВЧ"},  {"LabeledEdit29", "Газ"}, {"LabeledEdit28", "Київ"},
            {"leEIC", "12345     /6789      /G1.6      "}, {"meContTm_TM", "07:00"}, {"StaticText1", "004321"}};
        for (const auto& [name, text] : fields)
            CorrWin().setText(QLatin1String(name), QString::fromUtf8(text));
        CorrWin().setText(QStringLiteral("lDis_Sens"), discrete);
        CorrWin().setText(QStringLiteral("lAn_Sens"), QString(32, u'0'));
        return open();
    }
    void clickRow(TmStringGrid* grid, int row)
    {
        // The grid is shown first, as the click needs a laid-out cell to aim at. The position is
        // the centre of the cell in column 2, in the coordinates of the viewport, which is the
        // widget that gets the mouse event.
        grid->show();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
    }
    QStringList launchedNames() const
    {
        // The names keep the order of the launches, so one comparison with a list checks which
        // windows were asked for, in what order, and that there was no other.
        QStringList names;
        for (const auto& l : launched)
            names << l.first;
        return names;
    }

    // Replaced by each open(), so a pointer returned by an earlier open() is dead afterwards.
    std::unique_ptr<TfTM> dlg;
    std::vector<std::pair<QString, QVariant>> launched;
};

} // namespace

// Each refusal is checked twice: by its message and by the empty list of launches. The last part
// repeats the write with good values, which shows that the refusals came from the spoilt fields
// alone.
TEST_F(TmDialogTest, Edition8RefusesAnEmptyDeltaNamingTheLastEmptyOneAndSendsNothing)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    EXPECT_TRUE(St().TmWinOpen);
    EXPECT_EQ(d->leCurSens1->text().trimmed(), QStringLiteral("0.5000"));
    EXPECT_EQ(d->leCurSens3->text(), QStringLiteral("--"));
    // Two fields are empty at once, the third with no text and the fifth with blanks only. The
    // single message names sensor 5, so blanks count as empty and the last empty field wins. The
    // "--" of the unused sensors is not empty and passes.
    d->leCurSens3->clear();
    d->leCurSens5->setText(QStringLiteral("  "));
    d->mSave->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка набора - Дельта зап.датчик 5"});
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(d->lWinError->text(), QStringLiteral("Ошибка набора - Дельта зап.датчик 5"));

    // A mode that is none of the seven (a template brought it) is refused too.
    msgs.boxes.clear();
    // Both deltas get a valid text first, so that the archive mode is the only thing left to
    // refuse.
    d->leCurSens3->setText(QStringLiteral("1"));
    d->leCurSens5->setText(QStringLiteral("1"));
    d->cbCurArc->setEditText(QStringLiteral("каждую секунду"));
    d->mSave->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка набора - Оперативный архив"});
    EXPECT_TRUE(launched.empty());

    msgs.boxes.clear();
    // Choosing an item of the list replaces the foreign text. The write then goes through without
    // a question box, unlike the household write further down.
    d->cbCurArc->setCurrentIndex(2);
    d->mSave->trigger();
    EXPECT_TRUE(msgs.boxes.empty());
    ASSERT_EQ(launchedNames(), QStringList{"ShowWrAutoGRS"});
    EXPECT_EQ(launched[0].second.toInt(), 0);
}

// The ranges take two steps: the digits of the analog string are turned into field texts at the
// start, and the texts are turned back into digits at the write. The cases cover both ends of what
// the digits can hold.
TEST_F(TmDialogTest, LoopRangesShowFromTheAnalogStringAndABadOneRefusesTheWrite)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    EXPECT_FALSE(d->pIsens->isHidden());
    EXPECT_EQ(d->EditLabel(d->lSens_1_0)->text(), QStringLiteral("Pабс2 Max (МПа)"));
    // From "0160" "4608": 0160 is hundredths, giving 1.60. The temperature digits are steps of
    // five, the minimum counted from -250: 46 * 5 - 250 = -20, and 08 * 5 = 40. The pressure
    // sensor has no minimum here, so its second field is hidden.
    EXPECT_EQ(d->lSens_1_0->text(), QStringLiteral("1.60"));
    EXPECT_TRUE(d->lSens_1_1->isHidden());
    EXPECT_EQ(d->EditLabel(d->lSens_2_1)->text(), QStringLiteral("T2 Min (гр.C)"));
    EXPECT_EQ(d->lSens_2_1->text(), QStringLiteral("-20"));
    EXPECT_EQ(d->lSens_2_0->text(), QStringLiteral("40"));

    // A case with a refusal text has no ranges, and one without it gives the eight digits expected
    // at the end of the written string.
    struct Case {
        const char *pressureMax, *tempMin, *tempMax;
        const char* refusal;   // nullptr: written
        const char* ranges;
    };
    // There are two kinds of refusal. A text that is not accepted as a number, such as "1,6" or
    // the fractional temperature "-20.5", gives only the sensor's name; a number out of range
    // gives the field's label, the typed text and the limits. For the last case, 2.5 becomes 0250,
    // (-50 + 250) / 5 = 40 and 100 / 5 = 20, together 02504020.
    const Case cases[] = {
        {"1,6", "-20", "40", "Ошибка набора параметра - Pабс2", nullptr},
        {"2.5", "-20.5", "40", "Ошибка набора параметра - T2", nullptr},
        // Values the four digits cannot hold.
        {"100", "-20", "40", "Ошибка набора параметра - Pабс2 Max (МПа) \"100\", допустимый набор 0..99.99", nullptr},
        {"-1", "-20", "40", "Ошибка набора параметра - Pабс2 Max (МПа) \"-1\", допустимый набор 0..99.99", nullptr},
        {"2.5", "-300", "40", "Ошибка набора параметра - T2 Min (гр.C) \"-300\", допустимый набор -250..245", nullptr},
        {"2.5", "250", "40", "Ошибка набора параметра - T2 Min (гр.C) \"250\", допустимый набор -250..245", nullptr},
        {"2.5", "-20", "500", "Ошибка набора параметра - T2 Max (гр.C) \"500\", допустимый набор 0..495", nullptr},
        {"99.99", "-250", "495", nullptr, "99990099"},
        {"0", "245", "0", nullptr, "00009900"},
        {"2.5", "-50", "100", nullptr, "02504020"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressureMax);
        msgs.boxes.clear();
        launched.clear();
        // One dialog serves the whole table, so all three fields are set on each pass; otherwise a
        // bad value from the case before would decide the result.
        d->lSens_1_0->setText(QLatin1String(c.pressureMax));
        d->lSens_2_1->setText(QLatin1String(c.tempMin));
        d->lSens_2_0->setText(QLatin1String(c.tempMax));
        d->mSave->trigger();
        if (c.refusal) {
            EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(launched.empty());
        } else {
            EXPECT_EQ(launchedNames(), QStringList{"ShowWrAutoGRS"});
            // Only the eight range digits may differ. The 24 characters before them must come back
            // just as the page gave them.
            EXPECT_EQ(d->wrStrAn_G->text(), QStringLiteral("BK000000" "12000000" "01000000") + QLatin1String(c.ranges));
        }
    }
}

// A click copies the row into the shared edit row and then launches the editor. Which editor, and
// with what argument, depends on the grid.
TEST_F(TmDialogTest, GridClicksFillTheEditRowAndOpenTheEditorOfTheVariant)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    // Row 3 has the letter 0 in the page, so there is nothing to edit and the click must launch
    // nothing.
    clickRow(d->SG_AnS, 3);   // no sensor there
    EXPECT_TRUE(launched.empty());
    clickRow(d->SG_AnS, 2);
    ASSERT_EQ(launchedNames(), QStringList{"ShowPar_TM"});
    // The argument tells the shared editor which grid it serves: 1 for the analog one, 2 for the
    // discrete one.
    EXPECT_EQ(launched[0].second.toInt(), 1);
    EXPECT_EQ(TmEditRow().Letter, QStringLiteral("K"));
    EXPECT_EQ(TmEditRow().TypeName, QStringLiteral("T2"));
    EXPECT_EQ(TmEditRow().Action, QStringLiteral("SMS/база"));
    EXPECT_EQ(TmEditRow().Channel, QStringLiteral("2"));
    // Emptied so that the next comparison sees only what the discrete click launches.
    launched.clear();
    clickRow(d->SG_DiS, 1);
    ASSERT_EQ(launchedNames(), QStringList{"ShowPar_TM"});
    EXPECT_EQ(launched[0].second.toInt(), 2);
    EXPECT_EQ(TmEditRow().Channel, QStringLiteral("1"));

    // The eight-sensor unit: its own editor with the pre-thresholds; its
    // discrete grid is not edited here.
    dlg.reset();
    launched.clear();
    // The last argument selects the eight-sensor variant. The dialog then hides SG_AnS and works
    // with SG_AnS_TS, which has the two extra pre-threshold columns.
    decode(tmasPage(), 8, true);
    d = open();
    EXPECT_TRUE(d->SG_AnS->isHidden());
    clickRow(d->SG_DiS, 1);
    EXPECT_TRUE(launched.empty());
    clickRow(d->SG_AnS_TS, 1);
    ASSERT_EQ(launchedNames(), QStringList{"ShowParTM_TS"});
    EXPECT_EQ(TmEditRow().Letter, QStringLiteral("A"));
    EXPECT_EQ(TmEditRow().PreMin.trimmed(), QStringLiteral("0.1000"));
    EXPECT_EQ(TmEditRow().PreMax.trimmed(), QStringLiteral("0.9000"));
    EXPECT_EQ(TmEditRow().Channel, QStringLiteral("1"));
    // The clicked row must stay the current one after the click has been handled.
    EXPECT_EQ(d->SG_AnS_TS->currentRow(), 1);
}

// The recorder opens no editor, so the test writes the editor's result into the shared row by hand
// and then starts the timer the way a finished edit does.
TEST_F(TmDialogTest, TheEditTimerPutsTheEditedRowBackAndNormalisesTheGrid)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    // The click settles which row the result goes back to; the timer is not told the row number.
    clickRow(d->SG_AnS, 2);
    TmEditRow().TypeName = QStringLiteral("T1");
    TmEditRow().Min = QStringLiteral("-5");
    TmEditRow().Max = QStringLiteral("50");
    TmEditRow().Channel = QStringLiteral("7");
    // Mode 1 sends the result to the analog grid. The window flag is cleared on purpose, so that
    // finding it set later proves the timer's handler did it.
    St().TmEditMode = 1;
    St().TmWinOpen = false;
    StartTmEdit();
    // The timer runs from the event loop, so the test waits for the changed cell. The wait is
    // asserted because the checks below mean nothing before the row is back.
    ASSERT_TRUE(WaitUntil([&] { return d->SG_AnS->cell(2, 2) == u"T1"; }));
    EXPECT_TRUE(St().TmWinOpen);
    EXPECT_EQ(d->SG_AnS->cell(2, 1), QStringLiteral("J"));   // the letter follows the name
    EXPECT_EQ(d->SG_AnS->cell(2, 4), QStringLiteral("-5"));
    EXPECT_EQ(d->SG_AnS->cell(2, 5), QStringLiteral("50"));
    EXPECT_EQ(d->SG_AnS->cell(2, 6), QStringLiteral("7"));
    EXPECT_EQ(d->SG_AnS->cell(0, 2), QStringLiteral("Тип датчика"));

    // A discrete row switched off is reset whole.
    clickRow(d->SG_DiS, 1);
    // The ditto mark as a type name means "no sensor". The row's code must fall to 0 and its other
    // cells must lose the values of the old sensor.
    TmEditRow().TypeName = DittoMark;
    St().TmEditMode = 2;
    StartTmEdit();
    ASSERT_TRUE(WaitUntil([&] { return d->SG_DiS->cell(1, 1) == u"0"; }));
    EXPECT_EQ(d->SG_DiS->cell(1, 4), DittoMark);
}

// Eleven characters are typed into an emptied field. The eleventh, the second "1", is dropped and
// reported once, while the ten before it stay.
TEST_F(TmDialogTest, TheTextPartsOfTheEicStopAtTenCharacters)
{
    TfTM* d = openHousehold(5);
    EXPECT_EQ(d->lPersAcc->text(), QStringLiteral("6789      "));
    d->lPersAcc->clear();
    d->show();
    QTest::keyClicks(d->lPersAcc, QStringLiteral("12345678901"));
    EXPECT_EQ(d->lPersAcc->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка ввода, максимальное кол-во символов - \"10\""});
}

// The household write asks its question first and checks the fields after a yes. A good write
// therefore leaves one message and a refused one leaves two, which is how the loop tells them
// apart.
TEST_F(TmDialogTest, HouseholdWriteChecksTheMeterFieldsThenStartsTheWriterWithTheStrings)
{
    struct Case {
        int edition;
        const char* field;   // emptied or spoilt
        const char* text;
        QStringList messages;
    };
    // The same empty address is refused in edition 4 but replaced by "***" in edition 5, and a bad
    // Qmax that stops edition 4 does not matter in edition 6.
    const Case cases[] = {
        {4, "leQmaxW", "abc", {"Данные записать?", "Ошибка ввода, параметра -  \"Макс. расход: Qmax(м.куб./час)\""}},
        {5, "leKimpW", "1,5", {"Данные записать?", "Ошибка ввода, параметра -  \"Коэфф.преобраз.\""}},
        {5, "leNumMeterW", "", {"Данные записать?", "Ошибка набора - Номер счетчика"}},
        {4, "leBran", "", {"Данные записать?", "Ошибка набора - Адрес"}},
        {6, "leQmaxW", "abc", {"Данные записать?"}},   // no meter in edition 6
        {5, "leBran", "", {"Данные записать?"}},       // filled with "***"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.edition));
        dlg.reset();
        msgs.boxes.clear();
        launched.clear();
        TfTM* d = openHousehold(c.edition);
        // Edition 4 keeps its meter panel hidden: a meter file fills it.
        for (QLineEdit* f : {d->leKimpW, d->leQmaxW, d->leQminW, d->leQtrnW, d->leQtrsW})
            f->setText(QStringLiteral("1.5"));
        // The spoilt text goes in after the loop above has filled the meter fields. In the other
        // order the 1.5 would cover it up and nothing would be refused.
        d->findChild<QLineEdit*>(QLatin1String(c.field))->setText(QString::fromUtf8(c.text));
        d->mSave->trigger();
        EXPECT_EQ(msgs.texts(), c.messages);
        EXPECT_EQ(launchedNames().size(), c.messages.size() == 1 ? 1 : 0);
    }
    // The dialog of the last case, edition 5 with an empty address, is still open here. Its
    // written EIC string must be the same as the one it was started with, padding included.
    EXPECT_EQ(dlg->leBran->text(), QStringLiteral("***"));
    EXPECT_EQ(dlg->leEIC->text(), QStringLiteral("12345     /6789      /G1.6      "));

    // A refusal at the question sends nothing.
    dlg.reset();
    msgs.boxes.clear();
    launched.clear();
    // All fields are good this time, so only the answer can stop the writer.
    msgs.answer = MsgResult::No;
    openHousehold(5)->mSave->trigger();
    EXPECT_TRUE(launched.empty());
}

// The list sets one sensor slot across the groups of the 32-character discrete string. G in the
// first slot is there from the start and must survive the change.
TEST_F(TmDialogTest, HouseholdDiscreteSensorIsChosenFromItsList)
{
    TfTM* d = openHousehold(5, PadRight(u'0', QStringLiteral("G0"), 32));
    EXPECT_EQ(d->cbDis_Sens->currentIndex(), 0);
    d->cbDis_Sens->setCurrentIndex(3);
    EXPECT_EQ(d->cbDis_Sens->currentText(), QStringLiteral("вскрытия  \"0\""));
    // The handler is called directly after the index is set, in place of a user's choice from the
    // opened list.
    d->cbDis_SensClick();
    const QString s = d->lDis_Sens->text();
    // The new sensor takes the second slot: its letter C at index 1, then index 9 (8 + 1) and
    // index 17 (16 + 1) in the next two groups of eight.
    EXPECT_EQ(s.mid(0, 2), QStringLiteral("GC"));
    EXPECT_EQ(s.at(9), u'7');
    EXPECT_EQ(s.at(17), u'2');
    EXPECT_TRUE(msgs.boxes.empty());

    // A text that is not in the list is reported, and the string must stay as the good choice left
    // it.
    d->cbDis_Sens->setEditText(QStringLiteral("неизвестный"));
    d->cbDis_SensClick();
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка задания типа датчика!"});
    EXPECT_EQ(d->lDis_Sens->text(), s);
}

// The delay follows the output type: item 0 sets it to 0, and item 1 ("ВЧ") brings back 4. The
// clock box takes the date and time fields out of view.
TEST_F(TmDialogTest, MeterOutputAndClockBoxChangeTheirFields)
{
    TfTM* d = openHousehold(5);
    EXPECT_EQ(d->seDel->value(), 4);
    EXPECT_EQ(d->cbTypeOutM->currentText(), QStringLiteral("ВЧ"));
    d->cbTypeOutM->setCurrentIndex(0);
    d->cbTypeOutMClick();
    EXPECT_EQ(d->seDel->value(), 0);
    d->cbTypeOutM->setCurrentIndex(1);
    d->cbTypeOutMClick();
    EXPECT_EQ(d->seDel->value(), 4);

    // isHidden() looks at the field's own state, so it can be checked while the dialog itself is
    // not shown yet.
    EXPECT_FALSE(d->meDataC->isHidden());
    d->show();
    QTest::mouseClick(d->chSetTM_IBM, Qt::LeftButton);
    EXPECT_TRUE(d->meDataC->isHidden());
    EXPECT_TRUE(d->lTime->isHidden());
}

// The settings file has three lines: the clock box as 0 or 1, the delimiter as typed, and the path
// of the meter file. Closing writes it and the next start reads it.
TEST_F(TmDialogTest, EscClosesTheDialogAndItsSettingsComeBackNextTime)
{
    TfTM* d = openHousehold(5);
    d->show();
    QTest::mouseClick(d->chSetTM_IBM, Qt::LeftButton);
    d->leDel_CSV->setText(QStringLiteral(" , "));
    d->leFlMeter->setText(folder.path(QStringLiteral("DGF_CSV/типи.csv")));
    // The key goes to an edit field, not to the dialog, to show that Esc works from where the user
    // is typing.
    QTest::keyClick(d->leManu, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(St().TmWinOpen);
    EXPECT_EQ(TmDialogWindow(), nullptr);
    const std::optional<QStringList> lines = ReadTextLines(folder.path(QLatin1String(InitTmFileRel)));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"1", " , ", folder.path(QStringLiteral("DGF_CSV/типи.csv"))}));

    // The blanks round the delimiter are kept in the file but trimmed on reading, so " , " comes
    // back as ",".
    d = openHousehold(5);
    EXPECT_TRUE(d->chSetTM_IBM->isChecked());
    EXPECT_TRUE(d->meHour->isHidden());
    EXPECT_EQ(d->leDel_CSV->text(), QStringLiteral(","));
}

TEST_F(TmDialogTest, MeterTypesComeFromTheChosenCsvFile)
{
    const QString csv = folder.path(QStringLiteral("DGF_CSV/meters.csv"));
    // The fields used are the name, the type, the pulse factor and four flow rates, after a
    // leading number. The second line has blanks round its 4 and a closing comma, and the third
    // has no type at all.
    WriteTextLines(csv, {"1,Лічильник А,G1.6,1,2.5,0.016,0.25,0.01", "2,Meter B,G2.5,10, 4 ,0.025,0.4,0.02,", "3,no type"});
    // The settings file has to exist before the dialog opens, since the start takes the delimiter
    // and the path of the list from it.
    WriteTextLines(folder.path(QLatin1String(InitTmFileRel)), {"0", " , ", csv});
    TfTM* d = openHousehold(5);
    // The line without a type still gets an entry, with an empty text. List index and file line
    // thus stay in step, and a choice finds the right meter.
    ASSERT_EQ(d->cbTypeMeter->count(), 3);
    EXPECT_EQ(d->cbTypeMeter->itemText(0), QStringLiteral("G1.6"));
    EXPECT_EQ(d->cbTypeMeter->itemText(2), QString());
    d->cbTypeMeter->setCurrentIndex(1);
    d->cbTypeMeterChange();
    EXPECT_EQ(d->lNameMet->text(), QStringLiteral("Meter B"));
    EXPECT_EQ(d->leKimpW->text(), QStringLiteral("10"));
    EXPECT_EQ(d->leQmaxW->text(), QStringLiteral("4"));
    EXPECT_EQ(d->leQtrsW->text(), QStringLiteral("0.02"));
    d->cbTypeMeter->setCurrentIndex(0);
    d->cbTypeMeterChange();
    EXPECT_EQ(d->lNameMet->text(), QStringLiteral("Лічильник А"));
    EXPECT_EQ(d->leQminW->text(), QStringLiteral("0.016"));

    d->show();
    // Answers the file dialog in place of the user: "typed" is the path returned and startFolders
    // records where the dialog was opened.
    FileDialogAnswers answers;
    const QString other = folder.path(QStringLiteral("DGF_CSV/other.csv"));
    WriteTextLines(other, {"1,x,G4,1,6,0.04,0.6,0.03"});
    answers.typed = other;
    QTest::mouseClick(d->sbMeter, Qt::LeftButton);
    ASSERT_EQ(answers.startFolders.size(), 1);
    EXPECT_EQ(QDir(answers.startFolders[0]), QDir(folder.path(QStringLiteral("DGF_CSV"))));
    EXPECT_EQ(d->leFlMeter->text(), answers.typed);
}

// Each field gets a different value, so two fields swapped between saving and loading cannot go
// unnoticed.
TEST_F(TmDialogTest, TemplateSavedUnderTheNameBeforeItsDotRestoresEveryValue)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    const std::array<QLineEdit*, 19> edits = {
        d->leManu,   d->leBran,     d->lCodW_Ed,  d->lPersAcc,   d->lNameMet,   d->leNumMeterW, d->leKimpW,
        d->leMeterW, d->leQmaxW,    d->leQminW,   d->leQtrnW,    d->leQtrsW,    d->leCurSens1,  d->leCurSens2,
        d->leCurSens3, d->leCurSens4, d->leCurSens5, d->leCurSens6, d->meContTm};
    // The last entry, meContTm, is left out of the numbering because it takes a time; it is set on
    // its own below. The other eighteen get 1 to 18.
    for (std::size_t i = 0; i + 1 < edits.size(); ++i)
        edits[i]->setText(QStringLiteral("%1").arg(i + 1));
    d->meContTm->setText(QStringLiteral("11:00"));
    d->cbWinterSum->setCurrentIndex(1);
    d->cbCurArc->setCurrentIndex(4);
    TmGrid an = d->SG_AnS->toGrid(), di = d->SG_DiS->toGrid();
    // The cell texts carry their row and column, as in a23 for row 2, column 3. Row 0 and column 0
    // are titles and numbers and are left alone.
    for (int r = 1; r < an.rowCount(); ++r)
        for (int c = 1; c < an.colCount(); ++c)
            an.setCell(r, c, QStringLiteral("a%1%2").arg(r).arg(c));
    for (int r = 1; r < di.rowCount(); ++r)
        for (int c = 1; c < di.colCount(); ++c)
            di.setCell(r, c, QStringLiteral("d%1%2").arg(r).arg(c));
    d->SG_AnS->setFromGrid(an);
    d->SG_DiS->setFromGrid(di);

    FileDialogAnswers answers;
    // The typed name is cut at its dot and gets the extension of this variant, so "a.b" is saved
    // as a.tmw in the Current folder.
    answers.typed = QStringLiteral("a.b");
    d->N3->trigger();
    const QString saved = folder.path(QStringLiteral("Current/a.tmw"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_TRUE(msgs.boxes.empty());
    // One line per value: 19 edit fields and 2 lists make 21, the analog grid has 6 rows of 6
    // cells and the discrete grid 8 rows of 4.
    EXPECT_EQ(ReadTextLines(saved)->size(), 21 + 36 + 32);
    // Saving again asks before the file is replaced.
    d->N3->trigger();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.contains(saved));
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);

    // A new dialog starts from the unit's values again, so whatever matches below was read from
    // the file.
    dlg.reset();
    d = open();
    answers.typed = saved;
    d->N2->trigger();
    // The same fields in the same order as above, but taken from the new dialog; the old pointers
    // died with the old one.
    const std::array<QLineEdit*, 19> loaded = {
        d->leManu,   d->leBran,     d->lCodW_Ed,  d->lPersAcc,   d->lNameMet,   d->leNumMeterW, d->leKimpW,
        d->leMeterW, d->leQmaxW,    d->leQminW,   d->leQtrnW,    d->leQtrsW,    d->leCurSens1,  d->leCurSens2,
        d->leCurSens3, d->leCurSens4, d->leCurSens5, d->leCurSens6, d->meContTm};
    for (std::size_t i = 0; i + 1 < loaded.size(); ++i)
        EXPECT_EQ(loaded[i]->text(), QString::number(i + 1)) << i;
    EXPECT_EQ(d->meContTm->text(), QStringLiteral("11:00"));
    EXPECT_EQ(d->cbWinterSum->currentText(), QStringLiteral("ВЫКЛ."));
    EXPECT_EQ(d->cbCurArc->currentText(), QStringLiteral("интерв.зап.5мин."));
    // The last row of each grid is compared, where a shift in the order of the saved lines would
    // show.
    EXPECT_EQ(d->SG_AnS->toGrid().row(6), an.row(6));
    EXPECT_EQ(d->SG_DiS->toGrid().row(8), di.row(8));
}

// A tick counts down before it shows: from 6 the label reads 5. A tick at 0 hides it.
TEST_F(TmDialogTest, ModemStopCountdownShowsOnTheDialogWhileItIsOpen)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    St().ModRepeat = 6;
    ModemStopTick();
    EXPECT_FALSE(d->lStopModem->isHidden());
    EXPECT_EQ(d->lStopModem->text(), QStringLiteral("время отключения модема: 5"));
    St().ModRepeat = 0;
    ModemStopTick();
    EXPECT_TRUE(d->lStopModem->isHidden());
}

TEST_F(TmDialogTest, TheLauncherShowsTheDialogModally)
{
    std::map<QString, std::function<void(const QVariant&)>> launchers;
    RegisterTelemechHooks([&](const QString& name, std::function<void(const QVariant&)> l) { launchers[name] = l; });
    ASSERT_TRUE(launchers.count(QStringLiteral("ShowTM")));
    decode(loopUnitPage(), 8);
    bool shown = false;
    // Runs in place of the modal loop: it gives the dialog its start-up tick and closes it with
    // Esc. "shown" also proves that the runner was called at all.
    SetModalRunner([&](QDialog& w) {
        auto* d = qobject_cast<TfTM*>(&w);
        shown = d && TmDialogWindow() == d;
        d->tInitTimer();
        QTest::keyClick(d, Qt::Key_Escape);
        return 0;
    });
    launchers[QStringLiteral("ShowTM")](QVariant());
    // The runner refers to a local variable of this test, so it is taken out before the test ends.
    SetModalRunner({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(TmDialogWindow(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder.path(QLatin1String(InitTmFileRel))));
}

// Four variants in three languages. The language and the unit are set before the dialog is built,
// and the dialog is shown before its layout is measured.
TEST_F(TmDialogTest, FitsTheScreenInEveryLanguageAndEdition)
{
    struct Case {
        const char* name;
        int edition;
        bool tmas;
        int width;   // 0: not fixed
    };
    for (const Case& c : {Case{"g", 8, false, 1000}, Case{"tmas", 8, true, 1000}, Case{"w", 5, false, 0},
                          Case{"grp", 4, false, 0}})
        for (int lang = 1; lang <= 3; ++lang) {
            SCOPED_TRACE(std::string(c.name) + std::to_string(lang));
            // The dialog and the sheet are both reset, so no text in the previous language or from
            // the previous unit is left to be measured.
            dlg.reset();
            ResetTmSheet();
            St().LanguageIndex = std::uint8_t(lang);
            TfTM* d = nullptr;
            if (c.edition == 8) {
                decode(c.tmas ? tmasPage() : loopUnitPage(), 8, c.tmas);
                d = open();
            } else {
                d = openHousehold(c.edition);
            }
            if (c.width) {
                EXPECT_EQ(d->width(), c.width);
            }
            d->show();
            EXPECT_EQ(FitProblems(d), QStringList{});
            SaveShot(d, QStringLiteral("TfTM_%1_%2").arg(QLatin1String(c.name)).arg(lang));
        }
}

TEST_F(TmDialogTest, MenuCommandsStopTheModemOpenTheWrittenParametersAndExit)
{
    decode(loopUnitPage(), 8);
    TfTM* d = open();
    QStringList modal;
    SetModalRunner([&](QDialog& w) {
        modal << QString::fromLatin1(w.metaObject()->className());
        // The mode is checked inside the runner, while the window is open, because the window has
        // to find it already set.
        EXPECT_EQ(St().SetQnsMode, 4);
        return 0;
    });
    d->N5->trigger();
    SetModalRunner({});
    EXPECT_EQ(modal, QStringList{"TfSetQNS"});

    // This window goes through the launch hook and so lands in the recorder, while the one above
    // was opened straight through the modal runner.
    d->SpeedButton1Click();
    EXPECT_EQ(launchedNames(), QStringList{"ShowWinRd_TM"});

    d->show();
    d->mExit->trigger();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(St().TmWinOpen);
}

TEST_F(TmDialogTest, EightSensorTemplateCarriesTheDialogsValues)
{
    decode(tmasPage(), 8, true);
    TfTM* d = open();
    d->SG_AnS_TS->setCell(1, 6, QStringLiteral("0.25"));
    d->leCurSens2->setText(QStringLiteral("0.75"));
    d->meContTm->setText(QStringLiteral("06:00"));
    FileDialogAnswers answers;
    answers.typed = QStringLiteral("unit.x");
    d->N3->trigger();
    const QString saved = folder.path(QStringLiteral("Current/unit.tmg"));
    ASSERT_TRUE(QFileInfo::exists(saved));

    dlg.reset();
    // Decoding again puts the unit's own values back. The check for 0.1000 below shows that the
    // edited 0.25 is gone before the template is loaded.
    decode(tmasPage(), 8, true);
    d = open();
    EXPECT_EQ(d->SG_AnS_TS->cell(1, 6).trimmed(), QStringLiteral("0.1000"));
    answers.typed = saved;
    d->N2->trigger();
    EXPECT_EQ(d->SG_AnS_TS->cell(1, 6), QStringLiteral("0.25"));
    EXPECT_EQ(d->leCurSens2->text(), QStringLiteral("0.75"));
    EXPECT_EQ(d->meContTm->text(), QStringLiteral("06:00"));
}
