/*
 * Keeps a height for each row, either exact or an estimate, and replaces estimates as rows are
 * needed. After invalidate() the next question runs startRow() over the rows and fills the
 * heights, the exact flags and the index of offsets; measuring then corrects one row at a time in
 * all three. estimated_ stays equal to the number of rows whose flag is false.
 */
#include "presentation/shared/lazy_row_extents.h"

#include <algorithm>

namespace quillory {

void LazyRowExtents::invalidate()
{
    dirty_ = true;
}

void LazyRowExtents::startAgainNow()
{
    dirty_ = true;
    ensureStarted();
}

void LazyRowExtents::restartRows(int first, int last)
{
    if (dirty_) {
        // Everything starts again anyway.
        return;
    }
    first = std::max(first, 0);
    last = std::min(last, int(extents_.size()) - 1);
    for (int row = first; row <= last; ++row) {
        const Start start = startRow(row);
        // The old flag leaves the count before the new one enters it, so a row estimated both
        // times changes nothing.
        if (!exact_[std::size_t(row)]) {
            --estimated_;
        }
        extents_[std::size_t(row)] = start.extent;
        exact_[std::size_t(row)] = start.exact;
        if (!start.exact) {
            ++estimated_;
        }
        // The index takes the gap as well, extents_ does not: offsets include gaps, entryExtent()
        // leaves them out.
        index_.setExtent(row, start.extent + gapAfter(row));
    }
    // measureNext() never looks behind its cursor, so the cursor goes back to the first restarted
    // row.
    nextEstimated_ = std::min(nextEstimated_, first);
}

void LazyRowExtents::ensureStarted() const
{
    if (!dirty_) {
        return;
    }
    // Cleared before the hooks run, so one that asks for an extent does not start the pass again.
    dirty_ = false;
    const int count = rowCount();
    extents_.assign(std::size_t(count), 0);
    exact_.assign(std::size_t(count), false);
    index_.reset(count);
    estimated_ = 0;
    nextEstimated_ = 0;
    beginRows();
    for (int row = 0; row < count; ++row) {
        const Start start = startRow(row);
        extents_[std::size_t(row)] = start.extent;
        exact_[std::size_t(row)] = start.exact;
        if (!start.exact) {
            ++estimated_;
        }
        index_.setExtent(row, start.extent + gapAfter(row));
    }
    endRows();
}

int LazyRowExtents::entryExtent(int row) const
{
    ensureStarted();
    return row >= 0 && row < int(extents_.size()) ? extents_[std::size_t(row)] : 0;
}

int LazyRowExtents::rowOffset(int row) const
{
    ensureStarted();
    return index_.offset(row);
}

int LazyRowExtents::rowAt(int y) const
{
    ensureStarted();
    return index_.rowAt(y);
}

bool LazyRowExtents::isExact(int row) const
{
    ensureStarted();
    return row >= 0 && row < int(exact_.size()) && exact_[std::size_t(row)];
}

int LazyRowExtents::estimatedCount() const
{
    ensureStarted();
    return estimated_;
}

void LazyRowExtents::measure(int row)
{
    ensureStarted();
    // Skipping exact rows keeps estimated_ from being lowered twice for one row.
    if (row < 0 || row >= int(exact_.size()) || exact_[std::size_t(row)]) {
        return;
    }
    const int extent = measureRow(row);
    extents_[std::size_t(row)] = extent;
    exact_[std::size_t(row)] = true;
    --estimated_;
    index_.setExtent(row, extent + gapAfter(row));
    rowMeasured(row, extent);
}

void LazyRowExtents::measureDownFrom(int first, int bottom)
{
    const int count = rowCount();
    // The offset is read afresh after each measurement: with bottom 100 and rows estimated at 50
    // but measured at 30, tops 0, 30, 60 and 90 make four rows, not two.
    for (int row = std::max(first, 0); row < count && rowOffset(row) < bottom; ++row) {
        measure(row);
    }
}

void LazyRowExtents::measureUpFrom(int last, int height)
{
    int covered = 0;
    for (int row = std::min(last, rowCount() - 1); row >= 0 && covered < height; --row) {
        measure(row);
        covered += rowHeight(row);
    }
}

int LazyRowExtents::measureNext(int limit)
{
    ensureStarted();
    int measured = 0;
    const int count = int(exact_.size());
    while (nextEstimated_ < count && measured < limit) {
        // Rows already measured on demand do not count towards the limit, so with a positive limit
        // 0 means none are left.
        if (!exact_[std::size_t(nextEstimated_)]) {
            measure(nextEstimated_);
            ++measured;
        }
        ++nextEstimated_;
    }
    return measured;
}

} // namespace quillory
