/*
 * Decodes the reply to a current-data read and writes it into the window's fields through
 * CorrWin(). DecodeCurrentReply takes the bytes from RxData and picks the layout by ReadItem, so
 * both must belong to the same request; other items are ignored.
 */
#include "classic/CorrectCurrent.h"

#include "classic/CorrView.h"
#include "classic/ParamTable.h"
#include "common/NumConv.h"
#include "common/Win1251.h"
#include "shell/ProgramState.h"

namespace {
enum Task { Ident = 12, Clock = 14, Values = 15, Supply = 16 };

constexpr int ValueWidth = 7;
constexpr int FlowWidth = 9;

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString real(const QByteArray& p, int at, int decimals, int width = ValueWidth)
{
    return FormatReal(BytesToSingle(p, at), width, decimals);
}

void showClock(const QByteArray& p)
{
    const ProgramState& st = St();
    // Bytes beyond a short reply read as 0 instead of running past its end.
    auto b = [&](int i) { return i < p.size() ? int(std::uint8_t(p.at(i))) : 0; };
    CorrView& v = CorrWin();
    // With ":" and "." as separators, bytes 1 to 5 holding 5, 14, 3, 7 and 24 show as 14:05 and
    // 03.07.2024.
    v.setText(QStringLiteral("MaskEdit2"), twoDigits(b(2)) + st.TimeSep + twoDigits(b(1)));
    v.setText(QStringLiteral("MaskEdit1"),
              twoDigits(b(3)) + st.DateSep + twoDigits(b(4)) + st.DateSep + QStringLiteral("20") + twoDigits(b(5)));
}

void showValues(const QByteArray& p)
{
    const ProgramState& st = St();
    CorrView& v = CorrWin();
    const double pressure = BytesToSingle(p, 0);
    // The division turns the received pressure into MPa, shown with one decimal more.
    v.setText(QStringLiteral("StaticText12"), PressureInMPa() ? FormatReal(pressure / KgfPerMPa, ValueWidth, 4)
                                                              : FormatReal(pressure, ValueWidth, 3));
    v.setText(QStringLiteral("StaticText15"), real(p, 4, 2));
    v.setText(QStringLiteral("StaticText17"), real(p, 8, 4));
    v.setText(QStringLiteral("StaticText16"), real(p, 12, 4));
    const bool line101 = st.Model101 || st.Model201;
    v.setText(QStringLiteral("StaticText11"), real(p, 16, line101 ? 3 : st.QDel, FlowWidth));
    // Offset 20 is shown just for these models; for the others the field keeps its earlier text.
    if (st.Model102 || line101)
        v.setText(QStringLiteral("StaticText23"), real(p, 20, st.QDel, FlowWidth));
    v.setText(QStringLiteral("StaticText13"), real(p, 24, 3));
    v.setText(QStringLiteral("StaticText10"), real(p, 40, 1));
    v.setText(QStringLiteral("StaticText14"), IntToHexDigits(BytesToWord(p, 44), 4));
}
} // namespace

void DecodeCurrentReply()
{
    ProgramState& st = St();
    const QByteArray& p = st.RxData;
    switch (st.ReadItem) {
    case Ident:
        st.ParViewFromRead = true;
        // The last three bytes are left out of the text; a shorter reply gives an empty one.
        CorrWin().setText(QStringLiteral("StaticText2"), FromCp1251(p.left(std::max<qsizetype>(0, p.size() - 3))));
        break;
    case Clock:
        showClock(p);
        break;
    case Values:
        st.ReadDone = true;
        showValues(p);
        break;
    case Supply:
        // The same field is also filled from offset 24 of a Values reply, so the later reply wins.
        CorrWin().setText(QStringLiteral("StaticText13"), real(p, 0, 3));
        break;
    default:
        break;
    }
}

// Takes characters 11 to 14, counted from 0; a shorter text gives fewer characters or none.
QString IdentVersion(const QString& identText) { return identText.mid(11, 4); }
