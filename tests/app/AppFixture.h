#pragma once
// Fixture of the program-block tests: a program folder, a message recorder, a
// temporary folder of its own (the single-copy lock lives there, so tests in
// parallel never meet) and clean seams, launchers and forms afterwards.

#include "support/Support.h"

#include "app/Forms.h"
#include "app/Launchers.h"
#include "app/MenuCorr.h"
#include "app/ProgramMain.h"
#include "app/Seams.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QUrl>

class AppTest : public SornTest {
protected:
    AppTest()
    {
        m_prevTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        InstallAppHooks();
        SetDesktopOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~AppTest() override
    {
        FreeLongLivedForms();
        Seams() = AppSeams{};
        SetModalRunner({});
        SetDesktopOpener({});
        qputenv("TMPDIR", m_prevTmp);
    }

    // The main window as the program block makes it, shown, after its first tick.
    TMenuCorr* startMainWindow()
    {
        EXPECT_TRUE(CreateLongLivedForms());
        TMenuCorr* main = Forms().MenuCorr;
        bool ready = false;
        QObject::connect(main, &TMenuCorr::initialised, [&ready] { ready = true; });
        main->show();
        EXPECT_TRUE(WaitUntil([&] { return ready; }));
        return main;
    }

    std::vector<QUrl> opened;   // what the desktop was asked to open
    QString tmpPath() const { return m_tmp.path(); }

private:
    QTemporaryDir m_tmp;
    QByteArray m_prevTmp;
};
