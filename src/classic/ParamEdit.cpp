/*
 * Takes key presses and releases in the corrector window's parameter fields and turns them into
 * checks, writes, read-backs, colours and default texts. A key press goes from ParamFieldKeyDown
 * through two name tables: a household duplicate first copies its text into the classic field it
 * stands for, then that field's row gives the parameter number, the caption and the conversion to
 * device form. ParamEditEnter receives the result and acts on F5 or Enter, with St().IsNewCor
 * choosing between the newer device's hooks and the classic exchange. Texts, colours and checked
 * buttons live in CorrWin(), and the decoded parameter rows supply the pressure values and the
 * thermo-converter type.
 */
#include "classic/ParamEdit.h"

#include <array>
#include <span>

#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectFields.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/Units.h"
#include "classic/WrRdSpP.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

namespace {

// Field names in the tables are plain Latin-1 literals, so this conversion loses nothing; captions
// go through fromUtf8 instead.
QString s(const char* name) { return QString::fromLatin1(name); }

// How a field turns its text into the value it passes on.
enum class Value {
    Text,
    GasCode,          // the gas name as its code
    HeatPerMille,     // MJ typed, the device keeps GJ
    StdVolume,        // kilograms in mass mode, cubic metres otherwise
    ClockCorrection,
    Address,          // the classic corrector counts from 0
    Max32,            // at most 32 characters
    Eic,              // blanks removed, at most 16 characters
};

// One row ties a window field to its parameter. The name is the key, because a number can occur
// twice: 16 is both the date and the time, 65 both ComboBox13 and ComboBox_TypeR.
struct Field {
    const char* name;
    int n;
    const char* label;   // the caption's label when the field has none of its own
    Value value = Value::Text;
    bool live = false;   // coloured while typed
};

// A row marked live must hold a number, since liveCheck passes its text to the integer or float
// check. FieldParam answers from this table too, so a field without a row here or in kDuplicates
// gets no key handling.
const Field kFields[] = {
    {"LabeledEdit1", 1, nullptr, Value::Text, true},
    {"LabeledEdit2", 2, nullptr, Value::Text, true},
    {"LabeledEdit3", 3, nullptr, Value::Text, true},
    {"LabeledEdit4", 4, nullptr, Value::Text, true},
    {"ComboBox1", 5, "Label4"},
    {"LabeledEdit30", 6, nullptr},
    {"ComboBox_TypeGas", 7, "Label_TypeGas", Value::GasCode},
    {"ComboBox_KgV", 8, "Label_KgV"},
    {"LabeledEdit_HvGc", 68, nullptr, Value::HeatPerMille},
    {"LabeledEdit5", 9, nullptr, Value::Text, true},
    {"LabeledEdit6", 10, nullptr, Value::Text, true},
    {"LabeledEdit7", 11, nullptr, Value::Text, true},
    {"LabeledEdit8", 12, nullptr, Value::Text, true},
    {"LabeledEdit9", 13, nullptr, Value::Text, true},
    {"LabeledEdit10", 14, nullptr, Value::Text, true},
    {"ComboBox9", 15, "Label3"},
    {"LabeledEdit16", 62, nullptr, Value::StdVolume, true},
    {"ComboBox13", 65, "Label55"},
    {"ComboBox_TypeR", 65, "Label_TypeR"},
    {"Edit_ImpRot", 67, "Label3", Value::Text, true},
    {"LabeledEdit_EsAl", 69, nullptr, Value::Text, true},
    {"MaskEdit1", 16, "Label40"},
    {"MaskEdit2", 16, "Label41"},
    {"SpinEdit1", 18, "Label9", Value::ClockCorrection},
    {"LabeledEdit13", 19, nullptr, Value::Text, true},
    {"MaskEdit3", 20, "Label42"},
    {"LabeledEdit17", 21, nullptr},
    {"ComboBox3", 22, "Label10"},
    {"ComboBox4", 23, "Label11"},
    {"LabeledEdit14", 24, nullptr, Value::Text, true},
    {"LabeledEdit18", 25, nullptr, Value::Text, true},
    {"ComboBox6", 26, "Label13"},
    {"SpinEdit2", 27, "Label38", Value::Address},
    {"ComboBox7", 28, "Label14"},
    {"ComboBox_RS2", 63, "Label_RS2"},
    {"ComboBox_Term2", 64, "Label_Term2"},
    {"leDlt_dP", 79, nullptr, Value::Text, true},
    {"ComboBox10", 29, "lSens"},
    {"LabeledEdit20", 30, nullptr, Value::Text, true},
    {"LabeledEdit21", 31, nullptr, Value::Text, true},
    {"LabeledEdit23", 32, nullptr, Value::Text, true},
    {"LabeledEdit22", 33, nullptr, Value::Text, true},
    {"LabeledEdit26", 34, nullptr, Value::Text, true},
    {"LabeledEdit27", 35, nullptr, Value::Text, true},
    {"LabeledEdit11", 36, nullptr, Value::Text, true},
    {"Fl_Pconst", 71, "lFl_Pconst"},
    {"Fl_Tconst", 72, "lFl_Tconst"},
    {"Fl_Qconst", 73, "lFl_Qconst"},
    {"Fl_dPconst", 74, "lFl_dPconst"},
    {"eQconst", 75, nullptr, Value::Text, true},
    {"e_dPmin", 76, nullptr, Value::Text, true},
    {"e_dPmax", 77, nullptr, Value::Text, true},
    {"ComboBox5", 38, "Label17"},
    {"LabeledEdit24", 39, nullptr, Value::Text, true},
    {"LabeledEdit25", 40, nullptr, Value::Text, true},
    {"ComboBox8", 41, "Label19"},
    {"LabeledEdit15", 42, nullptr, Value::Text, true},
    {"LabeledEdit19", 43, nullptr},
    {"ComboBox_dHvGs", 70, "Label_dHvGs"},
    {"Edit_IzmAlarm", 37, "Label_IzmAlarm"},
    {"LabeledEdit12", 47, nullptr},
    {"LabeledEdit28", 44, nullptr, Value::Max32},
    {"LabeledEdit29", 45, nullptr, Value::Max32},
    {"ComboBox2", 46, "Label6", Value::Max32},
    {"leEIC", 82, nullptr, Value::Eic},
    {"cbTypeM", 80, "lTypeM"},
    {"cbTypeUser", 81, "lTypeUser"},
};

// The household panel's duplicates: their texts go into the classic fields
// first, then the classic field acts.
struct Copy {
    const char* from;
    const char* to;
};
// A row with one copy leaves the second Copy with null pointers, which actAs skips. The actsAs
// name must be a row of kFields and not another duplicate, because FieldParam and
// ParamFieldKeyDown look it up again by calling themselves.
struct Duplicate {
    const char* name;
    std::array<Copy, 2> copies;
    const char* actsAs;
};
// The meHour row copies the date as well as the hour: both masks belong to parameter 16, so the
// classic date must be up to date before the time field acts for the pair.
const Duplicate kDuplicates[] = {
    {"leQmax", {{{"leQmax", "LabeledEdit6"}}}, "LabeledEdit6"},
    {"leQmin", {{{"leQmin", "LabeledEdit5"}}}, "LabeledEdit5"},
    {"leMeter", {{{"leMeter", "LabeledEdit7"}}}, "LabeledEdit7"},
    {"leQtrn", {{{"leQtrn", "LabeledEdit8"}}}, "LabeledEdit8"},
    {"leQtrs", {{{"leQtrs", "LabeledEdit9"}}}, "LabeledEdit9"},
    {"leNumMeter", {{{"leNumMeter", "LabeledEdit10"}}}, "LabeledEdit10"},
    {"cbKimp", {{{"cbKimp", "ComboBox9"}}}, "ComboBox9"},
    {"meDataC", {{{"meDataC", "MaskEdit1"}}}, "MaskEdit1"},
    {"meHour", {{{"meDataC", "MaskEdit1"}, {"meHour", "MaskEdit2"}}}, "MaskEdit2"},
    {"meContTm", {{{"meContTm", "MaskEdit3"}}}, "MaskEdit3"},
    {"seCorTm", {{{"seCorTm", "SpinEdit1"}}}, "SpinEdit1"},
    {"curArc", {{{"curArc", "ComboBox4"}}}, "ComboBox4"},
    {"cbWinterSum", {{{"cbWinterSum", "ComboBox3"}}}, "ComboBox3"},
    {"leIdentDGF", {{{"leIdentDGF", "LabeledEdit12"}}}, "LabeledEdit12"},
};

const Field* findField(const QString& name)
{
    for (const Field& f : kFields)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

const Duplicate* findDuplicate(const QString& name)
{
    for (const Duplicate& d : kDuplicates)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// The field the duplicate stands for, after its texts were copied there.
QString actAs(const Duplicate& d)
{
    CorrView& v = CorrWin();
    // The null test ends the work for rows that fill one of the two slots.
    for (const Copy& c : d.copies)
        if (c.from)
            v.setText(s(c.to), v.text(s(c.from)));
    return s(d.actsAs);
}

// While this option is set, ParamEditEnter returns before it looks at the key, F5 included, and a
// key released in the date field fills in no defaults.
bool linkSwitchedOff() { return LinkCfg().CheckBox_EraseCOM; }

// Anything but 0 means locked at the present access level: Enter then reads the parameter back
// instead of writing it, and typing does not colour the field.
std::uint8_t lockOf(int n) { return ParamLockFlag(n, Cls().AccessLevel); }

// A label's text, or a labelled edit's caption, as the window shows it.
QString shownCaption(const QString& name, bool ownCaption)
{
    // The window state holds a text or caption once one has been set. Until then the design
    // caption applies, and a name unknown to the design gives an empty caption.
    const FieldState& f = CorrWin().field(name);
    const std::optional<QString>& shown = ownCaption ? f.caption : f.text;
    if (shown)
        return *shown;
    const CorrField* design = FindCorrField(name);
    return design ? QString::fromUtf8(design->caption) : QString();
}

QString captionOf(const Field& f)
{
    // A field with a label takes that label's text; one without takes its own caption. The result
    // appears in the error message and in the write question.
    return f.label ? shownCaption(s(f.label), false) : shownCaption(s(f.name), true);
}

QString clockCorrectionText(int correction)
{
    // Without the hook the number goes on unchanged, so a device that counts the sign the other
    // way depends on the hook being set.
    const auto& hook = ParamEditHook().clockCorrectionText;
    return hook ? hook(correction) : QString::number(correction);
}

// The value the field passes on; nothing when a length check refused the key.
std::optional<QString> fieldValue(const Field& f)
{
    const QString text = CorrWin().text(s(f.name));
    switch (f.value) {
    case Value::Text:
        return text;
    case Value::GasCode:
        return QString::number(GasCodeOfText(text));
    case Value::HeatPerMille:
        // A text that is no number goes on as typed, so the check refuses it.
        if (const auto typed = TypedNumber(text))
            return FormatReal(*typed / EnergyFactors[2], 9, 6);
        return text;
    case Value::StdVolume:
        // In mass mode the typed kilograms are divided by the density of the gas at GasTypeIndex,
        // giving cubic metres. Outside mass mode, or when the text is no number, the text goes on
        // as typed.
        if (const auto typed = TypedNumber(text); typed && IsMassUnitMode())
            return FormatReal(float(*typed) / GasDensities[Cls().GasTypeIndex], 9, 5);
        return text;
    case Value::ClockCorrection:
        // toInt gives 0 for a text that is no number, so such a text passes on as a correction of
        // 0.
        return clockCorrectionText(StripSpaces(text).toInt());
    case Value::Address: {
        const int spin = StripSpaces(text).toInt();
        // A classic address shown as 1 goes out as 0. FillCorrectorParams adds the 1 back when it
        // fills the field, so both must keep the same offset.
        return QString::number(St().IsNewCor ? spin : spin - 1);
    }
    case Value::Max32:
        if (!CheckMax32Chars(text))
            return std::nullopt;
        return text;
    case Value::Eic: {
        // Blanks go before the count, so a code of 16 characters typed in groups still passes; the
        // seventeenth character that is no blank is refused.
        const QString compact = StripSpaces(text);
        if (compact.size() > 16) {
            ErrorBox(CorrText(CorrWindowRow::MsgMax16Chars));
            return std::nullopt;
        }
        return compact;
    }
    }
    // The cases above return by themselves; this return serves a value outside the enumerators.
    return text;
}

// The empty mask of a date or time field holds its separators and no digit.
bool emptyMask(const QString& text)
{
    // One digit is enough to count as filled, so a half-typed date or time is left to the user and
    // not overwritten.
    for (QChar c : text)
        if (c.isDigit())
            return false;
    return true;
}

// The two masks are tested separately: a typed date with an empty time keeps the date and receives
// the current time. Filling both matters because they form one parameter.
void dateTimeDefaults()
{
    CorrView& v = CorrWin();
    if (emptyMask(v.text(s("MaskEdit1"))))
        v.setText(s("MaskEdit1"), TodayText());
    if (emptyMask(v.text(s("MaskEdit2"))))
        v.setText(s("MaskEdit2"), TimeNowHHmm());
}

void contractHourDefault()
{
    // The default has the same shape as the text FillCorrectorParams builds, two digits, the
    // separator and 00.
    if (emptyMask(CorrWin().text(s("MaskEdit3"))))
        CorrWin().setText(s("MaskEdit3"), QStringLiteral("09") + St().TimeSep + QStringLiteral("00"));
}

void liveCheck(const Field& f)
{
    if (!f.live || lockOf(f.n) != 0)
        return;
    const QString text = CorrWin().text(s(f.name));
    // Parameters 14 and 19 are whole numbers and take the integer check. The check answers with a
    // colour, where clWindowText is the one ParamEditEnter accepts as valid.
    CorrWin().setFontColor(s(f.name), f.n == 14 || f.n == 19 ? CheckIntParam(text, f.n) : CheckFloatParam(text, f.n));
}

// The unit numbers are those PressureFieldText takes and PressureFieldUnit returns: 0 for kgf/cm2,
// 1 for the small unit of that field, 2 for MPa. Buttons 1 to 3 serve parameter 6, buttons 4 to 6
// parameter 43.
struct UnitButton {
    const char* button;
    int n;
    int unit;
};
const UnitButton kUnitButtons[] = {
    {"RadioButton1", 6, 0}, {"RadioButton2", 6, 1}, {"RadioButton3", 6, 2},
    {"RadioButton4", 43, 0}, {"RadioButton5", 43, 1}, {"RadioButton6", 43, 2},
};

} // namespace

ParamEditHooks& ParamEditHook()
{
    // One set of hooks serves the whole program; it is made at the first call and returned by
    // reference so that the caller can fill it.
    static ParamEditHooks hooks;
    return hooks;
}

bool HandleParamPageKey(int key)
{
    if (key != VkF5)
        return false;
    CorrView& v = CorrWin();
    const int page = v.field(ParamNotebook).itemIndex.value_or(0);
    // A page not yet known counts as 0. With nine pages, page 7 leads to 8 and page 8 back to 0.
    v.setItemIndex(ParamNotebook, page + 1 < ParamNotebookPages ? page + 1 : 0);
    return true;
}

void ParamEditEnter(int& key, const QString& value, const QString& caption, int n)
{
    if (linkSwitchedOff())
        return;
    if (HandleParamPageKey(key))
        return;
    if (key != VkEnter)
        return;
    // The test looks at row 99, the serial number, so nothing is checked or sent while that row is
    // blank.
    if (!ParamsAreRead()) {
        ErrorBox(CorrText(CorrWindowRow::MsgReadParamsFirst));
        return;
    }
    // The heat of combustion goes on in device units; the messages show what was typed.
    const std::optional<double> perMille = n == 68 ? TypedNumber(value) : std::nullopt;
    const QString shown = perMille ? FormatReal(*perMille * EnergyFactors[2], 9, 4) : value;
    // This check comes before the lock test, so a locked field with a refused text shows the error
    // and is not read back. It gets the device value, while the message shows the typed one.
    if (CheckFloatParam(value, n) != TColor::clWindowText) {
        ErrorBox(CorrText(CorrWindowRow::MsgDialError) + caption + u' ' + u'"' + shown + u'"');
        return;
    }
    const bool newer = St().IsNewCor;
    if (lockOf(n) != 0) {
        if (newer)
            CallHook(NewCorParam().RequestParamRead, n);
        else
            ReadOneParam(n, caption);
        return;
    }
    const QString question = caption + u' ' + u'"' + shown + u'"' + u' ' + CorrText(CorrWindowRow::MsgWriteQuestion);
    // An answer other than Yes leaves the device untouched and the typed text in the field.
    if (MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (newer)
        CallHook(NewCorParam().RequestParamWrite, n, value);
    else
        WriteOneParam(value, n, caption);
}

// InstallParamEditKeys watches the fields for which this is not 0. A duplicate answers with the
// number of its classic field and copies no text.
int FieldParam(const QString& field)
{
    if (const Duplicate* d = findDuplicate(field))
        return FieldParam(s(d->actsAs));
    const Field* f = findField(field);
    return f ? f->n : 0;
}

// Runs for every key press, not just Enter, so the copying of duplicates and the length checks
// happen on ordinary keys as well; ParamEditEnter then drops the keys it has no use for.
void ParamFieldKeyDown(const QString& field, int& key)
{
    if (const Duplicate* d = findDuplicate(field)) {
        // actAs copies first and returns the classic name, so the second pass finds a kFields row
        // holding the new text.
        ParamFieldKeyDown(actAs(*d), key);
        return;
    }
    const Field* f = findField(field);
    if (!f)
        return;
    const std::optional<QString> value = fieldValue(*f);
    if (!value) {
        key = 0;
        return;
    }
    ParamEditEnter(key, *value, captionOf(*f), f->n);
}

void ParamFieldKeyUp(const QString& name)
{
    if (name == QLatin1String("MaskEdit1") || name == QLatin1String("meDataC")) {
        if (linkSwitchedOff())
            return;
        // The dereference relies on the name being a row of kDuplicates; taking that row out would
        // make this a null pointer. The same holds for meHour and meContTm below.
        if (name == QLatin1String("meDataC"))
            actAs(*findDuplicate(name));
        dateTimeDefaults();
        return;
    }
    if (name == QLatin1String("MaskEdit2") || name == QLatin1String("meHour")) {
        if (name == QLatin1String("meHour"))
            actAs(*findDuplicate(name));
        dateTimeDefaults();
        return;
    }
    if (name == QLatin1String("MaskEdit3") || name == QLatin1String("meContTm")) {
        if (name == QLatin1String("meContTm"))
            actAs(*findDuplicate(name));
        contractHourDefault();
        return;
    }
    if (const Duplicate* d = findDuplicate(name)) {
        const Field* f = findField(s(d->actsAs));
        // Other duplicates are copied on key-up only when the classic field is live, and the
        // colour lands on the classic field. A combo such as cbKimp waits for the next key press.
        if (f && f->live) {
            actAs(*d);
            liveCheck(*f);
        }
        return;
    }
    if (const Field* f = findField(name))
        liveCheck(*f);
}

void PressureUnitChosen(const QString& button)
{
    const UnitButton* chosen = nullptr;
    for (const UnitButton& b : kUnitButtons)
        if (button == QLatin1String(b.button))
            chosen = &b;
    if (!chosen)
        return;
    CorrView& v = CorrWin();
    // The loop touches the buttons of the same parameter and leaves the other trio with its own
    // choice.
    for (const UnitButton& b : kUnitButtons)
        if (b.n == chosen->n)
            v.setChecked(s(b.button), &b == chosen);
    const int row = chosen->n == 6 ? 66 : 67;
    // The figure comes from the decoded row in kgf/cm2, not from the text on show, so switching
    // units back and forth adds no rounding error. A row that is no number counts as 0.
    const double kept = TypedNumber(ParRowText(row)).value_or(0);
    v.setText(s(chosen->n == 6 ? "LabeledEdit30" : "LabeledEdit19"), PressureFieldText(chosen->n, kept, chosen->unit));
}

void ThermoTypeClicked()
{
    // Bit 0x80 of the first byte of word 2 selects the second item, by the same expression
    // FillCorrectorParams uses.
    CorrWin().setItemIndex(QStringLiteral("RadioGroup1"), (ParByte(2, 0) & 0x80) ? 1 : 0);
}
