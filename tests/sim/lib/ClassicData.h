#pragma once
// Data builder of the classic corrector simulator: fills the archives with
// N days of hourly records up to a given hour, their daily and monthly
// records and a few alarm records, sets the write pointers in the parameter
// memory and says which grid rows the program should show for them.
//
// What the expected rows assume (the program's defaults for such a device):
// - volumes with 2 decimals (no Work/Qdel.000), counting by volume (no mass
//   factor), the pressure unit of `pressureMPa` (pressures divided by
//   10.19716 in MPa), heat unit Gcal, a full read (record number = ring
//   index, memory order), pulse factor as set by `pulseFactorCode` (default
//   code 2, "100" pulses per m3);
// - value texts follow FormatReal: exactly the given decimals, rounded,
//   trailing zeros kept below six decimals (0 with 2 decimals is "0.00");
//   random values are chosen with a non-zero last decimal, so only zeros,
//   sums and counters can end in 0;
// - the energy column of daily and monthly rows is filled only for firmware
//   "47b" and later, with 3 decimals; the alarm rows' volumes use 3 decimals
//   on the 1.01 and 2.01 lines (letters F, f, r, R), else 2.
// A write pointer is the ring index of the newest record (0 when empty).
// The expectation also says what the parameter view shows for the parameter
// memory built (ExpectedParamView of ClassicParams.h).

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/ClassicParams.h"

namespace sim {

struct ClassicDataOptions {
    QDateTime until;              // newest hourly record: this hour (invalid = now)
    int days = 3;                 // hourly records: days × 24, the newest at `until`
    int contractHour = 10;        // daily records at this hour, monthly on the 1st
    quint32 serial = 4321;        // corrector number
    int address = 1;              // 1..14
    char modelLetter = 'V';
    QByteArray firmware = "47b";  // three characters after the model letter
    QByteArray build = "2264";    // characters 17..20 of the identification
    int pulseFactorCode = 2;      // 0 "1", 1 "10", 2 "100", 3 "0.1", 4 "0.01"
    bool alarms = true;           // an alarm from 13:00 to 15:00 every fifth day
    quint32 seed = 1;
    // Parameter memory.
    float density = 0.6865f;      // kg/m3, word 51
    int contractDay = 1;          // byte 1.3 as a signed byte (-1 is 0xFF)
    int gasType = 0;              // byte 7.3: 0 natural gas .. 5 dry air
    bool pressureMPa = false;     // switch 0x02 of byte 2.0; else kgf/cm2
    int viewLanguage = 1;         // language of the expected parameter view (1 uk, 2 ru, 3 en)
};

struct ExpectedRow {
    int record = 0;
    QString date;        // "dd.MM.yyyy"
    QString time;        // "HH:mm"
    QStringList values;  // grid columns from 3 on
    QStringList cells() const;   // columns from 0: number, date, time, values
};

struct ClassicExpectation {
    // Rows in memory order, as a full read lists them (rows of empty slots
    // carry only their number and are not listed).
    QVector<ExpectedRow> hourly, daily, monthly, alarm;
    int volumeDecimals = 2;
    ParamViewExpectation params;   // the parameter view of the memory built
};

ClassicImage BuildClassicImage(const ClassicDataOptions& options, ClassicExpectation* expect = nullptr);

// The newest hourly record's time for `until`: its hour, or the current
// hour when invalid; the device's own time, kept as UTC.
QDateTime NewestHour(const QDateTime& until);

// The model, firmware and language of the expected parameter view; for
// working out the view anew after a test has changed the memory built.
ParamViewSetup ViewSetupOf(const ClassicDataOptions& options);

// The identification block: 11 characters of device name, the model letter
// (position 12), the firmware (13..15), a blank, the build number (17..20).
QByteArray ClassicIdent(char modelLetter, const QByteArray& firmware, const QByteArray& build,
                        quint32 serial);

// Grid texts, written here from the display rules on their own.
QString GridReal(double value, int decimals);
QString StateText(quint16 a, quint16 b);
QString RecordNumberText(int n);
double PulseFactor(int code);

// The 1.01 and 2.01 lines (letters F, f, r, R).
bool IsModel101or201(char letter);
// The three firmware characters as one number, for comparing versions.
int FirmwareCode(const QByteArray& firmware);
// Firmware "47b" and later keeps energy values (daily and monthly records, the view).
bool KeepsEnergy(const QByteArray& firmware);

}  // namespace sim
