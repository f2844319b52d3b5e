// The household-meter group windows as a user meets them: the group window
// filled from a customer base or from the device, its settings at closing,
// the start of the write, the modem-stop countdown, the list and its report.
#include "NcFixture.h"

#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "common/Win1251.h"
#include "newcorr/CFilNC.h"
#include "newcorr/DgfWindows.h"
#include "newcorr/RsNewCLogic.h"
#include "platform/PasswordVault.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The launch hook just records names, so a started write can be checked without a device. Files,
// settings and corrector window texts are prepared before a window is opened, because it reads
// them while it initialises.
class DgfWindow : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        SetPasswordKeyDir(keys.path());
        St().Edition = 3;
        Dgf() = {};
        DgfInput() = {};
        RsNC() = {};
        CorrWin().clear();
        LinkCfg().cbModem_MB = false;
        CorrHook().launch = [this](const QString& name, const QVariant&) { launched << name; };
        writeFiles();
    }
    void writeFiles()
    {
        // Both lists choose all ten fields, so CSV field n appears in grid column n. The meanings
        // differ: size and number stand in columns 10 and 9 for individuals, and in 9 and 10 for
        // communal customers.
        folder.write(DgfColumnsPhysicalRel, Cp1251Lines({"1//account", "2//EIC", "3//place", "4//street", "5//house",
                                                "6//fraction", "7//flat", "8//meter", "9//number", "10//size"}));
        folder.write(DgfColumnsCommunalRel, Cp1251Lines({"1//code", "2//name", "3//EIC", "4//place", "5//street",
                                                "6//house", "7//flat", "8//meter", "9//size", "10//number"}));
        folder.write("DGF_CSV/nas.csv",
                     Cp1251Lines({"head", "1234567890;56XA00001;Полтава;Соборна;12,5;1;7;Самгаз G4;88001;4",
                         "1234567891;56XA00002;Київ;Хрещатик;3;0;0;Сорн;88002;2,5"}));
        folder.write("DGF_CSV/byt.csv", Cp1251Lines({"head", "0012;ТОВ Газ;56XB1;Суми;Садова;4;0;Сорн;1,6;77001"}));
        folder.write("DGF_CSV/meters.csv", Cp1251Lines({"1;x;Самгаз;G4;6;0,04;0,6;0,008", "2;x;Сорн;G2,5;4;0,025;0,25;0,005"}));
        CorrWin().setText("ComboBox2", "Сорн G2,5");
        CorrWin().setText("ComboBox3", "ВЫКЛ.");
        CorrWin().setText("StaticText1", "004321");
    }
    void TearDown() override
    {
        SetPasswordKeyDir(QString());
        CorrWin().clear();
        RsNC() = {};
        Dgf() = {};
        DgfInput() = {};
        St().DgfWinOpen = St().DgfWriteOpen = false;
        // The countdown timer is program-wide; left running, it would tick on into the next test.
        CorrTimer().tStopMod.stop();
        NcTest::TearDown();
    }
    void writeSettings(const QStringList& lines) { folder.write(DgfSettingsRel, Cp1251Lines(lines)); }
    std::unique_ptr<TfWrPP_DGF> open()
    {
        auto w = std::make_unique<TfWrPP_DGF>();
        // The delayed initialisation is stopped and called directly, so the window is already
        // filled when open() returns and no event loop has to run.
        w->tInit->stop();
        w->tInitTimer();
        w->show();
        return w;
    }
    QStringList baseSettings()
    {
        // The eighteen lines in file order: kind, three files, separator, password, clock tick,
        // then the meter values. Kind 0 is the individuals, and the password is empty.
        return {"0", folder.path("DGF_CSV/nas.csv"), folder.path("DGF_CSV/byt.csv"),
                folder.path("DGF_CSV/meters.csv"), ";", "", "0", "7:00", "ВКЛ.", "Самгаз G4", "Самгаз", "10",
                "6", "0.04", "0.6", "0.008", "125", "G4"};
    }

    QTemporaryDir keys;
    QStringList launched;
};

TEST_F(DgfWindow, CustomerBaseModeFillsTheGridAndKeepsTheCorrectorsMeterType)
{
    writeSettings(baseSettings());
    auto w = open();
    // Both flags go up with the window and come down when it closes.
    EXPECT_TRUE(St().DgfWinOpen);
    EXPECT_TRUE(St().DgfWriteOpen);
    // One panel serves the customer base and the other the device mode; which of them shows
    // depends on RsNC().DgfFromDevice.
    EXPECT_TRUE(w->pSetFile->isVisible());
    EXPECT_FALSE(w->pSetHand->isVisible());
    // The line number and the ten chosen fields.
    ASSERT_EQ(w->SG_PP->columnCount(), 11);
    EXPECT_EQ(w->SG_PP->horizontalHeaderItem(1)->text(), "лицевой счет");
    ASSERT_EQ(w->SG_PP->rowCount(), 2);
    EXPECT_EQ(w->SG_PP->item(0, 5)->text(), "12");
    EXPECT_EQ(w->SG_PP->item(0, 10)->text(), "G4");
    // Lines 9 and 10 of the file give way to the corrector window.
    EXPECT_EQ(w->cbTypeMeter->currentText(), "Сорн G2,5");
    EXPECT_EQ(w->cbWinterSum->currentText(), "ВЫКЛ.");
    EXPECT_EQ(w->cbKimp->currentText(), "10");
    EXPECT_EQ(w->cbTypeMeter->count(), 2);

    // Typing the account chooses its row once it is long enough.
    QTest::keyClicks(w->lePhysicalScan, "123456789");
    // Nine characters match no individual account, so the first row stays current.
    EXPECT_EQ(w->SG_PP->currentRow(), 0);
    QTest::keyClicks(w->lePhysicalScan, "1");
    // The tenth character completes 1234567891. The search counts rows from 1 and the grid from 0,
    // so result 2 becomes row 1.
    EXPECT_EQ(w->SG_PP->currentRow(), 1);

    // A model chosen from the list brings its flows.
    w->cbTypeMeter->setCurrentIndex(0);
    // Called by hand, because the index was set from code and not by a user's choice in the list.
    w->cbTypeMeterChange(0);
    EXPECT_EQ(w->leQmin->text(), "0.04");

    // The other kind reloads its own columns and base.
    w->rb_Communal->click();
    EXPECT_EQ(w->SG_PP->horizontalHeaderItem(1)->text(), "код узла");
    EXPECT_EQ(w->SG_PP->item(0, 9)->text(), "G1,6");
    // Remembered beyond this window: the list of written values takes its captions from this kind.
    EXPECT_TRUE(Dgf().LastKindCommunal);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();

    w->leSetPass_Adm->setText("Пароль-1");
    EXPECT_EQ(w->leSetPass_Adm->echoMode(), QLineEdit::Password);
    w->TB_Exit->click();
    EXPECT_FALSE(St().DgfWinOpen);
    EXPECT_FALSE(St().DgfWriteOpen);
    const QByteArray saved = folder.read(DgfSettingsRel);
    EXPECT_EQ(saved.count("\r\n"), 18);
    // The kind in use at closing is saved: the file held 0 and now starts with 1 for communal.
    EXPECT_TRUE(saved.startsWith("1\r\n"));
    EXPECT_FALSE(saved.contains(ToCp1251("Пароль-1")));
    DgfSettings back;
    ASSERT_TRUE(ReadDgfSettings(folder.path(DgfSettingsRel), back));
    // Shows that the password was sealed and not simply dropped, which the search for its bytes
    // alone could not tell.
    EXPECT_EQ(back.password, "Пароль-1");
}

TEST_F(DgfWindow, MissingAndBrokenBaseFilesAreToldWithoutLosingTheWindow)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"base missing", [&] { QFile::remove(folder.path("DGF_CSV/nas.csv")); }, "Файл клиентов не найден: "},
        {"base empty", [&] { folder.write("DGF_CSV/nas.csv", ""); }, "В файле клиентов нет ни одной строки данных: "},
        {"short line", [&] { folder.write("DGF_CSV/nas.csv", Cp1251Lines({"h", "1234567890;E"})); },
         "В файле клиентов есть строки короче списка колонок"},
        {"no column list", [&] { QFile::remove(folder.path(DgfColumnsPhysicalRel)); }, "Файл списка колонок не найден: "},
    };
    for (const Case& c : cases) {
        // Restores all files first, so that a case breaks just the one it names. The breaking has
        // to happen before open(), since the window reads the files there.
        writeFiles();
        msgs.boxes.clear();
        writeSettings(baseSettings());
        c.prepare();
        auto w = open();
        ASSERT_FALSE(msgs.boxes.empty()) << c.name;
        // The first box is the one that names the cause, and its text ends with details such as
        // the path, so the beginning is compared.
        EXPECT_TRUE(msgs.boxes[0].text.startsWith(QString::fromUtf8(c.message)))
            << c.name << " " << msgs.boxes[0].text.toStdString();
        EXPECT_TRUE(w->isVisible()) << c.name;
        w->TB_Exit->click();
    }
}

TEST_F(DgfWindow, DeviceModeTakesTheDevicesOwnValues)
{
    // Set before the window is opened, because the mode decides which settings file and which
    // panel it uses.
    RsNC().DgfFromDevice = true;
    CorrWin().setText("leIdentDGF", "5550001112");
    CorrWin().setText("LabeledEdit29", "Полтава");
    CorrWin().setText("LabeledEdit28", "ул.Соборна д.1");
    CorrWin().setText("leEIC", "56XA9");
    CorrWin().setText("leNumMeter", "99001");
    CorrWin().setText("leQmax", "4");
    CorrWin().setText("cbTypeM", "Сорн");
    folder.write(DgfDeviceSettingsRel, Cp1251Lines({"1", "", "", folder.path("DGF_CSV/meters.csv"), ";", "", "1"}));
    auto w = open();
    EXPECT_TRUE(w->pSetHand->isVisible());
    EXPECT_FALSE(w->pSetFile->isVisible());
    EXPECT_EQ(w->lSerNum->text(), "Серийный номер ДГФ 004321");
    EXPECT_EQ(w->eDGF_rMark->text(), "5550001112");
    EXPECT_EQ(w->eDGF_Bran->text(), "ул.Соборна д.1");
    EXPECT_EQ(w->EIC->text(), "56XA9");
    EXPECT_EQ(w->eDGF_NumMeter->text(), "99001");
    EXPECT_EQ(w->leQmax->text(), "4");
    // Filled from cbTypeM, while the meter type below comes from ComboBox2, which writeFiles()
    // set.
    EXPECT_EQ(w->cbTypeOutM->currentText(), "Сорн");
    EXPECT_EQ(w->cbTypeMeter->currentText(), "Сорн G2,5");
    EXPECT_TRUE(w->chSetTM_IBM->isChecked());
    // With the clock taken from the computer there is no date to type, so the field is hidden.
    EXPECT_FALSE(w->meDataC->isVisible());
    w->TB_Exit->click();
    EXPECT_EQ(folder.read(DgfDeviceSettingsRel).count("\r\n"), 9);
    // Closing in device mode must not create or change the settings of the customer-base mode.
    EXPECT_FALSE(folder.exists(DgfSettingsRel));
}

TEST_F(DgfWindow, TheWriteStartsOnlyWithEveryRequiredFieldFilled)
{
    writeSettings(baseSettings());
    auto w = open();
    // One required field is emptied; the settings file has filled the others.
    w->leQtrn->clear();
    w->TB_WrPP_DGF->click();
    // The question comes first and the check follows the answer, so an incomplete form gives two
    // boxes and starts nothing.
    ASSERT_EQ(msgs.boxes.size(), 2u);
    EXPECT_EQ(msgs.boxes[0].text, "Данные DGF записать?");
    EXPECT_EQ(msgs.boxes[1].text, "Ошибка данных: \"Перех. расход газа\"");
    EXPECT_TRUE(launched.isEmpty());

    msgs.boxes.clear();
    // The field is filled again after this, so the answer No is what stops the start.
    msgs.answer = MsgResult::No;
    w->leQtrn->setText("0.6");
    w->TB_WrPP_DGF->click();
    EXPECT_TRUE(launched.isEmpty());

    // A blank contract hour keeps its ":" and passes.
    msgs.answer = MsgResult::Yes;
    w->meContTm->clear();
    // The current grid row is the customer to be written; its cells are copied into DgfInput().row
    // when the write starts.
    w->SG_PP->setCurrentCell(1, 0);
    w->TB_WrPP_DGF->click();
    EXPECT_EQ(launched, QStringList{"ShowWrAutoDGF"});
    EXPECT_EQ(DgfInput().row.value(1), "1234567891");
    // The address of step 3 is built from that row. Its flat is "0", so no flat part follows.
    EXPECT_EQ(DgfStepValue(DgfInput(), 3), "ул.Хрещатик д.3");
    w->TB_Exit->click();
}

TEST_F(DgfWindow, TheModemStopCountdownShowsWhileTheWindowIsOpen)
{
    writeSettings(baseSettings());
    auto w = open();
    EXPECT_FALSE(w->lStopMod->isVisible());
    StartModemStopCountdown(3);
    ModemStopTick();
    EXPECT_TRUE(w->lStopMod->isVisible());
    // A tick counts down before it shows, so a start at 3 appears first as 2.
    EXPECT_EQ(w->lStopMod->text(), "время отключения модема: 2");
    ModemStopTick();
    ModemStopTick();
    ModemStopTick();
    // Four ticks have passed for a count of three; the label has to be gone and must not run on
    // into negative numbers.
    EXPECT_FALSE(w->lStopMod->isVisible());
    w->TB_Exit->click();
    // The window is destroyed and not just closed, so the tick must not reach for its label.
    w.reset();
    StartModemStopCountdown(3);
    ModemStopTick();   // no window: nothing to show it on
}

TEST_F(DgfWindow, TheListReportsTheWrittenValuesWhenItCloses)
{
    FixedClock clock("05.03.2026 14:07:00");
    CorrWin().setText("LabeledEdit12", "0012");
    CorrWin().setText("LabeledEdit29", "ТОВ Газ");
    CorrWin().setText("MaskEdit1", "05.03.2026");
    CorrWin().setText("MaskEdit2", "14:05");
    DeviceLists().Rows = {"DGF        №004321  ТОВ Газ"};
    DeviceLists().Index = 0;
    // Failed counts steps from 1 and the table counts rows from 0, so step 5 is the red row 4.
    Dgf().Failed[5] = true;
    TfListParDGF w;
    w.tInit->stop();
    w.tInitTimer();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Записанные параметры");
    // The device line is shown without the customer name that follows the number in the chosen
    // row.
    EXPECT_EQ(w.lInfWrDGF->text(), "DGF        №004321  ");
    // Right after the program's start the captions are the communal ones.
    EXPECT_EQ(w.sgWinListParDGF->item(0, 0)->text(), "Код предприятия");
    EXPECT_EQ(w.sgWinListParDGF->item(1, 1)->text(), "ТОВ Газ");
    EXPECT_EQ(w.sgWinListParDGF->item(4, 1)->foreground().color(), QColor(Qt::red));
    // Closing is what writes the report, and Escape counts as closing.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    const QString name = "DGF_CSV/Report/BYT_0012_004321_050320261407.txt";
    EXPECT_EQ(w.reportPath(), folder.path(name));
    const QByteArray report = folder.read(name);
    // The heading and the sixteen list rows.
    EXPECT_EQ(report.count("\r\n"), 17);
    EXPECT_TRUE(report.startsWith(ToCp1251("ДГФ №004321\r\nКод предприятия     0012\r\n")));
    EXPECT_TRUE(report.contains(ToCp1251("Дата/Время          05.03.2026 14:05\r\n")));
    // TearDown of this fixture does not clear the device lists, so the test removes its own row.
    DeviceLists() = {};
}

TEST_F(DgfWindow, WindowsFitTheSmallScreenInEveryLanguage)
{
    writeSettings(baseSettings());
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        // Languages count from 1 and the table of codes from 0.
        const QString code = QString::fromLatin1(LangCodes.at(std::size_t(lang - 1)));
        // The two modes show different panels, so both layouts are measured.
        for (bool device : {false, true}) {
            RsNC().DgfFromDevice = device;
            auto w = open();
            SaveShot(w.get(), QStringLiteral("dgf-group-%1-%2").arg(device ? "device" : "base", code));
            // The problems are joined into one text, so a failure names them; an empty text means
            // that the window fits.
            EXPECT_EQ(FitProblems(w.get()).join(u'\n').toStdString(), "") << code.toStdString();
            w->TB_Exit->click();
        }
        TfWrAutoDGF a;
        // Stopping tInit keeps the automatic write from starting. Captions are then set directly,
        // as they are all that the layout needs.
        a.tInit->stop();
        a.setCaptions();
        a.show();
        SaveShot(&a, "dgf-auto-" + code);
        EXPECT_EQ(FitProblems(&a).join(u'\n').toStdString(), "") << code.toStdString();
        a.reject();

        TfListParDGF l;
        l.tInit->stop();
        l.tInitTimer();
        l.show();
        SaveShot(&l, "dgf-list-" + code);
        EXPECT_EQ(FitProblems(&l).join(u'\n').toStdString(), "") << code.toStdString();
        l.hide();
    }
    RsNC() = {};
    // The language is a program-wide setting that this fixture's own TearDown does not restore.
    St().LanguageIndex = 2;
}

} // namespace
