/*
 * Holds the telemechanics parameter and name tables and the lookups between registers, kinds,
 * letters and names. The parameters come in two families, a 39-row G set for six sensors and a
 * 65-row Ts set for eight sensors with pre-thresholds. A register is turned into a row number
 * counted from 1, and that number picks a name triple from the same family's names, so row order
 * is the link between the two arrays; 0 means no row. Sensor kinds index their names directly,
 * because kind 0, no sensor, has a triple of its own. The choice of discrete names depends on the
 * program state.
 */
#include "telemech/TmTables.h"

#include "shell/ProgramState.h"

// clang-format off
const std::array<TmParamRow, 39> TmGParamTable = {{
    /*  1 */ {20, 0, 0x0300, 7},
    /*  2 */ {22, 0, 0x0360, 7},
    /*  3 */ {16, 0, 0x0340, 4},
    /*  4 */ {83, 1, 0x0900, 3},
    /*  5 */ {84, 1, 0x0910, 3},
    /*  6 */ {85, 2, 0x0920, 3},
    /*  7 */ {86, 2, 0x0930, 3},
    /*  8 */ {87, 3, 0x0940, 3},
    /*  9 */ {88, 3, 0x0950, 3},
    /* 10 */ {89, 4, 0x0960, 3},
    /* 11 */ {90, 4, 0x0970, 3},
    /* 12 */ {91, 5, 0x0980, 3},
    /* 13 */ {92, 5, 0x0990, 3},
    /* 14 */ {93, 6, 0x09A0, 3},
    /* 15 */ {94, 6, 0x09B0, 3},
    /* 16 */ {137, 0, 0x0370, 0},
    /* 17 */ {138, 1, 0x0400, 3},
    /* 18 */ {139, 2, 0x0410, 3},
    /* 19 */ {140, 3, 0x0420, 3},
    /* 20 */ {141, 4, 0x0430, 3},
    /* 21 */ {142, 5, 0x0440, 3},
    /* 22 */ {143, 6, 0x0450, 3},
    /* 23 */ {0, 0, 0x0000, 2},
    /* 24 */ {46, 0, 0x0020, 7},
    /* 25 */ {47, 0, 0x0060, 7},
    /* 26 */ {18, 0, 0x0330, 0},
    /* 27 */ {121, 0, 0x0500, 3},
    /* 28 */ {122, 0, 0x0510, 3},
    /* 29 */ {123, 0, 0x0520, 3},
    /* 30 */ {124, 0, 0x0530, 3},
    /* 31 */ {125, 0, 0x0540, 3},
    /* 32 */ {126, 0, 0x0550, 3},
    /* 33 */ {127, 0, 0x0560, 3},
    /* 34 */ {128, 0, 0x0570, 3},
    /* 35 */ {129, 0, 0x0580, 3},
    /* 36 */ {130, 0, 0x0590, 3},
    /* 37 */ {131, 0, 0x05A0, 3},
    /* 38 */ {132, 0, 0x05B0, 3},
    /* 39 */ {0, 0, 0x0FFF, 0},
}};

// Row n of TmGParamTable is named by the three entries from 3 × (n − 1) on. Register 0x0910 is
// found in row 5, whose triple starts at entry 12, so "threshold S1max" is entry 14. A row
// inserted in or removed from the parameter table needs the same change at the same place here, or
// the names after it shift to the wrong registers.
const std::array<const char*, 3 * 39> TmGParamNames = {
    /*  1 */ "Контрактний час(година)", "Контрактный время(час)", "Contract time (hours)",
    /*  2 */ "Автопереклад З/Л", "Автоперевод З/Л", "Automatic W/S",
    /*  3 */ "Корекція часу", "Корекция времени", "Time correction",
    /*  4 */ "поріг S1min", "порог S1min", "threshold S1min",
    /*  5 */ "поріг S1max", "порог S1max", "threshold S1max",
    /*  6 */ "поріг S2min", "порог S2min", "threshold S2min",
    /*  7 */ "поріг S2max", "порог S2max", "threshold S2max",
    /*  8 */ "поріг S3min", "порог S3min", "threshold S3min",
    /*  9 */ "поріг S3max", "порог S3max", "threshold S3max",
    /* 10 */ "поріг S4min", "порог S4min", "threshold S4min",
    /* 11 */ "поріг S4max", "порог S4max", "threshold S4max",
    /* 12 */ "поріг S5min", "порог S5min", "threshold S5min",
    /* 13 */ "поріг S5max", "порог S5max", "threshold S5max",
    /* 14 */ "поріг S6min", "порог S6min", "threshold S6min",
    /* 15 */ "поріг S6max", "порог S6max", "threshold S6max",
    /* 16 */ "режим запису оперативного архіву", "режим записи оперативного архива", "operational archive recording mode",
    /* 17 */ "дельта запису S1", "дельта записи S1", "delta recording S1",
    /* 18 */ "дельта запису S2", "дельта записи S2", "delta recording S2",
    /* 19 */ "дельта запису S3", "дельта записи S3", "delta recording S3",
    /* 20 */ "дельта запису S4", "дельта записи S4", "delta recording S4",
    /* 21 */ "дельта запису S5", "дельта записи S5", "delta recording S5",
    /* 22 */ "дельта запису S6", "дельта записи S6", "delta recording S6",
    /* 23 */ "Заводський номер приладу", "Заводской номер прибора", "Serial number of the device",
    /* 24 */ "Аналогові датчики", "Аналоговые датчики", "Analog sensors",
    /* 25 */ "Дискретні датчики", "Дискретные датчики", "Discrete sensors",
    /* 26 */ "Корекція часу, хв", "Коррекция времени, мин", "Time correction, min",
    /* 27 */ "нахил K1", "наклон K1", "incline K1",
    /* 28 */ "зміщення B1", "смещение B1", "bias B1",
    /* 29 */ "нахил K2", "наклон K2", "incline K2",
    /* 30 */ "зміщення B2", "смещение B2", "bias B2",
    /* 31 */ "нахил K3", "наклон K3", "incline K3",
    /* 32 */ "зміщення B3", "смещение B3", "bias B3",
    /* 33 */ "нахил K4", "наклон K4", "incline K4",
    /* 34 */ "зміщення B4", "смещение B4", "bias B4",
    /* 35 */ "нахил K5", "наклон K5", "incline K5",
    /* 36 */ "зміщення B5", "смещение B5", "bias B5",
    /* 37 */ "нахил K6", "наклон K6", "incline K6",
    /* 38 */ "зміщення B6", "смещение B6", "bias B6",
    /* 39 */ "", "", "",
};

// The registers of the six-sensor table are here too, but under other row numbers, because each
// sensor's pre-thresholds follow its thresholds and sensors 7 and 8 are added. Register 0x0920 is
// row 6 there and row 8 here, so a row number is good only with the family it came from. Threshold
// registers are regular: sensor s has its min at 0x0900 + 0x20 × (s − 1) and its max 0x10 higher,
// the pre-thresholds the same from 0x0A00. The second value is the sensor number in the threshold
// and delta rows and 0 in the others.
const std::array<TmParamRow, 65> TmTsParamTable = {{
    /*  1 */ {20, 0, 0x0300, 7},
    /*  2 */ {22, 0, 0x0360, 7},
    /*  3 */ {16, 0, 0x0340, 4},
    /*  4 */ {83, 1, 0x0900, 3},
    /*  5 */ {84, 1, 0x0910, 3},
    /*  6 */ {146, 1, 0x0A00, 3},
    /*  7 */ {147, 1, 0x0A10, 3},
    /*  8 */ {85, 2, 0x0920, 3},
    /*  9 */ {86, 2, 0x0930, 3},
    /* 10 */ {148, 2, 0x0A20, 3},
    /* 11 */ {149, 2, 0x0A30, 3},
    /* 12 */ {87, 3, 0x0940, 3},
    /* 13 */ {88, 3, 0x0950, 3},
    /* 14 */ {150, 3, 0x0A40, 3},
    /* 15 */ {151, 3, 0x0A50, 3},
    /* 16 */ {89, 4, 0x0960, 3},
    /* 17 */ {90, 4, 0x0970, 3},
    /* 18 */ {152, 4, 0x0A60, 3},
    /* 19 */ {153, 4, 0x0A70, 3},
    /* 20 */ {91, 5, 0x0980, 3},
    /* 21 */ {92, 5, 0x0990, 3},
    /* 22 */ {154, 5, 0x0A80, 3},
    /* 23 */ {155, 5, 0x0A90, 3},
    /* 24 */ {93, 6, 0x09A0, 3},
    /* 25 */ {94, 6, 0x09B0, 3},
    /* 26 */ {156, 6, 0x0AA0, 3},
    /* 27 */ {157, 6, 0x0AB0, 3},
    /* 28 */ {95, 7, 0x09C0, 3},
    /* 29 */ {96, 7, 0x09D0, 3},
    /* 30 */ {158, 7, 0x0AC0, 3},
    /* 31 */ {159, 7, 0x0AD0, 3},
    /* 32 */ {97, 8, 0x09E0, 3},
    /* 33 */ {98, 8, 0x09F0, 3},
    /* 34 */ {160, 8, 0x0AE0, 3},
    /* 35 */ {161, 8, 0x0AF0, 3},
    /* 36 */ {137, 0, 0x0370, 0},
    /* 37 */ {138, 1, 0x0400, 3},
    /* 38 */ {139, 2, 0x0410, 3},
    /* 39 */ {140, 3, 0x0420, 3},
    /* 40 */ {141, 4, 0x0430, 3},
    /* 41 */ {142, 5, 0x0440, 3},
    /* 42 */ {143, 6, 0x0450, 3},
    /* 43 */ {144, 7, 0x0460, 3},
    /* 44 */ {145, 8, 0x0470, 3},
    /* 45 */ {0, 0, 0x0000, 2},
    /* 46 */ {46, 0, 0x0020, 7},
    /* 47 */ {47, 0, 0x0060, 7},
    /* 48 */ {18, 0, 0x0330, 0},
    /* 49 */ {121, 0, 0x0500, 3},
    /* 50 */ {122, 0, 0x0510, 3},
    /* 51 */ {123, 0, 0x0520, 3},
    /* 52 */ {124, 0, 0x0530, 3},
    /* 53 */ {125, 0, 0x0540, 3},
    /* 54 */ {126, 0, 0x0550, 3},
    /* 55 */ {127, 0, 0x0560, 3},
    /* 56 */ {128, 0, 0x0570, 3},
    /* 57 */ {129, 0, 0x0580, 3},
    /* 58 */ {130, 0, 0x0590, 3},
    /* 59 */ {131, 0, 0x05A0, 3},
    /* 60 */ {132, 0, 0x05B0, 3},
    /* 61 */ {133, 0, 0x05C0, 3},
    /* 62 */ {134, 0, 0x05D0, 3},
    /* 63 */ {135, 0, 0x05E0, 3},
    /* 64 */ {136, 0, 0x05F0, 3},
    /* 65 */ {0, 0, 0x0FFF, 0},
}};

// Goes row by row with TmTsParamTable: register 0x0060 is row 47, its triple starts at entry 3 ×
// 46 = 138, and "Discrete sensors" is entry 140. The declared size makes the compiler reject a
// surplus text, but a forgotten one passes: the texts after it move up and the last entries become
// null pointers. Keep the three languages of a row together when editing.
const std::array<const char*, 3 * 65> TmTsParamNames = {
    /*  1 */ "Контрактний час(година)", "Контрактный время(час)", "Contract time (hours)",
    /*  2 */ "Автопереклад З/Л", "Автоперевод З/Л", "Automatic W/S",
    /*  3 */ "Корекція часу", "Корекция времени", "Time correction",
    /*  4 */ "поріг S1min", "порог S1min", "threshold S1min",
    /*  5 */ "поріг S1max", "порог S1max", "threshold S1max",
    /*  6 */ "перед-поріг S1min", "пред-порог S1min", "pre-threshold S1min",
    /*  7 */ "перед-поріг S1max", "пред-порог S1max", "pre-threshold S1max",
    /*  8 */ "поріг S2min", "порог S2min", "threshold S2min",
    /*  9 */ "поріг S2max", "порог S2max", "threshold S2max",
    /* 10 */ "перед-поріг S2min", "пред-порог S2min", "pre-threshold S2min",
    /* 11 */ "перед-поріг S2max", "пред-порог S2max", "pre-threshold S2max",
    /* 12 */ "поріг S3min", "порог S3min", "threshold S3min",
    /* 13 */ "поріг S3max", "порог S3max", "threshold S3max",
    /* 14 */ "перед-поріг S3min", "пред-порог S3min", "pre-threshold S3min",
    /* 15 */ "перед-поріг S3max", "пред-порог S3max", "pre-threshold S3max",
    /* 16 */ "поріг S4min", "порог S4min", "threshold S4min",
    /* 17 */ "поріг S4max", "порог S4max", "threshold S4max",
    /* 18 */ "перед-поріг S4min", "пред-порог S4min", "pre-threshold S4min",
    /* 19 */ "перед-поріг S4max", "пред-порог S4max", "pre-threshold S4max",
    /* 20 */ "поріг S5min", "порог S5min", "threshold S5min",
    /* 21 */ "поріг S5max", "порог S5max", "threshold S5max",
    /* 22 */ "перед-поріг S5min", "пред-порог S5min", "pre-threshold S5min",
    /* 23 */ "перед-поріг S5max", "пред-порог S5max", "pre-threshold S5max",
    /* 24 */ "поріг S6min", "порог S6min", "threshold S6min",
    /* 25 */ "поріг S6max", "порог S6max", "threshold S6max",
    /* 26 */ "перед-поріг S6min", "пред-порог S6min", "pre-threshold S6min",
    /* 27 */ "перед-поріг S6max", "пред-порог S6max", "pre-threshold S6max",
    /* 28 */ "поріг S7min", "порог S7min", "threshold S7min",
    /* 29 */ "поріг S7max", "порог S7max", "threshold S7max",
    /* 30 */ "перед-поріг S7min", "пред-порог S7min", "pre-threshold S7min",
    /* 31 */ "перед-поріг S7max", "пред-порог S7max", "pre-threshold S7max",
    /* 32 */ "поріг S8min", "порог S8min", "threshold S8min",
    /* 33 */ "поріг S8max", "порог S8max", "threshold S8max",
    /* 34 */ "перед-поріг S8min", "пред-порог S8min", "pre-threshold S8min",
    /* 35 */ "перед-поріг S8max", "пред-порог S8max", "pre-threshold S8max",
    /* 36 */ "режим запису оперативного архіву", "режим записи оперативного архива", "operational archive recording mode",
    /* 37 */ "дельта запису S1", "дельта записи S1", "delta recording S1",
    /* 38 */ "дельта запису S2", "дельта записи S2", "delta recording S2",
    /* 39 */ "дельта запису S3", "дельта записи S3", "delta recording S3",
    /* 40 */ "дельта запису S4", "дельта записи S4", "delta recording S4",
    /* 41 */ "дельта запису S5", "дельта записи S5", "delta recording S5",
    /* 42 */ "дельта запису S6", "дельта записи S6", "delta recording S6",
    /* 43 */ "дельта запису S7", "дельта записи S7", "delta recording S7",
    /* 44 */ "дельта запису S8", "дельта записи S8", "delta recording S8",
    /* 45 */ "Заводський номер приладу", "Заводской номер прибора", "Serial number of the device",
    /* 46 */ "Аналогові датчики", "Аналоговые датчики", "Analog sensors",
    /* 47 */ "Дискретні датчики", "Дискретные датчики", "Discrete sensors",
    /* 48 */ "Корекція часу, хв", "Коррекция времени, мин", "Time correction, min",
    /* 49 */ "нахил K1", "наклон K1", "incline K1",
    /* 50 */ "зміщення B1", "смещение B1", "bias B1",
    /* 51 */ "нахил K2", "наклон K2", "incline K2",
    /* 52 */ "зміщення B2", "смещение B2", "bias B2",
    /* 53 */ "нахил K3", "наклон K3", "incline K3",
    /* 54 */ "зміщення B3", "смещение B3", "bias B3",
    /* 55 */ "нахил K4", "наклон K4", "incline K4",
    /* 56 */ "зміщення B4", "смещение B4", "bias B4",
    /* 57 */ "нахил K5", "наклон K5", "incline K5",
    /* 58 */ "зміщення B5", "смещение B5", "bias B5",
    /* 59 */ "нахил K6", "наклон K6", "incline K6",
    /* 60 */ "зміщення B6", "смещение B6", "bias B6",
    /* 61 */ "нахил K7", "наклон K7", "incline K7",
    /* 62 */ "зміщення B7", "смещение B7", "bias B7",
    /* 63 */ "нахил K8", "наклон K8", "incline K8",
    /* 64 */ "зміщення B8", "смещение B8", "bias B8",
    /* 65 */ "", "", "",
};

// The ditto mark ("-""-") stands for "no sensor" in every name table.
#define TM_DITTO "-\"\"-"
// A text that is the same in the three languages still has to fill a whole triple; written once,
// it would shift the names after it by two entries.
#define TM_SAME3(text) text, text, text

// Indexed by kind without subtracting one: kind 5, letter E, starts at entry 15 and its English
// name "Pexc2" is entry 17. Eight kinds share the name "*", so such a name cannot be turned back
// into one kind. The Latin P matters wherever names are compared, since the Cyrillic letter of the
// same look makes a different string.
const std::array<const char*, 3 * 27> TmAnalogKindNames = {
    /*  0 */ TM_SAME3(TM_DITTO),
    // The leading P of the pressure names is the Latin letter.
    /*  1 A */ "Pабс1", "Pабс1", "Pabs1",
    /*  2 B */ "Pабс2", "Pабс2", "Pabs2",
    /*  3 C */ "Pабс3", "Pабс3", "Pabs3",
    /*  4 D */ "Pнад1", "Pизб1", "Pexc1",
    /*  5 E */ "Pнад2", "Pизб2", "Pexc2",
    /*  6 F */ "Pнад3", "Pизб3", "Pexc3",
    /*  7 G */ "Pдиф1", "Pдиф1", "Pdif1",
    /*  8 H */ "Pдиф2", "Pдиф2", "Pdif2",
    /*  9 I */ "Pдиф3", "Pдиф3", "Pdif3",
    /* 10 J */ TM_SAME3("T1"),
    /* 11 K */ TM_SAME3("T2"),
    /* 12 L */ TM_SAME3("T3"),
    /* 13 M */ "Q1-витрата", "Q1-расход", "Q1-flow",
    /* 14 N */ "Q2-витрата", "Q2-расход", "Q2-flow",
    /* 15 O */ TM_SAME3("*"),
    /* 16 P */ TM_SAME3("*"),
    /* 17 Q */ TM_SAME3("*"),
    /* 18 R */ TM_SAME3("*"),
    /* 19 S */ TM_SAME3("*"),
    /* 20 T */ "Tконтр.", "Tконтр.", "Tcontr.",
    /* 21 U */ "Uконтр.", "Uконтр.", "Ucontr.",
    /* 22 V */ TM_SAME3("Uext"),
    /* 23 W */ TM_SAME3("Uba"),
    /* 24 X */ TM_SAME3("*"),
    /* 25 Y */ TM_SAME3("*"),
    /* 26 Z */ TM_SAME3("*"),
};

// Kinds 1 to 10 go in pairs, the odd kind for state 0 and the even one for state 1 of the same
// contact. The letters are shared with TmDiscreteNamesB but the meanings are not: C is the safety
// shut-off valve here and the opening contact there. A stored letter can therefore be named only
// once the set is chosen. Kinds 11 and 12 hold "*" to keep the array as long as the other set.
const std::array<const char*, 3 * 13> TmDiscreteNamesA = {
    /*  0 */ TM_SAME3(TM_DITTO),
    /*  1 A */ "Загазованість 0", "Загазованность 0", "Gas content 0",
    /*  2 B */ "Загазованість 1", "Загазованность 1", "Gas content 1",
    /*  3 C */ "Запобіжно-запірний клапан 0", "Предохранительно-запорный клапан 0", "Safety shut-off valve 0",
    /*  4 D */ "Запобіжно-запірний клапан 1", "Предохранительно-запорный клапан 1", "Safety shut-off valve 1",
    /*  5 E */ "Контакт дверей КВП 0", "Контакт двери КИП 0", "Instrument door contact 0",
    /*  6 F */ "Контакт дверей КВП 1", "Контакт двери КИП 1", "Instrument door contact 1",
    /*  7 G */ "Контакт дверей редукційної 0", "Контакт двери редукционной 0", "Reduction door contact 0",
    /*  8 H */ "Контакт дверей редукційної 1", "Контакт двери редукционной 1", "Reduction door contact 1",
    /*  9 I */ "Запобіжний клапан 0", "Предохранительный клапан 0", "Safety valve 0",
    /* 10 J */ "Запобіжний клапан 1", "Предохранительный клапан 1", "Safety valve 1",
    /* 11 R */ TM_SAME3("*"),
    /* 12 S */ TM_SAME3("*"),
};

// Pairs of states run through kinds 1 to 6; kinds 7 to 10 hold "*" so that 11 and 12 keep their
// index. Kind 11, letter R, starts at entry 33, which makes "Crane accident" entry 35.
const std::array<const char*, 3 * 13> TmDiscreteNamesB = {
    /*  0 */ TM_SAME3(TM_DITTO),
    /*  1 A */ "затоплення  \"0\"", "затопления  \"0\"", "flooding  \"0\"",
    /*  2 B */ "затоплення  \"1\"", "затопления  \"1\"", "flooding  \"1\"",
    /*  3 C */ "відкриття  \"0\"", "вскрытия  \"0\"", "showdown  \"0\"",
    /*  4 D */ "відкриття  \"1\"", "вскрытия  \"1\"", "showdown  \"1\"",
    /*  5 E */ "магнітний вплив \"0\"", "магнитное воздействие \"0\"", "magnetic influence \"0\"",
    /*  6 F */ "магнітний вплив \"1\"", "магнитное воздействие \"1\"", "magnetic influence \"1\"",
    /*  7 G */ TM_SAME3("*"),
    /*  8 H */ TM_SAME3("*"),
    /*  9 I */ TM_SAME3("*"),
    /* 10 J */ TM_SAME3("*"),
    /* 11 R */ "Аварія крана", "Авария крана", "Crane accident",
    /* 12 S */ "Кран закритий", "Кран закрыт", "Faucet closed",
};

// Each state has a pair of kinds with the same name.
const std::array<const char*, 3 * 15> TmasDiscreteNames = {
    /*  0 */ TM_SAME3(TM_DITTO),
    /*  1 */ "відкриття", "вскрытие", "opening",
    /*  2 */ "відкриття", "вскрытие", "opening",
    /*  3 */ "мережа норма", "сеть норма", "electr.norm",
    /*  4 */ "мережа норма", "сеть норма", "electr.norm",
    /*  5 */ "акум.норма", "аккум.норма", "battery normal",
    /*  6 */ "акум.норма", "аккум.норма", "battery normal",
    /*  7 */ "загазов.1-п.", "загазов.1-п.", "gas pollution 1",
    /*  8 */ "загазов.1-п.", "загазов.1-п.", "gas pollution 1",
    /*  9 */ "загазов.2-п.", "загазов.2-п.", "gas pollution 2",
    /* 10 */ "загазов.2-п.", "загазов.2-п.", "gas pollution 2",
    /* 11 */ "спрацював ЗЗК", "сработал ПЗК", "safety shut-off valve",
    /* 12 */ "спрацював ЗЗК", "сработал ПЗК", "safety shut-off valve",
    /* 13 */ "забруд.фільтр", "загр.фильтр", "filter cont",
    /* 14 */ "забруд.фільтр", "загр.фильтр", "filter cont",
};

// The index is the action digit itself: action 2 starts at entry 6, and "GPRS/base" is entry 8.
// The four texts of one language have to differ, since the sensor strings are built from the
// action name shown in the grid.
const std::array<const char*, 3 * 4> TmAlarmActionNames = {
    /* 0 */ "база", "база", "base",
    /* 1 */ "SMS/база", "SMS/база", "SMS/base",
    /* 2 */ "GPRS/база", "GPRS/база", "GPRS/base",
    /* 3 */ "SMS/GPRS/база", "SMS/GPRS/база", "SMS/GPRS/base",
};
// clang-format on

#undef TM_SAME3
#undef TM_DITTO

namespace {
// Searches from the top and returns the place counted from 1, which leaves 0 free for "not found".
// Register 0x0000 is a real entry, row 23 of the G table and row 45 of the Ts table, so a zero
// register is not the same as a missing one. The size is deduced, so one search serves both
// tables; their 39 and 65 rows fit the 8-bit result, which could not number more than 255.
template <std::size_t N>
std::uint8_t findByReg(const std::array<TmParamRow, N>& table, std::uint16_t reg)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].Register == reg)
            return std::uint8_t(i + 1);
    return 0;
}

QString rowName(TextTable names, std::uint8_t row)
{
    return row == 0 ? QStringLiteral("???") : Tx(names, 3 * (row - 1));
}

// Discrete kinds 11 and 12 take the letters R and S.
constexpr char kDiscreteLetters[] = "0ABCDEFGHIJRS";
} // namespace

// Register 0x0330 gives 26 here and 48 from FindTsParamByReg; the result goes to GParamName, not
// to TsParamName.
std::uint8_t FindGParamByReg(std::uint16_t reg) { return findByReg(TmGParamTable, reg); }
std::uint8_t FindTsParamByReg(std::uint16_t reg) { return findByReg(TmTsParamTable, reg); }
// Takes the search result as it is, 0 included, so a caller can show an unknown register without a
// test of its own.
QString GParamName(std::uint8_t row) { return rowName(TmGParamNames, row); }
QString TsParamName(std::uint8_t row) { return rowName(TmTsParamNames, row); }

// Kinds run through the alphabet without a gap, so the letter is worked out: kind 5 is A plus 4,
// E. A kind outside the range, negative ones included, gives "0", the mark of no sensor.
QChar TmAnalogLetter(int kind)
{
    return kind >= 1 && kind <= TmAnalogKindCount ? QChar(u'A' + (kind - 1)) : QChar(u'0');
}

// The letter is read from a list, because the alphabet breaks off after J: kind 10 is J and kind
// 11 is R. The list begins with "0" for kind 0, so the kind is the index, and the range test keeps
// that index inside the list.
QChar TmDiscreteLetter(int kind)
{
    return kind >= 1 && kind <= TmDiscreteKindCount ? QChar::fromLatin1(kDiscreteLetters[kind]) : QChar(u'0');
}

// The inverse of TmAnalogLetter: E gives 4 + 1 = 5. Anything but a Latin capital gives 0, so "0",
// a small letter or a Cyrillic look-alike reads as no sensor.
int TmAnalogKindOf(QChar letter)
{
    const char16_t c = letter.unicode();
    return c >= u'A' && c <= u'Z' ? int(c - u'A') + 1 : 0;
}

int TmDiscreteKindOf(QChar letter)
{
    // The search starts at 1, so "0" is not matched and falls through to the same result as an
    // unknown letter. K to Q have no kind and give 0 too; subtracting A, as for the analog
    // letters, would wrongly make K kind 11.
    for (int kind = 1; kind <= TmDiscreteKindCount; ++kind)
        if (letter == QChar::fromLatin1(kDiscreteLetters[kind]))
            return kind;
    return 0;
}

// A character that is not a known action digit counts as action 0, "base", so the result can index
// TmAlarmActionNames without a further test.
int TmAlarmActionOf(QChar digit)
{
    const char16_t c = digit.unicode();
    return c >= u'0' && c < u'0' + TmAlarmActionCount ? int(c - u'0') : 0;
}

// Picks the discrete names for the parameter page from the state at the moment of the call, so it
// has to be asked again after the edition or the model changes.
TextTable TmPageDiscreteNames()
{
    const ProgramState& s = St();
    // This test comes first because the next one accepts edition 8 as well and would hide the
    // third set. TmasDiscreteNames reaches kind 14, while the other two sets end at 12.
    if (s.Edition == 8 && s.TmModel)
        return TmasDiscreteNames;
    return s.Edition == 5 || s.Edition == 8 ? TextTable(TmDiscreteNamesB) : TextTable(TmDiscreteNamesA);
}

// The editor's choice differs from the page's: edition 9 takes set B here and set A there, and
// TmModel plays no part. For edition 9, kind 1 is thus "flooding" in the editor and "Gas content
// 0" on the page, so the two functions cannot stand in for each other.
TextTable TmEditorDiscreteNames()
{
    const int e = St().Edition;
    return e == 5 || e == 8 || e == 9 ? TextTable(TmDiscreteNamesB) : TextTable(TmDiscreteNamesA);
}

// Kind 10 of the analog names reads the triple at entry 30, "T1"; nothing is subtracted, unlike in
// rowName. A negative kind gives a null string, while kind 0 gives the ditto mark in the sensor
// tables. The caller keeps the kind within the set it passes: up to 26 for analog names, 12 for
// discrete sets A and B, 14 for TmasDiscreteNames.
QString TmKindName(TextTable names, int kind)
{
    return kind < 0 ? QString() : Tx(names, 3 * kind);
}
