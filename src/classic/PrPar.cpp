/*
 * Writes a whole set of parameters to a corrector, one table row per step. WriteParamSetStep takes
 * the step from the shared PrParState, leaves it out if the kept model has no such parameter, or
 * else builds the value bytes from the corrector window or the state's own texts and sends one
 * write request. It does not advance the step; its caller has to do that. KeepParamSetModel must
 * run before the steps, because the skip rules read the model flags it stores. FinishParamSetWrite
 * ends the run, and OpenConfiguratorAccess enters the password for the configurator level.
 */
#include "classic/PrPar.h"

#include "common/TextFile.h"

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectFields.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/WrRdSpP.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {
// The one state behind PrPar(); every function here reads or changes this object, so two parameter
// sets cannot be written side by side.
PrParState g_state;

// Which lines a step leaves out.
enum class Skip : std::uint8_t {
    None,
    LineT201,        // T and 2.01 lines
    Line101201,      // 1.01 and 2.01 lines
    Line102,         // 1.02 line
    Line102101201,   // 1.02, 1.01 and 2.01 lines
    Not102,          // all but the 1.02 line
    NotT201,         // all but the T and 2.01 lines
    NotVsumLines,    // all but the 1.02 layout, T, FZL, 1.01 and 2.01 lines
};

// Sources of a step's text besides the corrector window's fields.
constexpr const char* OwnMeter = "=meter";
constexpr const char* OwnVsum = "=vsum";
constexpr const char* OwnClock = "=clock";

// One row of the write sequence. A null label means that the caption comes from the field itself.
struct Step {
    int n;                 // parameter number
    const char* field;     // where the value text is
    const char* label;     // the caption's label, when not the field's own
    Skip skip;
};

// Row order is the order of writing, and the row index is the step number. The bound comes from
// PrParLastStep: a surplus row does not compile, while a missing one leaves a zeroed row with a
// null field, so change both together. The "=" sources are compared by pointer, so a row must use
// the Own constants and not an equal literal.
const Step kSteps[PrParLastStep + 1] = {
    {1, "LabeledEdit1", nullptr, Skip::None},
    {3, "LabeledEdit3", nullptr, Skip::None},
    {2, "LabeledEdit2", nullptr, Skip::None},
    {5, "ComboBox1", "Label4", Skip::None},
    {4, "LabeledEdit4", nullptr, Skip::None},
    {19, "LabeledEdit13", nullptr, Skip::None},
    {20, "MaskEdit3", "Label42", Skip::None},
    {21, "LabeledEdit17", nullptr, Skip::None},
    {22, "ComboBox3", "Label10", Skip::None},
    {23, "ComboBox4", "Label11", Skip::None},
    {25, "LabeledEdit18", nullptr, Skip::None},
    {24, "LabeledEdit14", nullptr, Skip::LineT201},
    {14, "LabeledEdit10", nullptr, Skip::Line101201},
    {38, "ComboBox5", "Label17", Skip::None},
    {35, "LabeledEdit27", nullptr, Skip::None},
    {32, "LabeledEdit23", nullptr, Skip::None},
    {33, "LabeledEdit22", nullptr, Skip::None},
    {29, "ComboBox10", "lSens", Skip::None},
    {36, "LabeledEdit11", nullptr, Skip::None},
    {45, "LabeledEdit29", nullptr, Skip::None},
    {44, "LabeledEdit28", nullptr, Skip::None},
    {41, "ComboBox8", "Label19", Skip::Line102},
    {42, "LabeledEdit15", nullptr, Skip::Line102},
    {15, "ComboBox9", "Label3", Skip::Line102101201},
    {10, "LabeledEdit6", nullptr, Skip::Line102101201},
    {9, "LabeledEdit5", nullptr, Skip::Line102101201},
    {13, "LabeledEdit9", nullptr, Skip::Line102101201},
    {46, "ComboBox2", "Label6", Skip::Line102101201},
    {12, "LabeledEdit8", nullptr, Skip::Line102101201},
    {65, "ComboBox13", "Label55", Skip::Not102},
    {6, "LabeledEdit30", nullptr, Skip::NotT201},
    {43, "LabeledEdit19", nullptr, Skip::NotT201},
    {30, "LabeledEdit20", nullptr, Skip::LineT201},
    {31, "LabeledEdit21", nullptr, Skip::LineT201},
    {34, "LabeledEdit26", nullptr, Skip::LineT201},
    {11, OwnMeter, nullptr, Skip::Line101201},
    {62, OwnVsum, nullptr, Skip::NotVsumLines},
    {16, OwnClock, nullptr, Skip::None},
};

constexpr double CmWaterPerKgf = 1000;
constexpr double KgfPerMmHg = 0.0013595;

// A step outside the table is pulled to the nearest end, so -1 gives row 0. The result is always
// an element of kSteps, which buildValue relies on.
const Step& stepAt(int step) { return kSteps[std::clamp(step, 0, PrParLastStep)]; }

// A window field's text: what the view holds, else the form's design caption.
QString shown(const char* name)
{
    const QString n = QLatin1String(name);
    const FieldState& f = CorrWin().field(n);
    // A text held by the view wins even when it is empty; the design caption serves only a field
    // without one, and an unknown name gives an empty string.
    if (f.text)
        return *f.text;
    const CorrField* design = FindCorrField(n);
    return design ? QString::fromUtf8(design->caption) : QString();
}

QString labelOf(const char* field)
{
    const QString n = QLatin1String(field);
    // Reads the caption where shown() reads the text: for a field that carries its own label, the
    // text is the value.
    if (const FieldState& f = CorrWin().field(n); f.caption)
        return *f.caption;
    const CorrField* design = FindCorrField(n);
    return design ? QString::fromUtf8(design->caption) : QString();
}

QString sourceText(const Step& s)
{
    const PrParState& p = g_state;
    if (s.field == OwnMeter)
        return p.meterText;
    if (s.field == OwnVsum)
        return p.vsumStdText;
    if (s.field == OwnClock)
        return p.dateText + u' ' + p.timeText;
    return CorrWin().text(QLatin1String(s.field));
}

QByteArray byteValue(int v)
{
    // The value goes first and three zero bytes follow, so 25 becomes 19 00 00 00. The caller's
    // number has to fit one byte.
    QByteArray b(4, '\0');
    b[0] = char(v & 0xFF);
    return b;
}

std::optional<qint64> whole(const QString& text)
{
    const std::optional<double> v = TypedNumber(text);
    // A fraction is refused rather than rounded: 12 passes, 12.5 gives no value.
    if (!v || *v != std::trunc(*v))
        return std::nullopt;
    return qint64(*v);
}

// The pulses of a volume: typed volume times the pulse factor, cut to a whole
// number (ScaledWhole).  Without a factor there is no count to write.
std::optional<QByteArray> pulses(double volume, bool* shown)
{
    const double factor = ShownPulseFactor();
    if (factor <= 0)
        return std::nullopt;
    // A volume of 12.34 with factor 10 is cut to 123 pulses. When LongCountBytes gives nothing,
    // *shown tells buildValue that the message is already out; a missing factor leaves it false,
    // so buildValue reports that case.
    std::optional<QByteArray> value = LongCountBytes(ScaledWhole(volume, factor));
    *shown = !value;
    return value;
}

// Pressures the T and 2.01 lines show in a unit of their own, in kgf/cm2.
double toKgf(int n, double v)
{
    // Unit 1 means centimetres of water for parameter 6 (250 becomes 0.25) and millimetres of
    // mercury for the other (760 becomes about 1.033). Unit 2 is MPa, where 0.1 becomes 1.019716;
    // other units pass unchanged.
    switch (PressureFieldUnit(n)) {
    case 1: return n == 6 ? v / CmWaterPerKgf : v * KgfPerMmHg;
    case 2: return v * KgfPerMPa;
    default: return v;
    }
}

std::optional<QByteArray> clockValue()
{
    const PrParState& p = g_state;
    const QDate d = QDate::fromString(StripSpaces(p.dateText), QStringLiteral("dd.MM.yy"));
    const QTime t = QTime::fromString(StripSpaces(p.timeText), QStringLiteral("HH:mm"));
    if (d.isValid() && t.isValid()) {
        // Qt reads a two-digit year into the 1900s, so only its last two digits are kept and 2000
        // is added: "05.03.24" parses as 1924 and becomes 2024.
        const QDate date(2000 + d.year() % 100, d.month(), d.day());
        const QByteArray minutes =
            DateTimeToDevMinutes(date.toString(QStringLiteral("dd.MM.yyyy")), t.toString(QStringLiteral("HH:mm")));
        // Four zero bytes count as a failed conversion and end in the same message as an
        // unreadable date or time.
        if (minutes != QByteArray(4, '\0'))
            return minutes;
    }
    ErrorBox(CorrText(CorrWindowRow::MsgDateFormat) + p.dateText + u' ' + p.timeText);
    return std::nullopt;
}

// Gives the bytes to send, or nothing after the operator has been told why. `s` must be a row of
// kSteps, because the message finds its caption from the row's address.
std::optional<QByteArray> buildValue(const Step& s)
{
    // The clock has two source texts and shows its own message, so it bypasses the common check at
    // the end.
    if (s.n == 16)
        return clockValue();
    const QString text = sourceText(s);
    std::optional<QByteArray> value;
    bool shown = false;
    // Both volumes are sent as pulse counts, whatever kind the parameter table gives for them.
    if (s.n == 11 || s.n == 62) {
        if (const auto v = TypedNumber(text))
            value = pulses(*v, &shown);
    } else {
        // Real, Integer and Long values are built here without comparing them with the limits in
        // ParamInfo. Only parameters 6 and 43 are converted to kgf/cm2.
        switch (ParamInfo(s.n).kind) {
        case ParKind::Real:
            if (const auto v = TypedNumber(text))
                value = SingleToBytes(float(s.n == 6 || s.n == 43 ? toKgf(s.n, *v) : *v));
            break;
        case ParKind::Integer:
            if (const auto v = whole(text))
                value = byteValue(int(*v));
            break;
        case ParKind::Long:
            if (const auto v = whole(text)) {
                value = LongCountBytes(double(*v));
                shown = !value;
            }
            break;
        default:
            // Texts, choices, switches and the hour take no range check anyway.
            value = BuildParamValue(s.n, text, &shown);
            break;
        }
    }
    // A helper has already shown its message; going on would show a second one for the same value.
    if (shown)
        return std::nullopt;
    // A value the field does not hold is never written in its place.
    if (!value)
        ErrorBox(CorrText(CorrWindowRow::MsgBadValue) + PrParStepCaption(int(&s - kSteps)));
    return value;
}
} // namespace

PrParState& PrPar() { return g_state; }
// Also drops the step, the failure mark and the kept model, so KeepParamSetModel has to be called
// again afterwards.
void ResetPrParState() { g_state = PrParState{}; }

// Copies the model flags at this moment. ParamSetModelMatches later compares them with the current
// ones, to tell whether the set still belongs to the corrector in use.
void KeepParamSetModel()
{
    const ProgramState& st = St();
    g_state.ModelT = st.ModelT;
    g_state.Model102 = st.Model102;
    g_state.Model101 = st.Model101;
    g_state.Model201 = st.Model201;
}

bool ParamSetModelMatches()
{
    const ProgramState& st = St();
    return g_state.ModelT == st.ModelT && g_state.Model102 == st.Model102 && g_state.Model101 == st.Model101 &&
           g_state.Model201 == st.Model201;
}

int PrParStepParam(int step) { return stepAt(step).n; }

QString PrParStepCaption(int step)
{
    const Step& s = stepAt(step);
    if (s.field == OwnMeter)
        return QStringLiteral("Показания счетчика");
    if (s.field == OwnVsum)
        return QStringLiteral("Vстд.ОБЩИЙ(м.куб)");
    if (s.field == OwnClock)
        return QStringLiteral("Дата время");
    // Step 3 shows the text of Label4 because ComboBox1 has a separate label; step 0 uses the
    // caption of LabeledEdit1 itself.
    return s.label ? shown(s.label) : labelOf(s.field);
}

bool PrParStepSkipped(int step)
{
    const PrParState& p = g_state;
    // With ModelT kept, step 11 (parameter 24) is left out and step 30 (parameter 6) is written;
    // with Model102 alone it is the other way round.
    const bool t201 = p.ModelT || p.Model201;
    const bool l101201 = p.Model101 || p.Model201;
    switch (stepAt(step).skip) {
    case Skip::None: return false;
    case Skip::LineT201: return t201;
    case Skip::Line101201: return l101201;
    case Skip::Line102: return p.Model102;
    case Skip::Line102101201: return p.Model102 || l101201;
    case Skip::Not102: return !p.Model102;
    case Skip::NotT201: return !t201;
    // Model102Mode and ModelFzl are read from the live program state, since the kept model does
    // not hold them.
    case Skip::NotVsumLines: return !(St().Model102Mode || p.ModelT || St().ModelFzl || l101201);
    }
    return false;
}

std::optional<QByteArray> PrParStepValue(int step) { return buildValue(stepAt(step)); }

// True means that a request was sent. False means either a skipped step, with `failed` untouched,
// or a value or corrector number that could not be built, with `failed` set; callers must look at
// `failed` to tell them apart.
bool WriteParamSetStep()
{
    PrParState& p = g_state;
    const int step = p.PrParStep;
    if (PrParStepSkipped(step)) {
        // The number shown is the step index, not the parameter number: step 12 stands for
        // parameter 14.
        p.progressText = QStringLiteral("==ПРОПУСК ПАР.== №") + QString::number(step);
        return false;
    }
    const Step& s = stepAt(step);
    const std::optional<QByteArray> number = CorrNumberBytes(CorrWin().text(QStringLiteral("StaticText1")));
    if (!number)
        ErrorBox(CorrText(CorrWindowRow::MsgBadCorrNumber));
    // Without a valid corrector number the value is not built, so the operator gets one message
    // and not two.
    const std::optional<QByteArray> value = number ? buildValue(s) : std::nullopt;
    if (!value) {
        p.failed = true;
        return false;
    }
    p.progressText = PrParStepCaption(step) + QStringLiteral(" = ") + sourceText(s);
    const bool text = ParamInfo(s.n).kind == ParKind::Text;
    // Text goes through TextWriteData, which takes a string, so the Windows-1251 bytes are decoded
    // first. Other kinds are the number bytes followed directly by the value bytes.
    const QByteArray data = text ? TextWriteData(*number, FromCp1251(*value)) : *number + *value;
    SendWriteRequest({.kind = ReqKind::Write, .command = ParamInfo(s.n).code, .data = data,
                      .retries = St().Retries, .blocksLeft = std::uint16_t(text ? 38 : 0)});
    return true;
}

// Meant for the end of a successful run: it reports success without looking at `failed`, then ends
// the routing of replies to this unit and locks the parameter fields with level 0.
void FinishParamSetWrite()
{
    g_state.progressText.clear();
    MsgBox(QStringLiteral("ПАРАМЕТРЫ ЗАПИСАНЫ!!!"), QString(), MsgIcon::Information);
    St().RxToPrPar = false;
    SetParamEditability(0);
}

QString ConfiguratorPasswordDefault()
{
    const QString path = ProgramPath(QString::fromLatin1(ConfiguratorPasswordFileRel));
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines) {
        const QString shipped = QStringLiteral("2958");
        WriteTextLines(path, {shipped});
        return shipped;
    }
    // The default is used only when the file cannot be read; an existing file with an empty first
    // line gives an empty text.
    return lines->value(0).trimmed();
}

bool OpenConfiguratorAccess(const QString& password)
{
    if (!ParamsAreRead()) {
        ErrorBox(QStringLiteral("Нет данных!!!"));
        return false;
    }
    // Same numbering as the password window: flag 5 and entry parameter 48 + 5 = 53.
    constexpr int Configurator = 5;
    constexpr int ConfiguratorEntry = 53;
    // Cleared before the new flag is set, so that the configurator is the only level marked when
    // the reply arrives.
    Cls().OpenLevelFlags.fill(false);
    if (ClassicSeam().clearNewCorPasswordFlags)
        ClassicSeam().clearNewCorPasswordFlags();
    Cls().OpenLevelFlags[Configurator] = true;
    // A refused text sends nothing (the write says why); the user may try again.
    const bool sent = IsPasswordText(password);
    // The acknowledgement opens the level through the one-parameter follow-up.
    WriteOneParam(password, ConfiguratorEntry, QStringLiteral("Пароль конфигуратора"));
    return sent;
}
