/*
 * Names the sensor dialog's texts by enumerator, so callers need not know their places in the
 * table.
 */
#pragma once
// Captions and messages of the sensor dialog in the three languages.

#include <QString>

// The order is that of the triples in kTexts. A new row goes before Count, with its triple at the
// same place.
enum class TmDlg {
    Caption, MenuSave, MenuModemStop, MenuRead, MenuTemplate, MenuLoad, MenuSave2, MenuExit,
    MeterType, CsvSeparator, MeterFile, LoopSensors, Password, Eic, ContractHour, WinterSummer,
    Organisation, Address, InputCode, PersonalAccount, MeterName, SetClock, Date, Time,
    DiscreteSensor, AnalogSensors, DiscreteSensors, OperArchive, DeltaSensor, MeterOutput, Divider,
    Qmax, Qmin, Qtrn, Qtrs, MeterReading, MeterNumber, PulseFactor, SerialNumber,
    TypeError, LengthError, ParamSetError, DialError, AskWrite, InputParamError,
    LoopMax, LoopMin, TmwFilter, CsvFilter, WrittenParams, ChooseMeterFile, ValidSet,
    Count
};

QString TmDlgText(TmDlg row);
