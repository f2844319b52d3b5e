#pragma once
// Controller archive records and alarm pages put together for the tests with
// the tests' own CRCs: the payloads the device keeps, the replies that carry
// them and the grids' rows as texts; and the fixture of the archive tests.

#include "ControllerFixture.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstdint>

class ArchiveGrid;

struct OperRecord {
    std::uint16_t number = 0;
    std::uint32_t seconds = 0;
    std::uint8_t busAddr = 0, sensorState = 0;
    std::uint16_t errors = 0;
    std::array<QByteArray, 8> values{};   // four bytes each; empty: 0.0
    std::uint32_t stateNow = 0, stateSum = 0;
};
// The 64-byte payload: record CRC, the fields, twelve filler bytes.
QByteArray OperPayload(const OperRecord& r);

struct ChgRecord {
    std::uint16_t number = 0;
    std::uint32_t seconds = 0;
    std::uint16_t code = 0;
    std::uint8_t type = 0, access = 0;
    QByteArray oldValue = {}, newValue = {};   // up to eight bytes, zeros after
};
QByteArray ChgPayload(const ChgRecord& r);

// 01 42 00 01, the payload, the frame CRC.
QByteArray ArchiveReply(const QByteArray& payload);

struct AlarmPage {
    std::uint32_t pageSeconds = 0;
    std::uint16_t serial = 0;
    std::uint32_t blockSeconds = 0, bits = 0;
    std::uint16_t dayTwoSeconds = 0;
    std::array<QByteArray, 31> sensors{};   // sixteen bytes each; empty: zeros
    bool goodBlock = true;
};
// The 528-byte page with its complemented trailer.
QByteArray AlarmPageBytes(const AlarmPage& p);
// Two bytes and their complemented CRC: the device's refusal.
QByteArray PageRefusal();

QByteArray Le16(std::uint16_t v);
QStringList GridRow(const ArchiveGrid& g, int row);

// Controller 4512 shown, empty grids, no file open; the file is closed after.
class YmcArcTest : public ControllerTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
