#pragma once
// The Modbus logging controller without its line: what it holds (a data
// builder with the values of a controller in service) and its answers to
// the Modbus frames of its address.  ControllerSim.h puts it on a
// pseudo-terminal and says what goes over the wire.

#include <QByteArray>
#include <QElapsedTimer>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "sim/lib/ControllerArchive.h"
#include "sim/lib/NewCorrDevice.h"

namespace sim {

namespace ctl {
// Holding registers (functions 3 and 16): serial, then the value.
constexpr quint16 SerialReg = 0x0000;
constexpr quint16 PoolReg = 0x0020;       // 32 bus addresses
constexpr quint16 ClockReg = 0x0200;      // seconds since 01.01.2000
constexpr quint16 CorrectionReg = 0x0210; // time correction, read only
constexpr quint16 SummerReg = 0x0220;     // summer-time switching 0/1
constexpr quint16 IntervalReg = 0x0230;   // four interval indices, 0x10 apart
constexpr quint16 SpeedReg = 0x0270;      // Modbus speed index
constexpr quint16 PasswordReg = 0x0730;
// Input registers (function 4): bytes as they go out, registers in a row.
constexpr quint16 VersionReg = 0x0004; // 21 registers of text
constexpr quint16 StatusReg = 0x0100;  // supply singles, alarm words, sensor states
constexpr quint16 AlarmWordsReg = 0x0110;
constexpr quint16 StatesReg = 0x0118;
constexpr quint16 SensorsReg = 0x0300; // 16 registers a sensor
constexpr quint16 IndexReg = 0x0500;   // last record numbers, then their times at 0x0508
constexpr quint16 IndexTimeReg = 0x0508;
// Coils (function 15): 32 coils at 0x0400, all off, clear the alarm words.
constexpr quint16 ResetStateCoil = 0x0400;

constexpr int VersionBytes = 42;
constexpr int Positions = 32; // places of the address pool
constexpr int Sensors = 24;   // places with a state byte and measurements
constexpr int Values = 8;     // measurements of one sensor
constexpr int Intervals = 4;
constexpr int Archives = 4; // operational, interventions, service, alarm
}  // namespace ctl

class ControllerDevice {
public:
    // Level, temperature, density, volume, mass, filling %, pressure, gas.
    using Measurements = std::array<float, ctl::Values>;
    enum Supply { ControllerVoltage, ControllerTemperature, ExternalVoltage, BatteryLife };
    enum Archive { Operational, Interventions, Service, Alarm };

    // A controller in service: version "SornLA v3.02 sim"; sensors 0, 1, 2
    // at bus addresses 1, 2, 3 polled well (state 0), sensor 4 at address 5
    // not answering (state 0x10), every place without an address disabled
    // (state 0x01); its clock at the computer's time, summer-time switching
    // on, intervals 3, 4, 1, 2, speed index 8 (9600), time correction 0,
    // password 0; the archives' last records 215, 12, 0, 3.
    explicit ControllerDevice(quint32 serial = 4512, int address = 1);

    quint32 serial() const { return m_serial; }
    void setSerial(quint32 s) { m_serial = s; }
    int address() const { return m_address; }
    void setAddress(int a) { m_address = a; }

    // Cut or padded with zero bytes to 42.
    void setVersionText(const QByteArray& text);
    QByteArray versionText() const { return m_version; }

    // Sensor places: the pool has 32, states and measurements the first 24.
    // Writing the pool over the line marks a place whose address became 0
    // disabled (state bit 0x01) and clears that bit where one was given.
    QByteArray pool() const { return m_values.at(ctl::PoolReg); }
    void setPool(const QByteArray& addresses); // padded with zeros to 32
    quint8 busAddress(int place) const;
    quint8 state(int place) const;
    void setState(int place, quint8 state);
    // Address and state of one place together.
    void setSensor(int place, quint8 busAddress, quint8 state);
    Measurements measurements(int place) const;
    void setMeasurements(int place, const Measurements& m);

    float supply(Supply which) const;
    void setSupply(Supply which, float v);
    quint32 alarmCurrent() const;
    quint32 alarmPrevious() const;
    void setAlarmWords(quint32 current, quint32 previous);

    quint16 lastRecord(Archive a) const;
    quint32 lastRecordSeconds(Archive a) const;
    void setIndex(Archive a, quint16 lastRecord, quint32 seconds);

    // The clock runs on a monotonic clock from the start unless a test
    // gives its own milliseconds.
    void setTimeSource(std::function<qint64()> nowMs);
    quint32 clockSeconds() const;
    void setClockSeconds(quint32 s);
    int timeCorrection() const;
    void setTimeCorrection(int seconds); // -128..127, read as a signed byte
    quint32 summerSwitch() const { return value(ctl::SummerReg); }
    void setSummerSwitch(bool on) { setValue(ctl::SummerReg, on ? 1 : 0); }
    quint32 interval(int i) const { return value(quint16(ctl::IntervalReg + 0x10 * i)); } // i 0..3
    void setInterval(int i, quint32 index)
    {
        setValue(quint16(ctl::IntervalReg + 0x10 * i), index);
    }
    quint32 speedIndex() const { return value(ctl::SpeedReg); }
    void setSpeedIndex(quint32 index) { setValue(ctl::SpeedReg, index); }
    // Kept as written; it reads back as 0.
    quint32 password() const { return value(ctl::PasswordReg); }
    void setPassword(quint32 p) { setValue(ctl::PasswordReg, p); }

    // Its archives (a default fill on until a test says otherwise).
    ControllerArchive& archive() { return m_archive; }
    const ControllerArchive& archive() const { return m_archive; }

    // Every frame answered, and what it got.
    struct Request {
        QByteArray raw;
        int function = 0; // 0: a memory page request
        quint16 reg = 0;
        int quantity = 0;
        int exception = 0; // 0: answered with data or acknowledged; -1: a page refused
        // Function 0x42: the archive and record asked.  A page request: the
        // device page address.
        int kind = -1;
        qint64 record = -1;
        int page = -1;
    };
    const std::vector<Request>& requests() const { return m_log; }
    void clearLog() { m_log.clear(); }
    int stateResets() const { return m_resets; }

    // The answer to a frame for this address; `refuseWith` not 0: refused
    // with that code, nothing done.
    QByteArray answer(const NcRequest& r, int refuseWith = 0);
    // The answer to a memory page request: the alarm page, the no-data page,
    // or the refusal for an address outside the alarm area.
    QByteArray answerPage(const NcRequest& r);

private:
    quint32 value(quint16 reg) const;
    void setValue(quint16 reg, quint32 v);
    int checkWrite(const NcRequest& r) const;
    QByteArray readHolding(const NcRequest& r, int* code);
    QByteArray writeHolding(const NcRequest& r, int* code);
    QByteArray readInput(const NcRequest& r, int* code) const;
    QByteArray writeCoils(const NcRequest& r, int* code);
    QByteArray readArchive(const NcRequest& r, int* code);

    quint32 m_serial;
    int m_address;
    QByteArray m_version;
    std::map<quint16, QByteArray> m_values; // holding registers' values, without the serial
    QByteArray m_status;                    // input registers 0x0100..0x0123
    QByteArray m_sensors;                   // 0x0300..0x047F
    QByteArray m_indexes;                   // 0x0500..0x050F
    std::function<qint64()> m_now;
    QElapsedTimer m_started;
    quint32 m_clockBase = 0;
    qint64 m_clockSetMs = 0;
    std::vector<Request> m_log;
    int m_resets = 0;
    ControllerArchive m_archive;
};

}  // namespace sim
