// The sensor dialog's templates, settings file, meter file and current-loop
// fields; the line formats are in TmSetupLogic.
#include "telemech/TmDialog.h"

#include "classic/OldCopies.h"
#include "common/NumConv.h"
#include "common/StrUtil.h"
#include "common/TextFile.h"
#include "newcorr/NcTexts.h"
#include "shell/Messages.h"
#include "shell/ProgramState.h"
#include "telemech/TmDialogTexts.h"
#include "telemech/TmTables.h"
#include "telemech/TmgFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

// An empty path, a folder and a missing file all give nothing, as does a failed read, so callers
// need one test for "no meter table".
std::optional<QStringList> meterFileLines(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return ReadTextLines(path);
}

// An editable box takes any text. A fixed list keeps its present choice when the text is not among
// its items.
void setCombo(QComboBox* box, const QString& text)
{
    if (box->isEditable())
        box->setEditText(text);
    else if (const int i = box->findText(text); i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

// The order is the template's order: fifteen named values at places 0 to 14, then the six CurSens
// fields at 15 to 20. applyTemplateScalars assigns by the same places, so the two must change
// together.
QStringList TfTM::templateScalars() const
{
    QStringList v = {leManu->text(),   leBran->text(),      lCodW_Ed->text(), lPersAcc->text(),
                     meContTm->text(), cbWinterSum->currentText(), lNameMet->text(), leNumMeterW->text(),
                     leKimpW->text(),  leMeterW->text(),    leQmaxW->text(),  leQminW->text(),
                     leQtrnW->text(),  leQtrsW->text(),     cbCurArc->currentText()};
    for (int n = 1; n <= 6; ++n)
        v << CurSens(n)->text();
    return v;
}

void TfTM::applyTemplateScalars(const QStringList& values)
{
    // Places 5 and 14 are null because those values belong to combo boxes. They must agree with
    // TmwWinterSummer and TmwArchiveMode, which the loop handles before it uses a pointer.
    const std::array<QLineEdit*, TmwScalarCount> edits = {
        leManu,  leBran,  lCodW_Ed, lPersAcc, meContTm,   nullptr,    lNameMet,   leNumMeterW, leKimpW,    leMeterW, leQmaxW,
        leQminW, leQtrnW, leQtrsW,  nullptr,  leCurSens1, leCurSens2, leCurSens3, leCurSens4,  leCurSens5, leCurSens6};
    // A short list leaves the remaining fields as they are: with 10 values, places 10 to 20 keep
    // what the dialog shows.
    for (int i = 0; i < values.size() && i < TmwScalarCount; ++i) {
        if (i == TmwWinterSummer)
            setCombo(cbWinterSum, values.at(i));
        else if (i == TmwArchiveMode)
            setCombo(cbCurArc, values.at(i));
        else
            edits[std::size_t(i)]->setText(values.at(i));
    }
}

bool TfTM::SaveTmTemplate(const QString& path) const
{
    return WriteTextLines(path, TmwLines(templateScalars(), SG_AnS->toGrid(), SG_DiS->toGrid()));
}

// A path that does not exist is passed over in silence, while a file that cannot be read gets a
// message. Either way the dialog keeps its values, since nothing is assigned before the read has
// succeeded.
void TfTM::LoadTmTemplate(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines) {
        ErrorBox(TrimTrailingSpaces(NcText(NcMsg::FileOpenError)) + u' ' + path);
        return;
    }
    const TmwTemplate t = ParseTmwLines(*lines);
    applyTemplateScalars(t.scalars);
    // Each grid is copied out, given the template's cells and set back whole, so the cells go into
    // the grid as it stands and not into an empty one.
    TmGrid an = SG_AnS->toGrid();
    PutGridCells(an, t.analogCells);
    SG_AnS->setFromGrid(an);
    TmGrid di = SG_DiS->toGrid();
    PutGridCells(di, t.discreteCells);
    SG_DiS->setFromGrid(di);
}

void TfTM::SaveTmwTemplate()
{
    const QString chosen = ChooseFile(this, QStringLiteral("SaveD_TM"), true, TmTemplateFolder(),
                                      TmDlgText(TmDlg::TmwFilter), QString());
    if (chosen.isEmpty())
        return;
    // The overwrite question and the error message use this name rather than the chosen one,
    // because this is the file that gets written.
    const QString target = TmTemplateTarget(chosen, QLatin1String(TmwExtension));
    if (QFileInfo::exists(target) && !ConfirmOverwrite(target))
        return;
    if (!SaveTmTemplate(target))
        ErrorBox(TrimTrailingSpaces(NcText(NcMsg::FileCreateError)) + u' ' + target);
}

void TfTM::LoadTmwTemplate()
{
    const QString chosen = ChooseFile(this, QStringLiteral("OpenD_TM"), false, TmTemplateFolder(),
                                      TmDlgText(TmDlg::TmwFilter), QString());
    if (!chosen.isEmpty())
        LoadTmTemplate(chosen);
}

void TfTM::SaveInitTm() const
{
    // Settings of the dialog only: a file that cannot be written is skipped.
    const QString path = ProgramPath(QLatin1String(InitTmFileRel));
    // Writing a file does not create its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(path).path());
    WriteTextLines(path, InitTmLines({chSetTM_IBM->isChecked(), leDel_CSV->text(), leFlMeter->text()}));
}

void TfTM::LoadInitTm()
{
    // Without a readable file the clock setting ends up off, while the separator and the meter
    // path keep their present text.
    chSetTM_IBM->setChecked(false);
    const QString path = ProgramPath(QLatin1String(InitTmFileRel));
    if (const std::optional<QStringList> lines = QFileInfo::exists(path) ? ReadTextLines(path) : std::nullopt) {
        const TmInitSettings s = ParseInitTmLines(*lines, {false, leDel_CSV->text(), leFlMeter->text()});
        chSetTM_IBM->setChecked(s.setClock);
        leDel_CSV->setText(s.csvSeparator);
        leFlMeter->setText(s.meterFile);
    }
    // Setting the check mark from code does not emit clicked, so the handler is called by hand
    // after the final state is known, with or without a file.
    chSetTM_IBMClick();
}

void TfTM::LoadMeterTypes()
{
    cbTypeMeter->clear();
    const std::optional<QStringList> lines = meterFileLines(leFlMeter->text());
    if (!lines)
        return;
    const QChar sep = CsvSeparator(leDel_CSV->text());
    for (const QString& line : *lines) {
        const QStringList f = CsvFields(line, sep);
        // A line with fewer than three fields still gets an item, an empty one, so that an item's
        // index equals its line number. ApplyMeterType finds the line by that index.
        cbTypeMeter->addItem(f.size() > 2 ? f.at(2) : QString());
    }
}

void TfTM::ApplyMeterType(int index)
{
    const std::optional<QStringList> lines = meterFileLines(leFlMeter->text());
    if (!lines || index < 0 || index >= lines->size())
        return;
    const QStringList f = CsvFields(lines->at(index), CsvSeparator(leDel_CSV->text()));
    // The file is read anew for each choice and may have changed since the list was filled, so the
    // line counts only if its type still equals the one shown.
    if (f.size() < 3 || f.at(2) != cbTypeMeter->currentText())
        return;
    lNameMet->setText(f.at(1));
    // Fields 3 to 7 go to these edits in this order. If the separator is ";", the line "1;Meter
    // A;G10;100;16" sets the name to "Meter A", leKimpW to 100 and leQmaxW to 16; the other three
    // edits keep their text because the line ends there.
    const std::array<QLineEdit*, 5> targets = {leKimpW, leQmaxW, leQminW, leQtrnW, leQtrsW};
    for (int i = 0; i < 5 && 3 + i < f.size(); ++i)
        targets[std::size_t(i)]->setText(StripSpaces(f.at(3 + i)));
}

void TfTM::cbTypeMeterChange() { ApplyMeterType(cbTypeMeter->currentIndex()); }

void TfTM::ChooseMeterFile()
{
    const QString folder = ProgramPath(QLatin1String(MeterCsvFolderRel));
    QDir().mkpath(folder);
    const QString chosen =
        ChooseFile(this, QStringLiteral("OpenDialog_SCV"), false, folder, TmDlgText(TmDlg::CsvFilter), QString());
    if (!chosen.isEmpty())
        leFlMeter->setText(chosen);
}

void TfTM::sbMeterClick() { ChooseMeterFile(); }

// Has to run before the other loop methods, which walk m_loopSlots as it is left here.
bool TfTM::FindLoopSensors()
{
    m_loopSlots = FindLoopSlots(TmConfig().TmSensorKinds);
    return !m_loopSlots.empty();
}

void TfTM::ShowLoopRanges()
{
    // Zeros up to 32 characters let a short or empty string still give each slot four characters:
    // slot 0 reads positions 24 to 27, slot 1 positions 28 to 31.
    const QString analog = PadRight(u'0', lAn_Sens->text(), 32);
    // One pair of edits per slot, maximum first, minimum second. With two pairs, m_loopSlots may
    // hold two slots at most, here and in the methods below.
    const std::array<std::array<QLineEdit*, 2>, 2> fields = {{{lSens_1_0, lSens_1_1}, {lSens_2_0, lSens_2_1}}};
    for (const auto& pair : fields)
        for (QLineEdit* e : pair) {
            // Everything is hidden first, so no field stays visible for a slot that an earlier
            // call had and this one lacks.
            e->setVisible(false);
            EditLabel(e)->setVisible(false);
        }
    for (std::size_t n = 0; n < m_loopSlots.size(); ++n) {
        const TmLoopSlot& slot = m_loopSlots[n];
        const QString kind = TmKindName(TmAnalogKindNames, TmAnalogKindOf(slot.letter));
        const TmLoopRange range = DecodeLoopRange(slot, analog.mid(24 + 4 * int(n), 4));
        QLineEdit* maxField = fields[n][0];
        QLineEdit* minField = fields[n][1];
        maxField->setVisible(true);
        EditLabel(maxField)->setVisible(true);
        EditLabel(maxField)->setText(kind + TmDlgText(TmDlg::LoopMax) + slot.unit + u')');
        // A temperature slot shows both ends rounded to whole numbers, the form CheckLoopRanges
        // wants for it. Other slots show a maximum alone, as a real number.
        if (slot.temperature()) {
            maxField->setText(QString::number(qRound(range.max)));
            minField->setVisible(true);
            EditLabel(minField)->setVisible(true);
            EditLabel(minField)->setText(kind + TmDlgText(TmDlg::LoopMin) + slot.unit + u')');
            minField->setText(QString::number(qRound(range.min)));
        } else {
            maxField->setText(FormatReal(range.max, 4, 2));
        }
    }
}

// Returns the kind name of the first slot whose text has the wrong form, or an empty string when
// all pass.
QString TfTM::CheckLoopRanges() const
{
    const std::array<std::array<QLineEdit*, 2>, 2> fields = {{{lSens_1_0, lSens_1_1}, {lSens_2_0, lSens_2_1}}};
    for (std::size_t n = 0; n < m_loopSlots.size(); ++n) {
        const TmLoopSlot& slot = m_loopSlots[n];
        const QString max = fields[n][0]->text(), min = fields[n][1]->text();
        const bool ok = slot.temperature() ? IsIntText(max) && IsIntText(min) && HasNumberChars(max) &&
                                                 HasNumberChars(min)
                                           : IsRealText(max) && HasNumberChars(max);
        if (!ok)
            return TmKindName(TmAnalogKindNames, TmAnalogKindOf(slot.letter));
    }
    return {};
}

QString TfTM::CheckLoopBounds() const
{
    const std::array<std::array<QLineEdit*, 2>, 2> fields = {{{lSens_1_0, lSens_1_1}, {lSens_2_0, lSens_2_1}}};
    const auto outside = [this](const QLineEdit* field, const TmLoopBounds& bounds) -> QString {
        if (bounds.holds(StripSpaces(field->text()).toDouble()))
            return {};
        return TmDlgText(TmDlg::ParamSetError) + EditLabel(field)->text() + u' ' + u'"' + field->text() + u'"' +
               TmDlgText(TmDlg::ValidSet) + bounds.text();
    };
    for (std::size_t n = 0; n < m_loopSlots.size(); ++n) {
        const TmLoopSlot& slot = m_loopSlots[n];
        QString message = outside(fields[n][0], LoopMaxBounds(slot));
        if (message.isEmpty() && slot.temperature())
            message = outside(fields[n][1], LoopMinBounds());
        if (!message.isEmpty())
            return message;
    }
    return {};
}

void TfTM::EncodeLoopRanges()
{
    const std::array<std::array<QLineEdit*, 2>, 2> fields = {{{lSens_1_0, lSens_1_1}, {lSens_2_0, lSens_2_1}}};
    QStringList ranges;
    for (std::size_t n = 0; n < m_loopSlots.size(); ++n) {
        const double max = StripSpaces(fields[n][0]->text()).toDouble();
        // For a slot that is not a temperature this reads the hidden field, and an empty text
        // counts as 0.
        const double min = StripSpaces(fields[n][1]->text()).toDouble();
        ranges << EncodeLoopRange(m_loopSlots[n], min, max);
    }
    // The result goes to a separate field. lAn_Sens is not changed, so a repeated call starts from
    // the same string.
    wrStrAn_G->setText(AnalogStringWithRanges(lAn_Sens->text(), ranges));
}
