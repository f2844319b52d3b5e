// The module edition's main window as the program opens it: from the main
// window's device item, over the hidden main window, ending the program when
// it closes; its tool bar as a user clicks it.
#include "AppFixture.h"

#include "app/TixaWindow.h"
#include "app/WaitPanels.h"
#include "link/DiagFlagsForm.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/ProgramState.h"
#include "support/Fit.h"

#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

class Tixa : public AppTest {
protected:
    // The main window of edition 10 after its first tick; its device item is clicked
    // and `inWindow` runs in the module window, which is left by its exit button
    // unless the body closed it.  Other windows are recorded and not shown.
    TMenuCorr* openFromTheMainWindow(const std::function<void(TfTIXA&)>& inWindow)
    {
        // The edition as the program start sets it, before the main window's first tick.
        EXPECT_TRUE(CreateLongLivedForms());
        St().Edition = 10;
        TMenuCorr* main = Forms().MenuCorr;
        bool ready = false;
        QObject::connect(main, &TMenuCorr::initialised, [&ready] { ready = true; });
        main->show();
        EXPECT_TRUE(WaitUntil([&] { return ready; }));
        msgs.boxes.clear();
        SetModalRunner([this, inWindow, main](QDialog& d) {
            auto* w = qobject_cast<TfTIXA*>(&d);
            // The manual's wait panel hands the file to the desktop and closes itself.
            if (qobject_cast<TfWaitPDF*>(&d))
                return d.exec();
            if (!w) {
                // The start-up's own windows are not the module window's.
                if (m_inModuleWindow)
                    opened << QString::fromLatin1(d.metaObject()->className());
                return int(QDialog::Rejected);
            }
            EXPECT_FALSE(main->isVisible());
            d.show();
            EXPECT_TRUE(WaitUntil([w] { return !w->tInit->isActive(); }));
            m_inModuleWindow = true;
            inWindow(*w);
            m_inModuleWindow = false;
            if (w->isVisible())
                QTest::mouseClick(w->TB_Exit, Qt::LeftButton);
            return d.result();
        });
        main->noTuning->trigger();
        return main;
    }
    static void click(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    QStringList opened;   // the windows the module window opened

private:
    bool m_inModuleWindow = false;
};

TEST_F(Tixa, Edition10OpensTheModuleWindowAndLeavingItEndsTheProgram)
{
    bool stopModShown = true;
    Seams().showStopModBox = [&](bool on) { stopModShown = on; };
    LinkCfg().chStopMod = true;
    QString caption;
    bool newer = false;
    std::vector<bool> modemButtons;
    TMenuCorr* main = openFromTheMainWindow([&](TfTIXA& w) {
        caption = w.windowTitle();
        newer = St().IsNewCor;
        for (QToolButton* b : {w.TB_CallUp, w.TB_ClosePhone, w.TB_EditPhone, w.tbModem})
            modemButtons.push_back(b->isEnabled());
    });
    EXPECT_EQ(caption, "TIXA");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(newer);
    EXPECT_FALSE(LinkCfg().chStopMod);
    EXPECT_FALSE(stopModShown);
    // No modem line: the three modem buttons are off, the module's are on.
    EXPECT_EQ(modemButtons, (std::vector<bool>{false, false, false, true}));
    // The program's end: the main window closed and wrote the link settings.
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(folder.exists(QLatin1String(LinkSettingsFile)));
}

TEST_F(Tixa, EscapeEndsTheProgramToo)
{
    TMenuCorr* main = openFromTheMainWindow([](TfTIXA& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(folder.exists(QLatin1String(LinkSettingsFile)));
}

TEST_F(Tixa, ManualGoesToTheDesktop)
{
    folder.write("Doc/Tixa.pdf", "%PDF-1.4");
    openFromTheMainWindow([](TfTIXA& w) { click(w.TB_Help); });
    ASSERT_EQ(this->AppTest::opened.size(), 1u);
    EXPECT_EQ(this->AppTest::opened[0], QUrl::fromLocalFile(folder.path("Doc/Tixa.pdf")));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(Tixa, ToolBarCommandsOpenTheirWindowsOrSaySo)
{
    struct Case {
        const char* what;
        int lang;
        bool modemLine, modemLinked, debugBox;
        std::function<QToolButton*(TfTIXA&)> button;
        QStringList windows;
        QStringList said;
    };
    const auto callUp = [](TfTIXA& w) { return w.TB_CallUp; };
    const Case cases[] = {
        {"dial while connected", 2, true, true, false, callUp, {}, {"Необходимо разорвать соединение \"СБРОС МОД\""}},
        {"dial while connected, English", 3, true, true, false, callUp, {},
         {"It is necessary to break the connection \"RESET MOD\""}},
        {"dial", 2, true, false, false, callUp, {"TModC"}, {}},
        {"phone book", 2, true, false, false, [](TfTIXA& w) { return w.TB_EditPhone; }, {"TEditorAdrM"}, {}},
        {"flags window with the debug box", 2, false, false, true, [](TfTIXA& w) { return w.tbModem; },
         {"TfDiagFlags"}, {}},
        {"flags window, port missing", 2, false, false, false, [](TfTIXA& w) { return w.tbModem; }, {},
         {"Ошибка открытия порта COM1"}},
        // Both check the module's version in the polling window first.
        {"permission table", 2, false, false, false, [](TfTIXA& w) { return w.tbCSD_GPRS; }, {"TfSetQNS"}, {}},
        {"flow computer", 1, false, false, false, [](TfTIXA& w) { return w.TB_Flou; }, {"TfSetQNS"}, {}},
        {"about", 2, false, false, false, [](TfTIXA& w) { return w.TB_PO; }, {"TAboutForm"}, {}},
    };
    // Ports/COM1 points nowhere: a port that is not there.
    folder.write("Ports/.keep", "");
    ASSERT_TRUE(QFile::link(folder.path("nowhere"), folder.path("Ports/COM1")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeLongLivedForms();
        // The settings the last run wrote at its end would be read at this start.
        QFile::remove(folder.path(QLatin1String(LinkSettingsFile)));
        opened.clear();
        LinkCfg().cbModem_MB = c.modemLine;
        LinkCfg().pRSV_nRS = QStringLiteral("COM1");
        St().LanguageIndex = std::uint8_t(c.lang);
        QStringList said;
        openFromTheMainWindow([&](TfTIXA& w) {
            St().LanguageIndex = std::uint8_t(c.lang);
            St().ModemLinked = c.modemLinked;
            Forms().MenuCorr->CheckBox_DebugCh->setChecked(c.debugBox);
            msgs.boxes.clear();
            click(c.button(w));
            said = msgs.texts();
        });
        EXPECT_EQ(opened, c.windows);
        EXPECT_EQ(said, c.said);
        St().ModemLinked = false;
    }
}

TEST_F(Tixa, WindowFitsInEveryLanguage)
{
    LinkCfg().cbModem_MB = true;
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        FreeLongLivedForms();
        QFile::remove(folder.path(QLatin1String(LinkSettingsFile)));
        folder.write("Work/Type_Leng.000", QByteArray(LangCodes[lang - 1]) + "\r\n");
        openFromTheMainWindow([&](TfTIXA& w) {
            EXPECT_EQ(FitProblems(&w, QSize(1280, 800)), QStringList{});
            // No button hidden behind the tool bar's extension arrow.
            EXPECT_GE(w.TB_Tixa->width(), w.TB_Tixa->sizeHint().width());
            SaveShot(&w, QStringLiteral("Tixa_%1").arg(QLatin1String(LangCodes[lang - 1])));
        });
    }
}
