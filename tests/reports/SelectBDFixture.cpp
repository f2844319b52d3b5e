#include "SelectBDFixture.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Win1251.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/Groups.h"
#include "database/ParamFile.h"
#include "database/TableKinds.h"
#include "reports/AlarmMask.h"
#include "reports/ReportChoices.h"
#include "reports/ReportCsv.h"
#include "reports/StatColumns.h"
#include "shell/ProgramState.h"

#include <QDir>

GroupPrepTest::GroupPrepTest()
{
    QDir().mkpath(folder.path(QStringLiteral("Current")));
    QDir().mkpath(folder.path(QStringLiteral("Group")));
    St().Edition = 1;
    StatColumnFlags() = QString(18, u'1');
    ReportChoices& c = RepChoices();
    c.printBD = true;
    c.kind = RepKind::StatD;
    c.object = RepObject::Group;
    c.specTab = false;
    St().SelectBDMode = 1;
}

GroupPrepTest::~GroupPrepTest()
{
    CloseStatCsv();
    StatColumnFlags().clear();
    GroupPrep() = GroupPrepState{};
    GroupPer() = GroupPeriodState{};
    ResetGroupState();
    ResetGraphSettings();
    St().SelectBDMode = 0;
}

QString GroupPrepTest::member(const QString& serial, const QString& org, const QString& branch, bool paramFile)
{
    const QString cid = QStringLiteral("V") + serial;
    directoryRecord({{2, cid}, {3, serial}, {4, QStringLiteral("СОРН-1.02")}, {6, org}});
    checklist << CorrectorChecklistLine(QStringLiteral("СОРН-1.02"), serial, org, cid);
    if (paramFile) {
        CorrWin().setText(QStringLiteral("StaticText1"), serial);
        CorrWin().setText(QStringLiteral("StaticText2"), QStringLiteral("Корректор  W44s 2264"));
        CorrWin().setText(QStringLiteral("LabeledEdit29"), org);
        CorrWin().setText(QStringLiteral("LabeledEdit28"), branch);
        Cls().ParRowTexts[1] = QByteArray("\x00\x00\x0A\x01", 4);
        // What a read leaves in the parameter rows: the number, organisation and branch.
        Cls().ParRowTexts[99] = serial.toLatin1();
        Cls().ParRowTexts[113] = ToCp1251(org);
        Cls().ParRowTexts[121] = ToCp1251(branch);
        EXPECT_TRUE(SaveCorrectorParamFile(cid));
        CorrWin().clear();
    }
    CloseAllTables();
    return cid;
}

void GroupPrepTest::group(const QString& name, const QStringList& ids)
{
    QStringList lines;
    QList<bool> ticks;
    for (const QString& cid : ids) {
        for (const QString& line : checklist)
            if (line.endsWith(cid)) {
                lines << line;
                ticks << true;
            }
    }
    const QString file = QStringLiteral("g%1").arg(name.size());
    ASSERT_TRUE(WriteGroupFileData(file, name, {}, QStringLiteral("0100000000"), lines, ticks));
    ASSERT_TRUE(AppendGroupEntry(true, file, name));
    RepChoices().groupName = name;
    Graphs().request.groupName = name;
}

namespace {

void record(int kind, const QString& cid, const QMap<int, QString>& fields)
{
    ASSERT_TRUE(BindCorrectorTable(kind, cid));
    ASSERT_TRUE(OpenTable(kind));
    ASSERT_TRUE(InsertRecord(kind));
    ASSERT_TRUE(SetFieldText(kind, 2, cid));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!it.value().isEmpty()) {
            ASSERT_TRUE(SetFieldText(kind, it.key(), it.value())) << it.key();
        }
    ASSERT_TRUE(PostRecord(kind));
}

} // namespace

namespace {

QMap<int, QString> hourFields(const QString& date, const QString& time, const QStringList& volumes,
                              const QString& flags)
{
    QMap<int, QString> f{{7, date}, {8, time}, {17, flags}, {18, date + u' ' + time}};
    for (int i = 0; i < volumes.size() && i < 4; ++i)
        f[9 + i] = volumes[i];
    if (volumes.size() >= 4) {
        bool a = false, b = false;
        const double w = volumes[0].toDouble(&a) + volumes[2].toDouble(&b);
        if (a && b)
            f[19] = QString::number(w);
        const double s = volumes[1].toDouble(&a) + volumes[3].toDouble(&b);
        if (a && b)
            f[20] = QString::number(s);
    }
    return f;
}

} // namespace

void GroupPrepTest::hour(const QString& cid, const QString& date, const QString& time, const QStringList& volumes,
                         const QString& flags)
{
    record(Kind::Hour, cid, hourFields(date, time, volumes, flags));
}

void GroupPrepTest::hours(const QString& cid, const QDateTime& start, int count, const QStringList& volumes,
                          const QString& flags)
{
    std::vector<RecordValues> records;
    for (int h = 0; h < count; ++h) {
        const QDateTime t = start.addSecs(3600 * h);
        RecordValues v(std::size_t(KindInfo(Kind::Hour)->fieldCount + 1));
        v[2] = cid;
        const QMap<int, QString> f = hourFields(t.toString(QStringLiteral("dd.MM.yyyy")),
                                                t.toString(QStringLiteral("HH:mm")), volumes, flags);
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            v[std::size_t(it.key())] = it.value();
        records.push_back(std::move(v));
    }
    ASSERT_TRUE(BindCorrectorTable(Kind::Hour, cid));
    ASSERT_TRUE(AppendRecords(Kind::Hour, records));
    ResetQueriesByMask(KindMask(Kind::Hour));
}

void GroupPrepTest::day(const QString& cid, const QString& date, const QStringList& volumes, const QString& flags)
{
    QMap<int, QString> f{{7, date}, {8, QStringLiteral("10:00")}, {18, flags}, {20, date + QStringLiteral(" 10:00")}};
    for (int i = 0; i < volumes.size() && i < 4; ++i)
        f[9 + i] = volumes[i];
    if (volumes.size() >= 4) {
        f[21] = QString::number(volumes[0].toDouble() + volumes[2].toDouble());
        f[22] = QString::number(volumes[1].toDouble() + volumes[3].toDouble());
    }
    record(Kind::Day, cid, f);
}

void GroupPrepTest::hourly(const QDateTime& from, const QDateTime& to)
{
    ReportChoices& c = RepChoices();
    c.statArchive = StatArchive::Hour;
    c.begDate = from.date();
    c.begTime = from.time();
    c.endDate = to.date();
    c.endTime = to.time();
}

void GroupPrepTest::daily(const QDate& from, const QDate& to)
{
    ReportChoices& c = RepChoices();
    c.statArchive = StatArchive::Day;
    c.begDate = from;
    c.endDate = to;
}

std::unique_ptr<GroupPreparation> GroupPrepTest::prepare()
{
    CloseAllTables();
    EXPECT_TRUE(ReadGroupPeriod());
    auto p = std::make_unique<GroupPreparation>(GroupPreparation::FromCaller());
    EXPECT_TRUE(p->start());
    p->run();
    return p;
}
