#pragma once

#include <QScrollArea>

#include <vector>

namespace quillory {

class KanbanColumn;

// The row of board columns: each as wide as the area shared out allows within 272 to 336 pixels,
// 14 apart, centred when they need less than the area and scrolled sideways when they need more.
class KanbanColumnsArea final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kMinColumnWidth = 272;
    static constexpr int kMaxColumnWidth = 336;
    static constexpr int kGap = 14;

    explicit KanbanColumnsArea(QWidget* parent = nullptr);

    static int columnWidth(int availableWidth, int columnCount);
    static int rowWidth(int availableWidth, int columnCount);

    // The area takes the columns over, in display order; the previous ones are deleted.
    void setColumns(std::vector<KanbanColumn*> columns);
    const std::vector<KanbanColumn*>& columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeColumns();

    std::vector<KanbanColumn*> columns_;
};

} // namespace quillory
