/*
 * Holds the parameter dictionary as a table and builds from it the register map a simulated device
 * starts with. Each register first gets a value by its type, from the tables of singles or whole
 * numbers or a default, together with its access level. Later steps then overwrite chosen entries
 * with calibration points, data taken from the image's pages and texts, and finally set up the
 * passwords. That order matters, since the later steps rely on the entries made from the table for
 * their quantity and type.
 */
#include "sim/lib/NewCorrParams.h"

#include <cstring>
#include <map>

#include "sim/lib/ClassicImage.h"
#include "sim/lib/NewCorrDevice.h"

namespace sim {

using namespace nc;

// Columns are register, quantity, value type and code; code 0 marks a row that has none. Registers
// and codes both repeat, so the order of rows is part of the meaning: searches take the first
// match. Register 1024, for instance, stands first with code 33 and again with code 138.
const std::vector<NcParamRow>& NcParamRows()
{
    static const std::vector<NcParamRow> kRows = {
        {0, 4, 1, 0},        {16, 4, 4, 0},       {32, 18, 5, 46},     {48, 4, 3, 0},       {64, 18, 5, 45},
        {80, 18, 5, 44},     {96, 18, 5, 47},     {112, 4, 2, 0},      {128, 4, 4, 0},      {144, 4, 1, 0},
        {160, 18, 5, 82},    {272, 4, 4, 6},      {288, 4, 1, 7},      {304, 4, 7, 5},      {320, 4, 4, 4},
        {336, 4, 4, 1},      {352, 4, 4, 2},      {368, 4, 4, 3},      {384, 4, 1, 0},      {400, 4, 1, 0},
        {416, 4, 4, 68},     {512, 4, 14, 15},    {528, 4, 4, 10},     {544, 4, 4, 12},     {560, 4, 4, 9},
        {576, 4, 4, 13},     {592, 8, 15, 11},    {608, 8, 15, 62},    {624, 8, 15, 0},     {640, 4, 1, 14},
        {656, 4, 4, 67},     {672, 4, 18, 81},    {688, 4, 1, 0},      {704, 4, 17, 80},    {720, 4, 16, 0},
        {736, 4, 16, 0},     {768, 4, 8, 20},     {784, 4, 1, 21},     {800, 4, 1, 19},     {816, 4, 16, 18},
        {832, 4, 9, 16},     {848, 4, 22, 114},   {864, 4, 6, 22},     {880, 4, 4, 25},     {896, 4, 4, 24},
        {912, 4, 4, 79},     {928, 4, 10, 23},    {944, 4, 11, 26},    {960, 4, 6, 28},     {976, 4, 1, 27},
        {1024, 4, 4, 33},    {1040, 4, 4, 32},    {1056, 4, 4, 35},    {1072, 4, 6, 72},    {1088, 4, 4, 30},
        {1104, 4, 4, 31},    {1120, 4, 4, 34},    {1136, 4, 6, 71},    {1152, 4, 4, 76},    {1168, 4, 4, 77},
        {1184, 4, 4, 78},    {1200, 4, 6, 74},    {1216, 4, 4, 75},    {1232, 4, 6, 73},    {1248, 4, 2, 0},
        {1264, 4, 1, 0},     {1536, 4, 1, 0},     {1552, 4, 4, 43},    {1568, 4, 4, 40},    {1584, 4, 4, 39},
        {1600, 4, 12, 38},   {1616, 4, 13, 70},   {1632, 4, 6, 41},    {1648, 4, 4, 42},    {1664, 4, 1, 0},
        {1680, 4, 4, 0},     {1712, 4, 6, 0},     {1792, 4, 1, 48},    {1808, 4, 1, 49},    {1824, 4, 1, 50},
        {1840, 4, 1, 53},    {1856, 4, 1, 54},    {1872, 4, 1, 0},     {1888, 4, 1, 0},     {2048, 4, 1, 55},
        {2064, 4, 1, 56},    {2080, 4, 1, 57},    {2096, 4, 1, 60},    {2112, 4, 1, 61},    {2128, 4, 1, 0},
        {2304, 4, 4, 83},    {2320, 4, 4, 84},    {2336, 4, 4, 85},    {2352, 4, 4, 86},    {2368, 4, 4, 87},
        {2384, 4, 4, 88},    {2400, 4, 4, 89},    {2416, 4, 4, 90},    {2432, 4, 4, 91},    {2448, 4, 4, 92},
        {2464, 4, 4, 93},    {2480, 4, 4, 94},    {2496, 4, 4, 95},    {2512, 4, 4, 96},    {2528, 4, 4, 97},
        {2544, 4, 4, 98},    {2560, 4, 4, 99},    {2576, 4, 4, 100},   {2592, 4, 4, 101},   {2608, 4, 4, 102},
        {2624, 4, 4, 103},   {2640, 4, 4, 104},   {2656, 4, 4, 105},   {2672, 4, 4, 106},   {2688, 4, 4, 107},
        {2704, 4, 4, 108},   {2720, 4, 4, 109},   {2736, 4, 4, 110},   {2816, 4, 19, 111},  {2832, 6, 19, 112},
        {1296, 4, 20, 113},  {1696, 4, 21, 22},   {1280, 4, 4, 121},   {1296, 4, 4, 122},   {1312, 4, 4, 123},
        {1328, 4, 4, 124},   {1344, 4, 4, 125},   {1360, 4, 4, 126},   {1376, 4, 4, 127},   {1392, 4, 4, 128},
        {1408, 4, 4, 129},   {1424, 4, 4, 130},   {1440, 4, 4, 131},   {1456, 4, 4, 132},   {1472, 4, 4, 133},
        {1488, 4, 4, 134},   {1504, 4, 4, 135},   {1520, 4, 4, 136},   {880, 4, 23, 137},   {1024, 4, 4, 138},
        {1040, 4, 4, 139},   {1056, 4, 4, 140},   {1072, 4, 4, 141},   {1088, 4, 4, 142},   {1104, 4, 4, 143},
        {1120, 4, 4, 144},   {1136, 4, 4, 145},   {2560, 4, 4, 146},   {2576, 4, 4, 147},   {2592, 4, 4, 148},
        {2608, 4, 4, 149},   {2624, 4, 4, 150},   {2640, 4, 4, 151},   {2656, 4, 4, 152},   {2672, 4, 4, 153},
        {2688, 4, 4, 154},   {2704, 4, 4, 155},   {2720, 4, 4, 156},   {2736, 4, 4, 157},   {2752, 4, 4, 158},
        {2768, 4, 4, 159},   {2784, 4, 4, 160},   {2800, 4, 4, 161},
    };
    return kRows;
}

// Returns the first row of the register, so 880 gives code 25 and not 137. The pointer leads into
// a static table and stays valid; an unknown register gives null.
const NcParamRow* NcRowByRegister(quint16 reg)
{
    for (const NcParamRow& r : NcParamRows())
        if (r.reg == reg)
            return &r;
    return nullptr;
}

// Code 22 stands on two rows and gives register 864, the earlier one. Code 0 is no key: it matches
// the first row without a code, register 0.
const NcParamRow* NcRowByCode(int code)
{
    for (const NcParamRow& r : NcParamRows())
        if (r.code == code)
            return &r;
    return nullptr;
}

namespace {

QByteArray Number(quint64 v, int size = 4)
{
    QByteArray b(size, '\0');
    // Low byte first: 12345678 (0xBC614E) becomes 4E 61 BC 00. The limit of 8 keeps the shift
    // within the 64-bit value; in a longer field, such as the 12 bytes of a counter, the rest
    // stays zero. A field shorter than the number loses its high bytes.
    for (int i = 0; i < size && i < 8; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray Single(float f)
{
    quint32 bits = 0;
    // Copies the bit pattern instead of converting the number, so 1.0f goes out as 00 00 80 3F.
    std::memcpy(&bits, &f, 4);
    return Number(bits);
}

// 32 bytes is the value size of a text register, 2 * 18 - 4.
QByteArray Text(const QByteArray& t) { return t.leftJustified(32, ' ', true); }

// Singles of a gas corrector in service; registers not named here read 0.
const std::map<quint16, float>& Singles()
{
    // Looked up only for value types 4 and 20; an entry for a register of another type would have
    // no effect.
    static const std::map<quint16, float> kSingles = {
        {128, 87.5f},    {272, 0.352f},   {320, 0.9976f},  {336, 0.6800f},  {352, 0.2000f},  {368, 0.9000f},
        {416, 8200.0f},  {528, 25.0f},    {544, 2.5f},     {560, 0.25f},    {576, 0.05f},    {656, 10.0f},
        {880, 0.5f},     {896, 0.1f},     {912, 0.01f},    {1024, -40.0f},  {1040, 60.0f},   {1056, 20.0f},
        {1088, 0.8f},    {1104, 6.0f},    {1120, 1.0332f}, {1168, 0.25f},   {1184, 0.01f},   {1216, 1.0f},
        {1552, 1.0332f}, {1568, 20.0f},   {1584, 1.03323f}, {1648, 0.5f},   {1680, 0.25f},
    };
    return kSingles;
}

// Values of the other types where 0 would not be the usual setting.
const std::map<quint16, quint64>& Numbers()
{
    // Looked up for the types that are not singles; a register missing here starts at 0.
    static const std::map<quint16, quint64> kNumbers = {
        {144, 19},       {288, 1},        {304, 1},        {384, 1},        {512, 2},
        {592, 12345678}, {608, 11876543}, {624, 95012345}, {640, 20231234}, {672, 1},
        {704, 1},        {720, 10},       {768, 10},       {784, 1},        {800, 30},
        {864, 1},        {928, 1},        {944, 3},        {1664, 1},       {1632, 1},
        // 31.03.2024 03:00, the next change to summer time
        {1696, 765169200},
    };
    return kNumbers;
}

// Access level a write needs: the serial data and what no code reaches are
// the factory's; the line settings and the counters the administrator's;
// the calibration the verifier's.
int WriteLevelOf(const NcParamRow& row)
{
    // Tested first, so a row without a code is read only whatever its register. The -1 is a mark
    // for the caller and not a level.
    if (row.code == 0 || row.reg == 272)
        return -1;   // read only
    if (row.reg == 944 || row.reg == 960 || row.reg == ncreg::Address || row.reg == 592 || row.reg == 608)
        return 3;
    if ((row.code >= 83 && row.code <= 110) || (row.code >= 121 && row.code <= 136))
        return 4;
    return 1;
}

}  // namespace

std::map<quint16, NcRegister> DefaultNcRegisters(const NewCorrImage& image)
{
    // Each of these is empty when the image has no such page, so the uses below check for that
    // before they index or cut.
    const QByteArray passport = image.page(0);
    const QByteArray page2 = image.page(2);
    const QByteArray page4 = image.page(4);
    // Bytes 12..17 of page 4 are second, minute, hour, day, month and two-digit year, as
    // BuildNewCorrImage writes them; 24 is read as 2024. An unwritten page gives a clock of 0.
    const quint32 clock =
        image.written(4) ? DeviceSeconds(QDateTime(QDate(2000 + quint8(page4[17]), quint8(page4[16]), quint8(page4[15])),
                                                   QTime(quint8(page4[14]), quint8(page4[13])), Qt::UTC))
                         : 0;
    std::map<quint16, NcRegister> m;
    for (const NcParamRow& row : NcParamRows()) {
        // The first row of a register wins, as in NcRowByRegister; a later row with the same
        // number would otherwise change its type, level and value.
        if (m.count(row.reg))
            continue;
        NcRegister r;
        r.quantity = row.quantity;
        r.type = row.type;
        const int level = WriteLevelOf(row);
        // A level of -1 becomes writable = false with write level 0, so code that checks access
        // must look at `writable` and not at the level alone.
        r.writable = level >= 0;
        r.writeLevel = qMax(0, level);
        // The quantity includes the serial's two registers, so 4 gives 4 value bytes, 18 gives 32
        // and 8 gives 12.
        const int size = 2 * row.quantity - 4;
        if (row.type == 4 || row.type == 20) {
            const auto it = Singles().find(row.reg);
            // Slopes 1 and offsets 0; the upper thresholds 10, the lower 0.
            const bool slope = row.code >= 121 && row.code <= 136 && row.code % 2;
            const bool upper = row.code >= 146 && row.code % 2;
            r.value = Single(it != Singles().end() ? it->second : slope ? 1.0f : upper ? 10.0f : 0.0f);
        } else {
            const auto it = Numbers().find(row.reg);
            r.value = Number(it == Numbers().end() ? 0 : it->second, size);
        }
        m[row.reg] = r;
    }
    // Calibration points: flows rising, correction factors 1.
    for (int k = 0; k < 14; ++k) {
        // Fourteen pairs, 32 registers apart: flows at 2304..2720 run from 0.25 to 49 as 0.25 * (k
        // + 1)², with their factors 16 further on. Only the value is replaced; the level from the
        // table stays.
        m[quint16(2304 + 32 * k)].value = Single(0.25f * float((k + 1) * (k + 1)));
        m[quint16(2320 + 32 * k)].value = Single(1.0f);
    }
    m[ncreg::Serial].value = Number(image.serial());
    // The four bytes are copied as they stand, being a little-endian single in the passport
    // already; without a passport the value is 6.
    m[16].value = passport.isEmpty() ? Single(6.0f) : passport.mid(93, 4);
    m[48].value = Number(passport.isEmpty() ? 0 : GetLe(passport, 85, 4));
    m[112].value = Number(passport.isEmpty() ? 0 : GetLe(passport, 81, 4));
    m[ncreg::Name].value = Text("SORN simulated complex");
    m[64].value = Text("Gas distribution (simulated)");
    m[80].value = Text("Line 1");
    m[96].value = Text("");
    // The page holds up to 36 characters and the register 32. Padding is trimmed first and put
    // back by Text(), which cuts a longer code.
    m[160].value = Text(page2.isEmpty() ? QByteArray("56XS0000SIM") : page2.mid(12, 36).trimmed());
    m[ncreg::Clock].value = Number(clock);
    m[ncreg::ValveState].value = Number(0, 8);
    // The five passwords, all the number 0; a change register sets the
    // password of its entry and needs the level that password opens.
    const std::pair<quint16, int> passwords[] = {{ncreg::OperatorA, 1},     {ncreg::OperatorB, 1},
                                                 {ncreg::OperatorC, 1},     {ncreg::Administrator, 3},
                                                 {ncreg::Verifier, 4}};
    for (int i = 0; i < 5; ++i) {
        NcRegister& entry = m[passwords[i].first];
        entry.writable = true;
        // Entering a password must need no level, or a device at level 0 could never be opened;
        // the table's general rule had given these entries level 1.
        entry.writeLevel = 0;
        entry.opensLevel = passwords[i].second;
        // The change registers follow each other 16 apart in the order of the passwords, so i
        // pairs them. They are writable from the table already, and only the level is replaced
        // here.
        NcRegister& change = m[quint16(ncreg::ChangeOperatorA + 16 * i)];
        change.writeLevel = passwords[i].second;
        change.passwordOf = passwords[i].first;
    }
    return m;
}

}  // namespace sim
