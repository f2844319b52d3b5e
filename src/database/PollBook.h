#pragma once
// The poll book BookQ/b_<id>.db of a registered corrector: one record per
// database write of a device read (and per poll that ended without one):
// where the data came from, which archive kinds were read and stored, the
// first and last record stored per archive, the parameter, gas and clock
// writes, and how the modem connection went.

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// What the polling side leaves for the book; a null time is stored as
// 01.01.2000 00:00.
struct PollBookInputs {
    QDateTime GasWriteTime, ClockWriteTime, MomentaryReadTime;
    std::array<QDateTime, 2> PollTimes;   // start and end of the modem connection
    std::uint16_t ConnectSeconds = 0;
};
PollBookInputs& PollBookIn();

// Length of the read and stored masks (fields 8 and 9).
inline constexpr int PollBookMaskLength = 11;

// Before a write of data source `kind`: the archives asked for, by where the
// data came from: a poll's task mask (1, 2), every archive (3, the transfer
// unit), the flags of the classic read (4, 5, 7); none for the others.
void SetPollBookMask(std::uint8_t kind);

// The data source kind as the book stores it: 0 and above 7 become 8.
std::uint8_t PollBookSourceKind(std::uint8_t kind);

// Appends the record of corrector `id`; nothing for an empty identifier or
// one the directory does not hold.  False only when the database failed.
bool WritePollBookEntry(const QString& id);
