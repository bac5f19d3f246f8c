#pragma once

#include "domain/models/conversation_chronology_mixin.h"

#include <QString>

#include <optional>

namespace quillory {

// One visible task together with its project's name, as the sidebar, the board and a task tile
// show it. `derivedTitle` is the title to show ("Untitled task" when the task has none);
// `rawTitle` is the stored title, unchanged.
struct ConversationSummary : ConversationChronologyMixin<ConversationSummary> {
    QString id;
    QString projectId;
    QString projectName;
    QString status;
    QString derivedTitle;
    std::optional<QString> rawTitle;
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

    // The stored title without surrounding white space, or "Untitled task" when that leaves nothing.
    QString explicitTitleOrFallback() const;

    bool operator==(const ConversationSummary&) const = default;
};

} // namespace quillory
