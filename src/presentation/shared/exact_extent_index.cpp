/*
 * Keeps an extent for every row and answers where a row starts and which row lies at a given y,
 * without adding up all rows each time. Rows are held in blocks with a sum each; firstRows_ and
 * tops_ are running totals over the blocks, and a block's offsets are running totals over its
 * rows. Edits only mark totals as stale, and const queries sum them again on demand, so even those
 * write to shared state. Extents must not be negative, since the searches need sorted totals.
 */
#include "presentation/shared/exact_extent_index.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace quillory {

void ExactExtentIndex::reset(int count)
{
    count_ = std::max(count, 0);
    blocks_.clear();
    // The last block takes what is left over, and a count of 0 makes no blocks.
    for (int first = 0; first < count_; first += kBlockRows) {
        Block block;
        block.extents.assign(std::size_t(std::min(kBlockRows, count_ - first)), 0);
        blocks_.push_back(std::move(block));
    }
    // These count the leading entries of firstRows_ and tops_ that still hold, so 0 has the next
    // query sum them all.
    validStarts_ = 0;
    validTops_ = 0;
}

void ExactExtentIndex::sumStarts() const
{
    const std::size_t blocks = blocks_.size();
    firstRows_.resize(blocks + 1);
    firstRows_[0] = 0;
    // Goes on from the first stale entry. Entry 0 is fixed at 0, and the entry after the last
    // block holds the number of all rows.
    for (std::size_t block = std::max<std::size_t>(validStarts_, 1); block <= blocks; ++block) {
        firstRows_[block] = firstRows_[block - 1] + int(blocks_[block - 1].extents.size());
    }
    validStarts_ = int(blocks) + 1;
}

void ExactExtentIndex::sumTops() const
{
    const std::size_t blocks = blocks_.size();
    tops_.resize(blocks + 1);
    tops_[0] = 0;
    for (std::size_t block = std::max<std::size_t>(validTops_, 1); block <= blocks; ++block) {
        tops_[block] = tops_[block - 1] + blocks_[block - 1].sum;
    }
    validTops_ = int(blocks) + 1;
}

// Offsets get one entry more than there are rows: extents 10, 0 and 20 give 0, 10, 10 and 30, the
// last being the block's height.
void ExactExtentIndex::sumBlock(const Block& block)
{
    if (block.summed) {
        return;
    }
    block.offsets.resize(block.extents.size() + 1);
    block.offsets[0] = 0;
    std::partial_sum(block.extents.begin(), block.extents.end(), std::next(block.offsets.begin()));
    block.summed = true;
}

// Finds the last block that starts at or before the row. It also brings firstRows_ up to date, so
// callers must call it before they read that table.
int ExactExtentIndex::blockOf(int row) const
{
    if (validStarts_ <= int(blocks_.size())) {
        sumStarts();
    }
    // The closing total is left out of the search, so a row equal to the row count falls into the
    // last block, where insertRows() can append. Without any blocks the result is -1.
    const auto end = firstRows_.begin() + std::ptrdiff_t(blocks_.size());
    return int(std::upper_bound(firstRows_.begin(), end, row) - firstRows_.begin()) - 1;
}

void ExactExtentIndex::sumsChanged(int block)
{
    blocks_[std::size_t(block)].summed = false;
    // The block's own top depends only on the blocks before it and stays valid; the tops after it
    // do not.
    validTops_ = std::min(validTops_, block + 1);
}

void ExactExtentIndex::rowsChanged(int block)
{
    // A change in the number of rows shifts the starts of the later blocks, while a changed extent
    // shifts only their tops.
    validStarts_ = std::min(validStarts_, block + 1);
    validTops_ = std::min(validTops_, block + 1);
}

void ExactExtentIndex::setExtent(int row, int extent)
{
    // Writing outside the rows throws, whereas extent() answers 0 there.
    if (row < 0 || row >= count_) {
        throw std::out_of_range("ExactExtentIndex::setExtent");
    }
    const int block = blockOf(row);
    Block& held = blocks_[std::size_t(block)];
    int& kept = held.extents[std::size_t(row - firstRows_[std::size_t(block)])];
    if (kept == extent) {
        return;
    }
    // Adjusted by the difference, so the block's sum stays exact without adding up its rows again.
    held.sum += extent - kept;
    kept = extent;
    sumsChanged(block);
}

int ExactExtentIndex::extent(int row) const
{
    if (row < 0 || row >= count_) {
        return 0;
    }
    const int block = blockOf(row);
    return blocks_[std::size_t(block)].extents[std::size_t(row - firstRows_[std::size_t(block)])];
}

void ExactExtentIndex::insertRows(int row, int count)
{
    if (count <= 0) {
        return;
    }
    row = std::clamp(row, 0, count_);
    // An empty index has no block to insert into; this one receives the rows just below.
    if (blocks_.empty()) {
        blocks_.emplace_back();
    }
    const int block = blockOf(row);
    Block& held = blocks_[std::size_t(block)];
    // New rows start with extent 0, so the block's sum does not change, but its offsets need a new
    // entry for each of them.
    held.extents.insert(held.extents.begin() + (row - firstRows_[std::size_t(block)]), std::size_t(count), 0);
    count_ += count;
    sumsChanged(block);
    rowsChanged(block);
    rebalance(block);
}

void ExactExtentIndex::removeRows(int row, int count)
{
    row = std::max(row, 0);
    // Cut to the rows that exist: with 10 rows, removing 5 from row 8 removes 2. A start beyond
    // the end makes the count negative and ends the call.
    count = std::min(count, count_ - row);
    if (count <= 0) {
        return;
    }
    int block = blockOf(row);
    // Where the rows start in the block; the rows left after the first block start the next one.
    std::ptrdiff_t within = row - firstRows_[std::size_t(block)];
    int left = count;
    while (left > 0) {
        Block& held = blocks_[std::size_t(block)];
        const auto first = held.extents.begin() + within;
        const auto last = first + std::min<std::ptrdiff_t>(left, held.extents.end() - first);
        held.sum -= std::accumulate(first, last, 0);
        left -= int(last - first);
        held.extents.erase(first, last);
        sumsChanged(block);
        rowsChanged(block);
        // An emptied block is erased and its index then names the next block, so the index moves
        // on only when some rows remain.
        if (held.extents.empty()) {
            blocks_.erase(blocks_.begin() + block);
        } else {
            ++block;
        }
        within = 0;
    }
    count_ -= count;
    // The blocks on either side of the rows that went may have shrunk to a few rows.
    rebalance(blockOf(row));
    // The rows before the gap may be in another block, which is looked up afresh because the call
    // above may have merged or split blocks.
    if (row > 0) {
        rebalance(blockOf(row - 1));
    }
}

// Keeps block sizes within bounds after an edit: a block below a quarter of kBlockRows is merged
// with a neighbour, and one above twice kBlockRows, perhaps through that merge, is split.
void ExactExtentIndex::rebalance(int block)
{
    // blockOf() gives -1 once the last row has been removed.
    if (block < 0 || block >= int(blocks_.size())) {
        return;
    }
    if (blocks_[std::size_t(block)].extents.size() < std::size_t(kBlockRows / 4) && blocks_.size() > 1) {
        // Into the block after it, or the one before when it is the last.
        const int into = block + 1 < int(blocks_.size()) ? block : block - 1;
        Block& kept = blocks_[std::size_t(into)];
        Block& merged = blocks_[std::size_t(into + 1)];
        kept.extents.insert(kept.extents.end(), merged.extents.begin(), merged.extents.end());
        kept.sum += merged.sum;
        blocks_.erase(blocks_.begin() + into + 1);
        block = into;
        sumsChanged(block);
        rowsChanged(block);
    }
    const std::size_t size = blocks_[std::size_t(block)].extents.size();
    if (size <= std::size_t(2 * kBlockRows)) {
        return;
    }
    std::vector<int> extents = std::move(blocks_[std::size_t(block)].extents);
    // Pieces of equal size, so that rows taken in one at a time leave no small blocks behind.
    const std::size_t pieceCount = (size + kBlockRows - 1) / kBlockRows;
    std::vector<Block> pieces;
    for (std::size_t part = 0; part < pieceCount; ++part) {
        // Whole-number bounds make the sizes differ by one at most: 10 rows in 3 pieces are cut at
        // 0, 3, 6 and 10.
        const std::size_t first = size * part / pieceCount;
        const std::size_t end = size * (part + 1) / pieceCount;
        Block piece;
        piece.extents.assign(extents.begin() + std::ptrdiff_t(first), extents.begin() + std::ptrdiff_t(end));
        piece.sum = std::accumulate(piece.extents.begin(), piece.extents.end(), 0);
        pieces.push_back(std::move(piece));
    }
    blocks_.erase(blocks_.begin() + block);
    blocks_.insert(blocks_.begin() + block, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    // The starts and tops of the new pieces, and of all blocks after them, have to be summed
    // again.
    rowsChanged(block);
}

int ExactExtentIndex::offset(int row) const
{
    row = std::clamp(row, 0, count_);
    if (validTops_ <= int(blocks_.size())) {
        sumTops();
    }
    // The end of the last row is the total. It is answered apart because no block starts there,
    // and there may be no blocks at all.
    if (row == count_) {
        return tops_[blocks_.size()];
    }
    const int block = blockOf(row);
    const Block& held = blocks_[std::size_t(block)];
    sumBlock(held);
    return tops_[std::size_t(block)] + held.offsets[std::size_t(row - firstRows_[std::size_t(block)])];
}

int ExactExtentIndex::total() const
{
    return offset(count_);
}

int ExactExtentIndex::rowAt(int y) const
{
    // total() also brings tops_ up to date, which the search below relies on.
    if (y < 0 || count_ == 0 || y >= total()) {
        return -1;
    }
    // The last block whose top is at or above `y`: blocks 0 high before it hold nothing there.
    const auto blockEnd = tops_.begin() + std::ptrdiff_t(blocks_.size());
    const int block = int(std::upper_bound(tops_.begin(), blockEnd, y) - tops_.begin()) - 1;
    const Block& held = blocks_[std::size_t(block)];
    sumBlock(held);
    const int within = y - tops_[std::size_t(block)];
    // Of several rows with the same offset the last is taken, so rows 0 high are passed over: with
    // offsets 0, 10, 10 and 30, a y of 10 gives row 2 and a y of 9 gives row 0.
    const int local =
        int(std::upper_bound(held.offsets.begin(), held.offsets.end(), within) - held.offsets.begin()) - 1;
    // The block was found through tops_ and not blockOf(), so firstRows_ may still be stale here.
    if (validStarts_ <= int(blocks_.size())) {
        sumStarts();
    }
    return firstRows_[std::size_t(block)] + local;
}

} // namespace quillory
