#pragma once

#include <vector>

namespace quillory {

// The heights of a list's rows and their running sums: the offset of any row, the row at any
// height and the total, for lists that know every row's height without laying anything out.
// Changing one row leaves the offsets above it as they are; the sums below it are brought up to
// date on the next question that needs them, so changing a batch of rows costs one pass.
class ExactExtentIndex {
public:
    // `count` rows, every one 0 high.
    void reset(int count);
    int count() const { return int(extents_.size()); }
    void setExtent(int row, int extent);
    int extent(int row) const;
    // The top of a row; offset(count()) is the sum of all rows.
    int offset(int row) const;
    int total() const { return offset(count()); }
    // The row at a height, or -1 outside the rows.
    int rowAt(int y) const;

private:
    void sumUpTo(int row) const;

    std::vector<int> extents_;
    // offsets_[row] is the top of row, one more than the rows; valid up to validOffsets_.
    mutable std::vector<int> offsets_ = {0};
    mutable int validOffsets_ = 0;
};

} // namespace quillory
