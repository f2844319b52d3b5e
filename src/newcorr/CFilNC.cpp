/*
 * Keeps the stored page files and their device rows as two parallel lists under one index, and
 * loads the chosen file into the corrector window. A row is not read from the file directly: the
 * file's head is replayed into the corrector window and the row is composed from what that window
 * then shows. The replay has to come first, and a scan therefore overwrites whatever device was on
 * display. Selecting a row just records the choice; loadChosen replays the image. Changes are
 * announced through the ListsChanged hook.
 */
#include "newcorr/CFilNC.h"

#include <algorithm>

#include "classic/CorrView.h"
#include "classic/CorrectEdition.h"
#include "classic/OldCopies.h"
#include "common/SerialFilter.h"
#include "common/StrUtil.h"
#include "common/Wait.h"
#include "link/NewCorLine.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/Passport.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/WindowDefaults.h"

#include <QDir>

// Built on first use and shared by all callers, so the reference stays valid and the selection
// outlives the window that shows it.
DeviceListModel& DeviceLists()
{
    static DeviceListModel m;
    return m;
}

DeviceListHooks& DeviceListHook()
{
    static DeviceListHooks h;
    return h;
}

namespace {
// Two characters, a blank and the sign. DeviceListLine writes it and markAt searches for it, so
// both have to use this constant.
const QString kNumberMark = QStringLiteral(" №");

DeviceListModel& lists() { return DeviceLists(); }

void changed() { CallHook(DeviceListHook().ListsChanged); }

// Testing Files is enough for Rows too, because a scan appends to both together.
bool chosen() { return lists().Index >= 0 && lists().Index < lists().Files.size(); }

// Only a file whose passport page reads back can describe a device; any
// other would leave the previous device's identity in the row.
bool passportReadable(const QString& path)
{
    // The steps stop at the first failure, and the file is closed whatever the outcome.
    const bool ok = OpenPageFile(path) && SeekPage(0) && ReadPage();
    ClosePageFile();
    return ok;
}

// The enterprise comes from page 1; emptied first so that a file without a
// valid page 1 does not inherit the one shown before.
void describe(const QString& path)
{
    CorrWin().setText(QStringLiteral("LabeledEdit29"), QString());
    Nc().PageCounter = 0;
    // Has to be cleared before the loop: a true value left by the previous file would skip the
    // replay, and the row would describe the wrong device.
    NcLine().ExchDone = false;
    DelayMs(1);
    while (!NcLine().ExchDone)
        ReplayHeadPages(path);
    ClosePageFile();
}

void nameChosen(bool emptyTelemetry)
{
    // Needs a valid Index, which the callers check with chosen(). A row of 68 characters leaves
    // its first 58 in NameCorr.
    DeviceListModel& m = lists();
    const QString& row = m.Rows[m.Index];
    m.NameCorr = row.left(row.size() - 10);
    if (emptyTelemetry)
        m.Telemetry.clear();
}

// The chosen row's file into the corrector window.
void loadChosen(bool clearKindFlags, bool emptyTelemetry)
{
    if (!chosen())
        return;
    DeviceListModel& m = lists();
    const QString path = m.Files[m.Index];
    // LoadSelectedDeviceFile asks for this; the set-up and the rebuild after a read pass false and
    // leave the flags and the Telemetry text alone.
    if (clearKindFlags)
        ClearDeviceKindFlags();
    OpenLastQuizFile(path);
    Nc().PageCounter = 0;
    NcLine().ExchDone = false;
    while (!NcLine().ExchDone)
        ReplayImageFile(path);
    nameChosen(emptyTelemetry);
    if (St().Edition == 3)
        CopyParamsToEditFields();
    CloseLastQuizFile();
    ClosePageFile();
    changed();
}

// The row text before " №" is the model; the serial runs from after it to
// the next blank.  Found by the mark, since a model may be longer than 11.
qsizetype markAt(int k)
{
    // A row outside the list and a row without the mark both give -1, so callers need one test. A
    // model of 3 characters is padded and has its mark at 11; one of 14 has it at 14.
    return k >= 0 && k < lists().Rows.size() ? lists().Rows[k].indexOf(kNumberMark) : -1;
}
} // namespace

// Describes the device the corrector window shows at this moment, so call it before anything else
// is replayed there.
QString DeviceListLine()
{
    const CorrView& v = CorrWin();
    const QString number = v.text(QStringLiteral("StaticText1"));
    const QString id = DeviceFilePrefix() + CorrNumber6();
    return PadRight(u' ', St().ModelName, 11) + kNumberMark + number + QStringLiteral("  ") +
           PadRight(u' ', v.text(QStringLiteral("LabeledEdit29")), 32) + PadLeft(u' ', id, 15);
}

QString DeviceLineModel(int k)
{
    const qsizetype at = markAt(k);
    return at < 0 ? QString() : StripSpaces(lists().Rows[k].left(at));
}

QString DeviceLineSerial(int k)
{
    const qsizetype at = markAt(k);
    // Skips the mark's two characters and takes the text up to the next blank; the two blanks
    // DeviceListLine puts after the number end it.
    return at < 0 ? QString() : lists().Rows[k].mid(at + kNumberMark.size()).section(u' ', 0, 0);
}

bool ScanPageFiles()
{
    DeviceListModel& m = lists();
    m.Files.clear();
    m.Rows.clear();
    // The old index and Nc().SelectedFile refer to the lists just emptied, so both are reset
    // before the new rows arrive.
    SelectDeviceRow(-1);
    const QDir dir(ProgramPath(QLatin1String(PageFileFolderRel)));
    const QStringList names = dir.entryList({QStringLiteral("pb_*.prb")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    bool found = false;
    for (const QString& name : names) {
        // Set before the passport is checked: the result can be true while Rows stays empty, when
        // none of the files found can be read.
        found = true;
        St().CleanupFlags[2] = 1;
        const QString path = dir.filePath(name);
        if (!passportReadable(path))
            continue;
        describe(path);
        NcLine().CurPage = std::uint16_t(NcLine().CurPage + 1);
        // Path and row are added together, straight after describe(), which keeps the two lists in
        // step and lets the row show this file's data.
        m.Files << path;
        m.Rows << DeviceListLine();
    }
    changed();
    return found;
}

void SelectDeviceRow(int k)
{
    DeviceListModel& m = lists();
    // Any k outside the list becomes -1 and empties SelectedFile, so asking for row 0 of an empty
    // list is allowed.
    m.Index = k >= 0 && k < m.Files.size() ? k : -1;
    Nc().SelectedFile = m.Index >= 0 ? m.Files[m.Index] : QString();
    changed();
}

void SelectDeviceInLists(const QString& line)
{
    const DeviceListModel& m = lists();
    // The tail of the row holds the end of the identifier, padded on the left. A tail of two
    // blanks and AB001234 gives the key AB001234, so the padding does not affect the match.
    const QString key = StripSpaces(line.right(10));
    int row = 0;
    for (int k = 0; k < m.Rows.size(); ++k) {
        if (StripSpaces(m.Rows[k].right(10)) == key) {
            row = k;
            break;
        }
    }
    SelectDeviceRow(m.Rows.isEmpty() ? -1 : row);
}

void LoadSelectedDeviceFile() { loadChosen(true, true); }

void NameChosenDevice()
{
    if (!chosen())
        return;
    nameChosen(true);
    changed();
}

void ShowRegimeLine(int mode)
{
    static const char* const kCurrent[3] = {"поточний режим ", "текущий режим ", "current mode "};
    static const char* const kModes[5][3] = {
        {"вибіркового читання приладу -", "выборочного чтения прибора - ", "selective reading device -"},
        {"режим читання ОКЛ приладу - ", "режим чтения ОКЛ прибора - ", "device QVU reading mode - "},
        {"завантажений файл приладу - ", "загружен файл прибора - ", "device file loaded - "},
        {"читання по RS приладу - ", "чтения по RS прибора - ", "reading by RS device - "},
        {"читання по RS програмованих параметрів - ", "чтение по RS программируемых параметров - ",
         "reading via RS programmable parameters - "},
    };
    DeviceListModel& m = lists();
    if (m.Rows.isEmpty() || mode < 0 || mode > 4)
        return;
    // Languages 1 to 3 become columns 0 to 2. Values outside are pulled in: 0 uses the first
    // column and 5 the third.
    const int lang = std::clamp(int(St().LanguageIndex), 1, 3) - 1;
    const QString line = DeviceListLine();
    SelectDeviceInLists(line);
    // Taken from the fresh line and not from the selected row, because the selection falls back to
    // row 0 when the device is not in the list.
    m.NameCorr = line.left(line.size() - 10);
    m.Telemetry = QString::fromUtf8(kCurrent[lang]) + u'"' + QString::fromUtf8(kModes[mode][lang]) +
                  QStringLiteral("\" ") + m.NameCorr;
    changed();
}

// The order matters: the stored selection is applied before the scan and the dependent controls
// are prepared after it. Then the first row is chosen and its file replayed, since the scan leaves
// the last file's data on display. With no rows the load does nothing.
void InitDeviceLists()
{
    St().IsNewCor = true;
    Nc().NewCIdentified = true;
    CallHook(DeviceListHook().ApplySelection);
    ScanPageFiles();
    CallHook(DeviceListHook().PrepareAfterScan);
    SelectDeviceRow(0);
    CloseLastQuizFile();
    ClosePageFile();
    loadChosen(false, false);
}

void ShowExchangePanels(bool show)
{
    if (St().ChargBDOpen)
        return;
    CallHook(DeviceListHook().ShowPanels, show);
}

int FindDeviceInList(const QString& typeText, const QString& serialText)
{
    const DeviceListModel& m = lists();
    if (m.Rows.isEmpty())
        return -1;
    // A reference into the window defaults, so the last hit is remembered from one search to the
    // next.
    int& last = WinDefaults().ListRowIndex;
    const QString type = StripSpaces(typeText);
    const QString serial = StripSpaces(serialText);
    // The search goes on after the last hit only while that row is still chosen. With last 2 and
    // Index 2 it starts at row 3; if the user has moved to row 5 it starts at row 0.
    const int start = last != -1 && m.Index == last ? last + 1 : 0;
    int found = -1;
    for (int k = start; found < 0 && k < m.Rows.size() && !(type.isEmpty() && serial.isEmpty()); ++k) {
        if (!type.isEmpty() && DeviceLineModel(k) != type)
            continue;
        // The row's serial is filled with zeros to six digits before the filter is applied, so 123
        // is compared as 000123.
        if (!serial.isEmpty() && !SerialMatches(serial, PadLeft(u'0', DeviceLineSerial(k), 6)))
            continue;
        found = k;
    }
    // A miss stores -1, so a repeated search begins again at row 0 after the end of the list was
    // reached.
    last = found;
    return found;
}

void LookUpDevice(const QString& type, const QString& serial)
{
    const int row = FindDeviceInList(type, serial);
    if (row < 0) {
        ErrorBox(QStringLiteral("нет данных!!!"));
        return;
    }
    // Choosing the row makes Index equal to the remembered hit, which is the condition for the
    // next search to continue from there.
    SelectDeviceRow(row);
}

// InitDeviceLists has already loaded row 0; the second load also clears the device kind flags and
// the Telemetry text.
void BuildListsOnOpen()
{
    InitDeviceLists();
    ShowExchangePanels(true);
    LoadSelectedDeviceFile();
}

void RebuildListsAfterRead(bool modemLineUp)
{
    // Taken before the scan, which replays other files and would replace the data of the device
    // just read. The line then finds that device's row in the new list.
    const QString line = DeviceListLine();
    ScanPageFiles();
    SelectDeviceInLists(line);
    if (!modemLineUp)
        CloseCorrPort();
    // The scan left its last file in the corrector window, so the chosen device has to be replayed
    // to bring it back.
    loadChosen(false, false);
    CloseLastQuizFile();
    ClosePageFile();
    ShowExchangePanels(true);
}
