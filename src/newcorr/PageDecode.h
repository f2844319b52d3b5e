#pragma once
// The pages of a newer corrector's image that describe its present state,
// decoded from Nc().ParPage into the corrector window and the classic
// parameter rows: page 4 (clock, current values, totals, archive pointers),
// page 1 (programmable parameters) and page 2 (the EIC code).

#include <QByteArray>
#include <QString>
#include <cstdint>

// Page 4: parameters 0..126 back to back from byte 12.
inline constexpr int CurrentParamCount = 127;
int CurrentParamType(int n);   // 0 outside the table
int ParamOffset(int n);
// Parameter n as text by its type; a type-10 parameter is kept as the low
// half of the next type-11 one and gives no text.
QString DecodeParam(int n, const QByteArray& page);
QString DecodeParam2Digits(int n, const QByteArray& page);

void ShowDeviceClock();
void ShowCurrentValues();
void ShowEnergyTotals();
void DecodeTotalParams();
void DecodeArchivePointers();

// Page 1 of the editions without a telemechanics decoder; `fill` refills the
// corrector window from the rows afterwards.
void DecodeProgParamPage(bool fill);
// Page 2.
void ShowEic();
void HideEic();
// Rows 0..72 of the parameter texts: four NULs each.
void ClearParamTexts();

// The meter's pulse sensor: 0 reed switch, 1 optocoupler, 2 high-frequency
// optocoupler; empty for any other code.
QString PulseSensorText(int code);

// After a full decode: every archive grid shown, the alarm page with its
// day/hour choice.
void ShowDecodedGrids();

// Registers these decoders and the archive page decoders with the replays,
// the head read and the classic parameter logic.
void RegisterPageDecoders();
