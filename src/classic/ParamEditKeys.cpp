/*
 * Connects the corrector window's widgets to the parameter routines. One event filter, owned by
 * the window, maps each watched widget to its field name and passes key presses, key releases and
 * unit button releases on under that name. The thermo-converter group and the notebook are joined
 * by signals instead, the latter so that the view knows the page F5 starts from.
 */
#include "classic/ParamEditKeys.h"

#include "classic/CorrView.h"
#include "classic/CorrectFields.h"
#include "classic/CorrectForm.h"
#include "classic/ParamEdit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTabWidget>

namespace {

// Eleven letters and one digit make 12, so RadioButton7 and RadioButton10 both fall outside.
bool isUnitButton(const QString& name)
{
    return name.startsWith(QLatin1String("RadioButton")) && name.size() == 12 && name.back() >= u'1' &&
           name.back() <= u'6';
}

class ParamKeyFilter : public QObject {
public:
    ParamKeyFilter(QObject* parent) : QObject(parent) {}

    void watch(QObject* o, const QString& name)
    {
        // The name must be stored with the filter, since eventFilter lets events of an object
        // without a name pass untouched.
        m_names.insert(o, name);
        o->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const auto it = m_names.constFind(watched);
        if (it == m_names.constEnd())
            return false;
        const QString& name = *it;
        if (isUnitButton(name)) {
            // Release events cover mouse and keyboard choice alike. The false below lets the
            // button handle the event itself too.
            if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::KeyRelease)
                PressureUnitChosen(name);
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            const int qtKey = static_cast<QKeyEvent*>(e)->key();
            int key = ParamKeyCode(qtKey);
            ParamFieldKeyDown(name, key);
            // Enter and F5 belong to the field; the window sees neither.
            return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_F5;
        }
        if (e->type() == QEvent::KeyRelease)
            ParamFieldKeyUp(name);
        return false;
    }

private:
    QHash<QObject*, QString> m_names;
};

} // namespace

int ParamKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkEnter;
    case Qt::Key_F5: return VkF5;
    default: return VkOther;
    }
}

void InstallParamEditKeys(TCorrect& window)
{
    auto* filter = new ParamKeyFilter(&window);
    for (const CorrField& f : CorrectFields()) {
        const QString name = QString::fromLatin1(f.name);
        QObject* part = window.part(name);
        // A field of the table may have no widget in this window; it is passed over.
        if (!part)
            continue;
        if (FieldParam(name) != 0 || isUnitButton(name))
            filter->watch(part, name);
    }
    // The thermo-converter type is shown, never chosen.
    if (auto* box = qobject_cast<QGroupBox*>(window.part(QStringLiteral("RadioGroup1"))))
        if (auto* group = box->findChild<QButtonGroup*>())
            QObject::connect(group, &QButtonGroup::buttonClicked, &window, [] { ThermoTypeClicked(); });
    // F5 turns the notebook from the page the user is on.
    if (auto* notebook = qobject_cast<QTabWidget*>(window.part(ParamNotebook)))
        QObject::connect(notebook, &QTabWidget::currentChanged, &window, [](int page) {
            // The comparison stops a page change that came from the view from being written back
            // to it.
            if (CorrWin().field(ParamNotebook).itemIndex != page)
                CorrWin().setItemIndex(ParamNotebook, page);
        });
}
