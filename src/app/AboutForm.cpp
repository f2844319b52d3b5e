/*
 * Shows the program's modal about box, a frameless column of centred labels with an OK button. The
 * constructor only builds the widgets; a timer started there fills in most texts shortly
 * afterwards, while the show event sets the device title and hides the contact lines for some
 * editions. Clicks on the two contact labels pass through one function that turns the label's text
 * into a URL for the desktop to open.
 */
#include "app/AboutForm.h"

#include "app/FormParts.h"
#include "app/Forms.h"
#include "app/InitProgram.h"
#include "app/Launchers.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {
// Two-line texts carry a carriage return between their lines.
QString twoLines(const QString& text)
{
    QString t = text;
    return t.replace(u'\r', u'\n');
}
} // namespace

// The base class handles the event first; only a release of the left button then counts as a
// click.
void TClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

QUrl ContactUrl(const QString& text)
{
    if (text.contains(u'@') && !text.contains(QStringLiteral("://")))
        return QUrl(QStringLiteral("mailto:") + text);
    return QUrl::fromUserInput(text);
}

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(301, 286);
    auto* lay = new QVBoxLayout(this);
    // Adds each label to the layout in call order and returns it with its own type, so that l_http
    // and l_mail keep their clicked signal.
    auto label = [&](auto* l) {
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
        return l;
    };
    Image1 = label(new QLabel(this));
    Label6 = label(new QLabel(this));
    Label5 = label(new QLabel(this));
    Label_versPr = label(new QLabel(this));
    Label1 = label(new QLabel(this));
    file_exe = label(new QLabel(this));
    address = label(new QLabel(this));
    l_http = label(new TClickLabel(this));
    l_mail = label(new TClickLabel(this));
    Label2 = label(new QLabel(this));
    Label2->hide();
    QFont bold = Label6->font();
    bold.setBold(true);
    Label6->setFont(bold);
    l_http->setCursor(Qt::PointingHandCursor);
    l_mail->setCursor(Qt::PointingHandCursor);
    OKButton = new QPushButton(this);
    OKButton->setDefault(true);
    lay->addWidget(OKButton, 0, Qt::AlignCenter);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // The region is checked at the click, not when the form is built; in variant 2 the label does
    // nothing.
    connect(l_http, &TClickLabel::clicked, this, [this] {
        if (St().RegionVariant != 2)
            OpenWithDesktop(ContactUrl(l_http->text()));
    });
    connect(l_mail, &TClickLabel::clicked, this,
            [this] { OpenWithDesktop(ContactUrl(l_mail->text())); });

    tInit = FormTimer(this, 50, true);
    connect(tInit, &QTimer::timeout, this, &TAboutForm::tInitTimer);
}

// Stopping the timer first makes this run once per form. Label6 is left out because showEvent sets
// it.
void TAboutForm::tInitTimer()
{
    tInit->stop();
    setWindowTitle(Tx(AboutTexts, AboutRow::Caption));
    Label5->setText(Tx(AboutTexts, AboutRow::ProductLine));
    Label_versPr->setText(Tx(AboutTexts, AboutRow::Version));
    Label1->setText(Tx(AboutTexts, AboutRow::Systems));
    address->setText(twoLines(Tx(AboutTexts, AboutRow::PostalAddress)));
    Label2->setText(Tx(AboutTexts, AboutRow::TelFax));
    l_http->setText(Tx(AboutTexts, AboutRow::EMail));
    l_mail->setText(Tx(AboutTexts, AboutRow::Web));
    OKButton->setText(Tx(AboutTexts, AboutRow::Button));
    file_exe->setText(Tx(CorrAuxTexts, CorrAuxRow::ExeFile) + ProgramFileName() + u'"');
}

void TAboutForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring the window,
    // and need no new title.
    if (e->spontaneous())
        return;
    const std::uint8_t edition = St().Edition;
    switch (edition) {
    case 3: case 8: case 4: case 5: case 6: case 9:
        Label6->setText(Tx(DeviceKindTexts, EditionDeviceRow(edition)));
        break;
    case 10:
        Label6->setText(QStringLiteral("Tixa"));
        break;
    default:
        Label6->setText(twoLines(Tx(DeviceKindTexts, DeviceKindRow::CorrectorTitle)));
        break;
    }
    // The list's type is spelled out because it mixes QLabel and TClickLabel pointers, from which
    // no common type would be deduced.
    if (edition == 9 || edition == 10)
        for (QLabel* l : std::initializer_list<QLabel*>{Image1, address, l_http, l_mail, Label2})
            l->hide();
}

void ShowAboutForm()
{
    // The form has an owner, but the unique_ptr deletes it as soon as the modal run ends, so
    // closed forms do not pile up under the main window.
    auto form = std::make_unique<TAboutForm>(MainOwner());
    RunModal(*form);
}
