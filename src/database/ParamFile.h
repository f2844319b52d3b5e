#pragma once
// The parameter file Param/p_<id>.000 of a registered corrector: the header
// and the programmable parameters of its last stored read, which the reports
// print and the unpacking of a database file restores.  A plain sequence of
// 200-byte records: the used length L, then 199 characters (Windows-1251,
// padded with blanks).  The first character of a text tags it: 0x0B header
// item, 0x0C second-header item, 0x07 parameter item; others are ignored.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

inline constexpr int ParamRecordSize = 200;
inline constexpr int ParamRowCount = 145;
inline constexpr char ParamHeaderTag = '\x0B';
inline constexpr char ParamSecondHeaderTag = '\x0C';
inline constexpr char ParamItemTag = '\x07';

// What the file carries to and from the corrector window.  The read items
// and the raw parameter words travel in the program-wide state
// (ReadItemFlags, ParWords, ParWords102).
struct ParamFileContent {
    QString number, enterprise, branch, modelText;
    QString notes;     // header item 5: written from the pressure text, read back into the notes field
    QString version;   // identification text, model letter at position 12
    QString date, time, text37;
    QString secondHeader;      // StaticText13
    QList<QByteArray> parRows; // ParRowTexts 0..144, Windows-1251 as kept
};

// The corrector window's texts for the file, and a loaded file into it.
ParamFileContent ParamFileFromWindow();
void ParamFileToWindow(const ParamFileContent& content);

// The corrector window's reset after a refused file (ResetCorrectWindow).
struct ParamFileHooks {
    std::function<void()> ResetCorrectWindow;
};
ParamFileHooks& ParamFileHook();

// Empty for a text that is no corrector identifier: nothing read from a
// table may lead a path out of the program folder.
QString CorrectorParamFilePath(const QString& id);

// One record: length byte, text cut or padded to 199 characters.
QByteArray EncodeParamRecord(const QByteArray& text);
// The text of one record: its first L characters (at most 199).
QByteArray DecodeParamRecordText(const QByteArray& record);
// The ten header records (tag 0x0B; the last one the 27 read flags) and the
// parameter records (145 rows, then the model's raw words), as the report
// protocol file also writes them.
QList<QByteArray> ParamHeaderRecords(const ParamFileContent& content);
QList<QByteArray> ParamRowRecords(const ParamFileContent& content);
// What a loader does first: model flags cleared, the pulse field hidden,
// the parameter table not read, the 1.01 and 1.02 grid layouts, all read
// items set.
void PrepareWindowForParamFile();
// Header record number `header` (1..10) into the content; false when the
// version identifies no model (the window reset, the error shown).
bool TakeParamHeaderRecord(int header, const QByteArray& body, ParamFileContent& content);
// Parameter record number `param` (from 0): rows, then the model's raw words;
// a row longer than 32 characters is kept after a warning.
void TakeParamRowRecord(int param, const QByteArray& body, ParamFileContent& content);
// Resets the corrector window and shows the error; always false.
bool RefuseParamFile(const QString& text);

// The file image for the content and the model flags in work (parameter words
// of the 1.02, 1.01 and 2.01 models after the rows).
QByteArray BuildParamFile(const ParamFileContent& content);

// Writes the file from the corrector window; ParamFileTime := now.  False
// (the old file kept) when it cannot be written whole.
bool SaveCorrectorParamFile(const QString& id);
// Loads the file into the corrector window; false when it is missing or
// refused (then with the error box, and the window reset; an identifier that
// names no corrector is refused).
bool LoadCorrectorParamFile(const QString& id);
