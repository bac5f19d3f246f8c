#pragma once

namespace quillory {

// What a list knows of its rows' heights without laying anything out: each row is its entry
// followed by the gap before the next one, all inside the list's padding. The sidebar's and the
// timeline's extents answer it, and the exact-extent view scrolls and hit-tests through it.
class RowExtents {
public:
    virtual ~RowExtents() = default;

    virtual int rowCount() const = 0;
    // The width of the rows (the list's width less its padding).
    virtual int rowWidth() const = 0;
    // The entry's own height, and the gap that follows it.
    virtual int entryExtent(int row) const = 0;
    virtual int gapAfter(int row) const = 0;
    // The top of a row below the top padding; rowOffset(rowCount()) is the sum of all rows.
    virtual int rowOffset(int row) const = 0;
    // The row at a height below the top padding, or -1 outside the rows.
    virtual int rowAt(int y) const = 0;

    int rowHeight(int row) const { return entryExtent(row) + gapAfter(row); }
    int totalExtent() const { return rowOffset(rowCount()); }

protected:
    RowExtents() = default;
    RowExtents(const RowExtents&) = default;
    RowExtents& operator=(const RowExtents&) = default;
};

} // namespace quillory
