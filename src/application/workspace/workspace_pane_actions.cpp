/*
 * Copies a prompt to the clipboard for a chosen target, taking its text either from the composer
 * or from the database. Both routes gather text, attachments and status into a snapshot and end in
 * copySnapshot, which does the copy and may then mark the prompt as executing. An empty result
 * means there was nothing to copy, whereas a failed read or copy is logged and returned as a
 * message. The methods are coroutines, so values needed after a wait are held in locals or
 * by-value parameters.
 */
#include "application/workspace/workspace_pane_actions.h"

#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/prompt_copy/prompt_clipboard_service.h"
#include "core/dialog_status.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/dialog_repository.h"

namespace quillory {

WorkspacePaneActions::WorkspacePaneActions(Services services)
    : services_(std::move(services))
{
}

// Focus picks the source: the composer's live text when it has focus, otherwise the text stored
// for the active prompt. Both calls pass false for resetCopyCycle.
QCoro::Task<std::optional<PromptCopyMessage>> WorkspacePaneActions::copyPrimary(bool composerHasFocus)
{
    const PromptTarget target = promptTarget();
    if (composerHasFocus) {
        QCoro::Task<std::optional<PromptCopyMessage>> copying = copyComposer(target, false);
        co_return co_await std::move(copying);
    }
    QCoro::Task<std::optional<PromptCopyMessage>> copying = copyActivePrompt(target, false);
    co_return co_await std::move(copying);
}

QCoro::Task<std::optional<PromptCopyMessage>> WorkspacePaneActions::copyComposer(PromptTarget target,
                                                                                 bool resetCopyCycle)
{
    const std::optional<EditorContext>& context = services_.editor.session().context();
    if (!context) {
        co_return std::nullopt;
    }
    // context refers to the session's own object, which may change while this coroutine is
    // suspended, so the id is copied before the first wait.
    const QString dialogId = context->dialogId;
    QList<SavedDialogAttachment> attachments;
    // Read only for its status. If the row does not exist, the copy still goes ahead, but with no
    // status to compare it is never marked as executing.
    std::optional<Dialog> row;
    try {
        QCoro::Task<QList<SavedDialogAttachment>> listing = storedAttachments(dialogId);
        attachments = co_await std::move(listing);
        const QString id = dialogId;
        QCoro::Task<std::optional<Dialog>> reading = services_.database.read<std::optional<Dialog>>(
            [id](SqliteConnection& connection) { return DialogRepository::getById(connection, id); });
        row = co_await std::move(reading);
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("Reading the prompt to copy failed"), QStringLiteral("workspace"),
                                      LogDetails::object(), exceptionText(std::current_exception()));
        co_return PromptCopyMessage::copyFailed();
    }
    // The composer's text as it stands now, typed or not yet written.
    SavedDialogSnapshot snapshot{dialogId, services_.editor.session().composer().text(), attachments};
    QCoro::Task<std::optional<PromptCopyMessage>> copying = copySnapshot(
        std::move(snapshot), target, resetCopyCycle, row ? std::optional<QString>(row->status) : std::nullopt);
    co_return co_await std::move(copying);
}

QCoro::Task<std::optional<PromptCopyMessage>> WorkspacePaneActions::copyActivePrompt(PromptTarget target,
                                                                                     bool resetCopyCycle)
{
    const std::optional<EditorContext>& context = services_.editor.session().context();
    if (!context) {
        co_return std::nullopt;
    }
    // Uses only the id from the session; the text comes from the database, so composer text not
    // yet written is not included.
    QCoro::Task<std::optional<PromptCopyMessage>> copying = copyDialog(context->dialogId, target, resetCopyCycle);
    co_return co_await std::move(copying);
}

// dialogId is taken by value because the coroutine uses it again after its first wait, when a
// caller's string might be gone.
QCoro::Task<std::optional<PromptCopyMessage>> WorkspacePaneActions::copyDialog(QString dialogId, PromptTarget target,
                                                                               bool resetCopyCycle)
{
    std::optional<DialogListItem> item;
    QList<SavedDialogAttachment> attachments;
    try {
        QCoro::Task<std::optional<DialogListItem>> reading =
            services_.database.read<std::optional<DialogListItem>>([dialogId](SqliteConnection& connection) {
                return DialogRepository::dialogListItemById(connection, dialogId);
            });
        item = co_await std::move(reading);
        // A prompt that no longer exists counts as nothing to copy, not as a failure, so no
        // message is returned.
        if (!item) {
            co_return std::nullopt;
        }
        QCoro::Task<QList<SavedDialogAttachment>> listing = storedAttachments(dialogId);
        attachments = co_await std::move(listing);
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("Reading the prompt to copy failed"), QStringLiteral("workspace"),
                                      LogDetails::object(), exceptionText(std::current_exception()));
        co_return PromptCopyMessage::copyFailed();
    }
    // A draft wins over the saved text: draft "b" with saved "a" copies "b", and an empty draft
    // copies "a".
    const QString text = item->dialog.draftText.isEmpty() ? item->latestSavedText : item->dialog.draftText;
    QCoro::Task<std::optional<PromptCopyMessage>> copying =
        copySnapshot({dialogId, text, attachments}, target, resetCopyCycle, item->dialog.status);
    co_return co_await std::move(copying);
}

QCoro::Task<std::optional<PromptCopyMessage>>
WorkspacePaneActions::copySnapshot(SavedDialogSnapshot snapshot, PromptTarget target, bool resetCopyCycle,
                                   std::optional<QString> statusBeforeCopy)
{
    if (snapshot.text.isEmpty() && snapshot.attachments.isEmpty()) {
        // Copying nothing would wipe what the user has on the clipboard and report a success.
        AppLogger::instance().info(QStringLiteral("Nothing to copy: the prompt has no text or attachments"),
                                   QStringLiteral("workspace"));
        co_return std::nullopt;
    }
    // Normalised once up front, so the remembered target, the one copied to and the one named in
    // the message are the same.
    target = normalizedTarget(target);
    // The target is remembered before the copy starts, and stays remembered if the copy fails.
    services_.recordPromptTarget(target);
    // Taken before the snapshot is moved into the clipboard call, since the id is still needed for
    // the status change.
    const QString dialogId = snapshot.dialogId;
    PromptCopyMessage message;
    try {
        QCoro::Task<PromptClipboardCopyResult> copying =
            services_.clipboard.copySavedDialog(std::move(snapshot), resetCopyCycle, target);
        const PromptClipboardCopyResult result = co_await std::move(copying);
        message = PromptCopyMessage::forResult(result, target);
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("Copying a prompt failed"), QStringLiteral("workspace"),
                                      LogDetails::object(), exceptionText(std::current_exception()));
        co_return PromptCopyMessage::copyFailed();
    }
    // The status was read before the copy. An absent status never equals open, and a prompt in any
    // other status is left alone. The setting itself is asked for only now, after the copy has
    // finished.
    if (services_.setExecutingOnCopyWhenOpen() && statusBeforeCopy == DialogStatus::open) {
        // The copy succeeded; a failing status change is its own news, not a failed copy.
        try {
            QCoro::Task<> marking =
                services_.editor.prompts().setDialogStatus(DialogId(dialogId), DialogStatus::executing);
            co_await std::move(marking);
        } catch (...) {
            // The success text is kept and the failure added to it, so the user still learns that
            // the clipboard was filled; only the tone turns to error.
            co_return PromptCopyMessage{message.text +
                                            QStringLiteral(" The prompt could not be marked as executing: ") +
                                            exceptionText(std::current_exception()),
                                        PromptCopyMessage::Tone::error};
        }
    }
    co_return message;
}

// Returns nothing when no prompt is active. Unlike the copy methods it catches no errors, so a
// failed read reaches whoever awaits it.
QCoro::Task<std::optional<DialogRowStamps>> WorkspacePaneActions::activeRowStamps()
{
    const std::optional<EditorContext>& context = services_.editor.session().context();
    if (!context) {
        co_return std::nullopt;
    }
    const QString id = context->dialogId;
    QCoro::Task<std::optional<DialogRowStamps>> reading = services_.database.read<std::optional<DialogRowStamps>>(
        [id](SqliteConnection& connection) { return DialogRepository::rowStampsById(connection, id); });
    co_return co_await std::move(reading);
}

// Reduces the stored rows to the three fields a snapshot carries, in the order the repository
// lists them. A failed listing is thrown to the caller; both copy methods await this inside their
// try blocks and turn it into a copy-failed message.
QCoro::Task<QList<SavedDialogAttachment>> WorkspacePaneActions::storedAttachments(QString dialogId)
{
    QCoro::Task<std::vector<Attachment>> listing = services_.attachments.listAttachments(dialogId);
    const std::vector<Attachment> rows = co_await std::move(listing);
    QList<SavedDialogAttachment> attachments;
    for (const Attachment& row : rows) {
        attachments.append({row.originalFilename, row.storagePath, row.mimeType});
    }
    co_return attachments;
}

} // namespace quillory
