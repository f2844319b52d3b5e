/*
 * Fits the corrector window to a numbered edition by recording visibility, captions, lists and
 * colours in CorrView under the fields' names, and visibility and widths in the archive grids.
 * Widgets are not touched here: the open window listens to CorrView and carries each change over,
 * and a window built later picks up what was recorded before. CorrectorEditionSetup settles grids
 * and notebook pages, and DressForEdition follows with banner, labels and menus. Hidden menu items
 * are mostly not shown again by another edition's branch, so these routines suit one edition per
 * run rather than switching back and forth.
 */
#include "classic/CorrectEdition.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "common/StrUtil.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <array>

namespace {
// Component names are ASCII, so Latin-1 is enough. The Cyrillic meter types need fromUtf8, as here
// each of their bytes would become a character of its own.
QString s(const char* name) { return QString::fromLatin1(name); }

// Three languages per text, in the order of DgfText, so a text starts at three times its
// enumerator: RequestMenu is 3 and starts at index 9. A new text needs its enumerator and its row
// at the same place.
constexpr std::array<const char*, 24> DgfTexts = {
    "ВИРОБНИК", "ПРОИЗВОДИТ.", "MANUFACTUR.",
    "Опитувані ДГФ", "Опрашиваемые ДГФ", "Interviewed DGF",
    "пошук ДГФ", "поиск ДГФ", "DGF search",
    "ОПИТУВАННЯ ДГФ", "ОПРОС ДГФ", "REQUESTS DGF",
    "Номер ДГФ", "Номер ДГФ", "DGF number",
    "Клієнт", "Клиент", "Client",
    "Адреса", "Адрес", "The address",
    "ДГФ", "ДГФ", "DGF",
};

// Some captions occur more than once, such as "ВК G4" three times running, so an entry is told
// apart by its position and not by its text. Dropping a duplicate would shift the entries behind
// it.
const char* const kMeterTypes[] = {
    "Самгаз RS/2001-2 G1,6",
    "Самгаз RS/2001-2 G2,5",
    "Самгаз RS/2001-2 G4",
    "Самгаз RS/2001-2 Р G1,6 ",
    "Самгаз RS/2001-2 Р G2,5",
    "Самгаз RS/2001-2 Р G4",
    "Самгаз RS/2001-21 G1,6",
    "Самгаз RS/2001-21 G2,5",
    "Самгаз RS/2001-21 G4",
    "Самгаз RS/2001-21 Р G1,6",
    "Самгаз RS/2001-21 Р G2,5",
    "Самгаз RS/2001-21 Р G4",
    "Самгаз RS/2001-22 G1,6",
    "Самгаз RS/2001-22 G2,5",
    "Самгаз RS/2001-22 G4",
    "Самгаз RS/2001-22 Р G1,6",
    "Самгаз RS/2001-22 Р G2,5",
    "Самгаз RS/2001-22 Р G4",
    "Самгаз RS/2,4 G6",
    "Самгаз RS/2,4 Р G6",
    "Самгаз RS/2,4-1  G6",
    "Самгаз RS/2,4-1 Р G6",
    "Самгаз RS/2,4-2 G6",
    "Самгаз RS/2,4-2 Р G6",
    "ВК G1,6",
    "ВК G2,5",
    "ВК G4",
    "ВК G4",
    "ВК G4",
    "ВК G6",
    "ВК G6",
    "ВК Т G1,6",
    "ВК Т G2,5",
    "ВК Т G4",
    "ВК Т G4",
    "ВК Т G4",
    "ВК Т G6",
    "ВК Т G6",
    "ВК G10",
    "ВК G10",
    "ВК Т  G10",
    "ВК Т  G10",
    "Gallus 2000 T20 G1,6",
    "Gallus 2000 T15 G1,6",
    "Gallus 2000 T0 G1,6",
    "Gallus 2000 T20 G2,5",
    "Gallus 2000 T15 G2,5",
    "Gallus 2000 T0 G2,5",
    "Gallus 2000 T20 G4",
    "Gallus 2000 T15 G4",
    "Gallus 2000 T0 G4",
    "Gallus 2000 T1 G1,6/4",
    "ВК  G10",
    "ACD-C G10",
    "ACD G10",
    "UG1,6 G1,6",
    "UG2,5 G2,5",
    "UG4 G4",
    "UG4T G4",
    "6G4 G4",
    "6G4T G4",
    "6G6 G6",
    "6G6T G6",
    "AMG10 G10",
    "AMG10T G10"
};

void hideAll(std::initializer_list<const char*> names)
{
    for (const char* n : names)
        CorrWin().setVisible(s(n), false);
}

// Widths from column 0 on; columns past the list get −1.
void setWidths(ArchiveKind kind, std::initializer_list<int> widths, int columns)
{
    // The list may be shorter than the grid: the hourly layout gives 13 widths for 25 columns, so
    // columns 13 to 24 get −1.
    ArchiveGrid& g = CorrectGrids().grid(kind);
    int c = 0;
    for (int w : widths)
        g.setColWidth(c++, w);
    for (; c < columns; ++c)
        g.setColWidth(c, -1);
}

// Household panel fields that follow the access level.
constexpr const char* kDgfEdits[] = {"leEIC", "leIdentDGF", "leQmax", "leQmin", "leMeter", "leQtrn",
                                     "leQtrs", "leNumMeter", "meDataC", "meHour", "seCorTm", "meContTm"};
// Kept apart from the edits because a combo box is locked through its style, not through a
// read-only flag.
constexpr const char* kDgfCombos[] = {"cbKimp", "cbWinterSum", "curArc", "cbTypeM", "cbTypeUser"};

struct Copy {
    const char* from;
    const char* to;
};
// Pairs run one way, from the parameter pages to the household panel. The fields leEIC, cbTypeM
// and cbTypeUser have no source here, so a copy leaves their texts as they are.
constexpr Copy kCopies[] = {
    {"LabeledEdit12", "leIdentDGF"}, {"LabeledEdit6", "leQmax"}, {"LabeledEdit5", "leQmin"},
    {"LabeledEdit7", "leMeter"}, {"LabeledEdit8", "leQtrn"}, {"ComboBox9", "cbKimp"},
    {"LabeledEdit9", "leQtrs"}, {"LabeledEdit10", "leNumMeter"}, {"StaticText11", "leQcur"},
    {"StaticText14", "sSostCorr"}, {"MaskEdit1", "meDataC"}, {"MaskEdit2", "meHour"},
    {"SpinEdit1", "seCorTm"}, {"MaskEdit3", "meContTm"}, {"ComboBox3", "cbWinterSum"},
    {"ComboBox4", "curArc"},
};

// Edition 4 counts as telemechanics here but has no case in the switches below, which leave it
// unchanged.
bool telemechanicsFamily(std::uint8_t e) { return e == 4 || e == 5 || e == 6 || e == 8 || e == 9; }

// Archive notebook tabs: a blanked tab shows the ditto mark.
void blankArchiveTabs(std::initializer_list<int> tabs)
{
    // The notebook's captions are stored as one list, so the whole list is read, changed and
    // written back. The tab itself stays, which keeps the page numbers of the other archives
    // valid.
    CorrView& v = CorrWin();
    QStringList items = v.field(s("TabbedNotebook2")).items.value_or(QStringList());
    // Tabs never captioned yet keep their design captions.
    constexpr CorrCaptionRow kDesign[] = {CorrCaptionRow::ArcHourly,  CorrCaptionRow::ArcDaily,
                                          CorrCaptionRow::ArcMonthly, CorrCaptionRow::ArcAlarm,
                                          CorrCaptionRow::ArcChanges, CorrCaptionRow::ArcOperative,
                                          CorrCaptionRow::ArcService};
    // Fills a short list up to seven captions. With an empty list the size check below would
    // otherwise skip tab 5, and nothing would be blanked.
    for (int t = int(items.size()); t < int(std::size(kDesign)); ++t)
        items << CorrText(kDesign[t]);
    for (int t : tabs)
        if (t < items.size())
            items[t] = DittoMark;
    v.setItems(s("TabbedNotebook2"), items);
}
} // namespace

QString DgfEditionText(DgfText t) { return Tx(DgfTexts, 3 * int(t)); }

const QStringList& HouseholdMeterTypes()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const QStringList types = [] {
        QStringList l;
        for (const char* m : kMeterTypes)
            l << QString::fromUtf8(m);
        return l;
    }();
    return types;
}

void HideArchiveGrids()
{
    ArchiveGrids& g = CorrectGrids();
    // Counts through the enumeration, so the kinds must stay numbered from 0 without gaps.
    for (int k = 0; k < ArchiveKindCount; ++k)
        g.grid(static_cast<ArchiveKind>(k)).setVisible(false);
}

void SetArchiveGridColWidths()
{
    for (ArchiveKind k : {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly})
        setWidths(k, {60, 120, 100, 120, -1, 120, -1, -1, 100, -1, -1, 120, 100}, 25);
    for (ArchiveKind k : {ArchiveKind::Alarm, ArchiveKind::HourlyAlarm})
        setWidths(k, {45, 80, 50, 350, -1, 140, -1, 140, -1, 100, 70, 80, -1, 90, -1, -1, -1}, 17);
    setWidths(ArchiveKind::Operative, {70, 120, 100, -1, -1, -1, 100, 120}, 14);
}

void SetParamFieldsEditable(bool editable)
{
    CorrView& v = CorrWin();
    const bool locked = !editable;
    const TColor color = locked ? TColor::clBtnFace : TColor::clWindow;
    for (const char* n : kDgfEdits) {
        v.setColor(s(n), color);
        v.setReadOnly(s(n), locked);
    }
    for (const char* n : kDgfCombos) {
        v.setColor(s(n), color);
        // The simple style stops the list from opening but still takes typing, so a locked combo
        // box is not fully read-only.
        v.setComboStyle(s(n), locked ? TComboStyle::csSimple : TComboStyle::csDropDown);
    }
}

void CopyParamsToEditFields()
{
    CorrView& v = CorrWin();
    // Only texts are copied; the target combo boxes keep their own item lists.
    for (const Copy& c : kCopies)
        v.setText(s(c.to), v.text(s(c.from)));
}

void SetupCorrectForNewProtocol()
{
    CorrView& v = CorrWin();
    for (const char* n : {"leEIC", "leIdentDGF", "pDGF"})
        v.setVisible(s(n), true);
    v.setText(s("newCorr"), DgfEditionText(DgfText::RequestMenu));
    v.setText(s("Label1"), DgfEditionText(DgfText::DeviceNumber));
    // For a labelled edit setText would change the value in the edit, so its label is reached
    // through setCaption.
    v.setCaption(s("LabeledEdit29"), DgfEditionText(DgfText::Client));
    v.setCaption(s("LabeledEdit28"), DgfEditionText(DgfText::Address));
    // With no text recorded for the box, applying the new list leaves its edit part empty and does
    // not pick the first type.
    v.setItems(s("ComboBox2"), HouseholdMeterTypes());
    hideAll({"Label52", "StaticText22", "TabbedNotebook1", "Label48"});
    hideAll({"N16", "BD", "N2", "rdRS_232", "rdLPT", "N81", "N30"});
    hideAll({"Label7", "ProgressBar2", "Label8", "ProgressBar1", "Label5"});
}

void HideBaseEditionMenus()
{
    // N2 and rdRS_232 name whole menus, so hiding them takes their entries along.
    hideAll({"N20", "fBD", "N21", "N2", "rdRS_232", "rdLPT", "N81", "FZL", "K3001", "N30", "N110", "txt1"});
}

void HidePageFileParts(std::uint8_t edition)
{
    ArchiveGrids& g = CorrectGrids();
    switch (edition) {
    case 5:
    case 9:
        blankArchiveTabs({2, 5});
        // Editions 5 and 9 blank the tab captions and then share the grid hiding with edition 6,
        // whose captions are blanked in HideEditionParts.
        [[fallthrough]];
    case 6:
        g.grid(ArchiveKind::Monthly).setVisible(false);
        g.grid(ArchiveKind::Operative).setVisible(false);
        break;
    case 8:
        g.grid(ArchiveKind::Monthly).setVisible(false);
        blankArchiveTabs({2});
        // A hook may be unset, so it is tested before the call.
        if (CorrHook().telemechanicsView)
            CorrHook().telemechanicsView();
        break;
    default:
        break;
    }
}

void HideEditionParts(std::uint8_t edition)
{
    ArchiveGrids& g = CorrectGrids();
    switch (edition) {
    case 6:
        CorrWin().setVisible(s("pParMeterW"), false);
        blankArchiveTabs({2, 5});
        g.grid(ArchiveKind::Monthly).setVisible(false);
        break;
    case 5:
    case 8:
    case 9:
        if (!St().TmModel)
            CorrWin().setVisible(s("pNo_Klapan"), false);
        blankArchiveTabs({2});
        g.grid(ArchiveKind::Monthly).setVisible(false);
        // Edition 8 keeps its operative archive. For 5 and 9 the second blanking builds on the
        // stored result of the first, so tabs 2 and 5 both end up with the ditto mark.
        if (edition != 8) {
            g.grid(ArchiveKind::Operative).setVisible(false);
            blankArchiveTabs({5});
        }
        break;
    default:
        break;
    }
}

void CorrectorEditionSetup(std::uint8_t edition)
{
    if (telemechanicsFamily(edition)) {
        // Hidden before the layout hook runs; afterwards it would also hide any grid that the hook
        // had shown.
        HideArchiveGrids();
        if (CorrHook().telemechanicsLayout)
            CorrHook().telemechanicsLayout(edition);
        if (edition == 5 || edition == 6) {
            CorrView& v = CorrWin();
            QStringList pages = v.field(s("TabN_TM")).items.value_or(QStringList());
            // Pages go by their caption in the current language, the same text by which the window
            // later decides which pages to show. An empty list stays empty, and the window then
            // leaves its pages visible.
            pages.removeAll(CorrText(CorrCaptionRow::TmMeasure));
            if (edition == 6)
                pages.removeAll(CorrText(CorrCaptionRow::TmCalibration));
            v.setItems(s("TabN_TM"), pages);
        }
    } else if (edition == 3) {
        HideArchiveGrids();
        SetupCorrectForNewProtocol();
    }
}

void DressForEdition(std::uint8_t edition)
{
    CorrView& v = CorrWin();
    if (edition == 5 || edition == 6 || edition == 8 || edition == 9) {
        v.setVisible(s("pBaner_TM"), true);
        if (edition == 8 || edition == 9) {
            v.setVisible(s("N2"), false);
            v.setVisible(s("lAn_Sens"), true);
            v.setVisible(s("lDis_Sens"), true);
            hideAll({"lCodW_Ed", "lPersAcc", "lNameMet", "lOrg_TM", "lAdr_TM"});
        }
        v.setVisible(s("N14"), false);
    }
    if (edition == 8) {
        // Both volume channels sit in the volume panel.
        v.setVisible(s("pV"), false);
        v.setVisible(s("pOperArc"), true);
    }
    // Both items are set either way, so these two follow the edition even when the routine runs
    // again.
    const bool base = edition == 0;
    v.setVisible(s("rdFilOld"), base);
    v.setVisible(s("wrFilOld"), base);
    if (base)
        HideBaseEditionMenus();
    hideAll({"N15", "N29"});
}
