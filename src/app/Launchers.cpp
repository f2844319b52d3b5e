/*
 * Keeps one table from window names to the functions that open those windows, so that a caller
 * needs the name and not the window's class. Launch looks the name up and runs a copy of its
 * function, or lets ReportNotAvailable tell the user, by the text LauncherCaption finds, that the
 * window cannot be opened. The table is built on first use: a list of names gets empty entries,
 * then the functions are put in. SetLauncher swaps single entries later, and the other routines
 * see the change at once. The table has no lock, so these calls belong on one thread.
 */
#include "app/Launchers.h"

#include "app/AboutForm.h"
#include "app/AppTexts.h"
#include "app/WaitPanels.h"
#include "app/Forms.h"
#include "app/TixaWindow.h"
#include "classic/CorrectForm.h"
#include "classic/FzlForm.h"
#include "classic/MetK300Form.h"
#include "classic/ParolCrForm.h"
#include "classic/PrParForm.h"
#include "classic/SelectiveWindow.h"
#include "database/DbState.h"
#include "database/DirSynch.h"
#include "database/ErCorBD.h"
#include "database/Join.h"
#include "database/ListGr.h"
#include "database/RefreshBD.h"
#include "database/SelBDBaz.h"
#include "database/SelRegC.h"
#include "database/SelectCGr.h"
#include "database/WRfBD.h"
#include "database/WrRdGr.h"
#include "link/ContrModForm.h"
#include "link/CsdGprsForm.h"
#include "link/FlouTForm.h"
#include "link/DiagFlagsForm.h"
#include "link/PhoneBookEditor.h"
#include "link/SetQnsForm.h"
#include "link/TaskEExForm.h"
#include "link/TerminalWindow.h"
#include "link/WrSimPhForm.h"
#include "reports/GraphWindow.h"
#include "reports/MakeGrafWindows.h"
#include "reports/ProtocolFile.h"
#include "reports/AlarmWindows.h"
#include "reports/PrintKuWindow.h"
#include "reports/PutStatWindow.h"
#include "reports/PrXlsWindow.h"
#include "reports/ReportCsv.h"
#include "reports/ZagrFileWindow.h"
#include "reports/ReportLaunch.h"
#include "reports/SelectBDWindow.h"
#include "shell/Messages.h"

#include <QDesktopServices>
#include <QDialog>
#include <array>
#include <map>

namespace {
// Each window's own caption (or, where it has none, what the window is), by
// launcher or form name: what the user is told about a window not there yet.
struct LauncherCaptionRow {
    // Compared as Latin-1 text by LauncherCaption, so it stays plain ASCII and has to match the
    // name used in the code letter for letter, upper and lower case included.
    const char* name;
    // A row given fewer than three texts would still compile and leave null pointers in the last
    // places, so a new row needs its text in each language, even where the three are alike, as for
    // "ShowTIXA".
    std::array<const char*, 3> caption;   // Ukrainian, Russian, English
};
// LauncherCaption takes the first row with a matching name, so a second row for the same name
// would never be read. Nothing ties these rows to the entries of registry(): "Correct" and
// "InRS232" have a caption here but no launcher, because the main window passes those names
// straight to ReportNotAvailable. A launcher added to registry() therefore needs a row added here
// by hand, or the message about it names no window.
constexpr LauncherCaptionRow LauncherCaptions[] = {
    {"ShowWrRd_Tixa", {"Читання/запис модуля Tixa", "Чтение/запись модуля Tixa", "Tixa module read/write"}},
    {"ShowContrMod", {"Контроль роботи модему", "Контроль работы модема", "Modem operation check"}},
    {"ShowWrSIM_Ph", {"Запис SIM", "Запись SIM", "SIM write"}},
    {"ShowTaskEEx", {"Читання архіву виконання завдань", "Чтение архива выполнения заданий", "Task execution archive read"}},
    {"ShowTIXA", {"TIXA", "TIXA", "TIXA"}},
    {"ShowSetQNS", {"ОПИТУВАННЯ", "ОПРОС", "POLL"}},
    {"ShowWrRd_CSD_GPRS", {"CSD-GPRS", "CSD-GPRS", "CSD-GPRS"}},
    {"ShowCSD_GPRS", {"CSD_GPRS", "CSD_GPRS", "CSD_GPRS"}},
    {"ShowFlouT", {"ФЛОУТЕК", "ФЛОУТЕК", "FLOUTEK"}},
    {"ShowSetRS", {"Порти Tixa", "Порты Tixa", "Tixa ports"}},
    {"ShowDiagFlags", {"Прапорці й телеметрія", "Флаги и телеметрия", "Flags and telemetry"}},
    {"ShowTesMod", {"ІНІЦІАЛІЗАЦІЯ МОДЕМУ", "ИНИЦИАЛИЗАЦИЯ МОДЕМА", "MODEM INITIALISATION"}},
    {"ShowEditorAdrM", {"Редактор адрес коректорів", "Редактор адресов корректоров", "Corrector address editor"}},
    {"ShowInitPort", {"ІНІЦІАЛІЗАЦІЯ ПОРТУ", "ИНИНИЦИАЛИЗАЦИЯ ПОРТА", "PORT INITIALISATION"}},
    {"ShowVersRS", {"Контроль версії пристрою", "Контроль версии устройства", "Device version check"}},
    {"ShowSelecRd", {"ВИБІРКОВЕ ЧИТАННЯ", "ВЫБОРОЧНОЕ ЧТЕНИЕ", "SELECTIVE READ"}},
    {"ShowZag_Lpt", {"ЧИТАННЯ ЧЕРЕЗ LPT", "ЧТЕНИЕ ЧЕРЕЗ LPT", "READ THROUGH LPT"}},
    {"ShowFlash", {"Тест ОКЛ-4", "Тест ОКЛ-4", "ОКЛ-4 test"}},
    {"ShowQVU_8_16", {"ОКЛ-4-16", "ОКЛ-4-16", "ОКЛ-4-16"}},
    {"ShowFZL", {"Коефіцієнти калібрування", "Коэффициенты калибровки", "Calibration coefficients"}},
    {"ShowEditFZL", {"Редагування коефіцієнта калібрування", "Редактирование коэффициента калибровки", "Calibration coefficient editing"}},
    {"ShowPassFZL", {"Пароль для калібрування ФЗЛ", "Пароль для калибровки ФЗЛ", "ФЗЛ calibration password"}},
    {"ShowMet_K300", {"Коефіцієнти лічильника К-300", "Коэффициенты  счетчика К-300", "К-300 meter coefficients"}},
    {"ShowParolCr", {"ПАРОЛЬ", "ПАРОЛЬ", "PASSWORD"}},
    {"ShowPrPar", {"Програмування парам. з раніше збереженого файлу", "Программирование парам.  из ранее сохраненного файла", "Programming parameters from a saved file"}},
    {"ShowRS_NewC", {"Обмін з коректорами нового протоколу", "Обмен с корректорами нового протокола", "Newer corrector exchange"}},
    {"ShowWrRdEEp", {"Читання/запис пам'яті коректора", "Чтение/запись памяти корректора", "Corrector memory read/write"}},
    {"StartSelectiveRead", {"Вибіркове читання коректора нового протоколу", "Выборочное чтение корректора нового протокола", "Newer corrector selective read"}},
    {"ShowCFil_NC", {"Файл коректора нового протоколу", "Файл корректора нового протокола", "Newer corrector file"}},
    {"ShowWrPP_DGF", {"Запис групи параметрів ДГФ", "Запись группы параметров ДГФ", "ДГФ parameter group write"}},
    {"ShowWrAutoDGF", {"Запис параметрів ДГФ", "Запись параметров ДГФ", "ДГФ parameter write"}},
    {"ShowListParDGF", {"Записані параметри", "Записанные параметры", "Written parameters"}},
    {"ShowUpTap", {"Керування клапаном", "Управление клапаном", "Valve control"}},
    {"ShowSelBD_Baz", {"Вибір записів архіву", "Выбор записей архива", "Archive record selection"}},
    {"ShowSelect_C_Gr", {"Файл групи коректорів", "Файл группы корректоров", "Corrector group file"}},
    {"ShowWrRd_Gr", {"Файли групи", "Файлы группы", "Group files"}},
    {"ShowWR_fBD", {"Пакування бази даних", "Упаковка базы данных", "Database packing"}},
    {"ShowSelRegC", {"Дії з коректором", "Действия с корректором", "Corrector actions"}},
    {"ShowSelRegG", {"Дії з групою", "Действия с группой", "Group actions"}},
    {"ShowListGr", {"Перелік групи", "Перечень группы", "Group list"}},
    {"ShowLastWr", {"ОСТАННІ ЗАПИСИ В АРХІВАХ", "ПОСЛЕДНИЕ ЗАПИСИ В АРХИВАХ", "LAST ARCHIVE RECORDS"}},
    {"ShowDirSynch", {"Синхронізація бази даних", "Синхронизация базы данных", "Database synchronisation"}},
    {"ShowRefreshBD", {"Генерація таблиць БД коректора", "Генереция таблиц БД корректора", "Corrector database tables"}},
    {"ShowStopQ", {"Стоп опитування", "Стоп опрос", "Stop polling"}},
    {"ShowRadSil", {"Конфігуратор параметрів групового опитування", "Конфигуратор параметров группового опроса", "Group polling configurator"}},
    {"ShowChargBDModal", {"БД: диспетчер опитування", "БД: диспетчер опроса", "DB: polling dispatcher"}},
    {"ShowJoin", {"Журнал опитування", "Журнал опроса", "Polling journal"}},
    {"ShowPrint_ku", {"ЗВІТ", "ОТЧЕТ", "REPORT"}},
    {"ShowCSV", {"Зберегти звіт у форматі *.csv", "Сохранить отчет в формате *.csv", "Save the report as *.csv"}},
    {"ShowMakeGrafMK", {"Графік коректора", "График корректора", "Corrector graph"}},
    {"ShowMakeGrafGr", {"Графік групи", "График группы", "Group graph"}},
    {"ShowSelectedCorrectorGraph", {"Графік коректора", "График корректора", "Corrector graph"}},
    {"ShowErCorBD", {"Видалення коректора з БД", "Удаление корректора из БД", "Deleting a corrector from the database"}},
    {"OpenPrbFile", {"ВІДКРИТИ ФАЙЛ *.old", "ОТКРЫТЬ ФАЙЛ *.old", "OPEN FILE *.old"}},
    {"DbReportStat", {"Звіт з БД: Стат.дан.", "Отчет из БД: Стат.дан.", "Database report: statistics"}},
    {"DbReportIndex", {"Звіт з БД: Перелік", "Отчет из БД: Перечень", "Database report: list"}},
    {"DbReportQuest", {"Звіт з БД: Опитування", "Отчет из БД: Опрос", "Database report: polling"}},
    {"DbReportParams", {"Звіт з БД: Пр.пар", "Отчет из БД: Пр.пар", "Database report: programmed parameters"}},
    {"ShowColorG", {"Кольори графіка", "Цвета графика", "Graph colours"}},
    {"ShowSet_Gr", {"Налаштування графіка", "Настройка графика", "Graph settings"}},
    {"ShowSaveG", {"Зберегти графік у форматі jpg", "Сохранить график в формате jpg", "Save the graph as jpg"}},
    {"ShowPutStat", {"Статистичні дані", "Статистические данные", "Statistical data"}},
    {"ShowHhs_cr", {"АВАРІЇ", "АВАРИИ", "ALARMS"}},
    {"ShowZagrFile", {"ЗАВАНТАЖЕННЯ ФАЙЛУ", "ЗАГРУЗКА ФАЙЛА", "FILE LOADING"}},
    {"ShowViewDir", {"Огляд папок протоколів", "Обзор папок протоколов", "Protocol folders"}},
    {"ShowSelectBD", {"Вибір даних групи", "Выбор данных группы", "Group data selection"}},
    {"ShowMaskAl", {"Маска аварій", "Маска аварий", "Alarm mask"}},
    {"StartReportPrint", {"Друк звіту", "Печать отчета", "Report printing"}},
    {"ShowWaitProc", {"ЧЕКАЙТЕ", "ОЖИДАЙТЕ", "WAIT"}},
    {"ShowWaitPdf", {"Інструкція ПЗ", "Инструкция ПО", "Software manual"}},
    {"ShowAboutForm", {"Про програму", "О программе", "About the program"}},
    {"ShowSost_YMC", {"ПОМИЛКИ", "ОШИБКИ", "ERRORS"}},
    {"ShowStepSornM", {"Читання/Запис", "Чтение/Запись", "Read/Write"}},
    {"ShowControllerArchives", {"АРХІВИ", "АРХИВЫ", "ARCHIVES"}},
    {"ShowPPar_YMC", {"Читання/Запис параметрів", "Чтение/Запись параметров", "Parameter read/write"}},
    {"ShowWinRd_TM", {"Записані параметри", "Записанные параметры", "Written parameters"}},
    {"ShowSornTM_C", {"Контролер", "Контроллер", "Controller"}},
    {"ShowParTM_TS", {"Редактор параметрів", "Редактор параметров", "Parameter editor"}},
    {"ShowPar_TM", {"Редактор параметрів датчиків", "Редактор параметров датчиков", "Sensor parameter editor"}},
    {"ShowCurMet_TM", {"Читання поточних замірів ТМ ГРС", "Чтение текущих замеров ТМ ГРС", "ТМ ГРС current measurements"}},
    {"ShowTM", {"Датчики телеметрії", "Датчики телеметрии", "Telemetry sensors"}},
    {"ShowWrAutoGRS", {"Запис параметрів", "Запись параметров", "Parameter write"}},
    {"ShowSostYTM", {"СТАН", "СОСТОЯНИЕ", "STATE"}},
    {"ShowHhs_DGF", {"НЕШТАТНІ СИТУАЦІЇ", "НЕШТАТНЫЕ СИТУАЦИИ", "ABNORMAL SITUATIONS"}},
    {"ShowEdCorBD", {"Конфігуратор коректора", "Конфигуратор корректора", "Corrector configurator"}},
    {"ShowEdGas", {"Таблиця газу", "Таблица газа", "Gas table"}},
    {"ShowPrXls", {"Запис файлу у форматі \"Excel\"", "Запись файла в формате \"Excel\"", "Writing an \"Excel\" file"}},
    {"WriteTextReport", {"ЗБЕРЕГТИ ЯК *.txt", "СОХРАНИТЬ КАК *.txt", "SAVE AS *.txt"}},
    {"ChoosePackFileToOpen", {"ВІДКРИТИ ФАЙЛ *.ybd", "ОТКРЫТЬ ФАЙЛ *.ybd", "OPEN FILE *.ybd"}},
    {"ChoosePrbFile", {"ВІДКРИТИ ФАЙЛ *.prb", "ОТКРЫТЬ ФАЙЛ *.prb", "OPEN FILE *.prb"}},
    {"Correct", {"КОРЕКТОР", "КОРРЕКТОР", "CORRECTOR"}},
    {"InRS232", {"НАЛАШТУВАННЯ", "УСТАНОВКИ", "SETTINGS"}},
};

// The launchers of the whole program.  An entry without a function is a
// window still to come.
std::map<QString, Launcher>& registry()
{
    // The initialiser runs once, at the first call, so code that runs before main() in another
    // source file can already ask for a launcher without depending on the order in which static
    // objects are built. After that each call answers the same map.
    static std::map<QString, Launcher> reg = [] {
        std::map<QString, Launcher> r;
        // An empty entry makes a name known to LauncherNames while LauncherAvailable still answers
        // false for it. Where an assignment below uses the same name, it replaces the empty entry.
        // "ShowInitPort" has no such assignment, so Launch("ShowInitPort") reports it to the user
        // until SetLauncher puts a function in.
        for (const char* name : {
                 "ShowWrRd_Tixa", "ShowContrMod", "ShowWrSIM_Ph", "ShowTaskEEx", "ShowTIXA",
                 "ShowWrRd_CSD_GPRS", "ShowCSD_GPRS", "ShowFlouT", "ShowSetRS",
                 "ShowDiagFlags", "ShowTesMod", "ShowEditorAdrM", "ShowInitPort", "ShowVersRS",
                 "ShowSelecRd", "ShowZag_Lpt", "ShowFlash", "ShowQVU_8_16", "ShowFZL",
                 "ShowEditFZL", "ShowPassFZL", "ShowMet_K300", "ShowParolCr", "ShowPrPar",
                 "ShowRS_NewC", "ShowWrRdEEp", "ShowCFil_NC", "ShowWrPP_DGF", "ShowWrAutoDGF",
                 "ShowListParDGF", "ShowUpTap", "ShowSelBD_Baz", "ShowSelect_C_Gr", "ShowWrRd_Gr",
                 "ShowWR_fBD", "ShowSelRegC", "ShowSelRegG", "ShowListGr", "ShowLastWr",
                 "ShowDirSynch", "ShowRefreshBD", "ShowStopQ", "ShowRadSil", "ShowChargBDModal",
                 "ShowJoin", "ShowPrint_ku", "ShowCSV", "ShowColorG", "ShowSet_Gr", "ShowSaveG",
                 "ShowPutStat", "ShowHhs_cr", "ShowZagrFile", "ShowViewDir", "ShowSelectBD", "ShowPrXls",
                 "ShowMaskAl", "StartReportPrint", "ShowSost_YMC", "ShowStepSornM",
                 "ShowControllerArchives", "ShowPPar_YMC", "ShowWinRd_TM", "ShowSornTM_C",
                 "ShowParTM_TS", "ShowPar_TM", "ShowCurMet_TM", "ShowTM", "ShowWrAutoGRS",
                 "ShowSostYTM", "ShowHhs_DGF"})
            r[QString::fromLatin1(name)] = nullptr;
        // This name is not in the list above, so the assignment itself makes the entry. An absent
        // or non-numeric value is read by toInt() as 0, so Launch("ShowWaitProc") without a value
        // opens the window in the same way as with 0. The same holds for the other launchers that
        // pass v.toInt() on directly.
        r[QStringLiteral("ShowWaitProc")] = [](const QVariant& v) { ShowWaitProc(v.toInt()); };
        // The value is the path of the manual, which N2Click of the main window builds with
        // ProgramPath; without a value the path is an empty string.
        r[QStringLiteral("ShowWaitPdf")] = [](const QVariant& v) { ShowWaitPdf(v.toString()); };
        // The parameter is left unnamed because the window takes no value; one passed to Launch is
        // dropped without notice, here and in the other entries written this way.
        r[QStringLiteral("ShowAboutForm")] = [](const QVariant&) { ShowAboutForm(); };
        r[QStringLiteral("ShowJoin")] = [](const QVariant& v) { ShowJoin(v.toInt()); };
        r[QStringLiteral("ShowListGr")] = [](const QVariant&) { ShowListGr(); };
        // MainOwner() is called inside the function, so the owner is looked up at the moment of
        // launching. Looking it up while the table is being built would fix one owner for the
        // whole run, perhaps before there is a main window.
        r[QStringLiteral("ShowErCorBD")] = [](const QVariant&) { OpenErCorBD(MainOwner()); };
        r[QStringLiteral("ShowSelBD_Baz")] = [](const QVariant& v) { ShowSelBD_Baz(v.toInt(), MainOwner()); };
        r[QStringLiteral("ShowRefreshBD")] = [](const QVariant&) { ShowRefreshBD(MainOwner()); };
        r[QStringLiteral("ShowDirSynch")] = [](const QVariant&) { ShowDirSynch(MainOwner()); };
        r[QStringLiteral("ShowLastWr")] = [](const QVariant&) { ShowLastWr(); };
        // Pack files: one corrector, a group, and the corrector action chooser.
        r[QStringLiteral("ShowWR_fBD")] = [](const QVariant& v) { ShowWR_fBD(v.toInt()); };
        r[QStringLiteral("ChoosePackFileToOpen")] = [](const QVariant&) { ChoosePackFileToOpen(); };
        r[QStringLiteral("ShowSelect_C_Gr")] = [](const QVariant& v) { ShowSelect_C_Gr(v.toInt()); };
        r[QStringLiteral("ShowWrRd_Gr")] = [](const QVariant& v) { ShowWrRd_Gr(v.toInt()); };
        r[QStringLiteral("ShowSelRegC")] = [](const QVariant&) { ShowSelRegC(); };
        // The phone book from the main menu; a value names another mode.
        r[QStringLiteral("ShowEditorAdrM")] = [](const QVariant& v) {
            // isValid() tells "no value" from the value 0. Without the test a plain
            // Launch("ShowEditorAdrM") would be read as mode 0 instead of asking for PhoneBook by
            // its own name.
            TEditorAdrM dlg(v.isValid() ? v.toInt() : PhoneBook, MainOwner());
            // The window is a local object and is destroyed as soon as RunModal returns, so the
            // runner has to stay in the call until the window is finished with. A window shown
            // without waiting would vanish at once.
            RunModal(dlg);
        };
        r[QStringLiteral("ShowTesMod")] = [](const QVariant&) {
            // Built anew for each launch and destroyed at its end, so nothing kept in the window's
            // own fields lasts to the next opening.
            TfTesMod win(MainOwner());
            RunModal(win);
        };
        r[QStringLiteral("ShowContrMod")] = [](const QVariant&) { ShowContrMod(); };
        r[QStringLiteral("ShowWrSIM_Ph")] = [](const QVariant&) { ShowWrSIM_Ph(); };
        r[QStringLiteral("ShowSetQNS")] = [](const QVariant& v) {
            // The cast keeps the low eight bits, so a mode has to lie within 0 to 255: 256 would
            // arrive as 0 and 257 as 1. A missing value also arrives as 0.
            ShowSetQNS(std::uint8_t(v.toInt()), MainOwner());
        };
        r[QStringLiteral("ShowTIXA")] = [](const QVariant&) { ShowTIXA(); };
        r[QStringLiteral("ShowCSD_GPRS")] = [](const QVariant&) { ShowCSD_GPRS(); };
        r[QStringLiteral("ShowTaskEEx")] = [](const QVariant&) { ShowTaskEEx(); };
        r[QStringLiteral("ShowFlouT")] = [](const QVariant&) { ShowFlouT(); };
        r[QStringLiteral("ShowSetRS")] = [](const QVariant&) { ShowSetRS(); };
        // The progress windows run a job of their owner window only.
        r[QStringLiteral("ShowWrRd_CSD_GPRS")] = [](const QVariant& v) {
            // Here the entry is filled, yet the window can still refuse: a false answer means it
            // did not run, and the user gets the same message as for an empty entry.
            // LauncherAvailable answers true for this name all the same, so it does not foretell
            // whether the window will open.
            if (!ShowWrRd_CSD_GPRS(v.toInt()))
                ReportNotAvailable(QStringLiteral("ShowWrRd_CSD_GPRS"));
        };
        r[QStringLiteral("ShowWrRd_Tixa")] = [](const QVariant& v) {
            // Answers false on the same terms as the progress window above, and the refusal is
            // reported under this launcher's own caption.
            if (!ShowWrRd_Tixa(v.toInt()))
                ReportNotAvailable(QStringLiteral("ShowWrRd_Tixa"));
        };
        // Over the window it is opened from (the module window, the newer-corrector window).
        r[QStringLiteral("ShowDiagFlags")] = [](const QVariant&) { ShowDiagFlags(); };
        r[QStringLiteral("ShowParolCr")] = [](const QVariant&) { ShowParolCr(MainOwner()); };
        // The calibration windows; the editor edits the open calibration window's cell.
        r[QStringLiteral("ShowFZL")] = [](const QVariant&) { ShowFZL(MainOwner()); };
        r[QStringLiteral("ShowEditFZL")] = [](const QVariant&) {
            // The cast gives both sides of the choice one type, since the calibration window's own
            // pointer and the plain widget pointer of MainOwner() have to meet in a common type.
            // With no calibration window open the editor is owned by the main owner instead.
            ShowEditFZL(FzlWindowOpen() ? static_cast<QWidget*>(FzlWindowOpen()) : MainOwner());
        };
        r[QStringLiteral("ShowPassFZL")] = [](const QVariant&) { ShowPassFZL(MainOwner()); };
        r[QStringLiteral("ShowMet_K300")] = [](const QVariant&) { ShowMet_K300(MainOwner()); };
        r[QStringLiteral("ShowSelecRd")] = [](const QVariant&) { ShowSelecRd(MainOwner()); };
        r[QStringLiteral("ShowPrPar")] = [](const QVariant&) { ShowPrPar(MainOwner()); };
        r[QStringLiteral("ShowPrint_ku")] = [](const QVariant&) { ShowPrint_ku(MainOwner()); };
        r[QStringLiteral("ShowZagrFile")] = [](const QVariant& v) { ShowZagrFile(v.toString(), MainOwner()); };
        r[QStringLiteral("ShowViewDir")] = [](const QVariant&) { ShowViewDir(MainOwner()); };
        // Owned by the report window while there is one, so that the save window lies over the
        // report it belongs to; otherwise the main owner takes its place.
        r[QStringLiteral("ShowCSV")] = [](const QVariant&) { ShowCSV(PrintKuWindow() ? PrintKuWindow() : MainOwner()); };
        r[QStringLiteral("WriteTextReport")] = [](const QVariant&) { WriteTextReport(); };
        // Over the corrector window, whose grids it exports.
        r[QStringLiteral("ShowPrXls")] = [](const QVariant&) {
            // Correct() is null while there is no corrector window, and then the main owner is
            // used. The cast brings both sides of the choice to QWidget*, as for the calibration
            // editor.
            ShowPrXls(Correct() ? static_cast<QWidget*>(Correct()) : MainOwner());
        };
        r[QStringLiteral("ShowHhs_cr")] = [](const QVariant&) { ShowHhs_cr(MainOwner()); };
        // The graph requests; a value names the archive the corrector form starts on.
        r[QStringLiteral("ShowMakeGrafMK")] = [](const QVariant& v) {
            // The archive kind is stored before the form opens, because the form reads it at its
            // start. Without a value the kind already in the database state stays as it was;
            // storing v.toInt() regardless would set it to 0 at each plain launch.
            if (v.isValid())
                Db().GraphArcKind = std::uint8_t(v.toInt());
            ShowMakeGrafMK(MainOwner());
        };
        r[QStringLiteral("ShowMakeGrafGr")] = [](const QVariant&) { ShowMakeGrafGr(MainOwner()); };
        r[QStringLiteral("ShowSelectedCorrectorGraph")] = [](const QVariant&) { ShowSelectedCorrectorGraph(MainOwner()); };
        r[QStringLiteral("ShowColorG")] = [](const QVariant&) { ShowColorG(MainOwner()); };
        r[QStringLiteral("ShowSet_Gr")] = [](const QVariant&) { ShowSet_Gr(MainOwner()); };
        // The graph window is the natural owner, but the launcher can also be run while there is
        // none, and the main owner stands in then.
        r[QStringLiteral("ShowSaveG")] = [](const QVariant&) { ShowSaveGWindow(GraphWindow() ? GraphWindow() : MainOwner()); };
        r[QStringLiteral("ShowMaskAl")] = [](const QVariant&) { ShowMaskAl(MainOwner()); };
        // The group data preparation: 1 for a group report, 0 for a group graph.
        r[QStringLiteral("ShowSelectBD")] = [](const QVariant& v) { ShowSelectBD(v.toInt(), MainOwner()); };
        r[QStringLiteral("ShowPutStat")] = [](const QVariant&) {
            // Follows the same choice of owner as ShowCSV: the report window if it is open, else
            // the main owner.
            ShowPutStat(PrintKuWindow() ? PrintKuWindow() : MainOwner());
        };
        r[QStringLiteral("StartReportPrint")] = [](const QVariant& v) {
            // The number is handed on as it came, and a launch without a value starts the printing
            // with 0.
            StartReportPrint(v.toInt(), MainOwner());
        };
        return r;
    }();
    // Answers a reference and not a copy, so a change made by SetLauncher is seen by the next
    // Launch.
    return reg;
}
} // namespace

// The names come out in the sorting order of the map's QString keys, not in the order they were
// entered above. Empty entries are listed too, so a name found here may still be one that Launch
// can only report.
QStringList LauncherNames()
{
    QStringList names;
    for (const auto& [name, fn] : registry())
        names << name;
    return names;
}

// True needs both a known name and a function in its entry. An unknown name and an empty entry
// give the same false, which suits callers such as the main window that ask before they hide
// themselves.
bool LauncherAvailable(const QString& name)
{
    // find() leaves the map alone, while registry()[name] would add an empty entry for each
    // mistyped name, and LauncherNames would then list it.
    const auto it = registry().find(name);
    return it != registry().end() && it->second;
}

// Returns when the launcher does, so after a modal window the caller goes on once that window has
// closed. Nothing is answered: a caller that must know beforehand whether there is a function asks
// LauncherAvailable first, as the main window does before hiding.
void Launch(const QString& name, const QVariant& value)
{
    const auto it = registry().find(name);
    // The end test has to come first, since it->second may not be read when the name was not
    // found. Calling an empty std::function would throw std::bad_function_call, so empty entries
    // are turned away here too.
    if (it == registry().end() || !it->second) {
        ReportNotAvailable(name);
        return;
    }
    // A copy: the window may replace its own entry while it is open.
    const Launcher launcher = it->second;
    // The value goes on unchanged, and the default is an invalid QVariant, which launchers can
    // tell from 0 by isValid().
    launcher(value);
}

// Made for replacing an entry for a while: a test keeps the answer of SetLauncher(name, own) and
// later passes it back to restore the former function. The answer is empty if the name had no
// function before.
Launcher SetLauncher(const QString& name, Launcher launcher)
{
    // The swap leaves the former function in the parameter, which is then returned. operator[]
    // makes the entry when the name is new, so even an empty launcher under an unknown name adds
    // that name to LauncherNames.
    std::swap(registry()[name], launcher);
    return launcher;
}

// Searches the rows one after another, which is enough for a text needed when a message is shown.
// The language is chosen at each call, so a change of language shows in the next message.
QString LauncherCaption(const QString& name)
{
    for (const LauncherCaptionRow& row : LauncherCaptions)
        if (name == QLatin1String(row.name))
            return Tx(row.caption, 0);
    // A null string here is an ordinary result, and ReportNotAvailable then words its message
    // without a window.
    return QString();
}

// Used by Launch for names without a function, by launchers whose window refused to run, and by
// the main window for forms that are opened in other ways. It shows the message and changes no
// launcher.
void ReportNotAvailable(const QString& name)
{
    // The text is written to be followed by the quoted caption. Without a caption its outer blanks
    // and then its last character are cut off, so a new wording has to keep one closing sign
    // there: "Absent: " would become "Absent". It must not be blank, since chopped(1) needs at
    // least one character.
    const QString text = Tx(LauncherTexts, LauncherRow::NotAvailable);
    const QString caption = LauncherCaption(name);
    // A name of the code means nothing to the user: without a caption the
    // message names no window.
    MsgBox(caption.isEmpty() ? text.trimmed().chopped(1) : text + u'"' + caption + u'"', QString(),
           MsgIcon::Warning);
}

