/*
 * Lets the import flow work on the prompt open in the editor by passing its calls on to the editor
 * service and that service's attachment operations. It keeps nothing but a reference to the
 * editor, so the open prompt is looked up anew at each call and may differ between two calls.
 */
#include "application/services/attachments/editor_attachment_import_target.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_attachment_operations.h"
#include "application/services/editor/prompt_session.h"

namespace quillory {

EditorAttachmentImportTarget::EditorAttachmentImportTarget(ConversationEditorService& editor)
    : editor_(editor)
{
}

QString EditorAttachmentImportTarget::activeDialogId() const
{
    // No context means no open prompt. The empty identifier then makes AttachmentImportActivity
    // run an import uncounted.
    const std::optional<EditorContext>& context = editor_.session().context();
    return context.has_value() ? context->dialogId : QString();
}

QCoro::Task<> EditorAttachmentImportTarget::ensureActiveDialogExists()
{
    QCoro::Task<> ensured = editor_.attachments().ensureActiveDialogExistsForAttachmentImport();
    co_await std::move(ensured);
}

QCoro::Task<> EditorAttachmentImportTarget::attachSources(std::vector<AttachmentImportSource> sources)
{
    QCoro::Task<> attached = editor_.attachments().attachSources(std::move(sources));
    co_await std::move(attached);
}

QCoro::Task<> EditorAttachmentImportTarget::attachPaths(QStringList paths)
{
    QCoro::Task<> attached = editor_.attachments().attachPaths(std::move(paths));
    co_await std::move(attached);
}

} // namespace quillory
