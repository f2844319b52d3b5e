// The K-300 meter-coefficient window: which parameter each cell is, the
// coefficient and size texts, the check of every cell before a write, the
// .whi file, and the read and write against the classic simulator.
#include "CorrectSimFixture.h"

#include "classic/CorrTimers.h"
#include "classic/MeterCoefs.h"
#include "classic/MetK300.h"
#include "classic/MetK300Form.h"
#include "common/NumConv.h"
#include "common/TextFile.h"
#include "support/Files.h"
#include "support/Fit.h"

#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <bit>
#include <cmath>

namespace {

// --- cells and texts ------------------------------------------------------

TEST(K300Cells, EachCellIsOneParameterAndNever153To156)
{
    struct Case {
        int cell, param;
        std::uint8_t code;
        const char* name;
    };
    // The rows pin both ends of each run of cells. Cells 0 to 7 take 145 to 152 in order; the
    // later runs fit a step of two, so Ref 1 to 7 go from 157 to 169 and Kq 1 to 7 from 158 to
    // 170. The device code is the parameter plus 0x30 up to 152 (145 = 0x91 gives 0xC1) and plus
    // 0x33 from 157 on (157 = 0x9D gives 0xD0).
    const Case cases[] = {
        {0, 145, 0xC1, nullptr}, {7, 152, 0xC8, nullptr}, {8, 157, 0xD0, "Ref 1"}, {14, 169, 0xDC, "Ref 7"},
        {15, 158, 0xD1, "Kq 1"}, {21, 170, 0xDD, "Kq 7"},  {22, 171, 0xDE, "Ref 8"}, {28, 183, 0xEA, "Ref 14"},
        {29, 172, 0xDF, "Kq 8"}, {35, 184, 0xEB, "Kq 14"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(K300CellParams()[std::size_t(c.cell)], c.param) << c.cell;
        EXPECT_EQ(K300CellOf(c.param), c.cell) << c.param;
        EXPECT_EQ(CoefDeviceCode(c.param), c.code) << c.param;
        // A null name leaves the caption unchecked: cells 0 and 7 lie before the Ref and Kq cells.
        if (c.name) {
            EXPECT_EQ(K300CellName(c.cell), c.name);
        }
    }
    // std::unique finds only neighbouring duplicates, so a copy is sorted first. The same order
    // puts the lowest and highest parameter at the ends for the range check below.
    std::vector<int> sorted(K300CellParams().begin(), K300CellParams().end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "no parameter twice";
    // -1 is the answer for a parameter that has no cell.
    for (int n = 153; n <= 156; ++n)
        EXPECT_EQ(K300CellOf(n), -1) << n;
    EXPECT_EQ(sorted.front(), 145);
    EXPECT_EQ(sorted.back(), 184);
}

TEST(K300Cells, CellValuesAreNumbersOrNothing)
{
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // Blanks are dropped even inside a number, so " 1 .5 " is 1.5. A decimal comma refuses the
    // text, and 1E99 is beyond a float and gives nothing rather than infinity.
    const Case cases[] = {
        {"1.02", 1.02f},   {" 1 .5 ", 1.5f},  {"-0.5E-3", -0.0005f}, {"0", 0.0f},       {"1,02x", std::nullopt},
        {"1,02", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt},
        {"1E99", std::nullopt},
    };
    // Optionals are compared, so "0" must give a real zero, distinct from the nothing of an empty
    // cell.
    for (const Case& c : cases)
        EXPECT_EQ(CoefCellValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

class K300Texts : public ClassicTest {};

TEST_F(K300Texts, CoefficientAndSizeTexts)
{
    // ParWords102 holds the raw bytes of each parameter, so the floats go in as bytes too.
    auto word = [](float v) { return SingleToBytes(v); };
    St().ParWords102[1] = word(1.02f);
    St().ParWords102[2] = word(0.000123456f);
    St().ParWords102[3] = UInt32ToBytes(0x7FC00000u);   // not a number
    St().ParWords102[4] = UInt32ToBytes(0x7F800000u);   // infinity
    EXPECT_EQ(K300CoefText(1), "1.02");
    EXPECT_EQ(K300CoefText(2), "0.000123456");
    // Words that are no finite number are shown as "0", not as "nan" or "inf".
    EXPECT_EQ(K300CoefText(3), "0");
    EXPECT_EQ(K300CoefText(4), "0");

    // Codes 0 to 6 have a size; 7 is the first without one and 255 the largest a byte can hold,
    // and both give an empty text.
    const std::pair<std::uint8_t, const char*> sizes[] = {{0, "50"},  {1, "80"},  {2, "100"}, {3, "120"}, {4, "150"},
                                                          {5, "200"}, {6, "300"}, {7, ""},    {255, ""}};
    for (auto [byte, text] : sizes) {
        // The size code is the first byte of the four-byte row; the other three stay zero.
        Cls().ParRowTexts[5] = QByteArray(1, char(byte)) + QByteArray(3, '\0');
        EXPECT_EQ(K300SizeText(), text) << int(byte);
    }
}

// --- the window against the simulator ---------------------------------------

float cellValue(int cell) { return 0.5f + 0.125f * float(cell); }

// The values step by 0.125 from 0.5 to 4.875. Such fractions are exact in binary and short in
// decimal, so they survive the way from text to float and back, and the tests can compare bits and
// strings directly.
QStringList someCells()
{
    QStringList cells;
    for (int c = 0; c < K300CellCount; ++c)
        cells << QString::number(double(cellValue(c)));
    return cells;
}

class MeterCoefWindow : public CorrectSimTest {
protected:
    // The letter is set in the constructor because it has to be in place before the base SetUp
    // runs.
    MeterCoefWindow() { modelLetter = 'W'; }
    void SetUp() override
    {
        CorrectSimTest::SetUp();
        setLanguage(2);
        // The window needs a corrector number before it writes; with this field empty a write ends
        // in "Нет данных !!!".
        CorrWin().setText(QStringLiteral("StaticText1"), QStringLiteral("004321"));
    }
    // The verifier's password opens the level the coefficients need.
    void openDeviceAccess()
    {
        device().setPassword(6, 1111);
        sim::ClassicRequest r;
        r.kind = sim::KindWrite;
        r.second = 0xB6;
        r.count = 6;
        // Six bytes of data, as count says: two for the corrector number 4321 and four for the
        // password.
        r.data = Int16ToBytes(4321) + UInt32ToBytes(1111);
        // The request is handed straight to the device, not sent over the line, so it leaves no
        // entry in requests.
        device().answer(r);
        ASSERT_EQ(device().accessLevel(), 4);
    }
    // Lists the second byte of each matching request in the order sent, so comparing with
    // allCodes() also checks the order. The mask 0xE1 ignores bits 1 to 4 of the first byte: 0x86
    // counts as 0x80, a write. Reads count only when their third byte is 6, which keeps other
    // reads out of the list.
    std::vector<int> codesOf(std::uint8_t kind) const
    {
        std::vector<int> codes;
        for (const QByteArray& r : requests)
            if (r.size() >= 3 && (std::uint8_t(r[0]) & 0xE1) == kind && (kind != 0 || std::uint8_t(r[2]) == 6))
                codes.push_back(std::uint8_t(r[1]));
        return codes;
    }
    // The codes run by parameter number, not by cell: 0xD0 (Ref 1) is followed by 0xD1 (Kq 1),
    // although those are cells 8 and 15.
    static std::vector<int> allCodes()
    {
        std::vector<int> codes;
        for (int n = 145; n <= 184; ++n)
            if (n < 153 || n > 156)
                codes.push_back(CoefDeviceCode(n));
        return codes;
    }
    // Waits for the exact closing text. A failed exchange shows "№" and a parameter number
    // instead, so it runs into the time limit.
    static bool ended(TMet_K300& w, const char* text)
    {
        return WaitUntil([&] { return w.Label2->text() == QString::fromUtf8(text); }, 20000);
    }
};

TEST_F(MeterCoefWindow, ReadFromTheMenuShowsTheThirtySixCoefficients)
{
    // The image is filled by parameter while the window is read by cell, so a wrong mapping shows
    // up as values in the wrong place.
    for (int c = 0; c < K300CellCount; ++c)
        device().image().setWord(K300CellParams()[std::size_t(c)], std::bit_cast<quint32>(cellValue(c)));
    // The unused parameters get a value no cell expects; if one were shown, the comparison with
    // someCells() would fail.
    for (int n = 153; n <= 156; ++n)
        device().image().setWord(n, std::bit_cast<quint32>(99.0f));
    QStringList shown;
    bool waitShown = false;
    // The steps run from inside ShowMet_K300(), which returns only once the window is closed,
    // hence the N_Exit at the end and the copy of the cells before it.
    onOpen = [&](QDialog& d) {
        auto* w = qobject_cast<TMet_K300*>(&d);
        if (!w)
            return;
        w->N_Read->trigger();
        EXPECT_TRUE(WaitUntil(
            [&] {
                // The panel is visible only while the read runs, so each poll remembers whether it
                // was seen.
                waitShown = waitShown || w->Panel4->isVisibleTo(w);
                return w->Label2->text() == "ЧТЕНИЕ НОРМА";
            },
            20000));
        EXPECT_FALSE(w->Panel4->isVisibleTo(w));
        shown = w->cells();
        w->N_Exit->trigger();
    };
    ShowMet_K300();
    EXPECT_TRUE(opened.contains("Met_K300"));
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(codesOf(0x00), allCodes());
    EXPECT_EQ(shown, someCells());
    // The flag has to be down again after every exchange, whether it succeeded or failed.
    EXPECT_FALSE(St().RxToK300);
}

TEST_F(MeterCoefWindow, ReadThatLosesItsAnswerSaysWhere)
{
    // 0xD3 is the code of parameter 160 (0xA0 + 0x33), so the read has to stop with "№ 160".
    simulator().addFault({.fault = sim::Fault::Silent, .when = [](const QByteArray& r) {
                              return r.size() >= 2 && std::uint8_t(r[1]) == 0xD3;
                          }});
    TMet_K300 w;
    w.show();
    w.N_Read->trigger();
    ASSERT_TRUE(WaitUntil([&] { return w.Label2->text().startsWith(QStringLiteral("№ 160")); }, 20000));
    EXPECT_FALSE(w.Panel4->isVisibleTo(&w));
    EXPECT_FALSE(St().RxToK300);
}

TEST_F(MeterCoefWindow, WriteSendsEveryCellToItsParameterAndEndsNormal)
{
    openDeviceAccess();
    // A marker in the four parameters without a cell shows whether the write touches them.
    for (int n = 153; n <= 156; ++n)
        device().image().setWord(n, 0x12345678u);
    TMet_K300 w;
    w.show();
    w.setCells(someCells());
    w.N_Write->trigger();
    ASSERT_TRUE(ended(w, "ЗАПИСЬ НОРМА")) << w.Label2->text().toStdString() << " / " << w.Label3->text().toStdString()
                                           << " / " << codesOf(0x80).size() << " " << msgs.texts().join('|').toStdString();
    EXPECT_EQ(codesOf(0x80), allCodes());
    for (int c = 0; c < K300CellCount; ++c) {
        const int n = K300CellParams()[std::size_t(c)];
        EXPECT_EQ(device().image().word(n), std::bit_cast<quint32>(cellValue(c))) << n;
    }
    for (int n = 153; n <= 156; ++n)
        EXPECT_EQ(device().image().word(n), 0x12345678u) << n;
    // The last pair sent stays on display: code EB is parameter 184, cell 35, with the value
    // 4.875.
    EXPECT_EQ(w.Label3->text(), "EB / " + QString::number(double(cellValue(35))));
    EXPECT_FALSE(w.Panel4->isVisibleTo(&w));
    EXPECT_FALSE(St().RxToK300);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(MeterCoefWindow, WriteTheCorrectorRefusesStopsAtTheFirstCoefficient)
{
    device().lockCalibration();   // neither allowed by the corrector nor permitted
    const quint32 before = device().image().word(145);
    TMet_K300 w;
    w.show();
    w.setCells(someCells());
    w.N_Write->trigger();
    ASSERT_TRUE(WaitUntil([&] { return w.Label2->text().startsWith(QStringLiteral("№ 145")); }, 20000));
    EXPECT_FALSE(w.Panel4->isVisibleTo(&w));
    EXPECT_FALSE(St().RxToK300);
    EXPECT_EQ(device().image().word(145), before);
    // Leaves time for a late request to appear. Repeats of 0xC1 are accepted, any other write code
    // is not.
    QTest::qWait(300);
    for (int code : codesOf(0x80))
        EXPECT_EQ(code, 0xC1) << "nothing past the refused coefficient";
    EXPECT_FALSE(msgs.boxes.empty()) << "the corrector's refusal is shown";
}

TEST_F(MeterCoefWindow, ACellThatIsNoNumberRefusesTheWholeWrite)
{
    struct Case {
        int cell;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {0, "1,02x", "Размер тела обтекания - d20(м) = \"1,02x\""},
        {20, "", "Kq 6 = \"\""},
        {35, "1.0.2", "Kq 14 = \"1.0.2\""},
    };
    // With access open, a refusal can only come from the window's own check of the cells.
    openDeviceAccess();
    TMet_K300 w;
    w.show();
    for (const Case& c : cases) {
        // The boxes pile up, so they are cleared for each case to count just one.
        msgs.boxes.clear();
        QStringList cells = someCells();
        cells[c.cell] = QString::fromUtf8(c.text);
        w.setCells(cells);
        w.N_Write->trigger();
        ASSERT_EQ(msgs.boxes.size(), 1u) << c.cell;
        // The message ends with the cell's caption and its text in quotes; cell 20 is Kq 6 because
        // Kq 1 is cell 15.
        EXPECT_TRUE(msgs.boxes[0].text.endsWith(QString::fromUtf8(c.named))) << msgs.boxes[0].text.toStdString();
        EXPECT_FALSE(St().RxToK300);
        EXPECT_FALSE(w.Panel4->isVisibleTo(&w));
    }
    // Good cells but no corrector in the window: nobody to write to.
    msgs.boxes.clear();
    w.setCells(someCells());
    CorrWin().setText(QStringLiteral("StaticText1"), QString());
    w.N_Write->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{"Нет данных !!!"});
    QTest::qWait(300);
    // The list is not cleared in this test, so this covers the three refused writes above as well.
    EXPECT_TRUE(requests.empty()) << "nothing goes on the line";
}

TEST_F(MeterCoefWindow, FilesKeepThirtySixLinesAndReplaceOnlyTheNamesOwnExtension)
{
    TMet_K300 w;
    St().LptKind = 5;
    w.show();
    // The file menu appears with LptKind 5, but only some time after the window is shown.
    ASSERT_TRUE(WaitUntil([&] { return w.N_File->menuAction()->isVisible(); }));
    w.setCells(someCells());
    CorrWin().setText(QStringLiteral("LabeledEdit10"), QStringLiteral("12345"));
    // A folder with a dot in its name: "a.b/x.txt" must become "a.b/x.whi", not "a.whi".
    const QString dotted = folder.path(QStringLiteral("a.b"));
    QDir().mkpath(dotted);
    {
        FileDialogAnswers answers;
        answers.typed = dotted + QStringLiteral("/x.txt");
        w.N_Save->trigger();
        EXPECT_EQ(answers.proposed, QStringList{"12345"});
        EXPECT_EQ(answers.startFolders, QStringList{QDir(folder.path("Report")).absolutePath()});
    }
    const QString target = dotted + QStringLiteral("/x.whi");
    const std::optional<QStringList> lines = ReadTextLines(target);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, someCells());
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(folder.path("a.whi"))) << "the folder's dot is no extension";

    // Saving again asks about exactly that file; "no" leaves it as it was.
    QStringList changed = someCells();
    changed[0] = QStringLiteral("7");
    w.setCells(changed);
    msgs.answer = MsgResult::No;
    {
        FileDialogAnswers answers;
        answers.typed = dotted + QStringLiteral("/x.txt");
        w.N_Save->trigger();
    }
    ASSERT_EQ(msgs.boxes.size(), 1u);
    // The question names the .whi file that would be overwritten, not the .txt name that was
    // typed.
    EXPECT_EQ(msgs.boxes[0].text, "Файл \"" + target + "\" уже существует, перезаписать?");
    EXPECT_EQ(ReadTextLines(target), someCells());
    msgs.answer = MsgResult::Yes;
    {
        FileDialogAnswers answers;
        answers.typed = target;
        w.N_Save->trigger();
    }
    EXPECT_EQ(ReadTextLines(target), changed);

    // A hand-edited file: blanks made one, a bad line refuses the write.
    QStringList edited = someCells();
    edited[9] = QStringLiteral("  2   x ");
    // The 37th line has no cell and is dropped without a message.
    ASSERT_TRUE(WriteTextLines(target, edited + QStringList{"extra line"}));
    msgs.boxes.clear();
    {
        FileDialogAnswers answers;
        answers.typed = target;
        w.N_Open->trigger();
    }
    EXPECT_EQ(w.cells().value(9), " 2 x ");
    EXPECT_TRUE(msgs.boxes.empty());
    w.N_Write->trigger();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    // The file is loaded as it stands; the bad cell is reported only by the write. Cell 9 is Ref
    // 2.
    EXPECT_TRUE(msgs.boxes[0].text.endsWith("Ref 2 = \" 2 x \"")) << msgs.boxes[0].text.toStdString();
    QTest::qWait(200);
    EXPECT_TRUE(requests.empty());

    // A short file leaves the rest empty and says so.
    ASSERT_TRUE(WriteTextLines(target, someCells().mid(0, 10)));
    msgs.boxes.clear();
    {
        FileDialogAnswers answers;
        answers.typed = target;
        w.N_Open->trigger();
    }
    // Ten lines fill cells 0 to 9. Cell 10 held 1.75 from the file before and must be emptied, not
    // kept.
    EXPECT_EQ(w.cells().value(10), "");
    EXPECT_EQ(msgs.boxes.size(), 1u);
}

TEST_F(MeterCoefWindow, MenusFollowTheLinkSettings)
{
    St().LptKind = 0;
    LinkCfg().CheckBox_EraseCOM = true;
    TMet_K300 w;
    w.show();
    // The menus are settled only once Timer1 has stopped.
    ASSERT_TRUE(WaitUntil([&] { return !w.Timer1->isActive(); }));
    EXPECT_FALSE(w.N_File->menuAction()->isVisible());
    EXPECT_FALSE(w.N_Password->isVisible());
    EXPECT_TRUE(w.N_Read->isVisible());
}

TEST_F(MeterCoefWindow, FitsTheScreenInEveryLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        setLanguage(lang);
        St().LptKind = 5;
        // The window is built anew after the language is set, so its captions are made in that
        // language.
        TMet_K300 w;
        w.setCells(someCells());
        w.show();
        // The panel and both labels are put into the state of an exchange, so that they take part
        // in the fit check.
        w.Panel4->show();
        w.Label2->setText(QStringLiteral("ЗАПИСЬ НОРМА"));
        w.Label3->setText(QStringLiteral("EB / 4.875"));
        EXPECT_EQ(FitProblems(&w), QStringList()) << lang;
        SaveShot(&w, QStringLiteral("MetK300_%1").arg(lang));
    }
}

} // namespace
