#pragma once

#include <QLayout>

#include <vector>

namespace quillory {

// Lays its items out left to right and wraps them onto new rows when the width runs out (rows of
// chips and pills). Rows start at the left and items stand at the top of their row, unless told
// otherwise (a toolbar's controls: rows at the right, items centred in their row).
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    // Qt::AlignRight puts each row at the right; Qt::AlignVCenter centres each item in its row.
    void setRowAlignment(Qt::Alignment alignment);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    Qt::Alignment rowAlignment_ = Qt::AlignLeft | Qt::AlignTop;
    int horizontalSpacing_;
    int verticalSpacing_;
};

} // namespace quillory
