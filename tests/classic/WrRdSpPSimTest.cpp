// One parameter written and read back through the corrector window's fields,
// against the classic simulator: the frames on the wire, the one-command
// dialog, the read-back and the refusals.
#include "ParamEditSimFixture.h"

#include <QLabel>

namespace {

using OneParamOnTheLine = ParamEditSimTest;

// The write request the simulator took for a command (the read-back shares it).
QByteArray writeOf(const std::vector<QByteArray>& requests, std::uint8_t command)
{
    // The top bit of the first byte marks a write, and the second byte is the command. The
    // read-back has the same command without that bit. The size test guards the indexing, the
    // first match is returned, and an empty array means that no write was sent.
    for (const QByteArray& r : requests)
        if (r.size() > 2 && (std::uint8_t(r[0]) & 0x80) && std::uint8_t(r[1]) == command)
            return r;
    return {};
}

TEST_F(OneParamOnTheLine, MeterReadingGoesInPulsesAndComesBackPerPulseFactor)
{
    // The factor must be in memory before readParams(), since the program learns it from the
    // parameters it reads.
    device().image().setByte(2, 1, 1);   // pulse factor 10
    readParams();
    ASSERT_EQ(CorrWin().text("ComboBox9"), "10");
    // Access has two sides: this opens the level in the simulated corrector, and
    // SetParamEditability unlocks the fields in the program. With the second alone the corrector
    // refuses the write, as AWriteTheCorrectorRefusesLocksTheFields shows.
    openDeviceAccess(5);
    SetParamEditability(3);
    QString dialogLabel;
    onOpen = [&](QDialog& d) {
        if (auto* w = qobject_cast<TWrRd_SpP*>(&d)) {
            // The label is still empty when the dialog opens, so its text is awaited before it is
            // copied.
            WaitUntil([w] { return !w->Label1->text().isEmpty(); });
            dialogLabel = w->Label1->text();
        }
    };

    typeAndEnter("LabeledEdit7", "123");
    EXPECT_EQ(msgs.texts().value(0), "Показания счетчика (м.куб) \"123\" Записать?");
    EXPECT_TRUE(opened.contains("WrRd_SpP"));
    EXPECT_EQ(dialogLabel, "Запись - Показания счетчика (м.куб) - 123");
    ASSERT_TRUE(WaitUntil([&] { return requestsLike(0x00, 0x8D, 6) == 1; })) << "read back after the write";
    // The read-back request on the wire is not enough; the fields are compared only after its
    // reply has been handled.
    ASSERT_TRUE(WaitUntil([] { return !St().ParTableRead; }));

    // Both numbers go low byte first: e110 is 0x10E1 = 4321, the corrector's number, and ce040000
    // is 0x4CE = 1230, that is 123 cubic metres times 10 pulses. The read-back divides again and
    // shows 123.00.
    EXPECT_EQ(writeOf(requests, 0x8D), sim::BuildWriteRequest(1, 0x8D, QByteArray::fromHex("e110ce040000")));
    EXPECT_EQ(device().image().word(97), 1230u);
    EXPECT_EQ(CorrWin().text("LabeledEdit7"), "123.00");
    // The stored text and the widget on screen are separate, so both are checked.
    EXPECT_EQ(qobject_cast<QLineEdit*>(field("LabeledEdit7"))->text(), "123.00");
    EXPECT_EQ(msgs.texts().size(), 1);
}

TEST_F(OneParamOnTheLine, EnterpriseTextGoesAsThirtyEightBytes)
{
    readParams();
    openDeviceAccess(5);
    SetParamEditability(3);
    typeAndEnter("LabeledEdit29", "ABC");
    ASSERT_TRUE(WaitUntil([&] { return requestsLike(0x00, 0xFB, 64) == 1 && !St().ParTableRead; }));

    // 0x82 carries the write bit, 0xFB is the command and 0x26 = 38 is the length of what follows:
    // 2 bytes of corrector number, a 4-byte marker and 32 characters. "ABC" is filled up with 29
    // blanks.
    QByteArray want = QByteArray::fromHex("82fb26") + QByteArray::fromHex("e110") + QByteArray::fromHex("00000080") +
                      "ABC" + QByteArray(29, ' ');
    // The check covers the whole frame before it, so it is appended last.
    want.append(char(sim::LineCheck(want)));
    EXPECT_EQ(writeOf(requests, 0xFB).toHex(' '), want.toHex(' '));
    EXPECT_EQ(device().image().text(113), QByteArray("ABC") + QByteArray(29, ' '));
    EXPECT_EQ(CorrWin().text("LabeledEdit29"), "ABC");
}

TEST_F(OneParamOnTheLine, TheSimulatorTakesATextOnlyWithItsMarker)
{
    openDeviceAccess(5);
    const QByteArray chars = QByteArray("XYZ").leftJustified(32, ' ');
    // The frames go straight to the simulated device, without the program. The same text is taken
    // with status 0 when the marker is right and answered with 0x08 when the marker is zero.
    for (const auto& [marker, status] : {std::pair{"00000080", 0x00}, std::pair{"00000000", 0x08}}) {
        sim::RequestSplitter line;
        const auto parsed =
            line.feed(sim::BuildWriteRequest(1, 0xFC, QByteArray::fromHex("e110") + QByteArray::fromHex(marker) + chars))
                .requests;
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(std::uint8_t(device().answer(parsed.front()).at(0)), status) << marker;
    }
    EXPECT_EQ(device().image().text(121), chars);
}

TEST_F(OneParamOnTheLine, ALockedFieldIsReadBackAndAnotherCorrectorResetsTheWindow)
{
    readParams();
    ASSERT_EQ(CorrWin().text("StaticText1"), "004321");
    ASSERT_TRUE(qobject_cast<QLineEdit*>(field("LabeledEdit1"))->isReadOnly());
    // Word 99 holds the corrector's number. It is changed after the parameters were read, so the
    // window still shows 004321 when the next reply brings 5555.
    device().image().setWord(99, 5555);   // another corrector at the same address
    // Enter on a read-only field asks no question and only reads the value back. That reply shows
    // the changed number, so the window drops all it had read.
    QTest::keyClick(field("LabeledEdit1"), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }));
    EXPECT_EQ(msgs.texts(), QStringList{"Не совпал номер корректора!!!"});
    EXPECT_EQ(requestsLike(0x00, 0x82, 6), 1);
    EXPECT_EQ(writesOf(0x82), 0) << "a locked field is never written";
    EXPECT_FALSE(ParamsAreRead());
    EXPECT_EQ(CorrWin().text("StaticText1"), "X");
}

TEST_F(OneParamOnTheLine, AWriteTheCorrectorRefusesLocksTheFields)
{
    readParams();
    SetParamEditability(3);   // the program thinks so; the corrector has no level open
    typeAndEnter("LabeledEdit5", "0.5");
    // The first message is the write question, the second the refusal.
    ASSERT_TRUE(WaitUntil([&] { return !msgs.boxes.empty() && msgs.texts().size() == 2; }));
    EXPECT_EQ(msgs.texts().value(1), "ЗАПИСЬ НЕВОЗМОЖНА, НЕТ ДОПУСКА");
    // The refusal also takes back the level the program had assumed, so further fields cannot be
    // edited until access is opened again.
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(field("LabeledEdit5"))->isReadOnly());
    EXPECT_EQ(writesOf(0x8B), 1);
}

TEST_F(OneParamOnTheLine, F10StopsTheDialogOfACorrectorThatKeepsSilent)
{
    readParams();
    openDeviceAccess(5);
    SetParamEditability(3);
    LinkCfg().SpinEdit4 = QStringLiteral("0");   // the reply is awaited without limit
    ReplyTimer().setInterval(0);
    // Silence begins only now, because reading the parameters above needed answers.
    simulator().addFault({sim::Fault::Silent, -1, -1, {}});
    onOpen = [&](QDialog& d) {
        if (auto* w = qobject_cast<TWrRd_SpP*>(&d)) {
            // F10 is sent once the label is filled, since the stop question repeats its text.
            WaitUntil([w] { return !w->Label1->text().isEmpty(); });
            QTest::keyClick(w, Qt::Key_F10);
        }
    };
    typeAndEnter("LabeledEdit9", "10");
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.texts().value(1), "Запись - Qtrs (м.куб/час) - 10 остановить?");
    EXPECT_TRUE(St().UserStop);
    EXPECT_TRUE(St().StepError);
}

TEST_F(OneParamOnTheLine, TheShownTotalEnergyWrittenBackLeavesTheCounterAsItWas)
{
    // Thousandths of a Gcal in the corrector; the window shows GJ.
    for (const quint32 counter : {1000000u, 1234567u, 7u, 999999999u}) {
        SCOPED_TRACE(counter);
        // Flag 0x10 makes the window show GJ while the counter stays in thousandths of a Gcal.
        device().image().setByte(6, 1, 0x10);
        device().image().setWord(104, counter);
        readParams();
        ASSERT_TRUE(St().EnergyFromFile);
        // A counter of 1000000 is 1000 Gcal, shown as 4186.8 GJ. Converting back must round to the
        // nearest unit: 7 is 0.0293076 GJ, and a shown 0.0293 gives 6.998, which cutting would
        // turn into 6.
        const QString shown = CorrWin().text("LabeledEdit_EsAl");
        openDeviceAccess(5);
        SetParamEditability(3);
        msgs.boxes.clear();
        typeAndEnter("LabeledEdit_EsAl", shown);
        ASSERT_TRUE(WaitUntil([&] { return writesOf(0xF2) == 1 && !St().ParTableRead; }));
        EXPECT_EQ(device().image().word(104), counter) << shown.toStdString();
        // A fresh read shows that the text is stable as well as the counter, so repeated writing
        // cannot make the total drift.
        readParams();
        EXPECT_EQ(CorrWin().text("LabeledEdit_EsAl"), shown);
        EXPECT_EQ(msgs.texts().size(), 1) << msgs.texts().join('\n').toStdString();
    }
    device().image().setByte(6, 1, 0);
    readParams();
    ASSERT_FALSE(St().EnergyFromFile);
    openDeviceAccess(5);
    SetParamEditability(3);
    typeAndEnter("LabeledEdit_EsAl", "4186.8");
    ASSERT_TRUE(WaitUntil([&] { return writesOf(0xF2) == 1 && !St().ParTableRead; }));
    // 4186.8 * 1000 = 4186800. Had the GJ conversion stayed on from the loop above, the same text
    // would have given 1000000.
    EXPECT_EQ(device().image().word(104), 4186800u) << "in Gcal the typed value is the counter's unit";
}

TEST_F(OneParamOnTheLine, ALongCountOutsideThirtyTwoBitsIsRefusedBeforeAnythingIsSent)
{
    device().image().setByte(2, 1, 1);   // pulse factor 10
    readParams();
    openDeviceAccess(5);
    SetParamEditability(3);
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    // The limits apply to the count sent, not to the typed number. With factor 10, -5 becomes -50
    // and 500000000 becomes 5000000000. Energy is multiplied by 1000, so 4294967.296 gives
    // 4294967296 and -0.001 gives -1, each one step outside the range.
    const Case cases[] = {
        {"LabeledEdit7", "-5", "Переменная  меньше допуска!!! 0..4294967295"},
        {"LabeledEdit7", "500000000", "Переменная  больше допуска!!! 0..4294967295"},
        {"LabeledEdit_EsAl", "4294967.296", "Переменная  больше допуска!!! 0..4294967295"},
        {"LabeledEdit_EsAl", "-0.001", "Переменная  меньше допуска!!! 0..4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        msgs.boxes.clear();
        typeAndEnter(c.field, c.typed);
        // Message 0 is the write question, so the range is checked after the user has agreed and
        // before the dialog opens.
        EXPECT_EQ(msgs.texts().value(1), c.message) << msgs.texts().join('\n').toStdString();
        EXPECT_EQ(msgs.texts().size(), 2);
    }
    // Gives a wrongly queued write time to reach the simulator, so that the zero counts below mean
    // something.
    QTest::qWait(50);
    EXPECT_EQ(writesOf(0x8D), 0);
    EXPECT_EQ(writesOf(0xF2), 0);
    EXPECT_FALSE(opened.contains("WrRd_SpP"));
}

} // namespace
