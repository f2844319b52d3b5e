/*
 * Decodes the payloads of two page reads into settings and builds the byte blocks that write them
 * back. Both decoders return nothing for a short payload, so the fixed offsets behind that check
 * stay in range. The port page is read value by value only after its CRC matches.
 */
#include "link/FlowPorts.h"

#include "common/Checksum.h"
#include "common/Win1251.h"
#include "link/CsdGprsTable.h"

namespace {
// 0-based offsets in the page-read payload: page byte k is payload byte k + 2
// counted from 1.
constexpr int pageAt(int pageByte) { return pageByte + 1; }

QString printable(const QByteArray& bytes)
{
    QByteArray kept;
    for (char c : bytes)
        if (std::uint8_t(c) >= 32)
            kept += c;
    return FromCp1251(kept);
}

// The byte after a value must be its bitwise complement: 0x03 is accepted only before 0xFC.
std::optional<int> checked(const QByteArray& page, int pageByte)
{
    const auto v = std::uint8_t(page.at(pageAt(pageByte)));
    const auto c = std::uint8_t(page.at(pageAt(pageByte + 1)));
    if (std::uint8_t(~v) != c)
        return std::nullopt;
    return v;
}

PortSide side(const QByteArray& payload, int speedByte)
{
    PortSide s;
    s.speed = checked(payload, speedByte);
    // An index past the speed list, 8 or more, counts as unknown, so a speed that is present can
    // index the list.
    if (s.speed && *s.speed >= int(ModPortSpeedTexts.size()))
        s.speed.reset();
    if (const auto on = checked(payload, speedByte + 2))
        s.on = *on == 1;
    return s;
}
} // namespace

std::optional<FlowSettings> DecodeFlowPage(const QByteArray& payload)
{
    // pageAt(19) is 20, so 21 bytes are needed: the password takes indexes 9 to 20.
    if (payload.size() < pageAt(19) + 1)
        return std::nullopt;
    FlowSettings s;
    s.address = std::uint8_t(payload.at(pageAt(2)));
    s.code = printable(payload.mid(pageAt(4), FlowCodeWidth));
    s.password = printable(payload.mid(pageAt(8), FlowPasswordWidth));
    return s;
}

std::optional<QByteArray> FlowSettingsBlock(const FlowSettings& s)
{
    // Measured as the module receives them, one byte a character.
    if (ToCp1251(s.code).size() > FlowCodeWidth || ToCp1251(s.password).size() > FlowPasswordWidth)
        return std::nullopt;
    QByteArray block(1, char(s.address));
    block += s.code.isEmpty() ? QByteArray(FlowDefaultCode) : ToCp1251Field(s.code, FlowCodeWidth);
    block += ToCp1251Field(s.password, FlowPasswordWidth);
    return block;
}

std::optional<PortPageValues> DecodePortPage(const QByteArray& payload)
{
    if (payload.size() < 2 + ModPageSize)
        return std::nullopt;
    PortPageValues v;
    // The CRC covers page bytes alone, so the two payload bytes in front are cut off.
    const QByteArray page = payload.mid(2, ModPageSize);
    v.crcOk = AppendCrc16(page.left(ModPageSize - 2)) == page;
    // Both sides stay empty here, which a caller must not read as speed 0.
    if (!v.crcOk)
        return v;
    v.corrector = side(payload, 8);
    v.external = side(payload, 12);
    return v;
}

QByteArray PortSpeedBlock(int corrSpeed, bool corrOn, int extSpeed, bool extOn)
{
    QByteArray block;
    block.append(char(corrSpeed)).append(char(corrOn ? 1 : 0)).append(char(extSpeed)).append(char(extOn ? 1 : 0));
    return AppendCrc16(block);
}
