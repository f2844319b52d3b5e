/*
 * Checks the tables that tie an edition code to file names, titles, captions, tray texts and
 * manuals. The first test asks what a file name selects, the second what the code built into a
 * program gives, and the third what the texts and the manual path are for a code passed in. The
 * build edition is shared by the whole process: the second test expects to find 0, steps through
 * the other codes and puts 0 back.
 */
#include "support/Support.h"

#include "app/AppTexts.h"
#include "shell/Editions.h"

namespace {
struct NameCase {
    const char* fileName;
    int edition;   // -1: the name selects nothing
    const char* title;
};

// A name passes bare or with one ".exe": nSorn_D and nSorn_D.exe both give 1, while
// nSorn_D.exe.exe gives nothing.
const NameCase nameCases[] = {
    {"nSorn_B", 0, "Базовое ПО \"Sorn (b)\""},
    {"nSorn_B.exe", 0, "Базовое ПО \"Sorn (b)\""},
    {"nSorn_D", 1, "Диспетчер ПО \"Sorn (d)\""},
    {"nSorn_D.exe", 1, "Диспетчер ПО \"Sorn (d)\""},
    {"nSorn_V", 2, "Просмотрщик ПО \"Sorn (v)\""},
    {"nSorn_T.exe", 3, "ПО \"Sorn (t)\""},
    {"NSORN_D.EXE", -1, ""},   // letter case counts
    {"nsorn_d", -1, ""},
    {"nSorn_D.EXE", -1, ""},
    {"nSorn_J.exe", -1, ""},   // the other editions are programs of their own
    {"nSorn_D.exe.exe", -1, ""},
    {"nSorn", -1, ""},
    {"", -1, ""},
};
} // namespace

TEST(Editions, FileNameSelectsOnlyTheFourNamesExactly)
{
    for (const NameCase& c : nameCases) {
        SCOPED_TRACE(c.fileName);
        const auto choice = EditionFromFileName(QString::fromUtf8(c.fileName));
        if (c.edition < 0) {
            EXPECT_FALSE(choice.has_value());
            continue;
        }
        // The lines below dereference the optional, so an empty one has to end the test here.
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->edition, c.edition);
        EXPECT_EQ(choice->title, QString::fromUtf8(c.title));
    }
}

TEST(Editions, EachProgramsOwnNameAndTitle)
{
    struct Case {
        int code;
        const char* name;
        const char* title;
    };
    // Codes 1 to 3 are absent, since the first test reaches them by file name. Code 0 has a title
    // of its own here, "nSorn (b)", while the file name nSorn_B gives "Sorn (b)"; for that reason
    // the check of a program's own name below skips code 0.
    const Case cases[] = {
        {0, "nSorn_B", "Базовое ПО \"nSorn (b)\""},
        {4, "nSorn_J", "ПО \"Sorn (j)\""},
        {5, "nSorn_W", "ПО \"Sorn (w)\""},
        {6, "nSorn_P", "ПО \"Sorn (p)\""},
        {7, "nSorn_C", "ПО \"Sorn (c)\""},
        {8, "nSorn_G", "ПО \"Sorn (g)\""},
        {9, "nSorn_M", "ПО \"Sorn (m)\""},
        {10, "Tixa", "ПО \"Tixa\""},
    };
    // Has to run before the first SetBuildEdition, as it looks at the value the process starts
    // with.
    EXPECT_EQ(BuildEdition(), 0) << "a program that sets no code is nSorn_B";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetBuildEdition(std::uint8_t(c.code));
        EXPECT_EQ(BuildEdition(), c.code);
        EXPECT_EQ(BuildProgramName(), c.name);
        EXPECT_EQ(BuildExeFileName(), QString::fromLatin1(c.name) + ".exe");
        EXPECT_EQ(BuildTitle(), QString::fromUtf8(c.title));
        // A name of its own selects nothing: the program's code and title stay.
        if (c.code != 0) {
            // Unlike EditionFromFileName, EditionOfFile returns a plain choice: when the name
            // selects nothing it falls back to the build code and title.
            const EditionChoice own = EditionOfFile(QString::fromLatin1(c.name));
            EXPECT_EQ(own.edition, c.code);
            EXPECT_EQ(own.title, QString::fromUtf8(c.title));
        }
        // nSorn_B's name selects edition 0 whatever program carries it.
        EXPECT_EQ(EditionOfFile(QStringLiteral("nSorn_B")).edition, 0);
    }
    // The loop ended on code 10, so 10 is what must still be there after 11.
    SetBuildEdition(11);
    EXPECT_EQ(BuildEdition(), 10) << "a code beyond the editions is refused";
    SetBuildEdition(0);
}

TEST(Editions, CaptionTrayTextAndManualByEdition)
{
    struct Case {
        int edition;
        const char* caption;
        const char* tray;
        const char* manual;   // with RegionVariant 1
    };
    // Editions 1 and 2 share the manual of edition 0. An empty manual name means the edition has
    // none, as for 4, 7 and 10.
    const Case cases[] = {
        {0, "nSorn (b)", "Программа \"Sorn_B\" базовая", "Doc/nSornB.pdf"},
        {1, "nSorn", "Программа \"Sorn_D\" диспетчер", "Doc/nSornB.pdf"},
        {2, "nSorn", "Программа \"Sorn_V\" просмотрщик", "Doc/nSornB.pdf"},
        {3, "nSorn (t)", "Программа \"Sorn_T\" для ДГФ", "Doc/nSornT.pdf"},
        {4, "nSorn", "Программа \"Sorn_J\" для СОРН-ТСГ", ""},
        {5, "nSorn (w)", "Программа \"Sorn_W\" для ДГФ-W", "Doc/nSornW.pdf"},
        {6, "nSorn (p)", "Программа \"Sorn_P\" для СОРН-ТСД", "Doc/nSornP.pdf"},
        {7, "nSorn", "", ""},
        {8, "nSorn (g)", "Программа \"Sorn_G\" для СОРН-TM", "Doc/nSornG.pdf"},
        {9, "nSorn (m)", "Программа \"Sorn_M\" для СОРН-TM_C", "Doc/nSornM.pdf"},
        {10, "Tixa", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        const auto e = static_cast<std::uint8_t>(c.edition);
        EXPECT_EQ(MainCaptionFor(e), QString::fromUtf8(c.caption));
        EXPECT_EQ(TrayEditionText(e), QString::fromUtf8(c.tray));
        EXPECT_EQ(ManualFileFor(e, 1), QString::fromUtf8(c.manual));
    }
    // Variant 2 turns Doc/nSornT.pdf into Doc/nSornT_RU.pdf for edition 3, while edition 0 keeps
    // the same file under both variants.
    EXPECT_EQ(ManualFileFor(3, 2), "Doc/nSornT_RU.pdf");
    EXPECT_EQ(ManualFileFor(0, 2), "Doc/nSornB.pdf");
}
