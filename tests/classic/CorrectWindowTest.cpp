// The corrector window's fields bound to its view, the reset before a read,
// and the edition set-up of the window.
#include "CorrectWindowFixture.h"
#include "platform/ModalRunner.h"

#include "classic/CorrTexts.h"
#include "classic/CorrectEdition.h"
#include "common/StrUtil.h"
#include "link/LinkPort.h"
#include "link/ModemLine.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "support/Fit.h"
#include "support/Pty.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

using CorrectFieldsView = CorrectWindowTest;

// Checks the binding in both directions: values set in the view must reach widgets of several
// kinds, and typing in a widget must reach the view.
TEST_F(CorrectFieldsView, FieldsShowTheViewAndTypingGoesBackToIt)
{
    CorrView& v = CorrWin();
    v.setText("LabeledEdit1", "0.6812");
    EXPECT_EQ(part<QLineEdit>("LabeledEdit1")->text(), "0.6812");
    v.setText("StaticText12", "2.345");
    EXPECT_EQ(part<QLabel>("StaticText12")->text(), "2.345");
    v.setCaption("LabeledEdit29", "Клієнт");
    // The caption of a labelled edit is a label of its own inside the surrounding "_box" widget,
    // so it is looked up there and not on the edit.
    EXPECT_EQ(window->findChild<QWidget*>("LabeledEdit29_box")->findChild<QLabel*>()->text(), "Клієнт");
    // The list comes before the text, so that the text set next is one of its entries.
    v.setItems("ComboBox5", {"кгс/см2", "МПа"});
    v.setText("ComboBox5", "МПа");
    EXPECT_EQ(part<QComboBox>("ComboBox5")->count(), 2);
    EXPECT_EQ(part<QComboBox>("ComboBox5")->currentText(), "МПа");
    v.setText("SpinEdit2", "7");
    // The view holds the number as text; the spin box must turn "7" into the value 7.
    EXPECT_EQ(part<QSpinBox>("SpinEdit2")->value(), 7);
    v.setVisible("N15", false);
    EXPECT_FALSE(window->action("N15")->isVisible());
    v.setVisible("Label49", true);
    // isHidden is asked because the window is never shown here: isVisible would be false for every
    // child, whatever its own setting.
    EXPECT_FALSE(part<QLabel>("Label49")->isHidden());

    QLineEdit* enterprise = part<QLineEdit>("LabeledEdit29");
    enterprise->clear();
    // Real key presses on an emptied field, so that the text in the view can only have come from
    // the typing.
    QTest::keyClicks(enterprise, "Gaz");
    EXPECT_EQ(v.text("LabeledEdit29"), "Gaz");
}

TEST_F(CorrectFieldsView, CaptionsOfTheWindowComeInTheLanguage)
{
    setLanguage(3);
    // Sets the grid headers as well as menus, tabs and tool tips: the language was changed after
    // the window was built, and DATE is already expected below.
    SetCorrectCaptions();
    EXPECT_EQ(window->action("N5")->text(), "EXIT");
    // In language 3 the menu and the grid headers are English, while the tabs and tool tips are
    // expected in Russian.
    EXPECT_EQ(window->TabbedNotebook2->tabText(0), "ЧАСОВОЙ");
    EXPECT_EQ(window->ToolButton3->toolTip(), "Первая строка таблицы\r\n(кл. Home)");
    EXPECT_EQ(view("StringGrid6")->model()->headerData(1, Qt::Horizontal).toString(), "DATE");
}

TEST_F(CorrectFieldsView, ResetLeavesPlaceholdersEmptyGridsAndTheClassicGridsShown)
{
    CorrView& v = CorrWin();
    v.setText("StaticText1", "004321");
    v.setText("StaticText12", "2.345");
    v.setVisible("StaticText_FZL", true);
    fill(ArchiveKind::Hourly, 3);
    fill(ArchiveKind::HourlyAlarm, 2);
    // All grids are hidden first, so each one visible afterwards was shown by the reset.
    for (int k = 0; k < ArchiveKindCount; ++k)
        CorrectGrids().grid(static_cast<ArchiveKind>(k)).setVisible(false);
    St().ReadTaskPending[2] = 1;
    St().ReadItemFlags[0] = 1;
    // Puts the alarm panels in a layout the reset has to undo: afterwards the selector and the
    // hour panel are off and rdAlDay is checked.
    LayoutAlarmPanels(2, true);

    ResetCorrectWindow();

    EXPECT_EQ(v.text("StaticText1"), "X");
    EXPECT_EQ(part<QLabel>("StaticText12")->text(), "X");
    EXPECT_EQ(v.text("LabeledEdit29"), "X");
    EXPECT_EQ(v.text("Edit_IzmAlarm"), "XXXX");
    // Masked fields keep their separators and lose only the digits; the spin fields return to 0
    // and 1, not to "X".
    EXPECT_EQ(v.text("MaskEdit1"), "  .  .    ");
    EXPECT_EQ(v.text("MaskEdit2"), "  :  ");
    EXPECT_EQ(v.text("MaskEdit3"), "  :  ");
    EXPECT_EQ(v.text("SpinEdit1"), "0");
    EXPECT_EQ(v.text("SpinEdit2"), "1");
    EXPECT_FALSE(v.isVisible("StaticText_FZL"));
    EXPECT_EQ(v.text("Label1"), "") << "captions stay as they are";
    // An empty grid counts two rows, row 0 and the empty last one. The hourly alarm grid still has
    // its two records between them, which makes four.
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Hourly).rowCount(), 2);
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::HourlyAlarm).rowCount(), 4) << "kept by the grid reset";
    for (int k = 0; k < ArchiveKindCount; ++k) {
        const auto kind = static_cast<ArchiveKind>(k);
        // The hourly alarm grid is the one exception: it keeps its records but stays hidden.
        EXPECT_EQ(CorrectGrids().grid(kind).visible(), kind != ArchiveKind::HourlyAlarm) << k;
    }
    // The whole vectors are compared with all-zero ones, so a flag left set at any position is
    // found.
    EXPECT_EQ(St().ReadTaskPending, (std::array<std::uint8_t, 27>{}));
    EXPECT_EQ(St().ReadItemFlags, (std::array<std::uint8_t, 27>{}));
    EXPECT_TRUE(Corr().SingleShotRead);
    EXPECT_FALSE(v.isVisible("selDayHour"));
    EXPECT_FALSE(v.isVisible("PanAlHour"));
    EXPECT_TRUE(v.isChecked("rdAlDay"));
    EXPECT_EQ(Cls().AccessLevel, 0);
}

TEST_F(CorrectFieldsView, AlarmSelectorLaysThePanelsOut)
{
    // Starts from a set layout; the clicks then go to the real buttons, and the panels are read
    // back from the view.
    LayoutAlarmPanels(0, true);
    QTest::mouseClick(part<QWidget>("rbAlAll"), Qt::LeftButton);
    EXPECT_TRUE(CorrWin().isVisible("PanAlDay"));
    EXPECT_TRUE(CorrWin().isVisible("PanAlHour"));
    QTest::mouseClick(part<QWidget>("rbAlHour"), Qt::LeftButton);
    // The day panel has to go again after both were shown, while the selector itself stays on
    // screen.
    EXPECT_FALSE(CorrWin().isVisible("PanAlDay"));
    EXPECT_TRUE(CorrWin().isVisible("PanAlHour"));
    EXPECT_TRUE(CorrWin().isVisible("selDayHour"));
}

TEST_F(CorrectFieldsView, HouseholdFieldsFollowTheirEditableState)
{
    // Two lists because the lock works in two ways: edits become read-only and take the
    // button-face colour, while combo boxes change to the simple style.
    const QStringList edits = {"leEIC", "leIdentDGF", "leQmax", "leQmin", "leMeter", "leQtrn",
                               "leQtrs", "leNumMeter", "meDataC", "meHour", "seCorTm", "meContTm"};
    const QStringList combos = {"cbKimp", "cbWinterSum", "curArc", "cbTypeM", "cbTypeUser"};
    // Locked first and editable last, so the closing check on the real widget sees a lock that has
    // been lifted.
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        SetParamFieldsEditable(editable);
        for (const QString& e : edits) {
            EXPECT_EQ(CorrWin().field(e).readOnly, !editable) << e.toStdString();
            EXPECT_EQ(CorrWin().field(e).color, editable ? TColor::clWindow : TColor::clBtnFace);
        }
        for (const QString& c : combos)
            EXPECT_EQ(CorrWin().field(c).comboStyle, editable ? TComboStyle::csDropDown : TComboStyle::csSimple)
                << c.toStdString();
    }
    EXPECT_FALSE(part<QLineEdit>("leQmax")->isReadOnly());
}

TEST_F(CorrectFieldsView, ShownParametersAreCopiedIntoTheHouseholdFields)
{
    CorrView& v = CorrWin();
    // One source of each kind is filled: labelled edit, combo box, static text and masked edit.
    // Each has its own target, so "6.0" must appear in leQmax and "100" in cbKimp.
    v.setText("LabeledEdit6", "6.0");
    v.setText("ComboBox9", "100");
    v.setText("StaticText14", "00A5");
    v.setText("MaskEdit1", "01.02.2025");
    v.setText("ComboBox4", "интерв.зап.5мин.");
    CopyParamsToEditFields();
    EXPECT_EQ(v.text("leQmax"), "6.0");
    EXPECT_EQ(v.text("cbKimp"), "100");
    EXPECT_EQ(v.text("sSostCorr"), "00A5");
    EXPECT_EQ(v.text("meDataC"), "01.02.2025");
    EXPECT_EQ(v.text("curArc"), "интерв.зап.5мин.");
    // The copy is made in the view; the widget has to follow it without a further call.
    EXPECT_EQ(part<QLineEdit>("leQmax")->text(), "6.0");
}

TEST_F(CorrectFieldsView, HouseholdLayoutOfEditionThree)
{
    setLanguage(2);
    SetupCorrectForNewProtocol();
    const QComboBox* meters = part<QComboBox>("ComboBox2");
    // An assertion, because the entries read below would not exist in a shorter list.
    ASSERT_EQ(meters->count(), 65);
    EXPECT_EQ(meters->itemText(0), "Самгаз RS/2001-2 G1,6");
    // The texts must match to the last character; entry 3 ends in a space.
    EXPECT_EQ(meters->itemText(3), "Самгаз RS/2001-2 Р G1,6 ");
    // Entries 26, 27 and 28 carry the same text, so here a text alone does not tell the position
    // in the list.
    EXPECT_EQ(meters->itemText(26), meters->itemText(27));
    EXPECT_EQ(meters->itemText(27), meters->itemText(28));
    EXPECT_EQ(meters->itemText(64), "AMG10T G10");
    EXPECT_EQ(part<QLabel>("Label1")->text(), "Номер ДГФ");
    EXPECT_EQ(window->action("newCorr")->text(), "ОПРОС ДГФ");
    for (const char* m : {"N16", "BD", "N2", "rdRS_232", "rdLPT", "N81", "N30"})
        EXPECT_FALSE(window->action(m)->isVisible()) << m;
    // The usual notebook gives way to the pDGF panel: one is hidden and the other not, again asked
    // with isHidden as the window is not shown.
    EXPECT_TRUE(window->TabbedNotebook1->isHidden());
    EXPECT_FALSE(window->pDGF->isHidden());
    EXPECT_TRUE(part<QWidget>("ProgressBar1")->isHidden());
}

TEST_F(CorrectFieldsView, BaseEditionMenusAndTheCorrectorCommandsDressing)
{
    DressForEdition(0);
    for (const char* m : {"N20", "fBD", "N21", "N2", "rdRS_232", "rdLPT", "N81", "FZL", "K3001", "N30", "N110",
                          "txt1", "N15", "N29"})
        EXPECT_FALSE(window->action(m)->isVisible()) << m;
    // The two items that edition 0 leaves on, next to the long list it takes away.
    EXPECT_TRUE(window->action("rdFilOld")->isVisible());
    EXPECT_TRUE(window->action("N17")->isVisible());

    // Applied on top of edition 0 without a new window, as the visibility of the items has to
    // follow the last call.
    DressForEdition(1);
    EXPECT_FALSE(window->action("rdFilOld")->isVisible());
    EXPECT_FALSE(window->action("wrFilOld")->isVisible());
}

TEST_F(CorrectFieldsView, DeviceEditionsHideTheArchiveGrids)
{
    for (const int edition : {3, 4, 5, 6, 8, 9}) {
        SCOPED_TRACE(edition);
        // All classic grids are shown again before each edition, so a hidden grid is the work of
        // this edition and not of the one before.
        ShowClassicGrids();
        CorrectorEditionSetup(std::uint8_t(edition));
        for (int k = 0; k < ArchiveKindCount; ++k)
            EXPECT_FALSE(CorrectGrids().grid(static_cast<ArchiveKind>(k)).visible()) << k;
    }
    // The counter-check: edition 0 leaves the hourly grid visible, so the set-up does not simply
    // hide everything.
    ShowClassicGrids();
    CorrectorEditionSetup(0);
    EXPECT_TRUE(CorrectGrids().grid(ArchiveKind::Hourly).visible());
}

TEST_F(CorrectFieldsView, EditionPartsBlankTabsAndGrids)
{
    // `blanked` lists the tabs whose caption becomes the ditto mark; the two flags tell whether
    // the monthly and the operative grid stay visible.
    struct Case {
        int edition;
        QList<int> blanked;
        bool monthly, operative;
    };
    // Tab and grid do not go together in each case: edition 6 blanks tab 5 but keeps the operative
    // grid, whereas editions 5 and 9 blank the tab and hide the grid too.
    for (const Case& c : {Case{6, {2, 5}, false, true}, Case{5, {2, 5}, false, false},
                          Case{8, {2}, false, true}, Case{9, {2, 5}, false, false}, Case{0, {}, true, true}}) {
        SCOPED_TRACE(c.edition);
        // Captions and grids are restored in every pass, or tabs blanked for one edition would
        // still be blank for the next.
        SetCorrectCaptions();
        ShowClassicGrids();
        HideEditionParts(std::uint8_t(c.edition));
        for (int t = 0; t < 7; ++t)
            EXPECT_EQ(window->TabbedNotebook2->tabText(t) == DittoMark, c.blanked.contains(t)) << t;
        EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Monthly).visible(), c.monthly);
        EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Operative).visible(), c.operative);
    }
}

TEST_F(CorrectFieldsView, NewerDeviceColumnWidths)
{
    // The wider layout must be in place first: with its 25 columns the hourly grid goes up to
    // column 24, which is checked below.
    CorrectGrids().ClearArchiveGrids(true);
    SetArchiveGridColWidths();
    const ArchiveGrid& hourly = CorrectGrids().grid(ArchiveKind::Hourly);
    EXPECT_EQ(hourly.colWidth(3), 120);
    EXPECT_EQ(hourly.colWidth(4), -1);
    EXPECT_EQ(hourly.colWidth(12), 100);
    EXPECT_EQ(hourly.colWidth(24), -1);
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::HourlyAlarm).colWidth(3), 350);
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Operative).colWidth(7), 120);
    EXPECT_EQ(CorrectGrids().grid(ArchiveKind::Operative).colWidth(13), -1);
    // The -1 given to column 4 in the grid must also arrive in the view as a hidden column.
    EXPECT_TRUE(view("StringGrid6")->isColumnHidden(4));
}

} // namespace

namespace {

// ВЫХОД ends the exchange and the program; the port is closed unless the
// RS-232 link is switched off.
using CorrectExit = CorrectOnALine;

TEST_F(CorrectExit, ExitClosesThePortAndEndsTheProgram)
{
    int shownAt = 0;
    // The exit is picked while the window is in its modal showing, as a user would do it;
    // ShowModal can then return with the window closed.
    SetModalRunner([&](QDialog& d) {
        d.show();
        shownAt = 1;
        window->action("N5")->trigger();
        return d.result();
    });
    window->ShowModal(0);
    EXPECT_EQ(shownAt, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(PortIsOpen());
    // Counted by the fixture's closeMainWindow hook: leaving the corrector window ends the program
    // once, not twice.
    EXPECT_EQ(mainClosed, 1);
}

TEST_F(CorrectExit, WithTheLinkSwitchedOffThePortIsLeftAlone)
{
    // The port was opened by the fixture before this setting changes, so it must still be open at
    // the end; TearDown closes it.
    LinkCfg().CheckBox_EraseCOM = true;
    window->show();
    // Escape would close an ordinary dialog; here the window has to ignore it.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible()) << "only ВЫХОД leaves the window";
    window->action("N5")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(PortIsOpen());
    EXPECT_EQ(mainClosed, 1);
}

TEST_F(CorrectExit, ExitWhileAModemLineIsUpHangsUpFirst)
{
    St().ModemLinked = true;
    window->show();
    window->action("N5")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(msgs.texts(), QStringList{"Увага!!! Модем відключається від лінії."});
    // The first pick only starts the hang-up, so the main window must not have been told to close
    // yet.
    EXPECT_EQ(mainClosed, 0);
    EXPECT_EQ(pty.read(3, 3000), "+++");
    // Modem state and link flag are set by hand to what they are once the line is down; the second
    // pick then goes straight through.
    ModemLine().ModemHungUp = false;
    St().ModemLinked = false;
    window->action("N5")->trigger();
    EXPECT_FALSE(window->isVisible());
}

} // namespace

namespace {
using CorrectWindowFit = CorrectWindowTest;

// The window on a 1280 x 800 screen in each language, with the archive grids
// holding dates and values as wide as their formats make them: every control
// inside the window, every caption, date and value whole.
TEST_F(CorrectWindowFit, FitsASmallScreenWithEveryDateValueAndCaptionWhole)
{
    for (int lang : {1, 2, 3}) {
        setLanguage(lang);
        SetCorrectCaptions();
        CorrectGrids().SetArchiveGridHeaders();
        // The three grids filled here take one date and plain values, with the widest value in
        // each column from 2 on, so a column that is too narrow cannot go unnoticed.
        for (ArchiveKind kind : {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly}) {
            ArchiveGrid& g = CorrectGrids().grid(kind);
            for (int n = 0; n < 3; ++n) {
                const int row = g.beginRecordRow(n);
                g.setCell(row, 0, RecordNumberText(n + 1));
                g.setCell(row, 1, QStringLiteral("07.12.2026"));
                for (int c = 2; c < g.colCount(); ++c)
                    g.setCell(row, c, QStringLiteral("12391.123"));
            }
        }
        // The window has to be shown before it is measured, since sizes and positions are settled
        // only then. The picture is saved first, so it is there even when the check fails.
        window->show();
        SaveShot(window.get(), QStringLiteral("corrector-%1").arg(lang));
        const QStringList problems = FitProblems(window.get());
        EXPECT_TRUE(problems.isEmpty()) << lang << "\n" << problems.join(u'\n').toStdString();
        // Hidden again, so that the next language is laid out by a new showing with its own
        // captions.
        window->hide();
    }
}
} // namespace
