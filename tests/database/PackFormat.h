/*
 * Builds and reads packs in memory, as byte arrays. write() puts header() first and then one
 * record() for each member, its stream made by zlibOf(); read() walks the same layout and hands
 * each stream to unzlib(). Tests also join header() and record() by hand to make damaged packs, so
 * these two check nothing they are given. read() returns a full list or nothing, and no state is
 * kept between calls.
 */
#pragma once
// A second pack writer and reader, written from the file layout alone with
// zlib's one-shot calls, so that the tests do not check the program's codec
// against itself.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <utility>
#include <vector>
#include <zlib.h>

namespace packfmt {

struct Member {
    QString name;   // with "\" between levels
    QByteArray data;
};

inline void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes are there. Starting from the highest, the bytes 04 00 00
// 00 give 4.
inline quint32 get32(const QByteArray& b, qsizetype at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

inline QByteArray zlibOf(const QByteArray& data)
{
    // size goes in as the room available and comes back as the length used, hence the resize after
    // the call.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

inline std::optional<QByteArray> unzlib(const QByteArray& stream)
{
    // The stream does not tell its unpacked size, so the buffer grows fourfold while zlib reports
    // it too small. The last try has 2^30 bytes, which also ends the loop for a stream that keeps
    // giving that error.
    for (uLongf cap = 1024;; cap *= 4) {
        QByteArray out(qsizetype(cap), '\0');
        uLongf size = cap;
        const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()));
        if (rc == Z_OK) {
            out.resize(qsizetype(size));
            return out;
        }
        if (rc != Z_BUF_ERROR || cap > (uLongf(1) << 28))
            return std::nullopt;
    }
}

// A raw member record with any name bytes and any stream.
inline QByteArray record(const QByteArray& name, const QByteArray& stream)
{
    QByteArray b;
    b.append(char(name.size() & 0xFF)).append(char((name.size() >> 8) & 0xFF)).append(name);
    put32(b, quint32(stream.size()));
    return b + stream;
}

inline QByteArray header(quint32 count)
{
    QByteArray b("\x88\x19\x06\x18", 4);
    put32(b, count);
    return b;
}

inline QByteArray write(const std::vector<Member>& members)
{
    QStringEncoder enc("windows-1251");
    QByteArray b = header(quint32(members.size()));
    for (const Member& m : members)
        b += record(enc.encode(m.name), zlibOf(m.data));
    return b;
}

inline std::optional<std::vector<Member>> read(const QByteArray& b)
{
    if (b.size() < 8 || b.left(4) != QByteArray("\x88\x19\x06\x18", 4))
        return std::nullopt;
    QStringDecoder dec("windows-1251");
    std::vector<Member> members;
    qsizetype pos = 8;
    for (quint32 i = 0, n = get32(b, 4); i < n; ++i) {
        if (pos + 2 > b.size())
            return std::nullopt;
        const int len = quint8(b[pos]) | (quint8(b[pos + 1]) << 8);
        pos += 2;
        if (pos + len + 4 > b.size())
            return std::nullopt;
        Member m;
        m.name = dec.decode(b.mid(pos, len));
        pos += len;
        const quint32 size = get32(b, pos);
        pos += 4;
        // Checked before mid(), which would quietly return a shorter stream when the length runs
        // past the end.
        if (pos + qsizetype(size) > b.size())
            return std::nullopt;
        const auto data = unzlib(b.mid(pos, size));
        if (!data)
            return std::nullopt;
        m.data = *data;
        pos += size;
        members.push_back(std::move(m));
    }
    if (pos != b.size())
        return std::nullopt;
    return members;
}

}   // namespace packfmt
