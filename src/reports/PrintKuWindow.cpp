/*
 * Builds the report printing dialog and keeps its controls in step with the shared choices in
 * RepChoices(). The constructor creates the controls, connects them and starts a one-shot timer;
 * its handler loads the captions and stored settings and hides what the edition or a missing
 * database rules out. After that a change flows through ReadControls into the model, and for
 * choices that alter the layout UpdateDialogMode then shows or hides panels from the computed
 * mode. The view and print items hand over to StartReportPrint, and report text comes back through
 * the Preview() listener. The listener and the timer hooks point at this window, so they live
 * exactly as long as it does; done() stores the settings.
 */
#include "reports/PrintKuWindow.h"

#include "classic/ArchiveGrid.h"
#include "common/Clock.h"
#include "database/BDzept.h"
#include "database/DbHolder.h"
#include "database/DbQueries.h"
#include "database/DbStore.h"
#include "database/TableKinds.h"
#include "reports/DialogModes.h"
#include "reports/PagePrintWindow.h"
#include "reports/PageSetup.h"
#include "reports/ReportChoices.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHooks.h"
#include "reports/ReportLaunch.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "reports/ReportSave.h"
#include "reports/ReportSeams.h"
#include "reports/ReportSelect.h"
#include "shell/MainUnitFiles.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "shell/ReportDbPanelTexts.h"
#include "shell/StatReportTexts.h"
#include "shell/TextTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A borrowed pointer to the live window: the constructor sets it and the destructor clears it. It
// is null while there is no dialog.
TPrint_ku* g_window = nullptr;

// Source literals are UTF-8, so the Cyrillic captions must be converted through here and not
// through a Latin-1 helper.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Returns the same pointer, so a control can be created, named and stored in its member in one
// expression. Being a template, it keeps the concrete type and serves widgets, actions, menus and
// timers alike.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The layout is created with the frame as its parent, which installs it. add() relies on this,
// because it uses frame->layout() without a null check.
QFrame* panel(QWidget* parent, const char* name)
{
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    new QHBoxLayout(f);
    f->layout()->setContentsMargins(4, 2, 4, 2);
    return f;
}

// A row of controls inside a panel, with no frame of its own.
QFrame* plainRow(QWidget* parent)
{
    auto* f = new QFrame(parent);
    new QHBoxLayout(f);
    f->layout()->setContentsMargins(0, 0, 0, 0);
    return f;
}

// Needs a frame that already has a layout. Adding to the layout also moves the widget under that
// frame if it had another parent, which is how Panel3 and the other report panels end up inside
// the row of choices.
template <typename W>
W* add(QFrame* frame, W* w)
{
    frame->layout()->addWidget(w);
    return w;
}

// Radio buttons with the same parent exclude one another in Qt, so the frame passed here also
// defines the group. Moving a button to another frame would change which buttons it unticks.
QRadioButton* radio(QFrame* frame, const char* name, const char* text)
{
    return add(frame, named(new QRadioButton(u8(text), frame), name));
}

// Same construction as radio(), but check boxes stay independent of their neighbours in the frame.
QCheckBox* check(QFrame* frame, const char* name, const char* text)
{
    return add(frame, named(new QCheckBox(u8(text), frame), name));
}

// The timer is created stopped and repeating; a caller that wants one shot must say so, and the
// other handlers stop their timer themselves.
QTimer* timer(QObject* owner, const char* name, int ms)
{
    auto* t = named(new QTimer(owner), name);
    t->setInterval(ms);
    return t;
}

// The button of a code, for the code lines of the settings file.
template <typename E>
void checkCode(std::initializer_list<std::pair<E, QRadioButton*>> buttons, E value)
{
    // A value with no button in the list, such as None, changes nothing and the previous choice
    // stays. Ticking a button unticks its neighbours and fires their toggled signals, so callers
    // must expect the handlers to run.
    for (const auto& [code, button] : buttons)
        if (code == value)
            button->setChecked(true);
}

// The reverse of checkCode: turns the ticked button back into its code. With no button ticked the
// result is `none`, so the model can tell "nothing chosen" from a real choice.
template <typename E>
E checkedCode(std::initializer_list<std::pair<E, QRadioButton*>> buttons, E none)
{
    E found = none;
    for (const auto& [code, button] : buttons)
        if (button->isChecked())
            found = code;
    return found;
}

// Tests the running edition against a list, so that a rule for several editions reads as one
// condition.
bool editionIn(std::initializer_list<int> editions)
{
    for (int e : editions)
        if (St().Edition == e)
            return true;
    return false;
}


} // namespace

// May return null, so callers must check it before use.
TPrint_ku* PrintKuWindow() { return g_window; }

// The order matters: controls first, default ticks next, connections after them. The default ticks
// set while building therefore run no handlers, which would otherwise read controls that do not
// exist yet.
TPrint_ku::TPrint_ku(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Print_ku"));
    setWindowState(Qt::WindowMaximized);
    auto* root = new QVBoxLayout(this);

    // Menu
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    root->setMenuBar(MainMenu1);
    N1 = named(MainMenu1->addMenu(u8("ПЕЧАТЬ")), "N1");
    N3 = named(N1->addAction(u8("НАСТРОЙКА ПЕЧАТИ")), "N3");
    N4 = named(N1->addAction(u8("УСТАНОВКИ ОТЧЕТОВ ...")), "N4");
    N6 = named(N1->addAction(u8("ПРОСМОТР С УСТАНОВКАМИ")), "N6");
    N5 = named(N1->addAction(u8("ПЕЧАТЬ")), "N5");
    N2 = named(MainMenu1->addAction(u8("ПРОСМОТР")), "N2");
    fExcel_csv = named(MainMenu1->addAction(u8("ФАЙЛ \"*.csv\"")), "fExcel_csv");
    // Hidden until UpdateDialogMode finds that the current choices allow a CSV file.
    fExcel_csv->setVisible(false);
    prGraf = named(MainMenu1->addMenu(u8("ГРАФИК")), "prGraf");
    N12 = named(prGraf->addAction(u8("КОРРЕКТОР")), "N12");
    N13 = named(prGraf->addAction(u8("ГРУППА")), "N13");
    // A menu is shown or hidden in the bar through its menuAction(); hiding the QMenu itself would
    // concern just the popup. The item appears together with the database source.
    prGraf->menuAction()->setVisible(false);
    putStat = named(MainMenu1->addAction(u8("СТАТ. ДАННЫЕ")), "putStat");
    help = named(MainMenu1->addMenu(u8("СПРАВКА")), "help");
    cAlarm = named(help->addAction(u8("КОДЫ ВНЕШТАТНЫХ СИТУАЦИЙ")), "cAlarm");
    N11 = named(help->addAction(u8("СПРАВКА")), "N11");
    N11->setVisible(false);
    HelpBD = named(help->addAction(u8("СПРАВКА БД")), "HelpBD");
    HelpBD->setVisible(false);
    hPO = named(help->addAction(u8("О ПРОГРАММЕ ...")), "hPO");
    stepWin = named(MainMenu1->addAction(u8("УВЕЛИЧИТЬ ОКНО")), "stepWin");
    N8 = named(MainMenu1->addAction(u8("ВЫХОД")), "N8");

    // Database source
    Panel_PrintBD = named(new QFrame(this), "Panel_PrintBD");
    auto* bdLay = new QVBoxLayout(Panel_PrintBD);
    bdLay->setContentsMargins(0, 0, 0, 0);
    Panel_CorBD = panel(Panel_PrintBD, "Panel_CorBD");
    DBNavigator1 = add(Panel_CorBD, new DbNavigator(Kind::Zept, QStringLiteral("DBNavigator1"), Panel_CorBD));
    DBNavigator1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DBText_TypeZept = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_TypeZept"));
    QLabel* serLabel = add(Panel_CorBD, new QLabel(u8("сер.№"), Panel_CorBD));
    DBText_SerNum = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_SerNum"));
    QLabel* ownerLabel = add(Panel_CorBD, new QLabel(u8("Владелец:"), Panel_CorBD));
    DBText_nOrg = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_nOrg"));
    QLabel* orgLabel = add(Panel_CorBD, new QLabel(u8("орг.:"), Panel_CorBD));
    DBText_Org = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_Org"));
    QLabel* branchLabel = add(Panel_CorBD, new QLabel(u8("ветка:"), Panel_CorBD));
    DBText_NameTube = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_NameTube"));
    QLabel* telLabel = add(Panel_CorBD, new QLabel(u8("тел.:"), Panel_CorBD));
    DBText_tOrg = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_tOrg"));
    // Stays hidden and serves as storage: it holds the identifier of the shown record, which
    // ReadControls copies to corIdent and which CsvClick and OpenDirectoryAtShown read back.
    DBText_IdCor = add(Panel_CorBD, named(new QLabel(Panel_CorBD), "DBText_IdCor"));
    DBText_IdCor->hide();
    bdLay->addWidget(Panel_CorBD);

    // Three rows: the six panels side by side run past a small screen.
    auto* choiceRows = new QVBoxLayout;
    bdLay->addLayout(choiceRows);
    Panel_TypeRep = panel(Panel_PrintBD, "Panel_TypeRep");
    RadioButton_Report = radio(Panel_TypeRep, "RadioButton_Report", "Отчет");
    RadioButton_StatD = radio(Panel_TypeRep, "RadioButton_StatD", "Стат.дан.");
    RadioButton_Index = radio(Panel_TypeRep, "RadioButton_Index", "Перечень");
    RadioButton_Quest = radio(Panel_TypeRep, "RadioButton_Quest", "Опрос");
    RadioButton_Report->setChecked(true);
    Panel_Index = panel(Panel_PrintBD, "Panel_Index");
    RadioButton_Cor = radio(Panel_Index, "RadioButton_Cor", "Коррект");
    RadioButton_Group = radio(Panel_Index, "RadioButton_Group", "Группа");
    RadioButton_Gas = radio(Panel_Index, "RadioButton_Gas", "Газ");
    RadioButton_Cor->setChecked(true);
    ComboBox_Group = add(Panel_Index, named(new QComboBox(Panel_Index), "ComboBox_Group"));
    cbSpecTab = check(Panel_Index, "cbSpecTab", "сводная таблица группы");
    cbSpecTab->setChecked(true);
    Panel_StatD = panel(Panel_PrintBD, "Panel_StatD");
    RadioButton_SumDay = radio(Panel_StatD, "RadioButton_SumDay", "Суточн.арх.");
    RadioButton_SumHour = radio(Panel_StatD, "RadioButton_SumHour", "Часов.арх.");
    RadioButton_Oper = radio(Panel_StatD, "RadioButton_Oper", "Опер.арх.");
    RadioButton_Spec = radio(Panel_StatD, "RadioButton_Spec", "Спец.арх.");
    RadioButton_Alar = radio(Panel_StatD, "RadioButton_Alar", "Авар.арх. ");
    RadioButton_Meas = radio(Panel_StatD, "RadioButton_Meas", "Мгновен.");
    RadioButton_SumDay->setChecked(true);
    Panel_Full = panel(Panel_PrintBD, "Panel_Full");
    RadioButton_Short = radio(Panel_Full, "RadioButton_Short", "Краткий");
    RadioButton_Full = radio(Panel_Full, "RadioButton_Full", "Полный");
    RadioButton_Short->setChecked(true);
    Panel_Quest = panel(Panel_PrintBD, "Panel_Quest");
    RadioButton_TimeQuest = radio(Panel_Quest, "RadioButton_TimeQuest", "Последний опрос");
    RadioButton_TimeMod = radio(Panel_Quest, "RadioButton_TimeMod", "Последнее соед. \"модем БД\"");
    RadioButton_TimeQuest->setChecked(true);
    CheckBox_DataQuest = check(Panel_Quest, "CheckBox_DataQuest", "Дата");
    CheckBox_TypeQuest = check(Panel_Quest, "CheckBox_TypeQuest", "тип опроса");
    ComboBox_TypeQuest = add(Panel_Quest, named(new QComboBox(Panel_Quest), "ComboBox_TypeQuest"));
    ComboBox_TypeQuest->addItems({u8("модем БД"), u8("кабель БД"), u8("ОКЛ"), u8("файл"), u8("кабель")});
    // A poll type may be typed as well as chosen; an empty text filters nothing.
    ComboBox_TypeQuest->setEditable(true);
    // Pressing Enter on a typed text must not add it to the list of poll types.
    ComboBox_TypeQuest->setInsertPolicy(QComboBox::NoInsert);
    pTablCor = panel(Panel_PrintBD, "pTablCor");
    rbGrAl_Tab = radio(pTablCor, "rbGrAl_Tab", "Таблица");
    rbGrAl_Cor = radio(pTablCor, "rbGrAl_Cor", "Отдельн. запись");
    rbGrAl_Tab->setChecked(true);
    for (std::initializer_list<QFrame*> row : {std::initializer_list<QFrame*>{Panel_TypeRep, Panel_Index, Panel_Full},
                                               std::initializer_list<QFrame*>{Panel_StatD, pTablCor},
                                               std::initializer_list<QFrame*>{Panel_Quest}}) {
        // Each inner list becomes one line of panels. A new panel has to be put into one of these
        // lists, or it gets no place in the layout.
        auto* line = new QHBoxLayout;
        for (QFrame* f : row)
            line->addWidget(f);
        // The stretch takes the spare width, so the remaining panels stay at the left when
        // UpdateDialogMode hides some of them.
        line->addStretch(1);
        choiceRows->addLayout(line);
    }
    Panel_SelBD = panel(Panel_PrintBD, "Panel_SelBD");
    CheckBox_TypeZept = check(Panel_SelBD, "CheckBox_TypeZept", "тип кор.");
    ComboBox_TypeZept = add(Panel_SelBD, named(new QComboBox(Panel_SelBD), "ComboBox_TypeZept"));
    CheckBox_SerNum = check(Panel_SelBD, "CheckBox_SerNum", "сер.№");
    Edit_SerNum = add(Panel_SelBD, named(new QLineEdit(Panel_SelBD), "Edit_SerNum"));
    CheckBox_Org = check(Panel_SelBD, "CheckBox_Org", "орган.");
    Edit_Org = add(Panel_SelBD, named(new QLineEdit(Panel_SelBD), "Edit_Org"));
    CheckBox_TelOrg = check(Panel_SelBD, "CheckBox_TelOrg", "тел.орг.");
    Edit_Tel = add(Panel_SelBD, named(new QLineEdit(Panel_SelBD), "Edit_Tel"));
    CheckBox_Owner = check(Panel_SelBD, "CheckBox_Owner", "влад.");
    Edit_Owner = add(Panel_SelBD, named(new QLineEdit(Panel_SelBD), "Edit_Owner"));
    CheckBox_TelCor = check(Panel_SelBD, "CheckBox_TelCor", "тел.кор.");
    Edit_TelCor = add(Panel_SelBD, named(new QLineEdit(Panel_SelBD), "Edit_TelCor"));
    bdLay->addWidget(Panel_SelBD);
    // The database part starts hidden; ShowChoices and PrintBDClick show it when the database
    // source is ticked.
    Panel_PrintBD->hide();
    // Pairs each database control with its row in the text table, and SetReportCaptions walks this
    // list. A row may serve two controls: SerNum captions both the label and the filter box. A
    // control left out keeps the caption given at its creation.
    m_dbCaptions = {
        {serLabel, ReportDbRow::SerNum}, {ownerLabel, ReportDbRow::Owner}, {orgLabel, ReportDbRow::Org},
        {branchLabel, ReportDbRow::Branch}, {telLabel, ReportDbRow::Tel},
        {RadioButton_Report, ReportDbRow::KindReport}, {RadioButton_StatD, ReportDbRow::KindStat},
        {RadioButton_Index, ReportDbRow::KindIndex}, {RadioButton_Quest, ReportDbRow::KindQuest},
        {RadioButton_Cor, ReportDbRow::ObjCor}, {RadioButton_Group, ReportDbRow::ObjGroup},
        {RadioButton_Gas, ReportDbRow::ObjGas}, {cbSpecTab, ReportDbRow::SummaryTable},
        {RadioButton_SumDay, ReportDbRow::ArcDay}, {RadioButton_SumHour, ReportDbRow::ArcHour},
        {RadioButton_Oper, ReportDbRow::ArcOper}, {RadioButton_Spec, ReportDbRow::ArcSpec},
        {RadioButton_Alar, ReportDbRow::ArcAlarm}, {RadioButton_Meas, ReportDbRow::ArcMeas},
        {RadioButton_Short, ReportDbRow::ListShort}, {RadioButton_Full, ReportDbRow::ListFull},
        {RadioButton_TimeQuest, ReportDbRow::LastPoll}, {RadioButton_TimeMod, ReportDbRow::LastModem},
        {CheckBox_DataQuest, ReportDbRow::QuestDate}, {CheckBox_TypeQuest, ReportDbRow::QuestType},
        {rbGrAl_Tab, ReportDbRow::AlarmTable}, {rbGrAl_Cor, ReportDbRow::AlarmSeparate},
        {CheckBox_TypeZept, ReportDbRow::SelType}, {CheckBox_SerNum, ReportDbRow::SerNum},
        {CheckBox_Org, ReportDbRow::SelOrg}, {CheckBox_TelOrg, ReportDbRow::SelTelOrg},
        {CheckBox_Owner, ReportDbRow::SelOwner}, {CheckBox_TelCor, ReportDbRow::SelTelCor},
    };
    root->addWidget(Panel_PrintBD);

    // Period, content and dates in one row, the options below them, so that
    // the whole panel stays on a small screen.
    Panel_Report = panel(this, "Panel_Report");
    // A widget can hold just one layout, and panel() has already installed a horizontal one. It
    // must go before the vertical layout below can be installed.
    delete Panel_Report->layout();
    auto* reportRows = new QVBoxLayout(Panel_Report);
    reportRows->setContentsMargins(4, 2, 4, 2);
    QFrame* choices = plainRow(Panel_Report);
    QFrame* options = plainRow(Panel_Report);
    reportRows->addWidget(choices);
    reportRows->addWidget(options);
    // The periods and the contents get separate panels, so that choosing a month or a day does not
    // untick the chosen content.
    Panel3 = panel(Panel_Report, "Panel3");
    RadioButton2 = radio(Panel3, "RadioButton2", "Месяц");
    RadioButton1 = radio(Panel3, "RadioButton1", "Сутки");
    RadioButton6 = radio(Panel3, "RadioButton6", "Период");
    RadioButton8 = radio(Panel3, "RadioButton8", "Пр.пар");
    RadioButton2->setChecked(true);
    add(choices, Panel3);
    Panel_Content = panel(Panel_Report, "Panel_Content");
    RadioButton7 = radio(Panel_Content, "RadioButton7", "Общий отчет");
    RadioButton3 = radio(Panel_Content, "RadioButton3", "Данные отчета");
    RadioButton5 = radio(Panel_Content, "RadioButton5", "Вмешательства");
    RadioButton4 = radio(Panel_Content, "RadioButton4", "Нештат. ситуации");
    RadioButton7->setChecked(true);
    add(choices, Panel_Content);
    CheckBox_Parameter = check(options, "CheckBox_Parameter", "Параметры");
    CheckBox_Parameter->setChecked(true);
    CheckBox1 = check(options, "CheckBox1", "Коды НШС");
    CheckBox_Es = check(options, "CheckBox_Es", "Тепл.энерг");
    dimen_Es = add(options, named(new QComboBox(options), "dimen_Es"));
    CheckBox_ShortAl = check(options, "CheckBox_ShortAl", "Кратк.НШС");
    chItogVmVstd = check(options, "chItogVmVstd", "расч.Vобщ.стд.Vсч.");
    CheckBox_PrVstd = check(options, "CheckBox_PrVstd", "Vстд.об");
    // Ticked while hidden: ReadControls takes the tick into prVstd whether or not the mode shows
    // the box.
    CheckBox_PrVstd->setChecked(true);
    CheckBox_PrVstd->hide();
    CheckBox_PrintBD = check(options, "CheckBox_PrintBD", "БД");
    CheckBox_PrintBD->setToolTip(u8("Данные из базы данных"));
    Panel_DateTime = panel(Panel_Report, "Panel_DateTime");
    Label1 = add(Panel_DateTime, named(new QLabel(u8("Дата"), Panel_DateTime), "Label1"));
    DatePickerBeg = add(Panel_DateTime, named(new QDateEdit(Panel_DateTime), "DatePickerBeg"));
    TimePickerBeg = add(Panel_DateTime, named(new QTimeEdit(Panel_DateTime), "TimePickerBeg"));
    Label2 = add(Panel_DateTime, named(new QLabel(u8("Конец"), Panel_DateTime), "Label2"));
    DatePickerEnd = add(Panel_DateTime, named(new QDateEdit(Panel_DateTime), "DatePickerEnd"));
    TimePickerEnd = add(Panel_DateTime, named(new QTimeEdit(Panel_DateTime), "TimePickerEnd"));
    // The calendar popup and the format are set for both pickers in one place, so start and end
    // read alike.
    for (QDateEdit* d : {DatePickerBeg, DatePickerEnd}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    // The time fields start hidden; UpdateDialogMode shows the start and the end time separately,
    // by timeBeg and timeEnd.
    for (QTimeEdit* t : {TimePickerBeg, TimePickerEnd}) {
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        t->hide();
    }
    Label2->hide();
    DatePickerEnd->hide();
    add(choices, Panel_DateTime);
    // layout() returns the base class, which has no addStretch. The cast holds because plainRow()
    // installs a QHBoxLayout in both rows.
    static_cast<QHBoxLayout*>(choices->layout())->addStretch(1);
    static_cast<QHBoxLayout*>(options->layout())->addStretch(1);
    root->addWidget(Panel_Report);

    // Preview
    Panel2 = panel(this, "Panel2");
    RichEdit1 = add(Panel2, named(new QPlainTextEdit(Panel2), "RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse events of a scrolling text widget arrive at its viewport, not at the widget itself, so
    // the filter goes there. The standard context menu is off because the right button saves the
    // preview instead.
    RichEdit1->viewport()->installEventFilter(this);
    // The stretch factor gives the preview the spare height, so it grows when StepWinClick hides
    // the panels above it.
    root->addWidget(Panel2, 1);

    // Initialisation waits for the event loop, so the constructor has returned before settings,
    // captions and database views are loaded.
    Timer_Init = timer(this, "Timer_Init", 100);
    Timer_Init->setSingleShot(true);
    // This timer and the next one are started through the hooks below. Both repeat by default, and
    // their handlers stop them first.
    Timer1 = timer(this, "Timer1", 500);
    tProtGr = timer(this, "tProtGr", 50);

    // The window shows what the logic writes into the preview.
    for (const QString& line : Preview().lines())
        RichEdit1->appendPlainText(line);
    RichEdit1->setFont(ReportFont(Preview().fontName(), Preview().fontSize()));
    // Mirrors the preview step by step: an appended line is added without rebuilding the text,
    // while for a font change name and size are read again from Preview(). Text written before the
    // window opened has been copied just above, since the listener hears later changes only. The
    // lambda holds `this`, so the destructor must remove it.
    Preview().setListener([this](ReportPreview::Change change, const QString& line) {
        switch (change) {
        case ReportPreview::Change::Cleared: RichEdit1->clear(); break;
        case ReportPreview::Change::LineAppended: RichEdit1->appendPlainText(line); break;
        case ReportPreview::Change::Font:
            RichEdit1->setFont(ReportFont(Preview().fontName(), Preview().fontSize()));
            break;
        }
    });
    // Through these hooks the report code starts the window's timers without knowing the window.
    // They hold `this` as well and are reset in the destructor.
    RepHooks().startPrintTimer = [this] { Timer1->start(); };
    RepHooks().startGroupProtocolTimer = [this] { tProtGr->start(); };
    g_window = this;

    // Every change of a choice reaches the model; the dialog modes follow.
    const auto changed = [this] { ReadControls(); };
    // For choices that can change which panels are shown. The model is read first, because the
    // dialog mode is computed from it.
    const auto modeChanged = [this] {
        ReadControls();
        UpdateDialogMode();
    };
    // findChildren sees the buttons that exist at this moment, so a radio button created after
    // this loop would need its own connection.
    for (QRadioButton* r : findChildren<QRadioButton*>())
        connect(r, &QRadioButton::toggled, this, [modeChanged](bool on) {
            // A change within a group sends two signals, one for the button going off and one for
            // the button going on. Reacting to the second alone does the work once, with the new
            // choice in place.
            if (on)
                modeChanged();
        });
    // The database box is left out because PrintBDClick handles it and reads the controls itself.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        if (c != CheckBox_PrintBD)
            connect(c, &QCheckBox::toggled, this, changed);
    // These boxes also have the plain handler from the loop above. Here the mode is refreshed and
    // the corrector selection is run again, in that order, so the selection sees the new ticks.
    for (QCheckBox* c : {CheckBox_TypeZept, CheckBox_SerNum, CheckBox_Org, CheckBox_TelOrg, CheckBox_Owner,
                         CheckBox_TelCor, CheckBox_DataQuest})
        connect(c, &QCheckBox::toggled, this, [this, modeChanged] {
            modeChanged();
            ApplyRegistryFilter();
        });
    // textEdited comes from typing and not from setText, so filling a field from code does not run
    // the selection again.
    for (QLineEdit* e : {Edit_SerNum, Edit_Org, Edit_Tel, Edit_Owner, Edit_TelCor})
        connect(e, &QLineEdit::textEdited, this, [this, modeChanged] {
            modeChanged();
            ApplyRegistryFilter();
        });
    // A press comes before its click. On the press the directory is reopened at the shown record
    // if it was closed, so the step starts from the right place; on the click the labels take over
    // the current record.
    for (QToolButton* b : DBNavigator1->findChildren<QToolButton*>()) {
        connect(b, &QToolButton::pressed, this, &TPrint_ku::OpenDirectoryAtShown);
        connect(b, &QToolButton::clicked, this, &TPrint_ku::ShowDirectoryRecord);
    }
    connect(CheckBox_PrintBD, &QCheckBox::toggled, this, &TPrint_ku::PrintBDClick);
    for (QDateEdit* d : {DatePickerBeg, DatePickerEnd})
        connect(d, &QDateEdit::dateChanged, this, changed);
    for (QTimeEdit* t : {TimePickerBeg, TimePickerEnd})
        connect(t, &QTimeEdit::timeChanged, this, changed);
    connect(ComboBox_Group, &QComboBox::currentTextChanged, this, modeChanged);
    connect(ComboBox_TypeZept, &QComboBox::currentTextChanged, this, [this, modeChanged] {
        modeChanged();
        ApplyRegistryFilter();
    });
    connect(ComboBox_TypeQuest, &QComboBox::editTextChanged, this, changed);
    // textActivated comes from a choice by the user, so clearing and refilling the list in
    // SetReportCaptions does not overwrite the stored unit.
    connect(dimen_Es, &QComboBox::textActivated, this, &TPrint_ku::SetEnergyUnitFromCombo);

    // The number selects the path in ViewClick: 1 is the plain view, 2 the view with settings, 3
    // printing.
    connect(N2, &QAction::triggered, this, [this] { ViewClick(1); });
    connect(N6, &QAction::triggered, this, [this] { ViewClick(2); });
    connect(N5, &QAction::triggered, this, [this] { ViewClick(3); });
    connect(N3, &QAction::triggered, this, &TPrint_ku::PrinterSetupClick);
    connect(N4, &QAction::triggered, this, &TPrint_ku::PageSetupClick);
    connect(fExcel_csv, &QAction::triggered, this, &TPrint_ku::CsvClick);
    connect(N12, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowCorrectorGraph")); });
    connect(N13, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowGroupGraph")); });
    connect(putStat, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowPutStat")); });
    connect(cAlarm, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowAlarmCodes")); });
    connect(N11, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowHelp")); });
    connect(HelpBD, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowHelp")); });
    connect(hPO, &QAction::triggered, this, [] { RunSeam(QStringLiteral("ShowAboutForm")); });
    connect(stepWin, &QAction::triggered, this, &TPrint_ku::StepWinClick);
    connect(N8, &QAction::triggered, this, &TPrint_ku::ExitClick);
    connect(Timer_Init, &QTimer::timeout, this, &TPrint_ku::Timer_InitTimer);
    connect(Timer1, &QTimer::timeout, this, &TPrint_ku::Timer1Timer);
    connect(tProtGr, &QTimer::timeout, this, &TPrint_ku::tProtGrTimer);

    // The connections are already in place, so a changed date also runs ReadControls and reaches
    // the model.
    DatePickerBeg->setDate(NowDate());
    DatePickerEnd->setDate(NowDate());
    // The flag stays set until done() clears it.
    St().PrintWinOpen = true;
    Timer_Init->start();
}

TPrint_ku::~TPrint_ku()
{
    // Cleared only if it still points here, so destroying an older window does not hide a newer
    // one.
    if (g_window == this)
        g_window = nullptr;
    // The listener and both hooks captured this window. Left in place, the next preview change or
    // print request would call into a destroyed object.
    Preview().setListener({});
    RepHooks().startPrintTimer = nullptr;
    RepHooks().startGroupProtocolTimer = nullptr;
}

// Copies the state of the controls into the shared model in one pass, so the model matches the
// screen after any change. It may be called at any time and as often as needed.
void TPrint_ku::ReadControls()
{
    // While ShowChoices is setting controls, each one can fire a handler. Reading then would store
    // a mixture of old and new values.
    if (m_syncing)
        return;
    ReportChoices& c = RepChoices();
    c.begDate = DatePickerBeg->date();
    c.endDate = DatePickerEnd->date();
    c.begTime = TimePickerBeg->time();
    c.endTime = TimePickerEnd->time();
    c.printBD = CheckBox_PrintBD->isChecked();
    // Each group is turned into its code; with RadioButton1 ticked, for instance, the period
    // becomes Day. ShowChoices holds the same pairs in the other direction, so a new button
    // belongs in both places.
    c.period = checkedCode<RepPeriod>({{RepPeriod::Month, RadioButton2}, {RepPeriod::Period, RadioButton6},
                                       {RepPeriod::Day, RadioButton1}, {RepPeriod::ProgParams, RadioButton8}},
                                      RepPeriod::None);
    c.kind = checkedCode<RepKind>({{RepKind::Report, RadioButton_Report}, {RepKind::StatD, RadioButton_StatD},
                                   {RepKind::Index, RadioButton_Index}, {RepKind::Quest, RadioButton_Quest}},
                                  RepKind::None);
    c.object = checkedCode<RepObject>({{RepObject::Cor, RadioButton_Cor}, {RepObject::Group, RadioButton_Group},
                                       {RepObject::Gas, RadioButton_Gas}},
                                      RepObject::None);
    c.listForm = checkedCode<ListForm>({{ListForm::Short, RadioButton_Short}, {ListForm::Full, RadioButton_Full}},
                                       ListForm::None);
    c.statArchive = checkedCode<StatArchive>(
        {{StatArchive::Day, RadioButton_SumDay}, {StatArchive::Hour, RadioButton_SumHour},
         {StatArchive::Alarm, RadioButton_Alar}, {StatArchive::Oper, RadioButton_Oper},
         {StatArchive::Special, RadioButton_Spec}, {StatArchive::Meas, RadioButton_Meas}},
        StatArchive::None);
    c.content = checkedCode<RepContent>({{RepContent::General, RadioButton7}, {RepContent::Data, RadioButton3},
                                         {RepContent::Interventions, RadioButton5},
                                         {RepContent::Alarms, RadioButton4}},
                                        RepContent::None);
    c.parameters = CheckBox_Parameter->isChecked();
    c.alarmCodes = CheckBox1->isChecked();
    c.energy = CheckBox_Es->isChecked();
    c.shortAlarms = CheckBox_ShortAl->isChecked();
    c.itogVmVstd = chItogVmVstd->isChecked();
    c.prVstd = CheckBox_PrVstd->isChecked();
    c.specTab = cbSpecTab->isChecked();
    // There is no None here: if the second button is not ticked, the last poll is taken.
    // groupAlarmForm below falls back to Table in the same way.
    c.quest = RadioButton_TimeMod->isChecked() ? QuestChoice::LastConnection : QuestChoice::LastPoll;
    c.questDate = CheckBox_DataQuest->isChecked();
    c.questType = CheckBox_TypeQuest->isChecked();
    c.questTypeText = ComboBox_TypeQuest->currentText();
    c.groupAlarmForm = rbGrAl_Cor->isChecked() ? GroupAlarmForm::Separate : GroupAlarmForm::Table;
    c.groupName = ComboBox_Group->currentText();
    c.corIdent = DBText_IdCor->text();
    // The values go in by position: six ticks, then six texts, both in the order type, serial
    // number, organisation, its telephone, owner, corrector telephone. Changing the order here or
    // in the structure would attach a text to the wrong condition without a compiler error.
    c.filter = {CheckBox_TypeZept->isChecked(), CheckBox_SerNum->isChecked(), CheckBox_Org->isChecked(),
                CheckBox_TelOrg->isChecked(),   CheckBox_Owner->isChecked(),  CheckBox_TelCor->isChecked(),
                ComboBox_TypeZept->currentText(), Edit_SerNum->text(), Edit_Org->text(), Edit_Tel->text(),
                Edit_Owner->text(), Edit_TelCor->text()};
}

// The reverse of ReadControls, used once the stored settings are loaded. Group name, poll type
// text, corrector identifier and registry filter are not put into the controls; the closing
// ReadControls takes them from the controls as they stand.
void TPrint_ku::ShowChoices()
{
    // A copy, so the values being shown stay fixed while the setters below run handlers.
    const ReportChoices c = RepChoices();
    m_syncing = true;
    DatePickerBeg->setDate(c.begDate);
    DatePickerEnd->setDate(c.endDate);
    TimePickerBeg->setTime(c.begTime);
    TimePickerEnd->setTime(c.endTime);
    // The source first: unticking it chooses "Отчет", the kind line then decides.
    CheckBox_PrintBD->setChecked(c.printBD);
    // Set explicitly, because the box sends no signal when it already has the wanted state, and
    // PrintBDClick would then not run.
    Panel_PrintBD->setVisible(c.printBD);
    prGraf->menuAction()->setVisible(c.printBD);
    checkCode<RepPeriod>({{RepPeriod::Month, RadioButton2}, {RepPeriod::Period, RadioButton6},
                          {RepPeriod::Day, RadioButton1}, {RepPeriod::ProgParams, RadioButton8}},
                         c.period);
    checkCode<RepKind>({{RepKind::Report, RadioButton_Report}, {RepKind::StatD, RadioButton_StatD},
                        {RepKind::Index, RadioButton_Index}, {RepKind::Quest, RadioButton_Quest}},
                       c.kind);
    checkCode<RepObject>({{RepObject::Cor, RadioButton_Cor}, {RepObject::Group, RadioButton_Group},
                          {RepObject::Gas, RadioButton_Gas}},
                         c.object);
    checkCode<ListForm>({{ListForm::Short, RadioButton_Short}, {ListForm::Full, RadioButton_Full}}, c.listForm);
    checkCode<StatArchive>({{StatArchive::Day, RadioButton_SumDay}, {StatArchive::Hour, RadioButton_SumHour},
                            {StatArchive::Alarm, RadioButton_Alar}, {StatArchive::Oper, RadioButton_Oper},
                            {StatArchive::Special, RadioButton_Spec}, {StatArchive::Meas, RadioButton_Meas}},
                           c.statArchive);
    checkCode<RepContent>({{RepContent::General, RadioButton7}, {RepContent::Data, RadioButton3},
                           {RepContent::Interventions, RadioButton5}, {RepContent::Alarms, RadioButton4}},
                          c.content);
    CheckBox_Parameter->setChecked(c.parameters);
    CheckBox1->setChecked(c.alarmCodes);
    CheckBox_Es->setChecked(c.energy);
    CheckBox_ShortAl->setChecked(c.shortAlarms);
    chItogVmVstd->setChecked(c.itogVmVstd);
    CheckBox_PrVstd->setChecked(c.prVstd);
    cbSpecTab->setChecked(c.specTab);
    (c.quest == QuestChoice::LastConnection ? RadioButton_TimeMod : RadioButton_TimeQuest)->setChecked(true);
    CheckBox_DataQuest->setChecked(c.questDate);
    CheckBox_TypeQuest->setChecked(c.questType);
    (c.groupAlarmForm == GroupAlarmForm::Separate ? rbGrAl_Cor : rbGrAl_Tab)->setChecked(true);
    // The flag must be lowered first, or the ReadControls call below would return at once and the
    // model would miss the final state.
    m_syncing = false;
    ReadControls();
    UpdateDialogMode();
}

// Fills the captions from the text tables, and may run again after a language change since it sets
// texts without creating controls.
void TPrint_ku::SetReportCaptions()
{
    const auto tx = [](int row) { return Tx(ReportTexts, row); };
    setWindowTitle(tx(ReportRow::Caption));
    N1->setTitle(tx(ReportRow::Print));
    N5->setText(tx(ReportRow::Print));
    N3->setText(tx(ReportRow::PrintSettings));
    N4->setText(tx(ReportRow::ReportSettings));
    N6->setText(tx(ReportRow::ViewWithSettings));
    N2->setText(tx(ReportRow::View));
    help->setTitle(tx(ReportRow::Help));
    cAlarm->setText(tx(ReportRow::AlarmCodes));
    hPO->setText(tx(ReportRow::About));
    // isHidden() tells whether the panel was hidden explicitly. isVisible() would also be false
    // while the whole window is not yet on screen, and the caption would come out wrong.
    stepWin->setText(tx(Panel_Report->isHidden() ? ReportRow::Reduce : ReportRow::Enlarge));
    N8->setText(tx(ReportRow::Exit));
    putStat->setText(Tx(StatReportTexts, StatReportRow::PutStatItem));
    // The list mixes labels with radio buttons and check boxes, which share no setText in a common
    // base, so the type is found at run time. QAbstractButton covers both kinds of button.
    for (const auto& [control, row] : m_dbCaptions) {
        const QString text = Tx(ReportDbPanelTexts, row);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
    }
    RadioButton2->setText(tx(ReportRow::Month));
    RadioButton1->setText(tx(ReportRow::Day));
    RadioButton6->setText(tx(ReportRow::Period));
    RadioButton8->setText(tx(ReportRow::ProgParams));
    RadioButton7->setText(tx(ReportRow::General));
    RadioButton3->setText(tx(ReportRow::Data));
    RadioButton5->setText(tx(ReportRow::Interventions));
    RadioButton4->setText(tx(ReportRow::Alarms));
    CheckBox_Parameter->setText(tx(ReportRow::Parameters));
    CheckBox1->setText(tx(ReportRow::AlarmCodeBox));
    CheckBox_Es->setText(tx(ReportRow::Energy));
    CheckBox_ShortAl->setText(tx(ReportRow::ShortAlarms));
    chItogVmVstd->setText(tx(ReportRow::ItogVmVstd));
    CheckBox_PrVstd->setText(tx(ReportRow::PrVstd));
    Label2->setText(tx(ReportRow::EndLabel));
    // The stored unit is loaded before the list is rebuilt, because the selection below is made
    // from it.
    LoadEnergyUnit();
    dimen_Es->clear();
    dimen_Es->addItems({tx(ReportRow::Gcal), tx(ReportRow::KWh), tx(ReportRow::MJ)});
    const int unit = St().EnergyUnit;
    // Units count from 1 and list positions from 0: unit 2 selects position 1, kWh. A value
    // outside 1 to 3 selects nothing.
    dimen_Es->setCurrentIndex(unit >= 1 && unit <= 3 ? unit - 1 : -1);
}

// Finds the unit by comparing the chosen text with the three captions in the current language; the
// third, MJ, gives 3. The order of the rows must match the list filled in SetReportCaptions. A
// text that matches none leaves the unit unchanged.
void TPrint_ku::SetEnergyUnitFromCombo()
{
    const QString text = dimen_Es->currentText();
    const int rows[] = {ReportRow::Gcal, ReportRow::KWh, ReportRow::MJ};
    for (int i = 0; i < 3; ++i)
        if (text == Tx(ReportTexts, rows[i]))
            St().EnergyUnit = static_cast<std::uint8_t>(i + 1);
}

// Statistical data for a group starts without the summary table. Unticking the box runs
// ReadControls, so the model is up to date before the report starts.
void TPrint_ku::ResetGroupSummaryBox()
{
    if (RadioButton_StatD->isChecked() && RadioButton_Group->isChecked())
        cbSpecTab->setChecked(false);
}

// Chooses the starting object by the place the window was opened from. It is called when the
// database is enabled, after the stored settings are shown, so its choices override them.
void TPrint_ku::PresetReportObject()
{
    ProgramState& s = St();
    switch (s.ReportSource) {
    case 0: {
        // Opened from the corrector window: its corrector when it is registered.
        const QString number = CorText("StaticText1");
        // A number text shorter than six characters is not looked up, and the views are just
        // reloaded. Otherwise the corrector must be in the database: if it is not, the database
        // source is unticked, which also hides its panel and returns the kind to the plain report.
        if (number.size() < 6) {
            ReloadDbViews();
        } else if (const QString id = CurrentCorrectorId(); !IsCorrectorInDb(id)) {
            CheckBox_PrintBD->setChecked(false);
        } else {
            LocateCorrector(id);
        }
        break;
    }
    case 1:
        RadioButton_Cor->setChecked(true);
        break;
    case 3:
        // The views are reloaded before the ticks, since each tick recomputes the dialog mode.
        ReloadDbViews();
        RadioButton_Group->setChecked(true);
        RadioButton_StatD->setChecked(true);
        break;
    case 4:
        ReloadDbViews();
        break;
    default:
        break;
    }
}

// Copies the current directory record into the labels by field number. Field 2, the identifier,
// goes to the hidden label.
void TPrint_ku::ShowDirectoryRecord()
{
    const std::pair<QLabel*, int> fields[] = {
        {DBText_TypeZept, 4}, {DBText_SerNum, 3}, {DBText_nOrg, 9}, {DBText_Org, 6},
        {DBText_NameTube, 7}, {DBText_tOrg, 10},  {DBText_IdCor, 2},
    };
    for (const auto& [label, n] : fields)
        label->setText(ReadTableField(Kind::Zept, n));
    // Setting a label's text sends no signal the window listens to, so the new identifier has to
    // be carried to the model by hand.
    ReadControls();
}

// Selects the correctors again by the filter and shows the record the selection stands on. The
// handlers bring the model up to date first. Without a database nothing happens.
void TPrint_ku::ApplyRegistryFilter()
{
    if (!St().DBEnabled)
        return;
    SelectRegisteredCorrectors();
    ShowDirectoryRecord();
}

// The tables are closed after initialisation and before a plain view, while the labels keep
// showing the last record. This selects the directory again and walks to that record, so a
// navigator step continues from what the user sees. If a query or table is already open, its
// position is left alone.
void TPrint_ku::OpenDirectoryAtShown()
{
    if (!St().DBEnabled || IsQueryOpen(Kind::Zept) || IsTableOpen(Kind::Zept))
        return;
    ReadControls();
    SelectRegisteredCorrectors();
    const QString shown = DBText_IdCor->text();
    // The condition holds while the current identifier differs from the shown one. With no
    // identifier shown there is nothing to look for, and the walk is skipped.
    if (!shown.isEmpty())
        WalkSelection(Kind::Zept, [&] { return ReadTableField(Kind::Zept, 2) != shown; });
}

// Asks UpdatePrintDialogMode what suits the current choices and applies the answer to ticks,
// visibility and captions.
void TPrint_ku::UpdateDialogMode()
{
    // The ticks set below fire handlers that lead back here. The flag cuts that loop, while the
    // ReadControls call in those handlers still runs.
    if (m_inMode)
        return;
    m_inMode = true;
    ReadControls();
    const PrintDialogMode m = UpdatePrintDialogMode(RepChoices());
    // What the edition took away stays away.
    const auto show = [this](QWidget* w, bool on) { w->setVisible(on && !m_editionHidden.contains(w)); };
    const auto showItem = [this](QAction* a, bool on) { a->setVisible(on && !m_editionHidden.contains(a)); };
    // Period and object are optional in the mode: a value forces the choice, and an empty one
    // leaves the user's choice alone.
    if (m.period)
        checkCode<RepPeriod>({{RepPeriod::Month, RadioButton2}, {RepPeriod::Period, RadioButton6},
                              {RepPeriod::Day, RadioButton1}, {RepPeriod::ProgParams, RadioButton8}},
                             *m.period);
    if (m.object)
        checkCode<RepObject>({{RepObject::Cor, RadioButton_Cor}, {RepObject::Group, RadioButton_Group},
                              {RepObject::Gas, RadioButton_Gas}},
                             *m.object);
    if (m.tickShortAlarms)
        CheckBox_ShortAl->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_Parameter, CheckBox_ShortAl, CheckBox1, RadioButton4,
                                                      RadioButton5, RadioButton3, RadioButton7})
        show(w, m.options);
    // The loop above has already shown this box with the other options, and this second call
    // narrows it. With options on and shortAlarms off it ends up hidden, so this line must stay
    // after the loop.
    show(CheckBox_ShortAl, m.options && m.shortAlarms);
    show(Panel_Content, m.options);
    show(CheckBox_PrVstd, m.prVstd);
    show(CheckBox_Es, m.energy);
    show(dimen_Es, m.energy);
    showItem(putStat, m.putStatItem);
    showItem(fExcel_csv, m.csvItem);
    show(Panel3, m.periodPanel);
    show(Panel_CorBD, m.corPanel);
    show(Panel_DateTime, m.datePanel);
    show(Panel_SelBD, m.filterPanel);
    show(Panel_Index, m.objectPanel);
    show(Panel_StatD, m.archivePanel);
    show(Panel_Full, m.listPanel);
    show(Panel_Quest, m.questPanel);
    show(RadioButton8, m.progParams);
    show(RadioButton2, m.month);
    show(RadioButton1, m.day);
    show(RadioButton_Cor, m.corRadio);
    show(RadioButton_Group, m.groupRadio);
    show(RadioButton_Gas, m.gasShown);
    // Visibility and availability are separate for this button: it can be shown and still be
    // greyed out.
    RadioButton_Gas->setEnabled(m.gasEnabled);
    show(RadioButton_Oper, m.operRadio);
    show(RadioButton_Spec, m.specRadio);
    show(RadioButton_Meas, m.measRadio);
    show(ComboBox_Group, m.groupCombo);
    show(pTablCor, m.groupAlarmPanel);
    show(cbSpecTab, m.specTab);
    show(CheckBox_TypeQuest, m.questType);
    show(ComboBox_TypeQuest, m.questType);
    // An empty text means the mode has no wording of its own, and both captions stay as they are.
    if (!m.questPollText.isEmpty()) {
        RadioButton_TimeQuest->setText(m.questPollText);
        RadioButton_TimeMod->setText(m.questConnText);
    }
    Label1->setText(m.label1);
    show(Label2, m.endShown);
    show(DatePickerEnd, m.endShown);
    show(TimePickerBeg, m.timeBeg);
    show(TimePickerEnd, m.timeEnd);
    // Takes up the ticks this method has set itself, so the model leaves here in step with the
    // controls.
    ReadControls();
    m_inMode = false;
}

// Runs once after the window is built. Captions come first, then stored settings, then edition
// limits, and the database presets last, so each later step can override the earlier ones.
void TPrint_ku::Timer_InitTimer()
{
    ProgramState& s = St();
    RadioButton2->setChecked(true);
    RepChoices().reportCsv = false;
    SetReportCaptions();
    // With hints switched on the group list gets its tooltip; the other fields have theirs
    // emptied.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_Group, ComboBox_TypeZept, Edit_SerNum, Edit_Org,
                                                      Edit_Tel, Edit_TelCor, ComboBox_TypeQuest})
        w->setToolTip(s.ShowHintsOn && w == ComboBox_Group ? Tx(ReportDbPanelTexts, ReportDbRow::GroupHint) : QString());
    // The model is filled from the controls before the stored settings are loaded into it, and
    // ShowChoices then carries the result back to the screen.
    ReadControls();
    LoadReportSettings(RepChoices());
    ShowChoices();

    // Hiding alone would not last, since UpdateDialogMode shows controls again by mode. Entering
    // the object in m_editionHidden makes every later request to show it there ineffective.
    // Widgets and menu actions hide by different calls, hence the two casts.
    const auto editionHide = [this](QObject* o) {
        m_editionHidden.insert(o);
        if (auto* w = qobject_cast<QWidget*>(o))
            w->hide();
        else if (auto* a = qobject_cast<QAction*>(o))
            a->setVisible(false);
    };
    // ReadControls also reads hidden boxes, so an option that is taken away must be unticked as
    // well, or it would still count as chosen.
    const auto editionHideUntick = [&](QCheckBox* box) {
        box->setChecked(false);
        editionHide(box);
    };
    if (s.Edition == 0) {
        editionHideUntick(CheckBox_PrintBD);
        editionHide(putStat);
    }
    if (editionIn({3, 5, 6})) {
        // These are hidden without being unticked, so their loaded state still reaches the model.
        // For editions 5 and 6 the next block also unticks three of them.
        for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox_ShortAl, chItogVmVstd, CheckBox_Es,
                                                          dimen_Es, CheckBox_PrVstd})
            editionHide(w);
        editionHideUntick(CheckBox_PrintBD);
        editionHide(putStat);
    }
    if (editionIn({5, 6})) {
        editionHideUntick(chItogVmVstd);
        editionHideUntick(CheckBox_ShortAl);
        editionHide(RadioButton2);
        editionHideUntick(CheckBox1);
        editionHide(CheckBox_Parameter);
    }
    // Without a database its source box and the statistics item are taken away in whatever edition
    // is running.
    if (!s.DBEnabled) {
        editionHideUntick(CheckBox_PrintBD);
        editionHide(putStat);
    }
    if (s.Edition == 2) {
        // In this edition the database source is ticked and greyed out, so the user cannot turn it
        // off by hand.
        CheckBox_PrintBD->setChecked(true);
        CheckBox_PrintBD->setEnabled(false);
    }
    if (s.DBEnabled) {
        PresetReportObject();
        ShowDirectoryRecord();
        CheckBox_PrintBD->show();
        // The tables are closed after the labels have been filled, because the labels keep their
        // own text. OpenDirectoryAtShown opens the directory again when the navigator is used.
        RunSeam(QStringLiteral("CloseAllTables"));
        ComboBox_Group->clear();
        // The hook may be unset, and the list then stays empty. Filling an empty list selects its
        // first entry, which runs the mode handler with that group.
        if (RepHooks().groupNames)
            ComboBox_Group->addItems(RepHooks().groupNames());
    }
    ReadControls();
}

// Runs on each change of the box, also when code changes it. The kinds of report are chosen in the
// database panel, so when that panel goes away the kind returns to the plain report.
void TPrint_ku::PrintBDClick()
{
    const bool on = CheckBox_PrintBD->isChecked();
    Panel_PrintBD->setVisible(on);
    prGraf->menuAction()->setVisible(on);
    if (!on)
        RadioButton_Report->setChecked(true);
    ReadControls();
    UpdateDialogMode();
}

// Returns true when printing may go on. The question appears only for the listed editions, with
// the energy box ticked and without Fw47bFeatures; any answer but Yes stops the view.
bool TPrint_ku::EnergyCheck()
{
    if (!editionIn({0, 3, 4, 5, 6, 8, 9}) || !CheckBox_Es->isChecked() || St().Fw47bFeatures)
        return true;
    return MsgBox(Tx(ReportTexts, ReportRow::EnergyQuestion), QString(), MsgIcon::Question, MsgButtons::YesNo) ==
           MsgResult::Yes;
}

// Common entry for view, view with settings and print. The energy question and the closing of
// tables belong to mode 1 alone; the other modes go straight on.
void TPrint_ku::ViewClick(int mode)
{
    ReadControls();
    if (mode == 1 && !EnergyCheck())
        return;
    if (St().DBEnabled) {
        // Must come before the start of the report, since it can still change the summary table
        // choice in the model.
        ResetGroupSummaryBox();
        if (mode == 1)
            RunSeam(QStringLiteral("CloseAllTables"));
    }
    EnsurePageSetup();
    // The report code shares this flag with the CSV output, so it is reset before each ordinary
    // report.
    RepChoices().reportCsv = false;
    StartReportPrint(mode, this);
}

// If the printer dialog returns no choice, the current printer stays as it was.
void TPrint_ku::PrinterSetupClick()
{
    EnsurePageSetup();
    if (const auto chosen = AskPrinter(this, CurrentPrinterName()))
        TakePrinterChoice(*chosen);
}

void TPrint_ku::PageSetupClick()
{
    EnsurePageSetup();
    // The dialog lives on the stack, which suits a modal run: it is gone when the method returns.
    TPagePrint dlg(this);
    RunReportModal(dlg);
}

// A CSV file needs its object: a corrector requires an identifier in the hidden label, a group
// requires a name in the list. If it is missing, an error box is shown and nothing is started.
void TPrint_ku::CsvClick()
{
    ReadControls();
    if (RadioButton_Cor->isChecked() && DBText_IdCor->text().isEmpty()) {
        ErrorBox(Tx(ReportTexts, ReportRow::NoCorrector));
        return;
    }
    if (RadioButton_Group->isChecked() && ComboBox_Group->currentText().isEmpty()) {
        ErrorBox(Tx(ReportTexts, ReportRow::NoGroup));
        return;
    }
    EnsurePageSetup();
    RunSeam(QStringLiteral("ShowCSV"));
}

// Switches between the full dialog and a large preview. On the way back the database panel returns
// only if its source is ticked. The caption names the next action, and SetReportCaptions follows
// the same rule.
void TPrint_ku::StepWinClick()
{
    if (!Panel_Report->isHidden()) {
        Panel_Report->hide();
        Panel_PrintBD->hide();
        stepWin->setText(Tx(ReportTexts, ReportRow::Reduce));
    } else {
        Panel_Report->show();
        Panel_PrintBD->setVisible(CheckBox_PrintBD->isChecked());
        stepWin->setText(Tx(ReportTexts, ReportRow::Enlarge));
    }
}

// Deleting the report files belongs to this menu item and not to done(). close() then leads to
// done() through the normal dialog closing.
void TPrint_ku::ExitClick()
{
    DeleteReportFiles();
    close();
}

void TPrint_ku::Timer1Timer()
{
    // The timer repeats every 500 ms, so it is stopped before printing. Otherwise it could fire
    // again while a dialog opened by the printing runs its own event loop.
    Timer1->stop();
    PrintPageRange(this);
}

void TPrint_ku::tProtGrTimer()
{
    // Stopped first for the same reason as Timer1; here the interval is just 50 ms.
    tProtGr->stop();
    RunSeam(QStringLiteral("ShowWaitProc"));
}

// Reached by a right click in the preview. An empty preview is ignored, so no dialog opens and no
// folder is created.
void TPrint_ku::SavePreview()
{
    if (Preview().isEmpty())
        return;
    const QString folder = St().ExeDir + QLatin1String(TextFolderRel);
    // Creates missing parent folders too and succeeds if the folder exists, so the file dialog has
    // a place to start in.
    QDir().mkpath(folder);
    const QString name = AskSaveFileName(this, folder, u8("Файл в формате (*.txt)"));
    SavePreviewAsText(name);
}

// Catches the release of the right button over the preview text. Returning true ends the handling
// of that event; everything else goes on to the base class.
bool TPrint_ku::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        SavePreview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The single place for closing work, as accepting, rejecting and closing the dialog all lead to
// it.
void TPrint_ku::done(int result)
{
    // A repeated call must not close the database or save the settings twice. The base call stays
    // outside the condition, so the dialog finishes in any case.
    if (!m_closed) {
        m_closed = true;
        ProgramState& s = St();
        s.PrintWinOpen = false;
        s.PrintJobOn = false;
        if (editionIn({1, 2}))
            RunSeam(QStringLiteral("CloseDatabaseOnExit"));
        if (editionIn({3, 5})) {
            // The archive grids are shared with other windows, so for these editions their column
            // counts are set back here. RestoreGridColumns runs after this, and for editions 8 and
            // 9 it runs alone.
            ArchiveGrids& grids = CorrectGrids();
            for (ArchiveKind k : {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly})
                grids.grid(k).setColCount(25);
            grids.grid(ArchiveKind::Operative).setColCount(14);
            grids.grid(ArchiveKind::Interventions).setColCount(8);
            grids.grid(ArchiveKind::Alarm).setColCount(17);
            grids.grid(ArchiveKind::HourlyAlarm).setColCount(17);
        }
        if (editionIn({3, 5, 8, 9}))
            RunSeam(QStringLiteral("RestoreGridColumns"));
        // The last state of the controls is read before saving, so the stored settings match what
        // the user saw on closing.
        ReadControls();
        SaveReportSettings(RepChoices());
        SaveEnergyUnit();
    }
    QDialog::done(result);
}
