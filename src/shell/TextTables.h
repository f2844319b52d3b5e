#pragma once
// The shared text tables: captions and messages used by more than one window,
// each a run of triples (Ukrainian, Russian, English) read with Tx() of
// shell/Language.h, and the Modbus exception texts.

#include "shell/Language.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

extern const std::array<const char*, 18> MainMenuTexts;
extern const std::array<const char*, 75> DeviceKindTexts;
extern const std::array<const char*, 27> AboutTexts;
extern const std::array<const char*, 3> WaitTexts;
extern const std::array<const char*, 9> DbWaitTexts;
extern const std::array<const char*, 9> ReportWaitTexts;
extern const std::array<const char*, 24> AddrEditorTexts;
extern const std::array<const char*, 15> AddrChooserTexts;
extern const std::array<const char*, 36> ModemDlgTexts;
extern const std::array<const char*, 93> SettingsTexts;
extern const std::array<const char*, 102> MonitorTexts;
extern const std::array<const char*, 54> YesNoTexts;
extern const std::array<const char*, 135> ReportTexts;
extern const std::array<const char*, 78> CorrAuxTexts;

// Rows (first entry of the triple) that callers name.
namespace MainMenuRow {
enum : int { Corrector = 0, Settings = 3, Help = 6, Exit = 9, About = 12, Manual = 15 };
}
namespace DeviceKindRow {
enum : int {
    Tixa = 0, Dgf = 3, SornTsg = 6, SornTmDt = 9, SornTmC = 12, DgfW = 15, SornTsd = 18,
    PollDgf = 21, NumberDgf = 24, Client = 27, Address = 30,
    Poll = 33, Number = 36, Grp = 39, TmD = 42, Water = 45, Sensor = 48,
    Manufacturer = 51, PolledDgf = 54, SearchDgf = 57,
    SornTm = 60, CorrectorTitle = 63, SornTmkb = 66, SornTmS = 69, SornTmas = 72,
};
}
namespace AboutRow {
enum : int {
    Caption = 0, ProductLine = 3, Version = 6, Systems = 9, PostalAddress = 12,
    TelFax = 15, EMail = 18, Web = 21, Button = 24,
};
}
namespace WaitRow { enum : int { Wait = 0 }; }
namespace DbWaitRow { enum : int { Wait = 0, StopHint = 3, StopQuestion = 6 }; }
namespace ReportWaitRow { enum : int { Wait = 0, StopHint = 3, NoArchiveData = 6 }; }
namespace AddrEditorRow { enum : int { Caption = 0 }; }
namespace AddrChooserRow { enum : int { Caption = 0, Exit = 3, ListCaption = 6, FirstItem = 9, WrongAddress = 12 }; }
namespace ModemDlgRow { enum : int { Connect = 0, Stop = 3, Exit = 6, ComPortError = 33 }; }
namespace YesNoRow {
enum : int {
    Yes = 0, Cancel = 3,
    // page set-up window
    PageSetupCaption = 6, PagePanel = 9, FontBox = 12, FontName = 15, FontSize = 18, FontChange = 21,
    AddFont = 24, TopMargin = 27, LeftIndent = 30, BottomMargin = 33, TotalsPanel = 36,
    TotalsFromArchives = 39, TotalsFromHourly = 42, LanguagePanel = 45, Ukrainian = 48, Russian = 51,
};
}
namespace ReportRow {
enum : int {
    Caption = 0, Print = 3, PrintSettings = 6, ReportSettings = 9, ViewWithSettings = 12, View = 15,
    Help = 18, AlarmCodes = 21, About = 24, Enlarge = 27, Reduce = 30, Exit = 33,
    Month = 36, Day = 39, Period = 42, ProgParams = 45,
    General = 48, Data = 51, Interventions = 54, Alarms = 57,
    Parameters = 60, AlarmCodeBox = 63, Energy = 66, ShortAlarms = 69, ItogVmVstd = 72, PrVstd = 75,
    EndLabel = 78, Gcal = 81, KWh = 84, MJ = 87,
    NoCorrector = 90, NoGroup = 93, EnergyQuestion = 96,
    FilePrefix = 99, FileExists = 102, FileRecorded = 105, CannotCreate = 108,
    ReportFileNotOpen = 111, ReportWriteError = 114, PrintError = 117,
    DateFormatError = 120, BeginAfterEnd = 123, TimeFormatError = 126,
    HourRowsExceeded = 129,
};
}
// Rows 0..69 are the printer-port transfer unit's windows.
namespace CorrAuxRow {
enum : int {
    LptReadCaption = 0,
    ChannelFails = 3,
    StopHint = 6,
    StopAsk = 9,
    FlashCaption = 12,
    FlashWarn1 = 15,
    FlashWarn2 = 18,
    Start = 21,
    Stop = 24,
    Cancel = 27,
    WriteFails = 30,
    WriteTimeout = 33,
    WriteError = 36,
    ExchangeError = 39,
    TestOk = 42,
    TestTime = 45,
    ExeFile = 72,
    LptError = 75,
};
}

// Row of the edition's device name in DeviceKindTexts; −1 for the editions
// without one (0, 1, 2, 7).
int EditionDeviceRow(int edition);

// Modbus exception codes and their texts at the same positions; the texts
// exist in one language and are shown as they are in every language.
extern const std::array<std::uint8_t, 28> ModbusErrorCodes;
extern const std::array<const char*, 28> ModbusErrorTexts;

// Position 1..28 of an exception code in ModbusErrorCodes, 0 when absent.
int ModbusErrorPosition(int code);
// The text of an exception code; empty for a code without one.
QString ModbusErrorText(int code);

// Every shared triple table with its name, for checks and look-ups by name.
struct SharedTextTable {
    const char* name;
    TextTable rows;
};
std::span<const SharedTextTable> SharedTextTables();
