// The module's flags and telemetry window driven by its tool buttons against
// the module simulator (`sorn-sim module`): what goes on the wire, what the
// grids show, and the guards before anything is sent.
#include "ModuleSimFixture.h"

#include "link/DiagFlagsForm.h"
#include "link/ModuleDiag.h"
#include "link/SetQnsForm.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "sim/lib/ModuleSim.h"
#include "sim/lib/SimFaults.h"
#include "support/Fit.h"

#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

// Runs the flags window against the simulated module without a person at the screen. SetUp
// replaces the modal loop with a runner that shows the window, hands it to the body given to
// run(), and closes it. Requests to open other windows are caught by the link hooks: available
// says which names exist, and launched collects the names asked for.
class DiagFlags : public ModuleOnCom1Test {
protected:
    void SetUp() override
    {
        ModuleOnCom1Test::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so the rest has to be
        // skipped here by hand.
        if (HasFatalFailure())
            return;
        module.setEcho({0, 1, 0, 0});   // a task value: the answers carry the SIM number
        module.setPhoneNumber(501234567);
        LinkHook().WindowAvailable = [this](const QString& name) { return available.contains(name); };
        LinkHook().LaunchWindow = [this](const QString& name) { launched << name; };
        SetModalRunner([this](QDialog& d) {
            d.show();
            if (auto* w = qobject_cast<TfDiagFlags*>(&d)) {
                // The body starts only after the start-up timer has stopped, so that clicks do not
                // mix with the window's own first steps.
                EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
                if (inWindow)
                    inWindow(*w);
                w->close();
            } else {
                // Any other dialog is not driven: it has 10 seconds to close by itself, and the
                // wait keeps events running meanwhile.
                EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 10000));
            }
            return d.result();
        });
    }
    void TearDown() override
    {
        // The runner and the hooks capture this fixture, so they are removed before it is
        // destroyed.
        SetModalRunner({});
        LinkHook().WindowAvailable = nullptr;
        LinkHook().LaunchWindow = nullptr;
        ModuleOnCom1Test::TearDown();
    }

    void run(std::function<void(TfDiagFlags&)> body)
    {
        // ShowDiagFlags returns after the runner has closed the window. A body may therefore fill
        // the caller's local variables by reference, and checks placed after run() see the final
        // values.
        inWindow = std::move(body);
        ShowDiagFlags();
    }
    static void click(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A cell that was never filled may have no item, which reads here as an empty string.
    static QString value(QTableWidget* g, int row) { return g->item(row, 1) ? g->item(row, 1)->text() : QString(); }

    QStringList available, launched;
    std::function<void(TfDiagFlags&)> inWindow;
};

TEST_F(DiagFlags, TelemetryAndFlagsButtonsFillTheGridsFromTheModule)
{
    struct Case {
        const char* ident;
        QList<quint8> telemetryWire;   // the permission query only for the newer software
        int flagRows;
        const char* sim2;
        const char* permission;
    };
    // The newer identification, 62 against 57, brings the extra query 195, four more flag rows and
    // real values in rows 16 and 17 instead of the placeholder.
    for (const Case& c : {Case{"TixA-01-62.63 GSM SIM", {200, 155, 133, 195}, 22, "11", "разрешено записывать ПП"},
                          Case{"TixA-01-57.00 GSM SIM", {200, 155, 133}, 18, "--\"\"--", "--\"\"--"}}) {
        SCOPED_TRACE(c.ident);
        module.setIdentification(c.ident);
        module.clearRequests();
        QList<quint8> telemetryWire, flagsWire;
        run([&](TfDiagFlags& w) {
            EXPECT_EQ(w.stNumPhone->text(), "--\"\"--");
            click(w.TB_TM);
            // The permission query is still under way when click() returns, so the codes are
            // collected only once both timers are idle.
            EXPECT_TRUE(WaitUntil([&] { return !w.tKontrPassWr->isActive() && !w.tContrRS_PassWrPP->isActive(); }));
            telemetryWire = module.codes();
            // The simulator's telemetry, row by row.
            EXPECT_EQ(w.sgTelem_Tixa->item(1, 0)->text(), "часы модема");
            EXPECT_EQ(value(w.sgTelem_Tixa, 1), "22.06.2023 09:18");
            EXPECT_EQ(value(w.sgTelem_Tixa, 5), "17");
            EXPECT_EQ(value(w.sgTelem_Tixa, 6), "     3.61");
            EXPECT_EQ(value(w.sgTelem_Tixa, 12), "ZEPT-V47b");
            EXPECT_EQ(value(w.sgTelem_Tixa, 13), "204518");
            EXPECT_EQ(value(w.sgTelem_Tixa, 14), "--\"\"--");
            EXPECT_EQ(value(w.sgTelem_Tixa, 16), c.permission);
            EXPECT_EQ(value(w.sgTelem_Tixa, 17), c.sim2);
            EXPECT_EQ(w.stNumPhone->text(), "501234567");

            module.clearRequests();
            click(w.TB_Flags);
            // No wait is needed here: the flags exchange is over when click() returns.
            flagsWire = module.codes();
            // Row 0 holds the headings, hence one row more than there are flags. The simulator
            // gives flag r the value r, so a shifted row would show at once.
            EXPECT_EQ(w.sgFlag_Tixa->rowCount(), c.flagRows + 1);
            for (int r = 1; r <= c.flagRows; ++r)
                EXPECT_EQ(value(w.sgFlag_Tixa, r), QString::number(r)) << r;
        });
        EXPECT_EQ(telemetryWire, c.telemetryWire);
        EXPECT_EQ(flagsWire, (QList<quint8>{200, 155, 132}));
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
        EXPECT_FALSE(St().RxToModule);
    }
}

// A short telemetry answer changes only the rows it holds.
TEST_F(DiagFlags, ShortTelemetryLeavesTheRowsItDoesNotReach)
{
    module.setIdentification("TixA-01-57.00 GSM SIM");   // no permission query after the answer
    run([&](TfDiagFlags& w) {
        click(w.TB_TM);
        ASSERT_TRUE(WaitUntil([&] { return value(w.sgTelem_Tixa, 13) == "204518"; }));
        EXPECT_EQ(value(w.sgTelem_Tixa, 6), "     3.61");
        sim::ModuleTelemetry t;
        t.signal1 = 9;
        module.setTelemetry(sim::ModuleTelemetryPayload(t).left(9));   // the two clocks, two bytes and the level
        click(w.TB_TM);
        // Row 5 going from 17 to 9 proves that the second answer was taken in; without that, the
        // unchanged rows below would prove nothing.
        ASSERT_TRUE(WaitUntil([&] { return value(w.sgTelem_Tixa, 5) == "9"; }));
        EXPECT_EQ(value(w.sgTelem_Tixa, 6), "     3.61");
        EXPECT_EQ(value(w.sgTelem_Tixa, 12), "ZEPT-V47b");
        EXPECT_EQ(value(w.sgTelem_Tixa, 13), "204518");
        EXPECT_EQ(value(w.sgTelem_Tixa, 14), "--\"\"--");
    });
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(DiagFlags, SilentPermissionQueryEndsWithAMessage)
{
    // Only command 195 goes unanswered, so the telemetry itself still arrives and fills row 13
    // before the follow-up query fails.
    module.addFault({sim::Fault::Silent, -1, -1, sim::ModuleSim::ForCommand(195)});
    run([&](TfDiagFlags& w) {
        click(w.TB_TM);
        EXPECT_TRUE(w.tKontrPassWr->isActive() || w.tContrRS_PassWrPP->isActive());
        EXPECT_TRUE(WaitUntil([&] { return !msgs.boxes.empty(); }, 8000));
        EXPECT_FALSE(w.tContrRS_PassWrPP->isActive());
        EXPECT_EQ(value(w.sgTelem_Tixa, 16), "--\"\"--");
        EXPECT_EQ(value(w.sgTelem_Tixa, 13), "204518");
    });
    EXPECT_EQ(msgs.texts(), QStringList{"Модуль не ответил на запрос разрешения записи ПП"});
    // Just the first four codes are compared, because an unanswered query may be sent again and
    // lengthen the list.
    EXPECT_EQ(module.codes().mid(0, 4), (QList<quint8>{200, 155, 133, 195}));
    EXPECT_FALSE(ModResendTimer().isActive());
}

TEST_F(DiagFlags, ClosingTheWindowMidQueryStopsIt)
{
    module.addFault({sim::Fault::Silent, -1, -1, sim::ModuleSim::ForCommand(195)});
    run([&](TfDiagFlags& w) {
        click(w.TB_TM);
        // The body ends as soon as the query is waiting for its answer, and the runner then closes
        // the window at that point.
        EXPECT_TRUE(WaitUntil([&] { return w.tContrRS_PassWrPP->isActive(); }));
    });
    EXPECT_FALSE(ModResendTimer().isActive());
    EXPECT_FALSE(St().RxToModule);
    const int sent = module.codes().size();
    // A second of running events gives any leftover timer the chance to send again; the request
    // count must not grow.
    QTest::qWait(1000);
    EXPECT_EQ(module.codes().size(), sent);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(DiagFlags, CommandsThatAskFirstOrGoElsewhere)
{
    available = QStringList{"ShowContrMod", "ShowWrSIM_Ph"};
    struct Case {
        const char* what;
        bool modemLine;
        std::optional<MsgResult> answer;
        // A function rather than a pointer, since each run() opens the window anew and its buttons
        // do not exist yet when the table is built.
        std::function<QToolButton*(TfDiagFlags&)> button;
        QStringList said;
        QStringList launched;
        QList<quint8> wire;
    };
    const QString restart = "команду -> \"перезапуск модема с очисткой текущего задания\" ВЫПОЛНИТЬ?";
    const QString toServer = "команду -> \"задание -> отправка телеметрии на сервер\" ВЫПОЛНИТЬ?";
    const QString control = "команду -> \"Контроль модема\" ВЫПОЛНИТЬ?";
    // In the first case Yes is ready as the answer, yet just the refusal is expected: the check
    // for a modem line comes before the question. The task to send telemetry has no such check and
    // asks on a modem line too.
    const Case cases[] = {
        {"modem control on a modem line", true, MsgResult::Yes, [](TfDiagFlags& w) { return w.ToolButton10; },
         {"Только при прямом подключении к прибору!"}, {}, {}},
        {"modem control, yes", false, MsgResult::Yes, [](TfDiagFlags& w) { return w.ToolButton10; }, {control},
         {"ShowContrMod"}, {}},
        {"modem control, no", false, MsgResult::No, [](TfDiagFlags& w) { return w.ToolButton10; }, {control}, {}, {}},
        {"restart, no", false, MsgResult::No, [](TfDiagFlags& w) { return w.tbResetModem; }, {restart}, {}, {}},
        {"telemetry to the server, no", true, MsgResult::No, [](TfDiagFlags& w) { return w.TB_setTM; },
         {toServer}, {}, {}},
        {"telemetry to the server, yes", false, MsgResult::Yes, [](TfDiagFlags& w) { return w.TB_setTM; },
         {toServer, "Задание - \"выдать телеметрию на сервер\" поставлено"}, {}, {200, 155, 122}},
        {"SIM number", false, std::nullopt, [](TfDiagFlags& w) { return w.TB_NumSIM; }, {}, {"ShowWrSIM_Ph"}, {}},
        // The archive window is not part of the program: it says so before any exchange.
        {"task archive", false, std::nullopt, [](TfDiagFlags& w) { return w.TB_Task; }, {}, {"ShowTaskEEx"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs.boxes.clear();
        msgs.answer = c.answer;
        launched.clear();
        module.clearRequests();
        LinkCfg().cbModem_MB = c.modemLine;
        run([&](TfDiagFlags& w) { click(c.button(w)); });
        // Whole lists are compared, so an extra message, window or request fails the case as
        // surely as a lost one.
        EXPECT_EQ(msgs.texts(), c.said);
        EXPECT_EQ(launched, c.launched);
        EXPECT_EQ(module.codes(), c.wire);
    }
    // The refusal on a modem line is an error box; the questions have Yes and No.
    LinkCfg().cbModem_MB = true;
    msgs.boxes.clear();
    run([&](TfDiagFlags& w) { click(w.ToolButton10); });
    // The table compares texts alone, so the icon and the buttons are checked separately here.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    LinkCfg().cbModem_MB = false;
    msgs.boxes.clear();
    msgs.answer = MsgResult::No;
    run([&](TfDiagFlags& w) { click(w.tbResetModem); });
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
}

TEST_F(DiagFlags, FlagGridStartsWith18RowsForTheOlderLayoutOrEdition3)
{
    struct Case {
        int edition;
        std::uint8_t family, version;
        int rows;
    };
    // Counts include the heading row: 23 means 22 flags and 19 means 18. Edition 3 gets the short
    // grid even with version 62, and version 39 gets it in edition 0.
    for (const Case& c : {Case{0, 1, 62, 23}, Case{3, 1, 62, 19}, Case{0, 1, 39, 19}}) {
        SCOPED_TRACE(c.edition * 100 + c.version);
        St().Edition = std::uint8_t(c.edition);
        St().ModFamily = c.family;
        St().ModSwVersion = c.version;
        St().ModVariantFound = false;
        int rows = 0;
        // Nothing is clicked, so the row count comes from the module type already held in the
        // program state.
        run([&](TfDiagFlags& w) { rows = w.sgFlag_Tixa->rowCount(); });
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(DiagFlags, WindowFitsInEveryLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        run([&](TfDiagFlags& w) {
            click(w.TB_TM);
            // The flags exchange must not start while the permission query is running. The fit is
            // then measured with both grids filled, when their texts take the most room.
            EXPECT_TRUE(WaitUntil([&] { return !w.tContrRS_PassWrPP->isActive() && !w.tKontrPassWr->isActive(); }));
            click(w.TB_Flags);
            EXPECT_EQ(FitProblems(&w, QSize(1280, 800)), QStringList{});
            // Languages count from 1 and the code table from 0, hence the minus one.
            SaveShot(&w, QStringLiteral("DiagFlags_%1").arg(QLatin1String(LangCodes[lang - 1])));
        });
    }
}
