#pragma once

#include <QString>

#include <optional>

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

    bool operator==(const ConversationListFields&) const = default;
};

} // namespace quillory
