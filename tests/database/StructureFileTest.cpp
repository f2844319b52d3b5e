// Structure files: the shipped set, the loader's limits and what a field
// line creates.
#include "DbFixture.h"

#include "common/TextFile.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"

namespace {

// Lays out one field line in fixed columns: number in 3, a blank, name in 20, type in 2, size in
// 2. Line(2, "kIdentif", "FA", "10") gives "  2 kIdentif            FA10", 28 characters.
QString Line(int i, const QString& name, const QString& type, const QString& size)
{
    // The padding calls do not cut, so a name over 20 characters or a type or size over 2 would
    // push the later columns out of place.
    return QStringLiteral("%1 ").arg(i, 3) + name.leftJustified(20) + type.rightJustified(2)
         + size.rightJustified(2);
}

// Each name carries its own number, so a test can see by name which line ended up at which
// position.
QStringList DirectoryLines(int fields)
{
    QStringList lines;
    for (int i = 1; i <= fields; ++i)
        lines << Line(i, QStringLiteral("f%1").arg(i), i == 1 ? QStringLiteral("F+") : QStringLiteral("FA"),
                      QStringLiteral("10"));
    return lines;
}

class StructureFileTest : public DbTest {};

}   // namespace

// The test loads nothing itself: it reads the schemas that the fixture's set-up has left behind.
TEST_F(StructureFileTest, ShippedFilesLoadWithTheirCountsAndFixedPositions)
{
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(St().DBEnabled);
    for (int k = 1; k <= TableKindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(LoadedFieldCount(k), KindInfo(k)->fieldCount);
        EXPECT_EQ(FieldTypeOf(k, 1), FieldType::AutoInc);
    }
    // Readers address fields by position: the date-times and the unit texts.
    EXPECT_EQ(FieldName(Kind::Hour, 18), "hDT_Corr");
    // The daily table has its date-time and unit fields two places later than the hourly one: 18
    // becomes 20 and 22 becomes 24.
    EXPECT_EQ(FieldName(Kind::Day, 20), "dDT_Corr");
    EXPECT_EQ(FieldName(Kind::Hour, 22), "hfKgMPa");
    EXPECT_EQ(FieldName(Kind::Day, 24), "dfKgMPa");
    EXPECT_EQ(FieldName(Kind::Mon, 17), "mVmeter");
    EXPECT_EQ(FieldName(Kind::AlarmH, 20), "anDT_Corr");
    EXPECT_EQ(FieldName(Kind::Zept, 13), "kPassword");
    EXPECT_EQ(FieldTypeOf(Kind::Meas, 5), FieldType::DateTime);
    EXPECT_EQ(FieldTypeOf(Kind::Oper, 7), FieldType::Date);
    EXPECT_EQ(FieldTypeOf(Kind::Oper, 8), FieldType::Time);
    // The shipped files are Windows-1251 with CR LF, as the installations keep them.
    EXPECT_TRUE(folder.read("Work/Bd_Zept.txt").contains("kIdentif            FA10\r\n"));
}

// The file is given contents that no shipped file has, so a second install that overwrote it would
// show at once.
TEST_F(StructureFileTest, InstallKeepsAFileAlreadyThere)
{
    folder.write("Work/Bd_Gas.txt", "mine\r\n");
    InstallStructureFiles();
    EXPECT_EQ(folder.read("Work/Bd_Gas.txt"), QByteArray("mine\r\n"));
}

TEST_F(StructureFileTest, DirectoryFileWithBlankLinesBetweenLoads)
{
    QStringList lines = DirectoryLines(27);
    // The second index counts the blank line already put in: the blanks follow f5 and f11, and the
    // file has 29 lines for 27 fields.
    lines.insert(5, QString());
    lines.insert(12, QString());
    ASSERT_TRUE(WriteTextLines(folder.path("Work/Bd_Zept.txt"), lines));
    // The first argument selects the table: 0x1 fills the schema that is read back below as
    // Kind::Zept.
    EXPECT_TRUE(LoadTableSchema(0x1, 27, "Work/Bd_Zept.txt"));
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(FieldName(Kind::Zept, 27), "f27");
}

// Blank lines between fields are skipped, but once the 27 expected fields are read, whatever line
// follows is surplus.
TEST_F(StructureFileTest, OneLineTooManyIsAFormatErrorAndSwitchesTheDatabaseOff)
{
    QStringList lines = DirectoryLines(27);
    lines << QString();   // even an empty line after the last field counts
    ASSERT_TRUE(WriteTextLines(folder.path("Work/Bd_Zept.txt"), lines));
    CheckTableStructures();
    // Exactly one box also shows that the other shipped files still load without a report.
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "ОШИБКА !!! ФОРМАТА ФАЙЛА : Work/Bd_Zept.txt");
    EXPECT_FALSE(St().DBEnabled);
}

TEST_F(StructureFileTest, MissingFileIsAnOpenErrorAndTheOtherFilesStillLoad)
{
    QFile::remove(folder.path("Work/Bd_Gas.txt"));
    QFile::remove(folder.path("Work/Bd_Meas.txt"));
    // The fixture has already loaded the shipped set. Without this the field count at the end
    // could come from that earlier load and would prove nothing about the files after the missing
    // ones.
    ClearTableSchemas();
    CheckTableStructures();
    EXPECT_EQ(msgs.texts(), QStringList({"ОШИБКА !!! ОТКРЫТИЯ ФАЙЛА : Work/Bd_Gas.txt",
                                         "ОШИБКА !!! ОТКРЫТИЯ ФАЙЛА : Work/Bd_Meas.txt"}));
    EXPECT_FALSE(St().DBEnabled);
    EXPECT_EQ(LoadedFieldCount(Kind::Em), 12);
}

// A file may stop early: 26 lines where 27 are expected give neither a failure nor a message.
TEST_F(StructureFileTest, ShorterFileLoadsSilently)
{
    ASSERT_TRUE(WriteTextLines(folder.path("Work/Bd_Zept.txt"), DirectoryLines(26)));
    EXPECT_TRUE(LoadTableSchema(0x1, 27, "Work/Bd_Zept.txt"));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(StructureFileTest, BadSizeOrNameIsAFormatError)
{
    // The three bad lines have a letter in the size, a double quote in the name and a semicolon in
    // the name.
    for (const QString& bad : {Line(2, "kIdentif", "FA", "1x"), Line(2, "k\"Id", "FA", "10"),
                               Line(2, "k;Id", "FA", "10")}) {
        SCOPED_TRACE(bad.toStdString());
        msgs.boxes.clear();
        ASSERT_TRUE(WriteTextLines(folder.path("Work/Bd_x.txt"), {Line(1, "kNum", "F+", " 0"), bad}));
        // Two lines instead of 27 are no error in themselves, so the refusal comes from the bad
        // second line.
        EXPECT_FALSE(LoadTableSchema(0x1, 27, "Work/Bd_x.txt"));
        EXPECT_EQ(msgs.texts(), QStringList("ОШИБКА !!! ФОРМАТА ФАЙЛА : Work/Bd_x.txt"));
    }
}

TEST_F(StructureFileTest, TypeFieldDecidesTheCreatedField)
{
    // Seven lines give five columns. "xN" makes an INTEGER although it does not start with F,
    // while " A" and "FQ" make no column. The field after a skipped one is still created.
    ASSERT_TRUE(WriteTextLines(folder.path("Work/Bd_Gas.txt"),
                               {Line(1, "gNum", "F+", " 0"), Line(2, "gWhen", "F@", " 0"),
                                Line(3, "gNameGas", "FA", "20"), Line(4, "gCount", "xN", " 0"),
                                Line(5, "gSingle", " A", "10"), Line(6, "gOther", "FQ", " 0"),
                                Line(7, "gComment", "FA", " 8")}));
    ClearTableSchemas();
    ASSERT_TRUE(LoadTableSchema(0x200, 7, "Work/Bd_Gas.txt"));
    ASSERT_TRUE(BindGasTable());
    const auto cols = RawRows(folder.path("Data/Bd_Gas.DB"), "PRAGMA table_info(\"Bd_Gas\")");
    QStringList got;
    for (const auto& c : cols)
        got << c.value("name").toString() + u':' + c.value("type").toString();
    EXPECT_EQ(got, QStringList({"gNum:INTEGER", "gWhen:TEXT", "gNameGas:TEXT", "gCount:INTEGER",
                                "gComment:TEXT"}));
}

// A text longer than its field is cut without a message: 40 characters go in and 32 are stored.
TEST_F(StructureFileTest, StringFieldKeepsItsSize)
{
    ASSERT_TRUE(AddGasRecord({QString(40, u'x'), "0.68", "1.5", "0.9"}));
    const auto rows = RawRows(folder.path("Data/Bd_Gas.DB"));
    // The first row is the placeholder made with the table, so the added record is rows[1].
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].value("gNameGas").toString(), QString(32, u'x'));
    EXPECT_TRUE(msgs.boxes.empty());
}
