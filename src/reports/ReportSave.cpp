/*
 * Writes the preview's lines to a text file and announces the path once it is written.
 */
#include "reports/ReportSave.h"

#include "reports/ReportPreview.h"

bool SavePreviewAsText(const QString& chosen)
{
    const QString path = SaveLinesAs(chosen, QStringLiteral(".txt"), Preview().lines());
    if (path.isEmpty())
        return false;
    ReportFileRecorded(path);
    return true;
}
