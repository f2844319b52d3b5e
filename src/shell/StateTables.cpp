#include "shell/StateTables.h"

#include "shell/ProgramState.h"

const std::array<QString, 11> EditionFileNames = {
    QStringLiteral("nSorn_B.exe"), QStringLiteral("nSorn_D.exe"), QStringLiteral("nSorn_V.exe"),
    QStringLiteral("nSorn_T.exe"), QStringLiteral("nSorn_J.exe"), QStringLiteral("nSorn_W.exe"),
    QStringLiteral("nSorn_P.exe"), QStringLiteral("nSorn_C.exe"), QStringLiteral("nSorn_G.exe"),
    QStringLiteral("nSorn_M.exe"), QStringLiteral("Tixa.exe"),
};

bool IsDatabaseEdition(std::uint8_t edition)
{
    switch (edition) {
    case 0: case 3: case 4: case 5: case 6: case 8: case 9: case 10:
        return false;
    default:
        return true;
    }
}

int LangSlot()
{
    const int i = St().LanguageIndex;
    return (i >= 1 && i <= 3) ? i - 1 : 0;
}

const std::array<QString, 6> PressUnitNames = {
    QStringLiteral("МПа"), QStringLiteral("МПа"), QStringLiteral("MPa"),
    QStringLiteral("кгс/см2"), QStringLiteral("кгс/см2"), QStringLiteral("kgf/cm2"),
};
const std::array<QString, 3> VolUnitNames = {
    QStringLiteral("м.куб"), QStringLiteral("м.куб"), QStringLiteral("m.cube")};
const std::array<QString, 3> MassUnitNames = {
    QStringLiteral("кг"), QStringLiteral("кг"), QStringLiteral("kg")};
const std::array<QString, 6> OnOffTexts = {
    QStringLiteral("ВКЛ."), QStringLiteral("ВКЛ."), QStringLiteral("ON"),
    QStringLiteral("ВИМК."), QStringLiteral("ВЫКЛ."), QStringLiteral("OFF"),
};

const std::array<QString, 7> ArchiveNamesRu = {
    QStringLiteral("Часовой"), QStringLiteral("Суточный"), QStringLiteral("Месячный"),
    QStringLiteral("Аварийный"), QStringLiteral("Вмешательств"), QStringLiteral("Оперативный"),
    QStringLiteral("Резервный"),
};
const std::array<QString, 3> PollStateTexts = {
    QString(), QStringLiteral("ожидание"), QStringLiteral("опрос")};
const std::array<QString, 5> PollResultTexts = {
    QStringLiteral("--"), QStringLiteral("опрос"), QStringLiteral("норма"),
    QStringLiteral("ошибка"), QStringLiteral("пропущ."),
};
const std::array<QString, 4> PollRegimeTexts = {
    QStringLiteral("опросы выключены"), QStringLiteral("выборочный опрос - прибора"),
    QStringLiteral("выборочный опрос - группа"), QStringLiteral("опрос по времени"),
};

static QString padTo18(const QString& s) { return s.leftJustified(18, u' '); }

const std::array<QString, 11> PollTaskNames = {
    padTo18(QStringLiteral("часовой архив")),      padTo18(QStringLiteral("суточный архив")),
    padTo18(QStringLiteral("месячный архив")),     padTo18(QStringLiteral("аварийный архив")),
    padTo18(QStringLiteral("оперативный архив")),  padTo18(QStringLiteral("запись парам. газа")),
    padTo18(QStringLiteral("корр.текущ.времени")), padTo18(QStringLiteral("архив вмешательств")),
    padTo18(QStringLiteral("мгновенные")),         padTo18(QStringLiteral("спец архив")),
    padTo18(QStringLiteral("аварийный часовой")),
};
const std::array<QString, 8> DataSourceNames = {
    QStringLiteral("модем БД"), QStringLiteral("кабель БД"), QStringLiteral("ОКЛ"),
    QStringLiteral("файл *.prt"), QStringLiteral("кабель"), QStringLiteral("файл БД"),
    QStringLiteral("файл *.prb"), QStringLiteral("неизвестно"),
};
const std::array<QString, 3> LinkKindNames = {
    QStringLiteral("нет связи"), QStringLiteral("прямое соединение"), QStringLiteral("телефон")};
// Folder names as they join a path under the program folder.
const std::array<QString, 13> TableFolderNames = {
    QStringLiteral("Data"), QStringLiteral("Hour"), QStringLiteral("Day"), QStringLiteral("Mon"),
    QStringLiteral("Chang"), QStringLiteral("Alarm"), QStringLiteral("Meas"), QStringLiteral("Oper"),
    QStringLiteral("Spec"), QStringLiteral("BookQ"), QStringLiteral("Join/"), QStringLiteral("Ed"),
    QStringLiteral("Em"),
};
const std::array<QString, 18> StatColumnHeads = {
    QStringLiteral("ном."), QStringLiteral("дата"), QStringLiteral("время"),
    QStringLiteral("Vраб"), QStringLiteral("Vстд"), QStringLiteral("Vавр"),
    QStringLiteral("Vстд.авр"), QStringLiteral("P"), QStringLiteral("T"),
    QStringLiteral("Kсжим"), QStringLiteral("Kкорр"), QStringLiteral("Vсчетч."),
    QStringLiteral("Vраб+авр"), QStringLiteral("Vстд.+ст.авр"), QStringLiteral("Vраб.н.итог"),
    QStringLiteral("Vстд.н.итог"), QStringLiteral("И/В"), QStringLiteral("Справка"),
};
const std::array<QString, 2> TmFileKinds = {QStringLiteral("НЧ"), QStringLiteral("ВЧ")};
// The filler mark is not known from the files in use; empty until it is.
const std::array<QString, 3> PageMarks = {
    QString(), QStringLiteral("NotInf  "), QStringLiteral("NotAlarm")};
const std::array<QString, 2> VstdTotalCaption = {QString(), QString()};
