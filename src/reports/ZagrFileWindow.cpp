/*
 * Loads or saves a protocol file under a progress gauge, and browses the program's Excel folder.
 * TZagrFile passes through three timers, each started by the stage before it: one sets the label
 * and gauge, one runs the job, one closes the window. The job takes its direction and path from
 * the shared Corr() state, which must therefore be set before the window runs. TViewDir stays an
 * empty frame with a menu until ShowExcelFolder gives its list a model.
 */
#include "reports/ZagrFileWindow.h"

#include "classic/CorrectHooks.h"
#include "classic/CorrectState.h"
#include "database/EdCorBDRecord.h"
#include "platform/ModalRunner.h"
#include "reports/ProtocolFile.h"
#include "reports/ReportTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Single-shot, so a stage runs once per start and its handler needs no stop().
QTimer* makeTimer(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}
} // namespace

TZagrFile::TZagrFile(const QString& text, QWidget* parent) : QDialog(parent), m_text(text)
{
    setObjectName(QStringLiteral("ZagrFile"));
    setWindowTitle(Ui({"ЗАВАНТАЖЕННЯ ФАЙЛУ", "ЗАГРУЗКА ФАЙЛА", "FILE LOADING"}));
    auto* lay = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    auto* inner = new QVBoxLayout(panel);
    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A long file name wraps rather than being cut.
    Label1->setWordWrap(true);
    Gauge1 = new QProgressBar(panel);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    inner->addWidget(Label1);
    inner->addWidget(Gauge1);
    lay->addWidget(panel);
    setMinimumSize(480, 120);

    Timer_Init = makeTimer(this, "Timer_Init", 50);
    Timer_Start = makeTimer(this, "Timer_Start", 100);
    Timer_Close = makeTimer(this, "Timer_Close", 100);
    connect(Timer_Init, &QTimer::timeout, this, [this] {
        Label1->setText(m_text);
        Gauge1->setRange(0, 1);
        Gauge1->setValue(0);
        // Going back to the event loop before the job lets the window paint its text and the empty
        // gauge.
        Timer_Start->start();
    });
    connect(Timer_Start, &QTimer::timeout, this, [this] { runJob(); });
    connect(Timer_Close, &QTimer::timeout, this, [this] { finish(); });
    Timer_Init->start();
}

void TZagrFile::runJob()
{
    // The first callback announces the number of steps and rewinds the gauge, the second advances
    // it by one. A maximum of 0 becomes 1, since a range of 0 to 0 would show a busy indicator.
    const ProtocolProgress progress{
        [this](int maximum) {
            Gauge1->setRange(0, std::max(maximum, 1));
            Gauge1->setValue(0);
        },
        [this] {
            // Surplus steps are dropped: with a maximum of 3, a fourth call leaves the gauge at 3.
            if (Gauge1->value() < Gauge1->maximum())
                Gauge1->setValue(Gauge1->value() + 1);
        }};
    const QString path = Corr().PrtFilePath;
    // Any ReadSource other than 1 or 2 does no work, and the window simply closes.
    if (Corr().ReadSource == 1) {
        LoadProtocolFile(path, progress);
        m_loaded = true;
    } else if (Corr().ReadSource == 2) {
        DetectPageFileDevice();
        if (!SaveProtocolFile(path, progress))
            ErrorBox(QStringLiteral("ОШИБКА ЗАПИСИ ФАЙЛА ОТЧЕТА"));
    }
    // Reached after a failed save too, once the error box is dismissed, so the window does not
    // stay open.
    Timer_Close->start();
}

// The database write is started after a load, never after a save, and needs the database enabled,
// SynchOn off and the hook set.
void TZagrFile::finish()
{
    // The database write decides from the grids what there is to store.
    if (m_loaded && St().DBEnabled && !St().SynchOn && CorrHook().startDbWrite)
        CorrHook().startDbWrite(4);
    accept();
}

TViewDir::TViewDir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ViewDir"));
    setWindowTitle(Ui({"Огляд папок протоколів", "Обзор папок протоколов", "Protocol folders"}));
    auto* lay = new QVBoxLayout(this);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QAction* xls = MainMenu->addAction(Ui({"ФАЙЛИ \"*.xls\"", "ФАЙЛЫ \"*.xls\"", "FILES \"*.xls\""}));
    xls->setObjectName(QStringLiteral("xls1"));
    QAction* exit = MainMenu->addAction(Ui({"ВИХІД", "ВЫХОД", "EXIT"}));
    exit->setObjectName(QStringLiteral("N1"));
    lay->addWidget(MainMenu);
    ShellListView1 = new QListView(this);
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    ShellListView1->setViewMode(QListView::ListMode);
    ShellListView1->setVisible(false);
    lay->addWidget(ShellListView1);
    connect(xls, &QAction::triggered, this, [this] { ShowExcelFolder(); });
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    // m_model is still null before ShowExcelFolder, but the list then has no rows to activate. A
    // folder is entered in place; a file goes to the desktop's own program.
    connect(ShellListView1, &QListView::activated, this, [this](const QModelIndex& index) {
        if (m_model->isDir(index))
            ShellListView1->setRootIndex(index);
        else
            OpenWithDesktop(QUrl::fromLocalFile(m_model->filePath(index)));
    });
    resize(900, 600);
}

void TViewDir::ShowExcelFolder()
{
    const QString folder = ProgramPath(QStringLiteral("Excel"));
    // Creates the folder when it is missing, so that the model has an existing root to show.
    QDir().mkpath(folder);
    // The model is made on the first call and owned by the dialog; later calls only set the root
    // and the sorting again.
    if (!m_model) {
        m_model = new QFileSystemModel(this);
        m_model->setReadOnly(false);
        ShellListView1->setModel(m_model);
    }
    // The model covers the whole file system, so the view needs the index that setRootPath returns
    // to begin at this folder.
    ShellListView1->setRootIndex(m_model->setRootPath(folder));
    m_model->sort(0);
    ShellListView1->setVisible(true);
}

void ShowZagrFile(const QString& text, QWidget* owner)
{
    TZagrFile window(text, owner);
    RunModal(window);
}

void ShowViewDir(QWidget* owner)
{
    TViewDir window(owner);
    // The size of 900 by 600 from the constructor remains as the one to restore to.
    window.setWindowState(Qt::WindowMaximized);
    RunModal(window);
}
