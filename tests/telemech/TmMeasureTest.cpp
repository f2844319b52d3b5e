// The Modbus frames of a telemechanics unit's reads and commands, and how its
// replies are taken from the line: byte fixtures handed to the receive
// dispatcher as the port delivers them, under each routing flag.

#include "TmFixture.h"
#include "TmModbusPeer.h"

#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "shell/ProgramState.h"
#include "telemech/TmMeasure.h"

#include <QTimer>

namespace {

// Compares each built frame byte for byte, CRC included, with its Modbus RTU form. The current
// values ask for 0x48 = 72 registers and counter 1 for 0x50 = 80, while counters 2 to 6 ask for
// four each. Numbers outside 1 to 6 give an empty frame.
TEST(TmFrames, EachReadAndCommandHasItsOwnFrame)
{
    const struct {
        const char* what;
        QByteArray frame;
        const char* wire;
    } cases[] = {
        {"current values", CurrentValuesFrame(), "01 04 03 00 00 48 F0 78"},
        {"counter 1", CounterRequestFrame(1), "01 04 04 00 00 50 F1 06"},
        {"counter 2", CounterRequestFrame(2), "01 04 04 02 00 04 51 39"},
        {"counter 3", CounterRequestFrame(3), "01 04 04 18 00 04 70 FE"},
        {"counter 4", CounterRequestFrame(4), "01 04 04 1A 00 04 D1 3E"},
        {"counter 5", CounterRequestFrame(5), "01 04 04 48 00 04 70 EF"},
        {"counter 6", CounterRequestFrame(6), "01 04 04 4C 00 04 31 2E"},
        {"no counter 0", CounterRequestFrame(0), ""},
        {"no counter 7", CounterRequestFrame(7), ""},
        {"zero pressure", ZeroPressureFrame(), "01 0F 05 00 00 01 01 01 EF 02"},
        {"erase volumes", EraseVolumesFrame(), "01 0F 03 00 00 20 04 00 00 00 00 D0 78"},
        {"reset state", ResetStateFrame(), "01 0F 04 00 00 20 04 00 00 00 00 F6 48"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame.toHex(' ').toUpper(), QByteArray(c.wire)) << c.what;
}

// The request a reply is meant to answer. Both counter routes raise the same receive flag and
// differ only in TmCounterKind, which matters because their replies differ in length.
enum class Route { Values, Counter1, Counter2, ZeroP, Erase, Ctrl };

// Puts the receive state where a sent request would leave it, so that replies can be handed to the
// dispatcher without a port. The reply timer and receive handlers are put back before the base
// class clears the rest.
class TmReplyTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        St().DispModemCall = true;   // no dispatcher modem on this line
        St().IsNewCor = true;
    }
    void TearDown() override
    {
        NewCorrReplyTimer().stop();
        RxHandler() = RxHandlers{};
        TmTest::TearDown();
    }

    // The state a request of the route leaves behind it.
    static void expect(Route r)
    {
        ProgramState& st = St();
        // Exactly one of these five flags is up after the call, so no route is left over from the
        // row before.
        st.RxToTmArc = r == Route::Values;
        st.RxToTmCur = r == Route::Counter1 || r == Route::Counter2;
        st.RxToTmZeroP = r == Route::ZeroP;
        st.RxToTmErase = r == Route::Erase;
        st.RxToTmCtrl = r == Route::Ctrl;
        st.TmCounterKind = r == Route::Counter1 ? 1 : 2;
        st.TmReplyOk = st.TmCmdDone = st.TmCmdRefused = false;
        // Bytes kept from an earlier row would otherwise run into this row's first chunk.
        st.RxBufNewC.clear();
        st.RxData.clear();
        NcLine().MbAddr = 1;
        // The timer only has to be running: whether it still runs after the chunks tells if the
        // reply was taken. A minute is far longer than a row needs, so it shouldn't run out by
        // itself.
        NewCorrReplyTimer().start(60000);
    }
};

// 36 values of four bytes make 144 bytes, the 72 registers that the current values request asks
// for. The values differ in both their top and bottom bytes (0x01000000, 0x02000001 and so on), so
// a shifted or swapped value shows up in the comparison.
QByteArray valuesPayload()
{
    QByteArray p;
    for (int i = 0; i < 36; ++i)
        p += Le32(0x01000000u * std::uint32_t(i + 1) + std::uint32_t(i));
    return p;
}

QByteArray brokenCrc(QByteArray frame)
{
    // XOR with a nonzero constant always changes the byte, so the CRC can't match by chance, and
    // the length stays that of a whole reply.
    frame[frame.size() - 1] = char(frame.back() ^ 0x5A);
    return frame;
}

// Each row sets up one route, feeds its chunks in order and checks what was taken. Rows with a bad
// chunk before a good one show that the bad bytes don't spoil the reply that follows.
TEST_F(TmReplyTest, ARouteTakesOnlyAWholeValidReplyToItsRequest)
{
    const QByteArray payload = valuesPayload();
    const QByteArray values = ReadReply(payload);
    // 5 + 155 = 160 bytes, the 80 registers of counter 1. Only the first four bytes are expected
    // in RxData, and the 0x11 filler would show if more were kept.
    const QByteArray counters80 = ReadReply(QByteArray::fromHex("7856341200") + QByteArray(155, '\x11'));
    // Four registers, eight bytes; again just the first four are the expected data.
    const QByteArray counter = ReadReply(HexBytes("D2 04 00 00 AA BB CC DD"));
    // A reply to a coil write repeats the address, function, start and coil count, but not the
    // written values.
    const QByteArray echoZero = Sealed(HexBytes("01 0F 05 00 00 01"));
    const QByteArray echoErase = Sealed(HexBytes("01 0F 03 00 00 20"));
    // An exception sets the top bit of the function code: 0F comes back as 8F, and the read's 04
    // as 84 below.
    const QByteArray refused = HexBytes("01 8F 01 85 F0");
    const QByteArray readException = HexBytes("01 84 02 C2 C1");
    // The full current values reply is 3 + 144 + 2 = 149 bytes, so 148 must wait and 150 must not
    // pass.
    const struct {
        const char* what;
        Route route;
        QList<QByteArray> chunks;
        bool taken;
        bool refused;
        QByteArray data;   // RxData when taken (reads)
    } cases[] = {
        {"current values whole", Route::Values, {values}, true, false, payload},
        {"current values in pieces", Route::Values, {values.left(1), values.mid(1, 100), values.mid(101)}, true, false, payload},
        {"148 bytes wait", Route::Values, {values.left(148)}, false, false, {}},
        {"a broken CRC, then the reply", Route::Values, {brokenCrc(values), values}, true, false, payload},
        {"another address, then the reply", Route::Values, {ReadReply(payload, 2), values}, true, false, payload},
        {"garbage, then the reply", Route::Values, {HexBytes("FF 00 55"), values}, true, false, payload},
        {"a byte stuck to the reply", Route::Values, {values + '\0'}, false, false, {}},
        {"another function", Route::Values, {Sealed(HexBytes("01 03 90") + payload)}, false, false, {}},
        {"an exception to the read", Route::Values, {readException}, false, false, {}},
        {"the 80-register counter whole", Route::Counter1, {counters80}, true, false, HexBytes("78 56 34 12")},
        {"a four-register reply to the 80-register read", Route::Counter1, {counter}, false, false, {}},
        {"a counter", Route::Counter2, {counter}, true, false, HexBytes("D2 04 00 00")},
        {"a counter in two pieces", Route::Counter2, {counter.left(7), counter.mid(7)}, true, false, HexBytes("D2 04 00 00")},
        {"an exception to the counter read", Route::Counter2, {readException}, false, false, {}},
        {"a counter with a broken CRC", Route::Counter2, {brokenCrc(counter)}, false, false, {}},
        {"zero-pressure echo", Route::ZeroP, {echoZero}, true, false, {}},
        {"erase echo", Route::Erase, {echoErase}, true, false, {}},
        {"reset echo in pieces", Route::Ctrl, {echoErase.left(3), echoErase.mid(3)}, true, false, {}},
        {"coil exception", Route::Ctrl, {refused}, true, true, {}},
        {"coil exception to the zero command", Route::ZeroP, {refused}, true, true, {}},
        {"coil echo with a broken CRC", Route::Erase, {brokenCrc(echoErase)}, false, false, {}},
        {"coil echo of another address", Route::ZeroP, {Sealed(HexBytes("02 0F 05 00 00 01"))}, false, false, {}},
        {"coil echo after a broken one", Route::ZeroP, {brokenCrc(echoZero), echoZero}, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect(c.route);
        for (const QByteArray& chunk : c.chunks)
            ReceiveDispatch(chunk);
        // Commands report through TmCmdDone and reads through TmReplyOk; the flag of the other
        // kind must stay down.
        const bool coil = c.route == Route::ZeroP || c.route == Route::Erase || c.route == Route::Ctrl;
        EXPECT_EQ(coil ? St().TmCmdDone : St().TmReplyOk, c.taken);
        EXPECT_FALSE(coil ? St().TmReplyOk : St().TmCmdDone);
        // A refused command is both done and refused, since the unit did answer. An exception to a
        // read sets neither flag and leaves the timer running.
        EXPECT_EQ(St().TmCmdRefused, c.refused);
        // A taken reply ends the line's repeats; bytes still coming leave them on.
        EXPECT_EQ(NewCorrReplyTimer().isActive(), !c.taken);
        if (c.taken && !coil) {
            EXPECT_EQ(St().RxData.toHex(' '), c.data.toHex(' '));
        }
    }
}

} // namespace
