/*
 * Takes a name chosen by the user to a written text file: SaveLinesAs settles the final path, asks
 * through MayOverwrite and writes, with the message wording taken from ReportTexts.
 */
#include "shell/SaveText.h"

#include "common/TextFile.h"
#include "shell/Messages.h"
#include "shell/TextTables.h"

#include <QFileInfo>

namespace {
QString quoted(const QString& s) { return u'"' + s + u'"'; }
} // namespace

QString WithExtension(const QString& name, const QString& ext)
{
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // A dot counts only after the last separator: with ".txt", "a.b/data" becomes "a.b/data.txt"
    // and "a/rep.old" becomes "a/rep.txt".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > slash ? name.left(dot) : name) + ext;
}

bool MayOverwrite(const QString& path, ExistsGap gap)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString question = Tx(ReportTexts, ReportRow::FilePrefix) + quoted(path) +
                             (gap == ExistsGap::Blank ? QStringLiteral(" ") : QString()) +
                             Tx(ReportTexts, ReportRow::FileExists);
    return MsgBox(question, QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

QString SaveLinesAs(const QString& chosen, const QString& ext, const QStringList& lines)
{
    if (chosen.isEmpty())
        return QString();
    // The extension is settled before the question, so the user is asked about the very file that
    // will be written.
    const QString path = WithExtension(chosen, ext);
    if (!MayOverwrite(path))
        return QString();
    if (!WriteTextLines(path, lines)) {
        ErrorBox(Tx(ReportTexts, ReportRow::CannotCreate) + quoted(path));
        return QString();
    }
    return path;
}

void ReportFileRecorded(const QString& path)
{
    MsgBox(Tx(ReportTexts, ReportRow::FilePrefix) + quoted(path) + Tx(ReportTexts, ReportRow::FileRecorded));
}
