// Replies of the controller handed to the receive dispatcher as the port
// delivers them, under the engine's routing: what is taken, what is ignored,
// and what the controller view shows afterwards.

#include "ControllerFixture.h"

#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "newcorr/ParamExchange.h"
#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/MbEngine.h"
#include "telemech/MbItems.h"

#include <QList>
#include <QTimer>
#include <limits>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// No port and no step window take part: a test puts the state of a pending request in place, feeds
// bytes to the dispatcher and reads the flags and the view straight after. Replies are handled
// inside the call, except for the message of a refusal, which a timer shows later.
class MbReplies : public ControllerTest {
protected:
    // The state a request of the item leaves behind it.
    static void expectRead(int item, int sensor = 0)
    {
        ProgramState& st = St();
        st.RxToModbusCtrl = true;
        st.ModbusCtrlMode = MbMode::Read;
        st.MbReadItem = std::uint8_t(item);
        st.MbSensorIndex = std::uint8_t(sensor);
        st.MbReplyOk = false;
        // Bytes collected from an earlier case would otherwise run together with the next reply
        // and spoil its length.
        st.RxBuf.clear();
        NcLine().MbAddr = 1;
        // The reply is checked against the function of the item's own definition. The item must
        // have one, since the pointer is used without a test.
        NcLine().MbFunc = ReadItemDef(item)->function;
        SetMbStatus(MbSt::None);
    }
    static void expectWrite()
    {
        ProgramState& st = St();
        st.RxToModbusCtrl = true;
        st.ModbusCtrlMode = MbMode::Write;
        st.MbReplyOk = false;
        // Only a write can be refused, so this flag is cleared here and not in expectRead.
        st.MbRefused = false;
        st.RxBuf.clear();
        NcLine().MbAddr = 1;
        NcLine().MbFunc = 0x10;
    }
    static void deliver(const QList<QByteArray>& chunks)
    {
        // One dispatcher call per chunk, as when the port hands over a reply in pieces.
        for (const QByteArray& c : chunks)
            ReceiveDispatch(c);
    }
};

QByteArray versionData(const char* text)
{
    QByteArray d(text);
    // The version reply carries 21 registers, 42 bytes. The zero padding brings a short text to
    // the one length that is accepted, 47 bytes with header and CRC.
    d.resize(42, '\0');
    return d;
}

QByteArray brokenCrc(QByteArray frame)
{
    // XOR with a non-zero value is sure to change the byte, whatever the CRC was. The frame must
    // not be empty.
    frame[frame.size() - 1] = char(frame.back() ^ 0x5A);
    return frame;
}

TEST_F(MbReplies, AReadTakesOnlyAWholeValidReplyOfItsExactLength)
{
    const QByteArray version = ReadReply(4, versionData("SornLA v2.1\x01"));
    const QByteArray serial = HoldingReply(Le32(4512));
    // One byte too many, CRC over all of it made good again.
    const QByteArray longer = WithCrc(version.left(version.size() - 2) + '\0');
    const struct {
        const char* what;
        int item;
        // Ignored input leaves MbReplyOk false and the request pending. That holds for an
        // exception to a read too: unlike one to a write, it is not taken as an answer. Three
        // stray bytes ahead of a good reply make 16 bytes instead of 13, and the reply is not
        // searched for inside them.
        QList<QByteArray> chunks;
        bool taken;
    } cases[] = {
        {"version whole", 1, {version}, true},
        {"version in pieces", 1, {version.left(3), version.mid(3, 30), version.mid(33)}, true},
        {"48 bytes with a good CRC", 1, {longer}, false},
        {"46 bytes", 1, {version.left(46)}, false},
        {"another address", 2, {HoldingReply(Le32(4512), 2)}, false},
        {"a broken CRC", 2, {brokenCrc(serial)}, false},
        {"an exception to the read", 2, {Hex("01 83 02 C0 F1")}, false},
        {"another function", 2, {ReadReply(4, Hex("00 00 00 00") + Le32(4512))}, false},
        {"garbage before the reply", 2, {Hex("55 55 55"), serial}, false},
        {"serial whole", 2, {serial}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetControllerView();
        expectRead(c.item);
        deliver(c.chunks);
        EXPECT_EQ(St().MbReplyOk, c.taken);
    }
    // Each case starts with a reset view, so this sees the last one. The case with the whole
    // serial number has to stay at the end of the table.
    EXPECT_EQ(YmcView().eSerNum, QStringLiteral("4512"));
}

TEST_F(MbReplies, ATakenReadShowsItsValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Position p of the pool is shown in column p + 1, so the 32 bytes fill columns 1 to 32. The
    // value 200 would come out negative if the byte were read as signed.
    QByteArray pool(32, '\0');
    pool[0] = 7;
    pool[3] = char(200);
    QByteArray states(24, '\0');
    // Byte 1 belongs to column 2 and is shown as two hex digits, 82, not as 130.
    states[1] = char(0x82);
    QByteArray sensor;
    // Eight singles are the 32 data bytes of a sensor reply. NaN and infinity stand among them
    // because the view must show a number: the NaN volume reads as 0.
    for (float f : {1.5f, -20.25f, 0.123456f, nan, 1000.0f, inf, 3.0f, 0.0f})
        sensor += LeSingle(f);
    const ControllerView& v = YmcView();
    const struct {
        const char* what;
        int item, sensorIndex;
        QByteArray reply;
        // Called after the reply is delivered, so it sees the new contents of the view. Some cases
        // join several fields with a bar to check them in one string.
        std::function<QString()> shown;
        const char* expected;
    } cases[] = {
        {"version, control bytes dropped", 1, 0, ReadReply(4, versionData("SornLA\x01 v2\x1F")), [&] { return v.eVersPO; }, "SornLA v2"},
        {"serial", 2, 0, HoldingReply(Le32(0xFFFFFFFF)), [&] { return v.eSerNum; }, "4294967295"},
        {"pool position 0", 3, 0, HoldingReply(pool), [&] { return v.sgCurParam[1][1]; }, "7"},
        {"pool position 3", 3, 0, HoldingReply(pool), [&] { return v.sgCurParam[4][1]; }, "200"},
        {"pool position 31", 3, 0, HoldingReply(pool), [&] { return v.sgCurParam[32][1]; }, "0"},
        {"state of sensor 1", 4, 0, ReadReply(4, states), [&] { return v.sgCurParam[2][2]; }, "82"},
        {"state of the adapter column", 4, 0, ReadReply(4, states), [&] { return v.sgCurParam[25][2]; }, "00"},
        {"state past the adapter", 4, 0, ReadReply(4, states), [&] { return v.sgCurParam[26][2]; }, ""},
        {"date", 5, 0, HoldingReply(Le32(0x32B281A8)), [&] { return v.meDate + u' ' + v.meTime; }, "14.12.2026 10:30"},
        {"switch on", 6, 0, HoldingReply(Le32(2)), [&] { return v.cbWinterSummer; }, "ВКЛ."},
        {"switch off", 6, 0, HoldingReply(Le32(0)), [&] { return v.cbWinterSummer; }, "ВЫКЛ."},
        {"record interval", 7, 0, HoldingReply(Le32(3)), [&] { return v.seOperUexx; }, "3"},
        {"poll interval on battery", 10, 0, HoldingReply(Le32(6)), [&] { return v.seTmEbat; }, "6"},
        {"speed", 11, 0, HoldingReply(Le32(9)), [&] { return v.cbSpeed; }, "19200"},
        {"speed past the table", 11, 0, HoldingReply(Le32(16)), [&] { return v.cbSpeed; }, "115200"},
        {"controller voltage", 12, 0, ReadReply(4, LeSingle(3.6f) + LeSingle(nan) + LeSingle(inf) + LeSingle(99.5f) + QByteArray(8, '\x55')),
         [&] { return v.leUcontr + u'|' + v.leTcontr + u'|' + v.leUexx + u'|' + v.Ubat; }, "3.6|0|0|99.5"},
        {"time correction 0xFF", 13, 0, HoldingReply(Hex("FF 00 00 00")), [&] { return v.seCorTime; }, "-1"},
        {"time correction 9", 13, 0, HoldingReply(Hex("09 00 00 00")), [&] { return v.seCorTime; }, "9"},
        {"alarm words", 14, 0, ReadReply(4, Le32(0xA1B2C3D4) + Le32(1) + Le32(2) + Le32(0x10) + QByteArray(8, '\x55')),
         [&] { return v.leCurSost + u'|' + v.leOldSost; }, "A1B2C3D4|00000010"},
        {"archive indexes", 15, 0, ReadReply(4, Hex("10 00 FF 3F 00 00 7F 00")),
         [&] { return v.sgArc[1][1] + u'|' + v.sgArc[1][2] + u'|' + v.sgArc[1][4]; }, "16|16383|127"},
        {"archive stamps", 16, 0, ReadReply(4, Le32(0x32B281A8) + Le32(0) + Le32(0) + Le32(60)),
         [&] { return v.sgArc[2][1] + u'|' + v.sgArc[2][4]; }, "14.12.2026 10:30:00|01.01.2000 00:01:00"},
        {"sensor 5 level", 17, 5, ReadReply(4, sensor), [&] { return v.sgCurParam[6][3]; }, "1.5"},
        {"sensor 5 temperature", 17, 5, ReadReply(4, sensor), [&] { return v.sgCurParam[6][4]; }, "-20.25"},
        {"sensor 5 density, four decimals", 17, 5, ReadReply(4, sensor), [&] { return v.sgCurParam[6][5]; }, "0.1235"},
        {"sensor 5 NaN volume", 17, 5, ReadReply(4, sensor), [&] { return v.sgCurParam[6][6]; }, "0"},
        {"sensor 5 mass", 17, 5, ReadReply(4, sensor), [&] { return v.sgCurParam[6][7]; }, "1000"},
        {"sensor 5 gas", 17, 5, ReadReply(4, sensor), [&] { return v.sgCurParam[6][10]; }, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetControllerView();
        // Comes after the reset and before the delivery: it tells the dispatcher which item the
        // bytes answer and, for item 17, which sensor's column to fill.
        expectRead(c.item, c.sensorIndex);
        deliver({c.reply});
        EXPECT_TRUE(St().MbReplyOk);
        EXPECT_EQ(c.shown(), U(c.expected));
    }
}

TEST_F(MbReplies, TheVersionDecidesTheStatus)
{
    const struct {
        // The comparison minds the case: "sornla" counts as a foreign device, and so does an empty
        // version. The error is worded in the current language.
        const char* version;
        int language;
        const char* status;
    } cases[] = {
        {"SornLA 1.0", 2, "---"},
        {"SornLB 1.0", 2, "Ошибка версии устройства"},
        {"sornla 1.0", 3, "Device version error"},
        {"", 1, "Помилка версії пристрою"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        St().LanguageIndex = std::uint8_t(c.language);
        expectRead(1);
        deliver({ReadReply(4, versionData(c.version))});
        // A wrong version is still a reply that was taken. It changes the status text, not the
        // outcome of the exchange.
        EXPECT_TRUE(St().MbReplyOk);
        EXPECT_EQ(YmcView().lErr, U(c.status));
    }
}

TEST_F(MbReplies, AWriteIsTakenAcknowledgedOrRefused)
{
    const struct {
        const char* what;
        QList<QByteArray> chunks;
        bool taken, refused;
        // The code is kept as received, the position is that of its entry among the known codes:
        // 0x21 is 33 but has position 18.
        int code, position;
    } cases[] = {
        {"acknowledged", {WithCrc(Hex("01 10 02 00 00 04"))}, true, false, 0, 0},
        {"acknowledged in pieces", {Hex("01 10 02"), WithCrc(Hex("01 10 02 00 00 04")).mid(3)}, true, false, 0, 0},
        {"refused, code 2", {Hex("01 90 02 CD C1")}, true, true, 2, 2},
        {"refused, code 0x21", {WithCrc(Hex("01 90 21"))}, true, true, 0x21, 18},
        {"refused with a broken CRC", {brokenCrc(Hex("01 90 02 CD C1"))}, false, false, 0, 0},
        {"another address", {WithCrc(Hex("02 10 02 00 00 04"))}, false, false, 0, 0},
        {"four bytes", {Hex("01 90 02 CD")}, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroes both numbers, so that the cases expecting 0 do not see those of the refusals
        // before them.
        ParamExch() = {};
        expectWrite();
        deliver(c.chunks);
        // A refusal starts the timer that shows its message. Stopped here, it cannot open a box in
        // the middle of a later case.
        MbErrorTimer().stop();
        EXPECT_EQ(St().MbReplyOk, c.taken);
        EXPECT_EQ(St().MbRefused, c.refused);
        EXPECT_EQ(ParamExch().MbExcCode, c.code);
        EXPECT_EQ(ParamExch().ModbusErrCode, c.position);
    }
}

TEST_F(MbReplies, ARefusalIsShownALittleLater)
{
    const struct {
        QByteArray reply;
        // A known code is shown with its text, an unknown one such as 0x33 as the bare number.
        const char* message;
    } cases[] = {
        {Hex("01 90 02 CD C1"), "Err: 02-Адрес данных, указанный в запросе, не доступен."},
        {Hex("01 90 33 0C 15"), "Err: 0x33"},
    };
    for (const auto& c : cases) {
        msgs.boxes.clear();
        expectWrite();
        deliver({c.reply});
        // Nothing may be shown from inside the dispatcher. The box needs the event loop, which
        // runs in the wait below.
        EXPECT_TRUE(msgs.boxes.empty());
        ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }, 2000));
        EXPECT_EQ(msgs.texts(), QStringList{U(c.message)});
    }
}

} // namespace
