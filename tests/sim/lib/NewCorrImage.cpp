/*
 * Keeps a device's memory as a table of fixed-size pages, fills it with test content and turns it
 * into replies or a page file. An empty table entry means the page was never written, and the
 * outputs build on that: a request then gets a no-data page, a stream a short block, the page file
 * a blank page. Refusals are kept apart from the contents, so they change replies and streams but
 * not the page file. The builder lays out a page's data first and lets setPageData add the
 * trailer; the ring pointers are set only after page 4 is in place.
 */
#include "sim/lib/NewCorrImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Win1251.h"
#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrArchive.h"

namespace sim {

using namespace nc;

// Pages start as empty arrays, which tells an unwritten page from one filled with 0xFF.
NewCorrImage::NewCorrImage() : m_pages(PageCount) {}

QByteArray NewCorrImage::page(int n) const { return written(n) ? m_pages[size_t(n)] : QByteArray(); }

// The range test comes before the lookup, so callers may pass a page number straight from a
// request, negative or too large.
bool NewCorrImage::written(int n) const { return n >= 0 && n < PageCount && !m_pages[size_t(n)].isEmpty(); }

void NewCorrImage::setPage(int n, const QByteArray& page)
{
    // A short page is filled with 0xFF and a long one cut, so a stored page has exactly PageSize
    // bytes. Even an empty argument therefore makes the page written; only clearPage undoes that.
    // Numbers outside the image are ignored.
    if (n >= 0 && n < PageCount)
        m_pages[size_t(n)] = page.leftJustified(PageSize, char(0xFF), true);
}

void NewCorrImage::setPageData(int n, const QByteArray& data)
{
    // Data beyond 526 bytes is cut before the CRC is taken, which leaves room for the two trailer
    // bytes in the 528.
    setPage(n, WithInvertedCrc(data.leftJustified(PageData, char(0xFF), true)));
}

void NewCorrImage::clearPage(int n)
{
    if (n >= 0 && n < PageCount)
        m_pages[size_t(n)].clear();
}

// The page's contents stay in place, so lifting the refusal brings the same page back.
void NewCorrImage::setRefused(int n, bool refused)
{
    if (refused)
        m_refused.insert(n);
    else
        m_refused.erase(n);
}

bool NewCorrImage::refused(int n) const { return n < 0 || n >= PageCount || m_refused.count(n) > 0; }

QByteArray NewCorrImage::reply(int n) const
{
    // Refusal is tested first: a written page that is also refused must not leak out, and a number
    // beyond the image must not get the no-data page.
    if (refused(n))
        return Refusal(n);
    return written(n) ? page(n) : NoDataPage();
}

QByteArray NewCorrImage::streamBlocks(int first, int count) const
{
    QByteArray out;
    // Each page number yields a block, even a refused one or one past the image, so the receiver
    // can still count blocks. A count of zero or less gives an empty array.
    for (int n = first; n < first + count; ++n)
        out += written(n) && !refused(n) ? page(n) : ShortBlock(n);
    return out;
}

// Little-endian number in passport bytes 77..80, where Passport() puts it; 0 while page 0 is
// unwritten.
quint32 NewCorrImage::serial() const { return written(0) ? GetLe(m_pages[0], 77, 4) : 0; }
quint16 NewCorrImage::config0() const { return written(0) ? quint16(GetLe(m_pages[0], 62, 2)) : 0; }

QByteArray NewCorrImage::prbBytes() const
{
    QByteArray out;
    out.reserve(int(ImageSize));
    // Pages are joined without gaps or index, so an unwritten page must still take its place or
    // the later ones would shift. The state page is stored with the complemented trailer used on
    // the line and gets the plain one here; readPrb reverses this.
    for (int n = 0; n < PageCount; ++n) {
        if (!written(n))
            out += BlankPage(n);
        else if (n == StatePage)
            out += WithPlainCrc(m_pages[size_t(n)].left(PageData));
        else
            out += m_pages[size_t(n)];
    }
    return out;
}

bool NewCorrImage::writePrb(const QString& path, QString* error) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Comparing the count with ImageSize catches a short write, for example on a full disk. A
    // directory that could not be made shows up here too, as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(prbBytes()) != ImageSize) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

std::optional<NewCorrImage> NewCorrImage::readPrb(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    NewCorrImage img;
    // Only whole pages are taken: a file of 1000 bytes gives page 0 alone, because page 1 would
    // need 1056. The pages after the end stay unwritten, and that is no error.
    for (int n = 0; n < PageCount && qint64(n + 1) * PageSize <= bytes.size(); ++n) {
        const QByteArray p = bytes.mid(n * PageSize, PageSize);
        // Blank pages are known by their opening text and skipped before the CRC tests, so they
        // come back as unwritten rather than as content.
        if (p.startsWith("NotInf  ") || p.startsWith("NotAlarm"))
            continue;
        // A page with the complemented trailer is kept byte for byte. The plain trailer is
        // accepted for the state page only, whose trailer is then made anew; a page that passes
        // neither test is dropped without an error.
        if (EndsWithInvertedCrc(p))
            img.setPage(n, p);
        else if (n == StatePage && EndsWithPlainCrc(p))
            img.setPageData(n, p.left(PageData));
    }
    return img;
}

namespace {

void PutText(QByteArray& b, int at, const QString& text, int size)
{
    // Replaces exactly `size` bytes, so the fields behind it keep their offsets. The cut is made
    // after encoding, and a text that fills the field has no closing NUL.
    b.replace(at, size, ToCp1251(text).leftJustified(size, '\0', true));
}

QByteArray Passport(const NewCorrImageOptions& o)
{
    // The zeros bring the head up to the 526 data bytes, so each offset below exists before it is
    // written. The software text takes 20..61 and ends right before the first configuration word
    // at 62.
    QByteArray p = PageHead(0) + QByteArray(PageData - RecordsStart, '\0');
    p.replace(20, 42, o.software.leftJustified(42, '\0', true));
    PutLe(p, 62, o.config0, 2);
    PutLe(p, 64, o.config1, 2);
    PutLe(p, 66, o.config2, 2);
    PutLe(p, 77, o.serial, 4);
    PutLe(p, 81, o.produced.isValid() ? DeviceSeconds(o.produced) : 0, 4);
    PutLe(p, 85, o.complexSerial, 4);
    PutFloat(p, 93, o.maxPressure);
    return p;
}

}  // namespace

TmPage DefaultTmPage(TmVariant v)
{
    TmPage t;
    t.variant = v;
    // Indexes are written as setting number minus one, to match the numbering of the page layout.
    t.settings[1 - 1] = 1;
    t.settings[5 - 1] = 9;    // contract hour
    t.settings[7 - 1] = 1;    // contract day
    t.settings[11 - 1] = 0x01;   // summer time on, pressures in kgf/cm2
    t.settings[24 - 1] = 2;   // archive every minute
    t.texts = {"TM01", "GRP7", "0001", "SIM1", "2024"};
    t.value = 20571;
    t.organisation = QStringLiteral("Облгаз ГРП-7");
    t.address = QStringLiteral("вул. Січова, 12, м. Суми");
    t.calK = {1.00125f, 0.9987f, 1.0f, 1.0f, 1.0021f, 1.0f, 1.0f, 1.0f};
    t.calB = {-0.0032f, 0.0015f, 0.0f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The last eight characters of the G analog string are the ranges in hundredths: "0250" is 2.5
    // and "0160" is 1.6, the same as the upper limits of the first two sensors. Limits of sensors
    // 7..14 stay 0.
    if (v == TmVariant::G) {
        // abs and gauge pressure, two temperatures, flow, battery; the two
        // pressures are current-loop sensors up to 2.5 and 1.6 MPa
        t.analog = "BEJKMW00" "12345600" "10020300" "02500160";
        t.discrete = "ACERS000" "12345000" "10033000";
        t.deltas = {0.05f, 0.02f, 0.5f, 0.5f, 10.0f, 0.1f, 0.0f, 0.0f};
        const float lo[] = {0.1f, 0.05f, -30.0f, -30.0f, 0.0f, 3.0f};
        const float hi[] = {2.5f, 1.6f, 60.0f, 60.0f, 650.0f, 3.9f};
        for (int i = 0; i < 6; ++i) {
            t.minLimits[size_t(i)] = lo[i];
            t.maxLimits[size_t(i)] = hi[i];
        }
    } else {
        t.analog = "ADJKMNTU" "12345678" "01230123";
        t.discrete = "ACEGI000" "12345000" "20010000";
        t.deltas = {0.05f, 0.02f, 0.5f, 0.5f, 10.0f, 5.0f, 1.0f, 0.1f};
        t.scaleK = {1.0f, 0.5f, 2.0f, 1.0f, 1.0f};
        t.scaleB = {0.0f, 0.1f, -0.25f, 0.0f, 0.0f};
        const float lo[] = {0.1f, 0.05f, -40.0f, -40.0f, 0.0f, 0.0f, -20.0f, 3.0f};
        const float hi[] = {1.2f, 0.6f, 70.0f, 70.0f, 1000.0f, 400.0f, 50.0f, 3.6f};
        const float preLo[] = {0.15f, 0.08f, -35.0f, -35.0f, 10.0f, 5.0f, -15.0f, 3.1f};
        const float preHi[] = {1.1f, 0.55f, 65.0f, 65.0f, 900.0f, 350.0f, 45.0f, 3.5f};
        for (int i = 0; i < 8; ++i) {
            t.minLimits[size_t(i)] = lo[i];
            t.maxLimits[size_t(i)] = hi[i];
            t.preMin[size_t(i)] = preLo[i];
            t.preMax[size_t(i)] = preHi[i];
        }
    }
    return t;
}

QByteArray BuildTmParamPage(const TmPage& t)
{
    const bool tmas = t.variant == TmVariant::Tmas;
    QByteArray p = PageHead(1) + QByteArray(PageData - RecordsStart, '\0');
    for (int k = 1; k <= 32; ++k)
        p[15 + k] = char(t.settings[size_t(k - 1)]);
    for (int n = 1; n <= 8; ++n) {
        PutFloat(p, 84 + 8 * (n - 1), t.calK[size_t(n - 1)]);
        PutFloat(p, 88 + 8 * (n - 1), t.calB[size_t(n - 1)]);
    }
    // Both variants end at byte 179: eight values from 148 or six from 156.
    for (int n = 1; n <= (tmas ? 8 : 6); ++n)
        PutFloat(p, (tmas ? 148 : 156) + 4 * (n - 1), t.deltas[size_t(n - 1)]);
    if (tmas) {
        for (int n = 1; n <= 5; ++n) {
            PutFloat(p, 180 + 8 * (n - 1), t.scaleK[size_t(n - 1)]);
            PutFloat(p, 184 + 8 * (n - 1), t.scaleB[size_t(n - 1)]);
        }
    }
    // TMAS keeps its pre-thresholds where G has the pairs of sensors 9..14.
    for (int n = 1; n <= (tmas ? 8 : 14); ++n) {
        // The last pair of G ends at byte 331, that of TMAS at 283. Running the TMAS loop to 14
        // would write into the pre-thresholds that start at 284.
        PutFloat(p, 220 + 8 * (n - 1), t.minLimits[size_t(n - 1)]);
        PutFloat(p, 224 + 8 * (n - 1), t.maxLimits[size_t(n - 1)]);
    }
    if (tmas) {
        for (int n = 1; n <= 8; ++n) {
            PutFloat(p, 284 + 8 * (n - 1), t.preMin[size_t(n - 1)]);
            PutFloat(p, 288 + 8 * (n - 1), t.preMax[size_t(n - 1)]);
        }
    }
    for (int i = 0; i < 5; ++i)
        PutText(p, 368 + 4 * i, t.texts[size_t(i)], 4);
    PutLe(p, 392, t.value, 4);
    PutText(p, 396, t.analog, 32);
    PutText(p, 428, t.organisation, 32);
    PutText(p, 460, t.address, 32);
    PutText(p, 492, t.discrete, 32);
    // Written after all the fields so that a test can override any of them. An offset that would
    // not leave four bytes within the data is skipped; the highest that fits is 522.
    for (const auto& [at, v] : t.floats)
        if (at >= 0 && at + 4 <= PageData)
            PutFloat(p, at, v);
    return p;
}

NewCorrImageOptions TmImageOptions(TmVariant v)
{
    NewCorrImageOptions o;
    o.config0 = 0x0070;
    // The sixth character tells the variants apart, here "T" or "G", so a changed text must keep
    // that position.
    o.software = v == TmVariant::Tmas ? "SORN-TMAS v1.04 sim" : "SORN-G-TM v2.05 sim";
    // input code / personal account / meter name, 10 characters each
    o.eic = "56XSTM0007/0000004321/SORN-TM   ";
    o.tm = DefaultTmPage(v);
    return o;
}

NewCorrImage BuildNewCorrImage(const NewCorrImageOptions& o, NewCorrExpectation* expect)
{
    NewCorrImage img;
    img.setPageData(0, Passport(o));

    if (o.tm) {
        img.setPageData(1, BuildTmParamPage(*o.tm));
    } else {
        // Programmable parameters as singles from field 16 (byte 76).
        QByteArray p1 = PageHead(1) + QByteArray(PageData - RecordsStart, '\0');
        const float params[] = {0.68f, 0.02f, 0.01f, 1.0f, 650.0f, 100.0f, 6.0f, 0.6f};
        for (int i = 0; i < int(std::size(params)); ++i)
            PutFloat(p1, 76 + 4 * i, params[i]);
        img.setPageData(1, p1);
    }

    QByteArray p2 = PageHead(2) + QByteArray(PageData - RecordsStart, '\0');
    p2.replace(12, 36, o.eic.leftJustified(36, ' ', true));
    img.setPageData(2, p2);
    img.setPageData(3, PageHead(3) + QByteArray(PageData - RecordsStart, '\0'));

    const int hours = qMax(0, o.days) * 24;
    const int days = qMax(0, o.days);
    // Records are stamped at the end of their hour. With the default three days hour0 is 12 March
    // 09:00, the first record 10:00 that day and the 72nd falls on `until`, 15 March 09:00.
    const QDateTime hour0 = o.until.addSecs(-3600LL * hours);
    quint32 work = 1'000'000, std = 1'100'000;
    for (int i = 0; i < hours; ++i) {
        // The counters only grow, by steps that vary with i so that neighbouring records differ:
        // the first record holds 1,001,500 and 1,101,650.
        work += 1500 + 37 * (i % 7);
        std += 1650 + 41 * (i % 5);
        const QDateTime t = hour0.addSecs(3600LL * (i + 1));
        PutNcVolumeRecord(img, ncarea::Hourly, i, quint16(i + 1), t, work, std);
        // Every 24th hour also closes a day with the same time and counters. For i = 23 that is
        // daily record 0 with number 1.
        if ((i + 1) % 24 == 0)
            PutNcVolumeRecord(img, ncarea::Daily, i / 24, quint16(i / 24 + 1), t, work, std);
    }

    // Page 4: the clock (parameters 0-5); the pointers and newest times of
    // the two rings follow.
    QByteArray p4 = PageHead(4) + QByteArray(PageData - RecordsStart, '\0');
    const QDateTime& c = o.until;
    const int clock[] = {c.time().second(), c.time().minute(), c.time().hour(), c.date().day(), c.date().month(),
                         c.date().year() % 100};
    for (int i = 0; i < 6; ++i)
        p4[12 + i] = char(clock[i]);
    img.setPageData(4, p4);
    // Must follow setPageData(4), which would overwrite the pointers. A pointer names the newest
    // record, not the next free one: 72 hours give 71 if the ring is longer than that. Without
    // records it is left alone, as hours - 1 would be negative.
    if (hours > 0) {
        SetNcWritePointer(img, ncarea::Hourly, quint16((hours - 1) % AreaEntry(ncarea::Hourly).records));
        SetNcNewestTime(img, ncarea::Hourly, DeviceSeconds(o.until));
        SetNcWritePointer(img, ncarea::Daily, quint16((days - 1) % AreaEntry(ncarea::Daily).records));
        SetNcNewestTime(img, ncarea::Daily, DeviceSeconds(hour0.addSecs(3600LL * 24 * days)));
    }

    QByteArray state = PageHead(StatePage) + QByteArray(PageData - RecordsStart, '\0');
    state.replace(12, 8, "STATE OK");
    img.setPageData(StatePage, state);
    img.setPageData(2333, PageHead(2333) + QByteArray(PageData - RecordsStart, '\0'));

    if (expect) {
        expect->hourlyRecords = hours;
        expect->dailyRecords = days;
        expect->lastHour = hours > 0 ? o.until : QDateTime();
        expect->lastDay = days > 0 ? hour0.addSecs(3600LL * 24 * days) : QDateTime();
    }
    return img;
}

QString NewCorrPrbName(const QString& prefix, quint32 serial)
{
    // Serial 4321 becomes 004321; one with more than six digits is kept whole.
    return "pb_" + prefix + QString::number(serial).rightJustified(6, '0') + ".prb";
}

}  // namespace sim
