/*
 * Keeps the board's tasks, projects and counts per project current from two repository watches. A
 * later reading of tasks replaces the shared list and adjusts the counts by its changed tasks
 * alone, while a new project list replaces the one held. Both paths rebuild the project options
 * before they emit `changed`, so listeners find options that fit the lists.
 */
#include "application/board/conversation_kanban_board_source.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"

namespace quillory {
namespace {

// A failed read leaves the board with what it last showed; the next change tries again.
auto logFailure(const char* what)
{
    // The handler keeps the pointer and no copy of the text, so `what` has to outlive the watch;
    // the callers here pass string literals.
    return [what](const std::exception_ptr& error) {
        AppLogger::instance().warning(QString::fromLatin1(what), QStringLiteral("board"), LogDetails::object(),
                                      exceptionText(error));
    };
}

// One task more (`sign` 1) or less (-1) in its project's counts.
void count(QHash<QString, ProjectConversationCounts>& counts, const ConversationSummary& summary, int sign)
{
    ProjectConversationCounts one;
    one.add(summary.status);
    // A project met for the first time gets its entry here, and one whose last task leaves keeps
    // its entry.
    ProjectConversationCounts& project = counts[summary.projectId];
    project.total += sign * one.total;
    project.active += sign * one.active;
}

const ConversationSummaryChanges& noChanges()
{
    static const ConversationSummaryChanges none;
    return none;
}

} // namespace

// The list starts as an empty vector rather than a null pointer, because `summaries()`
// dereferences it even before the first reading.
ConversationKanbanBoardSource::ConversationKanbanBoardSource(ConversationRepository& conversations,
                                                             ProjectRepository& projects, QObject* parent)
    : QObject(parent)
    , summaries_(std::make_shared<const std::vector<ConversationSummary>>())
{
    summariesWatch_ = conversations.watchConversationSummaryReadings(
        [this](const ConversationSummaryReading& reading) { take(reading); },
        logFailure("board tasks could not be read"));
    projectsWatch_ = projects.watchProjects(
        [this](const std::vector<Project>& list) {
            projects_ = list;
            hasProjects_ = true;
            rebuildOptions(noChanges());
        },
        logFailure("board projects could not be read"));
}

// The watches are declared last in the class, so they are destroyed before the lists and counts
// that their callbacks write to.
ConversationKanbanBoardSource::~ConversationKanbanBoardSource() = default;

void ConversationKanbanBoardSource::take(const ConversationSummaryReading& reading)
{
    if (hasSummaries_) {
        if (reading.changes.empty()) {
            return;
        }
        // A task moved from one project to another is in both lists: it comes off the old project
        // here and is added to the new one below.
        for (const ConversationSummary& summary : reading.changes.before) {
            count(projectCounts_, summary, -1);
        }
        for (const ConversationSummary& summary : reading.changes.after) {
            count(projectCounts_, summary, 1);
        }
        summaries_ = reading.summaries;
        rebuildOptions(reading.changes);
        return;
    }
    // The first reading: counted afresh, with nothing to follow.
    summaries_ = reading.summaries;
    projectCounts_ = ProjectConversationCounts::byProjectId(*summaries_);
    hasSummaries_ = true;
    rebuildOptions(noChanges());
}

bool ConversationKanbanBoardSource::containsProject(const QString& projectId) const
{
    return std::any_of(projects_.begin(), projects_.end(),
                       [&](const Project& project) { return project.id == projectId; });
}

void ConversationKanbanBoardSource::rebuildOptions(const ConversationSummaryChanges& changes)
{
    options_ = ConversationKanbanProjectOption::build(projects_, projectCounts_);
    emit changed(changes);
}

} // namespace quillory
