// The written-parameters window opened through its launcher over a decoded
// device: which layout each edition and unit gets, what it shows from the
// corrector window, and that it fits in each language.

#include "TmFixture.h"

#include "classic/CorrView.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmDecode.h"
#include "telemech/TmSheet.h"
#include "telemech/WinRdTm.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <map>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QString cell(const QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* i = t->item(row, col);
    return i ? i->text() : QStringLiteral("<none>");
}

class WinRdTmTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        // Keeps the launchers the hooks hand over, keyed by name, so a test can start the window
        // through the same call the hooks registered.
        RegisterTelemechHooks([this](const QString& name, std::function<void(const QVariant&)> l) {
            launchers[name] = std::move(l);
        });
    }
    void TearDown() override
    {
        // The runners installed by the tests capture their locals by reference, so none may stay
        // installed after a test ends.
        SetModalRunner({});
        TmTest::TearDown();
    }

    // Opens the window by its launcher; `look` sees it after its start.
    void open(const std::function<void(TfWinRd_TM&)>& look)
    {
        // Stays false if the launcher never reaches the modal runner or the dialog is of another
        // type, so a `look` that never ran fails the test instead of passing unnoticed.
        bool looked = false;
        // Must be installed before the launcher is called, because the runner takes the place of
        // the blocking dialog loop.
        SetModalRunner([&](QDialog& dlg) {
            auto* w = qobject_cast<TfWinRd_TM*>(&dlg);
            EXPECT_TRUE(w);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            // The start work hangs on the tInit timer; looking before it stops could see a
            // half-filled window.
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
            look(*w);
            looked = true;
            w->close();
            return w->result();
        });
        // Checked first because operator[] would insert an empty std::function for an unknown
        // name, and calling that throws.
        ASSERT_TRUE(launchers.count(QStringLiteral("ShowWinRd_TM")));
        launchers[QStringLiteral("ShowWinRd_TM")](QVariant());
        SetModalRunner({});
        EXPECT_TRUE(looked);
    }

    std::map<QString, std::function<void(const QVariant&)>> launchers;
};

// Builds the same page for every test except for the discrete sensors, which the layout cases
// vary. The text at 428 is the one expected in the first row of the household layout.
TmPage unitPage(const QByteArray& discrete)
{
    TmPage p;
    p.analog("AJ000000" "12000000" "12000000").discrete(discrete);
    p.single(220, 0).single(224, 10).single(156, 0.5f).single(160, 1.5f);
    p.setting(5, 9).setting(24, 1);
    p.text(428, "Gaz-Servis");
    return p;
}

TEST_F(WinRdTmTest, EachDeviceHasItsLayout)
{
    // Editions 5 and 6 share one layout; edition 8 splits by tmas and by whether a discrete sensor
    // is present. Without one the six-sensor window is 450 high instead of 630, and its discrete
    // panel is hidden.
    const struct Case {
        const char* name;
        std::uint8_t edition;
        bool tmas;
        QByteArray discrete;
        int rows;
        int height;
        bool eightSensorGrid;
        bool discretePanel;
        const char* firstTitle;
    } cases[] = {
        {"household device", 6, false, "A000000000000000" "1000000000000000", 7, 430, false, true, "Организация"},
        {"edition 5 takes the household layout", 5, false, "A000000000000000" "1000000000000000", 7, 430, false,
         true, "Организация"},
        {"six sensors with discrete ones", 8, false, "A0000000" "10000000" "00000000", 10, 630, false, true,
         "Дата/Время"},
        {"six sensors without discrete ones", 8, false, "00000000", 10, 450, false, false, "Дата/Время"},
        {"eight sensors", 8, true, "A0000000" "10000000" "00000000", 12, 700, true, true, "Дата/Время"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding comes before opening, since the window is compared with what the decoded page
        // left in TmWin().
        decode(unitPage(c.discrete), c.edition, c.tmas);
        SetupTmFamilyLayout(c.edition);
        open([&](TfWinRd_TM& w) {
            EXPECT_EQ(w.windowTitle(), U("Записанные параметры"));
            EXPECT_EQ(w.sgPar_TM->rowCount(), c.rows);
            EXPECT_EQ(w.height(), c.height);
            EXPECT_EQ(w.SG_AnS_TS->isVisible(), c.eightSensorGrid);
            EXPECT_EQ(w.SG_AnS->isVisible(), !c.eightSensorGrid);
            EXPECT_EQ(w.pDis->isVisible(), c.discretePanel);
            EXPECT_EQ(cell(w.sgPar_TM, 0, 0), U(c.firstTitle));
            // The first analog sensor as the corrector window shows it.
            const QTableWidget* analog = c.eightSensorGrid ? w.SG_AnS_TS : w.SG_AnS;
            // The expected texts come from the corrector window's own grid, so the check is that
            // both windows agree, not that a value has a fixed format.
            const TmGrid& shown = c.eightSensorGrid ? TmWin().sgWin_An_TS : TmWin().sgWin_An;
            EXPECT_EQ(cell(analog, 1, 1), QStringLiteral("A"));
            EXPECT_EQ(cell(analog, 1, 2), shown.cell(1, 2));
            EXPECT_EQ(cell(analog, 1, 5), shown.cell(1, 5));
            EXPECT_EQ(cell(w.SG_DiS, 1, 2), TmWin().sgWin_Di.cell(1, 2));
            // The same "09:00" sits in row 1 for edition 8 and in row 5 for the household layout.
            if (c.edition == 8) {
                EXPECT_EQ(cell(w.sgPar_TM, 1, 1), QStringLiteral("09:00"));
                EXPECT_EQ(cell(w.sgPar_TM, 3, 1), view("leSetCurArc"));
                EXPECT_EQ(cell(w.sgPar_TM, 4, 0), U("Дельта записи датчик 1"));
                EXPECT_EQ(cell(w.sgPar_TM, 4, 1), view("leCurSens1"));
            } else {
                EXPECT_EQ(cell(w.sgPar_TM, 0, 1), QStringLiteral("Gaz-Servis"));
                EXPECT_EQ(cell(w.sgPar_TM, 5, 1), QStringLiteral("09:00"));
            }
        });
    }
}

TEST_F(WinRdTmTest, AnotherEditionShowsOnlyTheCaptions)
{
    decode(unitPage("A0000000"), 8);
    // Replaces the edition only after the page was decoded as 8, so the data is there and the
    // empty table results from the edition alone.
    St().Edition = 9;
    open([](TfWinRd_TM& w) {
        EXPECT_EQ(w.lAnPar->text(), U("Аналоговые датчики"));
        EXPECT_EQ(w.sgPar_TM->rowCount(), 0);
    });
}

TEST_F(WinRdTmTest, TheWindowFitsInEachLanguage)
{
    // Ordered by language index, which starts at 1: language 3 takes titles[2], "Recorded
    // parameters".
    const char* titles[] = {"Записані параметри", "Записанные параметры", "Recorded parameters"};
    for (bool tmas : {false, true}) {
        decode(unitPage("A0000000" "10000000" "00000000"), 8, tmas);
        SetupTmFamilyLayout(8);
        for (int lang : {1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("tmas %1 language %2").arg(tmas).arg(lang).toStdString());
            St().LanguageIndex = std::uint8_t(lang);
            open([&](TfWinRd_TM& w) {
                EXPECT_EQ(w.windowTitle(), U(titles[lang - 1]));
                SaveShot(&w, QStringLiteral("WinRd_TM-%1-%2").arg(tmas ? "tmas" : "g").arg(lang));
                const QStringList problems = FitProblems(&w);
                EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            });
        }
    }
}

TEST_F(WinRdTmTest, EscCloses)
{
    decode(unitPage("A0000000"), 8);
    bool closed = false;
    // Uses its own runner because open() closes the window itself, which would hide whether Escape
    // did.
    SetModalRunner([&](QDialog& dlg) {
        dlg.show();
        WaitUntil([&dlg] { return !static_cast<TfWinRd_TM&>(dlg).tInit->isActive(); });
        QTest::keyClick(&dlg, Qt::Key_Escape);
        closed = WaitUntil([&dlg] { return !dlg.isVisible(); });
        return dlg.result();
    });
    launchers[QStringLiteral("ShowWinRd_TM")](QVariant());
    EXPECT_TRUE(closed);
}

} // namespace
