/*
 * Merges two database watches and the selected scope into the picker's label and menu entries.
 * Each watch delivers a whole result that takes the place of the previous one, and the two may
 * arrive in either order: missing counts read as 0/0, and the check of the selection waits for the
 * first project list. That check, resolveInactiveSelection(), runs after a new project list and
 * after a new filter. It reads a selected project that is not in the list by id, and its answer is
 * used only if it still fits the state at that time.
 */
#include "application/workspace/controls/sidebar_project_picker_model.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "domain/models/project_task_count.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"

#include <QPointer>

namespace quillory {
namespace {

void logWatchFailure(const QString& message, std::exception_ptr error)
{
    AppLogger::instance().warning(message, QStringLiteral("lists"), LogDetails::object(), exceptionText(error));
}

} // namespace

SidebarProjectPickerModel::SidebarProjectPickerModel(ConversationRepository& conversations, ProjectRepository& projects,
                                                     QObject* parent)
    : QObject(parent)
    , conversations_(conversations)
    , projectRepository_(projects)
{
}

SidebarProjectPickerModel::~SidebarProjectPickerModel() = default;

void SidebarProjectPickerModel::start()
{
    // One watch stands for both, because start() and stop() set and clear them together; a second
    // start() does nothing.
    if (countsWatch_) {
        return;
    }
    countsWatch_ = conversations_.watchProjectTaskCounts(
        [this](const std::vector<ProjectTaskCount>& counts) { takeCounts(counts); },
        [](std::exception_ptr error) { logWatchFailure(QStringLiteral("project count query failed"), error); });
    projectsWatch_ =
        projectRepository_.watchProjects([this](const std::vector<Project>& projects) { takeProjects(projects); },
                                         [this](std::exception_ptr error) {
                                             // An error shows as no projects: the picker then names all projects.
                                             logWatchFailure(QStringLiteral("project list query failed"), error);
                                             // The selection is not checked here: in a list
                                             // emptied by an error, a missing project says nothing
                                             // about its row.
                                             projects_.clear();
                                             emit changed();
                                         });
}

void SidebarProjectPickerModel::stop()
{
    // The projects, counts and selection stay, so the label and the menu go on answering with the
    // last known data.
    countsWatch_.reset();
    projectsWatch_.reset();
}

void SidebarProjectPickerModel::setProjectFilter(const std::optional<QString>& projectId)
{
    if (projectId == projectFilter_) {
        return;
    }
    projectFilter_ = projectId;
    // Holds the project read for the former filter, which must not outlive it.
    inactiveSelection_.reset();
    // A later selection of the same id is checked again.
    lastCheckedProjectId_.reset();
    resolveInactiveSelection();
    emit changed();
}

// The pointer leads into projects_ and is valid only until the next project list or a failed query
// replaces its contents.
const Project* SidebarProjectPickerModel::activeProject(const QString& projectId) const
{
    for (const Project& project : projects_) {
        if (project.id == projectId) {
            return &project;
        }
    }
    return nullptr;
}

QString SidebarProjectPickerModel::label() const
{
    if (!projectFilter_) {
        return QStringLiteral("All projects");
    }
    const Project* project = activeProject(*projectFilter_);
    // The active list is asked first, so a project that is back in it shows its current name and
    // not the one read earlier. Until the read by id has answered, a selected project outside the
    // list is labelled as all projects.
    if (!project && inactiveSelection_ && inactiveSelection_->id == *projectFilter_) {
        project = &*inactiveSelection_;
    }
    if (!project) {
        return QStringLiteral("All projects");
    }
    return project->name + countsFor(project->id).suffix();
}

QString SidebarProjectPickerModel::selectedValue() const
{
    return projectFilter_ ? *projectFilter_ : ProjectPickerMenuEntry::allValue;
}

std::vector<ProjectPickerMenuEntry> SidebarProjectPickerModel::menuEntries() const
{
    using Kind = ProjectPickerMenuEntry::Kind;
    std::vector<ProjectPickerMenuEntry> entries;
    entries.reserve(projects_.size() + 2);
    entries.push_back({Kind::createProject, ProjectPickerMenuEntry::createValue, QStringLiteral("Create new project"),
                       std::nullopt, false});
    entries.push_back({Kind::allProjects, ProjectPickerMenuEntry::allValue, QStringLiteral("All projects"),
                       std::nullopt, !projectFilter_.has_value()});
    for (const Project& project : projects_) {
        entries.push_back(
            {Kind::project, project.id, project.name, countsFor(project.id), projectFilter_ == project.id});
    }
    return entries;
}

ProjectConversationCounts SidebarProjectPickerModel::countsFor(const QString& projectId) const
{
    // A project the count query did not report gets a default value, shown as " (0/0)".
    return counts_.value(projectId);
}

void SidebarProjectPickerModel::takeCounts(const std::vector<ProjectTaskCount>& projectCounts)
{
    QHash<QString, ProjectConversationCounts> counts;
    counts.reserve(qsizetype(projectCounts.size()));
    for (const ProjectTaskCount& project : projectCounts) {
        counts.insert(project.projectId, {project.total, project.active});
    }
    // A watch may deliver the same numbers again; the comparison spares the picker a redraw then.
    if (counts != counts_) {
        counts_ = std::move(counts);
        emit changed();
    }
}

void SidebarProjectPickerModel::takeProjects(const std::vector<Project>& projects)
{
    projects_ = projects;
    // An empty list counts as an answer too: from now on a selected id that is absent from it is
    // looked up.
    hasProjects_ = true;
    resolveInactiveSelection();
    emit changed();
}

void SidebarProjectPickerModel::resolveInactiveSelection()
{
    // Before the first list every selected id would seem to be missing and would be read for
    // nothing.
    if (!hasProjects_ || !projectFilter_) {
        return;
    }
    if (activeProject(*projectFilter_)) {
        // Back in the list (or just created): should it leave the list again, it is read afresh.
        lastCheckedProjectId_.reset();
        return;
    }
    if (lastCheckedProjectId_ == *projectFilter_) {
        return;
    }
    // Each id is read once, however often the projects change while it stays selected.
    lastCheckedProjectId_ = *projectFilter_;
    // The coroutine takes self and id as parameters, which are kept in its frame. Captures would
    // belong to the temporary lambda object and be gone when the read resumes.
    UnhandledErrorZone::guard([](QPointer<SidebarProjectPickerModel> self, QString id) -> QCoro::Task<> {
        QCoro::Task<std::optional<Project>> read = self->projectRepository_.getById(id);
        const std::optional<Project> project = co_await std::move(read);
        // During the read another project may have been selected, or this one may have come back
        // into the list, which clears lastCheckedProjectId_. Either way the answer is out of date
        // and is dropped.
        if (self.isNull() || self->projectFilter_ != id || self->lastCheckedProjectId_ != id) {
            co_return;
        }
        if (project) {
            self->inactiveSelection_ = project;
            emit self->changed();
            co_return;
        }
        // Cleared before the signal: a slot may set another filter and start a new check, whose
        // mark must not be wiped afterwards.
        self->lastCheckedProjectId_.reset();
        emit self->selectedProjectMissing(id);
    }(this, *projectFilter_));
}

} // namespace quillory
