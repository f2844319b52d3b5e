#pragma once
// Edition-dependent set-up of the corrector window: what an edition hides,
// shows and relabels on it.  The routines hold no state; they work on the
// window's fields (CorrView) and archive grids.

#include <QString>
#include <QStringList>
#include <cstdint>

// Language texts of the household-telemetry layout.
enum class DgfText { SetPassMaker, ViewedDevices, DeviceSearch, RequestMenu, DeviceNumber, Client, Address, MainMenu };
QString DgfEditionText(DgfText t);

// The 65 meter types of the household telemetry edition, in list order.
const QStringList& HouseholdMeterTypes();

// Hides the eight archive grids.
void HideArchiveGrids();
// Column widths of the newer devices' grid layouts (−1 hides a column).
void SetArchiveGridColWidths();
// The household panel's parameter fields: editable (white, typing, drop-down
// lists) or locked (grey, read-only, typing only).
void SetParamFieldsEditable(bool editable);
// The shown parameter values into the household panel's editable fields.
void CopyParamsToEditFields();
// Edition 3: the household-telemetry layout of the window.
void SetupCorrectForNewProtocol();
// Edition 0: the menu items the base edition does not offer.
void HideBaseEditionMenus();

// At initialisation: the tabs and grids an edition does not use.
void HideEditionParts(std::uint8_t edition);
// The corrector command's set-up before the window opens: grids and layouts
// of the device editions.
void CorrectorEditionSetup(std::uint8_t edition);
// The corrector command's dressing: banner, labels and menus by edition, the
// debug and modem menus hidden.
void DressForEdition(std::uint8_t edition);
