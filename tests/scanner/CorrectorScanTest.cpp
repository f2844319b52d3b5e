// A corrector scan over pseudo-terminals: a silent port, a port that is not
// there, the classic corrector simulator, and a port after it that the scan
// never reaches.
#include "ScannerFixture.h"

#include "common/Win1251.h"
#include "sim/lib/ClassicSim.h"

#include <QProgressBar>
#include <QSerialPort>
#include <memory>

using tamlo::ScanKind;

namespace {

// The check byte is the inverted sum: 0x02 + 0x20 = 0x22, inverted 0xDD.
const QByteArray kRequest = QByteArray::fromHex("020020DD");

// Pads the identification with spaces to 48 bytes. leftJustified does not cut here, so a longer
// text would make the field longer too.
std::unique_ptr<sim::ClassicSim> Corrector(const QByteArray& ident)
{
    sim::ClassicImage image = sim::BuildClassicImage({});
    image.ident = ident.leftJustified(48, ' ');
    return std::make_unique<sim::ClassicSim>(std::move(image));
}

// The answer as the log shows it, worked out here from the bytes.
QString Shown(const QByteArray& reply)
{
    QByteArray kept;
    // The cast to quint8 matters: where char is signed, CP1251 letters from 0x80 up are negative
    // and would be dropped with the control bytes. The check byte stays in the text when it is 32
    // or more.
    for (char c : reply)
        if (quint8(c) >= 32)
            kept += c;
    return FromCp1251(kept);
}

sim::FaultRule Always(sim::Fault f)
{
    sim::FaultRule r;
    r.fault = f;
    return r;
}

}  // namespace

TEST_F(ScannerTest, CorrectorFoundOnTheThirdPortEndsTheScan)
{
    // COM1 is open but mute, COM2 has no link, and COM4 lies behind the port that answers.
    PtyPair silent, beyond;
    silent.linkAs(folder.path(), 1);
    auto device = Corrector("Sorn-7 SIM v2.11 N004321");
    attach(3, *device);
    beyond.linkAs(folder.path(), 4);
    QByteArray reply;
    QObject::connect(device.get(), &sim::ClassicSim::exchanged,
                     [&](const QByteArray&, const QByteArray& r, const QStringList&) { reply = r; });

    // The limit itself is not tested: 5 covers COM1 to COM4.
    startScan(5, ScanKind::Corrector);
    ASSERT_TRUE(scanEnds());
    ASSERT_EQ(reply.size(), 34);
    // The presence pass lists the linked ports before the first probe, so COM4 shows up there
    // although its probe is never reached. The device line is built from the captured reply,
    // because its text includes whatever the check byte prints as.
    const std::vector<LogEntry> expected = {
        {"контроль рабочих портов RS-232", 0},
        {"COM1", 0},
        {"COM3", 0},
        {"COM4", 0},
        {"*Старт контроль соединения - \"корректор\"", 3},
        {"контроль-COM1", 0},
        {"корректора нет - COM1", 0},
        {"контроль-COM3", 0},
        {"корректор \"СОРН-НM\" ->" + Shown(reply), 1},
        {"коppектор подключен к порту -COM3", 1},
        {"стоп!!!", 0},
    };
    EXPECT_EQ(log(), expected);
    // A port without an answer gets the request three times before the scan moves on.
    EXPECT_EQ(silent.readFor(0), kRequest + kRequest + kRequest);
    EXPECT_TRUE(beyond.readFor(0).isEmpty());
    EXPECT_FALSE(win().pBar_COM->isVisible());
    EXPECT_FALSE(scan().BComPort_Cont.isOpen());
    EXPECT_EQ(scan().BComPort_Cont.baudRate(), 9600);
}

TEST_F(ScannerTest, ClassicFamilyWordIsTheFirstKind)
{
    auto device = Corrector(" ZEPT-2 V47b");
    attach(1, *device);
    startScan(2, ScanKind::Corrector);
    ASSERT_TRUE(scanEnds());
    const QStringList texts = logTexts();
    // The space after the arrow is the identification's own first character; the zero status byte
    // before it is not shown. A substring is searched because padding and the check byte follow
    // the text.
    EXPECT_EQ(texts.filter("корректор \"СОРН/ЗЕПТ\" -> ZEPT-2 V47b").size(), 1) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains("коppектор подключен к порту -COM1"));
}

// Answers one byte short, one byte long or with a bad check are never taken,
// neither for the first request nor for the two repeats.
TEST_F(ScannerTest, SpoiledCorrectorAnswersAreNeverAccepted)
{
    for (sim::Fault fault : {sim::Fault::Truncated, sim::Fault::Extra, sim::Fault::BadCheck}) {
        SCOPED_TRACE(sim::FaultName(fault).toStdString());
        auto device = Corrector("Sorn-7 SIM");
        device->addFault(Always(fault));
        attach(1, *device);
        startScan(2, ScanKind::Corrector);
        ASSERT_TRUE(scanEnds());
        EXPECT_TRUE(logTexts().contains("корректора нет - COM1"));
        EXPECT_EQ(device->requests(), 3);
        for (const LogEntry& e : log())
            EXPECT_NE(e.colour, 1) << e.text.toStdString();
        // Called by hand so that the next fault starts from a fresh window and port while this
        // round's device still exists. The framework calls it once more at the end, so TearDown
        // must stand being run twice.
        TearDown();
    }
}

TEST_F(ScannerTest, BusyPortIsReportedAndSkipped)
{
    PtyPair held, free;
    held.linkAs(folder.path(), 1);
    free.linkAs(folder.path(), 2);
    // Another program holds COM1.
    QSerialPort other(folder.path("Ports/COM1"));
    // QSerialPort takes the port exclusively, so the scan's own open fails while this object
    // lives.
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    startScan(3, ScanKind::Corrector);
    ASSERT_TRUE(scanEnds());
    const std::vector<LogEntry> lines = log();
    const std::vector<LogEntry> tail = {
        {"порт занят - COM1", 2}, {"контроль-COM2", 0}, {"корректора нет - COM2", 0}, {"стоп!!!", 0}};
    // Four heading lines, not compared here, then the four of the tail. A busy port gets no probe
    // line of its own.
    ASSERT_EQ(lines.size(), 8u) << logTexts().join('\n').toStdString();
    EXPECT_EQ(std::vector<LogEntry>(lines.begin() + 4, lines.end()), tail);
}
