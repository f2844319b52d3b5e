/*
 * Keeps the sheet's texts in one macro list from which both the row names and the text table are
 * produced. TmRow is made here by taking the first argument of each T() and R() row; TmSheetTexts
 * is filled by expanding the same list again with macros that take the texts. The two therefore
 * stay in step when a row is added, moved or removed. Remarks inside the list have to keep the
 * slash-star form, because the joined lines are one line to the preprocessor and a line remark
 * would swallow the rows after it.
 */
#pragma once
// Texts of the corrector window's telemechanics sheet: grid titles, the
// measured-parameter rows, the meter output, the sheet's captions and
// buttons.  Language triples (Ukrainian, Russian, English), entry
// 3 × row + LanguageIndex − 1; rows written with R() have one form only.

#include <QString>
#include <QStringList>
#include <array>

// clang-format off
#define TM_SHEET_ROWS(T, R) \
    /* grid titles */ \
    R(HdrN, "N") \
    T(HdrCalK, "K нахил", "K наклон", "K incline") \
    T(HdrCalB, "B зміщення", "B смещение", "B bias") \
    T(HdrSensorType, "Тип датчика", "Тип датчика", "Sensor type") \
    T(HdrChangedValue, "Змін.знач", "Изм.знач", "Changed value") \
    T(HdrParamType, "Тип параметра", "Тип параметра", "Parameter type") \
    T(HdrCode, "Код", "Код", "The code") \
    R(HdrErr, "Err") \
    R(HdrMin, "min") \
    R(HdrMax, "max") \
    T(HdrChannel, "канал", "канал", "channel") \
    T(HdrThrMin, "поріг min", "порог min", "min") \
    T(HdrThrMax, "поріг max", "порог max", "max") \
    T(HdrPreMin, "п.поріг min", "п.порог min", "min") \
    T(HdrPreMax, "п.поріг max", "п.порог max", "max") \
    /* sensor strings */ \
    T(LblAnalog, "Анал.дат.", "Анал.дат.", "Analog sensors") \
    T(LblDiscrete, "Дискр.дат.", "Дискр.дат.", "Disc.sensors") \
    /* measured parameters of the unit, rows 1..7, and the zero reset */ \
    T(MetBattery, "Напруга батареї", "Напряжение батареи", "Battery voltage") \
    T(MetIndicator, "Напруга індикатора", "Напряжение индикатора", "Indicator voltage") \
    T(MetCpuTemp, "Температура процесора", "Температура процессора", "CPU temperature") \
    T(MetExtSource, "Напруга зовнішнього джерела", "Напряжение внешнего источника", "") \
    T(MetBatteryLife, "Ресурс батареї (залишок ємності)", "Ресурс батареи (остаток емкости)", \
      "Battery life (remaining capacity)") \
    T(MetCurState, "Register поточного стану", "Регистр текущего состояния", "Current Status Register") \
    T(MetPrevState, "Register попереднього стану", "Регистр предыдущего состояния", "Previous state register") \
    T(MetZeroReset, "Скидання нуля датчика тиску", "Сброс нуля датчика давления", "Reset pressure sensor zero") \
    T(EraseAllVolumes, "Скидання всіх обсягів", "Сброс всех объемов", "Reset all volumes") \
    /* buttons */ \
    T(BtnMeasure, "Замір", "Замер", "Measure") \
    T(BtnModemStop, "Зупинка модему", "Останов модема", "Modem stop") \
    T(BtnResetState, "Скидання стану", "Сброс состояния", "Reset state") \
    T(BtnZeroP, "Старт скид. 0", "Старт сброс 0", "Start reset 0") \
    T(BtnEraseV, "Старт скид. V", "Старт сброс V", "Start reset V") \
    T(BtnReadVolumes, "ЧИТАННЯ", "ЧТЕНИЕ", "READ") \
    /* captions of the sheet's fields */ \
    T(CapOrganisation, "Організація", "Организация", "Organisation") \
    T(CapInputCode, "Код вводу", "Код ввода", "Input code") \
    T(CapPersonalAccount, "Особовий рахунок", "Лицевой счет", "Personal account") \
    T(CapSoftware, "Версія ПЗ", "Версия ПО", "Software version") \
    T(CapDate, "Дата", "Дата", "Date") \
    T(CapTime, "Час", "Время", "Time") \
    T(CapContractHour, "Контрактна година", "Контрактный час", "Contract hour") \
    T(CapSummerTime, "Літній час", "Летнее время", "Summer time") \
    T(CapOperArchive, "Оперативний архів", "Оперативный архив", "Operational archive") \
    T(CapDelta, "Дельта запису S", "Дельта записи S", "Recording delta S") \
    T(CapMeterReading, "Показання лічильника", "Показания счетчика", "Meter reading") \
    T(CapPulseFactor, "Коеф.перетвор.", "Коэфф.преобраз.", "Pulse factor") \
    T(CapMeterNumber, "Номер лічильника", "Номер счетчика", "Meter number") \
    T(CapDivider, "Дільник", "Делитель", "Divider") \
    T(CapMeterOutput, "Вихід лічильника", "Выход счетчика", "Meter output") \
    T(CapVolHour, "V за годину ", "V за час ", "V per hour ") \
    T(CapVolDay, "V за добу ", "V за сутки ", "V per day ") \
    T(CapVolSum, "V сумарний ", "V суммарный ", "V total ") \
    T(CapValve, "Клапан", "Клапан", "Valve") \
    T(BtnValveState, "Стан клапана", "Cостояние клапана", "Valve status") \
    T(BtnValveOpen, "Відкрити", "Открыть", "Open") \
    T(BtnValveClose, "Закрити", "Закрыть", "Close") \
    T(CapScale, "Коефіцієнти масштабу", "Коэффициенты масштаба", "Scale factors")

// Both forms yield the name and a comma, so the texts are dropped and the enumerator Count can
// follow the last row directly.
#define TM_ROW_ID3(id, a, b, c) id,
#define TM_ROW_ID1(id, a) id,
// HdrN is 0 and HdrCalK is 1, so HdrCalK owns entries 3, 4 and 5 of the table, and its English
// text, language index 3, is entry 3 × 1 + 3 − 1 = 5. Count has to stay last: it gives the number
// of rows and so the table's size, and is no row itself.
enum class TmRow { TM_SHEET_ROWS(TM_ROW_ID3, TM_ROW_ID1) Count };
#undef TM_ROW_ID3
#undef TM_ROW_ID1
// clang-format on

extern const std::array<const char*, 3 * int(TmRow::Count)> TmSheetTexts;

// A row's text in the interface language.
QString TmText(TmRow row);
// The texts come in the order asked for, a repeated row giving its text again, so the list can go
// straight to TmGrid::setHeaders as columns 0, 1 and on. The language is the one set at the call;
// titles stored in a grid have to be fetched again after a change of language.
QStringList TmTexts(std::initializer_list<TmRow> rows);
