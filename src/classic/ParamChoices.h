#pragma once
// Choice lists of the classic parameters in the three languages: the encoders
// from a chosen text to the four-byte device value and the texts of device
// codes, for the current language and model.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The value of a text that matches no item; it is never sent.
inline const QByteArray NoChoice = QByteArray(4, char(0xFF));

// The value of `text` in a list of items whose device values are their
// positions: compared trimmed, the last equal item wins, NoChoice for none.
QByteArray EncodeChoice(const QStringList& items, const QString& text);

// Encoders: text -> four bytes (list position, then three zeros), NoChoice when
// the trimmed text equals no trimmed item; the last equal item wins.
QByteArray EncodeMethodChoice(const QString& text);           // 5
QByteArray EncodeVolMassChoice(const QString& text);          // 8
QByteArray EncodePulseFactorChoice(const QString& text);      // 15
QByteArray EncodeOnOffChoice(const QString& text);            // 22, 28, 41, 64
QByteArray EncodeWriteIntervalChoice(const QString& text);    // 23, short list
QByteArray EncodeFullWriteIntervalChoice(const QString& text);
QByteArray EncodeSpeedChoice(const QString& text);            // 26, 63
QByteArray EncodeSensorsChoice(const QString& text);          // 29
QByteArray EncodePressureUnitChoice(const QString& text);     // 38
QByteArray EncodeK300SizeChoice(const QString& text);         // 65, 1.02 line
QByteArray EncodeMeterSizeChoice(const QString& text);        // 65, 1.01 and 2.01 lines
QByteArray EncodeHeatUnitChoice(const QString& text);         // 70

// Gas code 0..5 of a gas name, 0 when no name matches.
int GasCodeOfText(const QString& text);

// Code -> text in the current language; a code outside its list gives the
// empty text unless said otherwise.
QString MethodText(int code);           // also records FixedKsg
QString MethodText(int code, bool recordFixed);
QString GasNameText(int code);          // above 5: natural gas
QString VolMassText(std::uint8_t flags);        // bit 0x02: by mass
QString SetVolMassUnit(std::uint8_t flags);     // also sets QtyUnitName
QString PulseFactorText(int code);      // outside the list: "1"
QString OnOffText(std::uint8_t flags, std::uint8_t mask);
QString WriteIntervalText(int code);    // short list; full list in edition 8
QString WriteIntervalFullText(int code);
QString SpeedText(int code);
QString SensorsText(int code);
QString K300SizeListText(int code);
QString MeterSizeText(int code);
QString DeviceLanguageText(int code);
QString HeatUnitText(std::uint8_t flags);       // bit 0x10: GJ
QString PressureUnitText(std::uint8_t flags);   // bit 0x02: MPa
QString InterfaceTypeText(int code, const QString& current);   // unknown: `current`
QString MeterOutputText(int code);
QString CurrentGasName();

// Meter makers (6 rows) and consumer categories (3 rows) of the newer
// devices, in the interface language; an index past the table reads as row 0.
QString MeterMakerText(int index);
QString ConsumerCategoryText(int index);
// Text -> row index as four little-endian bytes; a text in no row codes as 0.
// Blanks do not count, so a text typed without the inner blank still codes,
// and every row's text codes back to its row in every language.
QByteArray MeterMakerCode(const QString& text);
QByteArray ConsumerCategoryCode(const QString& text);

// The heat unit of the corrector in work: raises the GJ flag and answers its text.
QString SetHeatUnitGJ();
// The heat unit from the second flags byte: the GJ flag follows bit 0x10.
QString SetHeatUnitFromFlags(std::uint8_t flags);
void ClearHeatUnitFlag();

// The lists, by model variant where a parameter has several.
enum class ChoiceList {
    MethodFull, MethodShort,            // 4 items; NX-19 and fixed factor only
    Gas, VolMass,
    PulseClassic, PulseNewer, PulseFzl, PulseShort,   // PulseShort: 2.01 layout box
    OnOff, WriteShort, WriteFull,
    SpeedClassic, SpeedNewer,
    SensorsFull, SensorsShort,
    PressureUnit, K300Size, MeterSize, MeterSizeR, DeviceLanguage, HeatUnit,
};

// The items of a list in the current language.
QStringList ChoiceItems(ChoiceList list);

// Refills the corrector window's combo lists for the current language.
void FillParamChoiceLists();
// Refills the port-1 speed list for the device in work.
void FillSpeedList();
