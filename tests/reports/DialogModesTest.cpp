#include "reports/DialogModes.h"
#include "shell/ProgramState.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* name;
    RepKind kind;
    RepObject object;
    StatArchive archive;
    RepPeriod period;
    bool questDate;
    // expected
    std::optional<RepPeriod> forcedPeriod;
    bool datePanel, timeBeg, endShown, shortAlarmsShown, tickShortAlarms, groupCombo;
};

ReportChoices choicesOf(const ModeCase& m)
{
    ReportChoices c;
    c.printBD = true;
    c.kind = m.kind;
    c.object = m.object;
    c.statArchive = m.archive;
    c.period = m.period;
    c.questDate = m.questDate;
    return c;
}

} // namespace

TEST(DialogModes, KindObjectAndArchiveDecideThePanelsPickersAndForcedChoices)
{
    using K = RepKind;
    using O = RepObject;
    using A = StatArchive;
    using P = RepPeriod;
    const ModeCase cases[] = {
        // "Стат.дан." cannot print the programmed parameters: the month is taken.
        {"stat from prog params", K::StatD, O::Cor, A::Day, P::ProgParams, false, P::Month, true, false, false, true,
         false, false},
        // Poll with "Дата": both dates and both times.
        {"poll with date", K::Quest, O::Cor, A::Day, P::Month, true, std::nullopt, true, true, true, true, false, false},
        {"poll without date", K::Quest, O::Cor, A::Day, P::Month, false, std::nullopt, false, false, false, true, false,
         false},
        // Group alarms: the short form is forced, the period with times (rule 2).
        {"group alarm table", K::StatD, O::Group, A::Alarm, P::Month, false, P::Period, true, true, true, false, true,
         true},
        // Hourly of a month: begin date and time only (rule 4).
        {"hourly month", K::StatD, O::Cor, A::Hour, P::Month, false, std::nullopt, true, true, false, true, false,
         false},
        // Hourly period: begin and end with times (rule 6).
        {"hourly period", K::StatD, O::Cor, A::Hour, P::Period, false, std::nullopt, true, true, true, true, false,
         false},
        // Listings force a corrector and a period, with times (rule 5).
        {"operational of a group", K::StatD, O::Group, A::Oper, P::Month, false, P::Period, true, true, true, true,
         false, false},
        // Daily of a day: the date alone (rule 7, no range).
        {"daily of a day", K::StatD, O::Cor, A::Day, P::Day, false, std::nullopt, true, false, false, true, false,
         false},
        {"daily of a period", K::StatD, O::Cor, A::Day, P::Period, false, std::nullopt, true, false, true, true, false,
         false},
        // A group takes the period: the list hides the dates anyway.
        {"list of a group", K::Index, O::Group, A::Day, P::Month, false, P::Period, false, false, true, true, false,
         true},
    };
    for (const ModeCase& m : cases) {
        SCOPED_TRACE(m.name);
        const PrintDialogMode mode = UpdatePrintDialogMode(choicesOf(m));
        if (m.forcedPeriod) {
            ASSERT_TRUE(mode.period.has_value());
            EXPECT_EQ(*mode.period, *m.forcedPeriod);
        }
        EXPECT_EQ(mode.datePanel, m.datePanel);
        EXPECT_EQ(mode.timeBeg, m.timeBeg);
        EXPECT_EQ(mode.endShown, m.endShown);
        EXPECT_EQ(mode.shortAlarms, m.shortAlarmsShown);
        EXPECT_EQ(mode.tickShortAlarms, m.tickShortAlarms);
        EXPECT_EQ(mode.groupCombo, m.groupCombo);
    }
}

TEST(DialogModes, ThePollCaptionsFollowTheDateBoxWithTheLatinC)
{
    const std::uint8_t language = St().LanguageIndex;
    St().LanguageIndex = 2;
    ReportChoices c;
    c.printBD = true;
    c.kind = RepKind::Quest;
    c.questDate = true;
    c.quest = QuestChoice::LastConnection;
    const PrintDialogMode dated = UpdatePrintDialogMode(c);
    EXPECT_EQ(dated.questPollText, QStringLiteral("Опрос за время..."));
    EXPECT_EQ(dated.questConnText, QStringLiteral("Cоед. \"модем БД\" за время..."));
    EXPECT_EQ(dated.questConnText.at(0), QLatin1Char('C'));
    EXPECT_FALSE(dated.questType);   // the kind filter belongs to the protocol only
    c.questDate = false;
    c.quest = QuestChoice::LastPoll;
    const PrintDialogMode last = UpdatePrintDialogMode(c);
    EXPECT_EQ(last.questConnText, QStringLiteral("Последнее соед. \"модем БД\""));
    EXPECT_TRUE(last.questType);
    // The captions are the interface language's.
    St().LanguageIndex = 3;
    EXPECT_EQ(UpdatePrintDialogMode(c).questPollText, QStringLiteral("Last poll"));
    St().LanguageIndex = 1;
    EXPECT_EQ(UpdatePrintDialogMode(c).questPollText, QStringLiteral("Останнє опитування"));
    St().LanguageIndex = language;
}

TEST(DialogModes, TheCorrectorPanelReturnsToAGroupListOnlyWithAFilterSet)
{
    ReportChoices c;
    c.printBD = true;
    c.kind = RepKind::Index;
    c.object = RepObject::Gas;
    EXPECT_FALSE(UpdatePrintDialogMode(c).corPanel);
    c.filter.ownerOn = true;   // ticked without a text filters nothing
    EXPECT_FALSE(UpdatePrintDialogMode(c).corPanel);
    c.filter.owner = QStringLiteral("Газ");
    EXPECT_TRUE(UpdatePrintDialogMode(c).corPanel);
}
