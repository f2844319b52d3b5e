/*
 * Turns the corrector window's fields and archive grids into record texts, writes them as
 * fixed-size records, and reads such a file back into the same window. Saving builds the whole
 * list of texts before the file is opened, then encodes them one at a time. Loading lets the first
 * character of each record decide where it goes. Header fields, parameters and energies are placed
 * by counting, so the order of records matters, and energies need their archive's rows in place
 * first. Both directions work on the grids of CorrectGrids(), so a load replaces what the window
 * held. A separate path writes the window as tab-separated text.
 */
#include "reports/ProtocolFile.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/OldCopies.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/ReadTasks.h"
#include "common/DateUtil.h"
#include "common/Win1251.h"
#include "database/ParamFile.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// One byte of the record holds the used length, which leaves 199 of the 200 for text.
constexpr int kTextMax = ParamRecordSize - 1;
constexpr int kCellWidth = 10;
constexpr int kEnergyCol = 14;
// Header records that must come before the parameter block and the hourly rows.
constexpr int kHeaderFields = 9;

// Its first character is no record kind, so the loader passes over separators.
const QString kDash(51, u'-');

// One block of the file: the grid it comes from, the kind character put before its rows, and its
// title. With `energy` set, only column kEnergyCol of the grid is written instead of whole rows.
struct Section {
    ArchiveKind kind;
    char recordKind;
    const char* title;
    bool energy;
};

// The archive sections in the order they are written; the service archive
// comes after the parameters.
constexpr Section kSections[] = {
    {ArchiveKind::Hourly, '\x01', "часовой архив", false},
    {ArchiveKind::Daily, '\x02', "суточный архив", false},
    {ArchiveKind::Daily, '\x0E', "енергия суточная", true},
    {ArchiveKind::Monthly, '\x03', "месячный архив", false},
    {ArchiveKind::Monthly, '\x0F', "енергия месячная", true},
    {ArchiveKind::Alarm, '\x04', "архив аварий", false},
    {ArchiveKind::Interventions, '\x05', "архив вмешательств", false},
    {ArchiveKind::Operative, '\x06', "оперативный архив", false},
};
constexpr Section kServiceSection{ArchiveKind::Service, '\x08', "резервный архив", false};

QString u8(const char* text) { return QString::fromUtf8(text); }

// Pads but does not cut: a cell longer than ten characters keeps its length, so the row grows with
// it.
QString padCell(const QString& cell) { return cell.leftJustified(kCellWidth); }

QString rowCells(const ArchiveGrid& grid, int row)
{
    QString line;
    for (int col = 0; col < grid.colCount(); ++col)
        line += padCell(grid.cell(row, col)) + u'|';
    return line;
}

const CorrView& view() { return CorrWin(); }

// Writes separator, title, the caption row 0 without a kind character, then rows 1 to
// recordCount() with it. Since captions carry no kind, the loader does not take them for data.
void appendSection(QStringList& out, const Section& s, QStringList* cutRows)
{
    const ArchiveGrid& grid = CorrectGrids().grid(s.kind);
    out << kDash << u8(s.title);
    out << (s.energy ? padCell(grid.cell(0, kEnergyCol)) : rowCells(grid, 0));
    for (int row = 1; row <= grid.recordCount(); ++row) {
        const QString text = QChar(s.recordKind) + (s.energy ? padCell(grid.cell(row, kEnergyCol)) : rowCells(grid, row));
        // Measured in encoded bytes, kind included. Eighteen cells of ten characters with their
        // bars make 1 + 18 * 11 = 199 and just fit; one character more and the row is named. The
        // text itself is still passed on whole.
        if (cutRows && ToCp1251(text).size() > kTextMax)
            *cutRows << u8(s.title) + u' ' + QString::number(row);
        out << text;
    }
}

// Figured from the grids' row counts, not from the number of records written, so the gauge need
// not end exactly at its maximum.
int saveMaximum()
{
    int rows = 0;
    for (ArchiveKind k : {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly, ArchiveKind::Alarm,
                          ArchiveKind::Interventions, ArchiveKind::Operative})
        rows += CorrectGrids().grid(k).rowCount();
    return rows + 144;
}

void call(const std::function<void(int)>& f, int v)
{
    // Callers may leave out the progress functions, and calling an empty std::function throws.
    if (f)
        f(v);
}
void call(const std::function<void()>& f)
{
    if (f)
        f();
}

// Stops a load: the window reset, the message shown when there is one.
bool stopLoad(const QString& message = QString())
{
    if (!message.isEmpty())
        return RefuseParamFile(message);
    CallHook(ParamFileHook().ResetCorrectWindow);
    return false;
}

QString secondProgramMessage(const char* program)
{
    return QStringLiteral("Ошибка формата !!! Попробуйте прочитать файл прогр. \"") + QLatin1String(program)
           + u'"';
}

// The kind of a record of archive rows, or none.
std::optional<ArchiveKind> rowKind(char kind)
{
    // 0x07 has no entry because it marks parameter texts, and the energy kinds are handled before
    // this is asked. Separators, titles and captions end in the default and are skipped.
    switch (kind) {
    case '\x01': return ArchiveKind::Hourly;
    case '\x02': return ArchiveKind::Daily;
    case '\x03': return ArchiveKind::Monthly;
    case '\x04': return ArchiveKind::Alarm;
    case '\x05': return ArchiveKind::Interventions;
    case '\x06': return ArchiveKind::Operative;
    case '\x08': return ArchiveKind::Service;
    default: return std::nullopt;
    }
}

// A normaliser that does not recognise the text leaves it as it is.
QString normalised(const QString& normal, const QString& text) { return normal.isEmpty() ? text : normal; }

// The next row of the grid from the record's cells; a record of empty cells
// (the empty last row another writer kept) fills nothing.
void fillRow(ArchiveGrid& grid, int& nextRecord, QString text)
{
    // `text` is a private copy that NextPrtCell eats from the left. The kind character must still
    // be on it, because the first call drops one character.
    QStringList cells;
    bool any = false;
    for (int col = 0; col < grid.colCount(); ++col) {
        QString cell = NextPrtCell(text);
        any = any || !cell.isEmpty();
        cells << cell;
    }
    // Leaving before the counter moves keeps an empty record from opening a gap between rows.
    if (!any)
        return;
    // Column 1 holds the date and column 2 the time; the size tests cover grids with fewer
    // columns.
    if (cells.size() > 1)
        cells[1] = normalised(ParseDateText(cells[1]), cells[1]);
    if (cells.size() > 2)
        cells[2] = normalised(NormalizeTimeText(cells[2]), cells[2]);
    // The grid does not arrive with its kind, so it is recognised by address.
    const bool dayOrMonth = &grid == &CorrectGrids().grid(ArchiveKind::Daily)
                            || &grid == &CorrectGrids().grid(ArchiveKind::Monthly);
    if (dayOrMonth && cells.size() > 15 && cells[15].isEmpty())
        cells[15] = QStringLiteral("--");
    const int row = grid.beginRecordRow(nextRecord++);
    for (int col = 0; col < cells.size(); ++col)
        grid.setCell(row, col, cells[col]);
}

// Energy records carry no date and are matched by order: the third one belongs to row 3. The
// counter moves on even when the value is not stored, so later values keep their rows. A row
// without a time in column 2 counts as unfilled and gets nothing, which is why the archive's own
// rows must be loaded first.
void fillEnergy(ArchiveGrid& grid, int& nextRow, QString text)
{
    const int row = nextRow++;
    if (row < grid.rowCount() && !grid.cell(row, 2).isEmpty())
        grid.setCell(row, kEnergyCol, NextPrtCell(text));
}

} // namespace

QString NextPrtCell(QString& text)
{
    // With "\x06" "12 |7.5 |" the first call answers "12" and leaves "|7.5 |", the second answers
    // "7.5" and leaves "|", and a third answers an empty cell.
    if (!text.isEmpty())
        text.remove(0, 1);
    const qsizetype bar = text.indexOf(u'|');
    QString cell = bar < 0 ? text : text.left(bar);
    text.remove(0, bar < 0 ? text.size() : bar);
    // Blanks inside the cell go too, not just the padding: "a b" comes back as "ab".
    cell.remove(u' ');
    return cell;
}

QStringList ProtocolRecordTexts(QStringList* cutRows)
{
    ParamFileContent content = ParamFileFromWindow();
    content.notes = view().text(QStringLiteral("LabeledEdit12"));
    QStringList out;
    for (const QByteArray& r : ParamHeaderRecords(content))
        out << FromCp1251(r);
    // The loader keeps just the first record of this kind, so the battery text must come before
    // the "0" records.
    out << QStringLiteral("\x0C") + view().text(QStringLiteral("StaticText13"));
    // The literal is split because "\x0C0" would be read as one longer hex escape.
    for (int i = 0; i < 3; ++i)
        out << QStringLiteral("\x0C" "0");
    for (const Section& s : kSections)
        appendSection(out, s, cutRows);
    out << kDash << QStringLiteral("параметры корректора");
    for (const QByteArray& r : ParamRowRecords(content))
        out << FromCp1251(r);
    appendSection(out, kServiceSection, cutRows);
    return out;
}

bool SaveProtocolFile(const QString& path, const ProtocolProgress& progress)
{
    QStringList cut;
    // Texts are gathered before the file is opened, as opening with Truncate empties an existing
    // file at once.
    const QStringList records = ProtocolRecordTexts(&cut);
    call(progress.setMaximum, saveMaximum());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QString& text : records) {
        if (file.write(EncodeParamRecord(ToCp1251(text))) != ParamRecordSize)
            return false;
        call(progress.step);
    }
    // Writes are buffered, so a full disk may show up only here.
    if (!file.flush())
        return false;
    file.close();
    // Cut rows do not fail the save; they are reported once the file is complete.
    if (!cut.isEmpty())
        MsgBox(Ui({"Рядки, довші за 199 символів, записано не повністю:",
                   "Строки длиннее 199 символов записаны не полностью:",
                   "Rows longer than 199 characters were written cut:"})
                   + u'\n' + cut.join(u'\n'),
               QString(), MsgIcon::Warning);
    return true;
}

bool LoadProtocolFile(const QString& path, const ProtocolProgress& progress)
{
    PrepareWindowForParamFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(QStringLiteral("ОШИБКА!!! ОТКРЫТИЯ ФАЙЛА :") + path);
        return false;
    }
    // Dividing by less than the record size keeps the maximum above the step count for larger
    // files: 20000 bytes give 133 for 100 records.
    call(progress.setMaximum, int(std::lround(double(file.size()) / 150.0)));
    ArchiveGrids& grids = CorrectGrids();
    for (int k = 0; k < ArchiveKindCount; ++k)
        grids.grid(ArchiveKind(k)).clearRecords();

    // Each kind counts its own records from 0. The energy counters start at 1 because row 0 holds
    // the captions.
    std::array<int, ArchiveKindCount> nextRecord{};
    int dayEnergyRow = 1, monthEnergyRow = 1;
    // `header` is the number of the next header field, so it stands one above the count already
    // read; `param` counts from 0.
    int header = 1, param = 0;
    bool blockSeen = false;
    bool hourlyTitleSeen = false, hourlyCaptionChecked = false;
    ParamFileContent c;
    c.parRows.reserve(ParamRowCount);

    while (!file.atEnd()) {
        const QByteArray record = file.read(ParamRecordSize);
        // The length must be a multiple of the record size: a file of 450 bytes is refused at its
        // third read, after two records were already taken.
        if (record.size() < ParamRecordSize) {
            file.close();
            return stopLoad(QStringLiteral("ОШИБКА!!! ФОРМАТА ФАЙЛА :") + path);
        }
        call(progress.step);
        St().DateStrOk = true;
        const QByteArray bytes = DecodeParamRecordText(record);
        const QString text = FromCp1251(bytes);

        // Tests the record right after the hourly title, which is the caption row. It stands
        // before the title search so that the title is not tested itself, and before the skip of
        // empty records so that an empty caption is refused as well. The seventh caption must
        // contain "Vст"; "Vсч" adds a message naming the other program.
        if (hourlyTitleSeen && !hourlyCaptionChecked) {
            hourlyCaptionChecked = true;
            const QString seventh = text.split(u'|').value(6);
            if (!seventh.contains(QStringLiteral("Vст"))) {
                if (seventh.contains(QStringLiteral("Vсч")))
                    ErrorBox(secondProgramMessage("ZeptR"));
                file.close();
                return stopLoad();
            }
        }
        if (!hourlyTitleSeen && text.contains(QStringLiteral("часовой архив")))
            hourlyTitleSeen = true;
        // An empty record has no first character to switch on.
        if (bytes.isEmpty())
            continue;

        const char kind = bytes[0];
        const QByteArray body = bytes.mid(1);
        switch (kind) {
        case ParamHeaderTag:
            if (!TakeParamHeaderRecord(header, body, c)) {
                file.close();
                return false;
            }
            ++header;
            break;
        case ParamSecondHeaderTag:
            // Nine fields leave `header` at 10 and pass; after eight it is 9 and the file is
            // refused.
            if (header <= kHeaderFields) {
                file.close();
                return stopLoad(secondProgramMessage("Zept"));
            }
            // `blockSeen` is set even when the first body is empty, so a later "0" record cannot
            // take its place.
            if (!blockSeen && !body.isEmpty())
                c.secondHeader = FromCp1251(body);
            blockSeen = true;
            break;
        case ParamItemTag:
            TakeParamRowRecord(param++, body, c);
            break;
        case '\x0E': fillEnergy(grids.grid(ArchiveKind::Daily), dayEnergyRow, text); break;
        case '\x0F': fillEnergy(grids.grid(ArchiveKind::Monthly), monthEnergyRow, text); break;
        default:
            if (const auto k = rowKind(kind)) {
                // The same test again, for files whose hourly rows come without a parameter block
                // before them.
                if (*k == ArchiveKind::Hourly && header <= kHeaderFields) {
                    file.close();
                    return stopLoad(secondProgramMessage("Zept"));
                }
                // Passes the whole text, not `body`, since NextPrtCell expects the kind character
                // in front.
                fillRow(grids.grid(*k), nextRecord[std::size_t(*k)], text);
            }
            break;
        }
    }
    file.close();
    // Not one header field: no protocol file at all.
    if (header == 1)
        return stopLoad(QStringLiteral("ОШИБКА!!! ФОРМАТА ФАЙЛА :") + path);
    // Grids were filled as records came in, but the gathered header and parameters reach the
    // window only here, after the whole file was accepted.
    MarkFilledArchives();
    ParamFileToWindow(c);
    return true;
}

namespace {

QString field(const char* name) { return view().text(QLatin1String(name)); }

// Takes the name from the caption of the parameter's field, without the "&" that marks a shortcut
// key. With no field or an empty caption it falls back to the number.
QString paramName(int n)
{
    const ParamEntry& e = ParamInfo(n);
    QString name = e.field ? view().caption(QLatin1String(e.field)).trimmed() : QString();
    name.remove(u'&');
    return name.isEmpty() ? QStringLiteral("Параметр ") + QString::number(n) : name;
}

void appendGridLines(QStringList& out, ArchiveKind kind, const char* title)
{
    const ArchiveGrid& grid = CorrectGrids().grid(kind);
    out << kDash << u8(title);
    // Starts at 0 so that the caption row heads the table.
    for (int row = 0; row <= grid.recordCount(); ++row) {
        QString line;
        for (int col = 0; col < grid.colCount(); ++col)
            line += padCell(grid.cell(row, col)) + u'\t';
        out << line;
    }
}

} // namespace

bool WriteTextReportFile(const QString& path)
{
    static const std::pair<const char*, const char*> kHeader[] = {
        {"Номер корректора", "StaticText1"},   {"Предприятие ", "LabeledEdit29"},
        {"Ветка трубопровода ", "LabeledEdit28"}, {"тип cчетчика ", "ComboBox2"},
        {"Инф. для заметок ", "LabeledEdit12"}, {"версия ПО ", "StaticText2"},
        {"дата ", "MaskEdit1"},                {"время ", "MaskEdit2"},
        {"Vбат. кор. ", "StaticText13"},       {"Время регистрации ", "StaticText37"},
    };
    QStringList out;
    for (const auto& [label, name] : kHeader)
        out << u8(label).leftJustified(25) + u'\t' + field(name);
    out << kDash << QStringLiteral("параметры корректора");
    // Parameters 45 to 65 and 73 to 100 are listed, 49 lines in all; 66 to 72 are left out.
    for (int n = 45; n <= 100; ++n)
        if (n <= 65 || n >= 73)
            out << paramName(n).leftJustified(25) + u'\t' + FromCp1251(Cls().ParRowTexts[std::size_t(n)]);
    appendGridLines(out, ArchiveKind::Hourly, "часовой архив");
    appendGridLines(out, ArchiveKind::Daily, "суточный архив");
    appendGridLines(out, ArchiveKind::Monthly, "месячный архив");
    appendGridLines(out, ArchiveKind::Alarm, "архив аварий");
    appendGridLines(out, ArchiveKind::Interventions, "архив изменений");
    appendGridLines(out, ArchiveKind::Operative, "оперативный архив");

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    for (const QString& line : out)
        bytes += ToCp1251(line) + "\r\n";
    // A short write and a failed flush both count as failure.
    return file.write(bytes) == bytes.size() && file.flush();
}

void WriteTextReport()
{
    const QString folder = ProgramPath(QStringLiteral("Text/"));
    QDir().mkpath(folder);
    const QString chosen = ChooseFile(Correct(), QStringLiteral("SaveDialog1"), true, folder,
                                      QStringLiteral("Файл в формате (*.txt) (*.txt)"),
                                      DeviceFilePrefix() + CorrectorFileStem());
    if (chosen.isEmpty())
        return;
    // The overwrite question and the write both use this name, not the one chosen, so the file
    // asked about is the file replaced.
    const QString target = SavedFileName(chosen, QStringLiteral(".txt"));
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;
    if (!WriteTextReportFile(target)) {
        ErrorBox(QStringLiteral("ОШИБКА ЗАПИСИ ФАЙЛА ОТЧЕТА"));
        return;
    }
    MsgBox(QStringLiteral("ФАЙЛ ОТЧЕТА ЗАПИСАН"), QString(), MsgIcon::Information);
}
