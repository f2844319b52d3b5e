/*
 * Lays out the archive grids before records are shown in them. SetGridLayoutNc is the entry point:
 * it clears the grids, writes a general layout and then lets the branch for St().Edition overwrite
 * it, so later writes win. Captions come either as language tables, three texts per column read
 * through Tx at 3 * index, or as single texts for editions 4, 5 and 6. A width of -1 hides a
 * column. Row counts have to be set before the record numbers are filled in.
 */
#include "newcorr/GridLayouts.h"

#include "classic/ArchiveGrid.h"
#include "classic/CorrectEdition.h"
#include "newcorr/RecordDecode.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

#include <array>
#include <initializer_list>

namespace {

// Hourly columns 12..24 of the editions without a layout of their own.
const std::array<const char*, 39> kValueCaptions = {
    "V лічил.", "V счётч.", "V meter",
    "Vстд.загальний", "Vстд.общий", "Vstd.general",
    "E(ГДж)", "E(ГДж)", "E(GJ)",
    "Eзаг.(ГДж)", "Eсум.(ГДж)", "Esum.(GJ)",
    "dP", "dP", "dP",
    "Ктc", "Ктc", "Kts",
    "Густина", "Плотность", "Density",
    "CO2", "CO2", "CO2",
    "N2", "N2", "N2",
    "Вища теп.згор", "Высшая тепл.сгор", "Heat of combustion",
    "d4V2", "d4V2", "d4V2",
    "d4V3", "d4V3", "d4V3",
    "StrD", "StrD", "StrD",
};
// Entry i serves column 12 + i, in step with the caption triple at 3 * i. The last three entries
// hide columns 22 to 24, although their captions are written.
constexpr std::array<int, 13> kValueWidths = {100, 100, 70, 100, 70, 70, 80, 70, 70, 90, -1, -1, -1};

// Operative columns 8..13.
const std::array<const char*, 18> kOperCaptions = {
    "Vстд.загальний", "Vстд.общий", "Vstd.general",
    "dP", "dP", "dP",
    "Kt", "Kt", "Kt",
    "Eзаг.", "Eсум.", "Esum.",
    "Vроб.авр.доб.", "Vраб.авр.сут.", "Vwrk.alr.day",
    "Vстд.авр.доб.", "Vстд.авр.сут.", "Vstd.alr.day",
};
constexpr std::array<int, 6> kOperWidths = {100, 70, 70, 100, 100, 100};

const std::array<const char*, 51> kAlarmCaptions = {
    "N зап.", "N зап.", "N wri.",
    "дата", "дата", "date",
    "час", "время", "time",
    "аварія", "авария", "alarm",
    "початок сек", "начало сек", "start sec",
    "початок", "начало", "start",
    "завершення сек", "окончание сек", "end of sec",
    "завершення", "окончание", "end",
    "сум.час сек", "сум.время сек", "sum. time sec",
    "сум.час", "сум.время", "sum. time",
    "повторів", "повторов", "repetitions",
    "Vроб", "Vраб", "Vwork",
    "Vстд", "Vстд", "Vстд",
    "піков.знач.", "пиков.знач.", "peak value",
    "wSeS", "wSeS", "wSeS",
    "wSeC", "wSeC", "wSeC",
    "Код аварії", "Код аварии", "Alarm code",
};
// The seconds columns 4, 6 and 8 are hidden; the columns beside them, 5, 7 and 9, show start, end
// and total time instead. Columns 14 to 16 are hidden too.
constexpr std::array<int, 17> kAlarmWidths = {45, 80, 50, 350, -1, 140, -1, 140, -1, 100, 70, 80, 80, 90, -1, -1, -1};

// Edition 8, columns 0..15 of the hourly, daily and monthly grids.
const std::array<const char*, 48> kGCaptions = {
    "Nзап.", "Nзап.", "Nwri.",
    "ДАТА", "ДАТА", "DATE",
    "ЧАС", "ВРЕМЯ", "TIME",
    "Vроб. 1 імп.", "Vраб 1 имп.", "Vwork 1 imp.",
    "Vроб. 2 імп.", "Vраб 2 имп.", "Vwork 2 imp.",
    "S1", "S1", "S1", "S2", "S2", "S2", "S3", "S3", "S3",
    "S4", "S4", "S4", "S5", "S5", "S5", "S6", "S6", "S6",
    "Vсум. 1 імп.", "Vсум. 1 имп.", "Vsum 1 imp.",
    "Vсум. 2 імп.", "Vсум. 2 имп.", "Vsum 2 imp.",
    "Flags", "Флаги ", "Flags",
    "Поточний стан", "Тек.состояние", "Current state",
    "Накопичений стан", "Нак.состояние", "Accum.state",
};
constexpr std::array<int, 16> kGWidths = {30, 120, 70, 80, 80, 80, 80, 80, 80, 80, 80, 100, 100, 100, 110, 110};

// Edition 8 operative columns 9..14 without the telemechanics variant.
const std::array<const char*, 18> kGOperCaptions = {
    "Vсум. 1 імп.", "Vсум. 1 имп.", "Vsum 1 imp.",
    "Vсум. 2 імп.", "Vсум. 2 имп.", "Vsum 2 imp.",
    "Vдобу 1 імп.", "Vсутки 1 имп.", "Vday 1 imp.",
    "Vдобу 2 імп.", "Vсутки 2 имп.", "Vday 2 imp.",
    "Поточний стан", "Тек.состояние", "Current state",
    "Накопичений стан", "Нак.состояние", "Accum.state",
};

// Editions 4, 5 and 6: one text for every language.
constexpr std::array<const char*, 15> kWCaptions = {
    "Nзап.", "ДАТА", "ВРЕМЯ", "Vраб(м.куб)", "Vвнш(м.куб)", "S1", "S2", "S3", "S4", "T", "", "", "V счётчика", "", "Err",
};
constexpr std::array<int, 15> kWWidths = {30, 120, 70, 100, 100, 100, 100, 100, 100, 100, -1, -1, 120, -1, -1};
constexpr std::array<const char*, 17> kWAlarmCaptions = {
    "N зап.", "дата", "время", "авария", "начало сек", "начало", "окончание сек", "окончание",
    "сум.время сек", "сум.время", "повторов", "Vраб", "Min", "Max", "", "", "",
};
constexpr std::array<int, 17> kWAlarmWidths = {45, 80, 50, 350, -1, 140, -1, 140, -1, 100, 70, 80, 90, 90, -1, -1, -1};

ArchiveGrid& grid(ArchiveKind k) { return CorrectGrids().grid(k); }

constexpr std::initializer_list<ArchiveKind> kValueGrids = {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly};
constexpr std::initializer_list<ArchiveKind> kAlarmGrids = {ArchiveKind::Alarm, ArchiveKind::HourlyAlarm};

// Row 0 is the caption row, so records begin at row 1. Caption and width are set together, so a
// column taken over from the general layout keeps neither old value.
void column(ArchiveGrid& g, int col, const QString& caption, int width)
{
    g.setCell(0, col, caption);
    g.setColWidth(col, width);
}

void wLayout(bool p)
{
    // All 25 columns are written, not just the 15 in the table: columns 15 to 24 get an empty
    // caption and width -1, which wipes what an earlier layout left there.
    for (ArchiveKind k : kValueGrids) {
        ArchiveGrid& g = grid(k);
        for (int c = 0; c <= 24; ++c) {
            const bool listed = c < int(kWCaptions.size());
            int width = listed ? kWWidths[std::size_t(c)] : -1;
            // With p set, columns 3, 4, 9 and 12 are hidden but keep their captions, so column
            // numbers are the same in both variants.
            if (p && (c == 3 || c == 4 || c == 9 || c == 12))
                width = -1;
            column(g, c, listed ? QString::fromUtf8(kWCaptions[std::size_t(c)]) : QString(), width);
        }
    }
    for (ArchiveKind k : kAlarmGrids)
        for (int c = 0; c <= 16; ++c)
            column(grid(k), c, QString::fromUtf8(kWAlarmCaptions[std::size_t(c)]), kWAlarmWidths[std::size_t(c)]);
    // Has to follow the loop above, which has just given column 11 its width of 80. The
    // HourlyAlarm grid keeps that width.
    const int e = St().Edition;
    if (e == 6 || e == 8 || e == 9)
        grid(ArchiveKind::Alarm).setColWidth(11, -1);
}

// Record numbers in column 0 of rows 1..records, the rows the grid has now;
// the decoders number the rows they add.
void prefill(int kind, int records)
{
    // The full record count is stored even when the grid is shorter. Called with 1536 on a grid of
    // three rows, the loop stops at rowCount and writes 0 and 1 into rows 1 and 2, while
    // PrefilledRows holds 1536.
    NcRec().PrefilledRows[std::size_t(kind)] = records;
    ArchiveGrid& g = ArchiveGridOf(kind);
    for (int r = 1; r < g.rowCount() && r <= records; ++r)
        g.setCell(r, 0, QString::number(r - 1));
}

} // namespace

void SetGridLayoutG()
{
    const bool tm = St().TmModel;
    for (ArchiveKind k : kValueGrids) {
        ArchiveGrid& g = grid(k);
        for (int c = 0; c <= 24; ++c) {
            QString caption;
            int width = -1;
            if (c <= 15) {
                caption = Tx(kGCaptions, 3 * c);
                width = kGWidths[std::size_t(c)];
                // With TmModel the volumes in columns 3 and 4 are cleared and hidden, and the
                // totals in 11 and 12 give way to S7 and S8, which continue S1 to S6 of columns 5
                // to 10.
                if (tm && (c == 3 || c == 4)) {
                    caption.clear();
                    width = -1;
                } else if (tm && (c == 11 || c == 12)) {
                    caption = c == 11 ? QStringLiteral("S7") : QStringLiteral("S8");
                    width = 80;
                }
            }
            column(g, c, caption, width);
        }
    }
    ArchiveGrid& oper = grid(ArchiveKind::Operative);
    for (int c = 0; c <= 2; ++c)
        column(oper, c, Tx(kGCaptions, 3 * c), kGWidths[std::size_t(c)]);
    for (int c = 3; c <= 8; ++c)
        column(oper, c, QStringLiteral("S%1").arg(c - 2), 80);
    // With TmModel, c - 2 continues the S numbering: column 9 is S7, column 10 is S8, and 11 and
    // 12 are blank and hidden. Without it the four volume captions are written, but their columns
    // are hidden.
    for (int c = 9; c <= 12; ++c) {
        if (tm)
            column(oper, c, c <= 10 ? QStringLiteral("S%1").arg(c - 2) : QString(), c <= 10 ? 80 : -1);
        else
            column(oper, c, Tx(kGOperCaptions, 3 * (c - 9)), -1);
    }
    column(oper, 13, Tx(kGOperCaptions, 12), 100);
    column(oper, 14, Tx(kGOperCaptions, 15), 100);
    column(oper, 15, Tx(kGCaptions, 39), -1);
}

void SetGridLayoutW() { wLayout(false); }

void SetGridLayoutP() { wLayout(true); }

void SetGridLayoutNc()
{
    const int e = St().Edition;
    ArchiveGrids& grids = CorrectGrids();
    grids.ClearArchiveGrids(true);
    for (ArchiveKind k : kValueGrids)
        grid(k).setColCount(25);
    grid(ArchiveKind::Operative).setColCount(e == 8 ? 16 : 14);
    grid(ArchiveKind::Interventions).setColCount(8);
    for (ArchiveKind k : kAlarmGrids) {
        grid(k).setColCount(17);
        grid(k).clearRecords();
    }

    if (e != 4 && e != 5 && e != 6 && e != 8) {
        for (int c = 12; c <= 24; ++c) {
            const QString caption = Tx(kValueCaptions, 3 * (c - 12));
            const int width = kValueWidths[std::size_t(c - 12)];
            column(grid(ArchiveKind::Hourly), c, caption, width);
            // Column 12 takes its caption from this table in the hourly grid alone; the daily and
            // monthly grids use the table from column 13 on.
            if (c >= 13) {
                column(grid(ArchiveKind::Daily), c, caption, width);
                column(grid(ArchiveKind::Monthly), c, caption, width);
            }
        }
    }
    // Written for all editions. Edition 8 replaces these operative columns below, while the W and
    // P layouts leave them as they are.
    for (int c = 8; c <= 13; ++c)
        column(grid(ArchiveKind::Operative), c, Tx(kOperCaptions, 3 * (c - 8)), kOperWidths[std::size_t(c - 8)]);
    for (ArchiveKind k : kAlarmGrids)
        for (int c = 0; c <= 16; ++c)
            column(grid(k), c, Tx(kAlarmCaptions, 3 * c), kAlarmWidths[std::size_t(c)]);

    switch (e) {
    case 3: SetArchiveGridColWidths(); break;
    case 8: SetGridLayoutG(); break;
    case 4:
    case 5: SetGridLayoutW(); break;
    case 6: SetGridLayoutP(); break;
    default: break;
    }

    HideArchiveGrids();
    // Three rows are the caption row and rows 1 and 2. The row count must be set before prefill,
    // which numbers just the rows it finds. The zero stays for kinds 5 to 7, as prefill is not
    // called for them.
    for (int kind = 0; kind < 8; ++kind) {
        ArchiveGrid& g = ArchiveGridOf(kind);
        g.setRowCount(3);
        g.setRow(1);
        NcRec().PrefilledRows[std::size_t(kind)] = 0;
    }
    prefill(0, 1536);
    prefill(1, 128);
    prefill(2, 32);
    prefill(3, 1024);
    prefill(4, 1024);
}
