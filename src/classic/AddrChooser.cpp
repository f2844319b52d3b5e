/*
 * Lets the user pick or type a corrector address and makes it current. The dialog opens with a
 * default line, and a 200 ms timer then fills the box from the list file. Both the list loader and
 * the exit command pass lines through ParseCorrAddress, which writes the shared address state as a
 * side effect. The chosen text is kept in Corr(), so the next opening shows it again.
 */
#include "classic/AddrChooser.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "common/TextFile.h"
#include "link/PhoneBook.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int MaxAddress = 14;
// The address list is the Russian interface's file whatever the language, and
// a missing one gets the Russian default lines.
constexpr int ListLanguage = 2;

// Stands in the box until the timer has run, and afterwards when the list offers no line and no
// earlier choice exists.
QString firstLine() { return QStringLiteral("1 // ") + Tx(AddrChooserTexts, AddrChooserRow::FirstItem, ListLanguage); }
} // namespace

// The line "7 // Pump" gives the value "7" and sets both addresses to 7, while "15 // Pump" is
// refused.
bool ParseCorrAddress(const QString& line)
{
    const QString value = BookLineValue(line);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Digits alone are let through, because toInt would also take a sign, as in "+5". Leading
    // zeros pass: "007" is address 7.
    if (!digits.match(value).hasMatch())
        return false;
    bool ok = false;
    const int address = value.toInt(&ok);
    // ok is false for a digit string too long for an int, so such a line is refused rather than
    // wrapped into the range.
    if (!ok || address < 1 || address > MaxAddress)
        return false;
    St().CorAddr = std::uint8_t(address);
    Corr().CorAddrDefault = std::uint8_t(address);
    return true;
}

// Testing a line also makes its address current, so calling this changes CorAddr whenever a line
// is accepted. An unreadable file counts as an empty list.
QStringList LoadAddressList()
{
    const QString path = ProgramPath(QLatin1String(AddrListFile));
    if (!QFileInfo::exists(path)) {
        WriteTextLines(path, NewBookLines(AddressBook, ListLanguage));
        return {};
    }
    QStringList accepted;
    for (const QString& line : ReadTextLines(path).value_or(QStringList{}))
        if (ParseCorrAddress(line))
            accepted << line;
    return accepted;
}

TAdrCr::TAdrCr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdrCr"));
    setWindowTitle(Tx(AddrChooserTexts, AddrChooserRow::Caption));
    auto* menu = new QMenuBar(this);
    N1 = menu->addAction(Tx(AddrChooserTexts, AddrChooserRow::Exit));
    Label1 = new QLabel(Tx(AddrChooserTexts, AddrChooserRow::ListCaption), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    // Typed text is used for this choice but not added to the drop-down list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(280);
    ComboBox1->setEditText(firstLine());
    ComboBox1->lineEdit()->installEventFilter(this);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(menu);
    lay->addWidget(Label1);
    lay->addWidget(ComboBox1);

    Timer1 = WindowTimer(this, 200);
    connect(Timer1, &QTimer::timeout, this, &TAdrCr::Timer1Timer);
    connect(N1, &QAction::triggered, this, &TAdrCr::ExitClick);
    Timer1->start();
}

// The list is loaded first, then the text is chosen: the previous choice if there is one, else the
// first accepted line, else the default.
void TAdrCr::Timer1Timer()
{
    Timer1->stop();
    const QStringList lines = LoadAddressList();
    ComboBox1->clear();
    ComboBox1->addItems(lines);
    if (!lines.isEmpty())
        ComboBox1->setEditText(lines.first());
    else
        ComboBox1->setEditText(firstLine());
    if (!Corr().LastAddrText.isEmpty())
        ComboBox1->setEditText(Corr().LastAddrText);
}

void TAdrCr::ExitClick()
{
    const QString text = ComboBox1->currentText();
    // Parsing the shown text again replaces the address left behind by loading the list. A refused
    // text keeps the window open for correction.
    if (!ParseCorrAddress(text)) {
        ErrorBox(Tx(AddrChooserTexts, AddrChooserRow::WrongAddress));
        return;
    }
    // The reset runs only after the address is accepted, and the text is stored after it, so the
    // reset cannot disturb the stored choice.
    ResetCorrectWindow();
    Corr().LastAddrText = text;
    accept();
}

// Enter is taken from the line edit and consumed, so neither the edit nor the dialog's default key
// handling acts on it a second time.
bool TAdrCr::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ComboBox1->lineEdit() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ExitClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void ShowAdrCr(QWidget* owner)
{
    TAdrCr w(owner);
    RunCorrModal(w);
}
