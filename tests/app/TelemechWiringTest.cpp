// The program block registers the telemechanics folder: the configurator
// decides by the page file of the corrector in work whether it is a newer
// device.
#include "AppFixture.h"

#include "classic/OldCopies.h"
#include "database/EdCorBDRecord.h"
#include "newcorr/PageFile.h"
#include "reports/NewerAlarms.h"
#include "sim/lib/NewCorrImage.h"
#include "telemech/TmTables.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFileInfo>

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

// A unit's stored page file replayed: the alarm texts of the reports name its
// sensors, analogue and discrete, as its parameter page gave them.
TEST_F(TelemechWiring, ReportAlarmTextsNameTheSensorsOfTheDecodedPage)
{
    sim::NewCorrImageOptions o = sim::TmImageOptions(sim::TmVariant::G);
    const QString id = QStringLiteral("Ng%1").arg(o.serial, 6, 10, QLatin1Char('0'));
    const QString path = PageFileName(id);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(sim::BuildNewCorrImage(o).writePrb(path));
    TmSensors().TmSensorKinds = {};
    TmSensors().TmSensorKinds2 = {};
    St().Edition = 8;
    LoadPageFileByName(id);

    const int analog = TmAnalogKindOf(o.tm->analog.at(0));
    const int discrete = TmDiscreteKindOf(o.tm->discrete.at(0));
    ASSERT_GT(analog, 0);
    ASSERT_GT(discrete, 0);
    EXPECT_EQ(TmSensors().TmSensorKinds[1], analog);
    EXPECT_EQ(TmSensors().TmSensorKinds2[1], discrete);
    EXPECT_TRUE(SensorAlarmText(1).contains(SensorKindName(analog))) << SensorAlarmText(1).toStdString();
    const QString discreteText = SensorAlarmText(19);
    EXPECT_TRUE(discreteText.contains(TmKindName(TmPageDiscreteNames(), discrete))) << discreteText.toStdString();
    EXPECT_NE(discreteText, QStringLiteral("тип датчика не определен"));
}
