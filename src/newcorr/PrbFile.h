#pragma once
// A stored page file (or an old copy of one) as the corrector window's data
// source: chosen in EEx_NewC/ or named, decoded under the progress window.

#include <QString>

class QWidget;

// The page file the corrector window shows or is about to show.
QString& PrbFileName();

// The open dialog on EEx_NewC/; a chosen file goes to OpenPrbFile, a
// cancelled one changes nothing.
void ChoosePrbFile(QWidget* owner = nullptr);
// Data source kind 7, the newer-device flags, the parameter texts of both
// families cleared, the file opened and decoded (progress window, mode 2).
// A file that cannot be opened or has no readable passport page is reported
// and leaves the window as it is.
void OpenPrbFile(const QString& name);
// The file chosen in the exchange window (PrbFileName) into the corrector
// window; the exchange window closes.
void OpenChosenPageFile();
