#pragma once

#include "presentation/shared/accessible_row_part.h"

#include <QAbstractItemView>

class QPainter;

#include <vector>

namespace quillory {

class ExactExtentAccessibleRows;
class FittedRowExtents;
class RowExtents;

// A view whose rows have the exact heights its extents give, inside a fixed padding: the scroll
// range is the sum of the rows plus the padding, and the offset, rectangle and hit test of any
// row, the last of ten thousand included, are arithmetic. Rows are painted by the subclass's
// delegate; nothing is built per row. The sidebar's task list, its search results and the
// timeline derive from it.
//
// The rows are also what a screen reader reads: the view's accessible interface exposes them as
// list items named by accessibleRowName(), each pressable and with the painted buttons of its row
// as children, so a painted list reads and works like a list of widgets.
class ExactExtentItemView : public QAbstractItemView {
    Q_OBJECT

public:
    ~ExactExtentItemView() override;

    int scrollOffset() const;
    int maximumScrollOffset() const;
    // Room above the padding and the rows, scrolled with them: the sidebar lays its header over
    // it when the header scrolls with the list. 0 by default.
    void setLeadingExtent(int extent);
    int leadingExtent() const { return leadingExtent_; }
    // A row's entry in viewport coordinates (the gap below it left out), and the whole row.
    QRect entryRect(int row) const;
    QRect rowRect(int row) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // What a sighted user reads on the row, for screen readers; empty for a row they skip.
    virtual QString accessibleRowName(int row) const = 0;
    // Whether the row is the chosen one (the open task, the active prompt).
    virtual bool isAccessibleRowSelected(int row) const = 0;
    // Does what a click on the row does; false when the row does nothing.
    virtual bool activateRow(int row) = 0;
    // The painted buttons of a row, in the order they are read.
    virtual std::vector<AccessibleRowPart> accessibleRowParts(int row) const;
    // The rows' interfaces for screen readers, kept while the rows keep their places.
    ExactExtentAccessibleRows& accessibleRows() const { return *accessibleRows_; }

protected:
    struct Geometry {
        // Around the rows on every side.
        int padding = 0;
        // A row's gap belongs to it: hit tests and its visual rectangle cover it.
        bool gapsBelongToRows = false;
        // Space kept above or below a row scrolled to the edge of the viewport.
        int revealMargin = 0;
    };

    // `extents` may still be under construction: the view reads it only once built.
    ExactExtentItemView(const RowExtents& extents, Geometry geometry, QWidget* parent = nullptr);
    // The view also keeps these extents fitted to its rows' width and its font (the subclass
    // gives them the first font once they are built).
    ExactExtentItemView(FittedRowExtents& extents, Geometry geometry, QWidget* parent = nullptr);

    // Calls rowsChanged() after every change of the model's rows or their data.
    void followModel(QAbstractItemModel& model);
    // The rows or their data changed: measure, clamp and repaint as the subclass needs.
    virtual void rowsChanged() = 0;
    // Called before scrollTo() reads a row's offset, so a view whose rows start from an estimate
    // can measure the row and those around it.
    virtual void prepareReveal(int row, ScrollHint hint);

    const Geometry& geometry() const { return geometry_; }
    // The row at a height of the viewport, or -1.
    int rowAtViewportY(int y) const;
    // Paints, through the item delegate, the rows that meet `area` (viewport coordinates), each in
    // its visual rectangle and hovered when it is the hovered row.
    void paintRowsIn(QPainter& painter, const QRect& area);
    // The scroll range from the rows as they are measured now.
    void updateScrollRange();
    // The scroll range and steps, after fitting the extents to the rows' width when the view
    // keeps them fitted; other subclasses set their rows' width first. Qt calls it on every resize.
    void updateGeometries() override;
    // Fits kept extents to a new font, then measures the scroll range again.
    void changeEvent(QEvent* event) override;

    // Makes the chosen row (the open task) the view's current row, so that a screen reader
    // follows it; -1 for none. Nothing is scrolled or selected.
    void followChosenRow(int row);

    int hoveredRow() const { return hoveredRow_; }
    // Repaints the row left and the row entered; -1 for none.
    void setHoveredRow(int row);
    // Forgets a hovered row that no longer exists.
    void clampHoveredRow();

    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return {}; }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    ExactExtentItemView(const RowExtents& extents, FittedRowExtents* fitted, Geometry geometry, QWidget* parent);

    const RowExtents& extents_;
    // The extents again when the view keeps them fitted, or null.
    FittedRowExtents* fittedExtents_;
    Geometry geometry_;
    int leadingExtent_ = 0;
    int hoveredRow_ = -1;
    ExactExtentAccessibleRows* accessibleRows_;
};

} // namespace quillory
