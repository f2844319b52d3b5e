#pragma once
// The module edition's main window TfTIXA ("TIXA"): one tool bar from which
// the user dials or drops a modem connection, edits the telephone book, opens
// the module's windows, the link settings, the manual and the about box.  Its
// end ends the program.

#include <QDialog>

class QTimer;
class QToolBar;
class QToolButton;

class TfTIXA : public QDialog {
    Q_OBJECT
public:
    explicit TfTIXA(QWidget* parent = nullptr);
    ~TfTIXA() override;

    QToolBar* TB_Tixa;
    QToolButton *TB_CallUp, *TB_ClosePhone, *TB_EditPhone, *tbModem, *tbCSD_GPRS, *TB_Flou, *TB_InitRS, *TB_Help,
        *TB_PO, *TB_Exit;
    QTimer *tInit, *tStartFlouT, *tStartCSD_GPRS;
    int LastKey = 0;

    void tInitTimer();
    void SetTixaHints();

    void TB_CallUpClick();
    void TB_ClosePhoneClick();
    void TB_EditPhoneClick();
    void tbModemClick();
    void tbCSD_GPRSClick();
    void TB_FlouClick();
    void TB_InitRSClick();
    void TB_HelpClick();
    void TB_POClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    // Runs the version check of `kind`; the window it leads to opens from
    // its follow-up timer.  A window not part of the program is reported first.
    void checkThenOpen(int kind, const QString& window);
};

// Shows the module window modally; when it ends the main window closes and
// the program ends with it.
void ShowTIXA();
