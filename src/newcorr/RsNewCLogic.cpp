/*
 * Keeps the exchange window's choices as plain state and text files, and starts the selective read
 * from them. A selection is a string of '0' and '1', one character per box position, built from
 * the boxes, the read item flags or the saved file. StartSelectiveRead checks the link, resets
 * device and exchange state, stores the selection in the quiz state and only then launches the
 * read window. Small lookups beside it turn password levels into codes and test the device kind
 * flags against the edition.
 */
#include "newcorr/RsNewCLogic.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "link/LinkPort.h"
#include "link/LinkReady.h"
#include "link/NewCorLine.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/Passport.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/WrRdEEp.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"

#include <QFileInfo>
#include <algorithm>

namespace {
const QString kNothingTicked = QString(kSelectionLength, u'0');

// The codes index DeviceKindFlags directly, so each one must lie within that array.
bool anyFlag(std::initializer_list<int> codes)
{
    const auto& flags = Nc().DeviceKindFlags;
    return std::any_of(codes.begin(), codes.end(), [&](int c) { return flags[std::size_t(c)]; });
}
} // namespace

RsNewCState& RsNC()
{
    static RsNewCState s;
    return s;
}

// With no kind flag set, editions 0 to 2 accept the device while 3 to 6, 8 and 9 reject it.
// Edition 3 also needs the other kinds clear: flags 3 and 4 together are rejected there but
// accepted by edition 4.
bool EditionRejectsDevice()
{
    const int edition = St().Edition;
    switch (edition) {
    case 0:
    case 1:
    case 2: return anyFlag({3, 4, 5, 6, 8});
    case 3: return !anyFlag({3}) || anyFlag({4, 5, 6, 8});
    case 4:
    case 5:
    case 6:
    case 8:
    case 9: return !anyFlag({edition});
    default: return false;
    }
}

void UpdateModemFlag() { St().ModemUsed = LinkCfg().cbModem_MB; }

// Item numbers don't follow the order of the positions, so each pair is written out. PPar is '1'
// whatever the flags say, and positions not named here stay '0'.
QString SelectionFromReadItems()
{
    const auto& items = St().ReadItemFlags;
    const auto on = [&](int item) { return items[std::size_t(item)] != 0 ? u'1' : u'0'; };
    QString s = kNothingTicked;
    s[SelPos::PPar] = u'1';
    s[SelPos::ArcHour] = on(2);
    s[SelPos::ArcDay] = on(3);
    s[SelPos::ArcMon] = on(4);
    s[SelPos::ArcAlarmD] = on(5);
    s[SelPos::ArcOper] = on(8);
    s[SelPos::ArcChang] = on(6);
    s[SelPos::Special] = on(9);
    return s;
}

QString BuildReadSelection(const QString& boxes)
{
    return St().ChargBDOpen ? SelectionFromReadItems() : boxes;
}

// Returns nullopt only when the file can't be read; an empty file or a last line of the wrong
// length gives an all-zero selection.
std::optional<QString> LoadReadSelection()
{
    const std::optional<QStringList> lines = ReadTextLines(ProgramPath(QLatin1String(ReadSelectionFileRel)));
    if (!lines)
        return std::nullopt;
    const QString last = lines->isEmpty() ? QString() : StripSpaces(lines->last());
    if (last.size() != kSelectionLength)
        return kNothingTicked;
    // Starting from zeros drops stray characters and boxes the edition forbids: in edition 6 a
    // saved '1' at ArcMon comes back as '0'.
    QString s = kNothingTicked;
    for (int k = 0; k < kSelectionLength; ++k)
        if (last.at(k) == u'1' && SelectionBoxAllowed(k))
            s[k] = u'1';
    return s;
}

bool SaveReadSelection(const QString& selection)
{
    return WriteTextLines(ProgramPath(QLatin1String(ReadSelectionFileRel)), {selection});
}

bool AnySelected(const QString& selection) { return selection.contains(u'1'); }

bool SelectionBoxAllowed(int pos)
{
    return !(St().Edition == 6 && (pos == SelPos::ArcMon || pos == SelPos::ArcOper));
}

QString ReportSelection()
{
    QString s = kNothingTicked;
    for (int pos : {int(SelPos::ArcDay), int(SelPos::ArcMon), int(SelPos::ArcAlarmD), int(SelPos::ArcChang)})
        if (SelectionBoxAllowed(pos))
            s[pos] = u'1';
    return s;
}

bool LoadDirectAccessFlag()
{
    bool on = St().Edition != 3;
    const std::optional<QStringList> lines = ReadTextLines(ProgramPath(QLatin1String(DirectAccessFileRel)));
    if (!lines)
        return on;
    // The last non-blank line decides, so "1", blank, "0" gives off; with blank lines only, the
    // edition's default stands.
    for (const QString& line : *lines) {
        const QString v = StripSpaces(line);
        if (!v.isEmpty())
            on = v == QLatin1String("1");
    }
    return on;
}

bool SaveDirectAccessFlag(bool on)
{
    return WriteTextLines(ProgramPath(QLatin1String(DirectAccessFileRel)),
                          {on ? QStringLiteral("1") : QStringLiteral("0")});
}

int PasswordEntryCode(int level)
{
    static constexpr std::array<int, PassLevel::Count> kCodes = {48, 49, 50, 53, 54};
    return level >= 0 && level < PassLevel::Count ? kCodes[std::size_t(level)] : 0;
}

// Each code is the level's entry code plus 7, as 48 gives 55 and 53 gives 60. A level out of
// range, such as the -1 of FirstPassLevel, gives 0.
int PasswordChangeCode(int level)
{
    static constexpr std::array<int, PassLevel::Count> kCodes = {55, 56, 57, 60, 61};
    return level >= 0 && level < PassLevel::Count ? kCodes[std::size_t(level)] : 0;
}

int FirstPassLevel()
{
    const auto& f = ParamExch().PassLevelFlags;
    const auto it = std::find(f.begin(), f.end(), true);
    return it == f.end() ? -1 : int(it - f.begin());
}

std::function<QString()>& SelectionBoxesHook()
{
    static std::function<QString()> hook;
    return hook;
}

void CloseReadFiles()
{
    CloseLastQuizFile();
    ClosePageFile();
}

bool StartSelectiveRead()
{
    if (!CheckLinkReady())
        return false;
    ClearDeviceKindFlags();
    // Must precede the ModemUsed test below, which decides whether the port is closed.
    UpdateModemFlag();
    if (!ModemLinkReady())
        return false;
    // A direct line is opened by the read itself with the device's settings.
    if (!St().ModemUsed)
        CloseLinkPort();
    NcLine().ExchDone = false;
    CloseReadFiles();
    NcQuizState& q = Quiz();
    q.SelKind = 1;
    // Without the window the selection last saved stands for its boxes.
    const QString boxes = SelectionBoxesHook() ? SelectionBoxesHook()() : LoadReadSelection().value_or(kNothingTicked);
    // While ChargBDOpen is set, the boxes are ignored and the read item flags decide.
    q.SelReadText = BuildReadSelection(boxes);
    RsNC().ReadStarted = true;
    LaunchWindow(QStringLiteral("ShowWrRdEEp"), int(EEpModes::Selective));
    return true;
}

// Stream mode is held in three separate flags, which are cleared together here so that they agree.
void ClearDeviceReadState()
{
    ProgramState& st = St();
    Corr().OldFileMode = false;
    Nc().OldFormatFile = false;
    Nc().FileFromMenu = false;
    RsNC().NewCListIndex = -1;
    st.StreamMode = false;
    st.StreamText.clear();
    Quiz().StreamMode = false;
    st.NewCDebugLog = false;
    st.NewCStreamMode = false;
}
