/*
 * Keeps a controller's archive on disk as a fixed grid of slots followed by parameter records, so
 * that any slot is found by arithmetic alone. The table kAreas drives creation, offsets and bounds
 * checks. The file lives in the file object shared with the page files, so the slot and parameter
 * functions first ask ControllerFileOpen() and give up when that object holds another file or
 * none. Parameter texts travel between the file and YmcView() in the order set by paramFields().
 */
#include "telemech/YmcFile.h"

#include "common/Clock.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "newcorr/NcState.h"
#include "newcorr/NcTexts.h"
#include "newcorr/PageFile.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <vector>

namespace {

// clang-format off
constexpr std::array<YmcAreaDef, YmcArea::Count> kAreas = {{
    {"Cu", 16384, 64},
    {"Ch", 1024, 32},
    {"Re", 1024, 32},
    {"Al", 128, 528},
}};
// clang-format on

const QByteArray kStoredMark("yeI");
// As long as kStoredMark, so the header fields behind it keep their places. Reading tests for
// kStoredMark only; a slot that starts with anything else counts as empty.
const QByteArray kEmptyMark("nRd");
constexpr int kSerialDigits = 6;
constexpr int kRecordDigits = 5;

// False for an empty text as well as for "X", so callers need no separate test for a missing
// serial number.
bool allDigits(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// The sizes and counts in kAreas also fix kYmcParamsOffset: 16384 * 96 + 1024 * 64 + 1024 * 64 +
// 128 * 560 = 1775616. Changing one without the other would make the slots and the parameter
// records overlap or drift apart.
int slotBytes(int area) { return kYmcSlotHeaderBytes + kAreas[std::size_t(area)].recordBytes; }

// Must pass before kAreas is indexed, since operator[] checks no bounds.
bool validSlot(int area, int n)
{
    return area >= 0 && area < YmcArea::Count && n >= 0 && n < kAreas[std::size_t(area)].slotCount;
}

// The serial the headers carry: the view's, else the file's own name.
QString headerSerial()
{
    QString serial = YmcView().eSerNum.trimmed();
    if (!allDigits(serial))
        serial = QFileInfo(St().YmcFileName).completeBaseName();
    // With neither source usable the field is still filled to its width, so the date behind it
    // does not move.
    if (!allDigits(serial))
        serial.clear();
    return PadLeft(u'0', serial, kSerialDigits);
}

// Slot 5 of the first area gives for example "nRd/Cu/00005/000123/14.03.2025", which is 30
// characters, and two blanks follow. Cutting and padding to exactly 32 bytes keeps the record
// behind it at a fixed offset.
QByteArray header(const QByteArray& mark, int area, int n, const QString& serial, const QString& date)
{
    QByteArray h = mark + '/' + kAreas[std::size_t(area)].kind + '/' +
                   PadLeft(u'0', QString::number(n), kRecordDigits).toLatin1() + '/' + serial.toLatin1() + '/' +
                   date.toLatin1();
    h = h.left(kYmcSlotHeaderBytes);
    h.resize(kYmcSlotHeaderBytes, ' ');
    return h;
}

QString today() { return NowDate().toString(QStringLiteral("dd.MM.yyyy")); }

QString withBlank(const QString& text) { return text.endsWith(u' ') ? text : text + u' '; }

// The texts of the parameter records in their order, as references into the view.
std::vector<QString*> paramFields()
{
    // The order here is the file format: a field inserted or moved shifts the records of files
    // already written. The serial number must stay first, because ReadControllerParams() treats
    // index 0 specially. Row 0 and column 0 of both grids are left out.
    ControllerView& v = YmcView();
    std::vector<QString*> f = {
        &v.eSerNum,   &v.eVersPO,  &v.meDate,   &v.meTime,    &v.seCorTime, &v.cbWinterSummer,
        &v.seOperUexx, &v.seOperUbat, &v.seTmExx, &v.seTmEbat, &v.cbSpeed,   &v.leUcontr,
        &v.leTcontr,  &v.leUexx,   &v.Ubat,     &v.leCurSost, &v.leOldSost,
    };
    for (int c = 1; c < kArcCols; ++c)
        for (int r = 1; r < kArcRows; ++r)
            f.push_back(&v.sgArc[std::size_t(c)][std::size_t(r)]);
    for (int c = 1; c < kCurParamCols; ++c)
        for (int r = 1; r < kCurParamRows; ++r)
            f.push_back(&v.sgCurParam[std::size_t(c)][std::size_t(r)]);
    return f;
}

} // namespace

YmcAreaDef ControllerArea(int area)
{
    return area >= 0 && area < YmcArea::Count ? kAreas[std::size_t(area)] : YmcAreaDef{"", 0, 0};
}

QString ControllerFileName()
{
    const QString serial = YmcView().eSerNum.trimmed();
    if (!allDigits(serial))
        return {};
    return ProgramPath(QLatin1String(YmcFolderRel) + PadLeft(u'0', serial, kSerialDigits) + QStringLiteral(".ymc"));
}

// The flag and the open handle alone are not enough: the shared object may hold some other page
// file, so its path is compared with YmcFileName too.
bool ControllerFileOpen()
{
    const QFile& f = PageFileRec();
    return Nc().PrbFileOpen && f.isOpen() && !St().YmcFileName.isEmpty() &&
           QFileInfo(f.fileName()) == QFileInfo(St().YmcFileName);
}

bool CreateControllerArchiveFile()
{
    // The shared object has to be released before it can take a new name.
    ClosePageFile();
    const QString name = St().YmcFileName;
    if (name.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile& f = PageFileRec();
    f.setFileName(name);
    // NewOnly makes the open fail when the file exists, so an archive with stored records is not
    // overwritten here.
    if (!f.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        ErrorBox(withBlank(NcText(NcMsg::FileCreateError)) + name);
        return false;
    }
    const QString serial = headerSerial();
    const QString date = today();
    QByteArray image;
    image.reserve(kYmcNewFileBytes);
    // Builds the slots in the same area and slot order that ControllerSlotOffset() assumes.
    for (int area = 0; area < YmcArea::Count; ++area) {
        const QByteArray zeros(kAreas[std::size_t(area)].recordBytes, '\0');
        for (int n = 0; n < kAreas[std::size_t(area)].slotCount; ++n)
            image += header(kEmptyMark, area, n, serial, date) + zeros;
    }
    const QByteArray emptyParam = ControllerParamRecord(QString());
    for (int i = 0; i < kYmcCreatedParams; ++i)
        image += emptyParam;
    // The whole image goes out in one write; PrbFileOpen is set only after every byte was
    // accepted.
    if (f.write(image) != image.size()) {
        f.close();
        ErrorBox(withBlank(NcText(NcMsg::FileCreateError)) + name);
        return false;
    }
    f.seek(0);
    Nc().PrbFileOpen = true;
    return true;
}

bool OpenOrCreateControllerFile(const QString& name)
{
    // Set before anything else, because ControllerFileOpen() compares with this name and
    // CreateControllerArchiveFile() takes its path from it.
    St().YmcFileName = name;
    if (name.isEmpty())
        return false;
    if (ControllerFileOpen())
        return true;
    if (!QFileInfo::exists(name))
        return CreateControllerArchiveFile();
    ClosePageFile();
    QFile& f = PageFileRec();
    f.setFileName(name);
    // An existing file keeps its stored records even when it cannot be written.
    Nc().PrbFileOpen = f.open(QIODevice::ReadWrite);
    if (!Nc().PrbFileOpen)
        ErrorBox(withBlank(NcText(NcMsg::FileOpenError)) + name);
    return Nc().PrbFileOpen;
}

void CloseControllerFile() { ClosePageFile(); }

// Sums the whole areas in front, then the slots within the area. Area 1, slot 2: 16384 * 96 + 2 *
// 64 = 1572992.
qint64 ControllerSlotOffset(int area, int n)
{
    if (!validSlot(area, n))
        return -1;
    qint64 offset = 0;
    for (int a = 0; a < area; ++a)
        offset += qint64(slotBytes(a)) * kAreas[std::size_t(a)].slotCount;
    return offset + qint64(n) * slotBytes(area);
}

QByteArray ControllerSlotHeader(int area, int n, bool empty)
{
    if (!ControllerFileOpen() || !validSlot(area, n))
        return {};
    return header(empty ? kEmptyMark : kStoredMark, area, n, headerSerial(), today());
}

bool StoreControllerSlot(int area, int n, const QByteArray& record)
{
    if (!ControllerFileOpen() || !validSlot(area, n))
        return false;
    // A longer record is cut and a shorter one filled with zeros, so the write ends exactly at the
    // next slot's header.
    QByteArray bytes = record.left(kAreas[std::size_t(area)].recordBytes);
    bytes.resize(kAreas[std::size_t(area)].recordBytes, '\0');
    return PageFileRec().seek(ControllerSlotOffset(area, n)) && WritePage(ControllerSlotHeader(area, n) + bytes);
}

QByteArray ReadControllerSlot(int area, int n)
{
    if (!ControllerFileOpen() || !validSlot(area, n))
        return {};
    QFile& f = PageFileRec();
    if (!f.seek(ControllerSlotOffset(area, n)))
        return {};
    const QByteArray slot = f.read(slotBytes(area));
    // A slot cut off by the end of the file is treated like one that was never stored.
    if (slot.size() < slotBytes(area) || !slot.startsWith(kStoredMark))
        return {};
    return slot.mid(kYmcSlotHeaderBytes);
}

QByteArray ControllerParamRecord(const QString& text)
{
    // Windows-1251 uses one byte per character, so 63 characters and the "$" fill the 64 bytes at
    // most.
    QByteArray r = '$' + ToCp1251(text.left(kYmcParamTextChars));
    r.resize(kYmcParamBytes, '\0');
    return r;
}

QString ControllerParamText(const QByteArray& record)
{
    // The first byte is skipped without being compared with "$".
    if (record.size() < kYmcParamBytes)
        return {};
    return KeepCharsAbove20(FromCp1251(record.mid(1, kYmcParamTextChars)));
}

bool WriteControllerParams()
{
    if (!ControllerFileOpen())
        return false;
    // Has to run before the fields are read below, as the records are made from the view's texts.
    CollectControllerView();
    QByteArray bytes;
    for (const QString* text : paramFields())
        bytes += ControllerParamRecord(*text);
    return PageFileRec().seek(kYmcParamsOffset) && WritePage(bytes);
}

bool ReadControllerParams()
{
    if (!ControllerFileOpen())
        return false;
    QFile& f = PageFileRec();
    if (!f.seek(kYmcParamsOffset))
        return false;
    const std::vector<QString*> fields = paramFields();
    const QByteArray bytes = f.read(qint64(fields.size()) * kYmcParamBytes);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Past the end of a short file mid() gives fewer than 64 bytes and the text comes out
        // empty, which clears that field; the serial number alone keeps its old value then.
        const QString text = ControllerParamText(bytes.mid(qsizetype(i) * kYmcParamBytes, kYmcParamBytes));
        // The serial number names the file: only digits are taken.
        if (i == 0) {
            if (allDigits(text))
                *fields[i] = text;
            continue;
        }
        *fields[i] = text;
    }
    // Called once, after all fields are in place, rather than per field.
    ControllerViewChanged();
    return true;
}
