#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory {

// One chord as the guide draws it: the modifier tokens, then the trigger token.
struct WorkspaceShortcutGuideChord {
    QStringList tokens;

    bool operator==(const WorkspaceShortcutGuideChord&) const = default;
};

// One labelled row of the guide; it gathers the chords of every binding that shares its id.
struct WorkspaceShortcutGuideItem {
    QString id;
    QString label;
    std::vector<WorkspaceShortcutGuideChord> chords;
    // Enabled when any of its bindings is.
    bool isEnabled = false;

    bool operator==(const WorkspaceShortcutGuideItem&) const = default;
};

struct WorkspaceShortcutGuideSection {
    QString title;
    std::vector<WorkspaceShortcutGuideItem> items;

    bool operator==(const WorkspaceShortcutGuideSection&) const = default;
};

} // namespace quillory
