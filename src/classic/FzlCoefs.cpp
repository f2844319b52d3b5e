/*
 * Converts the 28 calibration coefficients between their forms: kept words, table texts, file
 * lines, chart points and the floats of a write. FzlPlaceOf ties a coefficient number to its table
 * cell, and filling, checking and writing go through it so that they agree on the order. Percent
 * is a derived column: it is shown, stored in the file and drawn, but has no coefficient number
 * and so is neither checked nor written. The last part makes the permission word and the frames of
 * the permission exchange.
 */
#include "classic/FzlCoefs.h"

#include "classic/FzlTexts.h"
#include "classic/MeterCoefs.h"
#include "classic/WrRdSpP.h"
#include "common/Checksum.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "shell/ProgramState.h"

#include <QFile>
#include <algorithm>

namespace {
double numberOrZero(const QString& text) { return TypedNumber(text).value_or(0.0); }

const char* const kColumnNames[3] = {"Qw", "Kq", "%"};

// The line order of the file: table by table, column by column, row by row.
int lineOf(int table, int column, int row) { return table * 21 + (column - 1) * FzlRowsPerTable + row; }
} // namespace

FzlPlace FzlPlaceOf(int k)
{
    // k = 1 is point 0 Qw, 2 is point 0 Kq, 28 is point 13 Kq: odd numbers are flows, even ones
    // factors.
    return {(k - 1) / 2, (k % 2) == 1 ? FzlColQw : FzlColKq};
}

QString FzlPercentFromKq(const QString& kqText) { return FormatReal((numberOrZero(kqText) - 1) * 100, 3, 4); }

QString FzlKqFromPercent(const QString& percentText)
{
    return FormatReal((numberOrZero(percentText) + 100) / 100, 5, 5);
}

FzlCells FzlCellsFromWords()
{
    FzlCells c;
    for (int k = 1; k <= FzlCoefCount; ++k) {
        const FzlPlace p = FzlPlaceOf(k);
        c.cell(p.point, p.column) = FzlCoefText(k);
    }
    // Taken from the Kq text just set rather than from the kept word, so the percent agrees with
    // the Kq on show.
    for (int p = 0; p < FzlPoints; ++p)
        c.cell(p, FzlColPercent) = FzlPercentFromKq(c.cell(p, FzlColKq));
    return c;
}

std::optional<QString> FzlBadCell(const FzlCells& cells)
{
    for (int k = 1; k <= FzlCoefCount; ++k) {
        const FzlPlace p = FzlPlaceOf(k);
        const QString& text = cells.cell(p.point, p.column);
        if (TypedNumber(text))
            continue;
        // Coefficient 20 sits at point 9 in Kq: table 2, row 9 % 7 + 1 = 3.
        const int table = p.point < FzlRowsPerTable ? 1 : 2;
        const int row = p.point % FzlRowsPerTable + 1;
        return QString::number(table) + QStringLiteral(", ") + FzlText(FzlRow::RowWord) + QString::number(row) +
               QStringLiteral(", ") + QString::fromLatin1(kColumnNames[p.column - 1]) + QStringLiteral(": \"") +
               text + u'"';
    }
    return std::nullopt;
}

float FzlCellValue(const FzlCells& cells, int k)
{
    const FzlPlace p = FzlPlaceOf(k);
    return float(numberOrZero(cells.cell(p.point, p.column)));
}

QStringList FzlFileLinesOf(const FzlCells& cells)
{
    QStringList lines;
    for (int i = 0; i < FzlFileLines; ++i)
        lines << QString();
    for (int p = 0; p < FzlPoints; ++p)
        for (int col = FzlColQw; col <= FzlColPercent; ++col)
            lines[lineOf(p / FzlRowsPerTable, col, p % FzlRowsPerTable)] = cells.cell(p, col);
    return lines;
}

FzlCells FzlCellsFromFile(const QStringList& lines)
{
    FzlCells c;
    for (int p = 0; p < FzlPoints; ++p)
        for (int col = FzlColQw; col <= FzlColPercent; ++col) {
            const int i = lineOf(p / FzlRowsPerTable, col, p % FzlRowsPerTable);
            if (i < lines.size())
                c.cell(p, col) = CollapseSpaces(lines[i]);
        }
    return c;
}

std::pair<double, double> FzlYRange(const FzlCells& cells)
{
    double low = 0, high = 0;
    for (int p = 0; p < FzlPoints; ++p) {
        const double v = numberOrZero(cells.cell(p, FzlColPercent));
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return {low - 0.5, high + 0.5};
}

std::vector<std::pair<double, double>> FzlCurvePoints(const FzlCells& cells)
{
    std::vector<std::pair<double, double>> points;
    for (int p = 0; p < FzlPoints; ++p)
        points.emplace_back(double(p + 1), numberOrZero(cells.cell(p, FzlColPercent)));
    return points;
}

std::optional<std::uint16_t> FzlPermitWord(std::uint32_t deviceValue)
{
    QFile f(ProgramPath(QString::fromLatin1(FzlPermitFile)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<std::uint16_t> mix, add;
    std::optional<int> rot;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Trimming also removes a carriage return left by splitting at the line feed. Lines that
        // do not parse or are out of range are skipped, and a repeated key keeps its last valid
        // value.
        const QString line = FromCp1251(raw).trimmed();
        const QString key = line.section(u'=', 0, 0).trimmed().toUpper();
        const QString value = line.section(u'=', 1).trimmed();
        bool ok = false;
        const uint v = value.toUInt(&ok, key == QStringLiteral("ROT") ? 10 : 16);
        if (!ok)
            continue;
        if (key == QStringLiteral("XOR") && v <= 0xFFFF)
            mix = std::uint16_t(v);
        else if (key == QStringLiteral("ADD") && v <= 0xFFFF)
            add = std::uint16_t(v);
        else if (key == QStringLiteral("ROT") && v <= 15)
            rot = int(v);
    }
    if (!mix || !add || !rot)
        return std::nullopt;
    // With value 0x00120034, XOR 1, ROT 4 and ADD 0x10 the halves fold to 0x26, the XOR gives
    // 0x27, the rotation 0x0270 and the sum 0x0280. A sum past 0xFFFF wraps.
    const std::uint16_t folded = std::uint16_t((deviceValue & 0xFFFF) ^ (deviceValue >> 16) ^ *mix);
    // For ROT 0 the % 16 makes the right shift 0, so both halves equal folded and the word passes
    // unrotated.
    const std::uint16_t rotated = std::uint16_t((folded << *rot) | (folded >> ((16 - *rot) % 16)));
    return std::uint16_t(rotated + *add);
}

QByteArray FzlClassicPermitFrame(std::uint16_t word)
{
    QByteArray f = QByteArray::fromHex("800302");
    f.append(char(word & 0xFF));
    f.append(char(word >> 8));
    f.append(char(ByteChecksum(f)));
    return f;
}

QByteArray FzlClassicWatchFrame()
{
    QByteArray f = QByteArray::fromHex("400404");
    f.append(char(ByteChecksum(f)));
    return f;
}

QByteArray FzlRegsReadFrame() { return AppendCrc16(QByteArray::fromHex("010400200020")); }

QByteArray FzlCoilsWriteFrame(std::uint16_t word)
{
    QByteArray f = QByteArray::fromHex("010F0300001002");
    // Modbus puts the lowest coil in bit 0 of the first data byte, so coils 0x300..0x307 take the
    // word's low byte.
    f.append(char(word & 0xFF));
    f.append(char(word >> 8));
    return AppendCrc16(f);
}

QByteArray FzlPermitPageRequest() { return QByteArray::fromHex("0011"); }
