// Page files: the blank image, the state-page repair, the renaming of old
// names, the replays of a stored image, and what bad files give.
#include "NcFixture.h"

#include "classic/CorrectHooks.h"
#include "classic/OldCopies.h"
#include "link/NewCorLine.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/PageFile.h"
#include "newcorr/Passport.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Blank page 7 as laid out byte by byte.
const QByteArray kBlank7Head = Hex("4E6F74496E662020 3700000000000000 0700F8FF");

// Builds the expected blank page independently of the code under test: eight characters of text,
// the page number in digits padded with NULs, then the number and its complement as 16-bit values,
// low byte first. Page 7 thus has 07 00 F8 FF at bytes 16 to 19.
QByteArray blankPageRef(int n)
{
    QByteArray d(526, '\0');
    d.replace(0, 8, "NotInf  ");
    const QByteArray digits = QByteArray::number(n);
    d.replace(8, digits.size(), digits);
    d[16] = char(n & 0xFF);
    d[17] = char(n >> 8);
    d[18] = char(~n & 0xFF);
    d[19] = char((~n >> 8) & 0xFF);
    // The CRC is stored plain here, not complemented as on the wire. This is why a blank page does
    // not pass as a valid one when ReadPage checks it.
    const std::uint16_t crc = RefCrc(d);
    return d + char(crc & 0xFF) + char(crc >> 8);
}
} // namespace

// Works on one page file in the test's own folder. Its name joins the edition's prefix and the
// serial padded to six digits, so edition 4 and serial 1234 must be set before the file is opened
// by passport.
class PageFiles : public NcTest {
protected:
    // The device of the passport in work: serial 1234 in edition 4 ("Nj").
    void SetUp() override
    {
        NcTest::SetUp();
        St().Edition = 4;
        St().Passport[0] = QStringLiteral("1234");
        path = folder.path("EEx_NewC/pb_Nj001234.prb");
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so the size and content checks of the tests
        // fail instead of passing unnoticed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const
    {
        QDir().mkpath(folder.path("EEx_NewC"));
        QFile f(path);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString path;
};

TEST_F(PageFiles, NewFileIsTheBlankImageAndNoPageReadsValid)
{
    ASSERT_EQ(DeviceFilePrefix(), "Nj");
    ASSERT_TRUE(OpenOrCreatePageFile());
    // Closed before the bytes are read back through a second handle, so that everything written
    // has reached the file.
    ClosePageFile();
    const QByteArray image = fileBytes();
    // 2334 pages of 528 bytes, numbered 0 to 2333.
    ASSERT_EQ(image.size(), 1232352);
    EXPECT_EQ(image.mid(7 * 528, 20), kBlank7Head);
    EXPECT_EQ(image.mid(7 * 528 + 526, 2), Hex("957a"));
    for (int n : {0, 1, 7, 2332, 2333})
        EXPECT_EQ(image.mid(n * 528, 528), blankPageRef(n)) << n;
    ASSERT_TRUE(OpenPageFile(path));
    for (int n : {0, 4, 8, 2333}) {
        ASSERT_TRUE(SeekPage(n));
        // ReadPage answers false for a blank page but still leaves its 528 bytes in ParPage, so
        // callers must go by the answer and not by the buffer being filled.
        EXPECT_FALSE(ReadPage()) << n;
        EXPECT_EQ(Nc().ParPage.size(), 528);
    }
}

TEST_F(PageFiles, OnlyPagesThatPassTheirTrailerAreWritten)
{
    ASSERT_TRUE(OpenOrCreatePageFile());
    // WriteCurrentPage takes its place in the file from CurPage, not from the page's content, so
    // CurPage is set before each group of writes.
    NcLine().CurPage = 4;
    WriteCurrentPage(DataPage(4));
    NcLine().CurPage = 1;
    QByteArray broken = DataPage(1);
    // One data byte changes while the trailer stays, so the two no longer agree.
    broken[100] = 'x';
    WriteCurrentPage(broken);
    // A page cut to 300 bytes is turned away as well, which leaves page 1 blank after both
    // attempts.
    WriteCurrentPage(DataPage(1).left(300));
    ClosePageFile();
    const QByteArray image = fileBytes();
    EXPECT_EQ(image.mid(4 * 528, 528), DataPage(4));
    EXPECT_EQ(image.mid(528, 528), blankPageRef(1));
    ASSERT_TRUE(OpenPageFile(path));
    ASSERT_TRUE(SeekPage(4));
    EXPECT_TRUE(ReadPage());
    EXPECT_EQ(Nc().ParPage, DataPage(4));
}

TEST_F(PageFiles, BrokenStatePageIsRepairedOnOpen)
{
    QByteArray image;
    for (int n = 0; n < kImagePages; ++n)
        image += blankPageRef(n);
    const qsizetype state = qsizetype(kStatePage) * 528;
    image[state + 30] = 'Z';   // the plain trailer no longer fits
    writeFile(image);
    ASSERT_TRUE(OpenOrCreatePageFile());
    ASSERT_TRUE(SeekPage(kStatePage));
    // ReadStatePage accepts the plain trailer, unlike ReadPage, which rejects the blank pages
    // carrying it.
    EXPECT_TRUE(ReadStatePage());
    ClosePageFile();
    const QByteArray repaired = fileBytes().mid(state, 528);
    // The repair rewrites the two trailer bytes only. The changed 'Z' stays, since the content is
    // taken as it is and the CRC is made to fit it.
    EXPECT_EQ(repaired.left(526), image.mid(state, 526));
    const std::uint16_t crc = RefCrc(repaired.left(526));
    EXPECT_EQ(repaired.right(2), QByteArray() + char(crc & 0xFF) + char(crc >> 8));
}

TEST_F(PageFiles, ShortFileGetsAStatePageThatPasses)
{
    // The file ends after one page, so the state page has to be made while opening; without it the
    // seek and the checked read below could not both succeed.
    writeFile(DataPage(0));
    ASSERT_TRUE(OpenOrCreatePageFile());
    ASSERT_TRUE(SeekPage(kStatePage));
    EXPECT_TRUE(ReadStatePage());
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(PageFiles, FileThatCannotBeCreatedIsLoggedOnce)
{
    enableDebugLog();
    // A plain file under the folder's name keeps the folder from being made, and so the page file
    // too.
    folder.write("EEx_NewC", "a file where the folder belongs");
    EXPECT_FALSE(OpenOrCreatePageFile());
    // The second attempt fails in the same way but adds no line: the log below holds a single
    // entry for both.
    EXPECT_FALSE(OpenOrCreatePageFile());
    EXPECT_EQ(logLines(), QStringList{"ошибка создания файла " + path});
    EXPECT_FALSE(Nc().PrbFileOpen);
}

TEST_F(PageFiles, WithoutAnOpenFileNothingIsReadOrWritten)
{
    enableDebugLog();
    // With no file open the three calls answer false and each logs a text of its own, ending in a
    // blank that belongs to the expected string.
    EXPECT_FALSE(WritePage(DataPage(0)));
    EXPECT_FALSE(ReadPage());
    EXPECT_FALSE(ReadStatePage());
    EXPECT_EQ(logLines(), (QStringList{"ошибка работы откр/создания файла протокола WriteFil_Prot ",
                                       "ошибка работы откр/создания файла протокола ReadFil_Prot ",
                                       "ошибка работы откр/создания файла протокола fContrReadFil_Prot "}));
}

TEST_F(PageFiles, OldNamesGetSixSerialDigits)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // Digits are filled up to six, a name without digits gets 000000, and seven digits stay as
    // they are. A name with another extension is not touched.
    const Case cases[] = {
        {"pb_Nj1234.prb", "pb_Nj001234.prb"},
        {"pb_Nw001234.prb", "pb_Nw001234.prb"},
        {"pb_x.prb", "pb_x000000.prb"},
        {"pb_Ns1234567.prb", "pb_Ns1234567.prb"},
        {"pb_Nw12.txt", "pb_Nw12.txt"},
    };
    // Each file holds its own old name, so reading it back under the new name proves that it was
    // moved with its content and not mixed up with another.
    for (const Case& c : cases)
        folder.write(QString("EEx_NewC/") + c.before, c.before);
    folder.write("LastQuiz/pb_Nm77.prb", "last poll");
    // One call covers both folders, EEx_NewC and LastQuiz; NormalizePrbNames below handles just
    // the folder it is given.
    CorrHook().renamePageFiles();
    for (const Case& c : cases) {
        EXPECT_TRUE(folder.exists(QString("EEx_NewC/") + c.after)) << c.before;
        EXPECT_EQ(folder.read(QString("EEx_NewC/") + c.after), QByteArray(c.before));
    }
    EXPECT_EQ(folder.read("LastQuiz/pb_Nm000077.prb"), "last poll");
    // A name that is taken stays as it was.
    folder.write("EEx_NewC/pb_Nw55.prb", "second");
    // pb_Nw55.prb would become exactly this name. Renaming over it would lose a stored image, so
    // both files must keep their content.
    folder.write("EEx_NewC/pb_Nw000055.prb", "first");
    NormalizePrbNames("EEx_NewC/");
    EXPECT_EQ(folder.read("EEx_NewC/pb_Nw55.prb"), "second");
    EXPECT_EQ(folder.read("EEx_NewC/pb_Nw000055.prb"), "first");
}

// A stored image of a few head pages, replayed as a report or a list does.
class Replays : public PageFiles {
protected:
    void SetUp() override
    {
        PageFiles::SetUp();
        // The hooks write to calls instead of drawing, so the order of the replay can be compared
        // as a list. They hold this and are usable only while the fixture lives.
        NcDecoderHooks& d = NcDecoder();
        d.ClearParamTexts = [this] { calls << "clear"; };
        d.ShowCurrentValues = [this] { calls << "current " + QString::number(std::uint8_t(Nc().ParPage[0])); };
        d.DecodeProgParamPage = [this](bool quiet) { calls << QString("parameters quiet=%1").arg(quiet); };
        d.HideEic = [this] { calls << "hide EIC"; };
        d.ShowEic = [this] { calls << "EIC"; };
        d.LayoutArchiveGrids = [this] { calls << "grids"; };
    }
    QStringList calls;
};

TEST_F(Replays, ShortFileReplaysWithoutError)
{
    PassportFields p;
    p.serial = 1234;
    writeFile(PassportPage(p) + DataPage(1) + DataPage(2));   // pages 3 and 4 were never written
    // With the serial cleared, the 1234 checked below can only have come from the passport page in
    // the file.
    St().Passport[0].clear();
    // The name is given without the pb_ in front and the extension; the loader adds the folder and
    // both parts.
    LoadPageFileByName("Nj001234");
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(St().Passport[0], "1234");
    // There is no "current" entry: the values are not shown when the file ends before their page,
    // and the replay goes on to the grids.
    EXPECT_EQ(calls, (QStringList{"clear", "parameters quiet=0", "hide EIC", "EIC", "grids"}));
    EXPECT_FALSE(Nc().PrbFileOpen);
}

TEST_F(Replays, MissingFileIsNamed)
{
    LoadPageFileByName("Nj009999");
    EXPECT_EQ(msgs.texts(), QStringList{"Нет файла: " + folder.path("EEx_NewC/pb_Nj009999.prb")});
    // The parameter texts are cleared before the file is looked for, so a missing file leaves an
    // empty view and not the previous device's values.
    EXPECT_EQ(calls, QStringList{"clear"});
}

TEST_F(Replays, HeadPagesDescribeAStoredFileQuietly)
{
    enableDebugLog();
    PassportFields p;
    // Differs from the 1234 in the file name, which shows that the serial is read from the page.
    p.serial = 4321;
    p.cfg0 = 0x00E0;
    writeFile(PassportPage(p) + DataPage(1) + DataPage(2));
    DescribeStoredFile(path);
    EXPECT_EQ(St().Passport[0], "4321");
    EXPECT_EQ(St().ModelName, "ДГФ-W");
    // Compared with a full load, the parameters are decoded with quiet set, and neither the
    // clearing nor the layout of the grids takes place.
    EXPECT_EQ(calls, (QStringList{"parameters quiet=1", "hide EIC", "EIC"}));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_FALSE(Nc().PrbFileOpen);
}

// The full decode hands each archive page to the decoder of its area and edition.
TEST_F(Replays, ArchivePagesGoToTheDecoderOfTheirEdition)
{
    QByteArray image;
    for (int n = 0; n < kImagePages; ++n)
        image += blankPageRef(n);
    // One written page in the hourly, operational, daily alarm and area-9 areas.
    for (int n : {8, 432, 2192, 2320})
        image.replace(qsizetype(n) * 528, 528, DataPage(n));
    writeFile(image);
    struct Case {
        int edition;
        QStringList decoded;
    };
    // An entry reads decoder, area, page number. Edition 8 has its own decoder for areas 0 and 3,
    // while 5 and 4 have one for area 0 only and use the generic decoder elsewhere. Page 2320 is
    // filled too but reaches none of these four hooks.
    const Case cases[] = {
        {8, {"G 0 8", "G 3 432", "generic 7 2192"}},
        {5, {"W 0 8", "generic 3 432", "generic 7 2192"}},
        {4, {"JP 0 8", "generic 3 432", "generic 7 2192"}},
        {0, {"generic 0 8", "generic 3 432", "generic 7 2192"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        St().Edition = std::uint8_t(c.edition);
        QStringList decoded;
        // Makes a recorder for one decoder name. It refers to the list of this pass, so the four
        // hooks are assigned anew for each edition.
        auto rec = [&decoded](const char* name) {
            return [&decoded, name](int area, const QByteArray& page) {
                // The page number is taken from the first two bytes of the page, low byte first:
                // B0 01 is 432.
                decoded << QString("%1 %2 %3").arg(name).arg(area).arg(std::uint8_t(page[0]) | std::uint8_t(page[1]) << 8);
            };
        };
        NcDecoderHooks& d = NcDecoder();
        d.DecodePageG = rec("G");
        d.DecodePageW = rec("W");
        d.DecodePageJP = rec("JP");
        d.DecodeGenericPage = rec("generic");
        int shown = 0;
        d.ShowArchiveGrids = [&shown] { ++shown; };
        ASSERT_TRUE(OpenPageFile(path));
        // The decoding keeps its place in PageCounter and reports its end in ExchDone. Both are
        // left over from the previous edition and must be reset before the next run.
        Nc().PageCounter = 0;
        NcLine().ExchDone = false;
        int calls = 0;
        // One call handles only a part of the image, so it is repeated until done. The limit of
        // 200 calls turns a decoder that does not finish into a failed comparison instead of a
        // hang.
        while (!NcLine().ExchDone && ++calls < 200)
            DecodeImagePages();
        EXPECT_EQ(decoded, c.decoded);
        // The grids are shown once for the whole image, not once per call or page.
        EXPECT_EQ(shown, 1);
        ClosePageFile();
    }
    EXPECT_TRUE(msgs.boxes.empty());
}
