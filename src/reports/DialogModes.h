#pragma once
// What the report window shows for the chosen report kind, object, archive
// and period: which panels and choices are visible or enabled, the choices
// the mode forces, the poll captions and the date and time pickers.  Worked
// out without widgets; the window applies the answer.

#include "reports/ReportChoices.h"

#include <QString>
#include <optional>

struct PrintDialogMode {
    // The corrector report's options ("Параметры", "Кратк.НШС", "Коды НШС"
    // and the four content choices) shown or hidden together.
    bool options = true;
    bool prVstd = false, energy = false;
    // Menu items "СТАТ. ДАННЫЕ" and the report CSV file.
    bool putStatItem = false, csvItem = false;
    bool periodPanel = true, corPanel = true, datePanel = true, filterPanel = true;
    bool objectPanel = true, archivePanel = true, listPanel = false, questPanel = false;
    bool progParams = true, month = true, day = true, shortAlarms = true;
    bool corRadio = true, groupRadio = true, gasShown = true, gasEnabled = true;
    bool operRadio = true, specRadio = true, measRadio = true;
    bool groupCombo = false, groupAlarmPanel = false, specTab = false;
    bool questType = true;   // "тип опроса" and its combo
    QString questPollText, questConnText;

    // Choices the mode makes for the user.
    std::optional<RepPeriod> period;
    std::optional<RepObject> object;
    bool tickShortAlarms = false;

    // Pickers: Label1's text, the end label and date, the two time pickers,
    // and the width of the date panel.
    QString label1;
    bool endShown = false, timeBeg = false, timeEnd = false;
    int datePanelWidth = 152;
};

// True when a filter box is ticked and its text is not empty.
bool RegistryFilterSet(const RegistryFilter& f);

// The mode for the choices (the forced choices are applied to them on the
// way, as the later rules see them).
PrintDialogMode UpdatePrintDialogMode(const ReportChoices& choices);

// The pickers for the choices; `range` = neither "Сутки" nor "Месяц".
void SetPeriodPickerMode(PrintDialogMode& mode, const ReportChoices& c, bool range);
void ShowPeriodPickers(PrintDialogMode& mode);
