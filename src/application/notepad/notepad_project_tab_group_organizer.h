#pragma once

#include "application/notepad/notepad_project_tab_group.h"
#include "domain/records/projects_table.h"

#include <QList>

#include <optional>
#include <vector>

namespace quillory {

// Groups task records by project for notepad mode's task bars: a group per project in the order
// of its first task, each group's pinned tasks first; when asked, every other listed project gets
// an empty group after them (so a dragged task can be dropped on any project).
class NotepadProjectTabGroupOrganizer {
public:
    NotepadProjectTabGroupOrganizer() = delete;

    static std::vector<NotepadProjectTabGroup> group(const std::vector<ConversationListOrderRecord>& records,
                                                     bool includeEveryProject, const QList<Project>& projects);

    // The project's name; "[No project]" for the reserved project and "Unknown project" for any
    // other id when the list does not name it.
    static QString labelFor(const QString& projectId, const QList<Project>& projects);

    // The group colour of a project: the same in every run, from an eight-colour palette by a
    // hash of the id. None for the reserved project, which takes the theme's muted colour.
    static std::optional<quint32> paletteColorFor(const QString& projectId);
    // The reserved project of tasks outside any project.
    static const QString& noProjectId();
    static std::optional<int> paletteIndexFor(const QString& projectId);
};

} // namespace quillory
