/*
 * Builds and runs two modal dialogs: a legend of alarm codes and the choice of alarm positions for
 * the group alarm table. Each constructor only lays out widgets and starts a 50 ms timer; the
 * first tick stops the timer and fills in the contents. In the mask dialog the choices go from
 * AlarmSt() into the check boxes, and back through SaveAlarmMask when the user continues.
 * ShowMaskAl reports the outcome through its return value and the shared RepStop flag.
 */
#include "reports/AlarmWindows.h"

#include "reports/AlarmMask.h"
#include "reports/AlarmWord.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportTexts.h"
#include "shell/LegendMemo.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr Tri kAllCorr = {"друкувати повний список коректорів", "печатать полный список корректоров",
                          "print the full list of correctors"};
constexpr Tri kPrnNHS = {"друкувати номери позаштатних ситуацій у таблиці", "печатать номера внештатных ситуаций в таблице",
                         "print the alarm numbers in the table"};
constexpr Tri kMask = {"Маска позаштатних ситуацій", "Маска внештатных ситуаций", "Alarm situations mask"};
constexpr Tri kMaskCaption = {"Маска аварій", "Маска аварий", "Alarm mask"};

// The timer repeats, so the connected handler has to stop it or the window would be refilled on
// each tick. It is already running when the caller connects it, which loses nothing because
// timeouts arrive only through the event loop. The owner deletes it.
QTimer* initTimer(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    t->start();
    return t;
}

} // namespace

THhs_cr::THhs_cr(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Hhs_cr"));
    setFixedSize(626, 400);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    auto* lay = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(fixed);
    Memo3 = LegendMemo(this, "Memo3", fixed);
    Memo5 = LegendMemo(this, "Memo5", fixed);
    Memo4 = LegendMemo(this, "Memo4", fixed);
    // Both lists run over the same code numbers as the lines of FillAlarmLegendWindow, so line n
    // of the three memos describes one code. A code left out of one list would shift that column
    // against the others.
    QStringList shorts, masks;
    for (int n = 1; n <= AlarmCodeCount; ++n) {
        shorts << QString::fromUtf8(AlarmCodeWindowShorts[std::size_t(n - 1)]);
        masks << AlarmCodeWindowMask(n);
    }
    Memo5->setPlainText(shorts.join(u'\n'));
    Memo4->setPlainText(masks.join(u'\n'));
    const QFontMetrics fm(fixed);
    // The two narrow columns get fixed widths measured in the memo font; Memo3 has the stretch
    // factor and takes what remains.
    Memo5->setFixedWidth(fm.horizontalAdvance(QString(12, u'M')));
    Memo4->setFixedWidth(fm.horizontalAdvance(QString(8, u'M')));
    auto* memos = new QHBoxLayout;
    memos->setSpacing(0);
    memos->addWidget(Memo3, 1);
    memos->addWidget(Memo5);
    memos->addWidget(Memo4);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    lay->addWidget(Label2);
    lay->addWidget(Label3);
    lay->addLayout(memos, 1);
    lay->addWidget(Label4);
    tInit = initTimer(this, "tInit", 50);
    connect(tInit, &QTimer::timeout, this, &THhs_cr::tInitTimer);
}

void THhs_cr::tInitTimer()
{
    tInit->stop();
    FillAlarmLegendWindow();
}

void THhs_cr::FillAlarmLegendWindow()
{
    setWindowTitle(AlarmCodesCaption());
    Label2->setText(AlarmCodesHeading());
    Label3->setText(AlarmCodesColumns());
    Label4->setText(AlarmCodesExit());
    QStringList lines;
    for (int n = 1; n <= AlarmCodeCount; ++n)
        lines << AlarmLegendLine21(n);
    Memo3->setPlainText(lines.join(u'\n'));
}

TfMaskAl::TfMaskAl(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fMaskAl"));
    setWindowTitle(Ui(kMaskCaption));
    // The dialog has no window frame, so this raised panel, brought to the edges by the zero
    // margins, serves as its border.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* lay = new QVBoxLayout(frame);
    cbAllCorr = new QCheckBox(Ui(kAllCorr), frame);
    cbAllCorr->setObjectName(QStringLiteral("cbAllCorr"));
    chPrnNHS = new QCheckBox(Ui(kPrnNHS), frame);
    chPrnNHS->setObjectName(QStringLiteral("chPrnNHS"));
    lMask = new QLabel(Ui(kMask), frame);
    lMask->setObjectName(QStringLiteral("lMask"));
    chNHS = new QListWidget(frame);
    chNHS->setObjectName(QStringLiteral("chNHS"));
    chNHS->setMinimumSize(380, 300);
    sbExit = new QPushButton(Ui(kChoiceCancel), frame);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    sbNextAlGr = new QPushButton(Ui(kChoiceContinue), frame);
    sbNextAlGr->setObjectName(QStringLiteral("sbNextAlGr"));
    sbNextAlGr->setDefault(true);
    lay->addWidget(cbAllCorr);
    lay->addWidget(chPrnNHS);
    lay->addWidget(lMask);
    lay->addWidget(chNHS, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbExit);
    buttons->addStretch(1);
    buttons->addWidget(sbNextAlGr);
    lay->addLayout(buttons);
    connect(sbExit, &QPushButton::clicked, this, &TfMaskAl::sbExitClick);
    connect(sbNextAlGr, &QPushButton::clicked, this, &TfMaskAl::sbNextAlGrClick);
    tInit = initTimer(this, "tInit", 50);
    connect(tInit, &QTimer::timeout, this, &TfMaskAl::tInitTimer);
}

// Runs from the timer, or directly from sbNextAlGrClick if that comes first. The mask is loaded
// before ShowAlarmMask reads it, and the items must exist by then because their check marks are
// set by row. Clearing the list first keeps a second run from doubling the items.
void TfMaskAl::tInitTimer()
{
    tInit->stop();
    LoadAlarmMask();
    chNHS->clear();
    for (const QString& item : FillMaskChoices()) {
        auto* it = new QListWidgetItem(item, chNHS);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so even the unchecked state is
        // set explicitly.
        it->setCheckState(Qt::Unchecked);
    }
    ShowAlarmMask();
}

// Bit k-1 of AlarmMaskBits belongs to display position k, not to a bit of the alarm word. Row 6 is
// position 7 and tests 0x0040; the last row, 14, is position 16 and tests 0x8000.
void TfMaskAl::ShowAlarmMask()
{
    const AlarmState& a = AlarmSt();
    cbAllCorr->setChecked(a.PrintAllCorrectors);
    chPrnNHS->setChecked(a.PrintAlarmNumbers);
    for (int i = 0; i < chNHS->count(); ++i)
        chNHS->item(i)->setCheckState(a.AlarmMaskBits & (1u << (MaskChoicePosition(i) - 1)) ? Qt::Checked
                                                                                            : Qt::Unchecked);
}

void TfMaskAl::sbNextAlGrClick()
{
    // The list may not be filled yet when the click comes first.
    if (tInit->isActive())
        tInitTimer();
    // Collected from zero, so unchecked rows drop out. Rows 0 and 14 alone give 0x0001 | 0x8000 =
    // 0x8001. Bit 14 stays clear because no row maps to position 15.
    std::uint16_t bits = 0;
    for (int i = 0; i < chNHS->count(); ++i)
        if (chNHS->item(i)->checkState() == Qt::Checked)
            bits |= std::uint16_t(1u << (MaskChoicePosition(i) - 1));
    // Saving comes before loading; the other way round, the load would still see the previous
    // choices.
    SaveAlarmMask(cbAllCorr->isChecked(), chPrnNHS->isChecked(), bits);
    LoadAlarmMask();
    accept();
}

void TfMaskAl::sbExitClick()
{
    St().RepStop = true;
    reject();
}

void ShowHhs_cr(QWidget* owner)
{
    THhs_cr win(owner);
    RunReportModal(win);
}

bool ShowMaskAl(QWidget* owner)
{
    // The period is checked before RepStop is cleared, so a wrong period leaves the flag as it
    // was.
    if (!ReadPrintPeriod()) {
        MsgBox(Ui(kChoicePeriodError), QString(), MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    St().RepStop = false;
    GroupPer().SelectBDRow = 1;
    TfMaskAl dlg(owner);
    // Accepting is not enough: a stop flag raised while the dialog was open also makes the result
    // false.
    return RunReportModal(dlg) == QDialog::Accepted && !St().RepStop;
}
