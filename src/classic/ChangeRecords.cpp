/*
 * Turns one intervention record, given as hexadecimal digits, into a parameter name and two value
 * texts held in the shared classic state. parse splits the digits into address, kind, source and
 * two four-byte values; the kind selects a decode function, and the address selects name and
 * format inside it. Many decoders first set a plain text and then overwrite it for special
 * addresses, so the order of their steps matters. Units, decimals and some names follow the
 * current program state, so the same record can read differently under another model or unit
 * setting. The source text is looked up separately and leaves the shared texts alone.
 */
#include "classic/ChangeRecords.h"

#include "classic/ClassicState.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "classic/ParamTable.h"
#include "classic/Units.h"
#include "common/DateUtil.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/Win1251.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"

namespace {

// Groups of three texts, one group per source number 0 to 7. ChangeSourceText passes 3 * number as
// the start of a group, so neither the order of the groups nor their size may change.
const char* const kSources[] = {
    "НЕВЕД-ИЙ", "НЕИЗ-ЫЙ", "UNKNOWN",
    "ОПЕР._A", "ОПЕР._A", "OPERATOR_A",
    "ОПЕР._B", "ОПЕР._B", "OPERATOR_B",
    "ОПЕР._C", "ОПЕР._C", "OPERATOR_C",
    "МАЙСТЕР_E", "МАСТ._E", "MASTER_E",
    "МАЙСТЕР_F", "МАСТ._F", "MASTER_F",
    "Конфігур.", "Конфигур.", "Configurator",
    "ПОВЕРЯЧ", "ПОВ-ЛЬ", "VERIFIER",
};
// Grouped the same way: Gcal starts at index 0, GJ at index 3, the two offsets decodeReal passes.
const char* const kHeatPerVolume[] = {
    "Гкал/м.куб", "Гкал/м.куб", "Gcal/m.cube",
    "ГДж/м.куб", "ГДж/м.куб", "GJ/m.cub.",
};

// These numbers are the upper four bits of the record's second byte, so they are part of the
// record format and can't be renumbered.
enum Kind { Byte = 0, Word16 = 1, Long = 2, Real = 3, Stamp = 4, Flags = 5, Code = 6, Text = 7 };

struct Record {
    std::uint8_t address = 0;
    std::uint8_t kind = 0;
    std::uint8_t who = 0;
    QByteArray oldValue, newValue;
};

// Byte 0 is the address, byte 1 holds kind and source, bytes 2 to 5 the old value and 6 to 9 the
// new one. Digits starting "6971" give address 105, kind 7 (Text) and source 1.
Record parse(const QString& hexText)
{
    QByteArray b = HexPairsToBytes(hexText.left(20));
    // Short or empty input is filled with zero bytes up to ten, so the fixed indexes here and the
    // four-byte values the decoders index stay in range.
    b.append(QByteArray(10 - qMin(10, int(b.size())), '\0'));
    Record r;
    r.address = std::uint8_t(b[0]);
    r.kind = std::uint8_t(b[1]) >> 4;
    r.who = std::uint8_t(b[1]) & 0x0F;
    r.oldValue = b.mid(2, 4);
    r.newValue = b.mid(6, 4);
    return r;
}

QString ru(const char* s) { return QString::fromUtf8(s); }

std::uint8_t byte0(const QByteArray& v) { return std::uint8_t(v[0]); }

QString fixed(double v, int decimals) { return FormatReal(v, 9, decimals); }

// Sets both value texts from one rule.
template <typename Fn>
void both(const Record& r, Fn fn)
{
    // Overwrites both texts on each call. The decoders rely on this: a later call for a special
    // address replaces the general text set before it.
    ClassicState& c = Cls();
    c.ChangeOldText = fn(r.oldValue);
    c.ChangeNewText = fn(r.newValue);
}

void decodeText(const Record& r)
{
    // A text change carries only four bytes of each value, so at most four characters appear and
    // the dots mark the text as cut.
    both(r, [](const QByteArray& v) { return PrintableText(FromCp1251(v)) + QStringLiteral("..."); });
    switch (r.address) {
    case 105: Cls().ChangeParamName = ru("Наименование_счетч."); break;
    case 113: Cls().ChangeParamName = ru("Организация"); break;
    case 121: Cls().ChangeParamName = ru("Имя_ветки"); break;
    case 129: Cls().ChangeParamName = ru("Для_заметок"); break;
    default: break;
    }
}

void decodeByte(const Record& r)
{
    ClassicState& c = Cls();
    // The contract day and the clock correction are signed.
    const bool signedByte = r.address == 7 || r.address == 21;
    auto plain = [&](const QByteArray& v) {
        // The byte 0xFF reads as -1 for the two signed addresses and as 255 for the others.
        return QString::number(signedByte ? int(std::int8_t(byte0(v))) : int(byte0(v)));
    };
    both(r, plain);
    switch (r.address) {
    case 4: c.ChangeParamName = ru("время_индикации"); break;
    case 6: c.ChangeParamName = ru("контрактн.время"); break;
    case 7: c.ChangeParamName = ru("контрактн.сутки"); break;
    case 16:
        c.ChangeParamName = ru("время_усреднения");
        // Stored in steps of two seconds starting at two: a byte of 4 shows as 10.
        both(r, [](const QByteArray& v) { return QString::number(byte0(v) * 2 + 2) + ru("(сек)"); });
        break;
    case 21: c.ChangeParamName = ru("коррекция_времени"); break;
    case 26:
        c.ChangeParamName = ru("новая_батарея");
        // Reuses the plain number and only adds the unit, replacing the text set before the
        // switch.
        both(r, [&](const QByteArray& v) { return plain(v) + ru("(A*час)"); });
        break;
    default: break;
    }
}

void decodeLong(const Record& r)
{
    ClassicState& c = Cls();
    const int a = r.address;
    // General name and unsigned number first; the branches below replace them where an address
    // needs its own form. Address 104 appends to this name, so it has to be set beforehand.
    c.ChangeParamName = a > 183 ? QStringLiteral("eNull") : ParamWordName(a);
    both(r, [](const QByteArray& v) { return QString::number(BytesToUInt32(v)); });
    const double factor = ShownPulseFactor();
    if (a >= 137 && a <= 144) {
        c.ChangeParamName = ru("Смена_пароля");
        // Password changes show the same mask for old and new, so the stored numbers don't reach
        // the grid.
        both(r, [](const QByteArray&) { return QStringLiteral("XXXX"); });
    } else if (a == 97 && factor != 0) {
        // Counter divided by the pulse factor: 12345 with a factor of 10 gives 1234.5. With a
        // factor of 0 neither this branch nor the one for 102 is taken, which avoids the division
        // and leaves the raw count on show.
        both(r, [&](const QByteArray& v) { return fixed(BytesToUInt32(v) / factor, St().QDel); });
    } else if (a == 102 && factor != 0) {
        both(r, [&](const QByteArray& v) {
            return fixed(ApplyMassFactor(BytesToUInt32(v) / factor), St().QDel);
        });
    } else if (a == 104) {
        c.ChangeParamName += HeatUnitCaption();
        both(r, [&](const QByteArray& v) {
            // Stored in thousandths, so 2500 becomes 2.5 before the optional conversion to joules.
            double e = BytesToUInt32(v) / 1000.0;
            if (St().EnergyFromFile)
                e *= JoulesPerCalorie;
            return fixed(e, St().QDel);
        });
    }
}

void decodeReal(const Record& r)
{
    ClassicState& c = Cls();
    const int a = r.address;
    // Model 201 belongs to both groups, so it gets the special cases of either one.
    const bool lineT201 = St().ModelT || St().Model201;
    const bool line101 = St().Model101 || St().Model201;
    const bool mpa = PressureInMPa();
    c.ChangeParamName = a > 184 ? QStringLiteral("eNull") : ParamWordName(a);
    if (lineT201 && a == 66)
        c.ChangeParamName = ru("Давл. избыточное");
    if (lineT201 && a == 67)
        c.ChangeParamName = ru("Давл. барометрич.");
    auto value = [](const QByteArray& v) { return double(BytesToSingle(v)); };
    // The stored pressure is divided by KgfPerMPa when MPa is shown, and gets one more decimal
    // because the number becomes about ten times smaller.
    auto pressure = [&](int kgfDecimals) {
        both(r, [&](const QByteArray& v) {
            const double p = mpa ? value(v) / KgfPerMPa : value(v);
            return fixed(p, mpa ? kgfDecimals + 1 : kgfDecimals) + QStringLiteral(" (") + c.PressUnitText
                   + QStringLiteral(")");
        });
    };

    // The first matching range wins. The ranges for 145 to 184 and 157 to 184 overlap, so model
    // 102 is tested first. An address that no branch takes keeps the empty value texts set by
    // DecodeChangeRecord.
    if (a == 101) {
        both(r, [&](const QByteArray& v) { return fixed(value(v), 1) + QStringLiteral("%"); });
    } else if (a >= 42 && a <= 96) {
        // General format for the whole range 42 to 96; the cases below overwrite it where a fixed
        // number of decimals or a unit is wanted.
        both(r, [&](const QByteArray& v) { return GeneralRealText(value(v)); });
        if (a == 71) {
            both(r, [&](const QByteArray& v) { return fixed(value(v), 1); });
        } else if (a == 42 && St().Fw47bFeatures) {
            // Name and values use the same EnergyFromFile switch, so the unit in the caption
            // matches the converted number.
            c.ChangeParamName += QStringLiteral("(") + Tx(kHeatPerVolume, St().EnergyFromFile ? 3 : 0)
                                 + QStringLiteral(")");
            both(r, [&](const QByteArray& v) {
                return fixed(St().EnergyFromFile ? value(v) * JoulesPerCalorie : value(v), 6);
            });
        } else if (a == 45 || a == 46 || a == 47 || a == 64 || ((a == 66 || a == 67) && lineT201)) {
            pressure(3);
        } else if (a == 55) {
            pressure(5);
        }
        if (a == 57 && line101)
            both(r, [&](const QByteArray& v) { return fixed(value(v), 2); });
    } else if (a >= 145 && a <= 184 && St().Model102) {
        both(r, [&](const QByteArray& v) { return fixed(value(v), 6); });
    } else if (a >= 157 && a <= 184 && line101) {
        both(r, [&](const QByteArray& v) { return GeneralRealText(value(v)); });
    } else if (a >= 32 && a <= 41) {
        both(r, [&](const QByteArray& v) { return QString::number(value(v), 'E', 6); });
    }
}

void decodeStamp(const Record& r)
{
    Cls().ChangeParamName = ru("Дата/Время");
    both(r, [](const QByteArray& v) {
        const QString t = DevMinutesToDateTime(v);
        // The date takes the first ten characters and the time follows directly, so the slash goes
        // between them. An empty result stays empty instead of becoming a lone slash.
        return t.isEmpty() ? t : t.left(10) + QStringLiteral("/") + t.mid(10);
    });
}

void decodeFlags(const Record& r)
{
    ClassicState& c = Cls();
    // A flag value uses two of its four bytes: the first holds the bit states, the second marks
    // which bits are concerned.
    auto flags = [](const QByteArray& v) { return std::uint8_t(v[0]); };
    auto mask = [](const QByteArray& v) { return std::uint8_t(v[1]); };
    both(r, [&](const QByteArray& v) { return OnOffText(flags(v), mask(v)); });
    // The new value's mask alone decides the name, while each text is built with its own value's
    // bytes.
    const std::uint8_t newMask = mask(r.newValue);
    switch (r.address) {
    case 8:
        // The tests run in sequence without else, so with several mask bits set the last match
        // gives the name. A mask of 0x03 ends with the pressure unit, not the first name.
        if (newMask & 0x01)
            c.ChangeParamName = ru("автоперевод_З/Л");
        if (newMask & 0x02) {
            c.ChangeParamName = ru("единица_изм.");
            both(r, [&](const QByteArray& v) { return PressureUnitText(flags(v)); });
        }
        if (newMask & 0x04)
            c.ChangeParamName = ru("терминатор_RS232");
        if (newMask & 0x08)
            c.ChangeParamName = ru("Qmin_при_Q<Qmin");
        if (newMask & 0x10)
            c.ChangeParamName = ru("терминат_RS232-2");
        if (newMask & 0x80) {
            c.ChangeParamName = ru("Тип_термопреобр.");
            both(r, [&](const QByteArray& v) {
                // Only a bit set in both flags and mask can select 1.385. As this step is guarded
                // by mask bit 0x80 of the new value, new bytes 0x80 0x80 give that text.
                return QString::fromLatin1((flags(v) & mask(v)) ? "W100=1.385" : "W100=1.391");
            });
        }
        break;
    case 10:
        c.ChangeParamName = ru("метод_расч.Kсжим");
        both(r, [&](const QByteArray& v) { return MethodText(flags(v), false); });
        break;
    case 14:
        c.ChangeParamName = ru("тип_интерфейса");
        both(r, [&](const QByteArray& v) { return InterfaceTypeText(flags(v), QString()); });
        break;
    case 25:
        if (newMask & 0x01)
            c.ChangeParamName = ru("запрет_с_кнопок");
        if (newMask & 0x02) {
            c.ChangeParamName = ru("учет_газа");
            both(r, [&](const QByteArray& v) { return VolMassText(flags(v)); });
        }
        if (newMask & 0x10) {
            c.ChangeParamName = ru("един.теплоты_сгорания");
            both(r, [&](const QByteArray& v) { return HeatUnitText(flags(v)); });
        }
        break;
    case 27:
        c.ChangeParamName = ru("язык_сообщений");
        both(r, [&](const QByteArray& v) { return DeviceLanguageText(flags(v)); });
        break;
    default:
        break;
    }
}

void decodeCode(const Record& r)
{
    ClassicState& c = Cls();
    // Pairs a name with a function that turns the code byte into text; only the first byte of each
    // value is used.
    auto named = [&](const char* name, QString (*text)(int)) {
        c.ChangeParamName = ru(name);
        both(r, [&](const QByteArray& v) { return text(byte0(v)); });
    };
    switch (r.address) {
    case 9: named("коэф._преобраз.(имп./м.куб.)", PulseFactorText); break;
    case 11: named("запись_операт.архива", WriteIntervalText); break;
    case 12:
        c.ChangeParamName = ru("адрес_в_системе");
        // The byte counts from 0 but the address is shown from 1, so 0 reads as 1.
        both(r, [](const QByteArray& v) { return QString::number(byte0(v) + 1); });
        break;
    case 13: named("скор.обмена_по_RS232", SpeedText); break;
    case 15: named("скор.обм_по_RS232-2", SpeedText); break;
    case 19: named("Выключение_датчиков", SensorsText); break;
    case 20:
        // The same code has a different size list per model; for other models name and texts stay
        // empty.
        if (St().Model102)
            named("Диам.условн.прохода", K300SizeListText);
        else if (St().Model101 || St().Model201)
            named("Типоразмер", MeterSizeText);
        break;
    case 30: named("Выход_счетчика", MeterOutputText); break;
    case 31: named("название_газа", GasNameText); break;
    default: break;
    }
}

} // namespace

void DecodeChangeRecord(const QString& hexText)
{
    ClassicState& c = Cls();
    // Cleared first because unknown kinds and addresses write nothing; otherwise the previous
    // record's texts would show up for this one.
    c.ChangeParamName.clear();
    c.ChangeOldText.clear();
    c.ChangeNewText.clear();
    const Record r = parse(hexText);
    switch (r.kind) {
    case Text: decodeText(r); break;
    case Byte: decodeByte(r); break;
    case Word16:
        // The only word parameter that is decoded, shown as four hexadecimal digits; other word
        // records leave the texts empty.
        if (r.address == 52) {
            c.ChangeParamName = ru("Сигнал_изм.аварии");
            both(r, [](const QByteArray& v) { return IntToHexDigits(BytesToWord(v), 4); });
        }
        break;
    case Long: decodeLong(r); break;
    case Real: decodeReal(r); break;
    case Stamp: decodeStamp(r); break;
    case Flags: decodeFlags(r); break;
    case Code: decodeCode(r); break;
    default: break;
    }
}

QString ChangeSourceText(const QString& hexText)
{
    const Record r = parse(hexText);
    // The source field can reach 15 but the table ends at 7, so numbers with bit 3 set fall back
    // to group 0, the unknown source. Source 3 starts at index 9, operator C.
    const int who = (r.who & 0x08) ? 0 : r.who;
    return Tx(kSources, 3 * who);
}

std::uint8_t ChangeRecordParam(const QString& hexText) { return parse(hexText).address; }

std::uint8_t ChangeRecordKind(const QString& hexText) { return parse(hexText).kind; }

QString PrintableText(const QString& text) { return KeepPrintableChars(text); }
