#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// One row of the sidebar's task list: a task, or a separator heading a status group, a run of
// one priority or the completed tasks of one day.
struct ConversationListEntry {
    enum class Kind { task, statusSeparator, prioritySeparator, doneDaySeparator };

    Kind kind = Kind::task;
    // task: the task's id.
    QString conversationId;
    // task: the status group it was placed in (none outside status groups); status separator: its status.
    std::optional<QString> status;
    // Status and day separators: the tasks in the group, collapsed or not.
    int count = 0;
    bool collapsed = false;
    // Priority separator.
    qint64 priority = 0;
    // Day separator: "2025-03-05" and "Mar 5, 2025".
    QString dayKey;
    QString label;

    static ConversationListEntry task(const QString& conversationId, std::optional<QString> status = std::nullopt)
    {
        return {.kind = Kind::task, .conversationId = conversationId, .status = std::move(status)};
    }
    static ConversationListEntry statusSeparator(const QString& status, int count, bool collapsed)
    {
        return {.kind = Kind::statusSeparator, .status = status, .count = count, .collapsed = collapsed};
    }
    static ConversationListEntry prioritySeparator(qint64 priority)
    {
        return {.kind = Kind::prioritySeparator, .priority = priority};
    }
    static ConversationListEntry doneDaySeparator(const QString& dayKey, const QString& label, int count,
                                                  bool collapsed)
    {
        return {
            .kind = Kind::doneDaySeparator, .count = count, .collapsed = collapsed, .dayKey = dayKey, .label = label};
    }

    bool isSeparator() const { return kind != Kind::task; }

    bool operator==(const ConversationListEntry&) const = default;
};

} // namespace quillory
