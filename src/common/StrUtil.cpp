/*
 * Returns each changed text as a new string and leaves the argument alone. The filters that test
 * single characters pass a predicate to keepIf; padding, dashes and table cells come down to
 * RepeatChar, so its handling of small counts decides theirs. The one piece of shared state is the
 * report line writer, which SetReportLineWriter stores and WriteCharLine calls.
 */
#include "common/StrUtil.h"

#include "shell/Messages.h"

namespace {

constexpr QChar kBlank = u' ';
constexpr QChar kNumero = QChar(0x2116);   // 185 in Windows-1251

ReportLineWriter g_reportLineWriter;

template <typename Pred>
QString keepIf(const QString& text, Pred keep)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (keep(c))
            out += c;
    return out;
}

} // namespace

QString StripChar(const QString& text, QChar c)
{
    return keepIf(text, [c](QChar x) { return x != c; });
}

QString StripSpaces(const QString& text) { return StripChar(text, kBlank); }

QString TrimLeadingSpaces(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == kBlank)
        ++i;
    return text.mid(i);
}

QString TrimTrailingSpaces(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == kBlank)
        --n;
    return text.left(n);
}

QString TrimSpaces(const QString& text) { return TrimLeadingSpaces(TrimTrailingSpaces(text)); }

QString CollapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A blank is dropped only when the last kept character is a blank, so the first of each run
    // stays, at the ends of the text too.
    for (QChar c : text)
        if (!(c == kBlank && !out.isEmpty() && out.back() == kBlank))
            out += c;
    return out;
}

// PadLeft and PadRight pass a negative count for a text wider than the field; the fill is then
// empty and the text comes back uncut.
QString RepeatChar(QChar c, int count) { return count < 1 ? QString() : QString(count, c); }

QString PadLeft(QChar fill, const QString& text, int width)
{
    return RepeatChar(fill, width - int(text.size())) + text;
}

QString PadRight(QChar fill, const QString& text, int width)
{
    return text + RepeatChar(fill, width - int(text.size()));
}

QString KeepCharsAbove20(const QString& text)
{
    return keepIf(text, [](QChar c) { return c.unicode() > 20; });
}

QString KeepPrintableChars(const QString& text)
{
    return keepIf(text, [](QChar c) { return c.unicode() > 31; });
}

QString KeepPrintableChars255(const QString& text) { return KeepPrintableChars(text); }

QString KeepDigitsAndMinus(const QString& text)
{
    return keepIf(text, [](QChar c) { return c == u'-' || (c >= u'0' && c <= u'9'); });
}

QString BlankCtrlChars(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 16)
            c = kBlank;
    return out;
}

namespace {
constexpr bool isLineCtrl(unsigned code)
{
    return code == 0 || code == 1 || code == 2 || code == 10 || code == 13;
}
} // namespace

QByteArray StripLineCtrlBytes(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (char b : bytes)
        if (!isLineCtrl(static_cast<unsigned char>(b)))
            out += b;
    return out;
}

QString StripLineCtrlBytes(const QString& text)
{
    return keepIf(text, [](QChar c) { return !isLineCtrl(c.unicode()); });
}

QString ReplaceNumeroSign(const QString& text)
{
    QString out = text;
    return out.replace(kNumero, u'N');
}

QString ValueOrDitto(bool flag, const QString& text) { return flag ? text : DittoMark; }

QString DittoIfSame(const QString& text, const QString& previous)
{
    // Equality is what the locale's collation calls equal, not a code-by-code match.
    return QString::localeAwareCompare(text, previous) == 0 ? DittoMark : text;
}

// Pads a text that already holds one dash, so 5 gives five dashes and 0 still gives one.
QString Dashes(int n) { return PadLeft(u'-', QStringLiteral("-"), n); }

QString DashLine(int n) { return PadRight(u'-', QString(), n); }

// The width includes both bars: 10 gives eight dashes between them.
QString TableRuleLine(int width) { return u'|' + DashLine(width - 2) + u'|'; }

// The bar comes on top of the width: a width of 8 gives 9 characters here and 10 when closed,
// which lines up with TableRuleLine(10).
QString TableCell(const QString& text, int width) { return u'|' + PadRight(kBlank, text, width); }

QString TableCellClosed(const QString& text, int width) { return TableCell(text, width) + u'|'; }

void SetReportLineWriter(ReportLineWriter writer) { g_reportLineWriter = std::move(writer); }

void WriteCharLine(QChar c, int n)
{
    // Calling an empty std::function throws, so the line is dropped while no writer is registered.
    if (g_reportLineWriter)
        g_reportLineWriter(PadRight(c, QString(), n));
}

bool IsCharOne(QChar c) { return c == u'1'; }

QChar BoolToFlagChar(bool flag) { return flag ? u'1' : u'0'; }

bool IsEven(qint64 value) { return value % 2 == 0; }

bool CheckMax32Chars(const QString& text)
{
    // The size counts UTF-16 units; exactly 32 passes without a box.
    if (text.size() <= 32)
        return true;
    ErrorBox(QString::fromUtf8("Ошибка!!! В строке больше 32 символов"));
    return false;
}
