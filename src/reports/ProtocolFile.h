#pragma once
// The report protocol file Report/*.prt: a corrector window kept on disk (its
// header fields, parameter texts and every archive grid) to be loaded back
// later, viewed, reported and stored like a fresh read; and the readable text
// file Text/*.txt of the same contents.
//
// Records of exactly 200 bytes: the used length, then 199 characters
// (Windows-1251, padded with blanks).  The first character is the record kind:
// 0x0B header field, 0x0C parameter-block field, 0x01..0x08 archive rows,
// 0x0E/0x0F daily and monthly energy, 0x07 parameter text.  Other records are
// separators and captions.  Grid cells are padded to 10 and followed by "|".

#include <QString>
#include <QStringList>
#include <functional>

// The progress gauge of the load/save window: its maximum, then one step per
// record.
struct ProtocolProgress {
    std::function<void(int maximum)> setMaximum;
    std::function<void()> step;
};

// Takes the next cell off a record text: drops its first character (the kind,
// or the "|" the previous call left), takes the characters up to the next "|"
// (which stays for the next call), or to the end of the text when none
// follows, and answers them without blanks.
QString NextPrtCell(QString& text);

// The record texts of the corrector window in the file's order.  Rows whose
// text passes 199 characters are named in `cutRows` ("kind row").
QStringList ProtocolRecordTexts(QStringList* cutRows = nullptr);

// Writes the file from the corrector window; an existing file is replaced.
// False when it cannot be created or a record cannot be written (the partial
// file stays).  Rows cut to 199 characters are named in a warning afterwards.
bool SaveProtocolFile(const QString& path, const ProtocolProgress& progress = {});

// Loads the file into the corrector window, with the file's messages.
// True when the file was read to its end.
bool LoadProtocolFile(const QString& path, const ProtocolProgress& progress = {});

// The text file: the lines written to `path` (Windows-1251, CR LF); false
// when it cannot be written.
bool WriteTextReportFile(const QString& path);
// The corrector window's "СОХРАНИТЬ КАК *.txt": the save dialog in Text/,
// the overwrite question, the file and "ФАЙЛ ОТЧЕТА ЗАПИСАН".
void WriteTextReport();
