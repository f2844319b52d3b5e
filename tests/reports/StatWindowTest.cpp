/*
 * Drives the report window the way a user does, with mouse clicks, typed text and the menu, and
 * checks the report text that appears in it. A test stores its records first, then calls open(),
 * sets the controls and calls view(), which prints and hands back the lines. The language, the
 * column flags and the recorded messages are global state shared with the window, so tests set or
 * clear them at fixed points. The column chooser is tested both on its own and through a replaced
 * modal runner, because a modal dialog would otherwise block the test.
 */
#include "ReportSelectFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "database/DbHolder.h"
#include "database/DbStore.h"
#include "platform/ModalRunner.h"
#include "reports/ReportSeams.h"
#include "database/ParamFile.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "reports/PrintKuWindow.h"
#include "reports/PutStatWindow.h"
#include "reports/ReportChoices.h"
#include "reports/StatColumns.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <memory>

namespace {

// Two registered correctors, the first with a day of archives and polls.
class StatWindowTest : public TableTest {
protected:
    // The two devices share a type but differ in serial number, owner and connection, so a list or
    // filter can tell them apart. Archives and polls are added by the tests that need them.
    StatWindowTest()
    {
        QDir().mkpath(folder.path(QStringLiteral("Current")));
        St().Edition = 1;
        directoryRecord({{2, id}, {3, QStringLiteral("004321")}, {4, QStringLiteral("СОРН-1.02")},
                         {5, QStringLiteral("01.02.2024")}, {6, QStringLiteral("Облгаз")},
                         {7, QStringLiteral("север")}, {10, QStringLiteral("223344")},
                         {11, QStringLiteral("телефон")}, {14, QStringLiteral("0441234567")}});
        directoryRecord({{2, QStringLiteral("V005555")}, {3, QStringLiteral("005555")},
                         {4, QStringLiteral("СОРН-1.02")}, {6, QStringLiteral("Райгаз")},
                         {11, QStringLiteral("нет связи")}});
        // Leaves no table open from the inserts, so the window has to open what it reads.
        CloseAllTables();
    }
    ~StatWindowTest() override
    {
        // The window goes first, while the flags and the state of the base fixture still exist.
        window.reset();
        StatColumnFlags().clear();
    }

    // A poll of the corrector: kind, tasks asked and done, connection seconds, error.
    void poll(const char* when, int kind, const char* asked, const char* done, const char* seconds, const char* error)
    {
        // The archives a poll did not store keep the writer's empty slot.
        QMap<int, QString> f;
        // Even fields from 12 to 38 get "-1" and the others the date 01.01.2000 00:00, so a field
        // pair such as 15 and 16 reads as an archive that was not stored.
        for (int n = 10; n <= 43; ++n)
            f[n] = (n >= 11 && n <= 38 && n % 2 == 0) ? QStringLiteral("-1") : QStringLiteral("01.01.2000 00:00");
        // Inserting a whole map replaces the values of keys already there: field 12 changes from
        // "-1" to "7", while field 16 keeps "-1". Kind 1 is named "модем БД" and any other kind
        // "файл *.prt".
        f.insert({{3, QStringLiteral("004321")}, {4, QStringLiteral("СОРН-1.02")},
                            {5, QString::fromLatin1(when)}, {6, QString::number(kind)},
                            {7, QString::fromUtf8(kind == 1 ? "модем БД" : "файл *.prt")},
                            {8, QString::fromLatin1(asked)}, {9, QString::fromLatin1(done)},
                            {11, QStringLiteral("04.03.2024 10:00")}, {12, QStringLiteral("7")},
                            {13, QStringLiteral("04.03.2024 12:00")}, {14, QStringLiteral("9")},
                            {42, QString::fromLatin1(when)}, {43, QString::fromLatin1(when)},
                            {44, QString::fromLatin1(seconds)}, {45, QString::fromUtf8(error)},
                            {46, QStringLiteral("a.prt")}});
        dbRow(Kind::BookQ, f);
    }

    // Replaces a window left from an earlier call, so the returned reference is good until the
    // next open() or window.reset(). Timer_Init finishes the start-up, and a click made before it
    // stops would meet a window that is not ready. The last click turns on printing from the
    // database, which the tests rely on.
    TPrint_ku& open()
    {
        window = std::make_unique<TPrint_ku>();
        window->show();
        EXPECT_TRUE(WaitUntil([this] { return !window->Timer_Init->isActive(); }));
        QTest::mouseClick(window->CheckBox_PrintBD, Qt::LeftButton);
        return *window;
    }
    // Prints through the menu item and returns the text of the report pane as lines. It needs a
    // window from open(), and it reads the result at once, so the report must be complete when the
    // click returns.
    QStringList view()
    {
        ClickMenu(window->MainMenu1, window->N2);
        return window->RichEdit1->toPlainText().split(u'\n');
    }

    std::unique_ptr<TPrint_ku> window;
};

} // namespace

// Choosing the list kind hides the date panel and offers gas as an object. Neither filter nor date
// is set, so both registered devices must be in the list.
TEST_F(StatWindowTest, TheListOfCorrectorsFromTheWindow)
{
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton_Index, Qt::LeftButton);
    EXPECT_TRUE(w.Panel_Full->isVisible());
    EXPECT_FALSE(w.Panel_DateTime->isVisible());
    EXPECT_TRUE(w.RadioButton_Gas->isVisible());
    const QStringList lines = view();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    ExpectGolden(QStringLiteral("window_list_ru.txt"), lines);
    EXPECT_EQ(lines.filter(QStringLiteral("|СОРН-1.02   |")).size(), 2);
}

// One modem poll and one file read go through the protocol, the filter by poll kind and the
// connection report in a single window, so the settings of one step are still there in the next.
// The date panel stays hidden until the date filter is ticked.
TEST_F(StatWindowTest, ThePollProtocolAndTheConnectionsFromTheWindow)
{
    poll("04.03.2024 12:05", 1, "011010000110", "011000000100", "90000", "--");
    poll("05.03.2024 08:00", 4, "0110000100", "0100000100", "30", "нет ответа");
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton_Quest, Qt::LeftButton);
    EXPECT_FALSE(w.Panel_DateTime->isVisible());
    QTest::mouseClick(w.CheckBox_DataQuest, Qt::LeftButton);
    EXPECT_TRUE(w.Panel_DateTime->isVisible());
    EXPECT_TRUE(w.TimePickerEnd->isVisible());
    w.DatePickerBeg->setDate(QDate(2024, 3, 1));
    w.DatePickerEnd->setDate(QDate(2024, 3, 31));
    // An end at 23:00 on 31 March keeps both polls inside the period.
    w.TimePickerEnd->setTime(QTime(23, 0));
    const QStringList protocol = view();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    ExpectGolden(QStringLiteral("window_poll_ru.txt"), protocol);
    EXPECT_TRUE(protocol.contains(QStringLiteral("|мгновенные        ")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("ошибка - \"нет ответа\"")));

    // "файл" finds the file reads.
    QTest::mouseClick(w.CheckBox_TypeQuest, Qt::LeftButton);
    w.ComboBox_TypeQuest->setCurrentText(QStringLiteral("файл"));
    const QStringList files = view();
    // Both polls lie in the chosen dates, so a single heading shows that the typed part "файл"
    // matched the stored "файл *.prt" and left out the modem poll.
    EXPECT_EQ(files.filter(QStringLiteral("** время зап. в БД")).size(), 1) << files.join(u'\n').toStdString();
    EXPECT_EQ(files.filter(QStringLiteral("файл *.prt - \"a.prt\"")).size(), 1);

    QTest::mouseClick(w.RadioButton_TimeMod, Qt::LeftButton);
    const QStringList connections = view();
    ExpectGolden(QStringLiteral("window_connections_ru.txt"), connections);
    // 90000 seconds are 25 hours, and the hours run on past 24 instead of turning into a day. The
    // 30 seconds of the file read are not added, or the totals would be 25:00:30.
    EXPECT_EQ(connections.filter(QStringLiteral("25:00:00")).size(), 3);   // row, device and overall totals
}

// Goes from choosing columns in their dialog to the printed daily statistics. The parameter file
// is stored first because its absence raises a message, and the test expects none.
TEST_F(StatWindowTest, DailyStatisticsFromTheWindowWithTheChosenColumns)
{
    storeDay({"04.03.2024", "10:00", "10", "9", "0", "0", "1.050", "5.00", "0.99", "1.0", "1010", "..И.", ""});
    storeDay({"05.03.2024", "10:00", "20", "19", "0", "0", "1.150", "7.00", "0.99", "1.0", "1030", "....", ""});
    // The corrector's parameter file, as a read stores it.
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
    CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
    // The length is given because the bytes start with a zero, at which a plain C string would
    // end.
    Cls().ParRowTexts[1] = QByteArray("\x00\x00\x0A\x01", 4);
    ASSERT_TRUE(SaveCorrectorParamFile(id));
    // The texts were needed for the save alone; clearing them keeps the report from leaning on
    // what the corrector window happens to show.
    CorrWin().clear();
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton_StatD, Qt::LeftButton);
    EXPECT_TRUE(w.putStat->isVisible());

    // The columns are chosen in their window.
    SetModalRunner([](QDialog& d) {
        // The runner stands in for the modal loop of any dialog, so it answers 0 for one that is
        // not the chooser. It also gives up with 0 if the list stays short, and the flag check
        // below then fails instead of the test crashing on a null item.
        auto* chooser = dynamic_cast<TfPutStat*>(&d);
        if (!chooser)
            return 0;
        // The list is filled by the window's start-up timer, which a busy
        // machine can hold back well past its interval.
        if (!QTest::qWaitFor([&] { return chooser->CheckListBox_PuStat->count() > 16; }, 10000))
            return 0;
        // Row 16 is the highest one ticked, which is why the wait asks for more than 16 items. The
        // rows become the ones at positions 1, 3, 4, 7, 11 and 16 of the flags.
        for (int row : {1, 3, 4, 7, 11, 16})
            chooser->CheckListBox_PuStat->item(row)->setCheckState(Qt::Checked);
        QTest::mouseClick(chooser->BitBtn_Wr, Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    RunSeam(QStringLiteral("ShowPutStat"));
    // An empty runner takes the replacement away, so later dialogs are not answered by it.
    SetModalRunner({});
    EXPECT_EQ(StatColumnFlags(), QStringLiteral("010110010001000010"));

    QTest::mouseClick(w.RadioButton_SumDay, Qt::LeftButton);
    QTest::mouseClick(w.RadioButton6, Qt::LeftButton);   // "Период"
    w.DatePickerBeg->setDate(QDate(2024, 3, 4));
    w.DatePickerEnd->setDate(QDate(2024, 3, 5));
    const QStringList lines = view();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    ExpectGolden(QStringLiteral("window_stat_daily_ru.txt"), lines);
    EXPECT_EQ(dateRows(lines).size(), 2);
}

// Opens the window once per language, shrinks it and looks for layout problems after switching to
// each of three report kinds, since a kind shows its own panels. The chooser is checked in the
// same language.
TEST_F(StatWindowTest, TheWindowFitsASmallScreenInEveryKindAndLanguage)
{
    for (int lang : {1, 2, 3}) {
        // The language is set before open() because the captions are expected to be in place once
        // the window has started.
        St().LanguageIndex = St().RepLanguage = std::uint8_t(lang);
        TPrint_ku& w = open();
        w.resize(SmallScreen - QSize(8, 40));
        for (QRadioButton* kind : {w.RadioButton_Index, w.RadioButton_StatD, w.RadioButton_Quest}) {
            QTest::mouseClick(kind, Qt::LeftButton);
            SaveShot(&w, QStringLiteral("report-%1-%2").arg(lang).arg(kind->objectName()));
            EXPECT_EQ(FitProblems(&w), QStringList()) << lang << kind->objectName().toStdString();
        }
        window.reset();

        TfPutStat chooser;
        chooser.show();
        // The list is filled by a timer, so a fit check made earlier would measure an empty
        // chooser.
        ASSERT_TRUE(WaitUntil([&] { return chooser.CheckListBox_PuStat->count() == 18; }));
        SaveShot(&chooser, QStringLiteral("putstat-%1").arg(lang));
        EXPECT_EQ(FitProblems(&chooser), QStringList()) << lang;
    }
}

// The stored "1" ticks item 0. Item 5 is then ticked and dropped: the flags must still be "1"
// after Escape, not "100001".
TEST_F(StatWindowTest, EscapeClosesTheChooserWithoutSaving)
{
    StatColumnFlags() = QStringLiteral("1");
    TfPutStat chooser;
    chooser.show();
    // Until the timer has filled the list, item(0) is a null pointer.
    ASSERT_TRUE(WaitUntil([&] { return chooser.CheckListBox_PuStat->count() == 18; }));
    EXPECT_EQ(chooser.CheckListBox_PuStat->item(0)->checkState(), Qt::Checked);
    chooser.CheckListBox_PuStat->item(5)->setCheckState(Qt::Checked);
    QTest::keyClick(chooser.CheckListBox_PuStat, Qt::Key_Escape);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(StatColumnFlags(), QStringLiteral("1"));
}

// Compares three captions in each language, then searches the whole panel for leftover Cyrillic
// when the interface is English. Captions are matched as UTF-8, as the table holds them in narrow
// strings.
TEST_F(StatWindowTest, TheDatabasePanelSpeaksTheInterfaceLanguage)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    struct Case { int lang; const char* stat; const char* owner; const char* branch; };
    const Case cases[] = {
        {1, "Стат.дані", "власн.", "нитка:"},
        {2, "Стат.дан.", "влад.", "ветка:"},
        {3, "Stat.data", "owner", "branch:"},
    };
    for (const Case& c : cases) {
        St().LanguageIndex = std::uint8_t(c.lang);
        TPrint_ku& w = open();
        EXPECT_EQ(w.RadioButton_StatD->text(), QString::fromUtf8(c.stat)) << c.lang;
        EXPECT_EQ(w.CheckBox_Owner->text(), QString::fromUtf8(c.owner)) << c.lang;
        QStringList labels;
        for (QLabel* l : w.Panel_CorBD->findChildren<QLabel*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.branch))) << c.lang;
        // The search below makes sense for English alone, since Ukrainian and Russian captions are
        // Cyrillic.
        if (c.lang != 3)
            continue;
        // The poll kind sets its own captions.
        QTest::mouseClick(w.RadioButton_Quest, Qt::LeftButton);
        EXPECT_EQ(w.RadioButton_TimeMod->text(), QStringLiteral("Last connection \"modem DB\""));
        // In English no caption of the panel is left in Cyrillic; the
        // directory fields show the stored data.
        for (QLabel* l : w.Panel_PrintBD->findChildren<QLabel*>()) {
            if (!l->objectName().startsWith(QStringLiteral("DBText_"))) {
                EXPECT_FALSE(l->text().contains(cyrillic)) << l->text().toStdString();
            }
        }
        for (QAbstractButton* b : w.Panel_PrintBD->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->text().contains(cyrillic)) << b->objectName().toStdString();
        window.reset();
    }
}

// The poll kind may be typed: a stored kind that the list does not hold
// chooses its polls, and an emptied combo filters nothing.
TEST_F(StatWindowTest, APollKindIsTypedOrLeftEmpty)
{
    poll("04.03.2024 12:05", 1, "011010000110", "011000000100", "90000", "--");
    poll("05.03.2024 08:00", 4, "0110000100", "0100000100", "30", "нет ответа");
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton_Quest, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox_DataQuest, Qt::LeftButton);
    w.DatePickerBeg->setDate(QDate(2024, 3, 1));
    w.DatePickerEnd->setDate(QDate(2024, 3, 31));
    w.TimePickerEnd->setTime(QTime(23, 0));
    QTest::mouseClick(w.CheckBox_TypeQuest, Qt::LeftButton);
    QLineEdit* typed = w.ComboBox_TypeQuest->lineEdit();
    // A combo box that is not editable has no line edit, so the pointer also tells whether typing
    // is possible.
    ASSERT_NE(typed, nullptr) << "the poll kind cannot be typed";
    // Empties the field, types the text one character at a time and prints, returning the number
    // of polls in the protocol. The field has to be emptied first, or the text would be added to
    // that of the previous call.
    const auto type = [&](const QString& text) {
        QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(typed, Qt::Key_Delete);
        for (const QChar ch : text)   // Cyrillic keys have no key code of their own
            QTest::sendKeyEvent(QTest::Click, typed, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        return view().filter(QStringLiteral("** время зап. в БД")).size();
    };
    EXPECT_EQ(type(QStringLiteral("файл *.prt")), 1);
    // With the tick still on but no text, both stored polls come through.
    EXPECT_EQ(type(QString()), 2);
    EXPECT_EQ(type(QStringLiteral("модем БД")), 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
}

// "Сутки" statistics: the daily archive starts the meter column at the
// previous day's reading alone, the hourly archive adds the previous day's
// hours from its contract hour on.  English reports take the Russian totals
// label.
TEST_F(StatWindowTest, SingleDayStatisticsStartTheMeterAsTheArchiveSays)
{
    storeDay({"03.03.2024", "10:00", "24", "24", "0", "0", "1.050", "5.00", "0.99", "1.0", "500", "....", ""});
    // Each of the 48 hours adds 1, and the daily record of 3 March gives 500. The daily archive
    // starts at 500, so the rows of 4 March run from 501 to 524. The hourly archive first adds the
    // 24 hours from 10:00 on 3 March, reaching 524, so its rows run from 525 to 548.
    storeHours(QDateTime(QDate(2024, 3, 3), QTime(10, 0)), 48,
               {"1", "1", "0", "0", "1.050", "5.00", "0.99", "1.0", "...."});
    CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
    CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
    Cls().ParRowTexts[1] = QByteArray("\x00\x00\x0A\x01", 4);
    ASSERT_TRUE(SaveCorrectorParamFile(id));
    CorrWin().clear();
    StatColumnFlags() = QStringLiteral("010000000001000000");   // date and meter reading
    struct Case {
        // A pointer to member lets a case name the radio button of its archive before a window
        // exists; it is resolved with w.*c.archive.
        QRadioButton* TPrint_ku::*archive;
        int lang;
        const char* first;
        const char* last;
    };
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton_StatD, Qt::LeftButton);
    QTest::mouseClick(w.RadioButton1, Qt::LeftButton);   // "Сутки"
    w.DatePickerBeg->setDate(QDate(2024, 3, 4));
    for (const Case& c : {Case{&TPrint_ku::RadioButton_SumDay, 2, "501", "524"},
                          Case{&TPrint_ku::RadioButton_SumHour, 2, "525", "548"},
                          Case{&TPrint_ku::RadioButton_SumDay, 3, "501", "524"}}) {
        SCOPED_TRACE(std::to_string(c.lang) + c.first);
        St().LanguageIndex = St().RepLanguage = std::uint8_t(c.lang);
        // Messages add up over the cases, so they are cleared for the check below to speak of the
        // current one.
        msgs.boxes.clear();
        QTest::mouseClick(w.*c.archive, Qt::LeftButton);
        const QStringList lines = view();
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
        const QStringList rows = dateRows(lines);
        ASSERT_EQ(rows.size(), 24) << lines.join(u'\n').toStdString();
        // A row begins with a bar, so section 0 is empty, section 1 is the date and section 2 the
        // meter. The values are compared as numbers, which leaves the printed decimals out of it.
        const auto meter = [](const QString& row) { return row.section(u'|', 2, 2).trimmed(); };
        EXPECT_EQ(meter(rows.first()).toDouble(), QString::fromLatin1(c.first).toDouble()) << rows.first().toStdString();
        EXPECT_EQ(meter(rows.last()).toDouble(), QString::fromLatin1(c.last).toDouble()) << rows.last().toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Итог:"))) << lines.join(u'\n').toStdString();
    }
}

// An English list report keeps the Russian selection legend.
TEST_F(StatWindowTest, AnEnglishListCarriesTheSelectionLegend)
{
    St().LanguageIndex = St().RepLanguage = 3;
    TPrint_ku& w = open();
    QTest::mouseClick(w.RadioButton_Index, Qt::LeftButton);
    QTest::mouseClick(w.CheckBox_SerNum, Qt::LeftButton);
    QTest::keyClicks(w.Edit_SerNum, QStringLiteral("4321"));
    const QStringList lines = view();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("протокол составлен с селекцией : "))) << lines.join(u'\n').toStdString();
    // The legend repeats the text as typed, without the leading zeros of the stored number 004321.
    EXPECT_TRUE(lines.contains(QStringLiteral(" - сер.ном. корректора 4321")));
}
