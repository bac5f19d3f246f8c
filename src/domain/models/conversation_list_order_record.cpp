/*
 * Builds the label that marks a conflict copy in a task list.
 */
#include "domain/models/conversation_list_order_record.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

std::optional<QString> ConversationListOrderRecord::conflictCopyLabel() const
{
    // Either id alone is enough to make the task a copy; the device name only affects the wording.
    if (!conflictGroupId && !conflictOriginConversationId) {
        return std::nullopt;
    }
    const QString deviceName = conflictSourceDeviceName ? TextNormalizer::trim(*conflictSourceDeviceName) : QString();
    if (deviceName.isEmpty()) {
        return QStringLiteral("Conflict copy");
    }
    return QStringLiteral("Conflict copy from ") + deviceName;
}

} // namespace quillory
