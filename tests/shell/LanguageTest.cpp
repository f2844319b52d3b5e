/*
 * Checks how the program language is chosen, stored and used. A code becomes an index (1
 * Ukrainian, 2 Russian, 3 English), LoadLanguage() and SaveLanguage() carry it between the
 * language file and St(), and Tx() picks the text by it. Anything unknown falls back to Ukrainian,
 * while a missing or empty file leaves the current index alone.
 */
#include "support/Support.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

TEST(Language, CodeGivesIndexOnlyWhenExact)
{
    // 1 is also the fallback, so UA and an unknown code look the same here. Lower case, blanks and
    // extra letters each make a code unknown.
    const std::pair<const char*, int> cases[] = {
        {"EN", 3}, {"RU", 2}, {"UA", 1}, {"", 1}, {"en", 1}, {"ru", 1},
        {"Ru", 1}, {" EN", 1}, {"EN ", 1}, {"ENG", 1}, {"XX", 1},
    };
    for (const auto& [code, index] : cases)
        EXPECT_EQ(LanguageFromCode(code), index) << '"' << code << '"';
}

class LanguageFileTest : public SornTest {};

TEST_F(LanguageFileTest, LastLineOfTheFileDecides)
{
    struct Case { QByteArray file; int before; int after; };
    // A closing line end does not start another line, but a second one does, so RU followed by an
    // empty line gives 1. Wherever a line exists, before differs from after, so a load that did
    // nothing would be noticed.
    const Case cases[] = {
        {"RU\r\nEN\r\n", 1, 3},
        {"EN\r\nRU\r\n", 1, 2},
        {"RU\r\n", 3, 2},
        {"EN", 1, 3},              // no line end after the last line
        {"EN\n", 1, 3},
        {"ru\r\n", 2, 1},
        {"RU\r\n\r\n", 3, 1},      // an empty last line is Ukrainian
        {"EN\r\nXX\r\n", 3, 1},
        {"UA\r\n", 3, 1},
        {"", 3, 3},                // no line at all: nothing to decide
    };
    for (const auto& c : cases) {
        folder.write(LanguageFileRel, c.file);
        St().LanguageIndex = static_cast<std::uint8_t>(c.before);
        LoadLanguage();
        EXPECT_EQ(St().LanguageIndex, c.after) << c.file.toStdString();
    }
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(LanguageFileTest, MissingFileKeepsTheLanguage)
{
    LoadLanguage();
    EXPECT_EQ(St().LanguageIndex, 1);   // first start: Ukrainian
    St().LanguageIndex = 3;
    LoadLanguage();
    EXPECT_EQ(St().LanguageIndex, 3);
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(LanguageFileTest, SaveWritesOneCrLfLineThatLoadsBack)
{
    // Starting from three lines, the check of the file shows that saving replaces the content and
    // does not append to it.
    folder.write(LanguageFileRel, "RU\r\nRU\r\nUA\r\n");
    for (std::size_t i = 0; i < LangCodes.size(); ++i) {
        ASSERT_TRUE(SaveLanguage(LangCodes[i]));
        EXPECT_EQ(folder.read(LanguageFileRel), QByteArray(LangCodes[i]) + "\r\n");
        // 0 is not the index of a language, so the value checked next must come from the load.
        St().LanguageIndex = 0;
        LoadLanguage();
        EXPECT_EQ(St().LanguageIndex, i + 1);
    }
}

TEST_F(LanguageFileTest, SaveThatCannotWriteFailsSilently)
{
    // A plain file named Work stands where the folder is needed, so saving fails without any
    // change to access rights.
    folder.write("Work", "a file where the folder should be");
    EXPECT_FALSE(SaveLanguage("EN"));
    EXPECT_EQ(folder.read("Work"), QByteArray("a file where the folder should be"));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST(TextLookup, TripleByLanguage)
{
    struct Case { TextTable table; int row; const char* ua; const char* ru; const char* en; };
    const Case cases[] = {
        {MainMenuTexts, MainMenuRow::Settings, "НАЛАШТУВАННЯ", "УСТАНОВКИ", "SETTINGS"},
        {MainMenuTexts, MainMenuRow::Manual, "ІНСТРУКЦІЯ ПЗ", "ИНСТРУКЦИЯ ПО", "SOFTWARE MANUAL"},
        {DeviceKindTexts, DeviceKindRow::SornTmS, "СОРН-TM_C", "СОРН-TM_C", "SORN-TM_S"},
        {DeviceKindTexts, DeviceKindRow::CorrectorTitle, "КОРЕКТОР\rОБ’ЄМУ ГАЗУ",
         "КОРРЕКТОР\rОБЪЕМА ГАЗА", "GAS VOLUME\rCORRECTOR"},
        {AboutTexts, AboutRow::Button, "ТАК", "ДА", "YES"},
        {WaitTexts, WaitRow::Wait, "ЧЕКАЙТЕ", "ОЖИДАЙТЕ", "WAIT"},
        {YesNoTexts, YesNoRow::Cancel, "ВІДМОВА", "ОТМЕНА", "CANCEL"},
    };
    for (const auto& c : cases) {
        const char* want[] = {c.ua, c.ru, c.en};
        for (int lang = 1; lang <= 3; ++lang) {
            EXPECT_EQ(Tx(c.table, c.row, lang), QString::fromUtf8(want[lang - 1])) << c.ua;
            // Tx without a language takes it from St(), so the index is set there and must give
            // the same text as the explicit form.
            ResetProgramState();
            St().LanguageIndex = static_cast<std::uint8_t>(lang);
            EXPECT_EQ(Tx(c.table, c.row), QString::fromUtf8(want[lang - 1])) << c.ua;
        }
    }
    ResetProgramState();
}

TEST(TextLookup, OddLanguageIsUkrainianAndOddRowIsEmpty)
{
    for (int lang : {0, 4, 255, -1})
        EXPECT_EQ(Tx(MainMenuTexts, MainMenuRow::Exit, lang), QString::fromUtf8("ВИХІД")) << lang;
    EXPECT_EQ(Tx(MainMenuTexts, 15, 3), "SOFTWARE MANUAL");   // the last entry
    EXPECT_EQ(Tx(MainMenuTexts, 16, 3), QString());            // one past it
    for (int row : {18, 1000, -1, -3})
        for (int lang = 1; lang <= 3; ++lang)
            EXPECT_EQ(Tx(MainMenuTexts, row, lang), QString()) << row << ' ' << lang;
    // Both indexes lie outside the table and must give an empty string instead of reading past its
    // ends.
    EXPECT_EQ(TxAt(WaitTexts, 3), QString());
    EXPECT_EQ(TxAt(WaitTexts, -1), QString());
}
