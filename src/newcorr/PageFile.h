#pragma once
// The page file of a newer device (EEx_NewC/pb_<prefix><serial>.prb): its
// memory image of 528-byte pages back to back, the file operations with their
// checks, the blank page, the renaming of old names, and the replays that
// hand a stored image to the decoders.

#include <QByteArray>
#include <QString>

inline constexpr int kImagePages = 2334;
inline constexpr int kStatePage = 2332;
inline constexpr int kLastImagePage = 2333;
inline constexpr qint64 kImageBytes = qint64(kImagePages) * 528;
inline constexpr char LastQuizFolderRel[] = "LastQuiz/";

// Blank page n: "NotInf  ", n as text, n and NOT n, NULs, plain CRC.
QByteArray MakeBlankPage(int n);

class QFile;
// The one open-file slot: the page file, or the controller's archive file.
QFile& PageFileRec();

bool CreatePageFile();
bool OpenPageFile(const QString& path);
bool OpenOrCreatePageFile();
void ClosePageFile();
// The page file of the device just identified, opened at position 0.
bool OpenDevicePageFile();
// Positions the open file at page n.
bool SeekPage(int n);
bool WritePage(const QByteArray& bytes);
void WriteCurrentPage(const QByteArray& bytes);
bool ReadPage();
bool ReadStatePage();
// A head page just read into ParPage shown in the logged form: 0 passport
// and model, 4 current values, totals and pointers, 1 parameters, 2 EIC.
void ShowHeadPage(int page);

// Gives the *.prb files of a folder under the program folder six serial
// digits; a name that cannot be changed is left as it is.
void NormalizePrbNames(const QString& folderRel);

// Replays: one step per call; NcLine().ExchDone ends them.
void ReplayImageFile(const QString& path);
void ReplayHeadPages(const QString& path);
// The whole short replay of a stored file (passport, model, parameters, EIC)
// for the lists that describe stored devices; the file is closed after it.
void DescribeStoredFile(const QString& path);
void DecodeImagePages();
void LoadPageFileByName(const QString& identifier);
bool CheckFileSelected();
