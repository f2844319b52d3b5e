/*
 * Fits the corrector window to the sensors the device reports. SetupTmView() reads the analog and
 * discrete letter strings from the window's own labels, so these must be filled before it runs.
 * ScanAnalogLetters() turns the analog string into the shared TmFlags(), and the grids, volume
 * fields and command buttons are then shown or hidden from those flags, the discrete string and
 * the model name. CheckValveConfigured() reads the same discrete label again later, when a valve
 * command asks for it.
 */
#include "telemech/TmView.h"

#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "common/StrUtil.h"
#include "link/InRS232.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"
#include "telemech/TmDecode.h"
#include "telemech/TmSheet.h"
#include "telemech/TmSheetTexts.h"

#include <QCheckBox>

namespace {

QString s(const char* name) { return QString::fromLatin1(name); }

void showFields(const std::array<const char*, 3>& names, bool visible)
{
    for (const char* n : names)
        CorrWin().setVisible(s(n), visible);
}

void showAll(std::initializer_list<const char*> names, bool visible)
{
    for (const char* n : names)
        CorrWin().setVisible(s(n), visible);
}

bool tmasModelName()
{
    // Both sides are trimmed, so padding does not matter, but the match still needs ModelName to
    // hold the text that Tx() gives for the current interface language.
    return St().ModelName.trimmed() == Tx(DeviceKindTexts, DeviceKindRow::SornTmas).trimmed();
}

} // namespace

QStringList TmasGridTitles()
{
    using R = TmRow;
    return TmTexts({R::HdrN, R::HdrCode, R::HdrSensorType, R::HdrErr, R::HdrThrMin, R::HdrThrMax, R::HdrPreMin,
                    R::HdrPreMax, R::HdrChannel});
}

void SetTmasGridHeaders()
{
    TmGrid& g = TmWin().sgWin_An_TS;
    g.setHeaders(TmasGridTitles());
    g.numberRows();
}

void ScanAnalogLetters(const QString& text)
{
    // The flags are reset before the length test, so a short string cannot leave those of an
    // earlier device standing. For example, "WM00D000" sets the valve, volume 1 and gauge pressure
    // flags and leaves volume 2 clear.
    TmViewFlags& f = TmFlags();
    f = TmViewFlags{};
    if (text.size() < 8)
        return;
    for (int i = 0; i < 8; ++i) {
        const QChar c = text.at(i);
        f.TmHasValveSensor |= c == u'W';
        f.TmHasVolume1 |= c == u'M';
        f.TmHasVolume2 |= c == u'N';
        f.TmHasGaugePressure |= c == u'D' || c == u'E' || c == u'F';
    }
}

bool HasDiscreteSensor(const QString& text)
{
    if (text.size() < 8)
        return false;
    // Any character other than "0" counts as a sensor, even one that is no kind letter.
    for (int i = 0; i < 8; ++i)
        if (text.at(i) != u'0')
            return true;
    return false;
}

void ShowVolumeFields1(bool visible) { showFields(TmVolume1Fields, visible); }
void ShowVolumeFields2(bool visible) { showFields(TmVolume2Fields, visible); }

void SetupTmView()
{
    ProgramState& st = St();
    if (st.Edition != 8)
        return;
    TmSheet& sheet = TmWin();
    CorrView& v = CorrWin();

    // The header row plus eight sensors, or plus six.
    const int rows = st.TmModel ? 9 : 7;
    for (TmGrid* g : {&sheet.sgWin_An, &sheet.sgCal, &sheet.sgMetSens_TM}) {
        // The old count is taken before the resize: growing from 7 to 9 fills rows 7 and 8 with
        // ditto marks, while shrinking skips the loop. Column 0 is left to the numbering below.
        const int before = g->rowCount();
        g->setRowCount(rows);
        // Rows that come back show no sensor until the next decoding fills them.
        for (int r = before; r < rows; ++r)
            for (int c = 1; c < g->colCount(); ++c)
                g->setCell(r, c, DittoMark);
    }
    sheet.sgWin_An.numberRows();
    sheet.sgMetSens_TM.numberRows();
    for (int r = 1; r < rows; ++r)
        sheet.sgCal.setCell(r, 0, QStringLiteral("S") + QString::number(r));
    showAll({"leCurSens7", "leCurSens8"}, st.TmModel);

    showAll({"bMeasur", "bStopM", "bEraseSost", "pWinMet_AnSens"}, true);
    sheet.sgParMetTM.visible = true;
    using R = TmRow;
    const QStringList titles = TmTexts({R::MetBattery, R::MetIndicator, R::MetCpuTemp, R::MetExtSource,
                                        R::MetBatteryLife, R::MetCurState, R::MetPrevState});
    for (int r = 1; r <= titles.size(); ++r)
        sheet.sgParMetTM.setCell(r, 1, titles[r - 1]);
    ClearTmMeasureGrids();

    const QString analog = v.text(s("lAn_Sens"));
    const QString discrete = v.text(s("lDis_Sens"));
    ScanAnalogLetters(analog);
    const TmViewFlags& f = TmFlags();

    // The row count above follows TmModel, whereas the choice of grid follows the model name.
    const bool tmas = tmasModelName();
    sheet.sgWin_An_TS.visible = tmas;
    sheet.sgWin_An_TS_docked = tmas;
    sheet.sgWin_An.visible = !tmas;

    sheet.sgWin_Di.visible = HasDiscreteSensor(discrete);

    const bool volumes = f.TmHasVolume1 || f.TmHasVolume2;
    v.setVisible(s("pV"), volumes);
    // The counters are read only from here: the button goes with the fields it fills.
    v.setVisible(s("bRdCurV"), volumes);
    if (volumes) {
        // Both channels are hidden first, so a channel shown by an earlier layout does not stay
        // when its sensor is gone.
        ShowVolumeFields1(false);
        ShowVolumeFields2(false);
        if (f.TmHasVolume1)
            ShowVolumeFields1(true);
        if (f.TmHasVolume2)
            ShowVolumeFields2(true);
    }
    showAll({"lZeroErP", "bZeroErP"}, f.TmHasGaugePressure);
    showAll({"lEraseAllV", "bEraseAllV"}, f.TmHasVolume1);
    v.setVisible(s("pNo_Klapan"), f.TmHasValveSensor);
    v.setVisible(s("pMassh_Koef"), tmas);
    sheet.changed();
}

void SetupTmModemOptions()
{
    if (St().Edition != 8)
        return;
    LinkCfg().cbModem_MB = false;
    // The stored option above is cleared even when the link form does not exist; only the widgets
    // need the form.
    if (TInRS232* form = InRS232()) {
        form->cbModem_MB->setChecked(false);
        form->cbModem_MB->setVisible(false);
        form->chStopMod->setVisible(true);
    }
}

bool CheckValveConfigured()
{
    const QString discrete = CorrWin().text(s("lDis_Sens"));
    // The letters of discrete kinds 12 and 11. Unlike HasDiscreteSensor(), this accepts a string
    // of any length.
    if (discrete.contains(u'S') || discrete.contains(u'R'))
        return true;
    ErrorBox(CorrText(CorrWindowRow::MsgNoValve));
    return false;
}
