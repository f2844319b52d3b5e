#pragma once
// Saving what a report window shows into a text file (shell/SaveText.h
// settles the name and asks before overwriting).

#include "shell/SaveText.h"

// The preview saved as text, then "Файл "<name>" ЗАПИСАН".  False when
// nothing was written.
bool SavePreviewAsText(const QString& chosen);
