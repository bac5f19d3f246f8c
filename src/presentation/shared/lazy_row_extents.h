#pragma once

#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/row_extents.h"

#include <vector>

namespace quillory {

// Row heights for lists whose rows cost too much to measure all at once (shaping thousands of
// texts would cost many times the query that brought them): after a change every row starts from
// an estimate, or from a height already known, and becomes exact when it is measured: the rows a
// view shows, a row it jumps to, and the rest in the view's idle batches (an ExactExtentItemView
// given such extents does all three). Measuring a row leaves the rows above it where they are;
// once every row is measured the offsets are exact.
//
// The subclass says how many rows there are, the gap after each, how a row starts and how it is
// measured exactly; it may keep exact heights across changes of the rows.
class LazyRowExtents : public RowExtents {
public:
    // The rows changed: every row starts again, on the next question, from startRow().
    void invalidate();
    // The rows changed and what they start from is at hand only now (the rows they replaced):
    // every row starts again at once.
    void startAgainNow();
    // Rows `first` to `last` changed in place (their number did not): they start again at once,
    // and the idle batches find the ones left estimated.
    void restartRows(int first, int last);

    // The entry's height: exact once measured, until then its start.
    int entryExtent(int row) const override;
    int rowOffset(int row) const override;
    int rowAt(int y) const override;

    bool isExact(int row) const;
    // Rows still at their estimate.
    int estimatedCount() const;
    // Measures a row exactly (nothing when it already is); rows above it keep their offsets.
    void measure(int row);
    // Measures rows from `first` down until their tops reach `bottom` (a height below the top
    // padding) or the rows end: what a view shows from `first`.
    void measureDownFrom(int first, int bottom);
    // Measures rows from `last` up until they cover `height` or the rows start: what a view shows
    // above the bottom of `last`.
    void measureUpFrom(int last, int height);
    // Measures up to `limit` estimated rows, from the top; returns how many it measured.
    int measureNext(int limit);

protected:
    LazyRowExtents() = default;
    LazyRowExtents(const LazyRowExtents&) = default;
    LazyRowExtents& operator=(const LazyRowExtents&) = default;

    struct Start {
        int extent = 0;
        // Known exactly already (kept from before, or as cheap as an estimate).
        bool exact = false;
    };
    // How a row starts: after a change for every row in order, between beginRows() and endRows();
    // and for the rows restartRows() names.
    virtual Start startRow(int row) const = 0;
    // The row's exact height.
    virtual int measureRow(int row) const = 0;
    // Around the calls of startRow() after a change: where a subclass that keeps exact heights by
    // key sets aside what it kept, and forgets what no row asked for.
    virtual void beginRows() const {}
    virtual void endRows() const {}
    // A row was measured exactly (to be kept by a subclass that keeps heights).
    virtual void rowMeasured(int /*row*/, int /*extent*/) const {}

private:
    void ensureStarted() const;

    mutable bool dirty_ = true;
    mutable std::vector<int> extents_;
    mutable std::vector<bool> exact_;
    mutable int estimated_ = 0;
    // Where the search for the next estimated row starts: every row above it is exact.
    mutable int nextEstimated_ = 0;
    // The rows with their gaps.
    mutable ExactExtentIndex index_;
};

} // namespace quillory
