/*
 * Works out the guide's layout numbers without touching a widget: a column count from width and
 * section count, the gap for that count, and a greedy split of the section indexes.
 */
#include "presentation/workspace/guide/shortcut_guide_columns.h"

#include <algorithm>

namespace quillory {

int ShortcutGuideColumns::countFor(int availableWidth, int sectionCount)
{
    if (sectionCount <= 1) {
        return 1;
    }
    if (availableWidth >= 980 && sectionCount > 3) {
        return 3;
    }
    return availableWidth >= 700 ? 2 : 1;
}

int ShortcutGuideColumns::gapFor(int columnCount)
{
    return columnCount >= 3 ? 16 : 12;
}

std::vector<std::vector<int>>
ShortcutGuideColumns::distribute(const std::vector<WorkspaceShortcutGuideSection>& sections, int columnCount)
{
    // At least one column, since the search for the lightest would otherwise index an empty
    // vector.
    const int count = std::max(columnCount, 1);
    std::vector<std::vector<int>> columns(static_cast<std::size_t>(count));
    std::vector<std::size_t> weights(static_cast<std::size_t>(count), 0);
    for (std::size_t index = 0; index < sections.size(); ++index) {
        // Sections of 4, 2 and 1 items over two columns weigh 5, 3 and 2: index 0 goes to column
        // 0, then 1 and 2 to column 1.
        const auto lightest = std::min_element(weights.begin(), weights.end()) - weights.begin();
        columns[static_cast<std::size_t>(lightest)].push_back(static_cast<int>(index));
        weights[static_cast<std::size_t>(lightest)] += sections[index].items.size() + 1;
    }
    return columns;
}

} // namespace quillory
