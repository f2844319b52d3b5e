// The calibration-coefficient window against the classic simulator: a
// corrector that allows calibration opens straight into the tables, "ЧТЕНИЕ"
// reads the 28 coefficients, "ЗАПИСЬ" is refused whole before anything goes
// on the line, the cell editor converts Kq and percent, the .fzl file is
// saved and loaded, and the window fits the screen in the three languages.
#include "CorrectSimFixture.h"

#include "classic/CorrTimers.h"
#include "classic/FzlForm.h"
#include "classic/FzlTexts.h"
#include "classic/GraphDalm.h"
#include "classic/WrRdSpP.h"
#include "common/NumConv.h"
#include "common/TextFile.h"
#include "support/Files.h"
#include "support/Fit.h"

#include <QLineEdit>
#include <bit>
#include <QMenu>
#include <QTableWidget>

namespace {

// Drives the calibration window, its cell editor and its password window through their own actions
// and keys, and checks what reaches the line, the cells and the message boxes. FzlTables runs
// against the simulated corrector with calibration already allowed, so the tables open at once. In
// FzlPermission the test itself answers on the line, byte by byte, and FzlPassword replaces the
// outgoing calls with recorders. The windows work through shared state such as St() and Cls(),
// which a fixture must set before a window is shown. Modal dialogs are answered by a runner
// installed beforehand, since nobody is there to close them.
std::vector<int> coefReads(const std::vector<QByteArray>& requests)
{
    std::vector<int> codes;
    // A request counts when the top three bits and the lowest bit of its first byte are clear and
    // its third byte is 6; the second byte is then the code. The size is tested first, so a short
    // request is never indexed past its end.
    for (const QByteArray& r : requests)
        if (r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == 0 && std::uint8_t(r[2]) == 6)
            codes.push_back(std::uint8_t(r[1]));
    return codes;
}

std::vector<int> calibrationCodes()
{
    std::vector<int> codes;
    // 0xD0 to 0xEB is 28 codes, one for each coefficient, in the order a read must ask for them.
    for (int c = 0xD0; c <= 0xEB; ++c)
        codes.push_back(c);
    return codes;
}

// Keeps one calibration window over the simulated corrector, with the coefficient words filled in
// beforehand, so the tables have known contents before any exchange.
class FzlTables : public CorrectSimTest {
protected:
    void SetUp() override
    {
        CorrectSimTest::SetUp();
        St().LanguageIndex = 2;
        // Word k is k itself when odd and 1 + k/1000 when even. Pair 3 is thus Qw 5 and Kq 1.006,
        // shown as 0.6000 percent.
        for (int k = 1; k <= 28; ++k)
            St().ParWords[std::size_t(k)] = SingleToBytes(k % 2 ? float(k) : 1.0f + float(k) / 1000);
        Cls().FzlAllowed = true;
        // A write takes its target from this text of the corrector window, so it has to be a
        // number unless a test wants the refusal.
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
    }
    void TearDown() override
    {
        // The window goes first; left to the fixture's destructor, it would outlive the base
        // class's clean-up.
        fzl.reset();
        CorrectSimTest::TearDown();
    }
    // The window shown as the corrector window's menu opens it, tables up.
    void openTables()
    {
        // The ASSERT below leaves only this helper when the wait fails, so the calling test runs
        // on with the failure recorded.
        fzl = std::make_unique<TfFZL>();
        fzl->show();
        ASSERT_TRUE(WaitUntil([this] { return fzl->pBaza->isVisible(); }, 3000));
    }
    QString cell(int table, int row, int column) const
    {
        // Row and column go straight to the grid, and the first data row is 1. The item must
        // exist, as its text is read without a check.
        return (table == 1 ? fzl->StringGrid1 : fzl->StringGrid2)->item(row, column)->text();
    }
    void setCell(int table, int row, int column, const QString& text)
    {
        (table == 1 ? fzl->StringGrid1 : fzl->StringGrid2)->item(row, column)->setText(text);
    }
    // Kept out of SetUp so that a test can also run without the setting.
    void permitSetting() { folder.write(FzlPermitFile, "XOR=1234\r\nADD=0001\r\nROT=3\r\n"); }

    std::unique_ptr<TfFZL> fzl;
};

TEST_F(FzlTables, AnAllowedCorrectorOpensIntoTheTablesAndAReadFetchesTheTwentyEight)
{
    openTables();
    EXPECT_TRUE(requests.empty()) << "no password and no permission exchange";
    EXPECT_FALSE(fzl->Label_Permit->isVisible());
    EXPECT_EQ(cell(1, 1, FzlColQw), "1");
    EXPECT_EQ(cell(1, 1, FzlColKq), "1.002");
    EXPECT_EQ(cell(2, 7, FzlColQw), "27");
    EXPECT_EQ(cell(1, 3, FzlColPercent), "0.6000");
    EXPECT_EQ(fzl->CurveNo, 1);
    // An all-positive percent column still puts the axis below 0.
    TGraphDalm* chart = fzl->GraphDalm_FZL;
    EXPECT_DOUBLE_EQ(chart->MinYValue(), -0.5);
    // The largest percent is 2.8, from word 28 = 1.028, and the axis adds 0.5 to it.
    EXPECT_NEAR(chart->MaxYValue(), 3.3, 1e-4);
    EXPECT_EQ(chart->MinXValue(), 1);
    EXPECT_EQ(chart->MaxXValue(), 14);
    ASSERT_EQ(chart->Curves().Count(), 1);
    EXPECT_EQ(chart->Curves().GetCurve(0)->pointCount(), 14);
    EXPECT_NEAR(chart->Curves().GetCurve(0)->yValues().at(13), 2.8, 1e-4);
    for (QAction* a : {fzl->N_Write, fzl->N_File->menuAction(), fzl->N_Read, fzl->N_Params, fzl->N_Parol})
        EXPECT_TRUE(a->isVisible()) << a->text().toStdString();

    // Words 157 to 184 are the 28 coefficients, so an odd number here is a Qw, as it is in
    // ParWords. The new values differ from the preset ones, so the cells below can only pass after
    // a real read.
    for (int n = 157; n <= 184; ++n)
        device().image().setWord(n, n % 2 ? 0x42C80000u : 0x3F828F5Cu);   // Qw 100, Kq 1.02
    fzl->N_Read->trigger();
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЧТЕНИЕ НОРМА"; }, 20000))
        << fzl->Label_Inf1->text().toStdString();
    // The lists are compared in order, so a code that is skipped, repeated or out of turn fails
    // the test.
    EXPECT_EQ(coefReads(requests), calibrationCodes());
    EXPECT_EQ(cell(1, 1, FzlColQw), "100");
    EXPECT_EQ(cell(2, 7, FzlColKq), "1.02");
    EXPECT_EQ(cell(2, 7, FzlColPercent), "2.0000");
    EXPECT_EQ(fzl->CurveNo, 2) << "each read adds a curve";
    ASSERT_EQ(chart->Curves().Count(), 2);
    EXPECT_NE(chart->Curves().GetCurve(1)->ColorGraph, chart->Curves().GetCurve(0)->ColorGraph);
    // Two curves are there already and the twelve draws make fourteen, so index 13 exists for the
    // comparison of colours.
    for (int n = 2; n < 14; ++n)
        fzl->DrawFzlGraph();
    EXPECT_EQ(chart->Curves().GetCurve(13)->ColorGraph, chart->Curves().GetCurve(0)->ColorGraph)
        << "the 14th curve takes the first colour again";
    EXPECT_FALSE(fzl->Panel_Wait->isVisible());
    EXPECT_FALSE(St().RxToFzl);
}

TEST_F(FzlTables, AWriteIsRefusedWholeBeforeAnythingGoesOnTheLine)
{
    struct Case {
        const char* what;
        bool setting;
        const char* kqRow2;
        const char* message;
        // Cases that leave this out get a valid number, which keeps the cause they name as the
        // single reason for the refusal.
        const char* number = "004321";   // the corrector number the window shows
    };
    const Case cases[] = {
        {"a cell that is no number", true, "1,02x",
         "Запись коэффициентов отменена: не число в таблице 1, строка 2, Kq: \"1,02x\""},
        {"no permission setting", false, "1.02",
         "Запись коэффициентов невозможна: нет настройки разрешения калибровки Work/FzlPermit.000"},
        // Sent as it is, such a number would write the coefficients to corrector 0.
        {"a corrector number that is no number", true, "1.02",
         "Запись коэффициентов отменена: номер корректора не число: \"43a1\"", "43a1"},
        {"no corrector number", true, "1.02", "Запись коэффициентов отменена: номер корректора не число: \"\"", ""},
    };
    openTables();
    // One window serves all the cases, so each round clears the logs and sets number, setting file
    // and cell again. Otherwise the bad cell of the first case would also refuse the second.
    for (const Case& c : cases) {
        msgs.boxes.clear();
        requests.clear();
        CorrWin().setText(QStringLiteral("StaticText1"), QString::fromUtf8(c.number));
        if (c.setting)
            permitSetting();
        else
            QFile::remove(folder.path(FzlPermitFile));
        setCell(1, 2, FzlColKq, QString::fromUtf8(c.kqRow2));
        fzl->N_Write->trigger();
        // Nothing signals that a request was not sent, so the test gives a late one 300 ms to
        // appear before it checks the log.
        QTest::qWait(300);
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        EXPECT_TRUE(requests.empty()) << c.what;
        EXPECT_FALSE(St().RxToFzl) << c.what;
        EXPECT_FALSE(opened.contains("fInitPort")) << c.what;
    }
}

TEST_F(FzlTables, AWriteWithThePermissionSettingStoresEveryCoefficientOnTheCorrector)
{
    openTables();
    permitSetting();
    // The four words just before the coefficients get a recognisable value, and the end of the
    // test checks that the write left them alone.
    for (int n = 153; n <= 156; ++n)
        device().image().setWord(n, 0x12345678u);
    setCell(1, 2, FzlColKq, QStringLiteral("1.02"));
    fzl->N_Write->trigger();
    ASSERT_TRUE(WaitUntil([this] { return fzl->Label_Inf1->text() == "ЗАПИСЬ НОРМА"; }, 30000))
        << fzl->Label_Inf1->text().toStdString() << " / " << msgs.texts().join('|').toStdString();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    // The cells as the tables held them: Qw and Kq of pair k in words 157 + 2(k-1) and 158 + 2(k-1).
    EXPECT_EQ(device().image().word(157 + 2), std::bit_cast<quint32>(3.0f));
    // The bits are compared, not a rounded value: the text 1.02 has to arrive as exactly the float
    // nearest to it.
    EXPECT_EQ(device().image().word(158 + 2), std::bit_cast<quint32>(1.02f));
    for (int n = 153; n <= 156; ++n)
        EXPECT_EQ(device().image().word(n), 0x12345678u) << n;
    EXPECT_FALSE(St().RxToFzl);
}

TEST_F(FzlTables, TheEditorKeepsANumberAndConvertsKqAndPercent)
{
    openTables();
    struct Case {
        int column;
        const char* typed;
        const char* kq;
        const char* percent;
        const char* range;
    };
    const Case cases[] = {
        {FzlColKq, "1.02", "1.02", "2.0000", "\"0.5\" - \"1.05\""},
        {FzlColPercent, "-1.5", "0.98500", "-1.5", "\"-50%\" - \"+5%\""},
    };
    // Declared outside the loop because the runner stores into it by reference while EditCell is
    // running, and the check comes after the dialog has closed.
    QString range;
    for (const Case& c : cases) {
        // The runner stands in for the modal loop: it shows the editor, types into it and returns
        // its result to EditCell. The wait is needed because the editor gets its text only after
        // it is shown, and that text would otherwise land on top of the typed one.
        SetModalRunner([&](QDialog& d) {
            auto* e = qobject_cast<TfEditFZL*>(&d);
            // The ASSERT macros need a function returning void, and this one returns the dialog's
            // result, so EXPECT is used throughout.
            EXPECT_TRUE(e);
            d.show();
            EXPECT_TRUE(WaitUntil([e] { return !e->Edit_FZL->text().isEmpty(); }, 2000));
            range = e->Label_MaxMin->text();
            e->Edit_FZL->clear();
            QTest::keyClicks(e->Edit_FZL, "1,02x");
            QTest::keyClick(e->Edit_FZL, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << "a text that is no number is not taken";
            EXPECT_EQ(e->Edit_FZL->palette().color(QPalette::Text), QColor(Qt::red));
            e->Edit_FZL->clear();
            QTest::keyClicks(e->Edit_FZL, QString::fromLatin1(c.typed));
            QTest::keyClick(e->Edit_FZL, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        fzl->StringGrid1->setCurrentCell(4, c.column);
        fzl->EditCell(fzl->StringGrid1, 4, c.column);
        EXPECT_EQ(range, QString::fromLatin1(c.range));
        // The typed column keeps the text as it was entered and the other one is computed with
        // fixed decimals: 1.02 stays 1.02 beside 2.0000, while -1.5 stays -1.5 beside 0.98500.
        EXPECT_EQ(cell(1, 4, FzlColKq), QString::fromLatin1(c.kq)) << c.typed;
        EXPECT_EQ(cell(1, 4, FzlColPercent), QString::fromLatin1(c.percent)) << c.typed;
    }

    // Replaces the runner from the loop. The cell still holds 0.98500 from the percent case, so a
    // 7 that got through would show.
    SetModalRunner([&](QDialog& d) {
        auto* e = qobject_cast<TfEditFZL*>(&d);
        d.show();
        EXPECT_TRUE(WaitUntil([e] { return !e->Edit_FZL->text().isEmpty(); }, 2000));
        QTest::keyClicks(e->Edit_FZL, "7");
        QTest::keyClick(e->Edit_FZL, Qt::Key_Escape);
        return d.result();
    });
    fzl->EditCell(fzl->StringGrid1, 4, FzlColKq);
    EXPECT_EQ(cell(1, 4, FzlColKq), "0.98500") << "Esc leaves the cell as it was";
}

TEST_F(FzlTables, SavingReplacesOnlyTheNamesOwnExtensionAndLoadingABadLineRefusesTheWrite)
{
    openTables();
    permitSetting();
    // The folder name has a dot of its own. The typed a.b/x.txt must become a.b/x.fzl, so the
    // extension is looked for in the file name alone.
    QDir().mkpath(folder.path("a.b"));
    QDir().mkpath(folder.path("Report"));
    {
        FileDialogAnswers answers;
        answers.typed = folder.path("a.b/x.txt");
        fzl->N_Save->trigger();
        EXPECT_EQ(answers.startFolders, QStringList{folder.path("Report")});
    }
    const std::optional<QStringList> lines = ReadTextLines(folder.path("a.b/x.fzl"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 42);
    EXPECT_EQ(lines->at(0), "1");
    EXPECT_EQ(lines->at(41), "2.8000");
    EXPECT_TRUE(msgs.boxes.empty());

    {
        FileDialogAnswers answers;
        answers.typed = folder.path("a.b/x.fzl");
        msgs.answer = MsgResult::No;
        setCell(1, 1, FzlColQw, QStringLiteral("555"));
        fzl->N_Save->trigger();
        ASSERT_EQ(msgs.boxes.size(), 1u);
        EXPECT_EQ(msgs.boxes[0].text,
                  "Файл \"" + folder.path("a.b/x.fzl") + "\"уже существует, перезаписать?");
        EXPECT_EQ(ReadTextLines(folder.path("a.b/x.fzl"))->at(0), "1") << "no overwrite without a yes";
        // Takes the No back, so it does not answer a later box.
        msgs.answer.reset();
    }

    QStringList edited = *lines;
    // Index 8 is 7 lines of Qw plus one row into Kq.
    edited[8] = QStringLiteral("1,02x");   // table 1, Kq, row 2
    ASSERT_TRUE(WriteTextLines(folder.path("Report/y.fzl"), edited));
    {
        FileDialogAnswers answers;
        answers.typed = folder.path("Report/y.fzl");
        fzl->N_Open->trigger();
    }
    EXPECT_EQ(cell(1, 2, FzlColKq), "1,02x");
    // The unsaved 555 is replaced by the file's value, so loading overwrites what was edited in
    // the tables.
    EXPECT_EQ(cell(1, 1, FzlColQw), "1");
    // The overwrite question is still in the log and would spoil the comparison of texts below.
    msgs.boxes.clear();
    fzl->N_Write->trigger();
    EXPECT_EQ(msgs.texts(),
              QStringList{"Запись коэффициентов отменена: не число в таблице 1, строка 2, Kq: \"1,02x\""});
    EXPECT_TRUE(requests.empty());
}

TEST_F(FzlTables, FitsTheScreenInEachLanguage)
{
    for (int lang : {1, 2, 3}) {
        // The language is set before the windows are built, and they are built anew for each
        // language, so the fit is measured on that language's texts.
        St().LanguageIndex = std::uint8_t(lang);
        openTables();
        EXPECT_EQ(fzl->windowTitle(), FzlText(FzlRow::Caption));
        EXPECT_EQ(FitProblems(fzl.get()), QStringList{}) << lang;
        SaveShot(fzl.get(), QStringLiteral("fFZL_%1").arg(lang));
        fzl.reset();

        TfEditFZL editor;
        // Range and cell text are put into the shared edit state by hand, because this editor is
        // shown directly and not through EditCell.
        FzlEdit().rangeText = QStringLiteral("\"0.5\" - \"1.05\"");
        FzlEdit().cellText = QStringLiteral("1.00250");
        editor.show();
        ASSERT_TRUE(WaitUntil([&] { return !editor.Edit_FZL->text().isEmpty(); }, 2000));
        EXPECT_EQ(FitProblems(&editor), QStringList{}) << lang;
        SaveShot(&editor, QStringLiteral("fEditFZL_%1").arg(lang));

        TfPassFZL pass;
        pass.show();
        EXPECT_EQ(FitProblems(&pass), QStringList{}) << lang;
        SaveShot(&pass, QStringLiteral("fPassFZL_%1").arg(lang));
        // Ends the password window as not accepted.
        pass.Accepted = false;
        pass.reject();
    }
}

} // namespace

namespace {

// The classic permission handshake and watch with the test as the corrector.
class FzlPermission : public CorrectOnALine {
protected:
    void SetUp() override
    {
        CorrectOnALine::SetUp();
        St().LanguageIndex = 2;
        // Without this the window would open straight into the tables and skip the password and
        // the handshake under test.
        Cls().FzlAllowed = false;
        // With XOR, ADD and ROT all 0 this value goes out unchanged as the permission word, low
        // byte first: 02 01.
        Cls().InitDateCheck = 0x0102;
        // Dialogs are not shown: their names are noted and they count as accepted. For the
        // password dialog the access level is raised as well, since acceptance alone would not
        // show whose password it was.
        SetModalRunner([this](QDialog& d) {
            opened << d.objectName();
            if (d.objectName() == "ParolCr")
                Cls().AccessLevel = 4;   // the verifier's password was accepted
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        fzl.reset();
        // The runner holds a pointer to this fixture, so it must not stay installed after the
        // fixture is gone.
        SetModalRunner({});
        CorrectOnALine::TearDown();
    }
    void open()
    {
        // Returns without waiting for the tables, unlike openTables, because they appear only
        // after the test has answered on the line.
        fzl = std::make_unique<TfFZL>();
        fzl->show();
    }
    // The watch's 31st second.
    void watchPeriodEnds()
    {
        // Setting the counter to 30 and ticking once by hand spares the test the real half minute.
        fzl->fzl.WatchTicks = 30;
        fzl->fzl.watchTick();
    }
    std::unique_ptr<TfFZL> fzl;
    QStringList opened;
};

TEST_F(FzlPermission, TheVerifierSendsThePermissionWordAndTheWatchKeepsChecking)
{
    folder.write(FzlPermitFile, "XOR=0000\r\nADD=0000\r\nROT=0\r\n");
    open();
    EXPECT_TRUE(fzl->Label_Permit->isVisible());
    // The last byte is the complement of the sum: 80 + 03 + 02 + 02 + 01 = 88 in hex, which gives
    // 77.
    EXPECT_EQ(pty.read(6, 3000), QByteArray::fromHex("8003020201") + char(0x77));
    EXPECT_EQ(opened, QStringList{"ParolCr"});
    EXPECT_FALSE(fzl->pBaza->isVisible()) << "the tables wait for the answer";
    // Two zero bytes grant the permission; the refusal test sends 01 in the first of them.
    ASSERT_TRUE(pty.write(QByteArray::fromHex("0000")));
    ASSERT_TRUE(WaitUntil([this] { return fzl->pBaza->isVisible(); }, 3000));
    ASSERT_TRUE(WaitUntil([this] { return fzl->fzl.Tm_kVers.isActive(); }, 3000)) << "the watch starts";
    EXPECT_FALSE(fzl->Label_Permit->isVisible());

    watchPeriodEnds();
    EXPECT_EQ(pty.read(4, 2000), QByteArray::fromHex("400404B7"));
    // The permission bit is in the third byte, here 01. The same answer with 00 there closes the
    // window.
    ASSERT_TRUE(pty.write(QByteArray::fromHex("00000100")));
    ASSERT_TRUE(WaitUntil([this] { return !fzl->fzl.tContrFl.isActive(); }, 3000));
    EXPECT_TRUE(fzl->isVisible()) << "the permission bit is set";
    EXPECT_TRUE(msgs.boxes.empty());
    // A good answer starts the next period from zero.
    EXPECT_EQ(fzl->fzl.WatchTicks, 0);
}

TEST_F(FzlPermission, ARefusalOrALostFlagClosesTheWindowWithItsMessage)
{
    struct Case {
        const char* what;
        const char* permitAnswer;   // to the permission word
        const char* watchAnswer;    // to the flag read; nullptr: no watch
        const char* message;
    };
    // An empty watch answer differs from nullptr: the watch runs and its request is read, but no
    // byte goes back, so the exchange times out. An answer of two bytes ends before the flag and
    // counts as a lost flag, not as a failed exchange.
    const Case cases[] = {
        {"permission refused", "0100", nullptr, "Допуск БРАК!!!"},
        {"flag cleared", "0000", "000000", "Контроль флага допуск БРАК!!!"},
        {"flag byte missing", "0000", "0000", "Контроль флага допуск БРАК!!!"},
        {"no watch answer", "0000", "", "Обмен БРАК!!!"},
    };
    folder.write(FzlPermitFile, "XOR=0000\r\nADD=0000\r\nROT=0\r\n");
    for (const Case& c : cases) {
        msgs.boxes.clear();
        open();
        ASSERT_EQ(pty.read(6, 3000).size(), 6) << c.what;
        ASSERT_TRUE(pty.write(QByteArray::fromHex(c.permitAnswer)));
        if (c.watchAnswer) {
            ASSERT_TRUE(WaitUntil([this] { return fzl->fzl.Tm_kVers.isActive(); }, 3000)) << c.what;
            watchPeriodEnds();
            EXPECT_EQ(pty.read(4, 2000), QByteArray::fromHex("400404B7")) << c.what;
            ASSERT_TRUE(pty.write(QByteArray::fromHex(c.watchAnswer)));
        }
        // Five seconds leave room for the timeout of the case without an answer.
        EXPECT_TRUE(WaitUntil([this] { return !fzl->isVisible(); }, 5000)) << c.what;
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        EXPECT_FALSE(St().RxToIdent) << c.what;
        EXPECT_FALSE(St().FzlPassWinOpen) << c.what;
        fzl.reset();
        // Drains what is left on the line, so that the next case's read begins with its own frame.
        pty.readFor(50);
    }
}

TEST_F(FzlPermission, WithoutTheSettingTheTablesOpenForReadingAndNothingIsSent)
{
    // No setting file is written in this test, so no permission word can be formed. The window
    // reports that and still shows the tables.
    open();
    ASSERT_TRUE(WaitUntil([this] { return fzl->pBaza->isVisible(); }, 3000));
    EXPECT_EQ(msgs.texts(),
              QStringList{"Запись коэффициентов невозможна: нет настройки разрешения калибровки Work/FzlPermit.000"});
    // Listens for 300 ms, since a frame sent late would be missed by an immediate check.
    EXPECT_EQ(pty.readFor(300), QByteArray());
    EXPECT_FALSE(fzl->fzl.Tm_kVers.isActive());
}

// The newer correctors' calibration password.
class FzlPassword : public ClassicTest {
protected:
    void SetUp() override
    {
        // Both ways out of the password window are replaced by recorders: the parameter write to
        // the device and the launch of another window. No line or simulator is needed.
        NewCorParam().RequestParamWrite = [this](int code, const QString& text) { writes << qMakePair(code, text); };
        CorrHook().launch = [this](const QString& name, const QVariant&) { launched << name; };
    }
    void TearDown() override
    {
        // The recorders point to this fixture, so they are removed with it, and the timer is
        // stopped so that it cannot fire into a later test.
        NewCorParam() = {};
        CorrHook() = CorrectHooks{};
        CorrTimer().tStartRegCalQ.stop();
    }
    QList<QPair<int, QString>> writes;
    QStringList launched;
};

TEST_F(FzlPassword, TheVerifierPasswordOpensTheCalibrationWindowOnceAccepted)
{
    TfPassFZL w;
    w.show();
    ASSERT_TRUE(WaitUntil([] { return St().FzlPassWinOpen; }, 2000));
    QTest::keyClick(w.Edit_Pass, Qt::Key_Return);
    EXPECT_TRUE(writes.isEmpty()) << "an empty password is not sent";
    QTest::keyClicks(w.Edit_Pass, "4321");
    QTest::keyClick(w.Edit_Pass, Qt::Key_Return);
    // Exactly one write is expected, parameter 54 with the typed text, which also shows that the
    // earlier empty Return left nothing queued.
    EXPECT_EQ(writes, (QList<QPair<int, QString>>{{54, "4321"}}));
    EXPECT_TRUE(w.isVisible()) << "open until the device accepts it";
    // Plays the device's acceptance. The window notices the new level by itself and closes without
    // another key.
    Cls().AccessLevel = 4;
    ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); }, 2000));
    ASSERT_TRUE(WaitUntil([this] { return !launched.isEmpty(); }, 2000));
    EXPECT_EQ(launched, QStringList{"ShowFZL"});
    // The flag stays set when the calibration window follows, while Esc clears it.
    EXPECT_TRUE(St().FzlPassWinOpen);
}

TEST_F(FzlPassword, EscapeClosesWithoutTheCalibrationWindow)
{
    TfPassFZL w;
    w.show();
    ASSERT_TRUE(WaitUntil([] { return St().FzlPassWinOpen; }, 2000));
    QTest::keyClick(w.Edit_Pass, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // After an accepted password the launch comes with a delay, so the test waits before it
    // concludes that none is coming.
    QTest::qWait(400);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_FALSE(St().FzlPassWinOpen);
}

} // namespace
