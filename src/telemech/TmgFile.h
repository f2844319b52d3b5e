#pragma once
// The settings template of the eight-sensor telemechanics unit (*.tmg): a
// Windows-1251 text file of tagged lines, no header.  Eleven lines "1$" hold
// the values of TmTemplateFields in their order, then one line "2$" per data
// cell of the sheet's sensor grid sgWin_An_TS, row by row.

#include <QString>

class QWidget;

inline constexpr char TmgFolderRel[] = "Current/";
inline constexpr char TmgExtension[] = ".tmg";

// The templates' folder Current/, made when missing; the file a template
// save writes: the chosen name cut before the first dot of its file name
// ("a.b" and "a.b.c" both give "a"), with the extension.
QString TmTemplateFolder();
QString TmTemplateTarget(const QString& chosen, const QString& extension);

// Writes the sheet's template values to the file, replacing it; false when
// it cannot be written.
bool WriteTmgFile(const QString& path);
// Puts the file's values into the sheet as they are, in the template order;
// values the file does not hold stay as they were.  A missing file changes
// nothing; false only when an existing file cannot be read.
bool ReadTmgFile(const QString& path);

// The template dialogs of the sheet.  Saving writes <chosen name up to its
// first dot>.tmg, asking before it replaces a file; a file that cannot be
// written, or read when loading, is reported in a box.
void SaveTmgTemplate(QWidget* owner = nullptr);
void LoadTmgTemplate(QWidget* owner = nullptr);
