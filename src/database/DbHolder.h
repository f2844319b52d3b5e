#pragma once
// The table holder's logic: the corrector identifier, selecting a corrector's
// tables for the viewer, the hand-over of a finished device read to the
// archive write, the launchers of the holder's windows, and the small unit
// conversions the reports take from it.  The window TBDzept sits on top.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

// Device-kind prefix and the first six characters of the corrector number
// shown in the corrector window ("000000" when it has fewer than six).  An
// identifier with anything but letters and digits is refused with the
// program's message and gives the empty text.
QString CurrentCorrectorId();

// False, with "Нет данных!!!", when the directory has no current record.
bool CheckCorrectorSelected();

void SelectCorrectorTables();
void ResetCorrectorSelection();
void ReloadDbViews();

// The per-corrector kinds the viewer shows (poll book, archives, energy).
std::uint32_t CorrectorViewMask();

// Every table, and every table file no query uses.
void CloseAllTables();
void CloseDataTables();

// ---- hand-over of a device read ----------------------------------------------
void StartDbWrite(std::uint8_t kind);

// The holder's timers; the window is not needed for them to run.
class DbHandOver : public QObject {
    Q_OBJECT
public:
    DbHandOver();
    QTimer Timer_InBD;   // 50 ms, one tick
    QTimer Timer_WrBD;   // 50 ms, one tick
    QTimer tStopKlav;    // 250 ms, one tick
    void Timer_InBDTimer();
    void Timer_WrBDTimer();
    void tStopKlavTimer();
};
DbHandOver& HandOver();

// ---- launchers -----------------------------------------------------------------
void ShowErCorBD();
void ShowWaitWrBD();
void ShowEdGas(bool editCurrent);
void ShowEdCorBD(int mode);
void ShowCorrectorGraphs(std::uint8_t kind);
void ShowGroupGraphRequest(int mode);

// ---- helpers for the reports -------------------------------------------------
// Energy unit names by index 0 Gcal, 1 GJ, 2 off, in the interface language.
QString EnergyUnitName(int index);
float ConvertToShownEnergy(const QString& unitText, float value);
float ConvertToShownPressure(const QString& unitText, float value);
QString VolumeUnitText();
bool FlagCharSet(int position, const QString& flags);
// The latest date and time of the first five rows of LastRecordTable; null
// when all are empty.
QDateTime LatestLastRecordTime();
