#pragma once

#include <QString>

namespace quillory {

// How a binding appears in the shortcut guide.
struct WorkspaceShortcutGuideMetadata {
    // Bindings that share this id form one guide item, which then shows all their chords.
    QString id;
    QString section;
    QString label;

    bool operator==(const WorkspaceShortcutGuideMetadata&) const = default;
};

} // namespace quillory
