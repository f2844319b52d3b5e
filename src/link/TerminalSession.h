#pragma once
// The modem terminal without its widgets: the per-language AT-command file,
// sending typed commands, text and hexadecimal bytes, and the two pages that
// show both directions.  The window TfTesMod shows it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

inline constexpr int kTerminalPageLimit = 300;   // lines a page holds before it is cleared
inline constexpr int kCommandWidth = 20;         // command column of the command file

struct TerminalCommand {
    QString command, note;
    bool operator==(const TerminalCommand&) const = default;
};

// "Work/uaFlATcom.000" (Ukrainian and any other), "Work/FlATcom.000"
// (Russian), "Work/enFlATcom.000" (English).
QString CommandFileRel(int language);
// Lines whose part before "//" holds more than blanks; the rest are comments.
QList<TerminalCommand> ParseCommandLines(const QStringList& lines);
// The command padded with blanks to 20 characters (never cut), "//", the note.
QString CommandFileLine(const TerminalCommand& c);
// The file of the interface language; a missing one is created empty.
QList<TerminalCommand> LoadTerminalCommands();
// Header line and one line per command, then the "saved" box.
bool SaveTerminalCommands(const QList<TerminalCommand>& commands);

// What a page shows of each entry.
struct TerminalView {
    bool hex = false;
    bool chars = true;
    bool time = false;
};
QStringList TransmitLines(const QByteArray& bytes, const TerminalView& view);
QStringList ReceiveLines(const QByteArray& bytes, const TerminalView& view);

// The corrector window's "ИНИЦИАЛИЗАЦИЯ": bytes routed to the terminal, the
// device reached through a modem, the port set up when it is there.
void PrepareModemTerminal();

class TerminalSession : public QObject {
    Q_OBJECT
public:
    explicit TerminalSession(QObject* parent = nullptr);   // becomes the one receiving
    ~TerminalSession() override;
    static TerminalSession* current();

    TerminalView transmitView, receiveView;
    const QStringList& writePage() const { return m_write; }
    const QStringList& readPage() const { return m_read; }
    void clearPages();

    // "+++" goes as it is; anything else gets CR when addCR.
    void send(const QByteArray& bytes, bool addCR);
    void sendAt(const QString& field);       // "AT" + the field, CR; nothing for an empty field
    void sendText(const QString& field);     // "СИМ"
    // "HEX": pairs of hexadecimal digits, blanks ignored; false, after a
    // message and with nothing sent, when a pair is not hexadecimal.
    bool sendHex(const QString& field);
    void sendTestBlock();                    // 550 x "S" and CR
    // A grid command, blanks removed; false when nothing was left to send.
    bool sendGridCommand(const QString& cell);
    void receive(const QByteArray& bytes);

    // "ИНИЦИАЛИЗАЦИЯ RS-232"
    void reinitPort();
    // "УСТАНОВКИ": the settings window, then 500 ms later the settings read
    // again and the port set up.
    void showSettings();
    void afterSettings();   // tResetRS
    // Closing: the port closed, bytes no longer routed here.
    void close();

    QTimer tResetRS;        // 500 ms, once

signals:
    void pagesChanged();

private:
    void add(QStringList& page, const QStringList& lines);

    QStringList m_write, m_read;
};

// The receive dispatcher's handler for the terminal.
void TerminalReceive(const QByteArray& bytes);
// Timer_ResetInipRS of the link settings: the port set up again once.
QTimer& ResetInipRSTimer();
