/*
 * Creates and frees the program's long-lived windows from one ordered table. Each entry pairs a
 * create step with the free step that undoes it, including the seams the form filled.
 * CreateLongLivedForms walks the table forwards and rolls back on a refusal; FreeLongLivedForms
 * walks it backwards. Only the main window's pointer is kept in Forms().
 */
#include "app/Forms.h"

#include "app/CorrectorWiring.h"
#include "app/MenuCorr.h"
#include "classic/CorrectForm.h"
#include "classic/InReadCor.h"
#include "classic/RdWrCor.h"
#include "app/Launchers.h"
#include "app/Seams.h"
#include "database/BDzept.h"
#include "database/ChargBD.h"
#include "database/Join.h"
#include "database/ListGrCor.h"
#include "link/DebugRS.h"
#include "link/InRS232.h"

#include <functional>
#include <utility>
#include <vector>

namespace {
struct LongLivedForm {
    const char* name;
    std::function<bool()> create;   // false: the program ends at once
    std::function<void()> free;
};

// Creation order; the first becomes the main window.  Forms still to come, in
// their places: the data modules DM_newCor, dRsNewQvu, dRsSpeedCab.
const std::vector<LongLivedForm>& longLivedForms()
{
    static const std::vector<LongLivedForm> forms = {
        {"MenuCorr",
         [] {
             // Stored before Refused() is asked, so the rollback finds and deletes a refused
             // window too. The free step empties the pointer before deleting, so code that runs
             // during destruction sees no main window.
             Forms().MenuCorr = new TMenuCorr;
             return !Forms().MenuCorr->Refused();
         },
         [] { delete std::exchange(Forms().MenuCorr, nullptr); }},
        {"Debug_RS",
         [] {
             new TDebug_RS;   // reached through Debug_RS()
             return true;
         },
         [] { delete Debug_RS(); }},
        {"InRS232",
         [] {
             new TInRS232;   // reached through InRS232()
             return true;
         },
         [] { delete InRS232(); }},
        {"RdWrCor",
         [] {
             new TRdWrCor;   // reached through RdWrCor()
             return true;
         },
         [] { delete RdWrCor(); }},
        {"Correct",
         [] {
             WireCorrectorWindow(new TCorrect);   // reached through Correct()
             return true;
         },
         [] {
             // Unwired first, because some seams hold the pointer of the window deleted next.
             UnwireCorrectorWindow();
             delete Correct();
         }},
        {"InReadCor",
         [] {
             new TInReadCor;   // reached through InReadCor()
             return true;
         },
         [] { delete InReadCor(); }},
        {"BDzept",
         [] {
             new TBDzept;   // reached through BDzept()
             return true;
         },
         [] { delete BDzept(); }},
        {"fChargBD",
         [] {
             // w refers to the window itself, not to a local copy, so the lambdas that capture it
             // or its timers stay valid after this function returns, until the window is
             // destroyed.
             TfChargBD& w = MakeChargBD();
             RegisterChargBDHooks();
             AppSeams& s = Seams();
             s.viewerPollingWindow = [] {
                 if (TfChargBD* c = ChargBDWindow())
                     c->Panel_ListTime->hide();
             };
             s.startViewerTimer = [t = w.Timer_V] { t->start(); };
             s.startCycleTimer = [t = w.Timer_Cikl] { t->start(); };
             s.applySynchModeControls = [&w] { w.ApplySynchModeControls(); };
             // Looks up the main window at each call; without one, hiding to the tray and
             // restoring do nothing.
             w.hideToTray = [] {
                 if (Forms().MenuCorr)
                     Forms().MenuCorr->HideToTray();
             };
             w.restoreFromTray = [] {
                 if (Forms().MenuCorr)
                     Forms().MenuCorr->RestoreFromTray();
             };
             SetLauncher(QStringLiteral("ShowChargBDModal"), [](const QVariant&) { ShowChargBDModal(); });
             return true;
         },
         [] {
             AppSeams& s = Seams();
             // These seams are emptied before the window goes, since they would otherwise start
             // timers or set controls of a destroyed form.
             s.viewerPollingWindow = s.startViewerTimer = s.startCycleTimer = s.applySynchModeControls = {};
             DestroyChargBD();
         }},
        {"fListGrCor",
         [] {
             MakeListGrCor();
             return true;
         },
         DestroyListGrCor},
        {"fJoin",
         [] {
             MakeJoin();
             return true;
         },
         DestroyJoin},
    };
    return forms;
}
} // namespace

AppForms& Forms()
{
    static AppForms forms;
    return forms;
}

QWidget* MainOwner() { return Forms().MenuCorr; }

bool CreateLongLivedForms()
{
    const auto& forms = longLivedForms();
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (!forms[i].create()) {
            // The test runs before the decrement, so the refusing form is freed as well: for i = 2
            // the loop frees 2, 1, 0, and for i = 0 just form 0.
            for (std::size_t j = i + 1; j-- > 0;)
                forms[j].free();
            return false;
        }
    }
    return true;
}

void FreeLongLivedForms()
{
    const auto& forms = longLivedForms();
    // The main window was made first and so goes last; the other forms can still reach it while
    // they are being freed.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        it->free();
}

QStringList LongLivedFormNames()
{
    QStringList names;
    for (const LongLivedForm& f : longLivedForms())
        names << QString::fromLatin1(f.name);
    return names;
}
