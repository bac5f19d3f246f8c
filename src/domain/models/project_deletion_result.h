#pragma once

#include "domain/records/projects_table.h"

namespace quillory {

// A project deleted from the library: its row as it was before the delete.
struct ProjectDeletionResult {
    Project project;

    bool operator==(const ProjectDeletionResult&) const = default;
};

} // namespace quillory
