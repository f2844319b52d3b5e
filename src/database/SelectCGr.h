#pragma once
// Whether one corrector or a whole group is saved to, or opened from, pack
// files: the polling window's "Save *.ybd" and "Open *.ybd" commands.

#include <QDialog>

class QPushButton;

class TfSelect_C_Gr : public QDialog {
    Q_OBJECT
public:
    // job 1 save, 2 open.
    explicit TfSelect_C_Gr(int job, QWidget* parent = nullptr);

    QPushButton *bWrRd_C, *bWrRd_Gr;
    void bWrRd_CClick();
    void bWrRd_GrClick();

private:
    int m_job;
};

void ShowSelect_C_Gr(int job);
