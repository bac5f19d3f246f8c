#include "application/lists/conversation_list_controller.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/conversation_repository.h"

namespace quillory {

ConversationListController::ConversationListController(ConversationRepository& conversations, QObject* parent)
    : QObject(parent)
    , conversations_(conversations)
{
}

void ConversationListController::showProject(const std::optional<QString>& projectId)
{
    if (projectId == projectId_ && !showsAllProjects_) {
        return;
    }
    watch_.reset();
    projectId_ = projectId;
    showsAllProjects_ = false;
    takeRecords({});
    if (!projectId) {
        return;
    }
    watch_ = conversations_.watchConversationListOrderInProject(
        *projectId, [this](const std::vector<ConversationListOrderRecord>& records) { takeRecords(records); },
        [this](std::exception_ptr error) { logFailure(error); });
}

void ConversationListController::showAllProjects()
{
    if (showsAllProjects_) {
        return;
    }
    watch_.reset();
    projectId_.reset();
    showsAllProjects_ = true;
    takeRecords({});
    watch_ = conversations_.watchConversationListOrder(
        [this](const std::vector<ConversationListOrderRecord>& records) { takeRecords(records); },
        [this](std::exception_ptr error) { logFailure(error); });
}

void ConversationListController::takeRecords(const std::vector<ConversationListOrderRecord>& records)
{
    model_.updateRecords(records);
    emit recordsChanged();
}

void ConversationListController::logFailure(std::exception_ptr error) const
{
    // The list keeps the last rows it had; the next committed change runs the query again.
    AppLogger::instance().warning(QStringLiteral("task list query failed"), QStringLiteral("lists"),
                                  LogDetails{{"project", projectId_.value_or(QStringLiteral("*")).toStdString()}},
                                  exceptionText(error));
}

} // namespace quillory
