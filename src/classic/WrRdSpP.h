#pragma once
// One parameter read from or written to a corrector on request (a field of
// the corrector window, the password window, the programmed-parameter window,
// the poll): the classic read and write frames of one parameter, the decoding
// of the reply into the window and the parameter texts, and the one-command
// dialog TWrRd_SpP that runs while the exchange is under way.  Newer
// correctors go through the same dialog with their dictionary requests.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The exchange in work, shared by the sender, the receive dispatcher and the
// dialog (with ParIndex, ParTableRead and ParTableClose of the program state
// and SpPWriteDone of the newer-device line).
struct ParamCmdState {
    bool ParWrite = false;     // the exchange is a write
    QString ParValueText;      // caption of the field, shown in the dialog
    int ParCode = 0;           // dictionary code of a newer corrector's parameter
    QString ParWriteText;      // the value being written, as the field passes it
};
ParamCmdState& ParCmd();

// Services of the newer correctors' subsystem that this unit calls; each does
// nothing (a question answers 0) until that subsystem registers it.
struct NewCorParamSeams {
    // Select the dictionary parameter, set the exchange state and show the
    // one-command dialog.
    std::function<void(int code)> RequestParamRead;
    std::function<void(int code, const QString& valueText)> RequestParamWrite;
    // The Modbus read and write of a dictionary parameter; the answer arrives
    // through that subsystem's reply check, which sets SpPWriteDone.
    std::function<void(int code)> SendParamRead;
    std::function<void(int code, const QString& valueText)> SendParamWrite;
    // A calibration coefficient (codes 83..110) was read into ParWords / its
    // write was acknowledged since the last asking; asking clears it.
    std::function<bool()> TakeCoefReadAnswer;
    std::function<bool()> TakeCoefWriteAnswer;
};
NewCorParamSeams& NewCorParam();

// A typed number (blanks removed, "." as the point); nothing for a text that
// is no finite number.
std::optional<double> TypedNumber(const QString& text);

// Classic corrector: read parameter n (1..70).  Nothing is sent for the
// pressure limits 24, 30, 31, 34 and 39 of a corrector that counts in MPa.
void ReadOneParam(int n, const QString& caption);
// Classic corrector: validate the value of parameter n, write it, show the
// dialog.  Every refusal is a box and nothing is sent.
void WriteOneParam(const QString& valueText, int n, const QString& caption);

// The two corrector-number bytes of a write: the low 16 bits of the shown
// number, little-endian; nothing for a number of 7 characters or more.
std::optional<QByteArray> CorrNumberBytes(const QString& shownNumber);
// The data of a text write: corrector number, 00 00 00 80, the 32 characters
// (blank padded, Windows-1251).
QByteArray TextWriteData(const QByteArray& corrNumber, const QString& text);
// The four value bytes of parameter n built from the window's fields and the
// value text, after the checks of its kind (texts give their 32 characters);
// nothing, after the kind's message, when a check fails.  The message for a
// value that builds nothing at all ("Ошибка значения переменной") is the caller's.
std::optional<QByteArray> BuildParamValue(int n, const QString& valueText, bool* messageShown = nullptr);

// One value of a one-parameter reply, as ShowReadParam puts it on the window.
struct ReadParamValue {
    QString text;             // real, long and switch values; the texts 44..47
    QByteArray raw;           // the four value bytes; the 32 characters of a text
    int choiceCode = 0;       // choice, hour and integer: byte 0 of the value
    std::uint8_t byteValue = 0;   // switch: byte 0 (1 on)
    QString dateText, timeText;   // date-time
};
// Puts one decoded value into its window field and its row of the parameter
// texts; also the newer correctors' reply decoder calls it.
void ShowReadParam(int n, const ReadParamValue& v);
// Decodes the reply to a one-parameter read in RxData (the receive dispatcher
// calls it while ParTableRead is set).
void HandleParamReply();

// Sets ParTableRead and shows the dialog modally until the exchange ends.
void ShowParamCmdDialog();
// Clears ParTableRead and lets the dialog close after its 400 ms.
void CloseParamCmdDialog();

// The dialog as the logic sees it; the dialog unit fills these.
struct ParamCmdDialogHooks {
    std::function<void()> show;    // create, show modally, release
    std::function<void()> close;   // the close timer of the open dialog
    std::function<void()> closed;  // the dialog closed: the step loops waiting on it go on
};
ParamCmdDialogHooks& ParamCmdDialog();

// The receive dispatcher's one-parameter reply, the end of the dialog and
// the access level after an accepted password (link hooks).
void RegisterParamCmdHooks();

// A typed amount times its factor as the whole count a device keeps: rounded
// to a millionth first, so that 1.13 x 100 gives 113 and not 112 through
// binary fractions, then cut.
double ScaledWhole(double value, double factor);

// The four bytes of a count that a 32-bit counter keeps (meter reading, total
// standard volume, total energy, after scaling); a count outside
// 0..4294967295 would wrap, so it is refused with the limit message.
std::optional<QByteArray> LongCountBytes(double count);
