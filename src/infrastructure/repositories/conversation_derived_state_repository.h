#pragma once

#include <QString>

#include <optional>

namespace quillory {

class SqliteConnection;
class WriteContext;

// The task columns that follow the task's prompts: status and completion time, preview text and
// the two prompt counters. No trigger keeps them; the derived-state services decide what to write
// and these statements read and write them. Nothing here records a sync mutation.
class ConversationDerivedStateRepository {
public:
    ConversationDerivedStateRepository() = delete;

    struct SummaryColumns {
        QString previewText;
        qint64 dialogCount = 0;
        qint64 openDialogCount = 0;

        bool operator==(const SummaryColumns&) const = default;
    };

    // The stored summary next to the one the task's prompts give now.
    struct SummaryComparison {
        SummaryColumns stored;
        SummaryColumns derived;
    };

    // None when the task does not exist. The derived preview is the draft of the task's most
    // recently updated prompt not awaiting a delete, spaces trimmed and cut to 160 characters,
    // else that prompt's attachment names joined by ", " and cut likewise, else empty; the
    // counters count the prompts not awaiting a delete.
    static std::optional<SummaryComparison> compareSummary(SqliteConnection& connection, const QString& conversationId);
    static void writeSummary(WriteContext& context, const QString& conversationId, const SummaryColumns& summary);

    // The prompt's attachment names joined by ", ", cut to 160 characters; empty without any.
    static QString attachmentPreviewText(SqliteConnection& connection, const QString& dialogId);
    // None when the task does not exist.
    static std::optional<QString> storedPreviewText(SqliteConnection& connection, const QString& conversationId);
    // Sets the preview when given, and the update and activity times when an activity time is given.
    static void writePreviewAndActivity(WriteContext& context, const QString& conversationId,
                                        const std::optional<QString>& previewText,
                                        const std::optional<qint64>& activityAt);

    static void writeLifecycleState(WriteContext& context, const QString& conversationId, const QString& status,
                                    qint64 updatedAt, const std::optional<qint64>& completedAt);
};

} // namespace quillory
