/*
 * Builds the modem dialog and passes its actions to ModemDialer, which holds the state shown here.
 * Opening is delayed: showEvent() starts Timer1, whose single tick opens the dialer, loads the
 * phone list and sets the captions. From then on the dialer's changed signal makes refresh() read
 * back the answer and the connection time. Closing the window leads to hideEvent(), which closes
 * the dialer.
 */
#include "link/ModemWindow.h"

#include "link/ModemTexts.h"
#include "shell/TextTables.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

TModC::TModC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ModC"));
    auto* menu = new QMenuBar(this);
    // The menu texts stay empty until Timer1Timer() sets them at opening.
    N_Connect = menu->addAction(QString());
    N_Stop = menu->addAction(QString());
    N_Exit = menu->addAction(QString());

    ComboBox1 = new QComboBox(this);
    ComboBox1->setMaxVisibleItems(30);
    ComboBox1->setMinimumWidth(320);
    StaticText1 = new QLabel(this);
    StaticText1->setFrameShape(QFrame::Panel);
    StaticText1->setFrameShadow(QFrame::Sunken);
    lPhone = new QLabel(this);
    lAnswer = new QLabel(this);

    pConnect = new QFrame(this);
    pConnect->setFrameShape(QFrame::StyledPanel);
    lConnectTitle = new QLabel(pConnect);
    lConnectTime = new QLabel(pConnect);
    auto* pl = new QHBoxLayout(pConnect);
    pl->addWidget(lConnectTitle);
    pl->addWidget(lConnectTime);
    // Hidden explicitly, so that showing the dialog does not show it too; refresh() decides later.
    pConnect->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(lPhone, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(lAnswer, 1, 0);
    grid->addWidget(StaticText1, 1, 1);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menu);
    root->addLayout(grid);
    root->addWidget(pConnect);

    Timer1.setSingleShot(true);
    Timer1.setInterval(200);
    connect(&Timer1, &QTimer::timeout, this, &TModC::Timer1Timer);
    connect(N_Connect, &QAction::triggered, this, [this] {
        // Takes over the text on show, so dialling does not depend on an earlier change signal.
        dialer.setChosenLine(ComboBox1->currentText());
        dialer.connectCall();
    });
    connect(N_Stop, &QAction::triggered, &dialer, &ModemDialer::stopCall);
    connect(N_Exit, &QAction::triggered, &dialer, &ModemDialer::exitDialog);
    connect(ComboBox1, &QComboBox::currentTextChanged, &dialer, &ModemDialer::setChosenLine);
    connect(&dialer, &ModemDialer::changed, this, &TModC::refresh);
    // close() hides the dialog, and hideEvent() then closes the dialer.
    connect(&dialer, &ModemDialer::closeRequested, this, &QDialog::close);
}

void TModC::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Timer1.start();
}

void TModC::Timer1Timer()
{
    Timer1.stop();
    dialer.open();
    ComboBox1->clear();
    ComboBox1->addItems(dialer.phoneLines());
    // Filling an empty box selects its first entry, which also reaches setChosenLine(); -1 undoes
    // that, so no number stays selected until the user picks one.
    ComboBox1->setCurrentIndex(-1);
    setWindowTitle(ModemText(ModemMsg::Caption));
    N_Connect->setText(Tx(ModemDlgTexts, ModemDlgRow::Connect));
    N_Stop->setText(Tx(ModemDlgTexts, ModemDlgRow::Stop));
    N_Exit->setText(Tx(ModemDlgTexts, ModemDlgRow::Exit));
    lConnectTitle->setText(Tx(ModemDlgTexts, ModemDlgTextRow::ConnectTimeLabel));
    lPhone->setText(Tx(ModemDlgTexts, ModemDlgTextRow::Telephone));
    lAnswer->setText(Tx(ModemDlgTexts, ModemDlgTextRow::ModemAnswer));
    refresh();
}

void TModC::refresh()
{
    StaticText1->setText(dialer.answer());
    pConnect->setVisible(dialer.connectShown());
    lConnectTime->setText(dialer.connectText());
}

void TModC::hideEvent(QHideEvent* e)
{
    if (!e->spontaneous())   // minimising is no closing
        dialer.close();
    QDialog::hideEvent(e);
}
