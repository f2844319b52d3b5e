#pragma once
// Model flags of the corrector in work and the kind prefix of its file names.

#include <QString>

// Clears the model and layout flags before a new identity is applied.
void ClearModelFlags();

// Sets the model flags from the first character of the identity text and
// applies the matching layouts of the corrector window; false for a letter
// that names no known model.
bool ApplyModelLetter(const QString& identity);

// The corrector serial number in the parameter view is 4001 or more.
bool SerialAtLeast4001();

// The letters in front of the serial number in the names of the tables, page
// files, parameter files and reports of the device in work.
QString DeviceFilePrefix();

// The corrector identifier: the kind prefix of the device ("N" and a model
// letter, each optional) and six letters or digits.  Nothing else read from a
// device or a file may reach a file name or a selection.
bool IsValidCorrectorId(const QString& id);
// A device's page and last-poll files: the same prefix and a serial of six
// or more letters or digits (a newer device's serial may be longer).
bool IsValidDeviceFileId(const QString& id);
// Latin letters, digits, "_" and "-": what such a value may put into a file
// name (no folder, no dot).
QString KeepFileNameChars(const QString& text);
