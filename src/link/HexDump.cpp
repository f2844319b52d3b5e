/*
 * Finds the password bytes in a raw frame and turns frames into text with those bytes masked. The
 * positions are worked out once, from the whole frame, and travel with the bytes through slicing,
 * so the hexadecimal and character forms hide the same places. A frame that matches neither
 * password layout is shown in full.
 */
#include "link/HexDump.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "link/DebugRSTexts.h"
#include "shell/Language.h"
#include "shell/TextTables.h"

#include <algorithm>

namespace {
std::uint8_t at(const QByteArray& f, qsizetype i) { return static_cast<std::uint8_t>(f.at(i)); }

// Classic password parameters: entries 48..54 (0xB0..0xB6) and changes 55..61 (0xB8..0xBE).
bool isClassicPasswordCode(std::uint8_t code)
{
    return code >= 0xB0 && code <= 0xBE && code != 0xB7;
}

// Newer correctors: password entries and "set all passwords" from 1792, the
// password changes and "passwords ABCD" from 2048, 16 registers apart.
bool isPasswordRegister(int reg)
{
    const auto inRun = [reg](int first, int last) {
        return reg >= first && reg <= last && (reg - first) % 16 == 0;
    };
    // Each run holds six registers: 1792, 1808, 1824 and so on up to 1872.
    return inRun(1792, 1872) || inRun(2048, 2128);
}

// [kind | address*2][code][n][corrector number, 2][value ...][check]
qsizetype classicSecretStart(const QByteArray& f)
{
    // The mask 0xE1 ignores address bits 1 to 4: 0x80 and 0x9E pass, 0x81 and 0xA0 do not.
    if (f.size() < 6 || (at(f, 0) & 0xE1) != 0x80 || !isClassicPasswordCode(at(f, 1)))
        return -1;
    // n counts the corrector number and the value: n = 6 means 10 bytes, of which 5 to 9 are
    // hidden.
    return f.size() == 4 + at(f, 2) ? 5 : -1;
}

// [address][16][register, 2][quantity, 2][count][serial, 4][value ...][CRC, 2]
qsizetype modbusSecretStart(const QByteArray& f)
{
    if (f.size() < 13 || at(f, 1) != 0x10 || !isPasswordRegister(at(f, 2) << 8 | at(f, 3)))
        return -1;
    // With count 8 the frame has 17 bytes: 7 of header, 4 of serial, 4 of value and 2 of CRC,
    // hidden from 11.
    return f.size() == 9 + at(f, 6) ? 11 : -1;
}
} // namespace

std::vector<bool> SecretBytes(const QByteArray& frame)
{
    qsizetype from = classicSecretStart(frame);
    if (from < 0)
        from = modbusSecretStart(frame);
    if (from < 0)
        return {};
    std::vector<bool> hidden(std::size_t(frame.size()), false);
    std::fill(hidden.begin() + from, hidden.end(), true);
    return hidden;
}

DumpBytes::DumpBytes(const QByteArray& frame) : bytes(frame), hidden(SecretBytes(frame)) {}

DumpBytes DumpBytes::mid(qsizetype pos, qsizetype len) const
{
    const QByteArray part = bytes.mid(pos, len);
    // The flags are copied, not searched for again, because a slice no longer parses as a frame.
    std::vector<bool> h;
    if (!hidden.empty())
        for (qsizetype i = 0; i < part.size(); ++i)
            h.push_back(isHidden(pos + i));
    return {part, std::move(h)};
}

QByteArray DumpBytes::shown() const
{
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isHidden(i))
            out[i] = '*';
    return out;
}

QString HexBytesText(const DumpBytes& b)
{
    if (b.hidden.empty())
        return BytesToHexDump(b.bytes);
    QString out;
    for (qsizetype i = 0; i < b.size(); ++i)
        out += b.isHidden(i) ? QStringLiteral("** ") : BytesToHexDump(b.bytes.mid(i, 1));
    return out;
}

QString ByteCountCaption() { return Tx(MonitorTexts, MonitorRow::ByteCount); }

QString ByteCountHead(qsizetype length)
{
    return ByteCountCaption() + QString::number(length) + QStringLiteral(" :: ");
}

QString CountHexLine(const DumpBytes& b) { return ByteCountHead(b.size()) + HexBytesText(b); }

QStringList FormattedHexLines(const DumpBytes& b, int width, bool withChars)
{
    // A width of 0 would never advance pos and the loop would not end.
    width = std::max(width, 1);
    QStringList lines;
    for (qsizetype pos = 0; pos < b.size(); pos += width) {
        const DumpBytes part = b.mid(pos, width);
        QString line = HexBytesText(part);
        if (withChars)
            line = PadRight(u' ', line, width * 3) + QStringLiteral("||") +
                   KeepPrintableChars(FromCp1251(part.shown()));
        lines << line;
    }
    return lines;
}

// Masking comes before stripping, so a hidden control byte still appears as a star.
QString CharLineText(const DumpBytes& b) { return FromCp1251(StripLineCtrlBytes(b.shown())); }

QString TimeStampText() { return NowTime().toString(QStringLiteral("HH:mm:ss.zzz")); }
