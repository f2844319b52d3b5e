#pragma once
// Small pieces the database job windows share: named controls (tests and the
// program find them by the names the program uses) and their timers.

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "shell/Language.h"

template <typename T>
T* Named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

inline QTimer* NamedTimer(QObject* owner, const char* name, int ms, bool singleShot = false)
{
    auto* t = Named(new QTimer(owner), name);
    t->setInterval(ms);
    t->setSingleShot(singleShot);
    return t;
}

// A row of push buttons, by name and caption, added to `row`.  None of them
// is a default button: Enter in an edit presses nothing.
inline std::vector<QPushButton*> ButtonRow(QWidget* parent, QHBoxLayout* row,
                                           std::initializer_list<std::pair<const char*, QString>> buttons)
{
    std::vector<QPushButton*> made;
    for (const auto& [name, caption] : buttons) {
        auto* b = Named(new QPushButton(caption, parent), name);
        b->setAutoDefault(false);
        row->addWidget(b);
        made.push_back(b);
    }
    return made;
}

// The action choosers' column of buttons, each on a panel of its own:
// button i has caption i of the caption triples and name i; the made
// buttons go to `places` in order.
inline void ChooserButtonColumn(QDialog* owner, const char* const* captions, const char* const* names,
                                std::initializer_list<QPushButton**> places)
{
    auto* root = new QVBoxLayout(owner);
    root->setSpacing(2);
    int i = 0;
    for (QPushButton** place : places) {
        auto* band = new QFrame(owner);
        band->setFrameShape(QFrame::StyledPanel);
        auto* lay = new QVBoxLayout(band);
        lay->setContentsMargins(3, 3, 3, 3);
        auto* b = Named(new QPushButton(Tx(std::span<const char* const>(captions, places.size() * 3), i * 3), band),
                        names[i]);
        b->setAutoDefault(false);
        lay->addWidget(b);
        root->addWidget(band);
        *place = b;
        ++i;
    }
    owner->setMinimumWidth(240);
}
