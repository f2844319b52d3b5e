/*
 * Shows the alarm legend as three text columns under one heading line. The constructor fills the
 * short names and codes, which are the same in every language, and starts tInit. Its single tick
 * adds the translated texts and then fits the heading's font and the column widths to them, so the
 * measuring has to follow the filling.
 */
#include "telemech/HhsDgf.h"

#include "classic/CorrectHooks.h"
#include "shell/Language.h"
#include "shell/LegendMemo.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {

// Sizes the three tables and the memos' height. Position i in each table describes the same alarm,
// so a new one needs an entry in all of them; a forgotten entry still compiles and leaves a null
// pointer.
constexpr int kCodes = 9;

// clang-format off
const std::array<const char*, 3 * kCodes> kNames = {
    "1   Q газу менше нижнього порогового значення", "1   Q газа меньше нижнего порогового значения",
    "1   Gas Q is less than the lower threshold",
    "2   Q газу більше верхнього порогового значення", "2   Q газа больше верхнього порогового значения",
    "2   Q gas is greater than the upper threshold value",
    "3   Напруга живлення коректора менша 2,85 В", "3   Напряжение питания корректора меньше 2,85 В",
    "3   The supply voltage of the corrector is less than 2.85 V",
    "4   Ємнiсть батареї < 10%", "4   Емкость батареи < 10%", "4   Battery capacity < 10%",
    "5   Відмова датчика обертів", "5   Отказ датчика оборотов", "5   Error speed sensor",
    "6   Переведення одного або дек. вимір. на константу", "6   Перевод одного или неск. измер. на константу",
    "6   Translation of one or more. meas. to a constant",
    "7   Вихід з ладу пристрою", "7   Выход из строя устройства", "7   Device failure",
    "8   -\"\"-", "8   -\"\"-", "8   -\"\"-",
    "9   Вплив зовн.магнітного поля на датчик витрати", "9   Возд.внешнего магнитного поля на датчик расхода",
    "9   Impact of an external magnetic field on the flow sensor",
};

const std::array<const char*, kCodes> kShorts = {
    " Qmin", " Qmax", " U<2,85", " Бат < 10%", " Qerr", " Const", " ErrCorr", " -\"\"-", " Magnet",
};
// The first code keeps the blank it was typed with.
const std::array<const char*, kCodes> kCodeTexts = {
    "000008 ", "000080", "000200", "000400", "000800", "008000", "010000", "080000", "100000",
};

// The blanks in the heading are part of the layout. In the Ukrainian one 4 blanks, 31 characters
// of text and 4 blanks put the short-name title at 39, and its 8 letters and 3 blanks put the code
// title at 50. A changed translation must keep both positions or the two constants below no longer
// fit.
const std::array<const char*, 3 * 3> kTexts = {
    "Аварійні ситуації", "Аварийные ситуации", "Alarm situations",
    "    Найменування аварійної ситуації    Короткий   Код",
    "    Наименование внештатной ситуации   Краткое    Код     ",
    "    Name of alarm                      Short      Code",
    "Вихід - \"Esc\"", "Выход - \"Esc\"", "Exit - \"Esc\"",
};
// clang-format on

// Where the short names and the codes start in the heading, in characters.
constexpr int kShortColumn = 39;
constexpr int kCodeColumn = 50;

QStringList lines(const std::array<const char*, kCodes>& texts)
{
    QStringList l;
    for (const char* t : texts)
        l << QString::fromUtf8(t);
    return l;
}

// Width of the widest line in the memo's own font, plus the document margin on both sides and 2
// spare pixels; with a margin of 4 that adds 10. An empty memo gives just this addition.
int textWidth(const QPlainTextEdit* m)
{
    int w = 0;
    for (const QString& line : m->toPlainText().split(u'\n'))
        w = std::max(w, m->fontMetrics().horizontalAdvance(line));
    return w + 2 * int(m->document()->documentMargin()) + 2;
}

} // namespace

TfHhs_DGF::TfHhs_DGF(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fHhs_DGF"));
    // Stands until the first tick of tInit sets the translated title.
    setWindowTitle(QString::fromUtf8("НЕШТАТНЫЕ СИТУАЦИИ "));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    auto* lay = new QVBoxLayout(this);
    // The window follows its layout's size hint, so it resizes by itself when tInitTimer() widens
    // the memos, and the user cannot resize it.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = fixed;
    heading.setBold(true);
    Label1->setFont(heading);
    Memo1 = LegendMemo(this, "Memo1", fixed);
    Memo2 = LegendMemo(this, "Memo2", fixed);
    Memo3 = LegendMemo(this, "Memo3", fixed);
    Memo2->setPlainText(lines(kShorts).join(u'\n'));
    Memo3->setPlainText(lines(kCodeTexts).join(u'\n'));
    auto* memos = new QHBoxLayout;
    // A gap between the memos would shift the second and third away from their titles.
    memos->setSpacing(0);
    memos->addWidget(Memo1);
    memos->addWidget(Memo2);
    memos->addWidget(Memo3);
    memos->addStretch(1);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(Label1);
    lay->addLayout(memos);
    lay->addWidget(Label2);
    const int lineHeight = QFontMetrics(fixed).lineSpacing();
    for (QPlainTextEdit* m : {Memo1, Memo2, Memo3}) {
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Room for all nine lines, as the scroll bar is off: with a line spacing of 12 and a
        // margin of 4 this is 108 + 8 + 4 = 120 pixels.
        m->setFixedHeight(kCodes * lineHeight + 2 * int(m->document()->documentMargin()) + 4);
    }
    tInit = WindowTimer(this, 50);
    tInit->setObjectName(QStringLiteral("tInit"));
    connect(tInit, &QTimer::timeout, this, &TfHhs_DGF::tInitTimer);
    tInit->start();
}

void TfHhs_DGF::tInitTimer()
{
    tInit->stop();
    QStringList names;
    for (int i = 0; i < kCodes; ++i)
        names << Tx(kNames, 3 * i);
    Memo1->setPlainText(names.join(u'\n'));
    setWindowTitle(Tx(kTexts, 0));
    Label1->setText(Tx(kTexts, 3));
    Label2->setText(Tx(kTexts, 6));
    // The heading's columns stand over the memos: its font grows until its
    // first column is as wide as the longest name.
    const int names1 = textWidth(Memo1);
    QFont heading = Label1->font();
    // Grows in half points and needs a font sized in points, as the constructor sets it. If the
    // names need 300 pixels, blanks of 6 pixels give 39 * 6 = 234 and the font grows; at 8 pixels
    // they give 312 and the loop ends.
    while (QFontMetrics(heading).horizontalAdvance(QString(kShortColumn, u' ')) < names1)
        heading.setPointSizeF(heading.pointSizeF() + 0.5);
    Label1->setFont(heading);
    const QFontMetrics hm(heading);
    const int shortStart = hm.horizontalAdvance(QString(kShortColumn, u' '));
    const int codeStart = hm.horizontalAdvance(QString(kCodeColumn, u' '));
    // Takes the heading's column rather than names1, which may be a little less, so the short
    // names begin right under their title.
    Memo1->setFixedWidth(shortStart);
    // Normally the 11 characters between the two titles, 88 pixels at 8 each; longer short names
    // widen the memo and push the codes to the right.
    Memo2->setFixedWidth(std::max(codeStart - shortStart, textWidth(Memo2)));
    Memo3->setFixedWidth(textWidth(Memo3));
}

void ShowHhs_DGF(QWidget* owner)
{
    TfHhs_DGF win(owner);
    RunCorrModal(win);
}
