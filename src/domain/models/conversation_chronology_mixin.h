#pragma once

#include <QtGlobal>

#include <optional>

namespace quillory {

// The two derived times that lists, day grouping, the board and search read from a task record.
// `Record` has `lastActivityAt`, `updatedAt` and `completedAt`.
template <class Record> struct ConversationChronologyMixin {
    // Older rows carry no activity time (0); their last update stands in for it.
    qint64 effectiveLastActivityAt() const
    {
        const Record& record = static_cast<const Record&>(*this);
        return record.lastActivityAt >= 1 ? record.lastActivityAt : record.updatedAt;
    }

    // A task that was never completed counts as completed at its last activity, so it still has a
    // place on the completion time line.
    qint64 effectiveCompletedAt() const
    {
        const Record& record = static_cast<const Record&>(*this);
        return record.completedAt ? *record.completedAt : effectiveLastActivityAt();
    }

    bool operator==(const ConversationChronologyMixin&) const = default;
};

} // namespace quillory
