#pragma once
// Texts of the exchange window of the newer devices in the three languages.

#include <QString>

enum class RsTx {
    Caption,
    // Captions.
    LookBox, StopTime, SelFlags, EnterPassword, ViewedDevices, SetPassGroup, ChPassGroup,
    ArcHour, ArcDay, ArcAlarmD, ArcChang, ArcMon, ArcAlarmH, ArcOper, ArcSpec,
    PPar, GroupQuery, ContrWrGas, ContrWrTime, Meas, DoPP,
    OperatorA, OperatorB, OperatorC, Configurator, Verifier, RepeatPassword,
    DirectAccess, SaveBreak, BreakLabel, ReportButton, ReportHint,
    TypeLabel, SerialLabel, LookButton,
    // Tool buttons: caption, then hint, in tool-bar order.
    StopModCap, StopModHint, PParCap, PParHint, SelCorrCap, SelCorrHint, QvuCap, QvuHint,
    CallUpCap, CallUpHint, HangUpCap, HangUpHint, PhonesCap, PhonesHint, SettingsCap, SettingsHint,
    GroupWriteCap, GroupWriteHint, TmCap, TmHint, ModemCap, ModemHint, FileCap, FileHint,
    HelpCap, HelpHint, ExitCap, ExitHint,
    // Edit and search hints.
    HintPassA, HintPassB, HintPassC, HintPassAdm, HintPassMet, HintLook,
    HintType, HintSerial, HintLookButton, HintFirst, HintLast,
    // Messages.
    EmptyPassword, ReadParamsFirst, InputError, NoSelection, BreakModemFirst, ModemStopped,
    GroupFromFile, DeviceNotRead, SaveBreakQuestion,
    // The developer panel's stream test.
    StreamTestStart, StreamTestStop,
};

QString RsText(RsTx t);
QString RsText(RsTx t, int lang);
