/*
 * Builds the scanner's main window and its about box and ties the window to the PortScan member
 * that does the probing. Choices go one way, from the radio buttons, the speed box and the port
 * box into PortScan's setters; log lines and progress come back as its signals. The constructor
 * gives preliminary captions, and the first showing loads the language and replaces them. The left
 * edge computed at that moment stays in ScanFormLeft, where the about box picks it up.
 */
#include "scanner/TamloWindow.h"

#include "link/ColoredLine.h"
#include "platform/ProgramDir.h"
#include "scanner/ScannerTexts.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace tamlo {

void LogColoured(QTextEdit* edit, const QString& text, int colour)
{
    // An index outside 0..3 falls back to black, so 2 gives red and 7 gives black.
    static const QColor colours[] = {Qt::black, Qt::blue, Qt::red, QColor(0, 128, 0)};
    AppendColoredLine(edit, text, colours[colour >= 0 && colour < 4 ? colour : 0]);
}

int PlaceMainForm()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // The full width less the usable width is what a docked bar takes at the side: 1920 against
    // 1860 gives 60. A bar along the bottom takes height only and gives 0.
    return std::max(0, screen->geometry().width() - screen->availableGeometry().width());
}

TfTamlo::TfTamlo(QWidget* parent) : QMainWindow(parent)
{
    // The title bar buttons are named one by one, which leaves out minimise and maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Сканер портов RS-232"));
    QFont font(QStringLiteral("MS Sans Serif"));
    setFont(font);
    resize(529, 561);

    N1 = menuBar()->addAction(QString());
    N2 = menuBar()->addAction(QString());
    connect(N1, &QAction::triggered, this, &TfTamlo::N1Click);
    connect(N2, &QAction::triggered, this, &TfTamlo::N2Click);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    auto* buttons = new QHBoxLayout;
    kStart = new QPushButton(QStringLiteral("СТАРТ"), central);
    kStop = new QPushButton(QStringLiteral("СТОП"), central);
    sb_Clear = new QPushButton(QStringLiteral("ОЧИСТКА"), central);
    cbFixedlSp = new QComboBox(central);
    // Editable, so a speed outside the list can be typed; each edit reaches PortScan as text
    // through setBaudText.
    cbFixedlSp->setEditable(true);
    cbFixedlSp->addItems({"2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    cbFixedlSp->setCurrentText(QStringLiteral("9600"));
    QFont big = cbFixedlSp->font();
    big.setPixelSize(17);
    cbFixedlSp->setFont(big);
    for (QWidget* w : std::initializer_list<QWidget*>{kStart, kStop, sb_Clear, cbFixedlSp})
        buttons->addWidget(w);
    lay->addLayout(buttons);

    auto* devices = new QHBoxLayout;
    rModem = new QRadioButton(QStringLiteral("модем"), central);
    rCorr = new QRadioButton(QStringLiteral("корректор"), central);
    rUSB_QVU = new QRadioButton(QStringLiteral("адаптер USB-ОКЛ"), central);
    rbQVU_7KS = new QRadioButton(QStringLiteral("ОКЛ-7КС"), central);
    // Checked before the toggled signals are connected, so rModemClick does not run for it. The
    // port button and port box are therefore hidden by hand below, to match the modem choice.
    rModem->setChecked(true);
    sStepRS = new QPushButton(central);
    sStepRS->setFixedWidth(24);
    sStepRS->hide();
    cbQVU_NEW = new QComboBox(central);
    cbQVU_NEW->setEditable(true);
    cbQVU_NEW->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{rModem, rCorr, rUSB_QVU, rbQVU_7KS, sStepRS, cbQVU_NEW})
        devices->addWidget(w);
    lay->addLayout(devices);

    pBar_COM = new QProgressBar(central);
    pBar_COM->setRange(0, 100);
    pBar_COM->setValue(0);
    lay->addWidget(pBar_COM);

    winContr = new QTextEdit(central);
    winContr->setReadOnly(true);
    winContr->setLineWrapMode(QTextEdit::NoWrap);
    winContr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    winContr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = winContr->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    winContr->setPalette(pal);
    lay->addWidget(winContr, 1);
    setCentralWidget(central);

    connect(kStart, &QPushButton::clicked, this, &TfTamlo::kStartClick);
    connect(kStop, &QPushButton::clicked, this, &TfTamlo::kStopClick);
    connect(sb_Clear, &QPushButton::clicked, this, &TfTamlo::sb_ClearClick);
    connect(sStepRS, &QPushButton::clicked, this, &TfTamlo::sStepRSClick);
    // Arrow keys move the check too; every change of it counts as a click.
    for (QRadioButton* r : {rModem, rCorr, rUSB_QVU, rbQVU_7KS})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A new choice toggles two buttons, the one going off and the one coming on. Only the
            // second is passed on, so one change gives one call.
            if (on)
                rModemClick();
        });
    connect(cbFixedlSp, &QComboBox::currentTextChanged, &m_scan, &PortScan::setBaudText);
    connect(cbQVU_NEW, &QComboBox::currentTextChanged, &m_scan, &PortScan::setQvuPortName);

    connect(&m_scan, &PortScan::logLine, this, &TfTamlo::LogLine);
    connect(&m_scan, &PortScan::progressShown, pBar_COM, &QWidget::setVisible);
    // Each tick adds one step. At 100 the bar stays full, since QProgressBar ignores a value
    // beyond its range.
    connect(&m_scan, &PortScan::progressTick, this, [this] { pBar_COM->setValue(pBar_COM->value() + 1); });
    // The connections above report later changes only, so the starting kind and speed are handed
    // over once here.
    m_scan.setKind(checkedKind());
    m_scan.setBaudText(cbFixedlSp->currentText());
}

ScanKind TfTamlo::checkedKind() const
{
    if (rCorr->isChecked())
        return ScanKind::Corrector;
    if (rUSB_QVU->isChecked())
        return ScanKind::Adapter;
    if (rbQVU_7KS->isChecked())
        return ScanKind::Qvu7KS;
    // Modem is also the answer when none of the four buttons is checked.
    return ScanKind::Modem;
}

void TfTamlo::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Qt sends a show event at every showing, so the flag keeps the start-up work to the first
    // one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfTamlo::FormShow()
{
    // The order matters: LoadLanguage finds its file through ExeDir, and the captions are picked
    // by the language index that it sets.
    St().ExeDir = ResolveProgramDir();
    ScanFormLeft = PlaceMainForm();
    move(ScanFormLeft, 0);
    m_scan.ReadPortLimit();
    LoadLanguage();
    SetLanguageCaptions();
}

void TfTamlo::SetLanguageCaptions()
{
    // A row is the first entry of a triple and Tx adds the language index less one: Start is 9, so
    // language 3 reads entry 11, the English caption.
    setWindowTitle(Tx(ScannerTexts, ScanRow::Caption));
    N1->setText(Tx(ScannerTexts, ScanRow::About));
    N2->setText(Tx(ScannerTexts, ScanRow::Exit));
    kStart->setText(Tx(ScannerTexts, ScanRow::Start));
    kStop->setText(Tx(ScannerTexts, ScanRow::Stop));
    sb_Clear->setText(Tx(ScannerTexts, ScanRow::Clear));
    rModem->setText(Tx(ScannerTexts, ScanRow::Modem));
    rCorr->setText(Tx(ScannerTexts, ScanRow::Corrector));
    rUSB_QVU->setText(Tx(ScannerTexts, ScanRow::Adapter));
    rbQVU_7KS->setText(Tx(ScannerTexts, ScanRow::Qvu7KS));
}

void TfTamlo::closeEvent(QCloseEvent* e)
{
    // Closing only hides the window while m_scan lives on inside it, so its timers are stopped
    // explicitly.
    m_scan.StopTimers();
    QMainWindow::closeEvent(e);
}

void TfTamlo::kStartClick()
{
    // Ticks only add to the bar, so a new scan has to set it back to zero itself.
    pBar_COM->setValue(0);
    m_scan.Start();
}

void TfTamlo::kStopClick() { m_scan.Stop(); }

void TfTamlo::sb_ClearClick() { winContr->clear(); }

void TfTamlo::sStepRSClick()
{
    // The box reports its text to PortScan at each change, so refilling it drops a typed name and
    // makes the first listed port the current one. An empty list leaves no name.
    cbQVU_NEW->clear();
    cbQVU_NEW->addItems(PortScan::FillPortList());
}

void TfTamlo::rModemClick()
{
    const bool qvu = rbQVU_7KS->isChecked();
    sStepRS->setVisible(qvu);
    cbQVU_NEW->setVisible(qvu);
    // The speed can be chosen for modem and corrector only; the port box and its button appear for
    // the rbQVU_7KS choice alone.
    cbFixedlSp->setVisible(!rUSB_QVU->isChecked() && !qvu);
    m_scan.setKind(checkedKind());
}

void TfTamlo::N1Click() { ShowAboutBox(this); }

// ---- about box ----

namespace {
QString linkHtml(const QString& text)
{
    // An @ in the text makes it a mail link, its absence a web link. Both the target and the
    // visible text are escaped, because the label reads the result as rich text.
    const QString url = text.contains(u'@') ? QStringLiteral("mailto:") + text : QStringLiteral("http://") + text;
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}
}  // namespace

TAboutForm::TAboutForm(QWidget* owner, int left) : QDialog(owner), m_left(left)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* lay = new QVBoxLayout(this);
    // Each call adds its label below the previous one, so the order of the calls is the order on
    // the form.
    auto label = [&] {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
        return l;
    };
    Image1 = label();
    Label6 = label();
    Label5 = label();
    Label_versPr = label();
    Label1 = label();
    Label1->setText(QStringLiteral("WinXP, Win8, Win10"));
    address = label();
    l_mail = label();
    l_http = label();
    for (QLabel* l : {l_mail, l_http}) {
        l->setTextFormat(Qt::RichText);
        l->setOpenExternalLinks(true);
    }
    QFont bold = Label6->font();
    bold.setBold(true);
    Label6->setFont(bold);
    OKButton = new QPushButton(this);
    OKButton->setDefault(true);
    OKButton->installEventFilter(this);
    lay->addWidget(OKButton, 0, Qt::AlignCenter);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // The labels get their texts from the event loop, about 50 ms after construction. The timer
    // would repeat, so its first tick stops it.
    tInit = new QTimer(this);
    tInit->setInterval(50);
    connect(tInit, &QTimer::timeout, this, [this] {
        tInit->stop();
        SetAboutTexts();
    });
    tInit->start();
}

void TAboutForm::SetAboutTexts()
{
    setWindowTitle(Tx(AboutTexts, AboutRow::Caption));
    // The table separates the two title lines with a carriage return; the label gets a newline to
    // break at.
    Label6->setText(Tx(AboutTexts, AboutRow::Title).replace(u'\r', u'\n'));
    Label5->setText(Tx(AboutTexts, AboutRow::Software));
    Label_versPr->setText(Tx(AboutTexts, AboutRow::Version));
    address->setText(Tx(AboutTexts, AboutRow::Address));
    l_mail->setText(linkHtml(Tx(AboutTexts, AboutRow::EMail)));
    l_http->setText(linkHtml(Tx(AboutTexts, AboutRow::Web)));
    OKButton->setText(Tx(AboutTexts, AboutRow::Button));
}

void TAboutForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Moved after the base class has run, because QDialog may place the dialog relative to its
    // owner while showing it.
    move(m_left, 0);
}

// Closes the box when Escape, Return or Enter is released on the button, besides the button's own
// click. The event is still passed on afterwards, so the button's normal handling is kept.
bool TAboutForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == OKButton && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            accept();
    }
    return QDialog::eventFilter(watched, e);
}

void ShowAboutBox(TfTamlo* owner)
{
    // Without an owner the box stands at the left edge 0. exec() returns only when the box is
    // closed, and the unique_ptr then deletes it at once instead of leaving it to the owner.
    auto box = std::make_unique<TAboutForm>(owner, owner ? owner->ScanFormLeft : 0);
    box->exec();
}

}  // namespace tamlo
