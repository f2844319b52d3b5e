#include "app/InitProgram.h"

#include "app/Forms.h"
#include "app/MenuCorr.h"
#include "app/ProgramMain.h"
#include "app/Seams.h"
#include "common/DateUtil.h"
#include "platform/ProgramDir.h"
#include "shell/Editions.h"
#include "shell/ExchangeReset.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramFormats.h"
#include "shell/ProgramState.h"
#include "shell/ServiceCodes.h"
#include "shell/WindowDefaults.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSysInfo>
#include <algorithm>

namespace {
QString quoted(const QString& s) { return u'"' + s + u'"'; }
} // namespace

QString SystemLineText(const QString& osName, const QString& screenSize)
{
    return QStringLiteral("тек.сост.: ") + quoted(osName) + QStringLiteral(",  ") + quoted(screenSize) +
           QStringLiteral(" / мин.треб.: ") + quoted(QStringLiteral("Win98SE")) + QStringLiteral(", ") +
           quoted(QStringLiteral("1280x720"));
}

QString GetOsName()
{
    // Only the NT-family behaviour exists here; autostart entries work on every
    // system, so the Windows 8 restriction never applies.
    St().IsWinNT = true;
    St().IsWin8OrLater = false;
    return QSysInfo::prettyProductName();
}

QString GetScreenSizeText()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize();
    const int work = screen ? screen->availableGeometry().width() : 0;
    St().WinLeft = std::max(0, size.width() - work);
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString ProgramFileName() { return QFileInfo(StartedProgramPath()).fileName(); }

void SetupViewerEdition()
{
    LinkSettings& link = LinkCfg();
    link.CheckBox_ModemYes = false;
    link.CheckBox_EraseCOM = true;
    link.CheckBox_ErUSB = true;
    link.CheckBox_EraseLPT = true;
    link.CheckBox_PermitBD = false;
    link.CheckBox_SynchBD = true;
    CallHook(Seams().viewerLinkForm);
    CallHook(Seams().viewerCorrectorMenus);
    CallHook(Seams().viewerPollingWindow);
}

void CheckOptionsPassword()
{
    DetectDateTimeSeparators();
    St().LptKind = 0;
    LinkCfg().chB_Deb = false;
    St().LptKind = ServiceModeFor(LinkCfg().LabeledEdit1);
    if (St().LptKind == 5) {
        CallHook(Seams().showDebugMenu, true);
        CallHook(Seams().showWrProgParamMenu, true);
        LinkCfg().chB_Deb = true;
        CallHook(Seams().showDebuggerBox, true);
    }
}

void ReadStartArguments(const QStringList& arguments)
{
    St().StartedD = false;
    St().StartedV = false;
    if (arguments.size() < 2)
        return;
    const QString& arg = arguments.at(1);
    if (arg.compare(QLatin1String("$d"), Qt::CaseInsensitive) == 0)
        St().StartedD = true;
    else if (arg.compare(QLatin1String("$v"), Qt::CaseInsensitive) == 0)
        St().StartedV = true;
}

void InitProgram()
{
    ProgramState& st = St();
    TMenuCorr* main = Forms().MenuCorr;

    const QString os = GetOsName();
    const QString screen = GetScreenSizeText();
    if (main)
        main->StaticText_SysInf->setText(SystemLineText(os, screen));

    // The edition and the title came from the file name when the program
    // started; the name's own set-up of the link-settings form follows here.
    if (EditionFromFileName(ProgramFileName())) {
        if (st.Edition == 0 || st.Edition == 3) {
            LinkCfg().CheckBox_PermitBD = true;
            CallHook(Seams().hideLinkDbControls);
        } else if (st.Edition == 2) {
            SetupViewerEdition();
        }
    }

    // The user's regional settings stay as they are, so there is no separator
    // to hand back at the end (SavedDecimalSep stays empty).
    ApplyLocaleFormats(u'.');
    st.PollBusy = false;
    CallHook(Seams().showDebugMenu, false);

    ResetWindowDefaults();
    DetectDateTimeSeparators();

    CallHook(Seams().defaultPageSetup);
    CallHook(Seams().setCorrectCaptions);

    if (!LoadSettings()) {
        // A foreign settings file is gone: the program ends, and closing the
        // main window writes fresh defaults, which are read once more.
        if (main)
            main->close();
        LoadSettings();
    }

    if (ResetExchangeState())
        CallHook(Seams().hideEditionParts, st.Edition);
}
