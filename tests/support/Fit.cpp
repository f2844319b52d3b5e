/*
 * Looks over the visible widgets of a window and lists whatever is cut off, lies outside its
 * parent or overlaps a neighbour. FitProblems() lets pending layouts finish, compares the window
 * with the screen and hands it to a Checker, which checks the children of a widget, alone and in
 * pairs, and then goes down into them. Tab and stack pages are brought to the front in turn,
 * because hidden widgets are passed over. Text is measured in the widget's font against the room
 * left for it.
 */
#include "Fit.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace {

// Room a text takes inside an edit field besides its glyphs (the field's own margins).
constexpr int kFieldMargins = 4;
// Cells looked at in each table: enough for every kind of value a column holds.
constexpr int kRowsChecked = 300;

// Class, object name and text in one line, with line breaks in the text shown as |, so each
// finding stays one entry of the list.
QString describe(const QWidget* w, const QString& text = QString())
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += u' ' + w->objectName();
    if (!text.isEmpty())
        d += QStringLiteral(" \"") + QString(text).replace(u'\n', u'|') + u'"';
    return d;
}

void settle()
{
    // Layout requests go first, so that the geometry is final before it is measured; the other
    // pending events follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
}

QString plain(const QLabel* l)
{
    // Tags would be measured as if they were shown. Text left at AutoText counts as rich by the
    // same guess that Qt makes for display.
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (!rich)
        return l->text();
    QTextDocument doc;
    doc.setHtml(l->text());
    return doc.toPlainText();
}

// Holds only a reference to the caller's list, so it must not outlive it.
class Checker {
public:
    Checker(QWidget* top, QStringList& out) : m_top(top), m_out(out) {}

    void walk(QWidget* w)
    {
        const QList<QWidget*> kids = visibleChildren(w);
        // The children are checked, each alone and then in pairs, before any page further down is
        // switched and laid out anew.
        for (QWidget* k : kids) {
            inside(k, w);
            text(k);
        }
        overlaps(w, kids);
        for (QWidget* k : kids) {
            if (opaque(k))
                continue;
            if (auto* tabs = qobject_cast<QTabWidget*>(k))
                eachPage(tabs);
            else if (auto* stack = qobject_cast<QStackedWidget*>(k))
                eachPage(stack);
            else
                walk(k);
        }
    }

private:
    // Visibility is judged only as far up as m_top, so the window itself need not be shown. Pages
    // behind the front one are left out until eachPage() raises them, and child windows such as
    // dialogs are no part of the layout.
    QList<QWidget*> visibleChildren(QWidget* w) const
    {
        QList<QWidget*> out;
        for (QObject* o : w->children()) {
            auto* k = qobject_cast<QWidget*>(o);
            // A part folded to no size at all is out of sight on purpose.
            if (k && !k->isWindow() && k->isVisibleTo(m_top) && !k->size().isEmpty())
                out << k;
        }
        return out;
    }

    // Controls whose insides are the control's own business.
    static bool opaque(const QWidget* w)
    {
        // Such a control is still checked for its own place and text, but walk() does not go
        // inside it.
        return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QMenuBar*>(w) ||
               qobject_cast<const QToolBar*>(w) || qobject_cast<const QTabBar*>(w);
    }

    template <typename Pages>
    void eachPage(Pages* pages)
    {
        // The page stack inside a tab widget is itself a QStackedWidget, so this walk goes through
        // the pages once and the loop below goes through them again. FitProblems() drops the
        // findings that come twice.
        if (qobject_cast<QTabWidget*>(pages))
            walk(pages);   // the tab bar and the page stack
        const int current = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            settle();
            QWidget* page = pages->widget(i);
            // walk() looks only at the children of a widget, so the page's own text, say of a
            // group box or a table, is checked here.
            text(page);
            walk(page);
        }
        pages->setCurrentIndex(current);
        settle();
    }

    void fault(const QWidget* w, const QString& text, const QString& what)
    {
        m_out << describe(w, text) + QStringLiteral(": ") + what;
    }

    void inside(QWidget* k, QWidget* parent)
    {
        // Scrolled contents may lie beyond the visible part; they are reached by scrolling.
        if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
            return;
        // Both are in the parent's coordinates. Touching the edge is allowed: in a parent 100
        // wide, a child at 80 with width 20 fits, while one at 90 reaches to 109 and is reported.
        if (!parent->rect().contains(k->geometry()))
            fault(k, QString(),
                  QStringLiteral("lies outside its parent %1 (%2,%3 %4x%5 in %6x%7)")
                      .arg(describe(parent))
                      .arg(k->x())
                      .arg(k->y())
                      .arg(k->width())
                      .arg(k->height())
                      .arg(parent->width())
                      .arg(parent->height()));
    }

    void overlaps(QWidget* parent, const QList<QWidget*>& kids)
    {
        // These parents place their inner parts themselves. A tab widget comes here through
        // eachPage(), the others only as a page or as the window handed in, since opaque() stops
        // the walk elsewhere.
        if (qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QTabWidget*>(parent) ||
            qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
            return;
        // Each pair once, reported for the earlier child; neighbours that only touch do not
        // intersect.
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    fault(kids[i], QString(), QStringLiteral("overlaps ") + describe(kids[j]));
    }

    void needs(const QWidget* w, const QString& t, QSize need, QSize room)
    {
        if (need.width() > room.width() || need.height() > room.height())
            fault(w, t,
                  QStringLiteral("text needs %1x%2, has %3x%4")
                      .arg(need.width())
                      .arg(need.height())
                      .arg(room.width())
                      .arg(room.height()));
    }

    void text(QWidget* w)
    {
        const QFontMetrics fm(w->font());
        QStyle* st = w->style();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = plain(l);
            if (t.isEmpty() || !l->pixmap().isNull())
                return;
            // The room as QLabel lays it out: frame and margins off, then the indent. A negative
            // indent means that Qt picks it: half the width of an x with a frame, none without.
            QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            int indent = l->indent();
            if (indent < 0)
                indent = l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
            cr.setWidth(cr.width() - indent);
            // Wrapped text gets the width there is and a height without practical limit, so both
            // too little height and a single word wider than the label show. TextShowMnemonic
            // leaves the & of a shortcut out of the width.
            const QSize need = l->wordWrap()
                                   ? fm.boundingRect(QRect(0, 0, cr.width(), 100000), Qt::TextWordWrap, t).size()
                                   : fm.size(Qt::TextShowMnemonic, t);
            needs(l, t, need, cr.size());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString t = b->text();
            if (t.isEmpty())
                return;
            QSize need = fm.size(Qt::TextShowMnemonic, t);
            // initStyleOption() of these widgets is protected, so the options are filled by hand
            // here and below. What is set in them decides the rectangle the style answers.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = t;
            QRect room;
            if (qobject_cast<QCheckBox*>(b))
                room = st->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
            else if (qobject_cast<QRadioButton*>(b))
                room = st->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
            else if (qobject_cast<QPushButton*>(b))
                room = st->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            else
                room = b->rect().adjusted(2, 1, -2, -1);
            // The icon shares the room with the text, with 4 pixels between them.
            if (!b->icon().isNull())
                need.rwidth() += b->iconSize().width() + 4;
            needs(b, t, need, room.size());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                return;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.lineWidth = 1;
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (g->isCheckable())
                opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            if (g->isFlat())
                opt.features |= QStyleOptionFrame::Flat;
            const QRect label = st->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const QSize need = fm.size(Qt::TextShowMnemonic, g->title());
            // The title is painted by the box and is no widget of its own, so overlaps() cannot
            // see it; its place and the children over it are checked here.
            if (!g->rect().contains(label) || label.width() < need.width())
                fault(g, g->title(), QStringLiteral("title cut"));
            for (QWidget* k : visibleChildren(g))
                if (k->geometry().intersects(label))
                    fault(k, QString(), QStringLiteral("covers the title of ") + describe(g, g->title()));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.frame = c->hasFrame();
            opt.subControls = QStyle::SC_All;
            const QRect field = st->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            // Each entry, not only the current one, as a later choice must not be cut either.
            for (int i = 0; i < c->count(); ++i) {
                const QString t = c->itemText(i);
                needs(c, t, {fm.horizontalAdvance(t) + kFieldMargins, fm.height()}, field.size());
            }
            if (c->count() == 0)
                needs(c, QString(), {kFieldMargins, fm.height()}, field.size());
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            QStyleOptionSpinBox opt;
            opt.initFrom(s);
            opt.frame = s->hasFrame();
            opt.buttonSymbols = s->buttonSymbols();
            opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
            if (s->buttonSymbols() != QAbstractSpinBox::NoButtons)
                opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
            const QRect field = st->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s);
            // Whole-number boxes are also tried with both ends of their range: one from 0 to 9999
            // that shows 5 must have room for 9999. Other spin boxes are judged by the text they
            // show.
            QStringList texts{s->text()};
            if (auto* i = qobject_cast<QSpinBox*>(s))
                texts << i->prefix() + QString::number(i->maximum()) + i->suffix()
                      << i->prefix() + QString::number(i->minimum()) + i->suffix();
            for (const QString& t : texts)
                needs(s, t, {fm.horizontalAdvance(t) + kFieldMargins, fm.height()}, field.size());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Only the height counts: longer text scrolls inside the field.
            needs(e, QString(), {0, fm.height()}, e->contentsRect().size());
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            table(t);
        }
    }

    void table(QTableView* t)
    {
        QAbstractItemModel* m = t->model();
        if (!m)
            return;
        QHeaderView* h = t->horizontalHeader();
        // The margin that Qt's item delegate keeps on each side, the focus frame's plus 1: a style
        // value of 2 gives 2 * (2 + 1) = 6.
        const int cellMargin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        const QFontMetrics cellFm(t->font());
        for (int c = 0; c < m->columnCount(); ++c) {
            if (t->isColumnHidden(c))
                continue;
            const int width = t->columnWidth(c);
            if (h->isVisible()) {
                const QString cap = m->headerData(c, Qt::Horizontal).toString();
                // A caption over a selected cell is drawn bold.
                QFont bold = h->font();
                bold.setBold(true);
                const QFontMetrics hfm(bold);
                const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                const QSize need = hfm.size(0, cap) + QSize(margin, 0);
                if (!cap.isEmpty() && (need.width() > width || need.height() > h->height()))
                    fault(t, cap, QStringLiteral("column caption cut (needs %1, has %2)").arg(need.width()).arg(width));
            }
            for (int r = 0; r < std::min(m->rowCount(), kRowsChecked); ++r) {
                if (t->isRowHidden(r))
                    continue;
                const QString v = m->data(m->index(r, c)).toString();
                if (v.isEmpty())
                    continue;
                const QSize need = cellFm.size(0, v) + QSize(cellMargin, 0);
                if (need.width() > width || need.height() > t->rowHeight(r))
                    fault(t, v,
                          QStringLiteral("cell %1,%2 cut (needs %3x%4, has %5x%6)")
                              .arg(r)
                              .arg(c)
                              .arg(need.width())
                              .arg(need.height())
                              .arg(width)
                              .arg(t->rowHeight(r)));
            }
        }
    }

    QWidget* m_top;
    QStringList& m_out;
};
} // namespace

QStringList FitProblems(QWidget* window, QSize screen)
{
    // Without this, sizes from before the last layout would be measured.
    settle();
    QStringList out;
    if (window->width() > screen.width() || window->height() > screen.height())
        out << describe(window) +
                   QStringLiteral(": %1x%2 does not fit a %3x%4 screen")
                       .arg(window->width())
                       .arg(window->height())
                       .arg(screen.width())
                       .arg(screen.height());
    Checker(window, out).walk(window);
    out.removeDuplicates();
    return out;
}

void SaveShot(QWidget* window, const QString& name)
{
    // Without this variable no picture is made, so a test can call this unconditionally; with it,
    // the folder is created if needed and a picture of the same name is overwritten.
    const QString folder = qEnvironmentVariable("SORN_SHOTS");
    if (folder.isEmpty())
        return;
    settle();
    QDir().mkpath(folder);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}
