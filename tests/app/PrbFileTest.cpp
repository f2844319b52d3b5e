// A stored page file into the corrector window as the user gets it there:
// "ОТКРЫТЬ ФАЙЛ *.prb" with its dialog, an old copy, the file chosen in the
// newer-corrector window, and the list window's launcher.
#include "AppFixture.h"

#include "classic/CorrView.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectState.h"
#include "newcorr/CFilNC.h"
#include "newcorr/NcState.h"
#include "newcorr/PrbFile.h"
#include "platform/ModalRunner.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrImage.h"
#include "support/Files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

namespace {

// Drives the corrector window's ways of opening a page file, with a one-day image of corrector
// 004321 on disk. The modal runner stands in for the user: it notes each window's object name in
// shown, answers file dialogs from typed, and really runs only fWrRdEEp. A test sets typed or the
// shared file name, triggers an action or timer, and then checks the windows shown, the number in
// the corrector window, the data source and the messages. TearDown clears the process-wide hooks
// and lists that tests change.
class PrbFileMenu : public AppTest {
protected:
    void SetUp() override
    {
        St().Edition = 1;
        St().LanguageIndex = 2;
        window = std::make_unique<TCorrect>();
        QDir().mkpath(folder.path("EEx_NewC"));
        QDir().mkpath(folder.path("FileOld"));
        // The serial is left at its default, which the tests read back as 004321.
        sim::NewCorrImageOptions o;
        o.days = 1;
        ASSERT_TRUE(sim::BuildNewCorrImage(o).writePrb(folder.path("EEx_NewC/pb_N004321.prb")));
        SetModalRunner([this](QDialog& d) {
            shown << d.objectName();
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                startFolder = fd->directory().absolutePath();
                // An empty typed cancels the dialog; otherwise the name is entered in the folder
                // the dialog opened on, noted just before.
                return typed.isEmpty() ? 0 : TypeIntoFileDialog(*fd, typed);
            }
            return d.objectName() == "fWrRdEEp" ? d.exec() : 0;
        });
    }
    void TearDown() override
    {
        // A test's hook may hold references to its local variables, so it must not outlive that
        // test.
        DeviceListHook() = {};
        DeviceLists() = {};
        Corr().OldFileMode = false;
        window.reset();
    }

    std::unique_ptr<TCorrect> window;
    QStringList shown;
    QString typed, startFolder;
};

TEST_F(PrbFileMenu, OpenFilePrbDecodesTheChosenFileIntoTheWindow)
{
    folder.write("EEx_NewC/pb_junk.prb", QByteArray(5000, '\x33'));
    struct Case {
        const char* typed;
        QStringList windows;
        const char* number;   // shown afterwards
        std::uint8_t source;
        const char* message;
    };
    // The good file comes last, because the checks after the loop look at the state it leaves. The
    // page-reading window opens for it alone.
    const Case cases[] = {
        {"", {"OpDi_Prb"}, "777777", 0, ""},
        {"pb_junk.prb", {"OpDi_Prb"}, "777777", 0, "ОШИБКА файла "},
        {"pb_N004321.prb", {"OpDi_Prb", "fWrRdEEp"}, "004321", 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        St().DataSourceKind = 0;
        // A planted number and source 0 show whether anything was touched: a cancelled or refused
        // choice must leave both, while a decoded file gives 004321 and source 7.
        CorrWin().setText("StaticText1", "777777");
        shown.clear();
        msgs.boxes.clear();
        typed = QString::fromUtf8(c.typed);
        window->action("fPrb")->trigger();
        EXPECT_EQ(shown, c.windows);
        EXPECT_EQ(QDir(startFolder), QDir(folder.path("EEx_NewC")));
        // A cancelled choice or a file that does not open changes nothing
        // of what the window shows.
        EXPECT_EQ(CorrWin().text("StaticText1"), c.number);
        EXPECT_EQ(St().DataSourceKind, c.source);
        if (*c.message) {
            // ASSERT, not EXPECT, since the next line indexes the first box.
            ASSERT_EQ(msgs.boxes.size(), 1u);
            EXPECT_EQ(msgs.boxes[0].text, QString::fromUtf8(c.message) + folder.path("EEx_NewC/pb_junk.prb"));
        } else {
            EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
        }
    }
    EXPECT_TRUE(St().IsNewCor);
    EXPECT_EQ(PrbFileName(), folder.path("EEx_NewC/pb_N004321.prb"));
    // The page file is closed again once it has been decoded.
    EXPECT_FALSE(Nc().PrbFileOpen);
}

TEST_F(PrbFileMenu, AnOldCopyIsDecodedLikeAPageFile)
{
    // Same bytes under another folder and extension, so the result must equal that of the .prb:
    // the same reading window, number and source.
    ASSERT_TRUE(QFile::copy(folder.path("EEx_NewC/pb_N004321.prb"), folder.path("FileOld/c.old")));
    typed = "c.old";
    window->action("rdFilOld")->trigger();
    EXPECT_EQ(shown, (QStringList{"OD_OldFile", "fWrRdEEp"}));
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_EQ(St().DataSourceKind, 7);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(PrbFileMenu, TheFileChosenInTheNewerCorrectorWindowGoesToTheCorrectorWindow)
{
    int closed = 0;
    DeviceListHook().CloseExchangeWindow = [&] { ++closed; };
    // The name is set before the timer starts, because the tick takes the file from here. No file
    // dialog is expected among the windows shown.
    PrbFileName() = folder.path("EEx_NewC/pb_N004321.prb");
    window->tOpenFilePrb->setInterval(1);
    window->tOpenFilePrb->start();
    ASSERT_TRUE(WaitUntil([&] { return closed > 0; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shown, QStringList{"fWrRdEEp"});
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_TRUE(Nc().FileFromMenu);
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

TEST_F(PrbFileMenu, TheListWindowRunsItsTwoModesAndNoOther)
{
    // Mode 3 only brings the message that the window is not part of the program; no window opens.
    Launch("ShowCFil_NC", 3);
    EXPECT_EQ(msgs.texts(), QStringList{"Это окно ещё не входит в программу: \"Файл корректора нового протокола\""});
    EXPECT_TRUE(shown.isEmpty());

    msgs.boxes.clear();
    // The fixture's runner would return 0 for the list window without running it, so this one
    // executes every dialog it gets.
    SetModalRunner([this](QDialog& d) {
        shown << d.objectName();
        return d.exec();
    });
    Launch("ShowCFil_NC", 1);
    EXPECT_EQ(shown, QStringList{"fCFil_NC"});
    // The folder holds a single page file, so the list has one row, index 0 is selected, and its
    // number reaches the corrector window.
    ASSERT_EQ(DeviceLists().Rows.size(), 1);
    EXPECT_EQ(DeviceLists().Index, 0);
    EXPECT_EQ(CorrWin().text("StaticText1"), "004321");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
}

} // namespace
