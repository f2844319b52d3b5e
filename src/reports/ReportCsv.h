#pragma once
// The report CSV file Stat_CSV/*.csv: while it is open every report line is
// also written to it as a CSV line; and the small window TfCSV that names the
// file and runs the chosen report into it.

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;
class QTimer;

// The report line without its leading "|", every other "|" a delimiter; each
// cell under the program's CSV cell rule.  An empty line stays empty.
QString ReportLineToCsv(const QString& line);

bool StatCsvOpen();
// "Строка итогов": the statistics of one day copy their totals line.
bool StatCsvTotals();
void SetStatCsvTotals(bool on);
// Creates the file; StatCsvOpen tells whether it was made.
void CreateStatCsv(const QString& path);
// Closes the file when one is open; true in that case.
bool CloseStatCsv();
QString StatCsvPath();
// Writes the report line to the open file (nothing when none is open).
void CopyLineToStatCsv(const QString& reportLine);
// Writes the text to the open file as it is.
void WriteStatCsvText(const QString& text);
// Flushes the open file; false when a line since its creation was not written.
bool StatCsvWhole();

// "d", "h", "o" or "i" by the statistics archive chosen, else empty.
QString StatCsvKindLetter();
// <id>_<letter><YYMMDD> for a corrector, g_<letter><YYMMDD> for a group.
QString StatCsvProposedName();
// The save dialog, the overwrite question, the totals choice and the file;
// true when the file was made.
bool OpenStatCsv(QWidget* parent, bool totals);

class TfCSV : public QDialog {
public:
    explicit TfCSV(QWidget* parent = nullptr);

    QCheckBox* CheckBox_Result = nullptr;
    QPushButton* BitBtn_Yes = nullptr;
    QPushButton* BitBtn_No = nullptr;
    QTimer* Timer_Start = nullptr;
    QTimer* Timer_Stop = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void save();
};

void ShowCSV(QWidget* owner = nullptr);
