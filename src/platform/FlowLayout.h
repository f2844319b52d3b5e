#pragma once
// A row of widgets that continues on a further row when the width runs out,
// so that none of them is ever cut off or hidden (a tool bar of captioned
// buttons on a narrow window or with a large desktop font).

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 0);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (or only measures when `apply` is false);
    // the height the rows take.
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> m_items;
};
