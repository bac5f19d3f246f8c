/*
 * Follows the editor's open prompt and republishes its attachment counts whenever the watch
 * delivers rows. The editor's changed() signal leads to followOpenPrompt(), which replaces the
 * watch only when the prompt differs.
 */
#include "application/workspace/composer_attachment_counts_watch.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/attachment_repository.h"

namespace quillory {

ComposerAttachmentCountsWatch::ComposerAttachmentCountsWatch(AttachmentRepository& attachments,
                                                             ConversationEditorService& editor, QObject* parent)
    : QObject(parent)
    , attachments_(attachments)
    , editor_(editor)
{
    // The direct call after connecting picks up a prompt that was already open.
    connect(&editor_, &ConversationEditorService::changed, this, &ComposerAttachmentCountsWatch::followOpenPrompt);
    followOpenPrompt();
}

// Defined here because unique_ptr needs the complete QueryWatch type to delete it, and the header
// only declares it.
ComposerAttachmentCountsWatch::~ComposerAttachmentCountsWatch() = default;

void ComposerAttachmentCountsWatch::followOpenPrompt()
{
    const std::optional<EditorContext>& context = editor_.session().context();
    const std::optional<QString> dialogId = context ? std::optional<QString>(context->dialogId) : std::nullopt;
    // The same prompt with a live watch needs nothing, nor does having no prompt twice in a row. A
    // known id without a watch falls through and gets one.
    if (dialogId == watchedDialogId_ && (watch_ || !dialogId)) {
        return;
    }
    watchedDialogId_ = dialogId;
    watch_.reset();
    if (!dialogId) {
        publish({});
        return;
    }
    // The last prompt's counts must not stand for the new one while its first read is on its way.
    publish({});
    watch_ = attachments_.watchAttachments(
        *dialogId, [this](const std::vector<Attachment>& rows) { publish(ComposerAttachmentCounts::of(rows)); });
}

void ComposerAttachmentCountsWatch::publish(const ComposerAttachmentCounts& counts)
{
    if (counts == counts_) {
        return;
    }
    counts_ = counts;
    emit changed();
}

} // namespace quillory
