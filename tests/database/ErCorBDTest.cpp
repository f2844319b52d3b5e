// Deleting a corrector from the tables window: every table, the parameter
// file, the directory record and its group lines go, or, when one file
// cannot be moved, nothing goes.
#include "DbFixture.h"

#include "common/TextFile.h"
#include "database/BDzept.h"
#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/ErCorBD.h"
#include "database/FileSetAside.h"
#include "database/Groups.h"
#include "support/Fit.h"

#include <QLabel>
#include <QTimer>

#include <QDir>
#include <QDirIterator>

namespace {

const QString kGone = QStringLiteral("Nr123456");
const QString kKept = QStringLiteral("Nr654321");

// The per-corrector kinds a deletion takes; the old-format tables stay.
const int kDeletedKinds[] = {Kind::Hour,   Kind::Day,     Kind::Mon,  Kind::Chang, Kind::AlarmD, Kind::AlarmH,
                             Kind::Oper,   Kind::Special, Kind::Meas, Kind::BookQ, Kind::Ed};

class ErCorBDTest : public DbTest {
protected:
    QStringList groupOne, groupTwo;

    void SetUp() override
    {
        DbTest::SetUp();
        St().LanguageIndex = 2;
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        shownNumber = QStringLiteral("654321");
        ASSERT_TRUE(AddDirectoryRecord());
        // Both correctors have every table but the monthly energy one (a
        // missing table passes silently) and an old-format hourly one.
        for (const QString& id : {kGone, kKept}) {
            for (int k : kDeletedKinds)
                ASSERT_TRUE(BindCorrectorTable(k, id));
            ASSERT_TRUE(BindCorrectorTable(Kind::OldHour, id));
            folder.write("Param/p_" + id + ".000", "param");
        }
        CloseAllTables();
        const auto member = [](const QString& id, const QString& serial) {
            return QStringLiteral("3*1*") + CorrectorChecklistLine(QStringLiteral("T"), serial, "owner", id);
        };
        groupOne = {"0*One", "1*08:00-09:00-00:10", "2*11111111111", member(kKept, "654321"),
                    member(kGone, "123456")};
        groupTwo = {"0*Two", member(kGone, "123456"), member(kKept, "654321"), "3*odd line"};
        ASSERT_TRUE(WriteTextLines(folder.path(GroupIndexRel),
                                   {FormatGroupEntry("1", "g1", "One"), FormatGroupEntry("0", "g2", "Two")}));
        ASSERT_TRUE(WriteTextLines(GroupFilePath("g1"), groupOne));
        ASSERT_TRUE(WriteTextLines(GroupFilePath("g2"), groupTwo));
        ASSERT_TRUE(SelectDirectory());
        ASSERT_TRUE(LocateCorrector(kGone));
    }
    void TearDown() override
    {
        SetRenameFailureForTest({});
        DbTest::TearDown();
    }

    // The deletion as the user starts it: the button, the question answered
    // yes, the window run to its end.
    void EraseFromTheTablesWindow()
    {
        TBDzept tables;
        DbHook().ShowErCorBD = [] { OpenErCorBD(nullptr); };
        tables.ToolButton_EraseCClick();
    }

    // The program folder's files of the corrector, one text for a readable failure.
    std::string FilesOf(const QString& id) const
    {
        QStringList files;
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(id))
                files << QDir(folder.path()).relativeFilePath(f);
        }
        files.sort();
        return files.join(u' ').toStdString();
    }

    // Those of the files that are there no more.
    std::string Missing(const std::string& files) const
    {
        QStringList missing;
        for (const QString& f : QString::fromStdString(files).split(u' ', Qt::SkipEmptyParts))
            if (!folder.exists(f))
                missing << f;
        return missing.join(u' ').toStdString();
    }

    QStringList CurrentEntries() const { return QDir(folder.path("Current")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }
};

}   // namespace

TEST_F(ErCorBDTest, ANewerCorrectorLosesEveryTableItsRecordAndItsGroupLines)
{
    const std::string keptFiles = FilesOf(kKept);
    const QStringList currentBefore = CurrentEntries();
    EraseFromTheTablesWindow();

    ASSERT_EQ(msgs.texts().join(u'|').toStdString(), "Данные корректора  №123456  удалить? ");
    EXPECT_EQ(FilesOf(kGone), "Hour/h_Nr123456.db");
    EXPECT_EQ(Missing(keptFiles), "");
    EXPECT_FALSE(IsCorrectorInDb(kGone));
    EXPECT_TRUE(IsCorrectorInDb(kKept));
    EXPECT_EQ(ReadTextLines(GroupFilePath("g1")), (QStringList{groupOne[0], groupOne[1], groupOne[2], groupOne[3]}));
    EXPECT_EQ(ReadTextLines(GroupFilePath("g2")), (QStringList{groupTwo[0], groupTwo[2], groupTwo[3]}));
    EXPECT_FALSE(QFileInfo::exists(GroupFilePath("g1") + ".bak"));
    // Nothing is left aside.
    EXPECT_EQ(CurrentEntries(), currentBefore);
}

TEST_F(ErCorBDTest, AFileThatCannotBeMovedLeavesTheCorrectorWhole)
{
    struct Case {
        const char* name;
        QString file;
        const char* message;   // one blank after the table file's text, two after the others
    };
    const Case cases[] = {
        {"first table", "nHour/nh_Nr123456.db", "Ошибка при удалении файла "},
        {"operational table after the alarm tables", "nOper/no_Nr123456.db", "Ошибка при удалении файла "},
        {"parameter file after every table", "Param/p_Nr123456.000", "Ошибка при удалении файла  "},
    };
    const std::string goneFiles = FilesOf(kGone);
    const QByteArray g1 = folder.read("Group/g1"), g2 = folder.read("Group/g2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = folder.path(c.file);
        SetRenameFailureForTest([bad](const QString& from, const QString&) { return from == bad; });
        msgs.boxes.clear();
        EraseFromTheTablesWindow();
        ASSERT_EQ(msgs.texts().size(), 2);
        EXPECT_EQ(msgs.texts()[1].toStdString(), (QString::fromUtf8(c.message) + bad).toStdString());
        // Viewing the corrector again may add its missing tables; none goes.
        EXPECT_EQ(Missing(goneFiles), "");
        EXPECT_TRUE(IsCorrectorInDb(kGone));
        EXPECT_EQ(folder.read("Group/g1"), g1);
        EXPECT_EQ(folder.read("Group/g2"), g2);
        EXPECT_TRUE(CurrentEntries().filter("erase.").isEmpty());
    }
}

TEST_F(ErCorBDTest, ALeftoverBackupStopsTheGroupPassWithTheCopyMessage)
{
    folder.write("Group/g1.bak", "earlier");
    EraseFromTheTablesWindow();
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts()[1].startsWith("Ошибка! при копировании файла " + GroupFilePath("g1") + " - код ошибки: "))
        << msgs.texts()[1].toStdString();
    // The pass ends there: neither group changes, the backup stays; the
    // corrector itself is gone.
    EXPECT_EQ(ReadTextLines(GroupFilePath("g1")), groupOne);
    EXPECT_EQ(ReadTextLines(GroupFilePath("g2")), groupTwo);
    EXPECT_EQ(folder.read("Group/g1.bak"), "earlier");
    EXPECT_FALSE(IsCorrectorInDb(kGone));
    EXPECT_EQ(FilesOf(kGone), "Hour/h_Nr123456.db");
}

TEST_F(ErCorBDTest, AnIdentifierThatNamesNoFileStopsBeforeAnything)
{
    Db().ErasedCorrectorId = QStringLiteral("../Nr1");
    const std::string goneFiles = FilesOf(kGone);
    TfErCorBD w;
    w.Timer_EraseCor->stop();
    int steps = 0;
    while (w.Eraser.RunEraseStep())
        ++steps;
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(Missing(goneFiles), "");
    EXPECT_TRUE(IsCorrectorInDb(kGone));
}

TEST_F(ErCorBDTest, TheWindowFitsInEachLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        St().LanguageIndex = std::uint8_t(lang);
        Db().ErasedCorrectorId = kGone;
        TfErCorBD w;
        w.Timer_EraseCor->stop();
        w.show();
        w.RunEraseStep();   // the label names the corrector
        w.Timer_EraseCor->stop();
        EXPECT_FALSE(w.Label_ErCor->text().isEmpty());
        EXPECT_EQ(FitProblems(&w).join(u'\n').toStdString(), "");
        SaveShot(&w, QStringLiteral("ercorbd_%1").arg(lang));
    }
    EXPECT_TRUE(IsCorrectorInDb(kGone));
}
