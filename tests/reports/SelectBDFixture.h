#pragma once
// A group of registered correctors for the group preparation and the group
// report: directory records, parameter files, the group file and index, and
// hourly or daily records per member.

#include "ReportSelectFixture.h"

#include "reports/SelectBD.h"

#include <QDateTime>
#include <memory>

class GroupPrepTest : public TableTest {
protected:
    GroupPrepTest();
    ~GroupPrepTest() override;

    // A registered corrector with its parameter file; its identifier.
    QString member(const QString& serial, const QString& org, const QString& branch, bool paramFile = true);
    // The group file and its index line, the members in this order.
    void group(const QString& name, const QStringList& ids);
    // One record of a member's hourly archive: date, time, the four volumes, the flag text.
    void hour(const QString& cid, const QString& date, const QString& time, const QStringList& volumes,
              const QString& flags = QStringLiteral("...."));
    // `count` hours from `start`, each with the same volumes.
    void hours(const QString& cid, const QDateTime& start, int count, const QStringList& volumes,
               const QString& flags = QStringLiteral("...."));
    void day(const QString& cid, const QString& date, const QStringList& volumes,
             const QString& flags = QStringLiteral("...."));

    // The period of the report window: hourly from..to or daily dates.
    void hourly(const QDateTime& from, const QDateTime& to);
    void daily(const QDate& from, const QDate& to);

    // A preparation of the caller's choices, started and run to its end.
    std::unique_ptr<GroupPreparation> prepare();

    QStringList checklist;   // directory lines in directory order
};

inline QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy HH:mm"));
}
