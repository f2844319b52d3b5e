// The last-poll file of a newer device and the read positions it keeps: the
// file's records as a new device gets them, what survives a rewrite, what a
// short or damaged file loads, and the position arithmetic of the archive
// kinds' ring areas.
#include "NcFixture.h"

#include "common/Clock.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/NcState.h"
#include "newcorr/ReadPositions.h"
#include "shell/ProgramState.h"

#include <QFile>

namespace {
// A record is 526 bytes of content and a two-byte CRC; fourteen of them make the 7392 bytes of a
// whole file.
constexpr int kRec = 528;

// Reads the low byte first: 0x90 0x01 gives 400. The quint8 casts keep a byte of 0x80 or more from
// being sign-extended into the upper half.
std::uint16_t word(const QByteArray& b, int at) { return std::uint16_t(quint8(b[at]) | (quint8(b[at + 1]) << 8)); }
std::uint32_t dword(const QByteArray& b, int at) { return std::uint32_t(word(b, at)) | (std::uint32_t(word(b, at + 2)) << 16); }

// The record CRC is stored as computed, low byte first, unlike the page CRC that SealPage inverts.
bool plainCrcHolds(const QByteArray& rec)
{
    const std::uint16_t crc = RefCrc(rec.left(526));
    return quint8(rec[526]) == (crc & 0xFF) && quint8(rec[527]) == (crc >> 8);
}

// Works on its own copy and recomputes the CRC, so a test can alter fields and still have the
// record accepted on loading.
QByteArray resealed(QByteArray rec)
{
    const std::uint16_t crc = RefCrc(rec.left(526));
    rec[526] = char(crc & 0xFF);
    rec[527] = char(crc >> 8);
    return rec;
}
} // namespace

// Gives each test a known device: serial, area pointers, area times and a fixed clock. The tests
// compare file bytes and positions against these values, so changing one here moves the expected
// numbers below.
class LastQuiz : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        St().Edition = 4;   // prefix "Nj"
        auto& p = St().Passport;
        // Entry 0 is the serial that names the file. Entries 4 and 6 are hexadecimal text, which
        // the new file holds as the words 0x0011 and 0xABCD.
        p[0] = "4321";
        p[4] = "0011";
        p[5] = "1234";
        p[6] = "ABCD";
        Quiz() = {};
        St().PageIndex12 = {};
        St().PageIndex12[2] = 400;   // hourly: page 100, slot 0
        St().PageIndex12[5] = 22;    // daily: page 5, slot 2
        Nc().AreaStampSec[2] = 1000;
        Nc().AreaStampSec[5] = 2000;
        // One day after the start of 2000, which makes the expected write time 86400 seconds.
        SetClock(NaiveDateTime(QDate(2000, 1, 2), QTime(0, 0)));
    }
    void TearDown() override
    {
        // NcTest::TearDown resets neither Quiz() nor PageIndex12 nor the clock, so values set here
        // would reach later tests without these lines.
        CloseLastQuizFile();
        ClearClock();
        Quiz() = {};
        St().PageIndex12 = {};
        NcTest::TearDown();
    }
    // The name joins the edition's prefix and the serial padded with zeros to six digits: 4321
    // becomes 004321.
    static constexpr const char* kFile = "LastQuiz/lq_Nj004321.prb";
    // Reads the file from disk on each call, so close the last-poll file first to be sure of
    // seeing what was written.
    QByteArray record(int k) { return folder.read(kFile).mid(k * kRec, kRec); }
};

TEST_F(LastQuiz, NewFileHoldsFourteenFreshRecords)
{
    ASSERT_TRUE(CreateLastQuizFile("4321"));
    CloseLastQuizFile();
    const QByteArray file = folder.read(kFile);
    ASSERT_EQ(file.size(), 7392);
    for (int k = 0; k < 14; ++k) {
        const QByteArray r = file.mid(k * kRec, kRec);
        EXPECT_EQ(quint8(r[0]), k);
        EXPECT_EQ(dword(r, 1), 4321u) << k;
        EXPECT_EQ(word(r, 5), 0x0011) << k;
        EXPECT_EQ(word(r, 9), 0xABCD) << k;
        EXPECT_EQ(dword(r, 11), 86400u) << "write time, seconds since 2000";
        EXPECT_EQ(quint8(r[15]), 0) << k;
        EXPECT_EQ(r.mid(26, 17), QByteArray(17, '\0')) << "no position yet";
        // The positions end at byte 42; the 483 bytes from 43 up to the CRC at 526 are unused and
        // start as zeros.
        EXPECT_EQ(r.mid(43, 483), QByteArray(483, '\0')) << k;
        EXPECT_TRUE(plainCrcHolds(r)) << k;
    }
    // The device fields come from page 4 for kinds with an area, 0 otherwise.
    const QByteArray hourly = file.mid(2 * kRec, kRec);
    // Bytes 16 to 25 hold the area's time, record pointer, page and slot. With four records to a
    // page, pointer 400 is page 100, slot 0.
    EXPECT_EQ(dword(hourly, 16), 1000u);
    EXPECT_EQ(word(hourly, 20), 400);
    EXPECT_EQ(word(hourly, 22), 100);
    EXPECT_EQ(word(hourly, 24), 0);
    EXPECT_EQ(file.mid(0 * kRec + 16, 10), QByteArray(10, '\0'));
    EXPECT_EQ(file.mid(13 * kRec + 16, 10), QByteArray(10, '\0')) << "kind 13 has no area id";
}

TEST_F(LastQuiz, RewritesKeepTheUnusedBytesAndSealTheRecord)
{
    ASSERT_TRUE(CreateLastQuizFile("4321"));
    CloseLastQuizFile();
    QByteArray file = folder.read(kFile);
    QByteArray r = file.mid(2 * kRec, kRec);
    // Marks the unused bytes with a recognisable value. The record is sealed again because one
    // with a wrong CRC would be skipped and the rewrite never tested.
    r.replace(43, 483, QByteArray(483, 'x'));
    file.replace(2 * kRec, kRec, resealed(r));
    folder.write(kFile, file);

    St().PageIndex12[2] = 404;
    RefreshLastQuizHeads();
    // A position is time, page within the area, absolute page and slot. The hourly area begins at
    // absolute page 8, so page 7 is 15 and page 9 is 17.
    Quiz().StartPos[2] = {500, 7, 15, 3};
    Quiz().StopPos[2] = {600, 9, 17, 1};
    SetKindStartStop(2, 2);
    CloseLastQuizFile();

    const QByteArray after = record(2);
    EXPECT_TRUE(plainCrcHolds(after));
    EXPECT_EQ(after.mid(43, 483), QByteArray(483, 'x'));
    EXPECT_EQ(word(after, 20), 404) << "the head follows page 4";
    EXPECT_EQ(quint8(after[15]), 2);
    // Time, page and slot are read back from the record for the start, then time and page for the
    // stop. The absolute page can be derived from the page and is worked out on loading.
    EXPECT_EQ(dword(after, 26), 500u);
    EXPECT_EQ(word(after, 30), 7);
    EXPECT_EQ(word(after, 32), 3);
    EXPECT_EQ(dword(after, 34), 600u);
    EXPECT_EQ(word(after, 38), 9);
    EXPECT_EQ(Quiz().QuizState[2], 2);
}

// Each record is judged by its own CRC, so one damaged record costs only itself, while a file
// shorter than 13 records loads nothing at all.
TEST_F(LastQuiz, ShortOrDamagedFilesLoadOnlyTheirGoodRecords)
{
    ASSERT_TRUE(CreateLastQuizFile("4321"));
    CloseLastQuizFile();
    QByteArray file = folder.read(kFile);
    for (int k = 0; k < 14; ++k) {
        QByteArray r = file.mid(k * kRec, kRec);
        r[15] = char(1);   // not completed RS
        // Gives each kind its own start page. Setting the low byte is enough, as the high byte of
        // a fresh record is zero.
        r[30] = char(k);   // start page
        file.replace(k * kRec, kRec, resealed(r));
    }
    // Changed after sealing on purpose. The byte lies in the unused part, so the CRC is the only
    // thing that can reveal the damage.
    file[3 * kRec + 100] = 'z';   // record 3 no longer matches its CRC

    struct Case {
        const char* name;
        int size;
        QList<int> loaded;
    };
    // The sizes lie around the limits: 14 x 528 = 7392, eight spare bytes more, 13 x 528 = 6864,
    // and one byte less than that.
    const Case cases[] = {
        {"whole", 7392, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"longer", 7400, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"13 records", 6864, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"one byte short of 13", 6863, {}},
    };
    for (const Case& c : cases) {
        QByteArray bytes = file.left(c.size);
        // left() shortens the file for the small cases; resize() adds zero bytes for the one
        // longer than the original.
        bytes.resize(c.size, '\0');
        folder.write(kFile, bytes);
        Quiz() = {};
        // No record in the file holds state 9, so a kind that still shows 9 afterwards was not
        // loaded.
        Quiz().QuizState.fill(9);
        // Loading reports success even when no record is taken over, as in the 6863-byte case;
        // callers can't use the result as proof of data.
        ASSERT_TRUE(LoadLastQuizFile("4321")) << c.name;
        CloseLastQuizFile();
        for (int k = 0; k < 14; ++k)
            EXPECT_EQ(Quiz().QuizState[std::size_t(k)], c.loaded.contains(k) ? 1 : 9) << c.name << " kind " << k;
        EXPECT_EQ(QFile(folder.path(kFile)).size(), c.size) << "never repaired";
        // Kind 2 was given start page 2, and its area begins at absolute page 8, hence 10. With
        // nothing loaded the cleared value 0 remains.
        EXPECT_EQ(Quiz().StartPos[2].absPage, c.loaded.isEmpty() ? 0 : 8 + 2) << "computed on loading";
    }

    // A damaged record is not refreshed either.
    folder.write(kFile, file);
    // With the clock unchanged, a refreshed record could come out byte for byte the same and the
    // last check would prove nothing.
    AdvanceClock(60000);   // a new write time for every refreshed record
    RefreshLastQuizHeads();
    CloseLastQuizFile();
    EXPECT_EQ(record(3), file.mid(3 * kRec, kRec));
    EXPECT_NE(record(4), file.mid(4 * kRec, kRec));
}

TEST_F(LastQuiz, PositionsOutsideTheirAreaAreRangeChecked)
{
    ASSERT_TRUE(CreateLastQuizFile("4321"));
    CloseLastQuizFile();
    QByteArray file = folder.read(kFile);
    QByteArray r = file.mid(4 * kRec, kRec);   // monthly: 8 pages of 4 records
    r[15] = char(2);
    r[30] = char(9);    // start page past the area
    r[32] = char(4);    // start slot past the page
    r[38] = char(8);    // stop page naming the next area's first page: allowed
    file.replace(4 * kRec, kRec, resealed(r));
    folder.write(kFile, file);
    ASSERT_TRUE(LoadLastQuizFile("4321"));
    // Start page 9 lies past the eight monthly pages and slot 4 past the four slots, so both fall
    // back to 0, the area's first absolute page being 424. Stop page 8 equals the page count and
    // is kept, giving 424 + 8 = 432.
    EXPECT_EQ(Quiz().StartPos[4], (KindPosition{0, 0, 424, 0}));
    EXPECT_EQ(Quiz().StopPos[4], (KindPosition{0, 8, 432, 0}));

    St().PageIndex12[2] = 2000;   // more than the 1536 hourly records
    ComputePointerPages();
    // Pointer 2000 would mean page 500, far past the last hourly page 383, so the position falls
    // back to page 0, which is absolute page 8.
    EXPECT_EQ(Quiz().DevPos[2].absPage, 8);
}

TEST_F(LastQuiz, PathsComeFromTheFolderAndTheFileName)
{
    EXPECT_EQ(LastQuizPathForPageFile(folder.path("EEx_NewC/pb_Nj004321.prb")), folder.path(kFile));
    // Only the file name counts: the folder given in the path is ignored and the result still lies
    // in the test's own folder.
    EXPECT_EQ(LastQuizPathForPageFile("/elsewhere/deeper/pb_Nj004321.prb"), folder.path(kFile));
    EXPECT_EQ(LastQuizPathForSerial("4321"), folder.path(kFile));
    // A newer device's serial may be longer than six digits: it names its own file.
    EXPECT_TRUE(LastQuizPathForSerial("1234567").endsWith("1234567.prb"));
}

// A serial read from a device names a last-poll file only when prefix and
// serial make an identifier; nothing is made elsewhere.
TEST_F(LastQuiz, ASerialThatIsNoIdentifierNamesNoFile)
{
    for (const char* serial : {"../../x1", "/etc/pa", "12 345", "12345.7"}) {
        EXPECT_TRUE(LastQuizPathForSerial(QString::fromLatin1(serial)).isEmpty()) << serial;
        EXPECT_FALSE(CreateLastQuizFile(QString::fromLatin1(serial))) << serial;
    }
    EXPECT_EQ(LastQuizPathForSerial("4321"), folder.path(kFile));
}

TEST_F(LastQuiz, OperationsWithoutAnOpenFileFailAndSayWhy)
{
    enableDebugLog();
    EXPECT_FALSE(fReadFil_LastQuiz());
    EXPECT_FALSE(fWriteFil_LastQuiz("x"));
    // Each failed call leaves exactly one log line, in call order; the debug log has to be enabled
    // first for them to be caught.
    EXPECT_EQ(logLines(), (QStringList{"Err fReadFil_LastQuiz", "Err fWriteFil_LastQuiz"}));
    SetKindStart(1, 2);
    EXPECT_FALSE(folder.exists(kFile)) << "a start is recorded only in an existing file";
}

TEST_F(LastQuiz, StateTextsInTheThreeLanguages)
{
    // Each entry is state code, language index and text. Index 1 is Ukrainian, 2 Russian and 3
    // English; code 8 stands for a code without a text and gives an empty string.
    const std::tuple<int, int, const char*> cases[] = {
        {0, 2, "не опрашивался"}, {1, 2, "не завершен RS"}, {2, 2, "опрос RS норма"},
        {7, 2, "нет данных"}, {5, 1, "опитування QVU норма"}, {6, 3, "Polling a QVU DB write"},
        {8, 2, ""},
    };
    for (const auto& [code, lang, text] : cases) {
        St().LanguageIndex = std::uint8_t(lang);
        EXPECT_EQ(QuizStateText(code), QString::fromUtf8(text)) << code;
    }
}

// Position arithmetic on the hourly area (entry 1: pages 8..391, 384 pages of
// 4 records), the hourly alarm area and the daily alarm area.
TEST_F(LastQuiz, PositionArithmetic)
{
    // Works out the device's pointer page from PageIndex12, here 400 / 4 = 100. The first-read
    // cases start from it, so this must run before InitKindPositions.
    ComputePointerPages();
    struct Case {
        const char* name;
        int kind;
        std::uint8_t state;
        KindPosition start;      // before
        int advances;            // AdvanceStartPage after InitKindPositions
        KindPosition wantStart;
        std::uint16_t wantStopPage;
    };
    // In a ring the page after the newest one holds the oldest data, so a first read runs from 101
    // round to 100. At the end of the ring, page 383 steps to 384, one past the last page, and
    // only the next step returns to 0.
    const Case cases[] = {
        {"first read starts after the pointer page", 2, 0, {}, 0, {0, 101, 109, 0}, 100},
        {"no data counts as a first read", 2, 7, {}, 0, {0, 101, 109, 0}, 100},
        {"an earlier read keeps its start", 2, 1, {5, 40, 48, 2}, 0, {5, 40, 48, 2}, 100},
        {"hourly alarm starts at its area", 12, 0, {9, 3, 3, 3}, 0, {0, 0, 656, 0}, 0},
        {"wrap asks page 384 once", 2, 1, {0, 383, 391, 0}, 1, {0, 384, 392, 0}, 100},
        {"then back to 0", 2, 1, {0, 384, 392, 0}, 1, {0, 0, 8, 0}, 100},
    };
    for (const Case& c : cases) {
        Quiz().QuizState[std::size_t(c.kind)] = c.state;
        Quiz().StartPos[std::size_t(c.kind)] = c.start;
        InitKindPositions(c.kind);
        for (int n = 0; n < c.advances; ++n)
            AdvanceStartPage(c.kind);
        EXPECT_EQ(Quiz().StartPos[std::size_t(c.kind)], c.wantStart) << c.name;
        EXPECT_EQ(Quiz().StopPos[std::size_t(c.kind)].page, c.wantStopPage) << c.name;
    }

    // Slot 2 of daily page 5 has its alarm page at 2192 + 4 x 5 + 2.
    ClearRecordScan();
    Quiz().RecordTimes[2] = 777;
    Quiz().StartPos[3].page = 5;
    DailyAlarmPosition(2);
    // Each daily record has an alarm page of its own, so the slot is 0 and the page is 4 x 5 + 2 =
    // 22. The time is that of the daily record in the slot.
    EXPECT_EQ(Quiz().StartPos[5], (KindPosition{777, 22, 2214, 0}));
}

TEST_F(LastQuiz, RecordScanFindsTheNewestAndTheStop)
{
    ComputePointerPages();
    struct Rec {
        bool valid;
        std::uint32_t time;
    };
    struct Case {
        const char* name;
        std::array<Rec, 4> recs;
        std::uint16_t startPage;
        int lastValid;
        bool reached;
        std::uint32_t startTime;
        std::uint16_t slot;
    };
    // The device's newest hourly record (page 100) is dated 1000.
    const Case cases[] = {
        {"pointer page, record of the device time", {{{true, 900}, {true, 1000}, {true, 1100}, {false, 0}}}, 100, 2,
         true, 1000, 1},
        {"pointer page without it: the newest", {{{true, 900}, {true, 950}, {true, 950}, {false, 5000}}}, 100, 2,
         true, 950, 2},
        {"another page", {{{true, 900}, {true, 1000}, {false, 0}, {false, 0}}}, 99, 1, false, 0, 0},
        {"nothing valid", {{{false, 1000}, {false, 0}, {false, 0}, {false, 0}}}, 100, 0, true, 0, 0},
        {"valid but undated records do not count as last", {{{true, 800}, {true, 0}, {false, 0}, {false, 0}}}, 100,
         0, true, 800, 0},
    };
    for (const Case& c : cases) {
        // Clears the flags and times of the previous case, which the scan would otherwise carry
        // over.
        ClearRecordScan();
        for (int j = 0; j < 4; ++j) {
            Quiz().RecordValid[std::size_t(j)] = c.recs[std::size_t(j)].valid;
            Quiz().RecordTimes[std::size_t(j)] = c.recs[std::size_t(j)].time;
        }
        Quiz().StartPos[2] = {0, c.startPage, std::uint16_t(8 + c.startPage), 0};
        // The result is the last slot that is both valid and dated. It is also 0 when no slot
        // qualifies, so 0 alone does not prove that slot 0 holds a record.
        EXPECT_EQ(LastValidRecord(2), c.lastValid) << c.name;
        // True whenever the start page is the pointer page, even with nothing valid on it. It also
        // moves the start position to the record with the device's time, 1000 in slot 1 although
        // 1100 follows, or else to the newest valid one; of two equal times the later slot wins.
        EXPECT_EQ(ReachedStop(2), c.reached) << c.name;
        EXPECT_EQ(Quiz().StartPos[2].time, c.startTime) << c.name;
        EXPECT_EQ(Quiz().StartPos[2].slot, c.slot) << c.name;
    }
}

TEST_F(LastQuiz, DailyRecordsCarryTheirAlarmFlag)
{
    // A daily page: four records of 128 bytes from byte 12, each with its own
    // CRC first; the test's decoder reads the status from record byte 10.
    RecordStampHook() = [](int, const QByteArray& rec) {
        // The CRC takes the first two bytes of a record, so body byte 2 is record byte 4 and the
        // status at body byte 8 is read from record byte 10.
        return RecordStamp{std::uint32_t(quint8(rec[4])), word(rec, 10)};
    };
    QByteArray page(526, '\0');
    // The values lie on both sides of the flag's limit: 0x0FFF must not raise it, 0x1000 and
    // 0x1001 must.
    const std::uint16_t statuses[4] = {0x1000, 0x0FFF, 0x1001, 0x1000};
    for (int j = 0; j < 4; ++j) {
        QByteArray body(126, '\0');
        body[2] = char(10 + j);
        body[8] = char(statuses[j] & 0xFF);
        body[9] = char(statuses[j] >> 8);
        const std::uint16_t crc = RefCrc(body);
        QByteArray rec = QByteArray() + char(crc & 0xFF) + char(crc >> 8) + body;
        // Damages the fourth record after its CRC was computed, so its status of 0x1000 must not
        // set a flag.
        if (j == 3)
            rec[50] = 'x';
        page.replace(12 + j * 128, 128, rec);
    }
    ScanPageRecords(2, SealPage(page));
    EXPECT_EQ(Quiz().RecordValid, (std::array<bool, 34>{true, true, true}));
    EXPECT_EQ(Quiz().RecordAlarmFlags, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(Quiz().RecordTimes[1], 11u);
    // Neither TearDown resets this hook, so it is cleared here to keep the test's decoder out of
    // other tests.
    RecordStampHook() = {};
}
