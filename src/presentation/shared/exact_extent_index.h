#pragma once

#include <vector>

namespace quillory {

// The heights of a list's rows and their running sums: the offset of any row, the row at any
// height and the total, for lists that know every row's height without laying anything out.
// The rows are kept in blocks of a few hundred, each with its sum: changing a row costs its
// block's sum, rows coming or going shift the rows of their block alone, and the offset of a row
// is the sums of the blocks above it (summed again on the next question after a change) plus the
// rows above it in its block. So a list that takes a few rows at its top, or changes a few,
// costs a pass over its blocks rather than over its rows.
class ExactExtentIndex {
public:
    // `count` rows, every one 0 high.
    void reset(int count);
    int count() const { return count_; }
    void setExtent(int row, int extent);
    int extent(int row) const;
    // `count` rows 0 high come in before `row` (count() to add them at the end); the rows below
    // move down with their extents.
    void insertRows(int row, int count);
    // Rows `row` to `row + count - 1` go; the rows below move up with their extents.
    void removeRows(int row, int count);
    // The top of a row; offset(count()) is the sum of all rows.
    int offset(int row) const;
    int total() const;
    // The row at a height, or -1 outside the rows.
    int rowAt(int y) const;

private:
    struct Block {
        std::vector<int> extents;
        int sum = 0;
        // offsets[i] is the top of the block's row i within the block; valid while `summed`.
        mutable std::vector<int> offsets;
        mutable bool summed = false;
    };
    static constexpr int kBlockRows = 256;

    // The block holding `row` (the last block for count()), with the blocks' first rows up to date.
    int blockOf(int row) const;
    void sumStarts() const;
    void sumTops() const;
    static void sumBlock(const Block& block);
    // A block's rows changed height: the tops of the blocks after it move.
    void sumsChanged(int block);
    // A block's rows came or went, or blocks after it did: the first rows after it move.
    void rowsChanged(int block);
    // Splits a block grown past twice the block size; merges a block shrunk to a few rows into
    // a neighbour.
    void rebalance(int block);

    int count_ = 0;
    std::vector<Block> blocks_;
    // Per block its first row and its top, one more than the blocks (the count and the total);
    // valid up to validStarts_ and validTops_ entries.
    mutable std::vector<int> firstRows_;
    mutable std::vector<int> tops_;
    mutable int validStarts_ = 0;
    mutable int validTops_ = 0;
};

} // namespace quillory
