#include "shell/LinkSettings.h"

#include "common/FileUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "platform/Parport.h"
#include "shell/MainUnitFiles.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QFile>
#include <algorithm>

namespace {
LinkSettings g_link;

constexpr int LastLine = 35;

bool flagLine(const QString& line) { return StripSpaces(line) == u"1"; }

void removeFile(const char* rel) { QFile::remove(ProgramPath(rel)); }

// A foreign tag takes the files of that version with it.
void dropForeignSettings(const QString& tag)
{
    removeFile(LinkSettingsFile);
    removeFile(CurrentReportFile);
    if (tag == u"Sorn-1.01" || tag == u"Sorn-1.00") {
        const QString bookQ = ProgramPath(QStringLiteral("BookQ/"));
        DeleteDbFiles(bookQ);
        DeleteValFiles(bookQ);
    }
    removeFile(TuningFile);
}

// Lines 1..35: what each line of the file sets.
void applyLine(LinkSettings& s, int n, const QString& line)
{
    switch (n) {
    case 1: s.ComboBox_nRS232 = line; break;
    case 2: s.ComboBox_RS_USB = line; break;
    case 3:
        for (int i = 0; i < int(LptWords.size()); ++i)
            if (line == QLatin1String(LptWords[i]))
                s.LptChoice = i;
        break;
    case 4: s.ComboBox1 = line; break;
    case 5: s.SpinEdit4 = line; break;
    case 6: s.SpinEdit1 = line; break;
    case 7: {
        QString rest = line;
        for (bool& box : s.ReadAllChoices)
            box = NextFlagChar(rest);
        break;
    }
    case 8: {
        bool ok = false;
        const int v = line.trimmed().toInt(&ok);
        if (ok)
            s.SpinEdit6 = v;
        break;
    }
    case 9: s.CheckBox_ModemYes = flagLine(line); break;
    case 10: s.Edit_Break = line; break;
    case 11: s.Edit_InitMod = line; break;
    case 12: s.Edit_AdrLPT = StripSpaces(line); break;
    case 13: s.CheckBox_EraseCOM = flagLine(line); break;
    case 14: s.CheckBox_ErUSB = flagLine(line); break;
    case 15: s.CheckBox_EraseLPT = flagLine(line); break;
    case 16: break;   // the forbid-database box follows the edition, not the file
    case 17: s.CheckBox_SynchBD = flagLine(line) && St().Edition == 2; break;
    case 18:
        s.StaticText_DirSynch = line;
        // An empty folder must not turn into the root folder.
        St().SynchDir = line + MissingPathDelim(line);
        break;
    case 19: s.pRSV_nRS = line; break;
    case 20: s.pRSV_Speed = line; break;
    case 21: s.pRSV_Tout = line; break;
    case 22: s.pRSV_Repeat = line; break;
    case 23: s.pQvuV_nRS = line; break;
    case 24: s.chSornRS = flagLine(line); break;
    case 25: s.chSornQVU = flagLine(line); break;
    case 26: s.cbModem_MB = flagLine(line); break;
    case 27:
        s.chSpRS_On = flagLine(line);
        CallHook(Hooks().FillNewCorrSpeedList);
        break;
    case 28: s.eTM_WaitWr = line; break;
    case 29: s.chInitPort = flagLine(line); break;
    case 30: s.eTM_WaitWrNewP = line; break;
    case 31: s.chStopMod = flagLine(line); break;
    case 32: s.cbNameRS_GPRS = line; break;
    case 33: s.cbSpeedGPRS = line; break;
    case 34: s.seToutRd = line; break;
    case 35: s.seRepeatGPRS = line; break;
    default: break;
    }
}

// The user's port address when it is hexadecimal text of at most a word.
std::uint16_t userLptBase(const QString& text)
{
    const qint32 v = IsHexText(text) ? HexToIntDef0(text) : -1;
    return (v >= 0 && v <= 0xFFFF) ? std::uint16_t(v) : std::uint16_t(0x378);
}

} // namespace

LinkSettings& LinkCfg() { return g_link; }

LinkSettings DefaultLinkSettings(std::uint8_t edition)
{
    LinkSettings s;
    s.CheckBox_PermitBD = edition != 1 && edition != 2;
    return s;
}

void ResetLinkSettings() { g_link = DefaultLinkSettings(St().Edition); }

int SpinValue(const QString& text, int min, int max)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::clamp(v, min, max) : min;
}

bool NextFlagChar(QString& line)
{
    if (line.isEmpty())
        return false;
    const bool on = IsCharOne(line.front());
    line.remove(0, 1);
    return on;
}

QStringList LinkSettingsLines(const LinkSettings& s)
{
    const auto f = [](bool on) { return QString(BoolToFlagChar(on)); };
    QString choices;
    for (bool b : s.ReadAllChoices)
        choices += BoolToFlagChar(b);
    const int lpt = std::clamp(s.LptChoice, 0, int(LptWords.size()) - 1);
    return {
        QLatin1String(LinkSettingsTag), s.ComboBox_nRS232, s.ComboBox_RS_USB,
        QLatin1String(LptWords[lpt]), s.ComboBox1, s.SpinEdit4, s.SpinEdit1, choices,
        QString::number(s.SpinEdit6), f(s.CheckBox_ModemYes), s.Edit_Break, s.Edit_InitMod,
        s.Edit_AdrLPT, f(s.CheckBox_EraseCOM), f(s.CheckBox_ErUSB), f(s.CheckBox_EraseLPT),
        f(s.CheckBox_PermitBD), f(s.CheckBox_SynchBD), s.StaticText_DirSynch, s.pRSV_nRS,
        s.pRSV_Speed, s.pRSV_Tout, s.pRSV_Repeat, s.pQvuV_nRS, f(s.chSornRS), f(s.chSornQVU),
        f(s.cbModem_MB), f(s.chSpRS_On), s.eTM_WaitWr, f(s.chInitPort), s.eTM_WaitWrNewP,
        f(s.chStopMod), s.cbNameRS_GPRS, s.cbSpeedGPRS, s.seToutRd, s.seRepeatGPRS,
    };
}

bool LoadSettings()
{
    CallHook(Hooks().FillNewCorrSpeedList);
    if (!QFile::exists(ProgramPath(LinkSettingsFile))) {
        // The program settings start from their defaults together with the link settings.
        CallHook(Hooks().LayoutLinkSettingsForm);
        removeFile(TuningFile);
        return true;
    }
    if (const auto lines = ReadTextLines(ProgramPath(LinkSettingsFile))) {
        for (int n = 0; n < lines->size() && n <= LastLine; ++n) {
            const QString line = CollapseSpaces(lines->at(n));
            if (n == 0) {
                if (line != QLatin1String(LinkSettingsTag)) {
                    dropForeignSettings(line);
                    return false;
                }
                continue;
            }
            applyLine(g_link, n, line);
        }
    }
    CallHook(Hooks().LayoutLinkSettingsForm);
    CallHook(Hooks().ApplyTmModemOptions);
    return true;
}

void SaveSettings(bool closeForm)
{
    CallHook(Hooks().ApplyTmModemOptions);
    WriteTextLines(ProgramPath(LinkSettingsFile), LinkSettingsLines(g_link));
    if (closeForm)
        CallHook(Hooks().CloseLinkSettingsForm);
}

void ReadMaxComPort()
{
    St().MaxComPort = std::uint8_t(LastNumberInRange(PortLimitFile, 1, 99, 50));
}

void SetupLptPort()
{
    ProgramState& st = St();
    const LinkSettings& s = g_link;
    if (s.CheckBox_EraseLPT) {
        CallHook(Hooks().HideLptMenu);
    } else {
        // The printer-port layer is built into the program, so the check for
        // its driver always passes here; a machine without a parallel port is
        // told so when the printer-port unit is used (LptMissingText).
        st.LptBitDelay = s.SpinEdit6;
        st.LptAckDelay = s.SpinEdit6;
        static constexpr std::array<std::uint16_t, 3> bases = {0x378, 0x278, 0x3BC};
        st.LptPortBase = (s.LptChoice >= 0 && s.LptChoice < 3) ? bases[s.LptChoice]
                                                                : userLptBase(s.Edit_AdrLPT);
        SetParportBase(st.LptPortBase);
    }
    if (s.CheckBox_EraseCOM) {
        CallHook(Hooks().ShowReadMenus, false);
        CallHook(Hooks().ShowRs232Menu, false);
    } else {
        CallHook(Hooks().ShowReadMenus, true);
        CallHook(Hooks().ShowRs232Menu, true);
        g_link.CheckBox_ModemYes = g_link.cbModem_MB;
        CallHook(Hooks().ShowModemMenu, g_link.CheckBox_ModemYes);
    }
}

QString LptMissingText()
{
    // Why the port cannot be had, as the last attempt found it; "missing" is
    // the original program's own text.
    static constexpr std::array<const char*, 12> texts = {
        "Немає файлу для роботи LPT порту - ", "Нет файла для работы LPT порта - ", "No file for the LPT port - ",
        "Немає дозволу на роботу з LPT портом - ", "Нет разрешения на работу с LPT портом - ",
        "No permission to use the LPT port - ",
        "Файл не є LPT портом - ", "Файл не является LPT портом - ", "The file is not an LPT port - ",
        "LPT порт зайнятий іншою програмою - ", "LPT порт занят другой программой - ",
        "The LPT port is held by another program - ",
    };
    int row = 0;
    switch (ParportLastError()) {
    case ParportError::Denied: row = 1; break;
    case ParportError::NotPort: row = 2; break;
    case ParportError::Busy: row = 3; break;
    default: break;
    }
    // With no port at the configured base, the base is what the user can check.
    const QString path = ParportDevicePath();
    return Tx(texts, 3 * row) + (path.isEmpty() ? QStringLiteral("0x") + QString::number(ParportBase(), 16).toUpper() : path);
}
