#pragma once
// One page of an archive area of a newer corrector into the archive grid of
// its kind: the page cut into records, each record checked by its own CRC,
// split into typed fields by the layout of the kind and written as texts
// into the grid columns the layout names; then the second stage of the
// intervention, special and alarm records.

#include "classic/ArchiveGrid.h"
#include "newcorr/ReadPositions.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// What the decoders keep of the last record, overwritten record by record.
struct NcRecordState {
    std::uint16_t RecNumber = 0;
    std::uint32_t RecTimeSec = 0;                   // seconds since 01.01.2000
    std::array<std::uint8_t, 4> IntervBytes{};      // register low, high, spare, changer
    std::uint16_t IntervRegister = 0;
    std::uint8_t CurParamIndex = 0;
    std::array<QByteArray, 2> IntervValueTags;      // old and new value, 8 bytes each
    std::array<std::uint16_t, 2> SpecialStatusWords{};
    std::array<std::uint16_t, 2> AlarmRecWords{};
    std::array<std::uint16_t, 4> AlarmSubWords{};
    std::array<std::uint32_t, 2> AlarmSubLongs{};
    float AlarmSubVstd = 0;
    float AlarmSubPeak = 0;
    std::array<bool, 32> RecordAlarmFlags{};        // by record slot of the page
    int LastFloatField = 0;
    QString ModelDecoderText;
    // The records each grid's number column is pre-filled for.
    std::array<int, 8> PrefilledRows{};
};
NcRecordState& NcRec();

// Services of other parts that the decoders name things with; unset ones
// give the empty text (an index of 0).
struct NcRecordSeams {
    // The parameter dictionary: index by device register, its name, value
    // type and a value as text.
    std::function<int(std::uint16_t reg)> FindParamByRegister;
    std::function<QString(int index)> ParamDisplayName;
    std::function<int(int index)> ParamValueType;
    std::function<QString(int index, const QByteArray& value)> DecodeParamValue;
    // The telemechanics parameter names by register: eight-sensor table when
    // `eightSensors`, else six-sensor.
    std::function<QString(std::uint16_t reg, bool eightSensors)> TmParamNameByReg;
    // The sensor alarm text of a code of the telemetry editions.
    std::function<QString(int code)> SensorAlarmText;
    // The read state's check of a decoded record number.
    std::function<void(int kind, int record)> CheckGridRowCount;
};
NcRecordSeams& NcRecSeam();

// The grid of a decoder kind 0..7.
ArchiveKind ArchiveKindOfDecoder(int kind);
ArchiveGrid& ArchiveGridOf(int kind);

void SetArchiveCell(int kind, int column, const QString& text);
// Row + 1, then one more row; the new last row shows its pre-filled number.
void AdvanceArchiveRow(int kind);

// Record n of the page for a kind; empty when it lies past the page's end.
QByteArray PageRecord(int kind, const QByteArray& page, int n);
// The record's own CRC (bytes 0-1, low first) matches its other bytes.
bool RecordCrcOk(const QByteArray& record);
// Every record slot of the page: `decode` for the records whose CRC holds;
// a bad one only advances the row (kinds 0-5).
void ForEachPageRecord(int kind, const QByteArray& page, const std::function<void(int slot, const QByteArray& record)>& decode);

// A record's first date-time field (seconds since 01.01.2000, 0 when the
// layout has none) and, for a daily record (kind 1), its status word at field
// 28 (-1 for the other kinds).
RecordStamp RecordStampOf(int kind, const QByteArray& record);

// The date and the time text of a time stamp (both empty when it is 0 or
// outside the device range).
struct StampTexts {
    QString date, time;
};
StampTexts StampParts(std::uint32_t seconds);
QString StampText(std::uint32_t seconds);   // date " / " time

// Kinds 0, 1, 2: the whole record in hexadecimal in column 24; the date and
// time of a record's stamp into columns 1 and 2.
void WriteRecordHex(int kind, const QByteArray& record);
void WriteRecordStamp(int kind, const StampTexts& stamp);
// The fields' texts joined by "/" into the developer log (colour 0).
void LogRecordLine(const QString& line);
bool RecordLogOn();

// Generic page decoder of kinds 0..7.
void DecodeGenericPage(int kind, const QByteArray& page);

// Second stages of the generic decoder, from NcRec().
void DecodeInterventionRecord();
void DecodeInterventionValues();
void ShowSpecialStatusWords();
void DecodeAlarmBlock(int kind, const QByteArray& block);
void DecodeAlarmRecord(int kind, int index);
// The set bits of the selected service row into the status list.
void UnpackStatusBits();

// State marks of fields 28 and 29: "РЗИВ/" flags and twelve marks.
QString StateMarksText(std::uint16_t field28, std::uint16_t field29);

// "dd.MM.yyyy HH:mm:ss"; "2000.01.01 00:00:00" for a refused stamp.
QString FormatSecondsStamp(std::uint32_t seconds);

// Texts in the interface language.
QString ChangerName(int code);       // 0..6; its number past the table
QString StatusBitText(int bit);      // 0..15
QString AlarmNameText(int j);        // 1..21
