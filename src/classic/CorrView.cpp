/*
 * Keeps the state of the window's fields in a hash by component name and reports changes to one
 * listener. The setters go through assign, which stores the value and then calls changed, so a
 * listener that reads the field back sees the new value. The getters never create an entry.
 */
#include "classic/CorrView.h"

void CorrView::changed(const QString& name)
{
    if (m_listener)
        m_listener(name);
}

// The listener is called even when the value equals the old one, so a listener that writes back
// has to guard against endless recursion.
void CorrView::setText(const QString& name, const QString& v) { assign(name, &FieldState::text, v); }
void CorrView::setCaption(const QString& name, const QString& v) { assign(name, &FieldState::caption, v); }
void CorrView::setHint(const QString& name, const QString& v) { assign(name, &FieldState::hint, v); }
void CorrView::setVisible(const QString& name, bool v) { assign(name, &FieldState::visible, v); }
void CorrView::setReadOnly(const QString& name, bool v) { assign(name, &FieldState::readOnly, v); }
void CorrView::setColor(const QString& name, TColor v) { assign(name, &FieldState::color, v); }
void CorrView::setFontColor(const QString& name, TColor v) { assign(name, &FieldState::fontColor, v); }
void CorrView::setComboStyle(const QString& name, TComboStyle v) { assign(name, &FieldState::comboStyle, v); }
void CorrView::setItems(const QString& name, const QStringList& v) { assign(name, &FieldState::items, v); }
void CorrView::setItemIndex(const QString& name, int v) { assign(name, &FieldState::itemIndex, v); }
void CorrView::setChecked(const QString& name, bool v) { assign(name, &FieldState::checked, v); }
void CorrView::setWidth(const QString& name, int v) { assign(name, &FieldState::width, v); }

QString CorrView::text(const QString& name) const { return field(name).text.value_or(QString()); }
QString CorrView::caption(const QString& name) const { return field(name).caption.value_or(QString()); }
bool CorrView::isVisible(const QString& name, bool design) const { return field(name).visible.value_or(design); }
bool CorrView::isChecked(const QString& name, bool design) const { return field(name).checked.value_or(design); }

const FieldState& CorrView::field(const QString& name) const
{
    // One shared empty state serves unknown names. A reference to a stored field, however, can
    // become invalid at the next set or clear, so it should not be kept.
    static const FieldState none;
    const auto it = m_fields.constFind(name);
    return it != m_fields.constEnd() ? *it : none;
}

void CorrView::clear()
{
    // The listener stays attached and is not told.
    m_fields.clear();
}

CorrView::Listener CorrView::setListener(Listener l)
{
    // After the swap, l holds the previous listener.
    std::swap(m_listener, l);
    return l;
}

CorrView& CorrWin()
{
    static CorrView view;
    return view;
}
