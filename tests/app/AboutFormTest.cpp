/*
 * Checks the about box through the texts, visibility and links a user meets. Most tests set the
 * edition or language in St(), open the box through its launcher and let a modal runner stand in
 * for the user; the link test builds the form directly. Texts are read only after the form's start
 * timer has stopped, since that is when they are in place.
 */
#include "AppFixture.h"

#include "app/AboutForm.h"
#include "shell/ProgramState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
// The box names the program file that runs, whatever the edition: here the test program.
QString runningFile() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// Copies of the texts, because the form is not available to the test once the launcher has
// returned. The member order matters: open() fills the struct by position.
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
        // The runner works on t by reference while Launch() is still running. If no box were
        // opened, t would stay empty and the text comparisons would fail.
        SetModalRunner([&t](QDialog& dlg) {
            auto& f = static_cast<TAboutForm&>(dlg);
            f.show();
            EXPECT_TRUE(WaitUntil([&] { return !f.tInit->isActive(); }));
            // Note the crossing: l_http lands in mail and l_mail in web, as the label names do not
            // match what they show. isVisible() is meaningful only because the form was shown
            // above.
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
    EXPECT_EQ(t.systems, "Linux");
    EXPECT_EQ(t.fileExe, "EXE-файл: \"" + runningFile() + u'"');
    EXPECT_EQ(t.address, "вул. Прикладна, 1,\nм. Київ, 01001, Україна");
    EXPECT_EQ(t.mail, "info@sorn.example");
    EXPECT_EQ(t.web, "www.sorn.example");
    EXPECT_EQ(t.button, "ТАК");
    EXPECT_TRUE(t.contactsShown);
}

// Editions 9 and 10 hide the contacts, the others show them. Edition 1 comes last and has to
// return to the base title, so nothing of the device titles may stick.
TEST_F(AboutBox, DeviceEditionsShowTheirDeviceAndProgramFile)
{
    struct Case {
        int edition;
        const char* title;
        bool contacts;
    };
    for (const Case c : {Case{3, "ДГФ", true}, Case{4, "СОРН-ТСГ", true}, Case{9, "СОРН-TM-C", false},
                         Case{10, "Tixa", false}, Case{1, "КОРЕКТОР\nОБ’ЄМУ ГАЗУ", true}}) {
        SCOPED_TRACE(c.edition);
        // The next box reads the edition when it opens, so it is set before open().
        St().Edition = std::uint8_t(c.edition);
        const AboutTexts t = open();
        EXPECT_EQ(t.label6, QString::fromUtf8(c.title));
        EXPECT_EQ(t.fileExe, QStringLiteral("EXE-файл: \"") + runningFile() + u'"');
        EXPECT_EQ(t.contactsShown, c.contacts);
    }
}

TEST_F(AboutBox, RussianAndEnglishTexts)
{
    struct Case {
        int language;
        const char *caption, *systems, *fileExe, *button;
    };
    for (const Case c : {Case{2, "О программе", "Linux", "EXE-файл: \"", "ДА"},
                         Case{3, "About the program", "Linux", "EXE file: \"", "YES"}}) {
        SCOPED_TRACE(c.language);
        // Language 2 is Russian and 3 English.
        St().LanguageIndex = std::uint8_t(c.language);
        const AboutTexts t = open();
        EXPECT_EQ(t.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(t.systems, QString::fromUtf8(c.systems));
        EXPECT_EQ(t.fileExe, QString::fromUtf8(c.fileExe) + runningFile() + u'"');
        EXPECT_EQ(t.button, QString::fromUtf8(c.button));
    }
}

// The desktop opener of the fixture records each address in order instead of opening it. Under
// variant 2 a click on l_http opens nothing, so only the web address is expected there.
TEST_F(AboutBox, ContactLabelsOpenTheirAddresses)
{
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        St().RegionVariant = std::uint8_t(variant);
        // Addresses recorded in the previous pass would otherwise count in this one.
        opened.clear();
        TAboutForm form;
        form.tInitTimer();
        emit form.l_http->clicked();
        // Called by hand, since this form is never shown and its timer is not waited for.
        emit form.l_mail->clicked();
        std::vector<QUrl> expected;
        if (variant != 2)
            expected.push_back(QUrl("mailto:info@sorn.example"));
        expected.push_back(QUrl("http://www.sorn.example"));
        EXPECT_EQ(opened, expected);
    }
}

// Guards the layout against longer translations: each visible label must lie inside the form and
// each of its lines inside the label.
TEST_F(AboutBox, EveryTextFitsInTheThreeLanguages)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        St().LanguageIndex = std::uint8_t(language);
        SetModalRunner([language](QDialog& dlg) {
            auto& f = static_cast<TAboutForm&>(dlg);
            f.show();
            EXPECT_TRUE(WaitUntil([&] { return !f.tInit->isActive(); }));
            // Pictures are saved only when the variable names a folder; a normal run writes none.
            if (const QString dir = qEnvironmentVariable("SORN_SHOT_DIR"); !dir.isEmpty())
                f.grab().save(QStringLiteral("%1/about-%2.png").arg(dir).arg(language));
            for (QLabel* l : f.findChildren<QLabel*>()) {
                if (!l->isVisible())
                    continue;
                SCOPED_TRACE(l->text().toStdString());
                // geometry() is in the parent's coordinates, so this comparison suits labels
                // placed directly on the form.
                EXPECT_TRUE(f.rect().contains(l->geometry()));
                // Split first, because the text width is measured per line: "КОРЕКТОР\nОБ’ЄМУ
                // ГАЗУ" needs only the width of its wider line.
                for (const QString& line : l->text().split(u'\n'))
                    EXPECT_LE(l->fontMetrics().horizontalAdvance(line), l->contentsRect().width());
            }
            f.OKButton->click();
            return f.result();
        });
        Launch(QStringLiteral("ShowAboutForm"));
    }
}
