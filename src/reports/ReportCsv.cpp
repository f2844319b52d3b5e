/*
 * Copies report lines into a CSV file while one is open, and offers the dialog that names this
 * file and runs a report into it. One file object, its totals option and its write-error mark are
 * shared by the free functions, so a single export exists at a time. The dialog goes from save()
 * to OpenStatCsv(), then through Timer_Start, which launches the report, to Timer_Stop, which
 * checks, closes and reports the file. The check has to come before the close, since closing drops
 * the file.
 */
#include "reports/ReportCsv.h"

#include "common/Csv.h"
#include "common/DateUtil.h"
#include "common/Win1251.h"
#include "platform/ModalRunner.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// writeFailed stays set from the first failed write until CreateStatCsv() opens another file;
// closing does not clear it.
struct StatCsvState {
    std::unique_ptr<QFile> file;
    bool totals = true;
    bool writeFailed = false;   // a line did not reach the file: it is cut
};

StatCsvState& state()
{
    static StatCsvState s;
    return s;
}

QTimer* makeTimer(QObject* owner, const char* name)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(50);
    t->setSingleShot(true);
    return t;
}

} // namespace

QString ReportLineToCsv(const QString& line)
{
    if (line.isEmpty())
        return {};
    // Only a leading bar is dropped; a closing one still yields a last empty cell. "|12|34|"
    // becomes "12|34|" and splits into "12", "34" and "".
    const QString body = line.startsWith(u'|') ? line.mid(1) : line;
    return CsvJoin(body.split(u'|'), St().ListSep);
}

// Both the choice flag and the file are needed: clearing reportCsv elsewhere halts the copying
// although the file is still held.
bool StatCsvOpen() { return RepChoices().reportCsv && state().file; }
bool StatCsvTotals() { return state().totals; }
void SetStatCsvTotals(bool on) { state().totals = on; }

void CreateStatCsv(const QString& path)
{
    // The earlier file is closed first, and this also clears reportCsv. If the new file cannot be
    // opened, the function returns with no file and the flag off, which is how StatCsvOpen() shows
    // the failure.
    CloseStatCsv();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    state().file = std::move(file);
    state().writeFailed = false;
    RepChoices().reportCsv = true;
}

bool CloseStatCsv()
{
    const bool open = state().file != nullptr;
    state().file.reset();
    RepChoices().reportCsv = false;
    return open;
}

QString StatCsvPath() { return state().file ? state().file->fileName() : QString(); }

void WriteStatCsvText(const QString& text)
{
    if (!StatCsvOpen())
        return;
    // The line end is added by hand because the file is opened without QIODevice::Text. The byte
    // count is taken after conversion, so a short write is noticed as well as a failed one.
    const QByteArray bytes = ToCp1251(text) + "\r\n";
    if (state().file->write(bytes) != bytes.size())
        state().writeFailed = true;
}

void CopyLineToStatCsv(const QString& reportLine) { WriteStatCsvText(ReportLineToCsv(reportLine)); }

bool StatCsvWhole()
{
    // QFile buffers its output, so a full disk may show up only at the flush. With no file open
    // the result still tells of the last one.
    StatCsvState& s = state();
    if (s.file && !s.file->flush())
        s.writeFailed = true;
    return !s.writeFailed;
}

QString StatCsvKindLetter()
{
    switch (RepChoices().statArchive) {
    case StatArchive::Day: return QStringLiteral("d");
    case StatArchive::Hour: return QStringLiteral("h");
    case StatArchive::Oper: return QStringLiteral("o");
    case StatArchive::Meas: return QStringLiteral("i");
    default: return {};
    }
}

QString StatCsvProposedName()
{
    const QString day = TodayYYMMDD();
    // A group export has no single corrector, so it takes the fixed "g_" prefix in place of the
    // identifier. An archive without a letter, such as Alarm, just leaves that place empty.
    if (RepChoices().object == RepObject::Group)
        return QStringLiteral("g_") + StatCsvKindLetter() + day;
    return KeepFileNameChars(RepChoices().corIdent) + u'_' + StatCsvKindLetter() + day;
}

bool OpenStatCsv(QWidget* parent, bool totals)
{
    const QString folder = ProgramPath(QStringLiteral("Stat_CSV/"));
    QDir().mkpath(folder);
    const QString chosen = AskSaveFileName(parent, folder + StatCsvProposedName(),
                                           QStringLiteral("Файл в формате (*.csv) (*.csv)"));
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    // Whatever follows the last dot is replaced: "a.b.txt" becomes "a.b.csv" and "report" becomes
    // "report.csv". The overwrite question must therefore ask about target, because the file
    // dialog only knew the name as typed.
    const QString base = info.fileName().contains(u'.') ? info.fileName().left(info.fileName().lastIndexOf(u'.'))
                                                        : info.fileName();
    const QString target = info.dir().filePath(base + QStringLiteral(".csv"));
    if (QFileInfo::exists(target)
        && MsgBox(QStringLiteral("Файл \"") + target + u'"'
                      + Ui({"вже існує перезаписати?", "уже существует, перезаписать?", "already exists, overwrite?"}),
                  QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    // The totals option is set before the file is created, so it is in place by the time the first
    // report line can be copied.
    SetStatCsvTotals(totals);
    CreateStatCsv(target);
    if (!StatCsvOpen())
        ErrorBox(Ui({"Не вдалося створити файл: ", "Не удалось создать файл: ", "Cannot create the file: "})
                 + QDir::toNativeSeparators(target));
    return StatCsvOpen();
}

TfCSV::TfCSV(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fCSV"));
    auto* lay = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto* inner = new QVBoxLayout(frame);
    auto* title = new QLabel(Ui({"Зберегти звіт у форматі \"*.csv\"", "Сохранить отчет в формате \"*.csv\"",
                                 "Save the report as \"*.csv\""}),
                             frame);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    CheckBox_Result = new QCheckBox(Ui({"Рядок підсумків", "Строка итогов", "Totals line"}), frame);
    CheckBox_Result->setObjectName(QStringLiteral("CheckBox_Result"));
    CheckBox_Result->setChecked(true);
    BitBtn_Yes = new QPushButton(Ui({"Зберегти", "Сохранить", "Save"}), frame);
    BitBtn_Yes->setObjectName(QStringLiteral("BitBtn_Yes"));
    BitBtn_No = new QPushButton(Ui({"Відміна", "Отмена", "Cancel"}), frame);
    BitBtn_No->setObjectName(QStringLiteral("BitBtn_No"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_Yes);
    buttons->addWidget(BitBtn_No);
    inner->addWidget(title);
    inner->addWidget(CheckBox_Result);
    inner->addLayout(buttons);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(frame);

    Timer_Start = makeTimer(this, "Timer_Start");
    Timer_Stop = makeTimer(this, "Timer_Stop");
    connect(BitBtn_Yes, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn_No, &QPushButton::clicked, this, &QDialog::reject);
    // The report starts from a timer, after the click handler has returned. Timer_Stop is started
    // only once StartReportPrint() is back, so the file is not closed before that.
    connect(Timer_Start, &QTimer::timeout, this, [this] {
        StartReportPrint(1, parentWidget());
        Timer_Stop->start();
    });
    connect(Timer_Stop, &QTimer::timeout, this, [this] {
        // The path and the write state are read first, because StatCsvPath() is empty after the
        // close. If the file has already been closed elsewhere, CloseStatCsv() returns false and
        // the dialog ends without a message.
        const QString path = StatCsvPath();
        const bool whole = StatCsvWhole();
        if (CloseStatCsv()) {
            if (whole)
                MsgBox(QStringLiteral("Файл \"") + QDir::toNativeSeparators(path) + u'"'
                           + Ui({" ЗАПИСАНИЙ", " ЗАПИСАН", " RECORDED"}),
                       QString(), MsgIcon::Information);
            else
                ErrorBox(Ui({"Помилка запису файлу: ", "Ошибка записи файла: ", "File write error: "})
                         + QDir::toNativeSeparators(path));
        }
        accept();
    });
}

void TfCSV::keyPressEvent(QKeyEvent* e)
{
    // Enter on the totals box acts as Save; elsewhere the key goes to QDialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && CheckBox_Result->hasFocus()) {
        save();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfCSV::save()
{
    // Disabling the button keeps a second click from starting another export while the file dialog
    // or the report runs.
    BitBtn_Yes->setEnabled(false);
    if (OpenStatCsv(this, CheckBox_Result->isChecked()))
        Timer_Start->start();
    else
        reject();
}

void ShowCSV(QWidget* owner)
{
    TfCSV window(owner);
    RunModal(window);
    // This covers leaving the dialog before Timer_Stop has fired, when the file would otherwise
    // stay open and go on receiving lines of later reports.
    CloseStatCsv();
}
