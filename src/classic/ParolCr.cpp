/*
 * Carries out password entry, password change and the restart command of a classic corrector; the
 * password window closes when the first two return true. They share Cls().OpenLevelFlags:
 * EnterPassword leaves one flag set before it hands the text to WriteOneParam, and ChangePassword
 * finds that flag again through LastEnteredPassword to choose its parameter. An entry must
 * therefore come before a change.
 */
#include "classic/ParolCr.h"

#include <array>

#include "classic/ClassicSeams.h"
#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/WrRdSpP.h"
#include "common/TextFile.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "link/LinkHooks.h"
#include "link/LinkPort.h"
#include "link/LinkReady.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

namespace {
constexpr int PortBusyRow = 21;   // of the modem dialogues' table

const std::array<const char*, 3> kInputError = {"Помилка вводу!!!", "Ошибка ввода!!!", "Input error!!!"};
} // namespace

std::uint8_t RestartGuardByte()
{
    const QString path = ProgramPath(QString::fromLatin1(RestartGuardFileRel));
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines) {
        const QString b = QString::number(DefaultRestartGuard, 16).toUpper();
        // The default A5 is stored as "A5 5A"; the padding keeps a complement below 10 hex at two
        // digits.
        const QString c = QString::number(std::uint8_t(~DefaultRestartGuard), 16).toUpper().rightJustified(2, u'0');
        WriteTextLines(path, {b + u' ' + c});
        return DefaultRestartGuard;
    }
    bool ok = false;
    // Only the first word of the first line counts, so "A5 5A" gives A5. An empty line, a word
    // that is not hexadecimal or a value above FF gives the default and leaves the file unchanged.
    const QString first = lines->value(0).trimmed().section(u' ', 0, 0);
    const uint v = first.toUInt(&ok, 16);
    return ok && v <= 0xFF ? std::uint8_t(v) : DefaultRestartGuard;
}

void ClearOpenLevels() { Cls().OpenLevelFlags.fill(false); }

int LastEnteredPassword()
{
    const auto& f = Cls().OpenLevelFlags;
    for (int k = PasswordCount - 1; k >= 0; --k)
        if (f[k])
            return k;
    return -1;
}

bool EnterPassword(int k, const QString& text, const QString& caption)
{
    if (k < 0 || k >= PasswordCount)
        return false;
    ProgramState& st = St();
    if (AskHook(LinkHook().PollStepTimerRunning, false)) {
        ErrorBox(Tx(ModemDlgTexts, PortBusyRow));
        return false;
    }
    if (!ModemLinkReady())
        return false;
    st.PollConnecting = false;
    if (!LinkCfg().CheckBox_ModemYes)
        ReinitPortModal();
    if (!ParamsAreRead()) {
        ErrorBox(CorrText(CorrWindowRow::MsgReadParamsFirst));
        return false;
    }
    // Old flags go first, otherwise LastEnteredPassword could return a higher password from an
    // earlier entry.
    ClearOpenLevels();
    CallHook(ClassicSeam().clearNewCorPasswordFlags);
    Cls().OpenLevelFlags[k] = true;
    WriteOneParam(text, PasswordEntryParam(k), caption);
    return true;
}

bool ChangePassword(const QString& newText, const QString& confirmText, const QString& caption)
{
    const int k = LastEnteredPassword();
    if (k < 0)
        return false;
    if (newText != confirmText) {
        ErrorBox(Tx(kInputError, 0));
        return false;
    }
    // For k = 5 the entry went to parameter 53 and the change goes to 60.
    WriteOneParam(newText, PasswordChangeParam(k), caption);
    return true;
}

void CloseAccess() { SetParamEditability(0); }

void SendRestartCommand()
{
    const std::uint8_t guard = RestartGuardByte();
    QByteArray word(2, '\0');
    word[0] = char(guard);
    // ~guard is an int; the cast keeps its low byte, so A5 is followed by 5A.
    word[1] = char(~guard);
    SendWriteRequest({.kind = ReqKind::Write, .command = 0, .data = word, .retries = 1});
}
