/*
 * Drives the link settings window with the mouse and keyboard and checks that three places agree:
 * the controls, the live settings in LinkCfg() and the file Work/FileInRS.000. A change in a
 * control reaches the live settings at once; saving writes them to the file, and closing reads the
 * file back or falls back to the defaults. Other tests compare the layout of each edition, the
 * captions, the port lists and the hooks the window takes over. The edition and language are
 * global state and must be set before the window is built.
 */
#include "common/TextFile.h"
#include "link/InRS232.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/SerialPort.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "support/Fit.h"
#include "support/Pty.h"
#include "support/Support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }

// Holds one settings window and the helpers that operate it. TearDown destroys the window before
// it clears the hooks and settings, since the tests' callbacks refer to the window and to local
// variables.
class SettingsWindowTest : public SornTest {
protected:
    void SetUp() override { St().LanguageIndex = 2; }
    void TearDown() override
    {
        form.reset();
        SettingsHook() = LinkSettingsHooks{};
        ResetLinkSettings();
    }

    // The window of an edition, shown as the program shows it.
    void open(int edition)
    {
        // The edition comes first, because both the default settings and the window's layout
        // depend on it.
        St().Edition = std::uint8_t(edition);
        ResetLinkSettings();
        // On a second open() the new window is built before the assignment destroys the old one,
        // so for a moment both exist.
        form = std::make_unique<TInRS232>();
        form->SetSettingsCaptions();
        // Taken after the captions are set, because that step may read another language from the
        // file. Closing compares the language with this value to decide whether the program has to
        // end.
        St().LangAtPortInit = St().LanguageIndex;
        form->show();
    }

    // A click on the box's indicator, where a user clicks.
    static void tick(QCheckBox* b)
    {
        // A hidden box would not take the click and the test would go on with the wrong state, so
        // visibility is checked first.
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    void menu(QAction* a)
    {
        ASSERT_TRUE(a->isVisible());
        QTest::mouseClick(form->MainMenu1, Qt::LeftButton, {}, form->MainMenu1->actionGeometry(a).center());
    }
    // Clicks for the focus, empties the field and types, so the same steps serve line edits, spin
    // boxes and editable lists.
    static void retype(QWidget* w, const QString& text)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    QStringList settingsFile() const
    {
        // A missing file reads as an empty list, so tests check the size before they index lines.
        return ReadTextLines(folder.path("Work/FileInRS.000")).value_or(QStringList());
    }
    bool closed() const
    {
        // Closing may finish only after further events, so it is awaited for up to 3 seconds.
        return WaitUntil([this] { return !form->isVisible(); }, 3000);
    }

    std::unique_ptr<TInRS232> form;
};
} // namespace

TEST_F(SettingsWindowTest, ChangesActAtOnceAndClosingWithoutSavingRestoresTheFile)
{
    open(1);
    // Writes the defaults first, so that closing without saving has a file to go back to.
    SaveSettings(false);
    tick(form->chInitPort);
    retype(form->Edit_InitMod, "ATZ");
    retype(form->SpinEdit4, "2500");
    retype(form->pRSV_nRS, "COM9");
    QTest::mouseClick(form->RadioButton8, Qt::LeftButton, {}, QPoint(8, form->RadioButton8->height() / 2));
    // A reference, not a copy: the same name shows the changed values here and the restored ones
    // after the window has closed.
    const LinkSettings& cfg = LinkCfg();
    EXPECT_FALSE(cfg.chInitPort);
    EXPECT_EQ(cfg.Edit_InitMod, "ATZ");
    EXPECT_EQ(cfg.SpinEdit4, "2500");
    EXPECT_EQ(cfg.pRSV_nRS, "COM9");
    EXPECT_EQ(cfg.LptChoice, 1);

    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(cfg.chInitPort);
    EXPECT_EQ(cfg.Edit_InitMod, "ATE0");
    EXPECT_EQ(cfg.SpinEdit4, "6000");
    EXPECT_EQ(cfg.pRSV_nRS, "COM1");
    EXPECT_EQ(cfg.LptChoice, 0);
    // The controls show the file's values again too.
    EXPECT_TRUE(form->chInitPort->isChecked());
    EXPECT_EQ(form->Edit_InitMod->text(), "ATE0");
    EXPECT_EQ(form->SpinEdit4->value(), 6000);
    EXPECT_TRUE(form->RadioButton7->isChecked());
    // The edits never reached the file, which still holds the defaults of edition 1.
    EXPECT_EQ(settingsFile(), LinkSettingsLines(DefaultLinkSettings(1)));
}

TEST_F(SettingsWindowTest, SaveWritesTheFile)
{
    int reruns = 0, tablesClosed = 0;
    // The database job runs while the window is still open; it closes after.
    SettingsHook().RerunDbJob = [&] {
        ++reruns;
        EXPECT_TRUE(form->isVisible());
        // Running events inside the job would carry out a close that was already queued, so this
        // shows that the window is not yet on its way out.
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
    };
    SettingsHook().CloseDbTables = [&] { ++tablesClosed; };
    open(1);
    retype(form->SpinEdit4, "2500");
    retype(form->Edit_Break, "45");
    tick(form->chSornQVU);
    menu(form->N2);
    EXPECT_FALSE(form->isVisible());
    const QStringList lines = settingsFile();
    ASSERT_EQ(lines.size(), 36);
    EXPECT_EQ(lines[0], "Sorn-3.70");
    EXPECT_EQ(lines[5], "2500");
    EXPECT_EQ(lines[10], "45");
    EXPECT_EQ(lines[25], "1");
    EXPECT_EQ(LinkCfg().SpinEdit4, "2500");   // read back from the file on closing
    EXPECT_EQ(reruns, 1);
    EXPECT_EQ(tablesClosed, 0);

    // The tables are closed only when the database is in use, so the same save now adds one call,
    // while the job has run both times.
    St().DBEnabled = true;
    form->show();
    menu(form->N2);
    ASSERT_TRUE(closed());
    EXPECT_EQ(tablesClosed, 1);
    EXPECT_EQ(reruns, 2);
}

TEST_F(SettingsWindowTest, SavingInTheDeviceEditionsDropsTheModem)
{
    open(4);
    LinkCfg().cbModem_MB = true;
    LinkCfg().CheckBox_ModemYes = true;
    LinkCfg().chStopMod = true;
    // The settings were changed behind the window's back, so the controls must be refreshed before
    // saving.
    form->ShowSettings();
    menu(form->N2);
    ASSERT_TRUE(closed());
    const QStringList lines = settingsFile();
    ASSERT_EQ(lines.size(), 36);
    // All three settings were switched on, yet the modem pair is saved as 0; the stop flag keeps
    // its 1.
    EXPECT_EQ(lines[9], "0");
    EXPECT_EQ(lines[26], "0");
    EXPECT_EQ(lines[31], "1");
    EXPECT_TRUE(St().SettingsSaved);
}

TEST_F(SettingsWindowTest, TheModemBoxAndItsTwinTickTogether)
{
    // In these editions the two boxes mirror each other in both directions: ticking one ticks the
    // twin, and clearing the twin clears the first.
    for (int edition : {0, 1, 7}) {
        open(edition);
        tick(form->cbModem_MB);
        EXPECT_TRUE(form->CheckBox_ModemYes->isChecked()) << edition;
        EXPECT_TRUE(LinkCfg().CheckBox_ModemYes && LinkCfg().cbModem_MB) << edition;
        if (edition == 0) {
            form->CheckBox_ModemYes->setChecked(false);   // its panel is not there in this edition
        } else {
            tick(form->CheckBox_ModemYes);
        }
        EXPECT_FALSE(form->cbModem_MB->isChecked()) << edition;
        EXPECT_FALSE(LinkCfg().CheckBox_ModemYes || LinkCfg().cbModem_MB) << edition;
    }
    // Edition 3 keeps the two apart.
    open(3);
    tick(form->cbModem_MB);
    EXPECT_FALSE(form->CheckBox_ModemYes->isChecked());
}

TEST_F(SettingsWindowTest, BaseEditionLayout)
{
    open(0);
    EXPECT_EQ(form->designSize(), QSize(460, 370));
    for (QWidget* w : std::initializer_list<QWidget*>{form->Panel2, form->pRS_Mod, form->pRS_QVU, form->pLPT,
                                                      form->GroupBox_Synch, form->Panel7, form->chStopMod,
                                                      form->GroupBox_Modem, form->pSCD_GPRS})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(form->pRS_Sorn->isVisible());
    EXPECT_TRUE(form->tamlo->isVisible());
    EXPECT_TRUE(LinkCfg().CheckBox_ErUSB);
    EXPECT_TRUE(LinkCfg().CheckBox_EraseLPT);
    EXPECT_FALSE(LinkCfg().chStopMod);

    // The modem adds 140 to the width, 460 to 600, for its two panels, and unticking takes it away
    // again.
    tick(form->cbModem_MB);
    EXPECT_EQ(form->designSize(), QSize(600, 370));
    EXPECT_TRUE(form->GroupBox_Modem->isVisible());
    EXPECT_TRUE(form->pSCD_GPRS->isVisible());
    tick(form->cbModem_MB);
    EXPECT_EQ(form->designSize(), QSize(460, 370));
    EXPECT_FALSE(form->GroupBox_Modem->isVisible());
    EXPECT_FALSE(form->pSCD_GPRS->isVisible());

    // The disable and synchronisation boxes change no panel here.
    form->chSornRS->setChecked(true);
    // Set from code because the boxes may not be on view in this edition; the point is that their
    // signals leave the layout alone.
    form->chSornQVU->setChecked(true);
    form->CheckBox_SynchBD->setChecked(true);
    EXPECT_TRUE(form->pRS_Sorn->isVisible());
    EXPECT_TRUE(form->pQVU_Sorn->isVisible());
    EXPECT_FALSE(form->GroupBox_Synch->isVisible());
    EXPECT_EQ(form->designSize(), QSize(460, 370));

    // A modem box ticked in the settings file shows the wide form at once.
    form->hide();
    LinkCfg().cbModem_MB = true;
    // The layout is done while the window is hidden, so it already has the right size when it
    // appears.
    form->ShowSettings();
    form->show();
    EXPECT_EQ(form->designSize(), QSize(600, 370));
}

TEST_F(SettingsWindowTest, DeviceEditionLayouts)
{
    struct Case {
        int edition;
        bool modemBox;
        bool stopBox;
    };
    for (const Case& c : {Case{3, true, true}, Case{4, false, true}, Case{8, false, true}, Case{10, true, false}}) {
        open(c.edition);
        EXPECT_EQ(form->designSize(), QSize(240, 300)) << c.edition;
        EXPECT_EQ(form->cbModem_MB->isVisible(), c.modemBox) << c.edition;
        EXPECT_EQ(form->chStopMod->isVisible(), c.stopBox) << c.edition;
        EXPECT_FALSE(form->tamlo->isVisible()) << c.edition;
        for (QWidget* w : std::initializer_list<QWidget*>{form->Panel2, form->pRS_Mod, form->pRS_QVU, form->pLPT,
                                                          form->pQVU_Sorn, form->lNameV, form->GroupBox_Synch,
                                                          form->GroupBox_Modem, form->Panel7, form->pSCD_GPRS})
            EXPECT_FALSE(w->isVisible()) << c.edition << " " << w->objectName().toStdString();
        EXPECT_TRUE(form->pRSV_nRS->isVisible()) << c.edition;
        EXPECT_EQ(form->lSelektM->text(), U("RS-232 (кабель)")) << c.edition;
    }

    // Edition 3 with the modem: the CSD-GPRS panel in place of the direct line.
    open(3);
    // Switched on beforehand so that the check below proves that ticking the modem clears it, not
    // that it was off from the start.
    LinkCfg().chStopMod = true;
    form->ShowSettings();
    tick(form->cbModem_MB);
    EXPECT_EQ(form->designSize(), QSize(460, 300));
    EXPECT_TRUE(form->pSCD_GPRS->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{form->pRSV_nRS, form->pRSV_Speed, form->pRSV_Tout,
                                                      form->eTM_WaitWrNewP, form->pRSV_Repeat, form->sbRS_Sorn,
                                                      form->Label17, form->chStopMod})
        EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(LinkCfg().chStopMod);
    tick(form->cbModem_MB);
    EXPECT_EQ(form->designSize(), QSize(240, 300));
    EXPECT_TRUE(form->pRSV_nRS->isVisible());
}

TEST_F(SettingsWindowTest, DatabaseAndModemLayoutOfTheDispatcher)
{
    open(1);
    LoadSettings();   // no file: the form is laid out for the defaults
    struct Step {
        // A pointer to member, so the table names a box without being tied to one window.
        QCheckBox* TInRS232::*box;
        int height;
        bool synchGroup, tree, modemGroup;
    };
    // The steps build on each other and cannot be reordered. From a height of 320 the
    // synchronisation group adds 40, the folder tree 160 and the modem group 40: 320 + 40 + 160 +
    // 40 = 560.
    const Step steps[] = {
        {&TInRS232::CheckBox_SynchBD, 360, true, false, false},
        {&TInRS232::CheckBox_Modify, 520, true, true, false},
        {&TInRS232::CheckBox_ModemYes, 560, true, true, true},
        // These boxes set the newer devices' modem box to the state of the classic
        // line's switch-off box, and its twin follows: the modem goes off here.
        {&TInRS232::CheckBox_SynchBD, 320, false, false, false},
        {&TInRS232::CheckBox_ModemYes, 360, false, false, true},
        {&TInRS232::CheckBox_EraseCOM, 320, false, false, false},
    };
    EXPECT_EQ(form->designSize().height(), 320);
    for (const Step& s : steps) {
        tick(form.get()->*s.box);
        const std::string name = (form.get()->*s.box)->text().toStdString();
        EXPECT_EQ(form->designSize().height(), s.height) << name;
        EXPECT_EQ(form->GroupBox_Synch->isVisible(), s.synchGroup) << name;
        EXPECT_EQ(form->ShellTreeView_DirSynch->isVisible(), s.tree) << name;
        EXPECT_EQ(form->GroupBox_Modem->isVisible(), s.modemGroup) << name;
    }
    EXPECT_FALSE(form->CheckBox_Modify->isChecked());   // went with the synchronisation box
    EXPECT_FALSE(form->CheckBox_ModemYes->isVisible());
    EXPECT_FALSE(form->pRS_Mod->isVisible());
    EXPECT_FALSE(LinkCfg().CheckBox_ModemYes);
    EXPECT_FALSE(LinkCfg().cbModem_MB);

    // Each disable box hides its panel.
    const std::pair<QCheckBox*, QWidget*> disables[] = {
        {form->CheckBox_ErUSB, form->pRS_QVU}, {form->CheckBox_EraseLPT, form->pLPT},
        {form->chSornQVU, form->pQVU_Sorn}, {form->chSornRS, form->pRS_Sorn}};
    // Each panel must be visible before its box is ticked; otherwise a panel hidden for another
    // reason would pass.
    for (const auto& [box, panel] : disables) {
        EXPECT_TRUE(panel->isVisible()) << box->text().toStdString();
        tick(box);
        EXPECT_FALSE(panel->isVisible());
    }
    tick(form->chSornRS);
    EXPECT_TRUE(form->pRS_Sorn->isVisible());

    // Database forbidden: no synchronisation boxes.
    form->CheckBox_PermitBD->setChecked(true);
    EXPECT_FALSE(form->CheckBox_SynchBD->isVisible());
    EXPECT_FALSE(form->CheckBox_Modify->isVisible());
    // Once the database is forbidden, the box locks itself, and its tool tip is no longer empty.
    EXPECT_FALSE(form->CheckBox_PermitBD->isEnabled());
    EXPECT_FALSE(form->CheckBox_PermitBD->toolTip().isEmpty());
}

TEST_F(SettingsWindowTest, SynchronisationFolderFromTheTree)
{
    // The path is made absolute because it is compared as text with what the window reports.
    const QString dir = QDir(folder.path("Synch")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(dir + "/Inner"));
    open(1);
    tick(form->CheckBox_SynchBD);
    tick(form->CheckBox_Modify);
    QTreeView* tree = form->ShellTreeView_DirSynch;
    ASSERT_TRUE(tree->isVisible());
    form->SelectSynchFolder(dir);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex inner = model->index(dir + "/Inner");
    tree->scrollTo(inner);
    // The file system model loads folders in the background, so the row has no rectangle to click
    // until it has arrived.
    ASSERT_TRUE(WaitUntil([&] { return tree->visualRect(inner).isValid(); }));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(inner).center());
    EXPECT_EQ(form->StaticText_DirSynch->text(), dir + "/Inner");
    EXPECT_EQ(LinkCfg().StaticText_DirSynch, dir + "/Inner");
    // Only folders are offered.
    EXPECT_FALSE(model->filter() & QDir::Files);

    // A tree with no choice leaves the folder of the settings alone.
    form->ShellTreeView_DirSynch->setCurrentIndex({});
    // Laying the window out again with nothing selected must not overwrite the stored folder with
    // an empty path.
    form->LayoutSettingsForm();
    EXPECT_EQ(LinkCfg().StaticText_DirSynch, dir + "/Inner");

    menu(form->N2);
    ASSERT_TRUE(closed());
    EXPECT_EQ(settingsFile().value(18), dir + "/Inner");
}

TEST_F(SettingsWindowTest, LanguageChoiceEndsTheProgram)
{
    int mainClosed = 0;
    SettingsHook().CloseMainWindow = [&] { ++mainClosed; };
    open(0);
    EXPECT_EQ(form->CB_LANGUAGE->currentText(), "RU");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(closed());
    // Closing writes the language file even when nothing was chosen, but the main window is closed
    // only after a real change.
    EXPECT_EQ(mainClosed, 0);
    EXPECT_EQ(folder.read("Work/Type_Leng.000"), "RU\r\n");

    form->show();
    form->CB_LANGUAGE->setFocus();
    // RU is followed by EN in the list, so one step down goes from index 2 to index 3.
    QTest::keyClick(form->CB_LANGUAGE, Qt::Key_Down);
    EXPECT_EQ(form->CB_LANGUAGE->currentText(), "EN");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_EQ(folder.read("Work/Type_Leng.000"), "EN\r\n");
    EXPECT_EQ(St().LanguageIndex, 3);
    EXPECT_EQ(mainClosed, 1);
}

TEST_F(SettingsWindowTest, CaptionsInTheInterfaceLanguage)
{
    open(1);
    EXPECT_EQ(form->windowTitle(), U("УСТАНОВКИ"));
    EXPECT_EQ(form->N2->text(), U("СОХРАНИТЬ"));
    EXPECT_EQ(form->tamlo->text(), U("КОНТРОЛЬ RS"));
    EXPECT_EQ(form->Label17->text(), U("Скорость обмена\nпо RS-232"));
    EXPECT_EQ(form->lSpeedGPRS->text(), form->Label17->text());
    EXPECT_EQ(form->lSCD_GPRS->text(), U("работа с ПО \"Kolvant\""));
    EXPECT_EQ(form->lSelektM->text(), U("RS-232 (кабель или модем)"));
    EXPECT_EQ(form->chInitPort->text(), U("reset при аварии "));

    folder.write("Work/Type_Leng.000", "EN\r\n");
    form->SetSettingsCaptions();
    EXPECT_EQ(St().LanguageIndex, 3);
    EXPECT_EQ(form->CB_LANGUAGE->currentText(), "EN");
    EXPECT_EQ(form->windowTitle(), "SETTINGS");
    EXPECT_EQ(form->N2->text(), "SAVE");
    // This caption is the same in both languages, unlike the ones above.
    EXPECT_EQ(form->chInitPort->text(), U("reset при аварии "));
}

TEST_F(SettingsWindowTest, PortScannerItem)
{
    int started = 0;
    SettingsHook().RunPortScanner = [&] { ++started; };
    open(1);
    menu(form->tamlo);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(form->isVisible());
    // Edition 2 has no scanner item, while editions 0 and 1 show it.
    open(2);
    EXPECT_FALSE(form->tamlo->isVisible());
}

TEST_F(SettingsWindowTest, WithoutAFileClosingGoesBackToTheDefaults)
{
    // A file with another name in the same folder must not be taken for the settings, nor be
    // removed.
    folder.write("Work/Tuning.000", "1\r\n");
    open(1);
    LinkCfg().chB_Deb = true;
    tick(form->chInitPort);
    retype(form->Edit_InitMod, "ATZ");
    retype(form->LabeledEdit1, "123");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(LinkCfg().chInitPort);
    EXPECT_EQ(LinkCfg().Edit_InitMod, "ATE0");
    // What the file does not keep stays.
    EXPECT_EQ(LinkCfg().LabeledEdit1, "123");
    EXPECT_TRUE(LinkCfg().chB_Deb);
    EXPECT_EQ(form->LabeledEdit1->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(folder.exists("Work/FileInRS.000"));
    EXPECT_TRUE(folder.exists("Work/Tuning.000"));
}

TEST_F(SettingsWindowTest, PortLookupAndSpeedList)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    pty.linkAs(St().ExeDir, 7);
    // The search stops at this number, so COM35 from the full list must be gone afterwards.
    St().MaxComPort = 9;
    open(1);
    QTest::mouseClick(form->sbRS_Sorn, Qt::LeftButton);
    QStringList items;
    for (int i = 0; i < form->pRSV_nRS->count(); ++i)
        items << form->pRSV_nRS->itemText(i);
    EXPECT_TRUE(items.contains("COM7"));
    EXPECT_FALSE(items.contains("COM35"));
    // Filling the list anew must keep the chosen port, both on screen and in the settings.
    EXPECT_EQ(form->pRSV_nRS->currentText(), "COM1");
    EXPECT_EQ(LinkCfg().pRSV_nRS, "COM1");
    // Other lists keep theirs.
    EXPECT_EQ(form->ComboBox_nRS232->count(), 35);

    EXPECT_GE(form->pRSV_Speed->findText(U("230Кбод")), 0);
    // The extra port functions do not offer this speed, so the entry goes and 115200 is the
    // current one.
    tick(form->chSpRS_On);
    EXPECT_LT(form->pRSV_Speed->findText(U("230Кбод")), 0);
    EXPECT_EQ(form->pRSV_Speed->currentText(), "115200");
}

TEST_F(SettingsWindowTest, EveryClassicSpeedOfferedIsTheSpeedTheLineRuns)
{
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    pty.linkAs(St().ExeDir, 1);
    open(1);
    LinkCfg().ComboBox_nRS232 = QStringLiteral("COM1");
    for (const bool extraFunctions : {false, true}) {   // either port component
        // Clicks only when the state differs, so each pass runs with the mode it names whatever
        // the default is.
        if (form->chSpRS_On->isChecked() != extraFunctions)
            tick(form->chSpRS_On);
        ASSERT_GT(form->ComboBox1->count(), 0);
        for (int i = 0; i < form->ComboBox1->count(); ++i) {
            const QString speed = form->ComboBox1->itemText(i);
            form->ComboBox1->setCurrentIndex(i);
            ASSERT_EQ(LinkCfg().ComboBox1, speed);
            ASSERT_TRUE(OpenLinkFromSettings()) << speed.toStdString();
            // toInt() gives 0 for text that is not a plain number, so an entry such as 230Кбод
            // would fail here.
            EXPECT_EQ(ActivePort().baudRate(), speed.toInt()) << speed.toStdString();
            PortClose();
        }
    }
}

TEST_F(SettingsWindowTest, TheFileReadBackShowsInTheControls)
{
    open(1);
    LinkSettings s = DefaultLinkSettings(1);
    s.Edit_InitMod = "AT&F";
    s.ComboBox1 = "9600";
    s.CheckBox_ModemYes = true;
    WriteTextLines(folder.path("Work/FileInRS.000"), LinkSettingsLines(s));
    // The window is already open and is not told to refresh: loading alone has to bring the values
    // and the layout to it.
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(form->Edit_InitMod->text(), "AT&F");
    EXPECT_EQ(form->ComboBox1->currentText(), "9600");
    EXPECT_TRUE(form->CheckBox_ModemYes->isChecked());
    EXPECT_TRUE(form->GroupBox_Modem->isVisible());
}

TEST_F(SettingsWindowTest, OpenedFromTheMainMenu)
{
    St().Edition = 3;
    St().LangAtPortInit = 0;
    folder.write("Work/Type_Leng.000", "UA\r\n");
    bool driven = false;
    // The modal call below blocks in its own event loop, so the steps are queued beforehand and
    // run once the window is up.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TInRS232*>(QApplication::activeModalWidget());
        // Inside the lambda this leaves just the lambda; driven then stays false and the check
        // after the call reports it.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, InRS232());
        EXPECT_EQ(St().LangAtPortInit, 1);
        EXPECT_EQ(f->windowTitle(), U("НАЛАШТУВАННЯ"));
        EXPECT_EQ(f->lSelektM->text(), U("RS-232 (кабель)"));
        driven = true;
        QTest::keyClick(f, Qt::Key_Escape);
    });
    QObject guard;   // a window left open by a failed check must not hang the test
    QTimer::singleShot(10000, &guard, [] { QApplication::activeModalWidget()->close(); });
    ShowInRS232Modal();
    EXPECT_TRUE(driven);
    // The window outlives its closing and is not owned by the fixture, so it is deleted here to
    // give its hooks back.
    delete InRS232();
}

TEST_F(SettingsWindowTest, TakesAndGivesBackItsHooks)
{
    std::vector<std::pair<int, QStringList>> others;
    // Installed before the window opens, so the window finds a handler already there and has to
    // pass on the lists that are not its own.
    LinkHook().AppendPortNames = [&](int target, const QStringList& names) { others.emplace_back(target, names); };
    open(1);
    EXPECT_TRUE(Hooks().LayoutLinkSettingsForm);
    LinkHook().AppendPortNames(5, {"COM3"});   // the directory editor's list is not ours
    LinkHook().AppendPortNames(6, {"COM3"});
    EXPECT_EQ(others.size(), 1u);
    EXPECT_GE(form->cbNameRS_GPRS->findText("COM3"), 0);
    form.reset();
    EXPECT_FALSE(Hooks().LayoutLinkSettingsForm);
    EXPECT_FALSE(Hooks().CloseLinkSettingsForm);
    // With the window gone, target 1 reaches the earlier handler again, which makes its second
    // call.
    LinkHook().AppendPortNames(1, {"COM3"});
    EXPECT_EQ(others.size(), 2u);
    // The handler refers to a local variable, so it must not outlast the test.
    LinkHook().AppendPortNames = nullptr;
}

namespace {
// Every edition's layout, with the boxes that show the most of it, in the
// three languages: each control whole and readable on a 1280 x 800 screen.
TEST_F(SettingsWindowTest, EveryLayoutCanBeReadInEachLanguage)
{
    struct Case {
        const char* name;
        int edition;
        std::vector<QCheckBox* TInRS232::*> ticks;
    };
    const Case cases[] = {
        {"dispatcher", 1, {}},
        {"dispatcher-synch-modem", 1,
         {&TInRS232::CheckBox_SynchBD, &TInRS232::CheckBox_Modify, &TInRS232::CheckBox_ModemYes}},
        {"base", 0, {}},
        {"base-modem", 0, {&TInRS232::cbModem_MB}},
        {"device3", 3, {}},
        {"device3-modem", 3, {&TInRS232::cbModem_MB}},
        {"device4", 4, {}},
        {"device10", 10, {}},
    };
    for (const char* lang : {"UA", "RU", "EN"}) {
        // open() sets the captions from the language file, so writing the file is enough to change
        // the language of the next window.
        ASSERT_TRUE(SaveLanguage(QString::fromLatin1(lang)));
        for (const Case& c : cases) {
            open(c.edition);
            for (auto box : c.ticks)
                tick(form.get()->*box);
            const QString shot = QStringLiteral("settings-%1-%2").arg(c.name, lang);
            SaveShot(form.get(), shot);
            const QStringList problems = FitProblems(form.get());
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n"
                                            << problems.join(u'\n').toStdString();
            // The speed must still be the default after the layout changes and in each language.
            EXPECT_EQ(form->pRSV_Speed->currentText(), "115200") << shot.toStdString();
        }
    }
}
} // namespace
