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

constexpr std::array<Tri, XlsArchiveSheets + 1> kSheetNames = {{
    {"Параметри", "Параметры", "Parameters"},
    {"Годинний", "Часовой", "Hourly"},
    {"Добовий", "Суточный", "Daily"},
    {"Місячний", "Месячный", "Monthly"},
    {"Аварійний", "Аварийный", "Alarms"},
    {"Втручань", "Вмешательств", "Interventions"},
    {"Оперативний", "Оперативный", "Operational"},
}};

// ---- parameter sheet labels ----

constexpr Tri kTitle = {"ЗАПРОГРАМОВАНІ ПАРАМЕТРИ", "ПРОГРАММИРУЕМЫЕ ПАРАМЕТРЫ", "PROGRAMMABLE PARAMETERS"};
constexpr Tri kCompiled = {"Складено ", "Составлен ", "Compiled "};
constexpr Tri kCompany = {"Назва підприємства ", "Название предприятия ", "Company name "};
constexpr Tri kContract = {"Договірні зобов'язання Qст.у (", "Договорные обязательства Qст.у (",
                           "Contractual obligations Qst.c ("};
constexpr Tri kPerHour = {"/год) ", "/час) ", "/hour) "};
constexpr Tri kComplex = {"Комплекс  ", "Комплекс  ", "Complex  "};
constexpr Tri kCorrector = {"Коректор  ", "Корректор  ", "Corrector  "};
constexpr Tri kPipeline = {"Трубопровід ", "Трубопровод ", "Pipeline "};
constexpr Tri kGasMeter = {"Лічильник  газу    ", "Счетчик  газа    ", "Gas  meter    "};
constexpr Tri kLastCorrection = {"Дата останньої  корекції    ", "Дата последней  коррекции    ",
                                 "Date of last  correction    "};
constexpr Tri kContractDay = {"Контрактна доба  ", "Контрактные сутки  ", "Contract day  "};
constexpr Tri kTstc = {"Tст.у.(град.С) ", "Tст.у.(град.С) ", "Tst.c.(deg.C) "};
constexpr Tri kMethod = {"Метод розрахунку Кстиск.", "Метод расчета Ксжим.", "Kcompr. calculation method"};
constexpr Tri kContractTime = {"Контрактна година  ", "Контрактное время  ", "Contract time  "};
constexpr Tri kPstc = {"Рст.у.(", "Рст.у.(", "Pst.c.("};
constexpr Tri kPbar = {"Pбар(", "Pбар(", "Pbar("};
constexpr Tri kPexcess = {"Pнадл(", "Pизб(", "Pexc("};
constexpr Tri kFixedFactor = {"Кстиск. ", "Ксжим. ", "Kcompr. "};
constexpr Tri kDensity = {"Густина(кг/м.куб)", "Плотность(кг/м.куб)", "Density(kg/m.cube)"};
constexpr Tri kQmin = {"Qmin р.у.(м.куб/год) ", "Qmin р.у.(м.куб/час) ", "Qmin w.c.(m.cube/hour) "};
constexpr Tri kN2 = {"Вміст N2 (%)", "Содерж. N2 (%)", "Content N2 (%)"};
constexpr Tri kQmax = {"Qmax р.у.(м.куб/год) ", "Qmax р.у.(м.куб/час) ", "Qmax w.c.(m.cube/hour) "};
constexpr Tri kTmin = {"Tmin (град.С) ", "Tmin (град.С) ", "Tmin (deg.C) "};
constexpr Tri kCO2 = {"Вміст CO2 (%)", "Содерж. CO2 (%)", "Content CO2 (%)"};
constexpr Tri kSize = {"Діаметр умов. проходу ", "Диаметр усл. прохода ", "Nominal diameter "};
constexpr Tri kPulses = {"Кількість імп/м.куб ", "Количество имп/м.куб ", "Pulses per m.cube "};
constexpr Tri kTmax = {"Tmax (град.С) ", "Tmax (град.С) ", "Tmax (deg.C) "};
constexpr Tri kQtrs = {"Qtrs р.у.(м.куб/год) ", "Qtrs р.у.(м.куб/час) ", "Qtrs w.c.(m.cube/hour) "};
constexpr Tri kQtrn = {"Qtrn р.у.(м.куб/год) ", "Qtrn р.у.(м.куб/час) ", "Qtrn w.c.(m.cube/hour) "};
constexpr Tri kTconst = {"Tconst (град.С)", "Tconst (град.С)", "Tconst (deg.C)"};
constexpr Tri kVconst = {"Vconst р.у.(м.куб/доб) ", "Vconst р.у.(м.куб/сут) ", "Vconst w.c.(m.cube/day) "};
constexpr Tri kDisplayTime = {"Час індикації  (сек.)", "Время индикации  (сек.)", "Display time  (sec.)"};
constexpr Tri kSensors = {"Стан датчиків ", "Состояние датчиков ", "Sensor status "};
constexpr Tri kSpeed = {"Швидкість RS-232    ", "Скорость RS-232    ", "RS-232 speed    "};
constexpr Tri kSpeed2 = {"Швидкість RS-232(2-й канал)  ", "Скорость RS-232(2-ой канал)  ",
                         "RS-232 speed(2nd channel)  "};
constexpr Tri kOperArchive = {"Оперативний архів            ", "Оперативный архив            ",
                              "Operational archive          "};
constexpr Tri kWinterSummer = {"Автоперевід ЗИМА/ЛІТО        ", "Автоперевод ЗИМА/ЛЕТО        ",
                               "Autotransfer WINTER/SUMMER   "};
constexpr Tri kQminBelow = {"Qmin, при Q<Qmin ?", "Qmin, при Q<Qmin ?", "Qmin, at Q<Qmin ?"};
constexpr Tri kOn = {"УВІМКНЕНО", "ВКЛЮЧЕНО", "ON"};
constexpr Tri kOff = {"ВИМКНЕНО", "ВЫКЛЮЧЕНО", "OFF"};
constexpr Tri kErrorShare = {"Облік Qmin<Q<Qtrn % похибки  ", "Учет Qmin<Q<Qtrn % погрешн.  ",
                             "Accounting Qmin<Q<Qtrn % error  "};
constexpr Tri kVstdTotal = {"Vстд. ЗАГАЛЬНИЙ        (", "Vстд. ОБЩИЙ        (", "Vstd. TOTAL        ("};
constexpr Tri kMeterReading = {"Покази лічильника (м.куб)", "Показания счетчика (м.куб)", "Meter reading (m.cube)"};

constexpr Tri kMeterTitle = {"КОЕФІЦІЄНТИ ЛІЧИЛЬНИКА ИРВИС-К-300 ", "КОЭФФИЦИЕНТЫ СЧЕТЧИКА ИРВИС-К-300 ",
                             "METER COEFFICIENTS IRVIS-K-300 "};
constexpr Tri kViscosity = {"Поправочні коефіцієнти, що враховують в'язкість газу",
                            "Поправочные коэффициенты, учитывающие вязкость газа",
                            "Correction factors for the gas viscosity"};
constexpr Tri kComplexFactors = {"Поправочні коефіцієнти комплексу ФЗЛ", "Поправочные коэффициенты комплекса ФЗЛ",
                                 "Correction factors of the ФЗЛ complex"};

const std::array<const char*, 8>& meterNames()
{
    switch (St().LanguageIndex) {
    case 2: return K300CoefNamesRu;
    case 3: return K300CoefNamesEn;
    default: return K300CoefNamesUa;
    }
}

QString cor(const char* name) { return CorText(name); }

// Rows 0 .. rowCount − 2 of a grid as text cells; empty cells are left out.
bool copyGrid(lxw_worksheet* sheet, const ArchiveGrid& grid, const XlsProgress& progress, bool& stopped)
{
    const int rows = grid.rowCount() - 1;
    QList<QStringList> copied;
    copied.reserve(rows);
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
    for (int r = 0; r < copied.size(); ++r)
        for (int c = 0; c < copied[r].size(); ++c) {
            const QString& text = copied[r][c];
            if (text.isEmpty())
                continue;
            if (worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr)
                != LXW_NO_ERROR)
                return false;
        }
    return true;
}

XlsResult failed(const QString& error) { return {XlsOutcome::Failed, error}; }

} // namespace

QString XlsSheetName(int sheet)
{
    return sheet >= 0 && sheet < int(kSheetNames.size()) ? Ui(kSheetNames[std::size_t(sheet)]) : QString();
}

void AddParamRow(ArchiveGrid& sheet, const QString& name, const QString& value)
{
    const int row = sheet.rowCount() - 2;
    sheet.setCell(row, 0, name);
    sheet.setCell(row, 1, value);
    sheet.setRowCount(row + 3);
}

void BuildParamSheet(ArchiveGrid& sheet)
{
    const ProgramState& s = St();
    sheet.setColCount(kParamColumns);
    sheet.setRowCount(2);
    sheet.clearRecords();
    for (int c = 0; c < kParamColumns; ++c)
        sheet.setCell(0, c, QString());

    const QString unit = VolumeUnitName(IsMassUnitMode());
    const QString pUnit = Cls().PressUnitText;
    const bool complex = IsComplexForm();
    const bool lineT201 = s.ModelT || s.Model201;
    const bool fixed = Cls().FixedKsg;
    const bool techGas = IsTechGasMode();
    const bool otherLine = s.ModelT || s.ModelFzl || s.Model101 || s.Model201;
    const auto row = [&sheet](const QString& name, const QString& value) { AddParamRow(sheet, name, value); };
    const auto inUnit = [&pUnit](const Tri& label) { return Ui(label) + pUnit + u')'; };

    row(Ui(kTitle), QString());
    row(Ui(kCompiled), TodayText() + QStringLiteral("   ") + TimeNowHHmmss());
    row(Ui(kCompany), cor("LabeledEdit29"));
    row(Ui(kContract) + unit + Ui(kPerHour), cor("LabeledEdit12"));
    if (complex)
        row(Ui(kComplex) + cor("ComboBox2"), cor("StaticText_FZL"));
    else
        row(Ui(kCorrector) + s.ModelName, PadLeft(u'0', cor("StaticText1"), 6));
    row(Ui(kPipeline), cor("LabeledEdit28"));
    if (!complex)
        row(Ui(kGasMeter) + cor("ComboBox2"), cor("LabeledEdit10"));
    row(Ui(kLastCorrection), LastCorrectionText());
    row(Ui(kContractDay), cor("LabeledEdit17"));
    row(Ui(kTstc), cor("LabeledEdit25"));
    if (!techGas)
        row(Ui(kMethod), MethodText(ParByte(2, 2), false));
    row(Ui(kContractTime), cor("MaskEdit3"));
    row(inUnit(kPstc), cor("LabeledEdit24"));
    if (lineT201)
        row(inUnit(kPbar), ParamPressureText(67));
    else
        row(QStringLiteral("Pmin(") + pUnit + u')', cor("LabeledEdit20"));
    if (fixed)
        row(Ui(kFixedFactor), cor("LabeledEdit4"));
    else
        row(Ui(kDensity), cor("LabeledEdit1"));
    row(Ui(kQmin), cor("LabeledEdit5"));
    if (lineT201)
        row(inUnit(kPexcess), ParamPressureText(66));
    else
        row(QStringLiteral("Pmax(") + pUnit + u')', cor("LabeledEdit21"));
    if (!fixed && !techGas)
        row(Ui(kN2), cor("LabeledEdit3"));
    row(Ui(kQmax), cor("LabeledEdit6"));
    row(Ui(kTmin), cor("LabeledEdit22"));
    if (!fixed && !techGas)
        row(Ui(kCO2), cor("LabeledEdit2"));
    if (s.Model102)
        row(Ui(kSize), K300SizeText());
    else
        row(Ui(kPulses), cor((s.Model101 || s.Model201) ? "Edit_ImpRot" : "ComboBox9"));
    row(Ui(kTmax), cor("LabeledEdit23"));
    row(Ui(kQtrs), cor("LabeledEdit9"));
    if (!s.Model102)
        row(Ui(kQtrn), cor("LabeledEdit8"));
    row(Ui(kTconst), cor("LabeledEdit27"));
    if (!lineT201)
        row(QStringLiteral("Pconst (") + pUnit + u')', cor("LabeledEdit26"));
    row(Ui(kVconst), cor(s.IsNewCor ? "eQconst" : "LabeledEdit11"));
    row(Ui(kDisplayTime), cor("LabeledEdit13"));
    row(Ui(kSensors), cor("ComboBox10"));
    row(Ui(kSpeed), cor("ComboBox6"));
    if (s.Model102Mode && !otherLine)
        row(Ui(kSpeed2), cor("ComboBox_RS2"));
    row(Ui(kOperArchive), cor("ComboBox4"));
    row(Ui(kWinterSummer), cor("ComboBox3"));
    if (!s.Model102) {
        row(Ui(kQminBelow), Ui(cor("ComboBox8") == Tx(OnOffTexts, 0) ? kOn : kOff));
        row(Ui(kErrorShare), TrimSpaces(ParRowText(62)));
    }
    if (s.Model102Mode || otherLine)
        row(Ui(kVstdTotal) + unit + u')', cor("LabeledEdit16"));
    row(Ui(kMeterReading), cor("LabeledEdit7"));
    if (s.Model102)
        AddMeterCoefficientRows(sheet);
    if ((s.Model101 || s.Model201) && s.ParViewDone)
        AddComplexFactorRows(sheet);
}

void AddMeterCoefficientRows(ArchiveGrid& sheet)
{
    AddParamRow(sheet, Ui(kMeterTitle), QString());
    const auto& names = meterNames();
    for (int k = 1; k <= 8; ++k)
        AddParamRow(sheet, PadRight(u' ', QString::fromUtf8(names[std::size_t(k - 1)]), kMeterNameWidth),
                    K300CoefText(k));
    AddParamRow(sheet, Ui(kViscosity), QString());
    AddParamRow(sheet, QStringLiteral("Ref"), QStringLiteral("Kq"));
    for (int k = 13; k <= 39; k += 2)
        AddParamRow(sheet, K300CoefText(k), K300CoefText(k + 1));
}

void AddComplexFactorRows(ArchiveGrid& sheet)
{
    AddParamRow(sheet, Ui(kComplexFactors), QString());
    AddParamRow(sheet, QStringLiteral("Qw"), QStringLiteral("Kq"));
    for (int k = 1; k <= 27; k += 2)
        AddParamRow(sheet, FzlCoefText(k), FzlCoefText(k + 1));
}

XlsResult WriteExcelWorkbook(const QString& path, const ArchiveGrid& params,
                             const std::array<bool, XlsArchiveSheets>& chosen, const XlsProgress& progress)
{
    std::vector<std::pair<QString, const ArchiveGrid*>> sheets{{XlsSheetName(0), &params}};
    for (int k = 0; k < XlsArchiveSheets; ++k)
        if (chosen[std::size_t(k)])
            sheets.emplace_back(XlsSheetName(k + 1), &CorrectGrids().grid(XlsSheetGrids[std::size_t(k)]));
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
    QFile::remove(partial);
    lxw_workbook* book = workbook_new(QFile::encodeName(partial).constData());
    if (!book)
        return failed(partial);

    std::vector<lxw_worksheet*> added;
    for (const auto& [name, grid] : sheets)
        added.push_back(workbook_add_worksheet(book, name.toUtf8().constData()));
    bool stopped = false;
    bool ok = true;
    for (std::size_t i = 0; i < sheets.size() && ok && !stopped; ++i)
        ok = added[i] && copyGrid(added[i], *sheets[i].second, progress, stopped);
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        return failed(closed != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(closed)) : path);
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return failed(path);
    }
    return {stopped ? XlsOutcome::Stopped : XlsOutcome::Written, QString()};
}
