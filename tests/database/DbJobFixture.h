#pragma once
// The database fixture with the database windows run through a driver: the
// window a test names is shown and handed to the test once its start timer
// has fired, as a user would meet it; the wait window of the jobs runs by
// itself.  Hooks of the jobs and windows are emptied afterwards.

#include "DbFixture.h"

#include "database/DbJob.h"
#include "database/EdCorBDRecord.h"
#include "database/WrBD.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlError>
#include <QTimer>

class DbJobTest : public DbTest {
protected:
    void TearDown() override
    {
        SetDbModalRunner({});
        DbJobHook() = DbJobHooks{};
        EdCorHook() = EdCorHooks{};
        GraphStop() = false;
        HandOver().Timer_InBD.stop();
        HandOver().Timer_WrBD.stop();
        DbTest::TearDown();
    }

    // The next windows of kind W go to `user`; every other one runs modally.
    template <typename W>
    void driveAs(std::function<void(W&)> user)
    {
        SetDbModalRunner([user](QDialog& dlg) {
            auto* w = qobject_cast<W*>(&dlg);
            if (!w)
                return dlg.exec();
            w->show();
            EXPECT_TRUE(WaitUntil([w] { return !w->Timer_Init->isActive(); }));
            if (w->isVisible())
                user(*w);
            return w->result();
        });
    }

    // Types the text key by key into the widget, letters of any script.
    static void TypeText(QWidget* w, const QString& text)
    {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }

    // One statement on a table file past the program's store.
    static void RawExec(const QString& path, const QString& sql, const QVariantList& binds = {})
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(sql));
            for (const QVariant& v : binds)
                q.addBindValue(v);
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};
