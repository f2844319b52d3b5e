// The table writers: what each field of a stored record holds, the value
// check of the hourly, daily and monthly cells, the energy and measurement
// records and the poll CSV files.
#include "ArcWriteFixture.h"

#include "common/Win1251.h"

#include <QDir>

namespace {

// Most tests here fill archive grids, call Store() and read the records back by field name. Rows()
// leaves placeholder records out, so tests that need to see those read the file with RawRows().
class TableWritersTest : public ArcWriteTest {
protected:
    // Field by name of the only stored record of a kind.
    QString Field(int kind, const char* name)
    {
        // A fatal gtest assertion cannot be used in a function that returns a value. The count is
        // therefore a soft check, and an empty table gives an empty text instead of an access past
        // the end.
        const auto rows = Rows(kind);
        EXPECT_EQ(rows.size(), 1u) << kind;
        return rows.empty() ? QString() : rows[0].value(QString::fromLatin1(name)).toString();
    }
    QStringList Boxes() const
    {
        QStringList out;
        for (const auto& b : msgs.boxes)
            out << b.text;
        return out;
    }
};

}   // namespace

TEST_F(TableWritersTest, DailySumsUseTheVolumeDecimals)
{
    struct Case {
        int qdel;
        const char* work;
        const char* standard;
    };
    int day = 0;
    for (const Case& c : {Case{2, "10.75", "1.50"}, Case{3, "10.750", "1.500"}, Case{0, "11", "2"}}) {
        SCOPED_TRACE(c.qdel);
        ResetGrids();
        // Each round uses the next day, 01.03 to 03.03.2024. The same date again would count as a
        // record already stored, and back() would then return the record of an earlier round.
        QStringList row = Day(1, QStringLiteral("%1.03.2024").arg(++day, 2, 10, QChar('0')));
        row[3] = "10.5";
        row[5] = "0.25";
        row[4] = "1.2";
        row[6] = "0.3";
        AddRow(ArchiveKind::Daily, row);
        St().QDel = static_cast<std::uint8_t>(c.qdel);
        ASSERT_EQ(Store(), WriteOutcome::Done);
        const QSqlRecord stored = Rows(Kind::Day).back();
        EXPECT_EQ(stored.value("dVwrk_alwrk").toString(), c.work);
        EXPECT_EQ(stored.value("dVst_alwrk").toString(), c.standard);
        EXPECT_EQ(stored.value("dVwrk").toString(), "10.5");   // the cell as it stands
    }
}

TEST_F(TableWritersTest, AnHourlyRecordHoldsItsCellsUnitsAndGas)
{
    // With the gas box visible the record takes the gas name from it.
    CorrWin().setVisible("ComboBox_TypeGas", true);
    CorrWin().setText("ComboBox_TypeGas", "аргон");
    // The date is given in short form to show that it is normalised: "1.3.24" is stored as
    // 2024-03-01, both in the date field and in the corrector's date-time.
    AddRow(ArchiveKind::Hourly, Hour(7, "1.3.24", "10:00"));
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const QSqlRecord r = Rows(Kind::Hour).at(0);
    // hDateTime is the moment of storing, 20 March at 12:00 on the fixture's clock; hDT_Corr is
    // the record's own time from the grid.
    const std::pair<const char*, const char*> expected[] = {
        {"hIdentif", "123456"}, {"hSerialNum", "123456"}, {"hTypeZept", "СОРН-1.02"},
        {"hDateTime", "2024-03-20T12:00:00"}, {"hNumWrCor", "00007"}, {"hDate", "2024-03-01"},
        {"hTime", "10:00:00"}, {"hVwrk", "1.50"}, {"hP", "1.234"}, {"hKkor", "1.0235"},
        {"hHelp", "xxx/............"}, {"hDT_Corr", "2024-03-01T10:00:00"}, {"hVwrk_alwrk", "1.50"},
        {"hVst_alwrk", "1.40"}, {"hFlag", "0"}, {"hfKgMPa", "кгс/см2"}, {"hfKgV", "м.куб"},
        {"hGas", "аргон"}, {"hComment", "0"}, {"hPd", "0"}, {"hfKt", "0"}, {"hR_Int3", "0"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(r.value(QString::fromLatin1(name)).toString(), QString::fromUtf8(value)) << name;
    EXPECT_TRUE(RedLines().isEmpty());
}

// Three cells without a usable number are replaced by "0", and the record is stored all the same.
TEST_F(TableWritersTest, EmptyAndFigurelessCellsAreStoredAsZero)
{
    QStringList hour = Hour(1, "01.03.2024", "10:00");
    hour[7] = "";      // pressure
    hour[8] = "-";     // temperature: no figure, no red line
    hour[9] = "+.E";
    AddRow(ArchiveKind::Hourly, hour);
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Field(Kind::Hour, "hP"), "0");
    EXPECT_EQ(Field(Kind::Hour, "hT"), "0");
    EXPECT_EQ(Field(Kind::Hour, "hKsg"), "0");
    // There is one red line for three replaced cells. An empty volume brings the same line in the
    // next test.
    EXPECT_EQ(RedLines(), QStringList({"ОШИБКА ЗАПИСИ В БД!!!"}));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(TableWritersTest, AnEmptyVolumeCountsAsZeroInItsSumAfterTheConversionReport)
{
    St().PollRegime = 1;   // reports go to the polling log
    QStringList hour = Hour(1, "01.03.2024", "10:00");
    // The work volume is empty and its second part is 0.25, so the sum is 0 + 0.25 = 0.25.
    hour[3] = "";
    hour[5] = "0.25";
    AddRow(ArchiveKind::Hourly, hour);
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Field(Kind::Hour, "hVwrk"), "0");
    EXPECT_EQ(Field(Kind::Hour, "hVwrk_alwrk"), "0.25");
    // The order follows the work: the cell check reports first, then the conversion made for the
    // sum.
    EXPECT_EQ(RedLines(), QStringList({"ОШИБКА ЗАПИСИ В БД!!!", "ПОМИЛКА ПЕРЕТВОРЕННЯ \"Str->Real\""}));
}

TEST_F(TableWritersTest, NewerCorrectorsFillTheirExtraColumns)
{
    St().IsNewCor = true;
    St().Model201 = true;
    // The identifier depends on the model flags, so it is taken again once they are set. The new
    // identifier also needs its own directory record before anything is stored.
    id = CurrentCorrectorId();
    ASSERT_TRUE(AddDirectoryRecord());
    CorrectGrids().ClearArchiveGrids(true);
    QStringList hour = Hour(1, "01.03.2024", "10:00");
    QStringList day = Day(1, "01.03.2024");
    // Every added cell names its own column, so a stored "c16" shows that the field was filled
    // from grid column 16.
    for (int c = hour.size(); c < 25; ++c)
        hour << QStringLiteral("c%1").arg(c);
    day.resize(25);
    // Starts at 11 and so overwrites cells the daily row already has, which makes their source
    // visible as well.
    for (int c = 11; c < 25; ++c)
        day[c] = QStringLiteral("c%1").arg(c);
    AddRow(ArchiveKind::Hourly, hour);
    AddRow(ArchiveKind::Daily, day);
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const QSqlRecord h = Rows(Kind::Hour).at(0);
    // The fields do not follow the grid order: field 26 comes from column 16, field 27 from column
    // 21 and field 30 from column 12. Those expected to be "0" take nothing from the grid.
    const std::pair<int, const char*> hourly[] = {
        {26, "c16"}, {27, "c21"}, {28, "0"}, {29, "c14"}, {30, "c12"}, {31, "c13"}, {32, "c15"}, {33, "c18"},
        {34, "c19"}, {35, "c20"}, {36, "0"}, {44, "0"}, {45, "c22"}, {46, "c23"}, {47, "c24"}, {48, "c17"},
        {49, "0"}, {53, "0"}};
    for (const auto& [n, v] : hourly)
        EXPECT_EQ(h.value(FieldName(Kind::Hour, n)).toString(), v) << n;
    const QSqlRecord d = Rows(Kind::Day).at(0);
    // Most positions are the hourly ones moved up by two: column 16 goes to field 28 instead of
    // 26. Field 32 breaks the pattern: it takes column 11, which also fills field 17, where its
    // hourly counterpart takes column 12.
    const std::pair<int, const char*> daily[] = {
        {17, "c11"}, {28, "c16"}, {29, "c21"}, {30, "0"}, {31, "c14"}, {32, "c11"}, {33, "c13"}, {37, "c20"},
        {47, "c22"}, {50, "c17"}, {55, "0"}};
    for (const auto& [n, v] : daily)
        EXPECT_EQ(d.value(FieldName(Kind::Day, n)).toString(), v) << n;
}

// Unlike the hourly cells, these are copied without a check: the empty last cell of the
// operational row stays empty and does not become "0".
TEST_F(TableWritersTest, PlainArchivesTakeTheirColumnsAsTheyStand)
{
    AddRow(ArchiveKind::Interventions, {"00003", "01.03.2024", "09:30", "Оператор", "Qmax", "100", "160", "0A0B"});
    AddRow(ArchiveKind::Alarm, Alarm(4, "01.03.2024", "13:00"));
    AddRow(ArchiveKind::Operative, {"00005", "01.03.2024", "10:15:30", "1.234", "10.50", "1.0235", "12.5", ""});
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Field(Kind::Chang, "cWho"), "Оператор");
    EXPECT_EQ(Field(Kind::Chang, "cP_hex"), "0A0B");
    EXPECT_EQ(Field(Kind::Chang, "cDT_Corr"), "2024-03-01T09:30:00");
    EXPECT_EQ(Field(Kind::Alarm, "aCodeCur"), "0004");
    EXPECT_EQ(Field(Kind::Alarm, "afKgV"), "м.куб");
    EXPECT_EQ(Field(Kind::Alarm, "aComment"), "0");
    // The operational date-time keeps the seconds the grid shows; the time field does not.
    EXPECT_EQ(Field(Kind::Oper, "oDT_Corr"), "2024-03-01T10:15:30");
    EXPECT_EQ(Field(Kind::Oper, "oTime"), "10:15:00");
    EXPECT_EQ(Field(Kind::Oper, "oVmeter"), "");   // no value check here
    // Positions 4, 5 and 8, counted from 0, are set, one for each archive that was stored.
    EXPECT_EQ(Db().WrittenKinds, "00001100100");

    // Read again, nothing of it is stored twice.
    ASSERT_EQ(Store(), WriteOutcome::Done);
    for (int kind : {Kind::Chang, Kind::Alarm, Kind::Oper})
        EXPECT_EQ(Rows(kind).size(), 1u) << kind;
}

TEST_F(TableWritersTest, TheClassicSpecialArchiveIsKeptAsPlaceholders)
{
    AddRow(ArchiveKind::Service, {"00001", "01.03.2024", "10:00", "0004", "0000"});
    AddRow(ArchiveKind::Service, {"00002", "01.03.2024", "11:00", "0000", "0004"});
    ASSERT_EQ(Store(), WriteOutcome::Done);
    // Rows() finds nothing because the records written for a classic corrector are themselves
    // placeholders. They show up in the raw file: one from creating the table and two for the two
    // grid rows.
    EXPECT_TRUE(Rows(Kind::Special).empty());
    const auto all = RawRows(Path(Kind::Special));
    ASSERT_EQ(all.size(), 3u);   // the table's own placeholder and one per row
    // The date is the day of storing, not the 01.03.2024 of the grid row.
    EXPECT_EQ(all[2].value("sDate").toString(), "2024-03-20");
    EXPECT_EQ(all[2].value("sCodeCur").toString(), "0");
    // The archive still counts as written, although its records carry no data.
    EXPECT_EQ(Db().WrittenKinds.at(10), u'1');

    St().IsNewCor = true;   // a newer corrector keeps them
    St().Model201 = true;
    id = CurrentCorrectorId();
    ASSERT_TRUE(AddDirectoryRecord());
    // The grid has not been cleared, so the same two rows are now stored under the new identifier,
    // this time with their codes.
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Column(Kind::Special, 9), QStringList({"0004", "0000"}));
}

TEST_F(TableWritersTest, EnergyRecordsOnlyForRowsWithEnergy)
{
    St().Fw47bFeatures = true;
    QStringList withEnergy = Day(1, "01.03.2024");
    // Column 14 is the energy cell. The second daily row is left without energy, so two daily
    // records lead to one energy record.
    withEnergy[14] = "12.345";
    AddRow(ArchiveKind::Daily, withEnergy);
    AddRow(ArchiveKind::Daily, Day(2, "02.03.2024"));
    QStringList month = Day(1, "01.03.2024", "10:00");
    month[14] = "400.5";
    AddRow(ArchiveKind::Monthly, month);
    St().EnergyFromFile = 1;
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Rows(Kind::Day).size(), 2u);
    // Field() expects exactly one record, so this also proves that the row without energy added
    // none.
    EXPECT_EQ(Field(Kind::Ed, "eEd"), "12.345");
    EXPECT_EQ(Field(Kind::Ed, "efE"), "ГДж");
    EXPECT_EQ(Field(Kind::Ed, "eNumWrCor"), "00001");
    EXPECT_EQ(Field(Kind::Em, "zEm"), "400.5");
    EXPECT_EQ(Db().WrittenKinds, "00110000000");   // energy sets no position of its own

    ResetGrids();   // without the firmware feature nothing goes there
    St().Fw47bFeatures = false;
    // A new number and date make this a fresh daily record that still has its energy. What keeps
    // it out of the energy table is the firmware flag alone.
    withEnergy[0] = "00009";
    withEnergy[1] = "09.03.2024";
    AddRow(ArchiveKind::Daily, withEnergy);
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Rows(Kind::Ed).size(), 1u);
}

TEST_F(TableWritersTest, TheMeasurementRecordAndItsCsvLine)
{
    // Of the flags that are on, the last one stands for the measurement file.
    St().CsvFlags = {true, false, false, false, false, true};
    St().ListSep = u';';
    // Each label shows its own number, so a stored "t12" shows that the value was read from
    // StaticText12.
    for (int n : {10, 11, 12, 13, 14, 15, 16, 17, 23})
        CorrWin().setText(QStringLiteral("StaticText%1").arg(n), QStringLiteral("t%1").arg(n));
    ArcWr().MomentaryRead = true;
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const std::pair<const char*, const char*> expected[] = {
        {"iP", "t12"}, {"iT", "t15"}, {"iKkor", "t16"}, {"iKsg", "t17"}, {"iQwrk", "t11"}, {"iQstd", "0"},
        {"iBattery", "t10"}, {"iError", "t14"}, {"ifKgMPa", "кгс/см2"}, {"iComment", "0"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Field(Kind::Meas, name), QString::fromUtf8(value)) << name;
    // The file name joins the letter i, the time of storing as yyMMddHHmm and the identifier. The
    // line has no separator at its end, and "0" holds the place of the standard flow.
    EXPECT_EQ(folder.read("Ques_CSV/i2403201200_123456.csv"), "t12;t15;t16;t17;t11;0;t10;t13;t14\r\n");

    // The standard flow only for the models that report it.
    St().Model102 = true;
    // The model flag changes the identifier, so the second measurement goes to a table and a CSV
    // file of its own, and Field() again finds a single record.
    id = CurrentCorrectorId();
    ASSERT_TRUE(AddDirectoryRecord());
    ArcWr().MomentaryRead = true;
    ASSERT_EQ(Store(), WriteOutcome::Done);
    EXPECT_EQ(Field(Kind::Meas, "iQstd"), "t23");
    EXPECT_EQ(folder.read("Ques_CSV/i2403201200_" + id + ".csv"), "t12;t15;t16;t17;t11;t23;t10;t13;t14\r\n");
}

TEST_F(TableWritersTest, StoredRowsGoToThePollCsvFileOfTheirArchive)
{
    St().CsvFlags = {true, true, false, false, true, false};   // hourly and operational
    // The later record is added first. The file must still list them by time, with record 1 before
    // record 2.
    AddRow(ArchiveKind::Hourly, Hour(2, "01.03.2024", "11:00"));
    AddRow(ArchiveKind::Hourly, Hour(1, "01.03.2024", "10:00"));
    AddRow(ArchiveKind::Daily, Day(1, "01.03.2024"));
    AddRow(ArchiveKind::Operative, {"00005", "01.03.2024", "10:15", "1.234", "10.50", "1.0235", "12.5", "7"});
    ASSERT_EQ(Store(), WriteOutcome::Done);
    const QString hourly = FromCp1251(folder.read("Ques_CSV/h2403201200_123456.csv"));
    const QStringList lines = hourly.split("\r\n");
    // Two lines that each end in CR LF split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], Hour(1, "01.03.2024", "10:00").join(',') + ',');
    // Each cell is followed by a separator, the last one included, so the 12 cells of an hourly
    // row give 12 commas.
    EXPECT_EQ(lines[0].count(','), 12);
    EXPECT_TRUE(lines[1].startsWith("00002,"));
    EXPECT_EQ(lines[2], "");
    // The operational grid has its 8 classic columns.
    EXPECT_EQ(folder.read("Ques_CSV/o2403201200_123456.csv"),
              "00005,01.03.2024,10:15,1.234,10.50,1.0235,12.5,7,\r\n");
    EXPECT_FALSE(folder.exists("Ques_CSV/d2403201200_123456.csv"));   // daily CSV is off
}

// With no rows to write, a writer reports success and creates neither folder nor table, and the
// record of written kinds stays as it was.
TEST_F(TableWritersTest, AnEmptyOrderListLeavesTheTableAlone)
{
    // The writers are called directly here and not through Store(), so the test sets up the
    // identifier, the row order and the written kinds itself.
    ArcWr().CurrentId = id;
    ArcWr().WrRowOrder.clear();
    Db().WrittenKinds = "00000000000";
    for (auto store : {StoreHourlyRows, StoreDailyRows, StoreChangeRows, StoreAlarmRows, StoreOperRows,
                       StoreSpecRows, StoreDailyEnergyRows})
        EXPECT_TRUE(store(id));
    EXPECT_FALSE(QDir(folder.path("nHour")).exists());
    EXPECT_FALSE(QDir(folder.path("Ed")).exists());
    EXPECT_EQ(Db().WrittenKinds, "00000000000");
}
