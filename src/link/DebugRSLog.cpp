/*
 * Turns frames, exchange errors and memory blocks into text lines for the monitor pages, and runs
 * the block-by-block memory dump. The line builders keep no state; the boxes and the format come
 * in as arguments. The dump reaches the unit through the hooks in LptDumpHook(), so ReadBlock has
 * to be registered before a dump can show anything.
 */
#include "link/DebugRSLog.h"

#include "common/Wait.h"
#include "link/ClassicFrames.h"
#include "link/DebugRSTexts.h"
#include "shell/Language.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"

#include <algorithm>

namespace {
constexpr qsizetype kCharLineBytes = 150;
constexpr int kLptBlockBytes = 256;
constexpr int kLptChipBytes = 0x8000;
constexpr int kLptLastChip = 3;
} // namespace

// An empty page is not cleared, however long the entry. 498 held plus 2 makes 500 and fits; 499
// plus 2 makes 501 and clears.
bool MonitorPageMustClear(int held, int adding) { return held > 0 && held + adding > kMonitorPageLines; }

int MonitorLineWidth(const QString& text)
{
    bool ok = false;
    const int w = text.trimmed().toInt(&ok);
    // "16" gives 16, "0" and "-5" give 1, and "abc" or a number too big for int gives 32.
    return ok ? std::max(w, 1) : 32;
}

QStringList CharFormLines(const DumpBytes& frame)
{
    if (frame.size() <= kCharLineBytes)
        return {CharLineText(frame)};
    // A 200-byte frame gives lines of 150 and 51 bytes.
    return {CharLineText(frame.mid(0, kCharLineBytes)), CharLineText(frame.mid(kCharLineBytes - 1))};
}

QStringList FrameEntryLines(const DumpBytes& frame, const MonitorPageBoxes& boxes, const MonitorFormat& fmt)
{
    QStringList out;
    if (boxes.time)
        out << TimeStampText();
    if (boxes.hex) {
        // The formatted form returns early because FormattedHexLines is already told about the
        // character box; falling through would add the characters again.
        if (fmt.formatted)
            return out << ByteCountHead(frame.size()) << FormattedHexLines(frame, fmt.width, boxes.chars);
        out << CountHexLine(frame);
    }
    if (boxes.chars)
        out << CharFormLines(frame);
    return out;
}

QStringList ExchangeErrorLines(int code, const DumpBytes& request, const DumpBytes& reply)
{
    return {
        QStringLiteral("*НАЧАЛО* ") + TimeStampText() + u' ' + ExchangeErrorText(code),
        Tx(MonitorTexts, MonitorRow::ErrRequest) + QString::number(request.size()) + QStringLiteral(" :: ") +
            HexBytesText(request),
        QStringLiteral("\"ЧТ\" кол.б-т = ") + QString::number(reply.size()) + QStringLiteral(" :: ") +
            HexBytesText(reply),
        QStringLiteral("*КОНЕЦ*"),
    };
}

QStringList LptBlockLines(int block, const QByteArray& bytes, const MonitorPageBoxes& boxes,
                          const MonitorFormat& fmt)
{
    const QString size = QString::number(block) + u'/' + QString::number(bytes.size());
    if (fmt.formatted)   // header with a Cyrillic "с"
        return QStringList{QStringLiteral("с/б-") + size + QStringLiteral(" :: ")}
               << FormattedHexLines(bytes, fmt.width, boxes.chars);
    // this header begins with a Latin "c"
    QStringList out{QStringLiteral("c/б-") + size + QStringLiteral("::") + HexBytesText(bytes)};
    if (boxes.chars)
        out << CharFormLines(bytes);
    return out;
}

LptDumpHooks& LptDumpHook()
{
    static LptDumpHooks h;
    return h;
}

// `stop` is a reference because it changes while DelayMs runs. Block 300 starts at chip 2, address
// 44 * 256 = 11264.
void DumpLptMemory(int first, int last, bool invert, const bool& stop,
                   const std::function<void(int block, const QByteArray& bytes)>& show)
{
    St().TransferUnitRead = true;
    // Declared before the reset so that the port is released on each way out, a failed read
    // included.
    struct Release {
        ~Release() { CallHook(LptDumpHook().ReleaseUnit); }
    } release;
    CallHook(LptDumpHook().ResetUnit);
    int block = first;
    int chip = block / 128;
    int address = (block % 128) * kLptBlockBytes;
    bool done = false;
    while (!done && !stop) {
        DelayMs(1);
        if (stop)
            break;
        const std::optional<QByteArray> bytes =
            LptDumpHook().ReadBlock ? LptDumpHook().ReadBlock(chip, address, invert) : std::nullopt;
        if (!bytes) {
            ErrorBox(Tx(MonitorTexts, MonitorRow::LptError));
            return;
        }
        address += kLptBlockBytes;
        show(block, *bytes);
        // Tested after the read, so at least one block is read even when `last` is below `first`.
        done = block >= last;
        ++block;
        if (address >= kLptChipBytes) {
            address = 0;
            if (++chip > kLptLastChip)
                done = true;
        }
    }
}
