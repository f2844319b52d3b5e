// Old copies of the page file: the name a copy is saved under, the question
// before an old copy is replaced, and opening one as the window's data.
#include "CorrectWindowFixture.h"
#include "platform/ModalRunner.h"
#include "support/Files.h"

#include "classic/OldCopies.h"
#include "shell/ModelFlags.h"


namespace {

// What gets replaced is the text from the last dot of the file name itself, so "b.c.prt" keeps
// "b.c" and becomes "b.c.old". A search over the whole path would cut "/p/my.dir/a" at the
// folder's dot and give "/p/my.old". A name without a dot simply gains the extension.
TEST(OldCopyName, TheFileNamesExtensionBecomesOldAndFoldersKeepTheirDots)
{
    struct Case {
        const char* chosen;
        const char* saved;
    };
    for (const Case& c : {Case{"/p/FileOld/a.txt", "/p/FileOld/a.old"}, Case{"/p/FileOld/a", "/p/FileOld/a.old"},
                          Case{"/p/my.dir/a", "/p/my.dir/a.old"}, Case{"/p/my.dir/a.old", "/p/my.dir/a.old"},
                          Case{"/p/v1.2/b.c.prt", "/p/v1.2/b.c.old"}})
        EXPECT_EQ(SavedFileName(QString::fromUtf8(c.chosen), ".old"), QString::fromUtf8(c.saved)) << c.chosen;
    // The extension comes from the caller, and a folder called "Report" does not disturb it.
    EXPECT_EQ(SavedFileName("/r/Report/x.txt", ".prt"), "/r/Report/x.prt");
}

class OldCopies : public CorrectWindowTest {
protected:
    OldCopies()
    {
        // The number shown here and the digits in the file name written below must agree, because
        // the save looks for its source by the shown number.
        CorrWin().setText("StaticText1", "004321");
        source = folder.path("EEx_NewC/pb_" + DeviceFilePrefix() + "004321.prb");
        folder.write("EEx_NewC/pb_" + DeviceFilePrefix() + "004321.prb", "page image");
    }
    // The file dialogs are answered with the name the test types.
    FileDialogAnswers answers;
    // These references alias members of answers: assigning to typed changes the dialog's next
    // answer, and clearing a list empties the recorder itself.
    QString& typed = answers.typed;
    QString source;
    QStringList& dialogs = answers.dialogs;
    QStringList& startFolders = answers.startFolders;
    QStringList& proposed = answers.proposed;
};

TEST_F(OldCopies, ATxtNameIsSavedAsOldAndAnExistingCopyIsAskedFor)
{
    // The proposed name ends in the date as year, month, day, so 15.03.2026 has to give 260315.
    FixedClock clock("15.03.2026 10:00:00");
    typed = QStringLiteral("a.txt");
    window->action("wrFilOld")->trigger();
    EXPECT_EQ(folder.read("FileOld/a.old"), "page image");
    EXPECT_FALSE(folder.exists("FileOld/a.txt"));
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(dialogs, QStringList{"SD_OldFile"});
    EXPECT_EQ(startFolders, QStringList{QDir(folder.path("FileOld")).absolutePath()});
    EXPECT_EQ(proposed, QStringList{DeviceFilePrefix() + "004321_260315"});

    // The source gets new content so that a.old itself tells whether it was overwritten: "page
    // image" after No, "newer image" after Yes.
    folder.write("EEx_NewC/pb_" + DeviceFilePrefix() + "004321.prb", "newer image");
    msgs.answer = MsgResult::No;
    window->action("wrFilOld")->trigger();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text,
              "Файл \"" + QDir(folder.path("FileOld")).absolutePath() + "/a.old\" вже існує перезаписати?");
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(folder.read("FileOld/a.old"), "page image");

    msgs.answer = MsgResult::Yes;
    window->action("wrFilOld")->trigger();
    EXPECT_EQ(folder.read("FileOld/a.old"), "newer image");
}

TEST_F(OldCopies, NoCorrectorNoPageFileOrNoNameCopyNothing)
{
    // An empty name stands for a cancelled dialog, which must end without a message.
    typed.clear();
    window->action("wrFilOld")->trigger();   // cancelled
    EXPECT_TRUE(msgs.boxes.empty());

    typed = QStringLiteral("b");
    // A name is given this time, which leaves the missing page file as the reason for refusing.
    QFile::remove(source);
    window->action("wrFilOld")->trigger();
    EXPECT_EQ(msgs.texts(), QStringList{source + " не существует"});
    EXPECT_FALSE(folder.exists("FileOld/b.old"));

    CorrWin().setText("StaticText1", "X");
    // Emptied so that the last check speaks for this trigger alone: with "X" as number the save is
    // refused before a name is asked for.
    dialogs.clear();
    window->action("wrFilOld")->trigger();
    EXPECT_EQ(msgs.texts().last(), "Нет данных !!!");
    EXPECT_EQ(msgs.boxes.back().icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(OldCopies, AnOldCopyOpensAsTheWindowsDataSource)
{
    folder.write("FileOld/c.old", "old image");
    QString openedPath;
    // The hook records the path in place of opening the page file.
    CorrHook().openPageFile = [&](const QString& path) { openedPath = path; };
    typed = QStringLiteral("c.old");
    window->action("rdFilOld")->trigger();
    EXPECT_EQ(dialogs, QStringList{"OD_OldFile"});
    // Canonical paths make two spellings of one file equal. They are empty for a file that does
    // not exist, so a wrong path cannot match the existing c.old.
    EXPECT_EQ(QFileInfo(openedPath).canonicalFilePath(), QFileInfo(folder.path("FileOld/c.old")).canonicalFilePath());
    EXPECT_TRUE(Corr().OldFileMode);
    // "X" is the same text that makes a save refuse with "no data" in the test above.
    EXPECT_EQ(CorrWin().text("StaticText1"), "X");
}

TEST_F(OldCopies, ACancelledOpenLeavesTheWindowAsItWas)
{
    int opens = 0;
    CorrHook().openPageFile = [&](const QString&) { ++opens; };
    window->action("rdFilOld")->trigger();
    // Seeing the dialog asked proves that the zero opens come from the cancel and not from a menu
    // action that did nothing.
    EXPECT_EQ(dialogs, QStringList{"OD_OldFile"});
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(Corr().OldFileMode);
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
}

// A corrector number read from a protocol or parameter file proposes no
// name outside the dialog's folder: only six letters or digits name a file.
TEST_F(OldCopies, ANumberThatIsNoFileNameProposesZeros)
{
    FixedClock clock("15.03.2026 10:00:00");
    typed.clear();   // the dialog is cancelled: only its proposal counts
    // "12 345" has six characters but holds a blank, so length alone does not qualify a number.
    // "004321" is the counterexample that must pass through unchanged.
    for (const char* number : {"../../etc", "/etc/passwd", "..\\..\\x", "12 345", "004321"}) {
        CorrWin().setText("StaticText1", QString::fromLatin1(number));
        // The list grows with each dialog, and the comparison expects exactly one entry.
        proposed.clear();
        window->action("wrFilOld")->trigger();
        const QString six = QString::fromLatin1(number) == "004321" ? "004321" : "000000";
        EXPECT_EQ(proposed, QStringList{DeviceFilePrefix() + six + "_260315"}) << number;
    }
}

TEST_F(OldCopies, CorrectorNumberOfSixCharacters)
{
    // Longer numbers are cut to their first six characters, while shorter ones are not padded:
    // "12" gives "000000", not "000012".
    for (const auto& [shown, six] : {std::pair{"004321", "004321"}, std::pair{"1234567", "123456"},
                                     std::pair{"12", "000000"}, std::pair{"", "000000"}}) {
        CorrWin().setText("StaticText1", shown);
        EXPECT_EQ(CorrNumber6(), six) << shown;
    }
}

} // namespace
