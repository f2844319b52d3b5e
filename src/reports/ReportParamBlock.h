#pragma once
// The corrector's programmed parameters at the head of a report: the
// three-column block of the classic correctors, the header lines of the
// telemetry layout with the contract blocks of editions 5 and 6, and the
// passport with the contract and flow-limit block of the newer correctors.
// With the meter flag (the standalone passport printout) the meter reading
// is shown and the report is finished; without it, inside a corrector
// report, the start volumes stand in place of the meter reading.

#include "reports/ReportTexts.h"

#include <QString>
#include <functional>

void PrintParamBlock();
void PrintHeaderLines();
void PrintDeviceHeader(bool finish);
void PrintContractParams(bool meter);
void PrintContractParamsShort();
void PrintPassportBlock();
void PrintParamBlockNew(bool meter);
void PrintPassportAndParams(bool meter);

// The labels of the seven rows of three columns (27, 32, free) that the
// parameter block and the programmed-parameters printout share.
struct ParamRowLabels {
    Tri contractDay, contractTime, fixedFactor, density, n2, co2;   // left column
    Tri pst, qmin, qmax, pulses, size, qtrs, qtrn;                  // middle column
    Tri baro, excess, tmin, tmax;                                   // right column
    std::function<QString(const Tri&)> middle;   // the language of the middle and right labels
};
void PrintParamRows(const ParamRowLabels& labels);

// The barometric (row 67) or excess (row 66) pressure of the parameter
// texts, kept in kgf/cm2, in the corrector's pressure unit.
QString ParamPressureText(int row);

// A value blank after collapsing its blanks shows as 32 dashes.
QString ValueOrDashes(const QString& value);
