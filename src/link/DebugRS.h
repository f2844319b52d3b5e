#pragma once
// The exchange monitor "ОТЛАДЧИК RS-232": every frame the program sends
// (transmit page) and receives (receive page), the classic exchange errors
// with their frames in red, and blocks of the printer-port transfer unit's
// memory.  It writes only while the debug box "отладчик" of the link
// settings is ticked.  Long-lived: made once, it takes the monitor hooks of
// the link layer (LinkHook().LogTxFrame, LogRxFrame, LogExchangeError).

#include "link/DebugRSLog.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QAction;

class TDebug_RS : public QDialog {
    Q_OBJECT
public:
    explicit TDebug_RS(QWidget* parent = nullptr);
    ~TDebug_RS() override;

    // The logging calls; each returns at once while "отладчик" is off.
    void LogTxFrame(const QByteArray& frame);
    void LogRxFrame(const QByteArray& frame);
    void LogExchangeError(int code, const QByteArray& reply);
    void LogLptBlock(int block, const QByteArray& bytes);
    // Lines that other units put on the receive page themselves.
    void AppendRxLines(const QStringList& lines, bool red = false);

    void SetCaptions();    // in the interface language
    void DumpLptMemory();  // "LPT/пуск"
    bool LptDumpRunning() const { return m_dumping; }

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;   // transmit: HEX, characters, time
    QCheckBox *CheckBox4, *CheckBox5, *CheckBox6;   // receive: HEX, characters, time
    QCheckBox* CheckBox9;                           // "Ф"
    QLineEdit* Edit3;                               // bytes per formatted line
    QCheckBox* CheckBox7;                           // "ИНВ"
    QLineEdit *Edit1, *Edit2;                       // first and last LPT block
    QPushButton *Button1, *Button2;                 // "LPT/пуск", "LPT/стоп"
    QPlainTextEdit *Memo1, *Memo2;                  // transmit and receive pages
    QAction *N_Clear, *N_Exit;                      // "СБРОС ЭКРАНОВ", "ВЫХОД"

private:
    MonitorFormat format() const;
    void append(QPlainTextEdit* page, const QStringList& lines, bool red);

    QMenuBar* m_menu = nullptr;
    QGroupBox* m_txGroup = nullptr;
    QGroupBox* m_rxGroup = nullptr;
    bool m_stop = false;
    bool m_dumping = false;
};

// The monitor of the run: the last one made (the program block makes it at
// start-up, which registers its hooks); none before that.
TDebug_RS* Debug_RS();
// Shows the monitor maximised and modally (corrector window "RS-232",
// transfer-unit "ОТЛАДЧИК", controller "ОТЛАДКА"); made first when there is none.
void ShowDebugRSModal();
