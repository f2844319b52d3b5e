#pragma once
// The small window over an archive grid of the tables window: the graph of
// that archive, or the deletion of the record under the grid's cursor.

#include <QDialog>

class QPushButton;
class QLabel;
class QWidget;

// Deletes the record under the cursor of the kind's grid (kinds 2..8) from
// the corrector's table after the question; the placeholder record is never
// deleted.  The grid then shows the corrector's selection again.  True when
// a record was deleted.
bool DeleteSelectedRecord(int kind);

class TfSelBD_Baz : public QDialog {
    Q_OBJECT
public:
    TfSelBD_Baz(int kind, QWidget* parent = nullptr);

    int SelBDBazMode;
    QWidget* Panel1;   // the buttons
    QPushButton *BitBtn_Graph, *BitBtn_Del, *BitBtn_Esc;
    QLabel* Panel2;    // shown while a deletion runs

    void BitBtn_GraphClick();
    void BitBtn_DelClick();
    // Every way of closing locks the grids' Enter key until the holder's
    // timer ticks, so the Enter that closed the window opens nothing.
    void done(int result) override;
};

void ShowSelBD_Baz(int kind, QWidget* parent);

// Texts (triples: Ukrainian, Russian, English).
namespace SelBDBazText {
enum : int { Graph, Delete, Cancel, Wait, Question, NumberEq, NumberDash, Ask, Count };
}
QString SelBDBazTx(int row);
