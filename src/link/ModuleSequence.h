#pragma once
// The request sequences of the communication module: each opens the line,
// sends the module's commands one after the other and waits for each answer
// by looking at the answer flags at every tick of its step timer.  The
// polling window TfSetQNS runs one of them and only shows it.

#include <QString>
#include <cstdint>
#include <functional>

namespace QnsKind {
enum : std::uint8_t {
    Telemetry = 0, Flags = 1, Restart = 2, TaskVersion = 3, ModemStop = 4, SimNumber = 5,
    TelemetryToServer = 6, ModemControlStart = 7, ModemLogStop = 8, FlowVersion = 9, CsdGprsVersion = 10,
};
}
inline constexpr int QnsKindCount = 11;

// Step numbers of the two failure exits.
namespace QnsStep {
enum : std::uint8_t { FailA = 30, FailB = 40 };
}

class ModuleSequence {
public:
    explicit ModuleSequence(std::uint8_t kind) : m_kind(kind) {}

    std::uint8_t kind() const { return m_kind; }
    // The step timer's name and interval of the kind.
    const char* timerName() const;
    int intervalMs() const;
    // Row of SetQnsTexts that names the kind.
    int captionRow() const;
    // The kind ends with its window hidden and left open for the window it leads to.
    bool endsHidden() const;

    // The start: the answers go to the module, step 0.
    void start();
    // One step; false ends the sequence.
    bool tick();
    // The follow-up of a kind that ends hidden.
    void startFollowUp() const;

private:
    bool RunTelemetryRequest();
    bool RunFlagsRequest();
    bool RunModuleRestart();
    bool RunTaskVersionCheck();
    bool RunModemStop();
    bool RunSimNumberRequest();
    bool RunTelemetryToServer();
    bool RunModemControlStart();
    bool RunModemLogStop();
    bool RunFlowComputerVersionCheck();
    bool RunCsdGprsVersionCheck();

    // Steps 0 to 3 of every kind but 8; kind 4 shares steps 0 and 1.  True
    // when the step was one of them; `result` is then the step's answer.
    bool openingStep(bool& result);
    bool linkStep(bool& result);
    bool failA();
    bool failB();
    // Step 4 of the identification kinds: waits, then the gate.
    template <typename Gate>
    bool identStep(Gate gate);
    // The same with the common gate: the identification or message k 9 and fail A.
    template <typename Then>
    bool identified(Then then);
    // The answer of the request in flight: fail B when the repeats ran out,
    // step `next` when it came.
    bool awaitAnswer(std::uint8_t next);
    // The kinds that end hidden: the opening, the identification, their gate.
    bool versionCheck(const std::function<bool()>& gate, const QString& versionError);

    std::uint8_t m_kind;
};

// Interprets ModIdentText: the family, version and model, and the gates.
bool IdentifyModule();
// Family and version from characters 6-7 and 9-10 of the text.
bool ParseIdentVersion(std::uint8_t code, const QString& text);
// The flag answer has the layout of 46 fields.
bool IsNewFlagLayout();
// The version gate of the flow-computer settings.
bool FlowComputerVersionOk();
