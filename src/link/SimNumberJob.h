#pragma once
// The SIM-number job of the communication module without its window: the
// payload of command 186 and the module's progress reports.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// What the user chose; mode -1 when the mode box shows nothing.
struct SimJobChoice {
    bool slot2 = false;
    int mode = 0;
    int carrier = 0;
    QString text;   // the code or number field
};

// The job's state, kept between starts and read by the frame layer.
struct SimJobState {
    QString SimNumberText;     // the field at the last start, blanks removed
    std::uint8_t SimCountry = 0, SimCarrier = 0;
    QByteArray SimUssdText;    // the payload of 186
    QString SimSlotText;       // the last number the module reported as read
};
SimJobState& SimJob();

// Builds the payload into SimUssdText and keeps the choice in SimNumberText,
// SimCountry and SimCarrier.  False on a parameter error (no mode, no text
// in the modes that send one, a text whose length does not fit its byte);
// SimUssdText is then empty.
bool BuildSimNumberRequest(const SimJobChoice& choice);

// One progress report of the module: status byte, text, 0xE1.
struct SimReport {
    std::uint8_t status = 0;
    QByteArray text;
};
namespace SimStatus {
enum : std::uint8_t { NumberRead = 0, JobEnded = 7, NumberWritten = 8 };
}
inline constexpr char SimReportEnd = char(0xE1);

// Takes every report that has its closing 0xE1 from the front of the buffer
// (a report shorter than status, one text byte and 0xE1 gives none); the
// unfinished rest stays.
QList<SimReport> TakeSimReports(QByteArray& buf);
