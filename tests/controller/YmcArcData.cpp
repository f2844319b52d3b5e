/*
 * Turns field values into the exact bytes a controller would send, so the decoder can be tested
 * without a device. Fields are joined in little-endian order; an archive record gets its CRC in
 * front, and ArchiveReply then adds the frame header and a CRC behind. Alarm pages carry a CRC
 * over the inner block and a complemented one over the whole page. The fixture below starts and
 * ends each test with empty grids.
 */
#include "YmcArcData.h"

#include "support/LeBytes.h"
#include "support/ModulePeer.h"

#include "classic/ArchiveGrid.h"
#include "link/NewCorLine.h"
#include "telemech/ControllerView.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

namespace {
QByteArray inverted(const QByteArray& crc)
{
    QByteArray out = crc;
    for (char& c : out)
        c = char(~c);
    return out;
}

QByteArray padded(QByteArray b, int size)
{
    // Cuts a longer value as well as filling a shorter one, so field offsets hold for any input.
    b.resize(size, '\0');
    return b;
}

QByteArray withRecordCrc(const QByteArray& fields) { return TestCrc16(fields) + fields; }
} // namespace

QByteArray Le16(std::uint16_t v)
{
    QByteArray b;
    b.append(char(v & 0xFF)).append(char(v >> 8));
    return b;
}

QByteArray OperPayload(const OperRecord& r)
{
    QByteArray f = Le16(r.number) + Le32(r.seconds);
    f.append(char(r.busAddr)).append(char(r.sensorState));
    f += Le16(r.errors);
    for (const QByteArray& v : r.values)
        f += padded(v, 4);
    f += Le32(r.stateNow) + Le32(r.stateSum);
    return withRecordCrc(padded(f, 62));
}

QByteArray ChgPayload(const ChgRecord& r)
{
    QByteArray f = Le16(r.number) + Le32(r.seconds) + Le16(r.code);
    f.append(char(r.type)).append(char(r.access));
    f += QByteArray("NAME");
    f += padded(r.oldValue, 8) + padded(r.newValue, 8);
    return withRecordCrc(f);
}

QByteArray ArchiveReply(const QByteArray& payload)
{
    const QByteArray body = QByteArray("\x01\x42\x00\x01", 4) + payload;
    return body + TestCrc16(body);
}

QByteArray AlarmPageBytes(const AlarmPage& p)
{
    QByteArray block = Le16(0x1234) + Le32(p.blockSeconds);
    for (const QByteArray& s : p.sensors)
        block += padded(s, 16);
    block += Le32(p.bits) + Le16(p.dayTwoSeconds);
    block = padded(block, 510);
    QByteArray crc = TestCrc16(block);
    // Flipped before the page trailer is computed: the page CRC still matches and just the block
    // check fails.
    if (!p.goodBlock)
        crc[0] = char(crc[0] ^ 0x01);
    QByteArray page = Le16(1) + Le16(2) + Le32(p.pageSeconds) + Le32(0xAABBCCDD) + crc + block + Le16(p.serial);
    return page + inverted(TestCrc16(page));
}

QByteArray PageRefusal()
{
    const QByteArray two("\x88\x6D", 2);
    return two + inverted(TestCrc16(two));
}

QStringList GridRow(const ArchiveGrid& g, int row)
{
    QStringList cells;
    for (int c = 0; c < g.colCount(); ++c)
        cells << g.cell(row, c);
    return cells;
}

void YmcArcTest::SetUp()
{
    ControllerTest::SetUp();
    NcLine() = {};
    ClearControllerArchiveGrids();
    // The same serial as in the sample pages of the tests.
    YmcView().eSerNum = QStringLiteral("4512");
}

void YmcArcTest::TearDown()
{
    CloseControllerFile();
    ClearControllerArchiveGrids();
    ControllerTest::TearDown();
}
