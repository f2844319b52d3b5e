#pragma once
// Deleting a registered corrector: its directory record, its per-corrector
// tables, its parameter file and its member lines in every group file, one
// step per call.  The files go aside first and the record and the group
// lines only when every file has moved, so a file that cannot be moved
// leaves the corrector whole.

#include <QString>
#include <array>
#include <memory>

class FileSetAside;

class CorrectorEraser {
public:
    // The corrector named by Db().ErasedCorrectorId.
    CorrectorEraser();
    ~CorrectorEraser();

    // Runs step EraseStep; false when the work has ended, done or stopped.
    bool RunEraseStep();
    int EraseStep = 0;
    // The steps there are, for the gauge.
    static int StepCount();
    // The label's text once step 0 found the corrector.
    QString label() const { return m_label; }
    // True once the corrector is gone from the directory and every file.
    bool done() const { return m_done; }

private:
    bool NextEraseStep();
    bool stop();
    bool moveAside(const QString& path, const QString& message);

    QString m_id, m_label;
    bool m_done = false;
    std::unique_ptr<FileSetAside> m_aside;
};

// Deletes the directory record of the corrector; true when there was one.
bool DeleteDirectoryRecord(const QString& id);
// The corrector's member lines out of every group file.  The pass stops at
// the first group file missing or that cannot be rewritten, with its message.
void RemoveCorrectorFromGroups(const QString& id);

// Texts (triples: Ukrainian, Russian, English).
extern const std::array<const char*, 9> ErCorBDTexts;
namespace ErCorBDRow {
// DeleteError has two blanks at its end, DeleteErrorDb one.
enum : int { Label = 0, DeleteError = 3, DeleteErrorDb = 6 };
}
