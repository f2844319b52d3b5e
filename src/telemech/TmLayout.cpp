/*
 * Dresses the telemechanics sheet and the corrector window for one device edition.
 * SetupTmFamilyLayout first gives the grids their headers, then shows, hides and captions the
 * shared corrector controls by edition, and last has setSheetCaptions fill in the texts in the
 * interface language. Controls are reached by name through CorrWin(), the grids directly through
 * TmWin(). Besides the edition it depends on St().TmModel, which must be set before the call.
 * Several branches touch a control for some editions only; for the others it stays as it was.
 */
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"
#include "telemech/TmDecode.h"
#include "telemech/TmSheet.h"
#include "telemech/TmSheetTexts.h"
#include "telemech/TmView.h"

namespace {

QString s(const char* name) { return QString::fromLatin1(name); }

void hideAll(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        CorrWin().setVisible(s(n), false);
}

void sensorRowHeaders(TmGrid& g)
{
    // Row 0 holds the headers, so the labels start at row 1, which reads "S1".
    for (int r = 1; r < g.rowCount(); ++r)
        g.setCell(r, 0, QStringLiteral("S") + QString::number(r));
}

QString kindText(int row) { return Tx(DeviceKindTexts, row); }

// The sheet's own captions in the interface language.
void setSheetCaptions()
{
    CorrView& v = CorrWin();
    using R = TmRow;
    // Pairs of control name and text row, so a new caption needs only a new entry here and no
    // further call.
    const struct {
        const char* field;
        R row;
    } captions[] = {
        {"lAn_Sens", R::LblAnalog}, {"lDis_Sens", R::LblDiscrete}, {"lOrg_TM", R::CapOrganisation},
        {"lVersPO_TM", R::CapSoftware}, {"lCodW_Ed", R::CapInputCode}, {"lPersAcc", R::CapPersonalAccount},
        {"meDataC_TM", R::CapDate}, {"meHour_TM", R::CapTime}, {"meContTm_TM", R::CapContractHour},
        {"cbWinterSum_TM", R::CapSummerTime}, {"leSetCurArc", R::CapOperArchive},
        {"leMeterW", R::CapMeterReading}, {"leKimpW", R::CapPulseFactor}, {"leNumMeterW", R::CapMeterNumber},
        {"leDel", R::CapDivider}, {"cbTypeM_W", R::CapMeterOutput},
    };
    for (const auto& c : captions)
        v.setCaption(s(c.field), TmText(c.row));
    v.setCaption(s("lNameCorrTM"), CorrText(CorrFieldRow::FldDeviceNumber));
    v.setCaption(s("lAdr_TM"), kindText(DeviceKindRow::Address));
    v.setCaption(s("lNameMet"), CorrText(CorrFieldRow::FldMeter));
    // The field names count from 0 and the captions from 1: the field at index 0 ends in "1".
    for (int n = 1; n <= 8; ++n)
        v.setCaption(s(TmCurSensFields[std::size_t(n - 1)]), TmText(R::CapDelta) + QString::number(n));
    for (int ch = 1; ch <= 2; ++ch) {
        // The names in each volume array must stand in the order hour, day, sum, because they are
        // paired by index with the rows below. The channel number closes the caption.
        const auto& fields = ch == 1 ? TmVolume1Fields : TmVolume2Fields;
        const R rows[] = {R::CapVolHour, R::CapVolDay, R::CapVolSum};
        for (int i = 0; i < 3; ++i)
            v.setCaption(s(fields[std::size_t(i)]), TmText(rows[i]) + QString::number(ch));
    }
    const struct {
        const char* field;
        R row;
    } texts[] = {
        {"bMeasur", R::BtnMeasure}, {"bStopM", R::BtnModemStop}, {"bEraseSost", R::BtnResetState},
        {"bZeroErP", R::BtnZeroP}, {"bEraseAllV", R::BtnEraseV}, {"lZeroErP", R::MetZeroReset},
        {"lEraseAllV", R::EraseAllVolumes}, {"lValve", R::CapValve}, {"bSostTap", R::BtnValveState},
        {"bUpTap_On", R::BtnValveOpen}, {"bUpTap_Off", R::BtnValveClose},
        {"bRdCurV", R::BtnReadVolumes}, {"bStopMod", R::BtnModemStop},
    };
    // These controls take their wording through setText, while the ones above take theirs through
    // setCaption; an entry moved between the two tables changes which call it gets.
    for (const auto& t : texts)
        v.setText(s(t.field), TmText(t.row));
    // The sheet shows what the device holds; it is changed through the sensor window.
    for (const char* f : TmUnitFields)
        v.setReadOnly(s(f), true);
    v.setText(s("pMassh_Koef"), TmText(R::CapScale));
}

} // namespace

void SetupTmFamilyLayout(std::uint8_t edition)
{
    TmSheet& sheet = TmWin();
    CorrView& v = CorrWin();
    using R = TmRow;
    // Editions 4, 5, 6 and 8 share the treatment of the labels and the identifier field below; the
    // finer differences are picked out by edition number.
    const bool family = edition == 8 || edition == 4 || edition == 5 || edition == 6;

    // Both coefficient grids carry the same K and B columns and take S1, S2 and so on as row
    // labels, unlike the grids below, which are numbered by numberRows.
    for (TmGrid* g : {&sheet.sgCal, &sheet.sgMassh_Koef}) {
        g->setHeaders(TmTexts({R::HdrN, R::HdrCalK, R::HdrCalB}));
        sensorRowHeaders(*g);
    }
    sheet.sgMetSens_TM.setHeaders(TmTexts({R::HdrN, R::HdrSensorType, R::HdrChangedValue}));
    sheet.sgMetSens_TM.numberRows();
    sheet.sgParMetTM.setHeaders(TmTexts({R::HdrN, R::HdrParamType, R::HdrChangedValue}));
    sheet.sgParMetTM.numberRows();
    // Edition 8 with TmModel set has its own analog headers, which SetTmasGridHeaders supplies.
    // The discrete grid keeps one set of headers for every edition.
    if (edition == 8 && St().TmModel) {
        SetTmasGridHeaders();
    } else {
        sheet.sgWin_An.setHeaders(
            TmTexts({R::HdrN, R::HdrCode, R::HdrSensorType, R::HdrErr, R::HdrMin, R::HdrMax, R::HdrChannel}));
        sheet.sgWin_An.numberRows();
    }
    sheet.sgWin_Di.setHeaders(TmTexts({R::HdrN, R::HdrCode, R::HdrSensorType, R::HdrErr, R::HdrChannel}));
    sheet.sgWin_Di.numberRows();

    // There is no else branch: for an edition outside the family, Label6 and ComboBox2 keep the
    // visibility they had before the call.
    if (family) {
        v.setText(s("Label6"), TmText(R::LblAnalog));
        v.setVisible(s("Label6"), false);
        v.setCaption(s("leIdentDGF"), TmText(R::LblDiscrete));
        v.setVisible(s("ComboBox2"), false);
    }
    v.setVisible(s("leEIC"), true);
    // Set in both directions, so the field comes back when a device outside the family follows one
    // of the family.
    v.setVisible(s("leIdentDGF"), !family);
    v.setVisible(s("TabN_TM"), true);
    v.setVisible(s("pDGF"), false);

    v.setText(s("newCorr"), kindText(DeviceKindRow::Poll));
    v.setText(s("Label1"), kindText(DeviceKindRow::Number));
    v.setCaption(s("LabeledEdit28"), kindText(DeviceKindRow::Address));
    // The second field's caption depends on the edition; any other edition leaves the caption
    // already there.
    switch (edition) {
    case 4: v.setCaption(s("LabeledEdit29"), kindText(DeviceKindRow::Grp)); break;
    case 8: v.setCaption(s("LabeledEdit29"), kindText(DeviceKindRow::TmD)); break;
    case 5: v.setCaption(s("LabeledEdit29"), kindText(DeviceKindRow::Water)); break;
    case 6: v.setCaption(s("LabeledEdit29"), kindText(DeviceKindRow::Sensor)); break;
    default: break;
    }

    v.setItems(s("ComboBox2"), {});
    v.setVisible(s("TabbedNotebook1"), false);
    // Edition 6 has no text of its own here, so Label50 is left unchanged for it.
    switch (edition) {
    case 4: v.setText(s("Label50"), kindText(DeviceKindRow::SornTsg)); break;
    case 8: v.setText(s("Label50"), kindText(DeviceKindRow::SornTmDt)); break;
    case 5: v.setText(s("Label50"), kindText(DeviceKindRow::DgfW)); break;
    default: break;
    }

    // No branch of this function shows any of these controls again.
    hideAll({"Label52", "StaticText22", "Label48", "Label7", "ProgressBar2", "Label8", "ProgressBar1", "Label5"});
    hideAll({"N16", "BD", "N2", "rdRS_232", "rdLPT", "N81", "N30", "N25"});
    // Edition 5 alone shows the water meter panel, and 4 and 8 hide it. Edition 6 does not touch
    // it.
    if (edition == 5)
        v.setVisible(s("pParMeterW"), true);
    else if (edition == 4 || edition == 8)
        v.setVisible(s("pParMeterW"), false);
    if (edition == 6)
        v.setVisible(s("lNameMet"), false);
    // Only the units of edition 8 keep recording deltas.
    for (const char* f : TmCurSensFields)
        v.setVisible(s(f), edition == 8);
    // The captions come after the visibility changes, and changed() is called last, once the grids
    // and the controls have their final state.
    setSheetCaptions();
    sheet.changed();
}
