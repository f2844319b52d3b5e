#include "shell/LegendMemo.h"

#include <QPlainTextEdit>

QPlainTextEdit* LegendMemo(QWidget* parent, const char* name, const QFont& font)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setFrameShape(QFrame::NoFrame);
    m->setFont(font);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setBackgroundRole(QPalette::Window);
    m->viewport()->setBackgroundRole(QPalette::Window);
    return m;
}
