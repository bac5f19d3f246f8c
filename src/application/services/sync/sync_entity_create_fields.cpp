/*
 * Builds the JSON fields of a create from a task or prompt record, one key per assignment. The
 * ordered JSON type keeps keys in the order they are first assigned, so moving a line changes the
 * order in the payload. Both builders return a new object and leave the record unchanged.
 */
#include "application/services/sync/sync_entity_create_fields.h"

#include "application/services/sync/optional_json.h"

namespace quillory {

nlohmann::ordered_json SyncEntityCreateFields::conversation(const Conversation& conversation, const QString& title,
                                                            nlohmann::ordered_json projectId, bool withConflictKeys)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // The project comes as ready JSON and not from the record, so the caller decides what is sent,
    // for example the project a conflict copy was moved to.
    fields["projectId"] = std::move(projectId);
    fields["title"] = title.toStdString();
    // The assignment creates the key even when the record has no value, so optional fields are not
    // left out.
    fields["taskNotes"] = optionalJson(conversation.taskNotes);
    fields["status"] = conversation.status.toStdString();
    fields["pinned"] = conversation.pinned;
    fields["priority"] = conversation.priority;
    fields["createdAt"] = conversation.createdAt;
    fields["updatedAt"] = conversation.updatedAt;
    fields["lastActivityAt"] = conversation.lastActivityAt;
    fields["completedAt"] = optionalJson(conversation.completedAt);
    // Without the flag these keys are absent altogether, not present with empty values.
    if (withConflictKeys) {
        fields["conflictGroupId"] = optionalJson(conversation.conflictGroupId);
        fields["conflictOriginConversationId"] = optionalJson(conversation.conflictOriginConversationId);
        fields["conflictSourceDeviceId"] = optionalJson(conversation.conflictSourceDeviceId);
        fields["conflictSourceDeviceName"] = optionalJson(conversation.conflictSourceDeviceName);
        fields["conflictCreatedAt"] = optionalJson(conversation.conflictCreatedAt);
        fields["conflictReason"] = optionalJson(conversation.conflictReason);
    }
    return fields;
}

nlohmann::ordered_json SyncEntityCreateFields::dialog(const Dialog& dialog)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["conversationId"] = dialog.conversationId.toStdString();
    fields["status"] = dialog.status.toStdString();
    fields["draftText"] = dialog.draftText.toStdString();
    fields["sortOrder"] = dialog.sortOrder;
    fields["createdAt"] = dialog.createdAt;
    fields["updatedAt"] = dialog.updatedAt;
    fields["completedAt"] = optionalJson(dialog.completedAt);
    fields["reopenedAt"] = optionalJson(dialog.reopenedAt);
    return fields;
}

} // namespace quillory
