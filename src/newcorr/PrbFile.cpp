/*
 * Makes a stored page file the data source of the corrector window. The name comes from the open
 * dialog or from PrbFileName, and the file is tried by reading page 0 before any window state
 * changes. The progress window is shown last, once the source state is set and the file is open.
 */
#include "newcorr/PrbFile.h"

#include "classic/CorrectWindow.h"
#include "classic/OldCopies.h"
#include "classic/ParamMemory.h"
#include "link/NewCorLine.h"
#include "newcorr/CFilNC.h"
#include "newcorr/NcDecoders.h"
#include "newcorr/NcState.h"
#include "newcorr/NcTexts.h"
#include "newcorr/PageFile.h"
#include "newcorr/ReadPositions.h"
#include "newcorr/WrRdEEp.h"
#include "platform/FileChooser.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>

namespace {
constexpr std::uint8_t kSourcePageFile = 7;

// The passport page is checked first: a file that is not an image would
// otherwise be decoded into an empty window without a word.
bool readablePageFile(const QString& name)
{
    // The trial closes the file again whatever its outcome, so OpenPrbFile has to open it anew for
    // decoding.
    const bool readable = OpenPageFile(name) && SeekPage(0) && ReadPage();
    ClosePageFile();
    if (!readable)
        ErrorBox(NcText(NcMsg::FileError) + name);
    return readable;
}
}

QString& PrbFileName()
{
    static QString name;
    return name;
}

void ChoosePrbFile(QWidget* owner)
{
    const QString folder = ProgramPath(QLatin1String(PageFileFolderRel));
    QDir().mkpath(folder);
    const QString chosen = ChooseFile(owner, QStringLiteral("OpDi_Prb"), false, folder,
                                      QStringLiteral("Файл в формате (*.prb) (*.prb)"), QString());
    // What the window shows goes only once a file has been chosen and opens.
    if (chosen.isEmpty() || !readablePageFile(chosen))
        return;
    // Comes before OpenPrbFile, which sets the new source state that a later reset could undo.
    ResetCorrectWindow();
    Nc().FileFromMenu = true;
    OpenPrbFile(chosen);
}

void OpenPrbFile(const QString& name)
{
    if (!readablePageFile(name))
        return;
    PrbFileName() = name;
    ProgramState& st = St();
    st.DataSourceKind = kSourcePageFile;
    NcLine().ExchDone = false;
    st.IsNewCor = true;
    st.Fw47bFeatures = true;
    ClearParRowTexts();
    CallHook(NcDecoder().ClearParamTexts);
    OpenPageFile(name);
    ShowWrRdEEp(EEpModes::File);
}

void OpenChosenPageFile()
{
    // Set before the file is tried, so they also hold when it cannot be read; the exchange window
    // is asked to close in both cases.
    Nc().FileFromMenu = true;
    Quiz().PrbFromEEp = true;
    Quiz().EEpFromRead = false;
    OpenPrbFile(PrbFileName());
    CallHook(DeviceListHook().CloseExchangeWindow);
}
