/*
 * Saves a corrector's parameters to a file of fixed-size records and loads them back into the
 * window and the program state. Each record is a length byte and padded text whose first character
 * tells header items from parameter items. Items carry no names: their position among records of
 * the same tag gives their meaning, so the building and the taking functions must keep the same
 * order. Saving gathers the window into a ParamFileContent and encodes it; loading resets the
 * model state, takes records one by one and fills the window only after the last. Model flags
 * decide which word table follows the rows.
 */
#include "database/ParamFile.h"

#include "classic/ClassicState.h"
#include "classic/CorrView.h"
#include "classic/ModelLayout.h"
#include "classic/ParamMemory.h"
#include "common/Clock.h"
#include "common/Win1251.h"
#include "database/ArcWrite.h"
#include "database/TableKinds.h"
#include "shell/Messages.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One byte of every record is spent on the text's length.
constexpr int kTextSize = ParamRecordSize - 1;
constexpr int kRowTextMax = 64;
constexpr int kRowTextWarn = 32;
// The word tables are used from index 1, so these counts are also the last index used.
constexpr int kWords102 = 40;
constexpr int kWords101 = 28;
constexpr int kWordSize = 4;
constexpr int kHeaderItems = 10;

QByteArray Tagged(char tag, const QString& text) { return tag + ToCp1251(text); }

// A word never read stays empty, so that a reader does not take it for a zero.
QByteArray Word(const QByteArray& word)
{
    // Any other word becomes exactly four bytes after the tag: a two-byte word gets two zero
    // bytes, and a longer one is cut. The bare tag still counts as a record, which keeps the later
    // words in their places.
    return word.isEmpty() ? QByteArray(1, ParamItemTag) : ParamItemTag + word.leftJustified(kWordSize, '\0', true);
}

// One digit a flag in array order; header item 10 is read back the same way.
QString ReadItemsText()
{
    QString flags;
    for (std::uint8_t f : St().ReadItemFlags)
        flags += f ? u'1' : u'0';
    return flags;
}

// Model letter and firmware: characters 12 to 15 of the identification.
QString IdentVersion(const QString& ident) { return ident.mid(11, 4); }

// Runs the reset hook before the message and returns false, so that loaders can return its result
// directly.
bool Refuse(const QString& text)
{
    CallHook(ParamFileHook().ResetCorrectWindow);
    ErrorBox(text);
    return false;
}

}   // namespace

// One shared set, created on first use; other code fills in its hooks through this reference.
ParamFileHooks& ParamFileHook()
{
    static ParamFileHooks hooks;
    return hooks;
}

ParamFileContent ParamFileFromWindow()
{
    const CorrView& v = CorrWin();
    ParamFileContent c;
    c.number = v.text(QStringLiteral("StaticText1"));
    c.enterprise = v.text(QStringLiteral("LabeledEdit29"));
    c.branch = v.text(QStringLiteral("LabeledEdit28"));
    c.modelText = v.text(QStringLiteral("ComboBox2"));
    c.notes = v.text(QStringLiteral("StaticText12"));
    c.version = v.text(QStringLiteral("StaticText2"));
    c.date = v.text(QStringLiteral("MaskEdit1"));
    c.time = v.text(QStringLiteral("MaskEdit2"));
    c.text37 = v.text(QStringLiteral("StaticText37"));
    for (const QByteArray& row : Cls().ParRowTexts)
        c.parRows << row;
    return c;
}

void ParamFileToWindow(const ParamFileContent& c)
{
    CorrView& v = CorrWin();
    const std::pair<const char*, const QString*> texts[] = {
        {"StaticText1", &c.number}, {"LabeledEdit29", &c.enterprise}, {"LabeledEdit28", &c.branch},
        {"ComboBox2", &c.modelText}, {"LabeledEdit12", &c.notes},     {"StaticText2", &c.version},
        {"MaskEdit1", &c.date},      {"MaskEdit2", &c.time},          {"StaticText37", &c.text37},
    };
    for (const auto& [name, text] : texts)
        v.setText(QLatin1String(name), *text);
    // Only a file with a second-header record supplies this text; otherwise the window keeps what
    // it shows.
    if (!c.secondHeader.isEmpty())
        v.setText(QStringLiteral("StaticText13"), c.secondHeader);
    // Bounded by both sizes: surplus rows in the file are ignored, and missing ones leave their
    // entries unchanged.
    for (int k = 0; k < std::min<int>(c.parRows.size(), ParamRowCount); ++k)
        Cls().ParRowTexts[static_cast<std::size_t>(k)] = c.parRows[k];
    FillCorrectorParams();
}

QString CorrectorParamFilePath(const QString& id)
{
    // An empty path is the refusal, and both saving and loading test for it before touching the
    // disk.
    if (!IsValidCorrectorId(id))
        return {};
    return St().ExeDir + QStringLiteral("Param/p_") + id + QStringLiteral(".000");
}

// Returns the used part only, without the padding; spaces that belong to the text survive because
// the length byte counts them.
QByteArray DecodeParamRecordText(const QByteArray& record)
{
    if (record.isEmpty())
        return {};
    // The cast to quint8 matters where char is signed: a length of 200 would otherwise read as
    // negative. A length beyond the record is held to kTextSize.
    const int used = std::min(static_cast<int>(static_cast<quint8>(record[0])), kTextSize);
    return record.mid(1, used);
}

// The inverse of DecodeParamRecordText: "AB" becomes the byte 2, then A, B and spaces up to
// ParamRecordSize. Longer text is cut.
QByteArray EncodeParamRecord(const QByteArray& text)
{
    const QByteArray used = text.left(kTextSize);
    return char(used.size()) + used.leftJustified(kTextSize, ' ');
}

// The order here is the numbering in TakeParamHeaderRecord: the version must stay sixth and the
// flags tenth. An empty item is still written as its tag, so those after it do not move up.
QList<QByteArray> ParamHeaderRecords(const ParamFileContent& c)
{
    QList<QByteArray> texts;
    for (const QString* item : {&c.number, &c.enterprise, &c.branch, &c.modelText, &c.notes, &c.version, &c.date,
                                &c.time, &c.text37})
        texts << Tagged(ParamHeaderTag, *item);
    texts << Tagged(ParamHeaderTag, ReadItemsText());
    return texts;
}

QList<QByteArray> ParamRowRecords(const ParamFileContent& c)
{
    const ProgramState& st = St();
    QList<QByteArray> texts;
    // value() gives an empty row where the list is short, so ParamRowCount records are always
    // written and the first word follows at a fixed position.
    for (int k = 0; k < ParamRowCount; ++k)
        texts << ParamItemTag + c.parRows.value(k).left(kRowTextMax);
    if (st.Model102)
        for (int k = 1; k <= kWords102; ++k)
            texts << Word(st.ParWords102[static_cast<std::size_t>(k)]);
    if (st.Model101 || st.Model201)
        for (int k = 1; k <= kWords101; ++k)
            texts << Word(st.ParWords[static_cast<std::size_t>(k)]);
    return texts;
}

QByteArray BuildParamFile(const ParamFileContent& c)
{
    QList<QByteArray> texts = ParamHeaderRecords(c);
    texts << QByteArray(51, '-') << ToCp1251(QStringLiteral("параметры прибора"));
    texts << ParamRowRecords(c);
    QByteArray file;
    // All records have the same size, so this is the exact length of the file.
    file.reserve(texts.size() * ParamRecordSize);
    for (const QByteArray& t : texts)
        file += EncodeParamRecord(t);
    return file;
}

bool SaveCorrectorParamFile(const QString& id)
{
    const QString path = CorrectorParamFilePath(id);
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An existing file stays in place until commit succeeds, so a failed write does not damage it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ArcWr().ParamFileTime = NowDateTime();
    const QByteArray bytes = BuildParamFile(ParamFileFromWindow());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Puts the state back to its starting point so that nothing of the previous model affects the
// load. It runs before the path is checked, so even a refused load has cleared the flags.
void PrepareWindowForParamFile()
{
    ProgramState& st = St();
    ClearModelFlags();
    CorrWin().setVisible(QStringLiteral("Edit_ImpRot"), false);
    st.ParTableRead = false;
    SetLayout101(false);
    SetLayout102();
    // All items count as read unless header item 10 says otherwise, which serves files that lack
    // it.
    st.ReadItemFlags.fill(1);
}

// `header` counts from 1. Numbers above kHeaderItems are accepted and ignored; only the version
// item can stop the load.
bool TakeParamHeaderRecord(int header, const QByteArray& body, ParamFileContent& c)
{
    ProgramState& st = St();
    const QString item = FromCp1251(body);
    switch (header) {
    case 1: c.number = item; break;
    case 2: c.enterprise = item; break;
    case 3: c.branch = item; break;
    case 4: c.modelText = item; break;
    case 5: c.notes = item; break;
    case 6: {
        c.version = item;
        // An identification shorter than 12 characters gives an empty version here and is refused.
        const QString version = IdentVersion(item);
        if (version.isEmpty() || !ApplyModelLetter(version))
            return Refuse(QStringLiteral("Ошибка! Версия не определена!!!"));
        st.ModelR = version.startsWith(u'R') || version.startsWith(u'r');
        break;
    }
    case 7: c.date = item; break;
    case 8: c.time = item; break;
    case 9: c.text37 = item; break;
    case kHeaderItems:
        // Cleared first so that flags beyond a short text are off: "101" sets the first and third
        // only. Any character but 0 counts as set.
        st.ReadItemFlags.fill(0);
        for (int p = 0; p < std::min<int>(item.size(), static_cast<int>(st.ReadItemFlags.size())); ++p)
            st.ReadItemFlags[static_cast<std::size_t>(p)] = item[p] != u'0';
        break;
    default: break;
    }
    return true;
}

// Rows go into `c`, but words go straight into the program state, so they stay there even if a
// later record is refused. The model flags must be set by then, which is why the version item has
// to precede the words.
void TakeParamRowRecord(int param, const QByteArray& body, ParamFileContent& c)
{
    ProgramState& st = St();
    const QString row = FromCp1251(body);
    // A warning only: the row is still stored, cut to kRowTextMax.
    if (row.size() > kRowTextWarn)
        ErrorBox(QStringLiteral("ОШИБКА!!! длины строки :") + QString::number(param) + QStringLiteral(": ") + row);
    // The first item after the rows, param equal to ParamRowCount, is word 1. For Model102 word 40
    // is the last taken, and item 41 is dropped.
    const int word = param - ParamRowCount + 1;
    if (param < ParamRowCount)
        c.parRows << body.left(kRowTextMax);
    else if (st.Model102 && word <= kWords102)
        st.ParWords102[static_cast<std::size_t>(word)] = body.left(kWordSize);
    else if ((st.Model101 || st.Model201) && word <= kWords101)
        st.ParWords[static_cast<std::size_t>(word)] = body.left(kWordSize);
}

bool RefuseParamFile(const QString& text) { return Refuse(text); }

bool LoadCorrectorParamFile(const QString& id)
{
    ProgramState& st = St();
    PrepareWindowForParamFile();

    const QString path = CorrectorParamFilePath(id);
    if (path.isEmpty())
        return Refuse(QStringLiteral("Ошибка!!! не определен корректор"));
    QFile file(path);
    // A file that cannot be opened returns false without a message, unlike the refusals around it.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();

    ParamFileContent c;
    c.parRows.reserve(ParamRowCount);
    int header = 1, param = 0;
    for (qsizetype pos = 0; pos < bytes.size(); pos += ParamRecordSize) {
        // The file must be a whole number of records; a shorter tail is refused when it is
        // reached.
        if (bytes.size() - pos < ParamRecordSize)
            return Refuse(QStringLiteral("ОШИБКА!!! ФОРМАТА ФАЙЛА :") + path);
        const QByteArray text = DecodeParamRecordText(bytes.mid(pos, ParamRecordSize));
        st.DateStrOk = true;
        // A record of length 0 has no tag to test and advances neither counter.
        if (text.isEmpty())
            continue;
        const QByteArray body = text.mid(1);
        switch (text[0]) {
        case ParamHeaderTag:
            if (!TakeParamHeaderRecord(header, body, c))
                return false;
            ++header;
            break;
        case ParamSecondHeaderTag:
            // `header` is the number of the next item, so at least eight header items must come
            // before this record.
            if (header <= 8)
                return Refuse(QStringLiteral("Ошибка формата !!! Попробуйте прочитать файл прогр. \"Zept\""));
            if (c.secondHeader.isEmpty())
                c.secondHeader = FromCp1251(body);
            break;
        case ParamItemTag:
            TakeParamRowRecord(param, body, c);
            ++param;
            break;
        default: break;
        }
    }
    // Reached only when every record was accepted, so a refused file does not leave the window
    // half filled.
    ParamFileToWindow(c);
    return true;
}
