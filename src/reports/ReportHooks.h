#pragma once
// What the reports read from, and do to, windows and units that sit beside or
// above them: the corrector window's fields, the energy-unit file, the report
// window's timers.  Each owner sets its hooks when it is created; an unset
// hook does nothing, and one that answers falls back to the noted default.

#include <QString>
#include <QStringList>
#include <functional>

// The corrector window's fields that the reports print or test; "X" marks a
// field that was not read.
struct CorrectorReportInfo {
    QString enterprise;             // LabeledEdit29
    QString pipeline;               // LabeledEdit28
    QString notes;                  // LabeledEdit12, printed as the contracted load
    QString number;                 // StaticText1, the corrector number
    QString complexSerial = QStringLiteral("X");   // StaticText_FZL
    QString meterType;              // ComboBox2: meter type, or complex type for complexes
    QString meterSerial;            // LabeledEdit10
    QString firstParam = QStringLiteral("X");      // LabeledEdit1
    QString tmVersion = QStringLiteral("X");       // lVersPO_TM
    QString pressUnitText;          // PressUnitText of the corrector in work
    bool massUnitMode = false;      // IsMassUnitMode
};

struct ReportHooks {
    std::function<CorrectorReportInfo()> corrector;            // default: nothing read
    // The corrector window's parameter-row texts, kept across a corrector
    // report whose intro loads another corrector's parameters into them.
    std::function<QStringList()> saveParamRows;
    std::function<void(const QStringList&)> restoreParamRows;
    std::function<void()> fillCorrectorParams;                 // FillCorrectorParams
    // Field n of the directory's current record (database); default empty.
    std::function<QString(int field)> directoryField;
    std::function<void()> loadEnergyUnit;                      // Work/dimE.000 into EnergyUnit
    std::function<void()> saveEnergyUnit;
    // The report window's print timer: 500 ms later its tick opens the print-range dialog.
    std::function<void()> startPrintTimer;
    // The report window's tProtGr: the group selection window has written a
    // group report, which a wait window then finishes.
    std::function<void()> startGroupProtocolTimer;
    // Names of the database window's groups, for the report window's group list.
    std::function<QStringList()> groupNames;
};

ReportHooks& RepHooks();

CorrectorReportInfo CorrectorInfo();
