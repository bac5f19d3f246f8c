#pragma once

#include "application/services/editor/editor_write_tools.h"
#include "domain/models/attachment_import_source.h"
#include "domain/models/stored_attachment_file.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillory {

class AppDatabase;
class AttachmentRepository;
class AttachmentStorageService;
class Clock;
class DialogRepository;
class EditorAutosave;
class IdGenerator;
class LocalDeletePurgeService;
class PromptSession;
struct ConversationEditorCollaborators;

// The editor's attachment operations: files copied into the library and attached to the open
// prompt, and attachments removed again, each with its task's upkeep. Attachment rows are local
// data: only the task's activity is recorded for sync. The open prompt's row is made through the
// autosave, and what the composer shows is updated through the session.
class EditorAttachmentOperations {
public:
    EditorAttachmentOperations(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                               PromptSession& session, EditorAutosave& autosave);

    // Gives the open prompt its row, even while it is empty, before files are imported into it.
    QCoro::Task<> ensureActiveDialogExistsForAttachmentImport();
    // Copies every source (one after another, off the GUI thread), then writes all their rows and
    // the task's upkeep in one transaction. When a copy or the transaction fails, every copy made
    // by this call is deleted again and the failure rethrown: no row and no stray file remain.
    QCoro::Task<> attachSources(std::vector<AttachmentImportSource> sources);
    // Dropped files: each non-empty path attached under its last segment.
    QCoro::Task<> attachPaths(QStringList paths);
    // The row and its file go; a prompt left without anything the user made goes with them.
    QCoro::Task<> removeAttachment(QString attachmentId);
    // Removes the prompt when it holds no text, version, attachment or tag and nothing of it
    // reached the server (a prompt the server holds is kept, emptied, as autosave keeps it);
    // answers whether it was removed. The open prompt then becomes an unsaved draft of the same id.
    QCoro::Task<bool> cleanupMeaninglessDialog(QString dialogId);

    // The last segment of the path, separated by "/" or "\" whatever the platform.
    static QString fileNameOfPath(const QString& path);
    // The source's own MIME type, else the one known for its path (or file name) and bytes; none
    // when nothing more than arbitrary binary data can be told.
    static std::optional<QString> mimeTypeOf(const AttachmentImportSource& source);

private:
    QCoro::Task<> deleteCopies(std::vector<StoredAttachmentFile> copies);
    // The task's summary, activity time and activity mutation, with no other change.
    QCoro::Task<> refreshConversationSummaryOnly(QString conversationId);

    AppDatabase& database_;
    DialogRepository& dialogs_;
    AttachmentRepository& attachments_;
    AttachmentStorageService& attachmentStorage_;
    LocalDeletePurgeService& deletePurge_;
    IdGenerator& ids_;
    const Clock& clock_;
    EditorWriteTools tools_;
    PromptSession& session_;
    EditorAutosave& autosave_;
};

} // namespace quillory
