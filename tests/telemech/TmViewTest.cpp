// The display helpers of the telemechanics sheet: the panels edition 8 shows
// for a device's sensors, the valve check, the meter output text, the
// family layout and the link option of edition 8.

#include "TmFixture.h"

#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "common/StrUtil.h"
#include "link/InRS232.h"
#include "newcorr/PageFields.h"
#include "shell/LinkSettings.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"
#include "telemech/TmSheet.h"
#include "telemech/TmView.h"

#include <QCheckBox>
#include <memory>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
// The visible state of a field is optional, and design is the answer for a field whose state was
// not set. Expecting false with design true, or true with design false, therefore proves that the
// code under test really set the field.
bool shown(const char* name, bool design = true) { return CorrWin().isVisible(QString::fromLatin1(name), design); }

class TmViewTest : public TmTest {
protected:
    // A page-file device of edition 8 shown with these sensor strings.
    void showDevice(const char* analog, const char* discrete, bool tmas = false)
    {
        // Edition, model and both sensor strings must be in place before the hook runs, because
        // the view is worked out from them in that one call.
        St().Edition = 8;
        St().TmModel = tmas;
        St().ModelName = Tx(DeviceKindTexts, tmas ? DeviceKindRow::SornTmas : DeviceKindRow::SornTm);
        CorrWin().setText("lAn_Sens", QString::fromLatin1(analog));
        CorrWin().setText("lDis_Sens", QString::fromLatin1(discrete));
        // A failed ASSERT here leaves only this helper. The calling test goes on, so its own
        // checks may then fail as a consequence.
        ASSERT_TRUE(CorrHook().telemechanicsView);
        CorrHook().telemechanicsView();
    }
};

// Each row gives the parts one analogue string calls for. N opens the volume panel with channel 2
// alone and brings no erase button, while AEF00000 brings the zero reset without any volume panel.
// A string shorter than eight characters turns everything off, even though WMD holds letters that
// count in a full string.
TEST_F(TmViewTest, PanelsFollowTheAnalogLetters)
{
    const struct {
        const char* analog;
        bool volumes, volume1, volume2, zero, erase, valve;
    } cases[] = {
        {"W0M0D000", true, true, false, true, true, true},
        {"N0000000", true, false, true, false, false, false},
        {"AEF00000", false, false, false, true, false, false},
        {"WMD", false, false, false, false, false, false},   // shorter than 8: no flag at all
        {"00000000", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        showDevice(c.analog, "A0000000");
        EXPECT_EQ(shown("pV"), c.volumes) << c.analog;
        // The channel fields are compared only while their panel is shown; in the other rows
        // volume1 and volume2 are not checked.
        if (c.volumes) {
            EXPECT_EQ(shown("leVh_1"), c.volume1) << c.analog;
            EXPECT_EQ(shown("leVsum_2"), c.volume2) << c.analog;
        }
        EXPECT_EQ(shown("bZeroErP"), c.zero) << c.analog;
        EXPECT_EQ(shown("lZeroErP"), c.zero) << c.analog;
        EXPECT_EQ(shown("bEraseAllV"), c.erase) << c.analog;
        EXPECT_EQ(shown("pNo_Klapan"), c.valve) << c.analog;
    }
}

TEST_F(TmViewTest, DiscreteGridOnlyForAConfiguredSensor)
{
    // A letter in the last of the eight places is enough, but a lone S is too short to count as a
    // configuration, as with the analogue string.
    const struct {
        const char* discrete;
        bool grid;
    } cases[] = {{"00000000", false}, {"0000000S", true}, {"S", false}, {"A0000000", true}};
    for (const auto& c : cases) {
        showDevice("A0000000", c.discrete);
        EXPECT_EQ(TmWin().sgWin_Di.visible, c.grid) << c.discrete;
    }
}

TEST_F(TmViewTest, TheEightSensorModelShowsItsOwnGridsAndTwoMoreDeltas)
{
    // Both models run over the same sheet, so the second pass also proves that the six-sensor grid
    // is hidden again and not just that the other one appears.
    for (bool tmas : {false, true}) {
        showDevice("A0000000", "00000000", tmas);
        const TmSheet& s = TmWin();
        EXPECT_EQ(s.sgWin_An_TS.visible, tmas);
        EXPECT_EQ(s.sgWin_An.visible, !tmas);
        EXPECT_EQ(shown("pMassh_Koef"), tmas);
        EXPECT_EQ(shown("leCurSens8"), tmas);
        // The sheet counts its heading as a row: 1 + 8 = 9 for the eight-sensor model and 1 + 6 =
        // 7 otherwise. The six-sensor grid is resized as well, although the larger model hides it.
        EXPECT_EQ(s.sgWin_An.rowCount(), tmas ? 9 : 7);
        EXPECT_EQ(s.sgMetSens_TM.rowCount(), tmas ? 9 : 7);
        EXPECT_TRUE(shown("bMeasur"));
        EXPECT_EQ(s.sgParMetTM.cell(1, 1), U("Напряжение батареи"));
        EXPECT_EQ(s.sgParMetTM.cell(7, 1), U("Регистр предыдущего состояния"));
        EXPECT_EQ(s.sgParMetTM.cell(3, 2), DittoMark);
    }
}

TEST_F(TmViewTest, OutsideEditionEightTheViewIsLeftAlone)
{
    // The view is set up directly here, since showDevice would force edition 8. Testing has_value
    // tells a field left alone from one that was set to hidden.
    St().Edition = 5;
    CorrWin().setText("lAn_Sens", "W0M00000");
    SetupTmView();
    EXPECT_FALSE(CorrWin().field("pV").visible.has_value());
    EXPECT_FALSE(CorrWin().field("pNo_Klapan").visible.has_value());
}

// The check looks for the letters in the whole string, not just in the leading kind letters, and
// needs no minimum length. A box appears only when neither letter is found, so the return value
// and the message go together.
TEST_F(TmViewTest, ValveCheckFindsSOrRAnywhereInTheDiscreteString)
{
    const struct {
        const char* discrete;
        bool valve;
    } cases[] = {
        {"00000000000000000000R000", true},   // in the action-digit part
        {"S0000000", true},
        {"ABC00000", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The recorder keeps boxes from earlier rows, so it is emptied before each check.
        msgs.boxes.clear();
        CorrWin().setText("lDis_Sens", QString::fromLatin1(c.discrete));
        EXPECT_EQ(CheckValveConfigured(), c.valve) << c.discrete;
        EXPECT_EQ(msgs.texts(), c.valve ? QStringList() : QStringList{U("в конфигурации нет клапана!")}) << c.discrete;
    }
    St().LanguageIndex = 3;
    CorrWin().setText("lDis_Sens", "A");
    msgs.boxes.clear();
    CheckValveConfigured();
    EXPECT_EQ(msgs.texts(), QStringList{"there is no valve in the configuration!"});
}

// Divider 0 gives the НЧ prefix, 4 and 12 give ВЧ, and the number itself follows. The prefix stays
// Cyrillic in English, and the Russian text has no space before the number.
TEST_F(TmViewTest, MeterOutputTextByDividerInEachLanguage)
{
    const struct {
        int lang;
        std::uint8_t divider;
        const char* text;
    } cases[] = {
        {2, 0, "НЧ дел.0"}, {2, 4, "ВЧ дел.4"}, {1, 0, "НЧ діл. 0"}, {3, 12, "ВЧ div. 12"},
    };
    for (const auto& c : cases) {
        St().LanguageIndex = std::uint8_t(c.lang);
        EXPECT_EQ(MeterOutputDividerText(c.divider), U(c.text)) << c.text;
    }
}

TEST_F(TmViewTest, TheCorrectorCommandLaysTheWindowOutForTheFamily)
{
    const struct {
        std::uint8_t edition;
        const char* client;
        const char* title;
        bool meterPanel;
    } cases[] = {
        {4, "ГРП", "СОРН-ТСГ", false}, {5, "ВОДА", "ДГФ-W", true}, {8, "TM/Д", "СОРН-TM/ДТ", false},
    };
    for (const auto& c : cases) {
        // Without this, fields set for the previous family could satisfy the checks for the next
        // one.
        CorrWin().clear();
        St().Edition = c.edition;
        ASSERT_TRUE(CorrHook().telemechanicsLayout);
        CorrHook().telemechanicsLayout(c.edition);
        EXPECT_EQ(CorrWin().caption("LabeledEdit29"), U(c.client));
        EXPECT_EQ(CorrWin().text("Label50"), U(c.title));
        EXPECT_EQ(CorrWin().text("Label1"), U("Номер"));
        EXPECT_EQ(CorrWin().caption("leIdentDGF"), U("Дискр.дат."));
        EXPECT_TRUE(shown("TabN_TM", false));
        EXPECT_FALSE(shown("leIdentDGF"));
        EXPECT_FALSE(shown("TabbedNotebook1"));
        EXPECT_FALSE(shown("N25"));
        EXPECT_EQ(shown("pParMeterW"), c.meterPanel);
        EXPECT_EQ(TmWin().sgWin_Di.row(0), (QStringList{"N", U("Код"), U("Тип датчика"), "Err", U("канал")}));
        EXPECT_EQ(TmWin().sgCal.cell(8, 0), "S8");
    }
    // These lines read what the last pass of the loop left behind, so the edition 8 row has to
    // stay last in the table.
    EXPECT_FALSE(shown("leVh_1"));   // edition 8 starts with both volume channels hidden
    EXPECT_FALSE(shown("leVd_2"));
    CorrWin().clear();
    // The window was just cleared and design is false, so a true answer can only come from the
    // layout for edition 9 showing the field.
    CorrHook().telemechanicsLayout(9);
    EXPECT_TRUE(shown("leIdentDGF", false));
}

class TmLinkOptionTest : public TmTest {
protected:
    void TearDown() override
    {
        // The form goes before the settings are reset, so no open window is left over settings
        // that change beneath it.
        form.reset();
        ResetLinkSettings();
        TmTest::TearDown();
    }
    std::unique_ptr<TInRS232> form;
};

TEST_F(TmLinkOptionTest, LoadingInEditionEightShowsTheModemStopBoxAndDropsTheModemBox)
{
    // Edition 3 is the control: there the tick has to survive loading, which proves that the file
    // really held it and that edition 8 is what drops it.
    for (std::uint8_t edition : {8, 3}) {
        // A settings file with the modem box ticked, written where the option does not apply.
        St().Edition = 3;
        ResetLinkSettings();
        LinkCfg().cbModem_MB = true;
        // Saving happens while edition 3 is still set, and only then does the edition change.
        // Saved in edition 8, the file might not carry the tick at all.
        SaveSettings(false);
        St().Edition = edition;
        form = std::make_unique<TInRS232>();
        // isVisible is true only for a widget whose window is shown, so the form must be up before
        // the checks. It is also open before the load, which has to bring the new values into it.
        form->show();
        ASSERT_TRUE(LoadSettings());
        EXPECT_EQ(LinkCfg().cbModem_MB, edition != 8) << int(edition);
        EXPECT_EQ(form->cbModem_MB->isChecked(), edition != 8) << int(edition);
        EXPECT_EQ(form->cbModem_MB->isVisible(), edition != 8) << int(edition);
        if (edition == 8) {
            EXPECT_TRUE(form->chStopMod->isVisible());
        }
        form.reset();
    }
}

} // namespace
