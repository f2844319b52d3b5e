#include "shell/ModelFlags.h"

#include "common/NumConv.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"

#include <QRegularExpression>

namespace {
void layoutByVersion(const QString& identity)
{
    CallHook(Hooks().SetLayoutByVersion, identity.mid(1, 3));
}

// High-frequency input models: no meter output, no meter type.
void applyHfModel()
{
    CallHook(Hooks().HideMeterOutputFields);
    St().ModelName = St().Model201 ? QStringLiteral("СОРН-2.01ВЧ") : QStringLiteral("СОРН-1.01ВЧ");
}

QString identityText()
{
    return Hooks().IdentityText ? Hooks().IdentityText() : St().CorVersion;
}
} // namespace

void ClearModelFlags()
{
    ProgramState& st = St();
    st.ModelTm = false;
    st.ModelUnitMode = 0;
    st.ModelHF = false;
    st.Fw47bFeatures = false;
    st.Fw47aFeatures = false;
    st.ModelFzl = false;
    st.Model102Mode = false;
    st.ModelT = false;
    st.ParViewFromRead = false;
    st.Model102 = false;
    st.Model101 = false;
    st.Model201 = false;
}

bool ApplyModelLetter(const QString& identity)
{
    ProgramState& st = St();
    const ShellHooks& h = Hooks();
    const QChar letter = identity.isEmpty() ? QChar() : identity.front();
    switch (letter.unicode()) {
    case 'V':
        layoutByVersion(identity);
        return true;
    case 'F':
        layoutByVersion(identity);
        st.ModelHF = st.Model101 = true;
        CallHook(h.SetLayout101, true);
        CallHook(h.SetLayoutFzl101);
        applyHfModel();
        return true;
    case 'f':
        layoutByVersion(identity);
        st.ModelHF = st.Model201 = true;
        CallHook(h.SetLayoutFzl101);
        CallHook(h.SetLayout201, false);
        applyHfModel();
        return true;
    case 'r':
        layoutByVersion(identity);
        st.Model201 = true;
        CallHook(h.SetLayoutFzl101);
        CallHook(h.SetLayout201, false);
        return true;
    case 'T':
        st.ModelT = true;
        layoutByVersion(identity);
        CallHook(h.SetLayout201, false);
        return true;
    case 'W':
        st.Model102 = true;
        CallHook(h.SetLayout101, true);
        layoutByVersion(identity);
        CallHook(h.SetLayout102);
        return true;
    case 'R':
        layoutByVersion(identity);
        st.Model101 = true;
        CallHook(h.SetLayout101, true);
        CallHook(h.SetLayoutFzl101);
        return true;
    default:
        return false;
    }
}

bool SerialAtLeast4001()
{
    const QString text = Hooks().SerialNumberText ? Hooks().SerialNumberText() : QString();
    return StrToInt64Def0(text) >= 4001;
}

QString DeviceFilePrefix()
{
    const ProgramState& st = St();
    switch (st.Edition) {
    case 4: return QStringLiteral("Nj");
    case 8:
        return st.ModelName == Tx(DeviceKindTexts, DeviceKindRow::SornTm) ? QStringLiteral("Ng")
                                                                          : QStringLiteral("Ns");
    case 9: return QStringLiteral("Nm");
    case 5: return QStringLiteral("Nw");
    case 6: return QStringLiteral("Np");
    default: break;
    }
    // Later rules override earlier ones.
    QString letter;
    if (st.OldFirmware) letter = QStringLiteral("o");
    if (st.ModelT) letter = QStringLiteral("t");
    if (st.Model102) letter = QStringLiteral("w");
    if (st.Model101) letter = QStringLiteral("R");
    if (st.Model201) letter = QStringLiteral("r");
    if (st.Model101 && st.ModelHF) letter = QStringLiteral("F");
    if (st.Model201 && st.ModelHF) letter = QStringLiteral("f");
    const QString ident = (st.Model101 || st.Model201) ? identityText() : QString();
    if (st.Model101 && ident.startsWith(u'R')) letter = QStringLiteral("S");
    if (st.Model201 && ident.startsWith(u'r')) letter = QStringLiteral("s");
    return st.IsNewCor ? u'N' + letter : letter;
}

bool IsValidCorrectorId(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^N?[A-Za-z]?[A-Za-z0-9]{6}$"));
    return re.match(id).hasMatch();
}

bool IsValidDeviceFileId(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^N?[A-Za-z]?[A-Za-z0-9]{6,16}$"));
    return re.match(id).hasMatch();
}

QString KeepFileNameChars(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c == u'_' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            out += c;
    return out;
}
