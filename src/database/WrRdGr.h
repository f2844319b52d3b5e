#pragma once
// The group pack window: saves every corrector of a group as one pack file
// each into Mail_BD/<group>/, or opens the ticked pack files of a chosen
// folder one after another, each through the pack window, and logs the run.
// F10 or Space ends a run after the member in work.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QFileSystemModel;
class QWidget;

inline constexpr char DirRdGrRel[] = "Work/Dir_RdGr.000";

// The folder of a group's pack files under Mail_BD/: one level, whatever
// the group is called ("/", "\", control characters and a leading "."
// become "_").  Ends with "/".
QString GroupMailFolder(const QString& groupName);

class TfWrRd_Gr : public QDialog {
    Q_OBJECT
public:
    // job 1 save the selected group, 2 open pack files.
    explicit TfWrRd_Gr(int job, QWidget* parent = nullptr);
    ~TfWrRd_Gr() override;

    QToolBar* ToolBar_WrRdGr;
    QToolButton *tbRd_GR, *tbExit;
    QTextEdit* winStep;
    QWidget* pDirRdGr;
    QLabel* stDirRd_Gr;
    QTreeView* ShellTreeView_DirRdGr;
    QListWidget* chRD_GR;
    QTimer *tInit_WrRdGr, *tStepWrGr, *tStepRdGr;

    QString GroupMailDir;
    int GroupRow = 0;

    void tInit_WrRdGrTimer();
    void tStepWrGrTimer();
    void tStepRdGrTimer();
    void tbRd_GRClick();
    // Shows the folder and lists its pack files, every one ticked.
    void ShowReadFolder(const QString& folder);
    QString ReadFolder() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void log(const QString& line, const QColor& colour);
    int nextTicked(int after) const;
    int m_job;
    QStringList m_members;
    QString m_folder;
    QFileSystemModel* m_dirs;
};

void ShowWrRd_Gr(int job);
