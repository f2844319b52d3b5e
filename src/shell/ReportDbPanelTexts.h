#pragma once
// The captions of the report window's database panel (a table of
// TextTables.cpp), three languages a row; the poll captions follow the
// dialog mode.

#include <array>

extern const std::array<const char*, 105> ReportDbPanelTexts;

namespace ReportDbRow {
enum : int {
    SerNum = 0, Owner = 3, Org = 6, Branch = 9, Tel = 12,
    KindReport = 15, KindStat = 18, KindIndex = 21, KindQuest = 24,
    ObjCor = 27, ObjGroup = 30, ObjGas = 33, SummaryTable = 36, GroupHint = 39,
    ArcDay = 42, ArcHour = 45, ArcOper = 48, ArcSpec = 51, ArcAlarm = 54, ArcMeas = 57,
    ListShort = 60, ListFull = 63,
    LastPoll = 66, LastModem = 69, QuestDate = 72, QuestType = 75,
    AlarmTable = 78, AlarmSeparate = 81,
    SelType = 84, SelOrg = 87, SelTelOrg = 90, SelOwner = 93, SelTelCor = 96, PollOverTime = 99, ConnOverTime = 102,
};
}
