/*
 * Turns the model letter and firmware code of an identified corrector into a window layout and a
 * set of state flags. The routines write into a ModelLayout value, and a later one overrides what
 * an earlier one set for the same component, so their order is part of the result.
 * ComputeModelLayout starts from defaults and changes nothing outside its value. The overloads
 * without a layout argument load the current state, run one routine and hand the value to
 * ApplyModelLayout. SetConstModeLayout stands apart and writes straight to the window.
 */
#include "classic/ModelLayout.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "common/Win1251.h"
#include "shell/ProgramState.h"

namespace {

// Thresholds in the form VersionCode gives: the bytes 0x34 0x37 0x62 are the characters "47b".
// They must stay in rising order, because SetLayoutByVersion splits the range by them.
constexpr std::uint32_t Fw44s = 0x343473;
constexpr std::uint32_t Fw46a = 0x343661;
constexpr std::uint32_t Fw47a = 0x343761;
constexpr std::uint32_t Fw47b = 0x343762;

bool firstFamily(const ModelLayout& l) { return l.serial >= 4001; }

void fillLists(ModelLayout& l, ChoiceList pulse, ChoiceList sensors, ChoiceList method)
{
    // The item order carries the device codes, so the lists chosen here must be the ones
    // ParamChoices uses for the same model.
    l.view.items[QStringLiteral("ComboBox9")] = ChoiceItems(pulse);
    l.view.items[QStringLiteral("ComboBox10")] = ChoiceItems(sensors);
    l.view.items[QStringLiteral("ComboBox1")] = ChoiceItems(method);
}

void fillLongLists(ModelLayout& l)
{
    fillLists(l, l.isNewCor ? ChoiceList::PulseNewer : ChoiceList::PulseClassic,
              ChoiceList::SensorsFull, ChoiceList::MethodFull);
}

const std::initializer_list<const char*> kCurrentValueLabels = {"Label62", "Label15", "Label16", "Label39"};

// The layout of the corrector in work, as the routines find it.
ModelLayout fromState()
{
    // The view stays empty and newDevice false, so applying the value changes only what a routine
    // touched. An output field added to ModelLayout must be loaded here too, or each wrapper would
    // write its default over the state.
    const ClassicState& c = Cls();
    const ProgramState& st = St();
    ModelLayout l;
    l.serial = ParSerialNumber();
    l.edition = st.Edition;
    l.isNewCor = st.IsNewCor;
    l.Model101 = st.Model101;
    l.Model201 = st.Model201;
    l.ModelHF = st.ModelHF;
    l.ModelT = st.ModelT;
    l.Model102 = st.Model102;
    l.ModelName = st.ModelName;
    l.Model102Mode = st.Model102Mode;
    l.ModelFzl = st.ModelFzl;
    l.OldFirmware = st.OldFirmware;
    l.Fw47aFeatures = st.Fw47aFeatures;
    l.Fw47bFeatures = st.Fw47bFeatures;
    l.ServiceRecordLimit = c.ServiceRecordLimit;
    l.ServicePagesMore = c.ServicePagesMore;
    return l;
}

template <typename Fn>
void onState(Fn fn)
{
    ModelLayout l = fromState();
    fn(l);
    ApplyModelLayout(l);
}

} // namespace

QString PickModelName(const ModelNamePair& names, bool serialAtLeast4001)
{
    return QString::fromUtf8(serialAtLeast4001 ? names.first : names.second);
}

void LayoutView::show(std::initializer_list<const char*> components, bool on)
{
    // One entry per component: the last call for a name decides.
    for (const char* c : components)
        visible[QString::fromLatin1(c)] = on;
}

// A shorter text gives a smaller number: "47" becomes 0x3437, below Fw44s, and so counts as old
// firmware.
std::uint32_t VersionCode(const QString& text)
{
    const QByteArray b = ToCp1251(text.left(3));
    std::uint32_t code = 0;
    // Without the quint8 cast a byte of 0x80 or more could be sign-extended over the characters
    // already shifted in.
    for (char ch : b)
        code = (code << 8) | quint8(ch);
    return code;
}

void ShowEnergyFields(ModelLayout& l, bool show)
{
    l.view.show({"LabeledEdit_HvGc", "Label_dHvGs", "ComboBox_dHvGs", "Label_dtHvGc",
                 "LabeledEdit_EsH", "LabeledEdit_EsD", "LabeledEdit_EsM", "LabeledEdit_EsAl"},
                show);
}

void ShowGasTypeFields(ModelLayout& l, bool show)
{
    // These four belong to the energy fields as well and are hidden for either value of show.
    // After ShowEnergyFields(l, true) this call leaves only the LabeledEdit_Es fields of that
    // group visible.
    l.view.show({"LabeledEdit_HvGc", "Label_dHvGs", "ComboBox_dHvGs", "Label_dtHvGc"}, false);
    l.view.show({"Label_KgV", "ComboBox_KgV", "Label_TypeGas", "ComboBox_TypeGas"}, show);
}

// Five code ranges choose the base layout and the service limits, and from 47a on the gas and
// energy features. For example "45a" (0x343561) lies between Fw44s and Fw46a: SetLayout101 with
// the second port, and a limit of 751.
void SetLayoutByVersion(ModelLayout& l, std::uint32_t c)
{
    // Both groups start hidden, so firmware below 47a shows none of their controls left from the
    // previous corrector.
    ShowGasTypeFields(l, false);
    ShowEnergyFields(l, false);
    l.OldFirmware = false;
    auto service = [&](std::uint16_t limit, std::uint8_t more) {
        l.ServiceRecordLimit = limit;
        l.ServicePagesMore = more;
    };
    if (c < Fw44s) {
        l.OldFirmware = true;
        SetLayout101(l, false);
        service(759, 23);
    } else if (c < Fw46a) {
        SetLayout101(l, true);
        service(751, 23);
    } else if (c < Fw47a) {
        SetLayout101Lang(l);
        service(495, 15);
    }
    // Overrides the larger limits of old firmware. The model flag must be set before the call, as
    // ComputeModelLayout does for the letter T.
    if (l.ModelT || l.Model201)
        service(495, 15);
    if (c >= Fw47a && c < Fw47b) {
        SetLayout101Lang(l);
        service(495, 15);
        ShowGasTypeFields(l, true);
        l.Fw47aFeatures = true;
    } else if (c >= Fw47b) {
        SetLayout101Lang(l);
        service(495, 15);
        l.Fw47bFeatures = true;
        ShowEnergyFields(l, true);
        // The lowest bit of the last character decides: "47c" (0x343763) is odd and gets both
        // feature sets, "47d" (0x343764) is even and gets the energy set alone. The gas call comes
        // second because it hides the shared controls.
        if (c & 1) {
            ShowGasTypeFields(l, true);
            l.Fw47aFeatures = true;
        }
    }
}

void SetLayout101(ModelLayout& l, bool secondPort)
{
    l.ModelName = secondPort ? PickModelName(Names101, firstFamily(l)) : QString::fromUtf8(Name101Old);
    fillLongLists(l);
    // Follows secondPort, so a caller that needs another value has to set it afterwards, as
    // SetLayoutFzl101 does.
    l.Model102Mode = secondPort;
    l.view.show({"Panel2", "Panel3"}, false);
    l.view.show({"LabeledEdit16", "Label_RS2", "ComboBox_RS2", "Label_Term2", "ComboBox_Term2"}, secondPort);
    l.view.show({"Label_Lang", "ComboBox_Lang"}, false);
    l.view.show({"Label52", "StaticText22", "LabeledEdit14", "LabeledEdit20", "LabeledEdit21",
                 "LabeledEdit26"},
                true);
    l.view.show(kCurrentValueLabels, true);
}

void SetLayout101Lang(ModelLayout& l)
{
    // These editions keep the layout set before. SetLayoutByVersion still goes on to set their
    // service limits and features.
    switch (l.edition) {
    case 4: case 5: case 6: case 8: case 9:
        return;
    default:
        break;
    }
    // A newer corrector keeps the name already in the layout.
    if (!l.isNewCor)
        l.ModelName = PickModelName(Names101Lang, firstFamily(l));
    l.ModelFzl = true;
    if (l.edition != 3)
        l.view.show({"Label52", "StaticText22"}, true);
    fillLongLists(l);
    l.view.show({"Panel2", "Panel3", "StaticText_TypeInt"}, false);
    l.view.show({"LabeledEdit16"}, true);
    l.view.show({"Label_RS2", "ComboBox_RS2", "Label_Term2", "ComboBox_Term2"}, false);
    l.view.show({"Label_Lang", "ComboBox_Lang"}, true);
    l.view.show({"LabeledEdit14", "LabeledEdit20", "LabeledEdit21", "LabeledEdit26"}, true);
    l.view.show(kCurrentValueLabels, true);
}

void SetLayout102(ModelLayout& l)
{
    // Works both ways: without Model102 the meter's controls are hidden and the ones they replace
    // come back, but the name and Model102Mode stay as they are.
    const bool on = l.Model102;
    l.view.show({"K3001"}, on);
    if (on) {
        l.Model102Mode = true;
        l.ModelName = PickModelName(Names102, firstFamily(l));
        l.view.items[QStringLiteral("ComboBox13")] = ChoiceItems(ChoiceList::K300Size);
    }
    l.view.show({"Label55", "ComboBox13", "Label57", "StaticText23", "Label56"}, on);
    l.view.show({"Label3", "ComboBox9", "LabeledEdit8", "LabeledEdit15", "Label19", "ComboBox8"}, !on);
}

void SetLayout201(ModelLayout& l, bool keepName)
{
    if (!keepName)
        l.ModelName = PickModelName(Names201, firstFamily(l));
    // The short lists number their items differently from the long ones, so this choice has to
    // agree with methodList and sensorsList in ParamChoices.
    fillLists(l, l.isNewCor ? ChoiceList::PulseNewer : ChoiceList::PulseShort, ChoiceList::SensorsShort,
              l.isNewCor ? ChoiceList::MethodFull : ChoiceList::MethodShort);
    l.view.show({"Panel2", "Panel3", "LabeledEdit16"}, true);
    l.view.show({"Label_RS2", "ComboBox_RS2", "Label_Term2", "ComboBox_Term2", "Label52", "StaticText22",
                 "LabeledEdit14", "LabeledEdit20", "LabeledEdit21", "LabeledEdit26", "Fl_Pconst"},
                false);
    l.view.show(kCurrentValueLabels, false);
}

void SetLayoutFzl101(ModelLayout& l)
{
    // Runs first because it sets ModelFzl and a name that are replaced below. The lines below also
    // apply to the editions it skips.
    SetLayout101Lang(l);
    l.view.show({"ComboBox9", "Edit_ImpRot"}, true);
    l.view.show({"LabeledEdit_OutMeter"}, false);
    l.ModelName = QString::fromUtf8(NameFzl101);
    l.ModelFzl = false;
    l.Model102Mode = false;
}

void HideMeterOutputFields(ModelLayout& l) { l.view.show({"LabeledEdit_OutMeter", "ComboBox_TypeR"}, false); }

void ApplyHfModel(ModelLayout& l)
{
    HideMeterOutputFields(l);
    // Model201 must be set by now, and the routine that gives the ordinary name must have run
    // already.
    l.ModelName = QString::fromUtf8(l.Model201 ? Name201Hf : Name101Hf);
}

ModelLayout ComputeModelLayout(QChar letter, std::uint32_t code, std::uint32_t serial,
                               std::uint8_t edition, bool isNewCor)
{
    ModelLayout l;
    l.newDevice = true;
    l.serial = serial;
    l.edition = edition;
    l.isNewCor = isNewCor;
    switch (letter.unicode()) {
    case 'V':
        SetLayoutByVersion(l, code);
        break;
    case 'F':
        SetLayoutByVersion(l, code);
        l.ModelHF = l.Model101 = true;
        SetLayout101(l, true);
        SetLayoutFzl101(l);
        ApplyHfModel(l);
        break;
    case 'f':
        SetLayoutByVersion(l, code);
        l.ModelHF = l.Model201 = true;
        // SetLayout201 follows so that its short lists and hidden controls win, while ModelFzl and
        // Model102Mode stay false as set here.
        SetLayoutFzl101(l);
        SetLayout201(l, false);
        ApplyHfModel(l);
        break;
    case 'r':
        SetLayoutByVersion(l, code);
        l.Model201 = true;
        SetLayoutFzl101(l);
        SetLayout201(l, false);
        break;
    case 'T':
        // Set first, so that SetLayoutByVersion gives the limit of 495 to firmware below 46a as
        // well.
        l.ModelT = true;
        SetLayoutByVersion(l, code);
        SetLayout201(l, false);
        break;
    case 'W':
        l.Model102 = true;
        // Gives a base layout to the editions SetLayout101Lang skips. SetLayout102 comes last
        // because the version step can change the name and, below 44s, clear Model102Mode.
        SetLayout101(l, true);
        SetLayoutByVersion(l, code);
        SetLayout102(l);
        break;
    case 'R':
        SetLayoutByVersion(l, code);
        l.Model101 = true;
        SetLayout101(l, true);
        SetLayoutFzl101(l);
        break;
    default:
        l.accepted = false;
        break;
    }
    return l;
}

void ApplyModelLayout(const ModelLayout& l)
{
    // Tested before newDevice, so an unknown letter leaves the state, the window and the heat unit
    // alone.
    if (!l.accepted)
        return;
    if (l.newDevice)
        ClearHeatUnitFlag();
    ClassicState& c = Cls();
    ProgramState& st = St();
    st.Model101 = l.Model101;
    st.Model201 = l.Model201;
    st.ModelHF = l.ModelHF;
    st.ModelT = l.ModelT;
    st.Model102 = l.Model102;
    st.ModelName = l.ModelName;
    st.Model102Mode = l.Model102Mode;
    st.ModelFzl = l.ModelFzl;
    st.OldFirmware = l.OldFirmware;
    st.Fw47aFeatures = l.Fw47aFeatures;
    st.Fw47bFeatures = l.Fw47bFeatures;
    c.ServiceRecordLimit = l.ServiceRecordLimit;
    c.ServicePagesMore = l.ServicePagesMore;
    CorrView& v = CorrWin();
    for (auto it = l.view.visible.cbegin(); it != l.view.visible.cend(); ++it)
        v.setVisible(it.key(), it.value());
    for (auto it = l.view.items.cbegin(); it != l.view.items.cend(); ++it)
        v.setItems(it.key(), it.value());
    for (auto it = l.view.texts.cbegin(); it != l.view.texts.cend(); ++it)
        v.setText(it.key(), it.value());
}

void SetLayoutByVersion(std::uint32_t code)
{
    // Runs on every identification: the previous corrector's heat unit no longer applies.
    ClearHeatUnitFlag();
    onState([&](ModelLayout& l) { SetLayoutByVersion(l, code); });
}

// The ModelLayout argument selects the overload above, so the wrapper does not call itself.
void SetLayout101(bool secondPort) { onState([&](ModelLayout& l) { SetLayout101(l, secondPort); }); }
void SetLayout101Lang() { onState([](ModelLayout& l) { SetLayout101Lang(l); }); }
void SetLayout102() { onState([](ModelLayout& l) { SetLayout102(l); }); }
void SetLayout201(bool keepName) { onState([&](ModelLayout& l) { SetLayout201(l, keepName); }); }
void SetLayoutFzl101() { onState([](ModelLayout& l) { SetLayoutFzl101(l); }); }
void HideMeterOutputFields() { onState([](ModelLayout& l) { HideMeterOutputFields(l); }); }
void ShowEnergyFields(bool show) { onState([&](ModelLayout& l) { ShowEnergyFields(l, show); }); }
void ShowGasTypeFields(bool show) { onState([&](ModelLayout& l) { ShowGasTypeFields(l, show); }); }

void SetConstModeLayout(bool flag)
{
    // Leaving the mode resets ModelUnitMode, which hides the differential-pressure controls with
    // it. With flag true, ModelUnitMode must already hold its value.
    CorrView& v = CorrWin();
    if (!flag)
        St().ModelUnitMode = 0;
    const bool dp = St().ModelUnitMode != 0;
    for (const char* f : {"lContr_dP", "sContr_dP", "lKTS", "sKTS", "l_dP", "s_dP", "lFl_dPconst",
                          "Fl_dPconst", "e_dPmin", "e_dPmax", "e_dP", "leDlt_dP"})
        v.setVisible(QString::fromLatin1(f), dp);
    // Reset even while hidden, so that earlier values do not reappear when the fields are shown.
    for (const char* f : {"sContr_dP", "sKTS", "s_dP", "Fl_dPconst", "e_dPmin", "e_dPmax", "e_dP",
                          "leDlt_dP"})
        v.setText(QString::fromLatin1(f), QStringLiteral("X"));
    for (const char* f : {"Button1", "Label_IzmAlarm", "Edit_IzmAlarm", "SpeedButton_ContrFunc", "lSens",
                          "ComboBox10", "LabeledEdit11"})
        v.setVisible(QString::fromLatin1(f), !flag);
    for (const char* f : {"lFl_Pconst", "Fl_Pconst", "lFl_Tconst", "Fl_Tconst", "lFl_Qconst",
                          "Fl_Qconst", "eQconst"})
        v.setVisible(QString::fromLatin1(f), flag);
    if (flag)
        for (const char* f : {"Fl_Pconst", "Fl_Tconst", "Fl_Qconst", "eQconst"})
            v.setText(QString::fromLatin1(f), QStringLiteral("X"));
    // Comes last, once the visibility and texts of the fields are settled.
    ApplyConstFieldLocks();
}
