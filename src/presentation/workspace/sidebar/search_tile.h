#pragma once

#include "core/utils/text_match_highlight.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// What one search hit's tile shows: a title and a preview with their matches, and optionally a
// status dot, a pin and a right-aligned column of a label (project name, "Insert") above the
// task's activity.
struct SearchTile {
    QString title;
    QString preview;
    std::vector<TextMatchHighlight> titleHighlights;
    std::vector<TextMatchHighlight> previewHighlights;
    QString trailingLabel;
    // The task's last activity, already worded ("2h ago"); empty without one.
    QString activity;
    // Drawn after the activity when set.
    std::optional<qint64> priority;
    std::optional<QString> status;
    bool pinned = false;
};

} // namespace quillory
