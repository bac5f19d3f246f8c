#pragma once

#include <QString>

namespace quillory {

// A project's name before and after a rename that changed it.
struct ProjectRenameResult {
    QString previousName;
    QString newName;

    bool operator==(const ProjectRenameResult&) const = default;
};

} // namespace quillory
