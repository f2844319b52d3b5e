/*
 * Shows a small modal legend of the state bits. The constructor lays out an empty memo and a label
 * and starts a short timer. Its handler then sets the texts in the interface language and sizes
 * the memo to fit them. ControllerStateBitLines can be used without the window and also supplies
 * the memo's lines, so both give the same wording.
 */
#include "telemech/SostYmc.h"

#include "classic/CorrectHooks.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/LegendMemo.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {

// One line per bit of a byte, 0x01 to 0x80. The memo height is computed from this count too, so a
// line added to the table without raising it would not be shown.
constexpr int kBits = 8;

// clang-format off
const std::array<const char*, 3 * kBits> kLines = {
    "0x01 - датчик вимкнено (адреса = 0)", "0x01 - датчик отключен (адрес = 0)",
    "0x01 - sensor disabled (address = 0)",
    "0x02 - err crc - помилка контрольної суми", "0x02 - err crc - ошибка контрольной суммы",
    "0x02 - err crc - checksum error",
    "0x04 - err не та адреса у відповідному повідомленні", "0x04 - err не тот адрес в ответном сообщении",
    "0x04 - err wrong address in the reply message",
    "0x08 - err відповідь з бітом помилки у функції Modbus", "0x08 - err ответ с битом ошибки в функции Modbus",
    "0x08 - err reply with the error bit in the Modbus function",
    "0x10 - err немає відповіді - таймаут апаратний", "0x10 - err нет ответа - таймаут аппаратный",
    "0x10 - err no reply - hardware timeout",
    "0x20 - err немає відповіді - таймаут програмний", "0x20 - err нет ответа - таймаут программный",
    "0x20 - err no reply - software timeout",
    "0x40 - err немає даних від пристрою при опитуванні  адаптером",
    "0x40 - err нет данных от устройства при опросе  адаптером",
    "0x40 - err no data from the device when polled by the adapter",
    "0x80 - датчик не підключений (Uизм=0)", "0x80 - датчик не подключен (Uизм=0)",
    "0x80 - the sensor is not connected (Uism=0)",
};

// Two texts in three languages, in the order Ukrainian, Russian, English. Index 0 starts the
// caption and index 3 the exit hint; Tx is given the start of a group.
const std::array<const char*, 6> kTexts = {
    "ПОМИЛКИ", "ОШИБКИ", "ERRORS",
    "Вихід - \"Esc\"", "Выход - \"Esc\"", "Exit - \"Esc\"",
};
// clang-format on

} // namespace

QStringList ControllerStateBitLines()
{
    QStringList lines;
    // Bit i starts its group of three at 3 * i: i = 2 gives index 6, the 0x04 line.
    for (int i = 0; i < kBits; ++i)
        lines << Tx(kLines, 3 * i);
    return lines;
}

TfSost_YMC::TfSost_YMC(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fSost_YMC"));
    setWindowTitle(Tx(kTexts, 0));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    auto* lay = new QVBoxLayout(this);
    // The dialog follows its contents, so fixing the memo size in tInitTimer also sizes the
    // window.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    Memo1 = LegendMemo(this, "Memo1", fixed);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(Memo1);
    lay->addWidget(Label1);
    tInit = WindowTimer(this, 50);
    tInit->setObjectName(QStringLiteral("tInit"));
    connect(tInit, &QTimer::timeout, this, &TfSost_YMC::tInitTimer);
    tInit->start();
}

void TfSost_YMC::tInitTimer()
{
    // Stopped first so that the filling runs once.
    tInit->stop();
    setWindowTitle(Tx(kTexts, 0));
    Label1->setText(Tx(kTexts, 3));
    const QStringList lines = ControllerStateBitLines();
    Memo1->setPlainText(lines.join(u'\n'));
    // Scroll bars and wrapping are off, so the memo must be wide enough for the longest line and
    // tall enough for kBits lines, or text would be cut.
    const QFontMetrics fm(Memo1->font());
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    // The document margin counts on both sides; 4 more pixels are added on top.
    const int margin = 2 * int(Memo1->document()->documentMargin()) + 4;
    Memo1->setFixedSize(width + margin, kBits * fm.lineSpacing() + margin);
}

void ShowSost_YMC(QWidget* owner)
{
    TfSost_YMC win(owner ? owner : QApplication::activeWindow());
    RunModal(win);
}
