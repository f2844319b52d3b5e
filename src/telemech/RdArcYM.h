#pragma once
// "АРХИВЫ": the controller's archive window.  It loads the controller's
// archive file into the archive notebook when it opens, reads the chosen
// archives one after the other on "СТАРТ", and keeps its choices in
// YMC/ArcYMC.000.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct ArcYmcSettings;

class TfRdArcYM : public QDialog {
    Q_OBJECT
public:
    explicit TfRdArcYM(QWidget* parent = nullptr);
    ~TfRdArcYM() override;

    QCheckBox* cbArcCur;
    QCheckBox* chArcChg;
    QCheckBox* cbArcAlarm;
    QLabel* lCurStart;
    QLineEdit* eArcCur_Start;
    QLabel* lCurStop;
    QLineEdit* eArcCur_Stop;
    QLabel* lChgStart;
    QLineEdit* eArcChg_Start;
    QLabel* lChgStop;
    QLineEdit* eArcChg_Stop;
    QLabel* lAlStart;
    QLineEdit* eArcAl_Start;
    QLabel* lAlStop;
    QLineEdit* eArcAl_Stop;
    QPushButton* bStart;
    QPushButton* bExit;
    QTimer* tInit;
    QTimer* tRdArcYM;

    void tInitTimer();
    void tRdArcYMTimer();
    void bStartClick();
    void bExitClick();
    // Starts the next chosen archive from the current stage (0 operational,
    // 1 interventions, 3 alarm pages); true when one was started.
    bool RunArchiveStage();

    void done(int r) override;

private:
    void showSettings(const ArcYmcSettings& s);
    ArcYmcSettings settings() const;
    void FormClose();

    int m_stage = 0;
    std::uint32_t m_first[4] = {};
    std::uint32_t m_last[4] = {};
    bool m_settingsShown = false;
    bool m_closed = false;
};

// Opens the window modally over the controller window.
void ShowControllerArchives();
