#pragma once
// A classic corrector simulator with fixed data, and the program's end of
// its line.

#include <memory>

#include "ProgramEnd.h"
#include "sim/lib/ClassicSim.h"
#include "support/Support.h"

inline QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

class ClassicSimTest : public SornTest {
protected:
    void SetUp() override
    {
        options.until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
        options.days = 3;
        image = sim::BuildClassicImage(options, &expect);
        startSim();
    }

    void startSim()
    {
        m_sim = std::make_unique<sim::ClassicSim>(image);
        QString error;
        ASSERT_TRUE(m_sim->start(&error)) << error.toStdString();
        ASSERT_TRUE(port.open(m_sim->portPath()));
    }

    sim::ClassicSim& sim() { return *m_sim; }
    sim::ClassicDevice& device() { return m_sim->device(); }

    QByteArray ask(const QByteArray& frame, int replyLength)
    {
        EXPECT_TRUE(port.write(frame));
        return port.read(replyLength);
    }

    // Nothing more came after the last reply: the next bytes on the line are
    // the reply to a marker request (an unknown command, refused as 20 DF).
    void expectLineQuiet()
    {
        EXPECT_EQ(ask(sim::BuildReadRequest(1, sim::KindCommand, 0x02, 1), 2).toHex(' '), "20 df");
    }

    QByteArray numberBytes() const { return Hex("e110"); }   // corrector number 4321

    sim::ClassicDataOptions options;
    sim::ClassicExpectation expect;
    sim::ClassicImage image;
    ProgramEnd port;

private:
    std::unique_ptr<sim::ClassicSim> m_sim;
};
