#pragma once

#include "core/utils/text_match_highlight.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// What a tile's title row holds besides its title, which decides the row's height.
struct SearchTileRow {
    bool status = false;
    bool pinned = false;
    bool trailingLabel = false;
    // The activity or the priority number.
    bool activity = false;
};

// What one search hit's tile shows: a title and a preview with their matches, and optionally a
// status dot, a pin and a right-aligned column of a label (project name, "Insert") above the
// task's activity.
struct SearchTile {
    QString title;
    QString preview;
    // The preview is still being read: its two lines are kept free, and nothing is drawn there.
    bool previewPending = false;
    std::vector<TextMatchHighlight> titleHighlights;
    std::vector<TextMatchHighlight> previewHighlights;
    QString trailingLabel;
    // The task's last activity, already worded ("2h ago"); empty without one.
    QString activity;
    // Drawn after the activity when set.
    std::optional<qint64> priority;
    std::optional<QString> status;
    bool pinned = false;

    SearchTileRow row() const
    {
        return {.status = status.has_value(),
                .pinned = pinned,
                .trailingLabel = !trailingLabel.isEmpty(),
                .activity = !activity.isEmpty() || priority.has_value()};
    }
};

} // namespace quillory
