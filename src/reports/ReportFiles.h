#pragma once
// The day report file RepDay, the page files RpList<n> and the one line
// writer through which every report writer emits its lines.  All of them are
// Windows-1251 text with CR LF line ends in the program folder.

#include <QFile>
#include <QString>

inline constexpr char ReportDayFileRel[] = "RepDay";
inline constexpr char PageFilePrefix[] = "RpList";
// Page files erased on leaving the report window; pages above stay.
inline constexpr int MaxErasedPageFiles = 100;

QString ReportDayFilePath();
QString PageFilePath(int page);

// A text file written line by line in the program's file format.
class LineFile {
public:
    // Creates the file empty (an existing one is overwritten).
    bool create(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    // False when the file is not open or the write failed.
    bool writeLine(const QString& text);
    void close();

private:
    QFile m_file;
};

// The open day report file (the program's ReportTextFile).
LineFile& ReportTextFile();

// Creates RepDay empty for writing and sets RepFileDirty; false on an I/O
// error (no message: the caller decides).  Installs the line writer.
bool OpenReportFile();

// Appends one line to RepDay.  Without an open file, or after a failed
// write, the run is told once through an error box and the line is dropped.
void WriteReportLine(const QString& text);
// The same without the copy to the report CSV file.
void WriteReportOnly(const QString& text);

// A write failed since the file was opened; the run must not show a report.
bool ReportWriteFailed();

// Closes RepDay when RepFileDirty is set and clears the flag.
void CloseReportFile();

// Erases RpList1..RpList100 where present, then closes and erases RepDay.
void DeleteReportFiles();

// The text without the characters below code 32.
QString StripControlChars(const QString& text);

// Makes WriteCharLine of common/StrUtil.h write through WriteReportLine.
void RegisterReportLineWriter();
