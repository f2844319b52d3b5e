#pragma once
// The exchange window of the newer devices against the newer-corrector
// simulator: the progress window runs each read the window launches, and a
// read that never ends gives up after a while.

#include "NcFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/WrRdSpP.h"
#include "newcorr/CFilNC.h"
#include "newcorr/ImageRead.h"
#include "newcorr/LastQuiz.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/RsNewC.h"
#include "newcorr/RsNewCLogic.h"
#include "newcorr/WrRdEEp.h"
#include "platform/ModalRunner.h"
#include "sim/lib/NewCorrSim.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <vector>

class RsNewCSim : public NcLineTest {
protected:
    void SetUp() override
    {
        NcLineTest::SetUp();
        setLine(true, "300");
        ImgRead() = {};
        Quiz() = {};
        RsNC() = {};
        RegisterRsNewCHooks();
        CorrHook().launch = [this](const QString& name, const QVariant& v) {
            launched << name;
            if (name == QLatin1String("ShowWrRdEEp"))
                ShowWrRdEEp(std::uint8_t(v.toInt()));
        };
        CorrHook().startDbWrite = [this](std::uint8_t kind) { dbWrites.push_back(kind); };
        // A read that never ends must not hold the test: the window gives up after a while.
        SetModalRunner([](QDialog& d) {
            QTimer::singleShot(30000, &d, [&d] { d.reject(); });
            return d.exec();
        });
    }
    void TearDown() override
    {
        ParamCmdDialog() = {};
        ParCmd() = {};
        CorrWin().clear();
        Cls().ParRowTexts[99].clear();
        SetModalRunner({});
        CloseLastQuizFile();
        Quiz() = {};
        RsNC() = {};
        // A read rebuilds the stored-device lists from this test's folder.
        DeviceLists() = {};
        NcLineTest::TearDown();
    }
    void startDevice(sim::NewCorrSim& device)
    {
        QString error;
        ASSERT_TRUE(device.start(&error)) << error.toStdString();
        QDir().mkpath(folder.path("Ports"));
        ASSERT_TRUE(QFile::link(device.portPath(), folder.path("Ports/COM1")));
    }

    QStringList launched;
    std::vector<std::uint8_t> dbWrites;
};

