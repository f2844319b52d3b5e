// The printer-port transfer unit: the bit-level bus against the simulated
// serial memories, the image check, the image read window and the memory test.

#include "ClassicFixture.h"
#include "QvuImageFixtures.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/FlashForm.h"
#include "classic/LptBus.h"
#include "classic/QvuImage.h"
#include "classic/ZagLptForm.h"
#include "platform/ModalRunner.h"
#include "platform/Parport.h"
#include "shell/LinkSettings.h"
#include "link/DebugRS.h"
#include "sim/lib/I2cBusSim.h"

#include <linux/ppdev.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <condition_variable>

namespace {
// 32 characters with the model letter at position 12.
QByteArray identOf(char letter)
{
    // The text before the letter has 11 characters, so the letter gets index 11, which is address
    // 0x7D0B in the image.
    QByteArray id = QByteArray("SORN-3 ver ") + letter + "47b 1234";
    return id.leftJustified(32, ' ');
}

// Chip 3's top as a corrector of this family leaves it, parameter bytes `fill`.
QByteArray chip3Of(char letter, char fill = 0x11)
{
    QByteArray c(0x8000, '\0');
    c.replace(0x7D00, 32, identOf(letter));
    // Fills the 702 summed bytes. Fill 0x11 gives the values 17 to 23; fill 0xF0 gives 240 to 246,
    // which add up to 170589 and so exceed 16 bits.
    for (int i = 0x7D40; i < 0x7FFE; ++i)
        c[i] = char(fill + i % 7);
    // The sum goes in after the bytes it covers. 0x7D20 to 0x7D3F lies between the identification
    // and the summed range, and belongs to neither.
    PutImageSum(c, 0x7D40, 0x7FFD, 0x7FFE);
    // 112 bytes make 28 words of four bytes with the values 1 to 112, so a word's place can be
    // told from its content.
    for (int i = 0; i < 112; ++i)
        c[0x7C00 + i] = char(i + 1);
    // The coefficients have a sum of their own, outside the range of the first one, so either can
    // be spoiled without touching the other.
    PutImageSum(c, 0x7C00, 0x7CFD, 0x7CFE);
    return c;
}

// The sister family's layout: identification at 0x7DC0, sum over 0x7E00..0x7FFD.
QByteArray otherFamilyChip3()
{
    QByteArray c(0x8000, '\0');
    c.replace(0x7DC0, 32, QByteArray("OTHER FAMILY 7.2").leftJustified(32, ' '));
    // An unknown model letter at the place where the first family keeps its own, so that family's
    // check refuses the image after one block.
    c[0x7D00 + 11] = 'Z';
    for (int i = 0x7E00; i < 0x7FFE; ++i)
        c[i] = char(i % 5);
    PutImageSum(c, 0x7E00, 0x7FFD, 0x7FFE);
    return c;
}

class LptUnitTest : public ClassicTest {
protected:
    LptUnitTest()
    {
        // Language 2 is Russian, which the expected messages are written in.
        setLanguage(2);
        ResetCorrectState();
        CorrHook() = CorrectHooks{};
        // Records the kind in place of a database write, so tests can tell whether a read got that
        // far.
        CorrHook().startDbWrite = [this](std::uint8_t kind) { dbKinds.push_back(kind); };
        QvuLpt() = QvuLptState{};
        // Four chips of 32 KB, all zero.
        for (int c = 0; c < 4; ++c)
            mem.setChip(c, QByteArray(0x8000, '\0'));
        SetQvuBytePort(&mem);
    }
    ~LptUnitTest() override
    {
        // The program holds a pointer to `mem`, which is destroyed after this body, so the pointer
        // is withdrawn first.
        SetQvuBytePort(nullptr);
        SetParportDevicePath(QString());
        CorrHook() = CorrectHooks{};
        SetModalRunner({});
    }

    sim::I2cBusSim mem;
    // Declared after `mem`, because it is built on it.
    LptBus bus{mem};
    std::vector<std::uint8_t> dbKinds;
};
} // namespace

TEST_F(LptUnitTest, AcknowledgeIsPolledUpTo500TimesWhateverTheDelay)
{
    struct Case {
        int delay;
        int ackAfter;
        bool seen;
    } cases[] = {{0, 0, true}, {0, 499, true}, {0, 500, false}, {3, 499, true}, {3, 500, false}};
    // The acknowledge counts if it comes by the 500th poll. After 0 refusals one poll is enough,
    // after 499 the 500th sees it, and after 500 the bus has given up.
    for (const Case& c : cases) {
        sim::I2cBusSim m;
        m.setAckDelay(c.ackAfter);
        LptBus b(m, c.delay, c.delay);
        b.LptI2cStart();
        // Taken after the start condition, so that only the reads made while writing the byte are
        // counted.
        const int before = m.statusReads();
        b.LptI2cWriteByte(0xA0);
        EXPECT_EQ(b.LptAckSeen, c.seen) << c.delay << "/" << c.ackAfter;
        // With no delay the only status reads are the acknowledge polls.
        if (c.delay == 0) {
            EXPECT_EQ(m.statusReads() - before, c.seen ? c.ackAfter + 1 : 500) << c.ackAfter;
        }
    }
}

TEST_F(LptUnitTest, BlocksComeFromTheirChipAndAddress)
{
    for (int chip = 0; chip < 4; ++chip) {
        QByteArray bytes = mem.chip(chip);
        // Chip 1 begins with 0x10 and chip 2 with 0x20, so a block from the wrong chip differs in
        // each byte, and one from a shifted address does too.
        for (int i = 0; i < 256; ++i)
            bytes[0x1200 + i] = char(chip * 16 + i);
        mem.setChip(chip, bytes);
    }
    for (int chip = 0; chip < 4; ++chip) {
        const QByteArray block = bus.QvuReadBlock(chip, 0x1200);
        EXPECT_TRUE(bus.LptAckSeen);
        EXPECT_EQ(block, mem.chip(chip).mid(0x1200, 256)) << chip;
    }
    bus.setInvertReads(true);
    // Chip 1's first byte is 0x10, so its complement 0xEF is expected.
    EXPECT_EQ(quint8(bus.QvuReadBlock(1, 0x1200).at(0)), quint8(~0x10));
    QByteArray page(64, '\0');
    for (int i = 0; i < 64; ++i)
        page[i] = char(0x80 + i);
    // Inversion is still switched on here. The page is stored and read back unchanged, so the
    // setting concerns block reads, not pages.
    bus.QvuWritePage(2, 0x40, page);
    EXPECT_EQ(mem.chip(2).mid(0x40, 64), page);
    EXPECT_EQ(bus.QvuReadPage(2, 0x40), page);
}

TEST_F(LptUnitTest, ReadRetryGivesUpAfterSixReads)
{
    mem.setChip(1, QByteArray(0x8000, '\0').replace(0x300, 4, "abcd"));
    struct Case {
        int refused;
        bool got;
        int cycles;
    } cases[] = {
        {0, true, 0},
        {1, true, 0},
        // The sixth read answers: each failed retry was followed by a power cycle.
        {5, true, 4},
        {6, false, 5},
    };
    // One read and up to five retries are made, with a power cycle after each retry that fails.
    // One refusal costs no cycle, as the first retry succeeds; five refusals cost four; six use up
    // all the tries and return an empty block after five cycles.
    for (const Case& c : cases) {
        mem.failReads(c.refused);
        mem.resetCounters();
        const QByteArray block = bus.QvuReadBlockRetry(1, 0x300);
        EXPECT_EQ(!block.isEmpty(), c.got) << c.refused;
        if (c.got) {
            EXPECT_EQ(block.left(4), "abcd");
        }
        // Refused reads are not counted as transfers, so the number is 1 or 0 whatever the number
        // of tries.
        EXPECT_EQ(mem.readTransfers(), c.got ? 1 : 0) << c.refused;
        EXPECT_EQ(mem.powerCycles(), c.cycles) << c.refused;
    }
}

TEST_F(LptUnitTest, ImageAcceptanceByItsTop)
{
    struct Case {
        const char* what;
        QByteArray chip3;
        // Applied after the sums were stored, so a changed byte no longer agrees with its sum.
        // Null leaves the image as built.
        std::function<void(QByteArray&)> spoil;
        bool accepted;
        bool refusedFlag;
        // Blocks are 256 bytes, so the top from 0x7D00 to 0x7FFF takes three reads. The lines with
        // coefficients need a fourth for 0x7C00, and an unknown letter ends the check after the
        // first.
        int reads;   // block reads made
    } cases[] = {
        {"good", chip3Of('V'), nullptr, true, false, 3},
        {"0x7D20..0x7D3F are neither tested nor summed", chip3Of('V'),
         [](QByteArray& c) { c.replace(0x7D20, 32, QByteArray(32, 'x')); }, true, false, 3},
        {"a sum above 65535 wraps", chip3Of('V', char(0xF0)), nullptr, true, false, 3},
        {"parameter byte changed", chip3Of('V'), [](QByteArray& c) { c[0x7E10] = char(c[0x7E10] + 1); },
         false, true, 3},
        {"stored sum changed", chip3Of('V'), [](QByteArray& c) { c[0x7FFF] = char(c[0x7FFF] ^ 1); }, false, true, 3},
        {"unknown model letter: nothing more is read", chip3Of('Z'), nullptr, false, true, 1},
        {"1.02 line with its coefficients", chip3Of('W'), nullptr, true, false, 4},
        {"1.02 line, coefficient sum wrong", chip3Of('W'), [](QByteArray& c) { c[0x7C05] = 0x55; }, false, true, 4},
        {"1.01 line, coefficient sum wrong", chip3Of('F'), [](QByteArray& c) { c[0x7CFE] = 0; }, false, true, 4},
        {"sister family", otherFamilyChip3(), nullptr, false, true, 1},
    };
    for (Case& c : cases) {
        if (c.spoil)
            c.spoil(c.chip3);
        mem.setChip(3, c.chip3);
        mem.resetCounters();
        EXPECT_EQ(AcceptQvuImage(bus), c.accepted) << c.what;
        // The good W row comes after refused ones and expects false, so accepting an image must
        // also clear the flag left by an earlier refusal.
        EXPECT_EQ(QvuLpt().QvuImageRefused, c.refusedFlag) << c.what;
        EXPECT_EQ(mem.readTransfers(), c.reads) << c.what;
        if (c.accepted) {
            // The accepted image's identification appears in the main window, and the read
            // position is put back to the first block of chip 0.
            EXPECT_EQ(CorrWin().text("StaticText2"), QString::fromLatin1(c.chip3.mid(0x7D00, 32))) << c.what;
            EXPECT_EQ(QvuLpt().LptChip, 0);
            EXPECT_EQ(QvuLpt().LptBlockNo, 0);
        }
    }
    // The check reports through its result and the flag; messages are left to the window that
    // calls it.
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
}

TEST_F(LptUnitTest, CoefficientWordsGoToTheirLine)
{
    mem.setChip(3, chip3Of('W'));
    ASSERT_TRUE(AcceptQvuImage(bus));
    // The same 28 words land in different tables: for W from index 13 to 13 + 27 = 40, for F from
    // 1 to 28. Bytes 0x6d to 0x70 are 109 to 112, the last word.
    EXPECT_EQ(St().ParWords102[13], QByteArray::fromHex("01020304"));
    EXPECT_EQ(St().ParWords102[40], QByteArray::fromHex("6d6e6f70"));
    mem.setChip(3, chip3Of('F'));
    ASSERT_TRUE(AcceptQvuImage(bus));
    EXPECT_EQ(St().ParWords[1], QByteArray::fromHex("01020304"));
    EXPECT_EQ(St().ParWords[28], QByteArray::fromHex("6d6e6f70"));
}

TEST_F(LptUnitTest, SisterFamilyImageIsTakenByItsOwnCheck)
{
    mem.setChip(3, otherFamilyChip3());
    EXPECT_FALSE(AcceptQvuImage(bus));
    // The first check has just set the refused flag; recognising the sister family takes it back.
    EXPECT_TRUE(IsOtherFamilyImage(bus));
    EXPECT_FALSE(QvuLpt().QvuImageRefused);
    EXPECT_EQ(CorrWin().text("StaticText2").trimmed(), "OTHER FAMILY 7.2");
    QByteArray spoilt = mem.chip(3);
    // One byte in the summed range is changed without renewing the sum, so the sister family's
    // check refuses the image as well.
    spoilt[0x7E00] = char(spoilt[0x7E00] + 1);
    mem.setChip(3, spoilt);
    EXPECT_FALSE(IsOtherFamilyImage(bus));
    EXPECT_TRUE(QvuLpt().QvuImageRefused);
}

TEST_F(LptUnitTest, ImageReadCrossesTheChipsAndHandsTheReadToTheDatabase)
{
    mem.setChip(3, chip3Of('V'));
    // Zero blocks: empty records, so every archive ends early and the rest of
    // its section is passed by without decoding.
    ShowZag_Lpt();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('|').toStdString();
    // 4 chips of 32768 bytes in blocks of 256 make 4 * 128 = 512 blocks. A finished read stands
    // one past the end, at block 512 and chip 4.
    EXPECT_EQ(QvuLpt().LptBlockNo, 512);
    EXPECT_EQ(QvuLpt().LptChip, 4);
    // Three checks of chip 3's top, then 512 blocks, each read once.
    EXPECT_EQ(mem.readTransfers(), 3 + 512);
    EXPECT_EQ(dbKinds, std::vector<std::uint8_t>{3});
    // Item numbers start at 1 and the flags at index 0.
    for (int item : {6, 3, 9, 7, 4, 5, 10})
        EXPECT_EQ(St().ReadItemFlags[std::size_t(item - 1)], 1) << item;
    EXPECT_TRUE(St().TransferUnitRead);
}

TEST_F(LptUnitTest, RefusedImagesTellWhyAndReachNoDatabase)
{
    struct Case {
        const char* what;
        QByteArray chip3;
        QString message;
    } cases[] = {
        {"bad sum", [] {
             QByteArray c = chip3Of('V');
             c[0x7E00] = char(c[0x7E00] + 1);
             return c;
         }(), QString::fromUtf8("Ошибка контрольной суммы!!!")},
        {"sister family", otherFamilyChip3(), QString::fromUtf8("Читайте ОКЛ-4 программой ZeptR")},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the comparison sees this image's message alone.
        msgs.boxes.clear();
        mem.setChip(3, c.chip3);
        ShowZag_Lpt();
        EXPECT_EQ(msgs.texts(), QStringList{c.message}) << c.what;
        EXPECT_TRUE(dbKinds.empty()) << c.what;
    }
}

TEST_F(LptUnitTest, SilentUnitStopsTheReadWithTheExchangeError)
{
    const QString exchangeError = QString::fromUtf8("Ошибка обмена по LPT");
    mem.setChip(3, chip3Of('V'));
    mem.setChipPresent(1, false);   // the read breaks off where chip 1 begins
    ShowZag_Lpt();
    EXPECT_EQ(msgs.texts(), QStringList{exchangeError});
    // Chip 3 answers, so the image is accepted with three reads. Chip 0 then supplies blocks 0 to
    // 127, and block 128, the first of chip 1, ends the read without a database write.
    EXPECT_EQ(QvuLpt().LptBlockNo, 128);
    EXPECT_EQ(mem.readTransfers(), 3 + 128);
    EXPECT_TRUE(dbKinds.empty());

    // Silent from the start: the image is refused, and the check of the
    // sister family's layout meets the silence.
    msgs.boxes.clear();
    for (int c = 0; c < 4; ++c)
        mem.setChipPresent(c, false);
    ShowZag_Lpt();
    // Both checks meet the silence, yet the user gets one message.
    EXPECT_EQ(msgs.texts(), QStringList{exchangeError});
    EXPECT_TRUE(dbKinds.empty());
}

TEST_F(LptUnitTest, NoPrinterPortSaysSo)
{
    SetQvuBytePort(nullptr);
    // Points the search for printer ports at the test's own folder, where this test has put
    // nothing, so the machine's real ports play no part.
    SetParportProcRoot(folder.path("proc"));
    SetParportBase(0x378);
    SetModalRunner([](QDialog& d) {
        // The memory test window is not run modally: its start button is clicked and the call
        // returns. The read window gets its normal modal loop.
        if (auto* f = qobject_cast<TFlash*>(&d)) {
            QTest::mouseClick(f->StartButton, Qt::LeftButton);
            EXPECT_FALSE(f->running());
            return 0;
        }
        return d.exec();
    });
    ShowZag_Lpt();
    ShowFlash();
    ASSERT_EQ(msgs.boxes.size(), 2u);
    for (const auto& b : msgs.boxes)
        EXPECT_EQ(b.text, LptMissingText());
    EXPECT_TRUE(LptMissingText().endsWith("0x378"));
    // The fixture's destructor does not reset this path, so it is done here.
    SetParportProcRoot(QString());
}

// The printer port behind a device file the test controls: a plain file with
// a simulated ppdev driver in place of the kernel's.
class LptPortFileTest : public LptUnitTest {
protected:
    LptPortFileTest()
    {
        // Takes back the simulated memories set by the base class, so that the program turns to
        // the device file instead.
        SetQvuBytePort(nullptr);
        folder.write("parport0", "");
        device = folder.path("parport0");
        SetParportDevicePath(device);
        SetModalRunner([](QDialog& d) { return d.exec(); });
    }
    // Runs before the base destructor, which then resets the device path.
    ~LptPortFileTest() override
    {
        SetParportIoctl({});
        SetParportClaimWaitMs(3000);
        CloseQvuBytePort();
    }

    // Whether this process still holds the device file open.
    bool held() const
    {
        // The links under /proc/self/fd show resolved paths, so the device path has to be resolved
        // too before the two are compared.
        const QString target = QFileInfo(device).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(fds.filePath(fd)) == target)
                return true;
        return false;
    }

    QString device;
};

// What keeps the port from the program is said, in the user's language.
TEST_F(LptPortFileTest, PortThatCannotBeHadSaysWhy)
{
    const QString denied = folder.path("parport-denied");
    folder.write("parport-denied", "");
    ::chmod(denied.toLocal8Bit().constData(), 0);
    struct Case {
        QString path;
        std::array<const char*, 3> texts;   // uk, ru, en
    };
    const Case cases[] = {
        {folder.path("parport9"),
         {"Немає файлу для роботи LPT порту - ", "Нет файла для работы LPT порта - ", "No file for the LPT port - "}},
        {denied,
         {"Немає дозволу на роботу з LPT портом - ", "Нет разрешения на работу с LPT портом - ",
          "No permission to use the LPT port - "}},
        // No ppdev driver behind it: the kernel refuses the claim.
        {device, {"Файл не є LPT портом - ", "Файл не является LPT портом - ", "The file is not an LPT port - "}},
    };
    for (int lang = 1; lang <= 3; ++lang) {
        setLanguage(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(lang));
            SetParportDevicePath(c.path);
            msgs.boxes.clear();
            // A user without the file's permission, also when the tests run as root.
            const bool other = c.path == denied;
            // setfsuid changes the id used for file access and returns the former one. Root would
            // pass the file's mode 0; id 65534 does not. Without root the change has no effect,
            // and mode 0 alone keeps the owner out.
            const int was = other ? ::setfsuid(65534) : -1;
            ShowZag_Lpt();
            if (other)
                ::setfsuid(uid_t(was));
            // Comes after the id is restored, because a failing ASSERT leaves the function at
            // once.
            ASSERT_EQ(msgs.boxes.size(), 1u);
            EXPECT_EQ(msgs.boxes[0].text, QString::fromUtf8(c.texts[lang - 1]) + c.path);
        }
    }
}

// A claim that does not come keeps the window alive, is given up with a
// message, and lets the port go once it comes after all.
TEST_F(LptPortFileTest, ClaimWhileAnotherDriverHoldsThePortIsGivenUp)
{
    // Shared between the thread that waits in the claim and the test's own thread, hence the lock
    // and the atomics.
    struct Holder {
        std::mutex lock;
        std::condition_variable freed;
        bool released = false;
        std::atomic<bool> waiting{false};
        std::atomic<int> releases{0};
    };
    // Held by shared pointer and copied into the hook, so a claim still waiting keeps its lock and
    // condition alive.
    auto other = std::make_shared<Holder>();
    SetParportIoctl([other](int, unsigned long request, void*) {
        if (request == PPCLAIM) {
            other->waiting = true;
            std::unique_lock<std::mutex> hold(other->lock);
            // The predicate guards against waking without cause, and against a release that came
            // before the wait began.
            other->freed.wait(hold, [&] { return other->released; });
            other->waiting = false;
        } else if (request == PPRELEASE) {
            ++other->releases;
        }
        return 0;
    });
    SetParportClaimWaitMs(400);
    // Counts timer ticks that arrive during the claim. They can only arrive if the event loop goes
    // on running, which shows that the window is not frozen.
    int ticksWhileWaiting = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksWhileWaiting += other->waiting ? 1 : 0; });
    ticker.start(20);
    ShowZag_Lpt();
    EXPECT_EQ(msgs.texts(), QStringList{"LPT порт занят другой программой - " + device});
    // 400 ms of waiting has room for about 20 ticks of 20 ms; 5 leaves a margin for a slow
    // machine.
    EXPECT_GE(ticksWhileWaiting, 5);
    // The message has been shown, but the claim is still pending, so the file has to stay open for
    // now.
    EXPECT_TRUE(held());
    {
        const std::lock_guard<std::mutex> hold(other->lock);
        // Set under the lock, so that the waiting thread cannot miss it between testing the
        // predicate and going to sleep.
        other->released = true;
    }
    other->freed.notify_all();
    EXPECT_TRUE(WaitUntil([&] { return !held(); }));
    // The late claim succeeded, so it is answered by exactly one release before the file is
    // closed.
    EXPECT_EQ(other->releases, 1);
}

// The exchange monitor's dump gives the port back when it ends.
TEST_F(LptPortFileTest, MonitorDumpReleasesThePort)
{
    std::atomic<int> claims{0}, releases{0};
    SetParportIoctl([&](int, unsigned long request, void* arg) {
        if (request == PPCLAIM)
            ++claims;
        if (request == PPRELEASE)
            ++releases;
        if (request == PPRSTATUS)
            *static_cast<unsigned char*>(arg) = 0;   // nothing acknowledges
        return 0;
    });
    // The hooks have to be in place before SetCaptions, which decides by them whether the dump
    // button is enabled.
    RegisterLptDumpHooks();
    TDebug_RS monitor;
    monitor.SetCaptions();
    ASSERT_TRUE(monitor.Button1->isEnabled());
    QTest::mouseClick(monitor.Button1, Qt::LeftButton);
    EXPECT_EQ(msgs.boxes.size(), 1u);   // the unit did not answer
    // Claim and release must balance even though the dump failed for want of an answer.
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(held());
    // The hooks are global and not reset by the fixture.
    LptDumpHook() = LptDumpHooks{};
}

// Without a port the dump is off and says why.
TEST_F(LptPortFileTest, MonitorDumpIsOffWithoutAPort)
{
    SetParportDevicePath(folder.path("parport9"));
    RegisterLptDumpHooks();
    TDebug_RS monitor;
    monitor.SetCaptions();
    EXPECT_FALSE(monitor.Button1->isEnabled());
    EXPECT_EQ(monitor.Button1->toolTip(), "Нет файла для работы LPT порта - " + folder.path("parport9"));
    // With a port supplied, calling SetCaptions again is enough to enable the button: the port is
    // looked for at each call.
    SetQvuBytePort(&mem);
    monitor.SetCaptions();
    EXPECT_TRUE(monitor.Button1->isEnabled());
    LptDumpHook() = LptDumpHooks{};
}

TEST_F(LptUnitTest, MemoryTestWritesAndChecksEveryPage)
{
    TFlash w;
    // 0 is raised to 1 by the start, as checked below.
    w.WriteTimeout->setValue(0);
    QTest::mouseClick(w.StartButton, Qt::LeftButton);
    EXPECT_FALSE(w.running());
    ASSERT_EQ(msgs.texts(), QStringList{QString::fromUtf8("ТЕСТ НОРМА")});
    EXPECT_EQ(msgs.boxes.front().icon, MsgIcon::Information);
    EXPECT_EQ(w.WriteTimeout->value(), 1);
    // One read-back per page of the four chips.
    EXPECT_EQ(mem.readTransfers(), 2048);
    EXPECT_EQ(mem.pageWrites(), 1 + 2048) << "the probe page, then every page";
    // The pattern stays in the memory after the test, so whatever the unit held before is
    // overwritten.
    EXPECT_EQ(mem.chip(0).left(4), QByteArray::fromHex("1b741b75"));
    EXPECT_EQ(mem.chip(1).left(4), QByteArray::fromHex("00000001"));
    // The button has its starting caption again, ready for another run.
    EXPECT_EQ(w.StartButton->text(), QString::fromUtf8("ПУСК"));
}

TEST_F(LptUnitTest, MemoryTestStopsOnAUnitThatDoesNotAnswer)
{
    for (int c = 0; c < 4; ++c)
        mem.setChipPresent(c, false);
    TFlash w;
    // The Return key on the button starts the test just as a click does.
    QTest::keyClick(w.StartButton, Qt::Key_Return);
    EXPECT_FALSE(w.running());
    // One message and no further pages: the test ends at the first write without an answer. In
    // pages of 64 bytes, 1536 is three whole chips of 512.
    EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("ОКЛ-4 ошибка записи!!! строка:1536")});
}
