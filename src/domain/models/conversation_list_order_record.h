#pragma once

#include "domain/models/conversation_chronology_mixin.h"

#include <QString>

#include <optional>

namespace quillory {

// One visible task as the task lists order and show it.
struct ConversationListOrderRecord : ConversationChronologyMixin<ConversationListOrderRecord> {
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

    // "Conflict copy from <device>" on a copy that sync made, "Conflict copy" when the device has
    // no name; none on a task that is not a copy.
    std::optional<QString> conflictCopyLabel() const;

    bool operator==(const ConversationListOrderRecord&) const = default;
};

} // namespace quillory
