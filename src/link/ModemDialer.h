#pragma once
// The manual modem dialog without its widgets: the phone list, the
// initialisation and the dial, the modem's answers and the connect-time
// count.  The window TModC shows it and forwards its menu commands.

#include "shell/ProgramState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

inline constexpr char PhoneBookFile[] = "Work/FlInPh.000";

// The phone-book line last chosen for a call.
inline QString& DialBookLine() { return St().ModemInitStr; }

// The telephone number of a phone-book line: the part before "//" with every
// blank removed (the whole line without "//").
QString PhoneNumberOf(const QString& bookLine);
// The dialable lines of the phone book; a missing book is created.
QStringList LoadPhoneBook();

// "M мин. SS сек.", below a minute "SS сек.", in the interface language.
QString ConnectTimeText(int seconds);

class ModemDialer : public QObject {
    Q_OBJECT
public:
    explicit ModemDialer(QObject* parent = nullptr);
    ~ModemDialer() override;
    // The dialog that is open, if any.
    static ModemDialer* current();

    // Opening (the window's Timer1): answers routed here, phone list loaded.
    void open();
    // Closing: the answers are no longer routed here.
    void close();
    QStringList phoneLines() const { return m_lines; }
    void setChosenLine(const QString& line);
    QString chosenLine() const { return m_chosen; }

    QString answer() const { return m_answer; }
    bool connectShown() const { return m_connectShown; }
    int connectSeconds() const { return m_seconds; }
    QString connectText() const { return ConnectTimeText(m_seconds); }

    void connectCall();      // "СОЕДИНЕНИЕ"
    void startModem();       // Timer_StarMod: initialisation command
    void dial();             // the corrector window's Timer_InitModem while open
    void stepConnect();      // tStepConn
    void stopCall();         // "СТОП"
    void exitDialog();       // "ВЫХОД"
    void stopConnectTimer();
    // The answer in RxBuf (receive dispatcher).
    void onAnswer();

    QTimer Timer_StarMod;    // 150 ms, once
    QTimer tStepConn;        // 1000 ms

signals:
    void changed();          // answer, connect time or its visibility
    void closeRequested();

private:
    void setAnswer(const QString& text);

    QStringList m_lines;
    QString m_chosen;
    QString m_answer;
    bool m_connectShown = false;
    int m_seconds = 0;
};

// The receive dispatcher's handler while the dialog is open.
void OnManualModemAnswer();
