// The module's flag and telemetry answers as the window's value column:
// payloads of every length the module may send, from the simulator's own
// builders (written apart from the program's decoder).
#include "link/ModuleDiag.h"

#include "sim/lib/ModuleSim.h"
#include "support/Support.h"

namespace {
// 01.02.2000 10:05 in device minutes.
constexpr quint32 M = 31 * 1440 + 10 * 60 + 5;

QByteArray fullTelemetry()
{
    sim::ModuleTelemetry t;
    t.modemMinutes = M;
    t.setClock = 4;
    t.setUtc = 250;
    t.deviceMinutes = 0;   // an unset clock
    t.signal1 = 17;
    t.vController = 1.5f;
    t.vExternal = -2.25f;
    t.vAccumulator = 4.05f;
    t.temperature = 21.5f;
    t.deviceBattery = 87.25f;
    t.modemBattery = 1234567.0f;
    t.deviceVersion = QByteArray("ZEPT\x01V47", 8);   // control characters are dropped
    t.modemSerial = 4000000000u;
    t.acc = 3;
    t.accSum = 9;
    t.writePermission = 1;
    t.signal2 = 11;
    return sim::ModuleTelemetryPayload(t);
}

const QString U = UnfilledCell;
} // namespace

class ModuleDiag : public SornTest {};

TEST_F(ModuleDiag, TelemetryRowsByPayloadLength)
{
    const QStringList full = {"01.02.2000 10:05", "4", "250", "-\"-", "17", "     1.50", "    -2.25", "     4.05",
                              "    21.50", "    87.25", "1234567.00", "ZEPTV47", "4000000000", U, U, U, "11"};
    const QByteArray p = fullTelemetry();
    struct Case {
        const char* what;
        int bytes;
        bool extended;
        QStringList rows;
    };
    // What the rows showed before the answer; a row the payload does not
    // reach keeps it.
    const auto old = [](int n) { return QStringList(n, QStringLiteral("old")); };
    const QStringList ten = full.mid(0, 10);
    const Case cases[] = {
        {"51 bytes, extended", 51, true, full},
        {"51 bytes: SIM-2 only with the extended flags", 51, false, full.mid(0, 16) << U},
        // Ten fields up to 30 bytes, though the 30th byte starts the eleventh.
        {"30 bytes", 30, true, ten + old(7)},
        // All fields past 30 bytes, each only when the payload holds it whole.
        {"31 bytes", 31, true, ten + old(7)},
        {"33 bytes", 33, true, full.mid(0, 11) + old(6)},
        {"47 bytes", 47, true, full.mid(0, 13) + old(4)},
        {"50 bytes", 50, true, full.mid(0, 16) + old(1)},
        {"5 bytes", 5, true, full.mid(0, 3) + old(14)},
        {"7 bytes: the instrument clock cut", 7, true, full.mid(0, 3) + old(14)},
        {"3 bytes", 3, true, old(17)},
        {"empty", 0, true, old(17)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList values = old(17);
        DecodeTelemetryPayload(p.left(c.bytes), c.extended, values);
        EXPECT_EQ(values, c.rows);
    }
}

TEST_F(ModuleDiag, TelemetryClocksThatAreNoDate)
{
    struct Case {
        quint32 minutes;
        const char* shown;
    };
    for (const Case& c : {Case{0, "-\"-"}, Case{1, "01.01.2000 00:01"}, Case{0xFFFFFF, "24.11.2031 20:15"}}) {
        SCOPED_TRACE(c.minutes);
        sim::ModuleTelemetry t;
        t.modemMinutes = c.minutes;
        t.deviceMinutes = c.minutes;
        QStringList values;
        DecodeTelemetryPayload(sim::ModuleTelemetryPayload(t), true, values);
        ASSERT_EQ(values.size(), 17);
        EXPECT_EQ(values[0], c.shown);
        EXPECT_EQ(values[3], c.shown);
    }
}

TEST_F(ModuleDiag, FlagRowsTakeTheBytesThePayloadHolds)
{
    const QByteArray p = sim::ModuleFlagsPayload(true);   // byte r = r
    const auto numbers = [](int from, int to) {
        QStringList l;
        for (int r = from; r <= to; ++r)
            l << QString::number(r);
        return l;
    };
    struct Case {
        const char* what;
        QByteArray payload;
        int rows;
        QStringList shown;
    };
    const QStringList old18(18, QStringLiteral("x"));
    const Case cases[] = {
        {"3 bytes fill rows 1-3", p.left(3), 18, numbers(1, 3) + QStringList(15, QStringLiteral("x"))},
        {"22 bytes, extended", p.left(22), 22, numbers(1, 22)},
        {"48 bytes, extended", p, 22, numbers(1, 22)},
        {"48 bytes, 18 rows", p, 18, numbers(1, 18)},
        {"old layout, 45 bytes", sim::ModuleFlagsPayload(false), 22, numbers(1, 22)},
        {"255 shows as 255", QByteArray(1, char(0xFF)), 18, QStringList{"255"} + QStringList(17, "x")},
        {"empty", QByteArray(), 18, old18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList values(c.rows, QStringLiteral("x"));
        DecodeFlagPayload(c.payload, values);
        EXPECT_EQ(values, c.shown);
    }
}
