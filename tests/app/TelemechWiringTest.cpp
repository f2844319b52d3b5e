// The program block registers the telemechanics folder: the configurator
// decides by the page file of the corrector in work whether it is a newer
// device.
#include "AppFixture.h"

#include "database/EdCorBDRecord.h"
#include "shell/ProgramState.h"

using TelemechWiring = AppTest;

TEST_F(TelemechWiring, ConfiguratorTakesADeviceWithAPageFileForANewerOne)
{
    St().Edition = 8;
    St().Passport[0] = QStringLiteral("77");
    const QString pageFile = QStringLiteral("EEx_NewC/pb_Ns000077.prb");
    struct Case {
        const char* what;
        bool withFile;
        bool isNewCor, fw47b;
    };
    const Case cases[] = {
        {"no page file", false, false, false},
        {"page file of the device", true, true, true},
    };
    for (const Case& c : cases) {
        if (c.withFile)
            folder.write(pageFile, "image");
        St().IsNewCor = !c.isNewCor;
        St().Fw47bFeatures = false;
        DetectPageFileDevice();
        EXPECT_EQ(St().IsNewCor, c.isNewCor) << c.what;
        EXPECT_EQ(St().Fw47bFeatures, c.fw47b) << c.what;
    }
}
