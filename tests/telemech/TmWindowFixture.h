#pragma once
// The corrector window over a fresh telemechanics sheet, with the
// telemechanics hooks registered, and the way a stored page file of a unit
// comes into it in edition 8.

#include "TmFixture.h"

#include "classic/CorrectEdition.h"
#include "classic/CorrectForm.h"
#include "classic/CorrectState.h"
#include "classic/CorrectWindow.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"
#include "telemech/TelemechHooks.h"
#include "telemech/TmSheetView.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

class TmWindowTest : public TmTest {
protected:
    void SetUp() override
    {
        TmTest::SetUp();
        ResetCorrectState();
        RegisterCorrectViewHooks();
        RegisterTelemechHooks();
        window = std::make_unique<TCorrect>();
    }
    void TearDown() override
    {
        window.reset();
        TmTest::TearDown();
    }

    // The corrector command of edition 8, then a stored page of the device
    // opened in the window.
    void showDevice(const TmPage& page, bool tmas)
    {
        St().Edition = 8;
        St().TmModel = tmas;
        St().ModelName = Tx(DeviceKindTexts, tmas ? DeviceKindRow::SornTmas : DeviceKindRow::SornTm);
        CorrectorEditionSetup(8);
        decode(page, 8, tmas);
        HidePageFileParts(8);
    }
    // Presses a button of the notebook on the page that holds it.
    void press(const char* name)
    {
        auto* b = part<QPushButton>(name);
        ASSERT_TRUE(b) << name;
        for (int page = 0; page < window->TabN_TM->count(); ++page)
            if (window->TabN_TM->widget(page)->isAncestorOf(b))
                window->TabN_TM->setCurrentIndex(page);
        ASSERT_TRUE(b->isVisible()) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTableWidget* table(const char* name) const { return TmGridTable(window.get(), name); }
    template <typename W>
    W* part(const char* name) const
    {
        return qobject_cast<W*>(window->part(QString::fromLatin1(name)));
    }

    std::unique_ptr<TCorrect> window;
};
