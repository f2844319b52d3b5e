/*
 * Brings the classic corrector window to a known empty state and lets the link and the shell
 * switch its controls through hooks. Controls are addressed by name through CorrView, the archive
 * tables through CorrectGrids(). PrepareClassicWindow sets up the grid side first and then runs
 * ResetCorrectWindow, which calls the layout, clearing and visibility helpers in turn.
 * RegisterCorrectViewHooks has to run before the link or the shell can use the hooks it fills in.
 */
#include "classic/CorrectWindow.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectFields.h"
#include "classic/CorrectState.h"
#include "classic/ModelLayout.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/ReadTasks.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

namespace {
QString s(const char* name) { return QString::fromLatin1(name); }
} // namespace

void LayoutAlarmPanels(int mode, bool selectorShown)
{
    CorrView& v = CorrWin();
    v.setVisible(s("selDayHour"), selectorShown);
    // Each panel is hidden by one mode alone, so a mode other than 0 and 1 shows both. The
    // captions need mode 2 and the selector together: LayoutAlarmPanels(2, false) gives two panels
    // without captions.
    v.setVisible(s("PanAlDay"), mode != 1);
    v.setVisible(s("PanAlHour"), mode != 0);
    // The splitter holds both panels; it hides its handle itself while one
    // panel is hidden.
    v.setVisible(s("Splitter_Alarm"), true);
    // The panel captions name the grids only while both share the page.
    v.setVisible(s("lAlarmDay"), selectorShown && mode == 2);
    v.setVisible(s("lAlarmHour"), selectorShown && mode == 2);
    v.setChecked(s("rdAlDay"), mode == 0);
    v.setChecked(s("rbAlHour"), mode == 1);
    v.setChecked(s("rbAlAll"), mode == 2);
}

void ShowClassicGrids()
{
    ArchiveGrids& g = CorrectGrids();
    for (int k = 0; k < ArchiveKindCount; ++k)
        g.grid(static_cast<ArchiveKind>(k)).setVisible(static_cast<ArchiveKind>(k) != ArchiveKind::HourlyAlarm);
}

void ClearCorrectorFields()
{
    SetConstModeLayout(false);
    CorrView& v = CorrWin();
    for (const CorrField& f : CorrectFields())
        if (HoldsDeviceValue(f))
            v.setText(s(f.name), QStringLiteral("X"));
    v.setText(s("Edit_IzmAlarm"), QStringLiteral("XXXX"));
    v.setVisible(s("StaticText_FZL"), false);
    const QString blank2 = QStringLiteral("  ");
    const QChar ds = St().DateSep;
    const QChar ts = St().TimeSep;
    // With '.' as the separator this is two blanks, '.', two blanks, '.', four blanks: ten
    // characters, the width of a date with a four-digit year.
    v.setText(s("MaskEdit1"), blank2 + ds + blank2 + ds + QStringLiteral("    "));
    v.setText(s("MaskEdit2"), blank2 + ts + blank2);
    v.setText(s("MaskEdit3"), blank2 + ts + blank2);
    v.setText(s("SpinEdit1"), QStringLiteral("0"));
    v.setText(s("SpinEdit2"), QStringLiteral("1"));
}

void ResetCorrectWindow()
{
    SetParamEditability(0);
    LayoutAlarmPanels(0, false);
    ClearParRowTexts();
    Corr().SingleShotRead = true;
    ClearReadTasks();
    ClearCorrectorFields();
    ShowClassicGrids();
}

void PrepareClassicWindow()
{
    St().IsNewCor = false;
    CorrectGrids().SetArchiveGridHeaders();
    Corr().ReadSource = 1;
    CorrectGrids().ClearArchiveGrids(false);
    ResetCorrectWindow();
}

void ToggleArchiveView() { Corr().ViewLayout.ToggleArchiveView(); }

void RegisterCorrectViewHooks()
{
    RegisterReadTaskHooks();
    LinkHooks& l = LinkHook();
    // The lambdas capture nothing and ask for CorrWin() when they are called, so they act on the
    // view it returns at that moment.
    l.ShowNoLink = [](bool shown) { CorrWin().setVisible(s("Label49"), shown); };
    l.ShowAlarmNotice = [] {
        for (const char* n : {"Label_IzmAlarm", "Edit_IzmAlarm"})
            CorrWin().setVisible(s(n), true);
    };
    ShellHooks& h = Hooks();
    h.HideLptMenu = [] { CorrWin().setVisible(s("rdLPT"), false); };
    h.ShowReadMenus = [](bool on) {
        for (const char* n : {"SpeedButton_ContrFunc", "Button1", "N2", "N3", "N4", "N6", "N8", "N10", "N11",
                              "N12", "N13", "N17", "N18", "N22", "N26", "N29", "N30"})
            CorrWin().setVisible(s(n), on);
    };
    h.ShowRs232Menu = [](bool on) { CorrWin().setVisible(s("rdRS_232"), on); };
    // N29 is also in the ShowReadMenus list, so whichever of the two hooks ran last decides
    // whether it is visible.
    h.ShowModemMenu = [](bool on) { CorrWin().setVisible(s("N29"), on); };
}
