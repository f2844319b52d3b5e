// The parameter-set window with the database in use: the directory records
// offered by type and serial number, and the saved parameter file of the
// record chosen loaded into the corrector window.
#include "AppFixture.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrView.h"
#include "classic/ClassicState.h"
#include "classic/CorrectWindow.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/PrParForm.h"
#include "database/DbHolder.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/ParamFile.h"
#include "platform/PasswordVault.h"
#include "database/TableKinds.h"
#include "database/TableSchema.h"
#include "reports/ReportChoices.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRun.h"
#include "shell/ProgramState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace {

// Builds a directory of two correctors, each with a saved parameter file, and drives the
// parameter-set window over it. SetUp binds the directory table, registers both records, empties
// the corrector window and installs a modal runner. A test first assigns its steps to act and then
// launches the window; the runner shows it, waits for its clock timer, runs act on it and closes
// it. Steps and checks share the program state and the corrector window, so results are read from
// there while the window is open or after it closes.
class PrParDirectory : public AppTest {
protected:
    void SetUp() override
    {
        SetPasswordKeyDir(keys.path());
        SetDbBusyTimeout(50);
        InstallStructureFiles();
        CheckTableStructures();
        St().DBEnabled = true;
        // The table must be bound before registerCorrector adds records to it.
        ASSERT_TRUE(BindDirectoryTable());
        registerCorrector("004321", "СОРН-1.02", 'W');
        // Registered last, 001234 becomes the directory's current record. The tests below rely on
        // this order: 004321 is first, 001234 is next.
        registerCorrector("001234", "СОРН-2.01", 'r');
        // Registration leaves the second corrector's texts in the window. After the reset its
        // fields read "X", so a number seen later was really loaded.
        ResetCorrectWindow();
        SetModalRunner([this](QDialog& d) {
            d.show();
            if (auto* w = qobject_cast<TfPrPar*>(&d)) {
                // A running tClock is taken as the sign that the window is ready. If it never
                // starts the test fails, but act still runs.
                EXPECT_TRUE(WaitUntil([w] { return w->tClock->isActive(); }));
                act(*w);
            }
            d.close();
            return 0;
        });
    }
    void TearDown() override
    {
        // The tables, the database state and the schemas are shared by the whole process, so they
        // are undone here for the next test.
        UnbindAllTables();
        ResetDbState();
        ClearTableSchemas();
        SetPasswordKeyDir(QString());
    }

    // A classic corrector in the directory with its parameter file.
    void registerCorrector(const QString& number, const QString& model, char letter)
    {
        St().IsNewCor = false;
        // The record and its identifier are built from ModelName and the window's texts, so these
        // are set before the calls below.
        St().ModelName = model;
        CorrWin().setText("StaticText1", number);
        // Nine letters and two spaces put the letter at index 11, where the tests read it with
        // mid(11, 1) to tell whose file was loaded.
        CorrWin().setText("StaticText2", QStringLiteral("КОРРЕКТОР  %147b 2264").arg(QLatin1Char(letter)));
        // A failed ASSERT leaves only this helper; SetUp would go on with the next step.
        ASSERT_TRUE(AddDirectoryRecord());
        ASSERT_TRUE(SaveCorrectorParamFile(CurrentCorrectorId()));
    }

    QTemporaryDir keys;
    // Must be assigned before Launch, since calling an empty std::function throws.
    std::function<void(TfPrPar&)> act;
};

// Walks the records by buttons and then by filters. Each step notes what the window shows together
// with a text from the corrector window, so a record chosen without its file being loaded would be
// noticed.
TEST_F(PrParDirectory, TheFileOfTheChosenRecordComesIntoTheCorrectorWindow)
{
    QStringList shown;
    act = [&](TfPrPar& w) {
        EXPECT_TRUE(w.Panel_Dir->isVisible());
        shown << w.kSerialNum->text() + " " + CorrWin().text("StaticText2").mid(11, 1);   // the current record
        QTest::mouseClick(w.Nav[0], Qt::LeftButton);   // first
        QTest::mouseClick(w.Nav[2], Qt::LeftButton);   // next
        shown << w.kSerialNum->text() + " " + CorrWin().text("StaticText2").mid(11, 1);
        // The text goes in before the click, because ticking the box applies the filter with what
        // the field holds.
        w.ComboBox_Type->setEditText("СОРН-1.02");
        QTest::mouseClick(w.CheckBox_Type, Qt::LeftButton);
        shown << w.kTypeZept->text() + " " + CorrWin().text("StaticText2").mid(11, 1);
        // The type filter is still on, so the type of 004321 now meets the number of 001234. No
        // record fits: both labels go empty and the corrector window falls back to "X", which
        // gives "  X".
        w.Edit_Serial->setText("001234");
        QTest::mouseClick(w.CheckBox_Serial, Qt::LeftButton);
        shown << w.kTypeZept->text() + " " + w.kSerialNum->text() + " " + CorrWin().text("StaticText1");
    };
    Launch("ShowPrPar");
    EXPECT_TRUE(msgs.boxes.empty()) << msgs.texts().join('\n').toStdString();
    EXPECT_EQ(shown, (QStringList{"001234 r", "001234 r", "СОРН-1.02 W", "  X"}))
        << "a type and a serial number of two records match none";
}

TEST_F(PrParDirectory, ACorrectorAlreadyInTheWindowPresetsBothFilters)
{
    // The number and the model are in place before the launch, because the window takes its filter
    // presets from them as it opens.
    CorrWin().setText("StaticText1", "001234");
    St().ModelName = "СОРН-2.01";
    act = [&](TfPrPar& w) {
        EXPECT_TRUE(w.CheckBox_Type->isChecked());
        EXPECT_TRUE(w.CheckBox_Serial->isChecked());
        EXPECT_EQ(w.ComboBox_Type->currentText(), "СОРН-2.01");
        EXPECT_EQ(w.Edit_Serial->text(), "001234");
        EXPECT_EQ(w.kSerialNum->text(), "001234");
    };
    Launch("ShowPrPar");
    EXPECT_TRUE(msgs.boxes.empty());
}

TEST_F(PrParDirectory, AnIdentifierThatLeadsOutOfTheParamFolderOpensNoFile)
{
    // A hand-edited directory record whose identifier, within the field's
    // ten characters, climbs out of Param/ to a parameter file waiting in the
    // program folder (the climb needs only its first folder to exist).
    CorrWin().setText("StaticText1", "001234");
    St().ModelName = "СОРН-2.01";
    const QString good = CurrentCorrectorId();
    // Exactly ten characters. With the p_ prefix and the .000 suffix the path is
    // Param/p_x/../../of.000, which resolves to of.000 in the program folder.
    const QString climbing = "x/../../of";
    QDir().mkpath(folder.path("Param/p_x"));
    // The copy is a valid parameter file, so only the check on the path can keep it from loading.
    ASSERT_TRUE(QFile::copy(CorrectorParamFilePath(good), folder.path("of.000")));
    {
        // Edited past the program.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "handEdited");
        db.setDatabaseName(folder.path(DirectoryTableRel));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare("UPDATE \"Bd_Zept\" SET kIdentif = ? WHERE kIdentif = ?"));
        q.addBindValue(climbing);
        q.addBindValue(good);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_EQ(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase("handEdited");
    // Without this the number set above would stay in the window and preset the filters.
    ResetCorrectWindow();

    QStringList shown;
    act = [&](TfPrPar& w) {
        w.Edit_Serial->setText("001234");
        QTest::mouseClick(w.CheckBox_Serial, Qt::LeftButton);
        shown << w.kSerialNum->text() + " " + CorrWin().text("StaticText2");
    };
    Launch("ShowPrPar");
    // The record itself is found, so its number shows, but the corrector window keeps its "X".
    EXPECT_EQ(shown, QStringList{"001234 X"}) << "nothing loaded from outside Param/";
    EXPECT_TRUE(msgs.texts().contains("Ошибка!!! не определен корректор")) << msgs.texts().join('\n').toStdString();
    EXPECT_FALSE(ParamsAreRead());
    EXPECT_TRUE(CorrectorParamFilePath("x/../../../outside/f").isEmpty());
}

TEST_F(PrParDirectory, ARefusedParameterFileResetsTheCorrectorWindow)
{
    CorrWin().setText("StaticText1", "001234");
    St().ModelName = "СОРН-2.01";
    const QString id = CurrentCorrectorId();
    QFile file(CorrectorParamFilePath(id));
    ASSERT_TRUE(file.exists());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // One byte less is enough to make the file refused as a whole.
    ASSERT_TRUE(file.resize(file.size() - 1));   // its last record cut short
    file.close();
    // A real value and a raised access level are planted so that the checks below can see the
    // reset: the field returns to "X" and the level to 0.
    CorrWin().setText("LabeledEdit1", "0.6865");
    SetParamEditability(3);

    EXPECT_FALSE(LoadCorrectorParamFile(id));
    EXPECT_EQ(msgs.texts(), QStringList{"ОШИБКА!!! ФОРМАТА ФАЙЛА :" + CorrectorParamFilePath(id)});
    EXPECT_EQ(CorrWin().text("StaticText1"), "X");
    EXPECT_EQ(CorrWin().text("LabeledEdit1"), "X");
    EXPECT_EQ(Cls().AccessLevel, 0);
}

} // namespace

TEST_F(PrParDirectory, AnArchiveListingNamesTheDirectorysCurrentCorrector)
{
    // The record registered last is the directory's current one.
    St().RepLanguage = St().LanguageIndex = 2;
    ReportChoices& c = RepChoices();
    // RepChoices is shared state, so it starts from defaults here and is put back at the end,
    // along with the preview.
    c = ReportChoices{};
    c.printBD = true;
    c.kind = RepKind::StatD;
    c.object = RepObject::Cor;
    c.statArchive = StatArchive::Oper;
    ASSERT_TRUE(OpenReportFile());
    RunReport();
    // SetUp emptied the corrector window, so this model and number can come only from the
    // directory.
    EXPECT_TRUE(Preview().lines().contains(QStringLiteral("Корректор... СОРН-2.01 N 001234")))
        << Preview().lines().join('\n').toStdString();
    c = ReportChoices{};
    Preview().clear();
}
