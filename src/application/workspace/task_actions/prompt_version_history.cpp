#include "application/workspace/task_actions/prompt_version_history.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/repositories/dialog_version_repository.h"

namespace quillory {

PromptVersionHistory::PromptVersionHistory(DialogVersionRepository& versions, const QString& promptId, QObject* parent)
    : QObject(parent)
{
    watch_ = versions.watchVersions(
        promptId,
        [this](const std::vector<DialogVersion>& rows) {
            versions_ = rows;
            emit changed();
        },
        [](std::exception_ptr error) {
            // The list keeps what it showed; a read that failed once is tried again on the next change.
            AppLogger::instance().warning(QStringLiteral("version history unavailable"), QStringLiteral("workspace"),
                                          LogDetails::object(), exceptionText(error));
        });
}

PromptVersionHistory::~PromptVersionHistory() = default;

} // namespace quillory
