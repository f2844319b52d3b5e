#pragma once
// What a telemechanics unit is asked over Modbus besides its pages: the 36
// current values (input registers from 0x0300), the six volume counters, and
// the replies to those reads and to the three coil commands.  The receive
// dispatcher hands the replies to the checks below by the routing flags the
// reads and commands raise; the two reads run as step machines in the
// measurement window.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// What the measurement window does when it opens (St().TmCmdKind).
namespace TmCmd {
enum : std::uint8_t { CurrentValues = 1, Counters = 2, ZeroPressure = 3, EraseVolumes = 4, ResetState = 5 };
}

// The units answer at one slave address.
inline constexpr std::uint8_t TmSlaveAddress = 0x01;
// The one data byte of the zero-pressure coil write: the coil on, the unused
// bits of the byte zero.
inline constexpr std::uint8_t TmZeroPressureCoilOn = 0x01;

// Read input registers: 72 from 0x0300, four bytes per value.
QByteArray CurrentValuesFrame();
// Write multiple coils: one at 0x0500; 32 at 0x0300 (the counters); 32 at
// 0x0400 (the state registers).
QByteArray ZeroPressureFrame();
QByteArray EraseVolumesFrame();
QByteArray ResetStateFrame();

// The counters by St().TmCounterKind 1..6: registers read and the corrector
// window's field that shows the first four bytes of the answer.
struct TmCounterRegister {
    std::uint16_t start;
    std::uint16_t count;
    const char* field;
};
extern const std::array<TmCounterRegister, 6> TmCounterRegisters;
// Function, start and count of a kind's read, high bytes first; empty outside 1..6.
QByteArray CounterRequestBody(int kind);
// The whole frame of a kind: address, body, CRC.
QByteArray CounterRequestFrame(int kind);

// The requests on the newer devices' line, its reply time-out armed.
void SendCurrentValuesRequest();
void SendCounterRequest();   // of St().TmCounterKind

// Reply checks over RxBufNewC: true once it ends in a complete, valid reply
// to the request in flight, whose payload is then in RxData.
bool CheckCurrentValuesReply();
bool CheckCounterReply();
bool CheckCoilReply();   // also sets TmCmdRefused on an exception reply

// How each four-byte value of the current-values reply is shown.
namespace TmValueKind {
enum : std::int8_t { Hidden = -1, Single = 1, HexWord = 3 };
}
extern const std::array<std::int8_t, 36> TmCurrentValueKinds;
// Values 0..8 into the sensor rows of sgMetSens_TM, the unit's own values and
// the two state registers into sgParMetTM (and TmStateCurrent/TmStatePrevious).
void ShowTmCurrentValues(const QByteArray& payload);
// The counter of TmCounterKind from RxData, in decimal, into its field.
void ShowCounterValue();

// The two reads, one step per tick(); false once the read has ended (shown,
// refused by the link, given up by the line or stopped by StepError).
class TmCurrentValuesRead {
public:
    bool tick();
};
class TmCounterRead {
public:
    bool tick();
};

// The reply wait is over without a reply: the line gave up or a step failed.
bool TmReplyWaitAbandoned();
