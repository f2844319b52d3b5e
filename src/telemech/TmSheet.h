#pragma once
// The telemechanics sheet of the corrector window as plain data, and the
// sensor configuration of the telemechanics device in work.
//
// The sheet's string grids live here (row 0 and column 0 are the headers, as
// the window shows them); its single fields (the unit's texts, the clock, the
// recording deltas leCurSens1..8, the household meter panel, the volume
// fields) are fields of the corrector window's view CorrWin() under the names
// listed below, so the reports and the parameter writers read them where they
// read every other field of the window.  The window's telemechanics pages
// show both.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// A string grid: rowCount() × colCount() cells; a cell outside reads empty
// and is not written.
class TmGrid {
public:
    TmGrid() = default;
    TmGrid(int rows, int cols) { resize(rows, cols); }

    int rowCount() const { return int(m_cells.size()); }
    int colCount() const { return m_cols; }
    // Cells that stay inside keep their texts; new ones are empty.
    void resize(int rows, int cols);
    void setRowCount(int rows) { resize(rows, m_cols); }

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    // Every cell of rows 1.. and columns 1.. (the data part).
    void fillData(const QString& text);
    // Row 0 from column 0 on; column 0 of rows 1.. gets "1", "2" ...
    void setHeaders(const QStringList& titles);
    void numberRows();
    QStringList row(int row) const;

    bool visible = true;

private:
    std::vector<QStringList> m_cells;
    int m_cols = 0;
};

struct TmSheet {
    // Analog sensors: the six-sensor grid (N, code, kind, action, min, max,
    // channel) and the eight-sensor grid with pre-thresholds (N, code, kind,
    // action, min, max, pre-min, pre-max, channel); one of them is shown.
    TmGrid sgWin_An{9, 7};
    TmGrid sgWin_An_TS{9, 9};
    bool sgWin_An_TS_docked = false;   // fills the analog page; the other grid is undocked
    // Discrete sensors: N, code, kind, action, channel.
    TmGrid sgWin_Di{9, 5};
    // Calibration pairs and the eight-sensor variant's scale pairs: N, K, B.
    TmGrid sgCal{9, 3};
    TmGrid sgMassh_Koef{6, 3};
    // Measured values: per sensor (N, kind, value) and the unit's own
    // parameters (N, title, value).
    TmGrid sgMetSens_TM{9, 3};
    TmGrid sgParMetTM{8, 3};

    // Listeners are told after a decoder or a layout routine changed the grids.
    void changed() const;
    std::function<void()> listener;
};

// The one sheet of the corrector window.
TmSheet& TmWin();
// Grids back to their design shape and texts (tests; a fresh window).
void ResetTmSheet();

// Sensor configuration decoded from the parameter page.  Entries are indexed
// by sensor number from 1 (entry 0 unused), as the page and the grids count.
struct TmSensorConfig {
    static constexpr int Sensors = 16;
    std::array<std::uint8_t, Sensors + 1> TmSensorKinds{};    // analog kind 1..26, 0 none
    std::array<std::uint8_t, Sensors + 1> TmSensorActions{};  // alarm action 0..3
    std::array<QChar, Sensors + 1> TmSensorChannels{};        // edition 8
    std::array<std::uint8_t, Sensors + 1> TmSensorKinds2{};   // discrete kind 1..12, 0 none
    std::array<std::uint8_t, Sensors + 1> TmDiscreteActions{};
    std::array<QChar, Sensors + 1> TmDiscreteChannels{};
    std::uint8_t TmAnalogCount = 0, TmDiscreteCount = 0;

    std::array<QString, 9> TmDeltaTexts{};                 // sensors 1..8, at most 15 characters
    std::array<float, 15> TmMinLimits{}, TmMaxLimits{};    // sensors 1..14
    std::array<float, 9> TmPreMinLimits{}, TmPreMaxLimits{};
    std::array<float, 9> TmCalK{}, TmCalB{};
    std::array<float, 6> TmScaleK{}, TmScaleB{};          // pairs 1..5
};

TmSensorConfig& TmConfig();

// View flags of the measurement panels, from the analog letters.
struct TmViewFlags {
    bool TmHasValveSensor = false;    // "W"
    bool TmHasVolume1 = false;        // "M"
    bool TmHasVolume2 = false;        // "N"
    bool TmHasGaugePressure = false;  // "D", "E" or "F"
};
TmViewFlags& TmFlags();

// ---- single fields of the sheet, by their names in CorrWin() ----------------

// The recording deltas of sensors 1..8.
inline constexpr std::array<const char*, 8> TmCurSensFields = {
    "leCurSens1", "leCurSens2", "leCurSens3", "leCurSens4", "leCurSens5", "leCurSens6", "leCurSens7", "leCurSens8"};

// The eleven values a settings template (*.tmg) holds, in its order: the
// contract hour, the winter/summer switch, the operational-archive mode, the
// recording deltas of sensors 1..8.  The template's cells are those of
// TmWin().sgWin_An_TS, rows 1.., columns 1.. .
inline constexpr std::array<const char*, 11> TmTemplateFields = {
    "meContTm_TM", "cbWinterSum_TM", "leSetCurArc", "leCurSens1", "leCurSens2", "leCurSens3",
    "leCurSens4",  "leCurSens5",     "leCurSens6",  "leCurSens7", "leCurSens8"};

// The unit's texts: device number, organisation, address, EIC and its three
// parts, software version, the two sensor strings, clock.
inline constexpr std::array<const char*, 14> TmUnitFields = {
    "lNameCorrTM", "lOrg_TM",  "lAdr_TM",     "lEIC_TM",   "lCodW_Ed",   "lPersAcc", "lNameMet",
    "lVersPO_TM",  "lAn_Sens", "lDis_Sens",   "meDataC_TM", "meHour_TM", "meContTm_TM", "cbWinterSum_TM"};

// The household meter panel pParMeterW (edition 5).
inline constexpr std::array<const char*, 9> TmMeterFields = {
    "leQmaxW", "leQminW", "leMeterW", "leQtrnW", "leKimpW", "leQtrsW", "leNumMeterW", "leDel", "cbTypeM_W"};

// The volume fields of channels 1 and 2 (hour, day, sum).
inline constexpr std::array<const char*, 3> TmVolume1Fields = {"leVh_1", "leVd_1", "leVsum_1"};
inline constexpr std::array<const char*, 3> TmVolume2Fields = {"leVh_2", "leVd_2", "leVsum_2"};
