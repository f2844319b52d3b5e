// The newer corrector's calibration permission: the register read, the coil
// write that grants it and the permission page (NewCorrDevice.h).
#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrDevice.h"

namespace sim {

using namespace nc;

namespace {
constexpr quint16 kPermitRegisters = 0x0020;
constexpr quint16 kPermitCoils = 0x0300;
constexpr int kPermitPageData = 256;
constexpr int kPermitFlagByte = 32;
}  // namespace

QByteArray NewCorrDevice::answerCalibration(const NcRequest& r)
{
    if (r.kind == NcKind::CalPermit) {
        const QByteArray head = r.raw.left(2);
        if (refuseCalibrationPage)
            return WithInvertedCrc(head);
        QByteArray page(kPermitPageData, '\0');
        page[kPermitFlagByte] = char(m_calPermitted ? 0x01 : 0x00);
        return WithInvertedCrc(page);
    }
    const QByteArray& raw = r.raw;
    if (r.function == 0x04) {
        if (r.reg != kPermitRegisters || r.quantity != 0x20)   // nothing else is served by this function
            return Exception(r.address, r.function, ExcFunction);
        QByteArray data(2 * r.quantity, '\0');
        PutLe(data, 0, m_serial, 4);
        PutLe(data, 4, calibrationValue, 4);
        return WithPlainCrc(raw.left(2) + char(data.size()) + data);
    }
    // function 15: [addr] 0F [coil hi lo] [count hi lo] [bytes] [data] [crc]
    if (raw.size() != 11 || quint16((quint8(raw[2]) << 8) | quint8(raw[3])) != kPermitCoils
        || quint16((quint8(raw[4]) << 8) | quint8(raw[5])) != 16 || quint8(raw[6]) != 2)
        return Exception(r.address, r.function, ExcFunction);
    const quint16 word = quint16(GetLe(raw, 7, 2));
    if (!calibrationWord || word == *calibrationWord)
        m_calPermitted = true;
    return WithPlainCrc(raw.left(6));
}

}  // namespace sim
