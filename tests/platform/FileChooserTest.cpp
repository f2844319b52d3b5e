#include "support/Files.h"
#include "support/Support.h"
#include "platform/FileChooser.h"

namespace {

using FileChooser = SornTest;

// The open dialog that may name a new file takes a name that is not there
// yet as typed, and one that is there.
TEST_F(FileChooser, TheOpenOrNewDialogTakesANameThatDoesNotExistYet)
{
    folder.write("YMC/004512.ymc", "x");
    for (const char* typed : {"004512.ymc", "000777.ymc"}) {
        SCOPED_TRACE(typed);
        FileDialogAnswers answers;
        const QString dir = folder.path("YMC");
        answers.typed = dir + u'/' + QString::fromLatin1(typed);
        EXPECT_EQ(ChooseFileOrNew(nullptr, QStringLiteral("OD_YMC"), dir, QStringLiteral("(*.ymc)")), answers.typed);
        EXPECT_EQ(answers.dialogs, QStringList{QStringLiteral("OD_YMC")});
        EXPECT_EQ(answers.startFolders, QStringList{dir});
    }
    // Choosing makes no file.
    EXPECT_FALSE(folder.exists("YMC/000777.ymc"));
}

} // namespace
