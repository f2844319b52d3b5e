#pragma once
// The state that the whole program shares.  One struct, reached through
// St(); every unit reads and writes the members directly, with the names the
// program uses everywhere.  Members start as zero, false or empty unless an
// initial value is given.

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>

struct ProgramState {
    // Core
    std::uint8_t LanguageIndex = 1;   // 1 Ukrainian, 2 Russian, 3 English
    std::uint8_t Edition = 0;         // set by the main window's creation
    QString ExeDir;                   // program folder, ends with "/"
    std::uint8_t EnergyUnit = 1;      // 1 Gcal, 2 kWh, 3 MJ
    std::uint8_t QDel = 2;            // decimals of volumes
    std::uint8_t PollRegime = 0;      // 0 off, 1 one device, 2 group, 3 schedule

    // Database start-up clean-up: [0] lock file found, [1] temporary query table found
    std::array<std::uint8_t, 4> CleanupFlags{};

    // --- the rest of the program-wide state (shell) ---
    std::uint8_t LangAtPortInit = 0;  // language when the link settings were opened
    QString BuildExeName;             // the build's own program file name
    std::uint8_t RegionVariant = 1;   // 1 Ukrainian manuals, 2 Russian manuals
    bool IsWinNT = false;
    bool IsWin8OrLater = false;
    bool NonStdDpi = false;
    int WinLeft = 0;                  // left edge for the program's windows
    QChar SavedDecimalSep;            // user's separator before the program's; null when none
    bool StartedD = false;            // command line "$d"
    bool StartedV = false;            // command line "$v"
    QString QtyUnitName;              // unit of the counted quantity (volume or mass)
    std::uint8_t MaxComPort = 50;     // highest COM number the port enumeration tests
    std::uint8_t LptKind = 0;         // service option mode 0, 1 or 5

    // Corrector in work
    bool IsNewCor = false;            // newer page/Modbus protocol
    QString ModelName;                // 11 characters, for headers
    QString CorVersion;
    bool Model101 = false, Model201 = false, ModelHF = false, ModelT = false;
    bool Model102 = false, ModelR = false;
    bool ModelTm = false;
    std::uint8_t ModelUnitMode = 0;
    bool Fw47aFeatures = false, Fw47bFeatures = false, OldFirmware = false;
    bool Model102Mode = false, ModelFzl = false, ParViewFromRead = false;
    bool TmModel = false;             // the newer device is a telemechanics controller
    std::array<QString, 8> Passport;  // page 0 of the newer device, 42 characters each
    std::array<std::uint16_t, 12> PageIndex12{};
    // Raw four-byte parameter words; element k at index k, index 0 unused.
    std::array<QByteArray, 29> ParWords;     // 1.01/2.01 lines, elements 1..28
    std::array<QByteArray, 41> ParWords102;  // 1.02 line, elements 1..40

    // Modem and exchange
    bool ModemUsed = false, ModemLinked = false;
    QString ModemInitStr;
    std::uint16_t ModemHangupTicks = 0;
    std::uint8_t Retries = 0;         // repeats of a classic request
    bool ExchAbort = false, UserStop = false, ModStopReq = false, StepError = false;
    bool SettingsSaved = false;       // stops running step machines
    std::uint16_t PollStep = 0;
    QString PollErrText;
    bool PollBusy = false;
    std::uint8_t DataSourceKind = 0;  // origin of the corrector window's archive grids
    std::uint8_t ReportSource = 0;
    std::array<std::uint8_t, 27> ReadItemFlags{};
    std::array<std::uint8_t, 27> ReadTaskPending{};
    // The user stopped the read task in progress: its block in flight is kept
    // but ends nothing, so the task stays to be read.
    bool ReadTaskStopped = false;
    bool ReadDone = false, IdentInProgress = false, TransferUnitRead = false;
    bool PrintJobOn = false;
    bool DBEnabled = false;

    // Program settings (Work/Tuning.000); all off until read
    bool ShowHintsOn = false, AlarmSignalOn = false, AlarmSoundPlay = false;
    QString AlarmSoundFile;
    bool TableRepairOn = false, AutostartOn = false, AnalogClockOn = false;
    std::array<bool, 6> CsvFlags{};   // [0] CSV on; [1..5] archives "hdmoi"
    bool TuningLine14 = false;
    QChar ListSep = u',';             // CSV delimiter; a null one would end up inside the files

    // Receive routing flags, in no particular order (the dispatcher has its own)
    bool RxToTerminal = false, RxToModemLog = false, RxToModbusCtrl = false;
    std::uint8_t ModbusCtrlMode = 0;  // 1..5
    bool RxToModbusArc = false, RxToSimWriter = false, RxToModule = false, RxToNewCor = false;
    bool RxToDispModem = false, RxToTmCur = false, RxToTmArc = false, RxToTmZeroP = false;
    bool RxToTmErase = false, RxToTmCtrl = false, RxToQvu16 = false, RxToFzl = false;
    bool RxToFzlNewC = false, RxToK300 = false, RxToPrPar = false, RxToIdent = false;

    // Window modes, set by the launcher just before the window opens
    std::uint8_t ModWrRdMode = 0, ValveWinMode = 0, SetQnsMode = 0, GrsWriteMode = 0;
    std::uint8_t CsdGprsMode = 0, CFilMode = 0, EEpMode = 0, SelBDBazMode = 0;
    std::uint8_t GroupFileMode = 0, SelectBDMode = 0, TmEditMode = 0, WrFBDMode = 0;
    std::uint8_t RadSilMode = 0, VersRSMode = 0, JoinMode = 0;
    // Window-open flags, kept by the windows themselves
    bool NewCWinOpen = false, EEpWinOpen = false, TmWinOpen = false, DgfWriteOpen = false;
    bool DgfWinOpen = false, ValveWinOpen = false, TaskWinOpen = false, FlouTOpen = false;
    bool ContrModOpen = false, FzlPassWinOpen = false, ChargBDOpen = false;
    bool TmFromMenu = false;          // the head read of the parameters has shown the device
    bool PrintWinOpen = false, GroupFileWinOpen = false, PortInitOpen = false;

    // Reset by the exchange-state reset
    bool ParViewDone = false, ParReadActive = false, ParReadOnce = false;
    bool ReadAllPending = false, SelReadDone = false;
    bool DispModemCall = false;       // false: the dispatcher modem is not in a call

    // Printer-port transfer unit, set from the link settings
    std::uint16_t LptPortBase = 0x378;
    int LptBitDelay = 0;              // status-register reads per bit
    int LptAckDelay = 0;              // the same count before the acknowledge poll

    // Database
    bool DbTypeC = false;             // device type and serial columns in the archive grids

    // Viewer synchronisation with a shared folder
    bool SynchOn = false;
    std::uint16_t SynchStartMin = 30, SynchWaitMin = 25;
    int SynchStartCountdown = 0;      // seconds to the start mark
    int SynchWaitCountdown = 0;       // seconds to the wait mark
    // When the last folder synchronisation started; null when unknown.  A full
    // date and time, so that a wait across an hour or midnight is measured right.
    QDateTime SynchStartTime;
    QString SynchDir;                 // synchronisation folder with a trailing "/"

    // --- dates and times (date helpers) ---
    QChar TimeSep = u':';             // the program fixes its own formats, so these
    QChar DateSep = u'.';             // hold from the start, not only after detection
    std::chrono::minutes DayEnd{23 * 60 + 59};   // one gas day after its start hour
    std::chrono::minutes OneHour{60};
    QDate DeviceEpochDate{2000, 1, 1};
    bool DateStrOk = false;           // outcome of the last date parse or stamp decode
    QString DateDayStr, DateMonthStr, DateYearStr;   // parts of the last parsed date text
    QDateTime PeriodBeg, PeriodEnd;   // the period computed last (gas day, period, month)
    QDateTime ParsedDT1;              // last pair accepted by ParseDateTimePair
    QDate ParsedDT2;                  // last date accepted by ParseDateOnly

    // --- languages and text tables ---

    // --- link and exchange ---
    // Serial layer
    std::uint16_t SendPauseMs = 0;    // pause before every send, ms; 0 none
    bool GprsLink = false;            // the newer-device line runs through the CSD-GPRS server

    // The classic request in flight
    std::uint8_t CorAddr = 1;         // bus address of the classic corrector, 1..14
    bool ReqIsWrite = false;
    std::uint8_t ReqCmd = 0;          // request kind before the address is added
    std::uint8_t ReqBlock = 0;        // command, page or first parameter
    std::uint8_t ReqCount = 0;        // data bytes asked for; 0 means 256
    std::uint16_t ReqBlocksLeft = 0;  // further blocks after this one
    QByteArray ReqWriteData;          // kept for repeats and further blocks
    int ReplyWait = 0;                // sends still allowed for this request
    std::uint16_t ReplyLen = 0;       // expected reply length
    QByteArray LastRequest;           // the frame sent last
    QByteArray RxBuf;                 // classic replies and modem answers
    QByteArray RxData;                // payload of the last good classic reply

    // Receive routing besides the flags of the shell section
    bool SimReplyWanted = false;      // the SIM-number window waits for an answer
    int DispModemEvent = 0;           // last dispatcher-modem answer code
    bool PollConnecting = false;      // a scheduled poll is still establishing its link
    int DirectAccessTicks = 0;        // seconds counter of the newer-device direct access
    QByteArray ModRxBuf;              // module and SIM answers
    QByteArray RxBufNewC;             // newer-device replies
    QByteArray StreamText;            // copy of the stream buffer for its check
    bool StreamMode = false, NewCDebugLog = false, NewCStreamMode = false;
    bool MbReplyOk = false, TmCmdDone = false, TmReplyOk = false;
    // Telemechanics commands: kind 1 measurement, 2 current volumes, 3 pressure
    // zero, 4 erase all volumes, 5 reset of the state; the counter in work; the
    // measurement window's step; the device's two state registers.
    std::uint8_t TmCmdKind = 0, TmCounterKind = 0, TmStep = 0;
    bool TmCmdRefused = false;
    std::uint32_t TmStateCurrent = 0, TmStatePrevious = 0;
    // Telemechanics parameter write: step of the G machine, of the TMAS
    // machine, the row or position in work and the two end flags.
    std::uint8_t GWriteStep = 0, TsWriteStep = 0;
    int TmWritePos = 0;
    bool GWriteDone = false, TsWriteDone = false;

    // Modbus logging controller exchange: pending read item 1..17 and write
    // item 0..8, the refusal of a write, status 0 none, 1 version error,
    // 2 exchange error, 3 port error, 4 stopped; the stop key; reply time-out,
    // sends allowed and time-outs counted; the sensor item 17 fetches.
    std::uint8_t MbReadItem = 0, MbWriteItem = 0;
    bool MbRefused = false;
    std::uint8_t MbStatus = 0;
    bool MbStopReq = false;
    std::uint16_t MbTimeoutMs = 500;
    std::uint8_t MbRetries = 6, MbTries = 0;
    std::uint8_t MbSensorIndex = 0;
    // Controller parameter write sequence and the controller archive file in use.
    std::uint8_t ParWriteStep = 0, ParWriteItem = 0;
    QString YmcFileName;
    // Controller archive reading (step window modes 3..5): the archive kind
    // (0 operational, 1 interventions), records per request, the record or
    // page in work (it fills grid row MbArcRecord + 1), the range asked for,
    // the replies counted for the progress, and the stage of the archive
    // file load (0 operational, 1 interventions, 3 alarm pages, 4 done).
    std::uint8_t MbArcKind = 0, MbArcCount = 1;
    std::uint32_t MbArcRecord = 0, MbArcFirst = 0, MbArcLast = 0;
    int MbArcReplies = 0;
    int YmcFileStage = 0;

    // Classic reads and parameters that the dispatcher drives
    std::uint8_t ReadItem = 0;        // read task in progress, 1..27
    std::uint8_t ReadCmdPending = 0;  // read the read window starts after the current one
    bool ParTableRead = false;        // the parameter table owns the classic replies
    bool ParTableClose = false;       // a one-parameter reply ends the one-command dialog
    int ParIndex = 0;                 // parameter in work
    std::uint16_t ParBlockLen = 0;    // running parameter number of the parameter block
    std::uint16_t ParBlockLenKept = 0;   // first parameter of the block being requested
    QByteArray ParBlockRaw;           // previous read of that block
    std::uint8_t ParBlockTries = 0;   // reads of that block
    bool EmptyRecordStop = false;     // the archive decoder wants no further page
    bool SelectiveRead = false;
    QString PollMsgBuf;               // poll label of the corrector in work
    bool PollReadOk = false;

    // --- communication module ---
    // Echo fields of the last accepted answer, copied into every request head.
    std::uint8_t ModAnswerCode = 0;
    std::uint32_t ModTaskValue = 0;
    std::uint8_t ModCmdIndex = 0, ModTaskNum = 0;
    QByteArray ModCmdHead;            // the last complete request; resends repeat it
    QByteArray CsdGprsText;           // the request under assembly; page data before 203
    QByteArray ModLastSend;           // the frame last handed to the port
    bool ModAnswerOk = false, ModNoAnswer = false;
    std::uint8_t ModResendCount = 0;  // resends of the current request
    std::uint8_t ModCommErrors = 0;   // resends over the whole run
    std::uint8_t ModAnswerCmd = 0;
    QByteArray ModAnswerData;         // payload of the last accepted answer
    std::uint32_t ModPhoneNumber = 0; // SIM number from the answer head
    QByteArray ModIdentText;
    bool ModIdentReceived = false;
    bool ModAck = false;              // a write or page read was acknowledged
    std::uint16_t ModWritePage = 0, ModReadPage = 0;
    std::uint8_t ModPassWrState = 0;  // 0 no answer, 1 forbidden, 2 allowed
    bool ModemLogOn = false;          // the module's modem log is wanted on
    bool CsdGprsSupported = false;    // page reads are permission-table acknowledgements
    bool TaskReadOn = false, TaskReadDone = false, SetRsOpen = false;
    // Request sequences and identification
    std::uint8_t ModStep = 0;
    int ModRepeat = 0;                // seconds left of the modem stop, counted by the corrector window
    bool TmParSaved = false;          // the modem stop failed: callers must not go on
    std::uint8_t ModModelCode = 0, ModFamily = 0, ModSwVersion = 0;
    bool ModVariantFound = false;
    bool ModExtendedFlags = false, ModSimWriteOk = false, ModPassWrQuery = false;

    // --- database ---
    bool DbWritePending = false;      // a write was handed over and its window has not closed
    bool PollDataRead = false;        // a task of the polled corrector started
    bool GridKeyLock = false;         // ignore the next Enter on the archive grids
    std::uint16_t BDWinHeight = 0;    // upper panel of the database tables window
    std::uint8_t EnergyFromFile = 0;  // energy unit of the data in work: 0 Gcal, 1 GJ

    // --- reports ---
    bool RepKindFlag = false;         // "Аварии по не закрытым суткам печатать?" answered yes
    bool RepKindFlag2 = false;        // "Часовые данные печатать?" answered yes

    // Report run
    std::uint8_t RepLanguage = 1;     // 1 Ukrainian, 2 Russian, 3 English
    bool RepStop = false;             // stop request of the running report
    bool RepFileDirty = false;        // the day report file is open
    std::uint8_t ReportOutput = 1;    // 1 preview, 2 pages shown, 3 pages printed
    bool GroupAlarmRowsWritten = false;
    QString RepMeterBeg;
    QString PrintRepName;             // the day report file
    // Report dates, "dd.MM.yyyy", and their parts; "MM.yyyy" month texts
    QString RepBegDate, RepEndDate;
    QString RepBegDay, RepBegMonth, RepBegYear, RepEndDay, RepEndMonth, RepEndYear;
    QString RepBegMonthYear, RepEndMonthYear;
    // Period sums of the totals block
    float SumVWork = 0, SumVWorkAlarm = 0, SumVStd = 0, SumVStdAlarm = 0;
    double MeterReadingSum = 0;

    // Page set-up (Work/FilePrn.000) and the printer measurement
    std::uint8_t ReportFontSize = 8;
    QString ReportFontName = QStringLiteral("Courier New");
    std::uint8_t LeftIndent = 5;      // characters before every printed line
    std::uint8_t TopMargin = 3;       // empty lines after the page headings
    std::uint8_t BottomMargin = 3;    // each page ends with BottomMargin + 2 empty lines
    std::int32_t MeasuredLinesPerPage = 0, MeasuredCharsPerLine = 0;   // 0: not measured
    std::int32_t LinesPerPage = 0, CharsPerLine = 0;                   // in force for paging
    QString StoredPrinterName;        // "--" after the stored printer was not found
    bool TotalsFromHourly = false;    // report totals computed from the hourly archive
    std::int32_t PrintFromPage = 1, PrintToPage = 1;

    // Paging
    std::uint16_t PageNo = 0, PageLine = 0, TotalPages = 0;
    QString FirstReportLine;
};

ProgramState& St();

// A path under the program folder: ExeDir followed by the relative name.
inline QString ProgramPath(const QString& rel) { return St().ExeDir + rel; }

// Resets every member to its initial value, and the link settings to their
// defaults (tests start from a clean state).
void ResetProgramState();
