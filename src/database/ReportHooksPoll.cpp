#include "database/ReportHooksPoll.h"

#include "classic/ArchiveGrid.h"
#include "common/Clock.h"
#include "common/Csv.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/Win1251.h"
#include "database/ArcWrite.h"
#include "database/DbState.h"
#include "database/PollBook.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <optional>

namespace PollTrack {

namespace {

std::optional<ArchiveKind> TrackGrid(int kind)
{
    switch (kind) {
    case 2: return ArchiveKind::Hourly;
    case 3: return ArchiveKind::Daily;
    case 4: return ArchiveKind::Monthly;
    case 5: return ArchiveKind::Interventions;
    case 6: return ArchiveKind::Alarm;
    case 7: return ArchiveKind::HourlyAlarm;
    case 8: return ArchiveKind::Operative;
    default: return std::nullopt;
    }
}

std::optional<ArchiveKind> CsvGrid(int kind)
{
    switch (kind) {
    case 2: return ArchiveKind::Hourly;
    case 3: return ArchiveKind::Daily;
    case 4: return ArchiveKind::Monthly;
    case 5: return ArchiveKind::Interventions;
    case 6:
    case 19: return ArchiveKind::Alarm;
    case 7: return ArchiveKind::Operative;
    case 20: return ArchiveKind::HourlyAlarm;
    default: return std::nullopt;
    }
}

std::unique_ptr<QFile>& CsvTextFile()
{
    static std::unique_ptr<QFile> file;
    return file;
}

// A row of the open poll CSV file did not reach it: the file is cut.
bool& CsvWriteFailed()
{
    static bool failed = false;
    return failed;
}

// Mask position (1-based) and the classic read task of each archive asked for.
struct MaskTask {
    int position;
    int task;
};
constexpr MaskTask kMaskTasks[] = {{2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 9}, {9, 7}, {11, 10}};

QChar& MaskAt(int position)
{
    QString& mask = Db().PollBookMask;
    if (mask.size() < PollBookMaskLength)
        mask = mask.leftJustified(PollBookMaskLength, u'0');
    return mask[position - 1];
}

const char* const kCsvNotCreatedRows[] = {
    "Не вдалося створити файл CSV: ", "Не удалось создать файл CSV: ", "Cannot create the CSV file: ",
};
constexpr TextTable kCsvNotCreated{kCsvNotCreatedRows};

const char* const kCsvWriteFailedRows[] = {
    "Помилка запису файлу CSV: ", "Ошибка записи файла CSV: ", "CSV file write error: ",
};
constexpr TextTable kCsvWriteFailed{kCsvWriteFailedRows};

bool CsvWanted(QChar letter)
{
    const ProgramState& st = St();
    const int at = QString::fromLatin1(ArcLetters).indexOf(letter);
    return at >= 0 && st.CsvFlags[0] && st.CsvFlags[static_cast<std::size_t>(at + 1)];
}

}   // namespace

WrittenTrack& Track()
{
    static WrittenTrack track;
    return track;
}

void ResetWrittenRecords()
{
    WrittenTrack& t = Track();
    for (auto& row : t.WrittenRecTimes)
        row.fill(DeviceEpoch());
    for (auto& row : t.WrittenRecNumbers)
        row.fill(-1);
    ArcWr().ParamFileTime = DeviceEpoch();
}

void NoteWrittenRecords(int kind)
{
    if (kind < 2 || kind > 1 + TrackSlots)
        return;
    const ArcWriteState& s = ArcWr();
    const auto slot = static_cast<std::size_t>(kind - 2);
    WrittenTrack& t = Track();
    for (std::size_t i = 0; i < s.WrRowOrder.size(); ++i) {
        const QDateTime at = i < s.WrRowKeys.size() ? s.WrRowKeys[i] : QDateTime();
        const std::int32_t number = GridRecordNumber(kind, s.WrRowOrder[i]);
        if (i == 0) {
            t.WrittenRecTimes[0][slot] = at;
            t.WrittenRecNumbers[0][slot] = number;
        }
        t.WrittenRecTimes[1][slot] = at;
        t.WrittenRecNumbers[1][slot] = number;
    }
}

std::int32_t GridRecordNumber(int kind, int row)
{
    const auto grid = TrackGrid(kind);
    if (!grid)
        return 0;
    return static_cast<std::int32_t>(StrToInt64Def0(CorrectGrids().grid(*grid).cell(row + 1, 0)));
}

QChar ByteToFlagChar(std::uint8_t b) { return b != 0 ? u'1' : u'0'; }

void FillTaskMaskFromReadFlags()
{
    for (const MaskTask& m : kMaskTasks)
        MaskAt(m.position) = ByteToFlagChar(St().ReadItemFlags[static_cast<std::size_t>(m.task - 1)]);
}

void FillTaskMaskAll()
{
    for (const MaskTask& m : kMaskTasks)
        MaskAt(m.position) = u'1';
}

bool CsvOn() { return CsvTextFile() != nullptr; }

void OpenPollCsv(QChar letter, const QString& id)
{
    if (!CsvWanted(letter))
        return;
    ClosePollCsv();
    const QString folder = St().ExeDir + QStringLiteral("Ques_CSV/");
    QDir().mkpath(folder);
    auto file = std::make_unique<QFile>(folder + letter + TodayYYMMDD() + NowTime().toString(QStringLiteral("HHmm"))
                                        + u'_' + KeepFileNameChars(id) + QStringLiteral(".csv"));
    // A second poll in the same minute adds its rows to the first one's file.
    if (file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        CsvTextFile() = std::move(file);
        CsvWriteFailed() = false;
    } else {
        ReportError(Tx(kCsvNotCreated, 0) + QDir::toNativeSeparators(file->fileName()));
    }
}

void WritePollCsvLine(const QString& line)
{
    if (!CsvOn())
        return;
    const QByteArray bytes = ToCp1251(line) + "\r\n";
    if (CsvTextFile()->write(bytes) != bytes.size())
        CsvWriteFailed() = true;
}

void WritePollCsvRow(int kind, int row)
{
    if (!CsvOn())
        return;
    const auto grid = CsvGrid(kind);
    WritePollCsvLine(grid ? GridRowCsvLine(CorrectGrids().grid(*grid), row) : QString());
}

void ClosePollCsv()
{
    std::unique_ptr<QFile> file = std::move(CsvTextFile());
    if (!file)
        return;
    if (!file->flush() || CsvWriteFailed())
        ReportError(Tx(kCsvWriteFailed, 0) + QDir::toNativeSeparators(file->fileName()));
}

QString GridRowCsvLine(const ArchiveGrid& grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.colCount(); ++c)
        cells << grid.cell(row, c);
    return CsvCellsLine(cells, St().ListSep);
}

}   // namespace PollTrack
