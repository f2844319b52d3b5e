/*
 * Describes the corrector window's fields in one constant table and answers queries on it: the
 * whole list, one field by name, and whether a field shows a device value. The form walks the
 * table once per region to create its widgets, so the order of entries within a region is their
 * order on the screen. An entry that names a panel has to follow that panel's own entry, since the
 * panel must exist when its child is placed. The names are also the keys of the field states and
 * of the form's parts, so a name may occur once over all regions.
 */
#include "classic/CorrectFields.h"

#include <array>
#include <cstring>

namespace {
using K = FieldKind;
// The header is −1 so that the parameter pages can be written as plain 0 to 8 in the table. The
// form lays the header out in nine columns, and a field that starts hidden still takes its cell:
// StaticText_FZL holds index 2 although it is not shown, and ProgressBar1, with index 9, therefore
// opens the second row. Inserting an entry moves those behind it by one cell.
constexpr int H = HeaderRegion;
// The household panel repeats values of the parameter pages, such as leQmax for LabeledEdit6,
// under names of its own, because one name can lead to one widget only. CopyParamsToEditFields
// carries the texts across, so a renamed field must be renamed there too. The identification
// fields leIdentDGF and leEIC belong to the header region, although the household layout is what
// shows them.
constexpr int D = HouseholdRegion;
// Telemechanics pages count downwards from −10, so page 0 is −10 and page 6 is −16, well apart
// from −1 and −2. IsTmPageRegion accepts exactly this span; an eighth page would be −17 and would
// pass the test only once TmPageCount is raised, together with the form's page captions, which are
// sized by the same constant.
constexpr int TA = TmPageRegion(0);   // analog sensors
// The sensor pages have a single labelled edit each in the table. DressForEdition shows both for
// editions 8 and 9, so their names are used outside the table as well.
constexpr int TD = TmPageRegion(1);   // discrete sensors
// This page has four columns. Its 20 plain fields fill rows 0 to 4, then pOperArc takes row 5 and
// pParMeterW row 6, each over the full width; the fields inside a panel go into its own layout and
// use no cell of the page. Entries such as cbWinterSum_TM are labelled edits in spite of their
// prefix, so they take a text and a caption, and an item list recorded for them has no effect.
constexpr int TP = TmPageRegion(2);   // the unit's parameters
// The page's one entry is a panel that starts hidden and has no fields in this table. Edition 6
// drops the page from the notebook.
constexpr int TC = TmPageRegion(3);   // calibration
// The six volume fields sit inside pV, so hiding that one name, as edition 8 does, removes them
// together. The read button bRdCurV has no panel and keeps a visibility of its own.
constexpr int TV = TmPageRegion(4);   // volumes
// The buttons start hidden and appear once something shows them by name. The three of them fill
// cells 0 to 2, and the panel behind them does not use the free fourth cell: its position is
// rounded up from 3 to 4, which puts it on row 1. Editions 5 and 6 take this page out of the
// notebook.
constexpr int TM = TmPageRegion(5);   // measurement
// Everything about the valve hangs on pNo_Klapan, so editions 5, 8 and 9 can remove the caption
// and its buttons with one call when TmModel is zero. The panel holds bStopMod, which has the same
// caption as bStopM of the measurement page but must keep its own name, as each button is found by
// it.
constexpr int TK = TmPageRegion(6);   // control

// Captions the texts of the window rewrite per language are given in their
// Russian design form.
const CorrField kFields[] = {
    // Header panel.
    {"Label1", H, K::Caption, "Номер корректора"},
    {"StaticText1", H, K::Value},
    {"StaticText_FZL", H, K::Value, "", nullptr, false},
    {"Label6", H, K::Caption, "Счетчик"},
    {"ComboBox2", H, K::Combo},
    {"Label5", H, K::Caption, "RS-232:"},
    {"Label7", H, K::Caption, "зап."},
    {"ProgressBar2", H, K::Progress},
    {"Label8", H, K::Caption, "чт."},
    {"ProgressBar1", H, K::Progress},
    {"Label49", H, K::Caption, "НЕТ СВЯЗИ RS-232 ", nullptr, false},
    {"Label52", H, K::Caption, "Pmax(МПа)"},
    {"StaticText22", H, K::Value},
    {"LabeledEdit29", H, K::Labeled, "Предприятие"},
    {"LabeledEdit28", H, K::Labeled, "Ветка"},
    {"leIdentDGF", H, K::Labeled, "Лицевой счет", nullptr, false},
    {"leEIC", H, K::Labeled, "EIC", nullptr, false},

    // 0 "ГАЗ"
    {"LabeledEdit1", 0, K::Labeled, "Плотность (кг/м.куб)"},
    {"LabeledEdit2", 0, K::Labeled, "CO2 (%)"},
    {"LabeledEdit3", 0, K::Labeled, "N2 (%)"},
    {"LabeledEdit4", 0, K::Labeled, "Ксжим"},
    {"Label4", 0, K::Caption, "Метод расчета"},
    {"ComboBox1", 0, K::Combo},
    {"Panel3", 0, K::Panel},
    {"LabeledEdit30", 0, K::Labeled, "Давление избыточное", "Panel3"},
    {"RadioButton1", 0, K::Radio, "кг./см.кв", "Panel3"},
    {"RadioButton2", 0, K::Radio, "см вод.ст.", "Panel3"},
    {"RadioButton3", 0, K::Radio, "МПа", "Panel3"},
    {"Label_TypeGas", 0, K::Caption, "Название газа"},
    {"ComboBox_TypeGas", 0, K::Combo},
    {"Label_KgV", 0, K::Caption, "Учет газа"},
    {"ComboBox_KgV", 0, K::Combo},
    {"LabeledEdit_HvGc", 0, K::Labeled, "Теплота сгорания"},
    {"Label_dtHvGc", 0, K::Caption, "МДж/м.куб"},

    // 1 "СЧЕТЧИК"
    {"LabeledEdit5", 1, K::Labeled, "Qmin (м.куб/час)"},
    {"LabeledEdit6", 1, K::Labeled, "Qmax (м.куб/час)"},
    {"LabeledEdit7", 1, K::Labeled, "Показания счетчика (м.куб)"},
    {"LabeledEdit8", 1, K::Labeled, "Qtrn (м.куб/час)"},
    {"LabeledEdit9", 1, K::Labeled, "Qtrs (м.куб/час)"},
    {"LabeledEdit10", 1, K::Labeled, "Заводской номер счетчика"},
    {"Label3", 1, K::Caption, "Коэфф.преобраз.(имп./м.куб) "},
    {"ComboBox9", 1, K::Combo},
    {"Edit_ImpRot", 1, K::Edit, "", nullptr, false},
    {"LabeledEdit16", 1, K::Labeled, "Vстд. ОБЩИЙ  "},
    {"Label55", 1, K::Caption, "Диаметр условного прохода", nullptr, false},
    {"ComboBox13", 1, K::Combo, "", nullptr, false},
    {"Label_TypeR", 1, K::Caption, "Типоразмер", nullptr, false},
    {"ComboBox_TypeR", 1, K::Combo, "", nullptr, false},
    {"LabeledEdit_EsAl", 1, K::Labeled, "Общая тепл. энергия"},
    {"LabeledEdit_OutMeter", 1, K::Labeled, "Выход счетчика", nullptr, false},

    // 2 "УСТ. РАБ." (clock and display)
    {"Label40", 2, K::Caption, "Дата"},
    {"MaskEdit1", 2, K::Mask},
    {"Label41", 2, K::Caption, "Время"},
    {"MaskEdit2", 2, K::Mask},
    {"Label9", 2, K::Caption, "Коррекция часов"},
    {"SpinEdit1", 2, K::Spin},
    {"LabeledEdit13", 2, K::Labeled, "Время индикации"},
    {"Label42", 2, K::Caption, "Контрактный час"},
    {"MaskEdit3", 2, K::Mask},
    {"LabeledEdit17", 2, K::Labeled, "Контрактный день"},
    {"Label10", 2, K::Caption, "Переход на летнее время"},
    {"ComboBox3", 2, K::Combo},

    // 3 "УСТ. РАБ." (operative archive and interfaces)
    {"Label11", 3, K::Caption, "Оперативный архив"},
    {"ComboBox4", 3, K::Combo},
    {"LabeledEdit14", 3, K::Labeled, "Интерв.записи Р"},
    {"LabeledEdit18", 3, K::Labeled, "Интерв.записи Т"},
    {"Label13", 3, K::Caption, "Скорость обмена"},
    {"ComboBox6", 3, K::Combo},
    {"Label38", 3, K::Caption, "Адрес в системе"},
    {"SpinEdit2", 3, K::Spin},
    {"Label14", 3, K::Caption, "Терминатор"},
    {"ComboBox7", 3, K::Combo},
    {"Label_RS2", 3, K::Caption, "Скор. обмена RS2", nullptr, false},
    {"ComboBox_RS2", 3, K::Combo, "", nullptr, false},
    {"Label_Term2", 3, K::Caption, "Терминатор 2", nullptr, false},
    {"ComboBox_Term2", 3, K::Combo, "", nullptr, false},
    {"Label_Lang", 3, K::Caption, "Язык сообщений", nullptr, false},
    {"ComboBox_Lang", 3, K::Combo, "", nullptr, false},
    {"StaticText_TypeInt", 3, K::Value},
    {"leDlt_dP", 3, K::Labeled, "Интерв.записи dР", nullptr, false},

    // 4 "УСТ. АВАР."
    {"lSens", 4, K::Caption, "Датчики"},
    {"ComboBox10", 4, K::Combo},
    {"LabeledEdit20", 4, K::Labeled, "Давление мин. раб."},
    {"LabeledEdit21", 4, K::Labeled, "Давление макс. раб."},
    {"LabeledEdit22", 4, K::Labeled, "Температура мин. раб."},
    {"LabeledEdit23", 4, K::Labeled, "Температура макс. раб."},
    {"LabeledEdit26", 4, K::Labeled, "Давл.при внешт. "},
    {"LabeledEdit27", 4, K::Labeled, "Темп.при внешт."},
    {"LabeledEdit11", 4, K::Labeled, "Сред.сут.расход"},
    {"lFl_Pconst", 4, K::Caption, "Переход на Pconst", nullptr, false},
    {"Fl_Pconst", 4, K::Combo, "", nullptr, false},
    {"lFl_Tconst", 4, K::Caption, "Переход на Tconst", nullptr, false},
    {"Fl_Tconst", 4, K::Combo, "", nullptr, false},
    {"lFl_Qconst", 4, K::Caption, "Переход на\r\nQconst", nullptr, false},
    {"Fl_Qconst", 4, K::Combo, "", nullptr, false},
    {"eQconst", 4, K::Labeled, "Qconst        ", nullptr, false},
    {"lFl_dPconst", 4, K::Caption, "Переход\r\nна dP const", nullptr, false},
    {"Fl_dPconst", 4, K::Combo, "", nullptr, false},
    {"e_dPmin", 4, K::Labeled, "dPmin(КПа)", nullptr, false},
    {"e_dPmax", 4, K::Labeled, "dPmax(КПа)", nullptr, false},
    {"e_dP", 4, K::Labeled, "dPconst(КПа)", nullptr, false},

    // 5 "ИНСТАЛЯЦИЯ"
    {"Label17", 5, K::Caption, "Единица давления"},
    {"ComboBox5", 5, K::Combo},
    {"LabeledEdit24", 5, K::Labeled, "Давление ст.у."},
    {"LabeledEdit25", 5, K::Labeled, "Температура ст.у."},
    {"Label19", 5, K::Caption, "Qmin, при Q<Qmin ?"},
    {"ComboBox8", 5, K::Combo},
    {"LabeledEdit15", 5, K::Labeled, "Qmin<Q<Qtrn (%погрешн)"},
    {"Panel2", 5, K::Panel},
    {"LabeledEdit19", 5, K::Labeled, "Давление барометрическое", "Panel2"},
    {"RadioButton4", 5, K::Radio, "кг./см.кв", "Panel2"},
    {"RadioButton5", 5, K::Radio, "мм рт.ст.", "Panel2"},
    {"RadioButton6", 5, K::Radio, "МПа", "Panel2"},
    {"Label_dHvGs", 5, K::Caption, "Единица энергии"},
    {"ComboBox_dHvGs", 5, K::Combo},
    {"RadioGroup1", 5, K::Group},

    // 6 "ОБЪЕМ"
    {"Label21", 6, K::Caption, "Vстд. за тек. час"},
    {"StaticText4", 6, K::Value},
    {"Label15", 6, K::Caption, "Vраб. за тек. час"},
    {"StaticText5", 6, K::Value},
    {"Label16", 6, K::Caption, "Vавр. за тек. час"},
    {"StaticText6", 6, K::Value},
    {"Label2", 6, K::Caption, "Vавр.ст. за т. час"},
    {"StaticText7", 6, K::Value},
    {"Label24", 6, K::Caption, "Vстд. за тек. сут."},
    {"StaticText18", 6, K::Value},
    {"Label39", 6, K::Caption, "Vраб. за тек. сут."},
    {"StaticText19", 6, K::Value},
    {"Label62", 6, K::Caption, "Vавр. за тек. сут."},
    {"StaticText20", 6, K::Value},
    {"Label43", 6, K::Caption, "Vвн.с. за тек. сут."},
    {"StaticText8", 6, K::Value},
    {"Label27", 6, K::Caption, "Vстд. за тек. мес."},
    {"StaticText21", 6, K::Value},
    {"Label28", 6, K::Caption, "Vраб. за тек. мес."},
    {"StaticText24", 6, K::Value},
    {"Label29", 6, K::Caption, "Vавр. за тек. мес."},
    {"StaticText31", 6, K::Value},
    {"Label44", 6, K::Caption, "Vвн.с. за тек. мес."},
    {"StaticText9", 6, K::Value},
    {"LabeledEdit_EsH", 6, K::Labeled, "E за час "},
    {"LabeledEdit_EsD", 6, K::Labeled, "E за день"},
    {"LabeledEdit_EsM", 6, K::Labeled, "E за месяц "},

    // 7 "ИЗМЕРЕНИЕ"
    {"Label30", 7, K::Caption, "Давление"},
    {"StaticText12", 7, K::Value},
    {"Label32", 7, K::Caption, "Температура\r\n(град.С)"},
    {"StaticText15", 7, K::Value},
    {"Label33", 7, K::Caption, "Ксжим"},
    {"StaticText17", 7, K::Value},
    {"Label34", 7, K::Caption, "Кприв"},
    {"StaticText16", 7, K::Value},
    {"Label20", 7, K::Caption, "Расход\r\n(м.куб./час) "},
    {"StaticText11", 7, K::Value},
    {"Label57", 7, K::Caption, "Расход стд.", nullptr, false},
    {"StaticText23", 7, K::Value, "", nullptr, false},
    {"Label56", 7, K::Caption, "(м.куб./час) ", nullptr, false},
    {"Label35", 7, K::Caption, "Напряжение\r\nбатареи"},
    {"StaticText13", 7, K::Value},
    {"Label46", 7, K::Caption, "Ресурс \r\nбатареи (%)"},
    {"StaticText10", 7, K::Value},
    {"Label51", 7, K::Caption, "Текущее \r\nсостояние"},
    {"StaticText14", 7, K::Value},
    {"lContr_dP", 7, K::Caption, "dP  контр.\r\nКПа", nullptr, false},
    {"sContr_dP", 7, K::Value, "", nullptr, false},
    {"lKTS", 7, K::Caption, "К Т С %", nullptr, false},
    {"sKTS", 7, K::Value, "", nullptr, false},
    {"l_dP", 7, K::Caption, "Перепад\r\nдавления", nullptr, false},
    {"s_dP", 7, K::Value, "", nullptr, false},
    {"Button1", 7, K::Button, "Опрос"},

    // 8 "ВЕРС. ПО"
    {"StaticText2", 8, K::Value},
    {"StaticText37", 8, K::Value},
    {"Label_IzmAlarm", 8, K::Caption, "Сигнал изменения аварии"},
    {"Edit_IzmAlarm", 8, K::Edit},
    {"SpeedButton_ContrFunc", 8, K::Button, "Контроль сигнала изм. аварии"},
    {"LabeledEdit12", 8, K::Labeled, "Для заметок"},

    // Household-device panel pDGF.
    {"leQmax", D, K::Labeled, "Qmax"},
    {"leQmin", D, K::Labeled, "Qmin"},
    {"leMeter", D, K::Labeled, "Показания счетчика"},
    {"leQtrn", D, K::Labeled, "Qtrn"},
    {"leQtrs", D, K::Labeled, "Qtrs"},
    {"leNumMeter", D, K::Labeled, "Номер счетчика"},
    {"lKimp", D, K::Caption, "Коэфф.преобраз."},
    {"cbKimp", D, K::Combo},
    {"lTypeM", D, K::Caption, "Выход счетчика"},
    {"cbTypeM", D, K::Combo},
    {"lTypeUser", D, K::Caption, "Потребитель"},
    {"cbTypeUser", D, K::Combo},
    {"leQcur", D, K::Labeled, "Расход"},
    {"lSostCorr", D, K::Caption, "Состояние"},
    {"sSostCorr", D, K::Value},
    {"lDataC", D, K::Caption, "Дата"},
    {"meDataC", D, K::Mask},
    {"lHour", D, K::Caption, "Время"},
    {"meHour", D, K::Mask},
    {"lContTm", D, K::Caption, "Контрактный час"},
    {"meContTm", D, K::Mask},
    {"lCorTm", D, K::Caption, "Коррекция часов"},
    {"seCorTm", D, K::Spin},
    {"lCurArc", D, K::Caption, "Оперативный архив"},
    {"curArc", D, K::Combo},
    {"lWinterSum", D, K::Caption, "Летнее время"},
    {"cbWinterSum", D, K::Combo},

    // Telemechanics notebook TabN_TM; its sensor grids come with the
    // telemechanics sheet.  The captions are the telemechanics layout's.
    {"lAn_Sens", TA, K::Labeled, "Анал.дат."},
    {"lDis_Sens", TD, K::Labeled, "Дискр.дат."},
    {"lNameCorrTM", TP, K::Labeled, "Номер прибора"},
    {"lOrg_TM", TP, K::Labeled, "Организация"},
    {"lAdr_TM", TP, K::Labeled, "Адрес"},
    {"lVersPO_TM", TP, K::Labeled, "Версия ПО"},
    {"lEIC_TM", TP, K::Labeled, "EIC"},
    {"lCodW_Ed", TP, K::Labeled, "Код ввода"},
    {"lPersAcc", TP, K::Labeled, "Лицевой счет"},
    {"lNameMet", TP, K::Labeled, "Счетчик"},
    {"meDataC_TM", TP, K::Labeled, "Дата"},
    {"meHour_TM", TP, K::Labeled, "Время"},
    {"meContTm_TM", TP, K::Labeled, "Контрактный час"},
    {"cbWinterSum_TM", TP, K::Labeled, "Летнее время"},
    {"leCurSens1", TP, K::Labeled, "Дельта записи S1"},
    {"leCurSens2", TP, K::Labeled, "Дельта записи S2"},
    {"leCurSens3", TP, K::Labeled, "Дельта записи S3"},
    {"leCurSens4", TP, K::Labeled, "Дельта записи S4"},
    {"leCurSens5", TP, K::Labeled, "Дельта записи S5"},
    {"leCurSens6", TP, K::Labeled, "Дельта записи S6"},
    {"leCurSens7", TP, K::Labeled, "Дельта записи S7"},
    {"leCurSens8", TP, K::Labeled, "Дельта записи S8"},
    {"pOperArc", TP, K::Panel, "", nullptr, false},
    {"leSetCurArc", TP, K::Labeled, "Оперативный архив", "pOperArc"},
    {"pParMeterW", TP, K::Panel, "", nullptr, false},
    {"leQmaxW", TP, K::Labeled, "Qmax", "pParMeterW"},
    {"leQminW", TP, K::Labeled, "Qmin", "pParMeterW"},
    {"leQtrnW", TP, K::Labeled, "Qtrn", "pParMeterW"},
    {"leQtrsW", TP, K::Labeled, "Qtrs", "pParMeterW"},
    {"leMeterW", TP, K::Labeled, "Показания счетчика", "pParMeterW"},
    {"leKimpW", TP, K::Labeled, "Коэфф.преобраз.", "pParMeterW"},
    {"leNumMeterW", TP, K::Labeled, "Номер счетчика", "pParMeterW"},
    {"leDel", TP, K::Labeled, "Делитель", "pParMeterW"},
    {"cbTypeM_W", TP, K::Labeled, "Выход счетчика", "pParMeterW"},
    {"pMassh_Koef", TC, K::Panel, "", nullptr, false},
    {"pV", TV, K::Panel, "", nullptr, false},
    {"leVh_1", TV, K::Labeled, "V за час 1", "pV"},
    {"leVd_1", TV, K::Labeled, "V за сутки 1", "pV"},
    {"leVsum_1", TV, K::Labeled, "V суммарный 1", "pV"},
    {"leVh_2", TV, K::Labeled, "V за час 2", "pV"},
    {"leVd_2", TV, K::Labeled, "V за сутки 2", "pV"},
    {"leVsum_2", TV, K::Labeled, "V суммарный 2", "pV"},
    {"bRdCurV", TV, K::Button, "ЧТЕНИЕ", nullptr, false},
    {"bMeasur", TM, K::Button, "Замер", nullptr, false},
    {"bStopM", TM, K::Button, "Останов модема", nullptr, false},
    {"bEraseSost", TM, K::Button, "Сброс состояния", nullptr, false},
    {"pWinMet_AnSens", TM, K::Panel, "", nullptr, false},
    {"lZeroErP", TK, K::Caption, "Сброс нуля датчика давления", nullptr, false},
    {"bZeroErP", TK, K::Button, "Старт сброс 0", nullptr, false},
    {"lEraseAllV", TK, K::Caption, "Сброс всех объемов", nullptr, false},
    {"bEraseAllV", TK, K::Button, "Старт сброс V", nullptr, false},
    {"pNo_Klapan", TK, K::Panel, "", nullptr, false},
    {"lValve", TK, K::Caption, "Клапан", "pNo_Klapan"},
    {"bSostTap", TK, K::Button, "Cостояние клапана", "pNo_Klapan"},
    {"bUpTap_On", TK, K::Button, "Открыть", "pNo_Klapan"},
    {"bUpTap_Off", TK, K::Button, "Закрыть", "pNo_Klapan"},
    {"bStopMod", TK, K::Button, "Останов модема", "pNo_Klapan"},
};
} // namespace

// The span covers a constant array that lives as long as the program, so callers may keep it, and
// pointers into it, without copying. Its length comes from the array itself: a new entry needs no
// counter or end mark.
std::span<const CorrField> CorrectFields() { return kFields; }

// A plain scan that compares exactly, with upper and lower case distinct: "labelededit5" does not
// find "LabeledEdit5". Were a name entered twice, the earlier entry would be returned, while the
// form would keep the later widget under that name. The result points into the table and must not
// be freed.
const CorrField* FindCorrField(const QString& name)
{
    // The loop variable has to be a reference, because its address is returned; the address of a
    // copy would be invalid after the loop.
    for (const CorrField& f : kFields)
        if (name == QLatin1String(f.name))
            return &f;
    // Reached by names that the window does have but that are no table fields, such as the menu
    // item N20, the notebook TabN_TM or the archive grids. Callers therefore have to test the
    // result.
    return nullptr;
}

// Region and kind decide together. LabeledEdit5 on page 1 is a labelled edit and counts; leQmin is
// of the same kind but lies in the household panel and does not; Label1 is in the header but is a
// mere caption and does not count either.
bool HoldsDeviceValue(const CorrField& f)
{
    // Tested first, because these regions use the same kinds as the parameter pages and the switch
    // alone would let them through. The header is not excluded, so leIdentDGF and leEIC count even
    // while they are hidden.
    if (f.region == HouseholdRegion || IsTmPageRegion(f.region))
        return false;
    // Masked edits and spin boxes are left out on purpose of the rule: their contents have a fixed
    // form, and in a spin box a placeholder that is no number would be turned into 0. Buttons,
    // panels, radio buttons and progress bars show no value as text.
    switch (f.kind) {
    case FieldKind::Value:
    case FieldKind::Edit:
    case FieldKind::Labeled:
    case FieldKind::Combo:
        return true;
    // A kind added to the enumeration ends up here without a warning, so it counts as holding no
    // value until it gets a case above.
    default:
        return false;
    }
}
