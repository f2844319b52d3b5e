/*
 * Keeps a device's memory image in one file of fixed-size pages and plays stored images back to
 * the decoders. One shared QFile and the PrbFileOpen flag stand for the open file; reads and
 * writes work at its current position, so SeekPage comes first, and a page read lands in ParPage,
 * where the decoders find it. Device pages end in an inverted CRC, blank pages and the state page
 * in a plain one. The replays are step machines: PageCounter holds the step between calls, and a
 * run starts with PageCounter 0 and ExchDone false and lasts until ExchDone is set.
 */
#include "newcorr/PageFile.h"

#include "classic/OldCopies.h"
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/Wait.h"
#include "link/LinkHooks.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/NcTexts.h"
#include "newcorr/PageExchange.h"
#include "newcorr/Passport.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The local static is built at the first call, so hooks can be filled from any module without
// depending on the order of static initialisation.
NcDecoderHooks& NcDecoder()
{
    static NcDecoderHooks h;
    return h;
}

namespace {
// Both marks are exactly eight bytes, blanks included, because readInto compares them with the
// first eight bytes of a page; a shorter mark would never match.
const QByteArray kBlankMark("NotInf  ");
const QByteArray kNoAlarmMark("NotAlarm");
constexpr int kDecodePagesPerCall = 30;
// The last area the full decode walks: the daily alarm archive.
constexpr int kLastDecodedArea = 7;

// Lies above the working steps of the replays, whose default branch then ends the run. In
// DecodeImagePages the same value is the exit for a file that is not open.
enum : int { kStepDone = 30 };

QFile& pageFile()
{
    static QFile f;
    return f;
}

NcDecoderHooks& dec() { return NcDecoder(); }
NewCorState& nc() { return Nc(); }

// A creation failure is logged once for its path, not at every retry of the
// step machine that waits for the file.
QString& lastCreateFailure()
{
    static QString path;
    return path;
}

// Reads one page from the current position and checks its trailer. ParPage is emptied first, so
// after a short read it is empty; after a wrong trailer or a mark it still holds the page although
// the result is false. OpenOrCreatePageFile relies on that difference.
bool readInto(bool plainCrc)
{
    nc().ParPage.clear();
    QFile& f = pageFile();
    if (!nc().PrbFileOpen || !f.isOpen()) {
        AddDebugLine(2, NcText(plainCrc ? NcMsg::ReadStateNoFile : NcMsg::ReadPageNoFile));
        return false;
    }
    const QByteArray page = f.read(kPageBytes);
    if (page.size() < kPageBytes)
        return false;
    nc().ParPage = page;
    const QByteArray data = page.left(kPageDataBytes);
    const QByteArray trailer = page.right(2);
    // The plain form returns before the marks are looked at, so a state page that is still blank
    // counts as valid.
    if (plainCrc)
        return trailer == AppendCrc16(data).right(2);
    if (trailer != AppendCrc16Inverted(data).right(2))
        return false;
    // A page can carry the inverted trailer and still hold only a mark in place of data; it is
    // refused as well.
    const QByteArray mark = page.left(8);
    return mark != kBlankMark && mark != kNoAlarmMark;
}

// When the seek fails nothing is read and ParPage keeps the page before, so the result has to be
// tested before ParPage is used.
bool readPageAt(int n) { return SeekPage(n) && ReadPage(); }

void decodeQuietPassport()
{
    DecodePassport(nc().ParPage, false);
    DecodePassportWords(nc().ParPage, false);
    DecodeFeatureBits(false);
    IdentifyModel(false);
}

// The hooks get no page argument: page 4 must be in ParPage when this runs.
void showPage4()
{
    CallHook(dec().ShowEnergyTotals);
    CallHook(dec().ShowDeviceClock);
    CallHook(dec().ShowCurrentValues);
    CallHook(dec().DecodeTotalParams);
    CallHook(dec().DecodeArchivePointers);
}

// Areas 0..2 pick the decoder by edition; in area 3 only edition 8 has its own. Edition 4 thus
// takes DecodePageJP for area 2 and DecodeGenericPage for area 3.
void decodeArchivePage(int area, const QByteArray& page)
{
    const int edition = St().Edition;
    const NcDecoderHooks& d = dec();
    const std::function<void(int, const QByteArray&)>* decoder = &d.DecodeGenericPage;
    if (area <= 2) {
        if (edition == 5)
            decoder = &d.DecodePageW;
        else if (edition == 8)
            decoder = &d.DecodePageG;
        else if (edition == 4 || edition == 6)
            decoder = &d.DecodePageJP;
    } else if (area == 3 && edition == 8) {
        decoder = &d.DecodePageG;
    }
    CallHook(*decoder, area, page);
}

// The table is shifted by one: area 0 starts at entry 1 and ends one page before the start of
// entry 2. The last area, 7, therefore needs entry 9 to exist as its end.
void startArea(int area)
{
    nc().DecArea = area;
    nc().DecPage = NcAreaTable[std::size_t(area + 1)].firstPage;
    nc().DecLastPage = NcAreaTable[std::size_t(area + 2)].firstPage - 1;
}

void done() { NcLine().ExchDone = true; }

// The EIC field emptied, then filled from page 2 when that page is valid.
void replaceEic()
{
    // Clearing comes first, so that an image with a blank or damaged page 2 does not keep showing
    // the EIC of the device before.
    CallHook(dec().HideEic);
    if (readPageAt(2))
        ShowHeadPage(2);
}

void layoutArchives()
{
    CallHook(dec().LayoutArchiveGrids);
    startArea(0);
}
} // namespace

QFile& PageFileRec() { return pageFile(); }

// Only the data part is filled and then closed with the plain CRC, which ReadStatePage accepts.
// The replacements are as long as what they replace, so the data keeps its length.
QByteArray MakeBlankPage(int n)
{
    QByteArray data(kPageDataBytes, '\0');
    data.replace(0, 8, kBlankMark);
    // At most eight digits, so the text stays within bytes 8..15; for page 2332 it fills 8..11 and
    // the rest remain NUL.
    const QByteArray number = QByteArray::number(n).left(8);
    data.replace(8, number.size(), number);
    data.replace(16, 2, Int16ToBytes(quint16(n)));
    // The complement is cut to 16 bits: page 2332 is 0x091C, its complement 0xF6E3.
    data.replace(18, 2, Int16ToBytes(quint16(~n)));
    return AppendCrc16(data);
}

bool CreatePageFile()
{
    // The slot is shared, and a QFile must be closed before its name is changed. This also clears
    // PrbFileOpen, which stays false on the failure returns below.
    ClosePageFile();
    const QString path = DevicePageFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile& f = pageFile();
    f.setFileName(path);
    // Truncate wipes a file of that name, so OpenOrCreatePageFile comes here only when none
    // exists.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    QByteArray image;
    image.reserve(kImageBytes);
    for (int n = 0; n < kImagePages; ++n)
        image += MakeBlankPage(n);
    if (f.write(image) != image.size()) {
        f.close();
        return false;
    }
    // Writing left the position at the end of the image.
    f.seek(0);
    nc().PrbFileOpen = true;
    return true;
}

bool OpenPageFile(const QString& path)
{
    // Opening for ReadWrite would create a missing file, hence the test. It stands before the
    // close, so a wrong path leaves the present file open.
    if (!QFileInfo::exists(path))
        return false;
    ClosePageFile();
    QFile& f = pageFile();
    f.setFileName(path);
    nc().PrbFileOpen = f.open(QIODevice::ReadWrite);
    return nc().PrbFileOpen;
}

bool OpenOrCreatePageFile()
{
    // No passport, no device: a file named by no serial would be "000000".
    if (St().Passport[PassportSlot::Serial].isEmpty())
        return false;
    const QString path = DevicePageFilePath();
    QFile& f = pageFile();
    // QFileInfo compares the files meant, not the spelling of their paths.
    const bool thisOpen = nc().PrbFileOpen && f.isOpen() && QFileInfo(f.fileName()) == QFileInfo(path);
    if (!thisOpen && !QFileInfo::exists(path) && !CreatePageFile()) {
        if (lastCreateFailure() != path)
            AddDebugLine(2, NcText(NcMsg::FileCreateError) + path);
        lastCreateFailure() = path;
        return false;
    }
    // Forgetting the failed path lets a later failure for it be logged again.
    lastCreateFailure().clear();
    // The state is tested anew instead of using thisOpen, because CreatePageFile may just have
    // opened the file.
    if (!(nc().PrbFileOpen && f.isOpen() && QFileInfo(f.fileName()) == QFileInfo(path)) && !OpenPageFile(path)) {
        AddDebugLine(2, NcText(NcMsg::FileOpenError) + path);
        return false;
    }
    AddDebugLine(1, path + QStringLiteral(" : ") + QString::number(f.size()));
    SeekPage(kStatePage);
    if (!ReadStatePage()) {
        const QByteArray& read = nc().ParPage;
        // A full page with a wrong trailer keeps its data and only gets a new CRC; after a short
        // read a blank state page takes its place.
        const QByteArray data =
            read.size() == kPageBytes ? read.left(kPageDataBytes) : MakeBlankPage(kStatePage).left(kPageDataBytes);
        // The read moved the position past the state page, so it is set again before the write.
        SeekPage(kStatePage);
        f.write(AppendCrc16(data));
    }
    return true;
}

void ClosePageFile()
{
    if (pageFile().isOpen())
        pageFile().close();
    nc().PrbFileOpen = false;
}

bool OpenDevicePageFile() { return OpenPageFile(DevicePageFilePath()); }

// The offset is the page number times the page size: page 4 starts at byte 2112.
bool SeekPage(int n) { return nc().PrbFileOpen && pageFile().seek(qint64(n) * kPageBytes); }

// Writes at the current position without looking at the trailer; success means the whole array was
// taken.
bool WritePage(const QByteArray& bytes)
{
    if (!nc().PrbFileOpen || !pageFile().isOpen()) {
        AddDebugLine(2, NcText(NcMsg::WritePageNoFile));
        return false;
    }
    if (bytes.isEmpty())
        return false;
    return pageFile().write(bytes) == bytes.size();
}

// The target page is NcLine().CurPage, so it must still name the page these bytes came from.
void WriteCurrentPage(const QByteArray& bytes)
{
    if (!nc().PrbFileOpen)
        return;
    // Only a page that passed its trailer goes into the image.
    if (bytes.size() != kPageBytes || bytes != AppendCrc16Inverted(bytes.left(kPageDataBytes)))
        return;
    if (SeekPage(NcLine().CurPage))
        WritePage(bytes);
}

bool ReadPage() { return readInto(false); }

bool ReadStatePage() { return readInto(true); }

// Works on ParPage, so it belongs right after a successful read of the same page number. Other
// numbers do nothing.
void ShowHeadPage(int page)
{
    const QByteArray& p = nc().ParPage;
    switch (page) {
    case 0:
        DecodePassport(p, true);
        DecodePassportWords(p, true);
        LogPassport();
        break;
    case 4:
        AddDebugDump(3, p);
        showPage4();
        break;
    case 1:
        AddDebugDump(3, p);
        CallHook(dec().DecodeProgParamPage, false);
        break;
    case 2:
        AddDebugDump(3, p);
        CallHook(dec().ShowEic);
        break;
    default:
        break;
    }
}

void NormalizePrbNames(const QString& folderRel)
{
    const QDir dir(ProgramPath(folderRel));
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& name : files) {
        if (!name.endsWith(QStringLiteral(".prb")))
            continue;
        const QString stem = name.left(name.size() - 4);
        qsizetype start = stem.size();
        // isDigit also accepts digits of other scripts; the bound of 128 keeps the walk to 0..9.
        while (start > 0 && stem.at(start - 1).isDigit() && stem.at(start - 1).unicode() < 128)
            --start;
        const QString digits = stem.mid(start);
        // Six or more digits need no padding. "pb_A1234" splits into "pb_A" and "1234" and becomes
        // "pb_A001234.prb".
        if (digits.size() > 5)
            continue;
        const QString target = stem.left(start) + digits.rightJustified(6, u'0') + QStringLiteral(".prb");
        // QFile::rename does not overwrite, so when the target exists the file keeps its old name.
        QFile::rename(dir.filePath(name), dir.filePath(target));
    }
}

void ReplayImageFile(const QString& path)
{
    // A reference into the shared state, so the step set here is where the next call goes on.
    std::uint32_t& step = nc().PageCounter;
    switch (step) {
    case 0:
        CallHook(dec().ClearParamTexts);
        if (QFileInfo::exists(path)) {
            OpenPageFile(path);
            step = 1;
        } else {
            ErrorBox(kNoFileText + path);
            step = kStepDone;
        }
        break;
    case 1:
        // A page that fails its check is passed over and the replay moves on, so one damaged page
        // costs only its own values.
        if (readPageAt(0))
            decodeQuietPassport();
        step = 2;
        break;
    case 2:
        if (readPageAt(4))
            showPage4();
        // Asked only after the passport step; a refusal skips the parameters, the EIC and the
        // archive layout.
        step = AskHook(dec().EditionRefuses, false) ? kStepDone : 3;
        break;
    case 3:
        if (readPageAt(1))
            CallHook(dec().DecodeProgParamPage, false);
        step = 4;
        break;
    case 4:
        replaceEic();
        step = 5;
        break;
    case 5:
        // Only prepares the grids and the first area; this replay decodes no archive pages.
        layoutArchives();
        step = kStepDone;
        break;
    default:
        done();
        break;
    }
}

void ReplayHeadPages(const QString& path)
{
    std::uint32_t& step = nc().PageCounter;
    switch (step) {
    case 0:
        step = OpenPageFile(path) ? 1 : kStepDone;
        break;
    case 1:
        if (readPageAt(0))
            decodeQuietPassport();
        step = 2;
        break;
    case 2:
        if (readPageAt(1))
            CallHook(dec().DecodeProgParamPage, true);
        step = 3;
        break;
    case 3:
        CallHook(dec().HideEic);
        if (readPageAt(2))
            CallHook(dec().ShowEic);
        // Ends within the last working step. PageCounter stays 3, so a driver has to stop on
        // ExchDone or this step repeats.
        done();
        break;
    default:
        done();
        break;
    }
}

// Runs the replay to its end within the call. It takes over the shared step, the end flag and the
// file slot, so it must not be called in the middle of another replay; a file open before is not
// reopened.
void DescribeStoredFile(const QString& path)
{
    nc().PageCounter = 0;
    NcLine().ExchDone = false;
    while (!NcLine().ExchDone)
        ReplayHeadPages(path);
    ClosePageFile();
}

// Works on the file already open and opens none itself. The head pages come first, because the
// archive decoder is chosen by the edition.
void DecodeImagePages()
{
    std::uint32_t& step = nc().PageCounter;
    switch (step) {
    case 0:
        step = nc().PrbFileOpen ? 1 : kStepDone;
        break;
    case 1:
        if (readPageAt(0))
            ShowHeadPage(0);
        step = 2;
        break;
    case 2:
        if (readPageAt(4))
            ShowHeadPage(4);
        step = 3;
        break;
    case 3:
        if (readPageAt(1)) {
            ShowHeadPage(1);
            if (!nc().FileFromMenu && !nc().OldFormatFile)
                CallHook(dec().ShowDeviceLine);
        }
        step = 4;
        break;
    case 4:
        replaceEic();
        step = 5;
        break;
    case 5:
        layoutArchives();
        step = 6;
        break;
    case 6:
        // One call handles up to 30 pages and may cross into the next area. An unreadable page is
        // skipped but counted.
        for (int n = 0; n < kDecodePagesPerCall && !NcLine().ExchDone; ++n) {
            if (readPageAt(nc().DecPage))
                decodeArchivePage(nc().DecArea, nc().ParPage);
            if (++nc().DecPage <= nc().DecLastPage)
                continue;
            if (nc().DecArea >= kLastDecodedArea) {
                // Setting ExchDone also ends the loop above; step 7 then makes further calls do
                // nothing.
                done();
                CallHook(dec().ShowArchiveGrids);
                step = 7;
            } else {
                startArea(nc().DecArea + 1);
            }
        }
        break;
    case kStepDone:
        // The timer is stopped and the end flag set before the box, so that ticks arriving while
        // it is up do not enter this step again.
        CallHook(dec().StopProgressTimer);
        done();
        ErrorBox(NcText(NcMsg::FileError));
        break;
    default:
        break;
    }
}

// An existing file takes seven calls: steps 0 to 5 and one more that sets ExchDone. A missing file
// takes two.
void LoadPageFileByName(const QString& identifier)
{
    nc().PageCounter = 0;
    NcLine().ExchDone = false;
    while (!NcLine().ExchDone) {
        DelayMs(1);
        ReplayImageFile(PageFileName(identifier));
    }
    ClosePageFile();
}

bool CheckFileSelected()
{
    if (nc().SelectedFile.isEmpty()) {
        // Ends the exchange as well, so a loop waiting for ExchDone does not hang when nothing is
        // selected.
        done();
        ErrorBox(NcText(NcMsg::NoCorrectorSelected));
        return false;
    }
    CallHook(dec().ClearParamTexts);
    return true;
}
