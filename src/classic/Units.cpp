/*
 * Keeps the units of the corrector in the shared state and writes them into field captions and
 * archive grid headers. The gas type and unit name taken from the parameter bytes decide whether
 * quantities are volumes or masses, and ApplyMassFactor converts values accordingly.
 * SetQuantityUnitCaptions therefore has to run on the decoded parameters before values are
 * converted.
 */
#include "classic/Units.h"

#include "classic/ArchiveGrid.h"
#include "classic/ClassicState.h"
#include "classic/CorrTexts.h"
#include "classic/CorrView.h"
#include "classic/ParamChoices.h"
#include "classic/ParamMemory.h"
#include "shell/Language.h"
#include "shell/ProgramState.h"
#include "shell/StateTables.h"

namespace {
constexpr ArchiveKind kValueGrids[] = {ArchiveKind::Hourly, ArchiveKind::Daily, ArchiveKind::Monthly};
constexpr int EnergyCol = 14;
}

bool IsTechGasMode() { return St().Fw47aFeatures && Cls().GasTypeIndex != 0; }

bool IsMassUnitMode()
{
    // The unit is recognised by its displayed name, so QtyUnitName must be in the language Tx
    // answers in.
    return IsTechGasMode() && St().QtyUnitName == Tx(MassUnitNames, 0);
}

// In mass mode with argon, 100 becomes 166.18. Natural gas never gets here with a factor, because
// mass mode needs a gas type other than 0.
float ApplyMassFactor(double value)
{
    float v = float(value);
    if (IsMassUnitMode())
        v *= GasDensities[Cls().GasTypeIndex];
    return v;
}

void SetQuantityUnitCaptions()
{
    ClassicState& c = Cls();
    // Reset first, so that firmware without these features always counts as natural gas, whatever
    // corrector was in work before.
    c.GasTypeIndex = 0;
    if (!St().Fw47aFeatures) {
        SetQuantityUnit(Tx(VolUnitNames, 0));
        return;
    }
    CorrView& v = CorrWin();
    v.setText(QStringLiteral("ComboBox_KgV"), SetVolMassUnit(ParByte(6, 1)));
    const int gas = ParByte(7, 3);
    v.setText(QStringLiteral("ComboBox_TypeGas"), GasNameText(gas));
    // A code beyond the six gases shows as natural gas and counts as it.
    c.GasTypeIndex = gas < int(GasDensities.size()) ? std::uint8_t(gas) : 0;
    // Comes last because SetQuantityUnit shows or hides fields by the gas type set just above.
    SetQuantityUnit(St().QtyUnitName);
}

// Builds each caption anew from its base text, so repeated calls replace the unit and do not pile
// up. GasTypeIndex must already be current.
void SetQuantityUnit(const QString& unit)
{
    using F = CorrFieldRow;
    using W = CorrWindowRow;
    CorrView& v = CorrWin();
    const QString u = QStringLiteral("(") + unit + QStringLiteral(")");
    v.setCaption(QStringLiteral("LabeledEdit16"), CorrText(F::FldVstdTotal) + u + QStringLiteral("  "));
    const std::pair<const char*, F> labels[] = {
        {"Label21", F::FldVstdHour}, {"Label2", F::FldValrStdHour}, {"Label24", F::FldVstdDay},
        {"Label43", F::FldVextStdDay}, {"Label27", F::FldVstdMonth}, {"Label44", F::FldVextStdMonth},
    };
    for (const auto& [label, row] : labels)
        v.setText(QString::fromLatin1(label), CorrText(row) + u);
    ArchiveGrids& grids = CorrectGrids();
    for (ArchiveKind k : kValueGrids) {
        grids.grid(k).setCell(0, 4, CorrText(W::GhVstdUnit) + u);
        grids.grid(k).setCell(0, 6, CorrText(W::GhVstdAlrUnit) + u);
    }
    grids.grid(ArchiveKind::Alarm).setCell(0, 6, CorrText(W::GhVstdAlrUnit) + u);
    // These five fields are shown for natural gas only and hidden for the technical gases.
    const bool natural = Cls().GasTypeIndex == 0;
    for (const char* f : {"LabeledEdit2", "LabeledEdit3", "LabeledEdit4", "ComboBox1", "Label4"})
        v.setVisible(QString::fromLatin1(f), natural);
}

void SetPressureUnit(const QString& unit)
{
    Cls().PressUnitText = unit.left(20);
    // The six unit labels beside the pressure fields take one text.
    CorrWin().setText(QStringLiteral("PressUnitLabels"), Cls().PressUnitText);
    // Only the closing bracket is added, so the header text itself must bring the opening one;
    // SetQuantityUnit adds both.
    const QString header = CorrText(CorrWindowRow::GhPressUnit) + Cls().PressUnitText + QStringLiteral(")");
    ArchiveGrids& grids = CorrectGrids();
    for (ArchiveKind k : kValueGrids)
        grids.grid(k).setCell(0, 7, header);
    grids.grid(ArchiveKind::Operative).setCell(0, 3, header);
}

void SetEnergyUnit()
{
    CorrView& v = CorrWin();
    const QString unit = SetHeatUnitFromFlags(ParByte(6, 1));
    Cls().HeatUnitText20 = unit.left(20);
    v.setText(QStringLiteral("ComboBox_dHvGs"), Cls().HeatUnitText20);
    for (ArchiveKind k : {ArchiveKind::Daily, ArchiveKind::Monthly}) {
        ArchiveGrid& g = CorrectGrids().grid(k);
        // Sixteen columns make sure that column 14 exists before its width and header are set. The
        // width of 100 also unfolds a column that HideEnergyColumns had narrowed.
        g.setColCount(16);
        g.setColWidth(EnergyCol, 100);
        g.setCell(0, EnergyCol, CorrText(CorrWindowRow::GhEnergyUnit) + unit + QStringLiteral(")"));
    }
}

void HideEnergyColumns()
{
    // The column is narrowed, not removed, so its cells and the numbering of the columns stay as
    // they are.
    for (ArchiveKind k : {ArchiveKind::Daily, ArchiveKind::Monthly})
        CorrectGrids().grid(k).setColWidth(EnergyCol, 1);
}
