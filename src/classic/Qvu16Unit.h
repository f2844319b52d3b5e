#pragma once
// The serial transfer unit's dialogue (the logic of window TQVU_8_16): the
// zone table, the read of zones into the carrier files, the unit's self-test
// and erase, the reply time-out with its resends and diagnosis.  No widgets:
// the window shows what this holds and calls its commands.

#include "classic/Qvu16Proto.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

struct QvuZoneBox {
    QString caption;
    QString text;
    bool enabled = false;
};


// The adapter port at 115200 bit/s with DTR raised; a missing port or one
// that does not open is told (with showError) and answers false.
bool OpenQvu16Port(bool showError = true);

class Qvu16Unit : public QObject {
    Q_OBJECT
public:
    enum class Job { Idle, Read, Erase, Test, State };

    explicit Qvu16Unit(QObject* parent = nullptr);
    ~Qvu16Unit() override;

    // What the window shows.
    std::array<QvuZoneBox, kQvu16Zones> zones;
    bool eightZones = false;
    bool zonesShown16 = false;       // zones 9..16 visible
    QString version;                 // "Версия  ОКЛ"
    int progress = 0;
    int progressMax = 0;
    bool progressShown = false;
    QString banner;
    bool bannerShown = true;
    QStringList diagnosis;
    QStringList debugLines = {QString(), QString()};
    // The window's fields.
    int startZone = 1;
    int lastZone = 16;
    int startBlock = 0;
    int endBlock = 512;
    std::function<void()> changed;   // the window refreshes

    Job job() const { return m_job; }
    std::array<std::uint8_t, kQvu16Zones> zoneTable{};
    QTimer replyTimer;               // 600 ms
    QTimer jobTimer;                 // test 1000 ms, erase 500 ms, state 50 ms

    void SendQvuCommand(QvuCmd number, const QByteArray& command, bool isNew);
    bool CheckQvuAnswer();
    void InterpretQvuAnswer();
    bool ReadQvuZonesStep();
    bool LoadQvuStateFile();
    bool CheckQvuUnitState(std::uint8_t s);
    void resetZoneBoxes();

    // The commands of the window; each runs the common preamble.
    void readCommand();
    void stateCommand();
    void testCommand(bool erase);
    void stopCommand();
    void replyTimeout();
    // Loads a zone from the carrier files (a zone button); true when done.
    bool loadZone(int zone);

    int startZoneOfFiles() const { return m_filesStartZone; }

private:
    bool preamble();
    void sendBlock();
    void showZoneState(int z, int state, const QString& serial = QString(), const QString& name = QString());
    void fillZoneBoxes();
    void finishJob(const QString& message, bool good);
    void jobTick();
    void endZoneRead();
    bool writeHeader(bool withStartZone);
    void notify();
    bool answered(QvuCmd c) const { return m_answered[std::size_t(c)]; }

    Job m_job = Job::Idle;
    Job m_timerJob = Job::Idle;   // the job the job timer drives
    int m_subStep = 0;
    QvuCmd m_cmd = QvuCmd::Ident;
    QByteArray m_frame;
    std::array<bool, 10> m_answered{};
    bool m_zoneRead = false;
    bool m_stop = false;
    bool m_eraseFlag = false;
    int m_zone = 0;          // 1-based
    int m_block = 0;
    int m_lastRead = 0;      // last zone whose blocks were read
    int m_filesStartZone = 1;
    std::array<std::unique_ptr<QFile>, 4> m_chips;
    std::unique_ptr<QFile> m_chip3In;
    std::unique_ptr<QFile> m_state;
};
