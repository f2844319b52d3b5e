/*
 * Builds and runs the two modal editors for one sensor row, which they share with the dialog
 * through TmEditRow(). Each constructor only lays out empty widgets and starts a short timer; the
 * timer's handler then fills in captions and values from the row, so the row must be set before an
 * editor is opened. On writing, TfParTM_TS puts the typed thresholds into the row and straight
 * into the dialog's grid, while TfPar_TM fills the row and has the dialog copy it through
 * StartTmEdit. Closing without writing calls reject and leaves the row untouched.
 */
#include "telemech/TmEditors.h"

#include "classic/CorrectHooks.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/TmDialog.h"
#include "telemech/TmEditRow.h"
#include "telemech/TmSheetTexts.h"
#include "telemech/TmTables.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {
// Triples: Ukrainian, Russian, English.
// clang-format off
constexpr std::array<const char*, 3 * 20> kTexts = {
    "Редактор параметрів", "Редактор параметров", "Parameter Editor",
    "Редактор параметрів", "Редактор параметров", "Parameter editor",
    "Нове значення", "Новое значение", "New meaning",
    "Старе значення", "Старое значение", "Old meaning",
    "Поріг min", "Порог min", "Threshold min",
    "Поріг max", "Порог max", "Threshold max",
    "Перед-поріг min", "Пред-порог  min", "Pre-threshold min",
    "Перед-поріг max", "Пред-порог  max", "Pre-threshold max",
    "Аналоговий датчик ", "Аналоговый датчик ", "Analog sensor ",
    "датчик відключен", "датчик отключен", "sensor disabled",
    "Помилка введення параметра - ", "Ошибка ввод параметра - ", "Error entering parameter - ",
    "Записати", "Записать", "Write down",
    "Вихід", "Выход", "Exit",
    "Тип датчика", "Тип датчика", "Sensor type",
    "Дії при аваріях", "Действия при авариях", "Actions in the event of an accident",
    "Канал", "Канал", "Channel",
    "Вимкнути", "Отключить", "Disable",
    "Запис", "Запись", "Recording",
    "Відміна", "Отмена", "Cancel",
    "Дискретний", "Дискретный ", "Discrete",
};
// clang-format on
namespace Row {
// Each value is the index of a triple's first string, three times the triple's number: Pmin is
// triple 4, so 12. The last, Discrete, is triple 19 of the 20, so 57. A triple inserted in the
// middle of kTexts moves all the values after it.
enum : int {
    TsCaption = 0, Caption = 3, NewValue = 6, OldValue = 9, Pmin = 12, Pmax = 15, PPmin = 18, PPmax = 21,
    Analog = 24, Disabled = 27, InputError = 30, MenuWrite = 33, MenuExit = 36, SensorType = 39,
    Actions = 42, Channel = 45, Erase = 48, Write = 51, Cancel = 54, Discrete = 57,
};
}
// Takes an index that is already multiplied by three, unlike TmDlgText, which takes a row number.
QString T(int row) { return Tx(kTexts, row); }

// The timer is already running when the caller connects its handler. No timeout is lost, because
// timeouts are delivered by the event loop, which gets its turn after the constructor has
// returned.
QTimer* oneShotTimer(QObject* owner, int ms)
{
    QTimer* t = WindowTimer(owner, ms);
    t->setSingleShot(true);
    t->start();
    return t;
}

QLabel* newLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* newEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton* newButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // would then press one of them.
    b->setAutoDefault(false);
    return b;
}

// A sensor row without a kind: the eight-sensor grid shows "--" or the ditto
// mark there.
bool noSensor(const QString& typeName)
{
    const QString t = typeName.trimmed();
    return t.isEmpty() || t == QLatin1String("--") || t == DittoMark;
}

// Null when no window of the program is active; the editor then opens without a parent.
QWidget* owner() { return QApplication::activeWindow(); }

// The lists are filled after the window is shown: the box is made wide
// enough for its longest item, so a dropped-down name is never cut.
void widenForItems(QComboBox* box)
{
    int text = 0;
    for (int i = 0; i < box->count(); ++i)
        text = std::max(text, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    // The style adds the frame and the drop-down arrow to the bare text size, so the width fits
    // the whole box and not just the letters.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    const QSize need = box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt,
                                                      QSize(text, box->fontMetrics().height()), box);
    box->setMinimumWidth(need.width());
}

} // namespace

void SetComboText(QComboBox* box, const QString& text)
{
    // findText wants an exact match, including case. A name that differs in any letter is treated
    // as unknown and goes down one of the two paths below.
    int i = box->findText(text);
    if (i < 0 && box->isEditable()) {
        box->setEditText(text);
        return;
    }
    if (i < 0) {
        box->addItem(text);
        // addItem appends, so the new item is the last one.
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// ---- TfParTM_TS -------------------------------------------------------------

TfParTM_TS::TfParTM_TS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fParTM_TS"));
    auto* root = new QVBoxLayout(this);
    lBaner = newLabel(this, "lBaner");
    QFont bold = lBaner->font();
    bold.setBold(true);
    lBaner->setFont(bold);
    lBaner->setAlignment(Qt::AlignCenter);
    lBaner->setStyleSheet(QStringLiteral("color: navy"));
    root->addWidget(lBaner);

    auto* grid = new QGridLayout;
    lNewPar = newLabel(this, "lNewPar");
    lOldPar = newLabel(this, "lOldPar");
    grid->addWidget(lNewPar, 0, 1);
    grid->addWidget(lOldPar, 0, 2);
    const char* editNames[] = {"leNewPmin", "leNewPmax", "leNewPPmin", "leNewPPmax"};
    const char* labelNames[] = {"lNewPmin", "lNewPmax", "lNewPPmin", "lNewPPmax"};
    const char* oldNames[] = {"sOldPmin", "sOldPmax", "sOldPPmin", "sOldPPmax"};
    // Pointers to the member pointers let one loop create the fields and store them. All these
    // arrays run in the order min, max, pre-min, pre-max, and so must the caption rows in
    // tInitTimer and the fields in bWrParClick.
    QLineEdit** edits[] = {&leNewPmin, &leNewPmax, &leNewPPmin, &leNewPPmax};
    QLabel** olds[] = {&sOldPmin, &sOldPmax, &sOldPPmin, &sOldPPmax};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = newLabel(this, labelNames[i]);
        QLineEdit* e = *edits[i] = newEdit(this, editNames[i]);
        // The buddy link is also what labelOf searches by, so an error message can name the field.
        m_labels[i]->setBuddy(e);
        QLabel* old = *olds[i] = newLabel(this, oldNames[i]);
        old->setFrameShape(QFrame::StyledPanel);
        old->setMinimumWidth(90);
        grid->addWidget(m_labels[i], i + 1, 0);
        grid->addWidget(e, i + 1, 1);
        grid->addWidget(old, i + 1, 2);
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // Red while the text is not a number, so a typo shows before the write.
            QPalette p = e->palette();
            // The normal colour comes from the dialog's palette, since the field's own may already
            // be red.
            p.setColor(QPalette::Text, IsRealText(e->text()) ? palette().color(QPalette::WindowText) : QColor(Qt::red));
            e->setPalette(p);
        });
    }
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    bWrPar = newButton(this, "bWrPar");
    bExit = newButton(this, "bExit");
    buttons->addStretch();
    buttons->addWidget(bWrPar);
    buttons->addWidget(bExit);
    root->addLayout(buttons);
    connect(bWrPar, &QPushButton::clicked, this, &TfParTM_TS::bWrParClick);
    connect(bExit, &QPushButton::clicked, this, &QDialog::reject);

    tInit = oneShotTimer(this, 50);
    connect(tInit, &QTimer::timeout, this, &TfParTM_TS::tInitTimer);
}

// Gives null for an edit that is no label's buddy. bWrParClick uses the result unchecked, which
// holds because it passes just the four edits linked in the constructor.
QLabel* TfParTM_TS::labelOf(const QLineEdit* edit) const
{
    for (QLabel* l : m_labels)
        if (l->buddy() == edit)
            return l;
    return nullptr;
}

void TfParTM_TS::tInitTimer()
{
    tInit->stop();
    const TmEditRowData& row = TmEditRow();
    // A row without a sensor has no thresholds to edit, so the editor says so and closes itself
    // before any value is shown.
    if (noSensor(row.TypeName)) {
        ErrorBox(T(Row::Disabled));
        reject();
        return;
    }
    setWindowTitle(T(Row::TsCaption));
    lNewPar->setText(T(Row::NewValue));
    lOldPar->setText(T(Row::OldValue));
    const int labelRows[] = {Row::Pmin, Row::Pmax, Row::PPmin, Row::PPmax};
    for (int i = 0; i < 4; ++i)
        m_labels[i]->setText(T(labelRows[i]));
    bWrPar->setText(T(Row::Write));
    bExit->setText(T(Row::Cancel));
    lBaner->setText(T(Row::Analog) + row.Letter);
    sOldPmin->setText(row.Min);
    sOldPmax->setText(row.Max);
    sOldPPmin->setText(row.PreMin);
    sOldPPmax->setText(row.PreMax);
    // The new values start empty, and an empty field means "keep the old value" when bWrParClick
    // runs.
    for (QLineEdit* e : {leNewPmin, leNewPmax, leNewPPmin, leNewPPmax})
        e->clear();
    adjustSize();
}

void TfParTM_TS::bWrParClick()
{
    TmEditRowData& row = TmEditRow();
    const std::array<std::pair<QLineEdit*, QString*>, 4> fields = {
        {{leNewPmin, &row.Min}, {leNewPmax, &row.Max}, {leNewPPmin, &row.PreMin}, {leNewPPmax, &row.PreMax}}};
    // All four fields are checked before any is stored, so an error in the last one cannot leave
    // the first three changed. An error closes the editor as a cancel does.
    for (const auto& [edit, value] : fields) {
        const QString text = edit->text().trimmed();
        if (!text.isEmpty() && !IsRealText(text)) {
            ErrorBox(T(Row::InputError) + u'"' + labelOf(edit)->text() + u'"');
            reject();
            return;
        }
    }
    // The clicked row of the dialog's grid takes the typed values; the
    // others keep theirs.
    TfTM* dialog = TmDialogWindow();
    // Row 0 of the grid holds the titles, and -1 stands for no open dialog. In both cases the row
    // buffer is still updated, but no cell is.
    const int gridRow = dialog ? dialog->SG_AnS_TS->currentRow() : -1;
    // Grid columns 4 to 7 match the order of the fields array: min, max, pre-min, pre-max.
    int column = 4;
    for (const auto& [edit, value] : fields) {
        const QString text = edit->text().trimmed();
        if (!text.isEmpty()) {
            *value = text;
            if (gridRow >= 1)
                dialog->SG_AnS_TS->setCell(gridRow, column, text);
        }
        // Counts skipped fields too. If only leNewPPmin is filled in, two empty fields have moved
        // the column from 4 to 6, which is the pre-min column.
        ++column;
    }
    accept();
}

// ---- TfPar_TM ---------------------------------------------------------------

TfPar_TM::TfPar_TM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPar_TM"));
    auto* root = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    N1 = menu->addAction(QString());
    N1->setObjectName(QStringLiteral("N1"));
    N2 = menu->addAction(QString());
    N2->setObjectName(QStringLiteral("N2"));
    // A QDialog has no menu bar of its own, so the layout is given one and keeps it above the
    // other widgets.
    root->setMenuBar(menu);

    lReg = newLabel(this, "lReg");
    QFont bold = lReg->font();
    bold.setBold(true);
    lReg->setFont(bold);
    lReg->setStyleSheet(QStringLiteral("color: navy"));
    root->addWidget(lReg);

    auto* grid = new QGridLayout;
    lTypeS = newLabel(this, "lTypeS");
    cbNameS = new QComboBox(this);
    cbNameS->setObjectName(QStringLiteral("cbNameS"));
    cbNameS->setMaxVisibleItems(28);
    cbNameS->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lErr = newLabel(this, "lErr");
    cbErrSens = new QComboBox(this);
    cbErrSens->setObjectName(QStringLiteral("cbErrSens"));
    cbErrSens->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lMinLabel = newLabel(this, "lMinLabel");
    leMin = newEdit(this, "leMin");
    lMaxLabel = newLabel(this, "lMaxLabel");
    lMax = newEdit(this, "lMax");
    lCanalLabel = newLabel(this, "lCanalLabel");
    lCanal = newEdit(this, "lCanal");
    lMinLabel->setBuddy(leMin);
    lMaxLabel->setBuddy(lMax);
    lCanalLabel->setBuddy(lCanal);
    grid->addWidget(lTypeS, 0, 0);
    grid->addWidget(cbNameS, 0, 1, 1, 3);
    grid->addWidget(lErr, 1, 0);
    grid->addWidget(cbErrSens, 1, 1, 1, 3);
    grid->addWidget(lMinLabel, 2, 0);
    grid->addWidget(leMin, 2, 1);
    grid->addWidget(lMaxLabel, 2, 2);
    grid->addWidget(lMax, 2, 3);
    grid->addWidget(lCanalLabel, 3, 0);
    grid->addWidget(lCanal, 3, 1);
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    bErase = newButton(this, "bErase");
    bWrPar = newButton(this, "bWrPar");
    bExit = newButton(this, "bExit");
    buttons->addWidget(bErase);
    buttons->addStretch();
    buttons->addWidget(bWrPar);
    buttons->addWidget(bExit);
    root->addLayout(buttons);

    // The menu entries repeat the buttons: N1 writes like bWrPar, N2 leaves like bExit.
    connect(N1, &QAction::triggered, this, &TfPar_TM::bWrParClick);
    connect(bWrPar, &QPushButton::clicked, this, &TfPar_TM::bWrParClick);
    connect(bErase, &QPushButton::clicked, this, &TfPar_TM::bEraseClick);
    connect(N2, &QAction::triggered, this, &QDialog::reject);
    connect(bExit, &QPushButton::clicked, this, &QDialog::reject);

    tInit = oneShotTimer(this, 50);
    connect(tInit, &QTimer::timeout, this, &TfPar_TM::tInitTimer);
}

void TfPar_TM::tInitTimer()
{
    tInit->stop();
    N1->setText(T(Row::MenuWrite));
    N2->setText(T(Row::MenuExit));
    setWindowTitle(T(Row::Caption));
    lTypeS->setText(T(Row::SensorType));
    lErr->setText(T(Row::Actions));
    lCanalLabel->setText(T(Row::Channel));
    lMinLabel->setText(TmText(TmRow::HdrMin));
    lMaxLabel->setText(TmText(TmRow::HdrMax));
    bErase->setText(T(Row::Erase));
    bWrPar->setText(T(Row::Write));
    bExit->setText(T(Row::Cancel));

    // Units of editions 8 and 9 take their kinds, actions and channels from
    // the page; only the limits are theirs to change here.
    const std::uint8_t edition = St().Edition;
    const bool fixedKinds = edition == 8 || edition == 9;
    cbNameS->setEnabled(!fixedKinds);
    lCanal->setEnabled(!fixedKinds);
    cbErrSens->setEnabled(!fixedKinds);
    const TmEditRowData& row = TmEditRow();
    // The unit's own voltage and temperature have no limits to set.
    const bool ownMeasure = row.Letter == QLatin1String("U") || row.Letter == QLatin1String("T");
    leMin->setEnabled(!ownMeasure);
    lMax->setEnabled(!ownMeasure);

    const bool discrete = St().TmEditMode == TmEditModes::Discrete;
    TextTable names = discrete ? TmEditorDiscreteNames() : TextTable(TmAnalogKindNames);
    cbNameS->clear();
    // A kind takes three strings in the table, one for each language, so the number of kinds is a
    // third of its size.
    for (int k = 0; k < int(names.size() / 3); ++k)
        cbNameS->addItem(TmKindName(names, k));
    cbErrSens->clear();
    for (int k = 0; k < TmAlarmActionCount; ++k)
        cbErrSens->addItem(TmKindName(TmAlarmActionNames, k));
    // The values come after the lists. In a box still empty, SetComboText would find no match and
    // add the name as an item of its own.
    SetComboText(cbNameS, row.TypeName);
    SetComboText(cbErrSens, row.Action);
    leMin->setText(row.Min);
    lMax->setText(row.Max);
    lCanal->setText(row.Channel);
    // For a discrete sensor the limits are hidden but still hold the row's text, so bWrParClick
    // hands them back as they came.
    for (QWidget* w : std::initializer_list<QWidget*>{lMinLabel, leMin, lMaxLabel, lMax})
        w->setVisible(!discrete);
    lReg->setText(discrete ? T(Row::Discrete) : T(Row::Analog));
    widenForItems(cbNameS);
    widenForItems(cbErrSens);
    // Comes last because hiding the limits and widening the boxes both change the size the window
    // needs.
    adjustSize();
}

// Copies the fields into the row as they stand; the letter and the pre-thresholds are not edited
// here and keep their values. The row has to be complete before StartTmEdit, because the dialog
// takes its new cells from it.
void TfPar_TM::bWrParClick()
{
    TmEditRowData& row = TmEditRow();
    row.TypeName = cbNameS->currentText();
    row.Action = cbErrSens->currentText();
    row.Min = leMin->text();
    row.Max = lMax->text();
    row.Channel = lCanal->text();
    StartTmEdit();
    accept();
}

void TfPar_TM::bEraseClick()
{
    // Selects the first name of the current list and writes at once, without a question. The
    // action, limits and channel go along as shown.
    cbNameS->setCurrentIndex(0);
    bWrParClick();
}

// ---- launchers --------------------------------------------------------------

void ShowParTM_TS()
{
    // The editor lives on the stack, so it is gone when RunModal returns; what outlasts it is in
    // TmEditRow() and in the dialog's grid.
    TfParTM_TS win(owner());
    RunModal(win);
}

void ShowPar_TM()
{
    // The mode has to be set before the call, since tInitTimer reads it again to pick the kind
    // names. With a value other than 1 or 2, such as 0, no window opens.
    const int mode = St().TmEditMode;
    if (mode != TmEditModes::Analog && mode != TmEditModes::Discrete)
        return;
    TfPar_TM win(owner());
    RunModal(win);
}
