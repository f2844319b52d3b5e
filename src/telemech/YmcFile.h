#pragma once
// The controller's archive file YMC/<serial>.ymc: four areas of fixed-size
// slots (a 32-byte text header, then the record bytes), then 64-byte
// parameter records ("$", the text, zero bytes).  It is held in the open-file
// slot of the page files, so one such file is open at a time.

#include <QByteArray>
#include <QString>
#include <cstdint>

inline constexpr char YmcFolderRel[] = "YMC/";

// Areas in file order.
namespace YmcArea {
enum : int { Operational = 0, Intervention = 1, Service = 2, Alarm = 3, Count = 4 };
}
struct YmcAreaDef {
    const char* kind;   // "Cu", "Ch", "Re", "Al"
    int slotCount;
    int recordBytes;
};
YmcAreaDef ControllerArea(int area);

inline constexpr int kYmcSlotHeaderBytes = 32;
inline constexpr int kYmcParamBytes = 64;
inline constexpr int kYmcParamTextChars = 63;
inline constexpr int kYmcCreatedParams = 301;
inline constexpr qint64 kYmcParamsOffset = 1775616;
inline constexpr qint64 kYmcNewFileBytes = kYmcParamsOffset + kYmcCreatedParams * kYmcParamBytes;

// YMC/ + the view's serial number, six digits, + ".ymc" under the program
// folder; empty while the serial number is "X" or not all digits.
QString ControllerFileName();
// Remembers the name in YmcFileName and opens the file for reading and
// writing, creating it when it does not exist.  An existing file that cannot
// be opened is reported once and left as it is.  True when it is open.
bool OpenOrCreateControllerFile(const QString& name);
// Creates YmcFileName with every slot empty and 301 empty parameter records.
bool CreateControllerArchiveFile();
void CloseControllerFile();
bool ControllerFileOpen();

// Byte offset of slot n of an area; -1 outside.
qint64 ControllerSlotOffset(int area, int n);
// "yeI/<kind>/<n, 5 digits>/<serial, 6 digits>/<today>" padded with blanks
// to 32 bytes; empty when no file is open.  `empty` gives the "nRd" marker.
QByteArray ControllerSlotHeader(int area, int n, bool empty = false);
// A record that arrived stored in its slot; false when no file is open or
// the slot is outside the area.
bool StoreControllerSlot(int area, int n, const QByteArray& record);
// The record bytes of a stored ("yeI") slot; empty for an empty, short or
// unreadable one.
QByteArray ReadControllerSlot(int area, int n);

// Parameter records: the view's seventeen texts, then the cells of sgArc and
// of sgCurParam column by column.
bool WriteControllerParams();
bool ReadControllerParams();
// The 64 bytes of a parameter record holding `text` (cut to 63 characters).
QByteArray ControllerParamRecord(const QString& text);
// The text of a parameter record; empty for a short one.
QString ControllerParamText(const QByteArray& record);
