/*
 * Builds the text tables of the corrector window and puts their texts on its components. Row lists
 * expand into flat arrays with three slots per row, and the CorrText overloads turn a row into a
 * position there. The assignment lists pair component names with rows, and SetCorrectCaptions
 * walks through them, sets the composed texts and page names itself, and finishes with the archive
 * grid headers. Texts are looked up during that call, so the window changes only when it is called
 * again.
 */
#include "classic/CorrTexts.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

// Each row must yield exactly three entries. The id is dropped, so position alone ties a text to
// its enum value: the row with value 2 takes entries 6, 7 and 8.
#define CORR_ROW_TEXT3(id, a, b, c) a, b, c,
// A row with a single text repeats it to fill its three slots. With one entry instead, all later
// rows would move up by two and the end of the array would be null pointers, without a compile
// error.
#define CORR_ROW_TEXT1(id, a) a, a, a,
const std::array<const char*, 3 * int(CorrWindowRow::Count)> CorrWindowTexts = {CORR_WINDOW_ROWS(CORR_ROW_TEXT3, CORR_ROW_TEXT1)};
const std::array<const char*, 3 * int(CorrCaptionRow::Count)> CorrCaptionTexts = {CORR_CAPTION_ROWS(CORR_ROW_TEXT3, CORR_ROW_TEXT1)};
const std::array<const char*, 3 * int(CorrFieldRow::Count)> CorrFieldTexts = {CORR_FIELD_ROWS(CORR_ROW_TEXT3, CORR_ROW_TEXT1)};
const std::array<const char*, 3 * int(CorrHintRow::Count)> CorrHintTexts = {CORR_HINT_ROWS(CORR_ROW_TEXT3, CORR_ROW_TEXT1)};
const std::array<const char*, 3 * int(CorrErrorRow::Count)> CorrErrorTexts = {CORR_ERROR_ROWS(CORR_ROW_TEXT3, CORR_ROW_TEXT1)};
const std::array<const char*, 3 * int(CorrRangeRow::Count)> CorrRangeTexts = {CORR_RANGE_ROWS(CORR_ROW_TEXT3, CORR_ROW_TEXT1)};
#undef CORR_ROW_TEXT3
#undef CORR_ROW_TEXT1

// The enum type of the row selects the table by overload, so equal numeric values of two enums
// cannot be confused. The index passed on is that of the row's first slot, for example 3 · 4 = 12
// for value 4.
QString CorrText(CorrWindowRow row) { return Tx(CorrWindowTexts, 3 * int(row)); }
QString CorrText(CorrCaptionRow row) { return Tx(CorrCaptionTexts, 3 * int(row)); }
QString CorrText(CorrFieldRow row) { return Tx(CorrFieldTexts, 3 * int(row)); }
QString CorrText(CorrHintRow row) { return Tx(CorrHintTexts, 3 * int(row)); }
QString CorrText(CorrErrorRow row) { return Tx(CorrErrorTexts, 3 * int(row)); }
QString CorrText(CorrRangeRow row) { return Tx(CorrRangeTexts, 3 * int(row)); }

namespace {

using W = CorrWindowRow;
using C = CorrCaptionRow;
using F = CorrFieldRow;
using H = CorrHintRow;

// Pairs a component name with a text row. Row is a template parameter so that a list holds rows of
// one enum only, and CorrText then finds the right table at compile time.
template <typename Row>
struct Assign {
    const char* component;
    Row row;
};

// The names are plain strings that the compiler cannot check against the window, so a component
// renamed there has to be renamed here too.
const Assign<W> kMenu[] = {
    {"N16", W::MnuFile}, {"N20", W::MnuOpenPrt}, {"fBD", W::MnuOpenYbd},
    {"fPrb", W::MnuOpenPrb}, {"N21", W::MnuSavePrt}, {"txt1", W::MnuSaveTxt},
    {"xls1", W::MnuSaveXls}, {"rdFilOld", W::MnuOpenOld}, {"wrFilOld", W::MnuSaveOld},
    {"N7", W::MnuViewDirs}, {"newCorr", W::MnuNewCorr}, {"BD", W::MnuDatabase},
    {"N14", W::MnuReport}, {"N2", W::MnuAddress}, {"N23", W::MnuAddrChoose},
    {"N24", W::MnuAddrEditor}, {"N17", W::MnuReadAll}, {"N26", W::MnuSelectiveRead},
    {"N18", W::MnuParams}, {"N3", W::MnuHourArc}, {"N4", W::MnuDayArc},
    {"N6", W::MnuMonthArc}, {"N8", W::MnuAlarmArc}, {"N10", W::MnuChangeArc},
    {"N11", W::MnuOperArc}, {"N12", W::MnuClock}, {"N22", W::MnuMeasure},
    {"N13", W::MnuReadAllSetup}, {"LPT_rdArc", W::MnuLptRead}, {"N111", W::MnuLptTest},
    {"N81", W::MnuQvu16}, {"K3001", W::MnuK300}, {"FZL", W::MnuFzl},
    {"N29", W::MnuModem}, {"N110", W::MnuModemConnect}, {"mTestM", W::MnuModemInit},
    {"N33", W::MnuPhoneEditor}, {"N15", W::MnuDebug}, {"RS2321", W::MnuDebugRs},
    {"RS2322", W::MnuRsInit}, {"N_WrProgParam", W::MnuWriteProgParams}, {"N1", W::MnuGapCheck},
    {"N30", W::MnuPassword}, {"N25", W::MnuHelp}, {"N27", W::MnuAlarmCodes},
    {"N28", W::MnuAbout}, {"N9", W::MnuManual}, {"EraseMod", W::MnuModemReset},
    {"N5", W::MnuExit},
};

// One row may serve several components: UnitKgfCm2 labels both RadioButton1 and RadioButton4, so a
// change to that text shows in both places.
const Assign<C> kCaptionTexts[] = {
    {"Label50", C::CapTitle}, {"Label48", C::CapParams}, {"Label5", C::CapRs232},
    {"Label7", C::CapSend}, {"Label8", C::CapReceive}, {"Label49", C::CapNoLink},
    {"Label47", C::CapArchives}, {"rdAlDay", C::ArcAlarmDay}, {"rbAlHour", C::ArcAlarmHour},
    {"rbAlAll", C::ArcAlarmBoth}, {"lAlarmDay", C::ArcAlarmDayCaption},
    {"lAlarmHour", C::ArcAlarmHourCaption}, {"bMeasur", C::BtnMeasure},
    {"bStopM", C::BtnModemStop}, {"bEraseSost", C::BtnResetState}, {"bRdCurV", C::BtnRead},
    {"bZeroErP", C::BtnZeroP}, {"bEraseAllV", C::BtnEraseV}, {"bSostTap", C::BtnValveState},
    {"bUpTap_On", C::BtnValveOpen}, {"bUpTap_Off", C::BtnValveClose},
    {"bStopMod", C::BtnModemStop}, {"lTimeVent", C::CapValveTimeout}, {"Button1", C::BtnPoll},
    {"SpeedButton_ContrFunc", C::BtnAlarmSignalCheck}, {"RadioButton1", C::UnitKgfCm2},
    {"RadioButton2", C::UnitCmWater}, {"RadioButton3", C::UnitMPa},
    {"RadioButton4", C::UnitKgfCm2}, {"RadioButton5", C::UnitMmHg}, {"RadioButton6", C::UnitMPa},
};

// These are kept apart from the list above because they go through setCaption. The text of a
// labelled edit is its content, as with LabeledEdit17, from which the contract day is read, so a
// label must not be written there.
const Assign<C> kCaptionLabels[] = {
    {"LabeledEdit29", C::CapEnterprise}, {"LabeledEdit28", C::CapBranch},
    {"leIdentDGF", C::CapAccount}, {"leEIC", C::CapEic},
};

const Assign<F> kFieldTexts[] = {
    {"Label6", F::FldMeter}, {"Label52", F::FldPmax}, {"Label_RS2", F::FldSpeed2},
    {"Label_Term2", F::FldTerminator2}, {"Label_Lang", F::FldMsgLanguage},
    {"Label55", F::FldNominalDiameter}, {"Label57", F::FldStdFlow}, {"Label56", F::FldFlowUnit},
    {"Label3", F::FldPulseFactor}, {"Label19", F::FldQminBelow}, {"Label_KgV", F::FldGasAccounting},
    {"Label_TypeGas", F::FldGasName}, {"Label4", F::FldMethod}, {"Label_IzmAlarm", F::FldAlarmSignal},
    {"lSens", F::FldSensors}, {"lFl_Pconst", F::FldPconst}, {"lFl_Tconst", F::FldTconst},
    {"lFl_Qconst", F::FldQconstSwitch}, {"lContr_dP", F::FldContrDp}, {"lKTS", F::FldKts},
    {"l_dP", F::FldDp}, {"lFl_dPconst", F::FldDpconstSwitch}, {"Label30", F::FldPressure},
    {"Label33", F::FldKcompr}, {"Label34", F::FldKcorr},
};

// Labels of edit fields, set as captions for the same reason as kCaptionLabels; moving an entry to
// kFieldTexts would overwrite the field's content with its label.
const Assign<F> kFieldLabels[] = {
    {"LabeledEdit14", F::FldPressInterval}, {"LabeledEdit20", F::FldPressMin},
    {"LabeledEdit21", F::FldPressMax}, {"LabeledEdit26", F::FldPressSubst},
    {"LabeledEdit15", F::FldErrorQminQtrn}, {"LabeledEdit_HvGc", F::FldHeatValue},
    {"LabeledEdit_EsH", F::FldEnergyHour}, {"LabeledEdit_EsD", F::FldEnergyDay},
    {"LabeledEdit_EsM", F::FldEnergyMonth}, {"LabeledEdit_EsAl", F::FldEnergyAll},
    {"LabeledEdit_OutMeter", F::FldMeterOutput}, {"eQconst", F::FldQconst},
    {"e_dPmin", F::FldDpMin}, {"e_dPmax", F::FldDpMax}, {"e_dP", F::FldDpConst},
    {"leDlt_dP", F::FldDpInterval},
};

const Assign<H> kHints[] = {
    {"ToolButton1", H::HintEnlarge}, {"ToolButton3", H::HintFirstRow},
    {"ToolButton5", H::HintLastRow}, {"ToolButton6", H::HintStepDown},
    {"ToolButton11", H::HintStepUp}, {"ToolButton9", H::HintCurrentRecord},
};

// Taking the array by reference lets N follow from the list, so entries can be added without
// keeping a count. The caller's set function decides whether the text becomes a text, a caption or
// a hint. Component names pass through fromLatin1 and must therefore stay within Latin-1.
template <typename Row, std::size_t N, typename Set>
void assignAll(const Assign<Row> (&list)[N], Set set)
{
    for (const auto& a : list)
        set(QString::fromLatin1(a.component), CorrText(a.row));
}

QString twoLines(F a, F b) { return CorrText(a) + QStringLiteral("\r\n") + CorrText(b); }

// Keeps the order given and any repeated row, since the position of a text in the result is the
// position of its page or choice.
template <typename Row>
QStringList texts(std::initializer_list<Row> rows)
{
    QStringList out;
    for (Row r : rows)
        out << CorrText(r);
    return out;
}

} // namespace

void SetCorrectCaptions()
{
    CorrView& v = CorrWin();
    FillParamChoiceLists();

    // The labels composed here and below take two rows each, or a row chosen by edition, which a
    // one-row entry cannot express. They are absent from the lists, so the later passes do not
    // overwrite them.
    v.setText(QStringLiteral("Label32"), twoLines(F::FldTemperature, F::FldDegC));
    v.setText(QStringLiteral("Label20"), CorrText(F::FldFlow) + QStringLiteral("\r\n") + CorrText(F::FldFlowUnit));
    v.setText(QStringLiteral("Label35"), twoLines(F::FldVoltage, F::FldBattery));
    v.setText(QStringLiteral("Label46"), twoLines(F::FldResource, F::FldBatteryPercent));
    v.setText(QStringLiteral("Label51"), twoLines(F::FldCurrent, F::FldState));
    v.setText(QStringLiteral("Label1"),
              CorrText(St().Edition == 0 ? F::FldCorrectorNumber : F::FldDeviceNumber));
    assignAll(kFieldTexts, [&](const QString& c, const QString& t) { v.setText(c, t); });
    assignAll(kFieldLabels, [&](const QString& c, const QString& t) { v.setCaption(c, t); });

    assignAll(kMenu, [&](const QString& c, const QString& t) { v.setText(c, t); });
    assignAll(kCaptionTexts, [&](const QString& c, const QString& t) { v.setText(c, t); });
    assignAll(kCaptionLabels, [&](const QString& c, const QString& t) { v.setCaption(c, t); });
    assignAll(kHints, [&](const QString& c, const QString& t) { v.setHint(c, t); });

    // PageWork stands twice on purpose of position: the third and fourth items share one name, and
    // dropping either would shift the names of all following pages by one.
    v.setItems(QStringLiteral("TabbedNotebook1"),
               texts({C::PageGas, C::PageMeter, C::PageWork, C::PageWork, C::PageAlarm,
                      C::PageInstall, C::PageVolume, C::PageMeasure, C::PageVersion}));
    // The seven names follow the same archive order as the gap report: hourly, daily, monthly,
    // alarm, changes, operative, service.
    v.setItems(QStringLiteral("TabbedNotebook2"),
               texts({C::ArcHourly, C::ArcDaily, C::ArcMonthly, C::ArcAlarm, C::ArcChanges,
                      C::ArcOperative, C::ArcService}));
    v.setItems(QStringLiteral("TabN_TM"), texts({C::TmAnalog, C::TmDiscrete, C::TmParams, C::TmCalibration,
                                                 C::TmVolumes, C::TmMeasure, C::TmControl}));
    v.setItems(QStringLiteral("TabN_DGF"), texts({C::PageMeter, C::PageExtraParams}));
    v.setItems(QStringLiteral("RadioGroup1"), texts({C::Thermo1391, C::Thermo1385}));

    // The archive grids are reached through CorrectGrids() and not through the window's component
    // names, so their headers need a call of their own.
    CorrectGrids().SetArchiveGridHeaders();
}
