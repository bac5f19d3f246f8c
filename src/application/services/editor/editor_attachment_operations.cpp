/*
 * Brings files into a prompt as attachments, takes attachments out again, and drops a prompt that
 * is left with nothing in it. An import goes from attachPaths to attachSources, which makes sure
 * the dialog is stored, copies the files and then inserts the rows. A removal purges the
 * attachment, then either drops its dialog or refreshes the conversation. Methods that wait take
 * the session's ticket beforehand, so later count changes name the prompt that was open at the
 * start.
 */
#include "application/services/editor/editor_attachment_operations.h"

#include "application/services/editor/conversation_derived_state_run.h"
#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_autosave_writer.h"
#include "application/services/editor/entity_hard_delete_rule.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/tag_repository.h"
#include "infrastructure/storage/attachment_storage_service.h"

#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace quillory {

namespace {

// The prompt when nothing the user made is left in it (no text, version, attachment or tag) and
// nothing of it can have reached the server, so that it may simply go.
std::optional<Dialog> droppableDialog(SqliteConnection& connection, const EntityHardDeleteRule& rule,
                                      const QString& dialogId)
{
    std::optional<Dialog> row = DialogRepository::getById(connection, dialogId);
    // The tests run from left to right and stop at the first that rules the dialog out, so the
    // row's own fields are looked at before further queries are made.
    if (!row || row->currentVersionNumber != 0 || TextNormalizer::hasMeaningfulText(row->draftText) ||
        AttachmentRepository::countForDialog(connection, dialogId) != 0 ||
        !TagRepository::tagIdsForDialogIds(connection, {dialogId}).isEmpty() ||
        !rule.canHardDeleteImmediately(connection, SyncEntityType::dialog, dialogId)) {
        return std::nullopt;
    }
    return row;
}

// Name, size, path and checksum come from the stored copy and not from the source, so the row
// describes the file that is really kept.
AttachmentsCompanion attachmentRow(const QString& id, const QString& dialogId, const AttachmentImportSource& source,
                                   const StoredAttachmentFile& stored, qint64 now)
{
    AttachmentsCompanion values;
    values.id = id;
    values.dialogId = dialogId;
    values.originalFilename = stored.originalFilename;
    values.mimeType = EditorAttachmentOperations::mimeTypeOf(source);
    values.sourceType = source.sourceType;
    values.fileSizeBytes = stored.fileSizeBytes;
    values.storagePath = stored.storagePath;
    values.checksum = std::optional<QString>(stored.checksum);
    values.createdAt = now;
    values.updatedAt = now;
    return values;
}

} // namespace

EditorAttachmentOperations::EditorAttachmentOperations(const ConversationEditorCollaborators& collaborators,
                                                       const EditorWriteTools& tools, PromptSession& session,
                                                       EditorAutosave& autosave)
    : database_(collaborators.database)
    , dialogs_(collaborators.dialogs)
    , attachments_(collaborators.attachments)
    , attachmentStorage_(collaborators.attachmentStorage)
    , deletePurge_(collaborators.deletePurge)
    , ids_(collaborators.ids)
    , clock_(collaborators.clock)
    , tools_(tools)
    , session_(session)
    , autosave_(autosave)
{
}

QString EditorAttachmentOperations::fileNameOfPath(const QString& path)
{
    // Both separators are accepted on every platform: "/docs/a.txt" and "C:\docs\a.txt" give
    // "a.txt". A path without a separator is returned whole, and one that ends in a separator
    // gives an empty name.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators).constLast();
}

std::optional<QString> EditorAttachmentOperations::mimeTypeOf(const AttachmentImportSource& source)
{
    // A type stated by the source wins; guessing starts only without one.
    if (source.mimeType) {
        return source.mimeType;
    }
    const QString name = source.sourcePath && !source.sourcePath->isEmpty() ? *source.sourcePath : source.fileName;
    const QMimeDatabase database;
    // By name alone unless the bytes are at hand: the file itself is not read on this thread.
    const QMimeType type = source.bytes ? database.mimeTypeForFileNameAndData(name, *source.bytes)
                                        : database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // The default type is Qt's catch-all application/octet-stream, which says nothing about the
    // file, so it is answered as no type.
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return type.name();
}

// The dialog that ensureDialogExists answers is dropped here; the caller only learns that the step
// has finished or failed.
QCoro::Task<> EditorAttachmentOperations::ensureActiveDialogExistsForAttachmentImport()
{
    QCoro::Task<std::optional<Dialog>> ensure = autosave_.writer().ensureDialogExists(true, true, std::nullopt, true);
    co_await std::move(ensure);
}

QCoro::Task<> EditorAttachmentOperations::attachSources(std::vector<AttachmentImportSource> sources)
{
    // Taken before the first wait, because another prompt may be open by the time the files are
    // copied.
    const std::optional<PromptTicket> open = session_.ticket();
    if (!open || sources.empty()) {
        co_return;
    }
    QCoro::Task<std::optional<Dialog>> ensure = autosave_.writer().ensureDialogExists(true, true, std::nullopt, true);
    const std::optional<Dialog> dialog = co_await std::move(ensure);
    if (!dialog) {
        co_return;
    }
    // One time for the whole import: its rows and the conversation's activity carry the same
    // value.
    const qint64 now = clock_.nowMs();

    // A database job cannot wait for file work, so the copies come first and the rows follow in
    // one transaction; whichever fails, the copies go again.
    std::vector<StoredAttachmentFile> copies;
    // C++ does not allow co_await inside a catch block, so the exception is kept here and the
    // cleanup runs after the block.
    std::exception_ptr failure;
    try {
        for (const AttachmentImportSource& source : sources) {
            QCoro::Task<StoredAttachmentFile> copy = attachmentStorage_.importSource(source);
            StoredAttachmentFile stored = co_await std::move(copy);
            // Added only once its copy is complete, so the list holds just the finished copies. If
            // the third of three sources fails, two entries are there to delete.
            copies.push_back(std::move(stored));
        }
        std::vector<AttachmentsCompanion> rows;
        // A failed copy has already left through the catch, so here both lists have the same
        // length and order and one index serves both.
        for (std::size_t index = 0; index < sources.size(); ++index) {
            rows.push_back(attachmentRow(ids_.newId(), dialog->id, sources[index], copies[index], now));
        }
        // The rows are captured by value, so the job does not depend on this block's local
        // variables.
        std::function<void(WriteContext&)> insert = [rows](WriteContext& context) {
            for (const AttachmentsCompanion& row : rows) {
                AttachmentRepository::insertOrReplace(context, row);
            }
        };
        ConversationDerivedStateOptions upkeep;
        upkeep.activityTimestamp = now;
        QCoro::Task<> write = tools_.derivedState->run<void>(dialog->conversationId, std::move(insert), upkeep);
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> cleanup = deleteCopies(std::move(copies));
        co_await std::move(cleanup);
        // Rethrown after the cleanup, so the caller sees the import's failure and the session's
        // count below stays untouched.
        std::rethrow_exception(failure);
    }

    // Reached only after the rows are written. Three sources raise the count by three, under the
    // ticket taken at the start.
    session_.addAttachments(*open, qint64(sources.size()));
    session_.notifyChanged();
}

QCoro::Task<> EditorAttachmentOperations::deleteCopies(std::vector<StoredAttachmentFile> copies)
{
    for (const StoredAttachmentFile& copy : copies) {
        // Each copy has its own try block, so one that cannot be deleted does not keep the rest
        // from being tried.
        try {
            QCoro::Task<StoredFileDeletion> remove = attachmentStorage_.deleteStoredFile(copy.storagePath);
            co_await std::move(remove);
        } catch (...) {
            // The import's own failure is the one the caller sees; a copy left behind is only logged.
            AppLogger::instance().warning(
                QStringLiteral("attachment copy of a failed import could not be removed"), QStringLiteral("storage"),
                LogDetails{{"storagePath", copy.storagePath.toStdString()}}, exceptionText(std::current_exception()));
        }
    }
}

QCoro::Task<> EditorAttachmentOperations::attachPaths(QStringList paths)
{
    std::vector<AttachmentImportSource> sources;
    for (const QString& path : paths) {
        if (path.isEmpty()) {
            continue;
        }
        AttachmentImportSource source;
        source.fileName = fileNameOfPath(path);
        source.sourcePath = path;
        source.sourceType = QStringLiteral("drag_drop");
        sources.push_back(std::move(source));
    }
    // If every path was empty, the list is empty too and attachSources returns without creating a
    // dialog.
    QCoro::Task<> attach = attachSources(std::move(sources));
    co_await std::move(attach);
}

QCoro::Task<> EditorAttachmentOperations::removeAttachment(QString attachmentId)
{
    // Read before the purge, because the attachment's dialog id is needed for the steps after it.
    // An unknown id ends the call with nothing changed.
    QCoro::Task<std::optional<Attachment>> read = attachments_.getById(attachmentId);
    const std::optional<Attachment> attachment = co_await std::move(read);
    if (!attachment) {
        co_return;
    }
    const std::optional<PromptTicket> open = session_.ticket();
    QCoro::Task<> purge = deletePurge_.purgeLocalAttachment(attachmentId);
    co_await std::move(purge);

    // Has to come before the cleanup, which may delete this row; the conversation id is still
    // needed for the refresh below.
    QCoro::Task<std::optional<Dialog>> promptRead = dialogs_.getById(attachment->dialogId);
    const std::optional<Dialog> prompt = co_await std::move(promptRead);
    QCoro::Task<bool> cleanup = cleanupMeaninglessDialog(attachment->dialogId);
    const bool dropped = co_await std::move(cleanup);

    // The count is touched only if the attachment belonged to the prompt that was open at the
    // start. Going from three attachments, it becomes two; a dropped prompt gets zero.
    if (open && open->dialogId == attachment->dialogId) {
        session_.setAttachmentCount(*open, dropped ? 0 : session_.currentAttachmentCount() - 1);
    }
    // A dropped dialog needs no refresh here, because cleanupMeaninglessDialog has already run the
    // conversation's upkeep along with the delete.
    if (!dropped && prompt) {
        QCoro::Task<> refresh = refreshConversationSummaryOnly(prompt->conversationId);
        co_await std::move(refresh);
    }
    session_.notifyChanged();
}

// Answers true only if the dialog was really deleted. A plain read comes first, so a dialog that
// still holds something costs no write transaction.
QCoro::Task<bool> EditorAttachmentOperations::cleanupMeaninglessDialog(QString dialogId)
{
    const std::optional<PromptTicket> open = session_.ticket();
    const std::shared_ptr<const EntityHardDeleteRule> rule = tools_.hardDeleteRule;
    std::function<std::optional<Dialog>(SqliteConnection&)> check = [rule, dialogId](SqliteConnection& connection) {
        return droppableDialog(connection, *rule, dialogId);
    };
    QCoro::Task<std::optional<Dialog>> read = database_.read<std::optional<Dialog>>(std::move(check));
    const std::optional<Dialog> candidate = co_await std::move(read);
    if (!candidate) {
        co_return false;
    }

    const QString conversationId = candidate->conversationId;
    // The purge service is captured by reference and so must outlive the job, while the rule is
    // shared with it.
    std::function<bool(WriteContext&)> drop = [rule, &purge = deletePurge_, dialogId,
                                               conversationId](WriteContext& context) {
        // Checked again inside the transaction: the prompt may have been written since the read.
        const std::optional<Dialog> row = droppableDialog(context.connection(), *rule, dialogId);
        // The upkeep runs for the conversation id read earlier. If the dialog has moved since,
        // deleting it here would leave its new conversation without that upkeep, so the delete is
        // given up.
        if (!row || row->conversationId != conversationId) {
            return false;
        }
        // Nothing of it reached the server: it goes with everything sync kept of it.
        purge.purgeConfirmedDialogInCurrentTransaction(context, dialogId);
        return true;
    };
    ConversationDerivedStateOptions upkeep;
    // With one dialog fewer, the conversation's status has to be worked out again from those that
    // remain.
    upkeep.deriveStatusFromDialogs = true;
    QCoro::Task<bool> write = tools_.derivedState->run<bool>(conversationId, std::move(drop), upkeep);
    const bool dropped = co_await std::move(write);
    if (!dropped) {
        co_return false;
    }
    // The session is told only after the write has finished, so a delete that was refused or
    // failed is not announced.
    session_.reportRemoved(dialogId);
    if (open && open->dialogId == dialogId) {
        session_.markDropped(*open);
    }
    co_return true;
}

QCoro::Task<> EditorAttachmentOperations::refreshConversationSummaryOnly(QString conversationId)
{
    // The job is empty on purpose: the run is wanted only for its upkeep, which gives the
    // conversation a new activity time.
    std::function<void(WriteContext&)> nothing = [](WriteContext&) {};
    ConversationDerivedStateOptions upkeep;
    upkeep.activityTimestamp = clock_.nowMs();
    QCoro::Task<> sync = tools_.derivedState->run<void>(conversationId, std::move(nothing), upkeep);
    co_await std::move(sync);
}

} // namespace quillory
