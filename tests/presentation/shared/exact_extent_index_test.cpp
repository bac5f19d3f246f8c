/*
 * Checks a row-height index against a plain vector of heights that goes through the same edits.
 * indexOf sizes an index with reset and then fills it row by row, while expectConsistent
 * recomputes the running sums from the vector and compares every answer with them. A test must
 * therefore change both sides alike before it hands them over, or the comparison fails for the
 * wrong reason.
 */
#include "presentation/shared/exact_extent_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace quillory {
namespace {

ExactExtentIndex indexOf(const std::vector<int>& extents)
{
    ExactExtentIndex index;
    index.reset(int(extents.size()));
    for (std::size_t row = 0; row < extents.size(); ++row) {
        index.setExtent(int(row), extents[row]);
    }
    return index;
}

// Offsets are the running sums, and every height inside a row finds it: rows 0 high are never
// found, the one after them is.
void expectConsistent(const ExactExtentIndex& index, const std::vector<int>& extents)
{
    // The expected offset of the current row. For {0, 0, 30, 0, 12, 0} it is 0, 0, 0, 30, 30, 42
    // at the six rows and ends at 42, the total.
    int top = 0;
    for (std::size_t row = 0; row < extents.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(index.offset(int(row)), top);
        EXPECT_EQ(index.extent(int(row)), extents[row]);
        if (extents[row] > 0) {
            EXPECT_EQ(index.rowAt(top), int(row));
            // A row ends one short of the next row's top: in the example above row 2 covers
            // heights 0 to 29, and 30 already finds row 4.
            EXPECT_EQ(index.rowAt(top + extents[row] - 1), int(row));
        }
        top += extents[row];
    }
    EXPECT_EQ(index.total(), top);
    // The row count itself is a valid argument here, one past the last row; with no rows this asks
    // for offset(0) and expects 0.
    EXPECT_EQ(index.offset(int(extents.size())), top);
    EXPECT_EQ(index.rowAt(top), -1);
    EXPECT_EQ(index.rowAt(-1), -1);
}

TEST(ExactExtentIndexTest, OffsetsAreRunningSumsAndEveryHeightFindsItsRow)
{
    struct Case {
        const char* name;
        std::vector<int> extents;
    };
    const std::vector<Case> cases = {
        {"no rows", {}},
        {"one row", {40}},
        {"rows of one pixel", {1, 1, 1}},
        {"empty rows at the start, between and at the end", {0, 0, 30, 0, 12, 0}},
        {"mixed", {120, 8, 64, 300, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectConsistent(indexOf(c.extents), c.extents);
    }
}

TEST(ExactExtentIndexTest, AChangedRowMovesOnlyTheRowsBelowIt)
{
    std::vector<int> extents(50);
    // Extents run from 10 to 59, so row 20 is 30 high and starts at 390. Growing it by 37 moves
    // row 21 from 420 to 457 and the total from 1725 to 1762.
    std::iota(extents.begin(), extents.end(), 10);
    ExactExtentIndex index = indexOf(extents);
    const int totalBefore = index.total();
    const int above = index.offset(20);
    const int below = index.offset(21);

    extents[20] += 37;
    index.setExtent(20, extents[20]);
    EXPECT_EQ(index.offset(20), above);
    EXPECT_EQ(index.offset(21), below + 37);
    EXPECT_EQ(index.total(), totalBefore + 37);

    // A batch of changes, asked about after all of them, and one back to where it was.
    for (const int row : {45, 3, 30}) {
        extents[std::size_t(row)] = 1;
        index.setExtent(row, 1);
    }
    extents[20] -= 37;
    index.setExtent(20, extents[20]);
    expectConsistent(index, extents);

    // A reset starts from rows of nothing.
    index.reset(3);
    expectConsistent(index, {0, 0, 0});
}

// Rows coming and going anywhere, in runs that fit inside a block and runs that span several,
// keep every other row's extent and the running sums: checked against a plain vector after each.
TEST(ExactExtentIndexTest, RowsComingAndGoingKeepTheOtherRowsAndTheirSums)
{
    // A fixed seed gives the same extents on every run, so a failure can be repeated.
    std::mt19937 random(57);
    std::vector<int> extents(1500);
    std::iota(extents.begin(), extents.end(), 1);
    ExactExtentIndex index = indexOf(extents);
    const auto insert = [&](int row, int count) {
        index.insertRows(row, count);
        // New rows start at 0 high on both sides. Only every third one then gets an extent, which
        // leaves the others to show that insertRows really adds rows of nothing.
        extents.insert(extents.begin() + row, std::size_t(count), 0);
        for (int added = row; added < row + count; added += 3) {
            const int extent = int(random() % 90);
            index.setExtent(added, extent);
            extents[std::size_t(added)] = extent;
        }
    };
    const auto remove = [&](int row, int count) {
        index.removeRows(row, count);
        extents.erase(extents.begin() + row, extents.begin() + row + count);
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    // The steps build on each other, so their order matters: the count goes from 1500 to 1503,
    // 1504, 2904, 2004, 2003, 1703, 2303, 0 and 40.
    const std::vector<Step> steps = {
        {"a few rows at the top", [&] { insert(0, 3); }},
        {"one row at the end", [&] { insert(int(extents.size()), 1); }},
        {"a run longer than several blocks in the middle", [&] { insert(700, 1400); }},
        {"a run across blocks goes", [&] { remove(100, 900); }},
        {"the first row goes", [&] { remove(0, 1); }},
        {"rows go one at a time near a block's edge",
         [&] {
             for (int i = 0; i < 300; ++i) {
                 remove(250, 1);
             }
         }},
        {"the rows at the top come in one by one",
         [&] {
             for (int i = 0; i < 600; ++i) {
                 insert(0, 1);
             }
         }},
        {"every row goes", [&] { remove(0, int(extents.size())); }},
        {"rows come into an empty list", [&] { insert(0, 40); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        // A wrong count ends the test here, before rows are asked for that the index may not have.
        ASSERT_EQ(index.count(), int(extents.size()));
        expectConsistent(index, extents);
    }
}

} // namespace
} // namespace quillory
