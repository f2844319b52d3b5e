/*
 * Unpacks an .xlsx file independently of any spreadsheet library. The ZIP members are read into
 * memory and their checksums verified, then the workbook's sheet list is followed through its
 * relationships to each sheet's XML. Cells land in a grid of strings, with shared strings looked
 * up by index. Errors are returned as text in the result, so callers look at the error before the
 * contents.
 */
#include "support/Xlsx.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zlib.h>

namespace {

// Starts at the highest byte, so bytes 34 12 give 0x1234. There is no bounds check here; callers
// make sure that the range lies inside the data.
quint32 le(const QByteArray& b, qsizetype at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

bool inflateRaw(const QByteArray& in, qsizetype outSize, QByteArray& out)
{
    out.resize(outSize);
    z_stream z{};
    // Negative window bits select raw deflate, as ZIP members carry no zlib header or trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The stream must end and fill the announced size exactly; a shorter or longer member is
    // refused.
    return rc == Z_STREAM_END && z.total_out == uLong(outSize);
}

// "AB12" -> column 27 (from 0), row 11 (from 0).
bool cellRef(const QString& ref, int& row, int& col)
{
    // Letters count as base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28, and the final
    // decrement makes it 27.
    col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --col;
    return ok && i > 0 && row >= 0;
}

// Every <t> inside the current element, joined (rich text has several runs);
// the reader is left on the element's end.
QString textOf(QXmlStreamReader& x)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            // readElementText() also consumes the end tag, so the depth changes just for other
            // elements.
            if (x.name() == QLatin1String("t"))
                text += x.readElementText();
            else
                ++depth;
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            out << textOf(x);
    return out;
}

XlsxSheet readSheet(const QString& name, const QByteArray& xml, const QStringList& strings)
{
    XlsxSheet sheet;
    sheet.name = name;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c"))
            continue;
        int row = 0, col = 0;
        // A cell without a usable reference has no place in the grid; it is counted and left out.
        if (!cellRef(x.attributes().value(QLatin1String("r")).toString(), row, col)) {
            ++sheet.nonTextCells;
            continue;
        }
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        QString value;
        if (type == QLatin1String("inlineStr")) {
            value = textOf(x);
        } else {
            QString v;
            bool formula = false;
            // Each child must be read or skipped to its end, or the loop would stop inside it
            // instead of at the end of the cell.
            while (x.readNextStartElement()) {
                formula = formula || x.name() == QLatin1String("f");
                if (x.name() == QLatin1String("v"))
                    v = x.readElementText();
                else
                    x.skipCurrentElement();
            }
            // A formula counts as non-text even when its result is a shared string. An index
            // outside the table gives an empty string.
            if (type == QLatin1String("s") && !formula)
                value = strings.value(v.toInt());
            else {
                ++sheet.nonTextCells;
                value = v;
            }
        }
        // Sheets leave out empty cells, so gaps are filled: a lone C2 makes two rows, the second
        // with three cells.
        while (sheet.rows.size() <= row)
            sheet.rows << QStringList();
        QStringList& cells = sheet.rows[row];
        while (cells.size() <= col)
            cells << QString();
        cells[col] = value;
    }
    return sheet;
}

} // namespace

ZipContents ReadZip(const QByteArray& b)
{
    ZipContents z;
    qsizetype end = -1;
    // The end record has 22 fixed bytes and a comment of up to 65535, so the search runs backwards
    // over that span. Data shorter than 22 bytes skips the loop and ends in the error below.
    for (qsizetype at = b.size() - 22; at >= 0 && at >= b.size() - 22 - 65535; --at)
        if (le(b, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0) {
        z.error = QStringLiteral("no end of central directory");
        return z;
    }
    const quint32 entries = le(b, end + 10, 2);
    qsizetype at = le(b, end + 16, 4);
    for (quint32 e = 0; e < entries; ++e) {
        if (at + 46 > b.size() || le(b, at, 4) != 0x02014b50) {
            z.error = QStringLiteral("bad central directory header");
            // Members already unpacked are dropped, so an error comes with an empty map.
            return {{}, z.error};
        }
        const quint32 method = le(b, at + 10, 2), crc = le(b, at + 16, 4);
        // Sizes come from the central directory, because a local header may hold zeros when the
        // sizes follow the data.
        const quint32 packed = le(b, at + 20, 4), size = le(b, at + 24, 4);
        const quint32 nameLen = le(b, at + 28, 2), extra = le(b, at + 30, 2), comment = le(b, at + 32, 2);
        const qsizetype local = le(b, at + 42, 4);
        const QString name = QString::fromUtf8(b.mid(at + 46, nameLen));
        at += 46 + nameLen + extra + comment;
        if (local + 30 > b.size() || le(b, local, 4) != 0x04034b50) {
            z.error = QStringLiteral("bad local header of ") + name;
            return {{}, z.error};
        }
        // The name and extra lengths are read again from the local header, as its extra field may
        // differ in length from the central one.
        const qsizetype data = local + 30 + le(b, local + 26, 2) + le(b, local + 28, 2);
        const QByteArray raw = b.mid(data, packed);
        QByteArray out;
        // Method 0 is stored and 8 is deflate; anything else is refused.
        if (method == 0)
            out = raw;
        else if (method != 8 || !inflateRaw(raw, size, out)) {
            z.error = QStringLiteral("cannot unpack ") + name;
            return {{}, z.error};
        }
        if (crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != crc) {
            z.error = QStringLiteral("checksum of ") + name;
            return {{}, z.error};
        }
        z.members.insert(name, out);
    }
    return z;
}

QStringList XlsxBook::names() const
{
    QStringList out;
    for (const XlsxSheet& s : sheets)
        out << s.name;
    return out;
}

// The pointer leads into this book's list, so it holds while the book lives and its sheets are
// unchanged. Null when no sheet has the name.
const XlsxSheet* XlsxBook::sheet(const QString& name) const
{
    for (const XlsxSheet& s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

XlsxBook ReadXlsx(const QString& path)
{
    XlsxBook book;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        book.error = QStringLiteral("cannot open ") + path;
        return book;
    }
    const ZipContents zip = ReadZip(file.readAll());
    if (!zip.error.isEmpty()) {
        book.error = zip.error;
        return book;
    }
    const QByteArray workbook = zip.members.value(QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty()) {
        book.error = QStringLiteral("no xl/workbook.xml");
        return book;
    }
    // The workbook names its sheets by relationship id; this table turns an id into the target
    // path.
    QMap<QString, QString> targets;
    QXmlStreamReader rels(zip.members.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship"))
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           rels.attributes().value(QLatin1String("Target")).toString());
    const QStringList strings = sharedStrings(zip.members.value(QStringLiteral("xl/sharedStrings.xml")));
    QXmlStreamReader x(workbook);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("sheet"))
            continue;
        const QString name = x.attributes().value(QLatin1String("name")).toString();
        // Compared by local name, so the namespace prefix does not matter and "sheetId" is not
        // mistaken for it.
        QString id;
        for (const QXmlStreamAttribute& a : x.attributes())
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        QString target = targets.value(id);
        // A leading slash means a path from the package root; otherwise it is relative to xl/.
        // Thus "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        if (target.startsWith(u'/'))
            target.remove(0, 1);
        else
            target.prepend(QStringLiteral("xl/"));
        if (!zip.members.contains(target)) {
            // Sheets read before this one stay in the book beside the error.
            book.error = QStringLiteral("no member for sheet ") + name;
            return book;
        }
        book.sheets << readSheet(name, zip.members.value(target), strings);
    }
    // Malformed workbook XML also ends the loop, so the error is picked up here.
    if (x.hasError())
        book.error = x.errorString();
    return book;
}
