/*
 * Checks how a user limits the alarms of a report: the mask file, the dialog that edits it, the
 * print period, and the printed and displayed lists of alarm codes. Settings travel through shared
 * state. The fixture puts language and dates into St() and RepChoices(), the code under test
 * leaves its results in AlarmSt() and GroupPer(), and the tests read them there or in the files
 * written. Dialogs are driven by a modal runner that plays the user, so it is installed before a
 * dialog can open and removed afterwards.
 */
#include "ReportFixture.h"

#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "platform/ModalRunner.h"
#include "reports/AlarmMask.h"
#include "reports/AlarmWindows.h"
#include "reports/AlarmWord.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSeams.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class AlarmMaskTest : public ReportTest {
protected:
    // Language 2 makes the expected texts Russian. The valid March period lets the mask dialog
    // open, since a begin after the end is refused before any dialog appears.
    AlarmMaskTest()
    {
        St().LanguageIndex = St().RepLanguage = 2;
        RepChoices().begDate = QDate(2024, 3, 1);
        RepChoices().endDate = QDate(2024, 3, 31);
    }
    QString maskFile() const { return folder.path(QString::fromLatin1(AlarmMaskFileRel)); }
    void writeMask(const QStringList& lines) { ASSERT_TRUE(WriteTextLines(maskFile(), lines)); }
    // The report is closed before it is read back, so the returned lines are the complete output
    // of one `write` call.
    QStringList report(const std::function<void()>& write)
    {
        EXPECT_TRUE(OpenReportFile());
        write();
        CloseReportFile();
        return fileLines(QStringLiteral("RepDay"));
    }
    // Opens the mask dialog through the report seam; `act` plays the user.
    bool runMask(const std::function<void(TfMaskAl&)>& act)
    {
        SetModalRunner([&](QDialog& dlg) {
            auto* w = qobject_cast<TfMaskAl*>(&dlg);
            EXPECT_TRUE(w);
            // EXPECT_TRUE does not leave the lambda, and ASSERT_TRUE cannot be used where a value
            // is returned, so a dialog of another type is turned away by hand before `w` is used.
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            // `act` may touch the controls only after the tInit timer has stopped.
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
            act(*w);
            return w->result();
        });
        const bool on = RunSeam(QStringLiteral("ShowAlarmMask"));
        // The runner holds references to `act` and to this call's locals, so it must not outlive
        // the call.
        SetModalRunner({});
        return on;
    }
};

} // namespace

TEST_F(AlarmMaskTest, TheMaskFileAndItsDefaults)
{
    struct Case {
        QStringList lines;   // empty: no file
        std::uint16_t bits;
        bool all, numbers;
    };
    // The characters of the third line run from bit 0 to bit 15 and only '1' sets a bit: a '2' in
    // the sixteenth place drops 0x8000 and leaves 0x3FFF. Blanks go before the length is checked,
    // so "1000 0000 0000 0001" counts as sixteen characters. In the two switch lines " 0 " reads
    // as false and "x" as true.
    const Case cases[] = {
        {{}, 0xBFFF, true, true},
        {{"1", "1", "1111111111111111"}, 0xBFFF, true, true},   // character 15 is never read
        {{"0", "0", "11111"}, 0x0000, false, false},            // not sixteen: no position
        {{" 0 ", "x", "1000 0000 0000 0001"}, 0x8001, false, true},
        {{"1", "1", "1111111111111112"}, 0x3FFF, true, true},
        {{"1", "1", "111111111111111111"}, 0x0000, true, true},
        {{"1"}, 0xBFFF, true, true},                            // short: the rest stays default
        {{"1", "0", "0000000000000000", "1111111111111111"}, 0x0000, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts without the file of the case before it, so an empty list really means a
        // missing file.
        QFile::remove(maskFile());
        if (!c.lines.isEmpty())
            writeMask(c.lines);
        // Stale values go in first: 0x1234 matches no expected mask, and the switches start false
        // so that a default of true has to come from the load.
        AlarmSt().AlarmMaskBits = 0x1234;
        AlarmSt().PrintAllCorrectors = AlarmSt().PrintAlarmNumbers = false;
        LoadAlarmMask();
        EXPECT_EQ(AlarmSt().AlarmMaskBits, c.bits) << c.lines.join(u'/').toStdString();
        EXPECT_EQ(AlarmSt().PrintAllCorrectors, c.all) << c.lines.join(u'/').toStdString();
        EXPECT_EQ(AlarmSt().PrintAlarmNumbers, c.numbers) << c.lines.join(u'/').toStdString();
    }
}

TEST_F(AlarmMaskTest, TheDialogShowsTheFileAndSavesWhatTheUserLeaves)
{
    writeMask({"0", "1", "1000000000000001"});
    QStringList checked;
    // Unchecking everything and "ПРОДОЛЖИТЬ".
    EXPECT_TRUE(runMask([&](TfMaskAl& w) {
        // Sixteen positions less position 15, the day total, which is not offered for choice.
        EXPECT_EQ(w.chNHS->count(), 15);
        EXPECT_FALSE(w.cbAllCorr->isChecked());
        EXPECT_TRUE(w.chPrnNHS->isChecked());
        // Collected before the rows are cleared, so `checked` holds what the first and last
        // characters of the file ticked.
        for (int i = 0; i < w.chNHS->count(); ++i)
            if (w.chNHS->item(i)->checkState() == Qt::Checked)
                checked << w.chNHS->item(i)->text();
        for (int i = 0; i < w.chNHS->count(); ++i)
            w.chNHS->item(i)->setCheckState(Qt::Unchecked);
        // The click toggles a box that the file had ticked, which turns the second saved line from
        // "1" into "0".
        QTest::mouseClick(w.chPrnNHS, Qt::LeftButton);
        EXPECT_EQ(w.sbNextAlGr->text(), u8("ПРОДОЛЖИТЬ"));
        QTest::mouseClick(w.sbNextAlGr, Qt::LeftButton);
    }));
    EXPECT_EQ(checked, (QStringList{u8("01 Откл.датчика давления(работа по Pconst)"), u8("16 Пропало питание счетчика")}));
    EXPECT_EQ(fileLines(QString::fromLatin1(AlarmMaskFileRel)), (QStringList{"0", "0", "0000000000000000"}));
    EXPECT_EQ(AlarmSt().AlarmMaskBits, 0);
    EXPECT_FALSE(AlarmSt().PrintAlarmNumbers);
    EXPECT_FALSE(St().RepStop);
    EXPECT_EQ(GroupPer().SelectBDRow, 1);

    // Everything checked: position 15 is still written as "0".
    EXPECT_TRUE(runMask([&](TfMaskAl& w) {
        // This run starts from the zeros just saved. All fifteen rows are ticked, and the fixed
        // "0" in the fifteenth place keeps 0x4000 out of the mask, giving 0xBFFF.
        for (int i = 0; i < w.chNHS->count(); ++i)
            w.chNHS->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(w.sbNextAlGr, Qt::LeftButton);
    }));
    EXPECT_EQ(fileLines(QString::fromLatin1(AlarmMaskFileRel)).value(2), QStringLiteral("1111111111111101"));
    EXPECT_EQ(AlarmSt().AlarmMaskBits, 0xBFFF);
}

TEST_F(AlarmMaskTest, CancelStopsTheTableAndKeepsTheFile)
{
    writeMask({"1", "1", "1000000000000001"});
    EXPECT_FALSE(runMask([](TfMaskAl& w) {
        // Row 3 is position 04, which is clear in the file. Had the tick been saved, the line
        // would read "1001000000000001".
        w.chNHS->item(3)->setCheckState(Qt::Checked);
        EXPECT_EQ(w.sbExit->text(), u8("ОТМЕНА"));
        QTest::mouseClick(w.sbExit, Qt::LeftButton);
    }));
    // Cancel raises RepStop besides making the seam return false; continuing leaves it clear.
    EXPECT_TRUE(St().RepStop);
    EXPECT_EQ(fileLines(QString::fromLatin1(AlarmMaskFileRel)).value(2), QStringLiteral("1000000000000001"));
}

TEST_F(AlarmMaskTest, AWrongPeriodIsSaidAndNoDialogOpens)
{
    // One day after the fixture's end date of 31 March, so the period runs backwards.
    RepChoices().begDate = QDate(2024, 4, 1);
    bool opened = false;
    SetModalRunner([&](QDialog&) { return opened = true, int(QDialog::Accepted); });
    EXPECT_FALSE(RunSeam(QStringLiteral("ShowAlarmMask")));
    SetModalRunner({});
    EXPECT_FALSE(opened);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, u8("Ошибка выбранного периода!!!"));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
}

TEST_F(AlarmMaskTest, ThePrintPeriodComesFromTheDateAndTimePickers)
{
    struct Case {
        QDate beg;
        QTime begTime;
        QDate end;
        QTime endTime;
        bool ok;
    };
    // Begin and end may be equal to the minute, but one minute more is refused. The case without a
    // begin date has to stay last, because the check after the loop reads the period it leaves
    // behind.
    const Case cases[] = {
        {QDate(2024, 3, 1), QTime(8, 0), QDate(2024, 3, 31), QTime(10, 0), true},
        {QDate(2024, 3, 31), QTime(10, 0), QDate(2024, 3, 31), QTime(10, 0), true},
        {QDate(2024, 3, 31), QTime(10, 1), QDate(2024, 3, 31), QTime(10, 0), false},
        {QDate(), QTime(8, 0), QDate(2024, 3, 31), QTime(10, 0), false},   // no begin: the end + 1 day
    };
    for (const Case& c : cases) {
        RepChoices().begDate = c.beg;
        RepChoices().begTime = c.begTime;
        RepChoices().endDate = c.end;
        RepChoices().endTime = c.endTime;
        EXPECT_EQ(ReadPrintPeriod(), c.ok) << c.beg.toString().toStdString();
        // Holds for refused periods too, not only for accepted ones.
        EXPECT_EQ(GroupPer().GroupSlotTime, GroupPer().GroupPeriodBeg);
    }
    EXPECT_EQ(GroupPer().GroupPeriodBeg, GroupPer().GroupPeriodEnd.addDays(1));
}

TEST_F(AlarmMaskTest, ThePrintedLegendOfTheTwentyOneCodes)
{
    const QStringList ru = report(PrintAlarmLegend21);
    ASSERT_EQ(ru.size(), 26);
    EXPECT_EQ(ru[2], u8("                 Коды  аварийных ситуаций:"));
    // The dots fill the text to 53 characters without counting the number in front: 39 characters
    // take 14 dots. The short name then fills a field of 12.
    EXPECT_EQ(ru[3], u8("01 Выход из строя преобразователя давления") + QString(53 - 39, u'.') + QStringLiteral("  ") +
                         QStringLiteral("Perr        ") + QStringLiteral(" 00001"));
    EXPECT_EQ(ru[23].right(7), QStringLiteral(" 100000"));
    EXPECT_EQ(ru[24], QStringLiteral("/////"));
    St().RepLanguage = 3;
    const QStringList en = report(PrintAlarmLegend21);
    EXPECT_EQ(en[2], QStringLiteral("                 Alarm codes:"));
    // A text of 53 characters or more is followed directly by the two blanks.
    EXPECT_EQ(en[23], QStringLiteral("21 Impact of an external magnetic field on the flow sensor  MagErr       100000"));
    // Language 4 has no texts. The heading and the 21 rows drop out while the frame lines stay, so
    // 26 lines become 4.
    St().RepLanguage = 4;
    EXPECT_EQ(report(PrintAlarmLegend21), (QStringList{QString(), "////", "/////", QString()}));
}

TEST_F(AlarmMaskTest, TheAlarmCodeWindowListsTheCodesAndClosesOnEsc)
{
    for (int lang : {1, 2, 3}) {
        St().LanguageIndex = std::uint8_t(lang);
        QStringList legend;
        QString caption;
        SetModalRunner([&](QDialog& dlg) {
            auto* w = qobject_cast<THhs_cr*>(&dlg);
            EXPECT_TRUE(w);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
            legend = w->Memo3->toPlainText().split(u'\n');
            caption = w->windowTitle();
            EXPECT_EQ(w->Memo5->toPlainText().split(u'\n').value(10), u8(" Бат < 10%"));
            EXPECT_EQ(w->Memo4->toPlainText().split(u'\n').value(20), QStringLiteral("100000"));
            // The key goes to a text box and not to the window itself, so Esc has to work while a
            // child control receives it.
            QTest::keyClick(w->Memo3, Qt::Key_Escape);
            EXPECT_TRUE(WaitUntil([w] { return !w->isVisible(); }));
            return w->result();
        });
        ShowHhs_cr(nullptr);
        SetModalRunner({});
        ASSERT_EQ(legend.size(), 21);
        // Languages count from 1 in the order Ukrainian, Russian, English, hence the `lang - 1`
        // here and for the caption.
        const char* first[] = {"1.  Вихід з ладу перетворювача тиску", "1.  Выход из строя преобразователя давления",
                               "1.  Pressure transducer failure"};
        EXPECT_EQ(legend[0], PadRight(u'.', u8(first[lang - 1]), 61)) << lang;
        EXPECT_TRUE(legend[20].startsWith(QStringLiteral("21. "))) << lang;
        EXPECT_EQ(caption, (QStringList{u8("аварії"), u8("АВАРИИ"), QStringLiteral("ALARM")}[lang - 1]));
    }
}
