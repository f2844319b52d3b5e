#pragma once
// The automatic write of the programmed parameters of a telemechanics unit or
// a household device of editions 4, 5 and 6: read the parameter page, enter
// the administrator password, write the prepared values one at a time by
// their dictionary codes, read the page again, reload the sensor dialog and
// show the written parameters.  Four step machines, one per kind of device;
// each does one step per tick() on its window's timer.  Every device
// dialogue is a modal window of its own; the machine only starts it and waits
// for TmReplyOk (or StepError) that the window leaves when it closes.

#include "telemech/TmSheet.h"
#include "telemech/TmTables.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// What the sensor dialog holds when the write starts: the values written and
// the captions the refusals name.
struct TmWriteValues {
    QString meContTm, cbWinterSum;             // contract hour "HH:mm", winter/summer switch
    bool chSetTM_IBM = false;                   // the device clock is set from the computer's
    QString meDataC, meHour;                    // else from these
    TmGrid SG_AnS{7, 7};                        // N, code, kind, action, min, max, channel
    TmGrid SG_AnS_TS{9, 9};                     // N, code, kind, action, min, max, pre-min, pre-max, channel
    QString cbCurArc;                           // operational-archive mode
    std::array<QString, 8> leCurSens;           // recording deltas of sensors 1..8
    QString leSetPass_Adm;
    QString leManu, leBran, leEIC;
    QString leKimpW, leQmaxW, leQminW, leMeterW, leQtrnW, leQtrsW, leNumMeterW, seDel, cbTypeOutM;
    QString TmAnalogString, TmDiscreteString;   // built by the dialog for editions 4, 5, 6
    QString wrStrAn_G;                          // the analog string with the current-loop ranges
    // Captions of the fields as the dialog shows them.
    QString leManuLabel, leBranLabel, leEICLabel, lContTm, lWinterSum, lCurArc;
    std::array<QString, 8> leCurSensLabel;
};

// The sensor dialog as the writers see it; it registers these when it opens.
struct TmWriterHooks {
    std::function<TmWriteValues()> values;
    std::function<void(bool shown)> showWinError;   // its error label lWinError
    std::function<void()> reloadDialog;             // its tInit: reload from the corrector window
};
TmWriterHooks& TmWriterHook();

// What a machine asks of its window.
class TmWriteView {
public:
    virtual ~TmWriteView() = default;
    // One-shot timers that open a modal dialogue: the page read and the
    // password 100 ms, one position of the household table 250 ms.
    enum class Shot { ReadParams, Password, WritePosition };
    virtual void startShot(Shot shot) = 0;
    // lWait in place of the progress bar while the module stops the modem.
    virtual void showWait(bool shown) = 0;
};

// The positions of the household write table (editions 4, 5, 6): code and
// the caption used in messages (empty where the dialog's caption is used).
struct TmWritePosition {
    int code;
    int source;   // TmWriteSource
};
namespace TmWriteSource {
enum : int {
    AnalogString, DiscreteString, Organisation, Address, Eic, ContractHour, WinterSummer, Clock,
    ThresholdMin, ThresholdMax, PulseFactor, Qmax, Qmin, Meter, Qtrn, Qtrs, MeterNumber, DividerOrOutput,
    ArchiveMode, Delta,
};
}
inline constexpr int TmWritePositionCount = 41;
// Position p (1..41) is element p − 1.
extern const std::array<TmWritePosition, TmWritePositionCount> TmWritePositions;

// Machine steps that are not counted in order.
namespace TmWriteStep {
enum : int { ModemStop = 50, ModemStopping = 51 };
}

class TmWriteMachine {
public:
    explicit TmWriteMachine(TmWriteView& view);
    virtual ~TmWriteMachine() = default;
    // One step; false ends the machine and the window closes.
    bool tick();

    // The shots of the window's one-shot timers.
    void readParams();
    void enterPassword();
    virtual void writePosition() {}

    const TmWriteValues& values() const { return m_in; }

protected:
    // The machine's step number in the program state, and its own steps.
    virtual std::uint8_t& stepNumber() = 0;
    virtual bool ownStep(int& step) = 0;
    // Link guards; false (after their message) ends the machine.
    bool linkCheck();
    // The reply of the dialogue started last has come (and is taken).
    bool ready();
    // StepError shows the dialog's error label; true when it is set.
    bool failed();
    // The first read ended without the page: port error or stop.
    bool readAbandoned() const;
    void requestWrite(int code, const QString& text);
    // Refusal of a value: its message, StepError.
    void refuse(const QString& message);
    // The clock text written: the computer's or the dialog's date and time,
    // put into the corrector window's clock fields that the encoder reads.
    QString clockText();
    // Modem stop through the module before the write.
    bool modemStopStep(int& step);
    // Steps 0 (modem stop or not), 1 (link check, page read), 2 (password
    // after the read) and 5 (read back) and the modem stop, which every
    // machine has; nothing for the machine's own steps.
    std::optional<bool> sharedStep(int& step);
    // The module stops the modem first when the link settings ask for it.
    virtual bool modemFirst() const { return true; }
    void finish();   // ShowWinRd_TM, then the dialog reloads

    TmWriteView& m_view;
    TmWriteValues m_in;
    bool m_moduleReturned = false;
};

// The G (six sensors) and TMAS (eight sensors) units of edition 8: rows 1..22
// (1..44) of the unit's parameter table.
class TmRowWriter : public TmWriteMachine {
public:
    TmRowWriter(TmWriteView& view, bool tmas);
    // The value text of row `row`; the ditto mark when it is not to be written.
    QString rowText(int row);

protected:
    std::uint8_t& stepNumber() override;
    bool ownStep(int& step) override;
    int lastRow() const { return m_tmas ? 44 : 22; }
    const TmParamRow& row(int r) const;
    QString rowName(int r) const;
    void writeRow(int r);
    // Past the last row: the analog string with changed current-loop ranges.
    bool writeLoopRanges();

    bool m_tmas;
    bool m_loopRangesSent = false;
};

// The household table writers: WriteTmPosition for position after
// position.
class TmPositionWriter : public TmWriteMachine {
public:
    using TmWriteMachine::TmWriteMachine;
    void writePosition() override;   // WriteTmPosition of TmWritePos
    // The value of a position as the dialog holds it.
    QString positionText(int pos);
    // One past the last position written.
    virtual int positionLimit() const = 0;

protected:
    std::uint8_t& stepNumber() override;
    bool ownStep(int& step) override;
};

// The four machines.
class TmGWriter : public TmRowWriter {   // edition 8, six sensors
public:
    explicit TmGWriter(TmWriteView& view) : TmRowWriter(view, false) {}
};
class TmTmasWriter : public TmRowWriter {   // edition 8, eight sensors
public:
    explicit TmTmasWriter(TmWriteView& view) : TmRowWriter(view, true) {}
};
class TmMeterWriter : public TmPositionWriter {   // edition 5: positions 1..34
public:
    using TmPositionWriter::TmPositionWriter;
    int positionLimit() const override;
};
class TmHouseWriter : public TmPositionWriter {   // editions 4, 6 and the others
public:
    using TmPositionWriter::TmPositionWriter;
    int positionLimit() const override;

protected:
    bool modemFirst() const override { return false; }
};

// Start (tInit of the write window): the error label hidden, the flags and
// steps cleared; the machine of the edition and variant in work.
std::unique_ptr<TmWriteMachine> StartTmWrite(TmWriteView& view);

// Texts of the writer in the interface language.
enum class TmWriteText {
    Caption, Hint, Wait, InputError, ValueError, PulseFactorError, DateTime, Divider, MeterOutput,
};
QString TmWriteTextOf(TmWriteText t);
