/*
 * Drives the transfer unit over the serial port: reads its zones into four chip files and a state
 * file, shows the unit's state, and runs its self-test or erase. SendQvuCommand sends a frame and
 * starts the reply timer; CheckQvuAnswer and then InterpretQvuAnswer take the answer in and set a
 * flag per command. The jobs are step machines that poll those flags, reading in a loop inside
 * readCommand, the others on jobTimer ticks. Repeats and final failures are handled in
 * replyTimeout. m_job tells which job is running, and Idle ends it.
 */
#include "classic/Qvu16Unit.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/CorrView.h"
#include "classic/LptBus.h"
#include "classic/Qvu16Files.h"
#include "classic/Qvu16Texts.h"
#include "common/PortPresence.h"
#include "common/Wait.h"
#include "common/Win1251.h"
#include "link/ClassicExchange.h"
#include "link/LinkHooks.h"
#include "link/SerialPort.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kReplyMs = 600;
// Counts the first sending too: with 600 ms per try, a silent unit is given up after 5 × 600 =
// 3000 ms.
constexpr int kSends = 5;
constexpr int kTestTickMs = 1000;
constexpr int kEraseTickMs = 500;
constexpr int kStateTickMs = 50;
// Compared with the whole first byte of the zone table, not bit by bit.
constexpr std::uint8_t kAfterErase = 0xA0;

QString t(Qvu16Row r) { return QvuText(r); }

QString hex(int v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper(); }
} // namespace

Qvu16Unit::Qvu16Unit(QObject* parent) : QObject(parent)
{
    // One shot per sending: SendQvuCommand starts it again for each try, and an accepted answer
    // stops it.
    replyTimer.setSingleShot(true);
    replyTimer.setInterval(kReplyMs);
    connect(&replyTimer, &QTimer::timeout, this, &Qvu16Unit::replyTimeout);
    jobTimer.setSingleShot(true);
    // One shot as well, so a job goes on only if jobTick starts the timer again before it returns.
    connect(&jobTimer, &QTimer::timeout, this, &Qvu16Unit::jobTick);
    resetZoneBoxes();
}

Qvu16Unit::~Qvu16Unit() = default;

void Qvu16Unit::notify()
{
    if (changed)
        changed();
}

// Resets the displayed boxes only; zoneTable keeps the states last read.
void Qvu16Unit::resetZoneBoxes()
{
    for (QvuZoneBox& z : zones)
        z = QvuZoneBox{t(Qvu16Row::NoZone), QString(), false};
    notify();
}

// Speed and name are set while the port is closed, then it is opened. With showError false the
// caller reports the failure itself, as preamble does with its own text.
bool OpenQvu16Port(bool showError)
{
    const QString name = LinkCfg().ComboBox_RS_USB;
    if (!TestComPort(name)) {
        if (showError)
            ErrorBox(t(Qvu16Row::PortOpenError) + name);
        return false;
    }
    if (PortIsOpen())
        PortClose();
    PortSetSpeed(QStringLiteral("115200"));
    // This is the interval of the shared timer behind ReplyTimer(), not of the unit's own
    // replyTimer member, which waits 600 ms.
    ReplyTimer().setInterval(1500);
    PortSetName(name);
    if (!PortOpen()) {
        if (showError)
            ErrorBox(t(Qvu16Row::PortOpenError) + name);
        return false;
    }
    PortSetDtr(true);
    return true;
}

// A new command builds the frame, the expected answer length and the count of tries. A repeat
// (isNew false) ignores number and command, sends the stored frame again and leaves the count as
// it is, so repeats cannot go on endlessly.
void Qvu16Unit::SendQvuCommand(QvuCmd number, const QByteArray& command, bool isNew)
{
    ProgramState& st = St();
    diagnosis.clear();
    // The flags and the receive buffer are cleared before sending, so a polling step cannot take
    // an earlier answer for the new one.
    m_answered.fill(false);
    st.RxBuf.clear();
    if (isNew) {
        m_cmd = number;
        m_frame = QvuFrame(command);
        st.ReplyLen = std::uint16_t(QvuReplyLength(command));
        st.ReplyWait = kSends;
    }
    if (st.ExchAbort)
        return;
    // With the port gone it is closed and the abort flag set; the reply timer is not started, and
    // the loop in readCommand ends because the port is no longer open.
    if (!TestComPort(PortGetName())) {
        PortClose();
        st.ExchAbort = true;
        return;
    }
    if (!PortSend(m_frame)) {
        ErrorBox(t(Qvu16Row::ComError));
        return;
    }
    CallHook(LinkHook().LogTxFrame, m_frame);
    replyTimer.start();
}

// A rejected answer leaves the reply timer running, so an incomplete one can still grow or else is
// repeated on time-out. An accepted one loses its head byte and its check byte: a block answer of
// 266 bytes leaves 264 in RxData.
bool Qvu16Unit::CheckQvuAnswer()
{
    ProgramState& st = St();
    if (ClassifyQvuAnswer(st.RxBuf, st.ReplyLen) != QvuAnswerKind::Accepted)
        return false;
    replyTimer.stop();
    st.RxData = st.RxBuf.mid(1, st.RxBuf.size() - 2);
    return true;
}

// Works on RxData, so it has to follow a successful CheckQvuAnswer, and goes by m_cmd, the command
// last sent as new.
void Qvu16Unit::InterpretQvuAnswer()
{
    ProgramState& st = St();
    switch (m_cmd) {
    case QvuCmd::Ident:
        version = FromCp1251(st.RxData).trimmed();
        eightZones = st.RxData.contains("u208");
        break;
    case QvuCmd::ZoneTable: {
        // Cleared first, so zones beyond the end of a short table read as 0.
        zoneTable.fill(0);
        for (int i = 0; i < st.RxData.size() && i < kQvu16Zones; ++i)
            zoneTable[std::size_t(i)] = std::uint8_t(st.RxData.at(i));
        for (int line = 0; line < 2; ++line) {
            QString text;
            for (int i = 8 * line; i < 8 * line + 8; ++i)
                text += QStringLiteral("№") + hex(i, 1) + u'-' + hex(zoneTable[std::size_t(i)], 2)
                        + QStringLiteral(" | ");
            debugLines[line] = text;
        }
        break;
    }
    case QvuCmd::Block: {
        const int z = m_zone - 1;
        // The block's own sum is checked only during a zone read, and not for zones the unit
        // itself reports as incomplete.
        if (m_zoneRead && (zoneTable[std::size_t(z)] & 7) != ZoneIncomplete && !QvuBlockSumOk(st.RxData)) {
            // The count is shared with the time-outs. From 5 it goes to 4, 3 and 2 with a repeat
            // each time; at 1, after the fourth bad block, the zone is marked with the sum error
            // and reading goes on. The early return leaves the Block flag unset, so the step
            // machine keeps waiting.
            if (--st.ReplyWait > 1) {
                SendQvuCommand(QvuCmd::Block, QByteArray(), false);
                return;
            }
            // Only the low three bits hold the zone state; the upper five are kept.
            zoneTable[std::size_t(z)] = std::uint8_t((zoneTable[std::size_t(z)] & ~7) | ZoneBlockSum);
        }
        // A block's 256 data bytes go to the four chip files in 64-byte parts. 512 blocks thus
        // give 512 × 64 = 32768 bytes per zone in each file. A block with a bad sum is written
        // too, which keeps the later blocks and zones at their offsets.
        for (int k = 0; k < 4; ++k)
            if (m_chips[std::size_t(k)])
                m_chips[std::size_t(k)]->write(st.RxData.mid(k * 64, 64));
        break;
    }
    default:
        break;
    }
    // Set last, when the results are in place, because the step machines go on as soon as they see
    // it.
    m_answered[std::size_t(m_cmd)] = true;
    notify();
}

// Common start of all jobs: refuses while another one runs, then reopens the port whatever its
// previous state.
bool Qvu16Unit::preamble()
{
    const LinkSettings& cfg = LinkCfg();
    if (m_job != Job::Idle)
        return false;
    if (!TestComPort(cfg.ComboBox_RS_USB) || cfg.CheckBox_ErUSB) {
        ErrorBox(t(Qvu16Row::ErrPortInit));
        return false;
    }
    if (PortIsOpen())
        PortClose();
    if (!OpenQvu16Port(false)) {
        ErrorBox(t(Qvu16Row::ErrPortInit));
        return false;
    }
    // An abort left over from a lost port would make SendQvuCommand return without sending.
    St().ExchAbort = false;
    // Opening has already raised DTR, so it is dropped for 5 ms and raised again to give the unit
    // a full pulse.
    PortSetDtr(false);
    DelayMs(5);
    PortSetDtr(true);
    return true;
}

// A box becomes selectable only for a normal zone with a serial number. While a read is under way
// fillZoneBoxes passes no serial, so even normal zones show just their state text until their
// image has been checked.
void Qvu16Unit::showZoneState(int z, int state, const QString& serial, const QString& name)
{
    QvuZoneBox& box = zones[std::size_t(z)];
    if (state == ZoneNormal && !serial.isEmpty()) {
        box = {QStringLiteral("N ") + serial, name, true};
        return;
    }
    box = {t(Qvu16Row::NoZone), QvuZoneStateText(state), false};
}

void Qvu16Unit::fillZoneBoxes()
{
    const bool afterTest = zoneTable[0] & 0x0C;
    for (int z = 0; z < kQvu16Zones; ++z) {
        if (afterTest)
            zones[std::size_t(z)] = {t(Qvu16Row::NoZone), t(Qvu16Row::StAfterTest), false};
        else
            showZoneState(z, zoneTable[std::size_t(z)] & 7);
    }
}

// Returns true only if work with the zones may go on; otherwise the job is ended and the user
// told. The order matters: 0x04 alone is an unfinished test, while 0x0C has 0x08 as well and
// counts as after test. 0xA0 has a low half of 0, so it passes the bit tests and reaches the
// comparison below.
bool Qvu16Unit::CheckQvuUnitState(std::uint8_t s)
{
    auto refuse = [this](Qvu16Row text, MsgIcon icon) {
        m_job = Job::Idle;
        MsgBox(t(text), QString(), icon);
        return false;
    };
    if (s == 0)
        return refuse(Qvu16Row::UnitUndefined, MsgIcon::Error);
    if ((s & 0x0F) == 2)
        return refuse(Qvu16Row::UnitUnknown, MsgIcon::Error);
    if ((s & 0x04) && !(s & 0x08))
        return refuse(Qvu16Row::TestUnfinished, MsgIcon::Error);
    if (s & 0x08)
        return refuse(Qvu16Row::AfterTest, MsgIcon::Warning);
    if (s == kAfterErase) {
        // After an erase started here, this state is the expected result: it is reported as
        // success, yet false is returned because there are no zones to go on with. The flag is
        // used up, so a later query gives the warning instead.
        if (m_eraseFlag) {
            m_eraseFlag = false;
            finishJob(t(Qvu16Row::EraseOk), true);
            return false;
        }
        return refuse(Qvu16Row::AfterErase, MsgIcon::Warning);
    }
    return true;
}

// Without the start zone only the first 64-byte record is written. The file then stays below the
// 256 bytes that ReadQvuStateFile demands, so a read that breaks off leaves nothing that could be
// loaded as complete.
bool Qvu16Unit::writeHeader(bool withStartZone)
{
    m_state = std::make_unique<QFile>(ProgramPath(QString::fromLatin1(QvuStateFile)));
    QDir().mkpath(QFileInfo(*m_state).absolutePath());
    if (!m_state->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray head = QvuStateFileHeader(eightZones, startZone);
    if (!withStartZone)
        head = head.left(kQvu16Record);
    return m_state->write(head) == head.size();
}

// Runs the whole read before returning. Old results are truncated before the first command goes
// out, so a failed read does not leave earlier data behind.
void Qvu16Unit::readCommand()
{
    if (!preamble())
        return;
    if (startZone > lastZone) {
        ErrorBox(t(Qvu16Row::ErrZoneRange));
        return;
    }
    m_stop = false;
    m_answered.fill(false);
    resetZoneBoxes();
    bool ok = writeHeader(false);
    m_state.reset();
    for (int k = 0; k < 4 && ok; ++k) {
        m_chips[std::size_t(k)] = std::make_unique<QFile>(ProgramPath(QvuChipFile(k)));
        ok = m_chips[std::size_t(k)]->open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (!ok) {
        for (auto& c : m_chips)
            c.reset();
        ErrorBox(t(Qvu16Row::ErrCreateFiles));
        return;
    }
    // Remembers which zone lies at offset 0 of the chip files, since startZone can change
    // afterwards.
    m_filesStartZone = startZone;
    m_subStep = 0;
    m_zoneRead = true;
    m_job = Job::Read;
    SendQvuCommand(QvuCmd::Ident, QvuIdentCommand(), true);
    while (ReadQvuZonesStep() && PortIsOpen())
        DelayMs(1);
    // Reached on every way out of the loop, so no file stays open after a stop, a time-out or a
    // lost port.
    for (auto& c : m_chips)
        c.reset();
    m_chip3In.reset();
    m_state.reset();
    if (m_job == Job::Read)
        m_job = Job::Idle;
    notify();
}

void Qvu16Unit::sendBlock() { SendQvuCommand(QvuCmd::Block, QvuBlockCommand(m_zone - 1, m_block), true); }

// Closing the chip files here also flushes them, which step 4 needs before it opens the chip-3
// file for reading.
void Qvu16Unit::endZoneRead()
{
    m_zoneRead = false;
    m_job = Job::Idle;
    for (auto& c : m_chips)
        c.reset();
}

// One step of the read; true asks to be called again, false ends it. Steps 0 to 3 talk to the
// unit, and steps 4 and 5 work on the files alone, with m_job already Idle.
bool Qvu16Unit::ReadQvuZonesStep()
{
    // Tested before m_job, because stopCommand also sets Idle and the next check would then end
    // the read without a message.
    if (m_stop) {
        progressShown = false;
        notify();
        MsgBox(t(Qvu16Row::ReadStopped), QString(), MsgIcon::Warning);
        return false;
    }
    if (m_job != Job::Read && m_subStep < 4)
        return false;   // ended by a time-out
    switch (m_subStep) {
    case 0:
        if (!answered(QvuCmd::Ident))
            return true;
        if (eightZones)
            lastZone = qMin(lastZone, 8);
        SendQvuCommand(QvuCmd::ZoneTable, QvuZoneTableCommand(eightZones), true);
        m_subStep = 1;
        return true;
    case 1: {
        if (!answered(QvuCmd::ZoneTable))
            return true;
        if (!CheckQvuUnitState(zoneTable[0])) {
            bannerShown = true;
            progressShown = false;
            endZoneRead();
            notify();
            return false;
        }
        zonesShown16 = !eightZones;
        fillZoneBoxes();
        int readable = 0;
        for (int z = startZone; z <= lastZone; ++z) {
            const int s = zoneTable[std::size_t(z - 1)] & 7;
            readable += (s == ZoneIncomplete || s == ZoneNormal) ? 1 : 0;
        }
        // Two readable zones in the range, for example, give 1024 blocks.
        progressMax = 512 * readable;
        progress = 0;
        m_zone = startZone;
        m_block = startBlock;
        const int s = zoneTable[std::size_t(m_zone - 1)] & 7;
        // Only the first zone is judged here; a later one without data ends the read in step 3.
        if (s == ZoneNoData || s == ZoneIncomplete) {
            progressShown = false;
            endZoneRead();
            notify();
            ErrorBox(t(Qvu16Row::NoData));
            return false;
        }
        progressShown = true;
        notify();
        sendBlock();
        m_subStep = 2;
        return true;
    }
    case 2:
        if (answered(QvuCmd::Block))
            m_subStep = 3;
        return true;
    case 3:
        ++m_block;
        ++progress;
        m_lastRead = m_zone;
        // endBlock is exclusive and holds for each zone, while startBlock holds only for the
        // first, as later ones begin at 0. With 500 and 512 the first zone gives 12 blocks, 500 to
        // 511.
        if (m_block < endBlock) {
            sendBlock();
            m_subStep = 2;
            notify();
            return true;
        }
        ++m_zone;
        // The range is tested first: after zone 16 the index would be 16, past the end of the
        // table.
        if (m_zone > lastZone || (zoneTable[std::size_t(m_zone - 1)] & 7) == ZoneNoData) {
            endZoneRead();
            m_subStep = 4;
            notify();
            return true;
        }
        m_block = 0;
        sendBlock();
        m_subStep = 2;
        return true;
    case 4:
        // Only whole zones can be checked as images, so a partial read ends here and the state
        // file keeps its short header.
        if (startBlock != 0 || endBlock != 512)
            return false;
        m_zone = startZone;
        m_chip3In = std::make_unique<QFile>(ProgramPath(QvuChipFile(3)));
        if (!m_chip3In->open(QIODevice::ReadOnly)) {
            ErrorBox(t(Qvu16Row::ErrOpenFile));
            return false;
        }
        if (!writeHeader(true)) {
            ErrorBox(t(Qvu16Row::ErrCreateFiles));
            return false;
        }
        m_subStep = 5;
        return true;
    case 5: {
        if (m_zone > m_lastRead) {
            progress = 0;
            progressShown = false;
            m_chip3In.reset();
            m_state.reset();
            notify();
            return false;
        }
        const int z = m_zone - 1;
        int state = zoneTable[std::size_t(z)] & 7;
        QString serial, name;
        if (state == ZoneNormal) {
            ClearModelFlags();
            CorrWin().setVisible(QStringLiteral("Edit_ImpRot"), false);
            // Images lie in the file from the start zone on: with start zone 3, zone 5 begins two
            // images in.
            m_chip3In->seek(qint64(m_zone - startZone) * kQvuChipBytes);
            const QByteArray image = m_chip3In->read(kQvuChipBytes);
            // A zone the unit calls normal still has to pass the check of its image; the result
            // replaces the low three bits and decides whether serial and name are taken.
            state = CheckQvuZoneImage(image);
            zoneTable[std::size_t(z)] = std::uint8_t((zoneTable[std::size_t(z)] & ~7) | state);
            if (state == ZoneNormal) {
                serial = QString::number(QvuImageSerial(image)).rightJustified(6, u'0');
                name = QvuImageName(image);
            }
        }
        showZoneState(z, state, serial, name);
        // Zones in any state get their records, because loading derives the zone number from a
        // record's position.
        m_state->write(QvuStateFileZone({state, serial, name}));
        ++m_zone;
        notify();
        return true;
    }
    default:
        return false;
    }
}

// Changes nothing if the file cannot be used. startZone becomes the first selectable zone, or 1 if
// there is none, while m_filesStartZone keeps the file's own start.
bool Qvu16Unit::LoadQvuStateFile()
{
    QvuStateFileData data;
    if (!ReadQvuStateFile(ProgramPath(QString::fromLatin1(QvuStateFile)), data))
        return false;
    eightZones = data.eightZones;
    m_filesStartZone = data.startZone;
    int z = data.startZone - 1;
    for (const QvuZoneEntry& e : data.zones) {
        if (z >= kQvu16Zones)
            break;
        showZoneState(z, e.state, e.state == ZoneNormal ? e.serial.rightJustified(5, u'0') : QString(), e.name);
        ++z;
    }
    startZone = 1;
    for (int i = 0; i < kQvu16Zones; ++i)
        if (zones[std::size_t(i)].enabled) {
            startZone = i + 1;
            break;
        }
    zonesShown16 = !eightZones;
    bannerShown = false;
    notify();
    return true;
}

// Returns at once; jobTick does the rest every 50 ms.
void Qvu16Unit::stateCommand()
{
    if (!preamble())
        return;
    resetZoneBoxes();
    m_job = m_timerJob = Job::State;
    m_subStep = 0;
    SendQvuCommand(QvuCmd::Ident, QvuIdentCommand(), true);
    jobTimer.start(kStateTickMs);
}

// Needs the guard settings before it even asks, and touches the port only after the user has
// agreed.
void Qvu16Unit::testCommand(bool erase)
{
    const QvuUnitSettings guard = ReadQvuUnitSettings();
    if (!guard.present) {
        ErrorBox(t(Qvu16Row::NoGuard) + QString::fromLatin1(QvuUnitSettingsFile));
        return;
    }
    if (m_job != Job::Idle)
        return;
    if (MsgBox(t(erase ? Qvu16Row::AskErase : Qvu16Row::AskTest), QString(), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!preamble())
        return;
    m_eraseFlag = erase;
    m_stop = false;
    progress = 0;
    progressMax = 100;
    m_job = erase ? Job::Erase : Job::Test;
    m_timerJob = m_job;
    banner = t(erase ? Qvu16Row::BannerErase : Qvu16Row::BannerTest);
    m_subStep = 0;
    notify();
    SendQvuCommand(QvuCmd::Ident, QvuIdentCommand(), true);
    jobTimer.start(erase ? kEraseTickMs : kTestTickMs);
}

// The job is set to Idle and the timer stopped before the message appears, so no tick can carry
// the job on while it is open.
void Qvu16Unit::finishJob(const QString& message, bool good)
{
    progress = 0;
    m_job = Job::Idle;
    progressShown = false;
    jobTimer.stop();
    banner.clear();
    notify();
    MsgBox(message, QString(), good ? MsgIcon::Warning : MsgIcon::Error);
}

// m_timerJob tells what the timer was started for, m_job whether that still runs. If the awaited
// answer is not there yet, the step stays and the timer is simply started again.
void Qvu16Unit::jobTick()
{
    ProgramState& st = St();
    if (m_timerJob == Job::State) {
        if (m_job != Job::State)
            return;
        if (m_subStep == 0 && answered(QvuCmd::Ident)) {
            lastZone = eightZones ? 8 : 16;
            SendQvuCommand(QvuCmd::ZoneTable, QvuZoneTableCommand(eightZones), true);
            m_subStep = 1;
        } else if (m_subStep == 1 && answered(QvuCmd::ZoneTable)) {
            if (!CheckQvuUnitState(zoneTable[0])) {
                progressShown = false;
                bannerShown = true;
                notify();
                return;
            }
            zonesShown16 = !eightZones;
            fillZoneBoxes();
            m_job = Job::Idle;
            notify();
            return;
        }
        if (m_job == Job::State)
            jobTimer.start(kStateTickMs);
        return;
    }
    const bool erase = m_timerJob == Job::Erase;
    // Idle without a stop means that a time-out has already ended and reported the job.
    if (!m_stop && m_job == Job::Idle)
        return;
    if (m_stop) {
        finishJob(t(erase ? Qvu16Row::EraseStopped : Qvu16Row::TestStopped), false);
        return;
    }
    if (m_subStep == 0 && answered(QvuCmd::Ident)) {
        const QvuUnitSettings guard = ReadQvuUnitSettings();
        SendQvuCommand(erase ? QvuCmd::Erase : QvuCmd::SelfTest,
                       QvuGuardedCommand(erase ? QvuCmd::Erase : QvuCmd::SelfTest,
                                         erase ? guard.eraseGuard : guard.testGuard),
                       true);
        m_subStep = 1;
    } else if (m_subStep == 1 && (answered(QvuCmd::SelfTest) || answered(QvuCmd::Erase))) {
        progressShown = true;
        SendQvuCommand(QvuCmd::State, QvuStateCommand(), true);
        m_subStep = 2;
    } else if (m_subStep == 2 && answered(QvuCmd::State)) {
        const QByteArray s = st.RxData;
        progress = QvuByte(s, 2);
        const std::uint8_t faults = QvuByte(s, 1);
        const std::uint8_t jobs = QvuByte(s, 0);
        // Faults come before the running bits, since a job that failed may no longer be running
        // and would otherwise be reported as good.
        if (faults & 0x40) {
            finishJob(t(erase ? Qvu16Row::EraseLowPower : Qvu16Row::TestLowPower), false);
            return;
        }
        if (faults & 0x08) {
            finishJob(t(erase ? Qvu16Row::EraseBad : Qvu16Row::TestBad), false);
            return;
        }
        if (!erase && !(jobs & 0x08)) {
            finishJob(t(Qvu16Row::TestOk), true);
            return;
        }
        // The end of an erase is not yet its success: the job turns into a state query, and
        // CheckQvuUnitState reports success when the zone table starts with 0xA0.
        if (erase && !(jobs & 0x10)) {
            m_job = m_timerJob = Job::State;
            m_subStep = 0;
            SendQvuCommand(QvuCmd::Ident, QvuIdentCommand(), true);
            jobTimer.start(kStateTickMs);
            return;
        }
        SendQvuCommand(QvuCmd::State, QvuStateCommand(), true);
    }
    notify();
    jobTimer.start(erase ? kEraseTickMs : kTestTickMs);
}

// Only leaves the request; the message comes from the next ReadQvuZonesStep or jobTick.
void Qvu16Unit::stopCommand()
{
    m_stop = true;
    m_job = Job::Idle;
    if (TestComPort(LinkCfg().ComboBox_RS_USB) && !PortIsOpen()) {
        PortSetDtr(false);
        PortSetRts(false);
    }
}

// Repeats the stored frame until the tries are used up, then ends the job with its message and
// works out the diagnosis from the last bytes received.
void Qvu16Unit::replyTimeout()
{
    ProgramState& st = St();
    --st.ReplyWait;
    if (!st.RxBuf.isEmpty())
        CallHook(LinkHook().LogRxFrame, st.RxBuf);
    if (st.ReplyWait > 0) {
        SendQvuCommand(m_cmd, QByteArray(), false);
        return;
    }
    // Copied first, since the messages below come before the diagnosis and the shared buffer is
    // cleared by any new sending.
    const QByteArray rx = st.RxBuf;
    m_zoneRead = false;
    switch (m_job) {
    case Job::Read:
        m_job = Job::Idle;
        for (auto& c : m_chips)
            c.reset();
        progressShown = false;
        notify();
        ErrorBox(t(Qvu16Row::ReadBad));
        break;
    case Job::Erase: finishJob(t(Qvu16Row::EraseBad), false); break;
    case Job::Test: finishJob(t(Qvu16Row::TestBad), false); break;
    case Job::State:
        m_job = Job::Idle;
        jobTimer.stop();
        ErrorBox(t(Qvu16Row::StateBad));
        break;
    case Job::Idle: break;
    }
    diagnosis.clear();
    switch (ClassifyQvuAnswer(rx, st.ReplyLen)) {
    case QvuAnswerKind::Nothing: diagnosis << t(Qvu16Row::DiagNoAnswer); break;
    case QvuAnswerKind::Refusal:
        diagnosis << t(Qvu16Row::DiagSent) << QvuRefusalTexts(QvuByte(rx, 1));
        break;
    case QvuAnswerKind::WrongLength: diagnosis << t(Qvu16Row::DiagLength); break;
    case QvuAnswerKind::UnknownHead: diagnosis << t(Qvu16Row::DiagHead); break;
    case QvuAnswerKind::BadSum: diagnosis << t(Qvu16Row::DiagSum); break;
    case QvuAnswerKind::Accepted: break;
    }
    notify();
}

// Uses the start zone of the files, not startZone: if they begin at zone 2 and the first
// selectable zone is 4, offsets still count from 2.
bool Qvu16Unit::loadZone(int zone)
{
    return LoadQvuZone(zone, m_filesStartZone, [](const QString& question) {
        return MsgBox(question, QString(), MsgIcon::Error, MsgButtons::YesNo) == MsgResult::Yes;
    });
}
