#pragma once
// State of the newer device in work that the page files, the passport and the
// developer log share with the exchange window and the step machines.  The
// exchange flags of the line itself live in NcLine() (link folder).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct NewCorState {
    std::array<bool, 12> FeatureBits{};      // bits of the first configuration word
    std::array<bool, 10> DeviceKindFlags{};  // by edition code; read by the edition check
    std::uint8_t TmSubtype = 0;
    QByteArray ParPage;                      // the last page read from the page file; empty when it failed
    std::array<std::uint8_t, 32> ParCharList{};   // the setting bytes of page 1 (page bytes 16..47)
    bool PrbFileOpen = false;
    std::uint32_t PageCounter = 0;           // step of the replay that runs
    // The exchange window: its device list is built; its developer-log switch.
    bool NewCIdentified = false;
    bool chDebug = false;
    // The selective read's kind and area in work (request log lines).
    std::uint8_t SelKind = 0, SelArea = 0;
    // Walk of the full decode: area index, current and last page.
    int DecArea = 0, DecPage = 0, DecLastPage = 0;
    bool FileFromMenu = false;   // the page file was opened from the corrector window's menu
    bool OldFormatFile = false;
    QString SelectedFile;        // the exchange window's file list; empty: none selected
    // Newest-record time of each area, by area id, as page 4 gives it.
    std::array<std::uint32_t, 13> AreaStampSec{};
};

NewCorState& Nc();
