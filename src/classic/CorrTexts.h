/*
 * Holds the wording of the corrector window as six macro lists, in which a row pairs an identifier
 * with its text or texts. The lists are expanded here with macros that keep just the identifiers,
 * which gives one enum class per list, closed by Count. Count then sets the length of the matching
 * extern array at three pointers per row, so row numbers and array sizes follow the lists and are
 * not kept by hand. A caller passes an enumerator to CorrText, and the type of the enum selects
 * the overload and with it the table.
 */
#pragma once
// Text tables of the corrector window: language triples (Ukrainian, Russian,
// English), entry 3 × row + LanguageIndex − 1.  Rows written with R() have one
// form only (Russian, as the form's design captions and the Russian-only
// messages) and carry it for every language.

#include <QString>
#include <array>

// clang-format off
#define CORR_WINDOW_ROWS(T, R) \
    /* main menu */ \
    R(MnuFile, "ФАЙЛ") \
    R(MnuOpenPrt, "ОТКРЫТЬ ФАЙЛ *.prt") \
    R(MnuOpenYbd, "ОТКРЫТЬ ФАЙЛ *.ybd") \
    R(MnuOpenPrb, "ОТКРЫТЬ ФАЙЛ *.prb") \
    R(MnuSavePrt, "СОХРАНИТЬ КАК *.prt") \
    R(MnuSaveTxt, "СОХРАНИТЬ КАК *.txt") \
    R(MnuSaveXls, "СОХРАНИТЬ КАК *.xls") \
    R(MnuOpenOld, "ОТКРЫТЬ ФАЙЛ *.old") \
    R(MnuSaveOld, "СОХРАНИТЬ КАК *.old") \
    R(MnuViewDirs, "ОБЗОР ПАПОК") \
    R(MnuNewCorr, "СОРН-N") \
    R(MnuDatabase, "БД") \
    R(MnuReport, "ОТЧЕТ") \
    R(MnuAddress, "АДРЕС") \
    R(MnuAddrChoose, "ВЫБОР") \
    R(MnuAddrEditor, "РЕДАКТОР АДРЕСОВ") \
    R(MnuReadAll, "ЧИТАТЬ ВСЕ") \
    R(MnuSelectiveRead, "ВЫБОРОЧНОЕ ЧТЕНИЕ") \
    R(MnuParams, "ПАРАМЕТРЫ КОРРЕКТОРА") \
    R(MnuHourArc, "ЧАСОВОЙ АРХИВ") \
    R(MnuDayArc, "СУТОЧНЫЙ АРХИВ") \
    R(MnuMonthArc, "МЕСЯЧНЫЙ АРХИВ") \
    R(MnuAlarmArc, "АРХИВ ВНЕШТАТНЫХ СИТУАЦИЙ") \
    R(MnuChangeArc, "АРХИВ  ВМЕШАТЕЛЬСТВ") \
    R(MnuOperArc, "ОПЕРАТИВНЫЙ АРХИВ") \
    R(MnuClock, "ЧАСЫ") \
    R(MnuMeasure, "ИЗМЕРЕНИЕ") \
    R(MnuReadAllSetup, "УСТАНОВКИ ПО КНОПКЕ ВСЕ") \
    R(MnuLptRead, "ЧТЕНИЕ АРХИВОВ ИЗ ОКЛ-4") \
    R(MnuLptTest, "ТЕСТ ОКЛ-4") \
    R(MnuQvu16, "ОКЛ-4-16") \
    R(MnuK300, "K-300") \
    R(MnuFzl, "ФЗЛ") \
    R(MnuModem, "МОДЕМ") \
    R(MnuModemConnect, "СОЕДИНЕНИЕ") \
    R(MnuModemInit, "ИНИЦИАЛИЗАЦИЯ") \
    R(MnuPhoneEditor, "РЕДАКТОР ТЕЛЕФОНОВ") \
    R(MnuDebug, "ОТЛАДКА") \
    R(MnuDebugRs, "RS-232") \
    R(MnuRsInit, "ИНИЦИАЛИЗАЦИЯ RS-232") \
    R(MnuWriteProgParams, "ЗАПИСЬ ПРОГРАММИРУЕМЫХ ПАРАМЕТРОВ") \
    R(MnuGapCheck, "КОНТРОЛЬ ДЫРОК") \
    R(MnuPassword, "ПАРОЛЬ") \
    T(MnuHelp, "ДОВІДКА", "СПРАВКА", "HELP") \
    R(MnuAlarmCodes, "КОДЫ ВНЕШТАТНЫХ СИТУАЦИЙ") \
    T(MnuAbout, "ПРО ПРОГРАМУ ...", "О ПРОГРАММЕ ...", "ABOUT THE PROGRAM ...") \
    T(MnuManual, "ІНСТРУКЦІЯ ПЗ", "ИНСТРУКЦИЯ ПО", "SOFTWARE MANUAL") \
    R(MnuModemReset, "СБРОС МОД") \
    T(MnuExit, "ВИХІД", "ВЫХОД", "EXIT") \
    /* grid headers with the unit in use appended */ \
    R(GhVstdUnit, "Vстд") \
    R(GhVstdAlrUnit, "Vст.авр") \
    R(GhPressUnit, "P(") \
    R(GhEnergyUnit, "E (") \
    /* messages */ \
    T(MsgReadParamsFirst, "Прочитати \"ПАРАМЕТРИ КОРРЕКТОРА\"", "Прочитайте \"ПАРАМЕТРЫ КОРРЕКТОРА\"", \
      "Read \"COLLECTION PARAMETERS\"") \
    T(MsgDialError, "Помилка набору", "Ошибка набора - ", "Dial error -") \
    T(MsgWriteQuestion, "Записати?", "Записать?", "Write it down?") \
    R(MsgMax16Chars, "Ошибка!!! В строке больше 16 символов") \
    T(MsgBreakConnection, "Необхідно розірвати з’єднання \"СКИД МОД\"", \
      "Необходимо разорвать соединение \"СБРОС МОД\"", \
      "It is necessary to break the connection \"RESET MOD\"") \
    T(MsgModemDisconnecting, "Увага!!! Модем відключається від лінії.", \
      "Внимание!!! Модем отключается от линии.", "Attention!!! The modem is disconnected from the line.") \
    T(MsgPortOpenError, "Помилка відкриття порту ", "Ошибка открытия порта ", "Port open error ") \
    R(MsgBusy, "Занято !!!") \
    R(MsgReadParamsFzl, "прочитайте параметры корректора!!!") \
    T(MsgFileColon, "Файл:", "Файл: ", "File:") \
    T(MsgPrtNotSupported, "Версія коректора не підтримує запис *.prt!", \
      "Версия корректора не поддерживает запись \"*.prt\"!", \
      "Corrector version does not support \"*.prt\" entry!") \
    T(MsgFileWord, "Файл ", "Файл ", "File ") \
    T(MsgFileExists, "вже існує перезаписати?", "уже существует, перезаписать?", "already exists, overwrite?") \
    R(MsgExcelCaption, "Запись файла в формате \"Excel\"") \
    T(MsgModemStopTime, "час відключення модему:", "время отключения модема: ", "modem shutdown time:") \
    R(MsgNumberMismatch, "Не совпал номер корректора!!!") \
    R(MsgAlarmNotice, "Внимание!!! Пришло сообщение о аварии корректора") \
    T(MsgNoValve, "у конфігурації немає клапана!", "в конфигурации нет клапана!", \
      "there is no valve in the configuration!") \
    R(MsgBadInput, "Ошибка набора переменной !!!") \
    R(MsgBelowRange, "Переменная  меньше допуска!!! ") \
    R(MsgAboveRange, "Переменная  больше допуска!!! ") \
    R(MsgBadValue, "Ошибка значения переменной : ") \
    R(MsgBadCorrNumber, "Ошибка номера корректра !!!") \
    R(MsgBadTime, "Ошибка набора времени !!! ") \
    R(MsgBadDate, "Ошибка нобора даты !!! ") \
    R(MsgBadPassword, "Пароль неверен !!!") \
    T(MsgDateFormat, "ПОМИЛКА ФОРМАТУ ДАТИ:", "ОШИБКА ФОРМАТА ДАТЫ : ", "DATE FORMAT ERROR : ")

// The code that expands a list supplies both row macros: T takes an identifier and three texts, R
// an identifier and one. Comments between rows have to be in block form, because the trailing
// backslashes join the lines and a line comment would swallow the rest of the list. The position
// of a row is its number: CapTitle is row 0 with entries 0 to 2, PageGas is row 11 with entries 33
// to 35. Leading and trailing spaces, as in CapArchives, belong to the stored text.
#define CORR_CAPTION_ROWS(T, R) \
    /* header and regions */ \
    R(CapTitle, "КОРРЕКТОР") \
    R(CapParams, "ПАРАМЕТРЫ") \
    R(CapRs232, "RS-232:") \
    R(CapSend, "зап.") \
    R(CapReceive, "чт.") \
    R(CapNoLink, "НЕТ СВЯЗИ RS-232 ") \
    R(CapArchives, "          АРХИВЫ") \
    R(CapEnterprise, "Предприятие") \
    R(CapBranch, "Ветка") \
    R(CapAccount, "Лицевой счет") \
    R(CapEic, "EIC") \
    /* parameter notebook pages */ \
    R(PageGas, "ГАЗ") \
    R(PageMeter, "СЧЕТЧИК") \
    R(PageWork, "УСТ. РАБ.") \
    R(PageAlarm, "УСТ. АВАР.") \
    R(PageInstall, "ИНСТАЛЯЦИЯ") \
    R(PageVolume, "ОБЪЕМ") \
    R(PageMeasure, "ИЗМЕРЕНИЕ") \
    R(PageVersion, "ВЕРС. ПО") \
    R(PageExtraParams, "ДОП.ПАРАМЕТРЫ") \
    /* archive notebook pages */ \
    R(ArcHourly, "ЧАСОВОЙ") \
    R(ArcDaily, "СУТОЧНЫЙ") \
    R(ArcMonthly, "МЕСЯЧНЫЙ") \
    R(ArcAlarm, "АВАРИЙНЫЙ") \
    R(ArcChanges, "ВМЕШАТЕЛЬСТВ") \
    R(ArcOperative, "ОПЕРАТИВНЫЙ") \
    R(ArcService, "СЛУЖЕБНЫЙ") \
    R(ArcAlarmDay, "за день") \
    R(ArcAlarmHour, "за час") \
    R(ArcAlarmBoth, "день/час ") \
    R(ArcAlarmDayCaption, "Аварии за сутки") \
    R(ArcAlarmHourCaption, "Аварии за час") \
    /* telemechanics pages, valve and modem-stop controls */ \
    T(TmAnalog, "Аналогові датчики", "Аналоговые датчики", "Analog sensors") \
    T(TmDiscrete, "Дискретні датчики", "Дискретные датчики", "Discrete sensors") \
    T(TmParams, "Параметри", "Параметры", "Parameters") \
    T(TmCalibration, "Калібрування", "Калибровка", "Calibration") \
    T(TmVolumes, "Обсяги", "Объемы", "Volumes") \
    T(TmMeasure, "Замір", "Замер", "Measurement") \
    T(TmControl, "Керування", "Управление", "Control") \
    R(BtnMeasure, "Замер") \
    R(BtnModemStop, "Останов модема") \
    R(BtnResetState, "Сброс состояния") \
    R(BtnRead, "ЧТЕНИЕ") \
    R(BtnZeroP, "Старт сброс 0") \
    R(BtnEraseV, "Старт сброс V") \
    R(BtnValveState, "Cостояние клапана") \
    R(BtnValveOpen, "Открыть") \
    R(BtnValveClose, "Закрыть") \
    R(CapValveTimeout, "TimeOut  (сек.)") \
    R(BtnPoll, "Опрос") \
    R(BtnAlarmSignalCheck, "Контроль сигнала изм. аварии") \
    /* pressure display units and the thermo-converter type */ \
    R(UnitKgfCm2, "кг./см.кв") \
    R(UnitCmWater, "см вод.ст.") \
    R(UnitMPa, "МПа") \
    R(UnitMmHg, "мм рт.ст.") \
    R(Thermo1391, "W100 = 1.391") \
    R(Thermo1385, "W100 = 1.385")

// Some captions come in pieces that are rows of their own, such as FldVoltage with FldBattery or
// FldCurrent with FldState, so rewording one piece has to fit its neighbour. A \r\n inside a text,
// as in FldDp, breaks the caption at that point. The first seven rows have three forms and the
// others one; FldVstdTotal, the first of the single ones, is row 7 and takes entries 21 to 23, all
// three with the same text.
#define CORR_FIELD_ROWS(T, R) \
    T(FldCorrectorNumber, "Номер коректора", "Номер корректора", "Corrector number") \
    T(FldDeviceNumber, "Номер приладу", "Номер прибора", "Device number") \
    T(FldMeter, "Лічильник", "Счетчик", "Meter") \
    T(FldComplexNumber, "Номер комплексу", "Номер комплекса", "Complex number") \
    T(FldComplex, "Комплекс", "Комплекс", "Complex") \
    T(FldEnergyTotal, "Загальний обсяг енергії", "Общий объем энергии ", "Total volume energy") \
    T(FldHeatPerVolumeMJ, "МДж/м.куб", "МДж/м.куб", "MJ/m.cub.") \
    R(FldVstdTotal, "Vстд. ОБЩИЙ  ") \
    R(FldVstdHour, "Vстд. за тек. час") \
    R(FldValrStdHour, "Vавр.ст. за т. час") \
    R(FldVstdDay, "Vстд. за тек. сут.") \
    R(FldVextStdDay, "Vвн.с. за тек. сут.") \
    R(FldVstdMonth, "Vстд. за тек. мес.") \
    R(FldVextStdMonth, "Vвн.с. за тек. мес.") \
    R(FldMethod, "Метод расчета") \
    R(FldPmax, "Pmax(МПа)") \
    R(FldSpeed2, "Скор. обмена RS2") \
    R(FldTerminator2, "Терминатор 2") \
    R(FldMsgLanguage, "Язык сообщений") \
    R(FldPressInterval, "Интерв.записи Р") \
    R(FldPressMin, "Давление мин. раб.") \
    R(FldPressMax, "Давление макс. раб.") \
    R(FldPressSubst, "Давл.при внешт. ") \
    R(FldInterfaceType, "Тип интерфейса") \
    R(FldNominalDiameter, "Диаметр условного прохода") \
    R(FldStdFlow, "Расход стд.") \
    R(FldFlowUnit, "(м.куб./час) ") \
    R(FldPulseFactor, "Коэфф.преобраз.(имп./м.куб) ") \
    R(FldErrorQminQtrn, "Qmin<Q<Qtrn (%погрешн)") \
    R(FldQminBelow, "Qmin, при Q<Qmin ?") \
    R(FldHeatValue, "Теплота сгорания") \
    R(FldEnergyHour, "E за час ") \
    R(FldEnergyDay, "E за день") \
    R(FldEnergyMonth, "E за месяц ") \
    R(FldEnergyAll, "Общая тепл. энергия") \
    R(FldGasAccounting, "Учет газа") \
    R(FldGasName, "Название газа") \
    R(FldMeterOutput, "Выход счетчика") \
    R(FldAlarmSignal, "Сигнал изменения аварии") \
    R(FldHexMask, "Hex    маска") \
    R(FldSensors, "Датчики") \
    R(FldPconst, "Переход на Pconst") \
    R(FldTconst, "Переход на Tconst") \
    R(FldQconstSwitch, "Переход на\r\nQconst") \
    R(FldQconst, "Qconst        ") \
    R(FldContrDp, "dP  контр.\r\nКПа") \
    R(FldKts, "К Т С %") \
    R(FldDp, "Перепад\r\nдавления") \
    R(FldDpconstSwitch, "Переход\r\nна dP const") \
    R(FldDpMin, "dPmin(КПа)") \
    R(FldDpMax, "dPmax(КПа)") \
    R(FldDpConst, "dPconst(КПа)") \
    R(FldDpInterval, "Интерв.записи dР") \
    /* measurement page */ \
    R(FldPressure, "Давление") \
    R(FldTemperature, "Температура") \
    R(FldDegC, "(град.С)") \
    R(FldKcompr, "Ксжим") \
    R(FldKcorr, "Кприв") \
    R(FldFlow, "Расход") \
    R(FldVoltage, "Напряжение") \
    R(FldBattery, "батареи") \
    R(FldResource, "Ресурс ") \
    R(FldBatteryPercent, "батареи (%)") \
    R(FldCurrent, "Текущее ") \
    R(FldState, "состояние")

// Where a hint names a key, the key stands on a second line after \r\n. The key is plain text here
// and is bound to nothing, so a changed shortcut must be changed in the hint as well.
#define CORR_HINT_ROWS(T, R) \
    R(HintEnlarge, "Увеличить окно просмотра таблицы\r\n(кл. F4)") \
    R(HintFirstRow, "Первая строка таблицы\r\n(кл. Home)") \
    R(HintLastRow, "Последняя строка таблицы\r\n(кл. End)") \
    R(HintStepDown, "Шаг по таблице вниз") \
    R(HintStepUp, "Шаг по таблице вверх") \
    R(HintCurrentRecord, "Последняя текущая запись\r\n(кл. F3)")

// ErrLptExchange and ErrLptExchangeImage have the same Russian and English texts and differ in the
// Ukrainian one, so merging the two rows would change what is shown in that language.
#define CORR_ERROR_ROWS(T, R) \
    T(ErrLptExchange, "Помилка обміну LPT", "Ошибка обмена по LPT", "LPT exchange error") \
    T(ErrLptExchangeImage, "Ошибка обміну по LPT", "Ошибка обмена по LPT", "LPT exchange error") \
    T(ErrChecksum, "Помилка контрольної суми!!!", "Ошибка контрольной суммы!!!", "Checksum error!!!") \
    T(ErrOtherFamily, "Читайте ОКЛ-4 програмою ZeptR", "Читайте ОКЛ-4 программой ZeptR", "Read the ОКЛ-4 with the ZeptR program")

// Both texts begin with a space and end with a dash and a space, so they can be joined between two
// other pieces of text without adding separators.
#define CORR_RANGE_ROWS(T, R) \
    R(RangeAtStart, " на начало - ") \
    R(RangeAtEnd, " на конец - ")

// Keeps the identifier of a three-language row, drops its texts and adds the comma that separates
// enumerators. The rows carry no commas between them, so an expansion has to bring its own.
#define CORR_ROW_ID3(id, a, b, c) id,
// The same for a row with one text. A separate macro is needed because the two row kinds differ in
// their number of arguments.
#define CORR_ROW_ID1(id, a) id,
// Enumerators count from 0 in list order, and Count, standing after the last row, equals the
// number of rows. It has to stay last, since the array length is computed from it. Inserting a row
// renumbers the ones below it, so rows should be referred to by name and not by a stored number.
enum class CorrWindowRow { CORR_WINDOW_ROWS(CORR_ROW_ID3, CORR_ROW_ID1) Count };
// Count is 57 here. Being a scoped enum, it does not convert to int by itself, which is why the
// array sizes below use an explicit int().
enum class CorrCaptionRow { CORR_CAPTION_ROWS(CORR_ROW_ID3, CORR_ROW_ID1) Count };
// Count is 65; the measurement page begins at FldPressure, row 53.
enum class CorrFieldRow { CORR_FIELD_ROWS(CORR_ROW_ID3, CORR_ROW_ID1) Count };
// Count is 6. The scope of each enum class keeps its Count apart from the Count of the others.
enum class CorrHintRow { CORR_HINT_ROWS(CORR_ROW_ID3, CORR_ROW_ID1) Count };
// Count is 4, with ErrChecksum as row 2.
enum class CorrErrorRow { CORR_ERROR_ROWS(CORR_ROW_ID3, CORR_ROW_ID1) Count };
// Count is 2, so RangeAtStart is row 0 and RangeAtEnd row 1.
enum class CorrRangeRow { CORR_RANGE_ROWS(CORR_ROW_ID3, CORR_ROW_ID1) Count };
#undef CORR_ROW_ID3
#undef CORR_ROW_ID1
// clang-format on

extern const std::array<const char*, 3 * int(CorrWindowRow::Count)> CorrWindowTexts;
// 3 × 57 = 171 pointers. The length is part of the array's type, so a definition written with
// another length conflicts with this declaration and does not compile.
extern const std::array<const char*, 3 * int(CorrCaptionRow::Count)> CorrCaptionTexts;
// 3 × 65 = 195 pointers. An initializer with too few texts would still compile and leave null
// pointers at the end, so the definition must supply three entries for each row, the R() rows
// included.
extern const std::array<const char*, 3 * int(CorrFieldRow::Count)> CorrFieldTexts;
// 3 × 6 = 18 pointers; as the rows are all of the R() kind, the three entries of a row hold equal
// texts.
extern const std::array<const char*, 3 * int(CorrHintRow::Count)> CorrHintTexts;
// 3 × 4 = 12 pointers.
extern const std::array<const char*, 3 * int(CorrErrorRow::Count)> CorrErrorTexts;
// 3 × 2 = 6 pointers.
extern const std::array<const char*, 3 * int(CorrRangeRow::Count)> CorrRangeTexts;

// A row's text in the interface language.
QString CorrText(CorrWindowRow row);
// For TmControl, row 38, LanguageIndex 3 leads to entry 3 × 38 + 3 − 1 = 116, the English text.
// Count is a valid value of the enum but not a row: its triple would begin just past the end of
// the array.
QString CorrText(CorrCaptionRow row);
// For FldMeter, row 2, LanguageIndex 1 leads to entry 6, the Ukrainian text.
QString CorrText(CorrFieldRow row);
// The result is the same for LanguageIndex 1, 2 and 3, as the hints have one form.
QString CorrText(CorrHintRow row);
// For ErrChecksum, row 2, LanguageIndex 2 leads to entry 7, the Russian text.
QString CorrText(CorrErrorRow row);
// The result does not depend on the language, and it keeps the spaces at both ends.
QString CorrText(CorrRangeRow row);

// Every text of the corrector window in the interface language.
void SetCorrectCaptions();
