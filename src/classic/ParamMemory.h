#pragma once
// The parameter memory of a classic corrector: 768 bytes, 192 words of four
// bytes, read as three blocks of 64 words; its decoding into the parameter
// texts ParRowTexts and the filling of the corrector window from them.

#include <QByteArray>
#include <QString>
#include <cstdint>

constexpr int ParamWords = 192;
constexpr int ParamRows = 145;
constexpr int ParamBlockWords = 64;

// Names of the words 0..184, used in change records.
extern const char* const ParamWordNames[185];
QString ParamWordName(int word);   // "eNull" beyond the table

// The general real format: 9 wide, 5 decimals, trailing zeros and blanks removed.
QString GeneralRealText(double v);

// The pulse factor the window shows, as a number; 0 when it shows none.
double ShownPulseFactor();

// Row k of the parameter texts as text.
QString ParRowText(int k);

// Byte b of the raw word w kept in the parameter texts (words 1..31); 0 when absent.
std::uint8_t ParByte(int w, int b);

// Starts the read of the block at ParBlockLen.
void RequestParamBlock();

// Decodes the words of one block from ParBlockLen on; over the line it then
// asks for the next block while one is due and answers true.  The receive
// dispatcher calls it with each block once two reads agree (ParamPagesAgree of
// the link layer); the transfer-unit readers feed their three blocks.
bool DecodeParamBlock(const QByteArray& payload, bool fromTransferUnit = false);

// The 16-bit check value of the initialisation date word (word 70), the same
// in the decoder and in the calibration permission exchange.
std::uint16_t InitDateCheckOf(const QByteArray& word);

void ClearParRowTexts();
bool ParamsAreRead();
// The corrector number of row 99 (0 when it is no number).
std::uint32_t ParSerialNumber();

QString HeatUnitCaption();
void ShowSwitchParams();
void FillCorrectorParams();

// Pressure field text in the unit of its radio buttons: 0 kgf/cm2, 1 cm of water
// (parameter 6) or mm of mercury (43), 2 MPa.
QString PressureFieldText(int n, double kgfPerCm2, int unit);
// The unit chosen for the field of parameter 6 or 43.
int PressureFieldUnit(int n);
