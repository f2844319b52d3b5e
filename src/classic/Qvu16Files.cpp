/*
 * Judges and loads the zone images that the transfer unit's chip files hold. CheckQvuZoneImage
 * works on a chip-3 image in memory and answers with a zone state. LoadQvuZone reads the
 * identification, parameters and coefficients from the chip-3 file, then sends the zone's blocks
 * from all chip files through the archive decoder. The database write starts only after a complete
 * pass; a stopped one empties the corrector window again.
 */
#include "classic/Qvu16Files.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/CorrView.h"
#include "classic/CorrectCurrent.h"
#include "classic/CorrectHooks.h"
#include "classic/CorrectWindow.h"
#include "classic/LptBus.h"
#include "classic/ParamMemory.h"
#include "classic/Qvu16Proto.h"
#include "classic/Qvu16Texts.h"
#include "classic/QvuImage.h"
#include "common/Wait.h"
#include "common/Win1251.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QFile>
#include <array>
#include <memory>

namespace {
QString identOf(const QByteArray& chip3)
{
    return QvuRecordText(chip3.mid(kQvuIdentAddress, kQvuIdentChars));
}

} // namespace

QString QvuZoneStateText(int state)
{
    switch (state) {
    case ZoneNoData: return QvuText(Qvu16Row::StNoData);
    case ZoneIncomplete: return QvuText(Qvu16Row::StIncomplete);
    case ZoneNormal: return QvuText(Qvu16Row::StNormal);
    case ZoneBlockSum: return QvuText(Qvu16Row::StBlockSum);
    case ZoneParamSum: return QvuText(Qvu16Row::StParamSum);
    case ZoneOldSoftware: return QvuText(Qvu16Row::StOldSoftware);
    // States the unit has no meaning for (2, 4) still say which one it gave.
    default: return QvuText(Qvu16Row::StUnknown) + QString::number(state);
    }
}

// The identity comes first because the model flags read further down decide whether the
// coefficient sum is checked at all. An image shorter than a chip is answered as a parameter sum
// error before anything is shown.
int CheckQvuZoneImage(const QByteArray& chip3)
{
    if (chip3.size() < kQvuChipBytes)
        return ZoneParamSum;
    const QString ident = identOf(chip3);
    CorrWin().setText(QStringLiteral("StaticText2"), ident);
    if (!AcceptImageIdentity(IdentVersion(ident)))
        return ZoneOldSoftware;
    if (ImageSum16(chip3.mid(kQvuParamAddress, kQvuSumAddress - kQvuParamAddress)) != StoredImageSum(chip3, kQvuSumAddress))
        return ZoneParamSum;
    // For these models 254 coefficient bytes are followed directly by their stored sum.
    const ProgramState& st = St();
    if ((st.Model101 || st.Model102 || st.Model201)
        && ImageSum16(chip3.mid(kQvuCoefAddress, 254)) != StoredImageSum(chip3, kQvuCoefAddress + 254))
        return ZoneParamSum;
    return ZoneNormal;
}

bool LoadQvuZone(int zone, int startZone, const std::function<bool(const QString&)>& askStop)
{
    ClearModelFlags();
    CallHook(Hooks().SetLayout101, false);
    CorrWin().setVisible(QStringLiteral("Edit_ImpRot"), false);
    ResetCorrectWindow();

    // The files begin with startZone, so zone 5 of a read that started at 3 lies two chip images
    // in. A zone before startZone would give a negative offset and is refused below.
    const qint64 offset = qint64(zone - startZone) * kQvuChipBytes;
    QFile chip3(ProgramPath(QvuChipFile(3)));
    if (zone < startZone || !chip3.open(QIODevice::ReadOnly)) {
        ErrorBox(QvuText(Qvu16Row::ErrOpenFile));
        return false;
    }
    chip3.seek(offset);
    const QByteArray image = chip3.read(kQvuChipBytes);
    chip3.close();
    const QString ident = identOf(image);
    CorrWin().setText(QStringLiteral("StaticText2"), ident);
    AcceptImageIdentity(IdentVersion(ident));

    ProgramState& st = St();
    st.ParBlockLen = 0;
    st.ReqBlocksLeft = 1;
    const QByteArray params = image.mid(kQvuParamAddress, 3 * kQvuBlockBytes);
    for (int b = 0; b < 3; ++b) {
        QByteArray block = params.mid(b * kQvuBlockBytes, kQvuBlockBytes);
        // Nothing at all in a block means the file ends before it, for instance when the zone was
        // not read; a partly filled block goes on and is padded.
        if (block.isEmpty()) {
            ErrorBox(QvuText(Qvu16Row::NoData));
            return false;
        }
        // The third block passes the chip's end: zeros, as the printer-port unit's image has.
        block.append(QByteArray(kQvuBlockBytes - block.size(), '\0'));
        st.RxData = block;
        DecodeParamBlock(block, true);
    }
    StoreCoefficientWords(image.mid(kQvuCoefAddress, 112));
    FillCorrectorParams();

    std::array<std::unique_ptr<QFile>, kQvuChips> chips;
    bool opened = true;
    // The open call stands before the && so that each file is tried even after a failure. One
    // failure keeps the block loop from running, and the load ends with the stopped message.
    for (int k = 0; k < kQvuChips; ++k) {
        chips[k] = std::make_unique<QFile>(ProgramPath(QvuChipFile(k)));
        opened = chips[k]->open(QIODevice::ReadOnly) && opened;
    }
    PrepareArchiveDecoder();
    ClassicArchiveDecoder& decoder = ClassicDecoder();
    QvuLptState& q = QvuLpt();
    q.LptStop = false;
    int block = 0;
    for (; opened && block < kQvuImageBlocks && !q.LptStop; ++block) {
        // Each chip holds 128 blocks of a zone: block 300 is block 44 of chip 2.
        QFile& f = *chips[block / 128];
        f.seek(offset + qint64(block % 128) * kQvuBlockBytes);
        st.RxData = f.read(kQvuBlockBytes);
        q.LptBlockNo = block;
        decoder.acceptDamaged();
        // A short read counts as damaged and is not passed to the decoder.
        const bool good = st.RxData.size() == kQvuBlockBytes && QvuDispatchBlock();
        if (!good) {
            const QString section = QvuSectionName();
            const QString question = QvuText(Qvu16Row::DataError) + section + QvuText(Qvu16Row::DataErrorRec)
                                     + QString::number(decoder.rowCounter()) + QvuText(Qvu16Row::DataErrorAsk);
            // The break skips the loop's increment, so a stop at the very last block still leaves
            // the counter below the total. Without askStop, damaged blocks are passed over and the
            // load continues.
            if (askStop && askStop(question))
                break;
        }
        DelayMs(1);
    }
    if (block == kQvuImageBlocks) {
        CallHook(CorrHook().startDbWrite, std::uint8_t(3));
        return true;
    }
    ResetCorrectWindow();
    MsgBox(QvuText(Qvu16Row::LoadStopped), QString(), MsgIcon::Information);
    return false;
}
