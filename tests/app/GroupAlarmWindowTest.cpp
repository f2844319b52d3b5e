// Alarm statistics of a group from the report window, as the program block
// wires it: the group found by the name chosen, the mask window's
// "ПРОДОЛЖИТЬ", the table in the preview, and the run window's gauge
// following the members.
#include "AppFixture.h"
#include "database/DbFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "database/ParamFile.h"
#include "platform/ModalRunner.h"
#include "reports/AlarmMask.h"
#include "reports/AlarmWindows.h"
#include "reports/AlarmWord.h"
#include "reports/PageSetup.h"
#include "reports/PrintKuWindow.h"
#include "reports/ReportChoices.h"
#include "reports/WaitPrWindow.h"
#include "support/Fit.h"
#include "support/ParamRows.h"
#include "support/Golden.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <memory>

namespace {

// Builds a group of correctors in a test store and drives the report window over it. The order is
// fixed: member() for each corrector, then group(), which writes the collected lines, then open(),
// which picks the group by name, and last view(), which runs the report and returns the preview.
class GroupAlarmWindowTest : public AppTest {
protected:
    QTemporaryDir keys;
    // Keeps the time at one moment, so that a date printed by the report cannot differ from the
    // golden file from run to run.
    FixedClock clock{QStringLiteral("15.03.2024 10:20:30")};
    std::unique_ptr<TPrint_ku> window;
    QStringList lines;   // the group's check-list lines
    // What the run window's gauge showed when the run ended.
    bool gaugeShown = false;
    // -1 stands until a run window has finished; a gauge does not normally hold it.
    int gaugeValue = -1, gaugeMax = -1;

    void SetUp() override
    {
        OpenTestStore(keys.path());
        St().LanguageIndex = St().RepLanguage = 2;
        St().Edition = 1;
        QDir().mkpath(folder.path("Group"));
        QDir().mkpath(folder.path("Current"));
        MakeListGrCor();
        // Every alarm position, the correctors without alarms left out.
        ASSERT_TRUE(SaveAlarmMask(false, false, 0xBFFF));
    }
    void TearDown() override
    {
        // The window goes first, while the group list and the store it was opened over still
        // exist. The resets after it matter because these states are shared by the process and
        // would reach the next test.
        window.reset();
        DestroyListGrCor();
        RepChoices() = ReportChoices{};
        ResetGroupState();
        AlarmSt() = AlarmState{};
        CloseTestStore();
    }

    // Adds one record, to the directory or to the table of the corrector cid. Binding comes first
    // because it decides which table the kind means; the fields are set between insert and post.
    // Field 2 takes the corrector's id in both cases. A failed ASSERT leaves this helper but not
    // the test that called it.
    void record(int kind, const QString& cid, const QMap<int, QString>& fields)
    {
        ASSERT_TRUE(kind == Kind::Zept ? BindDirectoryTable() : BindCorrectorTable(kind, cid));
        ASSERT_TRUE(OpenTable(kind));
        ASSERT_TRUE(InsertRecord(kind));
        ASSERT_TRUE(SetFieldText(kind, 2, cid));
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            ASSERT_TRUE(SetFieldText(kind, it.key(), it.value())) << it.key();
        ASSERT_TRUE(PostRecord(kind));
    }

    // A registered corrector with its parameter file and one alarm record.
    void member(const QString& serial, const QString& org, const char* word)
    {
        // The serial 004011 becomes the id V004011, which ties the directory record, the parameter
        // file and the alarm record together.
        const QString cid = u'V' + serial;
        record(Kind::Zept, cid, {{3, serial}, {4, QStringLiteral("СОРН-1.02")}, {6, org}});
        // The parameter file is saved from the program's current corrector state, so the
        // identification, the row bytes and the identity are set before the save, and the window
        // is cleared after it so that the next member does not inherit them.
        CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
        // The length is given because the bytes begin with zeros, where a plain C string would
        // end.
        Cls().ParRowTexts[1] = QByteArray("\x00\x00\x0A\x01", 4);
        SetParamIdentity(serial, org, QStringLiteral("север"));
        ASSERT_TRUE(SaveCorrectorParamFile(cid));
        CorrWin().clear();
        // The alarm lies on 04.03.2024 at 10:00, inside the period that open() sets. Field 9 holds
        // the alarm word; with 0000 the corrector counts as having no alarm.
        record(Kind::Alarm, cid, {{7, QStringLiteral("04.03.2024")}, {8, QStringLiteral("10:00")},
                                  {9, QString::fromLatin1(word)}, {10, QStringLiteral("0000")},
                                  {13, QStringLiteral("04.03.2024 10:00")}});
        lines << CorrectorChecklistLine(QStringLiteral("СОРН-1.02"), serial, org, cid);
    }

    void group()
    {
        // As many ticks as lines, all set, so every corrector added by member() belongs to the
        // group. "g1" names the group's file and "Північ" is the name the user chooses.
        ASSERT_TRUE(WriteGroupFileData("g1", "Північ", {}, "0100000000", lines, QList<bool>(lines.size(), true)));
        ASSERT_TRUE(AppendGroupEntry(true, "g1", "Північ"));
        // The last member's tables are still bound here; closing them lets the report bind its
        // own.
        CloseAllTables();
    }

    // The report window with the group's alarm statistics over 01.03 - 31.03.2024 chosen.
    TPrint_ku& open(QRadioButton* TPrint_ku::*form)
    {
        // The fixture owns the window and the returned reference is good until the next open() or
        // TearDown. On a second call the new window is built before the old one is destroyed.
        window = std::make_unique<TPrint_ku>();
        TPrint_ku& w = *window;
        w.show();
        // The window finishes its set-up from a timer; choices made before that could be
        // overwritten.
        EXPECT_TRUE(WaitUntil([&w] { return !w.Timer_Init->isActive(); }));
        QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
        QTest::mouseClick(w.RadioButton_StatD, Qt::LeftButton);
        QTest::mouseClick(w.RadioButton_Group, Qt::LeftButton);
        // The name is in the list only if group() ran before the window was opened. For a missing
        // name findText gives -1, which leaves nothing selected.
        w.ComboBox_Group->setCurrentIndex(w.ComboBox_Group->findText(QStringLiteral("Північ")));
        QTest::mouseClick(w.RadioButton_Alar, Qt::LeftButton);
        QTest::mouseClick(w.*form, Qt::LeftButton);
        QTest::mouseClick(w.RadioButton6, Qt::LeftButton);   // "Период"
        w.DatePickerBeg->setDate(QDate(2024, 3, 1));
        w.DatePickerEnd->setDate(QDate(2024, 3, 31));
        w.TimePickerBeg->setTime(QTime(0, 0));
        w.TimePickerEnd->setTime(QTime(23, 0));
        return w;
    }

    // "ПРОСМОТР"; the mask window goes on with "ПРОДОЛЖИТЬ".
    QStringList view()
    {
        // The mask window comes up while the run window is still inside exec, so this runner is
        // entered a second time before the first call returns.
        SetModalRunner([this](QDialog& d) {
            if (auto* mask = qobject_cast<TfMaskAl*>(&d)) {
                // The run window stands behind the mask window, its gauge shown.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* run = qobject_cast<TWaitPr*>(top); run && run->isVisible()) {
                        SaveShot(run, QStringLiteral("waitpr-group-%1").arg(St().LanguageIndex));
                        EXPECT_EQ(FitProblems(run), QStringList());
                    }
                mask->show();
                EXPECT_TRUE(WaitUntil([mask] { return !mask->tInit->isActive(); }));
                QTest::mouseClick(mask->sbNextAlGr, Qt::LeftButton);
                return mask->result();
            }
            // The gauge is read after exec, when the run has ended but the window still exists. By
            // then the closed window makes its children invisible, so isHidden is asked, which
            // tells whether the gauge itself was hidden.
            const int result = d.exec();
            if (auto* run = qobject_cast<TWaitPr*>(&d)) {
                gaugeShown = !run->Gauge_StepPrn->isHidden();
                gaugeValue = run->Gauge_StepPrn->value();
                gaugeMax = run->Gauge_StepPrn->maximum();
            }
            return result;
        });
        window->N2->trigger();
        // The runner captures the fixture and must not outlive it.
        SetModalRunner({});
        return window->RichEdit1->toPlainText().split(u'\n');
    }
};

} // namespace

TEST_F(GroupAlarmWindowTest, TheGroupAlarmTableFromTheReportWindow)
{
    member("004011", "Облгаз", "0001");
    member("004022", "Райгаз", "0000");   // no alarm: left out
    member("004033", "Горгаз", "0020");
    group();
    // The report in Russian from the window in every interface language.
    for (int lang : {2, 1, 3}) {
        // Only the interface language changes. RepLanguage stays 2 from SetUp, so the three passes
        // share one golden file.
        St().LanguageIndex = std::uint8_t(lang);
        // Page settings saved by an earlier pass would otherwise carry over into this one.
        QFile::remove(folder.path(PageSetupFileRel));
        gaugeShown = false;
        open(&TPrint_ku::rbGrAl_Tab);
        const QStringList shown = view();
        EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
        ExpectGoldenLines(QStringLiteral("tests/app/golden/group_alarm_window_ru.txt"), shown);
        // Three members but two rows, as 004022 has the word 0000. The gauge still goes to 3, so
        // it counts members gone through and not rows printed.
        EXPECT_EQ(shown.filter(QStringLiteral("|СОРН-1.02   |")).size(), 2) << lang;
        EXPECT_TRUE(gaugeShown) << lang;
        EXPECT_EQ(gaugeMax, 3);
        EXPECT_EQ(gaugeValue, 3);
    }
}

TEST_F(GroupAlarmWindowTest, TheGaugeFollowsTheMembersOfTheSeparateRecords)
{
    member("004011", "Облгаз", "0001");
    member("004022", "Райгаз", "0002");
    group();
    open(&TPrint_ku::rbGrAl_Cor);
    const QStringList shown = view();
    // Both words, 0001 and 0002, carry an alarm, so neither member is left out and each serial
    // heads one record.
    EXPECT_EQ(shown.filter(QStringLiteral("N004011")).size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown.filter(QStringLiteral("N004022")).size(), 1);
    EXPECT_TRUE(gaugeShown);
    EXPECT_EQ(gaugeMax, 2);
    EXPECT_EQ(gaugeValue, 2);
}
