// The settings template of the eight-sensor unit (*.tmg): what a file puts
// into the sheet, what a save writes, and the template dialogs.
#include "support/Files.h"
#include "support/Support.h"

#include "classic/CorrView.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "telemech/TmSheet.h"
#include "telemech/TmgFile.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString scalar(int i) { return CorrWin().text(QLatin1String(TmTemplateFields[std::size_t(i)])); }
QString cell(int row, int col) { return TmWin().sgWin_An_TS.cell(row, col); }

// A folder in which no file can be created: read-only for a user, immutable
// for root, who ignores modes.
class LockedFolder {
public:
    explicit LockedFolder(const QString& dir) : m_dir(dir)
    {
        ok = ::geteuid() != 0 ? ::chmod(QFile::encodeName(m_dir).constData(), 0555) == 0 : SetImmutable(m_dir, true);
    }
    ~LockedFolder()
    {
        if (::geteuid() != 0)
            ::chmod(QFile::encodeName(m_dir).constData(), 0755);
        else if (ok)
            SetImmutable(m_dir, false);
    }
    bool ok = false;

private:
    QString m_dir;
};

class TmgFile : public SornTest {
protected:
    TmgFile()
    {
        CorrWin().clear();
        ResetTmSheet();
        // Every scalar and cell starts with a value of its own, so a value a
        // file does not hold is seen to stay.
        for (int i = 0; i < 11; ++i)
            CorrWin().setText(QLatin1String(TmTemplateFields[std::size_t(i)]), QStringLiteral("old%1").arg(i));
        for (int r = 1; r < 9; ++r)
            for (int c = 1; c < 9; ++c)
                TmWin().sgWin_An_TS.setCell(r, c, QStringLiteral("c%1%2").arg(r).arg(c));
    }
    ~TmgFile() override
    {
        CorrWin().clear();
        ResetTmSheet();
    }
    // Writes a template of the lines and reads it into the sheet.
    void load(const QStringList& lines)
    {
        const QString path = folder.path("Current/t.tmg");
        QDir().mkpath(folder.path("Current"));
        ASSERT_TRUE(WriteTextLines(path, lines));
        EXPECT_TRUE(ReadTmgFile(path));
    }
};

TEST_F(TmgFile, WriteThenReadRestoresEveryValue)
{
    const QStringList scalars = {"07:00", "Автоперевод", "1 раз в час", "12.5000", "-\"\"-", "--",
                                 "0.0010", "1", "", "Пнад1 x", "999.9999"};
    for (int i = 0; i < 11; ++i)
        CorrWin().setText(QLatin1String(TmTemplateFields[std::size_t(i)]), scalars[i]);
    TmWin().sgWin_An_TS.setCell(1, 2, QStringLiteral("Pизб1"));
    TmWin().sgWin_An_TS.setCell(8, 8, QStringLiteral("-\"\"-"));
    const QString path = folder.path("t.tmg");
    ASSERT_TRUE(WriteTmgFile(path));

    // The file the other installations read: Windows-1251, CR LF, 11 + 64 lines.
    const QByteArray bytes = folder.read("t.tmg");
    EXPECT_TRUE(bytes.startsWith("1$07:00\r\n1$" + ToCp1251("Автоперевод") + "\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 75);
    EXPECT_TRUE(bytes.endsWith("2$-\"\"-\r\n"));

    CorrWin().clear();
    TmWin().sgWin_An_TS.fillData(QStringLiteral("x"));
    int told = 0;
    TmWin().listener = [&] { ++told; };
    ASSERT_TRUE(ReadTmgFile(path));
    TmWin().listener = nullptr;
    EXPECT_EQ(told, 1);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(scalar(i), scalars[i]) << i;
    for (int r = 1; r < 9; ++r)
        for (int c = 1; c < 9; ++c) {
            const QString expected = r == 1 && c == 2   ? QStringLiteral("Pизб1")
                                     : r == 8 && c == 8 ? QStringLiteral("-\"\"-")
                                                        : QStringLiteral("c%1%2").arg(r).arg(c);
            EXPECT_EQ(cell(r, c), expected) << r << "," << c;
        }
    EXPECT_EQ(cell(0, 1), TmSheet{}.sgWin_An_TS.cell(0, 1));   // headers are not part of it
}

TEST_F(TmgFile, ThirteenScalarLinesSetTheElevenAndIgnoreTheRest)
{
    QStringList lines;
    for (int i = 0; i < 13; ++i)
        lines << QStringLiteral("1$v%1").arg(i);
    load(lines);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(scalar(i), QStringLiteral("v%1").arg(i)) << i;
    EXPECT_EQ(cell(1, 1), "c11");
}

TEST_F(TmgFile, FewerCellLinesLeaveTheOtherCellsAndTooManyAreIgnored)
{
    struct Case {
        int cells;   // "2$" lines in the file
        int row, col;
        QString value;
    };
    const Case cases[] = {
        {3, 1, 3, "n3"},      // the third line fills row 1 column 3
        {3, 1, 4, "c14"},     // and the fourth cell keeps its value
        {9, 2, 1, "n9"},      // the ninth moves on to the next row
        {9, 2, 2, "c22"},
        {64, 8, 8, "n64"},
        {70, 8, 8, "n64"},    // cells past the last row are ignored
        {70, 1, 1, "n1"},
    };
    for (const Case& c : cases) {
        for (int r = 1; r < 9; ++r)
            for (int k = 1; k < 9; ++k)
                TmWin().sgWin_An_TS.setCell(r, k, QStringLiteral("c%1%2").arg(r).arg(k));
        QStringList lines;
        for (int i = 1; i <= c.cells; ++i)
            lines << QStringLiteral("2$n%1").arg(i);
        load(lines);
        EXPECT_EQ(cell(c.row, c.col), c.value) << c.cells << " lines, cell " << c.row << "," << c.col;
        EXPECT_EQ(scalar(0), "old0");
    }
}

TEST_F(TmgFile, BadLinesAreSkippedAndBlankRunsCollapse)
{
    load({"", "x$junk", "1", "3$skip", " 1$indented", "1$09:00", "2$  1.2500", "1$a   b  c", "2", "2$-\"\"-",
          QString::fromUtf8("2$Pабс1")});
    EXPECT_EQ(scalar(0), "09:00");
    EXPECT_EQ(scalar(1), "a b c");
    EXPECT_EQ(scalar(2), "old2");
    EXPECT_EQ(cell(1, 1), " 1.2500");
    EXPECT_EQ(cell(1, 2), "-\"\"-");
    EXPECT_EQ(cell(1, 3), QString::fromUtf8("Pабс1"));
    EXPECT_EQ(cell(1, 4), "c14");
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(TmgFile, AMissingFileChangesNothing)
{
    EXPECT_TRUE(ReadTmgFile(folder.path("Current/none.tmg")));
    EXPECT_EQ(scalar(0), "old0");
    EXPECT_EQ(cell(1, 1), "c11");
}

// The dialogs are answered with the name the test types.
class TmgDialogs : public TmgFile {
protected:
    QString current() const { return QDir(folder.path("Current")).absolutePath(); }

    FileDialogAnswers answers;
    QString& typed = answers.typed;
};

TEST_F(TmgDialogs, SavingABNameWritesATmgAndAsksBeforeReplacingIt)
{
    typed = QStringLiteral("a.b");
    SaveTmgTemplate();
    EXPECT_EQ(answers.dialogs, QStringList{"SaveD_TM_TS"});
    EXPECT_EQ(answers.startFolders, QStringList{current()});
    EXPECT_EQ(answers.filters, QStringList{"Файл в формате (*.tmg) (*.tmg)"});
    EXPECT_TRUE(folder.exists("Current/a.tmg"));
    EXPECT_FALSE(folder.exists("Current/a.b"));
    EXPECT_FALSE(folder.exists("Current/a.b.tmg"));
    EXPECT_TRUE(msgs.boxes.empty());
    const QByteArray first = folder.read("Current/a.tmg");
    EXPECT_TRUE(first.startsWith("1$old0\r\n"));

    // A second name with the same stem asks about a.tmg, the file it would replace.
    CorrWin().setText("meContTm_TM", "05:00");
    typed = QStringLiteral("a.b.c");
    msgs.answer = MsgResult::No;
    SaveTmgTemplate();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].text, "Файл \"" + current() + "/a.tmg\" вже існує перезаписати?");
    EXPECT_EQ(msgs.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(folder.read("Current/a.tmg"), first);

    msgs.answer = MsgResult::Yes;
    SaveTmgTemplate();
    EXPECT_TRUE(folder.read("Current/a.tmg").startsWith("1$05:00\r\n"));
    EXPECT_EQ(QDir(current()).entryList(QDir::Files), QStringList{"a.tmg"});
}

TEST_F(TmgDialogs, ATemplateThatCannotBeWrittenSaysSoOnce)
{
    QDir().mkpath(current());
    LockedFolder locked(current());
    if (!locked.ok)
        GTEST_SKIP() << "no way to lock a folder here";
    typed = QStringLiteral("a.b");
    SaveTmgTemplate();
    ASSERT_EQ(msgs.boxes.size(), 1u);
    EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(msgs.boxes[0].text, "помилка створення файлу " + current() + "/a.tmg");
    EXPECT_FALSE(folder.exists("Current/a.tmg"));
}

TEST_F(TmgDialogs, LoadingPutsTheChosenTemplateIntoTheSheet)
{
    folder.write("Current/s.tmg", "1$08:00\r\n2$" + ToCp1251("Pизб1") + "\r\n");
    typed = QStringLiteral("s.tmg");
    LoadTmgTemplate();
    EXPECT_EQ(answers.dialogs, QStringList{"OpenD_TM_TS"});
    EXPECT_EQ(answers.startFolders, QStringList{current()});
    EXPECT_EQ(scalar(0), "08:00");
    EXPECT_EQ(cell(1, 1), QString::fromUtf8("Pизб1"));
    EXPECT_TRUE(msgs.boxes.empty());

    // A cancelled choice loads nothing.
    typed.clear();
    folder.write("Current/s.tmg", "1$10:00\r\n");
    LoadTmgTemplate();
    EXPECT_EQ(scalar(0), "08:00");
}

TEST_F(TmgDialogs, AnExistingTemplateThatCannotBeReadIsAFailure)
{
    // A folder of the template's name exists but cannot be read as a file.
    QDir().mkpath(folder.path("Current/d.tmg"));
    EXPECT_FALSE(ReadTmgFile(folder.path("Current/d.tmg")));
    EXPECT_EQ(scalar(0), "old0");
}

} // namespace
