// The group list and the last-records windows: the member lines with the
// lag colouring, the line chosen into the polling window, the saved texts.
#include "ArcWriteFixture.h"

#include "common/TextFile.h"
#include "database/ChargBD.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/GroupPoll.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "database/ListGr.h"
#include "database/PollMachine.h"
#include "platform/ModalRunner.h"
#include "support/Fit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Checks the group list and the last-records window, from the pure line builders up to the windows
// as opened from the polling window. The fixture registers three correctors, puts the first and
// third into a group and selects it, because both windows take their subject from the polling
// window's current choice. Its modal runner answers save dialogs from `typed` and passes other
// dialogs to `onWindow`, where a test fires the start timer by hand and then inspects the widgets.
// Records must therefore be written before a window is opened.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), "dd.MM.yyyy HH:mm:ss"); }

}   // namespace

TEST(ListGrLines, TheMarginIsTenMinutesAMemberWithTheHoursCutTo23)
{
    // Ten minutes a member, but an hour part above 23 is cut to 23 while the minutes stay: 150
    // members give 25:00, cut to 23:00 = 1380, and 155 give 25:50, cut to 23:50 = 1430.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 10}, {6, 60}, {137, 1370}, {138, 1380},
                                         {144, 1380}, {150, 1380}, {155, 1430}};
    for (const auto& [members, minutes] : cases)
        EXPECT_EQ(ListGrMarginMinutes(members), minutes) << members;
}

TEST(ListGrLines, AMemberLaggingBehindTheGroupOrWithoutARecordIsRed)
{
    // `known` false stands for a member the directory no longer holds.
    const auto member = [](const char* serial, const char* last, bool known = true) {
        return ListGrMember{"СОРН-1.02", serial, "Газсеть", QString::fromLatin1(last), known};
    };
    // Five member rows, one of them no longer in the directory: a margin of
    // 50 minutes behind the newest, 12:00.
    const auto lines = ListGrLines({member("000001", "20.03.2024 12:00:00"), member("000002", "20.03.2024 11:10:00"),
                                    member("000003", "20.03.2024 11:09:59"), member("000004", ""),
                                    member("000005", "20.03.2024 11:00:00", false)});
    // The unknown member gets no line but still counts for the margin: five members make 50
    // minutes, so the limit is 11:10:00. That time itself is black, and 11:09:59 is red.
    ASSERT_EQ(lines.size(), 4u) << "a member the directory does not hold has no line";
    EXPECT_EQ(lines[0].text, "|1  |СОРН-1.02   |000001   |Газсеть                         |20.03.2024 12:00:00|");
    // The columns of 3, 12, 9, 32 and 19 characters plus six bars make 81.
    EXPECT_EQ(lines[0].text.size(), 81);
    EXPECT_EQ(lines[3].text, "|4  |СОРН-1.02   |000004   |Газсеть                         |--                 |");
    const Ink inks[] = {Ink::Black, Ink::Black, Ink::Red, Ink::Red};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[std::size_t(i)].ink, inks[i]) << i;
    // Type and serial number are read back from the line's text without the padding, so the column
    // layout must match what ListGrLines() writes.
    EXPECT_EQ(ListGrLineType(lines[1].text), "СОРН-1.02");
    EXPECT_EQ(ListGrLineSerial(lines[1].text), "000002");
    // A group polled within its margin is black throughout; the owner is cut to 32.
    const auto fresh = ListGrLines({member("000001", "20.03.2024 12:00:00"), member("000002", "20.03.2024 11:50:00"),
                                    {"СОРН-1.02", "7", QString(40, u'x'), "20.03.2024 11:59:00"}});
    for (const InkLine& l : fresh)
        EXPECT_EQ(l.ink, Ink::Black) << l.text.toStdString();
    // The 40 characters of the owner are cut to 32, so the line keeps its 81; a longer cell would
    // push the date column out of place.
    EXPECT_EQ(fresh[2].text.size(), 81);
}

namespace {

// A polling window with three registered correctors and a group of them.
class ListGrTest : public ArcWriteTest {
protected:
    TfChargBD* w = nullptr;
    QString typed;          // the name the save dialogs get
    // Each entry is noted before the dialog is answered, so a cancelled one is recorded too.
    QStringList dialogs;    // the save dialogs shown: name, start folder, proposed name

    void SetUp() override
    {
        ArcWriteTest::SetUp();
        St().LanguageIndex = 2;
        // The base fixture has already registered the first corrector, `id`; these two make three,
        // each with an owner text of its own.
        for (const char* serial : {"000002", "000003"}) {
            shownNumber = QString::fromLatin1(serial);
            Db().EdCorSnapshot[0] = QStringLiteral("Облгаз ") + serial;
            ASSERT_TRUE(AddDirectoryRecord());
        }
        w = &MakeChargBD();
        FillCorrectorChecklist();
        w->FillCorrectorList(lines(), QList<bool>(3, false));
        // "Север": the first and the last corrector.
        ASSERT_EQ(CorrectorKeyOf(lines().value(2)), "000003");
        // The group's file and its list entry are given the same stamp and name; the list is
        // filled only after both exist.
        ASSERT_TRUE(WriteGroupFileData("240320100000", "Север", {{"08:00", "09:00", "00:00"}}, "01100000000", lines(),
                                       {true, false, true}));
        ASSERT_TRUE(AppendGroupEntry(true, "240320100000", "Север"));
        FillGroupList();
        w->CheckListBox_ChGroup->setCurrentRow(0);
        SetModalRunner([this](QDialog& d) {
            if (auto* dlg = qobject_cast<QFileDialog*>(&d)) {
                dialogs << dlg->objectName() + u' ' + dlg->directory().absolutePath() + u' ' +
                               dlg->findChild<QLineEdit*>("fileNameEdit")->text();
                // No typed name means that the user cancels; 0 is the rejected result.
                if (typed.isEmpty())
                    return 0;
                dlg->show();
                dlg->selectFile(typed);
                // Return in the name field accepts the dialog as a user would, so its own handling
                // of the name runs too.
                QTest::keyClick(dlg->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
                return dlg->result();
            }
            // Without a handler the window ends at once, so an unexpected one cannot block the
            // test.
            return onWindow ? onWindow(d) : 0;
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it is removed before the windows and the fixture go
        // away.
        SetModalRunner({});
        DestroyListGrCor();
        DestroyChargBD();
        St().PollRegime = 0;
        ArcWriteTest::TearDown();
    }
    static QStringList lines()
    {
        QStringList l;
        // Given a list, the call collects the corrector lines there, which spares reading them
        // from the window.
        FillCorrectorChecklist(&l);
        return l;
    }
    void pollBook(const QString& corrector, const QDateTime& when)
    {
        ASSERT_TRUE(BindCorrectorTable(Kind::BookQ, corrector));
        // One slot more than there are fields, so that field numbers, which count from 1, serve as
        // indexes.
        RecordValues r(std::size_t(KindInfo(Kind::BookQ)->fieldCount) + 1);
        r[2] = corrector;
        r[5] = when;
        for (int n = 12; n <= 38; n += 2)   // the record numbers of the archives written
            r[std::size_t(n)] = 0;
        ASSERT_TRUE(AppendRecords(Kind::BookQ, {r})) << msgsText();
        // Closed again, so that the window under test has to bind and open the table itself.
        CloseTablesByMask(KindMask(Kind::BookQ));
    }
    static void archive(int kind, const QString& corrector, const QDateTime& written, const char* date,
                        const char* time)
    {
        ASSERT_TRUE(BindCorrectorTable(kind, corrector));
        RecordValues r(std::size_t(KindInfo(kind)->fieldCount) + 1);
        r[2] = corrector;
        // Field 5 is the time of writing to the database, while 7 and 8 are the date and time of
        // the device's record. The last-records window shows them in separate columns.
        r[5] = written;
        r[7] = QDate::fromString(QString::fromLatin1(date), "dd.MM.yyyy");
        r[8] = QTime::fromString(QString::fromLatin1(time), "HH:mm");
        ASSERT_TRUE(AppendRecords(kind, {r}));
        CloseTablesByMask(KindMask(kind));
    }
    static QStringList shown(QTextEdit* e, QStringList* inks = nullptr)
    {
        QStringList out;
        // Even an empty document has one block, which would otherwise come out as an empty line.
        if (e->document()->isEmpty())
            return out;
        for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
            out << b.text();
            if (inks)
                *inks << (b.textFormats().front().format.foreground().color() == QColor(Qt::red) ? "R" : "K");
        }
        return out;
    }
    std::function<int(QDialog&)> onWindow;
    std::string msgsText() const { return msgs.texts().join(u'\n').toStdString(); }
    // Runs the group list as the group action dialog opens it.
    void withList(const std::function<void(TfListGr&)>& work)
    {
        // The handler holds `work` by reference, so it must not outlive this call; it is cleared
        // after ShowListGr() returns.
        onWindow = [&](QDialog& d) {
            auto* l = qobject_cast<TfListGr*>(&d);
            if (!l)
                return 0;
            EXPECT_TRUE(l->tInit->isActive());
            // No event loop runs here, so the start timer is fired by hand; until then the list is
            // not filled.
            l->tInitTimer();
            work(*l);
            return 0;
        };
        ShowListGr();
        onWindow = {};
    }
    void putCaret(QTextEdit* e, int line)
    {
        // Lines count from 0, so 1 is the second member. The caret is what decides which line
        // LineChosen() takes.
        QTextCursor c(e->document()->findBlockByNumber(line));
        e->setTextCursor(c);
    }
};

}   // namespace

TEST_F(ListGrTest, TheListShowsEachMemberWithItsLastPollAndSavesWhatItShows)
{
    pollBook(id, at("20.03.2024 11:00:00"));
    // A second poll of the same corrector: the list must show this later time and not the first.
    pollBook(id, at("20.03.2024 11:58:00"));
    withList([&](TfListGr& l) {
        EXPECT_EQ(l.windowTitle(), "Группа - \"Север\"");
        EXPECT_EQ(shown(l.banListGr)[1],
                  "|н.п|Тип прибора |Сер.номер|Владелец                        |Послед. запись в БД|");
        QStringList inks;
        const QStringList list = shown(l.wListGr, &inks);
        ASSERT_EQ(list.size(), 2);
        EXPECT_TRUE(list[0].startsWith("|1  |СОРН-1.02   |123456   |")) << list[0].toStdString();
        EXPECT_TRUE(list[0].endsWith("|20.03.2024 11:58:00|")) << list[0].toStdString();
        EXPECT_TRUE(list[1].startsWith("|2  |СОРН-1.02   |000003   |Облгаз 000003")) << list[1].toStdString();
        EXPECT_TRUE(list[1].endsWith("|--                 |"));
        // The margin for two members is 20 minutes, but a member without any record is red
        // whatever the margin.
        EXPECT_EQ(inks, QStringList({"K", "R"}));
        EXPECT_TRUE(l.wListGr->isVisible() || !l.isVisible());

        typed = folder.path("Text/north.lst");
        QTest::mouseClick(l.tbFile, Qt::LeftButton);
        // The typed ".lst" is replaced by ".txt", and the saved text holds the member lines
        // without the heading.
        ASSERT_TRUE(QFileInfo::exists(folder.path("Text/north.txt")));
        EXPECT_EQ(ReadTextLines(folder.path("Text/north.txt")).value_or(QStringList()), list);
        EXPECT_EQ(msgs.texts().value(0), "Файл \"" + folder.path("Text/north.txt") + "\" ЗАПИСАН");
        EXPECT_EQ(dialogs.value(0), "SaveDialog_LGr " + QDir(folder.path("Text")).absolutePath() + " Север");
    });
}

TEST_F(ListGrTest, ALineChoosesItsCorrectorInThePollingWindow)
{
    withList([&](TfListGr& l) {
        putCaret(l.wListGr, 1);
        l.LineChosen();
        EXPECT_EQ(w->ComboBox_TypeZept->currentText(), "СОРН-1.02");
        EXPECT_EQ(w->Edit_SerNum->text(), "000003");
        // The choice reaches the type, the serial number and the corrector list alike, so a poll
        // started next takes the same device.
        EXPECT_EQ(CorrectorKeyOf(w->CheckListBox_ChCor->currentItem()->text()), "000003");
        EXPECT_EQ(l.windowTitle(), "Группа - \"Север\" ***выбран прибор:\"СОРН-1.02 N000003\"");

        // During a poll the chooser does not open.
        St().PollRegime = 2;
        putCaret(l.wListGr, 0);
        l.RightClick();
        EXPECT_EQ(msgs.texts(), QStringList({"Занято !!!"}));
        St().PollRegime = 0;

        // The poll of the chosen line, after the question.
        msgs.boxes.clear();
        // The answer No must leave the poll unstarted; the same click with Yes starts it.
        msgs.answer = MsgResult::No;
        QTest::mouseClick(l.TB_SelCor, Qt::LeftButton);
        EXPECT_EQ(St().PollRegime, 0);
        msgs.answer = MsgResult::Yes;
        QTest::mouseClick(l.TB_SelCor, Qt::LeftButton);
        EXPECT_EQ(St().PollRegime, 1);
        // The poll runs on the index in the corrector list, not on the line number in the group,
        // which leaves out non-members.
        EXPECT_EQ(Poll().PollCorIndex, w->CheckListBox_ChCor->currentRow());
        EXPECT_TRUE(msgs.texts().value(0).startsWith("запустить опрос корректора - СОРН-1.02"));
        // Stopped at once, since the test checks the start of the poll and not its steps. The
        // regime is then put back to 0, or the next click would meet a running poll.
        PollStepTimer().stop();
        St().PollRegime = 0;

        // A list without a member line has no corrector to poll.
        l.wListGr->clear();
        msgs.boxes.clear();
        QTest::mouseClick(l.TB_SelCor, Qt::LeftButton);
        EXPECT_EQ(msgs.texts(), QStringList({"Не выбран прибор!!!"}));
        EXPECT_EQ(St().PollRegime, 0);
    });
}

TEST_F(ListGrTest, LastRecordsShowEachArchiveAndSaveAsTheCorrectorsFile)
{
    archive(Kind::Hour, id, at("20.03.2024 11:05:00"), "20.03.2024", "11:00");
    // Written later but for an earlier hour: the window must show this record, as the last one
    // written counts and not the newest device time.
    archive(Kind::Hour, id, at("20.03.2024 11:06:00"), "20.03.2024", "10:00");
    archive(Kind::Day, id, at("20.03.2024 11:07:00"), "19.03.2024", "10:00");
    pollBook(id, at("20.03.2024 11:58:00"));
    w->CheckListBox_ChCor->setCurrentRow(0);
    ASSERT_EQ(CorrectorKeyOf(w->CheckListBox_ChCor->currentItem()->text()), id);
    onWindow = [&](QDialog& d) {
        auto& l = static_cast<TfLastWr&>(d);
        l.tmInitTimer();
        EXPECT_EQ(l.windowTitle(), "СОРН-1.02 №123456 владелец:");
        EXPECT_EQ(l.l_nCorr->text(), "СОРН-1.02 №123456");
        // Table rows are counted from 1 here and columns from 0, so cell(1, 1) is the first row's
        // time of writing.
        const auto cell = [&](int r, int c) { return l.sgLastWR->item(r - 1, c)->text(); };
        EXPECT_EQ(cell(1, 0), "часовой архив");
        EXPECT_EQ(cell(1, 1), "20.03.2024 11:06:00");
        EXPECT_EQ(cell(1, 2), "20.03.2024 10:00:00");
        EXPECT_EQ(cell(2, 2), "19.03.2024 10:00:00");
        // Archives without a table or record show "--" in both columns.
        for (int r : {3, 4, 5, 6, 7, 8}) {
            EXPECT_EQ(cell(r, 1), "--") << r;
            EXPECT_EQ(cell(r, 2), "--") << r;
        }
        EXPECT_EQ(cell(9, 1), "20.03.2024 11:58:00");
        // The poll book has a time of writing but no device time to show.
        EXPECT_EQ(cell(9, 2), "--");
        // Typed without an extension; the file is expected with ".txt" added.
        typed = folder.path("Text/123456_240320");
        QTest::mouseClick(l.ToolButton3, Qt::LeftButton);
        return 0;
    };
    ShowLastWr();
    EXPECT_EQ(dialogs.value(0), "SaveDialog_Lwr " + QDir(folder.path("Text")).absolutePath() + " 123456_240320");
    const QStringList text = ReadTextLines(folder.path("Text/123456_240320.txt")).value_or(QStringList());
    // Three heading lines, then two lines for each table row: the column heading at text[3], the
    // first archive at text[5]. Ten rows, the heading and nine entries, make 20.
    ASSERT_EQ(text.size(), 3 + 20);
    EXPECT_EQ(text[0], "Время последних записей в архивах прибора:");
    EXPECT_EQ(text[1], "СОРН-1.02 №123456 владелец:");
    EXPECT_EQ(text[2], QString(text[3].size(), u'-'));
    EXPECT_EQ(text[3], "|                    |время записи в БД      |время записи в прибор  |");
    EXPECT_EQ(text[5], "|часовой архив       |20.03.2024 11:06:00    |20.03.2024 10:00:00    |");
}

TEST_F(ListGrTest, NoCorrectorInThePollingWindowLeavesTheLastRecordsEmpty)
{
    w->FillCorrectorList({}, {});
    onWindow = [&](QDialog& d) {
        auto& l = static_cast<TfLastWr&>(d);
        l.tmInitTimer();
        // With no corrector the cells stay blank and do not turn to "--", which is kept for a
        // corrector whose archive has no record.
        EXPECT_EQ(l.sgLastWR->item(0, 1)->text(), "");
        return 0;
    };
    ShowLastWr();
    EXPECT_EQ(msgs.texts(), QStringList({"В БД нет данных!!!"}));
}

TEST_F(ListGrTest, BothWindowsCanBeReadInEachLanguage)
{
    // One member has a record and the other none, so both a date and "--" are in the picture.
    pollBook(id, at("20.03.2024 11:58:00"));
    w->CheckListBox_ChCor->setCurrentRow(0);
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        withList([&](TfListGr& l) {
            l.show();
            const QString shot = QStringLiteral("group-list-%1").arg(lang);
            // The picture is saved before the check, so it is there to look at when a text does
            // not fit.
            SaveShot(&l, shot);
            const QStringList problems = FitProblems(&l);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
        });
        // Set anew in each round, because withList() clears the handler when it ends.
        onWindow = [&](QDialog& d) {
            auto& l = static_cast<TfLastWr&>(d);
            l.tmInitTimer();
            l.show();
            const QString shot = QStringLiteral("last-records-%1").arg(lang);
            SaveShot(&l, shot);
            const QStringList problems = FitProblems(&l);
            EXPECT_TRUE(problems.isEmpty()) << shot.toStdString() << "\n" << problems.join(u'\n').toStdString();
            return 0;
        };
        ShowLastWr();
    }
}
