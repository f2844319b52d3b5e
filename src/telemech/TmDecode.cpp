/*
 * Decodes the parameter page of a telemechanics unit into three places: the sensor configuration,
 * the corrector window's fields and the sheet grids. DecodeTmParamPage goes through the page in
 * numbered steps, and their order matters: limits, calibration and the two sensor strings must be
 * in place before DecodeTmSensors builds the grids from them. ClearTmMeasureGrids follows, because
 * it copies names out of those grids. The sheet is told of the change at the end.
 */
#include "telemech/TmDecode.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFields.h"
#include "newcorr/Passport.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"
#include "shell/TextTables.h"
#include "telemech/TmSheet.h"
#include "telemech/TmSheetTexts.h"
#include "telemech/TmTables.h"
#include "telemech/TmView.h"

#include <algorithm>
#include <functional>

namespace {

QString s(const char* name) { return QString::fromLatin1(name); }
CorrView& win() { return CorrWin(); }
QString text(const char* name) { return CorrWin().text(s(name)); }
void setText(const char* name, const QString& t) { CorrWin().setText(s(name), t); }

// Edition 8 with the model flag set is the eight-sensor variant, which has its own analog grid
// with pre-thresholds and a scale grid.
bool tmas() { return St().Edition == 8 && St().TmModel; }

const QByteArray& page() { return Nc().ParPage; }
std::uint8_t settingByte(int k)
{
    // Setting byte k lies at page offset 15 + k, so byte 11 is read from offset 26. A page too
    // short to hold it gives 0 instead of a read past the end.
    const int at = 15 + k;
    return at < page().size() ? std::uint8_t(page().at(at)) : 0;
}
float pageSingle(int at) { return FiniteOrZeroSingle(BytesToSingle(page(), at)); }
// A value as the window shows it and read back, so the state holds what is shown.
float throughText(float v, int width, int decimals) { return float(TextToDouble(FormatReal(v, width, decimals))); }

// Pads on the right with "0" so that the fixed positions up to 31 can be read from a short or
// empty string.
QString padded32(const QString& t) { return t.size() >= 32 ? t : t + QString(32 - t.size(), u'0'); }

QString limitText(float v) { return FormatReal(v, 9, 4); }

void clearGridRowsToDitto(TmGrid& g) { g.fillData(DittoMark); }

using Kinds = std::array<std::uint8_t, TmSensorConfig::Sensors + 1>;

// A sensor grid: the ditto mark throughout, then the rows of the counted
// sensors that hold one, their cells from column 1 as `cells` gives them.
void fillSensorGrid(TmGrid& g, int count, const Kinds& kinds, const std::function<QStringList(std::size_t n)>& cells)
{
    // The marks go in first, so a slot without a sensor, or one beyond the count, keeps them.
    clearGridRowsToDitto(g);
    // Bounded by the sensor count, the grid and the kinds array, whichever ends first. Row 0 holds
    // the titles, so sensor n sits in row n.
    for (int n = 1; n <= count && n < g.rowCount() && n < int(kinds.size()); ++n) {
        if (kinds[std::size_t(n)] == 0)
            continue;
        const QStringList row = cells(std::size_t(n));
        for (int col = 1; col <= row.size(); ++col)
            g.setCell(n, col, row[col - 1]);
    }
}

// Code letter, kind name, action name, min and max of analog sensor n.
QStringList analogCells(std::size_t n)
{
    // The limits come from the configuration, so they must be decoded before a grid is filled.
    const TmSensorConfig& c = TmConfig();
    const int kind = c.TmSensorKinds[n];
    return {QString(TmAnalogLetter(kind)), TmKindName(TmAnalogKindNames, kind),
            TmKindName(TmAlarmActionNames, c.TmSensorActions[n]),
            limitText(c.TmMinLimits[n]), limitText(c.TmMaxLimits[n])};
}

} // namespace

// Zeros before the last configured position count as slots: "12030000" gives 4, although its third
// character is "0". An empty string gives 0.
std::uint8_t TmSensorCount(const QString& text)
{
    // A string shorter than 8 counts as padded with "0".
    const QString head = text.left(8);
    int n = int(head.size());
    while (n > 0 && head.at(n - 1) == u'0')
        --n;
    return std::uint8_t(n);
}

void FillTmasGrid()
{
    const TmSensorConfig& c = TmConfig();
    SetTmasGridHeaders();
    // Five common cells, two pre-thresholds and the channel fill columns 1 to 8.
    fillSensorGrid(TmWin().sgWin_An_TS, c.TmAnalogCount, c.TmSensorKinds, [&c](std::size_t n) {
        return analogCells(n) << limitText(c.TmPreMinLimits[n]) << limitText(c.TmPreMaxLimits[n])
                              << QString(c.TmSensorChannels[n]);
    });
}

void ShowTmasScaleGrid()
{
    const TmSensorConfig& c = TmConfig();
    TmGrid& g = TmWin().sgMassh_Koef;
    clearGridRowsToDitto(g);
    // The pairs go to the sensors in turn, skipping the slots without one.
    int filled = 0;
    for (int n = 1; n < g.rowCount() && n <= c.TmAnalogCount; ++n) {
        if (c.TmSensorKinds[std::size_t(n)] == 0)
            continue;
        // filled counts sensors, n counts slots. With slots 1 and 3 in use and 2 empty, row 3
        // takes pair 2, not pair 3.
        ++filled;
        g.setCell(n, 1, FormatReal(c.TmScaleK[std::size_t(filled)], 9, 5));
        g.setCell(n, 2, FormatReal(c.TmScaleB[std::size_t(filled)], 9, 5));
    }
}

// Both strings share one layout: kinds from position 0, actions from position 16 and, for edition
// 8, channels from position 8. Kinds and count are stored before the matching grid is filled,
// because fillSensorGrid works from them.
void DecodeTmSensors()
{
    TmSensorConfig& c = TmConfig();
    TmSheet& sheet = TmWin();
    const std::uint8_t edition = St().Edition;
    const bool e8 = edition == 8;
    // With 16 sensors the kinds take positions 0..15. With 8 they end at 7, which leaves 8..15
    // free for the channels.
    const int sensors = e8 ? 8 : 16;
    c.TmAnalogCount = 0;
    c.TmDiscreteCount = 0;
    // The strings are copied to the sheet's own fields, which the sensor dialog reads later.
    setText("lDis_Sens", text("LabeledEdit12"));
    setText("lAn_Sens", text("ComboBox2"));
    // Sensor 16 has its action at index 31, which is why 32 characters are needed.
    const QString analog = padded32(text("lAn_Sens"));
    const QString discrete = padded32(text("lDis_Sens"));

    for (int n = 1; n <= sensors; ++n) {
        c.TmSensorKinds[std::size_t(n)] = std::uint8_t(TmAnalogKindOf(analog.at(n - 1)));
        // For sensor 3 the kind is at index 2, the channel at 10 and the action at 18.
        c.TmSensorActions[std::size_t(n)] = std::uint8_t(TmAlarmActionOf(analog.at(16 + n - 1)));
        if (e8)
            c.TmSensorChannels[std::size_t(n)] = analog.at(8 + n - 1);
    }
    c.TmAnalogCount = TmSensorCount(analog);

    if (!tmas()) {
        fillSensorGrid(sheet.sgWin_An, c.TmAnalogCount, c.TmSensorKinds, [&c, e8](std::size_t n) {
            return analogCells(n) << (e8 ? QString(c.TmSensorChannels[n]) : QString());
        });
    } else {
        FillTmasGrid();
        ShowTmasScaleGrid();
    }

    // Calibration pairs go by slot number, unlike the scale pairs, so row n shows pair n.
    if (e8)
        fillSensorGrid(sheet.sgCal, std::min<int>(c.TmAnalogCount, 8), c.TmSensorKinds, [&c](std::size_t n) {
            return QStringList{FormatReal(c.TmCalK[n], 9, 5), FormatReal(c.TmCalB[n], 9, 5)};
        });

    for (int n = 1; n <= sensors; ++n) {
        c.TmSensorKinds2[std::size_t(n)] = std::uint8_t(TmDiscreteKindOf(discrete.at(n - 1)));
        c.TmDiscreteActions[std::size_t(n)] = std::uint8_t(TmAlarmActionOf(discrete.at(16 + n - 1)));
        if (e8)
            c.TmDiscreteChannels[std::size_t(n)] = discrete.at(8 + n - 1);
    }
    c.TmDiscreteCount = TmSensorCount(discrete);

    // Other editions carry no channel in the string, so that cell is left blank.
    fillSensorGrid(sheet.sgWin_Di, c.TmDiscreteCount, c.TmSensorKinds2, [&c, e8](std::size_t n) {
        const int kind = c.TmSensorKinds2[n];
        return QStringList{QString(TmDiscreteLetter(kind)), TmKindName(TmPageDiscreteNames(), kind),
                           TmKindName(TmAlarmActionNames, c.TmDiscreteActions[n]),
                           e8 ? QString(c.TmDiscreteChannels[n]) : QString()};
    });
}

void ClearTmMeasureGrids()
{
    TmSheet& sheet = TmWin();
    for (int r = 1; r < sheet.sgParMetTM.rowCount(); ++r)
        sheet.sgParMetTM.setCell(r, 2, DittoMark);
    // Column 2 of the analog grid is the kind name. The grid must therefore be filled already, or
    // old names would be copied.
    const TmGrid& names = St().TmModel ? sheet.sgWin_An_TS : sheet.sgWin_An;
    for (int r = 1; r < sheet.sgWin_An.rowCount(); ++r) {
        sheet.sgMetSens_TM.setCell(r, 2, DittoMark);
        sheet.sgMetSens_TM.setCell(r, 1, names.cell(r, 2));
    }
    sheet.changed();
}

// Needs a page already in Nc().ParPage and the edition and model flag set, because the offsets
// depend on them.
void DecodeTmParamPage()
{
    ProgramState& st = St();
    TmSensorConfig& c = TmConfig();
    const std::uint8_t edition = st.Edition;
    const bool e8 = edition == 8;

    // 1, 2: recording deltas and pre-thresholds of the unit.
    if (e8) {
        const int sensors = st.TmModel ? 8 : 6;
        for (int n = 1; n <= sensors; ++n) {
            // Both layouts end at the same place: sensor 8 of the longer one and sensor 6 of the
            // shorter one are read from offset 176. With six sensors, texts 7 and 8 are not
            // touched here.
            const int at = st.TmModel ? 148 + 4 * (n - 1) : 156 + 4 * (n - 1);
            c.TmDeltaTexts[std::size_t(n)] = FormatReal(pageSingle(at), 9, 4).left(15);
        }
        if (st.TmModel)
            for (int n = 1; n <= 8; ++n) {
                // Min and max alternate, 8 bytes per sensor: sensor 2 has its pair at 292 and 296.
                c.TmPreMinLimits[std::size_t(n)] = pageSingle(284 + 8 * (n - 1));
                c.TmPreMaxLimits[std::size_t(n)] = pageSingle(288 + 8 * (n - 1));
            }
    }

    // 3: the setting bytes.
    LoadSettingBytes();

    // 4: switch slots, then the switches (the pressure unit among them).
    PutParRowByte(2, 1, settingByte(11));
    PutParRowByte(6, 2, settingByte(12));
    PutParRowByte(7, 3, settingByte(19));
    ShowSwitchParams();

    // 5, 6: calibration, scale and threshold pairs.
    if (e8) {
        for (int n = 1; n <= 8; ++n) {
            // Factor and offset alternate from offset 84, so sensor 2 is at 92 and 96 and the last
            // pair starts at 140, just before the deltas at 148.
            c.TmCalK[std::size_t(n)] = throughText(pageSingle(84 + 8 * (n - 1)), 10, 7);
            c.TmCalB[std::size_t(n)] = throughText(pageSingle(88 + 8 * (n - 1)), 10, 7);
        }
        if (st.TmModel)
            for (int n = 1; n <= 5; ++n) {
                // Five pairs from offset 180; pair 5 is at 212 and 216.
                c.TmScaleK[std::size_t(n)] = throughText(pageSingle(180 + 8 * (n - 1)), 10, 7);
                c.TmScaleB[std::size_t(n)] = throughText(pageSingle(184 + 8 * (n - 1)), 10, 7);
            }
    }
    for (int n = 1; n <= 14; ++n) {
        // Even field numbers are minima and odd ones maxima: sensor 1 uses fields 52 and 53,
        // sensor 14 uses 78 and 79.
        c.TmMinLimits[std::size_t(n)] = float(TextToDouble(ReadPageField(52 + 2 * (n - 1), page())));
        c.TmMaxLimits[std::size_t(n)] = float(TextToDouble(ReadPageField(53 + 2 * (n - 1), page())));
    }

    // 7, 8: the parameter view.
    FillParamRowsFromPage(false);

    // 9: more switch slots.
    PutParRowByte(1, 1, settingByte(1));
    PutParRowByte(3, 2, settingByte(14));
    PutParRowByte(2, 3, settingByte(9));
    // Called after the three slots above have been set.
    ShowConstModeFlags();
    PutParRowByte(1, 4, settingByte(7));
    PutParRowByte(1, 3, settingByte(5));
    PutParRowByte(2, 4, settingByte(24));
    PutParRowByte(4, 2, settingByte(30));
    PutParRowByte(3, 1, settingByte(13));

    // 10, 11: passport texts; the joined texts.
    SetPassportParamRows();
    // ComboBox2 and LabeledEdit12 are the input of DecodeTmSensors, so they must be set before
    // step 15. The parameter rows they are joined from were filled in step 7.
    setText("ComboBox2", JoinedParRows(105));
    setText("LabeledEdit29", JoinedParRows(113));
    setText("LabeledEdit28", JoinedParRows(121));
    setText("LabeledEdit12", JoinedParRows(129));
    setText("leIdentDGF", JoinedParRows(129));

    // 12-14: clock, contract hour, archive mode, version.
    setText("meDataC_TM", text("MaskEdit1"));
    setText("meHour_TM", text("MaskEdit2"));
    // A contract hour of 9 is shown as "09", the time separator and "00".
    setText("MaskEdit3", PadLeft(u'0', QString::number(settingByte(5)), 2) + st.TimeSep + QStringLiteral("00"));
    setText("meContTm_TM", text("MaskEdit3"));
    setText("cbWinterSum_TM", text("ComboBox3"));
    if (e8) {
        win().setVisible(s("pOperArc"), true);
        setText("leSetCurArc", WriteIntervalText(settingByte(24)));
    }
    setText("StaticText2", st.Passport[PassportSlot::Software]);
    setText("lVersPO_TM", text("StaticText2"));

    // 15, 16: sensors; the recording deltas by the sensors just decoded.
    DecodeTmSensors();
    ClearTmMeasureGrids();
    if (e8)
        for (int n = 1; n <= 8; ++n) {
            // A sensor beyond the count shows "--". An empty slot within it is told apart by its
            // zero kind, which is passed to ValueOrDitto.
            const QString delta = n > c.TmAnalogCount
                                      ? QStringLiteral("--")
                                      : ValueOrDitto(c.TmSensorKinds[std::size_t(n)] != 0, c.TmDeltaTexts[std::size_t(n)]);
            setText(TmCurSensFields[std::size_t(n - 1)], delta);
        }

    // 17: the household meter panel.
    if (edition == 5) {
        setText("leQmaxW", ParRowString(58));
        setText("leQminW", ParRowString(60));
        setText("leMeterW", MilliToDecimalText(StrToInt64Def0(ParRowString(97))));
        setText("leQtrnW", ParRowString(59));
        // Formatted with two decimals in a width of 7, then stripped of the padding.
        setText("leKimpW", StripSpaces(FormatReal(TextToDouble(ParRowString(57)), 7, 2)));
        setText("leQtrsW", ParRowString(61));
        setText("leNumMeterW", PadLeft(u'0', ParRowString(100), 7));
    }

    // 18: the unit's texts; the EIC in its three parts.
    setText("lNameCorrTM", text("StaticText1"));
    setText("lOrg_TM", text("LabeledEdit29"));
    setText("lAdr_TM", text("LabeledEdit28"));
    const QString eic = text("leEIC");
    setText("lEIC_TM", eic);
    // Three parts of ten characters with one separator after the first and second, so they start
    // at 0, 11 and 22. A shorter text gives short or empty parts, as mid() does not fail past the
    // end.
    setText("lCodW_Ed", eic.mid(0, 10));
    setText("lPersAcc", eic.mid(11, 10));
    setText("lNameMet", eic.mid(22, 10));

    // 19: the meter output of the water meter.
    if (edition == 5) {
        // The same setting byte went to slot (7, 3) in step 4; here it also supplies the divider
        // and the output kind.
        const std::uint8_t divider = settingByte(19);
        PutParRowByte(6, 3, divider);
        setText("leDel", QString::number(divider));
        setText("cbTypeM_W", MeterOutputKindText(divider));
    }
    // Comes last, so the sheet is announced as changed once its fields and grids are filled.
    TmWin().changed();
}
