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
    if (projectId == projectId_) {
        return;
    }
    watch_.reset();
    projectId_ = projectId;
    model_.setRecords({});
    if (!projectId) {
        return;
    }
    watch_ = conversations_.watchConversationListOrderInProject(
        *projectId, [this](const std::vector<ConversationListOrderRecord>& records) { model_.setRecords(records); },
        [projectId = *projectId](std::exception_ptr error) {
            // The list keeps the last rows it had; the next committed change runs the query again.
            AppLogger::instance().warning(QStringLiteral("task list query failed"), QStringLiteral("lists"),
                                          LogDetails{{"project", projectId.toStdString()}}, exceptionText(error));
        });
}

} // namespace quillory
