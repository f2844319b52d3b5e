// The corrector parameter file: record layout, the records of each model,
// and what a load gives back or refuses.
#include "support/Support.h"

#include "common/Clock.h"
#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "common/Win1251.h"
#include "database/ArcWrite.h"
#include "database/ParamFile.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Fills the window and the parameter rows before each test and counts window resets through a
// hook. The window shows number 004321 while the file is saved under 123456, so a mix-up of the
// two would be noticed.
class ParamFileTest : public SornTest {
protected:
    int resets = 0;

    void SetUp() override
    {
        CorrWin().clear();
        ResetClassicState();
        CorrView& v = CorrWin();
        v.setText("StaticText1", "004321");
        v.setText("LabeledEdit29", "Облгаз");
        v.setText("LabeledEdit28", "Дільниця 3");
        v.setText("ComboBox2", "СОРН-1.02 - 2264");
        v.setText("StaticText12", "1.234");   // the pressure shown
        v.setText("StaticText2", "Корректор  W44s 2264");
        v.setText("MaskEdit1", "01.03.2024");
        v.setText("MaskEdit2", "10:00");
        v.setText("StaticText37", "ABC");
        for (int k = 0; k < ParamRowCount; ++k)
            Cls().ParRowTexts[k] = ToCp1251(QStringLiteral("ряд %1").arg(k));
        ParamFileHook().ResetCorrectWindow = [this] { ++resets; };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does; a
        // later load would otherwise call into a destroyed object.
        ParamFileHook() = ParamFileHooks{};
        CorrWin().clear();
        ResetClassicState();
    }

    QString FilePath() const { return CorrectorParamFilePath("123456"); }
    QByteArray File() const
    {
        QFile f(FilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(FilePath()).absolutePath());
        QFile f(FilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The text of record k.
    QByteArray Text(const QByteArray& file, int k) const
    {
        // A record is a length byte, then the text, then padding up to ParamRecordSize. The file
        // must really contain record k, as rec[0] is read unchecked. The cast keeps lengths above
        // 127 from turning negative.
        const QByteArray rec = file.mid(qsizetype(k) * ParamRecordSize, ParamRecordSize);
        return rec.mid(1, static_cast<quint8>(rec[0]));
    }
};

}   // namespace

TEST_F(ParamFileTest, EachModelWritesItsRecords)
{
    struct Case {
        const char* model;
        bool ProgramState::*flag;
        int records;
    };
    // The counts are 12 leading records, 145 parameter rows and the words of the model: 157 alone,
    // 157 + 40 = 197 for 1.02, 157 + 28 = 185 for 1.01 and 2.01.
    const Case cases[] = {
        {"1.02", &ProgramState::Model102, 197},
        {"1.01", &ProgramState::Model101, 185},
        {"2.01", &ProgramState::Model201, 185},
        {"other", nullptr, 157},
    };
    // With the clock held still, the time noted by the save can be compared for equality with a
    // later NowDateTime().
    FixedClock clock(QStringLiteral("20.03.2024 12:00:00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        St().Model101 = St().Model102 = St().Model201 = false;
        if (c.flag)
            St().*c.flag = true;
        // Cleared so that the time left by the previous case cannot satisfy the check after this
        // save.
        ArcWr().ParamFileTime = QDateTime();
        ASSERT_TRUE(SaveCorrectorParamFile("123456"));
        EXPECT_EQ(File().size(), c.records * ParamRecordSize);
        EXPECT_EQ(ArcWr().ParamFileTime, NowDateTime());
    }
    // This is the file of the last case, the one without words; the records looked at below all
    // lie in the part before the words.
    const QByteArray file = File();
    EXPECT_EQ(Text(file, 0), "\x0B" "004321");
    EXPECT_EQ(Text(file, 9), "\x0B" + QByteArray(27, '0'));
    EXPECT_EQ(Text(file, 10), QByteArray(51, '-'));
    EXPECT_EQ(Text(file, 11), ToCp1251("параметры прибора"));
    EXPECT_EQ(Text(file, 12), "\x07" + ToCp1251("ряд 0"));
    // Padded with blanks to the full record.
    EXPECT_EQ(file.mid(ParamRecordSize + 1 + 7, 3), "   ");
}

TEST_F(ParamFileTest, ALoadGivesBackWhatWasWritten)
{
    St().Model102 = true;
    St().ReadItemFlags.fill(0);
    St().ReadItemFlags[1] = St().ReadItemFlags[26] = 1;
    // Each word gets a different value, so a shift by one record would show: word 1 is 10203001
    // and word 40 is 10203028, since 40 is hex 28.
    for (int k = 1; k <= 40; ++k)
        St().ParWords102[k] = QByteArray::fromHex(QByteArray::number(0x10203000 + k, 16));
    ASSERT_TRUE(SaveCorrectorParamFile("123456"));
    // Words, model flag, window and rows are wiped between save and load, so what is found
    // afterwards can only come from the file.
    St().ParWords102.fill({});
    St().Model102 = false;

    CorrWin().clear();
    Cls().ParRowTexts.fill({});

    ASSERT_TRUE(LoadCorrectorParamFile("123456"));
    const CorrView& v = CorrWin();
    // The header texts that the parameter rows fill again afterwards (number,
    // enterprise, branch, notes...) are the corrector window's business.
    EXPECT_EQ(v.text("StaticText2"), "Корректор  W44s 2264");
    EXPECT_EQ(v.text("MaskEdit2"), "10:00");
    EXPECT_FALSE(v.isVisible("Edit_ImpRot"));
    EXPECT_EQ(Cls().ParRowTexts[0], ToCp1251("ряд 0"));
    EXPECT_EQ(Cls().ParRowTexts[144], ToCp1251("ряд 144"));
    EXPECT_TRUE(St().Model102);   // from the version's model letter
    EXPECT_EQ(St().ParWords102[1], QByteArray::fromHex("10203001"));
    EXPECT_EQ(St().ParWords102[40], QByteArray::fromHex("10203028"));
    EXPECT_EQ(St().ReadItemFlags[0], 0);
    EXPECT_EQ(St().ReadItemFlags[1], 1);
    EXPECT_EQ(St().ReadItemFlags[26], 1);
    EXPECT_TRUE(msgs.boxes.empty());
    EXPECT_EQ(resets, 0);
}

TEST_F(ParamFileTest, AWordNeverReadStaysEmptyAndIsNotTakenForZero)
{
    struct Case {
        const char* model;
        bool ProgramState::*flag;
        int words;
        const char* version;
    };
    for (const Case& c : {Case{"1.02", &ProgramState::Model102, 40, "Корректор  W44s 2264"},
                          Case{"2.01", &ProgramState::Model201, 28, "Корректор  r47b 2264"}}) {
        SCOPED_TRACE(c.model);
        CorrWin().setText("StaticText2", QString::fromUtf8(c.version));
        St().Model101 = St().Model102 = St().Model201 = false;
        St().*c.flag = true;
        St().ParWords102.fill({});
        St().ParWords.fill({});
        const bool l102 = c.flag == &ProgramState::Model102;
        // Returns a reference into the array of the model under test, so the same lines can both
        // set and check words. Words count from 1, and word(1) belongs to the record at first.
        auto word = [l102](int k) -> QByteArray& { return l102 ? St().ParWords102[k] : St().ParWords[k]; };
        word(2) = QByteArray::fromHex("00000000");   // read, and zero
        word(3) = QByteArray::fromHex("0a0b0c0d");
        ASSERT_TRUE(SaveCorrectorParamFile("123456"));
        const QByteArray file = File();
        const int first = 12 + ParamRowCount;   // the first word's record
        EXPECT_EQ(Text(file, first), "\x07");
        // Built with fromHex() because a plain literal would end at its first zero byte and look
        // like the empty word above.
        EXPECT_EQ(Text(file, first + 1), QByteArray::fromHex("0700000000"));
        EXPECT_EQ(Text(file, first + 2), QByteArray::fromHex("070a0b0c0d"));
        EXPECT_EQ(Text(file, first + c.words - 1), "\x07");

        // Stale values in all three words: the load has to empty word 1 as well, not just skip it
        // because its record holds no data.
        word(1) = word(2) = word(3) = QByteArray("old!");
        St().Model101 = St().Model102 = St().Model201 = false;
        ASSERT_TRUE(LoadCorrectorParamFile("123456"));
        EXPECT_TRUE(word(1).isEmpty());
        EXPECT_EQ(word(2), QByteArray(4, '\0'));
        EXPECT_EQ(word(3), QByteArray::fromHex("0a0b0c0d"));
    }
}

TEST_F(ParamFileTest, RefusedFilesResetTheWindowWithTheirMessage)
{
    ASSERT_TRUE(SaveCorrectorParamFile("123456"));
    const QByteArray good = File();
    const QString path = FilePath();
    auto record = [](const QByteArray& text) { return EncodeParamRecord(text); };
    // Five records marked 0x0B bring the reader to the sixth, where the version text is expected,
    // so each case can put its own fault exactly there.
    QByteArray fiveHeaders;
    for (int k = 0; k < 5; ++k)
        fiveHeaders += record("\x0B" "x");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"last record cut short", good.left(good.size() - 1), "ОШИБКА!!! ФОРМАТА ФАЙЛА :" + path},
        {"second header too early", fiveHeaders + record("\x0C" "y"),
         "Ошибка формата !!! Попробуйте прочитать файл прогр. \"Zept\""},
        {"unknown model letter", fiveHeaders + record("\x0B" + ToCp1251("Корректор  Q44s")), "Ошибка! Версия не определена!!!"},
        {"no version at all", fiveHeaders + record("\x0B" "short"), "Ошибка! Версия не определена!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs.boxes.clear();
        resets = 0;
        // A marker in the window: if a refused file had been loaded in part, this text could have
        // been replaced.
        CorrWin().setText("StaticText37", "before");
        WriteFile(c.bytes);
        EXPECT_FALSE(LoadCorrectorParamFile("123456"));
        // Must stop the case on a mismatch, since boxes[0] is read next.
        ASSERT_EQ(msgs.texts(), QStringList({c.message}));
        EXPECT_EQ(msgs.boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(CorrWin().text("StaticText37"), "before");   // nothing half-loaded
    }
    // A missing file is no error.
    QFile::remove(path);
    msgs.boxes.clear();
    EXPECT_FALSE(LoadCorrectorParamFile("123456"));
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(ParamFileTest, LongRowsAreReportedAndStillLoaded)
{
    // Ten records marked 0x0B, the version sixth among them, then two marked 0x0C, then the rows
    // marked 0x07. The second 0x0C text ends up in StaticText13.
    QByteArray bytes;
    for (int k = 0; k < 10; ++k)
        bytes += EncodeParamRecord(k == 5 ? "\x0B" + ToCp1251("Корректор  R44s 2264") : QByteArray("\x0B" "h"));
    bytes += EncodeParamRecord("\x0C" "");
    bytes += EncodeParamRecord("\x0C" "battery 3.6");
    bytes += EncodeParamRecord("\x07" + QByteArray(40, 'z'));
    bytes += EncodeParamRecord("");   // skipped
    bytes += EncodeParamRecord("\x07" "short");
    WriteFile(bytes);
    ASSERT_TRUE(LoadCorrectorParamFile("123456"));
    EXPECT_EQ(msgs.texts(), QStringList({"ОШИБКА!!! длины строки :0: " + QString(40, 'z')}));
    EXPECT_EQ(Cls().ParRowTexts[0], QByteArray(40, 'z'));
    // The empty record between the two rows takes no row number, so "short" lands in row 1 and not
    // in row 2.
    EXPECT_EQ(Cls().ParRowTexts[1], "short");
    EXPECT_EQ(CorrWin().text("StaticText13"), "battery 3.6");
    // The capital R in "R44s" selects this model; case matters, as the version used for 2.01 above
    // has a small r.
    EXPECT_TRUE(St().Model101);
}
