#pragma once
// The edit buffer between the sensor grids of the sensor dialog TfTM and its
// row editors: a grid click copies the selected row in, the editor changes
// it, and the dialog's tEdit (started through StartTmEdit) copies it back.

#include <QString>

struct TmEditRowData {
    QString Letter;     // column 1
    QString TypeName;   // column 2
    QString Action;     // column 3
    QString Min;        // column 4
    QString Max;        // column 5
    QString PreMin;     // column 6 of the eight-sensor grid
    QString PreMax;     // column 7 of the eight-sensor grid
    QString Channel;    // the last column
};

TmEditRowData& TmEditRow();

// What the dialog keeps for the parameter writer: the sensor strings built
// at the write (32 characters each) and the divider shown when it started.
struct TmSetupState {
    QString TmAnalogString;
    QString TmDiscreteString;
    QString LastDivider;
};

TmSetupState& TmSetup();

// Starts tEdit of the open sensor dialog (the editors call it when they
// close with a new row); nothing when the dialog is not open.
void StartTmEdit();
// Restarts tInit of the open sensor dialog, which reloads it from the
// corrector window (the writer calls it when it ends).
void RestartTmDialogInit();
