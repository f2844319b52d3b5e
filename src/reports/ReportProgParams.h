#pragma once
// The printout of the programmed parameters ("Пр.пар" of the report window):
// a passport of the corrector's settings as the last parameter read left
// them in the corrector window, with the K-300 meter coefficients and the
// complexes' correction factors, finished like any other report.

#include <QString>

// By edition: the newer devices' header or passport, else the title and the
// parameter passport; then the report is finished.
void PrintParamPassportReport();
void PrintPassportTitle();
void PrintParamPassport();
void PrintMeterCoefficients();
void PrintComplexFactors();

// "dd.MM.yyyy / HH:mm" of the last intervention: from the database when the
// report window reports from it, else from the interventions grid;
// "------- / ----" when neither has one.
QString LastCorrectionText();
