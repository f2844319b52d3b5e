#pragma once
// The fields of the corrector window as plain data: name (the form's component
// name, the key of CorrView), region, kind and design caption.  The window builds
// its widgets from this table and the logic that fills or clears the fields
// walks it, so both always speak of the same set of fields.

#include <QString>
#include <span>

enum class FieldKind {
    Caption,    // label beside another field
    Value,      // shown value (static text)
    Edit,       // plain edit
    Labeled,    // edit with a label of its own (the caption)
    Combo,      // combo box that also takes typing
    Mask,       // masked date or time edit
    Spin,       // spin edit
    Radio,      // radio button
    Group,      // radio group (items set from the texts)
    Button,
    Progress,
    Panel,      // a box other fields sit in
};

// Regions: the header panel, the parameter notebook pages 0..8, the
// household-device panel and the telemechanics notebook's pages.
inline constexpr int HeaderRegion = -1;
inline constexpr int HouseholdRegion = -2;
inline constexpr int ParamPageCount = 9;
// The telemechanics notebook's pages 0..6 (analog and discrete sensors,
// parameters, calibration, volumes, measurement, control).
inline constexpr int TmPageCount = 7;
constexpr int TmPageRegion(int page) { return -10 - page; }
constexpr bool IsTmPageRegion(int region) { return region <= TmPageRegion(0) && region > TmPageRegion(TmPageCount); }

struct CorrField {
    const char* name;
    int region;
    FieldKind kind;
    const char* caption = "";     // design caption of a label, button or labelled edit
    const char* panel = nullptr;  // the panel the field sits in, when not the region itself
    bool visible = true;          // design visibility
};

std::span<const CorrField> CorrectFields();
const CorrField* FindCorrField(const QString& name);

// A field that holds a value of the device: it gets the placeholder before a read.
bool HoldsDeviceValue(const CorrField& f);
