/*
 * Shows one record of the gas table in four edits and lets the user step through the records, add
 * a gas, change it or delete it. A timer loads the first record after construction; each load
 * fills both the edits and the shared snapshot, which a later change is compared with. Add and
 * change check the texts first and leave the window open after a message when they fail. A change
 * hands the shown texts to a database job through shared state, while add and delete call the
 * record functions directly. However the window closes, done reopens the gas query once.
 */
#include "database/EdGas.h"

#include "database/DbJob.h"
#include "database/DbJobWidgets.h"
#include "database/DbQueries.h"
#include "database/DbState.h"
#include "database/DbStore.h"
#include "database/DbTables.h"
#include "database/TableKinds.h"
#include "database/WrBD.h"
#include "shell/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kBadValues = QStringLiteral("проверь набор параметров!!!");

QString DuplicateText(const QString& name)
{
    return QStringLiteral("в БД газ - \"") + name + QStringLiteral("\" уже есть!!!");
}

// Every verdict without a case of its own, the accepted one included, gets the application's
// normal text colour.
QColor VerdictColour(TColor v)
{
    switch (v) {
    case TColor::clRed: return QColor(Qt::red);
    case TColor::clBlue: return QColor(Qt::blue);
    case TColor::clLime: return QColor(Qt::green);
    default: return QApplication::palette().color(QPalette::Text);
    }
}

// Works on a copy of the edit's palette, so its other colours stay as they are.
void SetTextColour(QLineEdit* edit, const QColor& colour)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, colour);
    edit->setPalette(p);
}

QLineEdit* GasEdit(QWidget* parent, const char* name)
{
    auto* e = Named(new QLineEdit(parent), name);
    e->setMaxLength(32);
    return e;
}

}   // namespace

TfEd_Gas::TfEd_Gas(int mode, QWidget* owner) : QDialog(owner), EdGasEditing(mode)
{
    setObjectName(QStringLiteral("fEd_Gas"));
    setWindowTitle(QStringLiteral("Состав газа"));
    auto* lay = new QVBoxLayout(this);

    DBText_NameGas = Named(new QLabel(this), "DBText_NameGas");
    DBNavigator_Gas = Named(new QWidget(this), "DBNavigator_Gas");
    auto* nav = new QHBoxLayout(DBNavigator_Gas);
    nav->setContentsMargins(0, 0, 0, 0);
    // The buttons come back in the order of this list, and the indexes below rely on it; a button
    // inserted in the middle shifts those after it.
    const auto navButtons = ButtonRow(DBNavigator_Gas, nav,
                                      {{"nbFirst", QStringLiteral("|<")}, {"nbPrior", QStringLiteral("<")},
                                       {"nbNext", QStringLiteral(">")}, {"nbLast", QStringLiteral(">|")}});
    nbFirst = navButtons[0];
    nbPrior = navButtons[1];
    nbNext = navButtons[2];
    nbLast = navButtons[3];
    auto* head = new QHBoxLayout;
    head->addWidget(DBText_NameGas, 1);
    head->addWidget(DBNavigator_Gas);
    lay->addLayout(head);

    auto* form = new QFormLayout;
    LabeledEdit_NameGas = GasEdit(this, "LabeledEdit_NameGas");
    LabeledEdit_DenGas = GasEdit(this, "LabeledEdit_DenGas");
    LabeledEdit_COgas = GasEdit(this, "LabeledEdit_COgas");
    LabeledEdit_Ngas = GasEdit(this, "LabeledEdit_Ngas");
    form->addRow(QStringLiteral("Название"), LabeledEdit_NameGas);
    form->addRow(QStringLiteral("Плотность газа, кг/м3"), LabeledEdit_DenGas);
    form->addRow(QStringLiteral("Концентрация CO2, %"), LabeledEdit_COgas);
    form->addRow(QStringLiteral("Концентрация N2, %"), LabeledEdit_Ngas);
    lay->addLayout(form);

    auto* row = new QHBoxLayout;
    const auto buttons = ButtonRow(this, row,
                                   {{"BitBtn_NewGas", QStringLiteral("Добавить")},
                                    {"BitBtn_DelGas", QStringLiteral("Удалить")},
                                    {"BitBtn_ChGas", QStringLiteral("Изменить")},
                                    {"BitBtn_Esc", QStringLiteral("Отмена")}});
    BitBtn_NewGas = buttons[0];
    BitBtn_DelGas = buttons[1];
    BitBtn_ChGas = buttons[2];
    BitBtn_Esc = buttons[3];
    lay->addLayout(row);

    // The first load is left to the timer, so the constructor itself reads nothing from the
    // database.
    Timer_Init = NamedTimer(this, "Timer_Init", 50, true);
    connect(Timer_Init, &QTimer::timeout, this, &TfEd_Gas::Timer_InitTimer);
    connect(nbFirst, &QPushButton::clicked, this, [this] { navigate(NavFirst); });
    connect(nbPrior, &QPushButton::clicked, this, [this] { navigate(NavPrior); });
    connect(nbNext, &QPushButton::clicked, this, [this] { navigate(NavNext); });
    connect(nbLast, &QPushButton::clicked, this, [this] { navigate(NavLast); });
    connect(BitBtn_NewGas, &QPushButton::clicked, this, &TfEd_Gas::BitBtn_NewGasClick);
    connect(BitBtn_ChGas, &QPushButton::clicked, this, &TfEd_Gas::BitBtn_ChGasClick);
    connect(BitBtn_DelGas, &QPushButton::clicked, this, &TfEd_Gas::BitBtn_DelGasClick);
    connect(BitBtn_Esc, &QPushButton::clicked, this, &QDialog::reject);
    // The name edit gets no filter, as there is no numeric limit to colour it by; it is checked
    // only when a button is pressed.
    for (QLineEdit* e : {LabeledEdit_DenGas, LabeledEdit_COgas, LabeledEdit_Ngas})
        e->installEventFilter(this);
    Timer_Init->start();
}

// The position in this array equals the GasSlot number, and loading, reading and colouring all
// index by it. Changing the order would put texts into the wrong fields.
std::array<QLineEdit*, 4> TfEd_Gas::Edits() const
{
    return {LabeledEdit_NameGas, LabeledEdit_DenGas, LabeledEdit_COgas, LabeledEdit_Ngas};
}

bool TfEd_Gas::eventFilter(QObject* watched, QEvent* e)
{
    // The key's release comes after its press has changed the text, so the check sees the new
    // value. The event is still passed on to the base class below.
    if (e->type() == QEvent::KeyRelease) {
        const auto edits = Edits();
        for (int slot = GasSlot::Density; slot <= GasSlot::N2; ++slot)
            if (watched == edits[static_cast<std::size_t>(slot)])
                CheckEditColour(slot);
    }
    return QDialog::eventFilter(watched, e);
}

void TfEd_Gas::CheckEditColour(int slot)
{
    QLineEdit* edit = Edits()[static_cast<std::size_t>(slot)];
    SetTextColour(edit, VerdictColour(CheckGasValue(edit->text(), slot)));
}

void TfEd_Gas::Timer_InitTimer()
{
    // Without a current gas there is nothing to change or delete, which leaves adding and
    // cancelling.
    if (EdGasEditing == 0) {
        BitBtn_DelGas->setEnabled(false);
        BitBtn_ChGas->setEnabled(false);
    }
    LoadGasFromRecord();
}

// Takes one of the Nav functions, moves the gas table's cursor with it and reloads, so edits that
// were not saved are replaced by the new record's texts.
void TfEd_Gas::navigate(void (*move)(int))
{
    move(Kind::Gas);
    LoadGasFromRecord();
}

void TfEd_Gas::LoadGasFromRecord()
{
    // The snapshot is renewed together with the edits; otherwise a later change would be compared
    // with the record shown before.
    EdGasSnapshot() = ReadGasTexts();
    DBText_NameGas->setText(ReadTableField(Kind::Gas, GasFirstField));
    const auto edits = Edits();
    for (std::size_t k = 0; k < edits.size(); ++k) {
        edits[k]->setText(EdGasSnapshot()[k]);
        // Setting the text from code releases no key, so a warning colour left by the previous
        // record has to be cleared here.
        SetTextColour(edits[k], VerdictColour(TColor::clWindowText));
    }
}

GasTexts TfEd_Gas::EditTexts() const
{
    GasTexts texts;
    const auto edits = Edits();
    for (std::size_t k = 0; k < edits.size(); ++k)
        texts[k] = edits[k]->text();
    return texts;
}

void TfEd_Gas::SnapshotFromEdits()
{
    const GasTexts texts = EditTexts();
    // Cuts to 32 characters as ReadGasTexts does, so the snapshot has one form whichever way it
    // was filled.
    for (std::size_t k = 0; k < texts.size(); ++k)
        EdGasSnapshot()[k] = texts[k].left(32);
}

// The leading :: is needed: inside the class the plain name finds this member, which takes no
// arguments, and hides the free function.
bool TfEd_Gas::GasValuesValid() const { return ::GasValuesValid(EditTexts()); }

void TfEd_Gas::BitBtn_NewGasClick()
{
    const QString name = LabeledEdit_NameGas->text();
    // The edits start with the current gas, so pressing add without typing a new name is refused
    // here as a duplicate.
    if (GasNameTaken(name)) {
        ErrorBox(DuplicateText(name));
        return;
    }
    if (!GasValuesValid()) {
        ErrorBox(kBadValues);
        return;
    }
    // The new record is built from the snapshot, so it has to be refreshed from the edits first;
    // it still holds the texts last loaded.
    SnapshotFromEdits();
    AddGasRecord(EdGasSnapshot());
    accept();
}

void TfEd_Gas::BitBtn_ChGasClick()
{
    if (!GasValuesValid()) {
        ErrorBox(kBadValues);
        return;
    }
    const QString name = LabeledEdit_NameGas->text();
    // A rename onto another gas's name would leave two gases of one name.
    if (name != EdGasSnapshot()[GasSlot::Name] && GasNameTaken(name)) {
        ErrorBox(DuplicateText(name));
        return;
    }
    // The old name is read from the current record and not from the edit, because the job looks
    // the record up by it. This relies on GasNameTaken having put the cursor back.
    Db().EdGasName = ReadTableField(Kind::Gas, GasFirstField);
    // The job takes its texts from EdGasShown, so they must be there before it starts. The
    // snapshot is left alone, since its difference from these texts decides what is written.
    EdGasShown() = EditTexts();
    RunDbJob(DbJobPath(), DbJobKind::SaveGas);
    accept();
}

void TfEd_Gas::BitBtn_DelGasClick()
{
    const QString name = Db().EdGasName;
    if (MsgBox(QStringLiteral("Газ - ") + name + QStringLiteral("  удалить? "), QString(), MsgIcon::Question,
               MsgButtons::YesNo)
        == MsgResult::Yes)
        DeleteGasRecord(name);
    // The window closes after either answer, not only after a deletion.
    accept();
}

void TfEd_Gas::done(int r)
{
    // Accepting and rejecting both end here; the flag keeps a second call from reopening the query
    // again. The timer is stopped so that no late load runs on a closed window.
    if (!m_closed) {
        m_closed = true;
        Timer_Init->stop();
        OpenGasQuery();
    }
    QDialog::done(r);
}

void ShowEdGasWindow()
{
    // Field 1 is the record key, so an empty one means the table has no current gas and the editor
    // can only add.
    const int mode = ReadTableField(Kind::Gas, 1).isEmpty() ? 0 : 1;
    auto window = std::make_unique<TfEd_Gas>(mode, DbWindowOwner());
    RunDbModal(*window);
}
