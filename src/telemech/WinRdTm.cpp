/*
 * Shows the recorded parameters of a telemechanics unit in a window of read-only tables. The
 * constructor builds three stacked panels with empty grids and starts a one-shot timer; its
 * handler then picks the layout from the edition and the unit model and fills the grids. Values
 * are copied once from the corrector window's fields and the sheet, so both must be up to date
 * before the window opens, and later changes to them don't appear here.
 */
#include "telemech/WinRdTm.h"

#include "classic/CorrView.h"
#include "platform/ModalRunner.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "telemech/TmSheet.h"
#include "telemech/TmTables.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {
// Triples: Ukrainian, Russian, English.
// clang-format off
constexpr std::array<const char*, 3 * 2> kCaptions = {
    "Записані параметри", "Записанные параметры", "Recorded parameters",
    "Програмовані параметри", "Программируемые параметры", "Programmable parameters",
};
// The row order has to match the value list that tInitTimer builds for the household layout. Rows
// 4 to 6 also serve as the first three titles of the six-sensor unit.
constexpr std::array<const char*, 3 * 7> kHouseTitles = {
    "Організація", "Организация", "Organization",
    "Адреса", "Адрес", "Address",
    "Код введення", "Код ввода", "Input code",
    "Лицьовий рахунок", "Лицевой счет", "Personal account",
    "Дата/Час", "Дата/Время", "Date/Time",
    "Контрактний час", "Контрактн. время", "Contract time",
    "Автопереклад З/Л", "Автоперевод З/Л", "Automatic translation W/S",
};
// Row 3 is the archive mode and row n + 3 the delta of sensor n, so sensor 6 is row 9.
constexpr std::array<const char*, 3 * 12> kTmTitles = {
    "Дата/Час", "Дата/Время", "Date/Time",
    "Контрактний час", "Контрактн. время", "Contract time",
    "Автопереклад З/Л", "Автоперевод З/Л", "Automatic translation W/S",
    "Реж.оперативного архіву", "Реж.оператив. архива", "Operational mode",
    "Дельта запису датчик 1", "Дельта записи датчик 1", "Delta spare sensor 1",
    "Дельта запису датчик 2", "Дельта записи датчик 2", "Delta spare sensor 2",
    "Дельта запису датчик 3", "Дельта записи датчик 3", "Delta spare sensor 3",
    "Дельта запису датчик 4", "Дельта записи датчик 4", "Delta spare sensor 4",
    "Дельта запису датчик 5", "Дельта записи датчик 5", "Delta spare sensor 5",
    "Дельта запису датчик 6", "Дельта записи датчик 6", "Delta spare sensor 6",
    "Дельта запису датчик 7", "Дельта записи датчик 7", "Delta spare sensor 7",
    "Дельта запису датчик 8", "Дельта записи датчик 8", "Delta spare sensor 8",
};
// clang-format on

constexpr int kWidth = 700;
// These heights follow from the 18-pixel rows set in grid(): 7, 10 and 12 rows need 126, 180 and
// 216 pixels, and the rest is for the caption and frame. Adding a parameter row means raising the
// height as well.
constexpr int kHouseParHeight = 150, kGParHeight = 210, kTmasParHeight = 245;
constexpr int kHouseParWidth = 530, kTmasParWidth = 630;
// Likewise 7 rows take 126 of 155 pixels and 9 rows take 162 of 200.
constexpr int kGAnalHeight = 155, kTmasAnalHeight = 200;
constexpr int kHouseHeight = 430, kGHeight = 630, kGNoDiscreteHeight = 450, kTmasHeight = 700;

// The grid starts without rows, and setCell drops what lies outside, so a caller must set the row
// count before filling it.
QTableWidget* grid(QWidget* parent, const char* name, int cols)
{
    auto* t = new QTableWidget(0, cols, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setVisible(false);
    t->verticalHeader()->setVisible(false);
    // Rows low enough that each panel of the given heights shows all its rows.
    t->verticalHeader()->setMinimumSectionSize(16);
    t->verticalHeader()->setDefaultSectionSize(18);
    return t;
}

// An item is created at the first write to a cell and reused afterwards; the table owns it.
void setCell(QTableWidget* t, int row, int col, const QString& text)
{
    if (row >= t->rowCount() || col >= t->columnCount())
        return;
    auto* item = t->item(row, col);
    if (!item)
        t->setItem(row, col, item = new QTableWidgetItem);
    item->setText(text);
}

// Every cell of the sheet's grid that the window's grid has room for.
void copyGrid(QTableWidget* t, const TmGrid& g)
{
    // The window's grid sets the range, so its row count must be set first. Row 0 and column 0 are
    // copied too: the table's own headers are hidden, and headings can come only from the sheet's
    // cells.
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            setCell(t, r, c, g.cell(r, c));
    t->resizeColumnsToContents();
}

QString field(const char* name) { return CorrWin().text(QString::fromLatin1(name)); }
QString clockText() { return field("meDataC_TM") + QLatin1Char(' ') + field("meHour_TM"); }

// Titles and values are paired by position, and the titles decide the number of rows. A missing
// value shows as an empty cell, because value(r) returns an empty string past the end of the list.
void fillParams(QTableWidget* t, const QStringList& titles, const QStringList& values)
{
    t->setRowCount(int(titles.size()));
    for (int r = 0; r < titles.size(); ++r) {
        setCell(t, r, 0, titles[r]);
        setCell(t, r, 1, values.value(r));
    }
    t->resizeColumnToContents(0);
    t->horizontalHeader()->setStretchLastSection(true);
}
} // namespace

// Row 2 starts at string 6, the input code. A row out of range gives an empty string instead of a
// read past the table.
QString WinRdHouseTitle(int row) { return row >= 0 && row < 7 ? Tx(kHouseTitles, 3 * row) : QString(); }
QString WinRdTmTitle(int row) { return row >= 0 && row < 12 ? Tx(kTmTitles, 3 * row) : QString(); }

TfWinRd_TM::TfWinRd_TM(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWinRd_TM"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    // Stacks a titled panel under the earlier ones, so the order of the calls is the order on
    // screen. The label comes back through the reference, which lets the caller pass the member
    // that tInitTimer later gives its text.
    const auto panel = [this, outer](const char* name, QLabel*& caption, const char* captionName) {
        auto* p = new QWidget(this);
        p->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        caption = new QLabel(p);
        caption->setObjectName(QString::fromLatin1(captionName));
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        caption->setStyleSheet(QStringLiteral("color: navy"));
        l->addWidget(caption);
        outer->addWidget(p);
        return p;
    };
    pSG_Par = panel("pSG_Par", lPPar, "lPPar");
    sgPar_TM = grid(pSG_Par, "sgPar_TM", 2);
    pSG_Par->layout()->addWidget(sgPar_TM);
    pAnal = panel("pAnal", lAnPar, "lAnPar");
    // Both analog grids share one panel and just one is shown at a time: six columns for the
    // household devices and the six-sensor unit, nine for the eight-sensor unit.
    SG_AnS = grid(pAnal, "SG_AnS", 6);
    SG_AnS_TS = grid(pAnal, "SG_AnS_TS", 9);
    pAnal->layout()->addWidget(SG_AnS);
    pAnal->layout()->addWidget(SG_AnS_TS);
    SG_AnS_TS->setVisible(false);
    pDis = panel("pDis", lDisPar, "lDisPar");
    SG_DiS = grid(pDis, "SG_DiS", 4);
    pDis->layout()->addWidget(SG_DiS);
    resize(kWidth, kHouseHeight);

    tInit = new QTimer(this);
    tInit->setObjectName(QStringLiteral("tInit"));
    tInit->setInterval(150);
    tInit->setSingleShot(true);
    connect(tInit, &QTimer::timeout, this, &TfWinRd_TM::tInitTimer);
    // The timer can fire only from a running event loop, so the filling starts after the
    // constructor has returned.
    tInit->start();
}

void TfWinRd_TM::tInitTimer()
{
    setWindowTitle(Tx(kCaptions, 0));
    // Index 3 is the first string of the second triple.
    lPPar->setText(Tx(kCaptions, 3));
    // The sensor panels are titled as the unit's sensor-string parameters.
    lAnPar->setText(GParamName(24));
    lDisPar->setText(GParamName(25));
    const ProgramState& st = St();
    const TmSheet& sheet = TmWin();
    const bool household = st.Edition == 4 || st.Edition == 5 || st.Edition == 6;
    if (household) {
        SG_AnS->setVisible(true);
        SG_AnS_TS->setVisible(false);
        pSG_Par->setFixedSize(kHouseParWidth, kHouseParHeight);
        QStringList titles;
        for (int r = 0; r < 7; ++r)
            titles << WinRdHouseTitle(r);
        fillParams(sgPar_TM, titles,
                   {field("lOrg_TM"), field("lAdr_TM"), field("lCodW_Ed"), field("lPersAcc"), clockText(),
                    field("meContTm_TM"), field("cbWinterSum_TM")});
        // The household grids take their row counts from the sheet; without this step copyGrid
        // would find no rows to fill.
        SG_AnS->setRowCount(sheet.sgWin_An.rowCount());
        SG_DiS->setRowCount(sheet.sgWin_Di.rowCount());
        copyGrid(SG_AnS, sheet.sgWin_An);
        copyGrid(SG_DiS, sheet.sgWin_Di);
        resize(width(), kHouseHeight);
        return;
    }
    // Any other edition gets the captions but keeps its grids empty.
    if (st.Edition != 8)
        return;
    // The first four values are common to both units of edition 8; the sensor deltas are appended
    // after them, in step with the titles.
    const QStringList clock = {clockText(), field("meContTm_TM"), field("cbWinterSum_TM"), field("leSetCurArc")};
    if (!st.TmModel) {
        SG_AnS->setVisible(true);
        SG_AnS_TS->setVisible(false);
        SG_AnS->setRowCount(7);
        pAnal->setFixedHeight(kGAnalHeight);
        pSG_Par->setFixedSize(kHouseParWidth, kGParHeight);
        QStringList titles = {WinRdHouseTitle(4), WinRdHouseTitle(5), WinRdHouseTitle(6)};
        QStringList values = clock;
        // Rows 3 to 9 add the archive mode and the deltas of sensors 1 to 6. With the three titles
        // above that makes ten, matching the four common values and six deltas.
        for (int r = 3; r <= 9; ++r)
            titles << WinRdTmTitle(r);
        for (int n = 1; n <= 6; ++n)
            values << field(TmCurSensFields[std::size_t(n - 1)]);
        fillParams(sgPar_TM, titles, values);
        // Without discrete inputs the panel is hidden and the window is 180 pixels lower, 450
        // instead of 630.
        const bool discrete = TmConfig().TmDiscreteCount != 0;
        pDis->setVisible(discrete);
        SG_DiS->setRowCount(sheet.sgWin_Di.rowCount());
        copyGrid(SG_AnS, sheet.sgWin_An);
        copyGrid(SG_DiS, sheet.sgWin_Di);
        resize(width(), discrete ? kGHeight : kGNoDiscreteHeight);
        return;
    }
    SG_AnS->setVisible(false);
    SG_AnS_TS->setVisible(true);
    // Nine rows are row 0 and one for each of the eight sensors.
    SG_AnS_TS->setRowCount(9);
    SG_DiS->setRowCount(9);
    pAnal->setFixedHeight(kTmasAnalHeight);
    pSG_Par->setFixedSize(kTmasParWidth, kTmasParHeight);
    QStringList titles, values = clock;
    for (int r = 0; r < 12; ++r)
        titles << WinRdTmTitle(r);
    // The deltas follow the four common values, so the first field meets title row 4, sensor 1.
    // The order of TmCurSensFields therefore matters.
    for (const char* f : TmCurSensFields)
        values << field(f);
    fillParams(sgPar_TM, titles, values);
    copyGrid(SG_AnS_TS, sheet.sgWin_An_TS);
    copyGrid(SG_DiS, sheet.sgWin_Di);
    resize(width(), kTmasHeight);
}

void ShowWinRd_TM()
{
    // The window is a local object, so its grids and timer are gone when the function returns.
    TfWinRd_TM win(QApplication::activeWindow());
    RunModal(win);
}
