#include "telemech/YmcArcDecode.h"

// Not built yet: the archive records are decoded in a later step.
QByteArray ArchiveRequestFrame(std::uint8_t, std::uint8_t, std::uint32_t) { return {}; }
std::uint16_t ControllerPageAddress(int) { return 2152; }
QByteArray MemoryPageFrame(int) { return {}; }
bool CheckArchiveReply() { return false; }
bool CheckMemoryPageReply() { return false; }
void DecodeOperationalRecord(bool) {}
void DecodeInterventionRecord(bool) {}
void DecodeAlarmPage(bool) {}
void UnpackSensorAlarms() {}
void InitOperationalGrid() {}
void InitInterventionGrid() {}
void InitAlarmPageGrid() {}
void InitSensorAlarmGrid() {}
bool ReadControllerArchiveFile() { return false; }
QString ArcYmcSettingsPath() { return {}; }
ArcYmcSettings LoadArcYmcSettings() { return {}; }
bool SaveArcYmcSettings(const ArcYmcSettings&) { return false; }
