#pragma once
// The poll journal viewer as a user reads it: opened by a command, its start
// timer fired, its report taken line by line with the initial of each line's
// colour ("K " black, "B " blue, "R " red).

#include "database/Join.h"
#include "platform/ModalRunner.h"

#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline QStringList JoinReportLines(QTextEdit* edit)
{
    QStringList out;
    if (edit->document()->isEmpty())
        return out;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        const QColor c = b.textFormats().isEmpty() ? QColor(Qt::black) : b.textFormats().front().format.foreground().color();
        const char* ink = c == QColor(Qt::red) ? "R " : c == QColor(Qt::blue) ? "B " : "K ";
        out << QString::fromLatin1(ink) + b.text();
    }
    return out;
}

// Runs `open` (a tool button, ShowJoin) with the viewer's modal run caught and
// answers its report; `closed` tells whether the window closed by itself.
inline QStringList ReadJoinViewer(const std::function<void()>& open, bool* closed = nullptr)
{
    QStringList lines;
    bool rejected = false;
    const ModalRunner previous = SetModalRunner([&](QDialog& d) {
        auto& w = static_cast<TfJoin&>(d);
        EXPECT_TRUE(w.Timer_Init->isActive());
        const auto c = QObject::connect(&w, &QDialog::rejected, [&] { rejected = true; });
        w.Timer_InitTimer();
        QObject::disconnect(c);
        lines = JoinReportLines(w.RichEdit_Join);
        return 0;
    });
    open();
    SetModalRunner(previous);
    if (closed)
        *closed = rejected;
    return lines;
}
