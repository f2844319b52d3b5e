// The program block registers the newer-corrector folder: the configurator
// finds a newer device by its page file, the corrector window's first tick
// gives old page files their names, and newer-device replies are judged.
#include "AppFixture.h"

#include "classic/CorrectHooks.h"
#include "classic/ClassicSeams.h"
#include "database/EdCorBDRecord.h"
#include "database/Journal.h"
#include "sim/lib/NewCorrImage.h"
#include "link/NewCorLine.h"
#include "link/ReceiveDispatch.h"
#include "shell/ProgramState.h"

using NewCorWiring = AppTest;

// The serial "1234" has to match pb_Nj001234.prb, whose name pads the number to six digits, while
// "4321" has no page file in the folder.
TEST_F(NewCorWiring, ConfiguratorFindsTheDeviceByItsPassportSerial)
{
    St().Edition = 4;
    folder.write("EEx_NewC/pb_Nj001234.prb", "image");
    const std::pair<const char*, bool> cases[] = {{"1234", true}, {"4321", false}};
    for (const auto& [serial, found] : cases) {
        St().Passport[0] = QString::fromLatin1(serial);
        // The flag starts at the opposite of the expected result, so detection must write both
        // true and false. A call that left it alone would fail both cases.
        St().IsNewCor = !found;
        DetectPageFileDevice();
        EXPECT_EQ(St().IsNewCor, found) << serial;
    }
}

TEST_F(NewCorWiring, OldPageFileNamesAreMadeCanonical)
{
    folder.write("EEx_NewC/pb_Nj1234.prb", "image");
    folder.write("LastQuiz/pb_Nj77.prb", "last poll");
    // This check ends the test before an unset hook could be called.
    ASSERT_TRUE(CorrHook().renamePageFiles);
    CorrHook().renamePageFiles();
    // Numbers are padded to six digits in both folders: 1234 becomes 001234 and 77 becomes 000077.
    EXPECT_TRUE(folder.exists("EEx_NewC/pb_Nj001234.prb"));
    EXPECT_TRUE(folder.exists("LastQuiz/pb_Nj000077.prb"));
}

TEST_F(NewCorWiring, RefusalOnTheLineIsJudged)
{
    St().IsNewCor = true;
    St().DispModemCall = true;
    NcLine() = {};
    NcLine().NewCReqKind = NcReq::Page;
    ReceiveDispatch(QByteArray::fromHex("1234f338"));
    // With a page request pending, the refusal sets both flags: it still counts as a good reply.
    EXPECT_TRUE(NcLine().PageRefused);
    EXPECT_TRUE(NcLine().NewCReplyOk);
    NcLine() = {};
}

TEST_F(NewCorWiring, AnImageEntryOfTheDirectoryIsShownFromItsPageFile)
{
    St().Edition = 4;
    sim::NewCorrImageOptions o;
    o.serial = 1234;
    const sim::NewCorrImage image = sim::BuildNewCorrImage(o);
    ASSERT_TRUE(image.writePrb(folder.path("EEx_NewC/pb_Nj001234.prb")));
    // With the passport emptied, the serial "1234" expected below can come only from the page
    // file.
    St().Passport[0].clear();
    PrbReplayName() = folder.path("EEx_NewC/pb_Nj001234.prb");
    ASSERT_TRUE(EdCorHook().ReplayEntryImage);
    EdCorHook().ReplayEntryImage();
    EXPECT_EQ(ClassicSeam().passportSerialText(), "1234");
}
