/*
 * Writes coloured debug lines and frame dumps into a text edit supplied from outside through
 * SetDebugLogEdit. The writers check the same conditions first, so callers may log at any time and
 * nothing appears while the log is off. Frames are turned into text by DebugDumpLines, which
 * touches no window.
 */
#include "newcorr/DebugLog.h"

#include "common/Clock.h"
#include "common/NumConv.h"
#include "common/Win1251.h"
#include "link/ColoredLine.h"
#include "newcorr/NcState.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QPointer>
#include <QTextEdit>

namespace {
// The guarded pointer becomes null when the edit is destroyed, which switches the log off without
// a call from its owner.
QPointer<QTextEdit>& edit()
{
    static QPointer<QTextEdit> e;
    return e;
}

bool lineAllowed() { return Nc().NewCIdentified && Nc().chDebug && edit(); }

void write(const QString& text, const QColor& colour) { AppendColoredLine(edit(), text, colour); }

QString counted(int n) { return QString::number(n).rightJustified(3, u'0'); }

// Leaves out bytes 0 to 31 and decodes the rest as Windows-1251: 41 0D 42 gives AB.
QString printable(const QByteArray& frame)
{
    QByteArray shown;
    for (char c : frame)
        if (std::uint8_t(c) > 31)
            shown += c;
    return FromCp1251(shown);
}

constexpr int kPageHead = 12;
constexpr int kDumpRow = 16;
} // namespace

void SetDebugLogEdit(QTextEdit* e) { edit() = e; }

bool DebugLogOn() { return lineAllowed(); }
QTextEdit* DebugLogEdit() { return edit(); }

void AddDebugLine(int kind, const QString& text)
{
    if (!lineAllowed())
        return;
    QColor colour;
    switch (kind) {
    case 0: colour = QColor(0x80, 0, 0); break;
    case 1: colour = QColor(0, 0x80, 0); break;
    case 2: colour = Qt::red; break;
    case 4: colour = QColor(0xFF, 0, 0xFF); break;
    case 5: colour = QColor(0xC0, 0xDC, 0xC0); break;
    case 7: colour = QColor(0x80, 0, 0x80); break;
    case 8: colour = Qt::blue; break;
    // Kinds without a colour, such as 3 and 6, write nothing.
    default: return;
    }
    write(text, colour);
}

QStringList DebugDumpLines(int kind, const QByteArray& frame)
{
    if (kind >= 0 && kind <= 2)
        return {counted(int(frame.size())) + QStringLiteral(":: ") + BytesToHexDump(frame) + QStringLiteral(" $$$ ") +
                printable(frame)};
    if (kind != 3)
        return {};
    QStringList lines{QStringLiteral("000 : ") + BytesToHexDump(frame.left(kPageHead))};
    // Offsets count from the end of the 12-byte head. A frame of 40 bytes gives the head line,
    // then 000 with 16 bytes and 016 with the last 12.
    for (qsizetype at = kPageHead; at < frame.size(); at += kDumpRow)
        lines << counted(int(at - kPageHead)) + QStringLiteral(" : ") + BytesToHexDump(frame.mid(at, kDumpRow));
    return lines;
}

void AddDebugDump(int kind, const QByteArray& frame)
{
    if (!St().NewCWinOpen || !lineAllowed())
        return;
    // The time is written before the check below, so a kind 3 frame leaves just its time stamp
    // when NewCDebugLog is off.
    write(NowDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz")), Qt::red);
    if (kind == 3 && !St().NewCDebugLog)
        return;
    const QColor colour = kind == 1 ? QColor(0, 0x80, 0) : kind == 2 ? QColor(Qt::red) : QColor(Qt::black);
    for (const QString& line : DebugDumpLines(kind, frame))
        write(line, colour);
}

void AddDebugTxLine(const QString& text)
{
    if (lineAllowed())
        write(text, QColor(0x80, 0, 0x80));
}

void AddDebugRxLine(const QString& text)
{
    if (lineAllowed())
        write(text, Qt::black);
}
