#include "AppFixture.h"

#include "app/AboutForm.h"
#include "shell/ProgramState.h"

#include <QPushButton>
#include <QTimer>

namespace {
struct AboutTexts {
    QString caption, label6, label5, version, systems, fileExe, address, mail, web, button;
    bool contactsShown = false;
};
} // namespace

class AboutBox : public AppTest {
protected:
    // Opens the about box through its launcher; the runner lets its start
    // timer run, then reads what it shows and answers with the button.
    AboutTexts open()
    {
        AboutTexts t;
        SetModalRunner([&t](QDialog& dlg) {
            auto& f = static_cast<TAboutForm&>(dlg);
            f.show();
            EXPECT_TRUE(WaitUntil([&] { return !f.tInit->isActive(); }));
            t = {f.windowTitle(),      f.Label6->text(),  f.Label5->text(),  f.Label_versPr->text(),
                 f.Label1->text(),     f.file_exe->text(), f.address->text(), f.l_http->text(),
                 f.l_mail->text(),     f.OKButton->text(), f.address->isVisible()};
            f.OKButton->click();
            return f.result();
        });
        Launch(QStringLiteral("ShowAboutForm"));
        return t;
    }
};

TEST_F(AboutBox, BaseEditionInUkrainian)
{
    St().Edition = 0;
    const AboutTexts t = open();
    EXPECT_EQ(t.caption, "Про програму");
    EXPECT_EQ(t.label6, "КОРЕКТОР\nОБ’ЄМУ ГАЗУ");
    EXPECT_EQ(t.label5, "Програмне забезпечення");
    EXPECT_EQ(t.version, "Версія 3.70");
    EXPECT_EQ(t.systems, "WinXP, Win7,Win8,Win10");
    EXPECT_EQ(t.fileExe, "EXE-файл: \"nSorn_B.exe\"");
    EXPECT_EQ(t.address, "вул. Прикладна, 1,\nм. Київ, 01001, Україна");
    EXPECT_EQ(t.mail, "info@sorn.example");
    EXPECT_EQ(t.web, "www.sorn.example");
    EXPECT_EQ(t.button, "ТАК");
    EXPECT_TRUE(t.contactsShown);
}

TEST_F(AboutBox, DeviceEditionsShowTheirDeviceAndProgramFile)
{
    struct Case {
        int edition;
        const char* title;
        const char* exe;
        bool contacts;
    };
    for (const Case c : {Case{3, "ДГФ", "nSorn_T.exe", true}, Case{4, "СОРН-ТСГ", "nSorn_J.exe", true},
                         Case{9, "СОРН-TM-C", "nSorn_M.exe", false}, Case{10, "Tixa", "Tixa.exe", false},
                         Case{1, "КОРЕКТОР\nОБ’ЄМУ ГАЗУ", "nSorn_D.exe", true}}) {
        SCOPED_TRACE(c.edition);
        St().Edition = std::uint8_t(c.edition);
        const AboutTexts t = open();
        EXPECT_EQ(t.label6, QString::fromUtf8(c.title));
        EXPECT_EQ(t.fileExe, QStringLiteral("EXE-файл: \"") + QString::fromUtf8(c.exe) + u'"');
        EXPECT_EQ(t.contactsShown, c.contacts);
    }
}

TEST_F(AboutBox, RussianAndEnglishTexts)
{
    struct Case {
        int language;
        const char *caption, *systems, *fileExe, *button;
    };
    for (const Case c : {Case{2, "О программе", " WinXP, Win7,Win8,Win10", "EXE-файл: \"nSorn_B.exe\"", "ДА"},
                         Case{3, "About the program", " WinXP, Win7,Win8,Win10", "EXE file: \"nSorn_B.exe\"",
                              "YES"}}) {
        SCOPED_TRACE(c.language);
        St().LanguageIndex = std::uint8_t(c.language);
        const AboutTexts t = open();
        EXPECT_EQ(t.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(t.systems, QString::fromUtf8(c.systems));
        EXPECT_EQ(t.fileExe, QString::fromUtf8(c.fileExe));
        EXPECT_EQ(t.button, QString::fromUtf8(c.button));
    }
}

TEST_F(AboutBox, ContactLabelsOpenTheirAddresses)
{
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        St().RegionVariant = std::uint8_t(variant);
        opened.clear();
        TAboutForm form;
        form.tInitTimer();
        emit form.l_http->clicked();
        emit form.l_mail->clicked();
        std::vector<QUrl> expected;
        if (variant != 2)
            expected.push_back(QUrl("mailto:info@sorn.example"));
        expected.push_back(QUrl("http://www.sorn.example"));
        EXPECT_EQ(opened, expected);
    }
}
