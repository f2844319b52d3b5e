/*
 * Checks what ResetExchangeState() does to the program state: the order of its steps, the flags it
 * clears and the values it derives from the edition, the language and the link settings. The order
 * is made visible through the hooks, which log their names and look at the state halfway through
 * the reset. Two short tests at the end check the task names and the set of database editions.
 */
#include "ShellFixture.h"
#include "shell/ExchangeReset.h"
#include "shell/LinkSettings.h"
#include "shell/MainUnitFiles.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

class ExchangeResetTest : public ShellTest {
protected:
    void recordEveryHook()
    {
        ShellHooks& h = Hooks();
        // Each recorder copies the name pointer and appends to calls when its hook fires. The flag
        // form adds the argument, so ShowReadMenus(true) is logged as read:1.
        const auto rec = [this](const char* name) { return [this, name] { calls << name; }; };
        const auto recFlag = [this](const char* name) {
            return [this, name](bool on) { calls << QString("%1:%2").arg(name).arg(on); };
        };
        h.LoadStatColumns = rec("stat");
        h.ClearTransferUnitState = rec("units");
        h.ResetCorrectorAddress = rec("address");
        h.CheckOptionsPassword = rec("password");
        h.ClearParameterState = rec("params");
        h.StopModemIndication = rec("modem");
        h.HideLptMenu = rec("lpt-");
        h.ShowReadMenus = recFlag("read");
        h.ShowRs232Menu = recFlag("rs232");
        h.ShowModemMenu = recFlag("modemMenu");
        h.LockParamFields = rec("lock");
        h.SetArchiveGridHeaders = rec("headers");
        h.ClearReadTasks = rec("tasks");
        h.EnablePollControls = rec("poll");
    }
    QStringList calls;
};

TEST_F(ExchangeResetTest, StepsRunInOrder)
{
    recordEveryHook();
    folder.write(QdelFile, "4\r\n");
    // The edition must be set before ResetLinkSettings, whose defaults depend on it: edition 1
    // starts with the database not forbidden, which the last check of this test relies on.
    St().Edition = 1;
    ResetLinkSettings();
    LinkCfg().CheckBox_EraseLPT = true;
    ProgramState& st = St();
    st.ModemLinked = true;
    st.ParViewDone = true;
    st.DBEnabled = true;
    st.Retries = 0;
    // What each step finds tells that the steps before it have run and those after it not.
    Hooks().ClearTransferUnitState = [&] {
        // Assigning a hook drops its recorder, so the new one has to log the name itself. QDel is
        // still 2 here and 4 at the password step, so QdelFile is read between the two.
        calls << "units";
        EXPECT_FALSE(st.ParViewDone);
        EXPECT_EQ(st.QDel, 2);
    };
    Hooks().CheckOptionsPassword = [&] {
        calls << "password";
        EXPECT_EQ(st.QDel, 4);
        EXPECT_TRUE(st.ModemLinked);
    };
    Hooks().ClearReadTasks = [&] {
        calls << "tasks";
        // Between this step and the next, Retries goes from 0 to 6 and DBEnabled from true to
        // false.
        EXPECT_EQ(st.Retries, 0);
        EXPECT_TRUE(st.DBEnabled);
    };
    Hooks().EnablePollControls = [&] {
        calls << "poll";
        EXPECT_EQ(st.Retries, 6);
        EXPECT_FALSE(st.DBEnabled);
    };
    EXPECT_TRUE(ResetExchangeState());
    EXPECT_EQ(calls, QStringList({"stat", "units", "address", "password", "params", "modem", "lpt-",
                                  "read:1", "rs232:1", "modemMenu:0", "lock", "headers", "tasks",
                                  "poll"}));
    // DBEnabled was still false in the last hook, so it is decided after the hooks have run.
    EXPECT_TRUE(st.DBEnabled);
}

TEST_F(ExchangeResetTest, ExchangeFlagsAreCleared)
{
    ProgramState& st = St();
    st.PortInitOpen = st.ParViewDone = st.RxToK300 = st.RxToFzl = st.RxToQvu16 = true;
    st.ParReadActive = st.ReadAllPending = st.ParReadOnce = st.ModemLinked = true;
    st.RxToDispModem = st.RxToTerminal = st.SelReadDone = st.DBEnabled = true;
    st.PollRegime = 3;
    // Starts false because the reset has to turn this one on, unlike the flags above.
    st.DispModemCall = false;
    LinkCfg().CheckBox_EraseLPT = true;
    ResetExchangeState();
    EXPECT_FALSE(st.PortInitOpen || st.ParViewDone || st.RxToK300 || st.RxToFzl || st.RxToQvu16 ||
                 st.ParReadActive || st.ReadAllPending || st.ParReadOnce || st.ModemLinked ||
                 st.RxToDispModem || st.RxToTerminal || st.SelReadDone || st.DBEnabled);
    EXPECT_EQ(st.PollRegime, 0);
    EXPECT_TRUE(st.DispModemCall);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ExchangeResetTest, ValuesTakenFromTheSettings)
{
    struct Case {
        const char* what;
        int edition, language;
        const char* breakText;
        const char* repeats;
        bool permitBD, synchBD;
        const char* unit;
        int hangup, retries;
        bool db, pollControls;
    };
    // CheckBox_PermitBD works against its name: true keeps the database off. The break text 3O,
    // with a letter O, gives 0, and 70000 is capped at 65535. Repeats stay within 1 to 250, so x
    // gives 1 and 999 gives 250. Among these rows the poll controls come on only for edition 1
    // with synchronisation off.
    const Case cases[] = {
        {"base edition", 0, 1, "30", "6", true, false, "м.куб", 30, 6, false, false},
        {"English unit", 0, 3, "30", "6", true, false, "m.cube", 30, 6, false, false},
        {"break not a number", 0, 2, "3O", "6", true, false, "м.куб", 0, 6, false, false},
        {"break beyond a word", 0, 1, "70000", "6", true, false, "м.куб", 65535, 6, false, false},
        {"repeats not a number", 0, 1, "30", "x", true, false, "м.куб", 30, 1, false, false},
        {"repeats above the box", 0, 1, "30", "999", true, false, "м.куб", 30, 250, false, false},
        {"base edition, database allowed by hand", 0, 1, "30", "6", false, false, "м.куб", 30, 6,
         false, false},
        {"dispatcher", 1, 1, "30", "6", false, false, "м.куб", 30, 6, true, true},
        {"dispatcher, database forbidden", 1, 1, "30", "6", true, false, "м.куб", 30, 6, false,
         true},
        {"dispatcher synchronising", 1, 1, "30", "6", false, true, "м.куб", 30, 6, true, false},
        {"viewer", 2, 1, "30", "6", false, true, "м.куб", 30, 6, true, false},
        {"edition C", 7, 1, "30", "6", false, false, "м.куб", 30, 6, true, false},
        {"edition G", 8, 1, "30", "6", false, false, "м.куб", 30, 6, false, false},
    };
    for (const auto& c : cases) {
        // Clears what the previous row left in the state. LinkCfg is not reset here, so a setting
        // that a new row depends on must be assigned below for each row.
        ResetProgramState();
        ProgramState& st = St();
        st.Edition = std::uint8_t(c.edition);
        st.LanguageIndex = std::uint8_t(c.language);
        LinkSettings& s = LinkCfg();
        s.Edit_Break = c.breakText;
        s.SpinEdit1 = c.repeats;
        s.CheckBox_PermitBD = c.permitBD;
        s.CheckBox_SynchBD = c.synchBD;
        s.CheckBox_EraseLPT = true;
        bool pollControls = false;
        Hooks().EnablePollControls = [&] { pollControls = true; };
        ResetExchangeState();
        EXPECT_EQ(st.QtyUnitName, QString::fromUtf8(c.unit)) << c.what;
        EXPECT_EQ(st.ModemHangupTicks, c.hangup) << c.what;
        EXPECT_EQ(st.Retries, c.retries) << c.what;
        EXPECT_EQ(st.DBEnabled, c.db) << c.what;
        EXPECT_EQ(pollControls, c.pollControls) << c.what;
    }
}

TEST_F(ExchangeResetTest, MachineWithoutAParallelPortStartsWithoutAMessage)
{
    // No /dev/parport0 here: the reset says nothing and sets the port up; the
    // printer-port unit reports the missing port when it is used.
    St().Edition = 1;
    // Together with edition 1 this allows the database, so the DBEnabled check shows that the
    // reset went through to its end.
    LinkCfg().CheckBox_PermitBD = false;
    EXPECT_TRUE(ResetExchangeState());
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(St().LptPortBase, 0x378);
    EXPECT_EQ(St().Retries, 6);
    EXPECT_TRUE(St().DBEnabled);
}

TEST(StateTables, TaskNamesAreEighteenCharacters)
{
    // The length is taken after decoding, so it counts characters and not bytes; a Cyrillic letter
    // takes two bytes in UTF-8.
    for (const char* name : PollTaskNames)
        EXPECT_EQ(QString::fromUtf8(name).size(), 18) << name;
}

TEST(StateTables, DatabaseEditions)
{
    // Of 0 to 12, the editions 1, 2, 7, 11 and 12 count as database editions.
    for (int e = 0; e <= 12; ++e)
        EXPECT_EQ(IsDatabaseEdition(std::uint8_t(e)), e == 1 || e == 2 || e == 7 || e > 10) << e;
}
