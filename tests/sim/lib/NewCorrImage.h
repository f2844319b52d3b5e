#pragma once
// A newer corrector's memory image: 2334 pages of 528 bytes, built with
// realistic content (passport, head pages, archive pages whose records carry
// their own CRC), served page by page by the simulators and written as the
// program's page file (.prb).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "sim/lib/NewCorrWire.h"

namespace sim {

struct NewCorrImageOptions {
    quint32 serial = 4321;
    quint32 complexSerial = 700123;
    // First configuration word of the passport: bit 0 pressure sensor,
    // bit 4 high-frequency input, bits 5-7 the complex kind.  0x0011 is a
    // plain corrector with both.
    quint16 config0 = 0x0011;
    quint16 config1 = 0x0000;
    quint16 config2 = 0x0000;
    QByteArray software = "SORN-1.01 v3.12 sim";   // at most 42 bytes
    QDateTime produced = QDateTime(QDate(2023, 5, 10), QTime(8, 30), Qt::UTC);
    float maxPressure = 6.0f;
    QByteArray eic = "56XS0000SIM04321";   // page 2, at most 36 bytes
    // The device clock; the newest hourly record is stamped with it.
    QDateTime until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
    int days = 3;   // of hourly records (and one daily record each)
};

// What the builder put where, for tests to check against.
struct NewCorrExpectation {
    int hourlyRecords = 0;
    int dailyRecords = 0;
    QDateTime lastHour;   // time of the newest hourly record
    QDateTime lastDay;
};

class NewCorrImage {
public:
    NewCorrImage();   // nothing written

    // The 528 bytes of page n as the device sends them; empty when never
    // written.
    QByteArray page(int n) const;
    bool written(int n) const;
    // 528 bytes as they go out (the caller's trailer kept: a fault may want
    // a bad one).
    void setPage(int n, const QByteArray& page);
    // 526 data bytes (shorter: filled with 0xFF) with the complemented trailer.
    void setPageData(int n, const QByteArray& data);
    void clearPage(int n);
    // Pages the device will not give (answered with the refusal); page
    // numbers beyond the image are always refused.
    void setRefused(int n, bool refused = true);
    bool refused(int n) const;

    // The whole reply to a page request: page, no-data page or refusal.
    QByteArray reply(int n) const;
    // The blocks of a stream from `first`: full blocks for written pages,
    // short blocks for the rest.
    QByteArray streamBlocks(int first, int count) const;

    // Passport fields the device also answers parameter reads with.
    quint32 serial() const;
    quint16 config0() const;

    // The page file: every page at n * 528, blank pages where nothing was
    // written, the state page and the blank pages with the plain trailer.
    QByteArray prbBytes() const;
    bool writePrb(const QString& path, QString* error = nullptr) const;
    // A stored page file read back: blank pages and unreadable ones are not
    // written, the state page goes out with the complemented trailer again.
    static std::optional<NewCorrImage> readPrb(const QString& path, QString* error = nullptr);

private:
    std::vector<QByteArray> m_pages;
    std::set<int> m_refused;
};

// An image with passport (page 0), programmable parameters (1), EIC (2),
// page 3, current values with clock and write pointers (4), hourly and
// daily archive records, the state page and the last page.
NewCorrImage BuildNewCorrImage(const NewCorrImageOptions& o, NewCorrExpectation* expect = nullptr);

// The canonical page-file name of a device: "pb_" + prefix + serial padded
// to 6 digits + ".prb".
QString NewCorrPrbName(const QString& prefix, quint32 serial);

}  // namespace sim
