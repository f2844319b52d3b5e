#pragma once
// The page decoders of the classic archives: each page is tested record by
// record and written as rows of the corrector window's archive grids.
//
// All seven archives share one rule set: a record whose bytes do not sum to 0
// makes the whole page be asked for again, at most three more times, after
// which bad records are written as empty ones; with "ЧИТАТЬ ДО ПУСТОЙ СТРОКИ"
// the third empty record of a page ends the archive; every record that is not
// skipped gets a row with its number, and date, time and values only when its
// stamp is a valid date.

#include "classic/ArchiveGrid.h"
#include "classic/ClassicArchive.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The texts of one parameter-change record.
struct ChangeRecordTexts {
    QString source;    // who made the change
    QString name;      // the parameter's name
    QString oldText;
    QString newText;
};

// What the decoders need from the corrector in work; the caller fills it from
// the parameter set, the unit state and the read window before a read.
struct ClassicDecodeContext {
    bool pressureInMPa = false;      // PressUnitText is the megapascal name
    std::uint8_t qDel = 2;           // decimals of volumes
    double pulseFactor = 1.0;        // pulses per cubic metre; 0 when unreadable
    bool model101or201 = false;      // Model101 or Model201
    double flowDivisor = 1.0;        // flow divisor of the 1.01/2.01 parameter set
    bool fw47bFeatures = false;      // daily and monthly records carry energy
    bool heatUnitGJ = false;         // energy shown in GJ
    bool readUntilEmpty = false;     // box "ЧИТАТЬ ДО ПУСТОЙ СТРОКИ"
    bool selectiveRead = false;      // rows numbered by the page cursors
    ClassicPageCursors cursors;
    int serviceRecordLimit = 495;    // last service row shown
    // ApplyMassFactor; none leaves volumes as they are.
    std::function<float(float)> applyMassFactor;
    // DecodeChangeRecord for the 20 hexadecimal digits; none leaves the texts empty.
    std::function<ChangeRecordTexts(const QString& hex)> decodeChangeRecord;
};

inline constexpr int ClassicRecordRetries = 3;

// True when all bytes of the record sum to 0 modulo 256.
bool ClassicRecordOk(const QByteArray& record);
// Pressure in the shown unit, 3 decimals.
QString PressureText(std::uint16_t word, bool inMPa);
// Correction coefficient: ÷ 1000 from 6.0 kgf/cm2 of pressure up, else ÷ 10000.
QString CorrectionText(std::uint16_t word, std::uint16_t pressureWord);
// "xxx/" and twelve letters by the bits of state words A and B, with З, И, В
// in front for bits 14, 13 and 12 of A.
QString StateText(std::uint16_t a, std::uint16_t b);

class ClassicArchiveDecoder {
public:
    explicit ClassicArchiveDecoder(ArchiveGrids& grids);

    ClassicDecodeContext& context() { return m_ctx; }
    const ClassicDecodeContext& context() const { return m_ctx; }

    // The read starters: the retry rule and the row counter start afresh;
    // the first request of the archive comes back.
    ClassicReadRequest StartArchiveRead(ClassicArchive archive, std::uint8_t servicePagesMore);

    // One page of the archive; true when the page is done, false when the same
    // page must be asked for again.  The receive path raises ReadDone itself.
    bool DecodePage(ClassicArchive archive, const QByteArray& page);
    bool PageDecodeHourly(const QByteArray& page) { return DecodePage(ClassicArchive::Hourly, page); }
    bool PageDecodeDayMonth(ClassicArchive dailyOrMonthly, const QByteArray& page);
    bool PageDecodeAlarm(const QByteArray& page) { return DecodePage(ClassicArchive::Alarm, page); }
    bool PageDecodeInterventions(const QByteArray& page) { return DecodePage(ClassicArchive::Interventions, page); }
    bool PageDecodeOperative(const QByteArray& page) { return DecodePage(ClassicArchive::Operative, page); }
    bool PageDecodeService(const QByteArray& page) { return DecodePage(ClassicArchive::Service, page); }

    // St().EmptyRecordStop: set by the page that showed the third empty
    // record; whoever ends the archive (the receive dispatcher, the image
    // reader) clears it.
    static bool EmptyRecordStop();
    static void ClearEmptyRecordStop();

    std::uint16_t rowCounter() const { return m_rowCounter; }
    void setRowCounter(std::uint16_t rows) { m_rowCounter = rows; }
    int retriesLeft() const { return m_retriesLeft; }
    bool giveUp() const { return m_giveUp; }
    // The next page's damaged records are written as empty ones at once: a
    // carrier file read again would give the same bytes.
    void acceptDamaged() { m_giveUp = true; }

private:
    int recordsInPage(ClassicArchive archive) const;
    void writeRecord(ClassicArchive archive, int i, const QByteArray& rec);
    int beginRow(ArchiveGrid& g, ClassicArchive archive, int i);
    void writeValueRecord(ArchiveGrid& g, int row, const QByteArray& rec, bool dayMonth);
    void writeAlarmRecord(ArchiveGrid& g, int row, const QByteArray& rec);
    void writeInterventionRecord(ArchiveGrid& g, int row, const QByteArray& rec);
    void writeOperativeRecord(ArchiveGrid& g, int row, const QByteArray& rec);
    void writeServiceRecord(ArchiveGrid& g, int row, const QByteArray& rec);
    QString volumeText(double v, int decimals) const;
    QString massVolumeText(double v) const;
    QString perPulseText(double count, int decimals, bool massFactor) const;

    ArchiveGrids& m_grids;
    ClassicDecodeContext m_ctx;
    std::uint16_t m_rowCounter = 0;
    std::uint16_t m_savedRowCounter = 0;
    int m_retriesLeft = ClassicRecordRetries;
    bool m_giveUp = false;
};

// Decodes one archive out of a transfer unit's image (512 blocks of 256
// bytes, block = bank·256 + page) as a read of the device would, rows
// numbered from 0; pages missing from a short image count as damaged.
void DecodeImageArchive(ClassicArchiveDecoder& decoder, const QByteArray& image,
                        ClassicArchive archive, std::uint8_t servicePagesMore);

// The decoder the receive path and the image readers share, on CorrectGrids().
ClassicArchiveDecoder& ClassicDecoder();
// The program's page cursors (those of the shared decoder), which the
// page-by-page reads set and the decoder numbers their rows by.
ClassicPageCursors& PageCursors();

// Before the first page of a read: the shared decoder's context from the
// parameters and units of the corrector in work, and the read window's box
// "ЧИТАТЬ ДО ПУСТОЙ СТРОКИ".
void PrepareArchiveDecoder();

// The receive dispatcher's archive-page step (LinkHook().DecodeArchivePage):
// decodes the page in RxData with the shared decoder when the reply kind and
// the read task name one of its archives (rows numbered by the page cursors
// while SelectiveRead is on); false when the page must be asked for again.
// The dispatcher then requests the next page or ends the task.
bool DecodeArchivePage(std::uint8_t kind, int readItem);
