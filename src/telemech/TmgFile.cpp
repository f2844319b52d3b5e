/*
 * Saves the sheet's eight-sensor settings to a tagged text file and loads them back. Scalars
 * travel through the corrector window's named fields and cells through the sheet's sensor grid.
 * Neither kind carries a name or an index in the file, so a value is placed purely by its order
 * among lines of the same tag, and writer and reader must walk the fields and the grid alike. The
 * dialog functions choose the path and report failures around these two.
 */
#include "telemech/TmgFile.h"

#include "classic/CorrView.h"
#include "classic/OldCopies.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "newcorr/NcTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/TmSheet.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kScalarTag = QStringLiteral("1$");
const QString kCellTag = QStringLiteral("2$");
const QString kFilter = QStringLiteral("Файл в формате (*.tmg) (*.tmg)");

QString fileError(NcMsg msg, const QString& path) { return TrimTrailingSpaces(NcText(msg)) + u' ' + path; }
} // namespace

QString TmTemplateFolder()
{
    const QString folder = ProgramPath(QLatin1String(TmgFolderRel));
    QDir().mkpath(folder);
    return folder;
}

QString TmTemplateTarget(const QString& chosen, const QString& extension)
{
    // Only the file name is cut, so dots in folder names survive: "Current/v1.2/a.b.c" splits into
    // "Current/v1.2/" and "a.b.c", and "Current/v1.2/a" goes on to get the extension.
    const QString name = QFileInfo(chosen).fileName();
    const QString folder = chosen.left(chosen.size() - name.size());
    return SavedFileName(folder + name.section(u'.', 0, 0), extension);
}

bool WriteTmgFile(const QString& path)
{
    QStringList lines;
    for (const char* field : TmTemplateFields)
        lines << kScalarTag + CorrWin().text(QLatin1String(field));
    const TmGrid& grid = TmWin().sgWin_An_TS;
    // Row 0 and column 0 are left out; a grid of 9 by 9 gives 64 lines. Empty cells are written
    // too, since a skipped one would shift all the cells after it on reading.
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c)
            lines << kCellTag + grid.cell(r, c);
    return WriteTextLines(path, lines);
}

bool ReadTmgFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    // The whole file is read before the sheet is touched, so a failed read leaves the sheet as it
    // was.
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return false;
    TmGrid& grid = TmWin().sgWin_An_TS;
    std::size_t scalar = 0;
    int row = 1, col = 1;
    for (const QString& raw : *lines) {
        // A line without its whole tag carries no value.
        if (raw.size() < kScalarTag.size())
            continue;
        // A bare tag gives an empty value, which still takes its place in the order and clears its
        // field or cell.
        const QString value = CollapseSpaces(raw).mid(2);
        if (raw.at(0) == u'1') {
            if (scalar < TmTemplateFields.size())
                CorrWin().setText(QLatin1String(TmTemplateFields[scalar++]), value);
        } else if (raw.at(0) == u'2') {
            // Surplus cells are dropped, but the loop goes on, so scalar lines further down still
            // count.
            if (row >= grid.rowCount())
                continue;
            grid.setCell(row, col, value);
            // With nine columns the eighth cell line lands in row 1, column 8, and the ninth in
            // row 2, column 1.
            if (++col >= grid.colCount()) {
                col = 1;
                ++row;
            }
        }
    }
    TmWin().changed();
    return true;
}

void SaveTmgTemplate(QWidget* owner)
{
    const QString chosen = ChooseFile(owner, QStringLiteral("SaveD_TM_TS"), true, TmTemplateFolder(), kFilter, QString());
    if (chosen.isEmpty())
        return;
    // The overwrite question must be about this name and not the chosen one, as the two can
    // differ.
    const QString target = TmTemplateTarget(chosen, QLatin1String(TmgExtension));
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;
    if (!WriteTmgFile(target))
        ErrorBox(fileError(NcMsg::FileCreateError, target));
}

void LoadTmgTemplate(QWidget* owner)
{
    const QString chosen = ChooseFile(owner, QStringLiteral("OpenD_TM_TS"), false, TmTemplateFolder(), kFilter, QString());
    if (!chosen.isEmpty() && !ReadTmgFile(chosen))
        ErrorBox(fileError(NcMsg::FileOpenError, chosen));
}
