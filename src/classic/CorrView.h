#pragma once
// What the corrector window shows, kept apart from the widgets (the archive
// grids have their own model, classic/ArchiveGrid.h).  The parameter, unit and
// layout logic writes texts, captions, hints, visibility, lock colours and item
// lists here, by the component names of the window form ("LabeledEdit1",
// "ComboBox9", "N5" ...).  The window applies what is set (it subscribes through setListener) and writes the user's typing back
// with setText, so the logic always reads what the window shows.  Anything
// never set keeps the form's design state.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The window colours the logic hands out (the form maps them to its palette).
enum class TColor { clWindowText, clRed, clBlue, clLime, clBtnFace, clWindow };

// Style of a combo box: simple (typing only, used for a locked field) or drop-down.
enum class TComboStyle { csSimple, csDropDown };

struct FieldState {
    std::optional<QString> text;       // edit text, combo text, label text
    std::optional<QString> caption;    // the label of a labelled edit
    std::optional<QString> hint;
    std::optional<bool> visible;
    std::optional<bool> readOnly;
    std::optional<TColor> color;       // background
    std::optional<TColor> fontColor;
    std::optional<TComboStyle> comboStyle;
    std::optional<QStringList> items;  // item list of a combo box
    std::optional<int> itemIndex;      // radio group selection
    std::optional<bool> checked;       // radio button, check box
    std::optional<int> width;
};

class CorrView {
public:
    using Listener = std::function<void(const QString& name)>;

    void setText(const QString& name, const QString& text);
    void setCaption(const QString& name, const QString& caption);
    void setHint(const QString& name, const QString& hint);
    void setVisible(const QString& name, bool visible);
    void setReadOnly(const QString& name, bool readOnly);
    void setColor(const QString& name, TColor c);
    void setFontColor(const QString& name, TColor c);
    void setComboStyle(const QString& name, TComboStyle s);
    void setItems(const QString& name, const QStringList& items);
    void setItemIndex(const QString& name, int index);
    void setChecked(const QString& name, bool checked);
    void setWidth(const QString& name, int width);

    // Reads: an unset text reads empty; visibility answers `design` when unset.
    QString text(const QString& name) const;
    QString caption(const QString& name) const;
    bool isVisible(const QString& name, bool design = true) const;
    bool isChecked(const QString& name, bool design = false) const;
    const FieldState& field(const QString& name) const;

    // Forgets every setting (a fresh form).
    void clear();

    Listener setListener(Listener l);   // returns the previous one

private:
    template <typename T, typename V>
    void assign(const QString& name, std::optional<T> FieldState::*member, const V& value)
    {
        m_fields[name].*member = value;
        changed(name);
    }
    void changed(const QString& name);

    QHash<QString, FieldState> m_fields;
    Listener m_listener;
};

// The one view of the corrector window.
CorrView& CorrWin();
