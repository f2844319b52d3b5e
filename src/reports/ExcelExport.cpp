/*
 * Builds the parameter sheet as a grid of name and value pairs and writes it, with the chosen
 * archive grids, to an .xlsx file through libxlsxwriter. BuildParamSheet takes its texts from the
 * corrector window by control name and picks the rows by model flags, adding each through
 * AddParamRow. WriteExcelWorkbook then lists the sheets, announces the total of rows, has copyGrid
 * fill one sheet after another, and renames the closed temporary file to the target. The parameter
 * grid has to be built before the workbook is written, because the writer only copies what the
 * grids hold.
 */
#include "reports/ExcelExport.h"

#include "classic/ClassicState.h"
#include "classic/MeterCoefs.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/Units.h"
#include "common/DateUtil.h"
#include "common/StrUtil.h"
#include "reports/ReportHead.h"
#include "reports/ReportHeadings.h"
#include "reports/ReportHooks.h"
#include "reports/ReportParamBlock.h"
#include "reports/ReportProgParams.h"
#include "reports/ReportTexts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include <xlsxwriter.h>

namespace {

constexpr int kParamColumns = 20;
constexpr int kMeterNameWidth = 58;

// Entry 0 belongs to the parameter sheet and entry k + 1 to XlsSheetGrids[k]. The two lists must
// be reordered together, or a grid appears under another archive's name.
constexpr std::array<const char*, XlsArchiveSheets + 1> kSheetNames = {
    "Параметры", "Часовой", "Суточный", "Месячный", "Аварийный", "Вмешательств", "Оперативный",
};

// ---- parameter sheet labels ----

constexpr const char* kTitle = "ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ";
constexpr const char* kCompiled = "Составлен ";
constexpr const char* kCompany = "Название предприятия ";
constexpr const char* kContract = "Договорные обязательства Qст.у (";
constexpr const char* kPerHour = "/час) ";
constexpr const char* kComplex = "Комплекс  ";
constexpr const char* kCorrector = "Корректор  ";
constexpr const char* kPipeline = "Трубопровод ";
constexpr const char* kGasMeter = "Счетчик  газа    ";
constexpr const char* kLastCorrection = "Дата последней  коррекции    ";
constexpr const char* kContractDay = "Контрактные сутки  ";
constexpr const char* kTstc = "Tст.у.(град.С) ";
constexpr const char* kMethod = "Метод расчета Ксжим.";
constexpr const char* kContractTime = "Контрактное время  ";
// Labels ending in an open bracket are completed when the row is built: the pressure unit and the
// closing bracket are added there.
constexpr const char* kPstc = "Рст.у.(";
constexpr const char* kPbar = "Pбар(";
constexpr const char* kPexcess = "Pизб(";
constexpr const char* kFixedFactor = "Ксжим. ";
constexpr const char* kDensity = "Плотность(кг/м.куб)";
constexpr const char* kQmin = "Qmin р.у.(м.куб/час) ";
constexpr const char* kN2 = "Содерж. N2 (%)";
constexpr const char* kQmax = "Qmax р.у.(м.куб/час) ";
constexpr const char* kTmin = "Tmin (град.С) ";
constexpr const char* kCO2 = "Содерж. CO2 (%)";
constexpr const char* kSize = "Диаметр усл. прохода ";
constexpr const char* kPulses = "Количество имп/м.куб ";
constexpr const char* kTmax = "Tmax (град.С) ";
constexpr const char* kQtrs = "Qtrs р.у.(м.куб/час) ";
constexpr const char* kQtrn = "Qtrn р.у.(м.куб/час) ";
constexpr const char* kTconst = "Tconst (град.С)";
constexpr const char* kVconst = "Vconst р.у.(м.куб/сут) ";
constexpr const char* kDisplayTime = "Время индикации  (сек.)";
constexpr const char* kSensors = "Состояние датчиков ";
constexpr const char* kSpeed = "Скорость RS-232    ";
constexpr const char* kSpeed2 = "Скорость RS-232(2-ой канал)  ";
constexpr const char* kOperArchive = "Оперативный архив            ";
constexpr const char* kWinterSummer = "Автоперевод ЗИМА/ЛЕТО        ";
constexpr const char* kQminBelow = "Qmin, при Q<Qmin ?";
constexpr const char* kOn = "ВКЛЮЧЕНО";
constexpr const char* kOff = "ВЫКЛЮЧЕНО";
constexpr const char* kErrorShare = "Учет Qmin<Q<Qtrn % погрешн.  ";
constexpr const char* kVstdTotal = "Vстд. ОБЩИЙ        (";
constexpr const char* kMeterReading = "Показания счетчика (м.куб)";

constexpr const char* kMeterTitle = "КОЭФФИЦИЕНТЫ СЧЕТЧИКА ИРВИС-К-300 ";
constexpr const char* kViscosity = "Поправочные коэффициенты, учитывающие вязкость газа";
constexpr const char* kComplexFactors = "Поправочные коэффициенты комплекса ФЗЛ";

// The workbook's sheet names and labels are Russian whatever the interface
// language: what reads the workbook looks for these names.
QString ru(const char* text) { return QString::fromUtf8(text); }

QString cor(const char* name) { return CorText(name); }

// Rows 0 .. rowCount − 2 of a grid as text cells; empty cells are left out.
bool copyGrid(lxw_worksheet* sheet, const ArchiveGrid& grid, const XlsProgress& progress, bool& stopped)
{
    // The last grid row is left out: a grid of 10 rows gives rows 0 to 8.
    const int rows = grid.rowCount() - 1;
    QList<QStringList> copied;
    copied.reserve(rows);
    // The whole grid is first gathered in memory, which allows a stop to leave the sheet
    // untouched. The stop is asked after a row is stored, so a request on the very last row also
    // leaves this sheet empty.
    for (int r = 0; r < rows && !stopped; ++r) {
        QStringList cells;
        cells.reserve(grid.colCount());
        for (int c = 0; c < grid.colCount(); ++c)
            cells << grid.cell(r, c);
        copied << cells;
        if (progress.step)
            progress.step();
        stopped = progress.stopRequested && progress.stopRequested();
    }
    // A sheet is either whole or left empty, never cut at an unseen row.
    if (stopped)
        return true;
    // Nothing is reported as progress here, since the steps were counted while gathering. The
    // first cell the library refuses ends the copy with false, and the caller then gives up the
    // whole file.
    for (int r = 0; r < copied.size(); ++r)
        for (int c = 0; c < copied[r].size(); ++c) {
            const QString& text = copied[r][c];
            if (text.isEmpty())
                continue;
            // Cells are written as strings even when they hold numbers, so Excel shows the digits
            // and separators just as the grid does. The library expects UTF-8.
            if (worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr)
                != LXW_NO_ERROR)
                return false;
        }
    return true;
}

XlsResult failed(const QString& error) { return {XlsOutcome::Failed, error}; }

} // namespace

// A number outside 0 to 6 gives an empty name instead of reading past the table.
QString XlsSheetName(int sheet)
{
    return sheet >= 0 && sheet < int(kSheetNames.size()) ? ru(kSheetNames[std::size_t(sheet)]) : QString();
}

void AddParamRow(ArchiveGrid& sheet, const QString& name, const QString& value)
{
    // Starting from 2 rows, the first pair goes to row 0 and the count becomes 3; the next goes to
    // row 1 and the count becomes 4. The grid must have at least two rows beforehand, otherwise
    // the row number is negative.
    const int row = sheet.rowCount() - 2;
    sheet.setCell(row, 0, name);
    sheet.setCell(row, 1, value);
    sheet.setRowCount(row + 3);
}

void BuildParamSheet(ArchiveGrid& sheet)
{
    const ProgramState& s = St();
    sheet.setColCount(kParamColumns);
    // AddParamRow needs these two rows to place its first pair.
    sheet.setRowCount(2);
    sheet.clearRecords();
    // The title row fills only columns 0 and 1, so the whole of row 0 is blanked explicitly.
    for (int c = 0; c < kParamColumns; ++c)
        sheet.setCell(0, c, QString());

    const QString unit = VolumeUnitName(IsMassUnitMode());
    const QString pUnit = Cls().PressUnitText;
    const bool complex = IsComplexForm();
    // These models show Pbar and Pизб, from parameters 67 and 66, where the others show Pmin and
    // Pmax, and they have no Pconst row.
    const bool lineT201 = s.ModelT || s.Model201;
    const bool fixed = Cls().FixedKsg;
    const bool techGas = IsTechGasMode();
    const bool otherLine = s.ModelT || s.ModelFzl || s.Model101 || s.Model201;
    const auto row = [&sheet](const QString& name, const QString& value) { AddParamRow(sheet, name, value); };
    const auto inUnit = [&pUnit](const char* label) { return ru(label) + pUnit + u')'; };

    // Each call appends, so the order of the calls is the order of the rows in the workbook.
    row(ru(kTitle), QString());
    row(ru(kCompiled), TodayText() + QStringLiteral("   ") + TimeNowHHmmss());
    row(ru(kCompany), cor("LabeledEdit29"));
    row(ru(kContract) + unit + ru(kPerHour), cor("LabeledEdit12"));
    // A complex is described by this one row. Other models take two: the corrector, with its text
    // filled up with zeros to six characters (123 becomes 000123), and further down the gas meter.
    if (complex)
        row(ru(kComplex) + cor("ComboBox2"), cor("StaticText_FZL"));
    else
        row(ru(kCorrector) + s.ModelName, PadLeft(u'0', cor("StaticText1"), 6));
    row(ru(kPipeline), cor("LabeledEdit28"));
    if (!complex)
        row(ru(kGasMeter) + cor("ComboBox2"), cor("LabeledEdit10"));
    row(ru(kLastCorrection), LastCorrectionText());
    row(ru(kContractDay), cor("LabeledEdit17"));
    row(ru(kTstc), cor("LabeledEdit25"));
    if (!techGas)
        row(ru(kMethod), MethodText(ParByte(2, 2), false));
    row(ru(kContractTime), cor("MaskEdit3"));
    row(inUnit(kPstc), cor("LabeledEdit24"));
    if (lineT201)
        row(inUnit(kPbar), ParamPressureText(67));
    else
        row(QStringLiteral("Pmin(") + pUnit + u')', cor("LabeledEdit20"));
    // A fixed factor takes the place of the density, and the N2 and CO2 rows below are dropped
    // with it. Technical gas also drops those two, along with the method row above, but keeps the
    // density unless the factor is fixed.
    if (fixed)
        row(ru(kFixedFactor), cor("LabeledEdit4"));
    else
        row(ru(kDensity), cor("LabeledEdit1"));
    row(ru(kQmin), cor("LabeledEdit5"));
    if (lineT201)
        row(inUnit(kPexcess), ParamPressureText(66));
    else
        row(QStringLiteral("Pmax(") + pUnit + u')', cor("LabeledEdit21"));
    if (!fixed && !techGas)
        row(ru(kN2), cor("LabeledEdit3"));
    row(ru(kQmax), cor("LabeledEdit6"));
    row(ru(kTmin), cor("LabeledEdit22"));
    if (!fixed && !techGas)
        row(ru(kCO2), cor("LabeledEdit2"));
    // Model102 gives a size here in place of the pulse count, and has no Qtrn row.
    if (s.Model102)
        row(ru(kSize), K300SizeText());
    else
        row(ru(kPulses), cor((s.Model101 || s.Model201) ? "Edit_ImpRot" : "ComboBox9"));
    row(ru(kTmax), cor("LabeledEdit23"));
    row(ru(kQtrs), cor("LabeledEdit9"));
    if (!s.Model102)
        row(ru(kQtrn), cor("LabeledEdit8"));
    row(ru(kTconst), cor("LabeledEdit27"));
    if (!lineT201)
        row(QStringLiteral("Pconst (") + pUnit + u')', cor("LabeledEdit26"));
    // The value sits in a different control for newer correctors, so IsNewCor picks the name to
    // read.
    row(ru(kVconst), cor(s.IsNewCor ? "eQconst" : "LabeledEdit11"));
    row(ru(kDisplayTime), cor("LabeledEdit13"));
    row(ru(kSensors), cor("ComboBox10"));
    row(ru(kSpeed), cor("ComboBox6"));
    // The second channel's speed is listed only when Model102Mode is set and none of the T, Fzl,
    // 101 and 201 flags is.
    if (s.Model102Mode && !otherLine)
        row(ru(kSpeed2), cor("ComboBox_RS2"));
    row(ru(kOperArchive), cor("ComboBox4"));
    row(ru(kWinterSummer), cor("ComboBox3"));
    if (!s.Model102) {
        // The combo box holds a text in the interface language. It is compared with the first
        // on/off text of that language and then written as a fixed Russian word, so the workbook
        // reads the same in every language.
        row(ru(kQminBelow), ru(cor("ComboBox8") == Tx(OnOffTexts, 0) ? kOn : kOff));
        row(ru(kErrorShare), TrimSpaces(ParRowText(62)));
    }
    if (s.Model102Mode || otherLine)
        row(ru(kVstdTotal) + unit + u')', cor("LabeledEdit16"));
    row(ru(kMeterReading), cor("LabeledEdit7"));
    if (s.Model102)
        AddMeterCoefficientRows(sheet);
    // The factors are added only once ParViewDone is set; before that the sheet just ends earlier.
    if ((s.Model101 || s.Model201) && s.ParViewDone)
        AddComplexFactorRows(sheet);
}

void AddMeterCoefficientRows(ArchiveGrid& sheet)
{
    AddParamRow(sheet, ru(kMeterTitle), QString());
    // The names count from 0 and the coefficients from 1, hence k - 1. Names are padded to a
    // common width of 58.
    const auto& names = K300CoefNamesRu;
    for (int k = 1; k <= 8; ++k)
        AddParamRow(sheet, PadRight(u' ', QString::fromUtf8(names[std::size_t(k - 1)]), kMeterNameWidth),
                    K300CoefText(k));
    AddParamRow(sheet, ru(kViscosity), QString());
    AddParamRow(sheet, QStringLiteral("Ref"), QStringLiteral("Kq"));
    // Coefficients go in pairs, an odd number in the Ref column and the following even one in Kq:
    // 13 with 14 up to 39 with 40, which makes 14 rows.
    for (int k = 13; k <= 39; k += 2)
        AddParamRow(sheet, K300CoefText(k), K300CoefText(k + 1));
}

void AddComplexFactorRows(ArchiveGrid& sheet)
{
    AddParamRow(sheet, ru(kComplexFactors), QString());
    AddParamRow(sheet, QStringLiteral("Qw"), QStringLiteral("Kq"));
    // The same pairing as for the meter table: 1 with 2 up to 27 with 28, again 14 rows.
    for (int k = 1; k <= 27; k += 2)
        AddParamRow(sheet, FzlCoefText(k), FzlCoefText(k + 1));
}

XlsResult WriteExcelWorkbook(const QString& path, const ArchiveGrid& params,
                             const std::array<bool, XlsArchiveSheets>& chosen, const XlsProgress& progress)
{
    // Only pointers to the grids are kept, so `params` and the window's grids must stay alive and
    // unchanged until the copying ends.
    std::vector<std::pair<QString, const ArchiveGrid*>> sheets{{XlsSheetName(0), &params}};
    for (int k = 0; k < XlsArchiveSheets; ++k)
        if (chosen[std::size_t(k)])
            sheets.emplace_back(XlsSheetName(k + 1), &CorrectGrids().grid(XlsSheetGrids[std::size_t(k)]));
    // Matches the number of step() calls of a run without a stop, as copyGrid leaves out the last
    // row of each grid too. Grids of 12 and 25 rows give 11 + 24 = 35.
    int rows = 0;
    for (const auto& [name, grid] : sheets)
        rows += grid->rowCount() - 1;
    if (progress.setMaximum)
        progress.setMaximum(rows);

    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return failed(target.absolutePath());
    // Written beside the target and moved over it when whole, so that a
    // failed write leaves the file the user agreed to replace as it was.
    const QString partial = target.absoluteFilePath() + QStringLiteral(".part");
    // Clears a partial file left behind by an interrupted run.
    QFile::remove(partial);
    // The library writes the file only in workbook_close, so an unwritable path shows up there and
    // not at this call.
    lxw_workbook* book = workbook_new(QFile::encodeName(partial).constData());
    if (!book)
        return failed(partial);

    // All sheets are created before any is filled, so a stopped export still has a tab for each
    // chosen archive. A sheet that could not be created is kept as null and fails the loop below.
    std::vector<lxw_worksheet*> added;
    for (const auto& [name, grid] : sheets)
        added.push_back(workbook_add_worksheet(book, name.toUtf8().constData()));
    bool stopped = false;
    bool ok = true;
    for (std::size_t i = 0; i < sheets.size() && ok && !stopped; ++i)
        ok = added[i] && copyGrid(added[i], *sheets[i].second, progress, stopped);
    // Called even after a failed copy, because closing is also what frees the workbook and its
    // sheets.
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        // copyGrid hands back only a bool, so a failed copy is reported with the path, while a
        // failed close has the library's own message.
        return failed(closed != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(closed)) : path);
    }
    // Both names lie in the same folder, so the rename does not cross file systems. If it fails,
    // the target is left alone and the partial file is removed.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return failed(path);
    }
    return {stopped ? XlsOutcome::Stopped : XlsOutcome::Written, QString()};
}
