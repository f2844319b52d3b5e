#pragma once
// The flow-computer settings the module keeps on page 192 and writes with
// command 175, and the speeds of the module's two ports on page 5, written
// with command 193.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

inline constexpr int FlowPage = 192;
inline constexpr int PortPage = 5;
inline constexpr int FlowCodeWidth = 4, FlowPasswordWidth = 12;
// Sent for an empty identification code: the code the flow computers in use
// answer to out of the box.
inline constexpr char FlowDefaultCode[] = "01  ";
// The module's family of flow-computer variants opens its identification.
inline constexpr char FlowIdentTag[] = "TixU-52";

struct FlowSettings {
    int address = 1;
    QString code, password;
};
// Page bytes as the page-read payload holds them (page number first).
std::optional<FlowSettings> DecodeFlowPage(const QByteArray& payload);
// The 17-byte block of 175; nothing when the code or the password is longer
// than its field, so nothing behind them would shift.
std::optional<QByteArray> FlowSettingsBlock(const FlowSettings& s);

// Speed index 0..7 of the module's ports as their lists show it.
inline constexpr std::array<const char*, 8> ModPortSpeedTexts = {"NO",    "2400  ", "4800",  "9600",
                                                                 "19200", "38400",  "57600", "115200"};
struct PortSide {
    std::optional<int> speed;   // a value with its matching complement
    std::optional<bool> on;
};
struct PortPageValues {
    bool crcOk = false;
    PortSide corrector, external;
};
// Nothing when the payload does not hold the whole page.
std::optional<PortPageValues> DecodePortPage(const QByteArray& payload);
// The 6-byte block of 193: the four values and their CRC.
QByteArray PortSpeedBlock(int corrSpeed, bool corrOn, int extSpeed, bool extOn);
