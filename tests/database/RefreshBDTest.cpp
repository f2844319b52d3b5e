// Regeneration of the current tables from the old-format ones at start-up:
// copied values, tables that exist left alone, and a stop or a failure that
// leaves no half table behind.
#include "DbFixture.h"

#include "database/DbQueries.h"
#include "database/DbTables.h"
#include "database/FileSetAside.h"
#include "database/RefreshBD.h"
#include "database/RefreshBDLogic.h"
#include "platform/ModalRunner.h"
#include "support/Fit.h"

#include <QDir>
#include <QDirIterator>
#include <QProgressBar>
#include <QTimer>

namespace {

// Regenerates current tables from old-format ones and inspects the files that result. SetUp
// registers two correctors, gives only the first old hourly records and closes all tables, so the
// regeneration starts from files alone. Tests run it through the window with ShowRefreshBD or
// directly with RegenerateAllCorrectors, whose last argument is asked whether to stop. RawRows
// then reads the table files, placeholder row included, and Leftovers finds half-built files.
const QString kFirst = QStringLiteral("Nr123456");
const QString kSecond = QStringLiteral("Nr654321");

class RefreshBDTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        St().LanguageIndex = 2;
        ASSERT_TRUE(BindDirectoryTable());
        ASSERT_TRUE(AddDirectoryRecord());
        // The first record took the number the fixture already shows; the second needs its own,
        // matching kSecond.
        shownNumber = QStringLiteral("654321");
        ASSERT_TRUE(AddDirectoryRecord());
        // Three old hourly records of the first corrector, every field set.
        ASSERT_TRUE(BindCorrectorTable(Kind::OldHour, kFirst));
        std::vector<RecordValues> records;
        for (int r = 1; r <= 3; ++r) {
            // With 26 slots the index equals the field number; slots 0 and 1 stay unset.
            RecordValues v(26);
            for (int i = 2; i <= 25; ++i) {
                // Text and time values depend on both field and record, so a copy into the wrong
                // column or row shows up: a text field 7 of record 2 would hold 7.2.
                switch (FieldTypeOf(Kind::OldHour, i)) {
                case FieldType::DateTime: v[i] = QDateTime(QDate(2024, 3, r), QTime(10, i, 30)); break;
                case FieldType::Date: v[i] = QDate(2024, 3, r); break;
                case FieldType::Time: v[i] = QTime(r, i, 0); break;
                default: v[i] = QStringLiteral("%1.%2").arg(i).arg(r); break;
                }
            }
            // Replaces the generated value, since field 2 must carry the corrector's identifier.
            v[2] = kFirst;
            records.push_back(v);
        }
        ASSERT_TRUE(AppendRecords(Kind::OldHour, records));
        CloseAllTables();
    }
    void TearDown() override
    {
        // The failure hook outlives a test that ends early on a failed assertion, so it is cleared
        // here as well.
        SetRenameFailureForTest({});
        DbTest::TearDown();
    }

    bool Exists(int kind, const QString& id) const { return QFileInfo::exists(KindTablePath(kind, id)); }

    // Files of the table folders other than table files (half-built ones).
    QStringList Leftovers() const
    {
        QStringList files;
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(QStringLiteral("/n")) && !f.endsWith(QStringLiteral(".db")))
                files << f;
        }
        return files;
    }
};

}   // namespace

TEST_F(RefreshBDTest, TheWindowBuildsTheMissingTablesOfEveryCorrector)
{
    // The second corrector's daily table exists and stays as it is.
    ASSERT_TRUE(BindCorrectorTable(Kind::Day, kSecond));
    RecordValues day(3);
    day[2] = kSecond;
    ASSERT_TRUE(AppendRecords(Kind::Day, {day}));
    CloseAllTables();
    // The whole file is kept for a byte comparison after the run, which also reveals a rewrite
    // with equal rows. The path is made relative because folder.read expects it so.
    const QByteArray dayBytes = folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Day, kSecond)));

    ShowRefreshBD(nullptr);

    const auto oldRows = RawRows(KindTablePath(Kind::OldHour, kFirst));
    const auto newRows = RawRows(KindTablePath(Kind::Hour, kFirst));
    ASSERT_EQ(oldRows.size(), 4u);
    ASSERT_EQ(newRows.size(), 4u);   // the placeholder and the three records
    // Row 0 is the placeholder with record number 1, so row r carries number r + 1.
    for (std::size_t r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(newRows[r].value(0).toInt(), int(r) + 1);
        for (int i = 2; i <= 25; ++i)
            EXPECT_EQ(newRows[r].value(i - 1), oldRows[r].value(i - 1)) << FieldName(Kind::Hour, i).toStdString();
        // The old format has nothing for these fields, so they are expected to hold 0. Numbers of
        // type None are skipped, and the rest are read by name because such gaps can shift column
        // positions.
        for (int i = 26; i <= 53; ++i)
            if (FieldTypeOf(Kind::Hour, i) != FieldType::None) {
                EXPECT_EQ(newRows[r].value(FieldName(Kind::Hour, i)).toString(), "0") << i;
            }
    }
    for (const RegenerationKind& k : RegenerationKinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_TRUE(Exists(k.kind, kFirst));
        EXPECT_TRUE(Exists(k.kind, kSecond));
        // Only hourly data existed in the old format here, so the first corrector's other tables
        // hold just the placeholder.
        if (k.kind != Kind::Hour) {
            EXPECT_EQ(RawRows(KindTablePath(k.kind, kFirst)).size(), 1u);
        }
    }
    EXPECT_EQ(folder.read(QDir(folder.path()).relativeFilePath(KindTablePath(Kind::Day, kSecond))), dayBytes);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
}

TEST_F(RefreshBDTest, AStopOrAFailureLeavesNoHalfTableAndTheNextRunBuildsItWhole)
{
    struct Case {
        const char* name;
        // Asked before each corrector and each old record: stop on the nth question.
        int stopAt;
        bool renameFails;
        std::vector<std::pair<int, QString>> missing;   // tables not there after the first run
    };
    const Case cases[] = {
        // Questions: before the first corrector (1), before Day (2), before Hour (3), the hourly records (4..).
        {"stop before the second corrector", 8, false, {{Kind::Day, kSecond}, {Kind::Hour, kSecond}}},
        {"stop in the middle of the hourly copy", 5, false, {{Kind::Hour, kFirst}, {Kind::Mon, kFirst}}},
        {"hourly table cannot be renamed in", 0, true, {{Kind::Hour, kFirst}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with a complete run. Without this removal the next case would find its
        // tables present, and they would be left alone.
        for (const RegenerationKind& k : RegenerationKinds)
            for (const QString& id : {kFirst, kSecond})
                QFile::remove(KindTablePath(k.kind, id));
        msgs.boxes.clear();
        int questions = 0;
        const QString hour = KindTablePath(Kind::Hour, kFirst);
        // Only the rename whose target is the first corrector's hourly table fails; all other
        // renames proceed.
        if (c.renameFails)
            SetRenameFailureForTest([hour](const QString&, const QString& to) { return to == hour; });
        // With stopAt 0 the test short-circuits and never stops. With 5, questions 1 to 4 return
        // false and the fifth, during the hourly records, returns true, as would any later one.
        RegenerateAllCorrectors({}, {}, [&] { return c.stopAt > 0 && ++questions >= c.stopAt; });
        SetRenameFailureForTest({});
        for (const auto& [kind, id] : c.missing)
            EXPECT_FALSE(Exists(kind, id)) << kind << " " << id.toStdString();
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        // A failed rename is reported once; a requested stop is silent.
        EXPECT_EQ(msgs.boxes.size(), c.renameFails ? 1u : 0u);
        if (c.renameFails) {   // the run went on after the failing table
            EXPECT_TRUE(Exists(Kind::Meas, kSecond));
        }

        // Nothing is cleaned up in between, so this run must complete what the interrupted one
        // left. Four rows are the placeholder and the three old records.
        RegenerateAllCorrectors({}, {}, {});
        EXPECT_EQ(RawRows(KindTablePath(Kind::Hour, kFirst)).size(), 4u);
        for (const RegenerationKind& k : RegenerationKinds)
            EXPECT_TRUE(Exists(k.kind, kSecond)) << k.kind;
    }
}

TEST_F(RefreshBDTest, AnEmptyDirectoryClosesTheWindowWithNothingBuilt)
{
    ASSERT_TRUE(DeleteFirstRecord(Kind::Zept, QuotedField(Kind::Zept, 2) + " = ?", {kFirst}));
    ASSERT_TRUE(DeleteFirstRecord(Kind::Zept, QuotedField(Kind::Zept, 2) + " = ?", {kSecond}));
    // Starts at -1 so that a window that was never shown cannot pass for a gauge maximum of 0.
    int gaugeMax = -1;
    SetModalRunner([&](QDialog& d) {
        const int r = d.exec();
        // Read after exec returns but before the runner does, while the window still exists. The
        // cast relies on this being the only dialog shown.
        gaugeMax = static_cast<TfRefreshBD&>(d).Gauge_StepFlBD->maximum();
        return r;
    });
    ShowRefreshBD(nullptr);
    // The runner refers to a local variable, so it must be removed before the test returns.
    SetModalRunner({});
    EXPECT_EQ(gaugeMax, 0);
    for (const RegenerationKind& k : RegenerationKinds)
        EXPECT_FALSE(Exists(k.kind, kFirst));
}

TEST_F(RefreshBDTest, TheWindowFitsInEachLanguage)
{
    for (int lang = 1; lang <= 3; ++lang) {
        SCOPED_TRACE(lang);
        // The language is set before the window is constructed, and each pass builds a new one
        // instead of switching a window already shown.
        St().LanguageIndex = std::uint8_t(lang);
        TfRefreshBD w;
        w.show();
        EXPECT_EQ(FitProblems(&w).join(u'\n').toStdString(), "");
        SaveShot(&w, QStringLiteral("refreshbd_%1").arg(lang));
    }
}
