#include "sim/lib/NewCorrImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "sim/lib/ClassicImage.h"

namespace sim {

using namespace nc;

NewCorrImage::NewCorrImage() : m_pages(PageCount) {}

QByteArray NewCorrImage::page(int n) const { return written(n) ? m_pages[size_t(n)] : QByteArray(); }

bool NewCorrImage::written(int n) const { return n >= 0 && n < PageCount && !m_pages[size_t(n)].isEmpty(); }

void NewCorrImage::setPage(int n, const QByteArray& page)
{
    if (n >= 0 && n < PageCount)
        m_pages[size_t(n)] = page.leftJustified(PageSize, char(0xFF), true);
}

void NewCorrImage::setPageData(int n, const QByteArray& data)
{
    setPage(n, WithInvertedCrc(data.leftJustified(PageData, char(0xFF), true)));
}

void NewCorrImage::clearPage(int n)
{
    if (n >= 0 && n < PageCount)
        m_pages[size_t(n)].clear();
}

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
    if (refused(n))
        return Refusal(n);
    return written(n) ? page(n) : NoDataPage();
}

QByteArray NewCorrImage::streamBlocks(int first, int count) const
{
    QByteArray out;
    for (int n = first; n < first + count; ++n)
        out += written(n) && !refused(n) ? page(n) : ShortBlock(n);
    return out;
}

quint32 NewCorrImage::serial() const { return written(0) ? GetLe(m_pages[0], 77, 4) : 0; }
quint16 NewCorrImage::config0() const { return written(0) ? quint16(GetLe(m_pages[0], 62, 2)) : 0; }

QByteArray NewCorrImage::prbBytes() const
{
    QByteArray out;
    out.reserve(int(ImageSize));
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
    for (int n = 0; n < PageCount && qint64(n + 1) * PageSize <= bytes.size(); ++n) {
        const QByteArray p = bytes.mid(n * PageSize, PageSize);
        if (p.startsWith("NotInf  ") || p.startsWith("NotAlarm"))
            continue;
        if (EndsWithInvertedCrc(p))
            img.setPage(n, p);
        else if (n == StatePage && EndsWithPlainCrc(p))
            img.setPageData(n, p.left(PageData));
    }
    return img;
}

namespace {

// A page of an archive area: the head, then the records at their slots.
class AreaWriter {
public:
    AreaWriter(NewCorrImage& img, int entry) : m_img(img), m_area(AreaEntry(entry)) {}

    // Record number `index` of the area's ring, `fields` from record byte 2.
    void put(int index, const QByteArray& fields)
    {
        const int slot = index % m_area.records;
        const int n = m_area.firstPage + slot / m_area.perPage;
        QByteArray data = m_img.written(n) ? m_img.page(n).left(PageData) : PageHead(n) + QByteArray(PageData - RecordsStart, '\0');
        QByteArray rec = fields.leftJustified(m_area.recordSize - 2, '\0', true);
        rec.prepend(QByteArray(2, '\0'));
        PutLe(rec, 0, ScannerCrc16(rec.mid(2)), 2);
        const int at = RecordsStart + (slot % m_area.perPage) * m_area.recordSize;
        data.replace(at, m_area.recordSize, rec);
        m_img.setPageData(n, data);
    }

private:
    NewCorrImage& m_img;
    const nc::Area& m_area;
};

// Fields 0-5 of an hourly, daily or monthly record: number, time, and four
// volume counters in thousandths.
QByteArray VolumeRecord(int number, const QDateTime& t, quint32 work, quint32 std)
{
    QByteArray r(24, '\0');
    PutLe(r, 0, quint16(number), 2);
    PutLe(r, 2, DeviceSeconds(t), 4);
    PutLe(r, 6, work, 4);
    PutLe(r, 10, std, 4);
    PutLe(r, 14, work / 10, 4);
    PutLe(r, 18, std / 10, 4);
    return r;
}

QByteArray Passport(const NewCorrImageOptions& o)
{
    QByteArray p = PageHead(0) + QByteArray(PageData - RecordsStart, '\0');
    p.replace(20, 42, o.software.leftJustified(42, '\0', true));
    PutLe(p, 62, o.config0, 2);
    PutLe(p, 64, o.config1, 2);
    PutLe(p, 66, o.config2, 2);
    PutLe(p, 77, o.serial, 4);
    PutLe(p, 81, o.produced.isValid() ? DeviceSeconds(o.produced) : 0, 4);
    PutLe(p, 85, o.complexSerial, 4);
    quint32 bits = 0;
    std::memcpy(&bits, &o.maxPressure, 4);
    PutLe(p, 93, bits, 4);
    return p;
}

}  // namespace

NewCorrImage BuildNewCorrImage(const NewCorrImageOptions& o, NewCorrExpectation* expect)
{
    NewCorrImage img;
    img.setPageData(0, Passport(o));

    // Page 1: programmable parameters as singles from field 16 (byte 76).
    QByteArray p1 = PageHead(1) + QByteArray(PageData - RecordsStart, '\0');
    const float params[] = {0.68f, 0.02f, 0.01f, 1.0f, 650.0f, 100.0f, 6.0f, 0.6f};
    for (int i = 0; i < int(std::size(params)); ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &params[i], 4);
        PutLe(p1, 76 + 4 * i, bits, 4);
    }
    img.setPageData(1, p1);

    QByteArray p2 = PageHead(2) + QByteArray(PageData - RecordsStart, '\0');
    p2.replace(12, 36, o.eic.leftJustified(36, ' ', true));
    img.setPageData(2, p2);
    img.setPageData(3, PageHead(3) + QByteArray(PageData - RecordsStart, '\0'));

    const int hours = qMax(0, o.days) * 24;
    const int days = qMax(0, o.days);
    const QDateTime hour0 = o.until.addSecs(-3600LL * hours);
    AreaWriter hourly(img, 1), daily(img, 2);
    quint32 work = 1'000'000, std = 1'100'000;
    for (int i = 0; i < hours; ++i) {
        work += 1500 + 37 * (i % 7);
        std += 1650 + 41 * (i % 5);
        hourly.put(i, VolumeRecord(i + 1, hour0.addSecs(3600LL * (i + 1)), work, std));
        if ((i + 1) % 24 == 0)
            daily.put(i / 24, VolumeRecord(i / 24 + 1, hour0.addSecs(3600LL * (i + 1)), work, std));
    }

    // Page 4: clock (parameters 0-5), write pointers in records (91-100),
    // newest record times by area entry (102-111).
    QByteArray p4 = PageHead(4) + QByteArray(PageData - RecordsStart, '\0');
    const QDateTime& c = o.until;
    const int clock[] = {c.time().second(), c.time().minute(), c.time().hour(), c.date().day(), c.date().month(),
                         c.date().year() % 100};
    for (int i = 0; i < 6; ++i)
        p4[12 + i] = char(clock[i]);
    PutLe(p4, 364 + 2 * (97 - 91), quint16(hours % AreaEntry(1).records), 2);
    PutLe(p4, 364 + 2 * (91 - 91), quint16(days % AreaEntry(2).records), 2);
    if (hours > 0) {
        PutLe(p4, 388 + 4 * 0, DeviceSeconds(o.until), 4);
        PutLe(p4, 388 + 4 * 1, DeviceSeconds(hour0.addSecs(3600LL * 24 * days)), 4);
    }
    img.setPageData(4, p4);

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
    return "pb_" + prefix + QString::number(serial).rightJustified(6, '0') + ".prb";
}

}  // namespace sim
