#pragma once
// The telemechanics unit behind a pseudo-terminal: the newer corrector's
// pages and parameter frames (NewCorrSim.h), and the unit's own Modbus side,
// its measured values, counters and three commands.
//
// Starting it:
//   sorn-sim telemech --port COM1 [--program-folder DIR] [--variant g|tmas] [--edition N]
//            [--serial N] [--address N] [--password-level N] [--password N]
//            [--refuse-code CODE[=EXC]]... [--silent-after-writes N]
//            [--fault NAME[=VALUE][:TIMES][@REGISTER]]...
// makes <program folder>/Ports/COM1 point at it.  --edition 8 (default) is
// the telemechanics unit, variant G (6 analog sensors, default) or TMAS (8
// with pre-thresholds); 4, 5 and 6 are the household devices.  In a test:
//   sim::TelemechSim s(8, sim::TmVariant::Tmas);   // or (image, edition)
//   s.tm().setCounter(3, 36552);
//   s.start();   // then link Ports/COMn to s.portPath() for the program
//
// The image (TelemechImageOptions): page 1 in the telemechanics layout of
// the edition (NewCorrImage.h), the passport's configuration word that the
// edition takes: 0070 (8: complex kind 3, bit 4, sub-type 7), 00A0 (4: kind
// 5), 00E0 (5: kind 7), 0030 (6: kind 1, bit 4, sub-type 3).  The household
// pages hold 16 sensor letters and 16 action digits in each sensor string;
// edition 5 also its meter: pulse factor, Qmax, Qtrn, Qmin, Qtrs as singles
// at 184, 188, 192, 196, 200, the output divider in setting byte 19 and the
// meter number at 392.
//
// Its Modbus side, for its address (default 1); CRC-16/MODBUS, low byte first:
//   Read input registers  [addr] 04 [start hi] [lo] [qty hi] [lo] [crc]
//     answer              [addr] 04 [2 x qty] [register bytes] [crc]
//   Write coils           [addr] 0F [start hi] [lo] [qty hi] [lo] [n] [n bytes] [crc]
//     answer              [addr] 0F [start hi] [lo] [qty hi] [lo] [crc]
//   Exception             [addr] [fn | 80] [code] [crc]
// Input registers (a value of four bytes goes least significant byte first):
//   0300..0347  36 values, value i at 0300 + 2i: 0..8 the sensors 1..9
//               (singles), 10 battery voltage, 11 indicator voltage, 12
//               processor temperature, 13 external source voltage, 16 battery
//               life in % (singles), 32 the current state register, 35 the
//               previous one (unsigned 32-bit).  The others hold 900 + i as a
//               single, so that a value taken from the wrong place shows.
//   0400..044F  counters, unsigned 32-bit: 1 at 0400, 2 at 0402, 3 at 0418,
//               4 at 041A, 5 at 0448, 6 at 044C; the other registers 0.
//   A read asks 1..125 registers (else 03) inside one of the two blocks
//   (else 02).  01 04 03 00 00 48 F0 78 reads all 36 values.
// Coils, each write one whole command:
//   0500, 1 coil   data 01: zeroes the pressure sensor (sensor 1 reads 0 from
//                  then on); 00 is taken and does nothing; any other byte 03.
//   0300, 32 coils data 00 00 00 00: erases the six counters.
//   0400, 32 coils data 00 00 00 00: clears both state registers.
//   Another start or quantity 02; a byte count other than (qty + 7) / 8, or
//   other data, 03.  No access level is needed: the program asks for its
//   password before the first two.  Any other function: 01.
// The values start as a unit in service would show them: each configured
// analog sensor 40 % of the way from its lower threshold to its upper one,
// battery 3.6 V, indicator 3.3 V, processor 24.5 degrees, external source
// 12.1 V, battery life 87.5 %, state 00000002 now and 00000003 before; the
// counters 1523, 874, 36552, 20976, 1284467, 736120.
// Parameter writes by code (function 16, the serial first, as the newer
// corrector takes them; NewCorrSim.h) land in the unit's pages, so that a
// page read after them shows the written values:
//   code 20  768  contract hour          setting byte 5 (the value's first byte, 0..23)
//   code 22  864  winter/summer 0 or 1   bit 0x01 of setting byte 11
//   code 137 880  archive mode 0..6      setting byte 24
//   codes 138.. 1024 + 16k  recording delta of sensor k + 1: TMAS at 148 + 4k
//                 (sensors 1..8), the others at 156 + 4k (sensors 1..6)
//   codes 121..136 1280 + 16k  calibration K, B of sensors 1..8 at 84 + 4k (edition 8)
//   codes 83..110, 146..161 2304 + 16k  thresholds at 220 + 4k: min, max of
//                 sensors 1..14; in TMAS codes 146.. name the pre-thresholds
//                 min, max of sensors 1..8 from 284 (register 2560 on)
//   code 46  32   analog sensor string at 396 (32 characters, as sent)
//   code 47  96   discrete sensor string at 492
//   code 45  64   organisation at 428;  code 44 80  address at 460
//   code 14  640  unsigned 32-bit value at 392 (edition 5: meter number)
//   code 82  160  EIC: page 2 from byte 12 (36 bytes, blank-padded)
//   code 16  832  clock: seconds since 2000; the device's clock and page 4's
//                 second, minute, hour, day, month, year at 12..17
//   edition 5: code 67 656 pulse factor at 184, 10 528 Qmax at 188, 12 544
//                 Qtrn at 192, 9 560 Qmin at 196, 13 576 Qtrs at 200, code 80
//                 704 output divider in setting byte 19; code 11 592 the meter
//                 reading in thousandths: page 4's total, low word at 332,
//                 high word at 336.
// Each of them starts with the page's value, and every write of the unit
// needs the administrator's level 3: the password (code 53, register 1840,
// the number --password) first, else exception 0x15 and nothing kept.  A
// register's own rules of the corrector still hold (0x17 another serial,
// 0x18 an hour above 23, a mode above 6, a single that is no number...).
// Every write frame heard is kept in order with its code (registers from
// 2560 are codes 146.. in TMAS, 99.. otherwise), its value as text and its
// answer, until clearReceived():
//   sim::TelemechSim s(8, sim::TmVariant::G);
//   ... the program writes ...
//   EXPECT_EQ(s.receivedCodes(), (std::vector<int>{53, 20, 16, 137}));
//   s.received()[1].text == "9", s.paramPage()[20] == 9
// The writer's failure switches: refuseCode(code, exception = 0x18,
// times = -1) refuses the writes of one code, nothing kept (--refuse-code
// CODE[=EXC], decimal, default 24); silenceAfterWrites(n) makes the line
// dead after n write frames, the password's counted: nothing more is heard
// or answered, pages included (--silent-after-writes N).
// Fault switches (SimFaults.h) spoil these replies as the corrector's:
// silent, late, slow, wrong-address, bad-check, truncated, garbage, extra,
// chunked, flip-byte and exception=CODE (01 84 02 C2 C1 to the value read
// with the default 02); @REGISTER takes the start register of functions 3,
// 4, 15 and 16.

#include <QByteArray>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "sim/lib/NewCorrSim.h"

namespace sim {

// The image of the unit of `edition` (8, or 4, 5, 6 for the household
// devices; the variant counts in edition 8 only).
NewCorrImageOptions TelemechImageOptions(int edition, TmVariant variant = TmVariant::G);
bool TelemechEdition(int edition);

class TelemechDevice {
public:
    static constexpr quint16 ValuesStart = 0x0300;
    static constexpr int Values = 36;
    static constexpr quint16 CountersStart = 0x0400;
    static constexpr int CounterRegisters = 80;
    static constexpr int Sensors = 9;
    static constexpr int Counters = 6;
    static constexpr quint16 ZeroPressureCoil = 0x0500;
    static constexpr quint16 EraseCountersCoil = 0x0300;
    static constexpr quint16 ResetStateCoil = 0x0400;
    static constexpr quint8 CoilOn = 0x01;   // the zeroing's one data byte
    // Where the values of the parameter rows sit.
    enum ValueIndex {
        BatteryVoltage = 10,
        IndicatorVoltage = 11,
        ProcessorTemperature = 12,
        ExternalVoltage = 13,
        BatteryLife = 16,
        StateCurrent = 32,
        StatePrevious = 35,
    };

    // Values that fit page 1 of the unit (the sensors of its analog string,
    // their thresholds); `edition` tells the layout of the string.
    explicit TelemechDevice(const QByteArray& page1 = {}, int edition = 8);

    // Sensor n is 1..9; value index 0..35; counter kind 1..6.
    void setSensorValue(int n, float v) { setValue(n - 1, v); }
    float sensorValue(int n) const { return value(n - 1); }
    void setValue(int index, float v);
    float value(int index) const;
    void setRawValue(int index, quint32 v);
    quint32 rawValue(int index) const;
    void setStates(quint32 current, quint32 previous);
    quint32 stateCurrent() const { return rawValue(StateCurrent); }
    quint32 statePrevious() const { return rawValue(StatePrevious); }
    void setCounter(int kind, quint32 v);
    quint32 counter(int kind) const;
    // The first register of counter `kind`.
    static quint16 CounterRegister(int kind);

    // What came and what it did.
    struct Read {
        quint16 start;
        int quantity;
        int exception;   // 0: answered
    };
    struct CoilWrite {
        quint16 start;
        int quantity;
        QByteArray data;
        int exception;   // 0: taken
    };
    const std::vector<Read>& reads() const { return m_reads; }
    const std::vector<CoilWrite>& coilWrites() const { return m_coilWrites; }
    int zeroings() const { return m_zeroings; }
    int erasures() const { return m_erasures; }
    int resets() const { return m_resets; }
    void clearLog();

    // The reply to a frame of another function than 3 and 16 for the
    // device's address; `refuseWith` not 0: refused with that code, nothing
    // done.
    QByteArray answer(const NcRequest& r, int refuseWith = 0);

private:
    QByteArray answerRead(const NcRequest& r, int refuseWith);
    QByteArray answerCoils(const NcRequest& r, int refuseWith);

    QByteArray m_values;     // the 72 registers from 0300 as they go out
    QByteArray m_counters;   // the 80 registers from 0400
    std::vector<Read> m_reads;
    std::vector<CoilWrite> m_coilWrites;
    int m_zeroings = 0;
    int m_erasures = 0;
    int m_resets = 0;
};

// One parameter write by code as the unit heard it.
struct TmParamWrite {
    int code = 0;        // the unit's code of the register; 0: none
    quint16 reg = 0;
    QString text;        // the value: a single as a number ("0.35"), a text
                         // without its trailing blanks, the clock as
                         // "dd.MM.yyyy HH:mm", other numbers in decimal
    QByteArray value;    // the value bytes after the serial
    int exception = 0;   // 0: acknowledged; else the exception answered
    bool operator==(const TmParamWrite&) const = default;
};

class TelemechSim : public NewCorrSim {
    Q_OBJECT
public:
    explicit TelemechSim(int edition = 8, TmVariant variant = TmVariant::G, QObject* parent = nullptr);
    // A given image (a stored page file) served as a unit of `edition`.
    TelemechSim(NewCorrImage image, int edition, QObject* parent = nullptr);

    TelemechDevice& tm() { return m_tm; }
    int edition() const { return m_edition; }
    // A fault rule's `when` for the frames of functions 3, 4, 15 and 16
    // that start at `reg`.
    static std::function<bool(const QByteArray&)> ForRegister(quint16 reg);

    bool tmas() const { return m_tmas; }
    // The unit's code of a register, 0 when none; and the register of a code.
    int codeOf(quint16 reg) const;
    static quint16 RegisterOf(int code);
    // Page 1's 526 data bytes as they stand now.
    QByteArray paramPage() const;

    const std::vector<TmParamWrite>& received() const { return m_received; }
    std::vector<int> receivedCodes() const;
    QStringList receivedTexts() const;
    void clearReceived() { m_received.clear(); }

    // Writes of `code` are refused with `exception`, the next `times` of
    // them (-1: every one); the unit keeps nothing of them.
    void refuseCode(int code, int exception = nc::ExcRange, int times = -1);
    // After `writes` write frames the line is dead (-1: never).
    void silenceAfterWrites(int writes) { m_silentAfter = writes; }

signals:
    void paramWritten(const sim::TmParamWrite& w);

private:
    // Where a register's value sits in the unit's pages.
    struct Slot {
        enum Kind { None, Single, Setting, SummerFlag, Text, Word, Eic, Clock, Total } kind = None;
        int at = 0;
    };
    Slot slotOf(quint16 reg) const;
    void adoptPageParams();
    std::optional<QByteArray> screen(const NcRequest& r);
    void heard(const NcRequest& r, int exception);
    void keep(quint16 reg, const QByteArray& value);

    struct Refusal {
        int code;
        int exception;
        int times;
    };
    int m_edition;
    bool m_tmas = false;
    TelemechDevice m_tm;
    std::vector<TmParamWrite> m_received;
    std::vector<Refusal> m_refusals;
    int m_silentAfter = -1;
    int m_writesHeard = 0;
};

}  // namespace sim
