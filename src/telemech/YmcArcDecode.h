#pragma once
// The controller's archives as data: the archive and memory-page request
// frames, the reply checks of modes 3 and 4, the decoders that fill the
// archive grids (YmcArcGrids.h) from a reply or from the archive file, the
// per-sensor alarm table, the load of the archive file into the grids and
// the archive window's settings file YMC/ArcYMC.000.  Qt Core only.

#include <QByteArray>
#include <QString>
#include <cstdint>

// 01 42 kind count record (four bytes, least significant first) CRC.
QByteArray ArchiveRequestFrame(std::uint8_t kind, std::uint8_t count, std::uint32_t record);
// Device page address of alarm page `page`: page + 2152 for 0..127, else 2152.
std::uint16_t ControllerPageAddress(int page);
// The memory-page request of alarm page `page` with its complemented CRC.
QByteArray MemoryPageFrame(int page);

// Reply checks of RxBuf for the receive dispatcher; true when a complete
// reply was taken (a record whose own CRC fails is skipped, yet taken).
bool CheckArchiveReply();      // mode 3, kind St().MbArcKind
bool CheckMemoryPageReply();   // mode 4

// RxData (alarm page: RxDataNewC) into row St().MbArcRecord + 1 of its grid;
// a live record (fromFile false) is first stored in the open archive file.
void DecodeOperationalRecord(bool fromFile);
void DecodeInterventionRecord(bool fromFile);
void DecodeAlarmPage(bool fromFile);
// sgAlSensArc from the selected row of sgAlArc, when that row's serial
// number is the one the controller window shows.
void UnpackSensorAlarms();

// Widths, captions in the interface language and the record numbers of
// column 0.
void InitOperationalGrid();
void InitInterventionGrid();
void InitAlarmPageGrid();
void InitSensorAlarmGrid();

// One stage of the archive file load (St().YmcFileStage 0 operational,
// 1 interventions, 3 alarm pages): every stored slot of the stage decoded
// with fromFile true.  True while stages remain.
bool ReadControllerArchiveFile();

// The archive window's choices (YMC/ArcYMC.000).
struct ArcYmcSettings {
    bool operational = false;      // cbArcCur
    bool interventions = false;    // chArcChg
    bool alarms = false;           // cbArcAlarm
    QString curStart = QStringLiteral("0"), curStop = QStringLiteral("100");
    QString chgStart = QStringLiteral("0"), chgStop = QStringLiteral("100");
    QString alStart = QStringLiteral("0"), alStop = QStringLiteral("127");
    bool operator==(const ArcYmcSettings&) const = default;
};
QString ArcYmcSettingsPath();
// The defaults when the file is missing; lines it lacks keep theirs.
ArcYmcSettings LoadArcYmcSettings();
bool SaveArcYmcSettings(const ArcYmcSettings& settings);
