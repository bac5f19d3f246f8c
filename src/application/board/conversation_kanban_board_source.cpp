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
    return [what](const std::exception_ptr& error) {
        AppLogger::instance().warning(QString::fromLatin1(what), QStringLiteral("board"), LogDetails::object(),
                                      exceptionText(error));
    };
}

} // namespace

ConversationKanbanBoardSource::ConversationKanbanBoardSource(ConversationRepository& conversations,
                                                             ProjectRepository& projects, QObject* parent)
    : QObject(parent)
{
    summariesWatch_ = conversations.watchConversationSummaries(
        [this](const std::vector<ConversationSummary>& summaries) {
            if (hasSummaries_) {
                ConversationKanbanSummaryChanges changes =
                    ConversationKanbanSummaryChanges::between(summaries_, summaries);
                if (changes.empty()) {
                    return;
                }
                lastChanges_ = std::move(changes);
            }
            summaries_ = summaries;
            hasSummaries_ = true;
            rebuildOptions();
            lastChanges_ = {};
        },
        logFailure("board tasks could not be read"));
    projectsWatch_ = projects.watchProjects(
        [this](const std::vector<Project>& list) {
            lastChanges_ = {};
            projects_ = list;
            hasProjects_ = true;
            rebuildOptions();
        },
        logFailure("board projects could not be read"));
}

ConversationKanbanBoardSource::~ConversationKanbanBoardSource() = default;

bool ConversationKanbanBoardSource::containsProject(const QString& projectId) const
{
    return std::any_of(projects_.begin(), projects_.end(),
                       [&](const Project& project) { return project.id == projectId; });
}

void ConversationKanbanBoardSource::rebuildOptions()
{
    options_ = ConversationKanbanProjectOption::build(projects_, summaries_);
    emit changed();
}

} // namespace quillory
