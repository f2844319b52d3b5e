/*
 * Turns the identity page of a newer device into text slots and works out from them which model it
 * is. The first configuration word is kept as hex text, parsed into feature bits, and the bits
 * together with the edition choose the model flags, the layout and the name. Order matters:
 * DecodePassport empties all slots, so DecodePassportWords has to follow it, and DecodeFeatureBits
 * has to run before IdentifyModel, which reads only the bits. LogPassport runs these last two
 * steps itself.
 */
#include "newcorr/Passport.h"

#include "classic/ModelLayout.h"
#include "classic/CorrView.h"
#include "classic/OldCopies.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "newcorr/DebugLog.h"
#include "newcorr/NcState.h"
#include "shell/Language.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"
#include "shell/ShellHooks.h"
#include "shell/TextTables.h"

#include <algorithm>

namespace {
// Field offsets in page 0.
enum : int {
    // The offsets fit together: the software text starts at 20 and its 42 bytes end where kCfg0
    // begins, and kPassportEnd is the end of the last field, 109 + 20 = 129.
    kWord0 = 12, kWord1 = 16, kWord2 = 18, kSoftware = 20, kSoftwareLen = 42, kCfg0 = 62, kCfg1 = 64,
    kCfg2 = 66, kWord7 = 68, kWord8 = 72, kWord9 = 74, kSerial = 77, kProduced = 81, kComplexSerial = 85,
    kField3 = 89, kMaxPressure = 93, kFields5to7 = 97, kFields8to17 = 109, kPassportEnd = 129,
};

const char* const kBitLegends[12] = {
    "1  Sen_P  / P", "2  Sen_D  / D", "3  Det_K  / KTS", "4  Sen_Y  / Y", "5  HiFrq  / ВЧ",
    "6  Rot_0  / 0-кор 1-ФЗЛ", "7  Rot_1  / 2-ФЗК 3-ФЗГ", "8  Rot_2  / 4-ДГФ 5-ФЗБ", "9  URX_0  /",
    "10 URX_1  /", "11 URX_2  /", "12 URX_3  /",
};

// Flags of DeviceKindFlags by edition code.
enum : int { kFlagDgf = 3, kFlagDgfW = 5, kFlagTsd = 6, kFlagTsg = 8, kFlagTm = 8, kFlagTmC = 9 };

ProgramState& st() { return St(); }
bool bit(int k) { return Nc().FeatureBits[std::size_t(k)]; }

QString kindText(int row) { return Tx(DeviceKindTexts, row); }

QString hex4(std::uint16_t w) { return IntToHexDigits(w, 4).toUpper(); }

void dumpField(bool log, const QByteArray& page, int at, int len)
{
    if (log)
        AddDebugDump(0, page.mid(at, len));
}

QString pressureText(float value)
{
    QString t = FormatReal(FiniteOrZeroSingle(value), 5, 4);
    // Zeros are dropped only behind a decimal point, so 16.0000 becomes 16 while a plain 100 keeps
    // its zeros.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

// The number shown here is read back by ExpectedSerial as the serial for parameter requests, so it
// must belong to the device just identified.
void setCorrectorNumber() { CorrWin().setText(QStringLiteral("StaticText1"), PassportSerial6()); }

// The layouts may name a classic model; identification names the device
// itself.
void layout101()
{
    const QString name = st().ModelName;
    SetLayout101Lang();
    st().ModelName = name;
}

void layout201()
{
    const QString name = st().ModelName;
    SetLayout201(true);
    st().ModelName = name;
}

void substitutionNormal() { SetConstModeLayout(false); }
void substitutionDevice() { SetConstModeLayout(true); }

QString kindLogName(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("корректор");
    case 1: return QStringLiteral("ФЗЛ");
    case 2: return QStringLiteral("ФЗК");
    case 3: return QStringLiteral("ФЗГ");
    case 4: return kindText(DeviceKindRow::Dgf);
    case 5: return QStringLiteral("ФЗБ");
    case 6: return QStringLiteral("СОРН-ТСГ");
    default: return QStringLiteral("ДГФ-W");
    }
}
} // namespace

QString PassportSerial6() { return PadLeft(u'0', st().Passport[PassportSlot::Serial], 6); }

// Depends on the serial slot, so the passport has to be decoded before the name is asked for.
QString DevicePageFilePath() { return PageFileName(DeviceFilePrefix() + PassportSerial6()); }

void DecodePassport(const QByteArray& page, bool log)
{
    // Set even when the page turns out too short to decode.
    st().IsNewCor = true;
    // Nothing of the device before may survive a page that names no device.
    auto& p = st().Passport;
    for (QString& slot : p)
        slot.clear();
    // The fields reach up to offset 128. A shorter page leaves all slots empty rather than filling
    // some of them.
    if (page.size() < kPassportEnd)
        return;
    p[PassportSlot::Serial] = QString::number(BytesToUInt32(page, kSerial));
    dumpField(log, page, kSerial, 4);
    p[PassportSlot::Produced] = DevSecondsToDateSlashTime(BytesToUInt32(page, kProduced));
    dumpField(log, page, kProduced, 4);
    p[PassportSlot::ComplexSerial] = QString::number(BytesToUInt32(page, kComplexSerial));
    dumpField(log, page, kComplexSerial, 4);
    // This field and the two groups at the end go to the log only; they have no slot.
    dumpField(log, page, kField3, 4);
    p[PassportSlot::MaxPressure] = pressureText(BytesToSingle(page, kMaxPressure));
    dumpField(log, page, kMaxPressure, 4);
    dumpField(log, page, kFields5to7, 12);
    dumpField(log, page, kFields8to17, 20);
}

void DecodePassportWords(const QByteArray& page, bool log)
{
    auto& p = st().Passport;
    // Only the slots filled here are emptied, so the serial and the other values from
    // DecodePassport stay.
    for (int slot : {PassportSlot::Software, PassportSlot::Cfg0, PassportSlot::Cfg1, PassportSlot::Cfg2})
        p[std::size_t(slot)].clear();
    // The last field read here ends before offset 76, so a page that passes this test covers them
    // all.
    if (page.size() < kSerial)
        return;
    dumpField(log, page, kWord0, 4);
    dumpField(log, page, kWord1, 2);
    dumpField(log, page, kWord2, 2);
    QString software = FromCp1251(page.mid(kSoftware, kSoftwareLen));
    // Control characters, zero bytes among them, go wherever they stand in the text. IdentifyModel
    // tests fixed positions of the result, so a change here would shift what it sees.
    software.removeIf([](QChar c) { return c.unicode() < 32; });
    p[PassportSlot::Software] = software;
    dumpField(log, page, kSoftware, kSoftwareLen);
    // Kept as four hex digits, the form DecodeFeatureBits parses again.
    p[PassportSlot::Cfg0] = hex4(BytesToWord(page, kCfg0));
    p[PassportSlot::Cfg1] = hex4(BytesToWord(page, kCfg1));
    p[PassportSlot::Cfg2] = hex4(BytesToWord(page, kCfg2));
    dumpField(log, page, kCfg0, 6);
    dumpField(log, page, kWord7, 4);
    dumpField(log, page, kWord8, 2);
    dumpField(log, page, kWord9, 2);
}

void LogPassport()
{
    // The names stand in slot order and must follow any change of PassportSlot.
    const char* const names[8] = {"dSerN", "dSerC", "fPmx", "spgn", "wPgV0", "wPgV1", "wPgV2", ""};
    for (int i = 0; i < 8; ++i)
        AddDebugLine(0, QString::fromLatin1(names[i]) + u'=' + st().Passport[std::size_t(i)]);
    // More than logging: both calls also set the feature bits and the model state anew, the bits
    // first because the model is derived from them.
    DecodeFeatureBits(true);
    IdentifyModel(true);
}

void DecodeFeatureBits(bool log)
{
    const QString text = StripSpaces(st().Passport[PassportSlot::Cfg0]);
    // An empty or unreadable slot counts as 0, which clears the bits of the device before instead
    // of keeping them.
    const std::uint16_t word = IsHexText(text) ? std::uint16_t(HexToIntDef0(text)) : 0;
    // Bit k of the word becomes entry k: 0x0031 sets entries 0, 4 and 5. Bits above 11 are
    // ignored.
    for (int k = 0; k < 12; ++k)
        Nc().FeatureBits[std::size_t(k)] = (word >> k) & 1;
    if (!log)
        return;
    AddDebugLine(0, QStringLiteral("wPgV0=0x") + hex4(word));
    for (int k = 0; k < 12; ++k)
        AddDebugLine(0, QStringLiteral("\"") + (bit(k) ? u'1' : u'0') + QStringLiteral("\" ") +
                            QString::fromUtf8(kBitLegends[k]));
}

// Bits 5 to 7 read as a number from 0 to 7: 0x00A0 has bits 5 and 7 set and gives 1 + 4 = 5.
int ComplexTypeFromBits() { return int(bit(5)) + 2 * int(bit(6)) + 4 * int(bit(7)); }

// The same bits with bit 4 below them, so the result is twice the complex type plus bit 4: 0x00B0
// gives 1 + 2 + 8 = 11.
int SubtypeFromBits() { return int(bit(4)) + 2 * int(bit(5)) + 4 * int(bit(6)) + 8 * int(bit(7)); }

// Only raises flags and never lowers one, so it relies on IdentifyModel having cleared them. A
// clear bit 0 means ModelT.
void ModelFlagsFromBits()
{
    ProgramState& s = st();
    const int kind = ComplexTypeFromBits();
    if (!bit(0))
        s.ModelT = true;
    // Uses ModelT as bit 0 left it, so this has to stay behind that test; kind 4 forces ModelT
    // only afterwards.
    if (kind == 1 || kind == 2) {
        if (s.ModelT)
            s.Model201 = true;
        else
            s.Model101 = true;
    }
    if (kind == 4) {
        s.ModelT = true;
        s.ModelTm = true;
    }
    if (bit(4))
        s.ModelHF = true;
    layout101();
}

// Expects the flags from ModelFlagsFromBits. The switch picks a prefix and marks the device kind,
// then the first matching combination of flags gives the name.
void BuildModelName(int kind)
{
    ProgramState& s = st();
    auto& flags = Nc().DeviceKindFlags;
    substitutionNormal();
    QString prefix;
    switch (kind) {
    case 0: prefix = QStringLiteral("СОРН-"); break;
    case 1: prefix = QStringLiteral("ФЗЛ-"); break;
    case 2:
        prefix = QStringLiteral("ФЗК-");
        s.ModelUnitMode = 1;
        break;
    case 3: prefix = QStringLiteral("ФЗГ-"); break;
    case 4:
        prefix = kindText(DeviceKindRow::Dgf);
        flags[kFlagDgf] = true;
        break;
    case 5: prefix = QStringLiteral("ФЗБ"); break;
    case 6:
        prefix = kindText(DeviceKindRow::SornTsg);
        flags[kFlagTsg] = true;
        break;
    default:
        prefix = QStringLiteral("ДГФ-W");
        flags[kFlagDgfW] = true;
        break;
    }
    // For kind 0, bit 4 gives ModelHF and bit 0 decides between the two names: 0x0010 leads to the
    // 2.01 form here, 0x0011 to the 1.01 form below.
    if (kind == 0 && s.ModelT && !s.Model201 && s.ModelHF) {
        layout201();
        s.ModelName = prefix + QStringLiteral("2.01НВЧ");
        return;
    }
    if (kind == 0 && !s.ModelT && !s.Model201 && s.ModelHF) {
        s.ModelName = prefix + QStringLiteral("1.01НВЧ");
        return;
    }
    if (s.ModelT && !s.Model201 && !s.ModelHF) {
        layout201();
        switch (kind) {
        case 0: s.ModelName = QStringLiteral("СОРН-2.01"); break;
        case 3: s.ModelName = QStringLiteral("ФЗГ-1.02"); break;
        case 4: s.ModelName = kindText(DeviceKindRow::Dgf); break;
        case 5: s.ModelName = QStringLiteral("ФЗБ"); break;
        case 6: s.ModelName = kindText(DeviceKindRow::SornTsg); break;
        case 7: s.ModelName = QStringLiteral("ДГФ-W"); break;
        default: s.ModelName = prefix + QStringLiteral("1.02Н"); break;
        }
        return;
    }
    if (kind == 6 || kind == 7) {
        s.ModelName = prefix;
        return;
    }
    if (s.ModelFzl && !s.Model102 && !s.ModelHF)
        s.ModelName = prefix + QStringLiteral("1.01Н");
}

void IdentifyModel(bool log)
{
    ProgramState& s = st();
    // The steps below mostly raise flags, so those of the previous device are cleared first.
    // DeviceKindFlags is not touched here; ClearDeviceKindFlags does that.
    s.ModelTm = false;
    s.ModelUnitMode = 0;
    s.ModelR = false;
    s.ModelHF = false;
    s.Fw47aFeatures = false;
    s.Fw47bFeatures = false;
    s.OldFirmware = false;
    s.Model102Mode = false;
    s.ModelT = false;
    s.ModelFzl = false;
    s.Model102 = false;
    s.Model101 = false;
    s.Model201 = false;
    s.TmModel = false;
    s.ModelName.clear();
    s.IsNewCor = true;
    auto& flags = Nc().DeviceKindFlags;
    const int kind = ComplexTypeFromBits();
    // A nonzero kind with bit 4 set is named by edition, subtype and software text instead of
    // model flags. The word 0x0070 gives kind 3 and, in edition 8, subtype 1 + 2 + 4 = 7.
    if (kind != 0 && bit(4)) {
        layout101();
        if (s.Edition == 9) {
            flags[kFlagTmC] = true;
            s.ModelName = kindText(DeviceKindRow::SornTmS);
            substitutionNormal();
            s.IsNewCor = true;
            setCorrectorNumber();
            // Edition 9 logs the model name whatever the log argument says, and returns before the
            // kind name is written.
            AddDebugLine(0, s.ModelName);
            substitutionDevice();
            return;
        }
        if (s.Edition == 8) {
            Nc().TmSubtype = std::uint8_t(SubtypeFromBits());
            flags[kFlagTm] = true;
            const QString& software = s.Passport[PassportSlot::Software];
            // The sixth character or the seventh decides, and each is looked at only if the text
            // is long enough. A match takes precedence over the subtype.
            s.TmModel = (software.size() > 5 && software.at(5) == u'T') ||
                        (software.size() > 6 && software.at(6) == u'L');
            if (s.TmModel) {
                s.ModelName = kindText(DeviceKindRow::SornTmas);
            } else {
                switch (Nc().TmSubtype) {
                case 7: s.ModelName = kindText(DeviceKindRow::SornTm); break;
                case 5: s.ModelName = kindText(DeviceKindRow::SornTsd); break;
                case 15: s.ModelName = kindText(DeviceKindRow::SornTmkb); break;
                default: break;
                }
            }
        } else {
            flags[kFlagTsd] = true;
            s.ModelName = kindText(DeviceKindRow::SornTsd);
        }
        substitutionNormal();
        s.IsNewCor = true;
        setCorrectorNumber();
    } else {
        ModelFlagsFromBits();
        s.IsNewCor = true;
        setCorrectorNumber();
        BuildModelName(kind);
    }
    // Device mode comes last, after the layout and the name were set in normal mode.
    substitutionDevice();
    if (log)
        AddDebugLine(0, kindLogName(kind));
}

void ClearDeviceKindFlags()
{
    // The flags of the telemechanics controller families outlive a new choice.
    auto& flags = Nc().DeviceKindFlags;
    // The end is exclusive: entries 0 to 6 are cleared, while 8 and 9 keep their values.
    std::fill(flags.begin(), flags.begin() + 7, false);
}
