#pragma once

#include "domain/models/field_equality.h"

#include <QString>

#include <optional>
#include <tuple>

namespace quillory {

// What every list of visible tasks reads of a task: its own columns, its derived title, preview
// and prompt counts, and the conflict-copy details sync gave it.
struct ConversationListFields {
    QString id;
    QString projectId;
    QString status;
    QString derivedTitle;
    QString taskNotes;
    QString previewText;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    qint64 lastActivityAt = 0;
    std::optional<qint64> completedAt;
    bool pinned = false;
    qint64 priority = 0;
    qint64 openDialogCount = 0;
    qint64 dialogCount = 0;
    std::optional<QString> conflictGroupId;
    std::optional<QString> conflictOriginConversationId;
    std::optional<QString> conflictSourceDeviceId;
    std::optional<QString> conflictSourceDeviceName;
    std::optional<qint64> conflictCreatedAt;
    std::optional<QString> conflictReason;

    // Lists compare every held record with its incoming one on each change, so member by member
    // with the cheap text comparison rather than through QString's operator==.
    bool operator==(const ConversationListFields& other) const;

private:
    // Every member: the binding names as many as the struct has, so a member added without a name
    // here does not compile.
    static auto members(const ConversationListFields& fields)
    {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t] = fields;
        return std::tie(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t);
    }
};

inline bool ConversationListFields::operator==(const ConversationListFields& other) const
{
    return field_equality::sameMembers(members(*this), members(other));
}

} // namespace quillory
