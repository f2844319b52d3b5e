/*
 * Checks the address and phone books from a single line, through their files, up to the editor
 * window. A line is an address, "//" and a comment, and the files are Windows-1251 with CR LF. The
 * book's mode and the language index in the shared state pick the file and its starting lines, so
 * the language must be set before a book is loaded. The editor tests drive the window with mouse
 * and key events and then compare both its list and the bytes on disk.
 */
#include "common/Win1251.h"
#include "link/PhoneBook.h"
#include "link/PhoneBookEditor.h"
#include "shell/ProgramState.h"
#include "support/Support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }

// The file as the devices and other installations see it: Windows-1251, CR LF.
QByteArray Cp1251File(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += ToCp1251(l) + "\r\n";
    return out;
}

class BookTest : public SornTest {
protected:
    // Language 2 gives the Russian texts and Work/FlAdrCr.000. Tests for other languages set the
    // index again before they load a book.
    void SetUp() override { St().LanguageIndex = 2; }
};
} // namespace

TEST_F(BookTest, LineValueAndParts)
{
    struct Case {
        const char* line;
        const char* value;
        const char* address;
        const char* comment;
    };
    // The value is the address without its blanks, while the address itself is trimmed at the ends
    // only. The line is split at the first "//", so a second one stays in the comment.
    const Case cases[] = {
        {"0 44 123-45-67 // офис", "044123-45-67", "0 44 123-45-67", "офис"},
        {"//справочник телефонов", "", "", "справочник телефонов"},
        {"  12  //  котельная // вторая", "12", "12", "котельная // вторая"},
        {" 3 1 ", "31", "3 1", ""},
        {"5//", "5", "5", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BookLineValue(U(c.line)), U(c.value)) << c.line;
        const BookEntry e = SplitBookLine(U(c.line));
        EXPECT_EQ(e.address, U(c.address)) << c.line;
        EXPECT_EQ(e.comment, U(c.comment)) << c.line;
    }
    // Only the blanks in front of the comment are removed; the one after it stays.
    EXPECT_EQ(JoinBookLine("7", U("   газ ")), U("7 // газ "));
    EXPECT_EQ(JoinBookLine("", ""), " // ");
}

TEST_F(BookTest, FilesByModeAndLanguage)
{
    // The address book has one file for language 2 and another shared by 1 and 3. The phone book
    // has the same file in the three languages.
    EXPECT_EQ(BookFileRel(AddressBook, 2), "Work/FlAdrCr.000");
    EXPECT_EQ(BookFileRel(AddressBook, 1), "Work/uaFlAdrCr.000");
    EXPECT_EQ(BookFileRel(AddressBook, 3), "Work/uaFlAdrCr.000");
    for (int lang : {1, 2, 3})
        EXPECT_EQ(BookFileRel(PhoneBook, lang), "Work/FlInPh.000");

    struct Fresh {
        int mode, lang;
        QStringList lines;
    };
    const Fresh fresh[] = {
        {AddressBook, 2, {U("//адреса корректров в системе"), U("1 // корректор N1")}},
        {AddressBook, 1, {U("//адреси коректрів у системі"), U("1 // коректор N1")}},
        {AddressBook, 3, {"//addresses of correctors in the system", "1 // corrector N1"}},
        {PhoneBook, 2, {U("//справочник телефонов")}},
        {PhoneBook, 1, {U("//довідник телефонів")}},
        {PhoneBook, 3, {"// directory of phones"}},
    };
    for (const Fresh& f : fresh) {
        // A new folder for each case: languages 1 and 3 share an address file, so a file left from
        // the case before would be read in place of the starting lines.
        ProgramFolder dir;
        St().LanguageIndex = std::uint8_t(f.lang);
        EXPECT_EQ(LoadBookLines(f.mode), f.lines) << f.mode << " " << f.lang;
        // Loading a missing book also creates it on disk, so even a plain read can write.
        EXPECT_EQ(dir.read(BookFileRel(f.mode, f.lang)), Cp1251File(f.lines)) << f.mode << " " << f.lang;
    }
}

TEST_F(BookTest, SavingKeepsNonEmptyLinesInWindows1251)
{
    // The empty line is dropped on saving, but a line of one blank counts as text and is kept. The
    // quotes and the number sign have places in Windows-1251, so they survive the round trip.
    const QStringList lines = {U("//адреса корректров в системе"), "", U("2 // Котельня «Південна» №3"), " "};
    ASSERT_TRUE(SaveBookLines(AddressBook, lines));
    EXPECT_EQ(folder.read("Work/FlAdrCr.000"), Cp1251File({lines[0], lines[2], lines[3]}));
    EXPECT_EQ(LoadBookLines(AddressBook), (QStringList{lines[0], lines[2], lines[3]}));
    EXPECT_FALSE(folder.exists("Work/uaFlAdrCr.000"));
}

namespace {
class EditorTest : public BookTest {
protected:
    void open(int mode)
    {
        ed = std::make_unique<TEditorAdrM>(mode);
        ed->show();
        // The list is filled some time after the window is shown, so touching it earlier could
        // find no rows.
        ASSERT_TRUE(WaitUntil([this] { return ed->ListBox1->count() > 0; }));
    }
    QStringList list() const
    {
        QStringList l;
        for (int i = 0; i < ed->ListBox1->count(); ++i)
            l << ed->ListBox1->item(i)->text();
        return l;
    }
    void clickRow(int row)
    {
        QListWidget* lb = ed->ListBox1;
        // The list's rows are drawn on its viewport and their rectangles are in its coordinates,
        // so the click must go there and not to the list itself.
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(row)).center());
    }
    // Key by key, Cyrillic included (the test library's key clicks know ASCII only).
    static void retype(QLineEdit* e, const QString& text)
    {
        // Clears the field with Ctrl+A and Delete, then sends the characters one by one. Calling
        // setText would skip the textEdited signal that real typing gives.
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    std::unique_ptr<TEditorAdrM> ed;
};
} // namespace

TEST_F(EditorTest, OpensWithTheFileAndAFreeLine)
{
    const QStringList lines = {U("//адреса"), U("  4  //  котельная"), U("7 без комментария")};
    folder.write("Work/FlAdrCr.000", Cp1251File({lines[0], "", lines[1], lines[2]}));
    open(AddressBook);
    // The empty line of the file is gone, the others are listed exactly as written, and one free
    // line is added at the end for a new entry.
    EXPECT_EQ(list(), (QStringList{lines[0], lines[1], lines[2], ""}));
    EXPECT_EQ(ed->ListBox1->currentRow(), 0);
    EXPECT_EQ(ed->LabeledEdit1->text(), "");
    EXPECT_EQ(ed->LabeledEdit2->text(), U("адреса"));
    EXPECT_EQ(ed->windowTitle(), U("РЕДАКТОР - \"АДРЕСОВ КОРРЕКТОРОВ\""));
    EXPECT_EQ(ed->Label1->text(), ed->windowTitle());
    EXPECT_EQ(ed->Label2->text(), U("  КОММЕНТАРИЙ"));
    EXPECT_EQ(ed->Button_Save->text(), U("Сохранить"));
    EXPECT_EQ(ed->pos(), QPoint(0, 0));

    clickRow(1);
    // The list keeps the blanks of "  4  //  котельная", while the two fields show the trimmed
    // parts.
    EXPECT_EQ(ed->LabeledEdit1->text(), "4");
    EXPECT_EQ(ed->LabeledEdit2->text(), U("котельная"));
    clickRow(2);
    // Without "//" the whole line counts as the address.
    EXPECT_EQ(ed->LabeledEdit1->text(), U("7 без комментария"));
    EXPECT_EQ(ed->LabeledEdit2->text(), "");
    // Typing rewrites a line without "//" in the editor's form.
    retype(ed->LabeledEdit2, U("  склад"));
    EXPECT_EQ(list().at(2), U("7 без комментария // склад"));
    clickRow(3);
    EXPECT_EQ(ed->LabeledEdit1->text(), "");
}

TEST_F(EditorTest, TypingFillsTheFreeLineAndSaveWritesTheFile)
{
    open(AddressBook);   // no file yet: made with its two lines
    EXPECT_EQ(list(), (QStringList{U("//адреса корректров в системе"), U("1 // корректор N1"), ""}));
    clickRow(2);
    retype(ed->LabeledEdit1, "12");
    // The first character typed into the free line turns it into an entry, and a new free line
    // appears below. Typing more changes the same entry, so the list stays at four lines.
    EXPECT_EQ(list(), (QStringList{U("//адреса корректров в системе"), U("1 // корректор N1"), "12 // ", ""}));
    retype(ed->LabeledEdit2, U("ГРП «Заречная»"));
    EXPECT_EQ(list().at(2), U("12 // ГРП «Заречная»"));
    EXPECT_EQ(list().size(), 4);

    QTest::mouseClick(ed->Button_Save, Qt::LeftButton);
    EXPECT_FALSE(ed->isVisible());
    // The free line at the end is not written to the file.
    EXPECT_EQ(folder.read("Work/FlAdrCr.000"),
              Cp1251File({U("//адреса корректров в системе"), U("1 // корректор N1"), U("12 // ГРП «Заречная»")}));
}

TEST_F(EditorTest, CancelWritesNothing)
{
    open(PhoneBook);
    // Opening has already created the file with its one starting line, so the comparison is with
    // that and not with a missing file.
    const QByteArray before = folder.read("Work/FlInPh.000");
    clickRow(1);
    retype(ed->LabeledEdit1, "0441234567");
    QTest::mouseClick(ed->Button_Cancel, Qt::LeftButton);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(folder.read("Work/FlInPh.000"), before);
    EXPECT_EQ(ed->windowTitle(), U("РЕДАКТОР - \"НОМЕР ТЕЛЕФОНА\""));
}

TEST_F(EditorTest, DeleteInTheUkrainianInterfaceRewritesItsOwnFileOnly)
{
    St().LanguageIndex = 1;
    const QStringList ua = {U("//адреси"), U("2 // котельня"), U("3 // склад"), U("4 // ГРП")};
    folder.write("Work/uaFlAdrCr.000", Cp1251File(ua));
    // The Russian book holds other entries here, so a delete that went to the wrong file would
    // show.
    const QByteArray ru = Cp1251File({U("//адреса"), U("9 // не трогать")});
    folder.write("Work/FlAdrCr.000", ru);
    open(AddressBook);
    clickRow(2);
    QTest::mouseClick(ed->Button_Delete, Qt::LeftButton);
    ASSERT_EQ(msgs.boxes.size(), 1u);
    // The question joins the two parts without blanks, unlike the stored line "3 // склад".
    EXPECT_EQ(msgs.boxes[0].text, U("Рядок  \"3//склад\" Видалити?"));
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
    // A confirmed delete is written to the file at once, without Save, so Cancel cannot bring the
    // line back.
    EXPECT_EQ(folder.read("Work/uaFlAdrCr.000"), Cp1251File({ua[0], ua[1], ua[3]}));
    EXPECT_EQ(folder.read("Work/FlAdrCr.000"), ru);
    EXPECT_EQ(list(), (QStringList{ua[0], ua[1], ua[3], ""}));
    // The line above the deleted one is selected, 2 becoming 1, and the fields follow it.
    EXPECT_EQ(ed->ListBox1->currentRow(), 1);
    EXPECT_EQ(ed->LabeledEdit1->text(), "2");

    // The first line deleted: the first line is selected after.
    clickRow(0);
    QTest::mouseClick(ed->Button_Delete, Qt::LeftButton);
    EXPECT_EQ(list(), (QStringList{ua[1], ua[3], ""}));
    EXPECT_EQ(ed->ListBox1->currentRow(), 0);
    EXPECT_EQ(ed->LabeledEdit2->text(), U("котельня"));
}

TEST_F(EditorTest, DeleteAnsweredNoKeepsEverything)
{
    // The answer must be set before the click, because the question is answered inside it.
    msgs.answer = MsgResult::No;
    const QStringList lines = {U("//справочник"), U("111 // один")};
    folder.write("Work/FlInPh.000", Cp1251File(lines));
    open(PhoneBook);
    clickRow(1);
    QTest::mouseClick(ed->Button_Delete, Qt::LeftButton);
    EXPECT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(folder.read("Work/FlInPh.000"), Cp1251File(lines));
    EXPECT_EQ(list(), (QStringList{lines[0], lines[1], ""}));
    EXPECT_EQ(ed->LabeledEdit1->text(), "111");
}

TEST_F(BookTest, LauncherOpensThePhoneBookModally)
{
    St().LanguageIndex = 3;
    bool driven = false;
    // ShowEditorAdrM does not return until the window closes, so the checks have to be queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<TEditorAdrM*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        ASSERT_TRUE(WaitUntil([ed] { return ed->ListBox1->count() > 0; }));
        EXPECT_EQ(ed->mode(), PhoneBook);
        EXPECT_EQ(ed->windowTitle(), "EDITOR - \"PHONE NUMBER\"");
        // A failed ASSERT in the lambda leaves just the lambda. This flag tells the test that the
        // steps before it were really reached.
        driven = true;
        QTest::mouseClick(ed->Button_Save, Qt::LeftButton);
    });
    // The guard also cancels the ten-second timer: it is destroyed when the test ends, so the
    // timer cannot fire in a later test with no modal window open.
    QObject guard;   // a window left open by a failed check must not hang the test
    QTimer::singleShot(10000, &guard, [] { QApplication::activeModalWidget()->close(); });
    ShowEditorAdrM();
    EXPECT_TRUE(driven);
    EXPECT_EQ(folder.read("Work/FlInPh.000"), Cp1251File({"// directory of phones"}));
}
