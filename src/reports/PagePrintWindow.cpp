/*
 * Shows a dialog for the report page: font, top and bottom margins, left indent, and whether
 * totals come from the archives or the hourly data. The constructor builds the controls without
 * captions and starts a one-shot timer, whose handler fills in the texts and the current settings.
 * A new font is handed over as soon as it is picked, together with the margins then in the boxes,
 * while N1 hands over the page settings and closes. N2 closes without handing over anything.
 */
#include "reports/PagePrintWindow.h"

#include "reports/PageSetup.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "shell/ProgramState.h"
#include "shell/TextTables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, so creating, naming and storing fit in one expression.
// Ownership stays with the Qt parent.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QString tx(int row) { return Tx(YesNoTexts, row); }

// Two-line labels keep their line break as a carriage return in the table.
QString twoLines(int row) { return tx(row).replace(u'\r', u'\n'); }

// The spin box clamps to this range: a stored setting of 25 would show as 20, and N1 would then
// pass on 20.
QSpinBox* spin(QWidget* parent, const char* name)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(0, 20);
    return s;
}

} // namespace

TPagePrint::TPagePrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PagePrint"));
    auto* root = new QVBoxLayout(this);
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    root->setMenuBar(MainMenu1);
    // Both actions start with empty captions; tInitTimer supplies them.
    N1 = named(MainMenu1->addAction(QString()), "N1");
    N2 = named(MainMenu1->addAction(QString()), "N2");

    PanelPage = named(new QGroupBox(this), "PanelPage");
    auto* page = new QGridLayout(PanelPage);
    GroupBox1 = named(new QGroupBox(PanelPage), "GroupBox1");
    auto* font = new QGridLayout(GroupBox1);
    LabelName = new QLabel(GroupBox1);
    LabelSize = new QLabel(GroupBox1);
    StaticText1 = named(new QLabel(GroupBox1), "StaticText1");
    StaticText2 = named(new QLabel(GroupBox1), "StaticText2");
    for (QLabel* l : {StaticText1, StaticText2})
        l->setFrameShape(QFrame::Panel);
    BitBtn1 = named(new QPushButton(GroupBox1), "BitBtn1");
    BitBtn_FreeMono = named(new QPushButton(GroupBox1), "BitBtn_FreeMono");
    BitBtn_FreeMono->hide();
    font->addWidget(LabelName, 0, 0);
    font->addWidget(StaticText1, 0, 1);
    font->addWidget(LabelSize, 1, 0);
    font->addWidget(StaticText2, 1, 1);
    font->addWidget(BitBtn1, 2, 0, 1, 2);
    font->addWidget(BitBtn_FreeMono, 3, 0, 1, 2);
    // Spans three rows, so the font box stands beside the three margin rows.
    page->addWidget(GroupBox1, 0, 0, 3, 1);
    LabelTop = new QLabel(PanelPage);
    LabelLeft = new QLabel(PanelPage);
    LabelBottom = new QLabel(PanelPage);
    SpinEdit2 = spin(PanelPage, "SpinEdit2");
    SpinEdit3 = spin(PanelPage, "SpinEdit3");
    SpinEdit4 = spin(PanelPage, "SpinEdit4");
    page->addWidget(LabelTop, 0, 1);
    page->addWidget(SpinEdit2, 0, 2);
    page->addWidget(LabelLeft, 1, 1);
    page->addWidget(SpinEdit3, 1, 2);
    page->addWidget(LabelBottom, 2, 1);
    page->addWidget(SpinEdit4, 2, 2);
    root->addWidget(PanelPage);

    PanelTotals = named(new QGroupBox(this), "PanelTotals");
    auto* totals = new QVBoxLayout(PanelTotals);
    // Radio buttons with the same parent exclude one another by themselves. Separate group boxes
    // keep this pair independent of the language pair.
    RadioButton1 = named(new QRadioButton(PanelTotals), "RadioButton1");
    RadioButton2 = named(new QRadioButton(PanelTotals), "RadioButton2");
    totals->addWidget(RadioButton1);
    totals->addWidget(RadioButton2);
    root->addWidget(PanelTotals);

    // Nothing reads the report language here: it follows the interface.
    PanelLanguage = named(new QGroupBox(this), "PanelLanguage");
    auto* language = new QVBoxLayout(PanelLanguage);
    RadioButtonUa = named(new QRadioButton(PanelLanguage), "RadioButtonUa");
    RadioButtonRu = named(new QRadioButton(PanelLanguage), "RadioButtonRu");
    language->addWidget(RadioButtonUa);
    language->addWidget(RadioButtonRu);
    PanelLanguage->hide();
    root->addWidget(PanelLanguage);

    tInit = named(new QTimer(this), "tInit");
    // The timer can fire only once the event loop runs, so the captions and values arrive after
    // the constructor has returned; until then the spin boxes hold 0.
    tInit->setInterval(200);
    tInit->setSingleShot(true);
    connect(tInit, &QTimer::timeout, this, &TPagePrint::tInitTimer);
    connect(BitBtn1, &QPushButton::clicked, this, &TPagePrint::BitBtn1Click);
    connect(N1, &QAction::triggered, this, &TPagePrint::N1Click);
    connect(N2, &QAction::triggered, this, &QDialog::reject);
    move(St().WinLeft, 0);
    tInit->start();
}

// Reads the texts and settings when the timer fires, not when the window is built.
void TPagePrint::tInitTimer()
{
    setWindowTitle(tx(YesNoRow::PageSetupCaption));
    N1->setText(tx(YesNoRow::Yes));
    N2->setText(tx(YesNoRow::Cancel));
    PanelPage->setTitle(tx(YesNoRow::PagePanel));
    GroupBox1->setTitle(tx(YesNoRow::FontBox));
    LabelName->setText(tx(YesNoRow::FontName));
    LabelSize->setText(tx(YesNoRow::FontSize));
    BitBtn1->setText(tx(YesNoRow::FontChange));
    BitBtn_FreeMono->setText(tx(YesNoRow::AddFont));
    LabelTop->setText(twoLines(YesNoRow::TopMargin));
    LabelLeft->setText(twoLines(YesNoRow::LeftIndent));
    LabelBottom->setText(twoLines(YesNoRow::BottomMargin));
    PanelTotals->setTitle(tx(YesNoRow::TotalsPanel));
    RadioButton1->setText(tx(YesNoRow::TotalsFromArchives));
    RadioButton2->setText(tx(YesNoRow::TotalsFromHourly));
    PanelLanguage->setTitle(tx(YesNoRow::LanguagePanel));
    RadioButtonUa->setText(tx(YesNoRow::Ukrainian));
    RadioButtonRu->setText(tx(YesNoRow::Russian));
    if (St().RegionVariant == 2)
        RadioButtonRu->setChecked(true);
    showFont();
    // The numbering of the boxes doesn't follow the layout: SpinEdit2 is the top margin, SpinEdit3
    // the left indent and SpinEdit4 the bottom margin.
    const ProgramState& s = St();
    SpinEdit3->setValue(s.LeftIndent);
    SpinEdit2->setValue(s.TopMargin);
    SpinEdit4->setValue(s.BottomMargin);
    (s.TotalsFromHourly ? RadioButton2 : RadioButton1)->setChecked(true);
}

// Shows the font the preview reports, not the one picked in the dialog, so it has to be called
// after TakeFontChoice.
void TPagePrint::showFont()
{
    StaticText1->setText(Preview().fontName());
    StaticText2->setText(QString::number(Preview().fontSize()));
}

void TPagePrint::BitBtn1Click()
{
    // The font dialog opens on the current font. Without a choice the function leaves font and
    // margins as they were.
    const auto font = AskFont(this, ReportFont(Preview().fontName(), Preview().fontSize()));
    if (!font)
        return;
    // Left indent comes first, then top, then bottom. All three are plain integers, so a swapped
    // order would still compile.
    TakeFontChoice(font->family(), font->pointSize(), SpinEdit3->value(), SpinEdit2->value(), SpinEdit4->value());
    showFont();
}

void TPagePrint::N1Click()
{
    // RadioButton2 alone decides the totals flag, since the pair is exclusive. The same setting,
    // TotalsFromHourly in the program state, makes hourRows in the alarm reports print nothing.
    TakePageSetup(SpinEdit3->value(), SpinEdit2->value(), SpinEdit4->value(), RadioButton2->isChecked());
    accept();
}
