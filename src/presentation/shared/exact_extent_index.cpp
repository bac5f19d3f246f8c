#include "presentation/shared/exact_extent_index.h"

#include <algorithm>

namespace quillory {

void ExactExtentIndex::reset(int count)
{
    count = std::max(count, 0);
    extents_.assign(std::size_t(count), 0);
    offsets_.assign(std::size_t(count) + 1, 0);
    validOffsets_ = count;
}

void ExactExtentIndex::setExtent(int row, int extent)
{
    std::size_t index = std::size_t(row);
    if (extents_.at(index) == extent) {
        return;
    }
    extents_[index] = extent;
    validOffsets_ = std::min(validOffsets_, row);
}

int ExactExtentIndex::extent(int row) const
{
    return row >= 0 && row < count() ? extents_[std::size_t(row)] : 0;
}

void ExactExtentIndex::sumUpTo(int row) const
{
    for (int next = validOffsets_; next < row; ++next) {
        offsets_[std::size_t(next) + 1] = offsets_[std::size_t(next)] + extents_[std::size_t(next)];
    }
    validOffsets_ = std::max(validOffsets_, row);
}

int ExactExtentIndex::offset(int row) const
{
    row = std::clamp(row, 0, count());
    sumUpTo(row);
    return offsets_[std::size_t(row)];
}

int ExactExtentIndex::rowAt(int y) const
{
    if (y < 0 || count() == 0 || y >= total()) {
        return -1;
    }
    const auto next = std::upper_bound(offsets_.begin(), offsets_.end(), y);
    return int(next - offsets_.begin()) - 1;
}

} // namespace quillory
