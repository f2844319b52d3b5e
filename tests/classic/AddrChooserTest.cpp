// The corrector-address chooser: which list lines name an address, the list
// file made when missing, and the window as the user works it.
#include "CorrectWindowFixture.h"
#include "platform/ModalRunner.h"

#include "classic/AddrChooser.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "link/PhoneBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>

namespace {

using AddressLines = ClassicTest;

TEST_F(AddressLines, OnlyWholeNumbersOneToFourteenAreAddresses)
{
    struct Case {
        const char* line;
        int address;   // 0: refused
    };
    // The text before the first "//" counts, with its blanks removed: "1 2 // x" gives 12 and "4
    // // 5 // 6" gives 4. Leading zeros are accepted, but a sign, a decimal point or a letter
    // refuses the line, as does 0 or 15.
    for (const Case& c : {Case{"15", 0}, Case{"0", 0}, Case{"//", 0}, Case{"", 0}, Case{"1 2 // x", 12},
                          Case{"14 // корректор N14", 14}, Case{" 3 ", 3}, Case{"//адреса корректров в системе", 0},
                          Case{"-3 // x", 0}, Case{"+3", 0}, Case{"3.0", 0}, Case{"x3", 0}, Case{"0003 // x", 3},
                          Case{"4 // 5 // 6", 4}}) {
        // 9 is the expected address of no accepted line in the table, so finding it afterwards
        // proves that a refused line left both the current and the default address alone.
        St().CorAddr = 9;
        Corr().CorAddrDefault = 9;
        EXPECT_EQ(ParseCorrAddress(QString::fromUtf8(c.line)), c.address != 0) << c.line;
        const int expected = c.address != 0 ? c.address : 9;
        EXPECT_EQ(St().CorAddr, expected) << c.line;
        EXPECT_EQ(Corr().CorAddrDefault, expected) << c.line;
    }
}

TEST_F(AddressLines, AMissingListIsWrittenWithItsTwoLines)
{
    setLanguage(3);
    // The call that creates the list returns no lines, although the file it writes already holds
    // address 1. The text is written in Windows-1251 with CRLF line ends, and it is Russian even
    // with language 3 set.
    EXPECT_TRUE(LoadAddressList().isEmpty());
    EXPECT_EQ(folder.read(AddrListFile),
              ToCp1251(QStringLiteral("//адреса корректров в системе\r\n1 // корректор N1\r\n")));
}

TEST_F(AddressLines, TheLastAcceptedLineIsTheAddressInUse)
{
    // The heading, 99 and the empty line are dropped from the result. Loading also changes the
    // address in use: 2 is accepted first and 7 after it, so 7 remains.
    WriteTextLines(folder.path(AddrListFile), {"//адреса", "2 // котельная", "99 // нет", "7 // школа", ""});
    EXPECT_EQ(LoadAddressList(), (QStringList{"2 // котельная", "7 // школа"}));
    EXPECT_EQ(St().CorAddr, 7);
}

// The fixture replaces the modal loop: the chooser is shown, the test's act function works it, and
// then it is closed. Set act before triggering the action, and call enter() only from within act,
// because chooser is null until the runner has been entered.
class AddressChooser : public CorrectWindowTest {
protected:
    AddressChooser()
    {
        SetModalRunner([this](QDialog& d) {
            chooser = qobject_cast<TAdrCr*>(&d);
            // The dialog is shown without exec(), so act has to wait by itself for anything the
            // window does on a timer.
            d.show();
            if (act)
                act(*chooser);
            d.close();
            return d.result();
        });
    }
    void enter(const QString& text)
    {
        QLineEdit* e = chooser->ComboBox1->lineEdit();
        e->clear();
        e->insert(text);   // typed (QTest types no Cyrillic)
        QTest::keyClick(e, Qt::Key_Return);
    }
    TAdrCr* chooser = nullptr;
    std::function<void(TAdrCr&)> act;
};

TEST_F(AddressChooser, OpeningShowsTheListAndEnterTakesAnAddress)
{
    WriteTextLines(folder.path(AddrListFile), {"//адреса", "2 // котельная", "7 // школа"});
    CorrWin().setText("StaticText1", "004321");
    QStringList items;
    QString shown;
    int addressWhileOpen = 0;
    act = [&](TAdrCr& w) {
        // The list is filled some time after the window shows, so its items may be read only once
        // both lines are there.
        ASSERT_TRUE(WaitUntil([&] { return w.ComboBox1->count() == 2; }));
        for (int i = 0; i < w.ComboBox1->count(); ++i)
            items << w.ComboBox1->itemText(i);
        shown = w.ComboBox1->currentText();
        addressWhileOpen = St().CorAddr;
        enter(QStringLiteral("1 2 // котел"));
        EXPECT_FALSE(w.isVisible());
    };
    window->action("N23")->trigger();
    EXPECT_EQ(items, (QStringList{"2 // котельная", "7 // школа"}));
    EXPECT_EQ(shown, "2 // котельная");
    // The box shows the first line while the address in use is already 7, because loading the list
    // went through 2 and then 7.
    EXPECT_EQ(addressWhileOpen, 7);
    EXPECT_EQ(St().CorAddr, 12);
    EXPECT_EQ(Corr().CorAddrDefault, 12);
    EXPECT_EQ(Corr().LastAddrText, "1 2 // котел");
    EXPECT_EQ(CorrWin().text("StaticText1"), "X") << "the window is reset for the new corrector";
    EXPECT_TRUE(msgs.boxes.empty());

    // The next opening shows the line last taken.
    act = [&](TAdrCr& w) {
        ASSERT_TRUE(WaitUntil([&] { return w.ComboBox1->count() == 2; }));
        shown = w.ComboBox1->currentText();
    };
    window->action("N23")->trigger();
    EXPECT_EQ(shown, "1 2 // котел");
}

TEST_F(AddressChooser, AWrongAddressKeepsTheWindowOpen)
{
    setLanguage(2);
    act = [&](TAdrCr& w) {
        // The address is set to 5 only after Timer1 has stopped, so the opening work is over and
        // the final check sees only what the refused entry did.
        ASSERT_TRUE(WaitUntil([&] { return !w.Timer1->isActive(); }));
        St().CorAddr = 5;
        enter(QStringLiteral("15 // далеко"));
        EXPECT_TRUE(w.isVisible());
        w.N1->trigger();
        EXPECT_TRUE(w.isVisible());
    };
    window->action("N23")->trigger();
    // Two attempts with the same wrong text are expected to give two identical messages, and
    // neither closes the window nor changes the address.
    EXPECT_EQ(msgs.texts(), (QStringList{"Адрес корректора определен неверно !!!", "Адрес корректора определен неверно !!!"}));
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(St().CorAddr, 5);
    EXPECT_TRUE(folder.exists(AddrListFile)) << "the missing list was made";
}

} // namespace
