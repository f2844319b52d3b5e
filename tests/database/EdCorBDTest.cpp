// The corrector configurator driven as a user would: registering the
// corrector just read, editing the polling record of a registered one, the
// task mask, the connection kind, and the polling record the poll loads.
#include "DbJobFixture.h"

#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/EdCorBD.h"
#include "platform/PasswordVault.h"
#include "database/TableKinds.h"
#include "link/ModemDialer.h"
#include "shell/LinkSettings.h"
#include "support/Fit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

// The literal has 41 characters, so the cut leaves exactly 40, as SetUp asserts. Being longer than
// 32, it lets the tests see the owner's name cut to 32 in the directory row and in the polling
// record.
const QString kOwner40 = QStringLiteral("Облгаз, район 12, служба учёта газа №7 ..").left(40);

// Joins the real configurator window to the real hand-over timers and replaces only the write
// window, which is merely counted. A test passes its user actions as a callback; driveAs must
// receive it before the call that opens the window, because the checks inside it run while the
// window exists.
class EdCorBDTest : public DbJobTest {
protected:
    int writeWindows = 0;
    QString enterprise = kOwner40;

    void SetUp() override
    {
        DbJobTest::SetUp();
        ASSERT_EQ(kOwner40.size(), 40);
        DbHook().ShowEdCorBD = ShowEdCorBDWindow;
        DbHook().ShowWaitWrBD = [this] { ++writeWindows; };
        DbHook().EnterpriseText = [this] { return enterprise; };
        DbHook().BranchText = [] { return QStringLiteral("ветка 3"); };
        // 261 is 0x105, too big for one byte, so the polling test can tell the low byte, 5, from
        // the whole number.
        DbHook().NetworkAddress = [] { return 261; };
        St().ModelName = QStringLiteral("СОРН-201");
        ASSERT_TRUE(BindDirectoryTable());
        // The configurator's gas list is expected to hold one entry in the telephone test; this is
        // that gas.
        ASSERT_TRUE(AddGasRecord({"Метан", "0.68", "0.1", "0.2"}));
    }

    QString directoryFile() const { return folder.path(DirectoryTableRel); }
    std::vector<QSqlRecord> directoryRows() const
    {
        return RawRows(directoryFile(), QStringLiteral("SELECT * FROM \"Bd_Zept\" ORDER BY rowid"));
    }

    // The corrector's directory row, read past the store.
    QSqlRecord row(const QString& id) const
    {
        for (const QSqlRecord& r : directoryRows())
            if (r.value("kIdentif").toString() == id)
                return r;
        // An empty record stands for "not in the directory"; tests check isEmpty() to prove that a
        // corrector was or was not stored.
        return {};
    }

    // A read of the corrector window (kind 5) that finds the corrector
    // unknown, as the holder's hand-over opens the configurator.
    QString registerThroughTheWindow(const std::function<void(TfEdCorBD&)>& user)
    {
        int shown = 0;
        // The user's part runs first and the save comes after it, so whatever the callback typed
        // is part of what gets registered. A callback must therefore not save or close the window
        // itself.
        driveAs<TfEdCorBD>([user, &shown](TfEdCorBD& w) {
            ++shown;
            user(w);
            w.saveCorBD->trigger();
        });
        // Taken before the hand-over, so that a test can compare the corrector registered
        // afterwards with the one that was meant.
        const QString id = CurrentCorrectorId();
        StartDbWrite(5);
        // The handler is called directly instead of waiting for the timer, which keeps the test
        // independent of the interval.
        HandOver().Timer_InBDTimer();
        // A count of 0 would mean that the corrector was taken as known already. EXPECT is used
        // because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_EQ(shown, 1);
        // The registration hands the read over once the window has gone.
        QCoreApplication::processEvents();
        return id;
    }

    // Argument 1 edits the directory's current record, where 0 registers a new corrector, so the
    // row has to be located before the window opens.
    void editThroughTheWindow(const QString& id, const std::function<void(TfEdCorBD&)>& user)
    {
        driveAs<TfEdCorBD>(user);
        ASSERT_TRUE(LocateCorrector(id));
        ShowEdCorBD(1);
    }
};

}   // namespace

TEST_F(EdCorBDTest, ReadOverATelephoneLineIsRegisteredWithItsTablesAndWritten)
{
    EdCorHook().ReadOverModem = [] { return true; };
    // The number is expected as 0441234567: the blanks go, and so does everything from the two
    // slashes on.
    DialBookLine() = QStringLiteral("044 123 45 67 // Облгаз, диспетчер");
    LinkCfg().ComboBox_nRS232 = QStringLiteral("COM7");
    const QString id = registerThroughTheWindow([](TfEdCorBD& w) {
        EXPECT_EQ(w.ComboBox_Line->currentText(), "телефон");
        EXPECT_EQ(w.LabeledEdit_TelCor->text(), "0441234567");
        EXPECT_EQ(w.ComboBox_nRS232->currentText(), "COM7");
        EXPECT_EQ(w.Label_NumCor->text(), "сер.номер  : 123456");
        EXPECT_TRUE(w.TelPanel->isVisible());
        EXPECT_GE(w.height(), 570);
        EXPECT_EQ(w.ComboBox_Gas->count(), 1);
        QTest::keyClicks(w.LabeledEdit_Parole, QStringLiteral("1234"));
        // The click lands near the left edge, at mid height, because a check box reacts only over
        // its indicator and caption; the centre of a wide box may miss both.
        for (QCheckBox* box : {w.CheckBox_ArcHour, w.CheckBox_ContrWrTime})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    });
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();

    const QSqlRecord r = row(id);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value("kSerialNum").toString(), "123456");
    EXPECT_EQ(r.value("kAddrOrg").toString(), kOwner40.left(32));
    EXPECT_EQ(r.value("kTyConnect").toString(), "телефон");
    EXPECT_EQ(r.value("kTelZept").toString(), "0441234567");
    EXPECT_EQ(r.value("kNumPort").toString(), "COM7");
    // The callback types neither the speed, the time-out nor the modem line, so these three show
    // what the configurator stores unasked.
    EXPECT_EQ(r.value("kSpeedRS").toString(), "9600");
    EXPECT_EQ(r.value("kTimeCorr").toString(), "4500");
    EXPECT_EQ(r.value("kLineInMod").toString(), "AT&FE0S0=0");
    // Only the two boxes clicked are on: the hourly archive is the second digit and
    // CheckBox_ContrWrTime the eighth.
    EXPECT_EQ(r.value("kFlagRdWrRS").toString(), "010000010000");
    EXPECT_NE(r.value("kPassword").toString(), "1234") << "the password is kept sealed";

    for (int kind : {Kind::BookQ, Kind::Hour, Kind::Day, Kind::Mon, Kind::Alarm, Kind::Chang, Kind::Oper,
                     Kind::Special, Kind::Meas, Kind::Ed, Kind::Em})
        EXPECT_TRUE(QFileInfo::exists(KindTablePath(kind, id))) << kind;

    // The registration handed the read over again: this time to the write.
    EXPECT_TRUE(St().DbWritePending);
    // Each timer must be found running before its handler is called by hand; otherwise the call
    // would succeed even if the chain had never been started.
    ASSERT_TRUE(HandOver().Timer_InBD.isActive());
    HandOver().Timer_InBDTimer();
    ASSERT_TRUE(HandOver().Timer_WrBD.isActive());
    HandOver().Timer_WrBDTimer();
    EXPECT_EQ(writeWindows, 1);
    // The kind given to StartDbWrite has to survive the detour through the configurator, since the
    // write comes only after it.
    EXPECT_EQ(St().DataSourceKind, 5);

    // What the poll loads of it.
    ASSERT_TRUE(LocateCorrector(id));
    // Loads from the directory's current record, hence the locate just before. The password comes
    // back as typed although the row holds it sealed.
    LoadDirPollRec();
    EXPECT_EQ(St().CorAddr, 5);   // 261, low byte
    EXPECT_EQ(DirPollRec()[PollSlot::Password], "1234");
    EXPECT_EQ(DirPollRec()[PollSlot::Connect], "телефон");
    EXPECT_EQ(DirPollRec()[PollSlot::Owner], kOwner40.left(32));
}

TEST_F(EdCorBDTest, NewerCorrectorRegisteredBesideAClassicOneIsTheOneWritten)
{
    // The classic corrector goes in first with a different serial number. If registering the
    // second one left the first row current, both the flag and the identifier checked below would
    // be those of 654321.
    St().IsNewCor = false;
    shownNumber = QStringLiteral("654321");
    ASSERT_TRUE(AddDirectoryRecord());   // listed first: the viewer's current record after a reselect
    St().IsNewCor = true;
    shownNumber = QStringLiteral("123456");
    DbHook().ImageEntryComment = [] { return QStringLiteral("N_pb_Nr123456.prb"); };
    const QString id = registerThroughTheWindow([](TfEdCorBD&) {});
    EXPECT_TRUE(St().IsNewCor);
    EXPECT_EQ(CurrentCorrectorId(), id);
    // The helper already fired this timer once, which opened the configurator. This second firing
    // must find the corrector in the directory and go on to the write.
    HandOver().Timer_InBDTimer();
    EXPECT_TRUE(HandOver().Timer_WrBD.isActive()) << "the write starts, not the configurator again";
}

TEST_F(EdCorBDTest, ConnectionKindChosenFromTheListLaysTheWindowOut)
{
    registerThroughTheWindow([](TfEdCorBD& w) {
        EXPECT_EQ(w.ComboBox_Line->currentText(), "нет связи");
        EXPECT_FALSE(w.TelPanel->isVisible());
        // The design sizes are the least; the controls may need more.
        const int plain = w.height();
        EXPECT_GE(plain, 475);
        // Two steps down the list: from "нет связи" past "прямое соединение" to "телефон".
        QTest::keyClick(w.ComboBox_Line, Qt::Key_Down);
        QTest::keyClick(w.ComboBox_Line, Qt::Key_Down);
        EXPECT_EQ(w.ComboBox_Line->currentText(), "телефон");
        EXPECT_TRUE(w.TelPanel->isVisible());
        EXPECT_GE(w.height(), 570);
        // The two minimum heights alone would not prove growth: a window that needed 580 from the
        // start would pass both 475 and 570 without changing.
        EXPECT_GT(w.height(), plain);
        EXPECT_GE(w.ConnectArea->height(), 240);
    });
}

// Each connection kind's layout, in each language of the program: every
// control whole and readable, nothing over the polling boxes.
TEST_F(EdCorBDTest, EveryConnectionKindCanBeReadInEachLanguage)
{
    registerThroughTheWindow([](TfEdCorBD& w) {
        w.show();
        for (int lang : {1, 2, 3}) {
            St().LanguageIndex = std::uint8_t(lang);
            w.ComboBox_Line->setCurrentIndex(0);
            // On the first pass the list already stands at entry 0, and setting the same index
            // again signals no change, so the layout is applied by a direct call after the
            // language is set.
            w.ApplyConnectionLayout();
            // The same three Russian texts are expected under each language: the entries of this
            // list are not translated.
            for (const char* kind : {"нет связи", "прямое соединение", "телефон"}) {
                EXPECT_EQ(w.ComboBox_Line->currentText(), QString::fromUtf8(kind));
                const QString shot = QStringLiteral("configurator-%1-%2").arg(lang).arg(w.ComboBox_Line->currentIndex());
                SaveShot(&w, shot);
                const QStringList problems = FitProblems(&w);
                EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
                // The third press finds no further entry; the next language starts again from
                // entry 0.
                QTest::keyClick(w.ComboBox_Line, Qt::Key_Down);
            }
        }
    });
}

TEST_F(EdCorBDTest, ChangingOnlyTheTimeOutWritesField16Alone)
{
    const QString id = registerThroughTheWindow([](TfEdCorBD&) {});
    const QSqlRecord before = row(id);
    ASSERT_EQ(before.value("kTimeCorr").toString(), "4500");
    const QString table = QString::fromLatin1(KindInfo(Kind::Zept)->sqlTable);

    // The order inside the callback matters: the window has loaded the row before kTelOrg changes
    // underneath it. A save that wrote back each field would restore the old kTelOrg.
    editThroughTheWindow(id, [&](TfEdCorBD& w) {
        EXPECT_EQ(w.SpinEdit_ToutRD->value(), 4500);
        // Another workplace changes a field meanwhile: a field the user left
        // alone is not written back over it.
        RawExec(directoryFile(), QStringLiteral("UPDATE \"%1\" SET kTelOrg = ? WHERE kIdentif = ?").arg(table),
                {QStringLiteral("changed elsewhere"), id});
        // Selecting first makes the typed digits replace 4500 rather than join it.
        w.SpinEdit_ToutRD->selectAll();
        QTest::keyClicks(w.SpinEdit_ToutRD, QStringLiteral("5000"));
        w.saveCorBD->trigger();
        EXPECT_FALSE(w.isVisible());
    });

    const QSqlRecord after = row(id);
    EXPECT_EQ(after.value("kTimeCorr").toString(), "5000");
    EXPECT_EQ(after.value("kTelOrg").toString(), "changed elsewhere");
    // Both rows come from the same SELECT *, so equal positions mean equal fields. The two fields
    // changed on purpose are skipped by name.
    for (int i = 0; i < before.count(); ++i) {
        const QString name = before.fieldName(i);
        if (name != "kTimeCorr" && name != "kTelOrg") {
            EXPECT_EQ(after.value(i), before.value(i)) << name.toStdString();
        }
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(EdCorBDTest, UnknownConnectionKindIsRefusedAndTheWindowStays)
{
    const QString id = registerThroughTheWindow([](TfEdCorBD&) {});
    const QSqlRecord before = row(id);
    editThroughTheWindow(id, [](TfEdCorBD& w) {
        // The list accepts free text, so a kind that is none of its entries can be typed.
        w.ComboBox_Line->lineEdit()->clear();
        TypeText(w.ComboBox_Line->lineEdit(), QStringLiteral("модем"));
        // A second, valid change shows that the refusal covers the whole save: kTelOrg must stay
        // as it was too.
        QTest::keyClicks(w.LabeledEdit_TelOrg, QStringLiteral("555"));
        w.saveCorBD->trigger();
        EXPECT_TRUE(w.isVisible());
        w.Exit->trigger();
        EXPECT_FALSE(w.isVisible());
    });
    // One message in all: the refused save gives it, and leaving through Exit adds none.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Не выбран \"Вид связи\"!!!");
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    const QSqlRecord after = row(id);
    for (int i = 0; i < before.count(); ++i)
        EXPECT_EQ(after.value(i), before.value(i)) << before.fieldName(i).toStdString();
}

TEST_F(EdCorBDTest, ShortMaskSetsItsBoxesAndLeavesTheRest)
{
    struct Case {
        bool before;
        QString expected;
    };
    // The four digits of "0110" set the first four boxes and the other eight keep their state:
    // 0110 is followed by eight ones when all were ticked before, and by eight zeros when none
    // was.
    for (const Case& c : {Case{true, "011011111111"}, Case{false, "011000000000"}}) {
        TfEdCorBD w(1);
        // With the start-up timer stopped, the boxes hold only what the test puts there.
        w.Timer_Init->stop();
        for (QCheckBox* box : w.TaskBoxList())
            box->setChecked(c.before);
        w.ShowTaskMask(QStringLiteral("0110"));
        EXPECT_EQ(w.BuildTaskMask(), c.expected);
        // Digit by digit: 0 for the group query, 1 for hours, 1 for days, 0 for months.
        EXPECT_FALSE(w.CheckBox_GroupQuery->isChecked());
        EXPECT_TRUE(w.CheckBox_ArcHour->isChecked());
        EXPECT_TRUE(w.CheckBox_ArcDay->isChecked());
        EXPECT_FALSE(w.CheckBox_ArcMon->isChecked());
    }

    // A mask stored short shows on the design defaults.
    const QString id = registerThroughTheWindow([](TfEdCorBD& w) {
        // All boxes are ticked at registration, so the zeros expected after reopening cannot be
        // left over from that state; they come from the defaults of a new window.
        for (QCheckBox* box : w.TaskBoxList())
            box->setChecked(true);
    });
    const QString table = QString::fromLatin1(KindInfo(Kind::Zept)->sqlTable);
    RawExec(directoryFile(), QStringLiteral("UPDATE \"%1\" SET kFlagRdWrRS = ? WHERE kIdentif = ?").arg(table),
            {QStringLiteral("0110"), id});
    editThroughTheWindow(id, [](TfEdCorBD& w) {
        EXPECT_EQ(w.BuildTaskMask(), "011000000000");
        w.Exit->trigger();
    });
}

TEST_F(EdCorBDTest, NothingToRegisterClosesAtOnceWithoutAMessage)
{
    // Neither an empty number nor "X" gives a corrector to register, so the callback, which would
    // set the flag, must not run.
    for (const char* number : {"", "X"}) {
        shownNumber = QString::fromLatin1(number);
        bool reached = false;
        driveAs<TfEdCorBD>([&](TfEdCorBD&) { reached = true; });
        ShowEdCorBD(0);
        EXPECT_FALSE(reached) << number;
    }
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(directoryRows().size(), 1u) << "the placeholder alone";
}

TEST_F(EdCorBDTest, UnpackedGroupRegistersWithoutAskingTheUser)
{
    // With this flag set, registration goes through without showing the window: the row appears
    // though the callback is never reached.
    St().GroupFileWinOpen = true;
    const QString id = CurrentCorrectorId();
    bool reached = false;
    driveAs<TfEdCorBD>([&](TfEdCorBD&) { reached = true; });
    ShowEdCorBD(0);
    EXPECT_FALSE(reached);
    EXPECT_FALSE(row(id).isEmpty());
}

TEST_F(EdCorBDTest, APasswordThatCannotBeSealedIsNotStoredAndTheUserIsTold)
{
    const QString id = registerThroughTheWindow([](TfEdCorBD& w) { QTest::keyClicks(w.LabeledEdit_Parole, "1234"); });
    const QSqlRecord before = row(id);
    // Guards the premise: the key was reachable at first, and the stored password is sealed with
    // it.
    ASSERT_TRUE(IsSealedPassword(before.value("kPassword").toString()));

    // The key folder cannot be made: a file stands in its way.
    QFile blocker(keyDir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unreachable = keyDir.path() + "/blocker/sorn";
    SetPasswordKeyDir(unreachable);

    // In the order of the language index, 1 to 3, hence the lang - 1 below. The folder's path ends
    // each message.
    const char* const expected[] = {
        "Нічого не збережено: пароль неможливо захистити, бо немає доступу до ключа в теці ",
        "Ничего не сохранено: пароль невозможно защитить, так как нет доступа к ключу в папке ",
        "Nothing was saved: the password cannot be sealed, as the key in this folder cannot be reached: ",
    };
    for (int lang = 1; lang <= 3; ++lang) {
        St().LanguageIndex = std::uint8_t(lang);
        msgs.boxes.clear();
        bool stayed = false;
        editThroughTheWindow(id, [&](TfEdCorBD& w) {
            w.LabeledEdit_Parole->clear();
            QTest::keyClicks(w.LabeledEdit_Parole, "4321");
            QTest::keyClicks(w.LabeledEdit_TelOrg, "555");
            w.saveCorBD->trigger();
            // Read before Exit, which closes the window in any case.
            stayed = w.isVisible() && w.LabeledEdit_Parole->text() == "4321";
            w.Exit->trigger();
        });
        EXPECT_TRUE(stayed) << "what was typed is still there";
        ASSERT_EQ(msgs.texts(), QStringList{QString::fromUtf8(expected[lang - 1]) + unreachable}) << lang;
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    }
    const QSqlRecord after = row(id);
    for (int i = 0; i < before.count(); ++i)
        EXPECT_EQ(after.value(i), before.value(i)) << before.fieldName(i).toStdString();

    // A save that leaves the password alone does not need the key.
    msgs.boxes.clear();
    // Only the telephone is touched, so the save must succeed while the key folder is still
    // unreachable.
    editThroughTheWindow(id, [](TfEdCorBD& w) {
        QTest::keyClicks(w.LabeledEdit_TelOrg, "555");
        w.saveCorBD->trigger();
    });
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    // The keys are added to the text already in the field, so 555 follows the old value.
    EXPECT_EQ(row(id).value("kTelOrg").toString(), before.value("kTelOrg").toString() + "555");
    EXPECT_EQ(row(id).value("kPassword"), before.value("kPassword"));

    // Nor does a new corrector registered without a password; with one it is refused whole.
    shownNumber = "654321";
    msgs.boxes.clear();
    const QString refused = CurrentCorrectorId();
    bool stayed = false;
    // Driven without registerThroughTheWindow, which would trigger the save once more after the
    // callback and so spoil the count of one message.
    driveAs<TfEdCorBD>([&stayed](TfEdCorBD& w) {
        QTest::keyClicks(w.LabeledEdit_Parole, "1111");
        w.saveCorBD->trigger();
        stayed = w.isVisible();
        w.Exit->trigger();
    });
    StartDbWrite(5);
    HandOver().Timer_InBDTimer();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(row(refused).isEmpty());
    // The refusal must come before the tables are created, or a corrector without a directory row
    // would leave files behind.
    EXPECT_FALSE(QFileInfo::exists(KindTablePath(Kind::Hour, refused)));
}
