/*
 * Shows the read-all choices as a column of check boxes and keeps them in step with the link
 * settings. A tick changes the settings in memory at once; the save action has them stored.
 * FormShow goes the other way and loads the boxes, in the constructor and again at each showing.
 * The window registers itself in a file-wide pointer, which ShowInReadCor uses to run it.
 */
#include "classic/InReadCor.h"

#include "classic/CorrectHooks.h"
#include "shell/Language.h"
#include "shell/LinkSettings.h"
#include "shell/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {
TInReadCor* g_window = nullptr;

struct Box {
    const char* caption;
    bool visible;
};
// CheckBox1 .. CheckBox14.
constexpr std::array<Box, 14> kBoxes = {{
    {"ЧАСОВОЙ АРХИВ", true}, {"СУТОЧНЫЙ АРХИВ", true}, {"МЕСЯЧНЫЙ АРХИВ", true},
    {"АВАРИЙНЫЙ АРХИВ", true}, {"АРХИВ  ИЗМЕНЕНИЙ", true}, {"ОПЕРАТИВНЫЙ АРХИВ ", true},
    {"ПАРАМЕТРЫ КОРРЕКТОРА", false}, {"ВЕРСИЯ ПО", true}, {"ДАТА", true}, {"ПИТАНИЕ", true},
    {"ТЕКУЩИЙ ЗАМЕР", true}, {"СЛУЖЕБНЫЙ АРХИВ  ", true}, {"СОСТОЯНИЕ ЧАСА", false},
    {"СОСТОЯНИЕ АВАРИИ", false},
}};
constexpr int ParamBox = 7;   // not among the stored choices: always ticked

// The stored choice a box shows; −1 for the parameters box.
int choiceOfBox(int n) { return n < ParamBox ? n - 1 : (n == ParamBox ? -1 : n - 2); }

constexpr std::array<const char*, 3> SavedTexts = {"ЗАПИС НОРМА", "ЗАПИСЬ НОРМА", "RECORDING NORM"};
} // namespace

TInReadCor* InReadCor() { return g_window; }

void ShowInReadCor()
{
    // Does nothing before the window is created or after it is destroyed.
    if (g_window)
        RunCorrModal(*g_window);
}

TInReadCor::TInReadCor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InReadCor"));
    setWindowTitle(QStringLiteral("ЧТЕНИЕ ПО КНОПКЕ ВСЕ"));
    auto* lay = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    lay->setMenuBar(MainMenu1);
    N1 = MainMenu1->addAction(QStringLiteral("СОХРАНИТЬ"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = MainMenu1->addAction(QStringLiteral("ВЫХОД"));
    N2->setObjectName(QStringLiteral("N2"));
    for (int n = 1; n <= int(kBoxes.size()); ++n) {
        auto* b = new QCheckBox(QString::fromUtf8(kBoxes[n - 1].caption), this);
        b->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        b->setVisible(kBoxes[n - 1].visible);
        CheckBoxes[n - 1] = b;
        lay->addWidget(b);
        // Boxes 1 to 6 give choices 0 to 5, and boxes 8 to 14 give 6 to 12, because box 7 has no
        // stored choice.
        const int choice = choiceOfBox(n);
        if (choice < 0) {
            b->setChecked(true);
            continue;
        }
        // The choice is captured by value, since it ends with this pass of the loop.
        connect(b, &QCheckBox::toggled, this, [choice](bool on) { LinkCfg().ReadAllChoices[choice] = on; });
    }
    connect(N1, &QAction::triggered, this, &TInReadCor::N1Click);
    connect(N2, &QAction::triggered, this, &QDialog::accept);
    FormShow();
    g_window = this;
}

TInReadCor::~TInReadCor()
{
    // Another instance may have registered since; its pointer must survive.
    if (g_window == this)
        g_window = nullptr;
}

void TInReadCor::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

void TInReadCor::FormShow()
{
    const auto& choices = LinkCfg().ReadAllChoices;
    for (int n = 1; n <= int(kBoxes.size()); ++n)
        if (const int choice = choiceOfBox(n); choice >= 0) {
            // Without the blocker, setChecked would fire toggled and write the settings while they
            // are being read.
            const QSignalBlocker block(CheckBoxes[n - 1]);
            CheckBoxes[n - 1]->setChecked(choices[choice]);
        }
}

void TInReadCor::N1Click()
{
    SaveSettings(false);
    MsgBox(Tx(SavedTexts, 0), QString(), MsgIcon::Information);
}
