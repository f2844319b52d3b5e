/*
 * Keeps what the program knows of a device's last poll in a small record file and mirrors it in
 * the shared quiz state. A record is read by seeking to it and filling one shared buffer, checked
 * by its CRC, then unpacked into Quiz(); a change goes the other way, into a copy of the buffer
 * that is sealed again and written over the same place. One static file object, its open flag and
 * that buffer serve all the functions, so a single file is open at a time. The summary grid is
 * filled from the quiz state, not from the file, and so shows what was loaded or changed last.
 */
#include "newcorr/LastQuiz.h"

#include "common/Checksum.h"
#include "common/Clock.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "link/NewCorLine.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/Passport.h"
#include "newcorr/ReadPositions.h"
#include "shell/Language.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTableWidget>

namespace {
constexpr char kLqPrefix[] = "lq_";
constexpr char kPbPrefix[] = "pb_";

// The one file object behind all functions here; opening another path closes the current one
// first.
QFile& lqFile()
{
    static QFile f;
    return f;
}

bool& lqOpen()
{
    static bool open = false;
    return open;
}

// A QPointer turns null when the window deletes its grid, so a later ShowReadSummary finds nothing
// to fill instead of a dead widget.
QPointer<QTableWidget>& summaryGrid()
{
    static QPointer<QTableWidget> g;
    return g;
}

NcQuizState& q() { return Quiz(); }

bool recordValid(const QByteArray& r)
{
    // The size test comes first: a short read at the end of the file is rejected before its last
    // two bytes are compared with the CRC recomputed over the first 526.
    return r.size() == kLastQuizRecord && r.right(2) == AppendCrc16(r.left(LqField::Crc)).right(2);
}

// Drops the old CRC with everything from byte 526 on and appends a fresh one, so it must be the
// last change before a write.
QByteArray sealRecord(const QByteArray& r) { return AppendCrc16(r.left(LqField::Crc)); }

void put16(QByteArray& r, int at, std::uint16_t v) { r.replace(at, 2, Int16ToBytes(v)); }
void put32(QByteArray& r, int at, std::uint32_t v) { r.replace(at, 4, UInt32ToBytes(v)); }

std::uint16_t hexWord(const QString& text)
{
    const QString t = StripSpaces(text);
    // Text that is not hexadecimal counts as 0; a longer number keeps its low 16 bits.
    return IsHexText(t) ? std::uint16_t(HexToIntDef0(t)) : 0;
}

std::uint32_t nowDeviceSeconds()
{
    const qint64 s = DeviceEpoch().secsTo(NowDateTime());
    // A computer clock set before the device epoch gives 0, not a huge unsigned number.
    return s > 0 ? std::uint32_t(s) : 0;
}

// Fields 0..10 of kind k with the given state, merged into the record.
void putHead(QByteArray& r, int k, std::uint8_t state)
{
    const auto& p = St().Passport;
    r[LqField::Kind] = char(k);
    put32(r, LqField::Serial, p[PassportSlot::Serial].toUInt());
    put16(r, LqField::Cfg0, hexWord(p[PassportSlot::Cfg0]));
    put16(r, LqField::Cfg1, hexWord(p[PassportSlot::Cfg1]));
    put16(r, LqField::Cfg2, hexWord(p[PassportSlot::Cfg2]));
    put32(r, LqField::DateWrFl, nowDeviceSeconds());
    r[LqField::State] = char(state);
    const std::size_t i = std::size_t(k);
    const KindPosition& dev = q().DevPos[i];
    // A kind without an archive area has no device position, so its four position fields are
    // written as zeros.
    const bool hasArea = AreaIdOfKind(k) != 0;
    put32(r, LqField::DevTime, hasArea ? dev.time : 0);
    put16(r, LqField::RecNumber, hasArea ? q().DevRecPtr[i] : 0);
    put16(r, LqField::DevPage, hasArea ? dev.page : 0);
    put16(r, LqField::DevSlot, hasArea ? dev.slot : 0);
}

void putPosition(QByteArray& r, int at, const KindPosition& pos)
{
    // Eight bytes in a row: time, page, slot. For the start position at 26 the page lands at 30
    // and the slot at 32. The absolute page is not stored; takePosition works it out again.
    put32(r, at, pos.time);
    put16(r, at + 4, pos.page);
    put16(r, at + 6, pos.slot);
}

// A position of the file, its page and slot checked against the kind's area.
// Time, page and slot of a position; the device's has the record number
// between its time and its page.
KindPosition takePosition(const QByteArray& r, int at, int k)
{
    // The device time is at 16 and its page at 22, because the record number sits at 20; a start
    // time at 26 has its page at 30, four bytes on.
    const int pageAt = at == LqField::DevTime ? int(LqField::DevPage) : at + 4;
    KindPosition pos{BytesToUInt32(r, at), BytesToWord(r, pageAt), 0, BytesToWord(r, pageAt + 2)};
    const int a = AreaOfKind(k);
    if (a < 0)
        return {pos.time, 0, 0, 0};
    const NcArea& area = NcAreaTable[std::size_t(a)];
    // Page numbers run from 0 up to and including area.pages, so a page equal to it is kept, while
    // a slot must stay below recordsPerPage. Whatever lies outside becomes 0, which keeps absPage
    // within the area.
    if (pos.page > area.pages)
        pos.page = 0;
    if (pos.slot >= area.recordsPerPage)
        pos.slot = 0;
    pos.absPage = std::uint16_t(area.firstPage + pos.page);
    return pos;
}

// False also for a bad CRC, but the shared buffer then holds the bad bytes all the same.
bool readRecord(int k) { return SeekLastQuizRecord(k) && fReadFil_LastQuiz(); }

// Seeks again because reading the record has moved the file position past it; without that the
// write would land on record k + 1.
bool writeRecord(int k, const QByteArray& r) { return SeekLastQuizRecord(k) && fWriteFil_LastQuiz(sealRecord(r)); }

void loadValidRecords()
{
    // The limit is 13 * 528 - 1 = 6863, so a file of 6864 bytes, thirteen whole records, is
    // loaded; the read of record 13 then comes back short and is skipped.
    if (lqFile().size() <= kLastQuizLoadMin)
        return;
    // A record that fails its check leaves the quiz state of its kind as it was.
    for (int k = 0; k < kLastQuizRecords; ++k)
        if (readRecord(k))
            LoadLastQuizRecord(k);
    lqFile().seek(0);
}

QString devicePath() { return LastQuizPathForSerial(St().Passport[PassportSlot::Serial]); }

void setStartFields(std::uint8_t state, int k, bool withStop)
{
    // The record is read back first so that the fields not set here survive the rewrite. If that
    // fails, the state in memory stays unchanged too.
    if (!OpenLastQuizForSerial(St().Passport[PassportSlot::Serial]) || !readRecord(k))
        return;
    q().QuizState[std::size_t(k)] = state;
    QByteArray r = LastQuizRecord();
    r[LqField::State] = char(state);
    // Takes the start position from the quiz state, so callers must have set it there, and the
    // stop position as well when withStop is true.
    putPosition(r, LqField::StartTime, q().StartPos[std::size_t(k)]);
    if (withStop)
        putPosition(r, LqField::StopTime, q().StopPos[std::size_t(k)]);
    writeRecord(k, r);
}

QString timeText(std::uint32_t seconds) { return DevSecondsToDateSlashTime(seconds); }

// Groups of three: Ukrainian, Russian, English. The SumRow numbers index the first text of a group
// and are therefore multiples of 3; a new group in the middle shifts all those after it.
const std::array<const char*, 51> kSummaryTexts = {
    "архів", "архив", "archive",
    "стан опитування", "состояние опроса", "poll status",
    "прилад", "прибор", "device",
    "ном.зап.", "ном.зап.", "wri.num.",
    "старт", "старт", "start",
    "стоп", "стоп", "stop",
    "s_pNumBl", "s_pNumBl,", "s_pNumBl",
    "годинний арх.", "часовой арх.", "hour archive",
    "добовий арх.", "суточный арх.", "daily archive",
    "місячний арх.", "месячный арх.", "monthly archive",
    "арх.авар.добовий", "авар.арх.день", "Archive emergency daily",
    "арх.авар.годинний", "авар.арх.час", "Archive emergency watch",
    "архів втручань", "архив вмешательств", "Interventions archive",
    "Оперативний архів", "оперативн.арх.", "Operational archive",
    "Спец архів", "спец архив", "Special archive",
    "DateWrFl", "DateWrFl", "DateWrFl",
    "fSostQuiz", "fSostQuiz", "fSostQuiz",
};
namespace SumRow {
enum : int { Archive = 0, Status = 3, Device = 6, RecNum = 9, Start = 12, Stop = 15, StopSlot = 18, Rows = 21,
             DateWrFl = 45, State = 48 };
}

QString columnCaption(int c)
{
    // The null entries are exactly the columns that have a case below. The array is indexed
    // without a check, so c must be 0..16.
    static const char* const plain[17] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "cNumStrZ",
                                          "cNumStrF", "cNumBl", nullptr, "s_tNumStrZ", "s_tNumStrF", "s_tNumBl",
                                          nullptr, "s_pNumStrZ", "s_pNumStrF", nullptr};
    switch (c) {
    case 0: return Tx(kSummaryTexts, SumRow::Archive);
    case 1: return Tx(kSummaryTexts, SumRow::DateWrFl);
    case 2: return Tx(kSummaryTexts, SumRow::State);
    case 3: return Tx(kSummaryTexts, SumRow::Status);
    case 4: return Tx(kSummaryTexts, SumRow::Device);
    case 5: return Tx(kSummaryTexts, SumRow::RecNum);
    case 9: return Tx(kSummaryTexts, SumRow::Start);
    case 13: return Tx(kSummaryTexts, SumRow::Stop);
    case 16: return Tx(kSummaryTexts, SumRow::StopSlot);
    default: return QString::fromLatin1(plain[c]);
    }
}

int kindOfRow(int row)
{
    // Searches the kind-to-row mapping backwards; -1 means that no kind is shown in that row.
    for (int k = 0; k < kSelKinds; ++k)
        if (SummaryRowOfKind(k) == row)
            return k;
    return -1;
}
} // namespace

QString LastQuizFileName(const QString& identifier)
{
    // The identifier becomes part of a path, so one that fails the check gives an empty name,
    // which the open functions treat as a missing file.
    if (!IsValidDeviceFileId(identifier))
        return {};
    return ProgramPath(QLatin1String(LastQuizFolderRel)) + QLatin1String(kLqPrefix) + identifier +
           QStringLiteral(".prb");
}

QString LastQuizPathForSerial(const QString& serial)
{
    // The serial is filled up to six digits: 123 becomes 000123 behind the prefix.
    return LastQuizFileName(DeviceFilePrefix() + PadLeft(u'0', serial, 6));
}

QString LastQuizPathForPageFile(const QString& pageFilePath)
{
    QString name = QFileInfo(pageFilePath).fileName();
    // sizeof counts the closing zero, hence the minus one: three characters are replaced, and
    // pb_X.prb becomes lq_X.prb. A name without the prefix is kept.
    if (name.startsWith(QLatin1String(kPbPrefix)))
        name.replace(0, int(sizeof kPbPrefix) - 1, QLatin1String(kLqPrefix));
    return ProgramPath(QLatin1String(LastQuizFolderRel)) + name;
}

bool CreateLastQuizFile(const QString& serial)
{
    // The shared file object must be closed before it is given another name.
    CloseLastQuizFile();
    const QString path = LastQuizPathForSerial(serial);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile& f = lqFile();
    f.setFileName(path);
    // Truncate empties an existing file, so positions stored in it are lost; callers come here
    // when the file is missing or cannot be opened.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        AddDebugLine(2, QStringLiteral("Err CreateLastQuizFile ") + path);
        return false;
    }
    lqOpen() = true;
    // Stays ahead of the loop, because putHead copies the device positions out of the quiz state.
    ComputePointerPages();
    QByteArray image;
    for (int k = 0; k < kLastQuizRecords; ++k) {
        // Start, stop and all later fields begin as zeros; the fourteen sealed records make 7392
        // bytes, written in one go.
        QByteArray r(kLastQuizRecord, '\0');
        putHead(r, k, QuizCode::NotPolled);
        image += sealRecord(r);
    }
    const bool ok = f.write(image) == image.size();
    // The file stays open, rewound to record 0, for the caller to go on with.
    f.seek(0);
    return ok;
}

bool OpenLastQuizByPath(const QString& path)
{
    QFile& f = lqFile();
    // The same file already open is reused as it stands, with its position unchanged; readers
    // therefore seek before they read.
    if (lqOpen() && f.isOpen() && QFileInfo(f.fileName()) == QFileInfo(path))
        return true;
    // ReadWrite would create a missing file, so existence is tested first. In that case the file
    // open so far stays open.
    if (!QFileInfo::exists(path))
        return false;
    CloseLastQuizFile();
    f.setFileName(path);
    lqOpen() = f.open(QIODevice::ReadWrite);
    return lqOpen();
}

bool OpenLastQuizForSerial(const QString& serial) { return OpenLastQuizByPath(LastQuizPathForSerial(serial)); }

bool LastQuizOpen() { return lqOpen() && lqFile().isOpen(); }

// There is one buffer for all records and the next read replaces it, so code that edits a record
// works on a copy.
QByteArray& LastQuizRecord()
{
    static QByteArray r;
    return r;
}

bool fReadFil_LastQuiz()
{
    if (!LastQuizOpen()) {
        AddDebugLine(2, QStringLiteral("Err fReadFil_LastQuiz"));
        return false;
    }
    // Reads from wherever the file stands and moves on by one record; the caller seeks first.
    LastQuizRecord() = lqFile().read(kLastQuizRecord);
    return recordValid(LastQuizRecord());
}

bool fWriteFil_LastQuiz(const QByteArray& bytes)
{
    if (!LastQuizOpen()) {
        AddDebugLine(2, QStringLiteral("Err fWriteFil_LastQuiz"));
        return false;
    }
    if (bytes.isEmpty())
        return false;
    // Writes the bytes as given, CRC included, and flushes so that the data does not wait in the
    // file object's buffer.
    return lqFile().write(bytes) == bytes.size() && lqFile().flush();
}

bool SeekLastQuizRecord(int k) { return LastQuizOpen() && lqFile().seek(qint64(k) * kLastQuizRecord); }

void CloseLastQuizFile()
{
    if (lqFile().isOpen())
        lqFile().close();
    lqOpen() = false;
}

void LoadLastQuizRecord(int k)
{
    // Unpacks the shared buffer, which must already hold record k; the number only picks the place
    // in the quiz state.
    if (k < 0 || k >= kSelKinds)
        return;
    const QByteArray& r = LastQuizRecord();
    if (r.size() != kLastQuizRecord)
        return;
    const std::size_t i = std::size_t(k);
    q().QuizState[i] = std::uint8_t(r.at(LqField::State));
    q().QuizWriteTime[i] = BytesToUInt32(r, LqField::DateWrFl);
    q().DevRecPtr[i] = BytesToWord(r, LqField::RecNumber);
    q().DevPos[i] = takePosition(r, LqField::DevTime, k);
    q().StartPos[i] = takePosition(r, LqField::StartTime, k);
    q().StopPos[i] = takePosition(r, LqField::StopTime, k);
}

bool LoadLastQuizFile(const QString& serial)
{
    // The result tells whether a serial was given, not whether anything was loaded.
    if (!OpenLastQuizForSerial(serial) && !CreateLastQuizFile(serial))
        return !serial.isEmpty();
    if (lqFile().size() > kLastQuizLoadMin) {
        loadValidRecords();
        ShowReadSummary();
    }
    return !serial.isEmpty();
}

bool OpenLastQuizFile(const QString& pageFilePath)
{
    if (pageFilePath.isEmpty())
        return false;
    // A missing or short file still ends in true; false is returned for an empty path alone.
    if (OpenLastQuizByPath(LastQuizPathForPageFile(pageFilePath)) && lqFile().size() > kLastQuizLoadMin) {
        loadValidRecords();
        if (!St().PrintJobOn)
            ShowReadSummary();
    }
    return true;
}

void LoadLastQuizForSelected()
{
    if (Nc().SelectedFile.isEmpty() || !Nc().NewCIdentified)
        return;
    // The loaded positions stay in the quiz state after the file is closed.
    OpenLastQuizFile(Nc().SelectedFile);
    CloseLastQuizFile();
}

void RefreshLastQuizHeads()
{
    ComputePointerPages();
    if (!OpenLastQuizForSerial(St().Passport[PassportSlot::Serial]))
        return;
    for (int k = 0; k < kLastQuizRecords; ++k) {
        // A record with a bad CRC is left as it is and not repaired.
        if (!readRecord(k))
            continue;
        QByteArray r = LastQuizRecord();
        const std::uint8_t state = std::uint8_t(r.at(LqField::State));
        q().QuizState[std::size_t(k)] = state;
        // The poll state comes from the file and is put back unchanged; passport fields, write
        // time and device position are renewed, start and stop are kept.
        putHead(r, k, state);
        writeRecord(k, r);
    }
}

void SyncLastQuizFile()
{
    const QString serial = St().Passport[PassportSlot::Serial];
    if (!QFileInfo::exists(devicePath()))
        CreateLastQuizFile(serial);
    // The heads are rewritten before the load, so that the load brings the fresh device positions
    // into the quiz state. The file is left open.
    RefreshLastQuizHeads();
    LoadLastQuizFile(serial);
}

// The stop position stored in the file stays as it was.
void SetKindStart(std::uint8_t state, int k) { setStartFields(state, k, false); }

void SetKindStartStop(std::uint8_t state, int k) { setStartFields(state, k, true); }

void SetReadSummaryGrid(QTableWidget* grid) { summaryGrid() = grid; }

void SetupReadSummaryGrid(QTableWidget& grid)
{
    static constexpr int widths[17] = {100, 0, 0, 100, 100, 70, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0};
    grid.setRowCount(9);
    grid.setColumnCount(17);
    for (int c = 0; c < 17; ++c) {
        grid.setItem(0, c, new QTableWidgetItem(columnCaption(c)));
        // Width 0 marks a hidden column; its cells are still filled.
        grid.setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            grid.setColumnWidth(c, widths[c]);
    }
    for (int row = 1; row <= 8; ++row)
        grid.setItem(row, 0, new QTableWidgetItem(Tx(kSummaryTexts, SumRow::Rows + 3 * (row - 1))));
}

QString ReadSummaryCell(int row, int column)
{
    const int k = kindOfRow(row);
    if (k < 0 || column < 1 || column > 16)
        return QString();
    const std::size_t i = std::size_t(k);
    const KindPosition* pos = nullptr;
    int field = 0;
    // Columns 4..8 are the device position with the record number put in at 5, so column 6 gives
    // field 1, the page. Start takes 9..12 and stop 13..16; column 14 gives (14 - 9) % 4 = 1,
    // again the page.
    if (column >= 4 && column <= 8) {
        if (column == 5)
            return QString::number(q().DevRecPtr[i]);
        pos = &q().DevPos[i];
        field = column == 4 ? 0 : column - 5;
    } else if (column >= 9) {
        pos = column <= 12 ? &q().StartPos[i] : &q().StopPos[i];
        field = (column - 9) % 4;
    }
    // Columns 1..3 have no position: they must return here, since pos is null for them and is used
    // below.
    switch (column) {
    case 1: return timeText(q().QuizWriteTime[i]);
    case 2: return QString::number(q().QuizState[i]);
    case 3: return QuizStateText(q().QuizState[i]);
    default: break;
    }
    switch (field) {
    case 0: return timeText(pos->time);
    case 1: return QString::number(pos->page);
    case 2: return QString::number(pos->absPage);
    default: return QString::number(pos->slot);
    }
}

void ShowReadSummary()
{
    QTableWidget* grid = summaryGrid();
    if (!grid)
        return;
    // Lays the grid out on first use. Later calls just replace the items, and the grid deletes the
    // old ones.
    if (grid->rowCount() < 9)
        SetupReadSummaryGrid(*grid);
    for (int row = 1; row <= 8; ++row)
        for (int c = 1; c <= 16; ++c)
            grid->setItem(row, c, new QTableWidgetItem(ReadSummaryCell(row, c)));
}
