// The group data preparation window as the report window and the group
// graph form open it: refusals before it opens, the tables it shows, its
// report and graph hand-over, "ОТМЕНА" mid-run and its panel heights file.
#include "SelectBDFixture.h"

#include "common/TextFile.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "platform/ModalRunner.h"
#include "database/Groups.h"
#include "reports/GraphWindow.h"
#include "reports/MakeGrafWindows.h"
#include "reports/PrintKuWindow.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "reports/ReportSeams.h"
#include "reports/StatColumns.h"
#include "reports/SelectBDWindow.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QFile>
#include <QTextEdit>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class SelectBDWindowTest : public GroupPrepTest {
protected:
    QString a, b, c;
    int windows = 0;
    std::function<void(TfSelectBD&)> onWindow;
    std::function<void(TfGraf&)> onGraph;
    std::function<void(QDialog&)> onForm;
    int protocolTimer = 0;

    SelectBDWindowTest()
    {
        SetModalRunner([this](QDialog& d) {
            if (auto* w = dynamic_cast<TfSelectBD*>(&d)) {
                ++windows;
                w->show();
                if (onWindow)
                    onWindow(*w);
                return w->result();
            }
            if (auto* g = dynamic_cast<TfGraf*>(&d)) {
                g->show();
                EXPECT_TRUE(WaitUntil([g] { return !g->RichEdit_Legend->toPlainText().isEmpty(); }));
                if (onGraph)
                    onGraph(*g);
            } else if (onForm) {
                onForm(d);
            }
            return 0;
        });
        RepHooks().startGroupProtocolTimer = [this] { ++protocolTimer; };
        SetReportSeam(QStringLiteral("WriteGroupTitleLine"), [] {
            WriteReportLine(QStringLiteral("группа \"") + RepChoices().groupName + QStringLiteral("\" :"));
            return true;
        });
    }
    ~SelectBDWindowTest() override
    {
        SetModalRunner({});
        RepHooks() = ReportHooks{};
        SetGroupSlotSource({});
    }

    void threeMembers()
    {
        a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
        b = member(QStringLiteral("000222"), QStringLiteral("Райгаз"), QStringLiteral("юг"));
        c = member(QStringLiteral("000333"), QStringLiteral("Міськгаз"), QStringLiteral("центр"));
        group(QStringLiteral("Північ"), {a, b, c});
        hours(a, At("04.03.2024 10:00"), 3, {"1", "2", "0", "0"}, "..И.");
        hours(b, At("04.03.2024 11:00"), 2, {"3", "4", "0", "0"});
        hourly(At("04.03.2024 10:00"), At("04.03.2024 12:00"));
        CloseAllTables();
    }

    static bool ready(TfSelectBD& w)
    {
        return WaitUntil([&w] { return w.sbNext->isVisible(); });
    }
    static QString cell(QTableView* v, int row, int column)
    {
        return v->model()->index(row, column).data().toString();
    }
};

} // namespace

TEST_F(SelectBDWindowTest, APeriodOrAGroupMissingIsRefusedBeforeTheWindowOpens)
{
    threeMembers();
    struct Case {
        const char* name;
        const char* groupName;
        const char* from;
        const char* message;
    };
    const Case cases[] = {
        {"begin after end", "Північ", "04.03.2024 12:30", "Ошибка выбранного периода!!!"},
        {"no group", "", "04.03.2024 10:00", "Не выбрана группа!!!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        msgs.boxes.clear();
        RepChoices().groupName = QString::fromUtf8(k.groupName);
        hourly(At(k.from), At("04.03.2024 12:00"));
        ASSERT_TRUE(OpenReportFile());
        ShowSelectBD(1);
        EXPECT_EQ(windows, 0);
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(k.message)});
        EXPECT_FALSE(St().RepFileDirty);   // the report file is closed
    }
}

TEST_F(SelectBDWindowTest, AGroupReportIsPreparedShownAndWritten)
{
    threeMembers();
    ASSERT_TRUE(OpenReportFile());
    onWindow = [this](TfSelectBD& w) {
        ASSERT_TRUE(ready(w));
        EXPECT_EQ(w.windowTitle(), "\"отчет\" - подготовка данных группы  : \"Північ\"");
        EXPECT_EQ(w.leBeg->text(), "04.03.2024 10:00");
        EXPECT_EQ(w.leEnd->text(), "04.03.2024 12:00");
        EXPECT_TRUE(w.pReport->isVisible());
        EXPECT_TRUE(w.rdAllTabl->isChecked());
        EXPECT_TRUE(w.chSumDay->isVisible());
        EXPECT_FALSE(w.TN_SpecTab->isVisible());
        EXPECT_FALSE(w.stepGauge->isVisible());
        EXPECT_EQ(w.sgSelArc->model()->rowCount(), 3);
        EXPECT_EQ(cell(w.sgSelArc, 1, 2), "4.0");
        EXPECT_EQ(w.sgSelArc->model()->headerData(8, Qt::Horizontal).toString(), "флаги");
        EXPECT_EQ(cell(w.sgSelCor, 0, 8), "норма");
        EXPECT_EQ(cell(w.sgSelCor, 1, 8), "мало данных");
        EXPECT_EQ(cell(w.sgSelCor, 2, 8), "нет данных");
        EXPECT_EQ(cell(w.sgSlimArc, 2, 4), "--");
        EXPECT_EQ(FitProblems(&w), QStringList());
        w.resize(1280, 800);
        SaveShot(&w, QStringLiteral("SelectBD_ru"));
        // "разбивка по корректорам" hides the day totals.
        QTest::mouseClick(w.rdCorr, Qt::LeftButton);
        EXPECT_FALSE(w.chSumDay->isVisible());
        QTest::mouseClick(w.rdAllTabl, Qt::LeftButton);
        EXPECT_TRUE(w.chSumDay->isVisible());
        QTest::mouseClick(w.sbNext, Qt::LeftButton);
    };
    ShowSelectBD(1);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(protocolTimer, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    CloseReportFile();
    const QStringList lines = fileLines(QStringLiteral("RepDay"));
    EXPECT_TRUE(lines.contains(QStringLiteral("группа \"Північ\" :")));
    EXPECT_EQ(dateRows(lines).size(), 3);
    EXPECT_TRUE(lines.filter(QStringLiteral("|итог      |--   |9.0 ")).size() == 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(fileLines(QString::fromLatin1(GroupPanelsFileRel)).size(), 2);
}

TEST_F(SelectBDWindowTest, TheWindowFitsInEveryLanguage)
{
    threeMembers();
    RepChoices().specTab = true;
    CreateStatCsv(folder.path(QStringLiteral("Stat_CSV/g.csv")));
    for (int lang : {1, 2, 3}) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = lang;
        onWindow = [lang](TfSelectBD& w) {
            ASSERT_TRUE(ready(w));
            // The summary table: the members' tables, no form to choose, day totals on.
            EXPECT_TRUE(w.TN_SpecTab->isVisible());
            EXPECT_EQ(w.TN_SpecTab->count(), 3);
            EXPECT_FALSE(w.rdAllTabl->isVisible());
            EXPECT_TRUE(w.chSumDay->isChecked());
            EXPECT_EQ(FitProblems(&w), QStringList());
            w.resize(1280, 800);
            SaveShot(&w, QStringLiteral("SelectBD_summary_%1").arg(lang));
            QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        };
        ASSERT_TRUE(OpenReportFile());
        ShowSelectBD(1);
    }
    EXPECT_EQ(windows, 3);
    EXPECT_EQ(protocolTimer, 0);
}

TEST_F(SelectBDWindowTest, CancelMidRunStopsBeforeTheNextMemberAndEndsTheReport)
{
    threeMembers();
    ASSERT_TRUE(OpenReportFile());
    onWindow = [](TfSelectBD& w) {
        // Pressed as soon as the member loop runs: seen when it pumps messages.
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, &w, [&] {
            if (w.memberLoopRunning()) {
                press.stop();
                QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
            }
        });
        press.start();
        EXPECT_TRUE(WaitUntil([&w] { return !w.isVisible(); }));
        GroupPreparation* p = w.preparation();
        EXPECT_FALSE(p->ready());
        EXPECT_LT(p->Row(), 3);
        EXPECT_EQ(p->memberList().cell(8, 3), "--");
        EXPECT_FALSE(w.sbNext->isVisible());
    };
    ShowSelectBD(1);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(protocolTimer, 0);
    // The report run was ended with what was written: the day file is closed.
    EXPECT_FALSE(St().RepFileDirty);
}

TEST_F(SelectBDWindowTest, AMissingParameterFileStopsAndCancelClosesTheWindow)
{
    a = member(QStringLiteral("000111"), QStringLiteral("Облгаз"), QStringLiteral("север"));
    b = member(QStringLiteral("000222"), QStringLiteral("Райгаз"), QStringLiteral("юг"), false);
    group(QStringLiteral("Північ"), {a, b});
    hourly(At("04.03.2024 10:00"), At("04.03.2024 12:00"));
    ASSERT_TRUE(OpenReportFile());
    onWindow = [this](TfSelectBD& w) {
        ASSERT_TRUE(WaitUntil([&w] { return w.preparation()->aborted(); }));
        QTest::qWait(20);
        EXPECT_FALSE(w.sbNext->isVisible());
        EXPECT_FALSE(w.stepGauge->isVisible());
        EXPECT_EQ(msgs.texts(), QStringList{"Внимание!!! Нет файла параметров для корректора - СОРН-1.02 N000222"});
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    };
    ShowSelectBD(1);
    EXPECT_FALSE(St().RepFileDirty);
}

TEST_F(SelectBDWindowTest, AGroupGraphFromTheGroupGraphFormDrawsThePreparedSums)
{
    threeMembers();
    GraphHook().showSelectBD = [](int purpose) { ShowSelectBD(purpose); };
    int graphs = 0;
    onWindow = [](TfSelectBD& w) {
        ASSERT_TRUE(ready(w));
        EXPECT_FALSE(w.pReport->isVisible());
        EXPECT_TRUE(w.windowTitle().startsWith("\"график\""));
        QTest::mouseClick(w.sbNext, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    };
    onGraph = [&graphs](TfGraf& g) {
        ++graphs;
        QList<double> ys;
        for (const QPointF& p : g.Series[1]->points())
            ys << p.y();
        EXPECT_EQ(ys, (QList<double>{1, 4, 4}));
    };
    onForm = [&graphs](QDialog& d) {
        auto& form = dynamic_cast<TfMakeGrafGr&>(d);
        form.show();
        ASSERT_TRUE(WaitUntil([&] { return !form.Timer_InitPar->isActive(); }));
        form.ComboBox_NameGr->setEditText(QStringLiteral("Північ"));
        form.RadioGroup_SelArc->button(0)->click();   // hourly archive
        EXPECT_EQ(Db().GraphArcKind, GraphKind::Hourly);
        form.Pickers.DateTimePicker_BegDate->setDate(QDate(2024, 3, 4));
        form.Pickers.DateTimePicker_EndDate->setDate(QDate(2024, 3, 4));
        form.Pickers.DateTimePicker_BegTime->setTime(QTime(10, 0));
        form.Pickers.DateTimePicker_EndTime->setTime(QTime(12, 0));
        form.CheckListBox_Par->item(0)->setCheckState(Qt::Checked);   // Vраб
        QTest::mouseClick(form.BitBtn_View, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return graphs == 1; }));
        form.close();
    };
    ShowMakeGrafGr();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(graphs, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_TRUE(GroupSlotRows().empty());   // the window's table is gone with it
    GraphHook() = GraphHooks{};
    Db().GraphArcKind = 0;
}

TEST_F(SelectBDWindowTest, PanelHeightsFile)
{
    struct Case {
        const char* name;
        QStringList lines;
        int list, totals;
    };
    const Case cases[] = {
        {"absent", {}, 150, 150},
        {"blanks removed, extra lines ignored", {" 2 10", "9 0", "77"}, 210, 90},
        {"not a number keeps the default", {"abc", "120"}, 150, 120},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = folder.path(QString::fromLatin1(GroupPanelsFileRel));
        QFile::remove(path);
        if (!k.lines.isEmpty()) {
            ASSERT_TRUE(WriteTextLines(path, k.lines));
        }
        const GroupPanelHeights h = ReadGroupPanelHeights();
        EXPECT_EQ(h.memberList, k.list);
        EXPECT_EQ(h.memberTotals, k.totals);
    }
}

TEST_F(SelectBDWindowTest, AGroupReportFromTheReportWindowIsPreviewed)
{
    threeMembers();
    // What the program block wires between the report window and this one.
    SetReportSeam(QStringLiteral("FindGroup"), [] {
        Grp().CurGroupName = GroupFileByName(RepChoices().groupName).left(20);
        return !Grp().CurGroupName.isEmpty();
    });
    SetReportSeam(QStringLiteral("ShowGroupPreparation"), [] {
        ShowSelectBD(1);
        return true;
    });
    SetReportSeam(QStringLiteral("ShowWaitProc"), [] {
        FinishReport();
        return true;
    });
    RepHooks().groupNames = [] { return QStringList{QStringLiteral("Північ")}; };
    onWindow = [](TfSelectBD& w) {
        ASSERT_TRUE(ready(w));
        QTest::mouseClick(w.sbNext, Qt::LeftButton);
    };
    TPrint_ku w;
    w.show();
    ASSERT_TRUE(WaitUntil([&w] { return !w.Timer_Init->isActive(); }));
    QTest::mouseClick(w.CheckBox_PrintBD, Qt::LeftButton);
    QTest::mouseClick(w.RadioButton_StatD, Qt::LeftButton);   // "Стат.дан."
    QTest::mouseClick(w.RadioButton_Group, Qt::LeftButton);   // "Группа"
    QTest::mouseClick(w.RadioButton_SumHour, Qt::LeftButton); // "Часов.арх."
    w.ComboBox_Group->setCurrentText(QStringLiteral("Північ"));
    w.DatePickerBeg->setDate(QDate(2024, 3, 4));
    w.DatePickerEnd->setDate(QDate(2024, 3, 4));
    w.TimePickerBeg->setTime(QTime(10, 0));
    w.TimePickerEnd->setTime(QTime(12, 0));
    StatColumnFlags() = QStringLiteral("011110000000111110");
    ClickMenu(w.MainMenu1, w.N2);
    ASSERT_TRUE(WaitUntil([&w] { return !w.RichEdit1->toPlainText().isEmpty(); }));
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'|').toStdString();
    const QStringList lines = w.RichEdit1->toPlainText().split(u'\n');
    ExpectGolden(QStringLiteral("window_group_hourly_ru.txt"), lines);
    EXPECT_EQ(dateRows(lines).size(), 3);
}
