#pragma once
// Small pieces the database job windows share: named controls (tests and the
// program find them by the names the program uses) and their timers.

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <initializer_list>
#include <utility>
#include <vector>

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
