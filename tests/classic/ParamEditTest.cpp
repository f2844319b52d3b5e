// The Enter routine of the parameter fields, the notebook key, the live
// colours, the date defaults and the pressure display units, over the
// corrector window's fields.
#include "ParamEditFixture.h"

#include "classic/ClassicState.h"
#include "common/NumConv.h"
#include "shell/StateTables.h"

namespace {

// Message that Enter must give as long as no parameters have been read.
const QString kReadFirst = QStringLiteral("Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\"");

TEST_F(ParamEditTest, F5TurnsTheNotebookRoundAndDoesNothingWithTheLinkOff)
{
    std::vector<int> pages;
    // Ten presses pass the end once: page 8 is followed by 0, so the notebook has nine pages and
    // the run ends on 1.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(press("LabeledEdit1", VkF5), VkF5);
        pages.push_back(*CorrWin().field(ParamNotebook).itemIndex);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));

    LinkCfg().CheckBox_EraseCOM = true;
    press("ComboBox9", VkF5);
    readParams();
    press("LabeledEdit1");
    // Page 1 is where the ten presses left it; the F5 pressed with the link off did not move it
    // on.
    EXPECT_EQ(*CorrWin().field(ParamNotebook).itemIndex, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << "with the link off nothing happens at all";
    EXPECT_FALSE(HandleParamPageKey(VkEnter));
}

TEST_F(ParamEditTest, EnterBeforeAnyReadAsksForTheParametersEvenOnALockedField)
{
    // Neither press may reach the lock check or send a request: without parameters read, the
    // message comes first.
    type("LabeledEdit4", "1.0");   // locked at every level
    press("LabeledEdit4");
    type("LabeledEdit1", "0.7");
    press("LabeledEdit1", VkOther);   // only Enter acts
    // One message for two presses: the key other than Enter added none.
    ASSERT_EQ(msgs.texts(), QStringList{kReadFirst});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ParamEditTest, DashOrEmptyIsADialError)
{
    readParams();
    // Blanks alone count as empty, yet the message quotes the text exactly as typed.
    for (const QString& text : {QString("-"), QString(), QString("  ")}) {
        msgs.boxes.clear();
        type("LabeledEdit13", text);
        press("LabeledEdit13");
        ASSERT_EQ(msgs.texts().size(), 1);
        EXPECT_EQ(msgs.texts()[0], "Ошибка набора - Время индикации \"" + text + "\"");
    }
    // No round of the loop clears the frame kept as sent last, so this one look covers the three
    // texts.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ParamEditTest, ALockedFieldIsReadBackWithoutAsking)
{
    readParams();
    // Guards the setup: if the field were open after reading, Enter would ask instead of reading
    // back.
    ASSERT_NE(ParamLockFlag(1, 0), 0);
    type("LabeledEdit1", "0.7");
    press("LabeledEdit1");
    EXPECT_TRUE(msgs.boxes.empty());
    // Enter on a locked field drops the typed value and requests the parameter from the corrector
    // again.
    EXPECT_EQ(sent(), readFrame(0x82));
    EXPECT_EQ(St().ParIndex, 1);
    EXPECT_EQ(St().ReadItem, 25);
    EXPECT_TRUE(St().ParTableClose);
    // The flag separates reading back from writing; the next test sees it true after a confirmed
    // write.
    EXPECT_FALSE(ParCmd().ParWrite);

    // The texts are read with their 64 bytes.
    type("LabeledEdit29", "ABC");
    press("LabeledEdit29");
    // The count differs from the helper's default of 6, which the numeric field above uses.
    EXPECT_EQ(sent(), readFrame(0xFB, 64));
}

TEST_F(ParamEditTest, AnOpenFieldAsksAndWritesOnlyOnYes)
{
    readParams();
    SetParamEditability(1);
    type("LabeledEdit13", "12");
    // The same text is entered twice, first declined and then confirmed, so the answer is the sole
    // difference between the two presses.
    msgs.answer = MsgResult::No;
    press("LabeledEdit13");
    ASSERT_EQ(msgs.texts(), QStringList{"Время индикации \"12\" Записать?"});
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(CorrWin().text("LabeledEdit13"), "12") << "declining leaves the field as typed";

    msgs.answer = MsgResult::Yes;
    press("LabeledEdit13");
    // The data starts with the corrector number, low byte first: 4321 is 0x10E1, hence e1 10. The
    // value 12 follows as 0c 00 00 00.
    EXPECT_EQ(sent(), writeFrame(0x92, number4321() + QByteArray::fromHex("0c000000")));
    EXPECT_TRUE(ParCmd().ParWrite);
    EXPECT_EQ(ParCmd().ParValueText, "Время индикации");
}

TEST_F(ParamEditTest, AddressIsCountedFromZeroOnAClassicCorrectorOnly)
{
    readParams();
    SetParamEditability(2);
    type("SpinEdit2", "1");
    press("SpinEdit2");
    // The window counts addresses from 1 and the classic corrector from 0, so a typed 1 is both
    // confirmed and sent as 0.
    EXPECT_EQ(msgs.texts().value(0), "Адрес в системе \"0\" Записать?");
    EXPECT_EQ(sent(), writeFrame(0x9B, number4321() + QByteArray::fromHex("00000000")));

    msgs.boxes.clear();
    St().IsNewCor = true;
    // The field still holds "1"; with the newer model flag it goes out unshifted, as text with the
    // code 27, through the hook and not as a classic frame.
    press("SpinEdit2");
    EXPECT_EQ(msgs.texts().value(0), "Адрес в системе \"1\" Записать?");
    ASSERT_EQ(newerWrites.size(), 1u);
    EXPECT_EQ(newerWrites[0], (std::pair<int, QString>{27, "1"}));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ParamEditTest, NewerCorrectorReadsALockedFieldByItsCode)
{
    readParams();
    // No access level is opened here, so the field is locked and Enter becomes a read request to
    // the newer corrector's hook.
    St().IsNewCor = true;
    type("LabeledEdit2", "1.5");
    press("LabeledEdit2");
    EXPECT_EQ(newerReads, std::vector<int>{2});
    EXPECT_TRUE(newerWrites.empty());
}

TEST_F(ParamEditTest, HeatOfCombustionGoesOnPerThousandAndIsConfirmedAsTyped)
{
    readParams();
    SetParamEditability(1);
    // 38.5 is divided by 1000 before it is sent, as the single 0.0385. The question still shows
    // the typed scale, with four decimals, so the user confirms the number they entered.
    type("LabeledEdit_HvGc", "38.5");
    press("LabeledEdit_HvGc");
    EXPECT_EQ(msgs.texts(), QStringList{"Теплота сгорания \"38.5000\" Записать?"});
    EXPECT_EQ(ParCmd().ParWriteText, "0.0385");
    EXPECT_EQ(sent(), writeFrame(0xF1, number4321() + SingleToBytes(0.0385f)));

    // A text that is no number is refused, never sent as 0.
    msgs.boxes.clear();
    // A leading digit is not enough: "3x" must not be taken as 3 either.
    type("LabeledEdit_HvGc", "3x");
    press("LabeledEdit_HvGc");
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка набора - Теплота сгорания \"3x\""});
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ParamEditTest, LongNamesAreRefusedAtEveryKey)
{
    readParams();
    SetParamEditability(3);
    // The limit counts characters, not bytes: 32 of these letters pass below although they take 64
    // bytes in UTF-8.
    const QString name33(33, u'Ж');
    type("LabeledEdit29", name33);
    // The length is checked before the key is looked at, and the key comes back as 0, so it is
    // swallowed. Enter therefore gets no further than the message, and no question follows.
    for (int key : {VkOther, VkOther, VkEnter}) {
        EXPECT_EQ(press("LabeledEdit29", key), 0);
    }
    EXPECT_EQ(msgs.texts(), QStringList(3, "Ошибка!!! В строке больше 32 символов"));
    EXPECT_TRUE(sent().isEmpty());

    msgs.boxes.clear();
    type("LabeledEdit29", name33.left(32));
    // At exactly 32 characters the key survives and the usual question appears.
    EXPECT_EQ(press("LabeledEdit29"), VkEnter);
    EXPECT_EQ(msgs.texts().value(0), "Предприятие \"" + name33.left(32) + "\" Записать?");
}

TEST_F(ParamEditTest, EicIsPassedWithoutBlanksAndRefusedPastSixteen)
{
    readParams();
    St().IsNewCor = true;
    SetParamEditability(2);
    // Twenty characters typed, four of them blanks. The limit applies to the remaining sixteen,
    // which are also what is passed on.
    type("leEIC", "12 345 678 90AB CDEF");   // 16 characters without the blanks
    press("leEIC");
    ASSERT_EQ(newerWrites.size(), 1u);
    EXPECT_EQ(newerWrites[0].second, "1234567890ABCDEF");
    EXPECT_EQ(CorrWin().text("leEIC"), "12 345 678 90AB CDEF") << "the field keeps what was typed";

    // Seventeen characters without a blank, one too many, so the key is swallowed and the count of
    // writes stays at one.
    type("leEIC", "1234567890ABCDEF0");
    EXPECT_EQ(press("leEIC", VkOther), 0);
    EXPECT_EQ(msgs.texts().back(), "Ошибка!!! В строке больше 16 символов");
    EXPECT_EQ(newerWrites.size(), 1u);
}

TEST_F(ParamEditTest, HouseholdDuplicatesActThroughTheClassicField)
{
    readParams();
    SetParamEditability(3);
    // The text is copied into the classic field first, and the Enter routine then works on that
    // field. Question and frame are therefore those of LabeledEdit6.
    type("leQmax", "250");
    press("leQmax");
    EXPECT_EQ(CorrWin().text("LabeledEdit6"), "250");
    EXPECT_EQ(msgs.texts().value(0), "Qmax (м.куб/час) \"250\" Записать?");
    EXPECT_EQ(sent(), writeFrame(0x89, number4321() + SingleToBytes(250.0f)));

    // The personal account is written as the notes.
    type("leIdentDGF", "ЛС-17");
    press("leIdentDGF");
    EXPECT_EQ(CorrWin().text("LabeledEdit12"), "ЛС-17");
    // Compares just the two bytes after the first one, enough to show which command was sent.
    EXPECT_EQ(sent().mid(1, 2), QByteArray::fromHex("fd26"));
}

// A text typed into a field and the font colour expected once the key is released.
struct LiveCase {
    const char* field;
    const char* text;
    TColor want;
};

TEST_F(ParamEditTest, FieldsAreColouredByTheirOwnLimitsWhileTyped)
{
    readParams();
    SetParamEditability(4);
    // For LabeledEdit1, red marks a text that is no number, blue a value too low, lime one too
    // high, and the normal colour a value within limits. Limits differ by field: "1.5" is red in
    // LabeledEdit10, and "-5" is accepted in leDlt_dP.
    const LiveCase cases[] = {
        {"LabeledEdit1", "abc", TColor::clRed},     {"LabeledEdit1", "0.1", TColor::clBlue},
        {"LabeledEdit1", "2", TColor::clLime},      {"LabeledEdit1", "0.7", TColor::clWindowText},
        {"LabeledEdit10", "1.5", TColor::clRed},    {"LabeledEdit13", "100", TColor::clLime},
        {"leDlt_dP", "2000000000", TColor::clLime}, {"leDlt_dP", "-5", TColor::clWindowText},
        {"LabeledEdit24", "3", TColor::clLime},
    };
    for (const LiveCase& c : cases) {
        // LabeledEdit1 comes up four times in a row, so its colour must be worked out afresh from
        // the text and may not stick from the row before.
        type(c.field, c.text);
        ParamFieldKeyUp(c.field);
        EXPECT_EQ(CorrWin().field(c.field).fontColor, c.want) << c.field << " " << c.text;
    }
    // The household duplicate colours the classic field.
    type("leQmin", "-1");
    ParamFieldKeyUp("leQmin");
    EXPECT_EQ(CorrWin().field("LabeledEdit5").fontColor, TColor::clBlue);

    // A field locked at the level keeps its colour.
    SetParamEditability(0);
    // The table left this field in the normal colour. "abc" would turn it red at an open level, so
    // the unchanged colour shows that the lock skips the check.
    type("LabeledEdit1", "abc");
    ParamFieldKeyUp("LabeledEdit1");
    EXPECT_EQ(CorrWin().field("LabeledEdit1").fontColor, TColor::clWindowText);
    // The heat of combustion has no live check.
    SetParamEditability(4);
    type("LabeledEdit_HvGc", "abc");
    ParamFieldKeyUp("LabeledEdit_HvGc");
    // The colour is unset, not merely normal: key up assigned nothing at all.
    EXPECT_FALSE(CorrWin().field("LabeledEdit_HvGc").fontColor.has_value());
}

TEST_F(ParamEditTest, EmptyDateAndTimeMasksGetTodayAndNow)
{
    FixedClock clock(QStringLiteral("14.03.2025 08:07:00"));
    // A mask without digits still holds its separators, so such a text has to count as empty.
    type("MaskEdit1", "  .  .    ");
    type("MaskEdit2", "  :  ");
    // One key up in the date field fills the time field too, and the seconds are dropped.
    ParamFieldKeyUp("MaskEdit1");
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "14.03.2025");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "08:07");

    // The classic field starts filled. Reaching 09:00 shows that the blank mask was copied over it
    // first and that its default is not the current time 08:07.
    type("MaskEdit3", "11:00");
    type("meContTm", "  :  ");   // copied over the classic field first
    ParamFieldKeyUp("meContTm");
    EXPECT_EQ(CorrWin().text("MaskEdit3"), "09:00");

    // The date default waits while the link is switched off; a typed date stays.
    LinkCfg().CheckBox_EraseCOM = true;
    type("MaskEdit1", "  .  .    ");
    ParamFieldKeyUp("MaskEdit1");
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "  .  .    ");
    LinkCfg().CheckBox_EraseCOM = false;
    // The link is on again here, so the date stays because it was typed and not because defaults
    // are held back.
    type("MaskEdit1", "01.02.2024");
    ParamFieldKeyUp("MaskEdit1");
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "01.02.2024");
}

TEST_F(ParamEditTest, PressureUnitButtonsRewriteTheFieldFromTheKeptValue)
{
    // The values read are 0.5 and 1.0332. The buttons show the first as 500.0, 0.04903 or 0.5000
    // and the second as 760.0, 0.10132 or 1.0332.
    readParams([](ParamImage& i) { i.real(66, 0.5f).real(67, 1.0332f); });
    struct Case {
        const char* button;
        const char* field;
        const char* shown;
    } cases[] = {
        {"RadioButton2", "LabeledEdit30", "500.0"},   {"RadioButton3", "LabeledEdit30", "0.04903"},
        {"RadioButton1", "LabeledEdit30", "0.5000"},  {"RadioButton5", "LabeledEdit19", "760.0"},
        {"RadioButton6", "LabeledEdit19", "0.10132"}, {"RadioButton4", "LabeledEdit19", "1.0332"},
    };
    for (const Case& c : cases) {
        // The conversion starts from the value read, not from the text on show, so going from one
        // unit to another does not pile up rounding.
        PressureUnitChosen(c.button);
        EXPECT_EQ(CorrWin().text(c.field), c.shown) << c.button;
        EXPECT_TRUE(CorrWin().isChecked(c.button));
    }
    // The last picks were RadioButton1 and RadioButton4. They are both still checked, so buttons 1
    // to 3 and 4 to 6 exclude one another within their own group.
    for (const char* other : {"RadioButton2", "RadioButton3", "RadioButton5", "RadioButton6"})
        EXPECT_FALSE(CorrWin().isChecked(other)) << other;
}

TEST_F(ParamEditTest, ThermoTypeGoesBackToTheTypeRead)
{
    readParams([](ParamImage& i) { i.byte(2, 0, 0x80); });
    // Imitates the user's click: the byte 0x80 was read as type 1, and the click moves the choice
    // to 0. The handler puts 1 back, so the group only displays what the corrector has.
    CorrWin().setItemIndex("RadioGroup1", 0);
    ThermoTypeClicked();
    EXPECT_EQ(CorrWin().field("RadioGroup1").itemIndex, 1);
}

TEST_F(ParamEditTest, ClockCorrectionGoesThroughTheProgramsSignRule)
{
    readParams();
    SetParamEditability(1);
    // A plain negation stands in for the program's rule, so that its effect shows in both the
    // question and the frame.
    ParamEditHook().clockCorrectionText = [](int c) { return QString::number(-c); };
    type("SpinEdit1", "3");
    press("SpinEdit1");
    EXPECT_EQ(msgs.texts().value(0), "Коррекция часов \"-3\" Записать?");
    // -3 goes out as the single byte fd (256 - 3) followed by zeros; the sign is not extended into
    // the other three bytes.
    EXPECT_EQ(sent(), writeFrame(0x93, number4321() + QByteArray::fromHex("fd000000")));
}

} // namespace
