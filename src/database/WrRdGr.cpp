/*
 * Packs or unpacks a whole group, one member after another, and logs the progress in colour.
 * Saving finds the group's folder and members when the window opens and starts at once; opening
 * shows a folder tree with ticked pack files and waits for the button. Each direction has its own
 * step timer, and both work through Pack(): a tick waits for PackStepDone, fills in the names for
 * one member and opens the pack window. PackStopFlag ends a run between members, and done() gives
 * the shared state back.
 */
#include "database/WrRdGr.h"

#include "common/Clock.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "database/ChargBD.h"
#include "database/ChargBDLogic.h"
#include "database/DbHolder.h"
#include "database/DbJobWidgets.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/Groups.h"
#include "database/ListGrCor.h"
#include "database/TableKinds.h"
#include "database/WRfBD.h"
#include "link/ColoredLine.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

namespace T {
enum : int {
    CaptionSave, CaptionOpen, HintOpen, HintExit, SaveHeader, Folder, FolderError, FolderErrorEnd, Stopped,
    Saved, Start, NothingTicked, OpenHeader, Opened, Count
};
}
// The second word of the Russian save caption starts with a Latin "c", as the users know it.
const char* const kTexts[] = {
    "Група - зберегти *.ybd", "Группа - cохранить *.ybd", "Group - save *.ybd",
    "Група - відкрити *.ybd", "Группа - открыть *.ybd", "Group - open *.ybd",
    "Відкрити файли  *.ybd", "Открыть файлы  *.ybd", "Open files  *.ybd",
    "Закрити вікно \"...\"", "Закрыть окно \"...\"", "Close the window \"...\"",
    "ЗБЕРЕГТИ ДАНІ ГРУПИ ПРИЛАДІВ: ", "СОХРАНИТЬ ДАННЫЕ ГРУППЫ ПРИБОРОВ: ", "SAVE THE DATA OF THE DEVICE GROUP: ",
    "ДИРЕКТОРІЯ: ", "ДИРЕКТОРИЯ: ", "FOLDER: ",
    "ПОМИЛКА!!! При створенні директорії: ", "ОШИБКА!!! При создании директории: ",
    "ERROR!!! While making the folder: ",
    " - сталася помилка", " - произошла ошибка", " - an error occurred",
    "АВАРІЙНА ЗУПИНКА!!!", "АВАРИЙНЫЙ ОСТАНОВ!!!", "EMERGENCY STOP!!!",
    "ДАНІ ПРИЛАДІВ ГРУПИ ЗБЕРЕЖЕНО!!!", "ДАННЫЕ ПРИБОРОВ ГРУППЫ СОХРАНЕНЫ!!!", "THE GROUP'S DEVICE DATA ARE SAVED!!!",
    "* старт: ", "* старт: ", "* start: ",
    "ПОМИЛКА!!! немає даних", "ОШИБКА!!! нет данных", "ERROR!!! no data",
    "ВІДКРИТИ ДАНІ ГРУПИ ПРИЛАДІВ З:", "ОТКРЫТЬ ДАННЫЕ ГРУППЫ ПРИБОРОВ ИЗ:", "OPEN THE DEVICE GROUP DATA FROM:",
    "ДАНІ ПРИЛАДІВ ГРУПИ ВІДКРИТО!!!", "ДАННЫЕ ПРИБОРОВ ГРУППЫ ОТКРЫТЫ!!!", "THE GROUP'S DEVICE DATA ARE OPENED!!!",
};
// Checks the count, 14 rows of three strings, but not the order: a row moved in one list must move
// in the other.
static_assert(std::size(kTexts) == T::Count * 3);
QString tx(int row) { return Tx(kTexts, row * 3); }

QString q(const QString& s) { return u'"' + s + u'"'; }
QString logTime() { return NowTime().toString(QStringLiteral("HH:mm:ss")); }

QString selectedGroupName()
{
    const TfChargBD* w = ChargBDWindow();
    const QListWidget* list = w ? w->CheckListBox_ChGroup : nullptr;
    const int row = list ? list->currentRow() : -1;
    return row >= 0 ? GroupNameAt(list->item(row)->text()) : QString();
}

}   // namespace

// Makes the group name a single folder name below Mail_BD/: separators and control characters
// become underscores, as does a leading dot. So "a/b" gives "a_b", ".." gives "_." and an empty
// name gives "_". The result ends with a slash, which tStepWrGrTimer() relies on when it appends
// the file name.
QString GroupMailFolder(const QString& groupName)
{
    QString name = groupName;
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    if (name.startsWith(u'.'))
        name[0] = u'_';
    if (name.isEmpty())
        name = QStringLiteral("_");
    return ProgramPath(QLatin1String(MailFolderRel)) + name + u'/';
}

TfWrRd_Gr::TfWrRd_Gr(int job, QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_job(job)
{
    setObjectName(QStringLiteral("fWrRd_Gr"));
    setWindowTitle(tx(job == 1 ? T::CaptionSave : T::CaptionOpen));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    root->addWidget(title);
    ToolBar_WrRdGr = Named(new QToolBar(this), "ToolBar_WrRdGr");
    tbRd_GR = AddTextToolButton(ToolBar_WrRdGr, "tbRd_GR", tx(T::HintOpen), tx(T::HintOpen));
    tbExit = AddTextToolButton(ToolBar_WrRdGr, "tbExit", QStringLiteral("X"), tx(T::HintExit));
    root->addWidget(ToolBar_WrRdGr);

    auto* body = new QHBoxLayout;
    winStep = Named(new QTextEdit(this), "winStep");
    winStep->setReadOnly(true);
    winStep->installEventFilter(this);
    body->addWidget(winStep, 3);
    pDirRdGr = Named(new QWidget(this), "pDirRdGr");
    auto* panel = new QVBoxLayout(pDirRdGr);
    panel->setContentsMargins(0, 0, 0, 0);
    stDirRd_Gr = Named(new QLabel(pDirRdGr), "stDirRd_Gr");
    stDirRd_Gr->setWordWrap(true);
    panel->addWidget(stDirRd_Gr);
    ShellTreeView_DirRdGr = Named(new QTreeView(pDirRdGr), "ShellTreeView_DirRdGr");
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Linux has no desktop root: the tree starts at the home folder.
    const QString home = QDir::homePath();
    ShellTreeView_DirRdGr->setModel(m_dirs);
    ShellTreeView_DirRdGr->setRootIndex(m_dirs->setRootPath(home));
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        ShellTreeView_DirRdGr->hideColumn(c);
    ShellTreeView_DirRdGr->header()->hide();
    panel->addWidget(ShellTreeView_DirRdGr, 2);
    chRD_GR = Named(new QListWidget(pDirRdGr), "chRD_GR");
    panel->addWidget(chRD_GR, 1);
    body->addWidget(pDirRdGr, 2);
    root->addLayout(body, 1);
    pDirRdGr->hide();
    resize(750, 560);

    tInit_WrRdGr = NamedTimer(this, "tInit_WrRdGr", 50, true);
    tStepWrGr = NamedTimer(this, "tStepWrGr", 50);
    tStepRdGr = NamedTimer(this, "tStepRdGr", 50);
    connect(tInit_WrRdGr, &QTimer::timeout, this, &TfWrRd_Gr::tInit_WrRdGrTimer);
    connect(tStepWrGr, &QTimer::timeout, this, &TfWrRd_Gr::tStepWrGrTimer);
    connect(tStepRdGr, &QTimer::timeout, this, &TfWrRd_Gr::tStepRdGrTimer);
    connect(tbRd_GR, &QToolButton::clicked, this, &TfWrRd_Gr::tbRd_GRClick);
    connect(tbExit, &QToolButton::clicked, this, &QDialog::accept);
    connect(ShellTreeView_DirRdGr, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { ShowReadFolder(m_dirs->filePath(i)); });

    // A stop left over from an earlier run would end this one at its first step.
    Pack().PackStopFlag = false;
    if (job == 1)
        tbRd_GR->hide();
    else
        pDirRdGr->show();
    tInit_WrRdGr->start();
}

// The lambda in groupLog holds this window's pointer, so it must not outlive the window, even if
// done() never ran.
TfWrRd_Gr::~TfWrRd_Gr() { Pack().groupLog = nullptr; }

void TfWrRd_Gr::log(const QString& line, const QColor& colour) { AppendColoredLine(winStep, line, colour); }

void TfWrRd_Gr::tInit_WrRdGrTimer()
{
    // From here on PackJob writes its results to this log in place of message boxes, and unpacking
    // overwrites a known corrector without asking.
    St().GroupFileWinOpen = true;
    PackState& p = Pack();
    p.PackStepDone = false;
    p.groupLog = [this](const QString& line, const QColor& colour) { log(line, colour); };
    if (m_job == 1) {
        const QString group = selectedGroupName();
        Grp().CurGroupName = GroupFileByName(group).left(20);
        log(tx(T::SaveHeader) + q(group), PackLogMaroon);
        GroupMailDir = GroupMailFolder(group);
        log(tx(T::Folder) + q(GroupMailDir), PackLogMaroon);
        TfListGrCor& members = MakeListGrCor();
        members.LoadGroupCorrectors();
        m_members = members.MemberIds();
        // mkdir() makes one level only, so the parent is made first; its own result is not needed,
        // as a missing parent makes mkdir() fail.
        QDir().mkpath(ProgramPath(QLatin1String(MailFolderRel)));
        if (!QFileInfo(GroupMailDir).isDir() && !QDir().mkdir(GroupMailDir)) {
            ErrorBox(tx(T::FolderError) + q(GroupMailDir) + tx(T::FolderErrorEnd));
            return;
        }
        // The flag is set by hand, as no pack window has closed yet; the first tick passes on it
        // and raises GroupRow from 0 to 1, the first member.
        GroupRow = 0;
        p.PackStepDone = true;
        tStepWrGr->start();
        return;
    }
    const auto lines = ReadTextLines(ProgramPath(QLatin1String(DirRdGrRel)));
    const QString last = lines && !lines->isEmpty() ? lines->last().trimmed() : QString();
    // The folder of the last completed run is offered if it still exists, else the home folder.
    ShowReadFolder(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
}

QString TfWrRd_Gr::ReadFolder() const { return m_folder; }

// Also runs on a click in the tree. The list is rebuilt with its files ticked, so earlier choices
// in it are lost. A folder the model cannot find just leaves the tree selection as it was.
void TfWrRd_Gr::ShowReadFolder(const QString& folder)
{
    m_folder = folder;
    stDirRd_Gr->setText(folder);
    const QModelIndex at = m_dirs->index(folder);
    if (at.isValid()) {
        ShellTreeView_DirRdGr->setCurrentIndex(at);
        ShellTreeView_DirRdGr->scrollTo(at);
    }
    chRD_GR->clear();
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ybd")}, QDir::Files | QDir::Hidden,
                                                      QDir::Unsorted)) {
        auto* item = new QListWidgetItem(name, chRD_GR);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// Waits until the previous pack window has closed, then starts one member. GroupRow is 1-based
// here: with two members it becomes 1, 2 and then 3, which is past the end and logs the finish.
void TfWrRd_Gr::tStepWrGrTimer()
{
    PackState& p = Pack();
    if (!p.PackStepDone)
        return;
    p.PackStepDone = false;
    tStepWrGr->stop();
    ++GroupRow;
    // Tested before the end of the list, so a stop during the last member is reported as a stop
    // and not as success.
    if (p.PackStopFlag) {
        log(tx(T::Stopped), PackLogRed);
        return;
    }
    if (GroupRow > m_members.size()) {
        log(tx(T::Saved), PackLogMaroon);
        return;
    }
    p.PackCorrectorId = m_members[GroupRow - 1];
    p.GroupRow = GroupRow;
    if (IsCorrectorInDb(p.PackCorrectorId))
        log(logTime() + u'*' + QString::number(GroupRow) + tx(T::Start) +
                q(PadRight(u' ', ReadTableField(Kind::Zept, 4), 12) + QStringLiteral(" N") +
                  PadRight(u' ', ReadTableField(Kind::Zept, 3), 9) + u' ' +
                  PadRight(u' ', ReadTableField(Kind::Zept, 9).left(32), 32)),
            PackLogBlue);
    p.YbdFileName = GroupMailDir + p.PackCorrectorId + QStringLiteral(".ybd");
    ShowWR_fBD(PackJobKind::Pack);
    // A pack window that never showed leaves nothing to wait for.
    if (isVisible())
        tStepWrGr->start();
}

// With rows 0 and 2 ticked, -1 gives 0, 0 gives 2 and 2 gives -1, the end of the run.
int TfWrRd_Gr::nextTicked(int after) const
{
    for (int i = after + 1; i < chRD_GR->count(); ++i)
        if (chRD_GR->item(i)->checkState() == Qt::Checked)
            return i;
    return -1;
}

void TfWrRd_Gr::tbRd_GRClick()
{
    PackState& p = Pack();
    p.PackStopFlag = false;
    p.PackStepDone = true;
    GroupRow = nextTicked(-1);
    if (GroupRow < 0) {
        ErrorBox(tx(T::NothingTicked));
        return;
    }
    log(tx(T::OpenHeader), PackLogMaroon);
    log(m_folder, PackLogMaroon);
    pDirRdGr->hide();
    tStepRdGr->start();
}

// Unlike in saving, GroupRow is the 0-based list row, and the following one is looked up after the
// pack window is launched. The log shows row plus one, so with rows 0 and 2 ticked the numbers are
// 1 and 3.
void TfWrRd_Gr::tStepRdGrTimer()
{
    PackState& p = Pack();
    if (!p.PackStepDone)
        return;
    tStepRdGr->stop();
    p.PackStepDone = false;
    if (p.PackStopFlag) {
        log(tx(T::Stopped), PackLogRed);
        return;
    }
    const QString entry = chRD_GR->item(GroupRow)->text();
    p.YbdReadName = m_folder + (m_folder.endsWith(u'/') || m_folder.endsWith(u'\\') ? QString() : QStringLiteral("/")) + entry;
    p.GroupRow = GroupRow + 1;
    log(logTime() + u'*' + QString::number(GroupRow + 1) + tx(T::Start) + q(entry), PackLogBlue);
    St().DataSourceKind = 6;
    ShowWR_fBD(PackJobKind::Unpack);
    GroupRow = nextTicked(GroupRow);
    if (GroupRow < 0) {
        // Stored once no ticked file is left, so a run stopped earlier leaves the remembered
        // folder as it was.
        WriteTextLines(ProgramPath(QLatin1String(DirRdGrRel)), {stDirRd_Gr->text()});
        log(tx(T::Opened), PackLogMaroon);
        return;
    }
    // Once the window is gone, done() has stopped the timers, and they must stay so.
    if (isVisible())
        tStepRdGr->start();
}

// F10 and Space raise the flag and keep the window; the next step tick sees it. Escape raises it
// too but goes on to QDialog, which closes the window.
void TfWrRd_Gr::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        Pack().PackStopFlag = true;
        return;
    }
    if (e->key() == Qt::Key_Escape)
        Pack().PackStopFlag = true;
    QDialog::keyPressEvent(e);
}

bool TfWrRd_Gr::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == winStep && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F10 || key == Qt::Key_Space) {
            Pack().PackStopFlag = true;
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// The exit button and Escape both end here. The timers stop first, so that no further member
// starts once the shared flags are reset.
void TfWrRd_Gr::done(int r)
{
    for (QTimer* t : {tInit_WrRdGr, tStepWrGr, tStepRdGr})
        t->stop();
    St().GroupFileWinOpen = false;
    Pack().groupLog = nullptr;
    CloseDataTables();
    QDialog::done(r);
}

void ShowWrRd_Gr(int job)
{
    St().GroupFileMode = std::uint8_t(job);
    TfWrRd_Gr dlg(job, ChargBDWindow());
    RunModal(dlg);
}
