// Programming a classic corrector from a saved parameter set: the steps each
// line of correctors leaves out, the values built from the window's fields,
// and the whole write against the simulator.
#include "ParamEditSimFixture.h"

#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/PrPar.h"
#include "classic/PrParForm.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/Win1251.h"

namespace {

// These tests call the step functions directly and look at the bytes each step would send, with no
// corrector attached. The constructor resets the shared PrPar() state, because flags and texts set
// by one test would otherwise steer the next.
class ParamSetSteps : public ClassicTest {
protected:
    ParamSetSteps() { ResetPrParState(); }
    // Sets all four flags on each call, so a flag from the previous case cannot remain. All false
    // stands for the plain line.
    static void line(bool t, bool l102, bool l101, bool l201)
    {
        PrParState& p = PrPar();
        p.ModelT = t;
        p.Model102 = l102;
        p.Model101 = l101;
        p.Model201 = l201;
    }
    static std::vector<int> skipped()
    {
        std::vector<int> out;
        // PrParLastStep is itself a step, so the loop includes it. The answer depends on the flags
        // last set by line().
        for (int step = 0; step <= PrParLastStep; ++step)
            if (PrParStepSkipped(step))
                out.push_back(step);
        return out;
    }
};

TEST_F(ParamSetSteps, EachLineLeavesOutItsSteps)
{
    struct Case {
        const char* name;
        bool t, l102, l101, l201;
        std::vector<int> skipped;
    };
    // One row for each line of correctors. The lists are in rising order because skipped()
    // collects them that way and the vectors are compared whole.
    const Case cases[] = {
        {"plain", false, false, false, false, {29, 30, 31, 36}},
        {"T", true, false, false, false, {11, 29, 32, 33, 34}},
        {"1.02", false, true, false, false, {21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 36}},
        {"1.01", false, false, true, false, {12, 23, 24, 25, 26, 27, 28, 29, 30, 31, 35}},
        {"2.01", false, false, false, true, {11, 12, 23, 24, 25, 26, 27, 28, 29, 32, 33, 34, 35}},
    };
    for (const Case& c : cases) {
        line(c.t, c.l102, c.l101, c.l201);
        EXPECT_EQ(skipped(), c.skipped) << c.name;
    }
    // This flag is separate from PrPar().Model102. With that one alone step 36 is left out, as the
    // table above shows; with both set it is written.
    St().Model102Mode = true;
    line(false, true, false, false);
    EXPECT_FALSE(PrParStepSkipped(36)) << "the 1.02 layout writes the total standard volume";
    // A step number is a place in the writing order, not a parameter number: step 29 writes
    // parameter 65 and step 37 parameter 16.
    EXPECT_EQ(PrParStepParam(29), 65);
    EXPECT_EQ(PrParStepParam(37), 16);
}

TEST_F(ParamSetSteps, ASkippedStepSaysSoAndSendsNothing)
{
    line(false, true, false, false);
    PrPar().PrParStep = 21;
    // The result is false for a skipped step and for a failed one alike. PrPar().failed tells them
    // apart: it stays false here, so the sequence may go on.
    EXPECT_FALSE(WriteParamSetStep());
    EXPECT_EQ(PrPar().progressText, "==ПРОПУСК ПАР.== №21");
    EXPECT_FALSE(PrPar().failed);
}

TEST_F(ParamSetSteps, MeterReadingIsWrittenInPulses)
{
    CorrWin().setText("ComboBox9", "0.1");
    PrPar().meterText = "5000";
    // The reading is multiplied by the pulse factor in ComboBox9: 5000 times 0.1 gives 500 pulses.
    EXPECT_EQ(PrParStepValue(35), UInt32ToBytes(500));
    CorrWin().setText("ComboBox9", "100");
    PrPar().meterText = "1234.56";
    // A floating-point product such as 1234.56 times 100 may land just under the whole number, and
    // cutting off the fraction would then give 123455.
    EXPECT_EQ(PrParStepValue(35), UInt32ToBytes(123456)) << "not one pulse less";
    PrPar().vsumStdText = "12.5";
    // The total standard volume uses the same factor, still 100 here: 12.5 becomes 1250.
    EXPECT_EQ(PrParStepValue(36), UInt32ToBytes(1250));
}

TEST_F(ParamSetSteps, ACountPastThirtyTwoBitsStopsTheWriteWithTheLimitMessage)
{
    setLanguage(2);
    line(true, false, false, false);   // the T line writes all three
    CorrWin().setText("StaticText1", "004321");
    // With factor 10 the limit falls between two neighbouring inputs: 429496729.6 gives
    // 4294967296, one too many, while 429496729.5 gives 4294967295, the largest count that fits.
    CorrWin().setText("ComboBox9", "10");
    struct Case {
        int step;
        const char* text;
        const char* message;
    };
    // "-0.01" gives -0.1, which would round to zero, yet it must be refused as too small: the sign
    // counts before any rounding.
    const Case cases[] = {
        {35, "500000000", "Переменная  больше допуска!!! 0..4294967295"},
        {35, "-5", "Переменная  меньше допуска!!! 0..4294967295"},
        {35, "-0.01", "Переменная  меньше допуска!!! 0..4294967295"},
        {36, "429496729.6", "Переменная  больше допуска!!! 0..4294967295"},
        {12, "-1", "Переменная  меньше допуска!!! 0..4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        msgs.boxes.clear();
        PrPar().failed = false;
        // The same text goes into each source a row may use, so the step number alone decides
        // which one is read.
        PrPar().meterText = PrPar().vsumStdText = c.text;
        CorrWin().setText("LabeledEdit10", c.text);
        PrPar().PrParStep = c.step;
        // Emptied first, so that a request left from the previous row cannot be taken for one sent
        // by this step.
        St().LastRequest.clear();
        EXPECT_FALSE(WriteParamSetStep());
        EXPECT_TRUE(PrPar().failed);
        EXPECT_TRUE(St().LastRequest.isEmpty());
        EXPECT_EQ(msgs.texts(), QStringList{c.message});
    }
    PrPar().vsumStdText = "429496729.5";
    // The upper limit itself is allowed, so the range check must not refuse equality.
    EXPECT_EQ(PrParStepValue(36), UInt32ToBytes(4294967295u));
}

TEST_F(ParamSetSteps, ClockIsWrittenAsDeviceMinutesOfATwoDigitYear)
{
    PrPar().dateText = "15.03.26";
    PrPar().timeText = "10:30";
    // The two-digit year is read as 20xx: "15.03.26" must give the same minutes as 15.03.2026.
    EXPECT_EQ(PrParStepValue(37), DateTimeToDevMinutes("15.03.2026", "10:30"));
    EXPECT_EQ(PrParStepCaption(37), "Дата время");

    PrPar().dateText = "31.02.26";
    // 31 February has the right form but is no date, so the step has no value to send.
    EXPECT_FALSE(PrParStepValue(37));
    setLanguage(2);
    PrPar().dateText = "01.01.35";
    EXPECT_FALSE(PrParStepValue(37)) << "past the device's last date";
    // The message repeats the date and time as typed, with the two-digit year. The time is still
    // the 10:30 set above.
    EXPECT_EQ(msgs.texts().last(), "ОШИБКА ФОРМАТА ДАТЫ : 01.01.35 10:30");
}

TEST_F(ParamSetSteps, ValuesComeFromTheFieldsByTheirKind)
{
    CorrView& v = CorrWin();
    v.setText("LabeledEdit1", "0.6865");
    v.setText("MaskEdit3", "10:00");
    v.setText("LabeledEdit17", "-1");
    v.setText("LabeledEdit29", "ABC");
    v.setText("StaticText1", "004321");
    EXPECT_EQ(PrParStepValue(0), SingleToBytes(0.6865f));
    // Of "10:00" just the hour is sent: 10 is 0x0A in the lowest of four bytes.
    EXPECT_EQ(PrParStepValue(6), QByteArray::fromHex("0a000000"));
    // A negative whole number of this kind fills one byte and is not sign-extended: -1 is ff
    // followed by three zero bytes.
    EXPECT_EQ(PrParStepValue(7), QByteArray::fromHex("ff000000"));
    // Text is filled up with spaces to 32 bytes: three letters and 29 spaces.
    EXPECT_EQ(PrParStepValue(19), QByteArray("ABC") + QByteArray(29, ' '));
    v.setText("LabeledEdit13", "10.5");
    EXPECT_FALSE(PrParStepValue(5)) << "a display time is a whole number";
}

TEST_F(ParamSetSteps, PressuresOfTheTLineGoInKgfPerCm2)
{
    CorrView& v = CorrWin();
    // LabeledEdit30 holds a bare number, and the checked radio button gives its unit. The step
    // converts it before building the single-precision value.
    v.setText("LabeledEdit30", "0.1");
    v.setChecked("RadioButton3", true);   // MPa
    EXPECT_EQ(PrParStepValue(30), SingleToBytes(float(0.1 * KgfPerMPa)));
    // The old unit is unchecked by hand, so that exactly one of the two buttons marks the unit for
    // the next value.
    v.setChecked("RadioButton3", false);
    v.setChecked("RadioButton2", true);   // cm of water
    v.setText("LabeledEdit30", "250");
    // A column of 1000 cm of water presses with 1 kgf/cm2, so 250 cm give 0.25.
    EXPECT_EQ(PrParStepValue(30), SingleToBytes(0.25f));
    v.setText("LabeledEdit19", "750");
    v.setChecked("RadioButton5", true);   // mm of mercury
    // LabeledEdit19 has its own unit button. One millimetre of mercury counts as 0.0013595
    // kgf/cm2, so 750 mm come to about 1.0196.
    EXPECT_EQ(PrParStepValue(31), SingleToBytes(float(750 * 0.0013595)));
}

TEST_F(ParamSetSteps, AFieldWithoutItsValueStopsTheWrite)
{
    setLanguage(2);
    CorrView& v = CorrWin();
    // A valid six-digit number is set first, so the failure that follows comes from the density
    // field and not from the corrector's number.
    v.setText("StaticText1", "004321");
    v.setText("LabeledEdit1", "X");
    PrPar().PrParStep = 0;
    EXPECT_FALSE(WriteParamSetStep());
    EXPECT_TRUE(PrPar().failed);
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка значения переменной : Плотность (кг/м.куб)"});

    v.setText("ComboBox1", "no such method");
    // A choice that is not in the method list yields no value at all, rather than falling back to
    // some entry of the list.
    EXPECT_FALSE(PrParStepValue(3));
    v.setText("LabeledEdit1", "0.7");
    // The density is valid again, so the seven-digit corrector number alone stops the step, with
    // its own message.
    v.setText("StaticText1", "1234567");
    PrPar().failed = false;
    EXPECT_FALSE(WriteParamSetStep());
    EXPECT_TRUE(PrPar().failed);
    EXPECT_EQ(msgs.texts().last(), "Ошибка номера корректра !!!");
    CorrWin().setText("ComboBox9", "");
    PrPar().meterText = "5000";
    EXPECT_FALSE(PrParStepValue(35)) << "no pulse factor, no count";
}

// The write against the simulator: parameters read into the window first,
// then "ЗАПИСЬ ПРОГРАММИРУЕМЫХ ПАРАМЕТРОВ" opens the window.
class ParamSetWrite : public ParamEditSimTest {
protected:
    void SetUp() override
    {
        ParamEditSimTest::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone. Without this check
        // the code below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // Installed before the parameters are read. Each launched name is recorded, and
        // "ShowPrPar" really opens the window over the corrector window, as the tests below need.
        CorrHook().launch = [this](const QString& name, const QVariant&) {
            launched << name;
            if (name == "ShowPrPar")
                ShowPrPar(window.get());
        };
        readParams();
    }

    // The codes of the writes from request `from` on (the password writes left out).
    std::vector<int> writeCodes(std::size_t from) const
    {
        std::vector<int> codes;
        for (std::size_t i = from; i < requests.size(); ++i) {
            const QByteArray& r = requests[i];
            // A write has 100 in the top three bits of its first byte and bit 0 clear; the code is
            // the second byte. Codes 0xB0 to 0xBE are passwords and are left out, so 0xC0 is
            // counted and 0xB3 is not.
            if ((std::uint8_t(r[0]) & 0xE1) == 0x80 && (std::uint8_t(r[1]) < 0xB0 || std::uint8_t(r[1]) > 0xBE))
                codes.push_back(std::uint8_t(r[1]));
        }
        return codes;
    }

    // Runs the window: password, the test's own preparation, then "Запись".
    void runWindow(const std::function<void(TfPrPar&)>& beforeWrite, const std::function<void(TfPrPar&)>& after)
    {
        onOpen = [=, this](QDialog& d) {
            auto* w = qobject_cast<TfPrPar*>(&d);
            if (!w)
                return;
            // The running clock timer shows that the window has finished opening; before that the
            // password is not typed.
            ASSERT_TRUE(WaitUntil([w] { return w->tClock->isActive(); }));
            w->LabeledEdit_Parol->setText("0000");
            click(w->Button_Parol);
            EXPECT_FALSE(w->Button_Parol->isEnabled());
            // The write button is released when the corrector has accepted the password, so this
            // also waits for that exchange to end.
            ASSERT_TRUE(WaitUntil([w] { return w->Button_Wr->isEnabled(); }));
            EXPECT_EQ(Cls().AccessLevel, 3);
            if (beforeWrite)
                beforeWrite(*w);
            EXPECT_EQ(opened.count("WrRd_SpP"), 1) << "the password went as a one-parameter write";
            w->Timer_WrPar->setInterval(40);   // the steps quicker than a user needs them
            // Taken after the preparation, which may itself talk to the corrector, and just before
            // the click. writeCodes(writesFrom) then sees the programming sequence alone.
            writesFrom = requests.size();
            click(w->Button_Wr);
            // Runs while the dialog is still open. A callback given here either waits until the
            // window closes by itself or presses Button_Cancel.
            after(*w);
        };
        pick("N_WrProgParam");
    }

    std::size_t writesFrom = 0;
};

class OneOhTwoWrite : public ParamSetWrite {
protected:
    // The model is chosen in the constructor because SetUp() runs afterwards and already reads the
    // parameters from the simulated corrector.
    OneOhTwoWrite()
    {
        modelLetter = 'W';
        pulseFactorCode = 3;   // "0.1"
    }
};

TEST_F(OneOhTwoWrite, TheSetIsWrittenStepByStepWithTheClockLast)
{
    // The program's own time is held in 2025, so a device date in 2026 can come from nothing but
    // the date field.
    FixedClock clock("01.02.2025 12:00:00");
    QStringList progress;
    runWindow(
        [this](TfPrPar& w) {
            EXPECT_EQ(w.LabeledEdit_Meter->text(), CorrWin().text("LabeledEdit7"));
            w.LabeledEdit_Meter->setText("5000");
            w.MaskEdit_Date->setText("15.03.26");
            openDeviceAccess(6);   // the verifier, for what only the verifier may change
        },
        [&](TfPrPar& w) {
            // The steps run one per acknowledgement; the window closes after the last.
            WaitUntil(
                [&] {
                    // Polled again and again while the steps run. A caption is kept when it
                    // differs from the last one, so the list shows the order of steps without
                    // repeats, and the closed window ends the wait.
                    if (!w.isVisible())
                        return true;
                    if (progress.isEmpty() || progress.last() != w.Label_NameParam->text())
                        progress << w.Label_NameParam->text();
                    return false;
                },
                30000);
        });
    EXPECT_EQ(launched.last(), "ShowPrPar");
    ASSERT_TRUE(msgs.texts().contains("ПАРАМЕТРЫ ЗАПИСАНЫ!!!")) << msgs.texts().join('\n').toStdString();
    EXPECT_EQ(msgs.boxes.back().icon, MsgIcon::Information);
    const std::vector<int> codes = writeCodes(writesFrom);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 0x82) << "density first";
    EXPECT_EQ(codes.back(), 0x94) << "the clock last";
    // Codes that belong to steps this line leaves out; each must be absent from the whole
    // sequence.
    for (int skippedCode : {0xA3, 0xA4, 0x88, 0x89, 0x8B, 0x8C, 0xFA, 0x8A, 0x85, 0xA5})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), skippedCode), 0) << std::hex << skippedCode;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0xC0), 1) << "the K-300 size of the 1.02 line";
    EXPECT_EQ(device().image().word(97), 500u) << "5000 m3 at 0.1 pulses per m3";
    EXPECT_EQ(device().clock().date(), QDate(2026, 3, 15));
    EXPECT_TRUE(progress.contains("==ПРОПУСК ПАР.== №21")) << progress.join('\n').toStdString();
    // A finished sequence gives the access back and stops directing received data to the closed
    // window.
    EXPECT_EQ(Cls().AccessLevel, 0);
    EXPECT_FALSE(St().RxToPrPar);
    EXPECT_TRUE(opened.contains("fVersRS"));
}

using OtherLineWrite = ParamSetWrite;

TEST_F(OtherLineWrite, ASetOfAnotherLineWritesNothing)
{
    bool stillOpen = false;
    runWindow([](TfPrPar&) { St().Model102 = true; },   // as a 1.02 corrector's saved set would leave it
              [&](TfPrPar& w) {
                  // Noted before Button_Cancel closes the window, and checked after the dialog has
                  // returned.
                  stillOpen = w.isVisible();
                  click(w.Button_Cancel);
              });
    EXPECT_TRUE(msgs.texts().contains("Несовпали типы корректоров!!!!"));
    EXPECT_TRUE(writeCodes(writesFrom).empty());
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(St().RxToPrPar);
}

TEST_F(OtherLineWrite, ARefusedWriteStopsTheSequenceAndTheWindowStays)
{
    QString shown;
    // Without a preparation the access stays at level 3, which is what makes the corrector refuse
    // step 4.
    runWindow(nullptr, [&](TfPrPar& w) {
        // Without the verifier the corrector refuses the compressibility factor (step 4).
        ASSERT_TRUE(WaitUntil([&] { return writeCodes(writesFrom).size() >= 5 && !ReplyTimer().isActive(); }, 15000));
        // The steps are set 40 ms apart, so 300 ms would let several more go out if the refusal
        // did not stop the sequence.
        QTest::qWait(300);
        shown = w.Label_NameParam->text();
        EXPECT_TRUE(w.isVisible());
        click(w.Button_Cancel);
    });
    const std::vector<int> codes = writeCodes(writesFrom);
    // Steps 0 to 4 make five writes, so 0x81 is the refused one. Code 0x92 must not follow it.
    EXPECT_EQ(codes.back(), 0x81);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x92), 0) << "nothing after the refused step";
    EXPECT_TRUE(shown.startsWith("Ксжим = ")) << shown.toStdString();
    EXPECT_FALSE(msgs.texts().contains("ПАРАМЕТРЫ ЗАПИСАНЫ!!!"));
}

} // namespace

TEST(PrParSetting, ConfiguratorPasswordComesFromTheInstallationSetting)
{
    // The first call creates the setting file with the default. The second must return the new
    // text, so the file is read on each call and the value is not kept from before.
    ProgramFolder folder;
    EXPECT_EQ(ConfiguratorPasswordDefault(), QStringLiteral("2958"));
    EXPECT_EQ(folder.read(QString::fromLatin1(ConfiguratorPasswordFileRel)), QByteArray("2958\r\n"));
    folder.write(QString::fromLatin1(ConfiguratorPasswordFileRel), "4711\r\n");
    EXPECT_EQ(ConfiguratorPasswordDefault(), QStringLiteral("4711"));
}
