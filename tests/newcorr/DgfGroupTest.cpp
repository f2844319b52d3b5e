// The household-meter group: customer bases and meter models read from the
// companies' CSV files, the values of the sixteen steps and their checks,
// the window's settings file with its sealed password, and the list's report.
#include "NcFixture.h"

#include "classic/CorrView.h"
#include "classic/WrRdSpP.h"
#include "common/Clock.h"
#include "common/Win1251.h"
#include "newcorr/DgfGroup.h"
#include "platform/PasswordVault.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A customer file: a heading line, then one line per customer.
const QStringList kPhysicalCsv = {
    "рахунок;EIC;місто;вулиця;будинок;дріб;квартира;лічильник;номер;розмір",
    "1234567890;56XA00001;Полтава;Соборна;12,5;1;7;Самгаз G4;88001;4",
    "1234567891;56XA00002;Київ;Хрещатик;3;0;0;Сорн;88002;2,5",
    "123456789;56XA00003;Львів;Ринок;1;0;0;Сорн;88003;6",
};

// No device is involved: a write ends at the command dialog, whose show hook records what would
// have been sent. Input, run state and corrector window texts are program-wide, so they are
// cleared on both sides of a test.
class DgfGroup : public NcTest {
protected:
    void SetUp() override
    {
        NcTest::SetUp();
        // Keys for sealing the password are kept in a temporary folder that belongs to the test.
        SetPasswordKeyDir(keys.path());
        DgfInput() = {};
        Dgf() = {};
        CorrWin().clear();
        // Stands in for the dialog. A value refused by its check never gets this far, so an empty
        // list means that nothing was sent.
        ParamCmdDialog().show = [this] { sent.push_back({ParCmd().ParCode, ParCmd().ParWriteText}); };
    }
    void TearDown() override
    {
        SetPasswordKeyDir(QString());
        ParamCmdDialog() = {};
        ParCmd() = {};
        CorrWin().clear();
        DgfInput() = {};
        Dgf() = {};
        NcTest::TearDown();
    }
    // Writes the lines in Windows-1251 and returns the full path. A second call with the same name
    // replaces the file.
    QString base(const QStringList& lines, const char* name = "DGF_CSV/nas.csv")
    {
        folder.write(name, Cp1251Lines(lines));
        return folder.path(name);
    }
    // Every step's field of a customer-base write filled as a user would.
    void fillMeter()
    {
        // Sets the meter fields and nothing else: account, customer, address, EIC, row, kind and
        // fromDevice keep what the test gave them.
        DgfGroupInput& in = DgfInput();
        in.meterType = "Самгаз G4";
        in.kimp = "100";
        in.qmax = "6";
        in.qmin = "0.04";
        in.contractHour = "7:00";
        in.winterSummer = "ВКЛ.";
        in.qtrn = "0.6";
        in.qtrs = "0.008";
        in.meterOutput = "Самгаз";
        in.meter = "125";
        in.date = "01.02.2026";
        in.time = "10:20";
    }

    QTemporaryDir keys;
    // Parameter code and value text, one pair for each command that reached the dialog.
    std::vector<std::pair<int, QString>> sent;
};

TEST_F(DgfGroup, ColumnListPicksTheCsvFieldsInTheirLineOrder)
{
    // The number before "//" is the position of a CSV field, counted from 1; the text after it is
    // a remark. Spaces around the number are accepted.
    folder.write(DgfColumnsPhysicalRel, Cp1251Lines({"1// рахунок", "3//місто", " 5 //будинок"}));
    const auto cols = ReadDgfColumns(folder.path(DgfColumnsPhysicalRel));
    ASSERT_TRUE(cols);
    EXPECT_EQ(*cols, (QVector<int>{1, 3, 5}));

    const DgfCustomerBase b = LoadDgfCustomers(base(kPhysicalCsv), *cols, u';', DgfKind::Physical);
    ASSERT_TRUE(b.found);
    ASSERT_EQ(b.rows.size(), 3);
    // Cell 0 is the number of the data line and the chosen fields follow in the order of the
    // column list, so CSV field 5 lands in cell 3. It keeps its "12,5" there, whereas the next
    // test, with the same field in cell 5, gets "12".
    EXPECT_EQ(b.rows[0], (QStringList{"1", "1234567890", "Полтава", "12,5"}));
    // An account of nine characters is loaded like the others; its length matters in the search,
    // not here.
    EXPECT_EQ(b.rows[2], (QStringList{"3", "123456789", "Львів", "1"}));
    EXPECT_TRUE(b.shortLines.isEmpty());

    // At most ten lines count, a line without "//" takes no column.
    folder.write(DgfColumnsCommunalRel, Cp1251Lines({"1//a", "2", "3//c", "4//", "5//", "6//", "7//", "8//", "9//", "10//",
                                            "11//"}));
    // The line without "//" leaves a 0 in its place, so that 3 stays third. Eleven lines give ten
    // entries and the last one is dropped.
    EXPECT_EQ(*ReadDgfColumns(folder.path(DgfColumnsCommunalRel)), (QVector<int>{1, 0, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A missing file gives an empty optional, which a caller can tell from a list without columns.
    EXPECT_FALSE(ReadDgfColumns(folder.path("DGF_CSV/none.000")));
}

TEST_F(DgfGroup, FieldsAreTrimmedByTheirColumnAndKind)
{
    // With all ten fields chosen, CSV field n lands in cell n, because cell 0 holds the line
    // number.
    const QVector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const DgfCustomerBase p = LoadDgfCustomers(base(kPhysicalCsv), all, u';', DgfKind::Physical);
    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_EQ(p.rows[0][5], "12");     // a decimal comma cuts the fraction
    EXPECT_EQ(p.rows[0][6], "1");
    EXPECT_EQ(p.rows[0][7], "7");
    EXPECT_EQ(p.rows[0][10], "G4");    // the last field of the line, column 10
    // The size gets a "G" in front and keeps its comma, unlike the house number, which is cut at
    // it.
    EXPECT_EQ(p.rows[1][10], "G2,5");
    EXPECT_EQ(p.rows[0][9], "88001");

    // Communal: the size stands in column 9, the factory number last.
    const DgfCustomerBase c = LoadDgfCustomers(
        base({"head", "0012;ТОВ Газ;56XB1;Суми;Садова;4;0;Сорн;1,6;77001"}, "DGF_CSV/byt.csv"), all, u';',
        DgfKind::Communal);
    ASSERT_EQ(c.rows.size(), 1);
    // The "G" follows the column that holds the size for this kind: cell 9 here, cell 10 for
    // individuals. The factory number in the other cell stays as it is.
    EXPECT_EQ(c.rows[0][9], "G1,6");
    EXPECT_EQ(c.rows[0][6], "4");
    EXPECT_EQ(c.rows[0][10], "77001");
}

TEST_F(DgfGroup, BadCustomerFilesAreToldApartAndNeverCrash)
{
    const QVector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* name;
        // nullopt means that the file does not exist; an empty list writes a file without lines.
        // The loader tells the two apart through found.
        std::optional<QStringList> lines;
        bool found;
        int rows;
        QVector<int> shortLines;
    };
    // Short lines are kept as rows and reported by number, counted from 1 without the heading. In
    // the last case the three-field line is 1, the blank line is 2 and the complete line gives the
    // third row.
    const Case cases[] = {
        {"missing", std::nullopt, false, 0, {}},
        {"empty", QStringList{}, true, 0, {}},
        {"heading only", QStringList{"a;b"}, true, 0, {}},
        {"short lines", QStringList{"h", "1234567890;E1;Полтава", "", kPhysicalCsv[1]}, true, 3, {1, 2}},
    };
    for (const Case& c : cases) {
        const QString path = folder.path("DGF_CSV/case.csv");
        // The cases share one path, so the file of the case before has to go, or "missing" would
        // depend on the order of the table.
        QFile::remove(path);
        if (c.lines)
            folder.write("DGF_CSV/case.csv", Cp1251Lines(*c.lines));
        const DgfCustomerBase b = LoadDgfCustomers(path, all, u';', DgfKind::Physical);
        EXPECT_EQ(b.found, c.found) << c.name;
        EXPECT_EQ(b.rows.size(), c.rows) << c.name;
        EXPECT_EQ(b.shortLines, c.shortLines) << c.name;
        // The line number and ten fields: short rows are padded, so code that reads a row may
        // index any of its columns.
        for (const QStringList& r : b.rows)
            EXPECT_EQ(r.size(), 11) << c.name;
    }
}

TEST_F(DgfGroup, AccountSearchNeedsTenCharactersForIndividuals)
{
    const DgfCustomerBase b =
        LoadDgfCustomers(base(kPhysicalCsv), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, u';', DgfKind::Physical);
    struct Case {
        const char* account;
        DgfKind kind;
        // The result counts from 1, as cell 0 of the rows does: 1234567891 sits at index 1 and is
        // found as 2. A caller that needs an index subtracts 1; -1 means not found.
        int row;
    };
    // Individuals need exactly ten characters, so the stored nine-character account is not found
    // for them, while the communal search finds it as row 3. An empty text matches nothing.
    const Case cases[] = {
        {"123456789", DgfKind::Physical, -1},   // an existing account of 9 characters
        {"1234567891", DgfKind::Physical, 2},
        {"12345678901", DgfKind::Physical, -1},
        {"123456789", DgfKind::Communal, 3},
        {"", DgfKind::Communal, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDgfAccount(b.rows, c.account, c.kind), c.row) << c.account;
}

TEST_F(DgfGroup, MeterModelsTakeTheirFlowsFromFieldsFiveToEight)
{
    // Fields 3 and 4 make the name, 5 to 8 the flows qmax, qmin, qtrn and qtrs. The second and
    // third lines are short on purpose.
    folder.write("DGF_CSV/meters.csv", Cp1251Lines({"1;x;Самгаз;G4;6;0,04;0,6;0,008", "2;x;Сорн;G2,5;4;0,025", "3;x;Кор"}));
    const QVector<DgfMeterModel> m = LoadDgfMeterModels(folder.path("DGF_CSV/meters.csv"), u';');
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].name, "Самгаз G4");
    // Decimal commas become points on loading, because the check before a write refuses "0,04".
    EXPECT_EQ(QStringList({m[0].qmax, m[0].qmin, m[0].qtrn, m[0].qtrs}), QStringList({"6", "0.04", "0.6", "0.008"}));
    EXPECT_EQ(m[1].qmax, "4");
    EXPECT_EQ(m[1].qmin, "");   // the last field of a short line counts only as field 8
    // "Кор" is the last field of its line and does not count either, so both halves of the name
    // are empty and the space between them remains. The model stays in the list, so models and
    // lines keep the same positions.
    EXPECT_EQ(m[2].name, " ");
    EXPECT_TRUE(LoadDgfMeterModels(folder.path("DGF_CSV/none.csv"), u';').isEmpty());
}

TEST_F(DgfGroup, AddressFollowsKindAndLanguage)
{
    // Cells 4, 5 and 7 are street, house and flat. The fraction in cell 6 does not appear in the
    // address.
    const QStringList physical = {"1", "1234567890", "EIC", "Полтава", "Соборна", "12", "1", "7"};
    QStringList noFlat = physical;
    // A flat of "0" means there is none, and the flat part is left out together with its label.
    noFlat[7] = "0";
    // Communal rows carry one name column more, so street and house move on to cells 5 and 6. This
    // row ends with the house, and so does the address.
    const QStringList communal = {"1", "0012", "ТОВ", "EIC", "Суми", "Садова", "4"};
    struct Case {
        int lang;
        DgfKind kind;
        QStringList row;
        QString address;
    };
    const Case cases[] = {
        {2, DgfKind::Physical, physical, "ул.Соборна д.12 кв. 7"},
        {2, DgfKind::Physical, noFlat, "ул.Соборна д.12"},
        {1, DgfKind::Physical, physical, "вул.Соборна буд. 12 кв. 7"},
        {3, DgfKind::Physical, physical, "st.Соборна h. 12 ap. 7"},
        {2, DgfKind::Communal, communal, "Сумиул.Садова д.4"},
    };
    for (const Case& c : cases) {
        // DgfAddress takes the language from this program-wide setting: 1 gives the Ukrainian
        // labels, 2 the Russian and 3 the English ones. The street name itself is not translated.
        St().LanguageIndex = std::uint8_t(c.lang);
        EXPECT_EQ(DgfAddress(c.kind, c.row), c.address);
    }
}

TEST_F(DgfGroup, StepValuesComeFromTheCustomerRowOrTheDeviceFields)
{
    fillMeter();
    DgfGroupInput& in = DgfInput();
    // One row serves both kinds, so the expectations show which cell a step reads. Steps 2, 5 and
    // 9 use cells 3, 2 and 9 for individuals and cells 2, 3 and 10 for communal customers.
    in.row = {"1", "1234567890", "56XA00001", "Полтава", "Соборна", "12", "1", "7", "Самгаз", "88001", "G4"};
    EXPECT_EQ(DgfStepValue(in, 1), "1234567890");
    EXPECT_EQ(DgfStepValue(in, 2), "Полтава");
    EXPECT_EQ(DgfStepValue(in, 5), "56XA00001");
    EXPECT_EQ(DgfStepValue(in, 9), "88001");
    in.kind = DgfKind::Communal;
    EXPECT_EQ(DgfStepValue(in, 2), "56XA00001");
    EXPECT_EQ(DgfStepValue(in, 5), "Полтава");
    EXPECT_EQ(DgfStepValue(in, 9), "G4");

    in.fromDevice = true;
    in.account = QString(40, u'7');
    in.customer = "";
    in.eic = "E";
    // An account of 40 characters is cut to 32 without a message.
    EXPECT_EQ(DgfStepValue(in, 1), QString(32, u'7'));
    // An empty customer is sent as "0" and not as an empty text.
    EXPECT_EQ(DgfStepValue(in, 2), "0");
    EXPECT_EQ(DgfStepValue(in, 5), "E");
    // 0 means that nothing is missing; steps count from 1, so it cannot be mistaken for one. The
    // empty customer does not count as missing.
    EXPECT_EQ(DgfFirstEmptyStep(in), 0);

    // The completeness check names the first empty field in its order; the
    // contract hour's mask always leaves its ":".
    in.contractHour = ":";
    EXPECT_EQ(DgfFirstEmptyStep(in), 0);
    // Two fields are cleared to show that the earlier step wins: 6 belongs to kimp.
    in.qtrs.clear();
    in.kimp.clear();
    EXPECT_EQ(DgfFirstEmptyStep(in), 6);
}

TEST_F(DgfGroup, ValuesThatFailTheirCheckSendNothing)
{
    fillMeter();
    DgfGroupInput& in = DgfInput();
    // Makes steps 2 and 3 read the customer and address fields that the cases set, not the empty
    // row.
    in.fromDevice = true;
    const QString long33(33, u'a');
    struct Case {
        const char* name;
        std::function<void()> set;
        int step;
        QString message;   // empty: sent
    };
    // Texts are tried on both sides of their limit: 33 characters are refused and 32 are sent.
    // Numbers fail on a lone dash, on a decimal comma and on a value above the limit, with the
    // same opening words.
    const Case cases[] = {
        {"customer 33", [&] { in.customer = long33; }, 2, "Ошибка!!! В строке больше 32 символов"},
        {"address 33", [&] { in.address = long33; }, 3, "Ошибка!!! В строке больше 32 символов"},
        {"meter type 33", [&] { in.meterType = long33; }, 4, "Ошибка!!! В строке больше 32 символов"},
        {"customer 32", [&] { in.customer = QString(32, u'a'); }, 2, ""},
        {"a dash", [&] { in.qmax = "-"; }, 7, "Ошибка набора - "},
        {"not a number", [&] { in.qmin = "0,04"; }, 8, "Ошибка набора - "},
        {"above the limit", [&] { in.qmax = "720001"; }, 7, "Ошибка набора - "},
    };
    for (const Case& c : cases) {
        // Restores the meter fields, so a bad qmax or meter type does not reach the next case. The
        // long customer and address do stay, which is harmless because a case writes just its own
        // step.
        fillMeter();
        sent.clear();
        msgs.boxes.clear();
        c.set();
        const bool ok = WriteGroupParam(c.step);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ok) << c.name;
            ASSERT_EQ(sent.size(), 1u) << c.name;
            // The command must carry the parameter code of the step that was asked for.
            EXPECT_EQ(sent[0].first, DgfGroupItem(c.step).code) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_TRUE(sent.empty()) << c.name;
            // Exactly one box: a refused value is reported once.
            ASSERT_EQ(msgs.boxes.size(), 1u) << c.name;
            EXPECT_TRUE(msgs.boxes[0].text.startsWith(c.message)) << c.name << msgs.boxes[0].text.toStdString();
        }
    }
}

TEST_F(DgfGroup, TheClockStepSendsTheComputersTimeWhenTicked)
{
    FixedClock clock("17.12.2026 21:05:09");
    fillMeter();
    DgfInput().clockFromPc = true;
    ASSERT_TRUE(WriteGroupParam(10));
    // The time travels through the corrector window: the step fills these two fields and the
    // command itself has an empty text, as the recorded pair shows. The seconds of 21:05:09 are
    // dropped.
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "17.12.2026");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "21:05");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::pair<int, QString>{16, QString()}));

    DgfInput().clockFromPc = false;
    ASSERT_TRUE(WriteGroupParam(10));
    // Without the tick the typed date and time replace the computer's in the same two fields.
    EXPECT_EQ(CorrWin().text("MaskEdit1"), "01.02.2026");
    EXPECT_EQ(CorrWin().text("MaskEdit2"), "10:20");
}

TEST_F(DgfGroup, SettingsComeBackWithThePasswordNeverInClear)
{
    DgfSettings s;
    s.kind = DgfKind::Communal;
    s.filePhysical = folder.path("DGF_CSV/nas.csv");
    s.fileCommunal = folder.path("DGF_CSV/byt.csv");
    s.fileMeter = folder.path("DGF_CSV/лічильники.csv");
    s.separator = ",";
    // Mixes Cyrillic with digits on purpose. The letters differ between the encodings searched for
    // below, while "4711" has the same bytes in both and would show even a partly readable
    // password.
    s.password = "Адмін-4711";
    s.clockFromPc = true;
    s.contractHour = "7:00";
    s.winterSummer = "ВЫКЛ.";
    s.meterType = "Самгаз G4";
    s.meterOutput = "Самгаз";
    s.kimp = "10";
    s.qmax = "6";
    s.qmin = "0,04";
    s.qtrn = "0,6";
    s.qtrs = "0,008";
    s.meter = "125";
    s.size = "G4";
    const QString path = folder.path(DgfSettingsRel);
    QDir().mkpath(folder.path("Work"));
    ASSERT_TRUE(WriteDgfSettings(path, s, false));

    const QByteArray bytes = folder.read(DgfSettingsRel);
    // One line per setting, with an empty setting still taking its line, because the reader goes
    // by line number.
    EXPECT_EQ(bytes.count("\r\n"), 18);
    for (const QByteArray& form : {ToCp1251(s.password), s.password.toUtf8(), QByteArray("4711")})
        EXPECT_FALSE(bytes.contains(form));

    DgfSettings r;
    // Marks that the file does not contain, so it shows afterwards whether reading left these two
    // fields alone.
    r.winterSummer = "keep";
    r.meterType = "keep";
    ASSERT_TRUE(ReadDgfSettings(path, r));
    EXPECT_EQ(r.password, s.password);
    EXPECT_EQ(r.kind, DgfKind::Communal);
    EXPECT_EQ(r.fileMeter, s.fileMeter);
    EXPECT_EQ(r.separator, ",");
    EXPECT_TRUE(r.clockFromPc);
    // The flows come back with the commas they were saved with; the settings file does not convert
    // them.
    EXPECT_EQ(QStringList({r.contractHour, r.meterOutput, r.kimp, r.qmax, r.qmin, r.qtrn, r.qtrs, r.meter, r.size}),
              QStringList({"7:00", "Самгаз", "10", "6", "0,04", "0,6", "0,008", "125", "G4"}));
    // Lines 9 and 10 give way to the corrector window's values.
    EXPECT_EQ(r.winterSummer, "keep");
    EXPECT_EQ(r.meterType, "keep");

    // The device-mode file holds the first nine lines.
    ASSERT_TRUE(WriteDgfSettings(folder.path(DgfDeviceSettingsRel), s, true));
    EXPECT_EQ(folder.read(DgfDeviceSettingsRel).count("\r\n"), 9);
}

TEST_F(DgfGroup, APasswordOfAnEarlierVersionIsResealedWhenRead)
{
    // An old file has the password in clear on its sixth line, and this one also stops after seven
    // lines.
    folder.write(DgfSettingsRel, Cp1251Lines({"0", "", "", "", ";", "OldPass77", "1"}));
    DgfSettings r;
    ASSERT_TRUE(ReadDgfSettings(folder.path(DgfSettingsRel), r));
    EXPECT_EQ(r.password, "OldPass77");
    EXPECT_TRUE(r.clockFromPc);
    EXPECT_EQ(r.kimp, "100");   // lines missing from the file keep the defaults
    EXPECT_EQ(r.meter, "0");
    const QByteArray bytes = folder.read(DgfSettingsRel);
    // Reading alone has rewritten the file; nothing was saved by the test in between.
    EXPECT_FALSE(bytes.contains("OldPass77"));
    DgfSettings again;
    // The second read goes through the sealed form, which proves that the rewritten file can still
    // be opened.
    ASSERT_TRUE(ReadDgfSettings(folder.path(DgfSettingsRel), again));
    EXPECT_EQ(again.password, "OldPass77");

    // Without a key the password is not kept at all.
    folder.write("blocker", "x");
    // "blocker" is an ordinary file, so no folder can be made below it and no key can be stored
    // there.
    SetPasswordKeyDir(folder.path("blocker/keys"));
    DgfSettings s;
    s.password = "secret";
    ASSERT_TRUE(WriteDgfSettings(folder.path(DgfSettingsRel), s, false));
    const QStringList lines = QString::fromLatin1(folder.read(DgfSettingsRel)).split("\r\n");
    // The write itself succeeds, but the sixth line is left empty: losing the password is
    // preferred to storing it readable.
    EXPECT_EQ(lines.value(5), "");
}

TEST_F(DgfGroup, TheReportHoldsTheListUnderAKnownName)
{
    FixedClock clock("05.03.2026 14:07:00");
    CorrWin().setText("StaticText1", "004321");
    const QVector<DgfListRow> rows = {{"Лицевой счет", "1234567890"}, {"Населенный пункт", "Полтава"},
                                      {"Очень длинное название пункта", "x"}};
    const QString path = WriteDgfReport(false, rows);
    // The name is made of the kind, the account from the first row, the number from StaticText1,
    // and day, month, year, hour and minute. Seconds are left out, so two reports within a minute
    // share a name.
    EXPECT_EQ(path, folder.path("DGF_CSV/Report/NAS_1234567890_004321_050320261407.txt"));
    // Captions are padded to 20 characters, so "Лицевой счет" with its 12 gets 8 spaces. A longer
    // caption is not cut, and its value follows without a gap.
    EXPECT_EQ(folder.read("DGF_CSV/Report/NAS_1234567890_004321_050320261407.txt"),
              Cp1251Lines({"ДГФ №004321", "Лицевой счет        1234567890", "Населенный пункт    Полтава",
                  "Очень длинное название пунктаx"}));

    // The same minute replaces the file.
    const QVector<DgfListRow> second = {{"Лицевой счет", "1234567890"}};
    EXPECT_EQ(WriteDgfReport(false, second), path);
    EXPECT_EQ(folder.read("DGF_CSV/Report/NAS_1234567890_004321_050320261407.txt"),
              Cp1251Lines({"ДГФ №004321", "Лицевой счет        1234567890"}));
    St().LanguageIndex = 3;
    // The heading line is there even when there are no rows, and its wording follows the language.
    EXPECT_TRUE(DgfReportLines("7", {}).front() == "DGF №7");
}

TEST_F(DgfGroup, AnAccountCannotLeadTheReportOutOfItsFolder)
{
    FixedClock clock("05.03.2026 14:07:00");
    struct Case {
        const char* account;
        const char* corrNo;
        const char* name;
    };
    // Letters of either alphabet, digits and the hyphen stay; the other characters here each
    // become one underscore, so "../x/y" turns into "___x_y". The device number is treated the
    // same way: "1/2" gives "1_2".
    const Case cases[] = {
        {"../x/y", "12", "BYT____x_y_12_050320261407.txt"},
        {"ЖЭК-7 №3", "12", "BYT_ЖЭК-7__3_12_050320261407.txt"},
        {"a\\b:c*?", "1/2", "BYT_a_b_c___1_2_050320261407.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DgfReportFileName(true, c.account, c.corrNo, NowDateTime()), c.name);
        CorrWin().setText("StaticText1", c.corrNo);
        const QString path = WriteDgfReport(true, {{"Код предприятия", c.account}});
        // Checks the folder the file really went to, not just the text of its name.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder.path("DGF_CSV/Report")).absolutePath()) << c.account;
        EXPECT_TRUE(QFile::exists(path)) << c.account;
    }
    // One file per case: the replacements did not make two names equal.
    EXPECT_EQ(QDir(folder.path("DGF_CSV/Report")).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QDir(folder.path("DGF_CSV/x")).exists());
}

TEST_F(DgfGroup, AReportThatCannotBeWrittenIsTold)
{
    // A file under the folder's name keeps the folder from being created, so the write has to
    // fail.
    folder.write("DGF_CSV/Report", "a file where the folder should be");
    CorrWin().setText("StaticText1", "4321");
    // An empty path tells the caller that there is no report; the user learns it from the box.
    EXPECT_EQ(WriteDgfReport(true, {{"Код предприятия", "1"}}), QString());
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_TRUE(msgs.boxes[0].text.startsWith("Не удалось записать файл отчета: "));
}

TEST_F(DgfGroup, ListRowsFollowTheListOrderAndTheKindsCaptions)
{
    // The fields in list order without the date and time row, which is row 7 and is joined from
    // two fields. Names from index 7 on therefore stand one row lower: LabeledEdit7, at index 14,
    // fills row 15.
    const QString fields[] = {"LabeledEdit12", "LabeledEdit29", "LabeledEdit28", "ComboBox2", "leEIC",
                              "LabeledEdit10", "ComboBox9", "MaskEdit3", "ComboBox3", "LabeledEdit6",
                              "LabeledEdit5", "LabeledEdit8", "LabeledEdit9", "cbTypeM", "LabeledEdit7"};
    // Each field holds its own name, so a row that reads the wrong field shows which one it took.
    for (const QString& f : fields)
        CorrWin().setText(f, f + "=v");
    CorrWin().setText("MaskEdit1", "01.02.2026");
    CorrWin().setText("MaskEdit2", "10:20");
    const QVector<DgfListRow> communal = DgfListRows(true);
    ASSERT_EQ(communal.size(), 16);
    EXPECT_EQ(communal[0].caption, "Код предприятия");
    EXPECT_EQ(communal[1].caption, "Предприятие");
    EXPECT_EQ(communal[5].caption, "Номер счетчика");
    EXPECT_EQ(communal[5].value, "LabeledEdit10=v");
    EXPECT_EQ(communal[7].value, "01.02.2026 10:20");
    EXPECT_EQ(communal[15].value, "LabeledEdit7=v");
    // The kind changes the captions of the first two rows; the values are read from the same
    // window fields.
    const QVector<DgfListRow> physical = DgfListRows(false);
    EXPECT_EQ(physical[0].caption, "Лицевой счет");
    EXPECT_EQ(physical[1].caption, "Населенный пункт");
}

} // namespace
