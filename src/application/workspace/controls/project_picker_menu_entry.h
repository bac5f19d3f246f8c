#pragma once

#include "application/workspace/controls/project_conversation_counts.h"

#include <QString>

#include <optional>

namespace quillory {

// One entry of the project menu, in the menu's order: create, all projects, then the projects.
struct ProjectPickerMenuEntry {
    enum class Kind { createProject, allProjects, project };

    static inline const QString createValue = QStringLiteral("__create__");
    static inline const QString allValue = QStringLiteral("__all__");

    Kind kind = Kind::project;
    // "__create__", "__all__" or the project's id.
    QString value;
    QString label;
    // Projects only; "All projects" shows none.
    std::optional<ProjectConversationCounts> counts;
    bool isSelected = false;

    QString objectName() const;
    // The label with the count suffix, as the entry shows it.
    QString text() const { return counts ? label + counts->suffix() : label; }
};

} // namespace quillory
