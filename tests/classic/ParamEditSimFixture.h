#pragma once
// The corrector window against the classic simulator for parameter editing:
// the one-parameter hooks and dialog installed, Russian texts, the window on
// the screen, and helpers that type into its fields as a user does.

#include "CorrectSimFixture.h"

#include "classic/ParamEdit.h"
#include "classic/ParamTable.h"
#include "classic/ParolCrForm.h"
#include "classic/WrRdSpP.h"
#include "classic/WrRdSpPForm.h"
#include "sim/lib/ClassicWire.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

class ParamEditSimTest : public CorrectSimTest {
protected:
    void SetUp() override
    {
        CorrectSimTest::SetUp();
        if (HasFatalFailure())
            return;
        St().LanguageIndex = 2;
        St().DispModemCall = true;   // as the exchange-state reset leaves it: no dispatcher modem listens
        RegisterParamCmdHooks();
        InstallParamCmdDialog();
        CorrHook().launch = [this](const QString& name, const QVariant&) {
            launched << name;
            if (name == QLatin1String("ShowParolCr"))
                ShowParolCr(window.get());
        };
        window->show();
    }
    void TearDown() override
    {
        ParamCmdDialog() = {};
        ParCmd() = {};
        CorrectSimTest::TearDown();
    }

    // The parameters read through the window's menu, as the user does first.
    void readParams()
    {
        pick("N18");
        ASSERT_TRUE(ParamsAreRead());
        requests.clear();
    }

    // Opens an access level on the corrector's side only, as if entered at its keyboard.
    void openDeviceAccess(int password)
    {
        sim::RequestSplitter line;
        const QByteArray frame = sim::BuildWriteRequest(
            device().address(), quint8(0xB0 + password),
            QByteArray::fromHex("e110") + QByteArray(4, '\0'));   // corrector 4321, password 0000
        const auto parsed = line.feed(frame).requests;
        ASSERT_EQ(parsed.size(), 1u);
        ASSERT_EQ(device().answer(parsed.front()).at(0), '\0');
    }

    // The widget of a field, where the keys go.
    QWidget* field(const char* name) const { return window->widget(QString::fromLatin1(name)); }

    // Replaces the text of a field by typing, then presses Enter in it.
    void typeAndEnter(const char* name, const QString& text)
    {
        QWidget* w = field(name);
        ASSERT_NE(w, nullptr) << name;
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        if (!edit)
            if (auto* c = qobject_cast<QComboBox*>(w))
                edit = c->lineEdit();
        ASSERT_NE(edit, nullptr) << name;
        ASSERT_FALSE(edit->isReadOnly()) << name << " is locked";
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
        ASSERT_EQ(CorrWin().text(QString::fromLatin1(name)), text);
        QTest::keyClick(w, Qt::Key_Return);
    }

    // Write requests of a command the simulator took.
    int writesOf(std::uint8_t command) const { return requestsLike(0x80, command); }
    QByteArray lastRequestOf(std::uint8_t command) const
    {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->size() > 2 && std::uint8_t(it->at(1)) == command)
                return *it;
        return {};
    }
};
