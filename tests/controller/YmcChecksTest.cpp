// "ЗАПИСЬ" of the controller window refuses before anything is sent: without
// a serial number read, and for every value out of its range, with one
// message per field at fault, named as on the window.

#include "YmcWindowFixture.h"

#include "shell/ProgramState.h"
#include "telemech/ControllerView.h"
#include "telemech/SornTmC.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>

namespace {

// Presses the write action of the controller window with one set of field values after another and
// compares the messages shown with those expected. write() opens a window, fills the shared view
// through readController(), applies the case's edit, triggers the action and answers the messages
// together with whether the write window appeared. That window is rejected as soon as it is asked
// for, so no case goes on to an exchange. The view has to be filled before the edit, or the edit
// would be overwritten.
QString U(const char* s) { return QString::fromUtf8(s); }

class YmcChecksTest : public YmcWindowTest {
protected:
    // The values a read of a healthy controller leaves.
    static void readController()
    {
        ControllerView& v = YmcView();
        v.eSerNum = QStringLiteral("4512");
        v.cbWinterSummer = ControllerOnText();
        v.seOperUexx = v.seOperUbat = v.seTmExx = v.seTmEbat = QStringLiteral("3");
        v.seCorTime = QStringLiteral("-2");
        v.cbSpeed = QStringLiteral("9600");
        v.meDate = QStringLiteral("14.12.2026");
        v.meTime = QStringLiteral("10:30");
        // The view is indexed column first, the window's table row first. Row 1 gets the addresses
        // 1, 2 and 3 in columns 1 to 3 and 0 in the rest.
        for (int c = 1; c < kCurParamCols; ++c)
            v.sgCurParam[std::size_t(c)][1] = QString::number(c < 4 ? c : 0);
        ControllerViewChanged();
    }

    // Presses "ЗАПИСЬ" after `edit`; answers the messages and whether the
    // write window was opened.
    std::pair<QStringList, bool> write(const std::function<void(TfSornTM_C&)>& edit, bool read = true)
    {
        bool opened = false;
        other = [&](QDialog& dlg) {
            // Reading opens a window of the same object name, so mode 2 is checked as well to
            // recognise the write.
            opened = dlg.objectName() == QStringLiteral("fPPar_YMC") && St().ModbusCtrlMode == 2;
            return int(QDialog::Rejected);
        };
        openWindow([&](TfSornTM_C& w) {
            if (read)
                readController();
            edit(w);
            // Drops whatever was shown while the window opened and was edited, so the answer holds
            // the messages of this press alone.
            msgs.boxes.clear();
            w.wrPPar_M->trigger();
        });
        return {msgs.texts(), opened};
    }
};

TEST_F(YmcChecksTest, WritingBeforeAReadAsksForTheReadAndSendsNothing)
{
    const auto [texts, opened] = write([](TfSornTM_C&) {}, false);
    EXPECT_EQ(texts, QStringList{U("прочитайте параметры!")});
    EXPECT_FALSE(opened);
}

TEST_F(YmcChecksTest, EachValueAtFaultGivesItsOwnMessageAndNothingIsWritten)
{
    using Edit = std::function<void(TfSornTM_C&)>;
    auto cellText = [](int col, const char* t) {
        return [col, t](TfSornTM_C& w) { w.sgCurParam->item(1, col)->setText(QString::fromUtf8(t)); };
    };
    auto msg = [](const char* name) { return U("Ошибка набора параметра - \"") + U(name) + u'"'; };
    struct Case {
        const char* what;
        Edit edit;
        QStringList expected;
    };
    // The values sit at or just past a limit: 4294967296 is 2^32, one more than 32 bits hold, and
    // 256 is one more than a byte holds. The cases with an empty list are accepted, among them a
    // cleared address.
    const Case cases[] = {
        {"time correction 10", [](TfSornTM_C& w) { w.seCorTime->setValue(10); }, {msg("Коррекция  времени")}},
        {"two intervals",
         [](TfSornTM_C& w) {
             // Two fields are wrong at once, which has to give two messages in this order and not
             // stop at the first.
             w.seOperUexx->setValue(7);
             w.seTmEbat->setValue(-1);
         },
         {msg("Запись опер. архива при внешнем питании"), msg("Время опроса устройств при питании от батарейки")}},
        {"no switching", [](TfSornTM_C& w) { w.cbWinterSummer->setCurrentIndex(-1); }, {msg("Автоперевод З/Л")}},
        {"password with a letter", [](TfSornTM_C& w) { w.lePass->setText(QStringLiteral("12a4")); }, {msg("ПАРОЛЬ")}},
        {"password past 32 bits", [](TfSornTM_C& w) { w.lePass->setText(QStringLiteral("4294967296")); },
         {msg("ПАРОЛЬ")}},
        {"empty password", [](TfSornTM_C& w) { w.lePass->clear(); }, {msg("ПАРОЛЬ")}},
        {"no such day",
         [](TfSornTM_C& w) {
             // The typed date counts only with the computer's clock switched off.
             w.cbDT_IBM->setChecked(false);
             w.meDate->setText(QStringLiteral("31.02.2026"));
         },
         {msg("Дата")}},
        {"no such hour",
         [](TfSornTM_C& w) {
             w.cbDT_IBM->setChecked(false);
             w.meTime->setText(QStringLiteral("25:00"));
         },
         {msg("Время")}},
        // With the computer's clock the typed date is not written.
        {"computer clock",
         [](TfSornTM_C& w) { w.meDate->setText(QStringLiteral("31.02.2026")); }, {}},
        {"address 256", cellText(3, "256"), {msg("Адрес")}},
        {"address not a number", cellText(5, "x1"), {msg("Адрес")}},
        {"address cleared", cellText(2, ""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [texts, opened] = write(c.edit);
        EXPECT_EQ(texts, c.expected);
        // The write window opens exactly when no message is expected; a single message is enough
        // to hold it back.
        EXPECT_EQ(opened, c.expected.isEmpty());
    }
}

TEST_F(YmcChecksTest, TheMessagesNameTheFieldInTheInterfaceLanguage)
{
    St().LanguageIndex = 3;
    // The correction is refused on the negative side too: -10 here, 10 in the cases above, while
    // the -2 of readController() passes. Language 3 gives the English text.
    const auto [texts, opened] = write([](TfSornTM_C& w) { w.seCorTime->setValue(-10); });
    EXPECT_EQ(texts, QStringList{U("Parameter set error - \"Time  correction\"")});
    EXPECT_FALSE(opened);
}

} // namespace
