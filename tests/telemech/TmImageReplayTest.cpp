// A stored page file of a telemechanics unit, built by the newer-corrector
// simulator's image builder, replayed in edition 8 as the corrector window's
// page-file command does: the sensor sheet and the measurement panels of
// the unit show.

#include "TmWindowFixture.h"

#include "classic/CorrectEdition.h"
#include "classic/OldCopies.h"
#include "newcorr/PageFile.h"
#include "shell/ProgramState.h"
#include "sim/lib/NewCorrImage.h"
#include "telemech/TmSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using TmImageReplay = TmWindowTest;

TEST_F(TmImageReplay, AStoredUnitOfEachVariantShowsItsSensorsAndPanels)
{
    // Both variants run in one test body without a reset between them, so the second pass also
    // checks that the Tmas page replaces the sheet and panels which the G page left.
    for (sim::TmVariant v : {sim::TmVariant::G, sim::TmVariant::Tmas}) {
        const bool tmas = v == sim::TmVariant::Tmas;
        sim::NewCorrImageOptions o = sim::TmImageOptions(v);
        o.tm->organisation = QStringLiteral("GRS-7");
        // The list counts from 0 and the settings from 1, hence the subtraction; the 9 is expected
        // further down as 09:00.
        o.tm->settings[5 - 1] = 9;   // contract hour
        // The serial is padded with zeros to six digits, so 123 would give Ng000123. The same id
        // names the file here and asks for it in the load below.
        const QString id = QStringLiteral("Ng%1").arg(o.serial, 6, 10, QLatin1Char('0'));
        const QString path = PageFileName(id);
        // The folder of the page file may not exist yet, and the image can't be written without
        // it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(sim::BuildNewCorrImage(o).writePrb(path));

        St().Edition = 8;
        CorrectorEditionSetup(8);
        LoadPageFileByName(id);
        HidePageFileParts(8);

        // The loop never sets TmModel itself, so the value has to follow from the page that was
        // loaded.
        EXPECT_EQ(St().TmModel, tmas);
        const TmSensorConfig& c = TmConfig();
        EXPECT_EQ(c.TmAnalogCount, tmas ? 8 : 6);
        // Each variant has its own analog grid, and the other one must be hidden.
        QTableWidget* grid = table(tmas ? "sgWin_An_TS" : "sgWin_An");
        EXPECT_FALSE(grid->isHidden()) << tmas;
        EXPECT_TRUE(table(tmas ? "sgWin_An" : "sgWin_An_TS")->isHidden()) << tmas;
        for (int r = 0; r < c.TmAnalogCount; ++r) {
            EXPECT_EQ(grid->item(r, 0)->text(), QString(o.tm->analog.at(r))) << tmas << " row " << r;
            EXPECT_FALSE(grid->item(r, 1)->text().isEmpty()) << tmas << " row " << r;   // the kind's name
        }
        EXPECT_FALSE(table("sgWin_Di")->isHidden());
        EXPECT_EQ(table("sgWin_Di")->item(0, 0)->text(), QString(o.tm->discrete.at(0)));
        EXPECT_EQ(part<QLineEdit>("lOrg_TM")->text(), "GRS-7");
        EXPECT_EQ(part<QLineEdit>("meContTm_TM")->text(), "09:00");
        EXPECT_FALSE(part<QPushButton>("bMeasur")->isHidden());
        EXPECT_FALSE(table("sgParMetTM")->isHidden());
        // The first sensor's kind must read the same in the measurement panel as in the sheet's
        // grid.
        EXPECT_EQ(table("sgMetSens_TM")->item(0, 0)->text(), grid->item(0, 1)->text());
        EXPECT_EQ(window->findChild<QWidget*>("pMassh_Koef")->isHidden(), !tmas);
        EXPECT_TRUE(msgs.boxes.empty());
    }
}

} // namespace
