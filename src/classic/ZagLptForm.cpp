/*
 * Reads the transfer unit's image through the printer port while a modal window shows the
 * progress. ShowZag_Lpt prepares the corrector window and runs the dialog, whose one-shot timer
 * does the entire read in a single call. LptStop in the shared QvuLpt() state ends the block loop;
 * the stop button, the keys and done() all set it. done() also decides whether the blocks read go
 * on to the database.
 */
#include "classic/ZagLptForm.h"

#include "classic/ClassicArchiveDecoder.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/CorrectHooks.h"
#include "classic/LptBus.h"
#include "classic/QvuImage.h"
#include "common/Wait.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString aux(int row) { return Tx(CorrAuxTexts, row); }
} // namespace

TZag_Lpt::TZag_Lpt(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(aux(CorrAuxRow::LptReadCaption));
    auto* box = new QVBoxLayout(this);
    Gauge1 = new QProgressBar(this);
    Gauge1->setMinimumWidth(360);
    Gauge1->setRange(0, kQvuImageBlocks * kQvuBlockBytes);
    Gauge1->setValue(0);
    box->addWidget(Gauge1);
    Panel2 = new QWidget(this);
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(aux(CorrAuxRow::ChannelFails), Panel2));
    ChannelFails = new QLabel(QStringLiteral("0"), Panel2);
    row->addWidget(ChannelFails);
    row->addStretch();
    StopButton = new QPushButton(aux(CorrAuxRow::Stop), Panel2);
    StopButton->setToolTip(aux(CorrAuxRow::StopHint));
    row->addWidget(StopButton);
    box->addWidget(Panel2);
    // In other modes the button is hidden, but F10 and Space still stop the read.
    Panel2->setVisible(St().LptKind == 5);
    connect(StopButton, &QPushButton::clicked, this, [] {
        if (MsgBox(aux(CorrAuxRow::StopAsk), QString(), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
            QvuLpt().LptStop = true;
    });
    // The read starts from a timer, not from the constructor, so that the modal loop can show the
    // window first.
    Timer_Init = new QTimer(this);
    Timer_Init->setSingleShot(true);
    Timer_Init->setInterval(200);
    connect(Timer_Init, &QTimer::timeout, this, &TZag_Lpt::Timer_InitTimer);
    Timer_Init->start();
}

void TZag_Lpt::Timer_InitTimer()
{
    QvuLptState& q = QvuLpt();
    q.LptStop = false;
    Gauge1->setValue(0);
    BytePort* port = OpenQvuBytePort();
    if (!port) {
        ErrorBox(LptMissingText());
        done(QDialog::Rejected);
        return;
    }
    LptBus bus(*port, St().LptBitDelay, St().LptAckDelay);
    m_accepted = AcceptQvuImage(bus);
    if (m_accepted) {
        PrepareArchiveDecoder();
        while (!q.LptStop) {
            DelayMs(1);
            // LptStop is tested again so that a stop set during the delay starts no further block.
            // After a failed block the bus is power-cycled and the loop goes on.
            if (!q.LptStop && !QvuReadNextBlock(bus))
                bus.LptPowerCycle();
            // The gauge moves on after a failed block too, so it could pass the end; QProgressBar
            // ignores values outside its range, hence the cap.
            Gauge1->setValue(qMin(Gauge1->maximum(), Gauge1->value() + kQvuBlockBytes));
        }
    } else if (q.QvuImageRefused) {
        // The family test comes first, as the more exact reason. A checksum error is reported only
        // if the unit acknowledged at all.
        if (IsOtherFamilyImage(bus))
            ErrorBox(CorrText(CorrErrorRow::ErrOtherFamily));
        else if (bus.LptAckSeen)
            ErrorBox(CorrText(CorrErrorRow::ErrChecksum));
    }
    // Must be copied before done(), which reads it to decide on the database write.
    m_lastAck = bus.LptAckSeen;
    done(QDialog::Accepted);
}

void TZag_Lpt::keyPressEvent(QKeyEvent* e)
{
    // The keys stop at once, without the question the button asks.
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Space) {
        QvuLpt().LptStop = true;
        return;
    }
    QDialog::keyPressEvent(e);
}

void TZag_Lpt::done(int r)
{
    // A read the user stopped still hands over what arrived; a refused image
    // or a unit that stopped answering hands over nothing.
    if (!m_dbStarted && m_accepted && m_lastAck && !QvuLpt().QvuImageRefused) {
        // Set before the hook is called, so that a second pass through done() cannot start the
        // write twice.
        m_dbStarted = true;
        CallHook(CorrHook().startDbWrite, std::uint8_t(3));
    }
    // Ends the block loop if the window is closed while it runs; Timer_InitTimer then calls done()
    // again, this time with m_lastAck filled in.
    QvuLpt().LptStop = true;
    QDialog::done(r);
}

void ShowZag_Lpt(QWidget* owner)
{
    CallHook(Hooks().SetLayout101, false);
    ClearModelFlags();
    CorrWin().setVisible(QStringLiteral("Edit_ImpRot"), false);
    CallHook(Hooks().SetLayout102);
    St().TransferUnitRead = true;
    TZag_Lpt w(owner);
    RunCorrModal(w);
    // The dialog opens the port but does not close it, so this must follow the modal run.
    CloseQvuBytePort();
}
