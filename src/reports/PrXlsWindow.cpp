/*
 * Runs the dialog that writes the archives to an Excel workbook. The Write button asks for a file
 * name, reads the six check boxes and calls WriteExcelWorkbook, which works inside the click
 * handler and reports back through three callbacks: gauge range, gauge step and the stop question.
 * The last one also lets pending events through, so Stop can be pressed in the middle of the work;
 * the button merely sets m_stop, which the writer gets as the answer to its next question.
 * m_running decides what closing the window means.
 */
#include "reports/PrXlsWindow.h"

#include "classic/OldCopies.h"
#include "common/DateUtil.h"
#include "common/Wait.h"
#include "platform/ModalRunner.h"
#include "reports/ExcelExport.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kParamColumns = 20;

constexpr Tri kCaption = {"Запис файлу у форматі \"Excel\"", "Запись файла в формате \"Excel\"",
                          "Writing an \"Excel\" file"};
// The order is shared with the check boxes and with the sheets array given to the writer, so a
// change here has to be made there too.
constexpr std::array<Tri, XlsArchiveSheets> kArchives = {{
    {"Годинний архів", "Часовой архив", "Hourly archive"},
    {"Добовий архів", "Суточный архив", "Daily archive"},
    {"Місячний архів", "Месячный архив", "Monthly archive"},
    {"Архів аварій", "Архив аварий", "Alarm archive"},
    {"Архів втручань", "Архив вмешательств", "Interventions archive"},
    {"Оперативний архів", "Оперативный архив", "Operational archive"},
}};
constexpr Tri kWrite = {"Запис", "Запись", "Write"};
constexpr Tri kStop = {"Стоп", "Стоп", "Stop"};
constexpr Tri kExit = {"Вихід", "Выход", "Exit"};
constexpr Tri kStopped = {"Процес перервано, файл - \"", "Процесс прерван, файл - \"", "The process was stopped, file - \""};
constexpr Tri kIncomplete = {"\" записаний неповний", "\" записан неполный", "\" is written incomplete"};
constexpr Tri kWriteError = {"Не вдалося записати файл: ", "Не удалось записать файл: ", "Cannot write the file: "};

} // namespace

TPrXls::TPrXls(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_params(kParamColumns, 64)
{
    setObjectName(QStringLiteral("PrXls"));
    setWindowTitle(Ui(kCaption));
    auto* lay = new QVBoxLayout(this);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));
    Gauge1->setMinimumWidth(360);
    lay->addWidget(Gauge1);

    auto* boxes = new QGridLayout;
    // Pointers to the members let the loop fill CheckBox1 to CheckBox6 in the order of kArchives.
    QCheckBox** checks[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6};
    for (int k = 0; k < XlsArchiveSheets; ++k) {
        auto* box = new QCheckBox(Ui(kArchives[std::size_t(k)]), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        box->setChecked(true);
        *checks[k] = box;
        // Fills the grid by columns, three boxes to a column: index 4 goes to row 1, column 1.
        boxes->addWidget(box, k % 3, k / 3);
    }
    lay->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(Ui(kWrite), this);
    BitBtn1 = new QPushButton(Ui(kStop), this);
    BitBtn3 = new QPushButton(Ui(kExit), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn2, BitBtn1, BitBtn3})
        buttons->addWidget(b);
    BitBtn2->setDefault(true);
    BitBtn1->setEnabled(false);
    lay->addLayout(buttons);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
}

void TPrXls::BitBtn1Click() { m_stop = true; }

void TPrXls::reject()
{
    // The window must stay open while BitBtn2Click is still working on it, so Esc acts as Stop
    // during a run. click() has an effect because the button is enabled then.
    if (m_running)
        BitBtn1->click();
    else
        QDialog::reject();
}

// "Стоп" is served between rows: every third row lets the window handle its
// pending events.
bool TPrXls::yieldEveryThirdRow()
{
    // The flag is returned for all rows, but a press is noticed when events are handled, so it may
    // take up to three rows.
    if (++m_rows % 3 == 0)
        DelayMs(0);
    return m_stop;
}

void TPrXls::setRunning(bool running)
{
    // Events are handled during the run, so Write is disabled to keep a second click from entering
    // BitBtn2Click again, and Exit to keep the window open.
    m_running = running;
    BitBtn1->setEnabled(running);
    BitBtn2->setEnabled(!running);
    BitBtn3->setEnabled(!running);
}

void TPrXls::BitBtn2Click()
{
    // The window stays open after a refused overwrite or a failed write, and a flag left set would
    // end the next run at once.
    m_stop = false;
    m_rows = 0;
    BuildParamSheet(m_params);
    const QString folder = ProgramPath(QStringLiteral("Excel/"));
    QDir().mkpath(folder);
    const QString chosen = ChooseFile(this, QStringLiteral("SaveDialog1"), true, folder,
                                      QStringLiteral("Файл в формате (*.xls,*.xlsx) (*.xls *.xlsx)"),
                                      DeviceFilePrefix() + CorrectorFileStem());
    // Cancelling the file choice closes the window; refusing the overwrite below leaves it open
    // for another try.
    if (chosen.isEmpty()) {
        accept();
        return;
    }
    // The workbook is always .xlsx; the question is about the file written.
    const QString target = SavedFileName(chosen, QStringLiteral(".xlsx"));
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;

    std::array<bool, XlsArchiveSheets> sheets{};
    const QCheckBox* checks[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    for (int k = 0; k < XlsArchiveSheets; ++k)
        sheets[std::size_t(k)] = checks[k]->isChecked();

    Gauge1->setValue(0);
    setRunning(true);
    const XlsProgress progress{
        [this](int maximum) {
            // At least 1, because a QProgressBar with the range 0 to 0 shows a busy indicator
            // instead of progress.
            Gauge1->setRange(0, std::max(maximum, 1));
            Gauge1->setValue(0);
        },
        [this] { Gauge1->setValue(std::min(Gauge1->value() + 1, Gauge1->maximum())); },
        [this] { return yieldEveryThirdRow(); }};
    const XlsResult result = WriteExcelWorkbook(target, m_params, sheets, progress);
    Gauge1->setValue(Gauge1->maximum());
    setRunning(false);

    // A failure leaves the window open with the gauge at zero, so that another file can be tried.
    if (result.outcome == XlsOutcome::Failed) {
        Gauge1->setValue(0);
        ErrorBox(Ui(kWriteError) + QDir::toNativeSeparators(target) + u'\n' + result.error);
        return;
    }
    // After this message a stopped run ends like a finished one: the incomplete file is opened too
    // and the window closes.
    if (result.outcome == XlsOutcome::Stopped)
        MsgBox(Ui(kStopped) + target + Ui(kIncomplete), QString(), MsgIcon::Information);
    Gauge1->setValue(0);
    OpenWithDesktop(QUrl::fromLocalFile(target));
    accept();
}

void ShowPrXls(QWidget* owner)
{
    // The window lives on the stack and is destroyed with its widgets after RunModal returns.
    TPrXls window(owner);
    RunModal(window);
}
