/*
 * Checks the program's text tables: their sizes, their conversion to Windows-1251 and back, and
 * the lookups that turn an edition or an error code into a text. Most tables are flat lists of
 * triples holding Ukrainian, Russian and English, addressed by the triple's first index and a
 * language from 1 to 3. The error texts are a separate table with one language, reached through
 * the position of the code.
 */
#include "support/Support.h"
#include "common/Win1251.h"
#include "shell/TextTables.h"

#include <map>
#include <tuple>
#include <string>

TEST(TextTables, EveryTableHasItsSizeAndEveryEntryIsSet)
{
    // Each size is a multiple of 3, one entry per language. A table that grows or shrinks has to
    // be updated here by a whole triple.
    const std::map<std::string, std::size_t> sizes = {
        {"MainMenuTexts", 18},    {"DeviceKindTexts", 75},  {"AboutTexts", 27},
        {"WaitTexts", 3},         {"DbWaitTexts", 9},       {"ReportWaitTexts", 9},
        {"AddrEditorTexts", 24},  {"AddrChooserTexts", 15}, {"ModemDlgTexts", 36},
        {"SettingsTexts", 93},    {"MonitorTexts", 102},    {"YesNoTexts", 54},
        {"ReportTexts", 135},     {"CorrAuxTexts", 78},     {"StatReportTexts", 27},
        {"ReportDbPanelTexts", 105},
    };
    std::map<std::string, int> seen;
    for (const SharedTextTable& t : SharedTextTables()) {
        ++seen[t.name];
        // This must be fatal, because `at` below throws for a name that is not in the map.
        ASSERT_TRUE(sizes.count(t.name)) << t.name;
        EXPECT_EQ(t.rows.size(), sizes.at(t.name)) << t.name;
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            EXPECT_NE(t.rows[i], nullptr) << t.name << " entry " << i;
    }
    // Indexing `seen` creates a 0 for a table that never came up, so a table left out fails just
    // like one listed twice.
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(seen[name], 1) << name;
    EXPECT_EQ(ModbusErrorCodes.size(), 28u);
    EXPECT_EQ(ModbusErrorTexts.size(), 28u);
}

// Files and devices get the texts in Windows-1251: none may lose a character.
TEST(TextTables, EveryTextHasAWindows1251Form)
{
    auto check = [](const char* name, TextTable rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString t = TxAt(rows, static_cast<int>(i));
            // A character without a Windows-1251 code would not survive the way there and back, so
            // comparing with the source text finds the loss.
            EXPECT_EQ(FromCp1251(ToCp1251(t)), t) << name << " entry " << i;
        }
    };
    for (const SharedTextTable& t : SharedTextTables())
        check(t.name, t.rows);
    check("ModbusErrorTexts", ModbusErrorTexts);
}

TEST(TextTables, EditionDeviceNames)
{
    const std::pair<int, const char*> named[] = {
        {10, "TIXA"}, {3, "DGF"}, {4, "SORN-TSG"}, {8, "SORN-TM/DT"},
        {9, "SORN-TM-C"}, {5, "DGF-W"}, {6, "SORN-TSD"},
    };
    for (const auto& [edition, en] : named) {
        const int row = EditionDeviceRow(edition);
        // The check stops the test before a -1 for an unnamed edition could be used as a table
        // index.
        ASSERT_GE(row, 0) << edition;
        EXPECT_EQ(Tx(DeviceKindTexts, row, 3), en) << edition;
    }
    EXPECT_EQ(Tx(DeviceKindTexts, EditionDeviceRow(8), 2), QString::fromUtf8("СОРН-TM/ДТ"));
    for (int edition : {0, 1, 2, 7, 11, -1})
        EXPECT_EQ(EditionDeviceRow(edition), -1) << edition;
}

// The device and window names are shown in every language: no triple may
// leave a language without its text.
TEST(TextTables, EveryDeviceKindTextExistsInTheThreeLanguages)
{
    // The step of 3 keeps `row` on the first entry of a triple, and the `+ 2` keeps the whole
    // triple in range: with 75 entries the last row is 72, covering 72 to 74.
    for (int row = 0; row + 2 < int(DeviceKindTexts.size()); row += 3)
        for (int lang = 1; lang <= 3; ++lang)
            EXPECT_FALSE(Tx(DeviceKindTexts, row, lang).isEmpty()) << "row " << row << " language " << lang;
    const std::tuple<int, const char*, const char*, const char*> telemech[] = {
        {DeviceKindRow::Poll, "ОПИТУВАННЯ", "ОПРОС", "INTERVIEW"},
        {DeviceKindRow::Grp, "ГРП", "ГРП", "GRP"},
        {DeviceKindRow::Water, "ВОДА", "ВОДА", "WATER"},
        {DeviceKindRow::Sensor, "Датчик", "Датчик", "Sensor"},
    };
    for (const auto& [row, ua, ru, en] : telemech) {
        EXPECT_EQ(Tx(DeviceKindTexts, row, 1), QString::fromUtf8(ua));
        EXPECT_EQ(Tx(DeviceKindTexts, row, 2), QString::fromUtf8(ru));
        EXPECT_EQ(Tx(DeviceKindTexts, row, 3), QString::fromUtf8(en));
    }
}

TEST(TextTables, SpelledOutTexts)
{
    EXPECT_EQ(Tx(AboutTexts, AboutRow::Systems, 1), "Linux");
    EXPECT_EQ(Tx(AboutTexts, AboutRow::Systems, 3), "Linux");
    EXPECT_EQ(Tx(AboutTexts, AboutRow::Version, 2), QString::fromUtf8("Версия 3.70"));
    EXPECT_EQ(Tx(CorrAuxTexts, CorrAuxRow::ExeFile, 3), "EXE file: \"");
    EXPECT_EQ(Tx(DbWaitTexts, DbWaitRow::StopHint, 2),
              QString::fromUtf8("Останов  - клавиша   \"F10\" или \"Space\""));
    EXPECT_EQ(Tx(ModemDlgTexts, ModemDlgRow::ComPortError, 2), QString::fromUtf8("ОШИБКА COM порта"));
    EXPECT_EQ(Tx(AddrChooserTexts, AddrChooserRow::WrongAddress, 2),
              QString::fromUtf8("Адрес корректора определен неверно !!!"));
    // These twelve entries, four triples, are empty strings and not null pointers, as the size
    // test above refuses null.
    for (int i = 72; i < 84; ++i)
        EXPECT_EQ(TxAt(MonitorTexts, i), QString()) << i;
}

TEST(ModbusErrors, CodeFindsItsText)
{
    struct Case { int code; int position; const char* text; };
    // Positions count from 1 and skip the gaps between the code ranges: 0x01 to 0x08 take 1 to 8,
    // 0x11 to 0x19 take 9 to 17, and 0x21 to 0x2B take 18 to 28. So 0x17 is the seventh code of
    // the second range, 8 + 7 = 15.
    const Case cases[] = {
        {0x01, 1, "01-Принятый код функции не может быть обработан."},
        {0x06, 6, "06-Ведомый занят обработкой команды. Ведущий должен повторить сообщение "
                  "позже, когда   Ведомый освободится."},
        {0x08, 8, "08-Ведомый пытается читать расширенную память, но обнаружил ошибку паритета."},
        {0x11, 9, "$11-Номер параметра, указанный в запросе, не существует."},
        {0x17, 15, "$17-Ошибка идентификации номера прибора \"Сорн\" при записи параметра."},
        {0x19, 17, "$19-Резерв."},
        {0x21, 18, "$21-Ошибка формата запрошенной даты (например час = 25)."},
        {0x28, 25, "$28-Ошибки чтения архивной записи."},
        {0x2A, 27, "$2a-Ошибки чтения архивной записи."},
        {0x2B, 28, "$2B-Ошибки чтения архивной записи."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModbusErrorPosition(c.code), c.position) << c.code;
        EXPECT_EQ(ModbusErrorText(c.code), QString::fromUtf8(c.text)) << c.code;
    }
    // Position 0 means unknown and goes with an empty text. The list has values from the gaps, and
    // 0x111, whose low byte is the valid 0x11, so a lookup that cut the code to one byte would
    // fail.
    for (int code : {0x00, 0x09, 0x10, 0x1A, 0x20, 0x2C, 0x81, 0xFF, -1, 0x111}) {
        EXPECT_EQ(ModbusErrorPosition(code), 0) << code;
        EXPECT_EQ(ModbusErrorText(code), QString()) << code;
    }
}
