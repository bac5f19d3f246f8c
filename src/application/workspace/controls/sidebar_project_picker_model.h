#pragma once

#include "application/workspace/controls/project_conversation_counts.h"
#include "application/workspace/controls/project_picker_menu_entry.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/query_watch.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationRepository;
class ProjectRepository;
struct ProjectTaskCount;

// What the project picker shows: the selected scope with its task counts, and the menu of scopes.
// It follows the active projects and the visible tasks of the library counted per project by the
// database (the counts never depend on the list's own filters; no task is read for them).
//
// A selected project that is no longer active (archived, or deleted and waiting for sync) keeps
// its place: its name is read by id, so the picker names the project whose tasks the list shows.
// Only a project whose row is gone is reported missing, once per id, for the owner to fall back
// to all projects.
class SidebarProjectPickerModel final : public QObject {
    Q_OBJECT

public:
    SidebarProjectPickerModel(ConversationRepository& conversations, ProjectRepository& projects,
                              QObject* parent = nullptr);
    ~SidebarProjectPickerModel() override;

    // Opens the watches; stop() closes them before the repositories go.
    void start();
    void stop();

    // The scope the list shows; none is all projects.
    void setProjectFilter(const std::optional<QString>& projectId);
    const std::optional<QString>& projectFilter() const { return projectFilter_; }

    // "All projects", or the project's name with its counts: "Client work (7/3)".
    QString label() const;
    // The selected project's id, or "__all__" when no project is selected.
    QString selectedValue() const;
    std::vector<ProjectPickerMenuEntry> menuEntries() const;
    ProjectConversationCounts countsFor(const QString& projectId) const;
    const std::vector<Project>& projects() const { return projects_; }

    // The counts per project (the picker's own watch feeds this).
    void takeCounts(const std::vector<ProjectTaskCount>& counts);
    void takeProjects(const std::vector<Project>& projects);

signals:
    void changed();
    // The selected project's row no longer exists.
    void selectedProjectMissing(const QString& projectId);

private:
    const Project* activeProject(const QString& projectId) const;
    void resolveInactiveSelection();

    ConversationRepository& conversations_;
    ProjectRepository& projectRepository_;
    std::unique_ptr<QueryWatch<std::vector<ProjectTaskCount>>> countsWatch_;
    std::unique_ptr<QueryWatch<std::vector<Project>>> projectsWatch_;
    std::optional<QString> projectFilter_;
    std::vector<Project> projects_;
    bool hasProjects_ = false;
    QHash<QString, ProjectConversationCounts> counts_;
    // The selected project read by id while it is not among the active ones.
    std::optional<Project> inactiveSelection_;
    std::optional<QString> lastCheckedProjectId_;
};

} // namespace quillory
