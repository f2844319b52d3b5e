#pragma once
// The look of the small progress windows of the telemechanics devices and
// the controller: a bold banner, the progress bar, the stop hint below it
// and the close button at the top right.

#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

struct StepWindowParts {
    QVBoxLayout* column;   // banner, bar and hint, top to bottom
    QLabel* banner;
    QProgressBar* bar;     // 0..100
    QLabel* hint;
    QToolButton* close;
};
StepWindowParts BuildStepWindow(QDialog* dlg, const char* bannerName, const char* barName, const char* hintName);
