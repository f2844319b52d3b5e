// The controller's archives as data: the request frames, the reply checks of
// the archive and memory-page reads, the records and alarm pages as the grids
// show them, the per-sensor alarm table, the grids' captions and the archive
// window's settings file.

#include "YmcArcData.h"
#include "support/Support.h"

#include "link/NewCorLine.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/YmcArcDecode.h"
#include "telemech/YmcArcGrids.h"
#include "telemech/YmcFile.h"

#include <QFile>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QStringList Us(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << U(s);
    return out;
}

// Fills the whole row of a refused or no-data page, and stands for the name of an unknown event
// code.
const QString kDitto = QStringLiteral("--\"\"--");
// Comes to 124259 seconds, counted from 01.01.2000 00:00. The 59 seconds are there to show that
// the grids cut to the minute: the expected text is 10:30, not 10:31.
constexpr std::uint32_t kSecondsJan2 = 86400 + 10 * 3600 + 30 * 60 + 59;   // 02.01.2000 10:30:59

class YmcArcDecode : public YmcArcTest {
protected:
    // The reply as the receive dispatcher hands it over in mode 3.
    static bool archiveReply(std::uint8_t kind, std::uint32_t record, const QByteArray& reply)
    {
        // The check compares the reply with the request that was sent, so kind and record number
        // must be set before the call. They stay set afterwards for whatever runs next.
        St().MbArcKind = kind;
        St().MbArcRecord = record;
        St().RxBuf = reply;
        return CheckArchiveReply();
    }
    // A page is identified by the requested number alone, which picks the row: page 2 fills row 3,
    // below the captions.
    static bool pageReply(std::uint32_t page, const QByteArray& reply)
    {
        St().MbArcRecord = page;
        St().RxBuf = reply;
        return CheckMemoryPageReply();
    }
    static bool openFile() { return OpenOrCreateControllerFile(ControllerFileName()); }
    // A new file with every slot empty.
    static bool freshFile()
    {
        // The file is closed before it is removed, since an open file cannot be deleted on every
        // platform and its old slots would then survive.
        CloseControllerFile();
        QFile::remove(ControllerFileName());
        return openFile();
    }
};

// An archive request carries the record number low byte first, 0x1234 as 34 12 00 00. A page
// request begins with the page address with its top bit set: page 0 is 2152 = 0x0868, sent as 88
// 68, and page 127 is 2279 = 0x08E7, sent as 88 E7. Page numbers outside 0 to 127 fall back to
// page 0.
TEST_F(YmcArcDecode, RequestFrames)
{
    const struct {
        QByteArray frame;
        const char* hex;
    } cases[] = {
        {ArchiveRequestFrame(0, 1, 0), "01 42 00 01 00 00 00 00 DE 03"},
        {ArchiveRequestFrame(1, 1, 0x1234), "01 42 01 01 34 12 00 00"},
        {MemoryPageFrame(0), "88 68 99 A1"},
        {MemoryPageFrame(127), "88 E7 D8 05"},
        {MemoryPageFrame(128), "88 68 99 A1"},
        {MemoryPageFrame(-1), "88 68 99 A1"},
    };
    for (const auto& c : cases) {
        const QByteArray want = Hex(c.hex);
        // Frames without a written CRC get the test's own.
        EXPECT_EQ(HexText(c.frame), HexText(want.size() == 8 ? WithCrc(want) : want)) << c.hex;
    }
    EXPECT_EQ(ControllerPageAddress(0), 2152);
    EXPECT_EQ(ControllerPageAddress(127), 2279);
    EXPECT_EQ(ControllerPageAddress(128), 2152);
    EXPECT_EQ(ControllerPageAddress(-1), 2152);
}

TEST_F(YmcArcDecode, OperationalRecordsFillTheirRow)
{
    // None of these three is a finite number, and each has to show as 0. The other values fix the
    // format: four decimals with trailing zeros dropped, so 12345.678f gives 12345.6777, 0.00004
    // gives 0, and -0.00001 gives 0 without a minus sign.
    const QByteArray nan = Hex("00 00 C0 7F"), inf = Hex("00 00 80 7F"), unset = Hex("FF FF FF FF");
    const struct {
        OperRecord rec;
        std::uint32_t row;
        QStringList cells;
    } cases[] = {
        {{300, kSecondsJan2, 7, 0x0A, 3,
          {LeSingle(1.5f), LeSingle(-2.25f), unset, nan, LeSingle(12345.678f), LeSingle(0.00004f), LeSingle(100.f),
           LeSingle(-0.00001f)},
          0xDEADBEEF, 0x10},
         300,
         {"300", "02.01.2000 10:30", "7", "0A", "3", "1.5", "-2.25", "0", "0", "12345.6777", "0", "100", "0",
          "DEADBEEF", "00000010"}},
        {{0, 0, 255, 0xFF, 65535, {inf, LeSingle(0.125f), {}, {}, {}, {}, {}, {}}, 0xFFFFFFFF, 0},
         0,
         {"0", " ", "255", "FF", "65535", "0", "0.125", "0", "0", "0", "0", "0", "0", "FFFFFFFF", "00000000"}},
        // Past the reach of the minute counter: no date rather than a wrapped one.
        {{16383, 0xFFFFFFFF, 1, 0, 0, {}, 0, 0}, 16383,
         {"16383", " ", "1", "00", "0", "0", "0", "0", "0", "0", "0", "0", "0", "00000000", "00000000"}},
    };
    for (const auto& c : cases) {
        // Record n belongs in row n + 1 because row 0 holds the captions; 16383 therefore lands in
        // row 16384. Zero seconds count as no date and show as a single blank.
        ASSERT_TRUE(archiveReply(0, c.row, ArchiveReply(OperPayload(c.rec))));
        EXPECT_EQ(GridRow(YmcArc().sgCurArc, int(c.row) + 1), c.cells) << c.row;
    }
}

// The event code decides how the eight value bytes are read. Code 0x0210 takes the first byte as
// signed, so FF with zeros after it is -1; 0x0020 lists all eight bytes with colons; 0x0000 and
// 0x0650 print them as one hex number, last byte first. An unknown code such as 0x0123 leaves both
// value cells empty, and so does an unknown choice, such as 7 under 0x0230.
TEST_F(YmcArcDecode, InterventionRecordsShowTheirEventAndValues)
{
    // Speeds are stored as index numbers and not as rates: 20 shows as 115200 and 8 as 9600.
    const QByteArray speed20 = Le32(20), speed8 = Le32(8);
    const struct {
        ChgRecord rec;
        QStringList cells;
    } cases[] = {
        {{300, kSecondsJan2, 0x0220, 1, 2, Hex("00"), Hex("01")},
         Us({"300", "02.01.2000 10:30", "0220", "1", "2", "Автоперевод З/Л", "ВЫКЛ", "ВКЛ"})},
        {{1, 0, 0x0123, 0, 0, Hex("05"), Hex("06")}, Us({"1", " ", "0123", "0", "0", "--\"\"--", "", ""})},
        {{2, 0, 0x0270, 0, 0, speed20, speed8}, Us({"2", " ", "0270", "0", "0", "Скорость  Modbus", "115200", "9600"})},
        {{3, 0, 0x0020, 0, 0, Hex("01 02 03 04 05 06 07 08"), Hex("FF")},
         Us({"3", " ", "0020", "0", "0", "Адреса датчиков", "1:2:3:4:5:6:7:8", "255:0:0:0:0:0:0:0"})},
        {{4, 0, 0x0210, 0, 0, Hex("FF"), Hex("05")}, Us({"4", " ", "0210", "0", "0", "Коррекция времени", "-1", "5"})},
        {{5, 0, 0x0230, 0, 0, Hex("03"), Hex("07")},
         Us({"5", " ", "0230", "0", "0", "Зап.опер.архива внеш.питание", "интервал 5 мин.", ""})},
        {{6, 0, 0x0260, 0, 0, Hex("00"), Hex("06")},
         Us({"6", " ", "0260", "0", "0", "Вр.опроса датчиков пит.батар.", "нет записи/опроса", "интервал 60 мин."})},
        {{7, 0, 0x0200, 0, 0, Le32(kSecondsJan2), Le32(0)},
         Us({"7", " ", "0200", "0", "0", "Дата/время", "02.01.2000 10:30", " "})},
        {{8, 0, 0x0000, 0, 0, Hex("01 02 03 04 05 06 07 08"), Hex("")},
         Us({"8", " ", "0000", "0", "0", "Заводской номер", "0807060504030201", "0000000000000000"})},
        {{9, 0, 0x0650, 0, 0, Hex("FF FF FF FF FF FF FF FF"), Hex("0A")},
         Us({"9", " ", "0650", "0", "0", "Пароли ABCD", "FFFFFFFFFFFFFFFF", "000000000000000A"})},
    };
    // Each record answers the request of its own number.
    for (const auto& c : cases) {
        ASSERT_TRUE(archiveReply(1, c.rec.number, ArchiveReply(ChgPayload(c.rec))));
        EXPECT_EQ(GridRow(YmcArc().sgChgArc, c.rec.number + 1), c.cells) << c.rec.code;
    }
}

// The name is picked when the reply is decoded, from the language set at that moment. The same
// bytes are therefore decoded again for each language, and the new name must replace the old one
// in the same cell.
TEST_F(YmcArcDecode, EventNamesFollowTheLanguage)
{
    const QByteArray reply = ArchiveReply(ChgPayload({0, 0, 0x0640, 0, 0, {}, {}}));
    const struct {
        std::uint8_t lang;
        const char* name;
    } cases[] = {{1, "Повірник"}, {2, "Поверитель"}, {3, "Verifier"}};
    for (const auto& c : cases) {
        St().LanguageIndex = c.lang;
        ASSERT_TRUE(archiveReply(1, 0, reply));
        EXPECT_EQ(YmcArc().sgChgArc.cell(1, 5), U(c.name));
    }
}

// A reply is taken when its length, kind and frame CRC fit the request; a sound record must also
// bear the requested number. Taking a reply ends the wait, while decoding it also needs a good
// record CRC. A reply can thus be taken and still leave grid and file untouched. The lengths are
// 70 bytes for an operational record and 38 for an intervention.
TEST_F(YmcArcDecode, ArchiveRepliesAreTakenWholeAndChecked)
{
    ASSERT_TRUE(openFile());
    const QByteArray good = ArchiveReply(OperPayload({5, kSecondsJan2, 1, 2, 3, {}, 0, 0}));
    // Byte 6 follows four header bytes and two CRC bytes, so it is the low byte of the record
    // number: 5 becomes 0x45. The reply is nevertheless taken, which shows that the number of a
    // record with a bad CRC does not count.
    QByteArray badRecord = good;
    badRecord[6] = char(badRecord[6] ^ 0x40);   // a field byte: the record CRC fails
    badRecord = WithCrc(badRecord.left(68));    // while the frame CRC holds
    QByteArray badFrame = good;
    // The last of the 70 bytes, inside the frame CRC, so the record itself stays intact.
    badFrame[69] = char(badFrame[69] ^ 0x01);
    const struct {
        const char* what;
        std::uint8_t kind;
        QByteArray reply;
        bool taken, decoded;
    } cases[] = {
        {"good", 0, good, true, true},
        {"bad record CRC", 0, badRecord, true, false},
        {"a good record of another number", 0, ArchiveReply(OperPayload({4, kSecondsJan2, 1, 2, 3, {}, 0, 0})), false,
         false},
        {"bad frame CRC", 0, badFrame, false, false},
        {"one byte more", 0, good + '\0', false, false},
        {"one byte short", 0, good.left(69), false, false},
        {"operational reply while interventions are read", 1, good, false, false},
        {"intervention reply", 1, ArchiveReply(ChgPayload({5, 0, 0x0220, 0, 0, {}, {}})), true, true},
        {"intervention reply while operational records are read", 0,
         ArchiveReply(ChgPayload({5, 0, 0x0220, 0, 0, {}, {}})), false, false},
    };
    for (const auto& c : cases) {
        ClearControllerArchiveGrids();
        ASSERT_TRUE(freshFile());
        // Long enough not to run out during the case: if the timer is inactive afterwards, the
        // check stopped it.
        MbReplyTimer().start(60000);
        // Reset so that the 0x42 expected below must come from this reply and not from the case
        // before.
        ParamExch().MbReplyFunc = 0;
        EXPECT_EQ(archiveReply(c.kind, 5, c.reply), c.taken) << c.what;
        EXPECT_EQ(MbReplyTimer().isActive(), !c.taken) << c.what;
        if (c.taken) {
            EXPECT_EQ(ParamExch().MbReplyFunc, 0x42) << c.what;
        }
        const ArchiveGrid& g = c.kind == 0 ? YmcArc().sgCurArc : YmcArc().sgChgArc;
        const int area = c.kind == 0 ? YmcArea::Operational : YmcArea::Intervention;
        EXPECT_EQ(g.cell(6, 0), c.decoded ? QStringLiteral("5") : QString()) << c.what;
        // The slot keeps the payload alone: four header bytes and two CRC bytes are taken off,
        // which makes 70 bytes 64.
        EXPECT_EQ(ReadControllerSlot(area, 5), c.decoded ? c.reply.mid(4, c.reply.size() - 6) : QByteArray())
            << c.what;
        // The rows on both sides of row 6 must stay empty, so a row number wrong by one is
        // noticed.
        EXPECT_TRUE(g.cell(5, 0).isEmpty() && g.cell(7, 0).isEmpty()) << c.what;
    }
    // The last case is not taken and leaves the timer running; it must not fire later.
    MbReplyTimer().stop();
}

// Values picked to reach the edges of the fields. The day counter 0x8000 is in units of two
// seconds and shows as 65536, which no longer fits in 16 bits. Sensors 0 and 30 are the first and
// the last; those between stay zero.
AlarmPage samplePage()
{
    AlarmPage p;
    p.pageSeconds = kSecondsJan2;
    p.serial = 4512;
    p.blockSeconds = kSecondsJan2 + 86400;
    p.bits = 0x80000001;
    p.dayTwoSeconds = 0x8000;
    p.sensors[0] = Hex("00 80 01 00 10 00 03 00 21 05 34 12 EE EE EE EE");
    p.sensors[30] = Hex("FF FF 00 00 00 00 FF FF 00 FF 01 00 00 00 00 00");
    return p;
}

// The row has 37 cells: six for the page and block fields and one hex dump for each of the 31
// sensors. A block with a bad CRC still gives the page's number, date and serial, because the page
// CRC covers them. A refusal or a page of FF bytes fills the whole row with ditto marks, number
// included, and is not stored.
TEST_F(YmcArcDecode, AlarmPagesFillTheirRowByWhatArrived)
{
    const AlarmPage good = samplePage();
    AlarmPage badBlock = good;
    badBlock.goodBlock = false;
    const QString firstDump = QStringLiteral("00 80 01 00 10 00 03 00 21 05 34 12 EE EE EE EE ");
    const QString lastDump = QStringLiteral("FF FF 00 00 00 00 FF FF 00 FF 01 00 00 00 00 00 ");
    const QString zeroDump = QString(QStringLiteral("00 ")).repeated(16);
    QStringList full = {"2", "02.01.2000 10:30", "4512", "03.01.2000 10:30", "80000001", "65536"};
    full << firstDump;
    for (int i = 1; i < 30; ++i)
        full << zeroDump;
    full << lastDump;
    // The cells after the serial must be emptied, not left as they were: the row held a good page
    // just before.
    QStringList pageOnly = {"2", "02.01.2000 10:30", "4512"};
    while (pageOnly.size() < 37)
        pageOnly << QString();
    const QStringList ditto = QList<QString>(37, kDitto);
    QByteArray noData(528, '\xFF');

    const struct {
        const char* what;
        QByteArray reply;
        QStringList row;
        bool stored;
    } cases[] = {
        {"good block", AlarmPageBytes(good), full, true},
        {"bad block CRC", AlarmPageBytes(badBlock), pageOnly, true},
        {"refusal", PageRefusal(), ditto, false},
        {"no data", noData, ditto, false},
    };
    ASSERT_TRUE(openFile());
    for (const auto& c : cases) {
        ASSERT_TRUE(freshFile());
        // A row that held a good page before.
        ASSERT_TRUE(pageReply(2, AlarmPageBytes(good)));
        // Filling the row also stored the good page in slot 2. The new file drops it, so the slot
        // read below shows what this case stored.
        ASSERT_TRUE(freshFile());
        MbReplyTimer().start(60000);
        ASSERT_TRUE(pageReply(2, c.reply)) << c.what;
        EXPECT_FALSE(MbReplyTimer().isActive()) << c.what;
        EXPECT_TRUE(St().RxBufNewC.isEmpty()) << c.what;
        EXPECT_EQ(GridRow(YmcArc().sgAlArc, 3), c.row) << c.what;
        // Unlike an archive record, a page is stored whole with its trailer, even when its block
        // is damaged.
        EXPECT_EQ(ReadControllerSlot(YmcArea::Alarm, 2), c.stored ? c.reply : QByteArray()) << c.what;
    }
    MbReplyTimer().stop();
}

// No file is opened here, so decoding into the grids must work without one. The page of FF bytes
// must leave nothing behind that spoils the next reply.
TEST_F(YmcArcDecode, APageAfterANoDataPageIsShown)
{
    ASSERT_TRUE(pageReply(0, QByteArray(528, '\xFF')));
    ASSERT_TRUE(pageReply(1, AlarmPageBytes(samplePage())));
    EXPECT_EQ(YmcArc().sgAlArc.cell(1, 2), kDitto);
    EXPECT_EQ(YmcArc().sgAlArc.cell(2, 2), QStringLiteral("4512"));
}

// Four 0xFF bytes begin a no-data page as well as being a refusal: only when
// nothing follows them within the gap are they a refusal, and the read then
// goes on to the next page instead of waiting for its time-out.
TEST_F(YmcArcDecode, FourFFBytesWithNothingAfterThemAreARefusedPage)
{
    ProgramState& st = St();
    // Puts the program in the state of a running memory read, in which the late decision has to
    // report the page as answered.
    st.RxToModbusCtrl = true;
    st.ModbusCtrlMode = MbMode::Memory;
    st.MbReplyOk = false;
    // Not taken yet, since more bytes may follow. The refusal is settled later, while the event
    // loop runs in the wait below.
    EXPECT_FALSE(pageReply(7, QByteArray(4, '\xFF')));
    EXPECT_TRUE(WaitUntil([&] { return st.MbReplyOk; }, 2000));
    EXPECT_EQ(GridRow(YmcArc().sgAlArc, 8), QList<QString>(37, kDitto));
    EXPECT_TRUE(st.RxBufNewC.isEmpty());

    // The same bytes followed by the rest of a no-data page: taken at once.
    st.MbReplyOk = false;
    EXPECT_FALSE(pageReply(9, QByteArray(4, '\xFF')));
    // The buffer holds everything received so far, hence 528 bytes and not the remaining 524.
    EXPECT_TRUE(pageReply(9, QByteArray(528, '\xFF')));
    // A refusal still pending from the first four bytes would set the flag within this time, so
    // the full page must have cancelled it.
    EXPECT_FALSE(WaitUntil([&] { return st.MbReplyOk; }, 300));
    st.RxToModbusCtrl = false;
}

TEST_F(YmcArcDecode, IncompleteOrDamagedPagesWait)
{
    // One page is cut at 300 of its 528 bytes, the other has a flipped bit in its last trailer
    // byte. Both answer false, which keeps the read waiting, and row 5 stays empty.
    QByteArray damaged = AlarmPageBytes(samplePage());
    damaged[527] = char(damaged[527] ^ 0x01);
    for (const QByteArray& reply : {AlarmPageBytes(samplePage()).left(300), damaged}) {
        EXPECT_FALSE(pageReply(4, reply));
        EXPECT_TRUE(YmcArc().sgAlArc.cell(5, 1).isEmpty());
    }
}

// The selected alarm row is split into the sensor table if its serial equals the one shown, 4512.
// Of a sensor's sixteen bytes twelve are used: three 16-bit times in units of two seconds, a
// 16-bit number, two single bytes and another 16-bit number. For sensor 0, 00 80 gives 65536, 10
// 00 gives 32 and 34 12 gives 4660.
TEST_F(YmcArcDecode, SensorAlarmsUnpackOnlyForTheControllerShown)
{
    ASSERT_TRUE(pageReply(6, AlarmPageBytes(samplePage())));
    AlarmPage other = samplePage();
    other.serial = 777;
    other.sensors[0] = Hex("01 00 01 00 01 00 01 00 01 01 01 00");
    ASSERT_TRUE(pageReply(7, AlarmPageBytes(other)));
    ArchiveGrid& al = YmcArc().sgAlArc;
    const ArchiveGrid& sens = YmcArc().sgAlSensArc;

    al.setRow(7);
    UnpackSensorAlarms();
    const QStringList first = {"", "65536", "2", "32", "3", "33", "5", "4660"};
    // FF FF doubled is 131070, so the doubling has to be done in more than 16 bits.
    const QStringList last = {"", "131070", "0", "0", "65535", "0", "255", "1"};
    EXPECT_EQ(GridRow(sens, 1), first);
    EXPECT_EQ(GridRow(sens, 31), last);
    EXPECT_EQ(GridRow(sens, 2), QStringList({"", "0", "0", "0", "0", "0", "0", "0"}));

    // The table keeps the rows unpacked before; a foreign page neither fills nor clears it.
    al.setRow(8);   // serial 777: another controller's page
    UnpackSensorAlarms();
    EXPECT_EQ(GridRow(sens, 1), first);

    al.setRow(7);
    // Neither this text nor the emptied serial cell is a number. If a failed conversion counted as
    // 0, the two would match and a row of values would appear.
    YmcView().eSerNum = QStringLiteral("X");
    ClearControllerArchiveGrids();
    UnpackSensorAlarms();
    EXPECT_TRUE(GridRow(sens, 1).join(QString()).isEmpty());
}

// Captions are taken from the language set when the grids are initialised, so each language change
// is followed by all four calls. Sensor n of the table, in row n, is column n + 5 of the alarm
// grid: S24 is in column 29 and Ubat, row 31, in column 36.
TEST_F(YmcArcDecode, GridsGetCaptionsWidthsAndNumbers)
{
    const struct {
        std::uint8_t lang;
        ArchiveGrid* grid;
        int col;
        const char* caption;
    } cases[] = {
        {2, &YmcArc().sgCurArc, 0, "ном.зап."},
        {2, &YmcArc().sgCurArc, 12, "загазованность"},
        {1, &YmcArc().sgCurArc, 7, "густина"},
        {3, &YmcArc().sgCurArc, 14, "device state acc."},
        {2, &YmcArc().sgChgArc, 6, "старое значение"},
        {3, &YmcArc().sgChgArc, 5, "parameter name"},
        {2, &YmcArc().sgAlArc, 5, "сек.в сутках"},
        {2, &YmcArc().sgAlArc, 6, "S01"},
        {2, &YmcArc().sgAlArc, 29, "S24"},
        {3, &YmcArc().sgAlArc, 34, "Reserve"},
        {1, &YmcArc().sgAlArc, 35, "Uзовн"},
        {2, &YmcArc().sgAlArc, 35, "Uвн."},
        {3, &YmcArc().sgAlArc, 36, "Ubat"},
        {2, &YmcArc().sgAlSensArc, 1, "сек.НАЧАЛА аварии"},
        {1, &YmcArc().sgAlSensArc, 0, "ім'я"},
    };
    for (const auto& c : cases) {
        St().LanguageIndex = c.lang;
        InitOperationalGrid();
        InitInterventionGrid();
        InitAlarmPageGrid();
        InitSensorAlarmGrid();
        EXPECT_EQ(c.grid->cell(0, c.col), U(c.caption)) << c.caption;
    }
    // Every caption exists in every language.
    for (std::uint8_t lang : {1, 2, 3}) {
        St().LanguageIndex = lang;
        InitOperationalGrid();
        InitInterventionGrid();
        InitAlarmPageGrid();
        InitSensorAlarmGrid();
        for (const ArchiveGrid* g : {&YmcArc().sgCurArc, &YmcArc().sgChgArc, &YmcArc().sgAlArc, &YmcArc().sgAlSensArc})
            for (int col = 0; col < g->colCount(); ++col)
                EXPECT_FALSE(g->cell(0, col).isEmpty()) << int(lang) << ' ' << col;
    }

    const ControllerArchiveGrids& a = YmcArc();
    EXPECT_EQ(a.sgCurArc.colWidth(1), 120);
    EXPECT_EQ(a.sgCurArc.colWidth(14), 130);
    EXPECT_EQ(a.sgChgArc.colWidth(3), -1);
    EXPECT_EQ(a.sgChgArc.colWidth(5), 200);
    EXPECT_EQ(a.sgAlArc.colWidth(3), -1);
    EXPECT_EQ(a.sgAlArc.colWidth(5), 100);
    for (int col = 6; col < 37; ++col)
        EXPECT_EQ(a.sgAlArc.colWidth(col), -1) << col;
    EXPECT_EQ(a.sgAlSensArc.colWidth(7), 150);

    // The last rows fix the archive sizes: 16384 operational records, 1024 interventions and 128
    // alarm pages, numbered from 0 with the caption row above them.
    EXPECT_EQ(a.sgCurArc.cell(1, 0), "0");
    EXPECT_EQ(a.sgCurArc.cell(16384, 0), "16383");
    EXPECT_EQ(a.sgChgArc.cell(1024, 0), "1023");
    EXPECT_EQ(a.sgAlArc.cell(128, 0), "127");
    EXPECT_EQ(a.sgAlSensArc.cell(1, 0), "S01");
    EXPECT_EQ(a.sgAlSensArc.cell(25, 0), "Reserve");
    EXPECT_EQ(a.sgAlSensArc.cell(31, 0), "Ubat");   // English was set last
    EXPECT_EQ(a.sgAlSensArc.cell(30, 0), "Uext.");
}

class ArcYmcSettingsTest : public ControllerTest {};

// The file has nine lines: three ticks, then start and stop for operational records, interventions
// and alarms. A line that is present but empty gives an empty text, while a line that is absent
// leaves the default.
TEST_F(ArcYmcSettingsTest, DefaultsRoundTripAndJunk)
{
    EXPECT_EQ(ArcYmcSettingsPath(), folder.path(QStringLiteral("YMC/ArcYMC.000")));
    const ArcYmcSettings defaults = LoadArcYmcSettings();
    EXPECT_EQ(defaults, ArcYmcSettings{});
    EXPECT_FALSE(defaults.operational || defaults.interventions || defaults.alarms);
    EXPECT_EQ(QStringList({defaults.curStart, defaults.curStop, defaults.chgStart, defaults.chgStop, defaults.alStart,
                           defaults.alStop}),
              QStringList({"0", "100", "0", "100", "0", "127"}));

    ArcYmcSettings mine;
    mine.operational = true;
    mine.alarms = true;
    mine.curStart = QStringLiteral("5");
    mine.curStop = QStringLiteral("16383");
    mine.alStop = QStringLiteral("12");
    ASSERT_TRUE(SaveArcYmcSettings(mine));
    // Lines not changed above are written too, with their defaults, so the file is complete after
    // each save.
    EXPECT_EQ(folder.read(QStringLiteral("YMC/ArcYMC.000")), "1\r\n0\r\n1\r\n5\r\n16383\r\n0\r\n100\r\n0\r\n12\r\n");
    EXPECT_EQ(LoadArcYmcSettings(), mine);

    // In the first case "1 2" becomes "12", so blanks inside a text go as well; "yes" and "11" do
    // not tick, and the tenth line is ignored.
    const struct {
        const char* file;
        ArcYmcSettings want;
    } cases[] = {
        // Blanks go; only "1" ticks; junk texts stay for the range check.
        {" 1 \r\nyes\r\n11\r\n1 2\r\nabc\r\n\r\n-5\r\n 7\r\n99999\r\n1\r\n",
         {true, false, false, "12", "abc", "", "-5", "7", "99999"}},
        // Missing lines keep their defaults.
        {"0\r\n1\r\n", {false, true, false, "0", "100", "0", "100", "0", "127"}},
        {"", ArcYmcSettings{}},
    };
    for (const auto& c : cases) {
        folder.write(QStringLiteral("YMC/ArcYMC.000"), c.file);
        EXPECT_EQ(LoadArcYmcSettings(), c.want) << c.file;
    }
}

} // namespace
