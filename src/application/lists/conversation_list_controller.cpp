/*
 * Feeds the list model from a watched query for one project or for all of them. Choosing another
 * scope clears the rows and starts a new watch, whose deliveries either replace the model's
 * records or pass on just the touched rows. A failure before the first result is published and
 * retried with growing delays; after a result the rows stay. `hasResult_` separates these two
 * phases and is reset with each change of scope.
 */
#include "application/lists/conversation_list_controller.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/repositories/conversation_repository.h"

#include <algorithm>

namespace quillory {

ConversationListController::ConversationListController(ConversationRepository& conversations, TimerFactory* retryTimers,
                                                       QObject* parent)
    : QObject(parent)
    , conversations_(conversations)
{
    // Without a timer factory nothing retries by itself, and a failed first read waits for a call
    // to retry().
    if (retryTimers != nullptr) {
        retryTimer_ = retryTimers->createSingleShot([this] { retry(); });
    }
}

ConversationListController::~ConversationListController() = default;

void ConversationListController::showProject(const std::optional<QString>& projectId)
{
    // The flag is part of the test because showAllProjects clears the id: no project and all
    // projects differ only by it.
    if (projectId == projectId_ && !showsAllProjects_) {
        return;
    }
    projectId_ = projectId;
    showsAllProjects_ = false;
    watch();
}

void ConversationListController::showAllProjects()
{
    if (showsAllProjects_) {
        return;
    }
    projectId_.reset();
    showsAllProjects_ = true;
    watch();
}

void ConversationListController::watch()
{
    // The old watch and any waiting retry go first, so that neither acts on the new scope. The
    // rows are then emptied at once instead of showing the former project's until the first
    // result.
    watch_.reset();
    if (retryTimer_) {
        retryTimer_->stop();
    }
    retryDelayMs_ = kFirstRetryDelayMs;
    hasResult_ = false;
    setLoadFailure(std::nullopt);
    takeRecords({});
    startWatch();
}

void ConversationListController::retry()
{
    // Does nothing unless the first read has failed, so a working watch is not restarted.
    if (!loadFailure_ || hasResult_) {
        return;
    }
    if (retryTimer_) {
        // A retry asked for by hand replaces the scheduled one, which would otherwise start the
        // watch a second time.
        retryTimer_->stop();
    }
    startWatch();
}

void ConversationListController::startWatch()
{
    // A watch whose first run failed has nothing to compare with: a new one reads afresh.
    watch_.reset();
    const auto onResult = [this](const KeyedListDelivery<ConversationListOrderRecord>& delivery) {
        takeResult(delivery);
    };
    const auto onError = [this](std::exception_ptr error) { takeFailure(error); };
    // With neither all projects nor an id there is no watch, and the list stays empty.
    if (showsAllProjects_) {
        watch_ = conversations_.watchConversationListOrderChanges(std::nullopt, onResult, onError);
    } else if (projectId_) {
        watch_ = conversations_.watchConversationListOrderChanges(projectId_, onResult, onError);
    }
}

void ConversationListController::takeResult(const KeyedListDelivery<ConversationListOrderRecord>& delivery)
{
    // Read before the flag is set below, since it decides whether an empty delivery still counts.
    const bool first = !hasResult_;
    hasResult_ = true;
    retryDelayMs_ = kFirstRetryDelayMs;
    setLoadFailure(std::nullopt);
    const KeyedListChanges& changes = delivery.changes;
    // A rearranged list is taken over whole; otherwise the inserted and changed rows are enough
    // for the model. A first delivery without changes still emits recordsChanged, so listeners
    // learn that an empty list has been loaded.
    if (changes.rearranged) {
        takeRecords(*delivery.records);
    } else if (!changes.isEmpty() || first) {
        model_.followRecords(*delivery.records, changes.insertedRows, changes.changedRows);
        emit recordsChanged();
    }
}

void ConversationListController::takeRecords(const std::vector<ConversationListOrderRecord>& records)
{
    model_.updateRecords(records);
    emit recordsChanged();
}

void ConversationListController::takeFailure(std::exception_ptr error)
{
    AppLogger::instance().warning(
        QStringLiteral("task list query failed"), QStringLiteral("lists"),
        LogDetails{{"project", projectId_.value_or(QStringLiteral("*")).toStdString()}, {"firstRead", !hasResult_}},
        exceptionText(error));
    if (hasResult_) {
        // The list keeps the last rows it had; the next committed change runs the query again.
        return;
    }
    setLoadFailure(exceptionText(error));
    if (retryTimer_) {
        // Starts with the current delay and doubles it for the next failure: d, 2d, 4d, up to the
        // longest. A result or a change of scope sets it back to d.
        retryTimer_->start(retryDelayMs_);
        retryDelayMs_ = std::min(retryDelayMs_ * 2, kLongestRetryDelayMs);
    }
}

void ConversationListController::setLoadFailure(std::optional<QString> failure)
{
    // A retry that fails with the same text emits nothing, so listeners hear only real changes.
    if (failure == loadFailure_) {
        return;
    }
    loadFailure_ = std::move(failure);
    emit loadFailureChanged();
}

} // namespace quillory
