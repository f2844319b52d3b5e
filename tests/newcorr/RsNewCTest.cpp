// The exchange window of the newer devices as its user works it: the edition
// check, the passwords, the read selection and its files, the layout of the
// editions, the hand-over to the database on closing.

#include "NcFixture.h"

#include "newcorr/CFilNC.h"
#include "newcorr/PrbFile.h"
#include "sim/lib/NewCorrImage.h"
#include <QDir>
#include "classic/ClassicState.h"
#include "shell/WindowDefaults.h"
#include "classic/CorrTimers.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "link/LinkHooks.h"
#include "link/LinkReady.h"
#include "link/ModemLine.h"
#include "newcorr/ImageRead.h"
#include "newcorr/NcState.h"
#include "newcorr/ParamExchange.h"
#include "newcorr/Passport.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewC.h"
#include "newcorr/RsNewCLogic.h"
#include "platform/ModalRunner.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"
#include "support/Pty.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <memory>

namespace {

// Drives the real exchange window through its widgets and checks what leaves it: message boxes,
// files, and calls recorded in place of the rest of the program. SetUp swaps the launch, database
// and parameter-write hooks for recorders, and open() gives a window that has already done its
// start work. The tests work on the program's global state, so whatever the window reads at its
// start (edition, link settings, saved files) has to be set before open(). A second open() in one
// test shows what outlived the first window, such as a granted password level or a saved
// selection.
struct Launched {
    QString name;
    QVariant value;
};

class RsNewCTest : public NcTest {
protected:
    // The recorders go in after RegisterRsNewCHooks, so nothing that call registers can replace
    // them. RsNC() is reset as well, because the state is global and would carry over from the
    // test before.
    void SetUp() override
    {
        NcTest::SetUp();
        RegisterRsNewCHooks();
        RsNC() = {};
        CorrHook().launch = [this](const QString& n, const QVariant& v) { launched.push_back({n, v}); };
        CorrHook().startDbWrite = [this](std::uint8_t kind) { dbWrites.push_back(kind); };
        // Plays the device's side of a password write. The code and text are kept, and acceptance
        // comes back at once, inside the key press that sent the password. With deviceAccepts
        // false the write is still recorded but no answer follows.
        NewCorParam().RequestParamWrite = [this](int code, const QString& text) {
            writes.emplace_back(code, text);
            if (deviceAccepts)
                PasswordAccepted();
        };
    }
    // The parameter-write recorder captures this fixture, so it has to be dropped before the
    // fixture is destroyed. The base class comes last, mirroring SetUp.
    void TearDown() override
    {
        NewCorParam() = {};
        RsNewCHook() = {};
        ModemHook() = {};
        SelectionBoxesHook() = nullptr;
        RsNC() = {};
        NcTest::TearDown();
    }

    // The window after its start tick, as the user sees it.
    std::unique_ptr<TfRS_NewC> open()
    {
        auto w = std::make_unique<TfRS_NewC>();
        // The start timer is stopped and its handler called directly, so the start work runs
        // exactly here and not at some later turn of the event loop. The window is shown
        // afterwards, because the layout tests ask isVisible(), which is false for every child of
        // a hidden window.
        w->tInit->stop();
        w->tInitTimer();
        w->resize(1280, 800);
        w->show();
        // The device list's builder is not under test here.
        launched.clear();
        return w;
    }
    // COM1 of the program folder is a port that is there.
    void portPresent()
    {
        // A pseudo-terminal is linked into the test's folder as port 1, and the settings then name
        // COM1. Calling this again replaces the previous pair, which the link check does for each
        // of its cases.
        pty = std::make_unique<PtyPair>();
        pty->linkAs(folder.path(), 1);
        LinkCfg().pRSV_nRS = QStringLiteral("COM1");
    }
    static void enter(QLineEdit* e, const QString& text)
    {
        // Return is delivered synchronously, so the password handler has run when this returns.
        // Setting an empty text first is how a test confirms an entry with nothing typed.
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    QStringList launchedNames() const
    {
        QStringList names;
        for (const Launched& l : launched)
            names << l.name;
        return names;
    }

    std::vector<Launched> launched;
    // The device kind byte of each hand-over to the database, in order; an empty list means
    // nothing was handed over.
    std::vector<std::uint8_t> dbWrites;
    // Parameter code and text of each password write. The code tells which edit sent it: entering
    // level B gives 49, changing its password gives 56.
    std::vector<std::pair<int, QString>> writes;
    // Read at the moment of each write, so a test may change it at any point before pressing
    // Return.
    bool deviceAccepts = true;
    std::unique_ptr<PtyPair> pty;
};

// --- The edition check -------------------------------------------------------

TEST_F(RsNewCTest, EditionRefusesTheDevicesItDoesNotHandle)
{
    struct Case {
        int edition;
        std::vector<int> flags;
        bool refused;
    };
    // Edition 3 needs its own flag: none at all is refused, and so is 3 together with 4 or 8,
    // while 9 beside it does no harm. Edition 5 tolerates a foreign flag 3. Edition 7 takes
    // everything, even no flag, where 3 and 6 refuse an empty set.
    const Case cases[] = {
        {0, {}, false},        {0, {4}, true},       {1, {8}, true},      {2, {9}, false},
        {3, {3}, false},       {3, {}, true},        {3, {3, 4}, true},   {3, {3, 8}, true},
        {3, {3, 9}, false},    {4, {4}, false},      {4, {3}, true},      {5, {5, 3}, false},
        {6, {}, true},         {8, {8}, false},      {9, {9}, false},     {9, {8}, true},
        {7, {3, 4, 5, 6, 8, 9}, false}, {10, {4}, false}, {7, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "edition " << c.edition);
        St().Edition = std::uint8_t(c.edition);
        // Flags set by the previous case would otherwise add up and change the verdict of the next
        // one.
        Nc().DeviceKindFlags = {};
        for (int f : c.flags)
            Nc().DeviceKindFlags[std::size_t(f)] = true;
        EXPECT_EQ(EditionRejectsDevice(), c.refused);
    }
}

TEST_F(RsNewCTest, TheRefusalNamesTheProgramFileOfTheEdition)
{
    St().Edition = 0;
    Nc().DeviceKindFlags[4] = true;
    // The check only gives the verdict and the message is a separate call. A single box after both
    // shows that the check raised none of its own.
    ASSERT_TRUE(EditionRejectsDevice());
    ShowEditionRefusal();
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(msgs.texts().front(), "ПО \"nSorn_B.exe\" не поддерживает работу с устройством!");
}

TEST_F(RsNewCTest, ClearingTheKindFlagsKeepsTheControllerFamilies)
{
    // Starting with all ten flags set makes both halves visible: 0 to 6 must fall, 7 to 9 must
    // stay.
    Nc().DeviceKindFlags.fill(true);
    ClearDeviceKindFlags();
    std::array<bool, 10> expected{};
    expected[7] = expected[8] = expected[9] = true;
    EXPECT_EQ(Nc().DeviceKindFlags, expected);
}

// --- The link check ----------------------------------------------------------

TEST_F(RsNewCTest, TheLinkCheckNamesWhatHoldsTheExchangeBack)
{
    St().IsNewCor = true;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool ready;
        QString message;
    };
    // An empty message on a refused case means that a box is still expected but its text is not
    // compared. The modem case is the one that uses this.
    const Case cases[] = {
        {"polling holds the port", [] { LinkHook().PollStepTimerRunning = [] { return true; }; }, false,
         "Внимание!!!  Порт занят"},
        {"port missing", [] { LinkCfg().pRSV_nRS = QStringLiteral("COM7"); }, false, "Ошибка открытия порта COM7"},
        {"modem line not connected", [] { LinkCfg().CheckBox_ModemYes = true; }, false, ""},
        {"ready", [] {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkHook() = {};
        LinkCfg().CheckBox_ModemYes = false;
        portPresent();
        msgs.boxes.clear();
        // The arrangement runs after the reset and after portPresent(), since it has to win over
        // them: the missing-port case replaces the COM1 just set with COM7.
        c.arrange();
        EXPECT_EQ(CheckLinkReady(), c.ready);
        EXPECT_EQ(msgs.boxes.size(), c.ready ? 0u : 1u);
        if (!c.message.isEmpty() && !msgs.boxes.empty()) {
            EXPECT_EQ(msgs.texts().front(), c.message);
        }
    }
}

// --- Passwords ---------------------------------------------------------------

TEST_F(RsNewCTest, AnEmptyPasswordIsADialErrorAndSendsNothing)
{
    portPresent();
    auto w = open();
    enter(w->leSetPass_B, QString());
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка набора!!!"});
    EXPECT_TRUE(writes.empty());
    // Besides the recorder, the line itself is listened to for 50 ms, so a password sent past the
    // parameter-write hook would show up too.
    EXPECT_TRUE(pty->readFor(50).isEmpty());
    EXPECT_TRUE(w->isVisible());
}

// Fixes the order of the two refusals. With the port free and no parameters the first message
// appears; once parameter row 99 holds a serial, the same entry gets as far as the port check and
// stops there.
TEST_F(RsNewCTest, APasswordWaitsForTheParametersAndAFreePort)
{
    portPresent();
    auto w = open();
    enter(w->leSetPass_B, QStringLiteral("1111"));
    EXPECT_EQ(msgs.texts(), QStringList{"Прочитайте \"ПАРАМЕТРЫ\" !!!"});
    EXPECT_TRUE(writes.empty());

    msgs.boxes.clear();
    Cls().ParRowTexts[99] = "123456";
    // A running poll timer is what counts as a busy port, though the port itself exists and could
    // be opened.
    LinkHook().PollStepTimerRunning = [] { return true; };
    enter(w->leSetPass_B, QStringLiteral("1111"));
    EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!!  Порт занят"});
    EXPECT_TRUE(writes.empty());
}

TEST_F(RsNewCTest, AnAcceptedEntryClosesTheWindowAndOpensOnlyItsChangeEdit)
{
    portPresent();
    Cls().ParRowTexts[99] = "123456";
    {
        // The inner scope destroys the first window before the second is built. The granted level
        // must therefore come from the global state and not from the old widgets.
        auto w = open();
        enter(w->leSetPass_B, QStringLiteral("4321"));
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0], std::make_pair(49, QStringLiteral("4321")));
        // The close does not happen inside the key press, so the events have to run until the
        // window is gone.
        EXPECT_TRUE(WaitUntil([&] { return !w->isVisible(); }, 2000));
    }
    auto w = open();
    // Only the change edit of the level just entered opens, together with the shared repeat edit.
    // B was entered, so A, C, Adm and Met stay shut.
    const std::map<QString, bool> expected = {{"leChPass_A", false},  {"leChPass_B", true},
                                              {"leChPass_C", false},  {"leChPass_Adm", false},
                                              {"leChPass_Met", false}, {"leRepetPass", true}};
    for (const auto& [name, enabled] : expected)
        EXPECT_EQ(w->findChild<QLineEdit*>(name)->isEnabled(), enabled) << name.toStdString();

    // Whichever change edit has the focus, the new password is the level's own.
    w->leChPass_B->setText(QStringLiteral("7777"));
    enter(w->leRepetPass, QStringLiteral("7777"));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], std::make_pair(56, QStringLiteral("7777")));

    msgs.boxes.clear();
    // leChPass_B still holds 7777, so 7778 does not match. The mismatch is caught before anything
    // is sent, which is why the count of writes stays at two.
    enter(w->leRepetPass, QStringLiteral("7778"));
    EXPECT_EQ(msgs.texts(), QStringList{"Ошибка ввода!!!"});
    EXPECT_EQ(writes.size(), 2u);
}

TEST_F(RsNewCTest, ARefusedEntryLeavesTheWindowOpenAndEnablesNothing)
{
    portPresent();
    Cls().ParRowTexts[99] = "123456";
    deviceAccepts = false;
    {
        auto w = open();
        enter(w->leSetPass_Adm, QStringLiteral("9"));
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].first, 53);
        // Leaves time for a delayed close to happen. Checking at once would pass even if the
        // window were about to go.
        QTest::qWait(150);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->tCloseWin->isActive());
    }
    // A fresh window shows that the refused entry left no level behind in the global state either.
    auto w = open();
    for (QLineEdit* e : w->ChPassEdits())
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_FALSE(w->leRepetPass->isEnabled());
}

TEST_F(RsNewCTest, TheHouseholdWindowKeepsTheExchangeWindowOpenAfterAnEntry)
{
    portPresent();
    Cls().ParRowTexts[99] = "123456";
    auto w = open();
    // With this flag up, an accepted entry still grants its level but does not start the closing
    // timer. The two expectations at the end check both halves, since a window that stays open
    // might also mean a refused password.
    St().DgfWinOpen = true;
    enter(w->leSetPass_Met, QStringLiteral("5"));
    EXPECT_EQ(writes.at(0).first, 54);
    EXPECT_FALSE(w->tCloseWin->isActive());
    EXPECT_TRUE(ParamExch().PassLevelFlags[PassLevel::Verifier]);
}

// --- The read selection ------------------------------------------------------

TEST_F(RsNewCTest, TheDailyAlarmsMoveWithTheDailyArchive)
{
    auto w = open();
    // The two directions differ: ticking the alarms pulls the daily archive in, and unticking the
    // daily archive takes the alarms out.
    w->cbArcAlarmD->click();
    EXPECT_TRUE(w->cbArcDay->isChecked());
    w->cbArcDay->click();
    EXPECT_FALSE(w->cbArcAlarmD->isChecked());
}

TEST_F(RsNewCTest, TheReportButtonTicksTheArchivesOfAPeriodReport)
{
    for (int edition : {0, 6}) {
        SCOPED_TRACE(edition);
        St().Edition = std::uint8_t(edition);
        auto w = open();
        // The hourly and special boxes are ticked beforehand to show that the report button
        // replaces the selection and does not add to it. Character 2, the hourly one, comes out as
        // 0. Edition 6 also leaves character 4 at 0, where edition 0 has 1.
        w->cbArcHour->setChecked(true);
        w->cbSpec->setChecked(true);
        w->sbReport->click();
        EXPECT_EQ(w->SelectionText(), edition == 6 ? "00010100010000" : "00011100010000");
    }
}

TEST_F(RsNewCTest, TheSavedSelectionComesBackAndABadOneTicksNothing)
{
    struct Case {
        const char* file;
        const char* shown;
    };
    // A usable line has 14 flags after its spaces are dropped, and the last line counts: the
    // fourth case ignores the row of ones and takes the spaced one. Four characters or plain text
    // tick nothing.
    const Case cases[] = {
        {"00110110010010\r\n", "00110110010010"},
        // The daily and daily-alarm boxes move together: the later one decides.
        {"00010000000000\r\n", "00000000000000"},
        {"0110\r\n", "00000000000000"},
        {"11111111111111\r\n0 0 1 1 0 1 0 0 0 0 0 0 0 0\r\n", "00110100000000"},
        {"junk and more junk\r\n", "00000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The file is read while the window starts, so it has to be in place before open().
        folder.write(ReadSelectionFileRel, c.file);
        // Boxes ticked by the user before are not what the file says.
        auto w = open();
        EXPECT_EQ(w->SelectionText(), c.shown);
    }
}

TEST_F(RsNewCTest, ClosingKeepsTheSelectionAndTheDirectAccessSwitch)
{
    auto w = open();
    w->cbArcHour->setChecked(true);
    w->cbArcChang->setChecked(true);
    w->chDirectAccess->setChecked(false);
    // Both files are written on closing. Hourly is character 2 and changes is character 9, which
    // gives the string expected below; the second window then has to read the same state back from
    // disk.
    w->close();
    EXPECT_EQ(folder.read(ReadSelectionFileRel), "00100000010000\r\n");
    EXPECT_EQ(folder.read(DirectAccessFileRel), "0\r\n");
    EXPECT_FALSE(St().NewCWinOpen);
    auto again = open();
    EXPECT_EQ(again->SelectionText(), "00100000010000");
    EXPECT_FALSE(again->chDirectAccess->isChecked());
}

TEST_F(RsNewCTest, TheDirectAccessFileDecidesByItsLastLine)
{
    struct Case {
        int edition;
        std::optional<QByteArray> file;
        bool ticked;
    };
    // Without a file the edition decides: 3 starts unticked, 0 and 4 ticked. With one, the last
    // line that is not blank counts after trimming, and it must be exactly 1. So " 1 " followed by
    // an empty line ticks the box, while "x1" does not.
    const Case cases[] = {
        {3, std::nullopt, false}, {0, std::nullopt, true},   {4, std::nullopt, true},
        {3, "1\r\n", true},       {0, "0\r\n", false},       {0, "x1\r\n", false},
        {3, "0\r\n 1 \r\n\r\n", true}, {0, "1\r\n0\r\n", false}, {3, "\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edition << " " << c.file.value_or("none").toStdString());
        St().Edition = std::uint8_t(c.edition);
        // The file of the previous case would otherwise stand in for the missing one in the cases
        // that test the default.
        QFile::remove(folder.path(DirectAccessFileRel));
        if (c.file)
            folder.write(DirectAccessFileRel, *c.file);
        EXPECT_EQ(open()->chDirectAccess->isChecked(), c.ticked);
    }
}

TEST_F(RsNewCTest, ThePollingFormOfTheSelectionFollowsTheReadItems)
{
    auto w = open();
    w->cbArcHour->setChecked(true);
    EXPECT_EQ(BuildReadSelection(w->SelectionText()), "00100000000000");
    // From here on the read items decide and not the window's text. Item 2 alone gives characters
    // 0 and 2, as the polling test below shows; adding 5, 6, 8 and 9 gives characters 5, 6, 9 and
    // 11. Item 3 is cleared explicitly, and character 3 stays 0.
    St().ChargBDOpen = true;
    auto& items = St().ReadItemFlags;
    for (int item : {2, 5, 6, 8, 9})
        items[std::size_t(item)] = 1;
    items[3] = 0;
    EXPECT_EQ(BuildReadSelection(w->SelectionText()), "10100110010100");
}

TEST_F(RsNewCTest, TheSelectiveReadNeedsATickedArchive)
{
    portPresent();
    auto w = open();
    // The first click, with no box ticked, must stop at the message. The second goes through, and
    // as the launch is only recorded here, the request left in Quiz() for the reading window can
    // be inspected untouched.
    w->TB_rdSelCorr->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Нет заданий для опроса!"});
    EXPECT_TRUE(launched.empty());

    msgs.boxes.clear();
    w->cbArcHour->setChecked(true);
    w->TB_rdSelCorr->click();
    EXPECT_TRUE(msgs.boxes.empty());
    ASSERT_EQ(launchedNames(), QStringList{"ShowWrRdEEp"});
    EXPECT_EQ(launched[0].value.toInt(), 5);
    EXPECT_EQ(Quiz().SelReadText, "00100000000000");
    EXPECT_EQ(Quiz().SelKind, 1);
}

TEST_F(RsNewCTest, ThePollingStartsTheSelectiveReadWithItsOwnSelection)
{
    portPresent();
    St().IsNewCor = true;
    St().ChargBDOpen = true;
    St().ReadItemFlags[2] = 1;
    LinkHook().PollStepTimerRunning = [] { return true; };
    EXPECT_FALSE(StartSelectiveRead());
    EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!!  Порт занят"});
    EXPECT_TRUE(launched.empty());

    LinkHook().PollStepTimerRunning = nullptr;
    // The saved selection asks for character 9 only, yet the read gets characters 0 and 2 from
    // item 2. This proves that polling does not fall back on the file, and no exchange window is
    // open during the call.
    folder.write(ReadSelectionFileRel, "00000000010000\r\n");
    EXPECT_TRUE(StartSelectiveRead());
    ASSERT_EQ(launchedNames(), QStringList{"ShowWrRdEEp"});
    EXPECT_EQ(launched[0].value.toInt(), 5);
    EXPECT_EQ(Quiz().SelReadText, "10100000000000");
    EXPECT_EQ(Quiz().SelKind, 1);
}

// --- Layout of the editions -------------------------------------------------

TEST_F(RsNewCTest, EachEditionLaysTheWindowOutForItsDevices)
{
    struct Case {
        int edition;
        bool groupWrite, qvu, operators, tm;
    };
    // Editions 3, 4, 5, 6 and 8 lose the operator passwords and the transfer unit. Group write is
    // left in 3 alone once the whole start has run, and edition 9 is the one that shows both the
    // transfer unit and the sensor button.
    const Case cases[] = {
        {0, false, true, true, false},  {1, false, true, true, false},  {2, false, true, true, false},
        {3, true, false, false, false}, {4, false, false, false, true}, {5, false, false, false, true},
        {6, false, false, false, true}, {7, false, true, true, false},  {8, false, false, false, true},
        {9, false, true, true, true},   {10, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        St().Edition = std::uint8_t(c.edition);
        auto w = open();
        EXPECT_EQ(w->TB_WrPP_DGF->isVisible(), c.groupWrite);
        EXPECT_EQ(w->TB_rdQVU->isVisible(), c.qvu);
        EXPECT_EQ(w->tbTM->isVisible(), c.tm);
        for (QLineEdit* e : {w->leSetPass_A, w->leSetPass_B, w->leSetPass_C, w->leChPass_A, w->leChPass_B,
                             w->leChPass_C})
            EXPECT_EQ(e->isVisible(), c.operators) << e->objectName().toStdString();
        // The same five editions whose operator edits are hidden above; they also rename the
        // verifier's level to the maker's, in the entry and the change column alike.
        const bool maker = c.edition == 3 || c.edition == 4 || c.edition == 5 || c.edition == 6 || c.edition == 8;
        EXPECT_EQ(w->lSetPass_Met->text(), maker ? "ПРОИЗВОДИТ." : "ПОВЕРИТЕЛЬ");
        EXPECT_EQ(w->lChPass_Met->text(), w->lSetPass_Met->text());
        EXPECT_TRUE(w->leSetPass_Adm->isVisible());
    }
}

TEST_F(RsNewCTest, TheEditionLayoutAloneShowsGroupWriteAndHidesTheTransferUnit)
{
    for (int edition = 0; edition <= 10; ++edition) {
        SCOPED_TRACE(edition);
        St().Edition = std::uint8_t(edition);
        TfRS_NewC w;
        // The start handler must not run here, as it would go on to change what the edition layout
        // alone has set. That is why group write is expected in all five editions here, but only
        // in edition 3 after a full start.
        w.tInit->stop();
        w.show();
        // isVisible() is true only when every parent is shown, so the panels have to be up before
        // the buttons on them can be judged.
        w.ShowExchangePanels(true);
        SetupNewCorrFormForEdition(w);
        const bool acts = edition == 3 || edition == 4 || edition == 5 || edition == 6 || edition == 8;
        EXPECT_EQ(w.TB_WrPP_DGF->isVisible(), acts);
        EXPECT_EQ(w.TB_rdQVU->isVisible(), !acts);
        EXPECT_EQ(w.leChPass_C->isVisible(), !acts);
    }
}

TEST_F(RsNewCTest, TheArchivesAnEditionLacksAreNotOffered)
{
    struct Case {
        int edition;
        bool monthly, operative;
    };
    for (const Case& c : {Case{0, true, true}, Case{5, false, true}, Case{6, false, false}, Case{8, false, true}}) {
        SCOPED_TRACE(c.edition);
        St().Edition = std::uint8_t(c.edition);
        // A file with every archive set tries to tick boxes the edition does not offer. In edition
        // 6 the monthly and operative boxes must come back unticked as well as hidden, or a read
        // would ask for archives nobody can see.
        folder.write(ReadSelectionFileRel, "11111111111111\r\n");
        auto w = open();
        EXPECT_EQ(w->cbArcMon->isVisible(), c.monthly);
        EXPECT_EQ(w->cbArcOper->isVisible(), c.operative);
        if (c.edition == 6) {
            EXPECT_FALSE(w->cbArcMon->isChecked());
            EXPECT_FALSE(w->cbArcOper->isChecked());
        }
    }
}

TEST_F(RsNewCTest, ALinkWithoutTheNewerLineOffersNoDeviceReads)
{
    // With these two switches set, only reading from a file remains. The settings are then cleared
    // and a second window is opened with a modem, because the buttons are laid out at the start.
    LinkCfg().chSornRS = true;
    LinkCfg().chSornQVU = true;
    auto w = open();
    for (QWidget* x : std::initializer_list<QWidget*>{w->pSelectArc, w->TB_rdSelCorr, w->TB_rdPPar, w->TB_CallUp,
                                                      w->TB_ClosePhone, w->TB_EditPhone, w->TB_rdQVU})
        EXPECT_FALSE(x->isVisible()) << x->objectName().toStdString();
    EXPECT_TRUE(w->TB_rdFile->isVisible());

    LinkCfg() = {};
    LinkCfg().cbModem_MB = true;
    auto modem = open();
    EXPECT_TRUE(modem->TB_CallUp->isVisible());
    EXPECT_TRUE(modem->pModWaitTM->isVisible());
    EXPECT_TRUE(LinkCfg().CheckBox_ModemYes);
}

// --- Hand-overs -------------------------------------------------------------

TEST_F(RsNewCTest, ClosingAfterAReadHandsTheDeviceToTheDatabase)
{
    struct Case {
        const char* number;
        bool read;
        bool handedOver;
    };
    // The hand-over needs both conditions: a read made in this window and a six-digit number.
    // 12345 fails by its length, and the last case by the missing read.
    for (const Case& c : {Case{"123456", true, true}, Case{"12345", true, false}, Case{"123456", false, false}}) {
        SCOPED_TRACE(c.number);
        dbWrites.clear();
        CorrWin().setText(QStringLiteral("StaticText1"), QString::fromLatin1(c.number));
        auto w = open();
        if (c.read)
            w->TB_rdQVU->click();
        w->TB_Exit->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(dbWrites, c.handedOver ? std::vector<std::uint8_t>{5} : std::vector<std::uint8_t>{});
    }
}

TEST_F(RsNewCTest, WindowsStillToComeAreOpenedByTheirNames)
{
    // Edition 3 with flag 3 is a pair the edition check accepts, so a refusal cannot get in the
    // way of the launches.
    St().Edition = 3;
    Nc().DeviceKindFlags[3] = true;
    auto w = open();
    msgs.answer = MsgResult::Yes;
    w->TB_WrPP_DGF->click();
    w->tbModem->click();
    w->TB_EditPhone->click();
    EXPECT_EQ(launchedNames(), (QStringList{"ShowWrPP_DGF", "ShowDiagFlags", "ShowEditorAdrM"}));
    // The sensor dialog starts from the device's parameters: refused until they are read.
    launched.clear();
    msgs.boxes.clear();
    Cls().ParRowTexts[99].clear();
    // click() works on a hidden button as long as it is enabled, so the sensor button can be
    // pressed although edition 3 does not show it.
    w->tbTM->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Прочитайте \"ПАРАМЕТРЫ\" !!!"});
    EXPECT_TRUE(launchedNames().isEmpty());
    Cls().ParRowTexts[99] = "123456";
    w->tbTM->click();
    EXPECT_EQ(launchedNames(), QStringList{"ShowTM"});
}

TEST_F(RsNewCTest, TheFileButtonHandsTheChosenPageFileToTheCorrectorWindow)
{
    auto w = open();
    w->TB_rdFile->click();
    EXPECT_EQ(msgs.texts(), QStringList{"Не выбран корректор!"});
    EXPECT_FALSE(CorrTimer().tOpenFilePrb.isActive());

    msgs.boxes.clear();
    int loads = 0;
    // Counts the load and does not perform it, so the page file named below need not exist.
    RsNewCHook().LoadSelectedDeviceFile = [&] { ++loads; };
    const QString file = folder.path("EEx_NewC/pb_Nj004321.prb");
    DeviceLists().Files = {file};
    DeviceLists().Rows = {QStringLiteral("СОРН-1.01Н  №004321  ГАЗ")};
    SelectDeviceRow(0);
    EXPECT_EQ(w->lbFileQVU->item(0)->text(), "pb_Nj004321.prb");
    w->TB_rdFile->click();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Nc().SelectedFile, file);
    EXPECT_EQ(PrbFileName(), file);
    EXPECT_TRUE(CorrTimer().tOpenFilePrb.isActive());
    // The running timer belongs to the corrector window's global state. Left active, it could fire
    // in a later test and try to open this file.
    CorrTimer().tOpenFilePrb.stop();
}

TEST_F(RsNewCTest, TheSearchPanelMovesTheChosenRow)
{
    auto w = open();
    // Rows and Files run in parallel: the same index has to mean the same device in both.
    for (const char* row : {"row 0", "row 1", "row 2"}) {
        DeviceLists().Rows << QString::fromLatin1(row);
        DeviceLists().Files << folder.path(QStringLiteral("EEx_NewC/pb_%1.prb").arg(QLatin1String(row)));
    }
    SelectDeviceRow(0);
    w->CheckBox_Look->setChecked(true);
    EXPECT_TRUE(w->BitBtn_Look->isVisible());
    w->SB_End->click();
    EXPECT_EQ(w->lbCorrQVU->currentRow(), 2);
    EXPECT_EQ(w->lbFileQVU->currentRow(), 2);
    w->SB_Beg->click();
    EXPECT_EQ(w->lbCorrQVU->currentRow(), 0);

    int found = 1;
    // The hook captures found by reference, so setting it to -1 later changes the answer of the
    // same hook. A failed search must give the message and leave row 1 chosen.
    RsNewCHook().FindDeviceInList = [&] { return found; };
    w->BitBtn_Look->click();
    EXPECT_EQ(w->lbCorrQVU->currentRow(), 1);
    EXPECT_TRUE(Nc().SelectedFile.endsWith("pb_row 1.prb"));
    found = -1;
    w->BitBtn_Look->click();
    EXPECT_EQ(msgs.texts(), QStringList{"нет данных!!!"});
    EXPECT_EQ(w->lbCorrQVU->currentRow(), 1);
}

// The stored devices' page files fill the window's lists; the search finds a
// device by its serial, and pressing a row loads that device.
TEST_F(RsNewCTest, TheStoredDevicesAreListedFoundAndLoaded)
{
    QDir().mkpath(folder.path("EEx_NewC"));
    for (quint32 serial : {4321u, 12u}) {
        sim::NewCorrImageOptions o;
        o.serial = serial;
        o.days = 1;
        // The serial is padded to six digits, so 12 becomes pb_N000012.prb. The folder has to
        // exist before the image is written.
        ASSERT_TRUE(sim::BuildNewCorrImage(o).writePrb(
            folder.path(QStringLiteral("EEx_NewC/pb_N%1.prb").arg(serial, 6, 10, QChar(u'0')))));
    }
    WinDefaults().ListRowIndex = -1;   // no search yet, as at the program's start
    auto w = open();
    BuildListsOnOpen();
    ASSERT_EQ(w->lbCorrQVU->count(), 2);
    ASSERT_EQ(w->lbFileQVU->count(), 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(w->lbCorrQVU->item(k)->text(), DeviceLists().Rows[k]);
    // The order of the two devices is not assumed; the row is looked up by its text.
    const int row12 = DeviceLists().Rows[0].contains(QStringLiteral("№000012")) ? 0 : 1;

    w->CheckBox_Look->setChecked(true);
    w->Edit_SerNum->setText(QStringLiteral("000012"));
    w->BitBtn_Look->click();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(w->lbCorrQVU->currentRow(), row12);

    // A list takes mouse events on its viewport, and visualItemRect() gives coordinates in that
    // same viewport, so the press lands on the middle of the row.
    QTest::mouseClick(w->lbCorrQVU->viewport(), Qt::LeftButton, {},
                      w->lbCorrQVU->visualItemRect(w->lbCorrQVU->item(row12)).center());
    EXPECT_EQ(DeviceLists().Index, row12);
    EXPECT_EQ(Nc().SelectedFile, DeviceLists().Files[row12]);
    EXPECT_EQ(w->lNameCorr->text(), DeviceLists().Rows[row12].chopped(10));
    EXPECT_EQ(CorrWin().text(QStringLiteral("StaticText1")).right(2), "12");
}

TEST_F(RsNewCTest, TheModemLineShowsInTheWindow)
{
    auto w = open();
    // The modem code reaches the window through hooks only, so the test calls them the same way.
    // The window must be open for the texts to have somewhere to go.
    CallHook(ModemHook().NewCShowConnected, QStringLiteral("Установлено соединение с  -  \"ATD123\""));
    EXPECT_TRUE(w->lTelemetry->isVisible());
    EXPECT_EQ(w->lTelemetry->text(), "Установлено соединение с  -  \"ATD123\"");
    EXPECT_TRUE(w->tBlink->isActive());
    CallHook(ModemHook().NewCIdleText, QStringLiteral("17"));
    EXPECT_EQ(w->curEdit_Break->text(), "17");
    CallHook(CorrHook().newCStopLabel, true, QStringLiteral("время отключения модема: 12"));
    EXPECT_TRUE(w->lTM_Stop->isVisible());
    // No connection any more: the label goes at the next blink.
    w->tBlinkTimer();
    EXPECT_FALSE(w->lTelemetry->isVisible());
    EXPECT_FALSE(w->tBlink->isActive());
}

TEST_F(RsNewCTest, TheMainCommandForgetsTheNewerDeviceState)
{
    // Each value starts away from its cleared state, so a field left out of the clearing would be
    // noticed. The index goes back to -1 and not to 0.
    RsNC().NewCListIndex = 4;
    Nc().FileFromMenu = true;
    St().NewCDebugLog = true;
    St().StreamMode = true;
    ClearDeviceReadState();
    EXPECT_EQ(RsNC().NewCListIndex, -1);
    EXPECT_FALSE(Nc().FileFromMenu);
    EXPECT_FALSE(St().NewCDebugLog);
    EXPECT_FALSE(St().StreamMode);
}

// --- As a person sees it ----------------------------------------------------

TEST_F(RsNewCTest, TheWindowFitsASmallScreenInEveryLanguage)
{
    // These two editions cover both layouts, with and without the operator passwords. The modem,
    // the search panel and an overlong device row are added so that the window is as full as it
    // gets here.
    for (int edition : {0, 3}) {
        for (int lang = 1; lang <= 3; ++lang) {
            SCOPED_TRACE(testing::Message() << "edition " << edition << " language " << lang);
            St().Edition = std::uint8_t(edition);
            St().LanguageIndex = std::uint8_t(lang);
            LinkCfg().cbModem_MB = true;
            auto w = open();
            w->CheckBox_Look->setChecked(true);
            w->lbCorrQVU->addItem(QStringLiteral("ДГФ-2.01Н   №123456  Газовая компания               "
                                                 "        ДГФ123456"));
            w->lNameCorr->setText(QStringLiteral("ДГФ-2.01Н   №123456  Газовая компания"));
            // The problems are joined into one string and compared with an empty one, so a failure
            // prints what does not fit.
            EXPECT_EQ(FitProblems(w.get()).join(u'\n').toStdString(), "");
            SaveShot(w.get(), QStringLiteral("rs_newc_%1_%2").arg(edition).arg(lang));
        }
    }
}

} // namespace
