#pragma once
// Constant tables that go with the program-wide state.  Tables of triples
// (Ukrainian, Russian, English) are read with Tx() of shell/Language.h, the
// others with TxAt().

#include <array>
#include <cstdint>

// Program file name of each edition code 0..10.
inline constexpr std::array<const char*, 11> EditionFileNames = {
    "nSorn_B.exe", "nSorn_D.exe", "nSorn_V.exe", "nSorn_T.exe", "nSorn_J.exe", "nSorn_W.exe",
    "nSorn_P.exe", "nSorn_C.exe", "nSorn_G.exe", "nSorn_M.exe", "Tixa.exe",
};

// Editions that keep archives in the database (1, 2, 7 and any unknown code).
bool IsDatabaseEdition(std::uint8_t edition);

// Triples: the megapascal name at 0, the kgf/cm2 name at 3.
inline constexpr std::array<const char*, 6> PressUnitNames = {
    "МПа", "МПа", "MPa", "кгс/см2", "кгс/см2", "kgf/cm2"};
inline constexpr std::array<const char*, 3> VolUnitNames = {"м.куб", "м.куб", "m.cube"};
inline constexpr std::array<const char*, 3> MassUnitNames = {"кг", "кг", "kg"};
// Triples: "on" at 0, "off" at 3.
inline constexpr std::array<const char*, 6> OnOffTexts = {
    "ВКЛ.", "ВКЛ.", "ON", "ВИМК.", "ВЫКЛ.", "OFF"};

// EnergyFactors live with the energy conversions in common/NumConv.h.

// Archive letters: hour, day, month, operational, interventions.
inline constexpr char ArcLetters[] = "hdmoi";

inline constexpr std::array<const char*, 7> ArchiveNamesRu = {
    "Часовой", "Суточный", "Месячный", "Аварийный", "Вмешательств", "Оперативный", "Резервный"};
inline constexpr std::array<const char*, 3> PollStateTexts = {"", "ожидание", "опрос"};
inline constexpr std::array<const char*, 5> PollResultTexts = {
    "--", "опрос", "норма", "ошибка", "пропущ."};
// By PollRegime.
inline constexpr std::array<const char*, 4> PollRegimeTexts = {
    "опросы выключены", "выборочный опрос - прибора", "выборочный опрос - группа",
    "опрос по времени"};
// Padded to 18 characters.
inline constexpr std::array<const char*, 11> PollTaskNames = {
    "часовой архив     ",
    "суточный архив    ",
    "месячный архив    ",
    "аварийный архив   ",
    "оперативный архив ",
    "запись парам. газа",
    "корр.текущ.времени",
    "архив вмешательств",
    "мгновенные        ",
    "спец архив        ",
    "аварийный часовой ",
};
inline constexpr std::array<const char*, 8> DataSourceNames = {
    "модем БД", "кабель БД", "ОКЛ", "файл *.prt", "кабель", "файл БД", "файл *.prb", "неизвестно"};
// Connection kinds of the directory record.
inline constexpr std::array<const char*, 3> LinkKindNames = {
    "нет связи", "прямое соединение", "телефон"};
// Folder names as they join a path under the program folder.
inline constexpr std::array<const char*, 13> TableFolderNames = {
    "Data", "Hour", "Day", "Mon", "Chang", "Alarm", "Meas", "Oper", "Spec", "BookQ", "Join/",
    "Ed", "Em"};
inline constexpr std::array<const char*, 18> StatColumnHeads = {
    "ном.", "дата", "время", "Vраб", "Vстд", "Vавр", "Vстд.авр", "P", "T", "Kсжим", "Kкорр",
    "Vсчетч.", "Vраб+авр", "Vстд.+ст.авр", "Vраб.н.итог", "Vстд.н.итог", "И/В", "Справка"};
inline constexpr std::array<const char*, 2> TmFileKinds = {"НЧ", "ВЧ"};
// Page-file marks: [0] the filler (not known from the files in use; empty
// until it is), [1] a blank page, [2] a page without alarms.
inline constexpr std::array<const char*, 3> PageMarks = {"", "NotInf  ", "NotAlarm"};
inline constexpr std::array<const char*, 2> VstdTotalCaption = {"", ""};
