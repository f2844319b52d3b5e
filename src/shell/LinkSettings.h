#pragma once
// The link settings: the values of the link-settings window's controls (and
// the read-all choices), which the whole program reads as its configuration,
// with the file that keeps them between runs and the port-limit file.

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr char LinkSettingsFile[] = "Work/FileInRS.000";
inline constexpr char PortLimitFile[] = "Work/Q_RS.000";
inline constexpr char CurrentReportFile[] = "Current/report.000";
inline constexpr char LinkSettingsTag[] = "Sorn-3.70";

// Printer-port choices in the order of their radio buttons
// (RadioButton7, RadioButton8, RadioButton9, RadioButton_adrLPT).
inline constexpr std::array<const char*, 4> LptWords = {"LPT1", "LPT2", "LPT3", "LPT?"};

// Members carry the names of the controls that show them.  Spin boxes keep
// their text, as the file stores it; SpinValue gives the number they stand for.
struct LinkSettings {
    QString ComboBox_nRS232 = QStringLiteral("COM1");   // classic port
    QString ComboBox_RS_USB = QStringLiteral("COM1");   // USB adapter of the transfer units
    int LptChoice = 0;                                  // index into LptWords
    QString ComboBox1 = QStringLiteral("19200");        // classic speed
    QString SpinEdit4 = QStringLiteral("6000");         // classic read time-out, ms (0..10000)
    QString SpinEdit1 = QStringLiteral("6");            // classic repeats (1..250)
    // Read-all choices: hourly, daily, monthly, alarm, changes, operational,
    // version, date, supply, current measurement, service archive, hour state, alarm state.
    std::array<bool, 13> ReadAllChoices = {true, true, true, true, true};
    int SpinEdit6 = 0;                                  // printer-port bit delay
    bool CheckBox_ModemYes = false;                     // classic link through a modem
    QString Edit_Break = QStringLiteral("30");          // seconds to hang up after a poll
    QString Edit_InitMod = QStringLiteral("ATE0");
    QString Edit_AdrLPT = QStringLiteral("0378");       // user printer-port address, hex
    bool CheckBox_EraseCOM = false;                     // classic RS-232 link off
    bool CheckBox_ErUSB = false;                        // USB adapter link off
    bool CheckBox_EraseLPT = false;                     // printer-port link off
    bool CheckBox_PermitBD = true;                      // database forbidden
    bool CheckBox_SynchBD = false;                      // database synchronisation
    QString StaticText_DirSynch;                        // synchronisation folder
    QString pRSV_nRS = QStringLiteral("COM1");          // newer devices
    QString pRSV_Speed = QStringLiteral("115200");
    QString pRSV_Tout = QStringLiteral("700");
    QString pRSV_Repeat = QStringLiteral("6");
    QString pQvuV_nRS = QStringLiteral("COM1");         // fast transfer unit
    bool chSornRS = false;                              // newer-device line off
    bool chSornQVU = false;                             // fast transfer-unit line off
    bool cbModem_MB = false;                            // newer devices through a modem
    bool chSpRS_On = false;                             // additional functions
    QString eTM_WaitWr = QStringLiteral("20");          // pause before a classic send, ms
    bool chInitPort = true;                             // reset the port after a failure
    QString eTM_WaitWrNewP = QStringLiteral("0");       // pause before a newer-device send, ms
    bool chStopMod = false;                             // modem off while polling a device
    QString cbNameRS_GPRS = QStringLiteral("COM1");     // CSD-GPRS link
    QString cbSpeedGPRS = QStringLiteral("115200");
    QString seToutRd = QStringLiteral("6000");
    QString seRepeatGPRS = QStringLiteral("6");

    // Controls that the file does not keep
    QString LabeledEdit1;                               // options password
    bool chB_Deb = false;                               // exchange monitor logging
    bool CheckBox_Modify = false;                       // change the synchronisation folder
};

LinkSettings& LinkCfg();

// The controls' values before any file is read.  The forbid-database box
// starts cleared in the dispatcher and viewer editions, ticked elsewhere.
LinkSettings DefaultLinkSettings(std::uint8_t edition);
void ResetLinkSettings();   // LinkCfg() := the defaults of St().Edition

// A spin box's number: its text as a whole number kept within min..max; the
// minimum when the text is no number.
int SpinValue(const QString& text, int min, int max);

// Takes the first character off `line`: true when it was "1"; an empty line gives false.
bool NextFlagChar(QString& line);

// The 36 lines of the settings file for the given values.
QStringList LinkSettingsLines(const LinkSettings& s);

// Fills LinkCfg() from the settings file.  False only when the file carried a
// foreign version tag: it has then been removed with the files that belong to
// it, and the caller ends the program (closing the main window writes fresh
// defaults).
bool LoadSettings();
// Writes the file from LinkCfg(); closes the link-settings window afterwards
// when asked, also when writing failed.
void SaveSettings(bool closeForm);

// MaxComPort from the port-limit file: 1..99, 50 by default.
void ReadMaxComPort();

// Applies the printer-port, serial and modem switches.
void SetupLptPort();
// Why the parallel port cannot be had (no port at the base, no permission,
// not a printer port, held by another driver), in the interface language.
QString LptMissingText();
