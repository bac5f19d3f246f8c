#pragma once

#include "presentation/shared/accessible_row_part.h"
#include "presentation/shared/fitted_row_extents.h"
#include "presentation/shared/lazy_row_extents.h"

#include <QAbstractItemView>

class QPainter;
class QTimer;

#include <concepts>
#include <functional>
#include <vector>

namespace quillory {

class ExactExtentAccessibleRows;

// A view whose rows have the exact heights its extents give, inside a fixed padding: the scroll
// range is the sum of the rows plus the padding, and the offset, rectangle and hit test of any
// row, the last of ten thousand included, are arithmetic. Rows are painted by the subclass's
// delegate; nothing is built per row. The sidebar's task list, its search results and the
// timeline derive from it.
//
// Given LazyRowExtents (the timeline, the search results, the board's columns), the view measures the rows it shows
// before they are painted, the row a jump needs and the rows around it, and the rest in batches of
// a few milliseconds on idle turns of the event loop; while a batch changes rows above the view, the row at the top of
// the view keeps its place on screen. So the first frame of ten thousand rows costs a screenful of
// measuring, and once the batches are done the scroll range is exact.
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
    // Scrolls to an offset. Lazy extents first measure every row above it and in view, so a saved
    // offset lands where it was; the maximum (or more) is the end, for which only the last
    // screenful needs measuring.
    void setScrollOffset(int offset);
    // How long an idle batch of lazy extents measures rows before the event loop turns again.
    static constexpr int kIdleMeasureMs = 4;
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
    // gives them the first font once they are built); lazy ones it measures as they are needed too.
    template <class Extents>
    requires std::derived_from<Extents, RowExtents> && std::derived_from<Extents, FittedRowExtents>
    ExactExtentItemView(Extents& extents, Geometry geometry, QWidget* parent = nullptr)
        : ExactExtentItemView(extents, &extents, lazyOf(extents), geometry, parent)
    {
    }
    // The view measures these extents' rows as they are needed (the subclass sets their width).
    ExactExtentItemView(LazyRowExtents& extents, Geometry geometry, QWidget* parent = nullptr);

    // Calls rowsChanged() after every change of the model's rows or their data.
    void followModel(QAbstractItemModel& model);
    // The rows or their data changed: measure, clamp and repaint as the subclass needs.
    virtual void rowsChanged() = 0;
    // The data of rows `first` to `last` changed, their number did not; rowsChanged() unless the
    // subclass can do with less.
    virtual void rowsDataChanged(int first, int last);
    // Lazy extents: brings rows that changed in place up to date (restartRows) while the row at
    // the top of the view keeps its place on screen, measures the rows in view and queues the
    // idle batches again.
    void restartRows(int first, int last);
    // Called before scrollTo() reads a row's offset. With lazy extents it measures the row and the
    // rows above it in view (at the top only those in the padding), which would push it once painted.
    virtual void prepareReveal(int row, ScrollHint hint);
    // Lazy extents: measures the rows in view (the first one keeps its top: only rows above it
    // decide it) and brings the scroll range up to date; nothing for other extents, and nothing
    // before the viewport is laid out (its width is not yet the rows' width).
    void measureRowsInView();

    const Geometry& geometry() const { return geometry_; }
    // The row at a height of the viewport, or -1.
    int rowAtViewportY(int y) const;
    // Paints, through the item delegate, the rows that meet `area` (viewport coordinates), each in
    // its visual rectangle and hovered when it is the hovered row.
    void paintRowsIn(QPainter& painter, const QRect& area);
    // The scroll range from the rows as they are measured now.
    void updateScrollRange();
    // The scroll range and steps, after fitting the extents to the rows' width when the view
    // keeps them fitted; other subclasses set their rows' width first. Lazy extents measure the
    // rows in view and queue the idle batches. Qt calls it on every resize.
    void updateGeometries() override;
    // Keeps the screen still while an idle batch moves the offset under the row at the top.
    void scrollContentsBy(int dx, int dy) override;
    // Fits kept extents to a new font, then measures the scroll range again.
    void changeEvent(QEvent* event) override;
    // Notes a resize being handled: the viewport is laid out from then on.
    bool event(QEvent* event) override;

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
    ExactExtentItemView(const RowExtents& extents, FittedRowExtents* fitted, LazyRowExtents* lazy, Geometry geometry,
                        QWidget* parent);
    template <class Extents> static LazyRowExtents* lazyOf(Extents& extents)
    {
        if constexpr (std::derived_from<Extents, LazyRowExtents>) {
            return &extents;
        } else {
            return nullptr;
        }
    }
    bool isViewportLaidOut() const;
    void scheduleMeasuring();
    void measureNextBatch();
    // Runs `change` of the lazy extents' rows, then puts the row that was at the top of the view
    // back where it was on screen.
    void keepingTopRow(const std::function<void()>& change);

    const RowExtents& extents_;
    // The extents again when the view keeps them fitted, or null.
    FittedRowExtents* fittedExtents_;
    // The extents again when the view measures them as needed, or null; with its idle batches.
    LazyRowExtents* lazyExtents_;
    QTimer* measureTimer_ = nullptr;
    bool anchoring_ = false;
    bool handlingResize_ = false;
    Geometry geometry_;
    int leadingExtent_ = 0;
    int hoveredRow_ = -1;
    ExactExtentAccessibleRows* accessibleRows_;
};

} // namespace quillory
