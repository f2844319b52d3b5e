/*
 * Maps the meter's 36 table cells to corrector parameter numbers and carries their values between
 * tables, file and link. A write takes values that CheckK300Cells accepted and keeps them in
 * g_write through SetK300WriteValues. WriteK300CoefClassic then sends the one ParIndex points at,
 * and K300WriteNext advances it after an acknowledgement. ParIndex in the program state is thus
 * the position of the write and must stand on a cell's parameter before a send.
 */
#include "classic/MetK300.h"

#include "classic/CorrTexts.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/MeterCoefs.h"
#include "classic/OldCopies.h"
#include "classic/WrRdSpP.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "link/ClassicExchange.h"
#include "link/ClassicFrames.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

namespace {

constexpr int FirstParam = 145;
constexpr int LastParam = 184;

struct WriteState {
    std::array<float, K300CellCount> values{};
    QByteArray number;   // the corrector's, two bytes
    QString progress;
};
WriteState g_write;

// Parameter of the 0-based cell: eight constants, then seven rows of each
// of the four Ref/Kq columns.
int paramOfCell(int cell)
{
    if (cell < 8)
        return FirstParam + cell;
    const int column = (cell - 8) / 7;   // table 2 Ref, table 2 Kq, table 3 Ref, table 3 Kq
    const int row = (cell - 8) % 7;
    // Ref and Kq alternate in the parameter numbers, hence the step of 2 per row: cell 31 gives
    // column 3, row 2, so 157 + 14 + 1 + 4 = 176.
    return 157 + (column / 2) * 14 + (column % 2) + 2 * row;
}

} // namespace

const std::array<int, K300CellCount>& K300CellParams()
{
    static const std::array<int, K300CellCount> params = [] {
        std::array<int, K300CellCount> a{};
        for (int c = 0; c < K300CellCount; ++c)
            a[std::size_t(c)] = paramOfCell(c);
        return a;
    }();
    return params;
}

int K300CellOf(int param)
{
    const auto& p = K300CellParams();
    for (int c = 0; c < K300CellCount; ++c)
        if (p[std::size_t(c)] == param)
            return c;
    return -1;
}

QString K300CellName(int cell)
{
    if (cell < 0 || cell >= K300CellCount)
        return QString();
    if (cell < 8) {
        static const std::array<const std::array<const char*, 8>*, 3> names = {&K300CoefNamesUa, &K300CoefNamesRu,
                                                                              &K300CoefNamesEn};
        // Languages 1, 2 and 3 pick Ukrainian, Russian and English; other values fall back to
        // Ukrainian.
        const int lang = St().LanguageIndex;
        return QString::fromUtf8((*names[std::size_t(lang >= 1 && lang <= 3 ? lang - 1 : 0)])[std::size_t(cell)]);
    }
    const int column = (cell - 8) / 7;
    // Cell 31 is column 3, row 2: point 7 + 2 + 1 = 10, named "Kq 10".
    const int point = (column / 2) * 7 + (cell - 8) % 7 + 1;
    return (column % 2 ? QStringLiteral("Kq ") : QStringLiteral("Ref ")) + QString::number(point);
}

QStringList K300CellsFromWords()
{
    QStringList cells;
    // Words count from 1, so parameter 145 takes word 1 and 184 takes word 40; words 9 to 12 are
    // passed over.
    for (int n : K300CellParams())
        cells << K300CoefText(n - (FirstParam - 1));
    return cells;
}

K300CellCheck CheckK300Cells(const QStringList& cells)
{
    K300CellCheck check;
    for (int c = 0; c < K300CellCount; ++c) {
        // A list that is too short yields an empty text here, which counts as a bad cell at the
        // first missing index.
        const std::optional<float> v = CoefCellValue(cells.value(c));
        if (!v) {
            check.badCell = c;
            return check;
        }
        check.values[std::size_t(c)] = *v;
    }
    return check;
}

std::optional<QStringList> ReadK300File(const QString& path)
{
    std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return std::nullopt;
    QStringList cells;
    for (int i = 0; i < lines->size() && i < K300CellCount; ++i)
        cells << CollapseSpaces(lines->at(i));
    return cells;
}

bool WriteK300File(const QString& path, const QStringList& cells)
{
    QStringList lines;
    for (int c = 0; c < K300CellCount; ++c)
        lines << cells.value(c);
    return WriteTextLines(path, lines);
}

bool SetK300WriteValues(const std::array<float, K300CellCount>& values)
{
    if (!HasCorrectorData())
        return false;
    const std::optional<QByteArray> number = CorrNumberBytes(CorrWin().text(QStringLiteral("StaticText1")));
    if (!number) {
        ErrorBox(CorrText(CorrWindowRow::MsgBadCorrNumber));
        return false;
    }
    // Both are stored after the last check, so a refusal leaves the previous contents.
    g_write.values = values;
    g_write.number = *number;
    return true;
}

bool WriteK300CoefClassic()
{
    ProgramState& st = St();
    const int cell = K300CellOf(st.ParIndex);
    if (cell < 0 || g_write.number.isEmpty())
        return false;
    const std::uint8_t code = CoefDeviceCode(st.ParIndex);
    const float value = g_write.values[std::size_t(cell)];
    // Set before sending, so the window can show the coefficient even when the request is refused.
    g_write.progress = IntToHexDigits(code, 2) + QStringLiteral(" / ") + QString::number(double(value), 'g', 6);
    return SendWriteRequest({.kind = ReqKind::Write, .command = code, .data = g_write.number + SingleToBytes(value),
                             .retries = st.Retries});
}

bool K300WriteNext()
{
    ProgramState& st = St();
    if (st.ParIndex >= LastParam)
        return false;
    st.ParIndex += 1;
    // After 152 comes 157; a full run from 145 to 184 makes 8 + 28 = 36 sends.
    if (st.ParIndex == 153)   // 153..156 are no meter coefficients
        st.ParIndex = 157;
    return true;
}

QString K300WriteProgress() { return g_write.progress; }
