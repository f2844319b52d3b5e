#pragma once
// Model-dependent layout of the corrector window.  The model letter and the
// firmware characters of an identified corrector decide its model name, the
// controls and choice lists the window shows, the size of the service archive
// and the gas-type and energy features.
//
// Each layout routine works on a ModelLayout value; ComputeModelLayout runs them
// for one identification as a pure function, and ApplyModelLayout hands the
// result to the program state and the window (LayoutView holds only what the
// routines touched; everything else keeps its state).  The routines without the
// ModelLayout argument do the same on the corrector in work.

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

// Model names: the first when the corrector number is 4001 or more.
struct ModelNamePair {
    const char* first;
    const char* second;
};
inline constexpr ModelNamePair Names101{"СОРН-1.01  ", "ЗЕПТ-1.02Р "};
inline constexpr ModelNamePair Names101Lang{"СОРН-1.01  ", "ЗЕПТ-1.02Р"};
inline constexpr ModelNamePair Names102{"СОРН-1.02  ", "ЗЕПТ-1.02РВ"};
inline constexpr ModelNamePair Names201{"СОРН-2.01  ", "ЗЕПТ-2.01Р "};
inline constexpr const char* Name101Old = "ЗЕПТ-1.01 ";
inline constexpr const char* NameFzl101 = "ФЗЛ-1.01  ";
inline constexpr const char* Name101Hf = "СОРН-1.01ВЧ";
inline constexpr const char* Name201Hf = "СОРН-2.01ВЧ";
QString PickModelName(const ModelNamePair& names, bool serialAtLeast4001);

// Settings of window components a layout leaves behind.
struct LayoutView {
    QMap<QString, bool> visible;
    QMap<QString, QStringList> items;
    QMap<QString, QString> texts;

    void show(std::initializer_list<const char*> components, bool on);
};

struct ModelLayout {
    bool accepted = true;               // the model letter is known
    bool newDevice = false;             // an identification: the heat unit starts over
    // what the routines read
    std::uint32_t serial = 0;           // corrector number of the parameter set
    std::uint8_t edition = 0;
    bool isNewCor = false;
    // model flags of the letter
    bool Model101 = false, Model201 = false, ModelHF = false, ModelT = false, Model102 = false;
    // outputs
    QString ModelName;
    bool Model102Mode = false, ModelFzl = false, OldFirmware = false;
    bool Fw47aFeatures = false, Fw47bFeatures = false;
    std::uint16_t ServiceRecordLimit = 759;
    std::uint8_t ServicePagesMore = 23;
    LayoutView view;
};

// The three firmware characters as one number, each character's code as two
// hexadecimal digits ("44s" is 0x343473); versions compare by it.
std::uint32_t VersionCode(const QString& text);

// The layout of one identification: the letter's model flags and routines in
// the order the program applies them.  An unknown letter gives accepted false.
ModelLayout ComputeModelLayout(QChar letter, std::uint32_t firmwareCode, std::uint32_t serial,
                               std::uint8_t edition, bool isNewCor);

// Puts a layout into the state of the corrector in work and into the window.
void ApplyModelLayout(const ModelLayout& layout);

// The routines on a layout value.
void SetLayoutByVersion(ModelLayout& l, std::uint32_t code);
void SetLayout101(ModelLayout& l, bool secondPort);
void SetLayout101Lang(ModelLayout& l);
void SetLayout102(ModelLayout& l);
void SetLayout201(ModelLayout& l, bool keepName);
void SetLayoutFzl101(ModelLayout& l);
// The high-frequency models: no meter output and type, their own model name.
void ApplyHfModel(ModelLayout& l);
void HideMeterOutputFields(ModelLayout& l);
void ShowEnergyFields(ModelLayout& l, bool show);
void ShowGasTypeFields(ModelLayout& l, bool show);

// The same routines on the corrector in work.
void SetLayoutByVersion(std::uint32_t code);
void SetLayout101(bool secondPort);
void SetLayout101Lang();
void SetLayout102();
void SetLayout201(bool keepName);
void SetLayoutFzl101();
void HideMeterOutputFields();
void ShowEnergyFields(bool show);
void ShowGasTypeFields(bool show);

// Constant-substitution and differential-pressure controls of the newer correctors.
void SetConstModeLayout(bool flag);
