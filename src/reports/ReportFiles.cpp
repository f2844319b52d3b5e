/*
 * Puts report lines into the day report file and shows a single error box for a run of failed
 * lines. OpenReportFile clears the failure state and sets RepFileDirty, the writers need both that
 * flag and an open file, and CloseReportFile ends the run. The failed-write flag outlives the
 * close, so ReportWriteFailed can still be asked afterwards.
 */
#include "reports/ReportFiles.h"

#include "reports/ReportCsv.h"

#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

namespace {
bool g_writeFailed = false;
// One box per failure: a section writes many lines, the user needs one message.
bool g_errorShown = false;

void reportOnce(int row)
{
    if (g_errorShown)
        return;
    g_errorShown = true;
    ReportError(Tx(ReportTexts, row));
}
} // namespace

QString ReportDayFilePath() { return St().ExeDir + QLatin1String(ReportDayFileRel); }

QString PageFilePath(int page) { return St().ExeDir + QLatin1String(PageFilePrefix) + QString::number(page); }

bool LineFile::create(const QString& path)
{
    close();
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool LineFile::writeLine(const QString& text)
{
    if (!m_file.isOpen())
        return false;
    // Sizes are compared in bytes after the conversion, so a short write counts as a failure.
    const QByteArray bytes = ToCp1251(text) + "\r\n";
    return m_file.write(bytes) == bytes.size();
}

void LineFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

LineFile& ReportTextFile()
{
    static LineFile file;
    return file;
}

bool OpenReportFile()
{
    CloseReportFile();
    g_writeFailed = false;
    g_errorShown = false;
    if (!ReportTextFile().create(ReportDayFilePath()))
        return false;
    St().RepFileDirty = true;
    return true;
}

namespace {

void writeLine(const QString& text, bool copyToCsv)
{
    if (!ReportTextFile().isOpen() || !St().RepFileDirty) {
        reportOnce(ReportRow::ReportFileNotOpen);
        return;
    }
    if (g_writeFailed)
        return;
    // The copy goes first, so the CSV side is handed the line even if the write to RepDay then
    // fails. Lines after a failure reach neither.
    if (copyToCsv)
        CopyLineToStatCsv(text);
    if (!ReportTextFile().writeLine(text)) {
        g_writeFailed = true;
        reportOnce(ReportRow::ReportWriteError);
    }
}

} // namespace

void WriteReportLine(const QString& text) { writeLine(text, true); }

void WriteReportOnly(const QString& text) { writeLine(text, false); }

bool ReportWriteFailed() { return g_writeFailed; }

void CloseReportFile()
{
    // A second close does nothing, so it does not re-arm the error box either.
    if (!St().RepFileDirty)
        return;
    St().RepFileDirty = false;
    ReportTextFile().close();
    // A writer that runs after the close is a fault worth one more message.
    g_errorShown = false;
}

void DeleteReportFiles()
{
    for (int n = 1; n <= MaxErasedPageFiles; ++n)
        QFile::remove(PageFilePath(n));
    // Closed directly, because CloseReportFile skips the close when the flag is clear. Windows
    // normally refuses to remove an open file.
    ReportTextFile().close();
    St().RepFileDirty = false;
    QFile::remove(ReportDayFilePath());
}

QString StripControlChars(const QString& text) { return KeepPrintableChars(text); }

void RegisterReportLineWriter() { SetReportLineWriter(&WriteReportLine); }
