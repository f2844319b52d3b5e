#pragma once
// What the newer-corrector tests share: a program folder with the folder's
// hooks registered, the developer log on a text edit of the test, and pages
// built from their wire layout by hand.

#include "support/Support.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <cstdint>
#include <memory>

QByteArray Hex(const char* hex);
// Lines of a text file as the program's files hold them: Windows-1251, CR LF.
QByteArray Cp1251Lines(const QStringList& lines);
// CRC-16/MODBUS written out here, so that a fault in the program's routine
// shows instead of being mirrored.
std::uint16_t RefCrc(const QByteArray& bytes);
// A Modbus frame: the body and its RefCrc, low byte first.
QByteArray Sealed(const QByteArray& body);
// 526 data bytes and the complemented trailer, low byte first.
QByteArray SealPage(QByteArray data);
// An archive-like page: its number and complement in the head, a fill byte.
QByteArray DataPage(int n, char fill = '\x5A');

// The fields of page 0 the tests set.
struct PassportFields {
    std::uint32_t serial = 1234;
    std::uint32_t produced = 0;      // seconds since 01.01.2000
    std::uint32_t complexSerial = 77;
    float maxPressure = 1.6f;
    QByteArray software = "SORN-T12";
    std::uint16_t cfg0 = 0x0001;
    std::uint16_t cfg1 = 0x1234, cfg2 = 0xABCD;
};
QByteArray PassportPage(const PassportFields& f);

// Runs a read's step function as the read window's loop does, until ExchDone.
void RunReadSteps(void (*step)(), int timeoutMs);

class NcTest : public SornTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Turns the developer log on; its lines are read back with logLines().
    void enableDebugLog();
    QStringList logLines() const;

    std::unique_ptr<QTextEdit> log;
};

// The newer-device line on COM1 of the program folder in edition 4 (page
// files "Nj"), its waits cut to nothing, and the head read run to its end.
class NcLineTest : public NcTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void setLine(bool cable, const char* replyTimeoutMs);
    void runHeadRead(int timeoutMs = 8000);
};
