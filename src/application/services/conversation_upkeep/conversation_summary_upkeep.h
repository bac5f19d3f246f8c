#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppDatabase;
class WriteContext;

// Keeps a task's preview text and prompt counters in step with its prompts. These columns are
// local: nothing is recorded for sync. Two preview rules are in force and the last one run wins:
// a full recomputation keeps the newest prompt's inner white space and cuts at 160 characters
// without a mark, an autosave collapses white space and marks a cut with "...".
class ConversationSummaryUpkeep {
public:
    explicit ConversationSummaryUpkeep(AppDatabase& database);

    // Recomputes preview and counters; writes only when one of them differs. A missing task is
    // left alone.
    static void refreshForConversation(WriteContext& context, const QString& conversationId);
    // The preview from the autosaved prompt's draft (or, when that is blank, its attachment
    // names); with an activity time the task's update and activity times move to it.
    static void refreshPreviewForAutosavedDialog(WriteContext& context, const QString& conversationId,
                                                 const std::optional<qint64>& activityAt, const QString& dialogId,
                                                 const QString& draftText);

    QCoro::Task<void> refreshForConversation(const QString& conversationId);
    QCoro::Task<void> refreshPreviewForAutosavedDialog(const QString& conversationId, std::optional<qint64> activityAt,
                                                       const QString& dialogId, const QString& draftText);

private:
    AppDatabase& database_;
};

} // namespace quillory
