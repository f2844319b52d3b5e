// The controller's archive file: its layout when created, slots and their
// headers, the parameter records, and files that are short, damaged or
// cannot be written.

#include "ControllerFixture.h"

#include "support/Files.h"

#include "common/Clock.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/YmcFile.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the archive file byte by byte against offsets worked out by hand, and through the
// program's own slot and parameter functions. The file is four runs of fixed-size slots, each slot
// a 32-byte text header and a record, followed by 64-byte parameter records that start with '$'.
// The serial number in YmcView() gives the file its name, so it is set before ControllerFileName()
// is called. One file is open at a time, held in shared state; the tests close it before they read
// the bytes from disk or cut it short.
QString U(const char* s) { return QString::fromUtf8(s); }

class YmcFile : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        YmcView().eSerNum = QStringLiteral("4512");
    }
    QByteArray fileBytes() const { return folder.read(QStringLiteral("YMC/004512.ymc")); }
    static QString today() { return NowDate().toString(QStringLiteral("dd.MM.yyyy")); }
    // The mark, kind, five-digit number, six-digit serial and ten-character date with four slashes
    // make 3 + 2 + 5 + 6 + 10 + 4 = 30 characters; two spaces fill the 32 bytes. The date is
    // today's, as the slots are written during the test.
    static QByteArray header(const char* mark, const char* kind, const char* n, const char* serial = "004512")
    {
        QByteArray h = QByteArray(mark) + '/' + kind + '/' + n + '/' + serial + '/' + today().toLatin1();
        h.resize(32, ' ');
        return h;
    }
};

TEST_F(YmcFile, ANewFileHasEverySlotEmpty)
{
    const QString name = ControllerFileName();
    EXPECT_EQ(name, folder.path(QStringLiteral("YMC/004512.ymc")));
    ASSERT_TRUE(OpenOrCreateControllerFile(name));
    EXPECT_EQ(St().YmcFileName, name);
    EXPECT_TRUE(ControllerFileOpen());
    CloseControllerFile();
    EXPECT_FALSE(Nc().PrbFileOpen);
    const QByteArray f = fileBytes();
    // The slots end at 1775616, and 301 parameter records of 64 bytes follow: 1775616 + 19264 =
    // 1794880.
    ASSERT_EQ(f.size(), 1794880);
    EXPECT_EQ(f.left(32), header("nRd", "Cu", "00000"));
    EXPECT_EQ(f.mid(32, 64), QByteArray(64, '\0'));
    // An operational slot is 32 + 64 = 96 bytes, so slot 1 starts at 96, and 16384 of them end at
    // 1572864, where the interventions begin.
    EXPECT_EQ(f.mid(96, 32), header("nRd", "Cu", "00001"));
    EXPECT_EQ(f.mid(1572864, 32), header("nRd", "Ch", "00000"));
    // The intervention and service areas have 1024 slots of 64 bytes each, 65536 bytes per area.
    EXPECT_EQ(f.mid(1638400 + 1023 * 64, 32), header("nRd", "Re", "01023"));
    // An alarm slot is 32 + 528 = 560 bytes; 128 of them take 71680 bytes and end where the
    // parameters begin.
    EXPECT_EQ(f.mid(1703936 + 127 * 560, 32), header("nRd", "Al", "00127"));
    EXPECT_EQ(f.mid(1775616, 64), '$' + QByteArray(63, '\0'));
    EXPECT_EQ(f.right(64), '$' + QByteArray(63, '\0'));
}

TEST_F(YmcFile, SlotsLieWhereTheirAreaSays)
{
    // The offset is the start of the area plus the number times the slot size, as 100 * 96 = 9600.
    // A number one past the last slot, a negative one and an unknown area give -1.
    const struct {
        int area, n;
        qint64 offset;
    } cases[] = {
        {YmcArea::Operational, 0, 0},
        {YmcArea::Operational, 100, 9600},
        {YmcArea::Intervention, 3, 1572864 + 192},
        {YmcArea::Service, 0, 1638400},
        {YmcArea::Alarm, 2, 1703936 + 1120},
        {YmcArea::Alarm, 127, 1703936 + 127 * 560},
        {YmcArea::Operational, 16384, -1},
        {YmcArea::Alarm, 128, -1},
        {YmcArea::Alarm, -1, -1},
        {4, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControllerSlotOffset(c.area, c.n), c.offset) << c.area << ' ' << c.n;
}

TEST_F(YmcFile, AStoredRecordFillsItsSlotAndNoOther)
{
    EXPECT_TRUE(ControllerSlotHeader(YmcArea::Operational, 100).isEmpty());   // no file open
    EXPECT_FALSE(StoreControllerSlot(YmcArea::Operational, 100, QByteArray(64, 'a')));
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    QByteArray page(528, '\0');
    // Marks on the first and the last byte show a page that is shifted or cut by one.
    page[0] = 'P';
    page[527] = 'Q';
    const struct {
        int area, n;
        QByteArray record;
        qint64 offset;
        const char* kind;
        const char* number;
        // What the slot must give back: a record of 20 bytes is filled with zeros to 32, and the
        // five bytes past a page's 528 are dropped.
        QByteArray stored;
    } cases[] = {
        {YmcArea::Operational, 100, QByteArray(64, 'o'), 9600, "Cu", "00100", QByteArray(64, 'o')},
        {YmcArea::Intervention, 3, QByteArray(20, 'i'), 1572864 + 192, "Ch", "00003", QByteArray(20, 'i') + QByteArray(12, '\0')},
        {YmcArea::Alarm, 2, page + "extra", 1703936 + 1120, "Al", "00002", page},
    };
    // All three are stored before any is checked, so a write that spilled into another slot would
    // show.
    for (const auto& c : cases)
        EXPECT_TRUE(StoreControllerSlot(c.area, c.n, c.record)) << c.kind;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ControllerSlotHeader(c.area, c.n), header("yeI", c.kind, c.number));
        EXPECT_EQ(ReadControllerSlot(c.area, c.n), c.stored);
        // The next slot still has its "nRd" header and therefore reads as empty, though its bytes
        // are in the file.
        EXPECT_TRUE(ReadControllerSlot(c.area, c.n + 1).isEmpty());
    }
    CloseControllerFile();
    const QByteArray f = fileBytes();
    ASSERT_EQ(f.size(), 1794880);
    for (const auto& c : cases)
        EXPECT_EQ(f.mid(c.offset, 32 + c.stored.size()), header("yeI", c.kind, c.number) + c.stored) << c.kind;
    // Slot 99 ends where slot 100 begins; its header at 9504 must be untouched.
    EXPECT_EQ(f.mid(9600 - 96, 32), header("nRd", "Cu", "00099"));
}

TEST_F(YmcFile, ParameterRecordsHoldTextsOf63Characters)
{
    const QString long70(70, u'7');
    // A record is '$' and 63 bytes, with the text ending at the first zero. In the second case the
    // byte 0x01 is left out of the text while 0x15 stays. A record shorter than 64 bytes gives an
    // empty text.
    const struct {
        QByteArray record;
        const char* text;
    } reads[] = {
        {'$' + QByteArray("12.5") + QByteArray(59, '\0'), "12.5"},
        {'$' + QByteArray("a\x01\x15" "b") + QByteArray(59, '\0'), "a\x15" "b"},
        {'$' + QByteArray(63, '9'), "999999999999999999999999999999999999999999999999999999999999999"},
        {QByteArray("$12.5"), ""},
        {QByteArray(), ""},
    };
    for (const auto& c : reads)
        EXPECT_EQ(ControllerParamText(c.record), U(c.text)) << c.record.left(8).toHex().constData();
    EXPECT_EQ(ControllerParamRecord(long70), '$' + QByteArray(63, '7'));
    // Cyrillic is stored in Windows-1251, one byte a letter, so six letters leave 57 zeros.
    EXPECT_EQ(ControllerParamRecord(U("Ошибка")), '$' + QByteArray("\xCE\xF8\xE8\xE1\xEA\xE0") + QByteArray(57, '\0'));
}

TEST_F(YmcFile, TheParametersGoPastTheCreatedRecordsAndComeBack)
{
    ControllerView& v = YmcView();
    v.eVersPO = QStringLiteral("SornLA 1.0");
    v.meDate = QStringLiteral("14.12.2026");
    v.cbSpeed = QStringLiteral("9600");
    v.leOldSost = QStringLiteral("00000010");
    v.sgArc[2][4] = QStringLiteral("14.12.2026 10:30:00");
    v.sgCurParam[1][1] = QStringLiteral("7");
    // The last cell of the table, with more text than a record holds; it comes back cut to 63
    // characters.
    v.sgCurParam[32][10] = QString(70, u'x');
    bool collected = false;
    // Writing calls this hook to collect the view. Here it only notes the call, so the values set
    // above are the ones stored.
    YmcHook().collectView = [&] { collected = true; };
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    ASSERT_TRUE(WriteControllerParams());
    EXPECT_TRUE(collected);
    CloseControllerFile();
    // The parameters take 345 records where a new file has 301, so the write lengthens the file by
    // 44 * 64 = 2816 bytes.
    EXPECT_EQ(fileBytes().size(), 1797696);

    // The reset empties the view, so what is found afterwards came from the file. The serial is
    // put back by hand because the file name is made from it.
    ResetControllerView();
    v.eSerNum = QStringLiteral("4512");
    ASSERT_TRUE(OpenOrCreateControllerFile(ControllerFileName()));
    ASSERT_TRUE(ReadControllerParams());
    EXPECT_EQ(v.eSerNum, QStringLiteral("4512"));
    EXPECT_EQ(v.eVersPO, QStringLiteral("SornLA 1.0"));
    EXPECT_EQ(v.meDate, QStringLiteral("14.12.2026"));
    EXPECT_EQ(v.cbSpeed, QStringLiteral("9600"));
    EXPECT_EQ(v.leOldSost, QStringLiteral("00000010"));
    EXPECT_EQ(v.sgArc[2][4], QStringLiteral("14.12.2026 10:30:00"));
    EXPECT_EQ(v.sgCurParam[1][1], QStringLiteral("7"));
    EXPECT_EQ(v.sgCurParam[32][10], QString(63, u'x'));
}

TEST_F(YmcFile, OnlyADigitSerialNamesAFile)
{
    // A name needs a serial made of digits alone; it is padded to six digits, and a longer one is
    // used whole. The last two cases store a serial that is not a number, and the one already in
    // the view stays.
    const struct {
        const char* shown;
        const char* stored;   // eSerNum in the file's first record
        const char* name;     // empty: no file
        const char* after;    // eSerNum after reading the records
    } cases[] = {
        {"X", "", "", "X"},
        {"", "", "", ""},
        {"45a2", "", "", "45a2"},
        {"4512", "4512", "YMC/004512.ymc", "4512"},
        {"1234567", "1234567", "YMC/1234567.ymc", "1234567"},
        {"4512", "../x", "YMC/004512.ymc", "4512"},
        {"4512", "", "YMC/004512.ymc", "4512"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ResetControllerView();
        YmcView().eSerNum = U(c.shown);
        const QString name = ControllerFileName();
        EXPECT_EQ(name, *c.name ? folder.path(U(c.name)) : QString());
        EXPECT_EQ(OpenOrCreateControllerFile(name), *c.name != 0);
        if (!*c.name)
            continue;
        QFile(name).resize(1797696);
        WriteControllerParams();
        // Replaces the first parameter record, which holds the serial, after the normal write, so
        // that the file and the view can disagree.
        ASSERT_TRUE(PageFileRec().seek(1775616));
        WritePage(ControllerParamRecord(U(c.stored)));
        ReadControllerParams();
        EXPECT_EQ(YmcView().eSerNum, U(c.after));
        // The header keeps 32 bytes whatever the serial's length.
        EXPECT_EQ(ControllerSlotHeader(YmcArea::Alarm, 127).size(), 32);
        CloseControllerFile();
    }
}

TEST_F(YmcFile, AShortFileReadsItsMissingSlotsAndRecordsAsEmpty)
{
    const QString name = ControllerFileName();
    ASSERT_TRUE(OpenOrCreateControllerFile(name));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Operational, 1, QByteArray(64, 'o')));
    ASSERT_TRUE(StoreControllerSlot(YmcArea::Alarm, 5, QByteArray(528, 'a')));
    YmcView().eVersPO = QStringLiteral("SornLA");
    ASSERT_TRUE(WriteControllerParams());
    CloseControllerFile();
    // Cut inside alarm slot 5.
    QFile(name).resize(1703936 + 5 * 560 + 100);
    ResetControllerView();
    // A value the file no longer holds, to show that a missing record clears the field and does
    // not leave the old text.
    YmcView().eVersPO = QStringLiteral("old");
    ASSERT_TRUE(OpenOrCreateControllerFile(name));
    EXPECT_EQ(ReadControllerSlot(YmcArea::Operational, 1), QByteArray(64, 'o'));
    EXPECT_TRUE(ReadControllerSlot(YmcArea::Alarm, 5).isEmpty());
    // Slot 5 is cut through and slot 100 lies wholly past the end; both read as empty, and the
    // slots before the cut keep their records.
    EXPECT_TRUE(ReadControllerSlot(YmcArea::Alarm, 100).isEmpty());
    ASSERT_TRUE(ReadControllerParams());
    EXPECT_EQ(YmcView().eVersPO, QString());
    // Unlike the other fields the serial is not cleared by an empty record: it keeps the "X" of
    // the reset view.
    EXPECT_EQ(YmcView().eSerNum, QStringLiteral("X"));
}

TEST_F(YmcFile, AnExistingFileThatCannotBeOpenedIsNeverRecreated)
{
    const QString name = folder.path(QStringLiteral("YMC/004512.ymc"));
    folder.write(QStringLiteral("YMC/004512.ymc"), QByteArray("stored records"));
    // Permission bits do not hold root back, so under root the file is made immutable instead.
    const bool root = ::geteuid() == 0;
    const bool locked = root ? SetImmutable(name, true) : ::chmod(QFile::encodeName(name).constData(), 0444) == 0;
    if (!locked)
        GTEST_SKIP() << "no way to make a file read-only here";
    const bool opened = OpenOrCreateControllerFile(name);
    // Lifted before the checks, so the file can be removed whatever they find.
    if (root)
        SetImmutable(name, false);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_EQ(msgs.texts(), QStringList{U("ошибка открытия файла ") + name});
    EXPECT_EQ(folder.read(QStringLiteral("YMC/004512.ymc")), QByteArray("stored records"));
}

TEST_F(YmcFile, AFileThatCannotBeCreatedLeavesTheSlotClosed)
{
    // A plain file where the folder should be.
    folder.write(QStringLiteral("YMC"), QByteArray("x"));
    EXPECT_FALSE(OpenOrCreateControllerFile(ControllerFileName()));
    EXPECT_FALSE(Nc().PrbFileOpen);
    EXPECT_FALSE(WriteControllerParams());
    // The failed creation gives the one message; the parameter write after it fails without
    // another.
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

} // namespace
