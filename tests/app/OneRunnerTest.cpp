// One runner serves the modal windows of every folder: a test that installs
// it sees the corrector window's port initialisation, the polling window of
// the database and the report window pass through it.
#include "support/Support.h"

#include "classic/InitPort.h"
#include "database/ChargBD.h"
#include "platform/ModalRunner.h"
#include "reports/ReportLaunch.h"

#include <QDialog>

TEST(OneModalRunner, ServesClassicDatabaseAndReportWindows)
{
    ProgramFolder folder;
    MsgRecorder msgs;
    QStringList shown;
    SetModalRunner([&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    ShowInitPort();
    ShowChargBDModal();
    ShowPrint_ku(nullptr);
    SetModalRunner({});
    DestroyChargBD();
    EXPECT_EQ(shown, QStringList({"TfInitPort", "TfChargBD", "TPrint_ku"}));
}
