#pragma once
// The hidden member list of the group a report or graph is made for
// (CurGroupName): one row per member that the directory still holds.

#include <QDialog>

class QTableWidget;

class TfListGrCor : public QDialog {
    Q_OBJECT
public:
    explicit TfListGrCor(QWidget* parent = nullptr);
    ~TfListGrCor() override;
    QTableWidget* StringGrid_ListCorr;

    // Fills the grid from the group file; answers whether a member was listed.
    bool LoadGroupCorrectors();
    // The identifiers of the grid's rows.
    QStringList MemberIds() const;
};

// The one member list, made at start-up; nullptr before.
TfListGrCor* ListGrCor();
TfListGrCor& MakeListGrCor(QWidget* parent = nullptr);
void DestroyListGrCor();
