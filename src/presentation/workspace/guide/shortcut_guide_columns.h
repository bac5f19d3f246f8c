#pragma once

#include "presentation/workspace/guide/workspace_shortcut_guide_section.h"

#include <vector>

namespace quillory {

// How the guide overlay spreads its sections over columns of a given width.
struct ShortcutGuideColumns {
    // One column for a single section; three from 980 px with more than three sections; two from
    // 700 px; otherwise one.
    static int countFor(int availableWidth, int sectionCount);
    // The gap between columns: wider when there are three.
    static int gapFor(int columnCount);
    // The section indexes of each column, in order: each section goes to the lightest column
    // (the first on a tie), which then weighs its item count plus one more.
    static std::vector<std::vector<int>> distribute(const std::vector<WorkspaceShortcutGuideSection>& sections,
                                                    int columnCount);
};

} // namespace quillory
