#pragma once
// A newer corrector's memory image: 2334 pages of 528 bytes, built with
// realistic content (passport, head pages, archive pages whose records carry
// their own CRC), served page by page by the simulators and written as the
// program's page file (.prb).
//
// A telemechanics unit of edition 8 is the same image with a passport that
// names it and its own page 1: TmImageOptions(TmVariant::G) or
// TmImageOptions(TmVariant::Tmas) give the options, whose `tm` member a test
// changes before BuildNewCorrImage, e.g.
//   sim::NewCorrImageOptions o = sim::TmImageOptions(sim::TmVariant::Tmas);
//   o.tm->analog = "AJ000000";                 // two sensors, the rest blank
//   o.tm->settings[5 - 1] = 7;                  // contract hour
//   o.tm->floats[80] = 10.19716f;               // any single at any offset
//   sim::BuildNewCorrImage(o).writePrb(path);
// Page 1 of such a unit (offsets from the start of the page, singles and
// numbers little-endian, texts Windows-1251 padded with NUL):
//   16..47   setting bytes 1..32 (byte k at 15 + k): 5 contract hour,
//            11 switch flags (0x01 summer time, 0x02 MPa), 24 archive mode
//   84..147  calibration K, B of sensors 1..8
//   148..179 recording deltas: TMAS sensors 1..8 from 148, G 1..6 from 156
//   180..219 TMAS scale pairs K, B 1..5
//   220..    threshold pairs min, max: G sensors 1..14 (to 331); TMAS
//            sensors 1..8 (to 283), then its pre-threshold pairs 1..8 (to 347)
//   368..387 five 4-character texts; 392 an unsigned 32-bit value
//   396 analog sensor string, 428 organisation, 460 address, 492 discrete
//            sensor string, 32 bytes each
// Sensor strings: characters 1..8 the kinds ("A".."Z" analog; "A".."J",
// "R", "S" discrete; "0" none), 9..16 the channels, 17..24 the alarm-action
// digits "0".."3"; the G variant's analog string keeps two current-loop
// ranges in 25..28 and 29..32.  The passport: configuration word 0x0070
// (complex kind 3, bit 4, sub-type 7) and a software text whose sixth
// character is "T" for TMAS, anything else for G.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "sim/lib/NewCorrWire.h"

namespace sim {

enum class TmVariant { G, Tmas };

// Page 1 of a telemechanics unit; index i of an array is sensor (pair) i + 1.
struct TmPage {
    TmVariant variant = TmVariant::G;
    std::array<quint8, 32> settings{};   // setting bytes 1..32
    QString analog;                      // sensor strings, at most 32 characters
    QString discrete;
    std::array<float, 8> calK{}, calB{};
    std::array<float, 8> deltas{};       // G: sensors 1..6 only
    std::array<float, 5> scaleK{}, scaleB{};   // TMAS only
    std::array<float, 14> minLimits{}, maxLimits{};   // TMAS: sensors 1..8 only
    std::array<float, 8> preMin{}, preMax{};          // TMAS only
    std::array<QString, 5> texts;        // 4 characters each
    quint32 value = 0;
    QString organisation, address;
    // Singles written last at these page offsets, over whatever is there.
    std::map<int, float> floats;
};

// A unit with six (G) or eight (TMAS) configured analog sensors, five
// discrete ones and values of their kinds.
TmPage DefaultTmPage(TmVariant v);
// The 526 data bytes of page 1 (head included).
QByteArray BuildTmParamPage(const TmPage& t);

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
    // The device clock; the newest hourly record is stamped with it.  Tests
    // rely on this fixed hour; sorn-sim gives its --end, by default the
    // current hour, as the classic corrector's records end.
    QDateTime until = QDateTime(QDate(2024, 3, 15), QTime(9, 0), Qt::UTC);
    int days = 3;   // of hourly records (and one daily record each)
    // Set: a telemechanics unit, page 1 built from it.
    std::optional<TmPage> tm;
};

// The options of a telemechanics unit: passport, EIC and page 1 that fit.
NewCorrImageOptions TmImageOptions(TmVariant v);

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
