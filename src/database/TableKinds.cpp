/*
 * Holds the fixed list of archive table kinds and turns a kind number and a corrector identifier
 * into a file name or a full path. Other code reaches the list through KindInfo. The path
 * functions build on each other: the name is checked and formed first, then the program folder and
 * the kind's folder go in front. The disk is not looked at, so a returned path need not exist.
 */
#include "database/TableKinds.h"

#include "shell/ProgramState.h"


namespace {

// Date-time positions of each placeholder: the archive tables' own Part lists.
constexpr std::array<TableKind, TableKindCount> kKinds = {{
    {Kind::Zept, "Data/", "Bd_Zept.DB", "Work/Bd_Zept.txt", 27, "k", "Bd_Zept", {5}},
    {Kind::Hour, "nHour/", "nh_", "Work/Bd_nHour.txt", 53, "h", "Bd_nHour", {5, 18}},
    {Kind::Day, "nDay/", "nd_", "Work/Bd_nDay.txt", 55, "d", "Bd_nDay", {5, 20}},
    {Kind::Mon, "nMon/", "nm_", "Work/Bd_nMon.txt", 55, "m", "Bd_nMon", {5, 20}},
    {Kind::Chang, "nChang/", "nc_", "Work/Bd_nChang.txt", 15, "c", "Bd_nChang", {5, 14}},
    {Kind::Alarm, "Alarm/", "a_", "Work/Bd_Alarm.txt", 17, "a", "Bd_Alarm", {5, 13}},
    {Kind::Oper, "nOper/", "no_", "Work/Bd_nOper.txt", 18, "o", "Bd_nOper", {5, 14}},
    {Kind::Special, "nSpec/", "ns_", "Work/Bd_nSpec.txt", 12, "s", "Bd_nSpec", {5, 11}},
    {Kind::Meas, "nMeas/", "ni_", "Work/Bd_nMeas.txt", 15, "i", "Bd_nMeas", {5}},
    {Kind::Gas, "Data/", "Bd_Gas.DB", "Work/Bd_Gas.txt", 7, "g", "Bd_Gas", {2}},
    {Kind::BookQ, "BookQ/", "b_", "Work/Bd_BookQ.txt", 47, "b", "Bd_BookQ", {5}},
    {Kind::Join, "Join/", "j_", "Work/Bd_Join.txt", 16, "j", "Bd_Join", {6}},
    {Kind::Ed, "Ed/", "e_", "Work/Bd_Ed.txt", 12, "e", "Bd_Ed", {5, 11}},
    {Kind::Em, "Em/", "z_", "Work/Bd_Em.txt", 12, "z", "Bd_Em", {5, 11}},
    {Kind::OldHour, "Hour/", "h_", "Work/Bd_Hour.txt", 25, "h", "Bd_Hour", {5, 18}},
    {Kind::OldDay, "Day/", "d_", "Work/Bd_Day.txt", 27, "d", "Bd_Day", {5, 20}},
    {Kind::OldMon, "Mon/", "m_", "Work/Bd_Mon.txt", 27, "m", "Bd_Mon", {5, 20}},
    {Kind::OldChang, "Chang/", "c_", "Work/Bd_Chang.txt", 15, "c", "Bd_Chang", {5, 14}},
    {Kind::AlarmD, "nAlarmD/", "ad_", "Work/Bd_nAlarm.txt", 24, "an", "Bd_nAlarm", {5, 11, 13, 20}},
    {Kind::AlarmH, "nAlarmH/", "ah_", "Work/Bd_nAlarm.txt", 24, "an", "Bd_nAlarm", {5, 11, 13, 20}},
    {Kind::OldOper, "Oper/", "o_", "Work/Bd_Oper.txt", 18, "o", "Bd_Oper", {5, 14}},
    {Kind::OldSpec, "Spec/", "s_", "Work/Bd_Spec.txt", 12, "s", "Bd_Spec", {5, 11}},
    {Kind::OldMeas, "Meas/", "i_", "Work/Bd_Meas.txt", 15, "i", "Bd_Meas", {5}},
}};

}   // namespace

const TableKind* KindInfo(int kind)
{
    if (kind < 1 || kind > TableKindCount)
        return nullptr;
    // Kind k sits at index k - 1, so the rows above must stay in the order of the Kind numbers:
    // OldMeas, 23, reads index 22.
    return &kKinds[static_cast<std::size_t>(kind - 1)];
}

bool IsPerCorrectorKind(int kind)
{
    // Kind 1 falls out through the lower bound; without 10 and 12 as well, 20 kinds remain.
    return kind >= 2 && kind <= TableKindCount && kind != Kind::Gas && kind != Kind::Join;
}

QString KindTableFileName(int kind, const QString& id)
{
    const TableKind* k = KindInfo(kind);
    // The prefix of kinds 1 and 10 is already a whole file name, so this form suits the other
    // kinds.
    return k && IsValidCorrectorId(id) ? QString::fromLatin1(k->prefix) + id + QStringLiteral(".db") : QString();
}

QString KindTablePath(int kind, const QString& id)
{
    const QString name = KindTableFileName(kind, id);
    // A non-empty name proves that KindInfo knows the kind, so its pointer needs no second check
    // here.
    return name.isEmpty() ? QString() : St().ExeDir + QString::fromLatin1(KindInfo(kind)->folder) + name;
}
