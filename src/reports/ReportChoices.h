#pragma once
// The choices of the report window TPrint_ku, without widgets, and their file
// Current/report.000.  The window keeps this model in step with its controls;
// the report writers read it.  Codes are those of the settings file.

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

enum class RepKind : std::uint8_t { None = 0, Report = 1, StatD = 2, Index = 3, Quest = 4 };
enum class RepObject : std::uint8_t { None = 0, Cor = 1, Group = 2, Gas = 3 };
enum class RepPeriod : std::uint8_t { None = 0, Month = 1, Period = 2, Day = 3, ProgParams = 4 };
enum class ListForm : std::uint8_t { None = 0, Short = 1, Full = 2 };
enum class StatArchive : std::uint8_t { None = 0, Day = 1, Hour = 2, Alarm = 3, Oper = 4, Special = 5, Meas = 6 };
enum class RepContent : std::uint8_t { None, General, Data, Interventions, Alarms };
enum class QuestChoice : std::uint8_t { LastPoll, LastConnection };
enum class GroupAlarmForm : std::uint8_t { Table, Separate };

// The directory filters of the report window; each narrows the selection
// when its box is ticked and its text is not empty.
struct RegistryFilter {
    bool typeOn = false, serialOn = false, orgOn = false, telOrgOn = false, ownerOn = false, telCorOn = false;
    QString type, serial, org, telOrg, owner, telCor;
};

struct ReportChoices {
    QDate begDate = QDate(2000, 1, 1), endDate = QDate(2000, 1, 1);
    QTime begTime = QTime(0, 0), endTime = QTime(0, 0);
    bool printBD = false;                 // "БД": from the database, else from the grids
    RepPeriod period = RepPeriod::Month;
    RepKind kind = RepKind::Report;
    RepObject object = RepObject::Cor;
    ListForm listForm = ListForm::Short;
    StatArchive statArchive = StatArchive::Day;
    RepContent content = RepContent::General;
    bool parameters = true;               // "Параметры"
    bool alarmCodes = false;              // "Коды НШС"
    bool energy = false;                  // "Тепл.энерг"
    bool shortAlarms = false;             // "Кратк.НШС"
    bool itogVmVstd = false;              // "расч.Vобщ.стд.Vсч."
    bool prVstd = true;                   // "Vстд.об"
    bool specTab = true;                  // "сводная таблица группы"
    QuestChoice quest = QuestChoice::LastPoll;
    bool questDate = false, questType = false;
    QString questTypeText;
    GroupAlarmForm groupAlarmForm = GroupAlarmForm::Table;
    QString groupName;                    // ComboBox_Group
    QString corIdent;                     // DBText_IdCor: the directory's current corrector
    RegistryFilter filter;
    bool reportCsv = false;               // the report CSV export is on

    bool dataContent() const { return content == RepContent::Data || content == RepContent::General; }
};

// The choices of the report window (one set for the program).
ReportChoices& RepChoices();

inline constexpr char ReportSettingsFileRel[] = "Current/report.000";

// Reads Current/report.000 into the choices.  A missing file changes nothing;
// a date or time line that does not convert stops the reading with an error
// box, the lines before it taken.  Lines after the 14th are ignored.
void LoadReportSettings(ReportChoices& c);
// Writes the 14 lines; nothing (and no message) when the file cannot be made.
void SaveReportSettings(const ReportChoices& c);
