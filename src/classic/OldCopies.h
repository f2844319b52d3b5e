#pragma once
// Old copies of a corrector's memory-image page file: "СОХРАНИТЬ КАК *.old"
// copies the page file under a chosen name into FileOld/, "ОТКРЫТЬ ФАЙЛ *.old"
// takes such a copy as the window's data source.  Also the checks of the
// corrector number that the window's save commands share.

#include "platform/FileChooser.h"

#include <QString>

class QWidget;

inline constexpr char OldCopyFolderRel[] = "FileOld/";
inline constexpr char PageFileFolderRel[] = "EEx_NewC/";

// The page file of a device identifier: EEx_NewC/pb_<id>.prb under the
// program folder (name building only); empty for a text that is no
// corrector identifier.
QString PageFileName(const QString& id);

// True when the window shows a corrector number (blanks removed, not empty,
// not the placeholder 'X'); otherwise "Нет данных !!!" and false.
bool HasCorrectorData();
// The first six characters of the corrector number, six zero digits when it
// has fewer.
QString CorrNumber6();

// The file a save command writes: the chosen file name with its extension
// replaced by `extension` (appended when it has none); dots in the folders
// of the path stay as they are.
QString SavedFileName(const QString& chosen, const QString& extension);
// The question before an existing file is replaced; true when the user agrees.
bool ConfirmOverwrite(const QString& path);

void SaveOldCopy(QWidget* owner = nullptr);
// A chosen copy empties the window and becomes its data source; a cancelled
// choice leaves the window as it is.
void OpenOldCopy(QWidget* owner = nullptr);
