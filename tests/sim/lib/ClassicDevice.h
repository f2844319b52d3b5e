#pragma once
// What a classic corrector answers, without any line: one request in, one
// reply frame out.  The pseudo-terminal and the fault switches sit on top
// (ClassicSim).

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <array>
#include <optional>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/ClassicParams.h"
#include "sim/lib/ClassicWire.h"

namespace sim {

// Command 3 (46 bytes) and command 4 (32 bytes).
struct CurrentValues {
    float pressure = 2.345f;        // kgf/cm2
    float temperature = 12.34f;     // °C
    float compressibility = 0.9987f;
    float correction = 2.3412f;
    float flow = 12.5f;             // m3/h
    float standardFlow = 29.3f;
    float batteryVoltage = 3.6f;
    float batteryResource = 93.5f;  // %
    quint16 state = 0x0000;
};

class ClassicDevice {
public:
    explicit ClassicDevice(ClassicImage image);

    ClassicImage& image() { return m_image; }
    const ClassicImage& image() const { return m_image; }
    int address() const { return m_image.address(); }

    // The reply frame to a request addressed to this corrector.
    QByteArray answer(const ClassicRequest& r);

    // The device clock runs from the time set (default: the computer's).
    void setClock(const QDateTime& at);
    QDateTime clock() const;

    int accessLevel() const { return m_level; }
    void closeAccess();
    void setPassword(int k, quint32 digits) { m_image.setWord(138 + k, digits); }
    int restarts() const { return m_restarts; }

    // Words that change on their own between two reads of the parameter
    // memory (current sums, meter reading, battery resource) move a little
    // with every block read while this is on.
    bool drift = true;
    CurrentValues current;
    quint8 restartGuard = 0xA5;   // restart needs this byte and its complement

    // Calibration.  The permission frame 80 03 02 <word lo> <word hi>
    // <check> is answered 00 FF when the word is taken (any word unless
    // `calibrationWord` names one; none while `refuseCalibration`), 08 F7
    // otherwise.  A word taken sets bit 0x01 of byte 4.1, which the watch
    // frame 40 04 04 B7 reads back, until a restart.  The coefficients
    // 145..152 (K-300, codes 0xC1..0xC8 of the 1.02 line) and 157..184
    // (codes 0xD0..0xEB) take writes only while that bit or bit 0x02 (the
    // device allows calibration by itself) is set, at any access level.
    std::optional<quint16> calibrationWord;
    bool refuseCalibration = false;
    bool calibrationPermitted() const;
    // Clears bit 0x02: writes wait for the permission frame.
    void lockCalibration();

private:
    QByteArray commandReply(const ClassicRequest& r);
    QByteArray writeReply(const ClassicRequest& r);
    QByteArray calibrationPermitReply(const ClassicRequest& r);
    QByteArray paramValue(const ParamSpec& p) const;
    quint8 storeParam(const ParamSpec& p, const QByteArray& value);
    char modelLetter() const;
    bool pulseAsReal() const;
    void driftOnce();

    ClassicImage m_image;
    QDateTime m_clockBase;
    QElapsedTimer m_clockRun;
    int m_level = 0;
    int m_openPassword = -1;
    int m_restarts = 0;
    quint32 m_driftTick = 0;
};

}  // namespace sim
