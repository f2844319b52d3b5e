#pragma once
// The printer-port transfer unit's memory test, TFlash ("Тест ОКЛ-4 "): a
// pattern is written into all four chips page by page and read back.

#include <QByteArray>
#include <QDialog>
#include <QTime>
#include <cstdint>
#include <memory>

class LptBus;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

// Page index of a chip address, as the test's messages give it.
constexpr int FlashPageIndex(int chip, int address) { return (chip * 0x8000 + address) / 64; }

// Fills the 64-byte page with 32 values of the counter, high byte first
// (address mode), counting it on.
QByteArray FillTestPattern(std::uint16_t& counter);

class TFlash : public QDialog {
    Q_OBJECT
public:
    explicit TFlash(QWidget* parent = nullptr);
    ~TFlash() override;

    QLabel* Warn1;
    QLabel* Warn2;
    QProgressBar* Gauge1;           // pages, 0..2048
    QLabel* ChannelFails;           // "Сбой канала"
    QLabel* WriteFails;             // "Сбой записи"
    QLabel* TestTime;               // elapsed mm:ss
    QSpinBox* WriteTimeout;         // "Тайм-аут по записи", 1..250 ms
    QPushButton* StartButton;       // "ПУСК" / "СТОП"
    QPushButton* CancelButton;      // "ОТМЕНА"
    QTimer* Timer1;                 // 1 s: the elapsed time

    bool running() const { return m_running; }
    void ToggleFlashTest();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void run();
    void VerifyTestPage();
    void writePage();
    void stop(const QString& message, bool error);
    void writeError();
    void showElapsed();

    std::unique_ptr<LptBus> m_bus;
    bool m_running = false;
    int m_retries = 0;
    int m_chip = 0;
    int m_address = 0;
    std::uint16_t m_pattern = 0;
    QByteArray m_writePage;
    int m_channelFails = 0;
    int m_writeFails = 0;
    QTime m_start;
};

void ShowFlash(QWidget* owner = nullptr);
