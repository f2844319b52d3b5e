// The telemechanics notebook of the corrector window: a telemechanics
// device's page 1 decoded in edition 8 shows its sensor grids, its unit's
// texts and the measurement panels its sensors call for, in every language
// on a 1280 x 800 screen.

#include "TmWindowFixture.h"

#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "common/StrUtil.h"
#include "support/Fit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A unit with a volume (M) and a gauge-pressure (D) sensor and a discrete valve sensor (S).
TmPage gasStation()
{
    TmPage p;
    // The first eight characters hold one kind letter per sensor. AM0D0000 therefore sets up
    // sensors 1, 2 and 4, and the 0 in third place leaves a gap that the grid checks rely on.
    p.analog("AM0D0000" "12345678" "10200000").discrete("S0000000" "10000000" "20000000");
    p.text(428, "GAS DISTRIBUTION STATION NO 12").text(460, "FIELD ROAD 1");
    // The value at 156 comes out as sensor 1's delta, 0.5000, and those at 220 and 224 as its two
    // limits, -1.0000 and 16.0000.
    p.single(156, 0.5f).single(220, -1.0f).single(224, 16.0f);
    return p;
}

TEST_F(TmWindowTest, ADeviceShowsItsSensorsTextsAndPanels)
{
    showDevice(gasStation(), false);

    // The window itself is never shown in this test, so isVisible would be false for every part.
    // isHidden reports whether the part itself was hidden, which is what the view decides.
    ASSERT_FALSE(window->TabN_TM->isHidden());
    QTableWidget* an = table("sgWin_An");
    ASSERT_TRUE(an);
    EXPECT_FALSE(an->isHidden());
    EXPECT_TRUE(table("sgWin_An_TS")->isHidden());
    // The headings live in the table's header here, so there are six rows where the sheet behind
    // it counts seven, and row 0 is sensor 1.
    EXPECT_EQ(an->rowCount(), 6);
    EXPECT_EQ(an->item(0, 0)->text(), "A");
    EXPECT_EQ(an->item(0, 3)->text(), "-1.0000");
    EXPECT_EQ(an->item(0, 4)->text(), "16.0000");
    EXPECT_EQ(an->item(1, 0)->text(), "M");
    // Row 2 is the unconfigured sensor 3; it keeps its row and shows the ditto mark in place of a
    // name.
    EXPECT_EQ(an->item(2, 1)->text(), DittoMark);
    EXPECT_EQ(an->item(5, 0)->text(), DittoMark);
    EXPECT_EQ(an->horizontalHeaderItem(1)->text(), U("Тип датчика"));
    EXPECT_EQ(table("sgWin_Di")->item(0, 0)->text(), "S");

    EXPECT_EQ(part<QLineEdit>("leCurSens1")->text(), "0.5000");
    // Sensors 3 and 5 are both unconfigured, yet their delta fields carry different fillers, so
    // the two texts cannot be swapped freely.
    EXPECT_EQ(part<QLineEdit>("leCurSens3")->text(), DittoMark);
    EXPECT_EQ(part<QLineEdit>("leCurSens5")->text(), "--");
    EXPECT_EQ(part<QLineEdit>("lOrg_TM")->text(), "GAS DISTRIBUTION STATION NO 12");
    // The field holds the three groups of eight joined to one string of 24 characters.
    EXPECT_EQ(part<QLineEdit>("lAn_Sens")->text(), "AM0D00001234567810200000");

    // M: the volume panel with channel 1 and its erase command; D: the zero reset.
    EXPECT_FALSE(window->findChild<QWidget*>("pV")->isHidden());
    EXPECT_FALSE(window->findChild<QWidget*>("leVh_1_box")->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>("leVh_2_box")->isHidden());
    EXPECT_FALSE(part<QPushButton>("bEraseAllV")->isHidden());
    EXPECT_FALSE(part<QPushButton>("bZeroErP")->isHidden());
    EXPECT_TRUE(window->findChild<QWidget*>("pNo_Klapan")->isHidden());
    QTableWidget* met = table("sgMetSens_TM");
    // The name is compared with the sensor grid and not with a fixed text, so the two grids have
    // to agree whatever the sensor is called.
    EXPECT_EQ(met->item(0, 0)->text(), an->item(0, 1)->text());   // the sensor's name
    EXPECT_EQ(met->item(0, 1)->text(), DittoMark);
    EXPECT_EQ(table("sgParMetTM")->item(0, 0)->text(), U("Напряжение батареи"));
}

TEST_F(TmWindowTest, TheEightSensorModelShowsItsGridAndScales)
{
    TmPage p;
    p.analog("ABCDEFGH");
    // The scales lie 8 bytes apart: n = 1 goes to 180 with 1.25 and n = 5 to 180 + 32 = 212 with
    // 6.25, which is the value expected in the last row below.
    for (int n = 1; n <= 5; ++n)
        p.single(180 + 8 * (n - 1), 1.25f * n);
    showDevice(p, true);
    QTableWidget* ts = table("sgWin_An_TS");
    EXPECT_FALSE(ts->isHidden());
    EXPECT_TRUE(table("sgWin_An")->isHidden());
    EXPECT_EQ(ts->rowCount(), 8);
    EXPECT_EQ(ts->columnCount(), 8);
    EXPECT_EQ(ts->item(7, 0)->text(), "H");
    EXPECT_EQ(ts->horizontalHeaderItem(5)->text(), U("п.порог min"));
    QTableWidget* scale = table("sgMassh_Koef");
    EXPECT_FALSE(window->findChild<QWidget*>("pMassh_Koef")->isHidden());
    EXPECT_EQ(scale->rowCount(), 5);
    // The cell is compared as a number, so its count of decimals doesn't matter. 6.25 is exact in
    // single precision, so equality holds.
    EXPECT_EQ(scale->item(4, 0)->text().toDouble(), 6.25);
    EXPECT_FALSE(part<QLineEdit>("leCurSens8")->isHidden());
}

TEST_F(TmWindowTest, MeasurementCommandsSayTheirWindowIsNotThereYet)
{
    QStringList launched;
    // The hook only records the names, so no window opens and the list shows which commands got as
    // far as the launcher.
    CorrHook().launch = [&](const QString& name, const QVariant&) { launched << name; };
    showDevice(gasStation(), false);
    window->show();
    window->TabN_TM->setCurrentIndex(5);
    auto* reset = part<QPushButton>("bEraseSost");
    // The status reset is locked until the measurement command has been given, so the order of
    // these three steps matters.
    EXPECT_FALSE(reset->isEnabled());
    QTest::mouseClick(part<QPushButton>("bMeasur"), Qt::LeftButton);
    EXPECT_TRUE(reset->isEnabled());
    window->TabN_TM->setCurrentIndex(6);
    // The zero reset wants a password first.
    QTest::mouseClick(part<QPushButton>("bZeroErP"), Qt::LeftButton);
    // Only the measurement reached the launcher; the zero reset stopped at its password message.
    EXPECT_EQ(launched, (QStringList{"ShowCurMet_TM"}));
    ASSERT_EQ(msgs.texts(), QStringList{U("Необходимо набрать пароль!")});
    msgs.boxes.clear();
    // The modem stop before the parameters were read only reminds to read them.
    window->TabN_TM->setCurrentIndex(5);
    QTest::mouseClick(part<QPushButton>("bStopM"), Qt::LeftButton);
    // The size check stops the test before boxes[0] could read from an empty list.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, U("Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\""));
}

TEST_F(TmWindowTest, EveryPageFitsASmallScreenInEachLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        // The captions are taken in the language set just before, so they have to be set again on
        // each pass.
        SetCorrectCaptions();
        TmPage p = gasStation();
        // This replaces the station's letters with a set that has both M and N, so both volume
        // channels need room on their page.
        p.analog("WMNDEF00" "12345678" "10200000");
        // Only the English pass uses the eight-sensor model; the other two languages are measured
        // with the six-sensor layout.
        showDevice(p, lang == 3);
        window->show();
        for (int page = 0; page < window->TabN_TM->count(); ++page) {
            window->TabN_TM->setCurrentIndex(page);
            SaveShot(window.get(), QStringLiteral("telemechanics-%1-page%2").arg(lang).arg(page));
            const QStringList problems = FitProblems(window.get());
            EXPECT_TRUE(problems.isEmpty()) << lang << " page " << page << "\n"
                                            << problems.join(u'\n').toStdString();
        }
        window->hide();
    }
}

// The water meter of edition 5: its meter panel on the parameters page.
TEST_F(TmWindowTest, TheWaterMeterPanelFitsInEachLanguage)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        SetCorrectCaptions();
        St().Edition = 5;
        CorrectorEditionSetup(5);
        TmPage p;
        p.setting(19, 4).single(184, 2.5f).single(188, 2.5f).single(196, 0.016f);
        // The meter number is stored low byte first: 0x39 and 0x30 make 0x3039, which is 12345,
        // and the field pads it to seven digits as 0012345.
        p.bytes[392] = char(0x39);
        p.bytes[393] = char(0x30);
        decode(p, 5);
        window->show();
        window->TabN_TM->setCurrentIndex(2);
        // The test stops here if the panel is missing, because a fit check without it would say
        // nothing about the panel.
        ASSERT_FALSE(window->findChild<QWidget*>("pParMeterW")->isHidden());
        EXPECT_TRUE(window->findChild<QWidget*>("leCurSens1_box")->isHidden());
        EXPECT_TRUE(window->TabN_TM->isTabVisible(2));
        EXPECT_EQ(part<QLineEdit>("cbTypeM_W")->text(), U("ВЧ"));
        EXPECT_EQ(part<QLineEdit>("leNumMeterW")->text(), "0012345");
        SaveShot(window.get(), QStringLiteral("telemechanics-water-%1").arg(lang));
        const QStringList problems = FitProblems(window.get());
        EXPECT_TRUE(problems.isEmpty()) << lang << "\n" << problems.join(u'\n').toStdString();
        window->hide();
    }
}

} // namespace

namespace {

// Editions 5 and 6 have no measurement page (6 no calibration page either):
// those tabs go, the others keep their own captions.
TEST_F(TmWindowTest, HouseholdEditionsLeaveOutTheirMissingPages)
{
    // The numbers are tab positions from 0: 3 is calibration and 5 is measurement. Edition 8 comes
    // last with nothing hidden, so it also proves that tabs hidden for 5 and 6 come back.
    const struct {
        std::uint8_t edition;
        std::vector<int> hidden;
    } cases[] = {{5, {5}}, {6, {3, 5}}, {8, {}}};
    for (const auto& c : cases) {
        // The sheet state of the previous edition is dropped, while the window and its tabs stay
        // the same for all three.
        CorrWin().clear();
        SetCorrectCaptions();
        St().Edition = c.edition;
        CorrectorEditionSetup(c.edition);
        QTabWidget* tabs = window->TabN_TM;
        for (int i = 0; i < tabs->count(); ++i) {
            const bool gone = std::find(c.hidden.begin(), c.hidden.end(), i) != c.hidden.end();
            EXPECT_EQ(tabs->isTabVisible(i), !gone) << int(c.edition) << " tab " << i;
        }
        // Tabs are hidden, not removed, so positions stay fixed and tab 6 is still the control
        // page after 3 and 5 are gone. The caption of a hidden tab can be read too.
        EXPECT_EQ(tabs->tabText(6), U("Управление")) << int(c.edition);
        EXPECT_EQ(tabs->tabText(5), U("Замер")) << int(c.edition);
        EXPECT_EQ(tabs->tabText(4), U("Объемы")) << int(c.edition);
    }
}

} // namespace
