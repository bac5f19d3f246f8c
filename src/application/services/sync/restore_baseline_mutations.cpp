/*
 * Turns a RestoreBaselineLibrary into one flat list of create requests, one for each row. build()
 * walks the lists so that a project comes before the tasks that name it and a task before its
 * prompts, and hands each row's fields to the Builder, which adds the identity and numbering.
 * Account and device come from the push context and are the same in every request. The order
 * within each list is taken over from the library unchanged.
 */
#include "application/services/sync/restore_baseline_mutations.h"

#include "application/services/sync/sync_entity_create_fields.h"
#include "core/id_generator.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_schema.h"

namespace quillory {
namespace {

nlohmann::ordered_json projectFields(const Project& project)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["name"] = project.name.toStdString();
    return fields;
}

nlohmann::ordered_json snippetFields(const Snippet& snippet)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["title"] = snippet.title.toStdString();
    fields["content"] = snippet.content.toStdString();
    fields["includeInNewPrompts"] = snippet.includeInNewPrompts;
    // A snippet without an order is sent with 0, the same as one whose order is 0.
    fields["includeOrder"] = snippet.includeOrder.value_or(0);
    return fields;
}

// Collects the requests and numbers them by their position in the list. It holds the context and
// the id generator by reference, so both must outlive it, and take() moves the list out, so it has
// to be the last call.
class Builder {
public:
    Builder(const SyncPushContext& context, IdGenerator& ids, std::size_t size)
        : context_(context)
        , ids_(ids)
    {
        mutations_.reserve(size);
    }

    void add(SyncEntityType entityType, const QString& entityId, nlohmann::ordered_json fields)
    {
        // The number is taken from the size before this request is added: the first gets 0 + 1 =
        // 1, and with three already in the list the next gets 4. No request names a dependency, so
        // list order and this number are all that show a parent coming before its children.
        mutations_.push_back(SyncPushMutationRequest{.clientMutationId = ids_.newId(),
                                                     .accountId = context_.accountId,
                                                     .deviceId = context_.deviceId,
                                                     .entityType = entityType,
                                                     .entityId = entityId,
                                                     .operation = PendingMutationOperation::create,
                                                     .changedFields = std::move(fields),
                                                     .baseRowVersion = std::nullopt,
                                                     .dependencyMutationId = std::nullopt,
                                                     .localEnqueueSeq = static_cast<qint64>(mutations_.size()) + 1});
    }

    std::vector<SyncPushMutationRequest> take() { return std::move(mutations_); }

private:
    const SyncPushContext& context_;
    IdGenerator& ids_;
    std::vector<SyncPushMutationRequest> mutations_;
};

} // namespace

std::vector<SyncPushMutationRequest> RestoreBaselineMutations::build(const RestoreBaselineLibrary& library,
                                                                     const SyncPushContext& context, IdGenerator& ids)
{
    // Each row gives exactly one request, so the sum is the final size: 2 projects, 5 tasks, 20
    // prompts and 3 snippets reserve 30 places, and the list never has to grow.
    Builder builder(context, ids,
                    library.projects.size() + library.conversations.size() + library.dialogs.size() +
                        library.snippets.size());
    for (const Project& project : library.projects) {
        builder.add(SyncEntityType::project, project.id, projectFields(project));
    }
    for (const Conversation& conversation : library.conversations) {
        // The reserved project exists on every device under the same id; the cloud knows it as none.
        nlohmann::ordered_json projectId = conversation.projectId == AppSchema::defaultProjectId
                                               ? nlohmann::ordered_json(nullptr)
                                               : nlohmann::ordered_json(conversation.projectId.toStdString());
        // Either field being set is enough to mark a conflict copy; the value it holds does not
        // matter here.
        const bool isConflictCopy = conversation.conflictGroupId || conversation.conflictOriginConversationId;
        builder.add(SyncEntityType::conversation, conversation.id,
                    SyncEntityCreateFields::conversation(conversation, conversationTitle(conversation),
                                                         std::move(projectId), isConflictCopy));
    }
    for (const Dialog& dialog : library.dialogs) {
        builder.add(SyncEntityType::dialog, dialog.id, SyncEntityCreateFields::dialog(dialog));
    }
    for (const Snippet& snippet : library.snippets) {
        builder.add(SyncEntityType::snippet, snippet.id, snippetFields(snippet));
    }
    return builder.take();
}

QString RestoreBaselineMutations::conversationTitle(const Conversation& conversation)
{
    // A missing title is treated like an empty one and falls through to the derived title. The
    // task's own title is returned trimmed, while the derived title is trimmed only for the test
    // and returned as it is stored.
    const QString own = TextNormalizer::trim(conversation.title.value_or(QString()));
    if (!own.isEmpty()) {
        return own;
    }
    if (!TextNormalizer::trim(conversation.derivedTitle).isEmpty()) {
        return conversation.derivedTitle;
    }
    return QStringLiteral("Untitled conversation");
}

} // namespace quillory
