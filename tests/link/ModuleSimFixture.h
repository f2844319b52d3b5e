#pragma once
// The module simulator on COM1, the module windows' receive handlers
// registered, and one modal runner that shows each window and waits until it
// closes; `during` acts on the window the test opened (not the polling
// windows it leads to).

#include "ModuleFixture.h"

#include "link/ModuleWindows.h"
#include "platform/ModalRunner.h"
#include "sim/lib/ModuleSim.h"

#include <QDialog>
#include <QFile>

// The module simulator started and reached as COM1.
class ModuleOnCom1Test : public ModuleLineTest {
protected:
    void SetUp() override
    {
        ModuleLineTest::SetUp();
        QString error;
        ASSERT_TRUE(module.start(&error)) << error.toStdString();
        QFile::remove(folder.path("Ports/COM1"));
        ASSERT_TRUE(QFile::link(module.portPath(), folder.path("Ports/COM1")));
    }

    sim::ModuleSim module;
};

class ModuleSimTest : public ModuleOnCom1Test {
protected:
    void SetUp() override
    {
        ModuleOnCom1Test::SetUp();
        if (HasFatalFailure())
            return;
        InstallModuleWindowHandlers();
        SetModalRunner([this](QDialog& d) {
            const bool polling = d.objectName() == QLatin1String("fSetQNS");
            if (polling)
                ++pollingWindows;
            d.show();
            if (!polling && during)
                during(d);
            EXPECT_TRUE(WaitUntil([&d] { return !d.isVisible(); }, 20000)) << d.objectName().toStdString();
            return d.result();
        });
    }
    void TearDown() override
    {
        SetModalRunner({});
        ModuleOnCom1Test::TearDown();
    }

    // Requests of one code as the module took them.
    QList<QByteArray> payloadsOf(quint8 code) const
    {
        QList<QByteArray> out;
        for (const sim::ModuleRequest& r : module.requests())
            if (r.code == code)
                out << r.payload;
        return out;
    }

    std::function<void(QDialog&)> during;
    int pollingWindows = 0;
};
